#pragma once

// A network manager that counts the requests of one kind it has in flight
// (sent, not yet finished or dropped), and the most at once: what the
// console itself had going, whatever the server still holds of requests
// the console gave up on.

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

class InFlightCounter : public QNetworkAccessManager
{
public:
    // Counts the requests whose URL holds `part` ("upload.php").
    explicit InFlightCounter(const QString &part)
        : m_part(part)
    {
    }

    int now() const { return m_now; }
    int most() const { return m_most; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *body) override
    {
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, body);
        if (!request.url().toString().contains(m_part))
            return reply;
        m_most = qMax(m_most, ++m_now);
        // Finished, aborted or deleted: whichever comes first ends it.
        auto ended = std::make_shared<bool>(false);
        const auto end = [this, ended] {
            if (!*ended) {
                *ended = true;
                --m_now;
            }
        };
        QObject::connect(reply, &QNetworkReply::finished, this, end);
        QObject::connect(reply, &QObject::destroyed, this, end);
        return reply;
    }

private:
    QString m_part;
    int m_now = 0;
    int m_most = 0;
};
