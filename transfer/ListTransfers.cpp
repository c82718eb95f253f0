/*
 * Drives the panel's resumable server sequences as step machines that the caller advances once per
 * timer tick. Each public entry hands its step counter and a step function to runSteps, which
 * keeps stepping within the call until a step waits, sends a request or fails. Steps learn the
 * outcome of an HttpFileApi request from its numbered done flags. A wait ends when its flag is set
 * or when m_timeout (for a request) or m_stall (for a transfer, renewed by any progress) expires.
 * The retry count, failed flag, failure count and both timers are shared by every sequence, and
 * each sequence resets them at its step 0. The list upload first sends its small files several at
 * once through OverlappedUploads, then falls back to the one-at-a-time steps for the rest.
 */
#include "ListTransfers.h"

#include "ClassLog.h"
#include "HttpFileApi.h"
#include "OverlappedUploads.h"
#include "StepDriver.h"
#include "TransferLists.h"
#include "TransferPaths.h"
#include "TransferSlots.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

// The steps of the list upload's overlapped part.
constexpr int OverlapStart = 20;
// Both values lie outside the one-at-a-time steps of putListStep (0 to 4, 12 and 100), so the
// overlapped part cannot be confused with them.
constexpr int Overlapping = 21;

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

// Box files that a list upload drops from its list without sending them.
bool neverUploaded(const QString &name)
{
    return name == QLatin1String("BOX.orvex") || name == QLatin1String("STAT.orvex")
        || name == QLatin1String("STATUS.orvex");
}

} // namespace

// m_overlap is parented to this object, so it is destroyed with it.
ListTransfers::ListTransfers(HttpFileApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_overlap(new OverlappedUploads(api, this))
{
    // Any progress proves the transfer alive.
    connect(api, &HttpFileApi::signalProgress, this, [this] { m_stall.renew(); });
    // A file leaves the list once stored, not once sent: the overlay counts
    // what is left.
    connect(m_overlap, &OverlappedUploads::landed, this, [this](const QString &name) {
        // The name leaves the transfer list before the signal, so receivers already see the
        // shorter list.
        m_api->lists()->removeTransferFile(name);
        emit fileSent(name);
    });
    connect(m_overlap, &OverlappedUploads::refused, this, [this](const QString &name) {
        m_api->lists()->removeTransferFile(name);
        emit fileRefused(name);
    });
    connect(m_overlap, &OverlappedUploads::ended, this, &ListTransfers::uploadEnded);
}

// Only step counters, retries and the overlap are reset; m_failed and the failure count stay as
// they were.
void ListTransfers::reset()
{
    m_getStep = m_putStep = m_putOneStep = m_removeStep = m_removeDirStep = 0;
    m_retries = 0;
    m_overlap->abort();
    m_overlapPassed = false;
}

// Post-increment: with Tries = 3 the calls see 0 and 1 and return true, then see 2 and return
// false. That gives three tries in all. The count keeps rising until a step resets it.
bool ListTransfers::retry()
{
    return m_retries++ < Tries - 1;
}

bool ListTransfers::runSteps(int *step, const std::function<bool()> &run)
{
    // The bound is on the bookkeeping of one call (skipped names of a long
    // list). Local mode answers inside the call: one request per call keeps
    // a long list from running in a single tick.
    int failures = m_failures;
    // Before each step the failure count is snapshotted and m_requested is cleared. The last
    // lambda allows another step only when that step neither failed nor sent a request.
    return StepDriver::follow(
        256, [step] { return *step; },
        [&] {
            failures = m_failures;
            m_requested = false;
            return run();
        },
        [&] { return m_failures == failures && !m_requested; });
}

// The step goes back to 0 and m_failures rises, which stops runSteps from chaining. It always
// returns false so that a step can return its result directly.
bool ListTransfers::fail(int code, int *step)
{
    *step = 0;
    m_overlapPassed = false;
    m_lastRefused = false;
    m_retries = 0;
    m_failed = true;
    ++m_failures;
    logLine(QStringLiteral("Transfert en échec, code %1").arg(code));
    emit sequenceFailed(code);
    return false;
}

void ListTransfers::startUpload(const QString &name, const QString &localFolder)
{
    m_api->setUploadState(11);
    m_api->doUploadFileHttp(name, localFolder, m_folder);
    // The stall timer is renewed by every signalProgress (see the constructor), so only a silent
    // upload expires after StallMs.
    m_stall.Init(StallMs);
    m_requested = true;
}

bool ListTransfers::awaitUpload(int code, int *step, int again, int done)
{
    // Failure first: a failed upload sets both flags. A stall is a failed try,
    // except while the FTP machine holds the file: it ends that upload itself.
    const bool stalled = !m_api->doneFlag(3) && !m_api->largeUploadPending() && m_stall.expired();
    if (m_api->doneFlag(2) || stalled) {
        // The FTP upload has already shown why it failed.
        if (m_api->doneFlag(2) && m_api->lastUploadFinal())
            return fail(code, step);
        if (!retry())
            return fail(code, step);
        *step = again;
    } else if (m_api->doneFlag(3)) {
        // On success the retries are cleared so the next file starts with three tries again.
        m_retries = 0;
        *step = done;
    }
    return false;
}

bool ListTransfers::FtpGetListFile(const QString &localFolder)
{
    return runSteps(&m_getStep, [&] { return getListStep(localFolder); });
}

bool ListTransfers::skipFailedGetFile()
{
    // This applies only right after a failure in this sequence: fail() has set the step to 0 and
    // m_failed, and names are left.
    if (m_getStep != 0 || !m_failed || m_api->lists()->transferFileCount() == 0)
        return false;
    m_api->lists()->removeFirstTransferFile();
    m_failed = false;
    m_retries = 0;
    m_api->setDoneFlag(1, false);
    // The next call ends the sequence when no name is left.
    m_getStep = m_api->lists()->transferFileCount() > 0 ? 3 : 100;
    return true;
}

bool ListTransfers::getListStep(const QString &localFolder)
{
    switch (m_getStep) {
    case 0:
        m_retries = 0;
        m_failed = false;
        // Flags 4 (scan) and 1 (download) are cleared so that a flag left from an earlier request
        // is not taken as an answer.
        m_api->setDoneFlag(4, false);
        m_api->setDoneFlag(1, false);
        m_getStep = 1;
        return false;
    case 1:
        // An empty or path-like name would list the account folder itself.
        if (!TransferPaths::isPlainName(selectedBox()))
            return fail(9, &m_getStep);
        // A retried scan must not add its names twice.
        m_api->lists()->clearTransferFiles();
        m_api->scanFile(selectedBox());
        m_timeout.Init(TryMs);
        m_requested = true;
        m_getStep = 2;
        return false;
    case 2:
        // Flag 4 only means that the scan ended; the scan succeeded only when
        // lastSucceeded(OpScan) also holds.
        if (m_api->doneFlag(4) && m_api->lastSucceeded(HttpFileApi::OpScan)) {
            m_getStep = 3;
            m_retries = 0;
        } else if (m_api->doneFlag(4) || m_timeout.expired()) {
            if (!retry())
                return fail(9, &m_getStep);
            m_getStep = 1;
        }
        return false;
    case 3:
        // An empty folder, or a list that has been fully consumed, ends the job.
        if (m_api->lists()->transferFileCount() == 0) {
            m_getStep = 100;
            return false;
        }
        if (!downloadFile(localFolder, true))
            return fail(0, &m_getStep); // already told why
        // A download is watched through its progress, not by the 5 s TryMs.
        m_stall.Init(StallMs);
        m_requested = true;
        m_getStep = 4;
        return false;
    case 4:
        if (m_api->doneFlag(1)) {
            // A failed download leaves no file behind.
            if (QFile::exists(m_downloadTarget)) {
                m_retries = 0;
                m_getStep = 5;
            } else if (retry()) {
                m_getStep = 3;
            } else {
                // A file damaged at every try is no connection problem: its
                // run tells what arrived.
                return fail(m_api->lastDownloadDamaged() ? 0 : 9, &m_getStep);
            }
        } else if (m_stall.expired()) {
            if (!retry())
                return fail(9, &m_getStep);
            m_getStep = 3;
        }
        return false;
    case 5:
        // Names are consumed from the front, so a later retry or skip resumes at the current name.
        m_api->lists()->removeFirstTransferFile();
        if (m_api->lists()->transferFileCount() > 0) {
            m_api->setDoneFlag(1, false);
            m_getStep = 3;
        } else {
            m_getStep = 100;
        }
        return false;
    case 100:
        // true is returned once, and the counter is back at 0 so the next call starts a new job.
        m_getStep = 0;
        return true;
    default:
        return false;
    }
}

bool ListTransfers::FtpPutListFile(const QString &localFolder, int inFlight, bool passRefused)
{
    // These are stored on each call; steps that run in later calls read them from the members.
    m_inFlight = inFlight;
    m_passRefused = passRefused;
    return runSteps(&m_putStep, [&] { return putListStep(localFolder); });
}

bool ListTransfers::skipped(const QString &name) const
{
    // INFO.orvex is sent only when the first deployment box is the selected box.
    return neverUploaded(name) || (name == QLatin1String("INFO.orvex") && m_deployBoxes.value(0) != selectedBox());
}

void ListTransfers::startOverlapped(const QString &localFolder)
{
    m_overlapPassed = true;
    TransferLists *lists = m_api->lists();
    QStringList names;
    for (const QString &name : lists->transferFiles()) {
        // Skipped names leave the list here. Files of LargeFileBytes or more stay on the list for
        // the steps one at a time. Small files stay listed until the overlap reports them as
        // landed or refused.
        if (skipped(name))
            lists->removeTransferFile(name);
        else if (QFileInfo(localFolder + name).size() < HttpFileApi::LargeFileBytes)
            names << name;
    }
    // With no small file, the list goes straight to the steps one at a time.
    if (names.isEmpty()) {
        m_putStep = 1;
        return;
    }
    if (m_onListUpload)
        m_onListUpload();
    m_overlap->start(names, localFolder, m_folder, m_inFlight, m_passRefused);
    m_putStep = Overlapping;
}

bool ListTransfers::putListStep(const QString &localFolder)
{
    switch (m_putStep) {
    case 0:
        m_retries = 0;
        m_failed = false;
        m_api->setDoneFlag(3, false);
        // Local mode answers inside the call: nothing to overlap.
        m_putStep = m_inFlight > 1 && !m_overlapPassed && !m_api->localMode() ? OverlapStart : 1;
        return false;
    case OverlapStart:
        startOverlapped(localFolder);
        return false;
    case Overlapping:
        switch (m_overlap->poll()) {
        case OverlappedUploads::Pending:
            return false;
        case OverlappedUploads::Done:
            m_putStep = 1;
            return false;
        case OverlappedUploads::Failed:
            // Any failed overlapped upload fails the whole sequence with code 4.
            return fail(4, &m_putStep);
        }
        return false;
    case 1:
        m_putStep = m_api->lists()->transferFileCount() > 0 ? 2 : 100;
        return false;
    case 2: {
        const QString name = m_api->lists()->firstTransferFile();
        // A skipped name goes to step 12, which removes it without emitting fileSent.
        m_putSkipped = skipped(name);
        if (m_putSkipped) {
            m_putStep = 12;
            return false;
        }
        if (m_onListUpload)
            m_onListUpload();
        m_putStep = 3;
        return false;
    }
    case 3:
        startUpload(m_api->lists()->firstTransferFile(), localFolder);
        m_putStep = 4;
        return false;
    case 4: {
        // The file the server refuses at every try leaves the list, once in a row.
        const bool pass = m_passRefused && !m_lastRefused && m_retries >= Tries - 1 && !m_api->lastUploadFinal();
        if (pass && m_api->doneFlag(2)) {
            const QString name = m_api->lists()->firstTransferFile();
            logLine(QStringLiteral("Envoi de %1 en échec après %2 essais").arg(name).arg(Tries));
            m_api->lists()->removeFirstTransferFile();
            m_lastRefused = true;
            m_retries = 0;
            m_putStep = 1;
            emit fileRefused(name);
            return false;
        }
        // The upload goes back to step 3 after a failed try and on to step 12 once it is stored;
        // code 4 is shown after the last try.
        return awaitUpload(4, &m_putStep, 3, 12);
    }
    case 12: {
        const QString name = m_api->lists()->firstTransferFile();
        m_api->lists()->removeFirstTransferFile();
        if (!m_putSkipped) {
            // Only a stored file clears m_lastRefused, so a skipped name between two refused files
            // does not reset it.
            m_lastRefused = false;
            emit fileSent(name);
        }
        m_putSkipped = false;
        // Going back to step 0 rather than 1 clears flag 3 and the retries for the next file.
        m_putStep = m_api->lists()->transferFileCount() > 0 ? 0 : 100;
        return false;
    }
    case 100:
        m_putStep = 0;
        // These are cleared so that the next list upload can overlap again.
        m_overlapPassed = false;
        m_lastRefused = false;
        return true;
    default:
        return false;
    }
}

bool ListTransfers::FtpPutOneFile(const QString &localPath, const QString &name)
{
    return runSteps(&m_putOneStep, [&] { return putOneStep(localPath, name); });
}

bool ListTransfers::putOneStep(const QString &localPath, const QString &name)
{
    logLine(QStringLiteral("indicePutOneFile=") + QString::number(m_putOneStep));
    qDebug().noquote() << "indicePutOneFile=" << m_putOneStep << "Fichier: " << localPath;
    switch (m_putOneStep) {
    case 0:
        m_retries = 0;
        m_failed = false;
        m_api->setDoneFlag(3, false);
        m_putOneStep = 1;
        return false;
    case 1:
        // Nothing to send is a caller's fault: reported, never a success.
        if (localPath.isEmpty() || name.isEmpty())
            return fail(8, &m_putOneStep);
        m_putOneStep = 2;
        return false;
    case 2:
        logLine(QStringLiteral("NewFile=") + name);
        logLine(QStringLiteral("FolderFTP=") + m_folder);
        startUpload(name, TransferSlots::localFolderOf(localPath, name));
        m_putOneStep = 3;
        return false;
    case 3:
        // This single-file upload retries from step 2 and finishes at step 13.
        return awaitUpload(8, &m_putOneStep, 2, 13);
    case 13:
        m_putOneStep = 0;
        logLine(QStringLiteral("case UPLOADFINISH OK"));
        return true;
    default:
        return false;
    }
}

bool ListTransfers::FtpRemoveListFile()
{
    return runSteps(&m_removeStep, [this] { return removeListStep(); });
}

bool ListTransfers::removeListStep()
{
    switch (m_removeStep) {
    case 0:
        m_retries = 0;
        m_failed = false;
        m_api->setDoneFlag(6, false);
        m_removeStep = 1;
        return false;
    case 1:
        // m_removals is consumed from the front, so a retry resumes at the name that failed.
        if (m_removals.isEmpty()) {
            m_putStep = 0;
            m_removeStep = 0;
            return true;
        }
        m_api->deleteFileHttp(m_folder + QLatin1Char('/') + m_removals.first());
        m_timeout.Init(TryMs);
        m_requested = true;
        m_removeStep = 2;
        return false;
    case 2:
        // Flag 6 is cleared after each deletion so that the next name waits for its own answer.
        if (m_api->doneFlag(6)) {
            m_retries = 0;
            m_removals.removeFirst();
            m_api->setDoneFlag(6, false);
            m_removeStep = 1;
        } else if (m_timeout.expired()) {
            if (!retry()) {
                m_putStep = 0;
                return fail(5, &m_removeStep);
            }
            m_removeStep = 1;
        }
        return false;
    default:
        m_removeStep = 0;
        return false;
    }
}

bool ListTransfers::RemoveDir(const QString &folder)
{
    return runSteps(&m_removeDirStep, [&] { return removeDirStep(folder); });
}

// Unlike the other sequences, this one never calls fail(). A listing or file deletion that runs
// out of tries moves on to the folder deletion.
bool ListTransfers::removeDirStep(const QString &folder)
{
    switch (m_removeDirStep) {
    case 0:
        m_retries = 0;
        m_failed = false;
        m_removeDirStep = 1;
        return false;
    case 1:
        m_api->lists()->clearTransferFiles();
        // The leading slash makes this folder path absolute, unlike the box name that getListStep
        // scans. Flag 4 is taken as the end of the scan whether or not it succeeded.
        m_api->scanFile(QLatin1Char('/') + folder);
        m_timeout.Init(TryMs);
        m_requested = true;
        m_removeDirStep = 2;
        return false;
    case 2:
        if (m_api->doneFlag(4)) {
            m_retries = 0;
            m_removeDirStep = 3;
        } else if (m_timeout.expired()) {
            // Unlisted after three tries: the folder delete takes its files too.
            m_removeDirStep = retry() ? 1 : 5;
        }
        return false;
    case 3:
        if (m_api->lists()->transferFileCount() == 0) {
            m_removeDirStep = 5;
            return false;
        }
        m_api->deleteFileHttp(folder + QLatin1Char('/') + m_api->lists()->firstTransferFile());
        m_timeout.Init(TryMs);
        m_requested = true;
        m_removeDirStep = 4;
        return false;
    case 4:
        if (m_api->doneFlag(6)) {
            m_retries = 0;
            m_api->lists()->removeFirstTransferFile();
            m_api->setDoneFlag(6, false);
            m_removeDirStep = 3;
        } else if (m_timeout.expired()) {
            m_removeDirStep = retry() ? 3 : 5;
        }
        return false;
    case 5:
        // The working folder is cleared before its deletion, so later sequences do not use the
        // removed folder.
        m_folder.clear();
        m_retries = 0;
        m_removeDirStep = 6;
        return false;
    case 6:
        m_api->deleteDirHttp(folder);
        m_timeout.Init(TryMs);
        m_requested = true;
        m_removeDirStep = 7;
        return false;
    case 7:
        if (m_api->doneFlag(9)) {
            m_retries = 0;
            m_api->setDoneFlag(9, false);
            m_removeDirStep = 8;
        } else if (m_timeout.expired()) {
            // After three unanswered tries the job still ends, without reporting an error.
            m_removeDirStep = retry() ? 6 : 8;
        }
        return false;
    case 8:
        // Step 100 falls into the default branch, which returns true and resets the counter to 0.
        m_removeDirStep = 100;
        return false;
    default:
        m_removeDirStep = 0;
        return true;
    }
}

bool ListTransfers::downloadFile(const QString &folder, bool removeFile)
{
    const QString name = m_api->lists()->firstTransferFile();
    const QString path = folder + name;
    m_downloadTarget = path;
    // With removeFile false, an existing file stops the download: state 16 is set and nothing
    // starts.
    if (QFile::exists(path)) {
        qDebug().noquote() << QStringLiteral("Le fichier %1 est déjà présent.").arg(path);
        if (!removeFile) {
            m_api->setDownloadState(16);
            qDebug().noquote() << QStringLiteral("Le fichier %1 n'est pas effacé.").arg(path);
            return false;
        }
        // Replaced by the download once it is whole, not emptied before.
    }
    QString error;
    // A file that cannot be opened is reported with the reason HttpFileApi gives, and no download
    // is started.
    if (!m_api->openTransferFile(path, &error)) {
        emit signalImpossibleSauvegarder(tr("Impossible de sauvegarder le fichier %1: %2.").arg(path, error));
        return false;
    }
    // Set first: a local-mode copy completes inside the call and empties it.
    m_api->setStatusLabel(tr("Téléchargement du fichier %1...").arg(name));
    m_api->downloadFileHttp(m_folder, name);
    return true;
}
