#include "KeptLoginRows.h"

#include "LoginRows.h"
#include "MergeRule.h"
#include "SentBoxesCheck.h"

#include <QCoreApplication>
#include <QFileInfo>

QString KeptLoginRows::path(const QString &work)
{
    return KeptChanges::path(work, QStringLiteral("LoginCrypt.orvex"));
}

void KeptLoginRows::record(KeptChanges &kept, const LoginRows &before, const LoginRows &after)
{
    const QHash<QString, LoginRows::Renamed> renamed = LoginRows::renamed(before, after);
    QHash<QString, KeptChanges::Change> watched;
    for (const KeptChanges::Change &w : kept.watched(KeptChanges::LoginRow))
        watched.insert(w.key, w);
    for (const QString &key : LoginRows::changed(before, after)) {
        const QString state = after.state(key);
        // A put-back sent as it was answered stays one: the other desk's
        // own put-back over it is then told, not asked again.
        const KeptChanges::Change was = kept.find(KeptChanges::LoginRow, key);
        const bool same = was.after == state && was.after.isNull() == state.isNull();
        const QStringList extra = MergeRule::isPutBack(was) && same ? was.extra : QStringList();
        KeptChanges::Change change{KeptChanges::LoginRow, key, before.state(key), state, extra};
        if (renamed.contains(key))
            MergeRule::markRenamed(&change, renamed.value(key).from, renamed.value(key).place);
        // What this desk changed of the row earlier and saw stored stays
        // watched with this change: another desk's put-back over it is told
        // once settled; seen and not settled yet, a fetch that lacks it asks,
        // as it would have asked of that change.
        KeptChanges::Change earlier = watched.value(key);
        bool asks = false;
        if (MergeRule::hasWatchedBase(was)) {
            earlier = MergeRule::toWatch(was);
            asks = was.seen || MergeRule::asksWatched(was);
        } else if (earlier.key.isEmpty() && was.seen) {
            earlier = was;
            asks = true;
        }
        MergeRule::markWatchedBase(&change, MergeRule::watchedBase(change, earlier), asks);
        kept.replace(change);
    }
}

LoginRows KeptLoginRows::followPage(KeptChanges &kept, const LoginRows &shown, const LoginRows &edited)
{
    const auto same = [](const QString &a, const QString &b) { return a == b && a.isNull() == b.isNull(); };
    LoginRows base = shown;
    for (KeptChanges::Change c : kept.changes(KeptChanges::LoginRow)) {
        // Seen on the server, the row is the server's own: the page's
        // change of it is one like any other.
        if (c.seen || !same(shown.state(c.key), c.after))
            continue;
        base.setState(c.key, c.before);
        const QString now = edited.state(c.key);
        if (same(now, c.after))
            continue;
        if (same(now, c.before)) {
            // Sent unchecked, it may be on the server: setting it back is
            // then a change of its own, from what may have landed.
            if (MergeRule::isUnchecked(c))
                kept.replace(KeptChanges::Change{c.kind, c.key, c.after, now, {}});
            else
                kept.drop(c.kind, c.key);
            continue;
        }
        c.after = now;
        kept.replace(c);
    }
    return base;
}

bool KeptLoginRows::keep(const QString &work, const QString &beforeFile, const QString &afterFile, QString *file,
                         QString *why, QStringList *keys)
{
    LoginRows before;
    LoginRows after;
    const QString unreadable = QCoreApplication::translate("KeptLoginRows", "fichier illisible");
    if (QFileInfo::exists(beforeFile) && !before.read(beforeFile)) {
        *file = beforeFile;
        *why = unreadable;
        return false;
    }
    if (!after.read(afterFile)) {
        *file = afterFile;
        *why = unreadable;
        return false;
    }
    KeptChanges kept(path(work));
    // A damaged record is set aside: what goes now is kept afresh.
    kept.load();
    record(kept, before, after);
    if (keys)
        *keys += LoginRows::changed(before, after);
    *file = kept.path();
    return kept.save(why);
}

QString KeptLoginRows::mergedOn(const KeptChanges::Change &change, const QString &theirs)
{
    if (!LoginRows::isBoxList(change.key) || change.before.isNull() || change.after.isNull() || theirs.isNull())
        return QString();
    return LoginRows::merged(change.key, change.before, change.after, theirs);
}

void KeptLoginRows::markSeen(KeptChanges &kept, const LoginRows &readBack)
{
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow))
        kept.markSeen(c.kind, c.key, readBack.state(c.key));
}

bool KeptLoginRows::markSeen(const QString &work, const QString &readBackFile, QString *why)
{
    LoginRows readBack;
    if (!readBack.read(readBackFile)) {
        *why = QCoreApplication::translate("KeptLoginRows", "fichier illisible");
        return false;
    }
    KeptChanges kept(path(work));
    kept.load(why);
    markSeen(kept, readBack);
    return kept.save(why);
}

bool KeptLoginRows::markUnchecked(const QString &work, QString *why)
{
    KeptChanges kept(path(work));
    kept.load(why);
    for (KeptChanges::Change c : kept.changes(KeptChanges::LoginRow)) {
        if (c.seen || MergeRule::isUnchecked(c))
            continue;
        MergeRule::markUnchecked(&c);
        kept.replace(c);
    }
    return kept.save(why);
}

QString KeptLoginRows::firstName(const KeptChanges::Change &change, const LoginRows &server, const KeptChanges &kept)
{
    const QString from = MergeRule::renamedFrom(change);
    if (from.isEmpty() || change.seen || MergeRule::isUnchecked(change) || !server.state(from).isNull()
        || !server.state(change.key).isNull())
        return {};
    // The name standing where the row stood is one this desk itself
    // renamed away and still takes off (its change to send): this desk's
    // names, first to last, not another desk's rename.
    const QString there = server.keyAt(from, MergeRule::renamedPlace(change));
    if (there.isNull() || there == from || there == change.key)
        return {};
    const KeptChanges::Change gone = kept.find(KeptChanges::LoginRow, there);
    return !gone.key.isEmpty() && gone.after.isNull() && !gone.seen ? there : QString();
}

QString KeptLoginRows::renamedSince(const KeptChanges::Change &change, const LoginRows &server)
{
    const QString from = MergeRule::renamedFrom(change);
    if (from.isEmpty() || change.after.isNull() || !server.state(change.key).isNull()
        || !server.state(from).isNull())
        return {};
    // Where the row stood, a third name holding the row as this desk sent it.
    const QString there = server.keyAt(from, MergeRule::renamedPlace(change));
    if (there.isNull() || there == from || there == change.key || server.state(there) != change.after)
        return {};
    return there;
}

void KeptLoginRows::settleRenames(KeptChanges &kept, const LoginRows &server, QStringList *told)
{
    QList<QPair<QString, QString>> undone; // categories: this desk's name, the name it replaced
    // Renamed again by another desk from the name this desk gave it: that
    // desk's later work made on this desk's rename, which is settled (the
    // server's name stays, nothing asked nor put back), and the users'
    // access this desk changed follows it to that name. A kept rename
    // counts once it may have landed (seen or unchecked), a watched one
    // always (it settled as shown).
    const auto renamedAgain = [&](const KeptChanges::Change &c, bool landed) {
        const QString there = landed ? renamedSince(c, server) : QString();
        if (!there.isEmpty() && c.key.startsWith(QLatin1String("CATEGORYLIST:")))
            undone << qMakePair(c.key.section(QLatin1Char(':'), 1), there.section(QLatin1Char(':'), 1));
        return !there.isEmpty();
    };
    for (const KeptChanges::Change &w : kept.watched(KeptChanges::LoginRow)) {
        if (renamedAgain(w, true))
            kept.unwatch(w.kind, w.key);
    }
    for (KeptChanges::Change c : kept.changes(KeptChanges::LoginRow)) {
        if (renamedAgain(c, c.seen || MergeRule::isUnchecked(c))) {
            kept.drop(c.kind, c.key);
            continue;
        }
        if (const QString first = firstName(c, server, kept); !first.isEmpty()) {
            // Its own earlier name back on the server (an older copy put
            // back): the rename goes from there, no other desk involved.
            MergeRule::markRenamed(&c, first, MergeRule::renamedPlace(c), true);
            kept.replace(c);
        }
        const QString from = MergeRule::renamedFrom(c);
        if (from.isEmpty()
            || MergeRule::decideRename(c, server.state(c.key), server.state(from)).named.isEmpty())
            continue;
        kept.drop(c.kind, c.key);
        // Its other half, the old name gone: the other desk's doing.
        kept.drop(c.kind, from);
        *told << renameLostText(c, server);
        if (c.key.startsWith(QLatin1String("CATEGORYLIST:")))
            undone << qMakePair(c.key.section(QLatin1Char(':'), 1), from.section(QLatin1Char(':'), 1));
    }
    if (undone.isEmpty())
        return;
    // The users' access follows the category's name: this desk's name gone,
    // what it changed of their access goes to the name the server keeps.
    for (KeptChanges::Change c : kept.changes(KeptChanges::LoginRow)) {
        QString after = c.after;
        for (const auto &names : qAsConst(undone))
            after = LoginRows::withAccessRenamed(c.key, after, names.first, names.second);
        if (after == c.after)
            continue;
        c.after = after;
        if (after == c.before)
            kept.drop(c.kind, c.key);
        else
            kept.replace(c);
    }
}

void KeptLoginRows::carryRenames(const QList<KeptChanges::Change> &applied, LoginRows *file)
{
    for (const KeptChanges::Change &c : applied) {
        const QString from = MergeRule::renamedFrom(c);
        if (!from.startsWith(QLatin1String("CATEGORYLIST:")) || c.after.isNull() || file->state(c.key).isNull()
            || !file->state(from).isNull())
            continue;
        file->renameAccess(from.section(QLatin1Char(':'), 1), c.key.section(QLatin1Char(':'), 1));
    }
}

void KeptLoginRows::followRenames(LoginRows *base, LoginRows *edited, const LoginRows &server)
{
    const auto name = [](const QString &key) { return key.section(QLatin1Char(':'), 1); };
    // Renamed here: the page moved the access with the category; the
    // rename carries it on the server's copy (carryRenames), so the users'
    // rows keep the name the server knows and change only for what was
    // granted or taken off here.
    const QHash<QString, LoginRows::Renamed> mine = LoginRows::renamed(*base, *edited);
    const QHash<QString, LoginRows::Renamed> theirs = LoginRows::renamed(*base, server);
    for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
        if (it->from.startsWith(QLatin1String("CATEGORYLIST:")))
            edited->renameAccess(name(it.key()), name(it->from));
    }
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
        const QString &from = it->from;
        if (!from.startsWith(QLatin1String("CATEGORYLIST:")) || edited->state(from).isNull()
            || !edited->state(it.key()).isNull())
            continue;
        base->renameAccess(name(from), name(it.key()));
        edited->renameAccess(name(from), name(it.key()));
    }
}

QHash<QString, QString> KeptLoginRows::categoriesRenamed(const LoginRows &base, const LoginRows &server)
{
    QHash<QString, QString> names;
    const QHash<QString, LoginRows::Renamed> theirs = LoginRows::renamed(base, server);
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
        if (it->from.startsWith(QLatin1String("CATEGORYLIST:")))
            names.insert(it->from.section(QLatin1Char(':'), 1), it.key().section(QLatin1Char(':'), 1));
    }
    return names;
}

void KeptLoginRows::followRenames(KeptChanges &kept, const LoginRows &base, const LoginRows &server)
{
    // Categories: the name this console knew, the server's.
    const QHash<QString, QString> names = categoriesRenamed(base, server);
    const auto follow = [&names](const QString &key, QString state) {
        for (auto n = names.cbegin(); n != names.cend(); ++n)
            state = LoginRows::withAccessRenamed(key, state, n.key(), n.value());
        return state;
    };
    const auto followed = [&](const KeptChanges::Change &c) {
        KeptChanges::Change f = c;
        f.before = follow(c.key, c.before);
        f.after = follow(c.key, c.after);
        if (MergeRule::hasWatchedBase(c))
            MergeRule::markWatchedBase(&f, follow(c.key, MergeRule::toWatch(c).before), MergeRule::asksWatched(c));
        return f;
    };
    if (names.isEmpty())
        return;
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow)) {
        if (const KeptChanges::Change f = followed(c); !(f == c))
            kept.replace(f);
    }
    for (const KeptChanges::Change &w : kept.watched(KeptChanges::LoginRow)) {
        if (const KeptChanges::Change f = followed(w); !(f == w))
            kept.watch(f);
    }
}

KeptChanges::Change KeptLoginRows::followCategories(const KeptChanges::Change &change, const LoginRows &server,
                                                    const KeptChanges &kept)
{
    if (!change.key.startsWith(QLatin1String("USERLIST:")) || change.before.isNull() || change.after.isNull())
        return change;
    KeptChanges::Change c = change;
    // The categories this desk renamed, as the server now names them: the
    // access its change found under the old name is the same access.
    for (const KeptChanges::Change &r : kept.changes(KeptChanges::LoginRow) + kept.watched(KeptChanges::LoginRow)) {
        const QString from = MergeRule::renamedFrom(r);
        if (from.startsWith(QLatin1String("CATEGORYLIST:")) && !server.state(r.key).isNull()
            && server.state(from).isNull())
            c.before = LoginRows::withAccessRenamed(c.key, c.before, from.section(QLatin1Char(':'), 1),
                                                    r.key.section(QLatin1Char(':'), 1));
    }
    const QString access = QStringLiteral("PLAYPERMISSION=");
    const auto gone = [&](const QString &field) {
        const QString category = QStringLiteral("CATEGORYLIST:") + field.mid(access.size());
        return field.startsWith(access) && server.state(category).isNull()
            && kept.find(KeptChanges::LoginRow, category).key.isEmpty();
    };
    for (QString *state : {&c.before, &c.after}) {
        auto fields = LoginRows::fields(c.key, *state);
        const int count = fields.size();
        for (int i = fields.size() - 1; i >= 0; --i) {
            if (gone(fields.at(i).first))
                fields.removeAt(i);
        }
        if (fields.size() != count)
            *state = LoginRows::fromFields(c.key, fields);
    }
    return c;
}

QString KeptLoginRows::renameLostText(const KeptChanges::Change &change, const LoginRows &server)
{
    const QString from = MergeRule::renamedFrom(change);
    const QString mine = change.key.section(QLatin1Char(':'), 1);
    // The other desk's name stands where the row stood, holding what this desk's renamed row holds.
    const QString there = server.keyAt(from, MergeRule::renamedPlace(change));
    const bool feminine = LoginRows::feminine(from);
    const auto tr = [](const char *text) { return QCoreApplication::translate("KeptLoginRows", text); };
    if (!there.isNull() && there != from && server.state(there) == change.after) {
        return tr(feminine ? QT_TRANSLATE_NOOP("KeptLoginRows", "%1, renommée %2 sur ce poste, a été renommée %3 "
                                                                "par un autre poste avant l'envoi de ce poste : le "
                                                                "nom %3 du serveur est gardé")
                           : QT_TRANSLATE_NOOP("KeptLoginRows", "%1, renommé %2 sur ce poste, a été renommé %3 "
                                                                "par un autre poste avant l'envoi de ce poste : le "
                                                                "nom %3 du serveur est gardé"))
            .arg(LoginRows::rowName(from), mine, there.section(QLatin1Char(':'), 1));
    }
    return tr(feminine ? QT_TRANSLATE_NOOP("KeptLoginRows", "%1, renommée %2 sur ce poste, n'est plus sous ce nom sur "
                                                            "le serveur : un autre poste l'a renommée ou retirée avant "
                                                            "l'envoi de ce poste ; la version du serveur est gardée")
                       : QT_TRANSLATE_NOOP("KeptLoginRows", "%1, renommé %2 sur ce poste, n'est plus sous ce nom sur "
                                                            "le serveur : un autre poste l'a renommé ou retiré avant "
                                                            "l'envoi de ce poste ; la version du serveur est gardée"))
        .arg(LoginRows::rowName(from), mine);
}

KeptLoginRows::Settled KeptLoginRows::settle(KeptChanges &kept, const LoginRows &server, bool older)
{
    KeptChanges::Reading reading;
    reading.state = [&server](const KeptChanges::Change &c) { return server.state(c.key); };
    // Another console's list of boxes that holds this console's change is
    // later work made on it.
    reading.builtOn = [](const KeptChanges::Change &c, const QString &fetched) {
        const QString merged = mergedOn(c, fetched);
        return !merged.isNull() && merged == fetched;
    };
    Settled out;
    settleRenames(kept, server, &out.changed);
    // Stored and seen, a user's access follows its category's name: one
    // this desk renamed is the same access under the new name, one another
    // desk renamed or removed since went with it (neither put back nor
    // told).
    const auto differs = [](const KeptChanges::Change &a, const KeptChanges::Change &b) {
        return a.before != b.before || a.after != b.after;
    };
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow)) {
        const KeptChanges::Change f = c.seen ? followCategories(c, server, kept) : c;
        if (differs(f, c))
            kept.replace(f);
    }
    for (const KeptChanges::Change &w : kept.watched(KeptChanges::LoginRow)) {
        const KeptChanges::Change f = followCategories(w, server, kept);
        if (differs(f, w))
            kept.watch(f);
    }
    const KeptChanges::Check check = kept.check(KeptChanges::LoginRow, reading);
    // Changes of this console settled before, that another console changed
    // since (its put-back over them, or a later change of their fields):
    // told once, then no longer watched.
    for (const KeptChanges::Change &w : kept.watched(KeptChanges::LoginRow)) {
        const QString text = changedSinceText(w, server, older);
        if (text.isEmpty())
            continue;
        out.changed << text;
        kept.unwatch(w.kind, w.key);
    }
    // A row's base is the server's copy fetched before each change of it:
    // a settled row leaves nothing behind (nor the known states earlier
    // versions kept), and the kept file does not grow with the rows ever
    // changed.
    kept.forgetBases(KeptChanges::LoginRow);
    kept.drop(check.shown);
    kept.drop(check.notSent);
    kept.drop(check.builtOn);
    // Watched once settled: the other console may still put its own
    // version back over it.
    for (const KeptChanges::Change &c : check.shown)
        kept.watch(MergeRule::toWatch(c));
    for (const KeptChanges::Change &c : check.missing)
        (MergeRule::isUnchecked(c) ? out.reverted : out.missing) << c;
    // Changed by another console: only the fields this console changed
    // count. Those it alone changed and that never arrived go again on the
    // server's row; those both changed are asked once this console's had
    // landed, named otherwise (the server's kept); the other console's
    // put-back over this console's own is told; the rest is settled silently.
    for (KeptChanges::Change c : check.overtaken + check.reverted) {
        // Not seen yet, it carries a settled earlier change of the row: the
        // fields of that one the server shows otherwise are told once, as
        // its watch would have told them, and no longer watched.
        if (!c.seen && MergeRule::hasWatchedBase(c) && !MergeRule::asksWatched(c)) {
            const QString text = changedSinceText(MergeRule::earlierChange(c), server, older);
            if (!text.isEmpty()) {
                out.changed << text;
                MergeRule::markWatchedBase(&c, c.before);
                kept.replace(c);
            }
        }
        const QString now = server.state(c.key);
        const MergeRule::Decision d = MergeRule::decide(c, now);
        if (!d.ask.isEmpty()) {
            out.reverted << c;
            continue;
        }
        kept.drop(c.kind, c.key);
        // Seen, and every field it made still as it made them: settled as
        // shown. The fields of its earlier change that it watches are
        // judged now, so that another console's put-back over them is told.
        if (c.seen && !d.sends && d.named.isEmpty() && d.tell == MergeRule::Nothing) {
            const KeptChanges::Change w = MergeRule::toWatch(c);
            const QString text = changedSinceText(w, server, older);
            if (text.isEmpty())
                kept.watch(w);
            else
                out.changed << text;
        }
        if (d.tell == MergeRule::PutBackOver)
            out.changed << putBackOverText(c.key, older);
        if (!d.named.isEmpty())
            out.changed << LoginRows::lostText(c.key, now);
        if (d.sends) {
            out.missing << MergeRule::sentChange(c, now, d);
            kept.replace(out.missing.last());
        }
    }
    return out;
}

QList<KeptChanges::Change> KeptLoginRows::answerReverted(KeptChanges &kept,
                                                         const QList<KeptChanges::Change> &reverted,
                                                         const LoginRows &server, bool putBack)
{
    QList<KeptChanges::Change> again;
    for (const KeptChanges::Change &c : reverted) {
        kept.drop(c.kind, c.key);
        const QString theirs = server.state(c.key);
        const MergeRule::Decision d = MergeRule::decide(c, theirs);
        if (putBack && !d.ask.isEmpty())
            again << MergeRule::putBackChange(c, theirs, d);
        else if (d.sends)
            again << MergeRule::sentChange(c, theirs, d);
        else
            continue;
        kept.replace(again.last());
    }
    return again;
}

QString KeptLoginRows::putBackState(const KeptChanges::Change &change, const QString &theirs)
{
    const MergeRule::Decision d = MergeRule::decide(change, theirs);
    return !d.ask.isEmpty() ? d.putBack : d.sends ? d.send : theirs;
}

QString KeptLoginRows::putBackOverText(const QString &key, bool older)
{
    return QCoreApplication::translate("KeptLoginRows",
                                       older ? QT_TRANSLATE_NOOP("KeptLoginRows", "%1 : votre modification n'est "
                                                                 "plus sur le serveur, un autre poste a enregistré "
                                                                 "une version sans elle")
                                             : QT_TRANSLATE_NOOP("KeptLoginRows", "%1 : remis par un autre poste "
                                                                 "après votre modification"))
        .arg(LoginRows::rowName(key));
}

QStringList KeptLoginRows::putBackTexts(const QList<KeptChanges::Change> &missing, const LoginRows &server)
{
    QStringList gone;
    QStringList unchanged;
    for (const KeptChanges::Change &c : missing)
        (server.state(c.key).isNull() ? gone : unchanged) << LoginRows::rowName(c.key);
    QStringList texts;
    if (!gone.isEmpty())
        texts << QCoreApplication::translate("KeptLoginRows",
                                             "le fichier du serveur ne montre plus %1: ces lignes y sont remises")
                     .arg(SentBoxesCheck::fewBoxes(gone));
    if (!unchanged.isEmpty())
        texts << QCoreApplication::translate("KeptLoginRows", "le fichier du serveur montre %1 sans la modification "
                                                              "faite sur ce poste: elle y est remise")
                     .arg(SentBoxesCheck::fewBoxes(unchanged));
    return texts;
}

namespace {

// A field's value as the user reads it: a right or a list entry is there
// or not; a password is never shown.
QString valueText(const QString &field, const QString &value)
{
    if (field == QLatin1String("USERPASSWORD"))
        return QCoreApplication::translate("KeptLoginRows", "un autre");
    if (field.contains(QLatin1Char('=')) || field.contains(QLatin1Char('#')))
        return QCoreApplication::translate("KeptLoginRows", value == QLatin1String("1") ? "oui" : "non");
    return value.isEmpty() ? QCoreApplication::translate("KeptLoginRows", "vide") : value;
}

} // namespace

QString KeptLoginRows::revertedText(const KeptChanges::Change &change, const LoginRows &server, bool older)
{
    return rowText(change, server, older, false);
}

QString KeptLoginRows::rowText(const KeptChanges::Change &change, const LoginRows &server, bool older,
                               bool putBackOver)
{
    const QString now = server.state(change.key);
    const QString row = LoginRows::rowName(change.key);
    const auto tr = [](const char *text) { return QCoreApplication::translate("KeptLoginRows", text); };
    // The row is gone: all this desk knows is that a version without it was stored.
    if (now.isNull() && !change.seen && MergeRule::isUnchecked(change)) {
        // Sent, its read-back never showed it: it may never have landed.
        return tr("%1 n'est plus sur le serveur : un autre poste a enregistré une version sans elle, ou l'envoi de ce "
                  "poste, non vérifié, n'y est pas arrivé")
            .arg(row);
    }
    if (now.isNull())
        return tr("%1 n'est plus sur le serveur : un autre poste a enregistré une version sans elle").arg(row);
    // Sent, its read-back never showed it: the server's version may be the
    // one it never replaced, or one stored after it.
    const bool unchecked = !change.seen && MergeRule::isUnchecked(change) && !older;
    const QString notThere = tr("votre modification n'est pas sur le serveur : un autre poste a enregistré une version "
                                "sans elle, ou l'envoi de ce poste, non vérifié, n'y est pas arrivé");
    // Seen stored, whether a later fetch showed it again or not: all this
    // desk knows is that a version without it was stored (a late upload, a
    // save made on an older copy, a lagging copy, or an undo), by no one
    // named. Only this desk's own put-back, set back, is another desk's
    // answer to the same question: told put back.
    const bool lost = older || (change.seen && !putBackOver);
    if (change.after.isNull() && unchecked)
        return tr("%1 : %2").arg(row, notThere);
    if (change.after.isNull() && lost)
        return putBackOverText(change.key, true);
    if (change.after.isNull()) {
        return tr(LoginRows::feminine(change.key)
                      ? QT_TRANSLATE_NOOP("KeptLoginRows", "%1, retirée sur ce poste, a été remise depuis par un "
                                                           "autre poste")
                      : QT_TRANSLATE_NOOP("KeptLoginRows", "%1, retiré sur ce poste, a été remis depuis par un "
                                                           "autre poste"))
            .arg(row);
    }
    // Each field both changed, with both versions.
    QStringList fields;
    for (const MergeRule::Conflict &c : MergeRule::decide(change, now).ask) {
        const QString versions = c.field == QLatin1String("USERPASSWORD")
            ? QString()
            : tr(" (ce poste : %1, serveur : %2)").arg(valueText(c.field, c.mine), valueText(c.field, c.theirs));
        // The same for a field seen stored with an earlier change.
        const bool gone = c.setBack && (c.stored || lost);
        const QString field = LoginRows::fieldName(c.field);
        if (gone)
            fields << tr("%1%2 : votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
                         "sans elle")
                          .arg(field, versions);
        else if (c.setBack && unchecked)
            fields << tr("%1%2 : %3").arg(field, versions, notThere);
        else if (c.setBack)
            fields << tr("%1%2 remis par un autre poste après votre modification").arg(field, versions);
        else
            fields << tr("%1%2 modifié depuis par un autre poste").arg(field, versions);
    }
    return tr("%1 : %2").arg(row, fields.join(QLatin1String(", ")));
}

QString KeptLoginRows::changedSinceText(const KeptChanges::Change &settled, const LoginRows &server, bool older)
{
    // Judged as a change seen on the server, put-back mark or not: every
    // field of it that the server now shows otherwise is named.
    KeptChanges::Change c = settled;
    c.seen = true;
    c.extra.clear();
    return MergeRule::decide(c, server.state(c.key)).ask.isEmpty()
        ? QString()
        : rowText(c, server, older, MergeRule::isPutBack(settled));
}

QStringList KeptLoginRows::categories(const QList<KeptChanges::Change> &reverted)
{
    QStringList names;
    for (const KeptChanges::Change &c : reverted) {
        if (c.key.startsWith(QLatin1String("CATEGORYLIST:")))
            names << c.key.section(QLatin1Char(':'), 1);
    }
    return names;
}

QString KeptLoginRows::revertedQuestion(const QList<KeptChanges::Change> &reverted, const LoginRows &server,
                                        bool older, const LoginRows *seen, const QDateTime &seenAt)
{
    const auto tr = [](const char *text) { return QCoreApplication::translate("KeptLoginRows", text); };
    QStringList rows;
    // Each row with what either answer does to who may log in by it, for
    // the list of a question too long to name them all.
    QStringList details;
    // What either answer does to who may log in.
    QStringList yes;
    QStringList no;
    for (const KeptChanges::Change &c : reverted) {
        rows << revertedText(c, server, older);
        details << rows.last();
        if (!c.key.startsWith(QLatin1String("USERLIST:")))
            continue;
        const QString user = c.key.section(QLatin1Char(':'), 1);
        const QString now = server.state(c.key);
        const int told = yes.size();
        if (now.isNull() && !c.after.isNull()) {
            yes << tr("%1 pourra de nouveau se connecter, avec son ancien mot de passe").arg(user);
            no << tr("%1 ne peut plus se connecter").arg(user);
        } else if (c.after.isNull() && !now.isNull()) {
            yes << tr("%1 ne pourra plus se connecter").arg(user);
            no << tr("%1 peut toujours se connecter").arg(user);
        } else if (!c.after.isNull()) {
            // A password is never shown: which one she logs in with is said.
            for (const MergeRule::Conflict &f : MergeRule::decide(c, now).ask) {
                if (f.field != QLatin1String("USERPASSWORD"))
                    continue;
                yes << tr("%1 se connectera avec le mot de passe donné sur ce poste").arg(user);
                no << tr("%1 se connecte avec le mot de passe du serveur").arg(user);
            }
        }
        if (yes.size() > told)
            details.last() += tr(" (✓: %1; ✗: %2)").arg(yes.last(), no.last());
    }
    // A long list of users is counted past the first few, each of them
    // named with her row in the list.
    const auto access = [&](const QStringList &users) {
        if (users.isEmpty())
            return QString();
        if (users.size() <= SentBoxesCheck::Few)
            return QLatin1String(" (") + users.join(QLatin1String(", ")) + QLatin1Char(')');
        return QLatin1String(" (") + QStringList(users.mid(0, SentBoxesCheck::Few)).join(QLatin1String(", "))
            + QLatin1String(", ") + SentBoxesCheck::andOthers(users.size() - SentBoxesCheck::Few)
            + tr(", nommés dans la liste") + QLatin1Char(')');
    };
    // Rows whose read-back never showed them may not have landed at all.
    bool allSeen = true;
    for (const KeptChanges::Change &c : reverted)
        allSeen = allSeen && (c.seen || (MergeRule::asksWatched(c) && !MergeRule::isUnchecked(c)));
    const QString opening = allSeen
        ? tr("Modifications de l'administration faites sur ce poste et enregistrées sur le serveur, changées depuis "
             "par un autre poste: %1.")
        : tr("Modifications de l'administration faites sur ce poste et envoyées au serveur, sans que leur relecture "
             "ait pu toutes les vérifier, que le fichier du serveur ne montre pas: %1.");
    // The server does not date its files: when is what this console saw.
    // Only rows that the last state it read showed otherwise than the
    // server now changed after that read. A state seen before that one,
    // answered at every read, says only that the server shows an older
    // state since: its rows may be from before (an undo on purpose brings
    // back the same bytes as a lagging copy would).
    bool since = allSeen && seen && seenAt.isValid();
    for (const KeptChanges::Change &c : reverted) {
        const QString then = since ? seen->state(c.key) : QString();
        const QString now = server.state(c.key);
        since = since && (then.isNull() != now.isNull() || then != now);
    }
    const QString when = seenAt.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    const QString dated = !since ? QString()
        : older ? tr("\nCe poste avait lu le fichier du serveur sans ces changements le %1; le serveur montre depuis, "
                     "à chaque lecture, un état plus ancien du fichier que ce poste avait déjà lu.")
                      .arg(when)
                : tr("\nCe poste avait lu le fichier du serveur sans ces changements le %1: ils y ont été faits "
                     "depuis.")
                      .arg(when);
    const QString text = opening.arg(SentBoxesCheck::fewRows(rows, details)) + dated
        + tr("\nRemettre la version de ce poste?\n✓: ce qui est nommé reprend la version de ce poste, le reste de "
             "la version du serveur est gardé%1.\n✗: la version du serveur est gardée%2.")
              .arg(access(yes), access(no));
    // The pictures of a category follow its name: one question for both.
    return categories(reverted).isEmpty()
        ? text
        : text + tr("\nLes catégories des médias suivent la même réponse.");
}
