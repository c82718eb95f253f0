#include "FileDownload.h"

#include "ClassLog.h"
#include "FileReplace.h"
#include "HttpFileApi.h"
#include "LocalWriteError.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

} // namespace

FileDownload::FileDownload(HttpFileApi *api, QObject *parent)
    : QObject(parent)
    , m_api(api)
{
    MachineResult::registerType();
    MachineNote::registerType();
}

bool FileDownload::fetch(const QObject *requester, const QString &localFolder, const QString &name,
                         const QString &serverFolder, const QString &checksum)
{
    // Set for this caller's own download: it waits with the caller.
    qint64 bytes = -1;
    int deadlineMs = -1;
    if (m_api->takeDownloadLimit(&bytes, &deadlineMs))
        m_limits.insert(requester, qMakePair(bytes, deadlineMs));
    // Another machine's request is in flight: this one waits its turn.
    if (m_step != 0 && m_owner != requester)
        return false;
    m_owner = requester;
    const bool done = stepOn(localFolder, name, serverFolder, checksum);
    if (m_step == 0 && m_owner == requester)
        m_owner = nullptr;
    // Ended with no download made (a current copy, a local error).
    if (m_step == 0)
        m_limits.remove(requester);
    return done;
}

std::function<bool(QString, QString, QString, QString)> FileDownload::downloaderFor(const QObject *requester)
{
    return [this, requester](QString local, QString name, QString folder, QString checksum) {
        return fetch(requester, local, name, folder, checksum);
    };
}

void FileDownload::reset()
{
    m_step = 0;
    m_expectedSize = 0;
    m_owner = nullptr;
    m_limits.clear();
}

void FileDownload::release(const QObject *requester)
{
    m_limits.remove(requester);
    if (m_owner == requester && requester) {
        m_step = 0;
        m_expectedSize = 0;
        m_owner = nullptr;
    }
}

QString FileDownload::partialPath(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(".part"));
}

bool FileDownload::stepOn(const QString &DossierLocal, const QString &FichierAtelecharge, const QString &DossierFTP,
                          const QString &FichierCHK)
{
    // Taken first: a box shown below lets other requests run meanwhile.
    const QObject *const who = m_owner;
    const QString path = DossierLocal + QLatin1Char('/') + FichierAtelecharge;
    switch (m_step) {
    case 0:
        m_api->setDoneFlag(1, false);
        m_current = false;
        qDebug().noquote() << QStringLiteral("Chemin ftp=  %1").arg(m_api->accountFolder())
                                  + (DossierFTP.isEmpty() ? QString() : QLatin1Char('/') + DossierFTP);
        m_step = 1;
        Q_FALLTHROUGH();
    case 1:
        m_step = 4;
        if (QFile::exists(path)) {
            qDebug().noquote() << QStringLiteral("Le fichier %1 est déjà présent.").arg(path);
            if (!FichierCHK.isEmpty() && m_hasher.start(path)) {
                m_step = 5;
                return false;
            }
        }
        return stepOn(DossierLocal, FichierAtelecharge, DossierFTP, FichierCHK);
    case 5:
        // A slice per call: a large video does not hold the event loop.
        if (!m_hasher.step())
            return false;
        // Either letter case: an index written in lower case is still current.
        if (m_hasher.result().compare(FichierCHK, Qt::CaseInsensitive) == 0) {
            qDebug().noquote() << QStringLiteral("Le checksum du fichier %1 est ok.").arg(path);
            m_current = true;
            m_step = 3;
            return false;
        }
        m_step = 4;
        return false;
    case 4: {
        if (!FichierCHK.isEmpty() && refusals(DossierFTP + QLatin1Char('/') + FichierAtelecharge + QLatin1Char('|')
                                              + FichierCHK.toUpper()) >= 2) {
            logLine(QStringLiteral("Média refusé à une connexion précédente, non téléchargé: ") + FichierAtelecharge);
            m_step = 3;
            return stepOn(DossierLocal, FichierAtelecharge, DossierFTP, FichierCHK);
        }
        // The copy in place stays until the download is whole; a medium with
        // its index checksum goes to a side file first and replaces it only
        // with that checksum. A media folder removed by hand comes back.
        // Nothing can take the place of a folder standing where the copy goes.
        if (FichierCHK.isEmpty() && QFileInfo(path).isDir()) {
            qDebug().noquote() << QStringLiteral("Impossible de supprimer le fichier  %1").arg(path);
            m_step = 0;
            m_expectedSize = 0;
            emit signalError(who, MachineResult::DownloadNotRemoved, false);
            return false;
        }
        QDir().mkpath(DossierLocal);
        QString why;
        if (!m_api->openTransferFile(FichierCHK.isEmpty() ? path : partialPath(path), &why)) {
            m_step = 0;
            m_expectedSize = 0;
            emit signalNote(MachineNote(MachineNote::DownloadNotSaved, QStringList{path, why}));
            emit signalError(who, MachineResult::DownloadNotSaved, true);
            return false;
        }
        qDebug().noquote() << QStringLiteral("Téléchargement du fichier  %1").arg(FichierAtelecharge);
        // Set first: a local-mode copy completes inside the call and empties it.
        const MachineNote status(MachineNote::Downloading, QStringList{FichierAtelecharge});
        m_api->setStatusLabel(m_statusWords ? m_statusWords(status) : FichierAtelecharge);
        m_step = 2;
        if (m_expectedSize > 0) {
            m_limits.remove(who);
            m_api->setDownloadLimit(m_expectedSize);
        } else if (m_limits.contains(who)) {
            const QPair<qint64, int> limit = m_limits.take(who);
            m_api->setDownloadLimit(limit.first, limit.second);
        }
        m_api->downloadFileHttp(DossierFTP, FichierAtelecharge);
        return false;
    }
    case 2:
        if (!m_api->doneFlag(1))
            return false;
        m_step = 3;
        if (!FichierCHK.isEmpty()) {
            if (m_api->lastSucceeded(HttpFileApi::OpDownload) && m_verifier.start(partialPath(path)))
                m_step = 6;
            else
                QFile::remove(partialPath(path));
            // Longer than the index says: not the medium it lists (a bound
            // from the quota says nothing of the index).
            if (m_api->lastDownloadTooLarge() && m_expectedSize > 0 && m_expectedSize != m_quotaBytes)
                refuse(DossierFTP + QLatin1Char('/') + FichierAtelecharge + QLatin1Char('|') + FichierCHK.toUpper(),
                       FichierAtelecharge);
        }
        // Nothing to check: the end comes in the same call, not a tick later.
        return m_step == 3 && stepOn(DossierLocal, FichierAtelecharge, DossierFTP, FichierCHK);
    case 6: {
        // A slice per call, as for the copy in place.
        if (!m_verifier.step())
            return false;
        m_step = 3;
        const QString part = partialPath(path);
        if (m_verifier.result().compare(FichierCHK, Qt::CaseInsensitive) != 0) {
            QFile::remove(part);
            logLine(QStringLiteral("Checksum faux pour %1: %2 reçu, %3 attendu; copie locale conservée")
                        .arg(FichierAtelecharge, m_verifier.result(), FichierCHK));
            refuse(DossierFTP + QLatin1Char('/') + FichierAtelecharge + QLatin1Char('|') + FichierCHK.toUpper(),
                   FichierAtelecharge);
            return false;
        }
        if (!FileReplace::rename(part, path)) {
            QFile::remove(part);
            qDebug().noquote() << QStringLiteral("Impossible de supprimer le fichier  %1").arg(path);
            m_step = 0;
            m_expectedSize = 0;
            emit signalError(who, MachineResult::DownloadNotRemoved, false);
        }
        return false;
    }
    case 3:
        m_api->setDoneFlag(1, false);
        m_expectedSize = 0;
        m_step = 0;
        return true;
    default:
        return false;
    }
}

int FileDownload::refusals(const QString &entry) const
{
    QFile file(refusedPath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    return lines.contains(QLatin1String("2 ") + entry) ? 2 : lines.contains(QLatin1String("1 ") + entry) ? 1 : 0;
}

void FileDownload::refuse(const QString &entry, const QString &name)
{
    // A first refusal may be a moment's race with another console's upload
    // and index: it is fetched again once. The same refusal again is the
    // server's file: named, and not fetched while the entry stays.
    const int seen = refusals(entry);
    if (seen >= 2)
        return;
    QFile file(refusedPath());
    const QString line = QString::number(seen + 1) + QLatin1Char(' ') + entry + QLatin1Char('\n');
    if (!QDir().mkpath(QFileInfo(refusedPath()).path()) || !file.open(QIODevice::Append)
        || file.write(line.toUtf8()) < 0 || !file.flush())
        logLine(QStringLiteral("Média refusé non mémorisé: ") + LocalWriteError::reason(file));
    if (seen == 1)
        emit signalNote(MachineNote(MachineNote::MediaRefused, QStringList{name}));
}
