/*
 * Reads a status reply, a JSON object keyed by serial, into one text entry per box of the form
 * serial;lastSeen;screen;update, then turns an entry into the three indicators a row shows.
 * parseReply tries JSON first and falls back to transformReply, which strips quotes and braces
 * from the raw text. entryFor and entriesBySerial find a box's entry by its first field.
 * indicators compares the last-seen time plus OnlineSeconds with the given clock to pick connected
 * or not, and reads the screen and update fields as none, on or off. The texts and icons from
 * words() can be built once and passed to every call.
 */
#include "BoxStatus.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("classPrincipal", text);
}

QString icon(const char *name)
{
    // Builds a Qt resource path: icon("BoxEcranON") gives ":/images/Status/BoxEcranON.png".
    return QStringLiteral(":/images/Status/") + QLatin1String(name) + QStringLiteral(".png");
}

// JSON null reads "null" like the quoted text the boxes usually send.
QString fieldText(const QJsonValue &value)
{
    // Every scalar becomes text so the entry can be joined with ';'. Arrays and objects give an
    // empty field.
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        // The 'g' format with 15 digits prints whole numbers without a decimal part, so a numeric
        // 0 reads "0", the same as the quoted form that stateOf tests.
        return QString::number(value.toDouble(), 'g', 15);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

// Two digits at i, or -1.
int twoDigits(const QStringRef &text, int i)
{
    // The caller must leave two characters at i; lastSeenTime checks the length against the shape
    // first.
    const QChar a = text.at(i);
    const QChar b = text.at(i + 1);
    if (a < QLatin1Char('0') || a > QLatin1Char('9') || b < QLatin1Char('0') || b > QLatin1Char('9'))
        return -1;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// The boxes write "yyyy-MM-dd | hh:mm:ss": read by position, as the parser
// of the format would read it (a list of thousands of boxes is drawn again at
// every status reply). Anything else goes to the parser.
QDateTime lastSeenTime(const QStringRef &text)
{
    const auto parsed = [&text] { return QDateTime::fromString(text.toString(), BoxStatus::lastSeenFormat()); };
    // Each 'd' marks a digit place; every other character must match exactly.
    static const QString shape = QStringLiteral("dddd-dd-dd | dd:dd:dd");
    if (text.size() != shape.size())
        return parsed();
    for (int i = 0; i < shape.size(); ++i) {
        if (shape.at(i) != QLatin1Char('d') && text.at(i) != shape.at(i))
            return parsed();
    }
    // The year is read as two pairs, so digits 12 and 34 give 1234.
    const int century = twoDigits(text, 0);
    const int year = twoDigits(text, 2);
    const int fields[] = {twoDigits(text, 5), twoDigits(text, 8), twoDigits(text, 13), twoDigits(text, 16),
                          twoDigits(text, 19)};
    for (int field : fields) {
        if (field < 0)
            return parsed();
    }
    if (century < 0 || year < 0)
        return parsed();
    const QDate date(century * 100 + year, fields[0], fields[1]);
    const QTime time(fields[2], fields[3], fields[4]);
    // QDate and QTime reject impossible values such as month 13 or minute 61; such text then goes
    // to the parser.
    if (!date.isValid() || !time.isValid())
        return parsed();
    // Local time, as QDateTime::fromString gives for a format without a zone.
    return QDateTime(date, time);
}

// A state field: "null" (none known), "0" (on) or anything else (off).
const BoxStatus::Indicator &stateOf(const QStringRef &field, const BoxStatus::Indicator &none,
                                    const BoxStatus::Indicator &on, const BoxStatus::Indicator &off)
{
    if (field == QLatin1String("null"))
        return none;
    return field == QLatin1String("0") ? on : off;
}

} // namespace

QString BoxStatus::lastSeenFormat()
{
    return QStringLiteral("yyyy-MM-dd | hh:mm:ss");
}

QStringList BoxStatus::parseReply(const QByteArray &reply, bool *ok)
{
    // An empty or blank reply leaves *ok true: it has no entries but is not an error.
    if (ok)
        *ok = true;
    if (reply.trimmed().isEmpty())
        return {};

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        // A notice before the object or text after it: the character
        // transform still reads the entries.
        const QStringList entries = transformReply(QString::fromUtf8(reply));
        if (ok)
            *ok = !entries.isEmpty();
        return entries;
    }

    QStringList entries;
    const QJsonObject boxes = doc.object();
    for (auto it = boxes.constBegin(); it != boxes.constEnd(); ++it) {
        // Each entry starts with the serial key, and an array adds one field per element:
        // {"S1":["t",0,null]} gives "S1;t;0;null".
        QStringList fields{it.key()};
        if (it.value().isArray()) {
            const QJsonArray values = it.value().toArray();
            for (const QJsonValue &v : values)
                fields << fieldText(v);
        } else {
            // A single value gives a two-field entry, which indicators leaves in the unread state
            // because it needs four fields.
            fields << fieldText(it.value());
        }
        entries << fields.join(QLatin1Char(';'));
    }
    return entries;
}

QStringList BoxStatus::transformReply(const QString &reply)
{
    // Only the object is read: a notice before it or text after it goes.
    const int open = reply.indexOf(QLatin1Char('{'));
    // Using the last '}' keeps any inner braces inside the cut. close < open when a stray '}'
    // comes before the first '{'.
    const int close = reply.lastIndexOf(QLatin1Char('}'));
    if (open < 0 || close < open)
        return {};
    QString text = reply.mid(open, close - open + 1);
    // Traced on {"S1":["a","b"],"S2":["c"]}: the text becomes S1:[a,b],S2:[c], the split at ']'
    // gives "S1:[a,b", ",S2:[c" and "", and the entries are "S1;a;b" and "S2;c".
    text.remove(QLatin1Char('"')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    QStringList entries;
    for (QString part : text.split(QLatin1Char(']'))) {
        if (part.startsWith(QLatin1Char(',')))
            part.remove(0, 1);
        part.replace(QLatin1String(":["), QLatin1String(";")).replace(QLatin1Char(','), QLatin1Char(';'));
        // Each entry is a serial and its values.
        if (part.trimmed().isEmpty() || !part.contains(QLatin1Char(';')))
            continue;
        entries << part;
    }
    return entries;
}

QString BoxStatus::entryFor(const QStringList &entries, const QString &serial)
{
    for (const QString &entry : entries) {
        // The first match wins. The serial is the text before the first ';'.
        if (entry.section(QLatin1Char(';'), 0, 0) == serial)
            return entry;
    }
    return QString();
}

QHash<QString, QString> BoxStatus::entriesBySerial(const QStringList &entries)
{
    QHash<QString, QString> bySerial;
    bySerial.reserve(entries.size());
    for (const QString &entry : entries) {
        const QString serial = entry.section(QLatin1Char(';'), 0, 0);
        // A repeated serial keeps its first entry, the same one entryFor returns.
        if (!bySerial.contains(serial))
            bySerial.insert(serial, entry);
    }
    return bySerial;
}

BoxStatus::Words BoxStatus::words()
{
    Words out;
    // The state before an entry is read: shown, with three captions and no icon paths.
    out.unread.shown = true;
    out.unread.connection.caption = tr("Connecté");
    out.unread.screen.caption = tr("Ecran allumé");
    out.unread.update.caption = tr("Mise à jour OK");
    out.connectionNone = {icon("BoxConnexionNULL"), QString()};
    out.connectionOn = {icon("BoxConnexionON"), tr("Connecté")};
    // The off-connection indicator has only an icon here; indicators fills in its caption with the
    // last-seen time.
    out.connectionOffIcon = icon("BoxConnexionOFF");
    out.screenNone = {icon("BoxEcranNULL"), QString()};
    out.screenOn = {icon("BoxEcranON"), tr("Ecran allumé")};
    out.screenOff = {icon("BoxEcranOFF"), tr("Ecran éteint")};
    out.updateNone = {icon("BoxMiseAJourNULL"), QString()};
    out.updateOn = {icon("BoxMiseAJourON"), tr("Visuels à jour")};
    out.updateOff = {icon("BoxMiseAJourOFF"), tr("Visuels non à jour")};
    return out;
}

BoxStatus::Indicators BoxStatus::indicators(const QString &entry, const QDateTime &now)
{
    // Returning early on an empty entry avoids building the translated texts of words().
    if (entry.isEmpty())
        return Indicators();
    return indicators(entry, now, words());
}

BoxStatus::Indicators BoxStatus::indicators(const QString &entry, const QDateTime &now, const Words &words)
{
    if (entry.isEmpty())
        return Indicators();
    // An entry without exactly four fields keeps the unread state, so "S1;x" shows the three
    // default captions.
    Indicators out = words.unread;
    const QVector<QStringRef> fields = entry.splitRef(QLatin1Char(';'));
    if (fields.size() != 4)
        return out;
    const QStringRef &lastSeen = fields.at(1);
    const QStringRef &screen = fields.at(2);
    const QStringRef &update = fields.at(3);
    const QLatin1String null("null");

    if (lastSeen == null) {
        out.connection = words.connectionNone;
        out.screen = words.screenNone;
    } else {
        const QDateTime last = lastSeenTime(lastSeen);
        // A box last seen at T counts as connected until T plus OnlineSeconds times 1000 ms. That
        // moment becomes untilMs, when the row must change.
        const qint64 until = last.isValid() ? last.toMSecsSinceEpoch() + qint64(OnlineSeconds) * 1000 : 0;
        if (last.isValid() && now.toMSecsSinceEpoch() < until) {
            out.untilMs = until;
            out.connection = words.connectionOn;
            // The screen state counts only while the box is connected; otherwise the screen is
            // shown as none.
            out.screen = stateOf(screen, words.screenNone, words.screenOn, words.screenOff);
        } else {
            // An unreadable date is shown as not connected, without a date.
            const QString when = last.isValid() ? last.toString(QStringLiteral("dd/MM/yyyy à hh:mm:ss")) : QString();
            out.connection = {words.connectionOffIcon, when};
            out.screen = words.screenNone;
        }
    }

    // The update state is read whether or not the box is connected.
    out.update = stateOf(update, words.updateNone, words.updateOn, words.updateOff);
    return out;
}
