#include "ComboPopupWidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>

ComboPopupWidth::ComboPopupWidth(QComboBox *combo)
    : QObject(combo)
    , m_combo(combo)
{
}

void ComboPopupWidth::keepWhole(QComboBox *combo)
{
    if (combo->findChild<ComboPopupWidth *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *keeper = new ComboPopupWidth(combo);
    // The list's frame is made with the view; it is shown at each opening.
    if (QWidget *frame = combo->view()->parentWidget())
        frame->installEventFilter(keeper);
}

int ComboPopupWidth::neededWidth(const QComboBox *combo)
{
    const QAbstractItemView *view = combo->view();
    // An entry is drawn in the list's font or, as a menu entry, in the
    // drop-down's: the wider of both.
    const QFontMetrics listFont(view->font());
    const QFontMetrics ownFont(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        int width = qMax(listFont.horizontalAdvance(text), ownFont.horizontalAdvance(text));
        if (!combo->itemIcon(i).isNull())
            width += combo->iconSize().width() + 4;
        widest = qMax(widest, width);
    }
    // The entry's own margins and the list's frame, then its scroll bar.
    const int margins = 2 * qMax(listFont.averageCharWidth(), ownFont.averageCharWidth()) + 2 * 8;
    const int bar = combo->count() > combo->maxVisibleItems()
        ? view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view)
        : 0;
    return widest + margins + bar;
}

bool ComboPopupWidth::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *frame = static_cast<QWidget *>(watched);
        const int needed = neededWidth(m_combo);
        if (frame->width() < needed)
            frame->resize(needed, frame->height());
    }
    return false;
}
