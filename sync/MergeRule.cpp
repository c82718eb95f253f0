/*
 * Turns each item state into named fields and back, so decide() can compare a kept change's base,
 * its own state and the server's field by field and sort each differing field into resent, named,
 * asked or told. Marks travel as strings in a change's `extra`, each found by its prefix. madeOn()
 * rebuilds a change on the server's item after a decision, and the watched-base helpers let a
 * later change carry an earlier stored change's fields. Outside login rows, a null state is an
 * absent item, and same() keeps null apart from empty throughout.
 */
#include "MergeRule.h"

#include "LoginRows.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {

// Separates a media record's file from its categories, and a mark's parts.
const QChar kSep(0x1F);
const QChar kEntry = QLatin1Char(';');
const QString kFile = QStringLiteral("fichier");
const QString kList = QStringLiteral("liste");
// Prefix of one field per category entry, valued "1" while present.
const QString kCategory = QStringLiteral("catégorie=");
// The mark of a put-back among a change's extra items.
const QString kPutBack = QStringLiteral("\x1Dremis");
const QString kUnchecked = QStringLiteral("\x1Dnon vérifié");
// "\x1Drenommé" + the old key + 0x1F + its place.
const QString kRenamed = QStringLiteral("\x1Drenommé");
// "\x1Dsuivi" + the base to watch from (nothing when the item was absent).
const QString kWatchedBase = QStringLiteral("\x1Dsuivi");
// Beside it: the earlier change was seen stored, never settled.
const QString kAsksWatched = QStringLiteral("\x1Dvu avant");

// What follows the first `extra` item starting with `mark`; a null string when none does.
QString marked(const KeptChanges::Change &change, const QString &mark)
{
    for (const QString &e : change.extra) {
        if (e.startsWith(mark))
            return e.mid(mark.size());
    }
    return QString();
}

// QString's == equates null and empty; here null means absent, so same(QString(), "") is false.
bool same(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

QHash<QString, QString> byName(const MergeRule::Fields &fields)
{
    QHash<QString, QString> out;
    for (const auto &f : fields)
        out.insert(f.first, f.second);
    return out;
}

// Row "a;b" adds catégorie=a and catégorie=b, each "1"; an empty row adds none.
void addCategories(MergeRule::Fields *out, const QString &row)
{
    if (row.isEmpty())
        return;
    for (const QString &entry : row.split(kEntry))
        out->append(qMakePair(kCategory + entry, QStringLiteral("1")));
}

// Null-valued entries (removed by a merge) are skipped and duplicates listed once, in field order.
QString categories(const MergeRule::Fields &fields)
{
    QStringList entries;
    for (const auto &f : fields) {
        if (!f.second.isNull() && f.first.startsWith(kCategory) && !entries.contains(f.first.mid(kCategory.size())))
            entries << f.first.mid(kCategory.size());
    }
    return entries.join(kEntry);
}

} // namespace

MergeRule::Fields MergeRule::fields(KeptChanges::Kind kind, const QString &key, const QString &state)
{
    if (kind == KeptChanges::LoginRow)
        return LoginRows::fields(key, state);
    Fields out;
    if (state.isNull())
        return out;
    // The "" field is the item itself: state() checks it, so a merge that nulls it removes the
    // item.
    out.append(qMakePair(QString(QLatin1String("")), QStringLiteral("1")));
    switch (kind) {
    case KeptChanges::BoxFile:
        out.append(qMakePair(kList, state));
        break;
    case KeptChanges::MediaRecord:
        // State "s" + separator + "a;b" gives "", fichier=s, catégorie=a, catégorie=b.
        out.append(qMakePair(kFile, state.section(kSep, 0, 0)));
        addCategories(&out, state.section(kSep, 1));
        break;
    default:
        addCategories(&out, state);
        break;
    }
    return out;
}

QString MergeRule::state(KeptChanges::Kind kind, const QString &key, const Fields &fields)
{
    if (kind == KeptChanges::LoginRow)
        return LoginRows::fromFields(key, fields);
    const QHash<QString, QString> named = byName(fields);
    if (named.value(QLatin1String("")).isNull())
        return QString();
    switch (kind) {
    case KeptChanges::BoxFile:
        return named.value(kList, QLatin1String(""));
    case KeptChanges::MediaRecord:
        // Categories come back in `fields` order, so a merge may reorder them.
        return named.value(kFile, QLatin1String("")) + kSep + categories(fields);
    default: {
        // A row with no category left is still the file's row.
        const QString row = categories(fields);
        // Non-null even when empty, so a row with no category is not read as absent.
        return row.isNull() ? QString(QLatin1String("")) : row;
    }
    }
}

QString MergeRule::fieldName(KeptChanges::Kind kind, const QString &field)
{
    if (field.isEmpty())
        return QString(QLatin1String(""));
    if (kind == KeptChanges::LoginRow)
        return LoginRows::fieldName(field);
    if (field.startsWith(kCategory))
        return QCoreApplication::translate("MergeRule", "la catégorie %1").arg(field.mid(kCategory.size()));
    return QCoreApplication::translate("MergeRule", field == kFile ? "le fichier" : "la liste des affiches");
}

bool MergeRule::isPutBack(const KeptChanges::Change &change)
{
    return change.extra.contains(kPutBack);
}

void MergeRule::markUnchecked(KeptChanges::Change *change)
{
    // Only a change not yet seen gets the mark, at most once.
    if (!change->seen && !isUnchecked(*change))
        change->extra << kUnchecked;
}

bool MergeRule::isUnchecked(const KeptChanges::Change &change)
{
    return change.extra.contains(kUnchecked);
}

void MergeRule::markRenamed(KeptChanges::Change *change, const QString &from, int place, bool replace)
{
    // Without `replace` an existing mark stays, so the first old name and place survive.
    if (replace) {
        for (int i = change->extra.size() - 1; i >= 0; --i) {
            if (change->extra.at(i).startsWith(kRenamed))
                change->extra.removeAt(i);
        }
    }
    if (renamedFrom(*change).isEmpty())
        change->extra << kRenamed + from + kSep + QString::number(place);
}

QString MergeRule::renamedFrom(const KeptChanges::Change &change)
{
    return marked(change, kRenamed).section(kSep, 0, 0);
}

int MergeRule::renamedPlace(const KeptChanges::Change &change)
{
    const QString mark = marked(change, kRenamed);
    return mark.isEmpty() ? -1 : mark.section(kSep, 1).toInt();
}

MergeRule::Decision MergeRule::decideRename(const KeptChanges::Change &change, const QString &theirs,
                                            const QString &origin)
{
    const bool landed = change.seen || isUnchecked(change);
    // Only an unlanded rename with both names absent on the server is judged here; all else goes
    // to decide() with builtOn and gone false.
    if (renamedFrom(change).isEmpty() || landed || !theirs.isNull() || !origin.isNull())
        return decide(change, theirs);
    Decision d;
    d.verdict = KeptChanges::Overtaken;
    // The item is named with a null server value, so the server's absence stands.
    d.named << Conflict{QString(QLatin1String("")), change.after, theirs, false};
    return d;
}

QString MergeRule::watchedBase(const KeptChanges::Change &change, const KeptChanges::Change &earlier)
{
    if (earlier.key.isEmpty())
        return change.before;
    const QHash<QString, QString> was = byName(fields(change.kind, change.key, earlier.before));
    const QHash<QString, QString> made = byName(fields(change.kind, change.key, earlier.after));
    const QHash<QString, QString> mine = byName(fields(change.kind, change.key, change.after));
    const Fields now = fields(change.kind, change.key, change.before);
    Fields out;
    QSet<QString> placed;
    // A field of the earlier change still as it left it, and left so by
    // this change: watched from its value before the earlier change.
    const auto base = [&](const QString &f, const QString &value) {
        const bool kept = same(value, made.value(f)) && same(mine.value(f), value);
        // Example: the earlier change added category x (was null, made "1") and this change kept
        // x: x is watched from null and leaves the base.
        return !same(was.value(f), made.value(f)) && kept ? was.value(f) : value;
    };
    for (const auto &f : now) {
        placed.insert(f.first);
        out.append(qMakePair(f.first, base(f.first, f.second)));
    }
    // Fields the earlier change removed and this change did not put back are restored.
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        if (!placed.contains(it.key()))
            out.append(qMakePair(it.key(), base(it.key(), QString())));
    }
    return state(change.kind, change.key, out);
}

void MergeRule::markWatchedBase(KeptChanges::Change *change, const QString &base, bool asks)
{
    for (int i = change->extra.size() - 1; i >= 0; --i) {
        if (change->extra.at(i).startsWith(kWatchedBase))
            change->extra.removeAt(i);
    }
    change->extra.removeAll(kAsksWatched);
    // A base equal to the change's own needs no mark, and `asks` is dropped with it.
    if (same(base, change->before))
        return;
    // The mark alone is a null base, mark + separator + "" an empty one; toWatch() decodes both.
    change->extra << kWatchedBase + (base.isNull() ? QString() : kSep + base);
    if (asks)
        change->extra << kAsksWatched;
}

bool MergeRule::hasWatchedBase(const KeptChanges::Change &change)
{
    for (const QString &e : change.extra) {
        if (e.startsWith(kWatchedBase))
            return true;
    }
    return false;
}

bool MergeRule::asksWatched(const KeptChanges::Change &change)
{
    return change.extra.contains(kAsksWatched) && hasWatchedBase(change);
}

KeptChanges::Change MergeRule::earlierChange(const KeptChanges::Change &change)
{
    KeptChanges::Change e = toWatch(change);
    e.after = e.before;
    // Unmarked or one-sided changes give an earlier change with no effect: state equals base.
    if (change.before.isNull() || change.after.isNull() || !hasWatchedBase(change))
        return e;
    const QHash<QString, QString> was = byName(fields(change.kind, change.key, e.before));
    const QHash<QString, QString> mine = byName(fields(change.kind, change.key, change.after));
    Fields out;
    for (const auto &f : fields(change.kind, change.key, change.before)) {
        // Fields this change left keep their base value; ones it changed take the watched value,
        // or drop when that lacked them.
        if (same(f.second, mine.value(f.first)))
            out << f;
        else if (!was.value(f.first).isNull())
            out << qMakePair(f.first, was.value(f.first));
    }
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        // Fields this change added that the watched base held take the watched value, so the
        // earlier change leaves them unchanged.
        if (!it.value().isNull() && was.contains(it.key()) && !byName(out).contains(it.key()))
            out << qMakePair(it.key(), was.value(it.key()));
    }
    e.after = state(change.kind, change.key, out);
    return e;
}

KeptChanges::Change MergeRule::toWatch(const KeptChanges::Change &change)
{
    KeptChanges::Change w = change;
    w.extra.removeAll(kAsksWatched);
    for (int i = w.extra.size() - 1; i >= 0; --i) {
        if (w.extra.at(i).startsWith(kWatchedBase)) {
            const QString base = w.extra.takeAt(i).mid(kWatchedBase.size());
            w.before = base.isEmpty() ? QString() : base.mid(1);
        }
    }
    return w;
}

QString MergeRule::merge(KeptChanges::Kind kind, const QString &key, const Fields &mine, const Fields &theirs,
                         const QHash<QString, bool> &take)
{
    const QHash<QString, QString> ours = byName(mine);
    Fields out;
    QSet<QString> placed;
    for (const auto &f : theirs) {
        placed.insert(f.first);
        // Server fields first, in its order; a taken field gets this console's value, and a null
        // one is left out by state().
        out.append(take.contains(f.first) ? qMakePair(f.first, ours.value(f.first)) : f);
    }
    for (const auto &f : mine) {
        if (take.contains(f.first) && !placed.contains(f.first))
            out.append(f);
    }
    return state(kind, key, out);
}

MergeRule::Decision MergeRule::decide(const KeptChanges::Change &change, const QString &theirs, bool builtOn, bool gone)
{
    Decision d;
    // Only Missing, Reverted and Overtaken reach the field comparison below.
    d.verdict = KeptChanges::judge(change, theirs, builtOn, gone);
    switch (d.verdict) {
    case KeptChanges::Shown:
    case KeptChanges::NotSent:
    case KeptChanges::BuiltOn:
        return d;
    case KeptChanges::Removed:
        d.tell = Gone;
        return d;
    case KeptChanges::Missing:
        // An unchecked change may have landed, so it is compared field by field, not resent whole.
        if (isUnchecked(change))
            break;
        d.sends = true;
        d.send = change.after;
        d.tell = Resent;
        return d;
    case KeptChanges::Reverted:
    case KeptChanges::Overtaken:
        break;
    }
    const bool putBack = isPutBack(change);
    const bool landed = change.seen || isUnchecked(change);
    // An earlier change seen stored and carried by this one: its fields
    // this change left as they were are judged from their value before it,
    // as seen on the server.
    const bool earlier = asksWatched(change);
    const QString earlierBase = earlier ? toWatch(change).before : QString();
    // One side has no item: the item is the field.
    if (change.after.isNull() || theirs.isNull()) {
        // The earlier change added the item, this one changed it.
        const bool stored = earlier && earlierBase.isNull() && !change.before.isNull() && !change.after.isNull();
        // A stored earlier change that added the item makes an absent server item read as set
        // back.
        const QString base = stored ? earlierBase : change.before;
        // This console's put-back undone by another console is told once, not asked.
        if (putBack && same(theirs, base)) {
            d.tell = PutBackOver;
            d.toldFields << QString(QLatin1String(""));
            return d;
        }
        const Conflict item{QString(QLatin1String("")), change.after, theirs, same(theirs, base), stored};
        // An unlanded change over a server item that differs from its base is named and the server
        // kept; otherwise "Oui" sends this console's whole state.
        if (!landed && !stored && !item.setBack) {
            d.named << item;
            return d;
        }
        d.ask << item;
        d.putBack = change.after;
        return d;
    }
    const Fields base = fields(change.kind, change.key, change.before);
    const Fields mine = fields(change.kind, change.key, change.after);
    const Fields now = fields(change.kind, change.key, theirs);
    const Fields was = fields(change.kind, change.key, earlierBase);
    const QHash<QString, QString> b = byName(base);
    const QHash<QString, QString> m = byName(mine);
    const QHash<QString, QString> t = byName(now);
    const QHash<QString, QString> w = byName(was);
    QStringList names;
    QSet<QString> listed;
    // Names in first-seen order: server's, this change's, its base's, the watched base's.
    for (const Fields *list : {&now, &mine, &base, &was}) {
        for (const auto &f : *list) {
            if (!listed.contains(f.first)) {
                listed.insert(f.first);
                names << f.first;
            }
        }
    }
    QHash<QString, bool> take;
    QHash<QString, bool> asked;
    for (const QString &f : qAsConst(names)) {
        const QString mv = m.value(f);
        const QString tv = t.value(f);
        // A field the earlier stored change set and this change left is judged from the watched
        // base and counts as seen.
        const bool stored = earlier && !same(w.value(f), b.value(f)) && same(mv, b.value(f));
        const QString bv = stored ? w.value(f) : b.value(f);
        const bool seen = landed || stored;
        // Untouched by this change, or the server already agrees: nothing to decide.
        if (same(mv, bv) || same(tv, mv))
            continue;
        // Example: this change added category x, the server lacks it, the change never landed: x
        // is resent.
        if (!seen && same(tv, bv)) {
            take.insert(f, true);
        } else if (putBack && same(tv, bv)) {
            d.toldFields << f;
        } else if (!seen) {
            d.named << Conflict{f, mv, tv, false};
        } else {
            // Seen yet differing: asked, setBack when the server shows the base again.
            d.ask << Conflict{f, mv, tv, same(tv, bv), stored};
            asked.insert(f, true);
        }
    }
    if (!take.isEmpty()) {
        d.sends = true;
        d.send = merge(change.kind, change.key, mine, now, take);
        d.tell = Resent;
    }
    // Set after Resent, so a told put-back wins the tell when nothing is asked.
    if (!d.toldFields.isEmpty() && d.ask.isEmpty())
        d.tell = PutBackOver;
    if (!d.ask.isEmpty()) {
        // "Oui" also carries the fields that would have been resent unasked.
        for (auto it = take.cbegin(); it != take.cend(); ++it)
            asked.insert(it.key(), true);
        d.putBack = merge(change.kind, change.key, mine, now, asked);
    }
    return d;
}

namespace {

// A change made on the server's item `theirs`, to be sent and read back.
KeptChanges::Change madeOn(KeptChanges::Change change, const QString &theirs, const QString &after)
{
    // The server's item becomes the base and the change awaits a read-back; put-back, rename and
    // watched-base marks stay.
    change.before = theirs;
    change.after = after;
    change.seen = false;
    change.resend = true;
    change.extra.removeAll(kUnchecked);
    // The earlier change's fields are decided with this one.
    change.extra.removeAll(kAsksWatched);
    return change;
}

} // namespace

KeptChanges::Change MergeRule::putBackChange(const KeptChanges::Change &change, const QString &theirs,
                                             const Decision &decision)
{
    KeptChanges::Change c = madeOn(change, theirs, decision.putBack);
    markPutBack(&c);
    return c;
}

void MergeRule::markPutBack(KeptChanges::Change *change)
{
    if (!isPutBack(*change))
        change->extra << kPutBack;
}

KeptChanges::Change MergeRule::unmarked(const KeptChanges::Change &change)
{
    KeptChanges::Change c = change;
    c.extra.removeAll(kPutBack);
    c.extra.removeAll(kUnchecked);
    return c;
}

KeptChanges::Change MergeRule::sentChange(const KeptChanges::Change &change, const QString &theirs,
                                          const Decision &decision)
{
    // A put-back mark already present carries over through madeOn().
    return madeOn(change, theirs, decision.send);
}
