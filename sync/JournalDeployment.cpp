#include "JournalDeployment.h"

#include "ClassLog.h"
#include "ClassParam.h"
#include "FetchedFileCheck.h"
#include "FileReplace.h"
#include "HttpFileApi.h"
#include "ListTransfers.h"
#include "LocalWriteError.h"
#include "MediaFileOwner.h"
#include "MediaIndexReads.h"
#include "MediaIndexTurn.h"
#include "OperationJournal.h"
#include "RevisionCounters.h"
#include "SentMediaRecords.h"
#include "StepDriver.h"
#include "TimeScale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <utility>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A merge that answers false has a readable index it could not write.
QString mergeNotWritten()
{
    return JournalDeployment::tr("l'index fusionné n'a pas pu être écrit");
}

} // namespace

JournalDeployment::JournalDeployment(HttpFileApi *api, ListTransfers *lists, QTimer *timer, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_lists(lists)
    , m_timer(timer)
    , m_driver(new StepDriver(timer, this))
{
    MachineResult::registerType();
    m_driver->wakeOn(api);
    // And so does the end of an upload of those a list sends at once.
    if (lists)
        connect(lists, &ListTransfers::uploadEnded, m_driver, &StepDriver::wake);
    connect(&m_worker, &QFutureWatcher<bool>::finished, m_driver, &StepDriver::wake);
    // A run ended while its files were written ends once they are: its
    // result, and whatever waits for the run, come after the worker's.
    connect(&m_worker, &QFutureWatcher<bool>::finished, this, [this] {
        if (!std::exchange(m_endWaits, false))
            return;
        m_workerBusy = false;
        turn()->release(this);
        finish();
    });
}

MediaIndexTurn *JournalDeployment::turn() const
{
    return MediaIndexTurn::of(m_work);
}

JournalDeployment::~JournalDeployment()
{
    waitForWorker();
}

void JournalDeployment::waitForWorker()
{
    // Its files are written whole before the machine goes: a quit loses
    // none of them.
    if (m_workerBusy) {
        m_worker.waitForFinished();
        turn()->release(this);
    }
}

bool JournalDeployment::offThread(const std::function<bool()> &work, bool *ok)
{
    if (!m_workerBusy) {
        // The media page's writes of the index wait for the answer; a write
        // of another worker (the import's commit) is waited for.
        if (!turn()->take(this)) {
            if (!m_waitingTurn) {
                m_waitingTurn = true;
                connect(turn(), &MediaIndexTurn::released, m_driver, &StepDriver::wake, Qt::QueuedConnection);
            }
            return false;
        }
        if (m_waitingTurn) {
            m_waitingTurn = false;
            disconnect(turn(), &MediaIndexTurn::released, m_driver, &StepDriver::wake);
        }
        m_workerBusy = true;
        m_worker.setFuture(MediaFileOwner::of(m_work)->post(work));
        return false;
    }
    if (!m_worker.future().isFinished())
        return false;
    m_workerBusy = false;
    *ok = m_worker.future().result();
    turn()->release(this);
    return true;
}

JournalDeployment::Written JournalDeployment::writeOnOwner(const std::function<bool(QString *, QString *)> &write,
                                                           const std::function<void()> &failed)
{
    bool written = false;
    if (!offThread([this, write] { return write(&m_workFile, &m_workWhy); }, &written))
        return Written::Pending;
    if (written)
        return Written::Done;
    if (failed)
        failed();
    writeFailed(m_workFile, m_workWhy);
    return Written::Failed;
}

void JournalDeployment::ended(MachineResult::Run run, bool done, MachineResult::Reason reason,
                              const QVector<MachineResult::Found> &found)
{
    // The copies are the run's alone: the next run makes its own.
    for (const QString &copy : {fetchedPath(), indexPath(), checkPath(), shownPath()})
        QFile::remove(copy);
    MachineResult result = std::exchange(m_failure, MachineResult());
    result.run = run;
    result.code = done ? MachineResult::Done : MachineResult::Failed;
    if (result.reason == MachineResult::NoReason)
        result.reason = reason;
    if (done && result.reason == MachineResult::NoReason && m_unchecked)
        result.reason = m_damaged ? MachineResult::IndexUncheckedDamaged : MachineResult::IndexUnchecked;
    else if (done && result.reason == MachineResult::NoReason && m_rebuilt)
        result.reason = MachineResult::IndexRebuilt;
    result.found = found;
    result.told = !done && result.reason == MachineResult::NoReason && result.connection == 0;
    emit signalResult(result);
}

void JournalDeployment::fail(const MachineResult &failure)
{
    // The first failure is the run's.
    if (m_endWaits)
        return;
    m_failure = failure;
    end();
}

void JournalDeployment::end()
{
    m_driver->stop();
    m_fetchReading = false;
    if (m_endWaits)
        return;
    // The worker is part of the run: the run ends with its result.
    if (m_workerBusy) {
        m_endWaits = true;
        return;
    }
    finish();
}

MachineResult JournalDeployment::indexFailure(MachineResult::Reason reason) const
{
    MachineResult failure;
    failure.reason = reason;
    failure.detail = m_code;
    return failure;
}

void JournalDeployment::connectionFailed(int code)
{
    MachineResult failure;
    failure.connection = code;
    fail(failure);
}

bool JournalDeployment::running() const
{
    return m_timer->isActive() || m_step != 0;
}

bool JournalDeployment::indexReadable(const QString &path)
{
    if (QFileInfo(path).size() <= 0)
        return false;
    ClassParam index;
    const QString value = index.getParamCrypt(path, QStringLiteral("FILEPATH"), 1);
    return value != QLatin1String("PB_OPEN") && value != QLatin1String("FileError");
}

QString JournalDeployment::indexDamagedText()
{
    return tr("L'index des médias n'a pas pu être lu sur le serveur (absent, ou endommagé à chaque lecture): vos "
              "changements n'y ont pas été publiés. Ils restent sur ce poste et partiront au prochain envoi.");
}

QString JournalDeployment::notArrivedText()
{
    return tr("L'index des médias envoyé n'est pas arrivé sur le serveur: vos changements n'y figurent pas "
              "encore, ils seront renvoyés au prochain envoi.");
}

QString JournalDeployment::uncheckedText(bool damaged)
{
    return (damaged ? tr("La réponse du serveur à la relecture de l'index des médias était endommagée")
                    : tr("Le serveur n'a pas répondu à la relecture de l'index des médias"))
        + tr(": vos changements ont été envoyés mais n'ont pas pu être vérifiés. Ils le seront à la prochaine "
             "connexion ou visite de la médiathèque.");
}

QString JournalDeployment::rebuiltText()
{
    return tr("L'index des médias était endommagé sur le serveur à chaque lecture: ce poste l'a renvoyé, refait à "
              "partir du dernier index qu'il y avait envoyé et de vos changements, et l'a relu entier.")
        + QLatin1Char('\n')
        + tr("Les médias publiés par d'autres postes depuis cet envoi peuvent y manquer: vérifiez la médiathèque.");
}

QString JournalDeployment::keptIndexPath(const QString &work)
{
    return work + QLatin1String("TEMP/KEPT-MEDIA-copie.orvex");
}

void JournalDeployment::dropRunCopies(const QString &work)
{
    for (const char *folder : {"TEMP/FETCH", "TEMP/SEND", "TEMP/CHECK"})
        QDir(work + QLatin1String(folder)).removeRecursively();
}

QString JournalDeployment::indexChangedText()
{
    return tr("L'index des médias a été modifié par un autre poste pendant l'envoi: vos changements n'y "
              "figurent pas encore, ils seront renvoyés au prochain envoi.");
}

bool JournalDeployment::indexStep(const IndexSteps &steps, const QString &journal, const char *code)
{
    if (m_step == steps.fetch) {
        m_code = QLatin1String(code);
        if (fetchIndex())
            m_step = steps.merge;
    } else if (m_step == steps.merge) {
        if (mergeFetchedIndex(journal, code))
            m_step = steps.check;
    } else if (m_step == steps.check) {
        // Another console's index may have gone up since the fetch.
        stepOn(checkBeforeUpload(), steps.put, steps.merge);
    } else if (m_step == steps.put) {
        if (m_lists->FtpPutOneFile(indexPath(), QStringLiteral("MEDIA.orvex")))
            m_step = steps.readBack;
    } else if (m_step == steps.readBack) {
        // The run is done only once the server holds what was sent.
        const IndexCheck check = readBack();
        if (check == IndexCheck::SendAgain)
            m_step = steps.put;
        else
            stepOn(check, steps.after, steps.merge);
    } else {
        return false;
    }
    return true;
}

bool JournalDeployment::fetchIndex()
{
    if (!m_fetchReading) {
        m_settling = false;
        m_indexStage = 0;
        m_unchecked = false;
        m_damaged = false;
        m_sentAgain = false;
        m_rebuilding = false;
        m_rebuilt = false;
    }
    if (!fetchDue())
        return false;
    // The copy fetched is the run's own file: the size this desk knows of
    // the index, when no earlier fetch left one there, is its own index's.
    if (!m_fetchLimited && !QFileInfo(fetchedPath()).isFile() && QFileInfo(localIndexPath()).isFile())
        m_api->setDownloadLimit(HttpFileApi::knownFileCap(QFileInfo(localIndexPath()).size()));
    m_fetchLimited = true;
    if (!fetchFile(QStringLiteral("MEDIA.orvex"), fetchFolder()))
        return false;
    m_fetchLimited = false;
    if (m_api->lastDownloadDamaged()) {
        if (fetchedDamaged())
            return false;
        if (rebuildFromKept()) {
            m_rounds = 0;
            return true;
        }
        fail(indexFailure(MachineResult::IndexDamaged));
        return false;
    }
    // No answer or a hang-up is the connection's fault, not a damaged
    // index: a missing or refused copy goes on to be judged as a copy.
    if (!m_api->lastDownloadMissing() && !m_api->lastSucceeded(HttpFileApi::OpDownload)) {
        m_fetchReading = false;
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex: pas de réponse du serveur, envoi arrêté"));
        connectionFailed(IndexFetchErrorCode);
        return false;
    }
    // A copy without media this console saw listed on the server is older
    // than what it knows (a lagging replica or a cache answering), or
    // another console's index stored without them: read again; the same
    // at every try, it is the server's.
    if (!m_api->lastDownloadMissing()) {
        const QStringList lacking = SentMediaRecords::seenNotListed(m_work, fetchedPath());
        if (!lacking.isEmpty() && fetchedAgain(QStringLiteral("without %1").arg(lacking.join(QLatin1String(", ")))))
            return false;
    }
    m_fetchReading = false;
    m_rounds = 0;
    return true;
}

bool JournalDeployment::rebuildFromKept()
{
    // The server keeps no index any console can read, and no console will
    // send one over it while it stays so: this console's last sent index,
    // with the journal replayed on it, takes its place.
    if (!indexReadable(keptIndexPath(m_work)))
        return false;
    // Its entries are checked against the server's media folders first: a
    // file another console removed since must not come back.
    if (!rebuildChecked()) {
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex damaged at every read: not rebuilt, "
                                                                  "the media folders not listed"));
        return false;
    }
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex damaged at every read: rebuilt from %1")
                                                   .arg(keptIndexPath(m_work)));
    m_rebuilding = true;
    return true;
}

bool JournalDeployment::fetchDue()
{
    if (!m_fetchReading) {
        m_fetchReads.start();
        m_fetchReading = true;
    }
    return m_fetchReads.wantsRead();
}

bool JournalDeployment::fetchedDamaged()
{
    // An answer cut or altered on its way says nothing of the server's
    // index, and the copy in place is not the server's: read again, each
    // try after a longer wait.
    return fetchedAgain(QStringLiteral("damaged"));
}

bool JournalDeployment::fetchedAgain(const QString &why)
{
    m_fetchReads.failed();
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex fetched %1, read %2 of %3")
                                                   .arg(why)
                                                   .arg(m_fetchReads.failures())
                                                   .arg(ReadBack::Tries));
    if (m_fetchReads.result() == ReadBack::Pending) {
        QTimer::singleShot(TimeScale::ms(ReadBack::RetryMs[m_fetchReads.failures() - 1]), this,
                           [this] { m_driver->wake(); });
        return true;
    }
    m_fetchReading = false;
    return false;
}

bool JournalDeployment::fetchFile(const QString &name, const QString &folder, const QString &serverFolder,
                                  const QString &checksum)
{
    if (!m_download)
        return false;
    const bool in = m_download(m_work + folder, name, serverFolder, checksum);
    // Not a server trouble: nothing to try again.
    if (in && m_api->lastDownloadWriteFailed()) {
        writeFailed(m_work + folder + name, m_api->lastFailure(HttpFileApi::OpDownload));
        return false;
    }
    return in;
}

void JournalDeployment::stoppedAt(MachineResult *failure) const
{
    failure->reason = m_indexStage == 0   ? MachineResult::IndexNotWrittenBefore
                      : m_indexStage == 1 ? MachineResult::IndexNotWrittenReading
                                          : MachineResult::IndexNotWrittenAfter;
}

void JournalDeployment::writeFailed(const QString &file, const QString &why)
{
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("%1 not written: %2, run ended").arg(file, why));
    MachineResult failure;
    stoppedAt(&failure);
    failure.files = QStringList{file};
    failure.detail = why;
    m_journal.clear();
    fail(failure);
}

void JournalDeployment::downloadFailed(MachineResult::Reason reason, bool told)
{
    if (!running())
        return;
    MachineResult failure;
    if (!told)
        failure.reason = reason;
    fail(failure);
}

bool JournalDeployment::mergeFetchedIndex(const QString &journal, const char *code)
{
    m_code = QLatin1String(code);
    m_indexStage = 0;
    m_readStarted = false;
    bool merged = false;
    if (!offThread([this, journal] { return mergeFiles(journal); }, &merged))
        return false;
    if (merged)
        return true;
    if (m_workDamaged) {
        m_journal.clear();
        fail(indexFailure(MachineResult::IndexDamaged));
    } else {
        writeFailed(m_workFile, m_workWhy);
    }
    return false;
}

bool JournalDeployment::mergeFiles(const QString &journal)
{
    m_workDamaged = false;
    const QString base = m_rebuilding ? keptIndexPath(m_work) : fetchedPath();
    m_base = contentOf(base);
    // Every upload raises the counter: no two index versions look alike.
    const int revision = RevisionCounters::fileCounter(base);
    m_journal = m_work + QLatin1String("TEMP/") + journal;
    m_merged = contentOf(m_journal);
    ClassParam counter;
    const QString count = counter.getParamCrypt(m_journal, OperationJournal::countKey(), 0);
    m_mergedCount = qMax(count.toInt(), 0);
    if (!indexReadable(base)) {
        m_workDamaged = true;
        return false;
    }
    // The merge deletes what it merged: it works on a copy, so that the
    // journal outlives an index upload that fails.
    const QString copy = m_journal + QLatin1String(".merge");
    QFile::remove(copy);
    // The index is merged and sent from a file of the run's own: the media
    // page writes TEMP/MEDIA.orvex meanwhile.
    QFile::remove(indexPath());
    QFile::remove(shownPath());
    QString file = indexPath();
    QString why;
    bool written = QDir().mkpath(QFileInfo(indexPath()).path());
    if (!written)
        why = tr("dossier impossible à créer");
    written = written && LocalWriteError::copy(base, indexPath(), &why);
    written = written && (!m_rebuilding || dropUnlisted(indexPath(), &why));
    if (written && !writeMergeCopy(m_journal, copy, &why)) {
        file = copy;
        written = false;
    }
    if (written && m_merge && !m_merge(indexPath(), copy)) {
        why = mergeNotWritten();
        written = false;
    }
    written = written && mergeKept(&why);
    written = written
        && ClassParam().setParamsCrypt(indexPath(), {{QStringLiteral("ID"), QString::number(revision + 1)}}, &why);
    written = written && keepLocalIndex(m_journal, &file, &why);
    written = written && keepSentIndex(&file, &why);
    QFile::remove(copy);
    m_workFile = file;
    m_workWhy = why;
    return written;
}

bool JournalDeployment::keepSentIndex(QString *file, QString *why)
{
    // Beside it first: the copy kept stays whole until the new one is.
    const QString kept = keptIndexPath(m_work);
    const QString side = kept + QLatin1String(".new");
    QFile::remove(side);
    *file = kept;
    const bool written = LocalWriteError::copy(indexPath(), side, why) && FileReplace::rename(side, kept, why);
    if (!written)
        QFile::remove(side);
    return written;
}

bool JournalDeployment::writeMergeCopy(const QString &journal, const QString &copy, QString *why)
{
    return !QFile::exists(journal) || LocalWriteError::copy(journal, copy, why);
}

JournalDeployment::IndexCheck JournalDeployment::checkBeforeUpload()
{
    return checkServerIndex(m_base, false);
}

JournalDeployment::IndexCheck JournalDeployment::readBack()
{
    if (m_settling)
        return journalSent();
    if (!m_readStarted) {
        m_readStarted = true;
        m_brokenReads = 0;
        // Sent: each read's tries share one bound, from the size sent.
        m_sentBytes = contentOf(indexPath()).size();
        m_readBack.start(m_api->deadline().ms(ReadBack::capFor(m_sentBytes)));
        m_readFetching = false;
    }
    m_indexStage = qMax(m_indexStage, 1);
    if (!m_readBack.wantsRead())
        return IndexCheck::Pending;
    const IndexCheck check = checkServerIndex(contentOf(indexPath()), true);
    if (check == IndexCheck::Unchecked && m_brokenReads >= ReadBack::Tries && !m_sentAgain) {
        // Every read brought the index damaged: stored short or altered on
        // the server, where no console can read it. It goes again, whole,
        // and is read back again.
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex read back damaged: sent again"));
        m_sentAgain = true;
        m_readStarted = false;
        m_damaged = false;
        return IndexCheck::SendAgain;
    }
    if (check == IndexCheck::Unchecked) {
        m_unchecked = true;
        return journalSent();
    }
    if (check != IndexCheck::Unchanged)
        return check;
    m_readBack.shown(true);
    if (m_readBack.result() == ReadBack::Pending) {
        // The second read comes when the wait is over, not at the timer's
        // next tick.
        QTimer::singleShot(TimeScale::ms(ReadBack::SecondReadMs), this, [this] { m_driver->wake(); });
        return IndexCheck::Pending;
    }
    // On the server twice: no longer needed to rebuild it (unless another
    // run kept a later one since).
    if (contentOf(keptIndexPath(m_work)) == contentOf(indexPath()))
        QFile::remove(keptIndexPath(m_work));
    m_rebuilt = m_rebuilding;
    return journalSent();
}

void JournalDeployment::stepOn(IndexCheck check, int next, int merge)
{
    if (check == IndexCheck::Unchanged)
        m_step = next;
    else if (check == IndexCheck::Changed)
        m_step = merge;
}

JournalDeployment::IndexCheck JournalDeployment::checkServerIndex(const QByteArray &expected, bool readingBack)
{
    const QString copy = checkPath();
    if (!m_download)
        return IndexCheck::Unchanged;
    if (!readingBack && !fetchDue())
        return IndexCheck::Pending;
    if (readingBack && !m_readFetching) {
        // Taken by the fetch that starts now: no larger than what was sent
        // allows, and no longer than what is left of the read's bound.
        m_api->setDownloadLimit(ReadBack::capFor(m_sentBytes), m_readBack.leftMs());
        m_readFetching = true;
    }
    const bool in = fetchFile(QStringLiteral("MEDIA.orvex"), checkFolder());
    if (!running())
        return IndexCheck::Ended;
    if (!in)
        return IndexCheck::Pending;
    m_readFetching = false;
    MachineResult::Reason failure = MachineResult::NoReason;
    if (!readingBack && m_api->lastDownloadDamaged()) {
        QFile::remove(copy);
        if (fetchedDamaged())
            return IndexCheck::Pending;
        // Still damaged at every read: the rebuilt index goes over it.
        if (m_rebuilding)
            return IndexCheck::Unchanged;
    } else if (!readingBack) {
        m_fetchReading = false;
    }
    const QByteArray server = contentOf(copy);
    if (readingBack && !indexReadable(copy)) {
        // No answer, an error or a page in the index's place: the server's
        // index is not known to be damaged. Read again, then go on unchecked.
        m_damaged = !server.isEmpty() || m_api->lastDownloadDamaged() || m_api->lastDownloadTooLarge();
        // The index itself, cut or altered: not a page or an error in its place.
        if (m_api->lastDownloadDamaged()
            && m_api->lastFailure(HttpFileApi::OpDownload).contains(FetchedFileCheck::brokenFingerprint()))
            ++m_brokenReads;
        QFile::remove(copy);
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex read-back %1 of %2: %3")
                                                       .arg(m_readBack.failures() + 1)
                                                       .arg(ReadBack::Tries)
                                                       .arg(m_damaged ? QStringLiteral("not an index")
                                                                      : QStringLiteral("no answer")));
        m_readBack.failed();
        return m_readBack.result() == ReadBack::Unchecked ? IndexCheck::Unchecked : IndexCheck::Pending;
    }
    if (!indexReadable(copy)) {
        failure = MachineResult::IndexDamaged;
    } else if (server == expected || (readingBack && showsRun(copy))) {
        // Another console's index that already holds this run's changes
        // counts as ours: merging again would only bounce between them.
        // Read back, it is what the server holds: this console's index
        // stands on it (another run of this console may have sent it).
        if (readingBack)
            QFile::remove(shownPath());
        QString why;
        if (readingBack && server != expected && !FileReplace::rename(copy, shownPath(), &why))
            ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex read back not kept: %1").arg(why));
        QFile::remove(copy);
        return IndexCheck::Unchanged;
    } else if (readingBack && server == m_base) {
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex: the server still holds the copy "
                                                                  "fetched before the upload, journal kept"));
        failure = MachineResult::IndexNotArrived;
    } else if (++m_rounds > MergeRounds) {
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex: changed %1 times during the run, journal kept")
                                                       .arg(m_rounds));
        failure = MachineResult::IndexChanged;
    } else {
        // The journal is still whole: it is merged again on the fresh copy.
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("MEDIA.orvex changed on the server: merged again"));
        // In one step: the index in place stays until the fresh copy takes it.
        QString why;
        if (FileReplace::rename(copy, fetchedPath(), &why)) {
            // A whole index put there meanwhile is merged on, not rebuilt over.
            m_rebuilding = false;
            return IndexCheck::Changed;
        }
        QFile::remove(copy);
        writeFailed(fetchedPath(), why);
        return IndexCheck::Ended;
    }
    QFile::remove(copy);
    m_journal.clear();
    fail(indexFailure(failure));
    return IndexCheck::Ended;
}

JournalDeployment::IndexCheck JournalDeployment::journalSent()
{
    if (!m_settling) {
        m_indexStage = 2;
        m_settled = m_journal;
        m_journal.clear();
        if (m_settled.isEmpty())
            return IndexCheck::Unchanged;
        m_settling = true;
    }
    bool settled = false;
    if (!offThread([this] { return settleFiles(); }, &settled))
        return IndexCheck::Pending;
    m_settling = false;
    if (settled)
        return IndexCheck::Unchanged;
    writeFailed(m_workFile, m_workWhy);
    return IndexCheck::Ended;
}

bool JournalDeployment::settleFiles()
{
    QString file;
    QString why;
    // The index its read-back showed: the last one read from the server
    // (only for the dates questions give: a failure is logged).
    const QByteArray shown = readBackUnchecked()
        ? QByteArray()
        : MediaIndexReads::readable(QFileInfo::exists(shownPath()) ? shownPath() : indexPath());
    const bool settled = settleJournal(m_settled, &file, &why) && keepLocalIndex(m_settled, &file, &why);
    if (QString kept; settled && !MediaIndexReads::record(m_work, shown, &kept))
        ClassLog().log(QStringLiteral("OrvexLog"), MediaIndexReads::path(m_work) + QLatin1String(": ") + kept);
    m_workFile = file;
    m_workWhy = why;
    return settled;
}

bool JournalDeployment::keepLocalIndex(const QString &journal, QString *file, QString *why)
{
    // Built beside it: the index in place stays whole until the new one is.
    // Replaying a record again changes nothing: the whole journal goes.
    const QString local = localIndexPath();
    const QString side = local + QLatin1String(".new");
    const QString copy = journal + QLatin1String(".local");
    QFile::remove(side);
    QFile::remove(copy);
    *file = local;
    const QString base = QFileInfo::exists(shownPath()) ? shownPath() : indexPath();
    bool written = LocalWriteError::copy(base, side, why);
    if (written && m_merge && QFile::exists(journal)) {
        written = LocalWriteError::copy(journal, copy, why);
        if (!written)
            *file = copy;
        else if (!(written = m_merge(side, copy)))
            *why = mergeNotWritten();
    }
    written = written && FileReplace::rename(side, local, why);
    QFile::remove(copy);
    if (!written)
        QFile::remove(side);
    return written;
}

bool JournalDeployment::settleJournal(const QString &path, QString *file, QString *why)
{
    if (m_merged.isEmpty())
        return true;
    const QByteArray now = contentOf(path);
    const bool merged = now == m_merged || now.isEmpty();
    // Journalled while the index went up: those records wait for the next run.
    const QList<QStringList> since = merged ? QList<QStringList>() : OperationJournal::records(path, m_mergedCount);
    if (m_settleHold)
        m_settleHold();
    if (merged) {
        QFile::remove(path);
        return true;
    }
    *file = path;
    return OperationJournal::rewrite(path, since, why);
}
