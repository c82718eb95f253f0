/*
 * Guards a work folder with a lock file: acquire tries without waiting first, and only when
 * another process holds the lock does it log the waiting text and try again for up to the given
 * time.
 */
#include "ConsoleLock.h"

#include <QDebug>
#include <QDir>

ConsoleLock::ConsoleLock(const QString &workFolder)
    : m_work(workFolder)
    , m_lock(path(workFolder))
{
    // A console may run for days: only a lock whose process is gone is stale.
    m_lock.setStaleLockTime(0);
}

QString ConsoleLock::path(const QString &workFolder)
{
    // A plain concatenation, so the folder must already end in a separator.
    return workFolder + QStringLiteral("ZoManager.lock");
}

bool ConsoleLock::acquire(int waitMs)
{
    // The folder may not exist yet.
    QDir().mkpath(m_work);
    if (m_lock.tryLock(0))
        return true;
    if (m_lock.error() != QLockFile::LockFailedError) {
        qWarning().noquote() << "Verrou du dossier de travail impossible:" << path(m_work);
        return true;
    }
    qWarning().noquote() << waitingText();
    // Also true when this second try fails for any reason other than the lock being held.
    return m_lock.tryLock(waitMs) || m_lock.error() != QLockFile::LockFailedError;
}

QString ConsoleLock::waitingText() const
{
    return tr("L'application est déjà ouverte sur ce poste avec le dossier de travail %1: attente de sa fermeture...")
        .arg(QDir::toNativeSeparators(m_work));
}

QString ConsoleLock::stillRunningText() const
{
    return tr("L'application est toujours ouverte sur ce poste avec le dossier de travail %1. Fermez-la, puis "
              "démarrez-la de nouveau.")
        .arg(QDir::toNativeSeparators(m_work));
}
