#pragma once

// What a deployment's machines are built on, as the panel builds them: the
// three parameter files they read, the box lists' transfers (for the box a
// test selects), the box lists' counters and the media alignment. A test
// class derives from it next to QObject.
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "ListTransfers.h"
#include "MediaAlignment.h"
#include "RevisionCounters.h"

#include <QScopedPointer>
#include <QString>

#include <functional>

class MachineParts
{
protected:
    void makeParts(HttpFileApi *api, const QString &work, const QString *selected)
    {
        m_lists.reset(new ListTransfers(api));
        m_lists->setSelectedBox([selected] { return *selected; });
        m_revisions.reset(new RevisionCounters(&m_player, &m_media));
        m_revisions->setWorkFolder(work);
        m_alignment.reset(new MediaAlignment(api, &m_login, &m_media));
        m_alignment->setWorkFolder(work);
    }
    // The machines' downloads, made by the alignment.
    std::function<bool(QString, QString, QString, QString)> downloader()
    {
        return [this](QString local, QString name, QString folder, QString chk) {
            return m_alignment->slotTelechargerFichier(local, name, folder, chk);
        };
    }

    ClassParam m_player;
    ClassParam m_media;
    ClassParam m_login;
    QScopedPointer<ListTransfers> m_lists;
    QScopedPointer<RevisionCounters> m_revisions;
    QScopedPointer<MediaAlignment> m_alignment;
};
