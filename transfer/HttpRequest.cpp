/*
 * Wraps one QNetworkReply of the HTTP file API. It streams the body into a file or into memory
 * while holding to a byte limit, refusing coded bodies, and applying both a stall watch and an
 * overall deadline. Reply signals feed onMetaData, onReadyRead, the progress slots and onFinished.
 * The watch and deadline timers, like the limit and write checks, call stop(), which keeps the
 * first reason and aborts the reply; the reply then finishes and emits finished(this). abandon()
 * instead cuts every signal, so finished is not emitted.
 */
#include "HttpRequest.h"

#include "LocalWriteError.h"

#include <QFile>
#include <QNetworkReply>
#include <QTimer>

HttpRequest::HttpRequest(int operation, const QString &url, QNetworkReply *reply, QFile *file, Progress progress,
                         int stallMs, qint64 limit, const TransferDeadline &deadline, qint64 bytes, QObject *parent)
    : QObject(parent)
    , m_operation(operation)
    , m_url(url)
    , m_reply(reply)
    , m_file(file)
    , m_progress(progress)
    , m_watch(new QTimer(this))
    , m_deadlineTimer(new QTimer(this))
    , m_deadline(deadline)
    , m_stallMs(stallMs)
    , m_limit(limit)
{
    // Parenting the file to the request deletes it with the request; the destructor closes it
    // first.
    if (m_file)
        m_file->setParent(this);
    m_reply->setReadBufferSize(ReadBufferBytes);
    // Not restarted by each byte: the progress over a whole period counts.
    m_watch->setInterval(stallMs);
    connect(m_watch, &QTimer::timeout, this, &HttpRequest::onWatch);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpRequest::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpRequest::onFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &HttpRequest::onDownloadProgress);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &HttpRequest::onUploadProgress);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpRequest::onMetaData);
    m_watch->start();
    m_deadlineTimer->setSingleShot(true);
    // Never early: a bound shared by a read's tries is spent when it fires.
    m_deadlineTimer->setTimerType(Qt::PreciseTimer);
    connect(m_deadlineTimer, &QTimer::timeout, this, &HttpRequest::onDeadline);
    m_clock.start();
    // Armed at once, so even a reply that never announces a length has a bound; onMetaData may
    // stretch it later.
    armDeadline(bytes);
}

void HttpRequest::armDeadline(qint64 bytes)
{
    // Only a larger size moves it: an upload's answer is short.
    if (m_deadlineTimer->isActive() && bytes <= m_deadlineBytes)
        return;
    m_deadlineBytes = qMax(bytes, m_deadlineBytes);
    // Time already spent counts: a deadline of 8000 ms re-armed at 3000 ms elapsed fires 5000 ms
    // later; once past it, 0 fires on the next event loop turn.
    const qint64 left = qint64(m_deadline.ms(m_deadlineBytes)) - m_clock.elapsed();
    m_deadlineTimer->start(int(qMax<qint64>(0, left)));
}

HttpRequest::~HttpRequest()
{
    closeFile();
    if (m_reply) {
        // The reply lives on until deleteLater runs, so it is cut off from this request first.
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
}

void HttpRequest::closeFile()
{
    if (m_file && m_file->isOpen())
        m_file->close();
}

void HttpRequest::abandon()
{
    // Set first so every slot guarded on m_done ignores late events.
    m_done = true;
    m_watch->stop();
    m_deadlineTimer->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    closeFile();
}

void HttpRequest::stop(const QString &why)
{
    // The first reason wins: a stall after a write error still reports the write error.
    if (m_failure.isEmpty())
        m_failure = why;
    // Aborting makes the reply finish, so onFinished still emits finished with m_failure set.
    if (m_reply)
        m_reply->abort();
}

void HttpRequest::onMetaData()
{
    if (m_done || !m_reply)
        return;
    // Identity was asked for: a coded body cannot be checked against its
    // length and may inflate without bound.
    const QByteArray coding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    // Example: "gzip" is refused; no header or "identity" passes.
    if (!coding.isEmpty() && coding != "identity") {
        stop(QStringLiteral("encodage de réponse refusé: ") + QString::fromLatin1(coding));
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && m_limit >= 0 && length.toLongLong() > m_limit) {
        // A body kept in memory reports the excess as a write failure too; with a file only
        // tooLarge is set.
        m_writeFailed = !m_file;
        m_tooLarge = true;
        stop(QStringLiteral("réponse trop longue: %1 octets annoncés").arg(length.toLongLong()));
        return;
    }
    if (length.isValid())
        armDeadline(length.toLongLong());
}

void HttpRequest::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // A limit below 0 means none. Example: limit 1000, 1200 received so far, so stop before
    // anything is written.
    if (m_limit >= 0 && m_received > m_limit) {
        m_writeFailed = !m_file;
        m_tooLarge = true;
        stop(QStringLiteral("réponse trop longue: plus de %1 octets").arg(m_limit));
        return;
    }
    if (m_file) {
        // Flushed at once: an abandoned request must leave nothing buffered
        // that could land in the file of the request that replaced it.
        if (m_file->write(chunk) != chunk.size() || !m_file->flush()) {
            m_writeFailed = true;
            stop(QStringLiteral("écriture impossible: ") + LocalWriteError::reason(*m_file));
        }
        return;
    }
    m_body += chunk;
}

void HttpRequest::onDownloadProgress(qint64 done, qint64 total)
{
    if (m_done)
        return;
    if (total > 0)
        m_total = total;
    if (m_progress == Progress::Download)
        emit progress(done, total);
}

void HttpRequest::onUploadProgress(qint64 done, qint64 total)
{
    if (m_done)
        return;
    m_sent = qMax(m_sent, done);
    if (m_progress == Progress::Upload)
        emit progress(done, total);
}

void HttpRequest::onWatch()
{
    if (m_done)
        return;
    // Counts both directions since the previous look, so a long upload with a silent download is
    // not a stall.
    const qint64 moved = m_received + m_sent - m_seen;
    m_seen = m_received + m_sent;
    // Example: stallMs 10000 gives a floor of 2560 bytes; with 100 bytes left of a known total the
    // floor becomes 100.
    qint64 floor = FloorBytesPerSecond * m_stallMs / 1000;
    // The last bytes of a known length may be fewer than the floor.
    if (m_total > 0)
        floor = qMin(floor, m_total - m_received);
    // No movement at all is always a stall, even when the floor has dropped to 0.
    if (moved > 0 && moved >= floor)
        return;
    m_stalled = true;
    stop(moved > 0 ? QStringLiteral("transfert trop lent: %1 octets en %2 s").arg(moved).arg(m_stallMs / 1000.0)
                   : QStringLiteral("aucune réponse depuis %1 s").arg(m_stallMs / 1000.0));
}

void HttpRequest::onDeadline()
{
    if (m_done)
        return;
    m_tooSlow = true;
    const double seconds = m_clock.elapsed() / 1000.0;
    // A size is known, from the upload or from an announced length, so the message can give it.
    if (m_deadlineBytes > 0)
        stop(QStringLiteral("serveur trop lent: %1 octets sur %2 en %3 s")
                 .arg(m_received + m_sent)
                 .arg(m_deadlineBytes)
                 .arg(seconds));
    else
        stop(QStringLiteral("serveur trop lent: pas de réponse complète en %1 s").arg(seconds));
}

void HttpRequest::onFinished()
{
    if (m_done)
        return;
    // Bytes that arrived with the end of the reply.
    if (m_reply->bytesAvailable() > 0)
        onReadyRead();
    // Set only after the tail chunk, so that chunk still passes the limit and write checks.
    m_done = true;
    m_watch->stop();
    m_deadlineTimer->stop();
    // Closed before finished is emitted, so the receiver gets a whole, flushed file.
    closeFile();
    emit finished(this);
}
