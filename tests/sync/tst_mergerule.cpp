// The merge rule over generated cases: for every kind, a base item, this
// desk's change and the server's current item derived from it by random
// edits (deletes, renames, same-field and other-field edits), checked
// against what no desk may lose. A failing case is shrunk and printed as a
// table row. ZO_MERGE_SEED runs one more seed.
#include "KeptChanges.h"
#include "MergeRule.h"
#include "ParamFixture.h"
#include "SentMediaRecords.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Change = KeptChanges::Change;
using Fields = MergeRule::Fields;

namespace {

// The fields one kind's items are made of, with the values each may take:
// few, so that two desks often meet on one field.
struct Shape {
    const char *name;
    KeptChanges::Kind kind;
    QString key;
    Fields full; // a whole item
    QStringList scalars; // fields edited in place
    QStringList values; // values they take
    QString entry; // the prefix of list entries
    QStringList entries; // entries added, dropped, renamed
};

Fields userRow()
{
    Fields f{{"", "1"}};
    for (int c = 0; c < 16; ++c)
        f << qMakePair(QString("USERPERMISSION#%1").arg(c), QString(c % 2 ? "1" : "0"));
    f << qMakePair(QString("USERPERMISSION;1"), QString("60")) << qMakePair(QString("USERPERMISSION;2"), QString("20"))
      << qMakePair(QString("USERTYPE"), QString("UTILISATEUR")) << qMakePair(QString("USERNOM"), QString("Anna"))
      << qMakePair(QString("USEREMAIL"), QString("")) << qMakePair(QString("USERTELEPHONE"), QString(""))
      << qMakePair(QString("USERPASSWORD"), QString("pa")) << qMakePair(QString("PLAYPERMISSION=Hall"), QString("1"));
    return f;
}

const QList<Shape> &shapes()
{
    static const QList<Shape> all{
        {"box file",
         KeptChanges::BoxFile,
         "10001/PLAYER.orvex",
         {{"", "1"}, {"liste", "L1"}},
         {"liste"},
         {"L1", "L2", "L3", "L4"},
         QString(),
         {}},
        {"user",
         KeptChanges::LoginRow,
         "USERLIST:anna",
         userRow(),
         {"USERPERMISSION#0", "USERPERMISSION#1", "USERPERMISSION#2", "USERPERMISSION;1", "USERPASSWORD"},
         {"0", "1", "30"},
         "PLAYPERMISSION=",
         {"Hall", "Bar", "PLAYLIST-Matin", "[Sud]Cour"}},
        {"category",
         KeptChanges::LoginRow,
         "CATEGORYLIST:Accueil",
         {{"", "1"}, {"CATEGORYELEMENTS=10001", "1"}, {"CATEGORYELEMENTS=10002", "1"}},
         {},
         {},
         "CATEGORYELEMENTS=",
         {"10001", "10002", "10003", "10004"}},
        {"box row",
         KeptChanges::LoginRow,
         "PLAYERLIST:10001",
         {{"", "1"}, {"PLAYERLISTNAME", "Hall"}, {"PLAYERLISTTOPLAYLIST", ""}},
         {"PLAYERLISTNAME", "PLAYERLISTTOPLAYLIST"},
         {"Hall", "Bar", "Matin"},
         QString(),
         {}},
        {"account key",
         KeptChanges::LoginRow,
         "MOTDEPASSE",
         {{"", "1"}, {"MOTDEPASSE", "Secret1"}},
         {"MOTDEPASSE"},
         {"Secret1", "Secret2", "Secret3"},
         QString(),
         {}},
        {"media record",
         KeptChanges::MediaRecord,
         "IMAGE/a.png",
         {{"", "1"}, {"fichier", "c1"}, {"catégorie=Hall", "1"}},
         {"fichier"},
         {"c1", "c2", "c3"},
         "catégorie=",
         {"Hall", "Bar", "Cour", "ADMINISTRATEUR"}},
        {"admin record",
         KeptChanges::AdminRecord,
         "IMAGE/a.png",
         {{"", "1"}, {"catégorie=Hall", "1"}},
         {},
         {},
         "catégorie=",
         {"Hall", "Bar", "Restaurant", "Cantine"}},
    };
    return all;
}

// One edit of an item.
struct Edit {
    enum Type { Set, Drop, Remove, Add } type = Set;
    QString field;
    QString value;
};

// A generated case: the base (or none), then each side's edits; the
// server's start from the base, from this desk's item (later work on it)
// or from nothing (the item dropped).
struct Case {
    int shape = 0;
    bool baseAbsent = false;
    QList<Edit> mine;
    enum From { FromBase, FromMine, FromNothing } from = FromBase;
    QList<Edit> theirs;
    bool seen = false;
    bool unchecked = false; // sent, its read-back never answered
    bool resend = true;
    bool builtOn = false;
    bool gone = false;
    // A rename: the change's row replaced one of another name, which the
    // server holds (originThere) or not.
    bool renamed = false;
    bool originThere = false;
};

Fields apply(const Shape &s, Fields item, const QList<Edit> &edits)
{
    for (const Edit &e : edits) {
        switch (e.type) {
        case Edit::Remove:
            item.clear();
            break;
        case Edit::Add:
            item = s.full;
            break;
        case Edit::Set:
        case Edit::Drop: {
            if (item.isEmpty())
                break;
            int at = 0;
            while (at < item.size() && item.at(at).first != e.field)
                ++at;
            if (e.type == Edit::Drop) {
                if (at < item.size())
                    item.removeAt(at);
            } else if (at < item.size()) {
                item[at].second = e.value;
            } else {
                item << qMakePair(e.field, e.value);
            }
            break;
        }
        }
    }
    return item;
}

QString stateOf(const Shape &s, const Fields &item)
{
    return MergeRule::state(s.kind, s.key, item);
}

struct Triple {
    Change change;
    QString theirs;
};

Triple triple(const Case &c)
{
    const Shape &s = shapes().at(c.shape);
    const Fields base = c.baseAbsent ? Fields() : s.full;
    const Fields mine = apply(s, base, c.mine);
    const Fields start = c.from == Case::FromBase ? base : c.from == Case::FromMine ? mine : Fields();
    Triple t;
    t.change.kind = s.kind;
    t.change.key = s.key;
    t.change.before = stateOf(s, base);
    t.change.after = stateOf(s, mine);
    t.change.seen = c.seen;
    t.change.resend = c.resend;
    if (c.unchecked)
        MergeRule::markUnchecked(&t.change);
    t.theirs = stateOf(s, apply(s, start, c.theirs));
    return t;
}

QList<Edit> randomEdits(const Shape &s, QRandomGenerator &rng, bool absent)
{
    QList<Edit> edits;
    const int count = 1 + int(rng.bounded(3));
    for (int i = 0; i < count; ++i) {
        if (absent) {
            edits << Edit{Edit::Add, {}, {}};
            absent = false;
            continue;
        }
        const int pick = int(rng.bounded(10));
        if (pick == 0) {
            edits << Edit{Edit::Remove, {}, {}};
            absent = true;
        } else if (pick < 5 && !s.scalars.isEmpty()) {
            edits << Edit{Edit::Set, s.scalars.at(int(rng.bounded(s.scalars.size()))),
                          s.values.at(int(rng.bounded(s.values.size())))};
        } else if (!s.entries.isEmpty()) {
            const QString one = s.entry + s.entries.at(int(rng.bounded(s.entries.size())));
            const QString other = s.entry + s.entries.at(int(rng.bounded(s.entries.size())));
            if (pick < 7) {
                edits << Edit{Edit::Set, one, "1"};
            } else if (pick < 9) {
                edits << Edit{Edit::Drop, one, {}};
            } else { // renamed
                edits << Edit{Edit::Drop, one, {}} << Edit{Edit::Set, other, "1"};
            }
        } else {
            edits << Edit{Edit::Set, s.scalars.first(), s.values.at(int(rng.bounded(s.values.size())))};
        }
    }
    return edits;
}

Case randomCase(int shape, QRandomGenerator &rng)
{
    const Shape &s = shapes().at(shape);
    Case c;
    c.shape = shape;
    c.baseAbsent = rng.bounded(6) == 0;
    c.mine = randomEdits(s, rng, c.baseAbsent);
    const int from = int(rng.bounded(10));
    c.from = from < 6 ? Case::FromBase : from < 9 ? Case::FromMine : Case::FromNothing;
    const int edits = int(rng.bounded(3));
    if (edits > 0)
        c.theirs = randomEdits(s, rng, c.from == Case::FromNothing || (c.from == Case::FromBase && c.baseAbsent));
    c.seen = rng.bounded(2) == 0;
    c.unchecked = !c.seen && rng.bounded(4) == 0;
    c.resend = rng.bounded(4) != 0;
    c.builtOn = c.from == Case::FromMine && !c.theirs.isEmpty() && rng.bounded(2) == 0;
    c.gone = rng.bounded(16) == 0;
    return c;
}

QHash<QString, QString> byName(const KeptChanges::Kind kind, const QString &key, const QString &state)
{
    QHash<QString, QString> out;
    for (const auto &f : MergeRule::fields(kind, key, state))
        out.insert(f.first, f.second);
    return out;
}

bool same(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

// The fields whose value differs between two states.
QSet<QString> differ(KeptChanges::Kind kind, const QString &key, const QString &a, const QString &b)
{
    const QHash<QString, QString> x = byName(kind, key, a);
    const QHash<QString, QString> y = byName(kind, key, b);
    QSet<QString> out;
    for (auto it = x.cbegin(); it != x.cend(); ++it) {
        if (!same(it.value(), y.value(it.key())))
            out.insert(it.key());
    }
    for (auto it = y.cbegin(); it != y.cend(); ++it) {
        if (!x.contains(it.key()))
            out.insert(it.key());
    }
    return out;
}

const MergeRule::Conflict *find(const QList<MergeRule::Conflict> &list, const QString &field)
{
    for (const MergeRule::Conflict &c : list) {
        if (c.field == field)
            return &c;
    }
    return nullptr;
}

const MergeRule::Conflict *asked(const MergeRule::Decision &d, const QString &field)
{
    return find(d.ask, field);
}

// The first property the case breaks, empty when it keeps them all.
QString broken(const Case &c)
{
    const Triple t = triple(c);
    const Change &ch = t.change;
    if (same(ch.before, ch.after))
        return QString(); // no change: nothing kept
    const MergeRule::Decision d = MergeRule::decide(ch, t.theirs, c.builtOn, c.gone);
    // The check a kind runs routes the change to the same verdict.
    KeptChanges desk(QString("/nonexistent/kept.json"));
    desk.replace(ch);
    KeptChanges::Reading reading;
    reading.state = [&](const Change &) { return t.theirs; };
    reading.builtOn = [&](const Change &, const QString &) { return c.builtOn; };
    reading.gone = [&](const Change &) { return c.gone; };
    const KeptChanges::Check check = desk.check(ch.kind, reading);
    const QList<Change> *lists[] = {&check.shown,    &check.missing,   &check.notSent, &check.builtOn,
                                    &check.reverted, &check.overtaken, &check.removed};
    if (lists[d.verdict]->size() != 1)
        return "the check routes the change elsewhere than the rule's verdict";
    const bool settles = d.verdict == KeptChanges::Shown || d.verdict == KeptChanges::NotSent
        || d.verdict == KeptChanges::BuiltOn || d.verdict == KeptChanges::Removed;
    if (settles)
        return d.sends || !d.ask.isEmpty() || !d.named.isEmpty() ? "a settled change sends, asks or names" : QString();
    if ((d.ask.size() > 1 && asked(d, QString())) || (d.named.size() > 1 && find(d.named, QString())))
        return "the item and its fields asked apart";
    QSet<QString> named;
    for (const MergeRule::Conflict &q : d.ask + d.named) {
        if (named.contains(q.field))
            return "one field asked or named twice";
        named.insert(q.field);
    }
    const bool whole = asked(d, QString()) || find(d.named, QString());
    const QString noAnswer = d.sends ? d.send : t.theirs;
    const QString yes = d.ask.isEmpty() ? noAnswer : d.putBack;
    const QSet<QString> mine = differ(ch.kind, ch.key, ch.before, ch.after);
    const QSet<QString> theirs = differ(ch.kind, ch.key, ch.before, t.theirs);
    const QHash<QString, QString> m = byName(ch.kind, ch.key, ch.after);
    const QHash<QString, QString> n = byName(ch.kind, ch.key, t.theirs);
    const QHash<QString, QString> a = byName(ch.kind, ch.key, noAnswer);
    const QHash<QString, QString> y = byName(ch.kind, ch.key, yes);
    for (const QString &f : mine) {
        if (same(m.value(f), n.value(f)) || whole)
            continue;
        if (theirs.contains(f)) {
            // Both changed it, differently: the question (or, where this
            // desk's never arrived, the message) names both.
            const MergeRule::Conflict *q = ch.seen || MergeRule::isUnchecked(ch) ? asked(d, f) : find(d.named, f);
            if (!q || !same(q->mine, m.value(f)) || !same(q->theirs, n.value(f)))
                return "a field both changed is not asked or named with both versions";
            if (!same(a.value(f), n.value(f)))
                return "a field both changed is overwritten unasked";
        } else if (!ch.seen && !MergeRule::isUnchecked(ch)) {
            if (!same(a.value(f), m.value(f)))
                return "this desk's change that never arrived is neither kept nor sent";
        } else if (!asked(d, f) && !d.toldFields.contains(f)) {
            return "this desk's change set back after it may have landed is dropped "
                   "unasked";
        }
        if (asked(d, f) && !same(y.value(f), m.value(f)))
            return "\"Oui\" does not put this desk's field back";
    }
    for (const QString &f : theirs) {
        if (mine.contains(f) || whole)
            continue;
        if (!same(a.value(f), n.value(f)) || !same(y.value(f), n.value(f)))
            return "another desk's change undone without a question naming it";
    }
    if (!whole) {
        for (const QString &f : differ(ch.kind, ch.key, t.theirs, noAnswer) + differ(ch.kind, ch.key, t.theirs, yes)) {
            if (!mine.contains(f))
                return "the item replaced whole where only some fields are this desk's";
        }
    }
    if (asked(d, QString()) && !same(yes, ch.after))
        return "\"Oui\" to the item does not put this desk's item back";
    // Deciding again on the result changes nothing.
    const MergeRule::Decision again = MergeRule::decide(ch, yes);
    if (again.sends || (!again.ask.isEmpty() && !d.ask.isEmpty()))
        return "deciding again on the put-back sends or asks";
    const MergeRule::Decision afterNo = MergeRule::decide(ch, noAnswer);
    if (afterNo.sends)
        return "deciding again on the merge sends again";
    if (!d.ask.isEmpty()) {
        Change back = MergeRule::putBackChange(ch, t.theirs, d);
        back.seen = true;
        if (MergeRule::decide(back, yes).verdict != KeptChanges::Shown)
            return "the put-back is not shown by what it sent";
    }
    return QString();
}

QString editsText(const QList<Edit> &edits)
{
    QStringList out;
    for (const Edit &e : edits) {
        out << (e.type == Edit::Remove     ? QString("remove")
                    : e.type == Edit::Add  ? QString("add")
                    : e.type == Edit::Drop ? QString("drop %1").arg(e.field)
                                           : QString("%1=%2").arg(e.field, e.value));
    }
    return "{" + out.join(", ") + "}";
}

QString fieldsText(const Shape &s, const QString &state)
{
    if (state.isNull())
        return "absent";
    QStringList out;
    for (const auto &f : MergeRule::fields(s.kind, s.key, state)) {
        if (!f.first.isEmpty())
            out << f.first + "=" + f.second;
    }
    return "[" + out.join(", ") + "]";
}

// A table row that holds the case.
QString row(const Case &c, const QString &why)
{
    const Shape &s = shapes().at(c.shape);
    const Triple t = triple(c);
    const char *from[] = {"base", "mine", "nothing"};
    const auto flag = [](bool on) { return QString(on ? "true" : "false"); };
    return QString("QTest::newRow(\"%1: %2\") << \"%3\"").arg(s.name, why, s.key) + " << " + flag(c.baseAbsent)
        + " /*base absent*/ << \"" + editsText(c.mine) + "\" /*mine*/ << \"" + from[c.from] + "\" /*theirs from*/ << \""
        + editsText(c.theirs) + "\" /*theirs*/ << " + flag(c.seen) + " /*seen*/ << " + flag(c.resend)
        + " /*resend*/ << " + flag(c.builtOn) + " /*builtOn*/ << " + flag(c.gone) + " /*gone*/;\n  base "
        + fieldsText(s, t.change.before) + "\n  mine " + fieldsText(s, t.change.after) + "\n  theirs "
        + fieldsText(s, t.theirs);
}

// Drops edits and flags while the case still fails `check`.
Case shrink(Case c, const std::function<QString(const Case &)> &check = broken)
{
    for (bool smaller = true; smaller;) {
        smaller = false;
        const auto tryCase = [&](const Case &candidate) {
            if (!smaller && !check(candidate).isEmpty()) {
                c = candidate;
                smaller = true;
            }
        };
        for (int i = 0; i < c.mine.size(); ++i) {
            Case d = c;
            d.mine.removeAt(i);
            tryCase(d);
        }
        for (int i = 0; i < c.theirs.size(); ++i) {
            Case d = c;
            d.theirs.removeAt(i);
            tryCase(d);
        }
        for (bool Case::*flag :
             {&Case::builtOn, &Case::gone, &Case::baseAbsent, &Case::seen, &Case::unchecked, &Case::originThere}) {
            if (c.*flag) {
                Case d = c;
                d.*flag = false;
                tryCase(d);
            }
        }
        if (!c.resend) {
            Case d = c;
            d.resend = true;
            tryCase(d);
        }
        if (c.from != Case::FromBase) {
            Case d = c;
            d.from = Case::FromBase;
            tryCase(d);
        }
    }
    return c;
}

// A rename judged with the server's item under the old name: as decide()
// judges it, but where it never landed and the server holds neither name,
// named with the server's version kept and nothing sent.
QString renameBroken(const Case &c)
{
    Triple t = triple(c);
    if (same(t.change.before, t.change.after))
        return QString();
    const QString from = QStringLiteral("USERLIST:olga");
    if (c.renamed)
        MergeRule::markRenamed(&t.change, from, 1);
    const QString origin = c.originThere ? stateOf(shapes().at(c.shape), shapes().at(c.shape).full) : QString();
    const MergeRule::Decision d = MergeRule::decideRename(t.change, t.theirs, origin);
    const bool landed = t.change.seen || MergeRule::isUnchecked(t.change);
    if (c.renamed && !landed && t.theirs.isNull() && origin.isNull()) {
        if (d.sends || !d.ask.isEmpty())
            return "a rename another desk overtook sent or asked instead of named";
        if (d.named.size() != 1 || !d.named.first().field.isEmpty() || !same(d.named.first().mine, t.change.after))
            return "a rename another desk overtook not named as the one item";
        if (d.verdict != KeptChanges::Overtaken)
            return "a rename another desk overtook not judged overtaken";
    } else {
        const MergeRule::Decision plain = MergeRule::decide(t.change, t.theirs);
        const auto fieldsOf = [](const QList<MergeRule::Conflict> &list) {
            QStringList out;
            for (const MergeRule::Conflict &q : list)
                out << q.field + '=' + q.mine + '/' + q.theirs;
            return out;
        };
        if (d.verdict != plain.verdict || d.sends != plain.sends || !same(d.send, plain.send)
            || fieldsOf(d.ask) != fieldsOf(plain.ask) || fieldsOf(d.named) != fieldsOf(plain.named)
            || !same(d.putBack, plain.putBack) || d.tell != plain.tell)
            return "a rename judged otherwise than the change it is";
    }
    // The first name marked stays: marking again changes nothing.
    Change again = t.change;
    MergeRule::markRenamed(&again, QStringLiteral("USERLIST:other"), 2);
    if (c.renamed && (MergeRule::renamedFrom(again) != from || MergeRule::renamedPlace(again) != 1))
        return "a second mark replaced the name the row was renamed from";
    return QString();
}

// This desk changed an item (base to mine) and saw it stored; it changes
// it again on that copy (the "theirs" edits, made here), not arrived yet.
// False when either changes nothing, or adds or removes the item (items
// added or removed are one field: their rows watch them whole).
bool twoChanges(const Case &c, Change *earlier, Change *later)
{
    const Shape &s = shapes().at(c.shape);
    *earlier = triple(c).change;
    earlier->seen = true;
    *later = *earlier;
    later->before = earlier->after;
    later->after = stateOf(s, apply(s, MergeRule::fields(s.kind, s.key, earlier->after), c.theirs));
    later->seen = false;
    return !earlier->before.isNull() && !earlier->after.isNull() && !later->after.isNull()
        && !same(earlier->before, earlier->after) && !same(later->before, later->after);
}

// Watched from watchedBase once the second change settles, the first
// change's fields it left as they were stay watched: set back by another
// desk, each is asked as set back; its own fields are watched from its own
// base.
QString watchBroken(const Case &c)
{
    const Shape &s = shapes().at(c.shape);
    Change earlier, later;
    if (!twoChanges(c, &earlier, &later))
        return QString();
    const QString base = MergeRule::watchedBase(later, earlier);
    Change marked = later;
    MergeRule::markWatchedBase(&marked, base);
    Change watch = MergeRule::toWatch(marked);
    if (!same(watch.before, base) || !same(watch.after, later.after))
        return "the watched base is not what the settled change is watched from";
    watch.seen = true;
    if (!MergeRule::decide(watch, later.after).ask.isEmpty())
        return "a watched change asked about while the server shows it";
    Change again = later;
    again.before = base;
    if (!same(MergeRule::watchedBase(again, earlier), base))
        return "the watched base moves when taken again";
    if (!same(MergeRule::watchedBase(later, Change()), later.before))
        return "a change with nothing earlier watched from elsewhere than its base";
    // Every field watched, set back by another desk: each asked, as set back.
    const MergeRule::Decision d = MergeRule::decide(watch, base);
    const QHash<QString, QString> was = byName(s.kind, s.key, earlier.before);
    const QHash<QString, QString> made = byName(s.kind, s.key, earlier.after);
    const QHash<QString, QString> mine = byName(s.kind, s.key, later.after);
    const QHash<QString, QString> from = byName(s.kind, s.key, later.before);
    // A base with no item (a kind whose item is no more than its fields):
    // the item is the one field asked.
    const MergeRule::Conflict *item = base.isNull() ? asked(d, QString()) : nullptr;
    if (base.isNull() && (!item || !item->setBack))
        return "a watched change set back to no item is not asked as set back";
    for (const QString &f : differ(s.kind, s.key, earlier.before, earlier.after)) {
        const bool kept = same(from.value(f), made.value(f)) && same(mine.value(f), made.value(f));
        const MergeRule::Conflict *q = asked(d, f);
        if (kept && !item && (!q || !q->setBack || !same(q->theirs, was.value(f))))
            return "an earlier change's field put back over by another desk is not asked as set back";
    }
    for (const QString &f : differ(s.kind, s.key, later.before, later.after)) {
        const MergeRule::Conflict *q = asked(d, f);
        if (!item && (!q || !q->setBack || !same(q->theirs, from.value(f))))
            return "the later change's own field set back is not asked as set back";
    }
    for (const QString &f : item ? QSet<QString>() : differ(s.kind, s.key, base, later.after)) {
        if (!differ(s.kind, s.key, earlier.before, earlier.after).contains(f)
            && !differ(s.kind, s.key, later.before, later.after).contains(f))
            return "a field neither change made is watched";
    }
    return QString();
}

// The same two changes, the second never arrived and the first not settled
// by a fetch since (markWatchedBase with `asks`), met by a server that lacks
// some of the first: the whole base (an older copy answered), or the second
// with one field of the first set back (another desk's upload made on an
// older copy). A field of the first change that the second left as it was
// is asked as one seen stored, never dropped unasked: "Oui" puts it back,
// "Non" keeps the server's; the second's own fields that never arrived go
// either way, and no other field moves.
QString earlierBroken(const Case &c)
{
    const Shape &s = shapes().at(c.shape);
    Change earlier, later;
    if (!twoChanges(c, &earlier, &later))
        return QString();
    // A right is one character: a longer value shifts the rights after it
    // (more rights than the item has), which no page writes.
    const auto rights = [&s](const QString &state) {
        int count = 0;
        for (const auto &f : MergeRule::fields(s.kind, s.key, state))
            count += f.first.contains('#');
        return count;
    };
    if (rights(earlier.after) != rights(earlier.before) || rights(later.after) != rights(earlier.before))
        return QString();
    MergeRule::markWatchedBase(&later, MergeRule::watchedBase(later, earlier), true);
    const QSet<QString> own = differ(s.kind, s.key, later.before, later.after);
    QSet<QString> first = differ(s.kind, s.key, earlier.before, earlier.after);
    first.subtract(own);
    const QHash<QString, QString> was = byName(s.kind, s.key, earlier.before);
    const QHash<QString, QString> from = byName(s.kind, s.key, later.before);
    const QHash<QString, QString> m = byName(s.kind, s.key, later.after);
    QStringList servers{earlier.before};
    for (const QString &f : first) {
        Fields server;
        for (const auto &field : MergeRule::fields(s.kind, s.key, later.after)) {
            if (field.first != f)
                server << field;
        }
        if (!was.value(f).isNull())
            server << qMakePair(f, was.value(f));
        servers << stateOf(s, server);
    }
    for (const QString &server : servers) {
        const MergeRule::Decision d = MergeRule::decide(later, server);
        const QString noAnswer = d.sends ? d.send : server;
        const QString yes = d.ask.isEmpty() ? noAnswer : d.putBack;
        const QHash<QString, QString> n = byName(s.kind, s.key, server);
        const QHash<QString, QString> a = byName(s.kind, s.key, noAnswer);
        const QHash<QString, QString> y = byName(s.kind, s.key, yes);
        for (const QString &f : first) {
            if (same(n.value(f), m.value(f)))
                continue;
            const MergeRule::Conflict *q = asked(d, f);
            if (!q || !q->stored || q->setBack != same(n.value(f), was.value(f)))
                return "a field of a change seen stored, missing from the server, not asked as seen stored";
            if (!same(y.value(f), m.value(f)))
                return "\"Oui\" does not put the earlier change's field back";
            if (!same(a.value(f), n.value(f)))
                return "the earlier change's field put back unasked";
        }
        for (const QString &f : own) {
            // Sent unchecked, it may have landed: asked as set back instead.
            const bool unchecked = MergeRule::isUnchecked(later);
            if (same(n.value(f), from.value(f))
                && ((unchecked ? !asked(d, f) : !same(a.value(f), m.value(f))) || !same(y.value(f), m.value(f))))
                return "the later change's own field that never arrived is neither sent nor asked";
        }
        for (const QString &f : differ(s.kind, s.key, server, noAnswer) + differ(s.kind, s.key, server, yes)) {
            if (!own.contains(f) && !first.contains(f))
                return "a field neither change made moved";
        }
        if (!d.ask.isEmpty()) {
            Change back = MergeRule::putBackChange(later, server, d);
            if (MergeRule::asksWatched(back))
                return "the put-back still asks of the earlier change";
            back.seen = true;
            if (MergeRule::decide(back, yes).verdict != KeptChanges::Shown)
                return "the put-back is not shown by what it sent";
        }
    }
    return QString();
}

// The media library's records of one file as a desk keeps them
// (SentMediaRecords): the file's entry as this desk last knew it, the
// records of its change (an import, a removal, a grant), seen stored, and
// the server's entry drawn from that base, from this desk's result or from
// nothing, by random edits. The fields of a desk's change are the file
// itself (an import or a removal) and each category its records leave
// otherwise than the base had them, an import's own categories included.
struct Entry {
    bool listed = false;
    QStringList categories;
    QString row() const { return categories.join(';'); }
    bool operator==(const Entry &o) const
    {
        return listed == o.listed
            && (!listed || QSet<QString>(categories.cbegin(), categories.cend())
                               == QSet<QString>(o.categories.cbegin(), o.categories.cend()));
    }
};

struct Op {
    enum Type { Import, Removal, Grant } type = Grant;
    QStringList categories;
};

struct MediaCase {
    Entry base;
    QList<Op> mine;
    int from = 0; // the server's entry starts from the base, this desk's result, nothing
    QList<Op> theirs;
    bool yes = true;
};

const QStringList kCategories{"Hall", "Bar", "Cour"};

Entry replay(Entry e, const QList<Op> &ops)
{
    for (const Op &op : ops) {
        if (op.type == Op::Removal) {
            e = Entry();
        } else if (op.type == Op::Import || e.listed) {
            e.listed = true;
            e.categories = op.categories;
        }
    }
    return e;
}

QStringList toggled(QStringList categories, QRandomGenerator &rng)
{
    const QString one = kCategories.at(int(rng.bounded(kCategories.size())));
    if (!categories.removeAll(one))
        categories << one;
    return categories;
}

QList<Op> randomOps(Entry e, QRandomGenerator &rng, int count)
{
    QList<Op> ops;
    for (int i = 0; i < count; ++i) {
        const int pick = int(rng.bounded(4));
        Op op;
        if (!e.listed || pick == 0)
            op = Op{Op::Import, e.listed || rng.bounded(2) ? toggled(e.categories, rng) : QStringList()};
        else if (pick == 1)
            op = Op{Op::Removal, {}};
        else
            op = Op{Op::Grant, toggled(e.categories, rng)};
        ops << op;
        e = replay(e, {op});
    }
    return ops;
}

MediaCase randomMediaCase(QRandomGenerator &rng)
{
    MediaCase c;
    c.base.listed = rng.bounded(4) != 0;
    if (c.base.listed && rng.bounded(2))
        c.base.categories = toggled({}, rng);
    c.mine = randomOps(c.base, rng, 1 + int(rng.bounded(3)));
    c.from = rng.bounded(10) < 6 ? 0 : rng.bounded(4) ? 1 : 2;
    const Entry start = c.from == 0 ? c.base : c.from == 1 ? replay(c.base, c.mine) : Entry();
    c.theirs = randomOps(start, rng, int(rng.bounded(3)));
    c.yes = rng.bounded(2) == 0;
    return c;
}

Entry theirsOf(const MediaCase &c)
{
    return replay(c.from == 0 ? c.base : c.from == 1 ? replay(c.base, c.mine) : Entry(), c.theirs);
}

// The categories this desk's records set or took off: those its file
// leaves listed with otherwise than the base had them (none when the base
// did not list it), by its imports as by its grants.
QSet<QString> grantedFields(const MediaCase &c)
{
    const Entry e = replay(c.base, c.mine);
    QSet<QString> out;
    if (!e.listed)
        return out;
    const QSet<QString> was(c.base.categories.cbegin(), c.base.categories.cend());
    const QSet<QString> now(e.categories.cbegin(), e.categories.cend());
    QSet<QString> both = was;
    both.unite(now);
    for (const QString &f : qAsConst(both)) {
        if (was.contains(f) != now.contains(f))
            out.insert(f);
    }
    return out;
}

QString indexWith(const QString &folder, const Entry &e)
{
    const QString path = folder + "index.orvex";
    const bool written = e.listed
        ? writeParams(path, {{"FILEPATH", "IMAGE/a.png|VIDEO/b.mp4"}, {"FILECHK", "A|B"}, {"FILESIZE", "1|2"},
                             {"FILEPATHPERMISSION", e.row() + "|Bar"}})
        : writeParams(path, {{"FILEPATH", "VIDEO/b.mp4"}, {"FILECHK", "B"}, {"FILESIZE", "2"},
                             {"FILEPATHPERMISSION", "Bar"}});
    return written ? path : QString();
}

// The entry `records` leave on `e`, as the media run's merge replays them.
Entry merged(Entry e, const QList<QStringList> &records)
{
    for (const QStringList &f : records) {
        if (f.value(0) == "SUPPRIMER")
            e = Entry();
        else if (f.value(0) == "AJOUTER" || (f.value(0) == "PERMISSION" && e.listed))
            e = Entry{true, f.value(3).split(';', Qt::SkipEmptyParts)};
    }
    return e;
}

// The first property the media case breaks, empty when it keeps them all.
QString mediaBroken(const MediaCase &c, const QString &folder)
{
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder + "TEMP"))
        return "no work folder";
    const QStringList state = c.base.listed ? QStringList{"1", "A", c.base.row()} : QStringList{"0", "", ""};
    QList<QStringList> records;
    for (const Op &op : c.mine) {
        const char *name = op.type == Op::Import ? "AJOUTER" : op.type == Op::Removal ? "SUPPRIMER" : "PERMISSION";
        records << QStringList{name, "IMAGE/a.png", op.type == Op::Grant ? "" : "A", op.categories.join(';'),
                               op.type == Op::Grant ? "" : "1"} + state;
    }
    const Entry mine = replay(c.base, c.mine);
    const Entry theirs = theirsOf(c);
    if (!SentMediaRecords::rewrite(folder, SentMediaRecords::Media, records, nullptr, {"IMAGE/a.png"}))
        return "records not kept";
    const QString index = indexWith(folder, theirs);
    SentMediaRecords::confirm(folder, index);
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(folder, index);
    if (reverted.size() > 1)
        return "one file asked about twice";
    const QSet<QString> granted = grantedFields(c);
    // An import or a removal changes the file itself.
    const bool itemMine =
        std::any_of(c.mine.cbegin(), c.mine.cend(), [](const Op &op) { return op.type != Op::Grant; });
    const bool itemTheirs = mine.listed != theirs.listed;
    bool conflict = itemMine && itemTheirs;
    for (const QString &f : granted)
        conflict = conflict || (theirs.listed && mine.categories.contains(f) != theirs.categories.contains(f));
    if (conflict != !reverted.isEmpty())
        return conflict ? "this desk's change the server shows otherwise dropped unasked"
                        : "asked though the server shows this desk's change";
    if (reverted.isEmpty())
        return SentMediaRecords::records(folder, SentMediaRecords::Media, true).isEmpty()
            ? QString()
            : "a change the server shows kept to send again";
    const QString question = SentMediaRecords::revertedQuestion(reverted);
    if (question.contains("autre utilisateur") || !question.contains("un autre poste"))
        return "another desk's change not told as another desk's";
    if (!SentMediaRecords::settleReverted(folder, reverted, c.yes))
        return "answer not kept";
    const Entry result =
        merged(theirs, SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media,
                                                                                       true)));
    if (!c.yes)
        return result == theirs ? QString() : "\"Non\" sends this desk's version";
    if (itemMine && itemTheirs) {
        if (!(result == mine))
            return "\"Oui\" to the file does not put this desk's file back";
    } else {
        for (const QString &f : kCategories) {
            const bool expected = granted.contains(f) ? mine.categories.contains(f) : theirs.categories.contains(f);
            if (result.categories.contains(f) != expected)
                return granted.contains(f) ? "\"Oui\" does not put this desk's category back"
                                           : "another desk's category undone by \"Oui\"";
        }
    }
    // Merged so and fetched: nothing asked again.
    const QString after = indexWith(folder, result);
    SentMediaRecords::confirm(folder, after);
    if (!SentMediaRecords::reverted(folder, after).isEmpty() || !SentMediaRecords::overtaken(folder, after).isEmpty())
        return "deciding again on the put-back asks";
    return QString();
}

QString opsText(const QList<Op> &ops)
{
    QStringList out;
    for (const Op &op : ops)
        out << (op.type == Op::Import ? "import" : op.type == Op::Removal ? "remove" : "grant")
                + (op.type == Op::Removal ? QString() : "[" + op.categories.join(';') + "]");
    return "{" + out.join(", ") + "}";
}

QString mediaRow(const MediaCase &c, const QString &why)
{
    const char *from[] = {"base", "mine", "nothing"};
    return QString("QTest::newRow(\"media library: %1\") << %2 /*base listed*/ << \"%3\" /*base*/ << \"%4\" "
                   "/*mine*/ << \"%5\" /*theirs from*/ << \"%6\" /*theirs*/ << %7 /*yes*/;")
        .arg(why, c.base.listed ? "true" : "false", c.base.row(), opsText(c.mine), from[c.from], opsText(c.theirs),
             c.yes ? "true" : "false");
}

// Ops as opsText() prints them.
QList<Op> parseOps(QString text)
{
    QList<Op> ops;
    text = text.mid(1, text.size() - 2);
    for (const QString &item : text.split(", ", Qt::SkipEmptyParts)) {
        const QString name = item.section('[', 0, 0);
        const QString inside = item.section('[', 1).chopped(item.contains('[') ? 1 : 0);
        const QStringList categories = inside.split(';', Qt::SkipEmptyParts);
        ops << Op{name == "import" ? Op::Import : name == "remove" ? Op::Removal : Op::Grant, categories};
    }
    return ops;
}

MediaCase shrinkMedia(MediaCase c, const std::function<QString(const MediaCase &)> &check)
{
    for (bool smaller = true; smaller;) {
        smaller = false;
        const auto tryCase = [&](const MediaCase &candidate) {
            if (!smaller && !candidate.mine.isEmpty() && !check(candidate).isEmpty()) {
                c = candidate;
                smaller = true;
            }
        };
        for (int i = 0; i < c.mine.size(); ++i) {
            MediaCase d = c;
            d.mine.removeAt(i);
            tryCase(d);
        }
        for (int i = 0; i < c.theirs.size(); ++i) {
            MediaCase d = c;
            d.theirs.removeAt(i);
            tryCase(d);
        }
        if (c.from != 0) {
            MediaCase d = c;
            d.from = 0;
            tryCase(d);
        }
    }
    return c;
}

} // namespace

class MergeRuleTest : public QObject
{
    Q_OBJECT
private slots:
    void fieldsRoundTrip();
    void properties_data();
    void properties();
    void twoDesksConverge_data();
    void twoDesksConverge();
    void renameAndWatch_data();
    void renameAndWatch();
    void mediaLibrary_data();
    void mediaLibrary();
    void mediaLibraryRows_data();
    void mediaLibraryRows();
    void noCategoriesLeft();

private:
    QTemporaryDir m_dir;
};

// An item read as fields and made again is the same item.
void MergeRuleTest::fieldsRoundTrip()
{
    for (const Shape &s : shapes()) {
        const QString state = stateOf(s, s.full);
        QVERIFY2(!state.isNull(), s.name);
        QCOMPARE(stateOf(s, MergeRule::fields(s.kind, s.key, state)), state);
        QCOMPARE(MergeRule::fields(s.kind, s.key, state), s.full);
        QVERIFY(stateOf(s, {}).isNull());
    }
}

void MergeRuleTest::properties_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << quint32(1);
    QTest::newRow("seed 2") << quint32(2);
    QTest::newRow("seed 3") << quint32(20261213);
    const QByteArray extra = qgetenv("ZO_MERGE_SEED");
    if (!extra.isEmpty())
        QTest::newRow("seed from ZO_MERGE_SEED") << quint32(extra.toUInt());
}

void MergeRuleTest::properties()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    // Every kind meets every verdict.
    QHash<QString, QSet<int>> verdicts;
    for (int shape = 0; shape < shapes().size(); ++shape) {
        for (int n = 0; n < 600; ++n) {
            const Case c = randomCase(shape, rng);
            const QString why = broken(c);
            if (!why.isEmpty()) {
                const Case small = shrink(c);
                QFAIL(qPrintable(QString("seed %1, case %2:\n%3").arg(seed).arg(n).arg(row(small, broken(small)))));
            }
            const Triple t = triple(c);
            if (!same(t.change.before, t.change.after))
                verdicts[QLatin1String(shapes().at(shape).name)].insert(
                    MergeRule::decide(t.change, t.theirs, c.builtOn, c.gone).verdict);
        }
    }
    for (const Shape &s : shapes())
        QVERIFY2(verdicts.value(QLatin1String(s.name)).size() == 7, s.name);
}

void MergeRuleTest::twoDesksConverge_data()
{
    properties_data();
}

void MergeRuleTest::renameAndWatch_data()
{
    properties_data();
}

// A rename judged with the item under its old name, and a change made on
// an earlier one this desk saw stored, over generated cases; a failing
// case is shrunk and printed.
void MergeRuleTest::renameAndWatch()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    int overtaken = 0;
    int keptWatched = 0;
    for (int shape = 0; shape < shapes().size(); ++shape) {
        for (int n = 0; n < 600; ++n) {
            Case c = randomCase(shape, rng);
            const bool user = shapes().at(shape).kind == KeptChanges::LoginRow;
            // A renamed row is one this desk added under the new name.
            c.renamed = user && rng.bounded(2) == 0;
            c.originThere = rng.bounded(3) == 0;
            if (c.renamed && rng.bounded(2) == 0) {
                c.baseAbsent = true;
                c.mine = QList<Edit>{Edit{Edit::Add, {}, {}}} + c.mine;
                c.from = Case::FromNothing;
            }
            for (const auto &check : {std::function<QString(const Case &)>(renameBroken),
                                      std::function<QString(const Case &)>(watchBroken),
                                      std::function<QString(const Case &)>(earlierBroken)}) {
                if (!check(c).isEmpty()) {
                    const Case small = shrink(c, check);
                    QFAIL(qPrintable(
                        QString("seed %1, case %2:\n%3").arg(seed).arg(n).arg(row(small, check(small)))));
                }
            }
            const Triple t = triple(c);
            overtaken += c.renamed && !c.seen && !c.unchecked && t.theirs.isNull() && !c.originThere
                && !same(t.change.before, t.change.after);
            keptWatched += !c.baseAbsent && c.from != Case::FromNothing && !c.theirs.isEmpty();
        }
    }
    // Both halves met their cases.
    QVERIFY(overtaken > 0);
    QVERIFY(keptWatched > 0);
}

// Two desks change one item from one base; the later upload drops the
// other's change; then each logs in in turn and answers every question at
// random. Both converge: once each was asked at most once, a further login
// of each sends nothing and asks nothing.
void MergeRuleTest::twoDesksConverge()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    for (int shape = 0; shape < shapes().size(); ++shape) {
        const Shape &s = shapes().at(shape);
        for (int n = 0; n < 300; ++n) {
            const QString base = stateOf(s, s.full);
            QString server;
            Change kept[2];
            QStringList story;
            for (int desk = 0; desk < 2; ++desk) {
                Change &c = kept[desk];
                c.kind = s.kind;
                c.key = s.key;
                c.before = base;
                c.after = stateOf(s, apply(s, s.full, randomEdits(s, rng, false)));
                c.seen = true;
                server = c.after; // read back, then the other's late upload lands
                story << QString("desk %1 sends %2").arg(desk).arg(fieldsText(s, c.after));
                if (same(c.before, c.after))
                    c = Change(); // nothing changed, nothing kept
            }
            int questions[2] = {0, 0};
            int first = int(rng.bounded(2));
            for (int turn = 0; turn < 6; ++turn) {
                const int desk = (first + turn) % 2;
                Change &c = kept[desk];
                if (c.key.isEmpty())
                    continue;
                const MergeRule::Decision d = MergeRule::decide(c, server);
                const QString was = server;
                if (!d.ask.isEmpty()) {
                    ++questions[desk];
                    const bool yes = rng.bounded(2) == 0;
                    story << QString("desk %1 asked, answers %2").arg(desk).arg(yes ? "Oui" : "Non");
                    if (yes) {
                        server = d.putBack;
                        c = MergeRule::putBackChange(c, was, d);
                    } else if (d.sends) {
                        server = d.send;
                        c = MergeRule::sentChange(c, was, d);
                    } else {
                        c = Change();
                    }
                } else if (d.sends) {
                    story << QString("desk %1 sends again").arg(desk);
                    server = d.send;
                    c = MergeRule::sentChange(c, was, d);
                } else {
                    c = Change();
                }
                if (!c.key.isEmpty())
                    c.seen = true; // its read-back showed it
                QVERIFY2(questions[desk] <= 1,
                         qPrintable(s.name + QString(", seed %1 case %2: asked twice\n  ").arg(seed).arg(n)
                                    + story.join("\n  ")));
            }
            // A further login of each: nothing sent, nothing asked.
            for (Change &c : kept) {
                if (c.key.isEmpty())
                    continue;
                const MergeRule::Decision d = MergeRule::decide(c, server);
                QVERIFY2(!d.sends && d.ask.isEmpty(),
                         qPrintable(s.name + QString(", seed %1 case %2: no convergence\n  ").arg(seed).arg(n)
                                    + story.join("\n  ")));
            }
        }
    }
}

void MergeRuleTest::mediaLibrary_data()
{
    properties_data();
}

// The media library's file records through the kept file, its question and
// its answer, over generated cases.
void MergeRuleTest::mediaLibrary()
{
    QFETCH(quint32, seed);
    QVERIFY(m_dir.isValid());
    QRandomGenerator rng(seed);
    const QString folder = m_dir.filePath("media/");
    const auto check = [&](const MediaCase &c) { return mediaBroken(c, folder); };
    for (int n = 0; n < 100; ++n) {
        const MediaCase c = randomMediaCase(rng);
        if (!check(c).isEmpty()) {
            const MediaCase small = shrinkMedia(c, check);
            QFAIL(qPrintable(QString("seed %1, case %2:\n%3").arg(seed).arg(n).arg(mediaRow(small, check(small)))));
        }
    }
}

// Cases the generated ones found, as printed.
void MergeRuleTest::mediaLibraryRows_data()
{
    QTest::addColumn<bool>("baseListed");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<bool>("yes");
    QTest::newRow("media library: another desk's category undone by \"Oui\"") << true /*base listed*/ << "Hall" /*base*/
        << "{import[], grant[Bar]}" /*mine*/ << "base" /*theirs from*/ << "{}" /*theirs*/ << true /*yes*/;
    QTest::newRow("media library: asked though the server shows this desk's change") << true /*base listed*/
        << "Bar" /*base*/ << "{grant[]}" /*mine*/ << "base" /*theirs from*/ << "{import[Cour]}" /*theirs*/
        << false /*yes*/;
    QTest::newRow("media library: imported picture's category another desk took off since, not asked")
        << false /*base listed*/ << "" /*base*/ << "{import[Hall]}" /*mine*/ << "mine" /*theirs from*/
        << "{grant[]}" /*theirs*/ << true /*yes*/;
    QTest::newRow("media library: imported picture's category another desk took off since, kept by \"Non\"")
        << false /*base listed*/ << "" /*base*/ << "{import[Hall;Bar]}" /*mine*/ << "mine" /*theirs from*/
        << "{grant[Bar]}" /*theirs*/ << false /*yes*/;
}

void MergeRuleTest::mediaLibraryRows()
{
    QFETCH(bool, baseListed);
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, from);
    QFETCH(QString, theirs);
    QFETCH(bool, yes);
    QVERIFY(m_dir.isValid());
    MediaCase c;
    c.base = Entry{baseListed, base.split(';', Qt::SkipEmptyParts)};
    c.mine = parseOps(mine);
    c.from = from == "base" ? 0 : from == "mine" ? 1 : 2;
    c.theirs = parseOps(theirs);
    c.yes = yes;
    const QString why = mediaBroken(c, m_dir.filePath("rows/"));
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

// A file's row with every category taken off is still the file's row: set
// back by another desk, it is asked category by category, and "Oui" sends
// a row with none, not "no row".
void MergeRuleTest::noCategoriesLeft()
{
    Change c;
    c.kind = KeptChanges::AdminRecord;
    c.key = "IMAGE/a.png";
    c.before = "Hall";
    c.after = "";
    c.seen = true;
    QVERIFY(!MergeRule::state(c.kind, c.key, MergeRule::fields(c.kind, c.key, c.after)).isNull());
    const MergeRule::Decision d = MergeRule::decide(c, "Hall");
    QCOMPARE(d.ask.size(), 1);
    QCOMPARE(d.ask.first().field, QString("catégorie=Hall"));
    QVERIFY(!d.putBack.isNull());
    QCOMPARE(d.putBack, QString(""));
    // Put back and set back again: told, not asked as a whole record.
    Change back = MergeRule::putBackChange(c, "Hall", d);
    back.seen = true;
    QVERIFY(!back.after.isNull());
    const MergeRule::Decision again = MergeRule::decide(back, "Hall");
    QVERIFY(again.ask.isEmpty());
    QCOMPARE(again.tell, MergeRule::PutBackOver);
}

QTEST_GUILESS_MAIN(MergeRuleTest)
#include "tst_mergerule.moc"
