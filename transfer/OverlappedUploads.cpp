#include "OverlappedUploads.h"

#include "ClassLog.h"
#include "HttpFileApi.h"

OverlappedUploads::OverlappedUploads(HttpFileApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
}

void OverlappedUploads::start(const QStringList &names, const QString &localFolder, const QString &folder,
                              int bound, bool passRefused)
{
    abort();
    m_passRefused = passRefused;
    m_lastRefused = false;
    m_queue = names;
    m_localFolder = localFolder;
    m_folder = folder;
    m_failedName.clear();
    m_failedLabel.clear();
    while (m_slots.size() < qMax(1, bound)) {
        Slot slot;
        slot.api = new HttpFileApi(this);
        HttpFileApi *api = slot.api;
        connect(api, &HttpFileApi::signalTransferEnded, this, &OverlappedUploads::ended);
        connect(api, &HttpFileApi::signalProgress, this, [this, api](qint64 done, qint64 total) {
            for (Slot &each : m_slots) {
                if (each.api == api) {
                    each.done = done;
                    each.total = total;
                }
            }
            reportProgress();
        });
        // The overlay names a file on its way; an upload that ends clears
        // only its own API's label.
        connect(api, &HttpFileApi::signalStatusLabel, this, [this](const QString &text) {
            if (!text.isEmpty())
                m_api->setStatusLabel(text);
        });
        // A file that grew past the FTP machine's size since the list was
        // made is no upload of these: it fails here and goes alone later.
        connect(api, &HttpFileApi::signalEnvoiGrosFichier, api, [api] { api->endLargeUpload(false); });
        m_slots << slot;
    }
    while (m_slots.size() > qMax(1, bound))
        delete m_slots.takeLast().api;
}

int OverlappedUploads::inFlight() const
{
    int count = 0;
    for (const Slot &slot : m_slots)
        count += slot.name.isEmpty() ? 0 : 1;
    return count;
}

void OverlappedUploads::send(Slot &slot)
{
    ++slot.tries;
    slot.done = 0;
    slot.total = 0;
    slot.api->copyConfiguration(*m_api);
    slot.api->doUploadFileHttp(slot.name, m_localFolder, m_folder);
}

OverlappedUploads::State OverlappedUploads::poll()
{
    QStringList stored;
    QStringList passed;
    for (Slot &slot : m_slots) {
        if (slot.name.isEmpty() || !slot.api->doneFlag(3))
            continue;
        if (!slot.api->doneFlag(2)) {
            stored << slot.name;
            slot.name.clear();
            slot.done = slot.total = 0;
            m_lastRefused = false;
        } else if (slot.tries < Tries && m_failedName.isEmpty()) {
            send(slot);
        } else {
            ClassLog().log(QStringLiteral("OrvexLog"),
                           QStringLiteral("Envoi de %1 en échec après %2 essais").arg(slot.name).arg(slot.tries));
            if (m_passRefused && !m_lastRefused && m_failedName.isEmpty()) {
                m_lastRefused = true;
                passed << slot.name;
                slot.name.clear();
                slot.done = slot.total = 0;
                continue;
            }
            if (m_failedName.isEmpty()) {
                m_failedName = slot.name;
                m_failedLabel = slot.api->statusLabel();
            }
            slot.name.clear();
        }
    }
    // Once a file failed, what was not sent stays for the next run.
    for (Slot &slot : m_slots) {
        if (!slot.name.isEmpty() || m_queue.isEmpty() || !m_failedName.isEmpty())
            continue;
        slot.name = m_queue.takeFirst();
        slot.tries = 0;
        send(slot);
    }
    // Told once the slots are settled: a receiver may start over.
    for (const QString &name : qAsConst(stored))
        emit landed(name);
    for (const QString &name : qAsConst(passed))
        emit refused(name);
    reportProgress();
    if (inFlight() > 0)
        return Pending;
    if (!m_failedName.isEmpty()) {
        // The overlay names the file that did not go, as after a list
        // sent one file at a time.
        m_api->setStatusLabel(m_failedLabel);
        m_queue.clear();
        return Failed;
    }
    if (!m_queue.isEmpty())
        return Pending;
    m_api->setStatusLabel(QString());
    return Done;
}

void OverlappedUploads::reportProgress()
{
    qint64 done = 0;
    qint64 total = 0;
    for (const Slot &slot : m_slots) {
        if (slot.name.isEmpty())
            continue;
        done += slot.done;
        total += slot.total;
    }
    if (total > 0)
        m_api->reportProgress(done, total);
}

void OverlappedUploads::abort()
{
    for (Slot &slot : m_slots) {
        slot.api->abortAll();
        slot.name.clear();
        slot.done = slot.total = 0;
    }
    m_queue.clear();
}
