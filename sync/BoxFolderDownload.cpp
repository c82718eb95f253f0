#include "BoxFolderDownload.h"

#include "BoxFileOrigin.h"
#include "BoxPutBack.h"
#include "ClassLog.h"
#include "FetchedFileCheck.h"
#include "FileReplace.h"
#include "HttpFileApi.h"
#include "ListTransfers.h"
#include "PosterListRows.h"
#include "ReadBack.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"
#include "StepDriver.h"
#include "TransferLists.h"
#include "TransferProgress.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <utility>

BoxFolderDownload::BoxFolderDownload(HttpFileApi *api, ListTransfers *lists, TransferProgress *progress,
                                     RevisionCounters *revisions, QTimer *boxTimer, QTimer *statusTimer,
                                     QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_lists(lists)
    , m_progress(progress)
    , m_revisions(revisions)
    , m_boxTimer(boxTimer)
    , m_statusTimer(statusTimer)
    , m_driver(new StepDriver(boxTimer, this))
{
    MachineResult::registerType();
    connect(api, &HttpFileApi::signalTransferEnded, this, &BoxFolderDownload::noteFailure);
    // A finished file lets the next one start at once, not on the next tick.
    m_driver->wakeOn(api);
}

bool BoxFolderDownload::running() const
{
    return m_boxTimer->isActive() || m_boxStep != 0;
}

bool BoxFolderDownload::statusBusy() const
{
    return m_statusTimer->isActive() && m_statusStep >= StatusFolder;
}

void BoxFolderDownload::start()
{
    if (running())
        endBox(MachineResult::Cancelled);
    m_box.clear();
    m_resent = false;
    m_boxStep = Begin;
    m_refreshInfo = true;
    m_boxTimer->start();
}

void BoxFolderDownload::noteFailure(int operation, bool ok)
{
    if (!ok && m_boxStep == Fetch && (operation == HttpFileApi::OpScan || operation == HttpFileApi::OpDownload))
        m_failure = m_api->lastFailure(operation);
}

void BoxFolderDownload::cancel()
{
    if (!running())
        return;
    if (m_boxStep > Clear)
        m_revisions->setFolderFailure(tr("chargement interrompu"));
    m_driver->stop();
    m_boxStep = Begin;
    m_lists->reset();
    m_api->abort(HttpFileApi::OpScan);
    m_api->abort(HttpFileApi::OpDownload);
    emit signalMessageOnlyOFF();
    endBox(MachineResult::Cancelled);
}

void BoxFolderDownload::endBox(MachineResult::Code code, const QString &detail, const QString &file)
{
    MachineResult result(MachineResult::BoxFolder, code);
    result.told = code == MachineResult::Failed;
    result.boxes << (m_box.isEmpty() ? m_lists->selectedBox() : m_box);
    result.detail = detail;
    if (!file.isEmpty())
        result.files << file;
    if (code == MachineResult::Done && (m_resent || m_listDamaged))
        result.found << MachineResult::Found{m_listDamaged ? MachineResult::ListDamaged : MachineResult::ListResent,
                                             result.boxes.first(), QStringLiteral("PLAYER.orvex")};
    if (code == MachineResult::Done && m_olderThanSent && file == QLatin1String("PLAYER.orvex"))
        result.found << MachineResult::Found{MachineResult::ListOlder, result.boxes.first(), file};
    if (std::exchange(m_putBackOver, false))
        result.found << MachineResult::Found{MachineResult::PutBackOver, result.boxes.first(),
                                             QStringLiteral("PLAYER.orvex")};
    emit signalResult(result);
}

void BoxFolderDownload::emptyData()
{
    // A file that cannot go stays; the download replaces it if the box has it.
    const QDir data(m_work + QLatin1String("DATA/"));
    for (const QString &name : data.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(data.filePath(name));
}

void BoxFolderDownload::slotDownloadFileBox()
{
    // Not again from inside its own error box (the driver refuses a run
    // within a run): a step run there would start the listing anew and
    // clear the failure before the stop below is reached, and every new
    // failure would open one more box.
    m_driver->run([this] { runBoxStep(); }, [this] { return m_boxStep; });
}

void BoxFolderDownload::runBoxStep()
{
    switch (m_boxStep) {
    case Begin:
        emit signalBegin();
        m_firstRead.clear();
        m_doubtTaken = false;
        m_olderTaken = false;
        m_olderThanSent = false;
        m_readingAgain = false;
        m_boxStep = Clear;
        break;
    case Clear:
        // A doubtful read is made again a moment later, as a read-back's
        // second read: a lagging replica has had time to catch up.
        if (m_readingAgain && !m_readAgain.expired())
            break;
        m_readingAgain = false;
        // The two machines share the transfer list, the folder and done flag
        // 1 with each other and with the deployments: those under way end first.
        if (statusBusy() || (m_otherRun && m_otherRun()) || (m_resent && m_resending && m_resending()))
            break;
        emptyData();
        m_revisions->setFolderFailure(tr("chargement en cours"));
        m_failure.clear();
        m_listDamaged = false;
        emit signalCleared();
        m_api->lists()->clearTransferFiles();
        m_api->lists()->clearSlideNames();
        emit signalMessageOnlyON(tr("Connexion en cours..."), 0, 0, false, true);
        m_boxStep = Folder;
        break;
    case Folder:
        // A box the login's check of kept boxes has still to judge is
        // judged first, before its load decides anything.
        if (m_revisions->checkPending({m_lists->selectedBox()}))
            break;
        m_box = m_lists->selectedBox();
        m_lists->setFolder(m_box);
        m_boxStep = Fetch;
        break;
    case Fetch:
        if (m_lists->FtpGetListFile(m_work + QLatin1String("DATA/"))) {
            m_boxStep = Arrived;
        } else if (m_lists->lastFailed() && m_lists->getStep() == 0 && m_api->lastDownloadDamaged()
                   && resendDamaged()) {
            break;
        } else if (m_lists->lastFailed() && m_lists->getStep() == 0 && m_api->lastDownloadDamaged()
                   && skipDamagedList()) {
            break;
        } else if (m_lists->lastFailed() && m_lists->getStep() == 0 && m_api->lastDownloadDamaged()) {
            // A file of the box read damaged at every try: nothing of the
            // folder is kept, and the panel tells which file and why.
            emptyData();
            m_revisions->setFolderFailure(m_failure);
            m_driver->stop();
            m_boxStep = Begin;
            emit signalMessageOnlyOFF();
            endBox(MachineResult::Refused, m_failure);
        } else if (m_lists->lastFailed() && m_lists->getStep() == 0) {
            // Told already; the user chooses the box again to retry.
            m_revisions->setFolderFailure(m_failure.isEmpty() ? tr("le serveur ne répond pas") : m_failure);
            m_driver->stop();
            m_boxStep = Begin;
            emit signalMessageOnlyOFF();
            endBox(MachineResult::Failed, m_revisions->folderFailure());
        }
        break;
    case Arrived: {
        const QString box = m_lists->selectedBox();
        emit signalMessageOnlyOFF();
        if (refuseForeignFiles(box))
            break;
        // In the damaged list's place an empty one, on which the user may
        // build a list to deploy over it.
        if (m_listDamaged
            && !FileReplace::write(m_work + QLatin1String("DATA/PLAYER.orvex"), QByteArray(), &m_failure)) {
            ClassLog().log(QStringLiteral("OrvexLog"), m_work + QLatin1String("DATA/PLAYER.orvex: ") + m_failure);
            emptyData();
            m_revisions->setFolderFailure(m_failure);
            m_driver->stop();
            m_boxStep = Begin;
            endBox(MachineResult::Refused, m_failure);
            break;
        }
        emit signalArrived(m_refreshInfo);
        m_refreshInfo = true;
        if (m_listDamaged) {
            // Nothing of the box's list is known or judged here; what was
            // kept of this desk's sends waits for a whole read.
            m_revisions->getIDfilePlayer();
            if (QString why; !BoxFileOrigin(m_work).seenFile(box, QStringLiteral("INFO.orvex"),
                                                             m_work + QLatin1String("DATA/INFO.orvex"), &why))
                ClassLog().log(QStringLiteral("OrvexLog"), BoxFileOrigin::path(m_work) + QLatin1String(": ") + why);
            m_replacedFile.clear();
            m_offered.clear();
            m_revisions->setFolderFailure(QString());
            m_boxStep = Layout;
            break;
        }
        // A list older than this console's last send there, read so twice:
        // no desk is known to have put it there.
        m_olderThanSent = !m_doubtTaken && m_revisions->olderThanSent(box, m_work + QLatin1String("DATA/PLAYER.orvex"));
        // What this console sent there last, kept across restarts until
        // the user is told it was replaced.
        const RevisionCounters::SentVerdict verdict = m_doubtTaken
            ? RevisionCounters::SentVerdict()
            : m_revisions->judgeSent(box, m_work + QLatin1String("DATA/"));
        m_replacedFile = verdict.replaced.value(0);
        m_offered = verdict.offered;
        // The question comes once the load has ended: what it takes off is read now.
        m_takenOff = m_offered.contains(QLatin1String("PLAYER.orvex"))
            ? PosterListRows::missingFrom(m_work + QLatin1String("DATA/PLAYER.orvex"),
                                          RevisionCounters::sentCopy(m_work, box, QStringLiteral("PLAYER.orvex")))
            : QStringList();
        m_putBackOver = !verdict.putBackOver.isEmpty();
        if (!m_replacedFile.isEmpty() || !m_offered.isEmpty() || m_putBackOver)
            m_revisions->dropSent(box, QStringList(), m_offered);
        m_revisions->getIDfilePlayer(box, m_doubtTaken);
        // Two doubtful reads alike are loaded, but are not what this desk saw
        // there; a list below the counter seen leaves the highest one seen,
        // which the next deployment goes above.
        if (QString why; !m_doubtTaken && !m_olderTaken
                         && !BoxFileOrigin(m_work).seen(box, m_work + QLatin1String("DATA/"), &why))
            ClassLog().log(QStringLiteral("OrvexLog"), BoxFileOrigin::path(m_work) + QLatin1String(": ") + why);
        m_revisions->setFolderFailure(QString());
        m_boxStep = Layout;
        break;
    }
    case Layout:
    default:
        emit signalLayout();
        m_driver->stop();
        m_boxStep = Begin;
        endBox(MachineResult::Done, QString(), m_replacedFile);
        if (!m_offered.isEmpty())
            offerPutBack();
        break;
    }
}

bool BoxFolderDownload::resendDamaged()
{
    // Once per load, for the poster list this console sent and never saw
    // there: anything else damaged is refused and told.
    if (m_resent || !m_resending || m_api->lists()->firstTransferFile() != QLatin1String("PLAYER.orvex")
        || !m_revisions->resendable(m_box))
        return false;
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Liste de l'écran ") + m_box
                                                   + QStringLiteral(" endommagée sur le serveur: renvoyée"));
    m_resent = true;
    emptyData();
    emit signalMessageOnlyOFF();
    // Loaded again once the resend has ended, whatever its end.
    m_boxStep = Clear;
    emit signalResend({m_box});
    return true;
}

bool BoxFolderDownload::skipDamagedList()
{
    if (m_listDamaged || m_api->lists()->firstTransferFile() != QLatin1String("PLAYER.orvex")
        || !FetchedFileCheck::cutOrAltered(m_api->lastFailure(HttpFileApi::OpDownload)))
        return false;
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Liste de l'écran ") + m_box
                                                   + QStringLiteral(" endommagée sur le serveur: non chargée"));
    QFile::remove(m_work + QLatin1String("DATA/PLAYER.orvex"));
    m_listDamaged = m_lists->skipFailedGetFile();
    return m_listDamaged;
}

void BoxFolderDownload::offerPutBack()
{
    QList<QPair<QString, QString>> files;
    for (const QString &file : std::exchange(m_offered, QStringList()))
        files << qMakePair(m_box, file);
    const QStringList older = m_olderThanSent ? QStringList{m_box} : QStringList();
    if (m_revisions->ask(SentBoxesCheck::putBackText(files, {{m_box, std::exchange(m_takenOff, QStringList())}},
                                                     BoxPutBack::goneMedia(m_work, QStringList{m_box}), older)))
        emit signalPutBack({m_box});
    else
        m_revisions->dropCopies({m_box});
}

bool BoxFolderDownload::refuseForeignFiles(const QString &box)
{
    // Another box's file or an older copy answered in the box's place may
    // be a cache's or a replica's answer: the folder is read again. The
    // same files twice are the server's; other files still doubtful are a
    // failed load, which no deployment may send on.
    const QString data = m_work + QLatin1String("DATA/");
    QString why = BoxFileOrigin(m_work).refusal(box, data);
    // A list this console itself replaced there is as doubtful.
    if (why.isEmpty() && m_revisions->olderThanSent(box, data + QLatin1String("PLAYER.orvex")))
        why = RevisionCounters::olderThanSentText(box);
    if (why.isEmpty())
        return false;
    const QString read = box + QLatin1Char('\n') + BoxFileOrigin::sums(data);
    if (m_firstRead.isEmpty()) {
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Chargement lu à nouveau: ") + why);
        m_firstRead = read;
        m_readAgain.InitWait(ReadBack::SecondReadMs);
        m_readingAgain = true;
        m_boxStep = Clear;
        return true;
    }
    if (std::exchange(m_firstRead, QString()) == read) {
        // The same files twice are the server's own, judged as any load's
        // (a list below the counter seen: another desk's, put there on
        // purpose). Only a file that is another box's, which nothing in it
        // ties to its box, is loaded without a verdict.
        m_doubtTaken = BoxFileOrigin(m_work).anotherBoxs(box, data);
        m_olderTaken = !m_doubtTaken;
        return false;
    }
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Chargement refusé: ") + why);
    emptyData();
    m_revisions->setFolderFailure(why);
    m_driver->stop();
    m_boxStep = Begin;
    endBox(MachineResult::Refused, why);
    return true;
}

void BoxFolderDownload::slotDownloadStatus()
{
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Fonction: slotDownloadStatus()"));
    if (m_statusTimer->isActive())
        endStatus(false, MachineResult::Cancelled);
    m_statusStep = StatusDelay;
    m_statusTimer->start();
}

void BoxFolderDownload::endStatus(bool ok, MachineResult::Code failure)
{
    m_statusTimer->stop();
    m_statusStep = StatusDelay;
    MachineResult result(MachineResult::BoxStatus, ok ? MachineResult::Done : failure);
    result.boxes << m_lists->selectedBox();
    result.files << QStringLiteral("STATUS.orvex");
    if (failure == MachineResult::Cancelled) {
        emit signalResult(result);
        return;
    }
    if (!ok) {
        // No empty report may stay for the statistics page to read.
        m_api->abort(HttpFileApi::OpDownload);
        result.connection = 10;
    }
    emit signalResult(result);
}

void BoxFolderDownload::slotDownloadFileStatus()
{
    const QString data = m_work + QLatin1String("DATA/");
    switch (m_statusStep) {
    case StatusDelay:
        m_timeoutB.InitWait(StatusDelayMs);
        m_statusStep = StatusDelayWait;
        break;
    case StatusDelayWait:
        if (m_timeoutB.expired())
            m_statusStep = StatusPrepare;
        break;
    case StatusPrepare:
        // Held while a box download or a deployment uses the transfer list
        // and the folder.
        if (running() || (m_otherRun && m_otherRun()))
            break;
        QFile::remove(data + QLatin1String("STATUS.orvex"));
        m_api->lists()->setTransferFiles({QStringLiteral("STATUS.orvex")});
        m_refreshInfo = false;
        m_statusStep = StatusFolder;
        break;
    case StatusFolder:
        m_lists->setFolder(m_lists->selectedBox());
        m_statusStep = StatusReset;
        break;
    case StatusReset:
        m_api->setDoneFlag(1, false);
        m_statusRetries = 0;
        m_statusStep = StatusDownload;
        break;
    case StatusDownload:
        if (m_api->lists()->transferFileCount() == 0) {
            endStatus(true);
            break;
        }
        if (!m_lists->downloadFile(data, true)) {
            endStatus(false);
            break;
        }
        m_timeoutA.Init(TryMs);
        m_statusStep = StatusDownloadWait;
        break;
    case StatusDownloadWait: {
        const bool arrived = m_api->doneFlag(1) && QFile::exists(data + m_api->lists()->firstTransferFile());
        // A failed download, or no answer while no transfer reports progress.
        const bool lost = m_api->doneFlag(1) ? !arrived
                                              : m_progress->transfertEnCours() == 0 && m_timeoutA.expired();
        if (arrived) {
            m_statusRetries = 0;
            m_statusStep = StatusNext;
        } else if (lost) {
            if (m_statusRetries++ < 2)
                m_statusStep = StatusDownload;
            else
                endStatus(false);
        }
        break;
    }
    case StatusNext:
        m_api->lists()->removeFirstTransferFile();
        if (m_api->lists()->transferFileCount() > 0) {
            m_statusStep = StatusFolder;
        } else {
            endStatus(true);
        }
        break;
    default:
        endStatus(false);
        break;
    }
}

QString BoxFolderDownload::replacedHead(const QString &box, const QString &file)
{
    if (file == QLatin1String("INFO.orvex"))
        return tr("Les informations de l'écran %1 de votre dernier déploiement ont été remplacées depuis par celles "
                  "d'un autre poste")
            .arg(box);
    return tr("Votre dernier déploiement sur l'écran %1 a été remplacé depuis par celui d'un autre poste")
        .arg(box);
}

QString BoxFolderDownload::olderHead(const QString &box)
{
    return tr("Le serveur montre pour l'écran %1 une liste plus ancienne que celle de votre dernier déploiement")
        .arg(box);
}
