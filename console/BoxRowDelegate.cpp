#include "BoxRowDelegate.h"

#include "BoxRowContent.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QStyle>

namespace {

// One part of a row as the grids see a label: it asks for its text's or
// picture's size, takes no less, and sits aligned in whatever cell it gets.
class Part : public QLayoutItem
{
public:
    // The grid gives the part its alignment when it is added.
    explicit Part(const QSize &hint)
        : m_hint(hint)
    {
    }

    QSize sizeHint() const override { return m_hint; }
    QSize minimumSize() const override { return m_hint; }
    QSize maximumSize() const override { return QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX); }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    QRect geometry() const override { return m_rect; }
    void setGeometry(const QRect &cell) override
    {
        const QSize size = m_hint.boundedTo(cell.size());
        const int x = alignment() & Qt::AlignLeft ? cell.x() : cell.x() + (cell.width() - size.width()) / 2;
        const int y = alignment() & Qt::AlignTop ? cell.y() : cell.y() + (cell.height() - size.height()) / 2;
        m_rect = QRect(QPoint(x, y), size);
    }

private:
    QSize m_hint;
    QRect m_rect;
};

// As a label measures its plain text; an empty label still asks for a
// character's width and a line.
QSize textSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    if (text.isEmpty())
        return QSize(metrics.averageCharWidth(), metrics.lineSpacing());
    return metrics.boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size();
}

constexpr Qt::Alignment kUnder = Qt::AlignHCenter | Qt::AlignTop;
// Rows whose sizes are kept; past this the kept ones are dropped.
constexpr int kKeptHints = 20000;

} // namespace

BoxRowDelegate::BoxRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void BoxRowDelegate::setLook(const QFont &nameFont, int iconSize)
{
    m_nameFont = nameFont;
    m_iconSize = iconSize;
    m_hints.clear();
}

BoxRowDelegate::Geometry BoxRowDelegate::layout(const BoxRowContent &row, const QFont &listFont,
                                                const QFont &nameFont, int iconSize, const QRect &rect)
{
    const QFont small = BoxRowContent::smallFont(nameFont);
    QGridLayout outer;
    outer.setContentsMargins(2, 2, 2, 2);
    outer.setSpacing(2);
    QGridLayout *left = BoxRowContent::grid();
    QGridLayout *right = BoxRowContent::grid();
    auto *name = new Part(textSize(nameFont, row.name()));
    auto *serial = new Part(textSize(small, row.serialText()));
    left->addItem(name, 0, 0, 1, 1, Qt::AlignCenter);
    left->addItem(serial, 1, 0, 1, 1, kUnder);
    left->setRowStretch(0, 3);
    left->setRowStretch(1, 1);
    QVector<Part *> icons;
    QVector<Part *> captions;
    const QStringList paths = row.iconPaths();
    for (int c = 0; c < paths.size(); ++c) {
        const QSize picture = paths.at(c).isEmpty() ? textSize(listFont, QString())
                                                    : BoxRowContent::picture(paths.at(c), iconSize).size();
        icons << new Part(picture);
        captions << new Part(textSize(small, row.captions().value(c)));
        right->addItem(icons.last(), 0, c, 1, 1, Qt::AlignCenter);
        right->addItem(captions.last(), 1, c, 1, 1, kUnder);
    }
    outer.addLayout(left, 0, 0);
    outer.addLayout(right, 0, 1);

    Geometry out;
    out.hint = outer.sizeHint();
    if (!rect.isValid())
        return out;
    outer.setGeometry(rect);
    out.name = name->geometry();
    out.serial = serial->geometry();
    for (int c = 0; c < icons.size(); ++c) {
        out.icons << icons.at(c)->geometry();
        out.captions << captions.at(c)->geometry();
    }
    return out;
}

void BoxRowDelegate::paintContent(QPainter *painter, const BoxRowContent &row, const QFont &listFont,
                                  const QFont &nameFont, int iconSize, const QRect &rect)
{
    const Geometry at = layout(row, listFont, nameFont, iconSize, rect);
    const QFont small = BoxRowContent::smallFont(nameFont);
    painter->save();
    // White, as every label of the window.
    painter->setPen(Qt::white);
    const auto text = [painter](const QRect &where, const QFont &font, const QString &words) {
        if (words.isEmpty())
            return;
        // Cut at its place, as a label too narrow for its text is.
        painter->save();
        painter->setClipRect(where, Qt::IntersectClip);
        painter->setFont(font);
        painter->drawText(where, Qt::AlignLeft | Qt::AlignVCenter, words);
        painter->restore();
    };
    text(at.name, nameFont, row.name());
    text(at.serial, small, row.serialText());
    const QStringList paths = row.iconPaths();
    for (int c = 0; c < at.icons.size(); ++c) {
        if (!paths.at(c).isEmpty()) {
            const QPixmap picture = BoxRowContent::picture(paths.at(c), iconSize);
            const QRect where = at.icons.at(c);
            painter->save();
            painter->setClipRect(where, Qt::IntersectClip);
            painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                                    picture.size(), where),
                                picture);
            painter->restore();
        }
        text(at.captions.at(c), small, row.captions().value(c));
    }
    painter->restore();
}

void BoxRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const std::optional<BoxRowContent> row = BoxRowContent::of(index);
    if (!row)
        return;
    // Beside the folder icon, where a widget set on the row would sit.
    QStyleOptionViewItem text = option;
    initStyleOption(&text, index);
    text.showDecorationSelected = true;
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &text, option.widget);
    paintContent(painter, *row, option.font, m_nameFont.resolve(option.font), m_iconSize, area);
}

QSize BoxRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const std::optional<BoxRowContent> row = BoxRowContent::of(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    // Measuring a row's texts is most of a relayout at thousands of rows:
    // each row's size is kept while the fonts and the icon size stay.
    const QFont nameFont = m_nameFont.resolve(option.font);
    const QString look = option.font.key() + QLatin1Char('/') + QString::number(option.fontMetrics.height())
        + QLatin1Char('/') + nameFont.key() + QLatin1Char('/') + QString::number(m_iconSize);
    if (look != m_measuredLook || m_hints.size() >= kKeptHints) {
        m_hints.clear();
        m_measuredLook = look;
    }
    auto kept = m_hints.constFind(*row);
    if (kept == m_hints.constEnd()) {
        ++m_measures;
        kept = m_hints.insert(*row, layout(*row, option.font, nameFont, m_iconSize, QRect()).hint);
    }
    const QSize hint = kept.value();
    // No shorter than the folder icon the list draws under the parts.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int icon = view ? view->iconSize().height() : option.decorationSize.height();
    return QSize(hint.width(), qMax(hint.height(), icon + 8));
}
