#pragma once

// A proxy in front of a real FTP server that cuts an upload's data channel
// after `cutAfter` bytes reached the server. Where it is cut:
// - ServerSide: the server's side closes (the server stores a part and
//   answers 226) while the proxy keeps swallowing what the client sends:
//   the client sees every byte accepted;
// - ServerSideHeld: the same, but the client's side stays open and is no
//   longer read, as behind a link that stopped passing anything;
// - ClientSide: the client's side is reset while the server's side stays
//   open: the server waits for the rest and says nothing.
// Control lines pass through; passive replies are turned towards the
// proxy's own data port. Several sessions may follow each other.

#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

class CuttingFtpProxy : public QObject
{
public:
    enum Cut { ServerSide, ServerSideHeld, ClientSide };

    CuttingFtpProxy(const QString &host, quint16 port, qint64 cutAfter, Cut cut = ServerSide,
                    QObject *parent = nullptr)
        : QObject(parent)
        , m_host(host)
        , m_port(port)
        , m_cutAfter(cutAfter)
        , m_cut(cut)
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
            if (m_cut == ServerSideHeld && forwarded >= m_cutAfter)
                return; // left unread: the client's writes stall
            const QByteArray bytes = client->readAll();
            if (!server || forwarded >= m_cutAfter) {
                swallowed += bytes.size();
                return;
            }
            const qint64 room = m_cutAfter - forwarded;
            server->write(bytes.left(int(qMin<qint64>(room, bytes.size()))));
            forwarded += qMin<qint64>(room, bytes.size());
            swallowed += qMax<qint64>(0, bytes.size() - room);
            if (forwarded < m_cutAfter)
                return;
            if (m_cut == ClientSide) {
                client->abort(); // the server's side waits for the rest
                return;
            }
            server->disconnectFromHost(); // the server stores a part and says 226
            if (m_cut == ServerSideHeld)
                client->setReadBufferSize(1);
        });
        connect(server, &QTcpSocket::readyRead, client, [client, server] { client->write(server->readAll()); });
        connect(server, &QTcpSocket::disconnected, client, [this, client] {
            if (forwarded < m_cutAfter)
                client->disconnectFromHost(); // a listing ended; an upload goes on being swallowed
        });
        connect(client, &QTcpSocket::disconnected, this, [this, server] {
            if (server && !(m_cut == ClientSide && forwarded >= m_cutAfter))
                server->disconnectFromHost();
        });
    }

    QString m_host;
    quint16 m_port;
    qint64 m_cutAfter;
    Cut m_cut;
    quint16 m_dataTarget = 0;
    QTcpServer m_control;
    QTcpServer m_data;
};
