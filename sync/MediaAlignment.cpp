/*
 * Serves the login's media work: it fetches files through an owned FileDownload, picks the media
 * index rows a user may see from the login file's rights, deletes local media not kept, and
 * creates missing server media folders. The download shares the work folder set here, so
 * setWorkFolder comes before any fetch. checkCreateFolderFtp is a step machine that the caller
 * ticks until it returns true.
 */
#include "MediaAlignment.h"

#include "ClassLog.h"
#include "ClassParam.h"
#include "FileDownload.h"
#include "HttpFileApi.h"
#include "MediaFileOwner.h"
#include "TransferLists.h"
#include "TransferPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kNull = QStringLiteral("NULL");

// Splits a tag's value on '|' into rows, so "a|b" gives two rows; NULL gives none, but an empty
// value still gives one empty row.
QStringList rows(ClassParam *param, const char *key)
{
    const QString value = param->getInfoBalise(QString::fromLatin1(key));
    return value == kNull ? QStringList() : value.split(QLatin1Char('|'));
}

} // namespace

MediaAlignment::MediaAlignment(HttpFileApi *api, ClassParam *loginFile, ClassParam *mediaIndex, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_download(new FileDownload(api, this))
    , m_login(loginFile)
    , m_media(mediaIndex)
{
    connect(m_download, &FileDownload::signalNote, this, &MediaAlignment::signalNote);
    // fetch passes this object as the requester, so only errors from its own downloads are passed
    // on.
    connect(m_download, &FileDownload::signalError, this,
            [this](const QObject *requester, MachineResult::Reason reason, bool told) {
                if (requester == this)
                    emit signalError(reason, told);
            });
}

void MediaAlignment::setWorkFolder(const QString &folder)
{
    m_work = folder;
    m_download->setWorkFolder(folder);
}

// Clears the download and puts the folder machine back at its first step.
void MediaAlignment::reset()
{
    m_download->reset();
    m_folderStep = 0;
}

bool MediaAlignment::slotTelechargerFichier(const QString &DossierLocal, const QString &FichierAtelecharge,
                                            const QString &DossierFTP, const QString &FichierCHK)
{
    return m_download->fetch(this, DossierLocal, FichierAtelecharge, DossierFTP, FichierCHK);
}

void MediaAlignment::setExpectedSize(qint64 bytes) { m_download->setExpectedSize(bytes); }
void MediaAlignment::setQuotaBytes(qint64 bytes) { m_download->setQuotaBytes(bytes); }
bool MediaAlignment::lastWasCurrent() const { return m_download->lastWasCurrent(); }
QString MediaAlignment::refusedPath() const { return m_download->refusedPath(); }
int MediaAlignment::downloadStep() const { return m_download->step(); }

bool MediaAlignment::isMediaPath(const QString &entry)
{
    return TransferPaths::isMediaPath(entry);
}

// A row reads as ';'-separated rights and is visible when any non-empty one is held, e.g. row
// "A;B" with rights ["B"] is visible, row ";" never is.
bool MediaAlignment::rowVisible(const QString &row, const QStringList &rights)
{
    if (row == QLatin1String("ADMINISTRATEUR"))
        return true;
    for (const QString &item : row.split(QLatin1Char(';'))) {
        if (!item.isEmpty() && rights.contains(item))
            return true;
    }
    return false;
}

// USERLIST, USERTYPE and PLAYPERMISSION are matched by position. An admin type, a missing
// permission table or a name not on the list returns every row of `key`; otherwise only the rows
// the user's rights reach.
QStringList MediaAlignment::UserToList(const QString &user, const QString &key)
{
    const QStringList users = rows(m_login, "USERLIST");
    const QStringList types = rows(m_login, "USERTYPE");
    const QStringList play = rows(m_login, "PLAYPERMISSION");
    const QStringList values = rows(m_media, key.toLatin1().constData());
    const int i = users.indexOf(user);

    if (i >= 0 && i < types.size()
        && (types.at(i) == QLatin1String("ADMIN") || types.at(i) == QLatin1String("ADMINISTRATEUR"))) {
        emit SignalFirstFileSize();
        return values;
    }
    const QString permission = m_media->getInfoBalise(QStringLiteral("FILEPATHPERMISSION"));
    if (permission == kNull) {
        // Only a missing table is initialised, by the media files' owner.
        const int count = rows(m_media, "FILEPATH").size();
        // The write goes through the folder's media file owner; count - 1 separators make one
        // empty row per path (3 paths give "||"), and no paths give an empty value.
        MediaFileOwner::of(m_work)->apply([this, count] {
            return m_media->setParamCrypt(m_work + QLatin1String("TEMP/MEDIA.orvex"),
                                          QStringLiteral("FILEPATHPERMISSION"),
                                          QString(qMax(0, count - 1), QLatin1Char('|')));
        });
        return values;
    }
    if (i < 0)
        return values;

    // The user's own row only; an empty right grants nothing.
    const QStringList rights = i < play.size() ? play.at(i).split(QLatin1Char(';')) : QStringList();
    const QStringList perm = permission.split(QLatin1Char('|'));
    QStringList visible;
    // Permission rows and values are paired by index and the loop stops at the shorter list. For
    // example, with permissions "ADMINISTRATEUR|X", rights ["Y"] and values [a, b, c], only a is
    // returned.
    for (int j = 0; j < perm.size() && j < values.size(); ++j) {
        if (rowVisible(perm.at(j), rights))
            visible << values.at(j);
    }
    return visible;
}

// Deletes the plain and hidden files directly in the work folder's `folder` unless `keep` holds
// "folder/name". Each failed removal sends its own note, and each removal that works is logged.
void MediaAlignment::RemoveLocalFile(const QString &folder, const QStringList &keep)
{
    // The folder itself always stays.
    const QDir dir(m_work + folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (keep.contains(folder + QLatin1Char('/') + name))
            continue;
        if (!QFile::remove(dir.filePath(name)))
            emit signalNote(MachineNote(MachineNote::MediaNotRemoved));
        else
            ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Média retiré: ") + folder + QLatin1Char('/') + name);
    }
}

// Called once per tick, returns false while working and true once every missing folder was asked
// for, resetting to step 0 for the next run.
bool MediaAlignment::checkCreateFolderFtp()
{
    switch (m_folderStep) {
    case 0:
    case 1:
    case 2:
        // Steps 0 to 2 all start over; any of VIDEO, IMAGE, TEXT already in the box list is
        // dropped, so with IMAGE listed, VIDEO and TEXT each take one pass of steps 4 to 6.
        m_pending = QStringList{QStringLiteral("VIDEO"), QStringLiteral("IMAGE"), QStringLiteral("TEXT")};
        for (const QString &known : m_api->lists()->boxList())
            m_pending.removeAll(known);
        m_folderStep = 3;
        return false;
    case 3:
        m_folderStep = m_pending.isEmpty() ? 100 : 4;
        return false;
    case 4:
        m_api->createDirHttp(m_pending.first());
        m_folderStep = 5;
        return false;
    case 5:
        // Stays at step 5 until the API's done flag 7 reports the creation request finished.
        if (m_api->doneFlag(7))
            m_folderStep = 6;
        return false;
    case 6:
        // The created folder leaves the queue and step 3 decides between the next one and the end
        // (step 100, handled by default).
        m_pending.removeFirst();
        m_folderStep = 3;
        return false;
    default:
        m_folderStep = 0;
        return true;
    }
}
