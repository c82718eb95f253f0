/*
 * Polls a page's like count from a graph service and keeps a QR picture of the page's address. The
 * constructor starts a 30-second timer, and each tick first rewrites the QR file and then sends
 * one request. setUrlFacebook stores the address and builds the QR picture at once; until it is
 * called, the ticks do nothing. The reply lands in TraiterJsonLikeFacebook, which turns the
 * answer's engagement count, or "Erreur" on any failure, into the likes property and then emits
 * likesChanged.
 */
#include "API_FACEBOOK.h"

#include "ClassParamS.h"
#include "FileReplace.h"
#include "LiveFetch.h"
#include "LiveServiceConfig.h"
#include "QRWidget.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Period of both the like poll and the QR rewrite: 30 seconds.
const int RefreshMs = 30000;
// "https://www.facebook.com/" : scheme, host and the slash after it.
const int HostPrefixBytes = 25;

// Named once, so that the logged copy of the URL can drop and mask the same query item.
const QString TokenKey = QStringLiteral("access_token");

} // namespace

API_FACEBOOK::API_FACEBOOK(QObject *parent)
    : QObject(parent)
    , m_accessToken(LiveServiceConfig::graphToken())
    , m_deadlineMs(LiveFetch::DeadlineMs)
    , m_nam(new QNetworkAccessManager(this))
    , m_refresh(new QTimer(this))
{
    // With no page address yet, this returns at once; likes are first fetched on a timer tick.
    startLikeFB();
    m_refresh->setInterval(RefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &API_FACEBOOK::startLikeFB);
    m_refresh->start();
}

API_FACEBOOK::~API_FACEBOOK() = default;

void API_FACEBOOK::setUrlFacebook(const QString &url)
{
    // An empty address is ignored: the previous page, its QR picture and the polling stay as they
    // were.
    if (url.isEmpty())
        return;
    qDebug() << "setUrlFacebook";
    m_urlFacebook = url;
    // Only the QR picture is made here; the like count waits for the next timer tick, up to 30 s
    // away.
    ChoixURLPageFacebook(url);
    emit urlFacebookChanged();
}

void API_FACEBOOK::setlikes(const QString &value)
{
    m_likes = value;
    emit likesChanged();
}

void API_FACEBOOK::setQrcode(const QString &value)
{
    m_qrcode = value;
    emit QrcodeChanged();
}

void API_FACEBOOK::startLikeFB()
{
    // Nothing is polled until a page address is set.
    if (m_urlFacebook.isEmpty())
        return;
    ChoixURLPageFacebook(m_urlFacebook);
    ObtenirLikeFacebook();
}

QString API_FACEBOOK::pageName(const QString &url)
{
    QByteArray bytes = url.toLocal8Bit().mid(HostPrefixBytes);
    bytes.replace('-', ' ').replace('_', ' ');
    bytes.replace("/", "");
    QByteArray kept;
    for (char c : qAsConst(bytes)) {
        if (c < '0' || c > '9')
            kept.append(c);
    }
    return QString::fromUtf8(kept);
}

QString API_FACEBOOK::qrFilePath(const QString &workFolder, const QString &url)
{
    // For example, "my page " gives the folder followed by "my_page__QR_code.png". The folder is
    // joined as is, so it must end in a separator.
    return workFolder + pageName(url).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral("_QR_code.png");
}

void API_FACEBOOK::ChoixURLPageFacebook(const QString &url)
{
    m_urlFacebook = url;
    m_pageName = pageName(url);
    const QString path = qrFilePath(ClassParamS::getNewPath(QString()), url);
    // Without a QApplication no widget can be built, so the path is still published but no file is
    // written.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning() << "QR picture needs a widget application";
        setQrcode(path);
        return;
    }
    QRWidget widget;
    widget.setQRData(url);
    // Rewritten on each make: a file left by another page whose name
    // derives alike must not stand for this one.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QString why = QStringLiteral("PNG");
    // The PNG is encoded into memory first. why stays "PNG" when the encoding fails; otherwise
    // FileReplace::write may fill it in.
    if (!widget.qrPixmap()->save(&png, "png") || !FileReplace::write(path, png.data(), &why))
        qWarning().noquote() << "QR picture not written:" << path << why;
    // Published even when the write failed, so observers always get the path for the current page.
    setQrcode(path);
}

void API_FACEBOOK::ObtenirLikeFacebook()
{
    // The full page address is appended as a path after /v3.2/ under the graph base.
    QUrl url = LiveServiceConfig::withPath(LiveServiceConfig::graphBase(), QStringLiteral("/v3.2/") + m_urlFacebook);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("fields"), QStringLiteral("engagement{count}"));
    query.addQueryItem(TokenKey, m_accessToken);
    url.setQuery(query);

    // The token stays out of the logs.
    QUrl shown = url;
    QUrlQuery shownQuery(query);
    // The real token item is replaced by a placeholder, so the log still shows the key.
    shownQuery.removeAllQueryItems(TokenKey);
    shownQuery.addQueryItem(TokenKey, QStringLiteral("<hidden>"));
    shown.setQuery(shownQuery);
    qDebug().noquote() << "urlCMD" << shown.toString();

    // The service's answers stay on its own host and scheme.
    QNetworkReply *reply = LiveFetch::get(m_nam, url, AnswerCapBytes, m_deadlineMs, LiveFetch::SameOrigin);
    connect(reply, &QNetworkReply::finished, this, &API_FACEBOOK::TraiterJsonLikeFacebook);
}

void API_FACEBOOK::TraiterJsonLikeFacebook()
{
    // Reached only through the finished signal; a direct call has no sender and returns.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply)
        return;
    qDebug() << "TraiterJsonLikeFacebook";
    // Read before the failure check, so a failed answer's first 200 characters can be logged.
    const QByteArray body = reply->readAll();
    if (LiveFetch::failed(reply)) {
        qDebug().noquote() << "Json : " + QString::fromUtf8(body.left(200));
        // A network error that LiveFetch does not classify is named by its enum key; every other
        // failure gets LiveFetch's description.
        qDebug().noquote() << "ErrorFacebook: " +
                                  (reply->error() != QNetworkReply::NoError && LiveFetch::fault(reply) == LiveFetch::None
                                       ? QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                                           reply->error()))
                                       : LiveFetch::describe(reply));
        // Set directly rather than through setlikes; the single likesChanged at the end covers
        // every path.
        m_likes = QStringLiteral("Erreur");
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        if (!document.isObject()) {
            qWarning().noquote() << "Invalid like count answer:" << QString::fromUtf8(body.left(200));
            m_likes = QStringLiteral("Erreur");
        } else {
            // A missing engagement or count reads as 0, so the likes show "0" rather than
            // "Erreur".
            const int count =
                document.object().value(QLatin1String("engagement")).toObject().value(QLatin1String("count")).toInt();
            m_likes = QString::number(count);
            qDebug().noquote() << " Likes in slot : " + m_likes;
        }
    }
    reply->deleteLater();
    emit likesChanged();
}
