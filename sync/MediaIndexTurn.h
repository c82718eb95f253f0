#pragma once

#include <QObject>
#include <QString>

// Whose turn it is to write a work folder's media index and journal
// (TEMP/MEDIA.orvex, TEMP/INFOMEDIA.orvex) when a write runs on a worker
// thread: the import's commit, a deployment's merge and settling. The
// worker's owner holds the turn from the moment it starts the worker until
// it has taken the answer; another writer waits for the release as a later
// step (the media page keeps its changes and writes them then, on what the
// worker left), never by blocking. One turn per work folder; GUI thread only.
class MediaIndexTurn : public QObject
{
    Q_OBJECT
public:
    static MediaIndexTurn *of(const QString &workFolder);

    bool held() const { return m_holder != nullptr; }
    bool heldBy(const void *holder) const { return m_holder == holder; }
    // False while another holds it.
    bool take(const void *holder);
    // Nothing when `holder` does not hold it.
    void release(const void *holder);
    // Counts the releases: what a writer read before a different count may
    // have been replaced since.
    quint64 generation() const { return m_generation; }

signals:
    // The turn is free again (a waiting writer goes on).
    void released();

private:
    explicit MediaIndexTurn(QObject *parent);

    const void *m_holder = nullptr;
    quint64 m_generation = 0;
};
