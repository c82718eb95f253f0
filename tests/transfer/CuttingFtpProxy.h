#pragma once

// A proxy in front of a real FTP server that cuts the upload's data channel
// on the server's side after `cutAfter` bytes while it keeps swallowing
// what the client sends: the server stores a part and answers 226, the
// client sees every byte accepted. Control lines pass through; passive
// replies are turned towards the proxy's own data port. Several sessions
// may follow each other.

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

class CuttingFtpProxy : public QObject
{
public:
    CuttingFtpProxy(const QString &host, quint16 port, qint64 cutAfter, QObject *parent = nullptr)
        : QObject(parent)
        , m_host(host)
        , m_port(port)
        , m_cutAfter(cutAfter)
    {
        m_control.listen(QHostAddress::LocalHost, 0);
        m_data.listen(QHostAddress::LocalHost, 0);
        connect(&m_control, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_control.nextPendingConnection())
                openSession(client);
        });
        connect(&m_data, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_data.nextPendingConnection())
                openData(client);
        });
    }

    quint16 port() const { return m_control.serverPort(); }
    qint64 forwarded = 0; // data bytes the server received
    qint64 swallowed = 0; // data bytes the client sent past the cut

private:
    void openSession(QTcpSocket *client)
    {
        client->setParent(this);
        auto *server = new QTcpSocket(this);
        server->connectToHost(m_host, m_port);
        connect(client, &QTcpSocket::readyRead, server, [client, server] { server->write(client->readAll()); });
        connect(server, &QTcpSocket::readyRead, client, [this, client, server] {
            while (server->canReadLine())
                client->write(turnPassive(server->readLine()));
        });
        connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
        connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    }

    QByteArray turnPassive(const QByteArray &line)
    {
        static const QRegularExpression pasv(QStringLiteral("\\((\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)\\)"));
        if (!line.startsWith("227 "))
            return line;
        const QRegularExpressionMatch m = pasv.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            return line;
        m_dataTarget = quint16(m.captured(5).toUInt() * 256 + m.captured(6).toUInt());
        const quint16 p = m_data.serverPort();
        return "227 Entering passive mode (127,0,0,1," + QByteArray::number(p >> 8) + ','
               + QByteArray::number(p & 0xff) + ").\r\n";
    }

    void openData(QTcpSocket *client)
    {
        client->setParent(this);
        QPointer<QTcpSocket> server = new QTcpSocket(this);
        server->connectToHost(m_host, m_dataTarget);
        connect(client, &QTcpSocket::readyRead, this, [this, client, server] {
            const QByteArray bytes = client->readAll();
            if (!server || forwarded >= m_cutAfter) {
                swallowed += bytes.size();
                return;
            }
            const qint64 room = m_cutAfter - forwarded;
            server->write(bytes.left(int(qMin<qint64>(room, bytes.size()))));
            forwarded += qMin<qint64>(room, bytes.size());
            swallowed += qMax<qint64>(0, bytes.size() - room);
            if (forwarded >= m_cutAfter)
                server->disconnectFromHost(); // the server stores a part and says 226
        });
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, [this, client] {
            if (forwarded < m_cutAfter)
                client->disconnectFromHost(); // a listing ended; an upload goes on being swallowed
        });
        connect(client, &QTcpSocket::disconnected, this, [server] {
            if (server)
                server->disconnectFromHost();
        });
    }

    QString m_host;
    quint16 m_port;
    qint64 m_cutAfter;
    quint16 m_dataTarget = 0;
    QTcpServer m_control;
    QTcpServer m_data;
};
