/*
 * Estimates what the account's library will weigh on the server once this console has published.
 * fetch() downloads the server's MEDIA.orvex through its own HttpFileApi into indexCopy(). ended()
 * then either starts a fetch that was asked meanwhile, projects the size, or falls back to the
 * local index when the server has none. projected() replays a copy of the local journal on the
 * downloaded index through the merge callback, then sums FILESIZE. m_busy and m_again keep one
 * download in flight at a time.
 */
#include "ServerMediaUsage.h"

#include "ClassParam.h"
#include "HttpFileApi.h"
#include "MediaLibrary.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

ServerMediaUsage::ServerMediaUsage(const QString &workFolder, QObject *parent)
    : QObject(parent)
    , m_work(workFolder)
    , m_api(new HttpFileApi(this))
{
    m_api->setWorkFolder(workFolder);
    connect(m_api, &HttpFileApi::signalTransferEnded, this, &ServerMediaUsage::ended);
}

void ServerMediaUsage::fetch()
{
    // A second request is only flagged here; ended() starts it in place of announcing the first
    // download's result.
    if (m_busy) {
        m_again = true;
        return;
    }
    if (m_settings) {
        m_api->setAccountFolder(m_settings->accountFolder());
        m_api->setLocalMode(m_settings->localMode(), m_settings->localPath());
        m_api->setBaseUrl(m_settings->baseUrl());
    }
    QString why;
    if (!m_api->openTransferFile(indexCopy(), &why)) {
        qWarning().noquote() << "Index du serveur non lu:" << indexCopy() << why;
        emit counted(false, -1);
        return;
    }
    m_busy = true;
    m_api->downloadFileHttp(QString(), QStringLiteral("MEDIA.orvex"));
}

bool ServerMediaUsage::fitsQuota(int type, qint64 bytes, int usedMo, int maxMo) const
{
    return MediaLibrary::fitsQuota(type, bytes, usedMo, maxMo);
}

void ServerMediaUsage::cancel()
{
    m_again = false;
    if (!m_busy)
        return;
    // Cleared before aborting, so ended() ignores any download end reported afterwards.
    m_busy = false;
    m_api->abortAll();
    QFile::remove(indexCopy());
}

void ServerMediaUsage::ended(int operation, bool ok)
{
    if (operation != HttpFileApi::OpDownload || !m_busy)
        return;
    m_busy = false;
    if (m_again) {
        m_again = false;
        fetch();
        return;
    }
    qint64 bytes = -1;
    // Set only on a failed download, so a success clears it.
    m_damaged = !ok && m_api->lastDownloadDamaged();
    if (ok) {
        emit fetched(indexCopy());
        bytes = projected();
    } else if (m_api->lastDownloadMissing()) {
        // No index on the server yet: this console's own one holds all there is.
        MediaLibrary own(m_work);
        own.load();
        bytes = own.usedBytes();
    }
    // The copy goes in every outcome; a failure that is not a missing index, such as a network
    // error, is announced with -1.
    QFile::remove(indexCopy());
    emit counted(bytes >= 0, bytes);
}

qint64 ServerMediaUsage::projected()
{
    const QString journal = m_work + QLatin1String("TEMP/INFOMEDIA.orvex");
    // The merge deletes the journal it replays: it gets a copy.
    if (m_merge && QFile::exists(journal)) {
        QFile::remove(journalCopy());
        const bool merged = QFile::copy(journal, journalCopy()) && m_merge(indexCopy(), journalCopy());
        QFile::remove(journalCopy());
        // A failed journal copy or merge gives -1 rather than the server's count without this
        // console's changes.
        if (!merged)
            return -1;
    }
    ClassParam index;
    if (QFileInfo(indexCopy()).size() <= 0 || !index.getParamCrypt(indexCopy(), QStringList{QStringLiteral("ALL")}, 0))
        return -1;
    const QString sizes = index.getInfoBalise(QStringLiteral("FILESIZE"));
    qint64 sum = 0;
    if (sizes != QLatin1String("NULL")) {
        for (const QString &size : sizes.split(QLatin1Char('|')))
            sum += qMax<qint64>(0, size.toLongLong());
    }
    return sum;
}
