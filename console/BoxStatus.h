#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <limits>

// The account's box-status reply and what the screens list shows of it.
// A status entry is "serial;last seen;screen state;update state".
class BoxStatus
{
public:
    struct Indicator
    {
        QString icon; // resource path, empty for none
        QString caption;
        bool operator==(const Indicator &other) const { return icon == other.icon && caption == other.caption; }
    };

    struct Indicators
    {
        bool shown = false; // false for a box without an entry
        Indicator connection;
        Indicator screen;
        Indicator update;
        // The clock changes them from this moment on (ms since the epoch):
        // a connected box's time runs out. Never for the others.
        qint64 untilMs = std::numeric_limits<qint64>::max();
        bool operator==(const Indicators &other) const
        {
            return shown == other.shown && connection == other.connection && screen == other.screen
                && update == other.update;
        }
    };

    // The indicators' captions and pictures, looked up once for a whole
    // list of entries (a refill of thousands of rows).
    struct Words
    {
        Indicators unread; // an entry of another field count
        Indicator connectionNone;
        Indicator connectionOn;
        QString connectionOffIcon; // its caption is the date last seen
        Indicator screenNone;
        Indicator screenOn;
        Indicator screenOff;
        Indicator updateNone;
        Indicator updateOn;
        Indicator updateOff;
        bool operator==(const Words &other) const
        {
            return unread == other.unread && connectionNone == other.connectionNone
                && connectionOn == other.connectionOn && connectionOffIcon == other.connectionOffIcon
                && screenNone == other.screenNone && screenOn == other.screenOn && screenOff == other.screenOff
                && updateNone == other.updateNone && updateOn == other.updateOn && updateOff == other.updateOff;
        }
        bool operator!=(const Words &other) const { return !(*this == other); }
    };
    static Words words();

    // A box that reported less than this long ago counts as connected.
    static constexpr int OnlineSeconds = 300;
    static QString lastSeenFormat();

    // The reply is a JSON object: serial -> [last seen, screen, update].
    // Blank text gives no entries. Text from which no entry can be read sets
    // `ok` false so the caller can keep the entries it has.
    // Other text is read by the character transform (quotes and braces
    // dropped, split at "]", ":[" and commas made ';').
    static QStringList parseReply(const QByteArray &reply, bool *ok = nullptr);
    static QStringList transformReply(const QString &reply);

    // The entry whose serial is exactly `serial`, or an empty string.
    static QString entryFor(const QStringList &entries, const QString &serial);
    // The same for every serial at once: serial -> its entry.
    static QHash<QString, QString> entriesBySerial(const QStringList &entries);

    static Indicators indicators(const QString &entry, const QDateTime &now);
    static Indicators indicators(const QString &entry, const QDateTime &now, const Words &words);
};
