#pragma once

// Whether a label's text shows whole: each word of it, laid out as the label
// lays it out (its font, its width, its wrapping, centred), lies inside the
// label and inside `frame`, and `frame` lies inside `area` (the window or
// screen it is shown over, in the coordinates of frame's parent).

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

// The first word cut (or why the frame is), empty when all is whole.
inline QString cutWord(const QLabel *label, const QWidget *frame, const QRect &area)
{
    if (!area.contains(frame->geometry()))
        return QStringLiteral("the box (%1,%2 %3x%4) leaves its area")
            .arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height());
    const QRect contents = label->contentsRect();
    QTextOption option(label->alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(label->wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    struct Word {
        QString text;
        QRectF rect;
    };
    QList<Word> words;
    qreal height = 0;
    const QFontMetricsF metrics(label->font());
    for (const QString &paragraph : label->text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, label->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(contents.width());
            line.setPosition(QPointF(0, height));
            height += metrics.height();
        }
        layout.endLayout();
        const QRegularExpression word(QStringLiteral("\\S+"));
        for (auto it = word.globalMatch(paragraph); it.hasNext();) {
            const auto match = it.next();
            const QTextLine line = layout.lineForTextPosition(match.capturedStart());
            const qreal left = line.cursorToX(match.capturedStart());
            const qreal right = line.cursorToX(match.capturedEnd());
            words.append({match.captured(), QRectF(left, line.y(), right - left, metrics.height())});
        }
        if (layout.lineCount() == 0)
            height += metrics.height();
    }
    // Centred in the label's height as the label centres it.
    const qreal top = (label->alignment() & Qt::AlignVCenter) ? (contents.height() - height) / 2 : 0;
    const QRectF inLabel(label->rect());
    const QRectF inFrame(label->mapFrom(frame, QPoint(0, 0)), frame->size());
    for (const Word &w : words) {
        const QRectF r = w.rect.translated(contents.left(), contents.top() + top).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!inLabel.contains(r) || !inFrame.contains(r))
            return QStringLiteral("\"%1\" is cut").arg(w.text);
    }
    return QString();
}
