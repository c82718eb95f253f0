#pragma once

#include <QCoreApplication>
#include <QLockFile>
#include <QString>

// One console per work folder. The console holds a lock file in its work
// folder from its start until its process ends, after the last write of
// its quit (the end of an import, a run's merge): a second start on the
// same folder would read and write the files the first one still writes.
// A second start waits a while for the first to end (a quit finishing its
// writes), then says that one is still running. A lock whose console was
// killed is taken over at once.
class ConsoleLock
{
    Q_DECLARE_TR_FUNCTIONS(ConsoleLock)
public:
    // How long a second start waits for the first to end.
    static constexpr int WaitMs = 20000;

    // `workFolder` ends in "/".
    explicit ConsoleLock(const QString &workFolder);

    // True once this console holds the work folder, at once or once the
    // console that held it ended within `waitMs`. A folder where no lock
    // file can be made (read-only) is not held against the start: true.
    bool acquire(int waitMs = WaitMs);
    // The lock file of a work folder.
    static QString path(const QString &workFolder);
    // Said while the start waits, and when it gave up.
    QString waitingText() const;
    QString stillRunningText() const;

private:
    QString m_work;
    QLockFile m_lock;
};
