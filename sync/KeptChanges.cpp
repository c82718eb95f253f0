/*
 * Keeps a list of pending changes per item (kind and key, with the state before and after), plus
 * known base states and a capped set of watched changes, and saves them as one JSON object per
 * line in TEMP/KEPT-<name>.json. Each change to memory queues a line in m_pending, and save()
 * either appends those lines or rewrites the whole file when it has grown far past what it holds.
 * load() replays the lines in order, so later lines override earlier ones for the same item. It
 * copies a damaged file aside before mending it, and returns the text the user is shown. check()
 * then sorts each kept change of a kind by the state fetched from the server, from Shown to
 * Removed.
 */
#include "KeptChanges.h"

#include "FileAppend.h"
#include "FileReplace.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The index of each name is its Kind value (kindOf casts it back), and the names are what the
// file's "kind" field holds, so their order and spelling must stay as they are for files already
// written.
const char *const kindNames[] = {"file", "row", "record", "admin"};
constexpr int kKinds = int(sizeof kindNames / sizeof *kindNames);

// A null state is written as JSON null and an empty one as "", so the two read back apart.
QJsonValue stateValue(const QString &state)
{
    return state.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(state);
}

// Anything that is not a string (null, absent, a number) reads back as a null state.
QString stateOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// An unknown name answers false and leaves *kind untouched; load() then counts the record as
// damaged.
bool kindOf(const QString &name, KeptChanges::Kind *kind)
{
    for (int k = 0; k < kKinds; ++k) {
        if (name == QLatin1String(kindNames[k])) {
            *kind = KeptChanges::Kind(k);
            return true;
        }
    }
    return false;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("KeptChanges", text);
}

// QString's == holds a null and an empty string equal; this also requires both sides to agree on
// nullness, so a null and "" are not the same state.
bool sameState(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

// Every line starts with the item's kind name and key; the other fields say what the line does.
QJsonObject head(KeptChanges::Kind kind, const QString &key)
{
    QJsonObject o;
    o.insert(QLatin1String("kind"), QLatin1String(kindNames[kind]));
    o.insert(QLatin1String("key"), key);
    return o;
}

QByteArray line(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// "seen" is written only when true and "resend" only when false, matching the defaults load()
// reads (false and true), so most lines carry neither.
QByteArray changeLine(const KeptChanges::Change &c)
{
    QJsonObject o = head(c.kind, c.key);
    o.insert(QLatin1String("before"), stateValue(c.before));
    o.insert(QLatin1String("after"), stateValue(c.after));
    if (!c.extra.isEmpty())
        o.insert(QLatin1String("extra"), QJsonArray::fromStringList(c.extra));
    if (c.seen)
        o.insert(QLatin1String("seen"), true);
    if (!c.resend)
        o.insert(QLatin1String("resend"), false);
    return line(o);
}

// No seen or resend here: watch() resets both before a watch is kept, and load() does not read
// them for a watch.
QByteArray watchLine(const KeptChanges::Change &c)
{
    QJsonObject o = head(c.kind, c.key);
    o.insert(QLatin1String("watch"), true);
    o.insert(QLatin1String("before"), stateValue(c.before));
    o.insert(QLatin1String("after"), stateValue(c.after));
    if (!c.extra.isEmpty())
        o.insert(QLatin1String("extra"), QJsonArray::fromStringList(c.extra));
    return line(o);
}

QByteArray unwatchLine(KeptChanges::Kind kind, const QString &key)
{
    QJsonObject o = head(kind, key);
    o.insert(QLatin1String("unwatch"), true);
    return line(o);
}

QByteArray dropLine(KeptChanges::Kind kind, const QString &key)
{
    QJsonObject o = head(kind, key);
    o.insert(QLatin1String("drop"), true);
    return line(o);
}

QByteArray baseLine(KeptChanges::Kind kind, const QString &key, const QString &state)
{
    QJsonObject o = head(kind, key);
    o.insert(QLatin1String("base"), stateValue(state));
    return line(o);
}

} // namespace

// With work "/w/" and name "MEDIA.orvex" this gives "/w/TEMP/KEPT-MEDIA.orvex.json", one of the
// endings troubleText() picks its wording by.
QString KeptChanges::path(const QString &work, const QString &name)
{
    return work + QLatin1String("TEMP/KEPT-") + name + QLatin1String(".json");
}

KeptChanges::KeptChanges(const QString &path)
    : m_path(path)
{
}

// For example "file\nabc". rewrite() splits it back at the first newline, keeping any newline
// inside the key, and forgetBases() matches the prefix "file\n".
QString KeptChanges::indexKey(Kind kind, const QString &key)
{
    return QLatin1String(kindNames[kind]) + QLatin1Char('\n') + key;
}

// An item already kept keeps its sequence number, so only its content changes; a new one takes
// m_next, so m_order lists items in the order they were first kept.
void KeptChanges::put(const Change &change)
{
    const QString at = indexKey(change.kind, change.key);
    const auto it = m_index.constFind(at);
    if (it != m_index.constEnd()) {
        m_order[*it] = change;
        return;
    }
    m_index.insert(at, m_next);
    m_order.emplace(m_next++, change);
}

void KeptChanges::forget(Kind kind, const QString &key)
{
    // A drop or a known state of an item no longer kept (settled twice, or
    // dropped before) leaves every other change where it is.
    const auto it = m_index.find(indexKey(kind, key));
    if (it == m_index.end())
        return;
    m_order.erase(*it);
    m_index.erase(it);
}

void KeptChanges::setBase(Kind kind, const QString &key, const QString &state)
{
    m_bases.insert(indexKey(kind, key), state);
}

// Forgetting first gives a watch put again a fresh number, moving it to the newest end, so the
// pruning below drops the one watched longest ago. Answers true when a watch was pushed out.
bool KeptChanges::putWatched(const Change &change)
{
    forgetWatched(change.kind, change.key);
    m_watchIndex.insert(indexKey(change.kind, change.key), m_next);
    m_watched.emplace(m_next++, change);
    // The oldest watch goes first: a put-back comes at the other console's
    // next login or save, long before hundreds of later changes. The file's
    // lines read back the same, so its line stays until save() compacts by
    // the file's size.
    bool pushedOut = false;
    while (int(m_watched.size()) > kWatched) {
        const Change &oldest = m_watched.begin()->second;
        m_watchIndex.remove(indexKey(oldest.kind, oldest.key));
        m_watched.erase(m_watched.begin());
        pushedOut = true;
    }
    return pushedOut;
}

bool KeptChanges::forgetWatched(Kind kind, const QString &key)
{
    const auto it = m_watchIndex.find(indexKey(kind, key));
    if (it == m_watchIndex.end())
        return false;
    m_watched.erase(*it);
    m_watchIndex.erase(it);
    return true;
}

// The file is copied, not moved, to the first free name among .damaged, .damaged-2, .damaged-3 and
// so on, because QFile::copy will not overwrite. False when the copy fails.
bool KeptChanges::setAside(QString *aside)
{
    *aside = m_path + QLatin1String(".damaged");
    for (int n = 2; QFile::exists(*aside); ++n)
        *aside = m_path + QLatin1String(".damaged-") + QString::number(n);
    return QFile::copy(m_path, *aside);
}

QString KeptChanges::troubleText(Trouble trouble, const QString &detail) const
{
    // What the file keeps, and where the user sees whether it is there.
    QString what = tr("vos dernières modifications");
    QString where = tr("que vos dernières modifications sont là où vous les avez faites");
    // Any other file name keeps the general wording.
    if (m_path.endsWith(QLatin1String("KEPT-BOXES.json"))) {
        what = tr("vos derniers déploiements d'écrans");
        where = tr("les affiches des écrans que vous avez déployés dernièrement");
    } else if (m_path.endsWith(QLatin1String("KEPT-LoginCrypt.orvex.json"))) {
        what = tr("vos dernières modifications de l'administration");
        where = tr("dans l'administration les utilisateurs, catégories et playlists que vous avez changés "
                   "dernièrement");
    } else if (m_path.endsWith(QLatin1String("KEPT-MEDIA.orvex.json"))) {
        what = tr("vos dernières modifications de la médiathèque");
        where = tr("dans la médiathèque les fichiers et catégories que vous avez changés dernièrement");
    }
    // Why it is kept: without it, another desk's change over the user's
    // goes untold.
    const QString lost = tr("ce poste ne pourra pas vous dire si un autre poste a remplacé ce que vous aviez fait.");
    const QString check = tr("Vérifiez %1 et refaites ce qui manque.").arg(where);
    // The copy set aside, named for the support, in the work folder's terms.
    const QString copy = tr("Une copie du fichier est gardée pour l'assistance: %1.")
                             .arg(QLatin1String("TEMP/") + detail.section(QLatin1Char('/'), -1));
    switch (trouble) {
    case TroubleUnreadable:
        return tr("Ce poste n'a pas pu relire la trace qu'il garde de %1 (%2): %3")
                   .arg(what, detail, lost) + QLatin1Char('\n')
            + tr("Vérifiez que le dossier de travail de cet ordinateur est accessible, puis redémarrez le programme.");
    case TroubleNotSetAside:
        return tr("La trace que ce poste garde de %1 est endommagée et n'a pas pu être mise de côté: elle est "
                  "laissée telle quelle.")
                   .arg(what) + QLatin1Char('\n')
            + tr("Vérifiez qu'il reste de la place sur le disque de cet ordinateur, puis redémarrez le programme.");
    case TroubleEmpty:
        return tr("La trace que ce poste garde de %1 a été trouvée vide (un arrêt brutal de l'ordinateur, par "
                  "exemple): %2")
                   .arg(what, lost) + QLatin1Char('\n') + check + QLatin1Char('\n') + copy;
    case TroubleDamaged:
        break;
    }
    return tr("La trace que ce poste garde de %1 a été trouvée endommagée (un arrêt brutal de l'ordinateur, par "
              "exemple). Ce qui a pu en être lu est gardé; pour le reste, %2")
               .arg(what, lost) + QLatin1Char('\n') + check + QLatin1Char('\n') + copy;
}

// Reads and mends: a damaged file is set aside and rewritten, and its trouble is put in *error.
bool KeptChanges::load(QString *error)
{
    return load(error, true);
}

// Reads only: never sets a file aside or writes. True when the file is absent or every record
// read.
bool KeptChanges::look()
{
    return load(nullptr, false);
}

// Every field is cleared first, so a failed load still holds what could be read. A missing file is
// an empty set and no error.
bool KeptChanges::load(QString *error, bool mend)
{
    m_order.clear();
    m_index.clear();
    m_bases.clear();
    m_watched.clear();
    m_watchIndex.clear();
    m_pending.clear();
    m_lines = 0;
    m_compact = false;
    m_loaded = true;
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = troubleText(TroubleUnreadable, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QList<QJsonObject> records;
    // A file with only whitespace counts as damaged and is rewritten. Since nothing is kept, the
    // rewrite removes it.
    bool damaged = bytes.trimmed().isEmpty();
    bool rewriteNeeded = damaged;
    if (bytes.startsWith('[')) {
        // The whole set in one array, as earlier versions wrote it.
        QJsonParseError parse;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
        damaged = parse.error != QJsonParseError::NoError || !doc.isArray();
        for (const QJsonValue &value : doc.array())
            records << value.toObject();
        // The array form is always rewritten as lines, so later saves can append.
        rewriteNeeded = true;
    } else {
        // Each complete line is parsed alone: a bad line marks the file damaged, yet the lines
        // after it are still read.
        int from = 0;
        while (from < bytes.size()) {
            const int end = bytes.indexOf('\n', from);
            if (end < 0) {
                // A write cut by a kill: it never completed, nothing relied on it.
                rewriteNeeded = true;
                break;
            }
            const QByteArray text = bytes.mid(from, end - from);
            from = end + 1;
            QJsonParseError parse;
            const QJsonDocument doc = QJsonDocument::fromJson(text, &parse);
            if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
                damaged = true;
                continue;
            }
            records << doc.object();
        }
    }
    // Records are replayed in file order. A change line followed by a base line for the same item
    // leaves only the base. m_lines counts the records that applied, for the compaction below.
    for (const QJsonObject &o : records) {
        Change c;
        if (!kindOf(o.value(QLatin1String("kind")).toString(), &c.kind) || !o.value(QLatin1String("key")).isString()) {
            damaged = true;
            continue;
        }
        c.key = o.value(QLatin1String("key")).toString();
        ++m_lines;
        if (o.value(QLatin1String("drop")).toBool()) {
            forget(c.kind, c.key);
            continue;
        }
        // Tested by presence, not value, because a base of a null state is written as "base":
        // null.
        if (o.contains(QLatin1String("base"))) {
            forget(c.kind, c.key);
            setBase(c.kind, c.key, stateOf(o.value(QLatin1String("base"))));
            continue;
        }
        if (o.value(QLatin1String("unwatch")).toBool()) {
            forgetWatched(c.kind, c.key);
            continue;
        }
        c.before = stateOf(o.value(QLatin1String("before")));
        c.after = stateOf(o.value(QLatin1String("after")));
        for (const QJsonValue &e : o.value(QLatin1String("extra")).toArray())
            c.extra << e.toString();
        if (o.value(QLatin1String("watch")).toBool()) {
            // The file holds watches no longer kept: the next save leaves
            // them out.
            if (putWatched(c))
                m_compact = true;
            continue;
        }
        c.seen = o.value(QLatin1String("seen")).toBool(false);
        c.resend = o.value(QLatin1String("resend")).toBool(true);
        put(c);
    }

    if (!mend)
        return !damaged;
    QString aside;
    // A damaged file is copied aside before anything is written over it; failing that, the file
    // stays as it is and the load fails.
    if (damaged && !setAside(&aside)) {
        // Nothing is written over a copy that could not be kept.
        if (error)
            *error = troubleText(TroubleNotSetAside, QString());
        return false;
    }
    // The file is compacted when it holds more than twice its live items plus 32 lines; for
    // example, with 10 live items, past 52 lines.
    const int live = int(m_order.size()) + m_bases.size() + int(m_watched.size());
    QString why;
    // A failed rewrite is reported only for an undamaged file; for a damaged one the damage text
    // below is told instead.
    if ((rewriteNeeded || damaged || m_lines > 2 * live + 32) && !rewrite(&why) && !damaged) {
        if (error)
            *error = why;
        return false;
    }
    if (!damaged)
        return true;
    // The detail is the path of the copy set aside, which troubleText() reduces to its file name
    // under TEMP/.
    if (error) {
        *error = troubleText(bytes.trimmed().isEmpty() ? TroubleEmpty : TroubleDamaged, aside);
    }
    return false;
}

// Everything in memory goes into the file, so queued lines and the compaction flag are spent. With
// nothing kept, the file is removed rather than left empty.
bool KeptChanges::rewrite(QString *error)
{
    m_pending.clear();
    m_compact = false;
    if (m_order.empty() && m_bases.isEmpty() && m_watched.empty()) {
        m_lines = 0;
        return FileReplace::remove(m_path, error);
    }
    QByteArray bytes;
    // Bases go first, so on reload a base line, which forgets its item's change, cannot remove a
    // change written after it.
    for (auto it = m_bases.constBegin(); it != m_bases.constEnd(); ++it) {
        Kind kind;
        kindOf(it.key().section(QLatin1Char('\n'), 0, 0), &kind);
        bytes += baseLine(kind, it.key().section(QLatin1Char('\n'), 1), it.value());
    }
    for (const auto &entry : m_watched)
        bytes += watchLine(entry.second);
    for (const auto &entry : m_order)
        bytes += changeLine(entry.second);
    // The whole content is appended to FileReplace::build's side file in one call; a failed append
    // gives its reason in FileReplace's write-failed wording.
    const bool written = FileReplace::build(
        m_path,
        [&bytes](const QString &side, QString *why) {
            if (FileAppend::append(side, bytes, why, FileAppend::Now))
                return true;
            *why = FileReplace::writeFailedText(side, *why);
            return false;
        },
        error);
    // m_lines is reset to the live count only on success; a failed rewrite leaves the old count.
    if (written)
        m_lines = int(m_order.size()) + m_bases.size() + int(m_watched.size());
    return written;
}

bool KeptChanges::save(QString *error)
{
    // Watches past the most recent leave the memory, their lines the file
    // only once it holds much more than it keeps: not a rewrite at every
    // save (a fleet's check settles and watches a box per save).
    const int live = int(m_order.size()) + m_bases.size() + int(m_watched.size());
    // Compaction is asked for only once the watches reached their cap and the file holds more than
    // twice its live items plus 32 lines.
    if (int(m_watched.size()) >= kWatched && m_lines + m_pending.size() > 2 * live + 32)
        m_compact = true;
    // Nothing queued and nothing to compact: no file access.
    if (m_pending.isEmpty() && !m_compact)
        return true;
    QString why;
    // A new file is put in place with its first lines whole: a kill between
    // its creation and its first line would leave it empty, told as damaged.
    if (m_compact || (m_loaded && m_order.empty() && m_bases.isEmpty() && m_watched.empty())
        || !QFile::exists(m_path)) {
        // rewrite() clears the queue and the flag, so they are saved here and put back on failure.
        const QList<QByteArray> pending = m_pending;
        const bool compact = m_compact;
        if (rewrite(&why))
            return true;
        // Nothing is taken as written.
        m_pending = pending;
        m_compact = compact;
        if (error)
            *error = why;
        return false;
    }
    QByteArray bytes;
    for (const QByteArray &l : qAsConst(m_pending))
        bytes += l;
    // The common path: queued lines are appended, and the line count grows by as many as were
    // queued.
    if (!FileAppend::append(m_path, bytes, &why, FileAppend::Later)) {
        if (error)
            *error = FileReplace::writeFailedText(m_path, why);
        return false;
    }
    m_lines += m_pending.size();
    m_pending.clear();
    return true;
}

// Only the queued lines and the compaction flag go. The kept changes in memory stay as they are.
void KeptChanges::discard()
{
    m_pending.clear();
    m_compact = false;
}

// In the order items were first kept.
QList<KeptChanges::Change> KeptChanges::changes() const
{
    QList<Change> out;
    for (const auto &entry : m_order)
        out << entry.second;
    return out;
}

QList<KeptChanges::Change> KeptChanges::changes(Kind kind) const
{
    QList<Change> out;
    for (const auto &entry : m_order) {
        if (entry.second.kind == kind)
            out << entry.second;
    }
    return out;
}

// An item not kept answers a default Change whose key is empty, which is how callers test for it.
KeptChanges::Change KeptChanges::find(Kind kind, const QString &key) const
{
    const auto it = m_index.constFind(indexKey(kind, key));
    return it == m_index.constEnd() ? Change() : m_order.at(*it);
}

bool KeptChanges::base(Kind kind, const QString &key, QString *state) const
{
    const auto it = m_bases.constFind(indexKey(kind, key));
    if (it == m_bases.constEnd())
        return false;
    *state = *it;
    return true;
}

// A new change on an item already kept keeps the older starting point: its after if the server was
// seen showing it, else its before. For example, with A→B unseen, keeping B→C gives A→C; with A→B
// seen, it gives B→C. Either way, the result is not yet seen.
void KeptChanges::keep(const Change &change)
{
    Change merged = change;
    merged.seen = false;
    const Change was = find(change.kind, change.key);
    if (!was.key.isEmpty())
        merged.before = was.seen ? was.after : was.before;
    replace(merged);
}

// An item kept as a change is no longer watched; the unwatch line is queued before the change
// line, so a reload gets the same result.
void KeptChanges::replace(const Change &change)
{
    unwatch(change.kind, change.key);
    put(change);
    m_pending << changeLine(change);
}

// All or nothing: if the save fails, each item goes back to its earlier version (or is forgotten
// if it was new), in reverse order, and the queue is cut back to its earlier length.
bool KeptChanges::replaceAll(const QList<Change> &changes, QString *error)
{
    const int pending = m_pending.size();
    QList<Change> was;
    for (const Change &c : changes) {
        was << find(c.kind, c.key);
        replace(c);
    }
    if (save(error))
        return true;
    for (int i = changes.size() - 1; i >= 0; --i) {
        if (was.at(i).key.isEmpty())
            forget(changes.at(i).kind, changes.at(i).key);
        else
            put(was.at(i));
    }
    m_pending = m_pending.mid(0, pending);
    return false;
}

// Only when the state shown equals the kept after, nullness included, and the change is not
// already seen; otherwise nothing is queued.
void KeptChanges::markSeen(Kind kind, const QString &key, const QString &after)
{
    Change c = find(kind, key);
    if (c.key.isEmpty() || c.seen || !sameState(c.after, after))
        return;
    c.seen = true;
    replace(c);
}

// Done once: a change already marked not to be resent queues no further line.
void KeptChanges::markFailed(Kind kind, const QString &key)
{
    Change c = find(kind, key);
    if (c.key.isEmpty() || !c.resend)
        return;
    c.resend = false;
    replace(c);
}

// Only a kept item queues a drop line, so dropping it twice writes a single line.
void KeptChanges::drop(Kind kind, const QString &key)
{
    if (!m_index.contains(indexKey(kind, key)))
        return;
    forget(kind, key);
    m_pending << dropLine(kind, key);
}

void KeptChanges::drop(const QList<Change> &changes)
{
    for (const Change &c : changes)
        drop(c.kind, c.key);
}

// The kept change gives way to the base state the server showed, and the matching base line is
// queued.
void KeptChanges::settle(const Change &change, const QString &shown)
{
    forget(change.kind, change.key);
    setBase(change.kind, change.key, shown);
    m_pending << baseLine(change.kind, change.key, shown);
}

// Each state comes from check.fetched by key; a key absent from it settles at a null state.
void KeptChanges::settle(const QList<Change> &changes, const Check &check)
{
    for (const Change &c : changes)
        settle(c, check.fetched.value(c.key));
}

void KeptChanges::watch(const Change &change)
{
    // Only what it settled at counts, not how it got there.
    Change w = change;
    w.seen = false;
    w.resend = true;
    putWatched(w);
    m_pending << watchLine(w);
}

// Watches of that kind in the order they were watched, oldest first.
QList<KeptChanges::Change> KeptChanges::watched(Kind kind) const
{
    QList<Change> out;
    for (const auto &entry : m_watched) {
        if (entry.second.kind == kind)
            out << entry.second;
    }
    return out;
}

KeptChanges::Change KeptChanges::watchedItem(Kind kind, const QString &key) const
{
    const auto it = m_watchIndex.constFind(indexKey(kind, key));
    return it == m_watchIndex.constEnd() ? Change() : m_watched.at(*it);
}

// A line is queued only when the item was watched.
void KeptChanges::unwatch(Kind kind, const QString &key)
{
    if (forgetWatched(kind, key))
        m_pending << unwatchLine(kind, key);
}

// Drops the bases of a kind whose item has no kept change. Their lines would otherwise stay in the
// file, so the next save compacts.
void KeptChanges::forgetBases(Kind kind)
{
    const QString prefix = indexKey(kind, QString());
    for (auto it = m_bases.begin(); it != m_bases.end();) {
        if (it.key().startsWith(prefix) && !m_index.contains(it.key())) {
            it = m_bases.erase(it);
            m_compact = true;
        } else {
            ++it;
        }
    }
}

// The order decides. Gone comes first, then a fetch equal to after. A seen change that no longer
// shows was built on or reverted. A fetch still equal to before is Missing if the change is to be
// resent, else NotSent; anything else is Overtaken. For example, with before "1", after "2" and
// unseen, fetched "1" gives Missing and fetched "3" gives Overtaken.
KeptChanges::Verdict KeptChanges::judge(const Change &change, const QString &fetched, bool builtOn, bool gone)
{
    if (gone)
        return Removed;
    if (sameState(fetched, change.after))
        return Shown;
    if (change.seen)
        return builtOn ? BuiltOn : Reverted;
    if (sameState(fetched, change.before))
        return change.resend ? Missing : NotSent;
    return Overtaken;
}

// A reading with the state only: no item counts as gone or built on.
KeptChanges::Check KeptChanges::check(Kind kind, const std::function<QString(const Change &)> &stateOf) const
{
    return check(kind, Reading{stateOf, {}, {}});
}

// Each kept change of that kind goes into exactly one list. Its fetched state is recorded by key
// (null when gone) for settle() to use.
KeptChanges::Check KeptChanges::check(Kind kind, const Reading &reading) const
{
    Check out;
    for (const auto &entry : m_order) {
        const Change &c = entry.second;
        if (c.kind != kind)
            continue;
        const bool gone = reading.gone && reading.gone(c);
        const QString fetched = gone ? QString() : reading.state(c);
        out.fetched.insert(c.key, fetched);
        const bool builtOn = !gone && reading.builtOn && reading.builtOn(c, fetched);
        switch (judge(c, fetched, builtOn, gone)) {
        case Shown:
            out.shown << c;
            break;
        case Missing:
            out.missing << c;
            break;
        case NotSent:
            out.notSent << c;
            break;
        case BuiltOn:
            out.builtOn << c;
            break;
        case Reverted:
            out.reverted << c;
            break;
        case Overtaken:
            out.overtaken << c;
            break;
        case Removed:
            out.removed << c;
            break;
        }
    }
    return out;
}
