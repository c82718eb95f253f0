#include "SentMediaRecords.h"

#include "ClassLog.h"
#include "ClassParam.h"
#include "JournalDeployment.h"
#include "KeptChanges.h"
#include "MergeRule.h"
#include "OperationJournal.h"
#include "SentBoxesCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// The journal fields of a media record, then the state before it.
constexpr int kJournalFields = 5;
constexpr int kKeptFields = 8;

// What the records leave for one path.
struct Outcome {
    enum { Untouched, Listed, Unlisted } state = Untouched;
    bool permissionSet = false;
    QString permission;
};

QHash<QString, Outcome> outcomes(const QList<QStringList> &records)
{
    QHash<QString, Outcome> out;
    for (const QStringList &fields : records) {
        if (fields.size() < kJournalFields)
            continue;
        Outcome &o = out[fields.at(1)];
        if (fields.at(0) == QLatin1String("AJOUTER")) {
            // An import lists the file with its own categories.
            o.state = Outcome::Listed;
            o.permissionSet = true;
            o.permission = fields.at(3);
        } else if (fields.at(0) == QLatin1String("SUPPRIMER")) {
            o.state = Outcome::Unlisted;
            o.permissionSet = false;
        } else if (fields.at(0) == QLatin1String("PERMISSION")) {
            o.permissionSet = true;
            o.permission = fields.at(3);
        }
    }
    return out;
}

QStringList listOf(ClassParam &index, const char *key)
{
    const QString value = index.getInfoBalise(QLatin1String(key));
    return value == QLatin1String("NULL") ? QStringList() : value.split(QLatin1Char('|'));
}

// The index's first entry of each path: the one the merge works on.
struct Entry {
    QString checksum;
    QString permission;
};

struct IndexEntries {
    QHash<QString, Entry> entries;

    explicit IndexEntries(const QString &index)
    {
        ClassParam read;
        read.getParamCrypt(index, QStringList{QStringLiteral("ALL")}, 0);
        const QStringList paths = listOf(read, "FILEPATH");
        const QStringList sums = listOf(read, "FILECHK");
        const QStringList permissions = listOf(read, "FILEPATHPERMISSION");
        for (int i = 0; i < paths.size(); ++i) {
            if (!entries.contains(paths.at(i)))
                entries.insert(paths.at(i), Entry{sums.value(i), permissions.value(i)});
        }
    }
};

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

// A kept change's states and records: fields joined by a unit separator.
const QChar kSep(0x1F);
// The state a record kept without one replaced: merged again whatever the
// index shows.
const QString kUnknown = QStringLiteral("?");
// What an index shows of a change that another console changed since.
const QString kOther = QString(QChar(0x1E));

// Marks an administration change kept by the rows it changed.
const QString kRows = QStringLiteral("rows");

bool byRows(const KeptChanges::Change &c)
{
    return c.kind == KeptChanges::AdminRecord && c.extra.value(0) == kRows;
}

QString nonNull(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

bool sameState(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool sameChange(const KeptChanges::Change &a, const KeptChanges::Change &b)
{
    return a.kind == b.kind && a.key == b.key && sameState(a.before, b.before) && sameState(a.after, b.after)
        && a.extra == b.extra;
}

// What `index` shows of the path an administration change kept by its rows
// changed: the path's row, null when the path is not listed.
QString rowShown(const IndexEntries &listed, const QString &path)
{
    const auto at = listed.entries.constFind(path);
    return at == listed.entries.cend() ? QString() : nonNull(at->permission);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("SentMediaRecords", text);
}

KeptChanges::Kind keptKind(SentMediaRecords::Kind kind)
{
    return kind == SentMediaRecords::Admin ? KeptChanges::AdminRecord : KeptChanges::MediaRecord;
}

QList<KeptChanges::Change> changesOf(SentMediaRecords::Kind kind, const QList<QStringList> &records)
{
    QList<KeptChanges::Change> changes;
    if (kind == SentMediaRecords::Admin) {
        for (const QStringList &fields : records) {
            KeptChanges::Change c;
            c.kind = KeptChanges::AdminRecord;
            c.key = QString::number(changes.size() + 1);
            c.before = kUnknown;
            c.after = fields.join(kSep);
            c.extra << c.after;
            changes << c;
        }
        return changes;
    }
    // One change per path, its records in journal order.
    QHash<QString, int> at;
    for (const QStringList &fields : records) {
        const QString path = fields.value(1);
        auto known = at.constFind(path);
        if (known == at.cend()) {
            KeptChanges::Change c;
            c.kind = KeptChanges::MediaRecord;
            c.key = path;
            if (fields.size() < kKeptFields)
                c.before = kUnknown;
            else if (fields.at(5) == QLatin1String("1"))
                c.before = fields.at(6) + kSep + fields.at(7);
            known = at.insert(path, changes.size());
            changes << c;
        }
        changes[*known].extra << fields.mid(0, kJournalFields).join(kSep);
    }
    // What was sent: listed or not, its checksum and permission.
    const QHash<QString, Outcome> sent = outcomes(records);
    for (KeptChanges::Change &c : changes) {
        const Outcome o = sent.value(c.key);
        QString checksum;
        for (const QString &record : qAsConst(c.extra)) {
            const QStringList fields = record.split(kSep);
            if (fields.value(0) == QLatin1String("AJOUTER"))
                checksum = fields.value(2);
        }
        const QString permission = o.permissionSet ? o.permission : QString();
        if (o.state == Outcome::Listed)
            c.after = QLatin1String("1") + kSep + checksum + kSep + permission;
        else if (o.state == Outcome::Untouched)
            c.after = QLatin1String("=") + permission;
    }
    return changes;
}

QList<QStringList> recordsOf(const QList<KeptChanges::Change> &changes)
{
    QList<QStringList> records;
    for (const KeptChanges::Change &c : changes) {
        QStringList state;
        if (c.kind == KeptChanges::MediaRecord && c.before != kUnknown) {
            state = c.before.isNull() ? QStringList{QStringLiteral("0"), QString(), QString()}
                                      : QStringList{QStringLiteral("1")} + c.before.split(kSep);
        }
        for (const QString &record : MergeRule::unmarked(c).extra)
            records << record.split(kSep) + state;
    }
    return records;
}

// The changes of `kind` kept as records (not the administration changes
// kept by their rows); with `toSendOnly`, those a run may send again (never
// seen, not sent unchecked, and not replaced by another console's change
// before they arrived).
QList<KeptChanges::Change> recordChanges(const KeptChanges &kept, SentMediaRecords::Kind kind, bool toSendOnly = false)
{
    QList<KeptChanges::Change> out;
    for (const KeptChanges::Change &c : kept.changes(keptKind(kind))) {
        if (!byRows(c) && !(toSendOnly && (c.seen || !c.resend || MergeRule::isUnchecked(c))))
            out << c;
    }
    return out;
}

bool isWatched(const KeptChanges &kept, const KeptChanges::Change &change)
{
    for (const KeptChanges::Change &w : kept.watched(change.kind)) {
        if (sameChange(w, change))
            return true;
    }
    return false;
}

// What `index` shows of a media path: its checksum and permission, null
// when the path is not listed.
QString entryShown(const IndexEntries &listed, const QString &path)
{
    const auto at = listed.entries.constFind(path);
    return at == listed.entries.cend() ? QString() : at->checksum + kSep + at->permission;
}

// A media import: a change that lists a path the index did not list.
bool listingImport(const KeptChanges::Change &c)
{
    return c.kind == KeptChanges::MediaRecord && c.before.isNull() && c.after.startsWith(QLatin1String("1") + kSep);
}

// The categories of the file a media change of this console changed,
// before its records (its base's; none when the base did not list the
// file) and after them (null: the change leaves the file unlisted, or a
// record kept without its base). An import's own categories are fields of
// its change as a grant's are: one another console took off since is
// asked about like a grant's.
struct Rows {
    QString before;
    QString after;
};

Rows rowsOf(const KeptChanges::Change &change)
{
    Rows rows;
    if (change.kind != KeptChanges::MediaRecord || change.before == kUnknown || change.after.isNull())
        return rows;
    bool listed = !change.before.isNull();
    rows.before = nonNull(change.before.section(kSep, 1));
    if (change.after.startsWith(QLatin1Char('='))) {
        if (listed)
            rows.after = change.after.mid(1);
        return rows;
    }
    QString row = rows.before;
    for (const QString &record : change.extra) {
        const QStringList fields = record.split(kSep);
        const QString &op = fields.value(0);
        if (op == QLatin1String("AJOUTER")) {
            row = nonNull(fields.value(3));
            listed = true;
        } else if (listed && op == QLatin1String("PERMISSION")) {
            row = nonNull(fields.value(3));
        } else if (op == QLatin1String("SUPPRIMER")) {
            listed = false;
        }
    }
    if (listed)
        rows.after = row;
    return rows;
}

QSet<QString> entriesOf(const QString &row)
{
    const QStringList entries = row.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return QSet<QString>(entries.cbegin(), entries.cend());
}

// Whether `theirs` holds every category a change from `was` to `mine` set or took off.
bool entriesShown(const QSet<QString> &was, const QSet<QString> &mine, const QSet<QString> &theirs)
{
    QSet<QString> entries = was;
    entries.unite(mine);
    for (const QString &entry : qAsConst(entries)) {
        if (was.contains(entry) != mine.contains(entry) && mine.contains(entry) != theirs.contains(entry))
            return false;
    }
    return true;
}

// Whether `now` (what the index shows of the file) holds every category
// this media change set or took off, and the file it left listed: another
// console's changes to the other categories are its own.

bool categoriesShown(const KeptChanges::Change &change, const QString &now)
{
    const Rows rows = rowsOf(change);
    if (now.isNull() || rows.after.isNull())
        return false;
    return entriesShown(entriesOf(rows.before), entriesOf(rows.after), entriesOf(now.section(kSep, 1)));
}

// A change of a file's categories as the merge rule reads it: the file's
// row before and after this console's change, and the server's (null: the
// file is not listed). A media change that leaves the file listed (a grant,
// an import) holds the rows in its states and records; an administration
// change kept by its rows is one already. The file itself (its content, its
// checksum) is the server's: its folder holds what the last upload sent.
struct CategoryChange {
    KeptChanges::Change rows;
    QString theirs;
    bool valid = false;
};

CategoryChange categoryChange(const SentMediaRecords::Reverted &r)
{
    CategoryChange out;
    if (r.now.isNull())
        return out;
    out.rows.kind = KeptChanges::AdminRecord;
    out.rows.key = r.change.key;
    out.rows.seen = true;
    if (byRows(r.change)) {
        out.rows.before = r.change.before;
        out.rows.after = r.change.after;
        out.theirs = r.now;
    } else if (const Rows rows = rowsOf(r.change); !rows.after.isNull() && !categoriesShown(r.change, r.now)) {
        out.rows.before = rows.before;
        out.rows.after = rows.after;
        out.theirs = nonNull(r.now.section(kSep, 1));
    } else {
        return out;
    }
    out.valid = true;
    return out;
}

// A media change of the file itself (an import listing it, a removal) as
// the merge rule reads it: the entry this console's change replaced and the
// one it left (null: not listed), checksum and categories, and the server's.
bool fileChange(const SentMediaRecords::Reverted &r, KeptChanges::Change *item, QString *theirs)
{
    const QString &after = r.change.after;
    const bool listing = after.startsWith(QLatin1String("1") + kSep);
    if (r.change.kind != KeptChanges::MediaRecord || r.change.before == kUnknown || (!after.isNull() && !listing))
        return false;
    item->kind = KeptChanges::MediaRecord;
    item->key = r.change.key;
    item->before = r.change.before;
    item->after = listing ? after.mid(2) : QString();
    item->seen = true;
    *theirs = r.now;
    return true;
}

// Categories as the user reads them.
QString categoriesText(const QStringList &categories)
{
    return categories.isEmpty() ? tr("aucune") : categories.join(QLatin1String(", "));
}

// A change sent whose read-back never answered, not on the server now.
QString uncheckedText()
{
    return tr("votre modification n'est pas sur le serveur : un autre poste a enregistré une version sans elle, ou "
              "l'envoi de ce poste, non vérifié, n'y est pas arrivé");
}

// The categories of a file both consoles changed, this console's version
// and the server's: "les catégories de bienvenue.jpg : Restaurant → aucune".

QString categoriesAsked(const SentMediaRecords::Reverted &r, const CategoryChange &change)
{
    const MergeRule::Decision d = MergeRule::decide(change.rows, change.theirs);
    QStringList mine;
    QStringList theirs;
    bool setBack = true;
    for (const MergeRule::Conflict &c : d.ask) {
        const QString name = c.field.section(QLatin1Char('='), 1);
        if (name.isEmpty())
            continue;
        if (!c.mine.isNull())
            mine << name;
        if (!c.theirs.isNull())
            theirs << name;
        setBack = setBack && c.setBack;
    }
    if (mine.isEmpty() && theirs.isEmpty()) {
        mine = change.rows.after.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        theirs = change.theirs.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        setBack = change.theirs == change.rows.before;
    }
    // Set back to what they were before this console's change: all it knows
    // is that another console stored an index without it (a late upload, a
    // save made on an older copy, an undo or a put-back look alike); sent
    // unchecked, it may never have landed either.
    const bool unchecked = !r.change.seen && MergeRule::isUnchecked(r.change);
    return tr("les catégories de %1 : %2 → %3 (%4)")
        .arg(r.change.key.section(QLatin1Char('/'), -1), categoriesText(mine), categoriesText(theirs),
             setBack && unchecked ? uncheckedText()
                 : setBack ? tr("votre modification n'est plus sur le serveur, un autre poste a enregistré une "
                                "version sans elle")
                           : tr("modifiées depuis par un autre poste"));
}

// What "Oui" puts back of a category change: the server's row with the
// categories this console changed, the other console's other changes kept.
QString categoriesPutBack(const CategoryChange &change)
{
    const MergeRule::Decision d = MergeRule::decide(change.rows, change.theirs);
    if (d.ask.isEmpty() || d.putBack.isNull())
        return change.rows.after;
    // The same categories as this console's row: that row, in its order.
    const QStringList merged = d.putBack.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList mine = change.rows.after.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return QSet<QString>(merged.cbegin(), merged.cend()) == QSet<QString>(mine.cbegin(), mine.cend())
        ? change.rows.after
        : d.putBack;
}

// A category change put back as `row`: the row it sends, and the records
// of a grant that set it.
void putCategoriesBack(KeptChanges::Change *change, const QString &row)
{
    if (byRows(*change)) {
        change->after = row;
        return;
    }
    // The file is listed on the server: only its categories go back, never
    // this console's import over the file the server holds.
    change->after = QLatin1Char('=') + row;
    const QStringList grant{QStringLiteral("PERMISSION"), change->key, QString(), row, QString()};
    change->extra = QStringList{grant.join(kSep)};
}

// One item per change, by file: a file's categories changed, the file
// gone from the index, a removal undone, the file changed; `since` this
// console saw its change on the server, or before the change arrived. A
// file this console saw listed and the index no longer lists, or saw
// removed and the index lists again: all this console knows is that
// another console stored an index without its change (a removal or a
// put-back on purpose and a late upload built on an older copy look alike
// here).
QString describe(const QList<SentMediaRecords::Reverted> &changes, bool since)
{
    static const char *const texts[2][4] = {
        {"les catégories du fichier %1 ont été modifiées par un autre poste",
         "le fichier %1 n'est plus sur le serveur : un autre poste a enregistré une version sans elle",
         "le fichier %1, retiré sur ce poste, a été modifié par un autre poste",
         "le fichier %1 a été modifié par un autre poste"},
        {"les catégories du fichier %1 ont été modifiées depuis par un autre poste",
         "le fichier %1 n'est plus sur le serveur : un autre poste a enregistré une version sans elle",
         "le fichier %1, retiré sur ce poste, est de nouveau sur le serveur : un autre poste a enregistré une "
         "version qui le liste",
         "le fichier %1 a été modifié depuis par un autre poste"}};
    QStringList items;
    for (const SentMediaRecords::Reverted &r : changes) {
        const CategoryChange change = categoryChange(r);
        if (since && change.valid) {
            items << categoriesAsked(r, change);
            continue;
        }
        // A category change that never arrived: this console's categories
        // of the file, and those the server keeps.
        if (change.valid && byRows(r.change)) {
            items << tr("les catégories de %1 : %2 → %3 (modifiées par un autre poste avant que votre modification "
                        "n'arrive)")
                         .arg(r.change.key.section(QLatin1Char('/'), -1),
                              categoriesText(change.rows.after.split(QLatin1Char(';'), Qt::SkipEmptyParts)),
                              categoriesText(change.theirs.split(QLatin1Char(';'), Qt::SkipEmptyParts)));
            continue;
        }
        const int text = r.change.kind == KeptChanges::AdminRecord ? 0
            : r.now.isNull()                                       ? 1
            : r.change.after.isNull()                              ? 2
                                                                   : 3;
        // An import or removal sent unchecked, the index as before it.
        if (since && !r.change.seen && MergeRule::isUnchecked(r.change) && text != 3) {
            items << tr("le fichier %1 : %2").arg(r.change.key, uncheckedText());
            continue;
        }
        items << tr(texts[since ? 1 : 0][text]).arg(r.change.key);
    }
    return SentBoxesCheck::fewRows(items);
}

// The kept file, with what an older console left in its own files carried
// over (they are older than anything kept here), then those removed.
KeptChanges load(const QString &work)
{
    KeptChanges kept(SentMediaRecords::path(work));
    QString error;
    if (!kept.load(&error))
        logLine(error);
    bool carried = false;
    for (const SentMediaRecords::Kind kind : {SentMediaRecords::Media, SentMediaRecords::Admin}) {
        const QString old = work + QLatin1String("TEMP/") + SentMediaRecords::oldFileName(kind);
        if (!QFile::exists(old))
            continue;
        const QList<QStringList> records =
            OperationJournal::records(old) + recordsOf(recordChanges(kept, kind));
        kept.drop(recordChanges(kept, kind));
        for (const KeptChanges::Change &c : changesOf(kind, records))
            kept.replace(c);
        carried = true;
    }
    if (carried) {
        if (kept.save(&error)) {
            QFile::remove(work + QLatin1String("TEMP/") + SentMediaRecords::oldFileName(SentMediaRecords::Media));
            QFile::remove(work + QLatin1String("TEMP/") + SentMediaRecords::oldFileName(SentMediaRecords::Admin));
            logLine(QStringLiteral("Kept media records carried over into %1").arg(kept.path()));
        } else {
            logLine(error);
        }
    }
    return kept;
}

// A media change of this console whose records leave the file's row at
// `was`, after this console renamed or removed categories of that row:
// its records name `now` instead, so that it goes again (never seen) and is
// judged with the row this console left. False when its row was another.
bool carryRow(KeptChanges::Change *change, const QString &was, const QString &now)
{
    if (change->before == kUnknown)
        return false;
    QString left;
    bool listed = false;
    for (const QString &record : qAsConst(change->extra)) {
        const QStringList fields = record.split(kSep);
        const QString &op = fields.value(0);
        if (op == QLatin1String("AJOUTER") || op == QLatin1String("PERMISSION")) {
            left = fields.value(3);
            listed = true;
        } else if (op == QLatin1String("SUPPRIMER")) {
            listed = false;
        }
    }
    if (!listed || left != was)
        return false;
    for (QString &record : change->extra) {
        QStringList fields = record.split(kSep);
        const QString &op = fields.value(0);
        if ((op == QLatin1String("AJOUTER") || op == QLatin1String("PERMISSION")) && fields.size() >= kJournalFields
            && fields.at(3) == was) {
            fields[3] = now;
            record = fields.join(kSep);
        }
    }
    change->after = changesOf(SentMediaRecords::Media, recordsOf({*change})).value(0).after;
    return true;
}

bool save(const QString &work, KeptChanges &kept, QString *why)
{
    if (!kept.save(why))
        return false;
    // Carried over by the load.
    QFile::remove(work + QLatin1String("TEMP/") + SentMediaRecords::oldFileName(SentMediaRecords::Media));
    QFile::remove(work + QLatin1String("TEMP/") + SentMediaRecords::oldFileName(SentMediaRecords::Admin));
    return true;
}

} // namespace

QString SentMediaRecords::fileName()
{
    return QFileInfo(path(QString())).fileName();
}

QString SentMediaRecords::path(const QString &work)
{
    return KeptChanges::path(work, QStringLiteral("MEDIA.orvex"));
}

QString SentMediaRecords::oldFileName(Kind kind)
{
    return kind == Admin ? QStringLiteral("SENT-INFOADMIN.orvex") : QStringLiteral("SENT-INFOMEDIA.orvex");
}

QList<QStringList> SentMediaRecords::records(const QString &work, Kind kind, bool toSendOnly)
{
    return recordsOf(recordChanges(load(work), kind, toSendOnly));
}

bool SentMediaRecords::rewrite(const QString &work, Kind kind, const QList<QStringList> &records, QString *why,
                               const QStringList &seenPaths, const QStringList &uncheckedPaths)
{
    KeptChanges kept = load(work);
    const QList<KeptChanges::Change> was = recordChanges(kept, kind);
    kept.drop(was);
    const QSet<QString> seen(seenPaths.cbegin(), seenPaths.cend());
    for (KeptChanges::Change c : changesOf(kind, records)) {
        for (const KeptChanges::Change &old : was) {
            if (sameChange(MergeRule::unmarked(old), c)) {
                c.seen = old.seen;
                c.resend = old.resend;
                // A put-back stays one until it settles.
                if (MergeRule::isPutBack(old))
                    MergeRule::markPutBack(&c);
                if (MergeRule::isUnchecked(old))
                    MergeRule::markUnchecked(&c);
                break;
            }
        }
        if (kind == Media && seen.contains(c.key))
            c.seen = true;
        if (kind == Media && uncheckedPaths.contains(c.key))
            MergeRule::markUnchecked(&c);
        kept.replace(c);
    }
    return save(work, kept, why);
}

QHash<QString, QString> SentMediaRecords::permissions(const QString &index)
{
    const IndexEntries listed(index);
    QHash<QString, QString> rows;
    for (auto it = listed.entries.cbegin(); it != listed.entries.cend(); ++it)
        rows.insert(it.key(), nonNull(it->permission));
    return rows;
}

bool SentMediaRecords::keepAdmin(const QString &work, const QHash<QString, QString> &before, const QString &sentIndex,
                                 bool seen, QString *why)
{
    KeptChanges kept = load(work);
    const QHash<QString, QString> after = permissions(sentIndex);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.cend() || *was == it.value())
            continue;
        KeptChanges::Change c;
        c.kind = KeptChanges::AdminRecord;
        c.key = it.key();
        c.before = *was;
        c.after = it.value();
        c.extra = QStringList{kRows};
        c.seen = seen;
        kept.replace(c);
        // This console's own grant of the file follows: its row is now the
        // renamed one, never another console's change.
        KeptChanges::Change own = kept.find(KeptChanges::MediaRecord, it.key());
        if (!own.key.isEmpty() && carryRow(&own, *was, it.value()))
            kept.replace(own);
    }
    // Records kept without their rows were replayed on the index merged
    // when it still lacked them: done with.
    kept.drop(recordChanges(kept, Admin));
    return save(work, kept, why);
}

QHash<QString, QString> SentMediaRecords::adminToSendAgain(const QString &work, const QString &index)
{
    QHash<QString, QString> rows;
    if (!JournalDeployment::indexReadable(index))
        return rows;
    const KeptChanges kept = load(work);
    const IndexEntries listed(index);
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::AdminRecord)) {
        if (byRows(c) && !c.seen && c.resend && sameState(rowShown(listed, c.key), c.before))
            rows.insert(c.key, c.after);
    }
    return rows;
}

bool SentMediaRecords::setPermissions(const QString &index, const QHash<QString, QString> &rows, QString *why)
{
    if (rows.isEmpty())
        return true;
    ClassParam read;
    read.getParamCrypt(index, QStringList{QStringLiteral("ALL")}, 0);
    const QStringList paths = listOf(read, "FILEPATH");
    QStringList permissions = listOf(read, "FILEPATHPERMISSION");
    QSet<QString> done;
    for (int i = 0; i < paths.size(); ++i) {
        const auto row = rows.constFind(paths.at(i));
        if (row == rows.cend() || done.contains(paths.at(i)))
            continue;
        done.insert(paths.at(i));
        while (permissions.size() <= i)
            permissions << QString();
        permissions[i] = *row;
    }
    return ClassParam().setParamsCrypt(index, {{QStringLiteral("FILEPATHPERMISSION"), permissions.join(QLatin1Char('|'))}},
                                       why);
}

QList<SentMediaRecords::Reverted> SentMediaRecords::reverted(const QString &work, const QString &index)
{
    QList<Reverted> out;
    if (!JournalDeployment::indexReadable(index))
        return out;
    const KeptChanges kept = load(work);
    const IndexEntries listed(index);
    QList<KeptChanges::Change> seen;
    // One sent unchecked may have landed: judged as one seen there.
    for (const KeptChanges::Change &c : recordChanges(kept, Media)) {
        if (c.seen || MergeRule::isUnchecked(c))
            seen << c;
    }
    QSet<QString> lost;
    for (const QStringList &fields : notShown(index, recordsOf(seen)))
        lost.insert(fields.value(1));
    for (const KeptChanges::Change &c : qAsConst(seen)) {
        const QString now = entryShown(listed, c.key);
        if (lost.contains(c.key) && !categoriesShown(c, now))
            out << Reverted{c, now};
    }
    for (const KeptChanges::Change &c : kept.watched(KeptChanges::MediaRecord)) {
        if (entryShown(listed, c.key).isNull())
            out << Reverted{c, QString()};
    }
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::AdminRecord)) {
        const QString now = byRows(c) ? rowShown(listed, c.key) : QString();
        if (byRows(c) && c.seen && !sameState(now, c.after))
            out << Reverted{c, now};
    }
    return out;
}

QStringList SentMediaRecords::seenNotListed(const QString &work, const QString &index)
{
    QStringList paths;
    if (!JournalDeployment::indexReadable(index))
        return paths;
    const KeptChanges kept = load(work);
    const IndexEntries listed(index);
    for (const KeptChanges::Change &c : recordChanges(kept, Media) + kept.watched(KeptChanges::MediaRecord)) {
        if ((c.seen || isWatched(kept, c)) && listingImport(c) && entryShown(listed, c.key).isNull())
            paths << c.key;
    }
    return paths;
}

SentMediaRecords::PutBacks SentMediaRecords::putBacks(const QString &work)
{
    PutBacks out;
    const KeptChanges kept = load(work);
    for (const KeptChanges::Change &c : recordChanges(kept, Media, true)) {
        if (!MergeRule::isPutBack(c))
            continue;
        if (listingImport(c))
            out.files << c.key;
        else if (c.kind == KeptChanges::MediaRecord && !c.before.isNull() && c.before != kUnknown && c.after.isNull())
            out.removals << c.key;
    }
    return out;
}

QString SentMediaRecords::revertedQuestion(const QList<Reverted> &reverted, const QString &lastRead,
                                           const QDateTime &readAt)
{
    // The server does not date its index: when is what this console read.
    // Only changes seen there, whose file the index last read showed
    // otherwise than the server now, changed after that read.
    bool since = !reverted.isEmpty() && readAt.isValid() && JournalDeployment::indexReadable(lastRead);
    const IndexEntries read(since ? lastRead : QString());
    for (const Reverted &r : reverted) {
        const QString then = byRows(r.change) ? rowShown(read, r.change.key) : entryShown(read, r.change.key);
        since = since && !MergeRule::isUnchecked(r.change) && !sameState(then, r.now);
    }
    return tr("Modifications de la médiathèque faites sur ce poste et enregistrées sur le serveur, changées depuis "
              "par un autre poste: %1.%2\nRemettre la version de ce poste?\n"
              "(✓: ce que ce poste avait changé est remis sur le serveur au prochain envoi des médias, les autres "
              "changements de l'autre poste restent. ✗: la version du serveur est gardée.)")
        .arg(describe(reverted, true),
             since ? tr("\nCe poste avait lu l'index des médias du serveur sans ces changements le %1: ils y ont été "
                        "faits depuis.")
                         .arg(readAt.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
                   : QString());
}

QString SentMediaRecords::onPostersText(const QList<Reverted> &reverted)
{
    return tr("Médias ajoutés sur ce poste et enregistrés sur le serveur, que nomment des affiches: %1.\n"
              "Ce poste les remet dans l'index des médias à son prochain envoi.")
        .arg(describe(reverted, true));
}

bool SentMediaRecords::putBackOver(const Reverted &r)
{
    if (!MergeRule::isPutBack(r.change))
        return false;
    const CategoryChange change = categoryChange(r);
    KeptChanges::Change item = change.rows;
    QString theirs = change.theirs;
    if (!change.valid && !fileChange(r, &item, &theirs))
        return false;
    MergeRule::markPutBack(&item);
    return MergeRule::decide(item, theirs).tell == MergeRule::PutBackOver;
}

bool SentMediaRecords::renamedOnly(const Reverted &r, const QHash<QString, QString> &renamed)
{
    const Rows rows = rowsOf(r.change);
    if (renamed.isEmpty() || r.now.isNull() || rows.after.isNull())
        return false;
    const auto follow = [&renamed](const QString &row) {
        QSet<QString> out;
        for (const QString &entry : entriesOf(row))
            out.insert(renamed.value(entry, entry));
        return out;
    };
    const QSet<QString> was = follow(rows.before);
    const QSet<QString> mine = follow(rows.after);
    if (was == entriesOf(rows.before) && mine == entriesOf(rows.after))
        return false;
    return entriesShown(was, mine, entriesOf(r.now.section(kSep, 1)));
}

QString SentMediaRecords::putBackOverText(const QList<Reverted> &reverted)
{
    QStringList items;
    for (const Reverted &r : reverted) {
        const QString name = r.change.key.section(QLatin1Char('/'), -1);
        if (!categoryChange(r).valid) {
            items << tr("le fichier %1 (%2) : remis par un autre poste après votre modification")
                         .arg(name, r.now.isNull() ? tr("retiré du serveur") : tr("sur le serveur"));
            continue;
        }
        items << tr("les catégories de %1 (%2) : remises par un autre poste après votre modification")
                     .arg(name,
                          categoriesText(nonNull(r.now.section(kSep, 1)).split(QLatin1Char(';'), Qt::SkipEmptyParts)));
    }
    return tr("Modifications de la médiathèque que ce poste avait remises sur le serveur: %1.")
        .arg(SentBoxesCheck::fewRows(items));
}

bool SentMediaRecords::settleReverted(const QString &work, const QList<Reverted> &reverted, bool putBack, QString *why)
{
    KeptChanges kept = load(work);
    for (const Reverted &r : reverted) {
        KeptChanges::Change c = kept.find(r.change.kind, r.change.key);
        // A settled import no longer listed: named once, no longer watched.
        const bool watched = c.key.isEmpty() && isWatched(kept, r.change);
        if (watched) {
            kept.unwatch(r.change.kind, r.change.key);
            c = r.change;
        }
        // Replaced since by a change of this console: that one stands.
        if (c.key.isEmpty() || !sameChange(c, r.change))
            continue;
        // Rows of a path no longer listed: nothing to put them on.
        if (!putBack || (byRows(c) && r.now.isNull())) {
            if (!watched)
                kept.drop(c.kind, c.key);
            continue;
        }
        // Judged from now on against what the index shows: it did not
        // arrive yet, and goes with the next media run. Of a file's
        // categories, only those this console changed go back.
        KeptChanges::Change again = MergeRule::unmarked(c);
        if (const CategoryChange change = categoryChange(r); change.valid)
            putCategoriesBack(&again, categoriesPutBack(change));
        // Set back in its turn by the other desk (its categories, or the
        // file listed or removed again), it is told, not asked.
        MergeRule::markPutBack(&again);
        again.before = r.now;
        again.seen = false;
        again.resend = true;
        kept.replace(again);
    }
    return save(work, kept, why);
}

QList<SentMediaRecords::Reverted> SentMediaRecords::overtaken(const QString &work, const QString &index)
{
    QList<Reverted> out;
    if (!JournalDeployment::indexReadable(index))
        return out;
    const KeptChanges kept = load(work);
    const IndexEntries listed(index);
    for (const KeptChanges::Change &c : kept.changes()) {
        if (c.seen || c.resend || MergeRule::isUnchecked(c) || (c.kind != KeptChanges::MediaRecord && !byRows(c)))
            continue;
        out << Reverted{c, c.kind == KeptChanges::MediaRecord ? entryShown(listed, c.key) : rowShown(listed, c.key)};
    }
    return out;
}

QString SentMediaRecords::overtakenText(const QList<Reverted> &overtaken)
{
    return tr("Modifications de la médiathèque faites sur ce poste qui n'ont pas pu être vérifiées sur le serveur "
              "avant qu'un autre poste ne modifie les mêmes fichiers: %1.\n"
              "La version du serveur est gardée: refaites ces modifications si vous les voulez encore.")
        .arg(describe(overtaken, false));
}

bool SentMediaRecords::settleOvertaken(const QString &work, const QList<Reverted> &overtaken, QString *why)
{
    KeptChanges kept = load(work);
    for (const Reverted &r : overtaken) {
        const KeptChanges::Change c = kept.find(r.change.kind, r.change.key);
        // Replaced since by a change of this console: that one stands.
        if (!c.key.isEmpty() && sameChange(c, r.change) && !c.seen && !c.resend)
            kept.drop(c.kind, c.key);
    }
    return save(work, kept, why);
}

QString SentMediaRecords::loadError(const QString &work)
{
    KeptChanges kept(path(work));
    QString error;
    return kept.load(&error) ? QString() : error;
}

QList<QStringList> SentMediaRecords::notShown(const QString &index, const QList<QStringList> &records)
{
    const IndexEntries listed(index);
    const QHash<QString, Outcome> expected = outcomes(records);
    QList<QStringList> missing;
    for (const QStringList &fields : records) {
        const QString path = fields.value(1);
        const auto o = expected.constFind(path);
        if (o == expected.cend())
            continue;
        const auto at = listed.entries.constFind(path);
        const bool there = at != listed.entries.cend();
        bool shown = true;
        if (o->state == Outcome::Listed)
            shown = there;
        else if (o->state == Outcome::Unlisted)
            shown = !there;
        if (shown && there && o->permissionSet)
            shown = at->permission == o->permission;
        if (!shown)
            missing << fields;
    }
    return missing;
}

QList<QStringList> SentMediaRecords::toMergeAgain(const QString &index, const QList<QStringList> &records)
{
    const IndexEntries listed(index);
    // Per path, whether the index still shows the state the first record
    // of the path replaced.
    QHash<QString, bool> asBefore;
    QList<QStringList> again;
    for (const QStringList &fields : notShown(index, records)) {
        const QString path = fields.value(1);
        auto known = asBefore.constFind(path);
        if (known == asBefore.cend()) {
            bool same = true;
            if (fields.size() >= kKeptFields) {
                const auto at = listed.entries.constFind(path);
                const bool there = at != listed.entries.cend();
                if (fields.at(5) == QLatin1String("1"))
                    same = there && at->checksum == fields.at(6) && at->permission == fields.at(7);
                else
                    same = !there;
            }
            if (!same)
                logLine(QStringLiteral("%1 changed by another console since it was published: not merged again").arg(path));
            known = asBefore.insert(path, same);
        }
        if (*known)
            again << fields;
    }
    return again;
}

QList<QStringList> SentMediaRecords::withStateBefore(const QString &index, const QList<QStringList> &records)
{
    const IndexEntries listed(index);
    QList<QStringList> kept;
    for (const QStringList &fields : records) {
        if (fields.size() != kJournalFields) {
            kept << fields;
            continue;
        }
        const auto at = listed.entries.constFind(fields.at(1));
        if (at == listed.entries.cend())
            kept << fields + QStringList{QStringLiteral("0"), QString(), QString()};
        else
            kept << fields + QStringList{QStringLiteral("1"), at->checksum, at->permission};
    }
    return kept;
}

QList<QStringList> SentMediaRecords::journalFields(const QList<QStringList> &records)
{
    QList<QStringList> journal;
    for (const QStringList &fields : records)
        journal << fields.mid(0, kJournalFields);
    return journal;
}

QStringList SentMediaRecords::listedPaths(const QList<QStringList> &records)
{
    const QHash<QString, Outcome> expected = outcomes(records);
    QStringList paths;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (it->state == Outcome::Listed)
            paths << it.key();
    }
    paths.sort();
    return paths;
}

QList<QStringList> SentMediaRecords::followAdmin(const QList<QStringList> &records, const QList<QStringList> &admin)
{
    QList<QStringList> out = records;
    for (QStringList &fields : out) {
        if (fields.size() < kJournalFields
            || (fields.at(0) != QLatin1String("AJOUTER") && fields.at(0) != QLatin1String("PERMISSION")))
            continue;
        // Item by item, separators where they were, as the index's rows
        // are renamed.
        QStringList items = fields.at(3).split(QLatin1Char(';'));
        for (const QStringList &a : admin) {
            if (a.size() != 4)
                continue;
            const bool rename = a.at(0) == QLatin1String("RENOMMER") && !a.at(1).isEmpty() && !a.at(2).isEmpty();
            const bool removal = a.at(0) == QLatin1String("SUPPRIMER") && !a.at(3).isEmpty();
            for (QString &item : items) {
                if (rename && item == a.at(1))
                    item = a.at(2);
                else if (removal && item == a.at(3))
                    item.clear();
            }
        }
        fields[3] = items.join(QLatin1Char(';'));
    }
    return out;
}

QList<QStringList> SentMediaRecords::adminNotShown(const QString &index, const QList<QStringList> &records)
{
    ClassParam read;
    const QString rows = read.getParamCrypt(index, QStringLiteral("FILEPATHPERMISSION"), 0);
    QSet<QString> items;
    if (rows != QLatin1String("NULL")) {
        for (const QString &item : rows.split(QRegularExpression(QStringLiteral("[;|]")), Qt::SkipEmptyParts))
            items.insert(item);
    }
    bool changes = false;
    for (const QStringList &fields : records) {
        if (fields.size() != 4)
            continue;
        if (fields.at(0) == QLatin1String("RENOMMER") && !fields.at(1).isEmpty() && fields.at(1) != fields.at(2)
            && items.remove(fields.at(1))) {
            items.insert(fields.at(2));
            changes = true;
        } else if (fields.at(0) == QLatin1String("SUPPRIMER") && items.remove(fields.at(3))) {
            changes = true;
        }
    }
    return changes ? records : QList<QStringList>();
}

QList<QStringList> SentMediaRecords::confirm(const QString &work, const QString &index, Kind kind)
{
    KeptChanges kept = load(work);
    const QList<QStringList> records = recordsOf(recordChanges(kept, kind));
    const bool rows = kind == Admin && !kept.changes(KeptChanges::AdminRecord).isEmpty();
    // A page in place of the index tells nothing: everything stays, unasked.
    if ((records.isEmpty() && !rows) || !JournalDeployment::indexReadable(index))
        return {};
    // What the index shows of each change: what was sent, the entry it
    // replaced, or another console's since.
    std::function<QString(const KeptChanges::Change &)> stateOf;
    QSet<QString> lost;
    QSet<QString> again;
    const IndexEntries listed(index);
    if (kind == Admin) {
        const bool all = !adminNotShown(index, records).isEmpty();
        stateOf = [all, &listed](const KeptChanges::Change &c) {
            if (byRows(c))
                return rowShown(listed, c.key);
            return all ? c.before : c.after;
        };
    } else {
        for (const QStringList &fields : notShown(index, records))
            lost.insert(fields.value(1));
        for (const QStringList &fields : toMergeAgain(index, records))
            again.insert(fields.value(1));
        stateOf = [&lost, &again, &listed](const KeptChanges::Change &c) {
            if (!lost.contains(c.key) || categoriesShown(c, entryShown(listed, c.key)))
                return c.after;
            return again.contains(c.key) ? c.before : kOther;
        };
    }
    const KeptChanges::Check check = kept.check(keptKind(kind), stateOf);
    QList<QStringList> missing;
    QList<KeptChanges::Change> byRecords;
    for (const KeptChanges::Change &c : check.missing) {
        // Sent unchecked: it may have landed and been set back since;
        // reverted() names it instead.
        if (MergeRule::isUnchecked(c))
            continue;
        if (byRows(c))
            missing << QStringList{QStringLiteral("PERMISSION"), c.key, QString(), c.after, QString()};
        else
            byRecords << c;
    }
    missing = recordsOf(byRecords) + missing;
    // Replaced by another console's change before they arrived: never sent
    // again, kept until overtaken() names them (as those marked so earlier,
    // judged NotSent while the index still shows what they replaced).
    bool marked = false;
    for (KeptChanges::Change c : check.overtaken) {
        if (!c.resend || MergeRule::isUnchecked(c))
            continue;
        logLine(QStringLiteral("%1 changed by another console before this one's change was seen: not sent again")
                    .arg(c.key));
        c.resend = false;
        kept.replace(c);
        marked = true;
    }
    // Seen and shown otherwise (reverted): left for reverted() to name.
    if (check.shown.isEmpty() && !marked)
        return missing;
    kept.drop(check.shown);
    // An import settled here stays watched: an index another console builds
    // on a copy without it is named at the next fetch.
    for (const KeptChanges::Change &c : check.shown) {
        if (listingImport(c))
            kept.watch(c);
    }
    QString error;
    if (!save(work, kept, &error))
        logLine(QStringLiteral("%1 not rewritten: %2").arg(kept.path(), error));
    if (!missing.isEmpty())
        logLine(QStringLiteral("MEDIA.orvex of the server lost %1 published record(s) of %2: merged again")
                    .arg(missing.size())
                    .arg(oldFileName(kind)));
    return missing;
}
