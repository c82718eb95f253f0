/*
 * Holds the lists a server scan fills and keeps them in step with the panel through signals.
 * transArrayToList turns a scan reply into names, and addToListHttp sorts each name into box
 * folders (no dot), transfer files (with a dot) or poster names, only ever appending. Beside the
 * transfer list runs m_serials: each entry gets the running count m_namesAdded when it is added.
 * That lets namesAddedSince count the recent names even after entries have left the top. Every
 * change to the transfer list emits signalTransferFilesChanged.
 */
#include "TransferLists.h"

#include "ClassLog.h"
#include "ClassParam.h"
#include "SideFiles.h"
#include "TransferPaths.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

TransferLists::TransferLists(QObject *parent)
    : QObject(parent)
{
}

QStringList TransferLists::transArrayToList(const QByteArray &reply, bool *ok)
{
    // A reply may carry a trailing NUL; only the bytes before the first one are parsed.
    const int end = reply.indexOf('\0');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(end < 0 ? reply : reply.left(end), &error);

    // A reply that is not an array gives an empty array below, so the result is then empty.
    if (ok)
        *ok = doc.isArray();
    const QJsonArray entries = doc.array();

    QStringList names;
    for (const QJsonValue &entry : qAsConst(entries)) {
        const QString name = entry.toString();
        // isString is tested because toString gives an empty string for numbers and objects.
        if (!entry.isString() || name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        names << name;
    }
    return names;
}

void TransferLists::setMediaIndex(const QString &path)
{
    m_mediaIndex = path;
}

QString TransferLists::displayNameOf(const QString &folder) const
{
    // A single space stands for "no display name" when no index was set.
    if (m_mediaIndex.isEmpty())
        return QStringLiteral(" ");
    ClassParam param;
    const QString value = param.getParamCrypt(m_mediaIndex, folder, 0);
    // A missing or unreadable index names no box: show the blank, not the error word.
    if (value == QLatin1String("NULL") || value == QLatin1String("PB_OPEN") || value == QLatin1String("FileError"))
        return QStringLiteral(" ");
    return value;
}

void TransferLists::addToListHttp(const QStringList &names)
{
    static const QStringList mediaFolders = {QStringLiteral("VIDEO"), QStringLiteral("IMAGE"),
                                             QStringLiteral("LINKS"), QStringLiteral("TEXT")};
    bool filesChanged = false;
    for (const QString &name : names) {
        // A copy on its way (or left by a kill) is no file of the folder.
        if (name == QLatin1String(".") || name == QLatin1String("..") || SideFiles::isSideFile(name))
            continue;
        // Names refused by TransferPaths::isPlainName are logged percent-encoded, with spaces and
        // slashes kept readable, and dropped.
        if (!TransferPaths::isPlainName(name)) {
            ClassLog().log(QStringLiteral("OrvexLog"),
                           QStringLiteral("Nom refusé dans la liste du serveur: ")
                               + QString::fromLatin1(QUrl::toPercentEncoding(name, " /")));
            continue;
        }
        // A name without a dot is taken as a box folder, unless it is one of the media folders or
        // holds "zo_".
        if (!name.contains(QLatin1Char('.'))) {
            if (mediaFolders.contains(name) || name.contains(QLatin1String("zo_")))
                continue;
            const QString info = displayNameOf(name);
            // m_boxes and m_boxNames grow together, so index i of one matches index i of the
            // other.
            m_boxes << name;
            m_boxNames << info;
            qDebug().noquote() << "ListDir:" + QString::number(m_boxes.size()) + " NameFolder:" + name
                                      + " InfoBox:" + info + "\n";
            emit signalBoxAdded(name, info);
            emit signalPresenceBox();
            continue;
        }
        m_files << name;
        // Serials strictly rise, which keeps m_serials sorted for the binary search in
        // namesAddedSince.
        m_serials << ++m_namesAdded;
        if (name.contains(QLatin1String("Slide")))
            m_slides << name;
        // Removals do not lower m_fileCount; it keeps the size after the latest addition, as the
        // progress denominator.
        m_fileCount = m_files.size();
        filesChanged = true;
        qDebug().noquote() << "ListFile:" + QString::number(m_files.size()) + " NameFile:" + name;
    }
    // One signal per batch, not one per name.
    if (filesChanged)
        emit signalTransferFilesChanged();
}

void TransferLists::setTransferFiles(QStringList names, const QString &prefix)
{
    if (names.isEmpty())
        return;
    // QString::remove drops every occurrence of the prefix, not only a leading one.
    for (QString &name : names)
        name.remove(prefix);
    setTransferFiles(names);
}

void TransferLists::setTransferFiles(const QStringList &names)
{
    m_files = names;
    m_fileCount = m_files.size();
    // The whole new list counts as just added: with m_namesAdded at 5, three names get the serials
    // 6, 7 and 8.
    m_serials.clear();
    for (int i = 0; i < names.size(); ++i)
        m_serials << ++m_namesAdded;
    emit signalTransferFilesChanged();
}

int TransferLists::namesAddedSince(quint64 mark) const
{
    // The serials rise along the list.
    return int(m_serials.cend() - std::upper_bound(m_serials.cbegin(), m_serials.cend(), mark));
}

void TransferLists::removeFirstTransferFile()
{
    if (m_files.isEmpty())
        return;
    m_files.removeFirst();
    // The serial leaves at the same index as its name, keeping the two lists parallel.
    m_serials.removeFirst();
    emit signalTransferFilesChanged();
}

void TransferLists::removeTransferFile(const QString &name)
{
    const int i = m_files.indexOf(name);
    if (i < 0)
        return;
    m_files.removeAt(i);
    m_serials.removeAt(i);
    emit signalTransferFilesChanged();
}

void TransferLists::clearTransferFiles()
{
    // m_namesAdded and m_fileCount are left as they are, so later serials still rise past every
    // earlier one.
    m_files.clear();
    m_serials.clear();
    emit signalTransferFilesChanged();
}

void TransferLists::clearBoxes()
{
    // Unlike the transfer list, clearing the boxes emits no signal.
    m_boxes.clear();
    m_boxNames.clear();
}

void TransferLists::clearSlideNames()
{
    m_slides.clear();
}
