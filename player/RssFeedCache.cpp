/*
 * Runs the feed cache as a numbered step machine, which slotRssLocal advances once per tick of the
 * step timer. Step 10 takes the next queued feed. Step 12 opens RSS/<name>.tmp, steps 13 to 15
 * download into it, and steps 21 and 22 parse it a slice at a time. Steps 30 to 34 fetch each
 * picture not yet cached, and step 50 writes <name>.xml and returns to step 10. When the queue is
 * empty, step 40 prunes pictures and step 100 ends in endCycle, which arms the refresh timer. The
 * network slots only set m_done and m_error, which the machine polls. The reply, download file and
 * reader are released by abortDownload and dropReader whenever startCycle or stop runs.
 */
#include "RssFeedCache.h"

#include "ConsoleLogRecord.h"
#include "FileReplace.h"
#include "LiveFetch.h"
#include "RssFeedConverter.h"
#include "RssFeedList.h"
#include "RssFeedReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

RssFeedCache::RssFeedCache(QObject *parent)
    : QObject(parent)
    , m_stepTimer(new QTimer(this))
    , m_refreshTimer(new QTimer(this))
    , m_deadlineMs(LiveFetch::DeadlineMs)
    , m_network(new QNetworkAccessManager(this))
{
    // A 1 ms interval moves the machine on almost at once, while network callbacks still run
    // between ticks.
    m_stepTimer->setInterval(1);
    connect(m_stepTimer, &QTimer::timeout, this, &RssFeedCache::slotRssLocal);
    m_refreshTimer->setInterval(RefreshMs);
    // Neither timer starts here: startCycle starts the step timer, and endCycle starts the refresh
    // timer.
    connect(m_refreshTimer, &QTimer::timeout, this, &RssFeedCache::slotRefreshRss);
}

RssFeedCache::~RssFeedCache()
{
    // abortDownload also deletes any partly written download file.
    abortDownload();
    dropReader();
}

void RssFeedCache::dropReader()
{
    // The reader goes before the file it reads from.
    delete m_reader;
    m_reader = nullptr;
    delete m_feedFile;
    m_feedFile = nullptr;
}

QString RssFeedCache::rssPath(const QString &file) const
{
    // Plain concatenation: the work folder must already end in a separator. An empty file gives
    // the RSS folder itself.
    return m_workFolder + QStringLiteral("RSS/") + file;
}

QString RssFeedCache::localUrl(const QString &file) const
{
    return QUrl::fromLocalFile(rssPath(file)).toString();
}

QString RssFeedCache::replaceXmlPath(const QString &address)
{
    return RssFeedList::localName(address);
}

// The local file names are returned at once for the scenes; the feeds themselves are fetched
// afterwards by the cycle started here.
QStringList RssFeedCache::RssTransLocal(QStringList types, QStringList addresses)
{
    QDir().mkpath(rssPath());
    qDebug() << "List Of RssFeed:" << addresses;
    qDebug() << "List Of RssFeed:" << types;
    const QStringList feeds = RssFeedList::feedAddresses(types, addresses);
    // Another list may be saved where this one could not: say so again.
    if (feeds != m_savedFeeds)
        m_boxPath.clear();
    m_savedFeeds = feeds;
    // keys() is a copy, so removing during the loop is fine. Dropping unlisted feeds restarts the
    // backoff if one is listed again.
    for (const QString &feed : m_failures.keys()) {
        if (!m_savedFeeds.contains(feed))
            m_failures.remove(feed);
    }
    const QStringList files = RssFeedList::localFiles(types, addresses, m_workFolder);
    QStringList keep;
    // Only the listed feeds' .xml files survive RemoveXML.
    for (const QString &feed : qAsConst(m_savedFeeds))
        keep.append(replaceXmlPath(feed) + QStringLiteral(".xml"));
    // Feeds still on the screen keep their last good file until replaced.
    RemoveXML(keep);
    startCycle(m_savedFeeds);
    return files;
}

void RssFeedCache::slotRefreshRss()
{
    consoleLogDebug("----------->>>>>>Nombre passage Refresh RSS=%d", m_refreshCount);
    ++m_refreshCount;
    // Between two full refreshes only the failed feeds are asked again: a
    // dead feed must not make the others' servers see a request every few
    // seconds.
    QStringList feeds;
    // endCycle clears m_nextFull when a retry falls before the full refresh is due; then only
    // feeds with a failure count are queued.
    if (!m_nextFull) {
        for (const QString &feed : qAsConst(m_savedFeeds)) {
            if (m_failures.contains(feed))
                feeds.append(feed);
        }
    }
    // When none are queued, the whole list goes, and startCycle marks the cycle as full.
    startCycle(feeds.isEmpty() ? m_savedFeeds : feeds);
}

void RssFeedCache::stop()
{
    abortDownload();
    dropReader();
    m_stepTimer->stop();
    m_refreshTimer->stop();
    m_step = 0;
}

// A new list or a refresh drops the request in flight and starts over.
void RssFeedCache::startCycle(const QStringList &feeds)
{
    abortDownload();
    dropReader();
    // .tmp files left by an aborted cycle are removed before the new one starts.
    for (const QString &tmp : QDir(rssPath()).entryList({QStringLiteral("*.tmp")}, QDir::Files))
        QFile::remove(rssPath(tmp));
    m_queue = feeds;
    // A retry-only cycle leaves this false, so endCycle keeps counting down to the full refresh.
    m_fullCycle = feeds == m_savedFeeds;
    m_imageQueue.clear();
    m_usedImages.clear();
    m_items.clear();
    m_currentName.clear();
    m_cycleFailed = false;
    m_step = 0;
    m_stepTimer->start();
}

void RssFeedCache::abortDownload()
{
    // m_reply is cleared and the reply disconnected before abort, so the finished signal that
    // abort emits cannot reach httpFinished and mark a step as done.
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        const QString path = m_file->fileName();
        m_file->close();
        delete m_file;
        m_file = nullptr;
        QFile::remove(path);
    }
    // Steps 14 and 33 wait on this flag; a stale true would skip them.
    m_done = false;
}

void RssFeedCache::RemoveXML(const QStringList &keep)
{
    const QDir dir(rssPath());
    for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        // An empty keep list removes every cached feed.
        if (keep.isEmpty() || !keep.contains(name))
            QFile::remove(dir.filePath(name));
    }
}

void RssFeedCache::RemoveListRss(QStringList used)
{
    QStringList names;
    // Pictures downloaded for this cycle's feeds.
    for (const QString &address : qAsConst(used))
        names.append(RssFeedConverter::pictureFileName(address));
    const QDir dir(rssPath());
    // A feed kept from an earlier cycle (it failed since, or was not asked
    // this time) still shows its pictures.
    for (const QString &xml : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        QFile file(dir.filePath(xml));
        if (file.open(QIODevice::ReadOnly))
            names.append(RssFeedConverter::localPictures(file.readAll()));
    }
    // Every other file is a picture, whatever its name ends with.
    for (const QString &file : dir.entryList(QDir::Files)) {
        // .tmp files are never removed here; startCycle clears them.
        if (file.endsWith(QLatin1String(".xml")) || file.endsWith(QLatin1String(".tmp")) || names.contains(file))
            continue;
        QFile::remove(dir.filePath(file));
    }
}

bool RssFeedCache::openDownload(const QString &path, const QString &shownPath)
{
    auto *file = new QFile(path);
    // shownPath is the name the user sees (the .xml for a feed), while path may be its .tmp.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reportSaveFailure(shownPath, file->errorString());
        delete file;
        return false;
    }
    m_file = file;
    // A successful open where the user was warned lets a later failure there be reported again.
    if (shownPath == m_boxPath)
        m_boxPath.clear();
    return true;
}

void RssFeedCache::reportSaveFailure(const QString &shownPath, const QString &error)
{
    qDebug().noquote() << "RSS: cannot save" << shownPath << error;
    // Only the first failure is boxed; later ones are only logged until m_boxPath is cleared.
    if (!m_boxPath.isEmpty())
        return;
    m_boxPath = shownPath;
    // No tick may run while the message is up.
    const bool running = m_stepTimer->isActive();
    m_stepTimer->stop();
    emit saveFailed(tr("Impossible de sauvegarder le fichier %1: %2.").arg(shownPath, error));
    // Restarted only if it was running and the machine is not idle at step 0.
    if (running && m_step != 0)
        m_stepTimer->start();
}

void RssFeedCache::request(const QString &address, qint64 capBytes)
{
    // Clears the flags that steps 14, 15 and 33 poll.
    m_done = false;
    m_error = false;
    m_requested = address;
    // Feeds move (http to https, a new path); a move to a less safe scheme
    // or a loop fails the request.
    QNetworkReply *reply =
        LiveFetch::get(m_network, QUrl(address), capBytes, m_deadlineMs, LiveFetch::NoLessSafe);
    // Taken in small pieces as they come: one large piece would hold the
    // window while it is written out.
    reply->setReadBufferSize(ReadPieceBytes);
    // m_reply is a QPointer, so it reads null once the reply is deleted.
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &RssFeedCache::httpFinished);
    connect(reply, &QNetworkReply::readyRead, this, &RssFeedCache::httpReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &RssFeedCache::updateDataTransferProgress);
}

void RssFeedCache::httpReadyRead()
{
    // Data arriving after abortDownload finds no file and is dropped.
    if (m_file && m_reply)
        m_file->write(m_reply->readAll());
}

void RssFeedCache::updateDataTransferProgress(qint64 readBytes, qint64 totalBytes)
{
    Q_UNUSED(readBytes);
    consoleLogDebug("totalBytes %lld", static_cast<long long>(totalBytes));
}

void RssFeedCache::httpFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared first, so abortDownload does not abort a reply that has already finished.
    m_reply = nullptr;
    const bool failed = LiveFetch::failed(reply);
    QString path;
    if (m_file) {
        // The remainder not yet taken by httpReadyRead is written before the file closes.
        if (!failed)
            m_file->write(reply->readAll());
        path = m_file->fileName();
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    if (failed) {
        // For a feed this removes only the .tmp, so its previous .xml stays.
        if (!path.isEmpty())
            QFile::remove(path);
        qDebug().noquote() << "Http Erreur:" << m_requested << LiveFetch::describe(reply);
    } else {
        qDebug() << "--Finish--";
    }
    reply->deleteLater();
    m_error = failed;
    // Set last: the machine moves on at its next tick when it sees this flag.
    m_done = true;
}

void RssFeedCache::failFeed(const QString &why)
{
    // A failed download is logged by httpFinished already.
    if (!why.isEmpty())
        qDebug().noquote() << "RSS feed failed:" << m_currentFeed << why;
    nextFeed(false);
}

void RssFeedCache::nextFeed(bool written)
{
    if (written) {
        // Success clears the count; each failure adds one, which doubles that feed's retry delay
        // in endCycle.
        m_failures.remove(m_currentFeed);
    } else {
        m_cycleFailed = true;
        m_failures[m_currentFeed] += 1;
    }
    // The head of the queue stays the current feed until it is done with.
    if (!m_queue.isEmpty())
        m_queue.removeFirst();
    m_currentName.clear();
    m_step = 10;
}

void RssFeedCache::slotRssLocal()
{
    switch (m_step) {
    case 0:
        m_step = 10;
        break;
    case 10:
        // An empty queue goes to picture pruning (40), then to 100, which the default branch turns
        // into endCycle.
        m_step = m_queue.isEmpty() ? 40 : 11;
        break;
    case 11:
        m_currentName.clear();
        // Step 10 only comes here with a non-empty queue.
        m_currentFeed = m_queue.first();
        m_step = 12;
        break;
    case 12: {
        const QString name = replaceXmlPath(m_currentFeed);
        if (name.isEmpty()) {
            failFeed(QStringLiteral("no local name"));
            break;
        }
        // The download goes to .tmp, so the cached .xml survives any failure.
        if (!openDownload(rssPath(name + QStringLiteral(".tmp")), rssPath(name))) {
            failFeed(QStringLiteral("cannot save"));
            break;
        }
        m_currentName = name;
        m_step = 13;
        break;
    }
    case 13:
        request(m_currentFeed, FeedCapBytes);
        m_step = 14;
        break;
    case 14:
        // Polled each tick until httpFinished sets m_done.
        if (m_done)
            m_step = 15;
        break;
    case 15:
        if (m_error)
            failFeed(QString());
        else
            m_step = 21;
        break;
    case 21: {
        dropReader();
        // Opens the downloaded .tmp; a failure to open is only logged.
        m_feedFile = new QFile(rssPath(m_currentName + QStringLiteral(".tmp")));
        if (!m_feedFile->open(QIODevice::ReadOnly))
            qDebug() << "Error while loading XML file" << m_currentName;
        // 7 matches the item count that classementXMLFile passes to newest.
        m_reader = new RssFeedReader(m_feedFile, 7);
        m_step = 22;
        break;
    }
    case 22: {
        // A slice per tick: the window stays live while a large feed is read.
        if (!m_reader->readSlice(SliceNs))
            break;
        const bool ok = m_reader->wellFormed();
        const RssFeedConverter::Feed feed = m_reader->feed();
        dropReader();
        if (!ok || !feed.isRss) {
            // The feed's previous file stays until a good copy replaces it.
            QFile::remove(rssPath(m_currentName + QStringLiteral(".tmp")));
            failFeed(ok ? QStringLiteral("not an RSS document") : QStringLiteral("not well-formed XML"));
            break;
        }
        m_channelImage = feed.channelImage;
        // The newest items are kept, then each picture address is resolved and queued; the items
        // now hold local file URLs.
        m_items = enregistrementImageFile(classementXMLFile(feed.items));
        m_step = 30;
        break;
    }
    case 30: {
        if (m_imageQueue.isEmpty()) {
            m_step = 50;
            break;
        }
        const QString file = RssFeedConverter::pictureFileName(m_imageQueue.first());
        // A picture with no local name, or one already cached, goes straight to 34 with no
        // download.
        m_step = (file.isEmpty() || QFileInfo::exists(rssPath(file))) ? 34 : 31;
        break;
    }
    case 31: {
        const QString path = rssPath(RssFeedConverter::pictureFileName(m_imageQueue.first()));
        // If the file cannot be opened, the picture is skipped; openDownload has already reported
        // it.
        m_step = openDownload(path, path) ? 32 : 34;
        break;
    }
    case 32:
        request(m_imageQueue.first(), PictureCapBytes);
        m_step = 33;
        break;
    case 33:
        // A failed picture is not retried in this cycle; httpFinished has removed its partial
        // file.
        if (m_done)
            m_step = 34;
        break;
    case 34:
        m_imageQueue.removeFirst();
        m_step = 30;
        break;
    case 40:
        // m_usedImages has collected the pictures of every feed in the cycle.
        RemoveListRss(m_usedImages);
        m_usedImages.clear();
        m_step = 100;
        break;
    case 50:
        // A failed write counts as a failure of the feed, like a failed download.
        nextFeed(writeXMLFile(m_currentName, m_items));
        break;
    default:
        endCycle();
        break;
    }
}

// For example, a feed that has failed 3 times gives 4000 << 2 = 16000 ms. After a full cycle
// m_untilFull is 14,400,000, so the timer fires in 16 s for the failed feeds alone and m_untilFull
// drops to 14,384,000. The shift stops at 20, and the 64-bit value is capped at RefreshMs.
void RssFeedCache::endCycle()
{
    m_step = 0;
    m_stepTimer->stop();
    // Only a cycle over the whole list restarts the countdown to the next full refresh.
    if (m_fullCycle)
        m_untilFull = RefreshMs;
    int retry = RefreshMs;
    for (const QString &feed : qAsConst(m_savedFeeds)) {
        const int failures = m_failures.value(feed);
        if (failures > 0)
            retry = qMin(retry, int(qMin<qint64>(qint64(RetryMs) << qMin(failures - 1, 20), RefreshMs)));
    }
    int interval = RefreshMs;
    m_nextFull = true;
    // With no failed feed, retry stays RefreshMs and the next tick is a full refresh 4 hours on.
    if (retry < RefreshMs) {
        // The full refresh comes when due, the retries before it.
        if (retry < m_untilFull) {
            interval = retry;
            m_untilFull -= retry;
            m_nextFull = false;
        } else {
            // The full refresh is due before the retry, so it comes at its time and m_nextFull
            // stays true.
            interval = m_untilFull;
        }
    }
    m_refreshTimer->setInterval(interval);
    m_refreshTimer->start();
    // ok is false if any feed of this cycle failed, including feeds tried only as retries.
    emit cycleFinished(!m_cycleFailed);
}

QList<QStringList> RssFeedCache::readXMLFile(QString name)
{
    // Reads the .tmp all at once, not slice by slice, and sets m_channelImage along the way.
    QFile file(rssPath(name + QStringLiteral(".tmp")));
    if (!file.open(QIODevice::ReadOnly))
        qDebug() << "Error while loading XML file" << name;
    const RssFeedConverter::Feed feed = RssFeedConverter::read(file.readAll());
    m_channelImage = feed.channelImage;
    return feed.items;
}

QList<QStringList> RssFeedCache::classementXMLFile(QList<QStringList> items)
{
    return RssFeedConverter::newest(items, 7);
}

QList<QStringList> RssFeedCache::enregistrementImageFile(QList<QStringList> items)
{
    // Picture addresses may be relative to the feed's.
    const QUrl base(m_currentFeed);
    // Resolves against the feed's URL, so "img/a.jpg" in a feed at .../rss/feed.xml becomes
    // .../rss/img/a.jpg. The address is queued for download and recorded as used, and the file URL
    // of its cached copy is returned. A blank address, or one with no local name, gives "".
    auto localise = [this, &base](const QString &address) {
        if (address.trimmed().isEmpty())
            return QString();
        const QString absolute = base.resolved(QUrl(address.trimmed())).toString();
        const QString file = RssFeedConverter::pictureFileName(absolute);
        if (file.isEmpty())
            return QString();
        m_imageQueue.append(absolute);
        m_usedImages.append(absolute);
        return localUrl(file);
    };
    m_channelImage = localise(m_channelImage);
    for (QStringList &item : items)
        item[RssFeedConverter::Picture] = localise(item.value(RssFeedConverter::Picture));
    return items;
}

bool RssFeedCache::writeXMLFile(QString name, QList<QStringList> items)
{
    // The .tmp is removed only once the .xml has been replaced, so a failed write keeps the old
    // .xml.
    if (!FileReplace::write(rssPath(name + QStringLiteral(".xml")), RssFeedConverter::write(m_channelImage, items), nullptr))
        return false;
    QFile::remove(rssPath(name + QStringLiteral(".tmp")));
    return true;
}
