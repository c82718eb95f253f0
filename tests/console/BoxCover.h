#pragma once

#include "BoxRowContent.h"
#include "BoxStatusPoller.h"
#include "classPrincipal.h"

#include <QListWidget>
#include <QSignalSpy>

#include <optional>

// What row `row` of a screens list shows; none past the end or on a row
// without a box.
inline std::optional<BoxRowContent> rowContent(const QListWidget *list, int row)
{
    if (!list || row < 0 || row >= list->count())
        return std::nullopt;
    return BoxRowContent::of(list->model()->index(row, 0));
}

// What the row of box `serial` in the panel's screens list shows; none
// without such a row.
inline std::optional<BoxRowContent> boxCover(classPrincipal *panel, const QString &serial)
{
    auto *list = panel->findChild<QListWidget *>(QStringLiteral("screensList"));
    for (int row = 0; list && row < list->count(); ++row) {
        if (list->item(row)->text() == serial)
            return rowContent(list, row);
    }
    return std::nullopt;
}

// One request of the panel's box-status machine, answered.
inline bool pollBoxStatusOnce(classPrincipal *panel)
{
    QSignalSpy replies(panel->statusPoller(), &BoxStatusPoller::entriesReady);
    panel->statusPoller()->relaunch();
    return replies.wait(30000) && replies.count() == 1;
}
