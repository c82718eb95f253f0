/*
 * Runs the start-up as a step machine, one step per tick of the panel's timer. It waits under the
 * splash, reads CONNEXION.txt into both the account and the shared ClassParam, and on a valid file
 * signals the connection and a done result. On a refused file it shows the error, deletes the file
 * and lets the user either pick a copy or type an account name whose server copy is downloaded.
 * Either way it comes back to step 0 and reads again. The timer is stopped around the boxes of its
 * steps so no tick runs while a box is open.
 */
#include "StartupSequence.h"

#include "ClassLog.h"
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "SessionDialogs.h"
#include "TransferSlots.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTimer>

StartupSequence::StartupSequence(HttpFileApi *api, TransferSlots *transferSlots, ClassParam *accountFile,
                                 SessionDialogs *dialogs, QTimer *timer, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_slots(transferSlots)
    , m_accountFile(accountFile)
    , m_dialogs(dialogs)
    , m_timer(timer)
{
    MachineResult::registerType();
    MachineNote::registerType();
}

void StartupSequence::slotCheckFile()
{
    // m_work is expected to end with a separator, as step 4 also drops its last character.
    const QString connexion = m_work + QLatin1String("CONNEXION.txt");
    switch (m_step) {
    case 0: {
        // The window covers the splash from here on: its band turns while
        // the start waits.
        emit signalMessageOnlyON(MachineNote(MachineNote::StartingUp), 0, 0, false, true);
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("*********************** DEMARRAGE DU PROGRAMME *****************************"));
        const QString product = QSysInfo::productType();
        const bool mobile = product == QLatin1String("android") || product == QLatin1String("ios");
        // The wait is counted from here; step 1 returns on each tick until it has run out.
        m_timeout.InitWait(mobile ? MobileWaitMs : DesktopWaitMs);
        m_step = 1;
        break;
    }
    case 1:
        if (!m_timeout.expired())
            return;
        m_account = AccountFile::read(connexion);
        *m_accountFile = ClassParam();
        m_accountFile->getParamCrypt(connexion, QStringList{QStringLiteral("ALL")}, 0);
        emit signalAccountRead();
        m_step = 2;
        break;
    case 2:
        if (m_account.valid) {
            // Stopped for good: the start-up ends here and nothing starts the timer again in this
            // path.
            m_timer->stop();
            emit signalConnect();
            emit signalResult(MachineResult(MachineResult::Startup, MachineResult::Done));
            return;
        }
        // Stopped while the modal error box is open so no tick re-enters the machine; it runs
        // again once the box is closed.
        m_timer->stop();
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("Fichier de connexion refusé: ") + AccountFile::problemKey(m_account.problem));
        m_dialogs->error(
            MachineNote(MachineNote::AccountRefused, QStringList{m_account.missingFolder}, m_account.problem));
        m_timer->start();
        m_step = 3;
        break;
    case 3: {
        m_timer->stop();
        // Deleted whatever the answer; QFile::copy in step 100 does not overwrite an existing
        // file.
        QFile::remove(connexion);
        if (m_dialogs->ask(MachineNote(MachineNote::ConnectionFileQuestion))) {
            m_step = 100;
        } else {
            // The server copy comes from the server, never from LOCALPATH.
            m_api->setLocalMode(false, QString());
            m_name = m_dialogs->askText(MachineNote(MachineNote::AccountNameCaption), false);
            // The name becomes part of server paths.
            while (!m_name.isEmpty() && !AccountFile::isAccountName(m_name))
                m_name = m_dialogs->askText(MachineNote(MachineNote::AccountNameCaption), false);
            // An empty name (cancelled keyboard) goes back to step 0, and with it the whole wait
            // and read again.
            m_step = m_name.isEmpty() ? 0 : 4;
            m_fetchedByName = !m_name.isEmpty();
        }
        m_timer->start();
        break;
    }
    case 4:
        // Fetches the server copy into the work folder, passed without its trailing separator, and
        // saves it as CONNEXION.txt.
        m_slots->slotGetFile(QStringLiteral("/zolink/zobox/zo_") + m_name, QStringLiteral("ConnexionCrypt.orvex"),
                             m_work.left(m_work.size() - 1), QStringLiteral("CONNEXION.txt"));
        m_step = 5;
        break;
    case 5:
        // Polls the transfer's done flag on each tick; from step 0 on, the downloaded file is
        // waited for and read again.
        if (m_api->doneFlag(1))
            m_step = 0;
        break;
    case 100: {
        m_timer->stop();
        m_fetchedByName = false;
        const QString chosen = m_dialogs->openFile(MachineNote(MachineNote::ConnectionFileCaption), m_work,
                                                   MachineNote(MachineNote::ConnectionFileFilter));
        // A cancelled dialog copies nothing. A failed copy is told, but the machine still returns
        // to step 0.
        if (!chosen.isEmpty() && !QFile::copy(chosen, connexion))
            m_dialogs->message(MachineNote(MachineNote::ConnectionFileNotCopied));
        m_step = 0;
        m_timer->start();
        break;
    }
    default:
        // Any unknown step restarts the machine.
        m_step = 0;
        break;
    }
}

void StartupSequence::SlotSupprimerCompte()
{
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Fonction: SlotSupprimerCompte()"));
    // Nothing is removed unless the first question is answered yes; the media folders need a
    // second yes.
    if (!m_dialogs->ask(MachineNote(MachineNote::RemoveAccountQuestion)))
        return;
    QFile::remove(m_work + QLatin1String("CONNEXION.txt"));
    if (m_dialogs->ask(MachineNote(MachineNote::RemoveMediaQuestion))) {
        for (const char *folder : {"DATA", "TEMP", "IMAGE", "VIDEO", "TEXT"})
            QDir(m_work + QLatin1String(folder)).removeRecursively();
    }
    m_dialogs->message(MachineNote(MachineNote::RestartNeeded));
    // Emitted after the message box has returned, so the user has read it before the program ends.
    emit signalQuit();
}
