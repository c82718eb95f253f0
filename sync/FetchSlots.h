#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class HttpFileApi;

// Server files fetched side by side, one request per slot: each slot has a
// transfer object of its own, set as the machine's (whose own download
// stays free), and a folder of its own under `folder`, so no two fetches
// write one file. A fetch ends Arrived (the copy in the slot's folder),
// Missing (the server has no such file: no copy) or Failed (no answer, an
// error answer, a page or a cut copy in the file's place, or the local copy
// not written, which writeFailed() tells). ended() follows each end, also
// one that comes inside fetch() (local mode). Dropped, every request in
// flight goes unanswered and the folder with it.
class FetchSlots : public QObject
{
    Q_OBJECT
public:
    enum State { Idle, Pending, Arrived, Missing, Failed };

    FetchSlots(const HttpFileApi &like, int count, const QString &folder, QObject *parent = nullptr);
    ~FetchSlots() override;

    int count() const { return int(m_slots.size()); }
    // `name` of the server folder `box` into the slot's folder.
    void fetch(int slot, const QString &box, const QString &name);
    State state(int slot) const { return m_slots.at(size_t(slot)).state; }
    // Where the slot's copy of `name` lands.
    QString copy(int slot, const QString &name) const;
    // The last fetch failed writing its local copy, and why.
    bool writeFailed(int slot) const { return m_slots.at(size_t(slot)).writeFailed; }
    QString failure(int slot) const { return m_slots.at(size_t(slot)).why; }
    // The last fetch failed on an answer that was not the whole file (cut, altered).
    bool damaged(int slot) const { return m_slots.at(size_t(slot)).damaged; }

signals:
    void ended(int slot);

private:
    struct Slot {
        std::unique_ptr<HttpFileApi> api;
        State state = Idle;
        QString name;
        bool writeFailed = false;
        bool damaged = false;
        QString why;
    };
    void fetched(int slot);

    QString m_folder;
    std::vector<Slot> m_slots;
};
