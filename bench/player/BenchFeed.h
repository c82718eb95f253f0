#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>

// Item `i` of a bench feed: its date out of order (spread over `spread`
// minutes from 2023) in one of the two common forms, its picture under
// `pictures`.
inline QByteArray benchFeedItem(int i, int spread, const QByteArray &pictures)
{
    const QDateTime start(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime when = start.addSecs(qint64((i * 7919) % spread) * 60);
    const QString date = i % 3
        ? QLocale(QLocale::English).toString(when, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) + " +0100"
        : when.toString(Qt::RFC2822Date);
    return "<item><title>Item " + QByteArray::number(i) + "</title><description><![CDATA[<p>Text of item "
        + QByteArray::number(i) + " <a href=\"http://x/\">more</a></p>]]></description><pubDate>" + date.toUtf8()
        + "</pubDate><enclosure url=\"" + pictures + "p" + QByteArray::number(i % 50)
        + ".jpg\" length=\"1000\" type=\"image/jpeg\"/></item>\n";
}
