#pragma once

#include "SentMediaRecords.h"

#include <QHash>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class SessionDialogs;

// What another console made of the media changes this console keeps
// (SentMediaRecords), read on a fetched index and named to the user once:
// a change it replaced before this console's arrived is told, the server's
// version staying; one it changed after this console's was seen on the
// server is asked back, but an import left out of the index whose file a
// poster of the screen loaded here names goes back, told. Each is settled
// once named, so that neither comes
// up again. A login and a visit of the media page name them; category
// changes only to an administrator (another user's leaves them for the
// next administrator at this console).
class KeptMediaNotice
{
public:
    KeptMediaNotice() = default;
    // Read once `index` was checked (SentMediaRecords::confirm) for both kinds.
    KeptMediaNotice(const QString &work, const QString &index);

    // Named and settled (then forgotten here); true when the user put this
    // console's version back, or a poster's file goes back, which the next
    // media run sends. A file's
    // categories changed only by renaming or removing categories the login
    // file's question just named (`answered`) take that answer (`putBack`)
    // without a second question: one rename, one question.
    bool tell(SessionDialogs *dialogs, bool administrator, const QStringList &answered = {},
              bool putBack = false);

    // This console's imports the index no longer lists that tell() is to
    // name (their local copies are what a put-back sends again).
    QStringList importsNotListed() const;
    // The categories another console renamed since this one last read the
    // login file (old name, new): a file's categories this console changed
    // that the index shows under the new names are settled unsaid.
    void followRenames(const QHash<QString, QString> &categories) { m_renamed = categories; }

private:
    QString m_work;
    QList<SentMediaRecords::Reverted> m_overtaken;
    QList<SentMediaRecords::Reverted> m_reverted;
    QHash<QString, QString> m_renamed;
    // The index read, as it read: the last one read once told.
    QByteArray m_index;
};
