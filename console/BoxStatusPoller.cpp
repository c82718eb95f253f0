/*
 * Runs a poll of the account's box status one step per tick of the panel's step timer. Step 0
 * sends the request, step 1 waits for an answer or the reply timeout, and step 2 waits out any
 * hold and then emits the entries of a readable reply. The last step hands control back to the
 * relaunch timer. An answer can come from the HTTP transfer signal, from a background local read
 * checked on each tick, or at once when no request can be made. m_done, m_ok and m_reply carry
 * that answer from step 1 to step 2.
 */
#include "BoxStatusPoller.h"

#include "BoxFiles.h"
#include "BoxStatus.h"
#include "ClassParam.h"
#include "ClassLog.h"
#include "HttpFileApi.h"
#include "SlowReadPool.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <atomic>

namespace {

void note(const QString &text)
{
    qWarning().noquote() << text;
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

// As a box reports it: "0" once it runs the poster list of its folder (its
// report carries that list's fingerprint), "1" while it does not.
QString updateState(const QString &boxFolder)
{
    const QString key = QStringLiteral("EMPREINTE");
    ClassParam reader;
    const QString running = reader.getParamCrypt(boxFolder + QStringLiteral("/STATUS.orvex"), key, 0);
    const QString list = reader.getParamCrypt(boxFolder + QStringLiteral("/PLAYER.orvex"), key, 0);
    // Only the list's value goes through cleanFingerprint; the running value is compared exactly
    // as it was read.
    return BoxFiles::sameFingerprint(running, BoxFiles::cleanFingerprint(list)) ? QStringLiteral("0")
                                                                                : QStringLiteral("1");
}

} // namespace

// Shared between the GUI thread and the pool task. reply is written before ready is stored with
// release, so an acquire load that sees true also sees the whole reply.
struct BoxStatusPoller::LocalRead
{
    std::atomic<bool> ready{false};
    QByteArray reply;
};

BoxStatusPoller::BoxStatusPoller(QTimer *stepTimer, QTimer *relaunchTimer, QObject *parent)
    : QObject(parent)
    , m_stepTimer(stepTimer)
    , m_relaunchTimer(relaunchTimer)
{
}

void BoxStatusPoller::setAccount(const QString &accountName, bool localMode, const QString &localAccountFolder)
{
    m_account = accountName;
    m_local = localMode;
    m_localFolder = localAccountFolder;
}

void BoxStatusPoller::setHttpApi(HttpFileApi *api)
{
    if (m_api)
        disconnect(m_api, nullptr, this, nullptr);
    m_api = api;
    if (m_api)
        connect(m_api, &HttpFileApi::signalTransferEnded, this, &BoxStatusPoller::transferEnded);
}

void BoxStatusPoller::step()
{
    switch (m_step) {
    case 0:
        m_relaunchTimer->stop();
        m_step = 1;
        // m_done is cleared before request(), which can call answer() at once when the local read
        // cannot start or there is no connection; that answer must survive into step 1.
        m_done = false;
        m_waiting.Init(ReplyTimeoutMs);
        request();
        break;
    case 1:
        if (!m_done && m_localRead && m_localRead->ready.load(std::memory_order_acquire)) {
            answer(true, m_localRead->reply);
            // Dropped once taken, so the next request() starts a fresh read instead of waiting on
            // this one.
            m_localRead.reset();
        }
        if (!m_done) {
            if (!m_waiting.expired())
                return;
            // Reached after ReplyTimeoutMs of ticks with no answer. A local read that is still
            // running stays in m_localRead, and the next poll's request() waits on it rather than
            // starting a second one.
            answer(false, QByteArray());
            note(QStringLiteral("Etat des boitiers: pas de réponse"));
        }
        m_step = 2;
        break;
    case 2: {
        // The refresh would cut the download short.
        if (m_hold && m_hold())
            return;
        m_step = 3;
        // A failed answer emits nothing, and the panel keeps its current entries.
        if (!m_ok)
            break;
        bool readable = false;
        const QStringList entries = BoxStatus::parseReply(m_reply, &readable);
        // An unreadable reply keeps the icons of the last good one.
        if (!readable) {
            note(QStringLiteral("Etat des boitiers: réponse illisible: ") + QString::fromUtf8(m_reply.left(200)));
            break;
        }
        emit entriesReady(entries);
        break;
    }
    default:
        // This is the tick after step 2. The step timer stops, so the next poll begins only when
        // relaunch() starts it again.
        m_step = 0;
        m_relaunchTimer->start();
        m_stepTimer->stop();
        break;
    }
}

void BoxStatusPoller::relaunch()
{
    // A reply taken before a download held the refresh may be old: ask again.
    m_step = 0;
    // Step 0 runs on the next step-timer tick, and its answer replaces any reply still held at
    // step 2.
    m_relaunchTimer->stop();
    m_stepTimer->start();
}

void BoxStatusPoller::request()
{
    if (m_local) {
        // Every box folder is read: a large fleet would hold the window. A
        // share that stops answering holds its read for as long as it
        // likes: the read goes where nothing waits for it, one at a time.
        // The read an earlier poll started and that has not ended answers this one.
        if (m_localRead && !m_localRead->ready.load(std::memory_order_acquire))
            return;
        auto read = std::make_shared<LocalRead>();
        const QString folder = m_localFolder;
        // A read that finished after its own poll timed out ends up here and is dropped unread.
        m_localRead.reset();
        // The task captures the LocalRead by shared pointer, so it keeps its own share even if the
        // poller drops m_localRead meanwhile.
        const bool started = SlowReadPool::start([read, folder] { read->reply = localReply(folder); },
                                                 [read] { read->ready.store(true, std::memory_order_release); });
        if (!started) {
            note(QStringLiteral("Etat des boitiers: une lecture précédente du dossier du compte n'a pas répondu"));
            answer(false, QByteArray());
            return;
        }
        m_localRead = read;
    } else if (m_api) {
        m_api->statusCompte(m_account);
    } else {
        note(QStringLiteral("Etat des boitiers: pas de connexion au serveur"));
        answer(false, QByteArray());
    }
}

void BoxStatusPoller::transferEnded(int operation, bool ok)
{
    // Transfers of other operations are ignored, as are answers that arrive outside step 1 or
    // after the timeout has already answered.
    if (operation != HttpFileApi::OpStatus || m_step != 1 || m_done)
        return;
    if (!ok)
        note(QStringLiteral("Etat des boitiers: la requête a échoué"));
    // m_api is a QPointer, so if the connection object is gone the reply is empty.
    answer(ok, m_api ? m_api->statusText().toUtf8() : QByteArray());
}

void BoxStatusPoller::answer(bool ok, const QByteArray &reply)
{
    // This only records the answer; step 2 reads it on a later tick.
    m_done = true;
    m_ok = ok;
    m_reply = reply;
}

QByteArray BoxStatusPoller::localReply(const QString &accountFolder)
{
    const QDir dir(accountFolder);
    QFile fixed(dir.filePath(QStringLiteral("STATUSBOX.json")));
    if (fixed.open(QIODevice::ReadOnly))
        return fixed.readAll();

    // These folders sit beside the box folders and are not boxes, so they are skipped, as is any
    // name with a dot.
    static const QStringList mediaFolders{QStringLiteral("IMAGE"), QStringLiteral("VIDEO"), QStringLiteral("TEXT"),
                                          QStringLiteral("LINKS")};
    QJsonObject boxes;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.contains(QLatin1Char('.')) || mediaFolders.contains(name))
            continue;
        const QFileInfo status(dir.filePath(name + QStringLiteral("/STATUS.orvex")));
        // "null" is written as a text string, not as a JSON null. A folder "B1" whose STATUS.orvex
        // exists gives [its modification time in lastSeenFormat, "0", updateState]. Without that
        // file it gives ["null", "null", updateState].
        const QString seen = status.exists() ? status.lastModified().toString(BoxStatus::lastSeenFormat())
                                             : QStringLiteral("null");
        boxes.insert(name, QJsonArray{seen, status.exists() ? QStringLiteral("0") : QStringLiteral("null"),
                                      updateState(dir.filePath(name))});
    }
    return QJsonDocument(boxes).toJson(QJsonDocument::Compact);
}
