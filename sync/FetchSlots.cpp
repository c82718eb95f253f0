/*
 * Runs downloads side by side, one slot each, every slot with its own HttpFileApi copied from
 * `like` and its own subfolder. fetch() prepares the local file and starts the request, and the
 * slot's download-end signal goes through fetched() to sort the outcome before ended() is emitted.
 * The folder is emptied on construction and on destruction.
 */
#include "FetchSlots.h"

#include "HttpFileApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A count below one still gives one slot, so count 0 yields a single slot.
FetchSlots::FetchSlots(const HttpFileApi &like, int count, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_slots(size_t(qMax(count, 1)))
{
    QDir(m_folder).removeRecursively();
    for (int slot = 0; slot < this->count(); ++slot) {
        auto api = std::make_unique<HttpFileApi>();
        api->copyConfiguration(like);
        // Only download ends are sorted; the captured index tells which slot answered.
        connect(api.get(), &HttpFileApi::signalTransferEnded, this, [this, slot](int operation, bool) {
            if (operation == HttpFileApi::OpDownload)
                fetched(slot);
        });
        m_slots[size_t(slot)].api = std::move(api);
    }
}

FetchSlots::~FetchSlots()
{
    // Before the folder goes: no answer may land in it afterwards.
    for (Slot &slot : m_slots)
        slot.api->abortAll();
    QDir(m_folder).removeRecursively();
}

QString FetchSlots::copy(int slot, const QString &name) const
{
    // The folder is joined without a separator: "F/", slot 2 and "a.mp4" give "F/2/a.mp4".
    return m_folder + QString::number(slot) + QLatin1Char('/') + name;
}

void FetchSlots::fetch(int slot, const QString &box, const QString &name)
{
    Slot &s = m_slots.at(size_t(slot));
    const QString path = copy(slot, name);
    s.name = name;
    s.writeFailed = false;
    s.damaged = false;
    s.why.clear();
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    if (!s.api->openTransferFile(path, &s.why)) {
        s.state = Failed;
        s.writeFailed = true;
        emit ended(slot);
        return;
    }
    s.state = Pending;
    s.api->downloadFileHttp(box, name);
}

void FetchSlots::fetched(int slot)
{
    Slot &s = m_slots.at(size_t(slot));
    // An end outside Pending is ignored, so ended() follows each fetch once.
    if (s.state != Pending)
        return;
    HttpFileApi *api = s.api.get();
    if (api->lastSucceeded(HttpFileApi::OpDownload)) {
        s.state = Arrived;
    } else if (api->lastDownloadMissing()) {
        // Removes the file opened in fetch(), so Missing leaves no copy.
        QFile::remove(copy(slot, s.name));
        s.state = Missing;
    } else {
        s.state = Failed;
        s.writeFailed = api->lastDownloadWriteFailed();
        s.damaged = api->lastDownloadDamaged();
        s.why = api->lastFailure(HttpFileApi::OpDownload);
    }
    emit ended(slot);
}
