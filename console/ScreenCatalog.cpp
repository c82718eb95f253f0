/*
 * Answers lookups on a two-row table: row 0 holds the keys, row 1 each key's value at the same
 * position. value() finds a key's column, and rows() splits that value on '|' into a list. The
 * other methods pair two such lists by position: USERLIST with PLAYPERMISSION, PLAYERLIST with
 * PLAYERLISTNAME, and CATEGORYLIST with CATEGORYELEMENTS. An entry inside a row can be split again
 * on ';'. Callers check a new name with isStorableName before renamed builds the row that is
 * written back.
 */
#include "ScreenCatalog.h"

#include <QHash>

namespace {

const QLatin1String kNull("NULL");

} // namespace

ScreenCatalog::ScreenCatalog(const QList<QList<QString>> &table)
    : m_table(table)
{
}

QString ScreenCatalog::value(const QString &key) const
{
    // With fewer than two rows there is no value row, so every key reads as missing.
    if (m_table.size() < 2)
        return kNull;
    const int pos = m_table.at(0).indexOf(key);
    // The value row may be shorter than the key row; a key past its end reads as missing.
    if (pos < 0 || pos >= m_table.at(1).size())
        return kNull;
    return m_table.at(1).at(pos);
}

// A missing key would split into one row "NULL" and name a box or a user.
QStringList ScreenCatalog::rows(const QString &key) const
{
    const QString text = value(key);
    // A stored value that is literally "NULL" also gives no rows, the same as a missing key.
    if (text == kNull)
        return {};
    return text.split(QLatin1Char('|'));
}

bool ScreenCatalog::permissionEntries(const QString &user, QStringList *entries) const
{
    // The user's position in USERLIST picks their PLAYPERMISSION entry. For example, with USERLIST
    // "a|b" and PLAYPERMISSION "x;y|", user b maps to an empty entry and gets false.
    const int i = rows(QStringLiteral("USERLIST")).indexOf(user);
    const QStringList permissions = rows(QStringLiteral("PLAYPERMISSION"));
    if (i < 0 || i >= permissions.size() || permissions.at(i).isEmpty())
        return false;
    if (entries)
        *entries = permissions.at(i).split(QLatin1Char(';'));
    return true;
}

QString ScreenCatalog::nameOf(const QString &serial) const
{
    // indexOf takes the first match, so when a serial is listed twice its first name wins. A
    // serial with no name at its position is shown as itself.
    const int j = rows(QStringLiteral("PLAYERLIST")).indexOf(serial);
    const QStringList names = rows(QStringLiteral("PLAYERLISTNAME"));
    if (j >= 0 && j < names.size())
        return names.at(j);
    return serial;
}

QList<ScreenCatalog::Screen> ScreenCatalog::screensOf(const QString &category) const
{
    const int k = rows(QStringLiteral("CATEGORYLIST")).indexOf(category);
    const QStringList elements = rows(QStringLiteral("CATEGORYELEMENTS"));
    QList<Screen> screens;
    if (k < 0 || k >= elements.size())
        return screens;
    // The names are looked up once per box, not by a walk of every box.
    const QStringList players = rows(QStringLiteral("PLAYERLIST"));
    const QStringList names = rows(QStringLiteral("PLAYERLISTNAME"));
    QHash<QString, int> index;
    index.reserve(players.size());
    // Walking backwards lets each earlier position overwrite a later one. For "S|T|S", S maps to
    // 0, as indexOf would give.
    for (int j = players.size() - 1; j >= 0; --j)
        index.insert(players.at(j), j); // the first of two equal serials wins
    const QStringList serials = elements.at(k).split(QLatin1Char(';'));
    for (const QString &serial : serials) {
        if (serial.isEmpty())
            continue;
        const int j = index.value(serial, -1);
        // A box with no name at its position is named by its serial.
        screens.append({serial, j >= 0 && j < names.size() ? names.at(j) : serial});
    }
    return screens;
}

bool ScreenCatalog::renamed(const QString &serial, const QString &newName, QString *nameList) const
{
    const QStringList serials = rows(QStringLiteral("PLAYERLIST"));
    // An empty serial is refused before indexOf, because it could match an empty element left by
    // the split.
    const int j = serial.isEmpty() ? -1 : serials.indexOf(serial);
    if (j < 0)
        return false;
    QStringList names = rows(QStringLiteral("PLAYERLISTNAME"));
    // Padding example: PLAYERLIST "A|B|C" with PLAYERLISTNAME "Hall" becomes [Hall, B, C] before
    // the rename, so index j always exists.
    while (names.size() < serials.size())
        names << serials.at(names.size());
    names[j] = newName;
    if (nameList)
        *nameList = names.join(QLatin1Char('|'));
    return true;
}

bool ScreenCatalog::isStorableName(const QString &name)
{
    // Each character is checked, so one bad character refuses the whole name.
    for (const QChar c : name) {
        // The file is Latin-1 text: anything beyond it would come back as '?'.
        if (c.unicode() > 0xFF || c == QLatin1Char('|') || c == QLatin1Char('"') || c == QLatin1Char('\r')
            || c == QLatin1Char('\n'))
            return false;
    }
    return true;
}

QString ScreenCatalog::notice(const QString &group, const QString &name, const QString &serial)
{
    if (serial.contains(QLatin1String("PLAYLIST-"))) {
        // QString::remove drops every occurrence of the prefix, not only the leading one. The
        // result is HTML with the name in bold.
        return QStringLiteral("Nom de la playlist: <b>") + QString(serial).remove(QStringLiteral("PLAYLIST-"))
               + QStringLiteral("</b>");
    }
    return QStringLiteral("Groupe: <b>") + group + QStringLiteral("</b> Ecran:<b>") + name
           + QStringLiteral("</b> n°:<b>") + serial + QStringLiteral("</b>");
}
