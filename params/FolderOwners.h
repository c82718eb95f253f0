#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QString>

// The owners of type T of the work folders, one per folder, made at its
// first call and kept for the process. Each settles (T::settle(): what was
// handed in is on the disk) before the process ends, and so before the work
// folder's lock goes with it.
template <class T>
class FolderOwners
{
public:
    // `make` builds the owner from the folder's clean absolute path.
    template <typename Make>
    static T *of(const QString &workFolder, Make make)
    {
        const QString key = QDir::cleanPath(QDir(workFolder).absolutePath());
        const QMutexLocker locked(&lock());
        T *&owner = owners()[key];
        if (!owner) {
            owner = make(key);
            static const bool atTheEnd = [] {
                qAddPostRoutine(settleAll);
                return true;
            }();
            Q_UNUSED(atTheEnd)
        }
        return owner;
    }

private:
    static QMutex &lock()
    {
        static QMutex all;
        return all;
    }
    static QHash<QString, T *> &owners()
    {
        static QHash<QString, T *> all;
        return all;
    }
    static void settleAll()
    {
        // Settled outside the lock: a write under way may look an owner up.
        QList<T *> all;
        {
            const QMutexLocker locked(&lock());
            all = owners().values();
        }
        for (T *owner : qAsConst(all))
            owner->settle();
    }
};
