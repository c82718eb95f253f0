/*
 * Carries out the console's file operations: listing, downloading, uploading, renaming, deleting,
 * creating folders and polling box status, over HTTP against m_base or, in local mode, on a folder
 * tree under m_localPath. Each public call clears its done flag, refuses paths TransferPaths
 * rejects, then runs a local variant or builds a URL for send(), which tracks the reply as an
 * HttpRequest in m_requests. httpFinished() judges the reply, renames a downloaded side file over
 * its target, and ends in fail() or complete(), which set results and flags and emit the signals
 * callers wait on. A download needs openTransferFile() first.
 */
#include "HttpFileApi.h"

#include "AppGlobals.h"
#include "ClassLog.h"
#include "ClassParamS.h"
#include "FetchedFileCheck.h"
#include "HttpRequest.h"
#include "FileReplace.h"
#include "LocalWriteError.h"
#include "SideFiles.h"
#include "TransferLists.h"
#include "TransferPaths.h"
#include "classVersion.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QUrl>
#include <QUuid>


namespace {

// Log channel name passed to ClassLog for every line this class writes; it also prefixes the debug
// copy of error lines.
const QString kLog = QStringLiteral("OrvexLog");

// Text before the first NUL byte, or the whole array when there is none, decoded as UTF-8; used
// for log lines and the stored status text.
QString beforeZero(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

// Log line complete() writes on success; an operation outside the switch gives an empty line.
const char *successLine(int operation)
{
    switch (operation) {
    case HttpFileApi::OpScan: return "HTTPSCAN-->OK";
    case HttpFileApi::OpDownload: return "HTTPGETFILE-->OK";
    case HttpFileApi::OpUpload: return "HTTPPUTFILE-->OK";
    case HttpFileApi::OpRename: return "HTTPRENAMEDIR-->OK";
    case HttpFileApi::OpDeleteFile: return "HTTPREMOVEFILE-->OK";
    case HttpFileApi::OpDeleteDir: return "HTTPREMOVEDIR-->OK";
    case HttpFileApi::OpCreateDir: return "HTTPCREATEDIR-->OK";
    case HttpFileApi::OpStatus: return "HTTPSTATUSBOX-->OK";
    }
    return "";
}

// Parameter files hold kilobytes; media and other files have their own bounds.
bool isParamFile(const QString &name)
{
    // Only the last suffix counts, case-insensitively: "PLAYER.ORVEX" and "notes.txt" match,
    // "clip.mp4" and a name without a dot do not.
    const QString suffix = QFileInfo(name).suffix().toLower();
    return suffix == QLatin1String("orvex") || suffix == QLatin1String("txt") || suffix == QLatin1String("html");
}

QString absolute(const QString &path)
{
    // Cleaned absolute form, so two spellings of the same file compare equal in send() and
    // httpFinished().
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Whether `text` holds a JSON object or array that closes: a body cut off
// inside it never does.
bool closesJson(const QByteArray &text)
{
    // Depth counts open braces and brackets; a quote only starts a string inside them, so any text
    // before the first brace is skipped.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"' && depth > 0) {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0 && --depth == 0) {
            // Returns as soon as depth falls back to zero, and bytes after that are not read.
            // Example: {"a":"}"} is true because the brace inside the string is skipped, while
            // {"a":[1,2] is false.
            return true;
        }
    }
    return false;
}

// Why a status answer is not one: a page put in its place (a proxy's, a
// portal's), or a body without a length that breaks off, as a broken
// chunked body does (Qt reads a chunk size it cannot parse as the end).
QString refusedStatus(QByteArray text, bool lengthKnown)
{
    // A UTF-8 byte order mark would otherwise hide a leading '<' or '{'.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = text.trimmed();
    // An empty answer is accepted only when a Content-Length was announced.
    if (text.isEmpty())
        return lengthKnown ? QString() : QStringLiteral("état des boîtiers vide sans longueur annoncée");
    // Only the first 16 bytes are compared, lowercased, so both "<HTML>" and "<!DOCTYPE html>" are
    // caught.
    const QByteArray start = text.left(16).toLower();
    if (start.startsWith("<!doctype") || start.startsWith("<html"))
        return QStringLiteral("page HTML reçue à la place de l'état des boîtiers");
    // A body with an announced length is checked against it in httpFinished, so only a body
    // without one must close its JSON here. An empty return means the answer is accepted.
    if (!lengthKnown && !closesJson(text))
        return QStringLiteral("état des boîtiers incomplet");
    return QString();
}

} // namespace

// m_knownSizes starts as a table of its own; copyConfiguration() can replace it with another
// instance's so that both use one table.
HttpFileApi::HttpFileApi(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_lists(new TransferLists(this))
    , m_knownSizes(QSharedPointer<QHash<QString, qint64>>::create())
    , m_base(classVersion().NomDeDomaine())
{
    // Box presence found by the lists is passed on unchanged as this object's signal.
    connect(m_lists, &TransferLists::signalPresenceBox, this, &HttpFileApi::signalPresenceBox);
    // Without ApplicationPath, the work folder comes from ClassParamS::getNewPath with an empty
    // argument.
    setWorkFolder(ApplicationPath.isEmpty() ? ClassParamS::getNewPath(QString()) : ApplicationPath);
}

HttpFileApi::~HttpFileApi()
{
    // Before the manager goes: requests, finished ones waiting for their
    // deleteLater too, still refer to its replies.
    abortAll();
    // This also reaches requests already taken out of m_requests and waiting for deleteLater; Qt
    // drops the pending deletion of an object destroyed first.
    qDeleteAll(findChildren<HttpRequest *>(QString(), Qt::FindDirectChildrenOnly));
}

void HttpFileApi::setAccountFolder(const QString &ftpPath)
{
    m_ftpPath = ftpPath;
}

void HttpFileApi::setLocalMode(bool local, const QString &localPath)
{
    m_local = local;
    m_localPath = localPath;
}

void HttpFileApi::setBaseUrl(const QString &url)
{
    m_base = url;
}

void HttpFileApi::setWorkFolder(const QString &folder)
{
    m_workFolder = folder;
    // The folder is joined without a separator, so it is expected to end in one; an empty folder
    // clears the media index path.
    m_lists->setMediaIndex(folder.isEmpty() ? QString() : folder + QLatin1String("TEMP/MEDIA.orvex"));
}

bool HttpFileApi::doneFlag(int index) const
{
    // An index outside 0..DoneFlagCount-1 reads as false, and setDoneFlag ignores it.
    return index >= 0 && index < DoneFlagCount && m_flags[index];
}

void HttpFileApi::setDoneFlag(int index, bool value)
{
    if (index >= 0 && index < DoneFlagCount)
        m_flags[index] = value;
}

bool HttpFileApi::lastSucceeded(int operation) const
{
    // Operations are numbered 0 to OpStatus; any other value reads as not succeeded.
    return operation >= 0 && operation <= OpStatus && m_lastOk[operation];
}

void HttpFileApi::setStatusLabel(const QString &text)
{
    // This object owns the label: the panel shows only what comes from here.
    if (text == m_statusLabel)
        return;
    m_statusLabel = text;
    // The signal fires only on a real change, so repeating the same text emits nothing.
    emit signalStatusLabel(text);
}

QString HttpFileApi::sideFile(const QString &path)
{
    return SideFiles::of(path);
}

bool HttpFileApi::openTransferFile(const QString &path, QString *error)
{
    discardPendingFile();
    // As QSaveFile does: a link stays, the file it points to is replaced.
    QFileInfo target(path);
    // At most 32 links are followed, which ends a cycle of links.
    for (int depth = 0; depth < 32 && target.isSymLink(); ++depth)
        target.setFile(target.symLinkTarget());
    if (target.isDir()) {
        // Nothing can take a folder's place.
        if (error)
            *error = QStringLiteral("file to open is a directory");
        return false;
    }
    // Data goes into the side file of the resolved target; the target itself is replaced only
    // after the whole download has been checked.
    m_pendingFile = new QFile(sideFile(target.filePath()));
    m_pendingTarget = target.filePath();
    // Truncate empties a side file left behind by an earlier attempt.
    if (m_pendingFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    if (error)
        *error = m_pendingFile->errorString();
    delete m_pendingFile;
    m_pendingFile = nullptr;
    m_pendingTarget.clear();
    return false;
}

QFile *HttpFileApi::takeTransferFile(QString *target)
{
    // Hands the open file and its ownership to the caller and leaves nothing pending; target must
    // not be null, and it comes back empty when no file was open.
    QFile *file = m_pendingFile;
    *target = m_pendingTarget;
    m_pendingFile = nullptr;
    m_pendingTarget.clear();
    return file;
}

void HttpFileApi::discardPendingFile()
{
    if (m_pendingFile) {
        const QString side = m_pendingFile->fileName();
        delete m_pendingFile;
        // The QFile is deleted first so the file is closed before it is removed from disk.
        QFile::remove(side);
    }
    m_pendingFile = nullptr;
    m_pendingTarget.clear();
}

QString HttpFileApi::account() const
{
    return TransferPaths::accountFolder(m_ftpPath);
}

void HttpFileApi::log(const QString &text) const
{
    ClassLog().log(kLog, text);
}

QString HttpFileApi::relativeToWork(const QString &path) const
{
    QString work = QDir::cleanPath(m_workFolder);
    if (!work.endsWith(QLatin1Char('/')))
        work += QLatin1Char('/');
    QString relative = QDir::cleanPath(path);
    // QString::remove drops every occurrence of the prefix, not only a leading one. Example: work
    // "/data/app" and path "/data/app/TEMP/a.orvex" give "TEMP/a.orvex".
    return relative.remove(work);
}

bool HttpFileApi::refused(int operation, const QString &path, bool allowed)
{
    if (allowed)
        return false;
    // A refusal goes through fail(), which also runs complete(), so the done flag is set and the
    // signals fire as for any other failure.
    fail(operation, QStringLiteral("chemin refusé: ") + TransferPaths::encode(path));
    return true;
}

void HttpFileApi::scanFile(QString path)
{
    // Done flag 4 belongs to the scan; complete() sets it again.
    m_flags[4] = false;
    if (refused(OpScan, path, TransferPaths::isServerPath(path, account())))
        return;
    if (m_local) {
        localScan(path);
        return;
    }
    const QString url = TransferPaths::scanUrl(m_base, account(), path);
    send(OpScan, url, QLatin1String("scanFile->URL:") + TransferPaths::maskUrl(url, m_base));
}

void HttpFileApi::setNetworkAccessManager(QNetworkAccessManager *manager)
{
    // A null manager, or the one already in use, is ignored.
    if (!manager || manager == m_manager)
        return;
    // Requests in flight hold replies of the old manager, so they are aborted before it is
    // deleted; a shared manager is dropped so the new one is used.
    abortAll();
    m_shared.clear();
    // This object takes ownership of the new manager.
    manager->setParent(this);
    delete m_manager;
    m_manager = manager;
}

QNetworkAccessManager *HttpFileApi::manager() const
{
    // A manager shared through copyConfiguration takes precedence over this object's own while it
    // is set.
    return m_shared ? m_shared.data() : m_manager;
}

void HttpFileApi::copyConfiguration(const HttpFileApi &other)
{
    m_ftpPath = other.m_ftpPath;
    m_local = other.m_local;
    m_localPath = other.m_localPath;
    m_base = other.m_base;
    setWorkFolder(other.m_workFolder);
    m_stallMs = other.m_stallMs;
    m_deadline = other.m_deadline;
    // The other object's manager is shared rather than copied, and so is its known-size table, so
    // sizes either object learns bound the other's next download.
    m_shared = other.manager();
    m_knownSizes = other.m_knownSizes;
}

qint64 HttpFileApi::knownFileCap(qint64 knownBytes)
{
    // Eight times the known size plus 1 MiB, never above ParamFileLimitBytes; a negative size
    // counts as 0. Example: a known 10,000 bytes gives 80,000 + 1,048,576 = 1,128,576 bytes unless
    // ParamFileLimitBytes is lower.
    return qMin(ParamFileLimitBytes, 8 * qMax<qint64>(knownBytes, 0) + 1024 * 1024);
}

QString HttpFileApi::knownKey(const QString &file) const
{
    // Only parameter files get a key; an empty key means no size is stored or looked up.
    return isParamFile(file) ? file : QString();
}

qint64 HttpFileApi::knownSize(const QString &serverPath, const QString &name) const
{
    const QString key = knownKey(TransferPaths::localDownloadPath(QString(), account(), serverPath, name));
    // -1 when the file is not a parameter file or no size has been stored for it.
    return key.isEmpty() ? -1 : m_knownSizes->value(key, -1);
}

void HttpFileApi::downloadFileHttp(QString serverPath, QString name)
{
    m_localWriteFailure.clear();
    m_flags[1] = false;
    m_downloadMissing = false;
    m_downloadTooLarge = false;
    m_downloadWriteFailed = false;
    m_downloadDamaged = false;
    // m_downloadLimit and m_downloadDeadlineMs apply to one call only: they are read and reset
    // here, so they must be set again before each download that needs them.
    qint64 limit = m_downloadLimit;
    m_downloadLimit = -1;
    const int fixedMs = m_downloadDeadlineMs;
    m_downloadDeadlineMs = -1;
    // The name is a local path when the server path is a tree path.
    const bool tree = serverPath.startsWith(QLatin1String("/zolink/zobox/"));
    // Outside a tree path the name must be a plain name; either refusal ends the call before
    // anything is sent.
    if (!TransferPaths::isDownloadPath(serverPath, account()) || (!tree && !TransferPaths::isPlainName(name))) {
        // The opened local file goes too.
        QString target;
        QFile *file = takeTransferFile(&target);
        // Passing the absolute target to fail() lets complete() remove both the side file and the
        // local copy it was to replace.
        if (file)
            target = absolute(target);
        delete file;
        fail(OpDownload, QStringLiteral("chemin refusé: ") + TransferPaths::encode(serverPath + QLatin1Char('/') + name),
             target);
        return;
    }
    if (m_local) {
        localDownload(serverPath, name);
        return;
    }
    // Debug output only; nothing below depends on it.
    qDebug().noquote() << "SSL version use for build: " + QSslSocket::sslLibraryBuildVersionString();
    qDebug().noquote() << "SSL version use for run-time: " + QString::number(QSslSocket::sslLibraryVersionNumber());
    qDebug() << QCoreApplication::libraryPaths();

    QString target;
    QFile *file = takeTransferFile(&target);
    const bool paramFile = isParamFile(name);
    // A parameter file this desk fetched or sent before, or holds a copy
    // of, has about the size it knows: more than another desk may have
    // added since is another answer than the file.
    const QString key =
        tree ? QString() : knownKey(TransferPaths::localDownloadPath(QString(), account(), serverPath, name));
    // An explicit limit wins; otherwise the size stored for this parameter file, or else the size
    // of the local copy about to be replaced, sets the cap through knownFileCap.
    if (limit < 0 && !key.isEmpty()) {
        qint64 seen = m_knownSizes->value(key, -1);
        if (seen < 0 && QFileInfo(target).isFile())
            seen = QFileInfo(target).size();
        if (seen >= 0)
            limit = knownFileCap(seen);
    }
    // A known size (a medium's, from the index, or a parameter file's) is
    // the deadline's from the start: a longer announcement is refused, not
    // waited for.
    const qint64 known = limit;
    // A parameter file with no known size still gets the general ceiling, but known stays -1, so
    // the request is given no expected size.
    if (limit < 0 && paramFile)
        limit = ParamFileLimitBytes;
    // m_ftpPath, not account(), goes into the download URL.
    QString url = TransferPaths::downloadUrl(m_base, m_ftpPath, serverPath, name);
    const QString line = QLatin1String("downloadFileHttp->URL:") + TransferPaths::maskUrl(url, m_base);
    // A file several desks write decides what is overwritten: a cache that
    // ignores the revalidation headers has never seen this URL and must ask
    // the server (which ignores the query).
    if (paramFile)
        url += QLatin1String("?nocache=") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // No file opened through openTransferFile means nowhere to write; the call fails without a
    // target, so nothing local is removed.
    if (!file) {
        log(line);
        fail(OpDownload, QStringLiteral("aucun fichier local ouvert pour ") + name);
        return;
    }
    // Hand-off fields that send() reads and clears: the fixed deadline for this request, and the
    // key under which its size is stored on success.
    m_sendDeadlineMs = fixedMs;
    m_sendServerFile = key;
    send(OpDownload, url, line, file, nullptr, limit, absolute(target), known);
}

void HttpFileApi::doUploadFileHttp(QString name, QString localFolder, QString destPath)
{
    m_localWriteFailure.clear();
    // Flag 2 marks an upload that failed and flag 3 one that ended; both are cleared for this
    // attempt.
    m_flags[2] = false;
    m_flags[3] = false;
    m_uploadFinal = false;
    const QString source = localFolder + name;
    // A control character or quote in the name has its own message below.
    const bool folderPart = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String("..");
    if (refused(OpUpload, destPath + QLatin1Char('/') + name,
                TransferPaths::isServerPath(destPath, account()) && !folderPart))
        return;

    // Files of LargeFileBytes or more are not posted here: they are handed off through
    // signalEnvoiGrosFichier, and their result comes back through endLargeUpload.
    if (QFileInfo(source).size() >= LargeFileBytes && !m_local) {
        m_largeName = name;
        m_largeFolder = destPath;
        m_largeLocal = localFolder;
        m_flags[0] = false;
        log(QLatin1String("doUploadFileHttp->FTP:") + name);
        // m_largePending is true only when a slot is connected to the signal; endLargeUpload
        // clears it.
        m_largePending = isSignalConnected(QMetaMethod::fromSignal(&HttpFileApi::signalEnvoiGrosFichier));
        emit signalEnvoiGrosFichier(name, destPath);
        return;
    }
    if (m_local) {
        localUpload(name, localFolder, destPath);
        return;
    }

    const QString url = TransferPaths::uploadUrl(m_base, account(), destPath);
    const QString line = QLatin1String("doUploadFileHttp->URL:") + TransferPaths::maskUrl(url, m_base)
        + QLatin1String("NAMEFILE:") + name;
    // The name goes into a quoted multipart header.
    for (const QChar c : name) {
        // Characters below 0x20 and double quotes are refused; anything else, non-ASCII included,
        // is sent as it is.
        if (c.unicode() < 0x20 || c == QLatin1Char('"')) {
            // One log line, whatever the name holds.
            log(QString(line).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            setStatusLabel(tr("Nom de fichier refusé: %1").arg(name.simplified()));
            fail(OpUpload, QStringLiteral("nom de fichier refusé"));
            return;
        }
    }

    const QString readPath = source.contains(QLatin1String("/CONNEXION.txt"))
        ? localFolder + QLatin1String("CONNEXION.txt") : source;
    auto *file = new QFile(readPath);
    if (!file->open(QIODevice::ReadOnly)) {
        // Posting nothing would leave an empty file on the server.
        const QString reason = file->errorString();
        delete file;
        log(line);
        setStatusLabel(tr("Impossible de lire le fichier %1.").arg(name));
        fail(OpUpload, QStringLiteral("lecture impossible de ") + readPath + QLatin1String(": ") + reason);
        return;
    }

    auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QVariant(QLatin1String("form-data; name=\"file\"; filename=\"") + name + QLatin1Char('"')));
    part.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
    part.setBodyDevice(file);
    // The file belongs to the multipart body, which send() parents to the reply, so the file lives
    // as long as the body.
    file->setParent(body);
    body->append(part);

    setStatusLabel(tr("Envoi du fichier %1...").arg(name));
    // The file's size is stored under this key once the server accepts the upload, so the next
    // download of the same parameter file is bounded by it.
    m_sendServerFile = knownKey(TransferPaths::localUploadPath(QString(), account(), destPath, name));
    // The reply is bounded by ReplyLimitBytes, and the file size is passed as the byte count the
    // request expects.
    send(OpUpload, url, line, nullptr, body, ReplyLimitBytes, QString(), file->size());
}

void HttpFileApi::renameDirFileHttp(QString oldPath, QString newPath)
{
    m_flags[8] = false;
    // Nothing to rename from or to: nothing is sent and the flag stays clear.
    if (oldPath.isEmpty() || newPath.isEmpty())
        return;
    // Both ends must be server paths and neither may be a fixed tree path, so the program's
    // folders can be neither renamed nor replaced by a rename.
    if (refused(OpRename, oldPath + QLatin1String(" -> ") + newPath,
                TransferPaths::isServerPath(oldPath) && TransferPaths::isServerPath(newPath)
                    && !TransferPaths::isFixedTreePath(oldPath) && !TransferPaths::isFixedTreePath(newPath)))
        return;
    if (m_local) {
        localFolderCommand(OpRename, oldPath, newPath);
        return;
    }
    const QString url = TransferPaths::renameUrl(m_base, account(), oldPath, newPath);
    send(OpRename, url, QLatin1String("renameDirFileHttp->URL:") + TransferPaths::maskUrl(url, m_base));
}

void HttpFileApi::deleteFileHttp(QString path)
{
    treeCommand(OpDeleteFile, 6, path, TransferPaths::deleteFileUrl(m_base, account(), path), "deleteFileHttp");
}

void HttpFileApi::deleteDirHttp(QString path)
{
    treeCommand(OpDeleteDir, 9, path, TransferPaths::deleteDirUrl(m_base, account(), path), "deleteDirHttp");
}

void HttpFileApi::createDirHttp(QString path)
{
    treeCommand(OpCreateDir, 7, path, TransferPaths::createDirUrl(m_base, account(), path), "createDirHttp");
}

void HttpFileApi::treeCommand(int operation, int flag, const QString &path, const QString &url, const char *name)
{
    // The flag depends on the operation: 6 for deleting a file, 9 for deleting a folder, 7 for
    // creating one.
    m_flags[flag] = false;
    // The account folder itself and the program's own folders are never touched.
    if (refused(operation, path, !path.isEmpty() && TransferPaths::isServerPath(path) && !TransferPaths::isFixedTreePath(path)))
        return;
    if (m_local) {
        localFolderCommand(operation, path);
        return;
    }
    send(operation, url, QLatin1String(name) + QLatin1String("->URL:") + TransferPaths::maskUrl(url, m_base));
}

void HttpFileApi::statusCompte(QString accountName)
{
    // Flag 10 belongs to the status poll. The account name comes from the caller, not from
    // m_ftpPath, and no path check applies.
    m_flags[10] = false;
    const QString url = TransferPaths::statusUrl(m_base, accountName);
    send(OpStatus, url, QLatin1String("StatusCompte->URL:") + TransferPaths::maskUrl(url, m_base));
}

void HttpFileApi::abortAll()
{
    // The list is copied and cleared first, so a finished signal raised while a request is
    // abandoned finds it gone, and httpFinished ignores it.
    const QList<HttpRequest *> requests = m_requests;
    m_requests.clear();
    for (HttpRequest *request : requests) {
        // The side file's name is read before the request is deleted; the side file is then
        // removed so no partial download stays on disk.
        const QString side = request->file() ? request->file()->fileName() : QString();
        request->abandon();
        delete request;
        if (!side.isEmpty())
            QFile::remove(side);
    }
    // A file opened for a download that has not started yet is discarded too.
    discardPendingFile();
}

void HttpFileApi::abort(int operation)
{
    const QList<HttpRequest *> requests = m_requests;
    for (HttpRequest *request : requests) {
        // Unlike abortAll, requests of other operations keep running.
        if (request->operation() != operation)
            continue;
        m_requests.removeOne(request);
        const QString file = request->file() ? request->file()->fileName() : QString();
        request->abandon();
        delete request;
        if (!file.isEmpty())
            QFile::remove(file);
    }
    if (operation == OpDownload)
        discardPendingFile();
}

void HttpFileApi::send(int operation, const QString &url, const QString &logLine, QFile *file,
                       QHttpMultiPart *body, qint64 limit, const QString &replaced, qint64 bytes)
{
    log(logLine);
    // StrictMode rejects characters not allowed in an encoded URL instead of repairing them; a URL
    // without a scheme or host is refused too.
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    if (!target.isValid() || target.scheme().isEmpty() || target.host().isEmpty()) {
        const QString reason = target.errorString().isEmpty() ? QStringLiteral("no scheme or host")
                                                              : target.errorString();
        // The caller handed over the file and the body, so they are deleted here; the hand-off
        // fields are reset so they cannot carry over into the next send.
        delete file;
        delete body;
        m_sendDeadlineMs = -1;
        m_sendServerFile.clear();
        emit signalInvalidUrl(url, reason);
        // Qt's reason quotes the URL: masked like the URL itself.
        fail(operation, TransferPaths::maskUrl(QLatin1String("URL invalide: ") + url + QLatin1String(": ") + reason, m_base),
             replaced);
        return;
    }

    // A request sent again (a retry after a time-out) replaces the one still
    // in flight: two replies must not fill the same list or file.
    const QString targetFile = file ? absolute(file->fileName()) : QString();
    // The loop runs over a copy because matching entries are removed from m_requests inside it.
    const QList<HttpRequest *> requests = m_requests;
    for (HttpRequest *old : requests) {
        if (old->operation() != operation)
            continue;
        const QString oldFile = old->file() ? absolute(old->file()->fileName()) : QString();
        // A request matches when it has the same operation and either asks for the same URL or
        // writes the same local file.
        if (old->url() != url && (targetFile.isEmpty() || oldFile != targetFile))
            continue;
        log(QStringLiteral("Requête remplacée: ") + TransferPaths::maskUrl(old->url(), m_base));
        m_requests.removeOne(old);
        old->abandon();
        // When both requests write the same side file, that file stays because the new request
        // writes into it; a different old side file is removed.
        if (!oldFile.isEmpty() && oldFile != targetFile)
            QFile::remove(oldFile);
        // Now out of m_requests, a late finished signal from it is ignored by httpFinished.
        old->deleteLater();
    }

    QNetworkRequest request(target);
    // Otherwise Qt asks for gzip and inflates out of sight, without bound.
    request.setRawHeader("Accept-Encoding", "identity");
    // A cache or proxy on the way must ask the server again: a copy it kept
    // from before another console's upload would be taken for the file now,
    // merged and sent back over the newer one.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A body means a POST, which only uploads use; every other operation is a GET with its
    // parameters in the URL.
    QNetworkReply *reply = body ? manager()->post(request, body) : manager()->get(request);
    // Parented to the reply, the multipart body and the file it owns live as long as the reply.
    if (body)
        body->setParent(reply);
    const HttpRequest::Progress progress = operation == OpDownload ? HttpRequest::Progress::Download
        : operation == OpUpload                                    ? HttpRequest::Progress::Upload
                                                                   : HttpRequest::Progress::None;
    // A fixed deadline from downloadFileHttp replaces m_deadline for this request only, and is
    // reset at once.
    const TransferDeadline deadline = m_sendDeadlineMs >= 0 ? TransferDeadline{m_sendDeadlineMs, 0} : m_deadline;
    m_sendDeadlineMs = -1;
    auto *pending = new HttpRequest(operation, url, reply, file, progress, m_stallMs, limit, deadline, bytes, this);
    pending->setTarget(replaced);
    // Only an upload knows its byte count at this point; a download's is left at -1 here.
    pending->setServerFile(m_sendServerFile, operation == OpUpload ? bytes : -1);
    m_sendServerFile.clear();
    connect(pending, &HttpRequest::finished, this, &HttpFileApi::httpFinished);
    connect(pending, &HttpRequest::progress, this, &HttpFileApi::signalProgress);
    m_requests << pending;
}

void HttpFileApi::httpFinished(HttpRequest *request)
{
    // A request that was abandoned, replaced or aborted is no longer listed, so its late signal is
    // ignored.
    if (!m_requests.removeOne(request))
        return;
    // Deleted later, so the reply and body stay readable until this function returns.
    request->deleteLater();

    const int operation = request->operation();
    QNetworkReply *reply = request->reply();
    if (operation == OpDownload) {
        // Set before any check, so after a failed download callers can tell a missing file, a
        // write failure and an oversized answer apart.
        m_downloadMissing = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 404;
        m_downloadWriteFailed = request->writeFailed() && request->file();
        m_downloadTooLarge = request->tooLarge();
    }
    const QString side = request->file() ? absolute(request->file()->fileName()) : QString();
    const QString file = request->target();

    // The first cause found is kept, in this order: the request's own failure, then Qt's network
    // error, then the HTTP status and length checks.
    QString why = request->failure();
    if (why.isEmpty() && reply->error() != QNetworkReply::NoError) {
        why = reply->errorString();
    } else if (why.isEmpty()) {
        // Redirections are not followed: a 3xx body is not the answer.
        const QVariant statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusCode.toInt();
        // Qt sends a request again when its connection drops before the
        // answer; a delete sent twice finds the second time nothing left.
        const bool alreadyGone = status == 404 && (operation == OpDeleteFile || operation == OpDeleteDir);
        if (alreadyGone)
            log(QStringLiteral("Déjà supprimé sur le serveur: ") + TransferPaths::maskUrl(request->url(), m_base));
        else if (!statusCode.isValid())
            why = QStringLiteral("connexion fermée sans réponse HTTP");
        else if (status < 200 || status > 299)
            why = QStringLiteral("HTTP %1").arg(status);
        // A connection that drops mid-body can end the reply without an
        // error: the announced length tells.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Example: Content-Length 5000 with 3200 bytes received gives "réponse incomplète: 3200
        // octets sur 5000".
        if (why.isEmpty() && !alreadyGone && length.isValid() && request->received() != length.toLongLong())
            why = QStringLiteral("réponse incomplète: %1 octets sur %2")
                      .arg(request->received())
                      .arg(length.toLongLong());
        // Qt takes a chunk size it cannot read for the last chunk: a file
        // without its length has no end that can be checked.
        if (why.isEmpty() && operation == OpDownload && !length.isValid())
            why = QStringLiteral("fichier reçu sans longueur annoncée");
    }
    // A write failure without its own failure text overrides any earlier cause; with no file, it
    // means the reply grew past its limit.
    if (request->writeFailed() && request->failure().isEmpty())
        why = request->file() ? QStringLiteral("écriture impossible: ") + LocalWriteError::reason(*request->file())
                              : QStringLiteral("réponse trop longue");

    if (why.isEmpty()) {
        const QByteArray body = request->body();
        if (operation == OpScan) {
            bool parsed = false;
            // A list that cannot be parsed fails the scan rather than giving an empty list.
            const QStringList names = TransferLists::transArrayToList(body, &parsed);
            if (!parsed) {
                why = QStringLiteral("réponse de liste illisible");
            } else {
                m_lists->addToListHttp(names);
                log(QLatin1String("Scan Data=") + beforeZero(body));
            }
        } else if (operation == OpStatus) {
            // Bytes after a NUL are left out of the check, just as beforeZero leaves them out of
            // the stored text.
            const int end = body.indexOf('\0');
            why = refusedStatus(end < 0 ? body : body.left(end),
                                reply->header(QNetworkRequest::ContentLengthHeader).isValid());
            if (why.isEmpty()) {
                m_statusText = beforeZero(body);
                log(QLatin1String("Status Box=") + m_statusText);
            }
        } else if (!body.isEmpty()) {
            qDebug().noquote() << "Lire Data=" + QString::fromUtf8(body.left(4096));
        }
    }

    // Only a whole, checked download takes the place of the local copy.
    if (why.isEmpty() && operation == OpDownload && !side.isEmpty() && !file.isEmpty()) {
        why = FetchedFileCheck::problem(side, file);
        m_downloadDamaged = !why.isEmpty();
    }
    QString error;
    // Only now is the side file renamed over the target; a failed rename counts as a write failure
    // for a download.
    if (why.isEmpty() && !side.isEmpty() && !file.isEmpty() && !FileReplace::rename(side, file, &error)) {
        why = QStringLiteral("écriture impossible: ") + error;
        m_downloadWriteFailed = operation == OpDownload;
    }

    if (!why.isEmpty()) {
        // The status poll runs behind the user's work: its label is not its own.
        if (request->tooSlow() && operation != OpStatus)
            setStatusLabel(TransferDeadline::tooSlowText());
        if (request->tooLarge() && operation == OpDownload) {
            // The server's name: the local copy may be a side file.
            const QString name = QUrl::fromEncoded(request->url().toUtf8()).fileName();
            setStatusLabel(tooLargeText(name));
            fail(operation, why, file, tooLargeText(name));
            return;
        }
        // Qt's text names the host: the user is told the server's status.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fail(operation, why, file, status > 299 ? QStringLiteral("HTTP %1").arg(status) : QString());
        return;
    }
    // The key was set in downloadFileHttp or doUploadFileHttp, and only for parameter files; the
    // byte count comes from the request.
    if (!request->serverFile().isEmpty())
        m_knownSizes->insert(request->serverFile(), request->serverBytes());
    complete(operation, true, file);
    qDebug() << "--Finish--";
}

QString HttpFileApi::tooLargeText(const QString &name)
{
    return tr("Le serveur annonce pour %1 une taille que ce fichier ne peut pas avoir: le téléchargement a été "
              "abandonné.")
        .arg(name);
}

void HttpFileApi::fail(int operation, const QString &why, const QString &file, const QString &shown)
{
    // The status poll has no local variant, so its errors are always labelled as HTTP ones.
    const QString line = (m_local && operation != OpStatus ? QLatin1String("------->Erreur locale:")
                                                           : QLatin1String("------->Http Erreur:"))
        + why;
    log(line);
    qDebug().noquote() << kLog + line;
    // The text kept for the user is the shown text when one is given, otherwise why with the base
    // URL masked.
    if (operation >= 0 && operation <= OpStatus)
        m_lastFailure[operation] = shown.isEmpty() ? TransferPaths::maskUrl(why, m_base) : shown;
    complete(operation, false, file);
}

QString HttpFileApi::lastFailure(int operation) const
{
    return operation >= 0 && operation <= OpStatus ? m_lastFailure[operation] : QString();
}

void HttpFileApi::endLargeUpload(bool ok)
{
    // Mirrors complete()'s upload branch for files sent through signalEnvoiGrosFichier: flags 2
    // and 3, the retry count and signalTransferEnded. Here signalPutFileFinish fires only on
    // success, and m_uploadFinal is set only on failure.
    m_largePending = false;
    m_lastOk[OpUpload] = ok;
    m_uploadFinal = !ok;
    if (!ok)
        m_flags[2] = true;
    m_flags[3] = true;
    m_retries = 0;
    if (ok)
        emit signalPutFileFinish();
    emit signalTransferEnded(OpUpload, ok);
}

void HttpFileApi::complete(int operation, bool ok, const QString &file)
{
    if (ok)
        log(QLatin1String(successLine(operation)));
    if (operation >= 0 && operation <= OpStatus) {
        m_lastOk[operation] = ok;
        if (ok)
            m_lastFailure[operation].clear();
    }

    switch (operation) {
    case OpScan:
        m_flags[4] = true;
        // A failed scan reports an empty list rather than the one held before.
        emit signalListFichier(ok ? m_lists->transferFiles() : QStringList());
        break;
    case OpDownload:
        // A failed download leaves no file behind: neither its side file
        // nor the copy it was to replace, which the machines take for the
        // sign of a failure.
        if (!ok && !file.isEmpty()) {
            QFile::remove(sideFile(file));
            QFile::remove(file);
        }
        m_flags[1] = true;
        m_retries = 0;
        if (ok)
            setStatusLabel(QString());
        emit signalGetFileFinish();
        // Listeners get the path, relative to the work folder, of the local file that was removed.
        if (!ok && !file.isEmpty())
            emit signalSupprimerFichier(relativeToWork(file));
        break;
    case OpUpload:
        if (!ok)
            m_flags[2] = true;
        m_flags[3] = true;
        m_retries = 0;
        if (ok)
            setStatusLabel(QString());
        emit signalPutFileFinish();
        break;
    case OpRename:
        m_flags[8] = true;
        m_retries = 0;
        break;
    case OpDeleteFile:
        m_flags[6] = true;
        m_retries = 0;
        break;
    case OpDeleteDir:
        m_flags[9] = true;
        m_retries = 0;
        break;
    case OpCreateDir:
        m_flags[7] = true;
        m_retries = 0;
        if (!ok)
            qDebug() << "HTTPCREATEDIR-->NOT OK";
        emit signalMkdirFinish();
        break;
    case OpStatus:
        m_flags[10] = true;
        break;
    }
    emit signalTransferEnded(operation, ok);
}

QString HttpFileApi::localRoot(const QString &path) const
{
    // Local mode keeps to the account's own folder, like the server does;
    // only the program's fixed folders lie outside it.
    if (TransferPaths::isDownloadPath(path, account()) && path.startsWith(QLatin1String("/zolink/zobox/")))
        return QDir::cleanPath(m_localPath);
    // Any other path is confined to the account's local folder.
    return TransferPaths::localPath(m_localPath, account(), QString());
}

void HttpFileApi::localScan(const QString &path)
{
    const QString folder = TransferPaths::localScanPath(m_localPath, account(), path);
    log(QLatin1String("scanFile->URL:") + folder);
    // The folder must lie inside the local root for that path, as it would on the server.
    if (!TransferPaths::isInside(localRoot(path), folder)) {
        fail(OpScan, QStringLiteral("chemin refusé: ") + folder);
        return;
    }
    const QDir dir(folder);
    if (!dir.exists()) {
        fail(OpScan, QLatin1String("dossier absent: ") + folder);
        return;
    }
    // Entries are listed unsorted, hidden and system ones included.
    m_lists->addToListHttp(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::NoSort));
    complete(OpScan, true);
}

void HttpFileApi::localDownload(const QString &serverPath, const QString &name)
{
    const QString source = TransferPaths::localDownloadPath(m_localPath, account(), serverPath, name);
    log(QLatin1String("downloadFileHttp->URL:") + source);
    qDebug().noquote() << "URL LOCAL:" + source;

    QString target;
    QFile *file = takeTransferFile(&target);
    if (!file) {
        fail(OpDownload, QStringLiteral("aucun fichier local ouvert pour ") + name);
        return;
    }
    const QString side = file->fileName();
    // Deleting the QFile closes the opened side file, which is then removed and written again by
    // copyInto.
    delete file;
    if (!TransferPaths::isInside(localRoot(serverPath), source)) {
        fail(OpDownload, QStringLiteral("chemin refusé: ") + source, target);
        return;
    }
    // As from the server: the local copy is replaced once the new one is whole.
    QFile::remove(side);
    if (!QFileInfo(source).isFile()) {
        // A missing source is reported as missing; a source that exists but is not a file counts
        // as a write failure.
        m_downloadMissing = !QFileInfo::exists(source);
        m_downloadWriteFailed = !m_downloadMissing;
        fail(OpDownload, QLatin1String("copie impossible de ") + source, target);
        return;
    }
    QString error;
    if (!LocalWriteError::copyInto(source, side, &error)) {
        m_downloadWriteFailed = true;
        m_localWriteFailure = LocalWriteError::text(target, error);
        fail(OpDownload, QLatin1String("copie impossible de ") + source + QLatin1String(": ") + error, target);
        return;
    }
    // The fresh copy is checked against the target it is to replace, as httpFinished does for
    // server downloads.
    const QString damaged = FetchedFileCheck::problem(side, target);
    if (!damaged.isEmpty()) {
        m_downloadDamaged = true;
        fail(OpDownload, damaged, target);
        return;
    }
    if (!FileReplace::rename(side, target, &error)) {
        m_downloadWriteFailed = true;
        m_localWriteFailure = LocalWriteError::text(target, error);
        fail(OpDownload, QLatin1String("remplacement impossible de ") + target + QLatin1String(": ") + error, target);
        return;
    }
    complete(OpDownload, true, target);
}

void HttpFileApi::localUpload(const QString &name, const QString &localFolder, const QString &destPath)
{
    const QString source = localFolder + name;
    const QString target = TransferPaths::localUploadPath(m_localPath, account(), destPath, name);
    log(QLatin1String("doUploadFileHttp->URL:") + target + QLatin1String("NAMEFILE:") + name);
    if (!TransferPaths::isInside(localRoot(destPath), target)) {
        fail(OpUpload, QStringLiteral("chemin refusé: ") + target);
        return;
    }
    // The copy in place is only replaced once the new one is whole.
    if (!QFileInfo(source).isFile()) {
        fail(OpUpload, QLatin1String("fichier absent: ") + source);
        return;
    }
    // The folder holds the old file or the new one at every moment: the
    // boxes and the other consoles read it at any time.
    const QString partial = sideFile(target);
    // A side file left by an earlier attempt is removed first.
    QFile::remove(partial);
    QString error;
    // Copy, then rename: a failure at either step removes the side file and leaves the target as
    // it was.
    if (!LocalWriteError::copyInto(source, partial, &error) || !FileReplace::rename(partial, target, &error)) {
        QFile::remove(partial);
        m_localWriteFailure = LocalWriteError::text(target, error);
        fail(OpUpload, QLatin1String("copie impossible vers ") + target + QLatin1String(": ") + error);
        return;
    }
    complete(OpUpload, true);
}

void HttpFileApi::localFolderCommand(int operation, const QString &path, const QString &newPath)
{
    const QString target = TransferPaths::localPath(m_localPath, account(), path);
    const QString renamed = TransferPaths::localPath(m_localPath, account(), newPath);
    switch (operation) {
    case OpRename:
        log(QLatin1String("renameDirFileHttp->URLOld:") + target + QLatin1String(" URLNew:") + renamed);
        break;
    case OpDeleteFile:
        log(QLatin1String("deleteFileHttp->URL:") + target);
        break;
    case OpDeleteDir:
        log(QLatin1String("deleteDirHttp->URL:") + target);
        break;
    default:
        log(QLatin1String("createDirHttp->URL:") + target);
        break;
    }
    // Every folder command keeps to the account's local folder; renaming or deleting that folder
    // itself is refused, but creating it is allowed.
    const QString root = localRoot(QString());
    if (!TransferPaths::isInside(root, target) || (operation == OpRename && !TransferPaths::isInside(root, renamed))
        || (operation != OpCreateDir && target == root)) {
        fail(operation, QStringLiteral("chemin refusé: ") + target);
        return;
    }

    bool ok = true;
    switch (operation) {
    case OpRename:
        // A rename fails when its source does not exist.
        ok = QFileInfo::exists(target) && QDir().rename(target, renamed);
        break;
    case OpDeleteFile:
        // A file that is already gone counts as deleted, so the same delete sent twice still
        // succeeds.
        ok = !QFileInfo(target).isFile() || QFile::remove(target);
        break;
    case OpDeleteDir:
        ok = !QFileInfo(target).isDir() || QDir(target).removeRecursively();
        break;
    case OpCreateDir:
        // An existing folder counts as created; mkdir does not create missing parent folders.
        ok = QFileInfo(target).isDir() || QDir().mkdir(target);
        break;
    }
    if (!ok) {
        fail(operation, QStringLiteral("opération impossible sur ") + target);
        return;
    }
    complete(operation, true);
}
