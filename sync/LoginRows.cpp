/*
 * Reads the login file's tagged values into one list per tag and keeps the lists and plain tags as
 * they were read, so that write() sends only what changed. A table row is the name at some index
 * in a table's first list plus the items at that index in its other lists, keyed "FIRST:name"; any
 * other tag is a plain key of its own. state() seals a row's items joined by '|' into one string,
 * and setState() applies such a string, adding, changing or removing the row. On these states it
 * builds the merge helpers (changed, merged, fields/fromFields, renamed) and the French wording
 * that names rows and fields to the user.
 */
#include "LoginRows.h"

#include "ClassParam.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace {

// '|' separates the rows of a list value in the file, and also the items inside one row's state;
// ':' separates a table's first list from a row name in a key.
const QChar kRows = QLatin1Char('|');
const QChar kName = QLatin1Char(':');

// The literal value "NULL" reads as no rows, just as an empty value does.
bool noRows(const QString &value)
{
    return value.isEmpty() || value == QLatin1String("NULL");
}

// A row's text as a state: enciphered as the file itself is, so that no
// password lies in clear in the work folder's kept records. Never null.
QString seal(const QString &text)
{
    return QLatin1Char('#') + ClassParam().CryptRC4(text);
}

QString unseal(const QString &state)
{
    // Drops the leading '#' added by seal(), deciphers the rest, and takes the result as hex
    // before turning it back into Latin-1 text.
    return QString::fromLatin1(QByteArray::fromHex(ClassParam().DeCryptRC4(state.mid(1)).toLatin1()));
}

} // namespace

const QList<QStringList> &LoginRows::tables()
{
    // Each inner list is one table: its first tag holds the row names, and each later tag holds
    // one item per row at the same index. The list is built once and shared.
    static const QList<QStringList> all{
        {QStringLiteral("USERLIST"), QStringLiteral("USERPERMISSION"), QStringLiteral("USERTYPE"),
         QStringLiteral("USERNOM"), QStringLiteral("USEREMAIL"), QStringLiteral("USERTELEPHONE"),
         QStringLiteral("USERPASSWORD"), QStringLiteral("PLAYPERMISSION")},
        {QStringLiteral("PLAYERLIST"), QStringLiteral("PLAYERLISTNAME"), QStringLiteral("PLAYERLISTTOPLAYLIST")},
        {QStringLiteral("PLAYLISTNAME"), QStringLiteral("PLAYLISTELEMENTS")},
        {QStringLiteral("CATEGORYLIST"), QStringLiteral("CATEGORYELEMENTS")},
        {QStringLiteral("FILTRESLIST"), QStringLiteral("FILTRESELEMENTS")},
    };
    return all;
}

QStringList LoginRows::tableOf(const QString &key)
{
    // A key without ':' or with an unknown first list gives an empty table; callers treat such a
    // key as a plain key.
    if (!key.contains(kName))
        return {};
    const QString first = key.section(kName, 0, 0);
    for (const QStringList &table : tables()) {
        if (table.first() == first)
            return table;
    }
    return {};
}

bool LoginRows::read(const QString &file)
{
    ClassParam param;
    // Everything is cleared first, so a failed read leaves an empty object and returns false.
    m_lists.clear();
    m_plain.clear();
    m_rows.clear();
    if (!param.getParamCrypt(file, QStringList{QStringLiteral("ALL")}, 0))
        return false;
    for (const QStringList &table : tables()) {
        for (const QString &key : table) {
            const QString value = param.getInfoBalise(key);
            m_lists.insert(key, noRows(value) ? QStringList() : value.split(kRows));
        }
    }
    // The parser's first name list and its value list at the same index give the plain keys. Keys
    // containing ':', the EMPREINTE tag, empty names and any table tag are skipped, and the first
    // value wins when a name repeats.
    const QList<QString> names = param.BALISE.value(0);
    for (int k = 0; k < names.size(); ++k) {
        const QString &key = names.at(k);
        const bool listed = std::any_of(tables().cbegin(), tables().cend(),
                                        [&key](const QStringList &table) { return table.contains(key); });
        if (key != QLatin1String("EMPREINTE") && !key.isEmpty() && !key.contains(kName) && !listed
            && !m_plain.contains(key))
            m_plain.insert(key, param.BALISE.value(1).value(k));
    }
    // These copies are the baseline that write() compares against.
    m_read = m_lists;
    m_plainRead = m_plain;
    return true;
}

QStringList LoginRows::keys() const
{
    QStringList all;
    for (const QStringList &table : tables()) {
        for (const QString &name : m_lists.value(table.first()))
            all.append(table.first() + kName + name);
    }
    // A row name repeated in a first list yields one key only; plain keys follow all table rows.
    all.removeDuplicates();
    return all + m_plain.keys();
}

int LoginRows::rowOf(const QString &first, const QString &name) const
{
    // Builds each table's name-to-index cache lazily on first use, keeping the first index when a
    // name repeats. setState() drops the cache when rows shift. Returns -1 for a name not present.
    auto index = m_rows.find(first);
    if (index == m_rows.end()) {
        index = m_rows.insert(first, {});
        const QStringList names = m_lists.value(first);
        index->reserve(names.size());
        for (int row = 0; row < names.size(); ++row) {
            if (!index->contains(names.at(row)))
                index->insert(names.at(row), row);
        }
    }
    return index->value(name, -1);
}

QString LoginRows::plainState(const QString &key) const
{
    const QStringList table = tableOf(key);
    if (table.isEmpty()) {
        const auto plain = m_plain.constFind(key);
        // An absent key gives a null string, while a present but empty one gives "", so the two
        // stay distinct. For example, row "r" at index 2 of USERLIST joins the seven other lists'
        // items at index 2 with '|'; a list shorter than that gives an empty item.
        return plain == m_plain.cend() ? QString() : plain->isNull() ? QLatin1String("") : *plain;
    }
    const int row = rowOf(table.first(), key.section(kName, 1));
    if (row < 0)
        return QString();
    QStringList items;
    for (int l = 1; l < table.size(); ++l)
        items.append(m_lists.value(table.at(l)).value(row));
    const QString joined = items.join(kRows);
    return joined.isNull() ? QLatin1String("") : joined;
}

QString LoginRows::state(const QString &key) const
{
    const QString plain = plainState(key);
    return plain.isNull() ? QString() : seal(plain);
}

void LoginRows::setState(const QString &key, const QString &state)
{
    const QStringList table = tableOf(key);
    if (table.isEmpty()) {
        // A key of its own: a whole key is never removed from the file.
        if (!key.contains(kName) && !key.isEmpty() && key != QLatin1String("EMPREINTE") && !state.isNull()
            && std::none_of(tables().cbegin(), tables().cend(),
                            [&key](const QStringList &table) { return table.contains(key); }))
            m_plain.insert(key, unseal(state));
        return;
    }
    const QString name = key.section(kName, 1);
    int row = rowOf(table.first(), name);
    QStringList &names = m_lists[table.first()];
    // A null state removes the row from every list of the table, including its name in the first
    // list.
    if (state.isNull()) {
        if (row < 0)
            return;
        // The rows after it move up.
        m_rows.remove(table.first());
        for (const QString &list : table) {
            QStringList &rows = m_lists[list];
            if (row < rows.size())
                rows.removeAt(row);
        }
        return;
    }
    // A new name goes at the end of the first list, and an existing cache learns its index.
    if (row < 0) {
        row = names.size();
        names.append(name);
        const auto index = m_rows.find(table.first());
        if (index != m_rows.end())
            index->insert(name, row);
    }
    const QStringList items = unseal(state).split(kRows);
    for (int l = 1; l < table.size(); ++l) {
        QStringList &rows = m_lists[table.at(l)];
        // Shorter lists are padded with empty items up to the row. A state with fewer items than
        // the table leaves the missing ones empty.
        while (rows.size() <= row)
            rows.append(QString());
        rows[row] = items.value(l - 1);
    }
}

bool LoginRows::write(const QString &file, QString *why) const
{
    QList<QPair<QString, QString>> staged;
    for (const QStringList &table : tables()) {
        for (const QString &key : table) {
            // Only lists that differ from what read() saw are staged; unchanged ones are not
            // rewritten.
            if (m_lists.value(key) != m_read.value(key))
                staged.append(qMakePair(key, m_lists.value(key).join(kRows)));
        }
    }
    for (auto it = m_plain.cbegin(); it != m_plain.cend(); ++it) {
        // A plain key is staged when it is new or its value changed. A plain key absent from
        // m_plain is never staged, so write() cannot remove one from the file.
        if (it.value() != m_plainRead.value(it.key()) || !m_plainRead.contains(it.key()))
            staged.append(qMakePair(it.key(), it.value()));
    }
    // With nothing staged, the file is left untouched and the call succeeds.
    return staged.isEmpty() || ClassParam().setParamsCrypt(file, staged, why);
}

bool LoginRows::isBoxList(const QString &key)
{
    const QString first = key.section(kName, 0, 0);
    // Rows of CATEGORYLIST, PLAYLISTNAME and FILTRESLIST: each of these tables has a single item,
    // a ';' list, so the unsealed state is that list itself.
    return key.contains(kName)
        && (first == QLatin1String("CATEGORYLIST") || first == QLatin1String("PLAYLISTNAME")
            || first == QLatin1String("FILTRESLIST"));
}

QString LoginRows::merged(const QString &key, const QString &base, const QString &mine, const QString &theirs)
{
    // Any other key, or a row absent on any side (a null state), keeps this console's state as it
    // is.
    if (!isBoxList(key) || base.isNull() || mine.isNull() || theirs.isNull())
        return mine;
    const QChar kBoxes = QLatin1Char(';');
    const auto boxes = [kBoxes](const QString &state) {
        const QString text = unseal(state);
        return text.isEmpty() ? QStringList() : text.split(kBoxes);
    };
    const QStringList was = boxes(base);
    const QStringList ours = boxes(mine);
    // Three-way merge on the boxes: start from the server's, drop those this side removed since
    // base, then append those it added. For example, base "a;b", mine "b;c" and theirs "a;b;d"
    // give "b;d;c".
    QStringList out = boxes(theirs);
    for (const QString &box : was) {
        if (!ours.contains(box))
            out.removeAll(box);
    }
    for (const QString &box : ours) {
        if (!was.contains(box) && !out.contains(box))
            out.append(box);
    }
    return seal(out.join(kBoxes));
}

namespace {

// The items of a row that are ';' lists whose entries two consoles add and
// remove one by one.
bool isEntryList(const QString &list)
{
    return list == QLatin1String("PLAYPERMISSION") || list == QLatin1String("CATEGORYELEMENTS")
        || list == QLatin1String("PLAYLISTELEMENTS") || list == QLatin1String("FILTRESELEMENTS");
}

const QString kRights = QStringLiteral("USERPERMISSION");
const QChar kEntry = QLatin1Char(';');

} // namespace

QList<QPair<QString, QString>> LoginRows::fields(const QString &key, const QString &state)
{
    QList<QPair<QString, QString>> out;
    if (state.isNull())
        return out;
    // The ("", "1") pair marks that the row exists; fromFields() gives a null state when the
    // marker is missing, which lets a merge of fields express a removed row.
    out.append(qMakePair(QString(QLatin1String("")), QStringLiteral("1")));
    const QString text = unseal(state);
    const QStringList table = tableOf(key);
    if (table.isEmpty()) {
        out.append(qMakePair(key, text));
        return out;
    }
    const QStringList items = text.split(kRows);
    for (int l = 1; l < table.size(); ++l) {
        const QString &list = table.at(l);
        const QString item = items.value(l - 1);
        if (list == kRights) {
            // The part before the first ';' gives one field per character, as "USERPERMISSION#c".
            // Later parts become "USERPERMISSION;p". For example, "101;30;5" gives #0=1, #1=0,
            // #2=1, ;1=30 and ;2=5. split() always yields at least one part.
            const QStringList parts = item.split(kEntry);
            for (int c = 0; c < parts.first().size(); ++c)
                out.append(qMakePair(list + QLatin1Char('#') + QString::number(c), QString(parts.first().at(c))));
            for (int p = 1; p < parts.size(); ++p)
                out.append(qMakePair(list + kEntry + QString::number(p), parts.at(p)));
        } else if (isEntryList(list)) {
            // Each ';' entry becomes its own field "LIST=entry" valued "1", so two consoles'
            // additions and removals merge one by one; an empty item gives no field.
            if (!item.isEmpty()) {
                for (const QString &entry : item.split(kEntry))
                    out.append(qMakePair(list + QLatin1Char('=') + entry, QStringLiteral("1")));
            }
        } else {
            out.append(qMakePair(list, item));
        }
    }
    return out;
}

QString LoginRows::fromFields(const QString &key, const QList<QPair<QString, QString>> &fields)
{
    QMap<QString, QString> named;
    for (const auto &f : fields) {
        // A field with a null value counts as removed and is left out.
        if (!f.second.isNull())
            named.insert(f.first, f.second);
    }
    if (!named.contains(QLatin1String("")))
        return QString();
    const QStringList table = tableOf(key);
    if (table.isEmpty())
        return seal(named.value(key));
    QStringList items;
    for (int l = 1; l < table.size(); ++l) {
        const QString &list = table.at(l);
        if (list == kRights) {
            QMap<int, QString> rights;
            QMap<int, QString> limits;
            for (auto it = named.cbegin(); it != named.cend(); ++it) {
                if (it.key().startsWith(list + QLatin1Char('#')))
                    rights.insert(it.key().mid(list.size() + 1).toInt(), it.value());
                else if (it.key().startsWith(list + kEntry))
                    limits.insert(it.key().mid(list.size() + 1).toInt(), it.value());
            }
            // Rights are rebuilt in ascending index order, since QMap keeps its keys sorted, and
            // their characters are joined; the limits follow, joined by ';', also by index.
            QStringList parts{QStringList(rights.values()).join(QString())};
            parts += limits.values();
            items.append(parts.join(kEntry));
        } else if (isEntryList(list)) {
            // In the order the fields come: the server's entries first.
            QStringList entries;
            const QString prefix = list + QLatin1Char('=');
            // This walks `fields` rather than the sorted map so that entries keep their incoming
            // order; a repeated entry is kept once.
            for (const auto &f : fields) {
                if (!f.second.isNull() && f.first.startsWith(prefix) && !entries.contains(f.first.mid(prefix.size())))
                    entries.append(f.first.mid(prefix.size()));
            }
            items.append(entries.join(kEntry));
        } else {
            // An item with no field is written empty.
            items.append(named.value(list, QLatin1String("")));
        }
    }
    return seal(items.join(kRows));
}

QString LoginRows::fieldName(const QString &field)
{
    static const char *const rights[] = {
        QT_TRANSLATE_NOOP("LoginRows", "Médiathèque"),  QT_TRANSLATE_NOOP("LoginRows", "Statistiques"),
        QT_TRANSLATE_NOOP("LoginRows", "Informations"), QT_TRANSLATE_NOOP("LoginRows", "Orientation"),
        QT_TRANSLATE_NOOP("LoginRows", "Alimentation"), QT_TRANSLATE_NOOP("LoginRows", "Ajouter"),
        QT_TRANSLATE_NOOP("LoginRows", "Supprimer"),    QT_TRANSLATE_NOOP("LoginRows", "Monter"),
        QT_TRANSLATE_NOOP("LoginRows", "Descendre"),    QT_TRANSLATE_NOOP("LoginRows", "Renommer"),
        QT_TRANSLATE_NOOP("LoginRows", "Editer"),       QT_TRANSLATE_NOOP("LoginRows", "Date/Heure"),
        QT_TRANSLATE_NOOP("LoginRows", "Réseaux"),      QT_TRANSLATE_NOOP("LoginRows", "Spéciales"),
        QT_TRANSLATE_NOOP("LoginRows", "Visualiser"),   QT_TRANSLATE_NOOP("LoginRows", "Déployer")};
    const auto tr = [](const char *text) { return QCoreApplication::translate("LoginRows", text); };
    if (field.startsWith(kRights + QLatin1Char('#'))) {
        const int at = field.mid(kRights.size() + 1).toInt();
        // Right indexes below 16 are named from the table above; higher ones are shown by number,
        // counted from 1.
        return tr("le droit %1").arg(at < 16 ? tr(rights[at]) : QString::number(at + 1));
    }
    if (field == kRights + QLatin1String(";1"))
        return tr("la durée maximale d'affichage");
    if (field == kRights + QLatin1String(";2"))
        return tr("le nombre maximal d'affiches");
    // The text after '=' is an entry name. PLAYPERMISSION entries get the access wording, and the
    // three other entry lists share the screen wording.
    const QString list = field.section(QLatin1Char('='), 0, 0);
    const QString entry = field.section(QLatin1Char('='), 1);
    if (list == QLatin1String("PLAYPERMISSION"))
        return tr("l'accès à %1").arg(entry);
    if (isEntryList(list))
        return tr("l'écran %1").arg(entry);
    const char *what = field == QLatin1String("USERTYPE")   ? QT_TRANSLATE_NOOP("LoginRows", "le type")
        : field == QLatin1String("USERNOM")                  ? QT_TRANSLATE_NOOP("LoginRows", "le nom")
        : field == QLatin1String("USEREMAIL")                ? QT_TRANSLATE_NOOP("LoginRows", "l'adresse électronique")
        : field == QLatin1String("USERTELEPHONE")            ? QT_TRANSLATE_NOOP("LoginRows", "le téléphone")
        : field == QLatin1String("USERPASSWORD")             ? QT_TRANSLATE_NOOP("LoginRows", "le mot de passe")
        : field == QLatin1String("PLAYERLISTNAME")           ? QT_TRANSLATE_NOOP("LoginRows", "le nom")
        : field == QLatin1String("PLAYERLISTTOPLAYLIST")     ? QT_TRANSLATE_NOOP("LoginRows", "les listes de lecture")
                                                             : QT_TRANSLATE_NOOP("LoginRows", "la valeur");
    return tr(what);
}

QStringList LoginRows::changed(const LoginRows &before, const LoginRows &after)
{
    // The union of both sides' keys: after's keys in order, then those only in before.
    QStringList keys = after.keys();
    QSet<QString> known(keys.cbegin(), keys.cend());
    for (const QString &key : before.keys()) {
        if (!known.contains(key)) {
            known.insert(key);
            keys.append(key);
        }
    }
    // Sealing is one-to-one: rows are compared in clear.
    QStringList differ;
    for (const QString &key : qAsConst(keys)) {
        const QString was = before.plainState(key);
        const QString now = after.plainState(key);
        // In Qt a null and an empty QString compare equal, so nullness is checked separately; a
        // row that goes from absent to empty still counts as changed.
        if (was != now || was.isNull() != now.isNull())
            differ.append(key);
    }
    return differ;
}

QHash<QString, LoginRows::Renamed> LoginRows::renamed(const LoginRows &before, const LoginRows &after)
{
    QHash<QString, Renamed> out;
    // Boxes keep their serial and playlists are named in boxes' rows too:
    // neither is taken as renamed.
    for (const QString &first : {QStringLiteral("USERLIST"), QStringLiteral("CATEGORYLIST"),
                                QStringLiteral("FILTRESLIST")}) {
        const QStringList was = before.m_lists.value(first);
        const QStringList now = after.m_lists.value(first);
        // Names are compared place by place up to the shorter list. A pair counts only when the
        // old name is gone from after and the new name was not in before. For example, was [a,b]
        // and now [a,c] map "USERLIST:c" to "USERLIST:b" at place 1.
        for (int place = 0; place < qMin(was.size(), now.size()); ++place) {
            const QString &from = was.at(place);
            const QString &to = now.at(place);
            if (from != to && after.rowOf(first, from) < 0 && before.rowOf(first, to) < 0)
                out.insert(first + kName + to, Renamed{first + kName + from, place});
        }
    }
    return out;
}

QString LoginRows::keyAt(const QString &key, int place) const
{
    const QString first = key.section(kName, 0, 0);
    const QStringList names = m_lists.value(first);
    // Null when the place lies outside this object's first list of that table.
    return place >= 0 && place < names.size() ? first + kName + names.at(place) : QString();
}

QString LoginRows::withAccessRenamed(const QString &key, const QString &state, const QString &from, const QString &to)
{
    // Only user rows hold PLAYPERMISSION entries; any other key, or a null state, comes back
    // unchanged.
    if (state.isNull() || !key.startsWith(QLatin1String("USERLIST:")))
        return state;
    const QString was = QStringLiteral("PLAYPERMISSION=") + from;
    auto items = fields(key, state);
    for (auto &f : items) {
        if (f.first == was)
            f.first = QStringLiteral("PLAYPERMISSION=") + to;
    }
    const QString renamed = fromFields(key, items);
    // Unchanged rows keep their sealed text as it was.
    return unseal(renamed) == unseal(state) ? state : renamed;
}

bool LoginRows::renameAccess(const QString &from, const QString &to)
{
    bool any = false;
    // Each user row whose access entry was renamed is set again; returns true when at least one
    // row changed.
    for (const QString &name : m_lists.value(QStringLiteral("USERLIST"))) {
        const QString key = QStringLiteral("USERLIST:") + name;
        const QString was = state(key);
        const QString now = withAccessRenamed(key, was, from, to);
        if (now != was) {
            setState(key, now);
            any = true;
        }
    }
    return any;
}

QString LoginRows::lostText(const QString &key, const QString &server)
{
    // A null server state means the row is gone from the server's file. Otherwise the row was
    // changed there, and the wording agrees with the row's gender.
    if (server.isNull())
        return QCoreApplication::translate("LoginRows", "%1 n'est plus dans le fichier du serveur").arg(rowName(key));
    return QCoreApplication::translate("LoginRows", feminine(key)
                                           ? QT_TRANSLATE_NOOP("LoginRows", "%1 a été modifiée depuis par un autre "
                                                                            "poste: votre modification n'y "
                                                                            "figure pas")
                                           : QT_TRANSLATE_NOOP("LoginRows", "%1 a été modifié depuis par un autre "
                                                                            "poste: votre modification n'y "
                                                                            "figure pas"))
        .arg(rowName(key));
}

bool LoginRows::feminine(const QString &key)
{
    const QString first = key.section(kName, 0, 0);
    // Plain keys (named as "la clé"), playlists and categories take the feminine wording.
    return !key.contains(kName) || first == QLatin1String("PLAYLISTNAME") || first == QLatin1String("CATEGORYLIST");
}

QString LoginRows::rowName(const QString &key)
{
    if (!key.contains(kName))
        return QCoreApplication::translate("LoginRows", "la clé %1").arg(key);
    const QString first = key.section(kName, 0, 0);
    const QString name = key.section(kName, 1);
    // The first list picks the wording; FILTRESLIST, and any first list not named here, falls to
    // the filter wording.
    const char *what = first == QLatin1String("USERLIST")       ? QT_TRANSLATE_NOOP("LoginRows", "l'utilisateur %1")
        : first == QLatin1String("PLAYERLIST")                  ? QT_TRANSLATE_NOOP("LoginRows", "l'écran %1")
        : first == QLatin1String("PLAYLISTNAME")                ? QT_TRANSLATE_NOOP("LoginRows", "la liste de lecture %1")
        : first == QLatin1String("CATEGORYLIST")                ? QT_TRANSLATE_NOOP("LoginRows", "la catégorie %1")
                                                                : QT_TRANSLATE_NOOP("LoginRows", "le filtre %1");
    return QCoreApplication::translate("LoginRows", what).arg(name);
}
