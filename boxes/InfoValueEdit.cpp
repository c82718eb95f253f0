#include "InfoValueEdit.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit starts its text this far into its contents rectangle and clips
// it only at the rectangle's edge.
const int TextMargin = 2;

} // namespace

InfoValueEdit::InfoValueEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &InfoValueEdit::updateTip);
}

QRect InfoValueEdit::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins());
}

QFont InfoValueEdit::shownFont() const
{
    // A value wider than the field takes a smaller font, down to two thirds
    // of the field's, before it is cut.
    const int width = textArea().width();
    QFont shown = font();
    if (QFontMetrics(shown).horizontalAdvance(text()) <= width || shown.pointSize() < 1)
        return shown;
    const int floor = qMax(6, shown.pointSize() * 2 / 3);
    for (int size = shown.pointSize() - 1; size >= floor; --size) {
        shown.setPointSize(size);
        if (QFontMetrics(shown).horizontalAdvance(text()) <= width - TextMargin)
            return shown;
    }
    return shown;
}

QString InfoValueEdit::shownText() const
{
    const int width = textArea().width();
    const QFontMetrics metrics(shownFont());
    // What QLineEdit shows but for a pixel or two of its last letter stays.
    if (metrics.horizontalAdvance(text()) <= width)
        return text();
    return metrics.elidedText(text(), Qt::ElideRight, qMax(0, width - TextMargin));
}

void InfoValueEdit::updateTip()
{
    const QString whole = text();
    setToolTip(shownText() == whole ? QString() : whole);
}

void InfoValueEdit::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    const QFont smaller = shownFont();
    if (hasFocus() || (shown == text() && smaller == font()) || echoMode() != Normal) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(smaller);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textArea().adjusted(TextMargin, 0, 0, 0),
                     int(QStyle::visualAlignment(layoutDirection(), alignment())), shown);
}

void InfoValueEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    updateTip();
}

void InfoValueEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateTip();
}
