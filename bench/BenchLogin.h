#pragma once

#include "ClassParam.h"
#include "HttpFileApi.h"
#include "LoginSequence.h"
#include "MediaAlignment.h"
#include "RevisionCounters.h"
#include "SessionDialogs.h"

#include <QTimer>

// The console's login on the work folder `work` as the panel wires it: the
// login sequence on its 1 ms timer with the media alignment and revision
// counters it drives, the account file read from CONNEXION.txt, and the
// media step ended by the sequence itself (no media library here); a failed
// try goes to `dialogs`' error box. The caller names the account and starts
// `timer`.
struct BenchLogin
{
    BenchLogin(HttpFileApi *api, const QString &work, SessionDialogs *dialogs)
        : alignment(api, &login, &media)
        , revisions(&login, &media)
        , run(api, &alignment, &revisions, &login, &media, &account, dialogs, &timer)
    {
        account.getParamCrypt(work + QLatin1String("CONNEXION.txt"), QStringList{QStringLiteral("ALL")}, 0);
        alignment.setWorkFolder(work);
        revisions.setWorkFolder(work);
        timer.setInterval(1);
        run.setWorkFolder(work);
        QObject::connect(&timer, &QTimer::timeout, &run, &LoginSequence::slotLoginUtilisateur);
        QObject::connect(&run, &LoginSequence::SignalUpdateMediaFile, &run, &LoginSequence::slotUpdateMediaFinish);
        // The panel's side: a failed try reaches the error box, by its reason.
        QObject::connect(&run, &LoginSequence::signalResult, &run, [dialogs](const MachineResult &result) {
            if (!result.done())
                dialogs->error(QStringLiteral("reason %1 %2 %3")
                                   .arg(int(result.reason))
                                   .arg(result.files.join(QLatin1Char(' ')), result.detail));
        });
    }

    ClassParam login;
    ClassParam media;
    ClassParam account;
    MediaAlignment alignment;
    RevisionCounters revisions;
    QTimer timer;
    LoginSequence run;
};
