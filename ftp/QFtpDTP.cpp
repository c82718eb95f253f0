/*
 * Runs the data connection for QFtpPI. connectToHost() opens a passive socket, while
 * setupListener() and setupSocket() accept an active one, and attachSocket() wires either socket
 * to the slots here. Uploads come from a byte array written in one go, or from a device read
 * UploadChunkSize bytes at a time, with each bytesWritten asking writeData() for the next chunk.
 * Downloads go straight into the device, or wait in the socket or bytesFromSocket for
 * read()/readAll(), and LIST lines become listInfo() entries. bytesDone, bytesTotal and err are
 * read by the PI once CsClosed is emitted, to decide whether a STOR or RETR really completed.
 */
#include "QFtpDTP.h"

#include "FtpLog.h"
#include "QFtpPI.h"

#include <QCoreApplication>
#include <QDate>
#include <QHostAddress>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

// Copied from this object onto each socket and the listener, so a session property set on the DTP
// follows its connections.
const char networkSessionProperty[] = "_q_networksession";

// Uses the "QFtp" translation context, so these messages share translations with the PI's.
QString ftpText(const char *text)
{
    return QCoreApplication::translate("QFtp", text);
}

// Captures: 1 type letter, 2 nine mode letters, 3 owner, 4 group, 5 size, 6 three date words, 7
// name; an "l" entry counts as both a directory and a symlink.
void fillUnix(const QRegularExpressionMatch &m, const QString &userName, QUrlInfo *info)
{
    const QString type = m.captured(1);
    const QString perms = m.captured(2);
    const QString owner = m.captured(3);
    const QString group = m.captured(4);
    QString name = m.captured(7);

    info->setDir(type == QLatin1String("d") || type == QLatin1String("l"));
    info->setFile(type == QLatin1String("-"));
    info->setSymLink(type == QLatin1String("l"));
    if (info->isSymLink()) {
        // A link's name capture holds "name -> target"; cutting at " ->" keeps "lib" from "lib ->
        // usr/lib".
        const int arrow = name.indexOf(QLatin1String(" ->"));
        if (arrow >= 0)
            name.truncate(arrow);
    }
    info->setName(name);
    info->setOwner(owner);
    info->setGroup(group);
    info->setSize(m.captured(5).toLongLong());

    QString dateText = m.captured(6);
    // A lower-case month such as "jan" becomes "Jan", the form the C locale's MMM parses; capture
    // 6 is never empty.
    dateText[0] = dateText.at(0).toUpper();
    static const char *const formats[] = {"MMM dd  yyyy", "MMM dd hh:mm", "MMM  d  yyyy",
                                          "MMM  d hh:mm", "MMM  d yyyy",  "MMM dd yyyy"};
    const QLocale c = QLocale::c();
    QDateTime dt;
    // Formats are tried in order until one parses; indices 1 and 3 carry a time of day instead of
    // a year.
    for (int i = 0; i < 6 && !dt.isValid(); ++i) {
        const QString format = QLatin1String(formats[i]);
        if (i != 1 && i != 3) {
            dt = c.toDateTime(dateText, format);
            continue;
        }
        // No year in the line: the current one, or the previous one when that
        // date lies more than a day ahead. The year is parsed with the date
        // so that Feb 29 is not checked against a non-leap default year; it
        // falls back to the latest leap year.
        const QDateTime now = QDateTime::currentDateTime();
        const int year = now.date().year();
        // The year is tried from the current one back to four years earlier; a "Feb 29" line in a
        // non-leap year fails until a leap year parses.
        for (int y = year; y >= year - 4 && !dt.isValid(); --y)
            dt = c.toDateTime(QString::number(y) + QLatin1Char(' ') + dateText, QLatin1String("yyyy ") + format);
        if (dt.isValid() && now.secsTo(dt) > 86400) {
            const QDate earlier(dt.date().year() - 1, dt.date().month(), dt.date().day());
            // When a date more than a day ahead has no valid day one year earlier (Feb 29), it is
            // kept as parsed.
            if (earlier.isValid())
                dt.setDate(earlier);
        }
    }
    if (dt.isValid())
        info->setLastModified(dt);

    static const int bits[9] = {QUrlInfo::ReadOwner, QUrlInfo::WriteOwner, QUrlInfo::ExeOwner,
                                QUrlInfo::ReadGroup, QUrlInfo::WriteGroup, QUrlInfo::ExeGroup,
                                QUrlInfo::ReadOther, QUrlInfo::WriteOther, QUrlInfo::ExeOther};
    static const char letters[] = "rwxrwxrwx";
    int permissions = 0;
    // A position counts only if it holds exactly the letter of "rwxrwxrwx" at that index, so
    // "rwxr-xr--" gives owner rwx, group r-x, other r; an "s" or "t" in an x slot sets no execute
    // bit.
    for (int i = 0; i < 9; ++i) {
        if (perms.at(i) == QLatin1Char(letters[i]))
            permissions |= bits[i];
    }
    info->setPermissions(permissions);

    // Readable and writable come from the other bits, or from the owner bits when the owner
    // matches userName; group bits never count. readListing passes an empty name, so there owner
    // bits count only for an empty owner field.
    const bool own = owner == userName;
    info->setReadable((permissions & QUrlInfo::ReadOther) || ((permissions & QUrlInfo::ReadOwner) && own));
    info->setWritable((permissions & QUrlInfo::WriteOther) || ((permissions & QUrlInfo::WriteOwner) && own));
}

// Captures: 1 date and time, 2 "<DIR>" or a byte count, 3 the name.
void fillDos(const QRegularExpressionMatch &m, QUrlInfo *info)
{
    const QString name = m.captured(3);
    info->setName(name);
    info->setSymLink(name.toLower().endsWith(QLatin1String(".lnk")));
    if (m.captured(2) == QLatin1String("<DIR>")) {
        info->setFile(false);
        info->setDir(true);
    } else {
        info->setFile(true);
        info->setDir(false);
        info->setSize(m.captured(2).toLongLong());
    }

    // Every DOS entry is readable and writable for all; execute is added only for a last dot
    // section of exactly exe, bat or com, so the case-sensitive compare gives "RUN.EXE" none.
    int permissions = QUrlInfo::ReadOwner | QUrlInfo::WriteOwner | QUrlInfo::ReadGroup | QUrlInfo::WriteGroup
                      | QUrlInfo::ReadOther | QUrlInfo::WriteOther;
    if (name.contains(QLatin1Char('.'))) {
        const QString ext = name.section(QLatin1Char('.'), -1);
        if (ext == QLatin1String("exe") || ext == QLatin1String("bat") || ext == QLatin1String("com"))
            permissions |= QUrlInfo::ExeOwner | QUrlInfo::ExeGroup | QUrlInfo::ExeOther;
    }
    info->setPermissions(permissions);
    info->setReadable(true);
    // Only files are writable; directories never are.
    info->setWritable(info->isFile());

    const QLocale c = QLocale::c();
    QDateTime dt = c.toDateTime(m.captured(1), QStringLiteral("MM-dd-yy  hh:mmAP"));
    // A two-digit year parses into the 1900s; up to 1970 it moves a century forward, so "05" gives
    // 2005 and "99" stays 1999.
    if (dt.isValid() && dt.date().year() <= 1970)
        dt = dt.addYears(100);
    if (!dt.isValid()) // servers set to four-digit years
        dt = c.toDateTime(m.captured(1), QStringLiteral("MM-dd-yyyy  hh:mmAP"));
    info->setLastModified(dt);
}

} // namespace

QFtpDTP::QFtpDTP(QFtpPI *p, QObject *parent)
    : QObject(parent)
    , pi(p)
{
    listener.setParent(this);
    listener.setObjectName(QStringLiteral("QFtpDTP active state server"));
    connect(&listener, &QTcpServer::newConnection, this, &QFtpDTP::setupSocket);
    // Sized once; each writeData() call reads at most this many bytes from a device.
    chunk.resize(UploadChunkSize);
}

QFtpDTP::~QFtpDTP()
{
    // Disconnected first, so signals the socket sends while it is deleted reach no slot here.
    if (socket)
        socket->disconnect(this);
    delete socket;
}

void QFtpDTP::setData(QByteArray *data)
{
    ba = data;
    dev = nullptr;
    isByteArray = true;
}

void QFtpDTP::setDevice(QIODevice *device)
{
    dev = device;
    ba = nullptr;
    isByteArray = false;
    // A new device starts unfinished; only dataReadChannelFinished() sets this again.
    sourceFinished = false;
}

void QFtpDTP::clearData()
{
    isByteArray = false;
    ba = nullptr;
    dev = nullptr;
}

void QFtpDTP::clearDataFrom(const QByteArray *data, const QIODevice *device)
{
    // Null arguments never match, so passing both null clears nothing.
    if ((data && ba == data) || (device && dev == device)) {
        clearData();
        writeOnConnect = false;
    }
}

void QFtpDTP::setBytesTotal(qint64 bytes)
{
    // Restarts the count and reports 0 of the total before any byte moves.
    bytesTotal = bytes;
    bytesDone = 0;
    emit dataTransferProgress(0, bytesTotal);
}

void QFtpDTP::attachSocket(QTcpSocket *s)
{
    socket = s;
    connect(socket, &QTcpSocket::connected, this, &QFtpDTP::socketConnected);
    connect(socket, &QTcpSocket::readyRead, this, &QFtpDTP::socketReadyRead);
    connect(socket, &QTcpSocket::errorOccurred, this, &QFtpDTP::socketError);
    connect(socket, &QTcpSocket::disconnected, this, &QFtpDTP::socketConnectionClosed);
    connect(socket, &QTcpSocket::bytesWritten, this, &QFtpDTP::socketBytesWritten);
}

// The old socket may be the one whose signal is being delivered right now
// (a 226 held until its close starts the next command), so it is released
// later instead of deleted.
void QFtpDTP::dropSocket()
{
    if (!socket)
        return;
    QTcpSocket *old = socket;
    socket = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

void QFtpDTP::connectToHost(const QString &host, quint16 port)
{
    // Bytes kept from a previous connection must not be read as part of this one.
    bytesFromSocket.clear();
    dropSocket();
    connected = false;
    uploadBroken = false;
    writeOnConnect = false;
    auto *s = new QTcpSocket(this);
    s->setProperty(networkSessionProperty, property(networkSessionProperty));
    s->setObjectName(QStringLiteral("QFtpDTP Passive state socket"));
    attachSocket(s);
    s->connectToHost(host, port);
}

int QFtpDTP::setupListener(const QHostAddress &address)
{
    listener.setProperty(networkSessionProperty, property(networkSessionProperty));
    // A listener already listening is reused and its port returned; port 0 lets the system pick
    // one, and -1 means listening failed.
    if (!listener.isListening() && !listener.listen(address, 0))
        return -1;
    return listener.serverPort();
}

void QFtpDTP::waitForConnection()
{
    // A zero timeout only polls for a connection that is already pending; it never blocks.
    if (listener.isListening())
        listener.waitForNewConnection(0);
}

QAbstractSocket::SocketState QFtpDTP::state() const
{
    return socket ? socket->state() : QAbstractSocket::UnconnectedState;
}

qint64 QFtpDTP::bytesAvailable() const
{
    // Once the socket is no longer connected, reads come from bytesFromSocket, which
    // socketConnectionClosed() filled with what was left.
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        return socket->bytesAvailable();
    return bytesFromSocket.size();
}

qint64 QFtpDTP::read(char *data, qint64 maxlen)
{
    qint64 n;
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
        n = socket->read(data, maxlen);
    } else {
        // With maxlen 4096 and 100 bytes kept, 100 are copied and removed from the front.
        n = qMin<qint64>(maxlen, bytesFromSocket.size());
        memcpy(data, bytesFromSocket.constData(), size_t(n));
        bytesFromSocket.remove(0, int(n));
    }
    if (n > 0)
        bytesDone += n;
    return n;
}

QByteArray QFtpDTP::readAll()
{
    QByteArray tmp;
    if (socket && socket->state() == QAbstractSocket::ConnectedState) {
        tmp = socket->readAll();
        bytesDone += tmp.size();
    } else {
        tmp = bytesFromSocket;
        bytesFromSocket.clear();
    }
    return tmp;
}

void QFtpDTP::abortConnection()
{
    // Cleared so that a later bytesWritten does not resume the upload.
    callWriteData = false;
    writeOnConnect = false;
    clearData();
    if (socket)
        socket->abort();
}

bool QFtpDTP::uploadPending() const
{
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        return false;
    // writeData() drops the source once it is all read, so after that only unwritten socket bytes
    // keep an upload pending.
    return (isByteArray ? ba != nullptr : dev != nullptr) || socket->bytesToWrite() > 0;
}

void QFtpDTP::breakUpload()
{
    // Only the first message is kept, so an earlier, more specific one, such as a read failure,
    // stays.
    if (err.isNull()) {
        err = ftpText("The data connection closed after %1 bytes, before the whole file was sent").arg(bytesDone);
        qCWarning(lcFtp) << err;
    }
    abortConnection();
}

bool QFtpDTP::parseDir(const QByteArray &buffer, const QString &userName, QUrlInfo *info)
{
    if (buffer.isEmpty())
        return false;
    // Latin-1 decoding, with trimming that removes the line end and edge spaces before the
    // patterns are applied.
    const QString line = QString::fromLatin1(buffer).trimmed();

    // An optional '.', '+' or '@' after the mode bits (SELinux context, ACL,
    // extended attributes) would otherwise drop the entry.
    static const QRegularExpression unixPattern(QStringLiteral(
        "^([\\-dl])([a-zA-Z\\-]{9,9})[.+@]?\\s+\\d+\\s+(\\S*)\\s+(\\S*)\\s+(\\d+)\\s+(\\S+\\s+\\S+\\s+\\S+)\\s+(\\S.*)"));
    // The Unix long format is tried first and the DOS format second; a line matching neither gives
    // false and leaves info untouched.
    QRegularExpressionMatch m = unixPattern.match(line);
    if (m.hasMatch()) {
        fillUnix(m, userName, info);
        return true;
    }

    // The DOS form is a two-digit month and day, a two- to four-digit year, two spaces, then hh:mm
    // with AM or PM, followed by "<DIR>" or a size, then the name.
    static const QRegularExpression dosPattern(
        QStringLiteral("^(\\d\\d-\\d\\d-\\d\\d\\d?\\d?\\ \\ \\d\\d:\\d\\d[AP]M)\\s+(<DIR>|\\d+)\\s+(\\S.*)$"));
    m = dosPattern.match(line);
    if (m.hasMatch()) {
        fillDos(m, info);
        return true;
    }
    return false;
}

void QFtpDTP::writeData()
{
    if (!socket)
        return;

    // The source is forgotten before the close: a close that completes at
    // once reports a data connection whose source was all sent.
    if (isByteArray) {
        // An empty array sends nothing but still reports 0 of the total, because no bytesWritten
        // will follow; a non-empty one is handed over in a single write.
        if (ba->isEmpty())
            emit dataTransferProgress(0, bytesTotal);
        else
            socket->write(*ba);
        clearData();
        socket->close();
        return;
    }
    if (!dev)
        return;

    // Cleared while this chunk is read; it is set again below only if the device is still the
    // source, so the next bytesWritten fetches the next chunk.
    callWriteData = false;
    const qint64 n = dev->read(chunk.data(), chunk.size());
    if (n > 0) {
        socket->write(chunk.constData(), n);
    } else if (n < 0 && !dev->isSequential()) {
        // A plain close would let the server keep a truncated file as if
        // it were complete; a reset makes it fail the transfer.
        err = ftpText("Reading the data to upload failed: %1").arg(dev->errorString());
        qCWarning(lcFtp) << err;
        clearData();
        socket->abort();
        return;
    } else if (n < 0 || (n == 0 && (!dev->isSequential() || sourceFinished))) {
        // With nothing sent and nothing queued, no bytesWritten will come to report progress.
        if (bytesDone == 0 && socket->bytesToWrite() == 0)
            emit dataTransferProgress(0, bytesTotal);
        clearData();
        socket->close();
    }
    callWriteData = dev != nullptr;
}

void QFtpDTP::readListing(bool closing)
{
    // Lines that do not parse are dropped, except a "No such file or directory" line, which
    // becomes err.
    const auto handle = [this](const QByteArray &line) {
        QUrlInfo entry;
        if (parseDir(line, QString(), &entry))
            emit listInfo(entry);
        else if (line.endsWith("No such file or directory\r\n"))
            err = QString::fromLatin1(line);
    };
    // While the connection is open, only whole lines are read; a partial line waits for the next
    // readyRead.
    while (socket && socket->canReadLine())
        handle(socket->readLine());
    // A last line without its line end still names an entry.
    if (closing && socket && socket->bytesAvailable() > 0)
        handle(socket->readAll());
}

void QFtpDTP::drainToDevice()
{
    while (socket && dev && !isByteArray) {
        const qint64 available = socket->bytesAvailable();
        if (available <= 0)
            break;
        // The buffer grows to what is available, capped at 1 << 30 bytes, and never shrinks: 70000
        // available with a 16384-byte buffer resizes it to 70000.
        if (readBuffer.size() < available)
            readBuffer.resize(int(qMin<qint64>(available, 1 << 30)));
        const qint64 n = socket->read(readBuffer.data(), readBuffer.size());
        if (n <= 0)
            break;
        bytesDone += n;
        if (dev->write(readBuffer.constData(), n) != n) {
            // Keep going would report a download as complete while the
            // local copy misses bytes.
            err = ftpText("Writing the downloaded data failed: %1").arg(dev->errorString());
            qCWarning(lcFtp) << err;
            clearData();
            socket->abort();
            return;
        }
        // Progress is reported after each chunk the device accepts in full.
        emit dataTransferProgress(bytesDone, bytesTotal);
    }
}

void QFtpDTP::socketConnected()
{
    // A passive socket's connect ends here; CsConnected lets the PI stop waiting and send the
    // transfer command.
    bytesDone = 0;
    connected = true;
    emit connectState(CsConnected);
}

void QFtpDTP::socketReadyRead()
{
    if (!socket)
        return;

    // Data arriving with no command running is not taken: the connection closes and is reported
    // closed.
    if (pi->currentCommand().isEmpty()) {
        socket->close();
        emit connectState(CsClosed);
        return;
    }
    // During an abort, incoming bytes are read and thrown away.
    if (pi->currentAbortState() == QFtpPI::AbortStarted) {
        socket->readAll();
        return;
    }
    if (pi->currentCommand().startsWith(QLatin1String("LIST"))) {
        readListing(false);
        return;
    }
    if (!isByteArray && dev) {
        drainToDevice();
    } else {
        // Without a device, the data stays in the socket for read()/readAll(); progress counts
        // what was read plus what is waiting.
        emit dataTransferProgress(bytesDone + socket->bytesAvailable(), bytesTotal);
        emit readyRead();
    }
}

void QFtpDTP::socketError(QAbstractSocket::SocketError e)
{
    // Bytes handed to the socket were lost: the upload cannot be complete,
    // even when the whole source was read.
    if (connected && pi->currentCommand().startsWith(QLatin1String("STOR ")))
        uploadBroken = true;
    // QFtpPI acts on these states only while it waits for this connection to open.
    if (e == QAbstractSocket::HostNotFoundError)
        emit connectState(CsHostNotFound);
    else if (e == QAbstractSocket::ConnectionRefusedError)
        emit connectState(CsConnectionRefused);
    else if (!connected && socket && socket->state() == QAbstractSocket::UnconnectedState)
        // Any other failure to connect (time-out, unreachable network) would
        // otherwise leave the command waiting for good.
        emit connectState(CsConnectionRefused);
}

void QFtpDTP::socketConnectionClosed()
{
    const QString line = pi->currentCommand();
    // A transfer counts only when a command is running, no abort is under way, and a socket
    // exists.
    const bool transferring = socket && !line.isEmpty() && pi->currentAbortState() == QFtpPI::NoAbort;
    // Bytes that were still buffered when the close arrived belong to the
    // transfer, not to whoever reads next.
    if (socket && !line.isEmpty() && pi->currentAbortState() != QFtpPI::AbortStarted) {
        if (line.startsWith(QLatin1String("LIST")))
            readListing(true);
        else if (!isByteArray && dev)
            drainToDevice();
    }
    // The server's final reply does not prove the transfer: a 226 after a
    // close in the middle of the file would leave a truncated copy counted
    // as complete, on either side.
    if (transferring && err.isNull() && line.startsWith(QLatin1String("STOR "))
        && ((isByteArray && ba) || (!isByteArray && dev) || uploadBroken)) {
        err = ftpText("The data connection closed after %1 bytes, before the whole file was sent").arg(bytesDone);
        qCWarning(lcFtp) << err;
    }
    // A device download is forgotten after the final drain, so later bytes cannot reach it.
    const bool sink = !isByteArray && dev;
    if (sink)
        clearData();
    // What is left in the socket moves to bytesFromSocket, so read() and readAll() can still serve
    // it after the close.
    if (socket && socket->isOpen())
        bytesFromSocket = socket->readAll();
    // Checked only when the total is known from a SIZE reply: SIZE 1000 with 600 bytes received
    // gives "after 600 of 1000 bytes".
    if (transferring && err.isNull() && line.startsWith(QLatin1String("RETR ")) && bytesTotal > 0) {
        // Without a device, bytes not yet read still count: 400 read plus 600 kept makes 1000, so
        // there is no error.
        const qint64 received = bytesDone + (sink ? 0 : bytesFromSocket.size());
        if (received < bytesTotal) {
            err = ftpText("The data connection closed after %1 of %2 bytes, before the whole file arrived")
                      .arg(received)
                      .arg(bytesTotal);
            qCWarning(lcFtp) << err;
        }
    }
    // Emitted last, so the PI sees err already set when it handles the close.
    emit connectState(CsClosed);
}

void QFtpDTP::socketBytesWritten(qint64 bytes)
{
    // Each finished write reports progress and, while a device upload is running, pulls the next
    // chunk.
    bytesDone += bytes;
    emit dataTransferProgress(bytesDone, bytesTotal);
    if (callWriteData)
        writeData();
}

void QFtpDTP::setupSocket()
{
    QTcpSocket *incoming = listener.nextPendingConnection();
    if (!incoming)
        return;
    // A new connection replaces any old socket, and the listener closes, so one listen serves one
    // connection.
    dropSocket();
    uploadBroken = false;
    incoming->setParent(this);
    incoming->setObjectName(QStringLiteral("QFtpDTP Active state socket"));
    attachSocket(incoming);
    connected = true;
    listener.close();
    // Set when the server's 1yz reply arrived before its active connection; the upload starts now
    // instead.
    if (writeOnConnect) {
        writeOnConnect = false;
        writeData();
    }
}

void QFtpDTP::dataReadyRead()
{
    // A sequential source has more bytes, so the upload resumes.
    writeData();
}

void QFtpDTP::dataReadChannelFinished()
{
    // Marks the source's end, so the next zero-length read closes the connection and ends the
    // upload.
    sourceFinished = true;
    writeData();
}
