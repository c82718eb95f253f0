#pragma once

#include "MachineNote.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class FileDownload;
class HttpFileApi;
class QTimer;

// The media files the login leaves to fetch behind the opened panel: those
// the index announces too large to hold the login for (their deadline at a
// slow link's rate runs to hours). One file at a time, through a transfer
// object and a download of its own, so the panel's shared download stays
// free for the user's work. Each file lands beside its place and replaces
// the copy there only once whole and with its index checksum. A cancel drops
// the request in flight and its side file: nothing half-written is left, and
// what was not fetched is fetched at the next login.
class MediaCatchUp : public QObject
{
    Q_OBJECT
public:
    // A file whose announced size is above this is fetched behind the panel.
    static constexpr qint64 LoginInlineBytes = 4 * 1024 * 1024;

    struct Entry {
        QString folder; // "IMAGE", "VIDEO" or "TEXT"
        QString name;
        QString checksum;
        qint64 size = 0; // as the index announces it
    };

    // Transfers take `like`'s setting when they start.
    explicit MediaCatchUp(const HttpFileApi *like, QObject *parent = nullptr);
    ~MediaCatchUp() override;

    void setWorkFolder(const QString &folder);
    // The account's media quota in bytes: no medium is allowed more.
    void setQuotaBytes(qint64 bytes);

    void add(const Entry &entry) { m_queue << entry; }
    bool hasWork() const { return !m_queue.isEmpty(); }
    // The queued files go, from the next turn of the event loop.
    void start();
    bool running() const { return m_running; }
    // A transfer is under way (not just a check of the copy in place).
    bool transferring() const;
    // Drops the file in flight and those waiting; ends the run (cancelled).
    void cancel();
    // The same without telling it: a new login takes over.
    void stop();
    // The files the last cancel dropped ("VIDEO/big.mp4"), until a new
    // login or resume(); resume() fetches them now.
    QStringList cancelled() const;
    void resume();
    // The files of the run under way, the current one first ("big.mp4").
    QStringList pending() const;

    QString current() const { return m_queue.isEmpty() ? QString() : m_queue.first().name; }
    // Files waiting after the current one.
    int waiting() const { return qMax(0, m_queue.size() - 1); }
    qint64 received() const { return m_received; }
    qint64 announced() const { return m_queue.isEmpty() ? 0 : m_queue.first().size; }


signals:
    // A file started, progressed or ended.
    void changed();
    // The run ended: `fetched` the files now in place ("VIDEO/big.mp4"),
    // `left` those not fetched (cancelled, failed).
    void finished(QStringList fetched, QStringList left, bool cancelled);
    // A file that could not be written on this computer, in the user's words.
    void signalNote(MachineNote note);

private:
    void tick();
    void endRun(bool cancelled);

    const HttpFileApi *m_like;
    HttpFileApi *m_api;
    FileDownload *m_download;
    QTimer *m_timer;
    QString m_work;
    QList<Entry> m_queue;
    QList<Entry> m_cancelled;
    QStringList m_fetched;
    QStringList m_left;
    bool m_running = false;
    bool m_fresh = true;
    qint64 m_received = 0;
    QDateTime m_before;
};
