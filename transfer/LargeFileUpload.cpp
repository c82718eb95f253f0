/*
 * Uploads one large local file over FTP through a step machine driven by a shared timer. The steps
 * connect and log in, cd into the target folder with retries, put the file, then confirm the
 * stored size with SIZE, or with a listing when SIZE fails. Each QFtp command clears a done flag
 * on HttpFileApi when it starts and sets it on success; completions also queue an immediate tick,
 * and tick reads those flags and its waits to move on. A failed put that already sent data starts
 * a separate connection that deletes the partial copy. finish releases the connection, stops the
 * timer and reports the outcome to the api.
 */
#include "LargeFileUpload.h"

#include "ClassLog.h"
#include "HttpFileApi.h"
#include "QFtp.h"
#include "TimeScale.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTimer>
#include <QUrl>

LargeFileUpload::LargeFileUpload(HttpFileApi *api, QTimer *timer, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_timer(timer)
{
    connect(timer, &QTimer::timeout, this, &LargeFileUpload::EnvoiGrosFichier);
    connect(api, &HttpFileApi::signalEnvoiGrosFichier, this,
            [this](QString name, QString folder) { start(name, m_api->largeFileLocalFolder(), folder); });
}

LargeFileUpload::~LargeFileUpload()
{
    // The connection may be parented elsewhere and outlive this object, so its signals are cut
    // first.
    if (m_ftp)
        disconnect(m_ftp, nullptr, this, nullptr);
}

LargeFileUpload::Server LargeFileUpload::parseServer(const QString &value)
{
    Server server;
    const QString text = value.trimmed();
    // Only a valid ftp: URL takes the URL form; anything else is read as host or host:port.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && url.scheme().toLower() == QLatin1String("ftp")) {
        server.urlForm = true;
        server.host = url.host();
        server.port = quint16(url.port(21));
        // Example: a user name "a%40b" becomes "a@b".
        server.user = QUrl::fromPercentEncoding(url.userName(QUrl::FullyEncoded).toLatin1());
        server.password = url.password();
        server.valid = !server.host.isEmpty();
        return server;
    }
    server.host = text;
    // "host:port"; a bare IPv6 address has more than one ':' and keeps 21.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    // Example: "files.example:2121" gives host "files.example" and port 2121, while "::1" has two
    // colons and stays whole with the default port.
    if (colon > 0 && text.indexOf(QLatin1Char(':')) == colon) {
        bool number = false;
        const uint port = text.mid(colon + 1).toUInt(&number);
        // A port of "abc", 0 or 70000 returns the server with valid left false.
        if (!number || port == 0 || port > 65535)
            return server; // not valid: a port that is not a port
        server.host = text.left(colon);
        server.port = quint16(port);
    } else if (text.startsWith(QLatin1Char('[')) && text.contains(QLatin1String("]:"))) {
        const int close = text.indexOf(QLatin1String("]:"));
        bool number = false;
        const uint port = text.mid(close + 2).toUInt(&number);
        if (!number || port == 0 || port > 65535)
            return server;
        server.host = text.mid(1, close - 1);
        server.port = quint16(port);
    }
    server.valid = !server.host.isEmpty();
    return server;
}

QString LargeFileUpload::displayServer(const QString &value)
{
    const Server server = parseServer(value);
    if (!server.urlForm)
        return value.trimmed();
    // User info is removed so a password in the URL is never shown in the status label.
    return QUrl(value.trimmed()).toDisplayString(QUrl::RemoveUserInfo);
}

QString LargeFileUpload::messageProblemText()
{
    return tr("Erreur sur l'envoi des fichiers!!!") + QLatin1Char('\n') + tr("Veuillez recommencer s.v.p...");
}

QString LargeFileUpload::connectErrorText()
{
    return tr("Problème de connexion au serveur") + QLatin1String(" | ")
        + tr("Veuillez vérifier votre connexion internet!!!");
}

void LargeFileUpload::setAccount(const QString &server, const QString &login, const QString &password,
                                 const QString &ftpPath)
{
    m_server = server;
    m_login = login;
    m_password = password;
    m_ftpPath = ftpPath;
}

void LargeFileUpload::log(const QString &text) const
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

void LargeFileUpload::start(const QString &name, const QString &localFolder, const QString &folder)
{
    // A connection still open is dropped by abort, without QUIT.
    if (m_ftp)
        releaseConnection(false);
    // The new put replaces the part a failed one left under this name: its
    // removal, still under way, must not take the new file.
    if (m_cleanup && name == m_cleanupName && folder == m_cleanupFolder) {
        log(QStringLiteral("-->FTP: suppression de la copie partielle abandonnée, nouvel envoi: ") + name);
        m_cleanup->disconnect(this);
        m_cleanup->abort();
        m_cleanup->deleteLater();
    }
    closePutFile();
    m_name = name;
    m_localFolder = localFolder;
    m_folder = folder;
    // Cleared so step 1 waits for this login and not for one that an earlier upload completed.
    m_api->setDoneFlag(0, false);
    m_step = 0;
    m_retries = 0;
    m_putDone = false;
    m_putFailed = false;
    m_dataSent = false;
    m_checking = false;
    if (m_timer)
        m_timer->start();
}

void LargeFileUpload::connectToFtp()
{
    if (m_ftp)
        releaseConnection(false);
    // Parented to this object's parent when it has one, which is why the destructor disconnects
    // it.
    m_ftp = new QFtp(parent() ? parent() : this);
    connect(m_ftp, &QFtp::commandFinished, this, &LargeFileUpload::ftpCommandFinished);
    connect(m_ftp, &QFtp::commandStarted, this, &LargeFileUpload::ftpCommandStarted);
    connect(m_ftp, &QFtp::stateChanged, this, &LargeFileUpload::stateChanged);
    connect(m_ftp, &QFtp::dataTransferProgress, this, [this](qint64 done, qint64 total) {
        // Only bytes that move during the put step count as sent, so a failure before the first
        // byte skips the cleanup.
        if (done > 0 && m_step == 5)
            m_dataSent = true;
        // Each report renews the stall wait, so only a silent period expires it.
        m_wait.renew();
        m_api->reportProgress(done, total);
    });

    connect(m_ftp, &QFtp::rawCommandReply, this, [this](int code, const QString &text) {
        // Kept for the SIZE check; the RawCommand completion reads them.
        m_sizeReply = code;
        m_sizeText = text;
    });
    connect(m_ftp, &QFtp::listInfo, this, [this](const QUrlInfo &info) {
        // Only an entry that is a file with exactly the uploaded name gives the size.
        if (info.isFile() && info.name() == m_name)
            m_listedSize = info.size();
    });

    const Server server = parseServer(m_server);
    // QFtp queues its commands: connect, login and cd run in that order, and each completion
    // reaches ftpCommandFinished.
    m_ftp->connectToHost(server.host, server.port);
    if (server.urlForm) {
        if (!server.user.isEmpty())
            m_ftp->login(server.user, server.password);
        else
            m_ftp->login();
    } else {
        m_ftp->login(m_login, m_password);
    }
    // Both forms remember the account folder: the target is always inside it.
    m_basePath = m_ftpPath;
    if (!m_basePath.isEmpty())
        m_ftp->cd(m_basePath);
    m_api->setStatusLabel(tr("Connexion au serveur %1...").arg(displayServer(m_server)));
}

void LargeFileUpload::EnvoiGrosFichier()
{
    // Steps that are ready follow each other in one tick: a 10 ms wait per
    // step would cost more than the transfer of a fast link.
    if (!running())
        return; // a late tick after the end must not start a new upload
    // The cap of 8 bounds the steps taken per tick, so the loop ends even when steps keep
    // changing, as retries between 2 and 3 do.
    for (int guard = 0; guard < 8; ++guard) {
        const int before = m_step;
        tick();
        // An unchanged step is waiting on the server; Idle means finish has already run.
        if (m_step == before || m_step == Idle)
            return;
    }
}

void LargeFileUpload::tickSoon()
{
    if (running())
        QMetaObject::invokeMethod(this, &LargeFileUpload::EnvoiGrosFichier, Qt::QueuedConnection);
}

void LargeFileUpload::tick()
{
    // A box opened by an FTP completion runs its own loop: wait for its answer.
    if (m_boxOpen)
        return;
    switch (m_step) {
    case 0:
        connectToFtp();
        m_wait.Init(ConnectMs);
        m_step = 1;
        return;
    case 1:
        if (m_api->doneFlag(0)) {
            m_retries = 0;
            m_step = 2;
        } else if (!m_ftp || m_wait.expired()) {
            log(QStringLiteral("-->FTP: Problème de connexion au serveur"));
            m_boxOpen = true;
            emit signalConnectError(connectErrorText());
            m_boxOpen = false;
            // A refused connection drops the client before its ConnectToHost
            // completion: the label ends here as on that completion.
            m_api->setStatusLabel(tr("Connecter sur le serveur"));
            m_step = Failure;
        }
        return;
    case 2: {
        if (!m_ftp) { // lost since the login
            m_step = Failure;
            return;
        }
        // The folder is always taken inside the account folder.
        const QString path = m_basePath + QLatin1Char('/') + m_folder;
        m_ftp->cd(path);
        log(QStringLiteral("-->FTP: cd ") + m_folder);
        m_wait.Init(CdTryMs);
        m_step = 3;
        return;
    }
    case 3:
        if (m_api->doneFlag(5)) {
            m_retries = 0;
            m_step = 4;
        } else if (!m_ftp) {
            m_step = Failure;
        } else if (m_wait.expired()) {
            // Example with Tries at 3: retries 0 and 1 go back to step 2, and the third expiry
            // fails, so three cd attempts in all.
            m_step = m_retries++ < Tries - 1 ? 2 : Failure;
            if (m_step == Failure)
                log(QStringLiteral("-->FTP: dossier introuvable: ") + m_folder);
        }
        return;
    case 4: {
        if (!m_ftp) {
            m_step = Failure;
            return;
        }
        // The file whose size sent it here, from the caller's folder.
        m_putFile = new QFile(m_localFolder + m_name, m_ftp);
        if (!m_putFile->open(QIODevice::ReadOnly)) {
            const QString text = tr("Impossible de sauvegarder le fichier %1: %2.").arg(m_name, m_putFile->errorString());
            closePutFile();
            m_boxOpen = true;
            emit signalInformation(QStringLiteral("FTP"), text);
            m_boxOpen = false;
            m_step = Failure;
            return;
        }
        log(QStringLiteral("-->FTP: put ") + m_name);
        m_ftp->put(m_putFile, m_name, QFtp::Binary);
        m_api->setStatusLabel(tr("Envoi du fichier %1...").arg(m_name));
        m_wait.Init(StallMs);
        // The overall deadline scales with the size of the file being sent.
        m_putSize = m_putFile->size();
        m_putDeadline.Init(m_deadline.ms(m_putSize));
        m_step = 5;
        return;
    }
    case 5:
        // The order matters: a settled failure or success wins over a loss, a stall or the
        // deadline that come at the same tick.
        if (m_putFailed) {
            log(QStringLiteral("-->FTP: put NOK"));
            // The failure is told now; the part the server may hold goes
            // behind it, on a connection of its own.
            if (m_dataSent)
                removePartialCopy();
            m_step = Failure;
        } else if (m_putDone) {
            m_step = Success;
            log(QStringLiteral("-->FTP: put OK"));
        } else if (!m_ftp) {
            putFailed(QStringLiteral("connexion perdue"));
        } else if (m_wait.expired()) {
            putFailed(QStringLiteral("aucun progrès depuis %1 s").arg(TimeScale::timeoutMs(StallMs) / 1000.0));
        } else if (m_putDeadline.expired()) {
            putFailed(QStringLiteral("serveur trop lent: %1 octets non envoyés en %2 s")
                          .arg(m_putSize)
                          .arg(TimeScale::timeoutMs(m_deadline.ms(m_putSize)) / 1000.0),
                      true);
        }
        return;
    default:
        // Success and Failure both end here, and finish reports which.
        finish(m_step == Success);
        return;
    }
}

void LargeFileUpload::ftpCommandStarted(int)
{
    if (!m_ftp)
        return;
    static const struct {
        QFtp::Command command;
        int flag;
        const char *name;
    } kinds[] = {{QFtp::Cd, 5, "Cd"},         {QFtp::Get, 1, "Get"},       {QFtp::Put, 3, "Put"},
                 {QFtp::List, 4, "List"},     {QFtp::Remove, 6, "Remove"}, {QFtp::Mkdir, 7, "Mkdir"},
                 {QFtp::Rename, 8, "Rename"}, {QFtp::Rmdir, 9, "Rmdir"}};
    for (const auto &kind : kinds) {
        if (m_ftp->currentCommand() == kind.command) {
            m_api->setDoneFlag(kind.flag, false);
            qDebug().noquote() << QStringLiteral("ftpCommandStarted-->QFtp::") + QLatin1String(kind.name);
        }
    }
}

void LargeFileUpload::ftpCommandFinished(int, bool error)
{
    QFtp *ftp = m_ftp;
    if (!ftp)
        return;
    // The machine goes on as soon as this handler returns.
    tickSoon();
    switch (ftp->currentCommand()) {
    case QFtp::ConnectToHost:
        if (error) {
            // Later completions of this connection mean nothing.
            disconnect(ftp, &QFtp::commandFinished, this, &LargeFileUpload::ftpCommandFinished);
            log(QStringLiteral("-->FTP: Problème de connexion au serveur"));
            m_boxOpen = true;
            emit signalConnectError(connectErrorText());
            m_boxOpen = false;
            // OK or Escape: the upload ends either way.
            m_step = Failure;
        }
        // The label and signalConnecterReady follow the connection's completion whether it failed
        // or not.
        m_api->setStatusLabel(tr("Connecter sur le serveur"));
        emit signalConnecterReady();
        return;
    case QFtp::Login:
        if (!error) {
            // Flag 0 is what step 1 waits for.
            m_api->setDoneFlag(0, true);
            log(QStringLiteral("-->FTP: ConnectToHost"));
            return;
        } else {
            const QString text = ftp->errorString();
            log(QStringLiteral("-->FTP: Erreur=") + text);
            m_boxOpen = true;
            emit signalInformation(QStringLiteral("FTP"), text);
            m_boxOpen = false;
            m_step = Failure;
        }
        return;
    case QFtp::Cd:
        if (!error)
            m_api->setDoneFlag(5, true);
        else
            qDebug().noquote() << "-->FTP: cd" << ftp->errorString();
        return;
    case QFtp::Put:
        if (!error) {
            // The server's 226 closes its side only: what it holds decides.
            m_dataSent = true;
            closePutFile();
            // The put counts as done only once the stored size matches.
            checkStoredSize();
        } else {
            putFailed(ftp->errorString());
        }
        return;
    case QFtp::RawCommand:
        // Raw replies outside a size check are ignored.
        if (m_checking && !m_sizeByList) {
            bool number = false;
            const qint64 size = m_sizeText.trimmed().toLongLong(&number);
            // Example: "213 1048576" confirms 1048576 bytes; any other code or a non-number falls
            // back to a listing.
            if (m_sizeReply == 213 && number && size >= 0) {
                storedSizeKnown(size, true);
            } else {
                // No SIZE on this server: a listing of the file gives it.
                m_sizeByList = true;
                m_listedSize = -1;
                ftp->list(m_name);
            }
        }
        return;
    case QFtp::List:
        if (m_checking && m_sizeByList)
            storedSizeKnown(m_listedSize, !error && m_listedSize >= 0);
        return;
    default:
        if (error)
            qDebug().noquote() << "-->FTP:" << ftp->errorString();
        return;
    }
}

void LargeFileUpload::stateChanged(int state)
{
    if (!m_ftp)
        return;
    switch (m_ftp->state()) {
    case QFtp::Unconnected:
        qDebug() << "SIGNAL-->State=Unconnected";
        emit signalConnecterReady();
        // Lost under a command: the next tick ends the upload as failed.
        if (m_step > 0 && m_step < Success && !m_boxOpen) {
            disconnect(m_ftp, nullptr, this, nullptr);
            m_ftp->deleteLater();
            m_ftp = nullptr;
            tickSoon();
        }
        break;
    case QFtp::Connected:
        qDebug() << "SIGNAL-->State=Connected";
        break;
    case QFtp::Closing:
        qDebug() << "SIGNAL-->State=Closing";
        break;
    default:
        break;
    }
    Q_UNUSED(state)
}

void LargeFileUpload::putFailed(const QString &why, bool tooSlow)
{
    // Only the first cause is reported; a stall after an error adds no second box.
    if (m_putFailed)
        return;
    m_putFailed = true;
    log(QStringLiteral("-->FTP: Erreur=") + why);
    emit signalMessageOnlyOFF();
    m_api->setStatusLabel(tr("Envoi annulé du fichier %1.").arg(m_name));
    closePutFile();
    m_boxOpen = true;
    emit signalMessageProblem(tooSlow ? messageProblemText() + QLatin1Char('\n') + TransferDeadline::tooSlowText()
                                      : messageProblemText());
    m_boxOpen = false;
}

void LargeFileUpload::checkStoredSize()
{
    m_checking = true;
    m_sizeByList = false;
    // Reset so a reply left from an earlier raw command cannot confirm this file.
    m_sizeReply = 0;
    m_sizeText.clear();
    m_ftp->rawCommand(QStringLiteral("SIZE ") + m_name);
}

void LargeFileUpload::storedSizeKnown(qint64 size, bool known)
{
    m_checking = false;
    // Example: 1048576 bytes read locally but 524288 stored fails with both numbers in the log.
    if (known && size == m_putSize) {
        qDebug().noquote() << "-->FTP: put" << m_name;
        m_api->setStatusLabel(tr("Fichier %1 envoyé.").arg(m_name));
        m_putDone = true;
    } else if (known) {
        putFailed(QStringLiteral("le serveur n'a reçu que %1 octets sur %2").arg(size).arg(m_putSize));
    } else {
        putFailed(QStringLiteral("taille du fichier envoyé inconnue du serveur"));
    }
}

void LargeFileUpload::removePartialCopy()
{
    // The connection of the put may be lost or still busy: a new one
    // deletes what the server kept under the final name.
    releaseConnection(false);
    // Only one cleanup runs at a time; an older one is aborted.
    if (m_cleanup) {
        m_cleanup->disconnect(this);
        m_cleanup->abort();
        m_cleanup->deleteLater();
    }
    QFtp *ftp = new QFtp(this);
    m_cleanup = ftp;
    m_cleanupName = m_name;
    m_cleanupFolder = m_folder;
    const Server server = parseServer(m_server);
    ftp->connectToHost(server.host, server.port);
    if (server.urlForm && server.user.isEmpty())
        ftp->login();
    else if (server.urlForm)
        ftp->login(server.user, server.password);
    else
        ftp->login(m_login, m_password);
    ftp->cd(m_basePath + QLatin1Char('/') + m_folder);
    ftp->remove(m_name);
    // QUIT is queued after the removal, and done fires once all of them have ended.
    ftp->close();
    log(QStringLiteral("-->FTP: suppression de la copie partielle ") + m_name);
    connect(ftp, &QFtp::commandFinished, this, [this, ftp](int, bool error) {
        if (ftp->currentCommand() == QFtp::Remove)
            log(error ? QStringLiteral("-->FTP: copie partielle non supprimée: ") + ftp->errorString()
                      : QStringLiteral("-->FTP: copie partielle supprimée"));
    });
    connect(ftp, &QFtp::done, this, [this, ftp] {
        ftp->disconnect(this);
        ftp->deleteLater();
    });
    // A server that stays silent does not keep the connection for ever.
    const QString name = m_name;
    // Bound to the connection as context, so the timer does nothing if done has already freed it.
    QTimer::singleShot(TimeScale::timeoutMs(ConnectMs), ftp, [this, ftp, name] {
        log(QStringLiteral("-->FTP: suppression de la copie partielle sans réponse: ") + name);
        ftp->disconnect(this);
        ftp->abort();
        ftp->deleteLater();
    });
}

void LargeFileUpload::closePutFile()
{
    // The file belongs to the connection, which may still read from it.
    if (m_putFile)
        m_putFile->close();
    // The pointer is forgotten even when the file is not closed; the QFile stays a child of the
    // connection.
    m_putFile = nullptr;
}

void LargeFileUpload::releaseConnection(bool ok)
{
    QFtp *ftp = m_ftp;
    m_ftp = nullptr;
    if (!ftp)
        return;
    disconnect(ftp, nullptr, this, nullptr);
    // Only a successful, logged-in connection gets QUIT; any other is aborted at once.
    if (ok && ftp->state() == QFtp::LoggedIn) {
        // A polite QUIT; freed once answered, or soon anyway.
        ftp->close();
        connect(ftp, &QFtp::done, ftp, &QObject::deleteLater);
        // Whichever comes first, the QUIT's answer or the scaled 5000 ms, frees the connection.
        QTimer::singleShot(TimeScale::ms(5000), ftp, &QObject::deleteLater);
    } else {
        ftp->abort();
        ftp->deleteLater();
    }
}

void LargeFileUpload::finish(bool ok)
{
    releaseConnection(ok);
    closePutFile();
    if (m_timer)
        m_timer->stop();
    // Idle stops EnvoiGrosFichier's loop; the next upload starts again from start.
    m_step = Idle;
    m_api->endLargeUpload(ok);
}
