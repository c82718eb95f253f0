/*
 * Fetches queued media files one at a time with a private transfer object and download, driven by
 * a 1 ms timer whose tick hands the head of m_queue to FileDownload::fetch until it reports done,
 * then files it as fetched or left and pops it. While a transfer is in flight the timer stops, and
 * the transfer's end restarts it. m_fresh marks a head entry not yet begun; the download's error
 * handler pops the entry and sets it again. cancel and stop abort and reset; endRun reports both
 * lists through finished.
 */
#include "MediaCatchUp.h"

#include "ClassLog.h"
#include "FileDownload.h"
#include "HttpFileApi.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

} // namespace

MediaCatchUp::MediaCatchUp(const HttpFileApi *like, QObject *parent)
    : QObject(parent)
    , m_like(like)
    , m_api(new HttpFileApi(this))
    , m_download(new FileDownload(m_api, this))
    , m_timer(new QTimer(this))
{
    // Each download step is polled almost at once; ticks pause only while the file itself travels.
    m_timer->setInterval(1);
    connect(m_timer, &QTimer::timeout, this, &MediaCatchUp::tick);
    // While the file travels nothing needs a tick: its end brings the next.
    connect(m_api, &HttpFileApi::signalTransferEnded, this, [this](int operation, bool) {
        if (m_running && operation == HttpFileApi::OpDownload)
            m_timer->start();
    });
    connect(m_api, &HttpFileApi::signalProgress, this, [this](qint64 read, qint64) {
        m_received = read;
        emit changed();
    });
    connect(m_download, &FileDownload::signalNote, this, &MediaCatchUp::signalNote);
    // The handler pops the head itself, so tick sees m_fresh set again right after fetch returns.
    // Any reason but DownloadNotSaved is logged as a local copy not removed.
    connect(m_download, &FileDownload::signalError, this, [this](const QObject *, MachineResult::Reason reason, bool) {
        if (m_queue.isEmpty())
            return;
        const Entry entry = m_queue.takeFirst();
        m_left << entry.folder + QLatin1Char('/') + entry.name;
        m_fresh = true;
        const QString why = reason == MachineResult::DownloadNotSaved ? QStringLiteral("fichier local non ouvert")
                                                                       : QStringLiteral("copie locale non retirée");
        logLine(QStringLiteral("Média non téléchargé après la connexion: %1 (%2)").arg(entry.name, why));
    });
}

MediaCatchUp::~MediaCatchUp()
{
    stop();
}

void MediaCatchUp::setWorkFolder(const QString &folder)
{
    m_work = folder;
    m_download->setWorkFolder(folder);
}

void MediaCatchUp::setQuotaBytes(qint64 bytes)
{
    m_download->setQuotaBytes(bytes);
}

void MediaCatchUp::start()
{
    // The fetched and left lists are emptied only here, so resume starts a report of its own.
    if (m_running || m_queue.isEmpty())
        return;
    m_api->copyConfiguration(*m_like);
    m_fetched.clear();
    m_left.clear();
    m_running = true;
    m_fresh = true;
    m_timer->start();
    emit changed();
}

bool MediaCatchUp::transferring() const
{
    return m_running && m_download->step() == 2;
}

void MediaCatchUp::tick()
{
    if (m_queue.isEmpty()) {
        endRun(false);
        return;
    }
    const Entry entry = m_queue.first();
    const QString path = m_work + entry.folder + QLatin1Char('/') + entry.name;
    if (m_fresh) {
        m_fresh = false;
        m_received = 0;
        // Compared after the fetch: an unchanged modification time means the copy in place was not
        // replaced.
        m_before = QFileInfo(path).lastModified();
        // No more than the index announces, and never past the quota.
        m_download->setExpectedSize(entry.size);
        emit changed();
    }
    const int before = m_download->step();
    const bool done = m_download->fetch(this, m_work + entry.folder, entry.name, entry.folder, entry.checksum);
    // m_fresh was cleared just above, so only the error handler can have set it during fetch.
    if (m_fresh) {
        // Its error took it off the queue.
        emit changed();
        return;
    }
    if (done) {
        const QFileInfo now(path);
        const QString item = entry.folder + QLatin1Char('/') + entry.name;
        if (m_download->lastWasCurrent()) {
            // Already in place: nothing to show again.
        } else if (m_api->lastSucceeded(HttpFileApi::OpDownload) && now.exists() && now.lastModified() != m_before) {
            m_fetched << item;
            logLine(QStringLiteral("Média téléchargé après la connexion: ") + item);
        } else {
            m_left << item;
            logLine(QStringLiteral("Média non téléchargé après la connexion: ") + item);
        }
        m_queue.removeFirst();
        m_fresh = true;
        emit changed();
        return;
    }
    // Waiting on the transfer: signalTransferEnded restarts the timer. changed is emitted only on
    // the tick that entered step 2.
    if (m_download->step() == 2 && !m_api->doneFlag(1)) {
        m_timer->stop();
        if (before != 2)
            emit changed();
    }
}

void MediaCatchUp::cancel()
{
    if (!m_running)
        return;
    // stop empties the queue and m_cancelled, so both are captured first and restored after it.
    QStringList left = m_left;
    for (const Entry &entry : qAsConst(m_queue))
        left << entry.folder + QLatin1Char('/') + entry.name;
    const QList<Entry> cancelled = m_queue;
    stop();
    m_left = left;
    m_cancelled = cancelled;
    logLine(QStringLiteral("Téléchargement des médias annulé: ") + left.join(QStringLiteral(", ")));
    endRun(true);
}

void MediaCatchUp::stop()
{
    m_timer->stop();
    m_api->abort(HttpFileApi::OpDownload);
    if (!m_queue.isEmpty()) {
        // A whole download waiting for its checksum check goes too.
        const Entry &entry = m_queue.first();
        // The side file for VIDEO/big.mp4 is VIDEO/.big.mp4.part under the work folder.
        QFile::remove(m_work + entry.folder + QLatin1String("/.") + entry.name + QLatin1String(".part"));
    }
    m_download->reset();
    m_queue.clear();
    // Clearing m_cancelled here means a new login that calls stop forgets what resume could fetch.
    m_cancelled.clear();
    m_running = false;
    m_fresh = true;
}

QStringList MediaCatchUp::cancelled() const
{
    QStringList items;
    for (const Entry &entry : m_cancelled)
        items << entry.folder + QLatin1Char('/') + entry.name;
    return items;
}

void MediaCatchUp::resume()
{
    if (m_running || m_cancelled.isEmpty())
        return;
    logLine(QStringLiteral("Téléchargement des médias repris: ") + cancelled().join(QStringLiteral(", ")));
    // start then clears fetched and left, so the resumed run reports only its own files.
    m_queue = m_cancelled;
    m_cancelled.clear();
    start();
}

QStringList MediaCatchUp::pending() const
{
    QStringList names;
    // Empty once the run ends, even if entries are still queued.
    if (m_running) {
        for (const Entry &entry : m_queue)
            names << entry.name;
    }
    return names;
}

void MediaCatchUp::endRun(bool cancelled)
{
    m_timer->stop();
    m_running = false;
    // changed goes first, so listeners already see running() false when finished arrives.
    emit changed();
    emit finished(m_fetched, m_left, cancelled);
}
