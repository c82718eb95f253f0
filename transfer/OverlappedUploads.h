#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class HttpFileApi;

// The uploads of one list over HTTP with a bounded number in flight at
// once, so that a slow link costs a round trip per `bound` files instead of
// one per file. Each upload goes through an HttpFileApi of its own that
// sends as the panel's does (its byte cap, deadline, stall bound and
// network manager); a file has three tries, sent again at once after a
// failed one. Once a file failed its last try no other starts, and the run
// ends when the ones in flight have ended, each stored or not; a run that
// passes refusals over goes on past a file the server refuses while the
// others are stored (see start()). Polled like
// the list sequences: poll() once per tick of the caller. Progress and the
// status label go to the panel's API.
class OverlappedUploads : public QObject
{
    Q_OBJECT
public:
    static constexpr int Tries = 3;

    enum State { Pending, Done, Failed };

    explicit OverlappedUploads(HttpFileApi *api, QObject *parent = nullptr);

    // `names` of `localFolder` to the server folder `folder`, in their
    // order, at most `bound` at once. With `passRefused` a file that failed
    // its last try leaves the run (refused()) and the others go on, unless
    // the file failed before it too with none stored between: that is the
    // link, not one file, and the run fails.
    void start(const QStringList &names, const QString &localFolder, const QString &folder, int bound,
               bool passRefused = false);
    // Starts what the bound allows; Done once every file is stored, Failed
    // once a file failed its last try and none is in flight any more.
    State poll();
    int inFlight() const;
    // Every upload in flight dropped, nothing more sent (a cancel).
    void abort();

signals:
    // A file is stored (the server answered it whole).
    void landed(QString name);
    // A file failed its every try and the run went on without it.
    void refused(QString name);
    // An upload ended, stored or not: the caller's next poll.
    void ended();

private:
    struct Slot {
        HttpFileApi *api = nullptr;
        QString name;
        int tries = 0;
        qint64 done = 0;
        qint64 total = 0;
    };
    void send(Slot &slot);
    void reportProgress();

    HttpFileApi *m_api;
    QList<Slot> m_slots;
    QStringList m_queue;
    QString m_localFolder;
    QString m_folder;
    QString m_failedName;
    QString m_failedLabel;
    bool m_passRefused = false;
    // Whether the last file that ended failed its every try.
    bool m_lastRefused = false;
};
