#include "KeptLoginRows.h"

#include "LoginRows.h"

#include <QCoreApplication>
#include <QFileInfo>

QString KeptLoginRows::path(const QString &work)
{
    return KeptChanges::path(work, QStringLiteral("LoginCrypt.orvex"));
}

void KeptLoginRows::record(KeptChanges &kept, const LoginRows &before, const LoginRows &after)
{
    for (const QString &key : LoginRows::changed(before, after))
        kept.replace({KeptChanges::LoginRow, key, before.state(key), after.state(key), {}});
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

KeptLoginRows::Settled KeptLoginRows::settle(KeptChanges &kept, const LoginRows &server)
{
    KeptChanges::Reading reading;
    reading.state = [&server](const KeptChanges::Change &c) { return server.state(c.key); };
    // Another console's list of boxes that holds this console's change is
    // later work made on it.
    reading.builtOn = [](const KeptChanges::Change &c, const QString &fetched) {
        const QString merged = mergedOn(c, fetched);
        return !merged.isNull() && merged == fetched;
    };
    const KeptChanges::Check check = kept.check(KeptChanges::LoginRow, reading);
    // A row's base is the server's copy fetched before each change of it:
    // a settled row leaves nothing behind (nor the known states earlier
    // versions kept), and the kept file does not grow with the rows ever
    // changed.
    kept.forgetBases(KeptChanges::LoginRow);
    kept.drop(check.shown);
    kept.drop(check.notSent);
    kept.drop(check.builtOn);
    Settled out;
    out.missing = check.missing;
    // Changed by another console before this one's change arrived: named,
    // never overwritten. A list of boxes takes this console's boxes on the
    // other's list instead, so that a box put back stays in its category.
    for (const KeptChanges::Change &c : check.overtaken) {
        const QString now = server.state(c.key);
        const QString merged = mergedOn(c, now);
        if (merged.isNull() || merged == now) {
            kept.drop(c.kind, c.key);
            if (merged.isNull())
                out.changed << LoginRows::lostText(c.key, now);
            continue;
        }
        const KeptChanges::Change again{KeptChanges::LoginRow, c.key, now, merged, {}};
        kept.replace(again);
        out.missing << again;
    }
    out.reverted = check.reverted;
    return out;
}

QList<KeptChanges::Change> KeptLoginRows::answerReverted(KeptChanges &kept,
                                                         const QList<KeptChanges::Change> &reverted,
                                                         const LoginRows &server, bool putBack)
{
    QList<KeptChanges::Change> again;
    for (const KeptChanges::Change &c : reverted) {
        kept.drop(c.kind, c.key);
        if (!putBack)
            continue;
        const QString theirs = server.state(c.key);
        again << KeptChanges::Change{KeptChanges::LoginRow, c.key, theirs, putBackState(c, theirs), {}};
        kept.replace(again.last());
    }
    return again;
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
                     .arg(gone.join(QLatin1String(", ")));
    if (!unchanged.isEmpty())
        texts << QCoreApplication::translate("KeptLoginRows", "le fichier du serveur montre %1 sans la modification "
                                                              "faite sur ce poste: elle y est remise")
                     .arg(unchanged.join(QLatin1String(", ")));
    return texts;
}

QString KeptLoginRows::revertedText(const KeptChanges::Change &change, const LoginRows &server)
{
    const QString now = server.state(change.key);
    const bool feminine = LoginRows::feminine(change.key);
    const char *text = now.isNull()
        ? (feminine ? QT_TRANSLATE_NOOP("KeptLoginRows", "%1 a été retirée depuis par un autre administrateur")
                    : QT_TRANSLATE_NOOP("KeptLoginRows", "%1 a été retiré depuis par un autre administrateur"))
        : change.after.isNull()
        ? (feminine ? QT_TRANSLATE_NOOP("KeptLoginRows", "%1, retirée sur ce poste, a été remise depuis par un "
                                                         "autre administrateur")
                    : QT_TRANSLATE_NOOP("KeptLoginRows", "%1, retiré sur ce poste, a été remis depuis par un "
                                                         "autre administrateur"))
        : (feminine ? QT_TRANSLATE_NOOP("KeptLoginRows", "%1 a été modifiée depuis par un autre administrateur")
                    : QT_TRANSLATE_NOOP("KeptLoginRows", "%1 a été modifié depuis par un autre administrateur"));
    return QCoreApplication::translate("KeptLoginRows", text).arg(LoginRows::rowName(change.key));
}

QString KeptLoginRows::revertedQuestion(const QList<KeptChanges::Change> &reverted, const LoginRows &server)
{
    QStringList rows;
    for (const KeptChanges::Change &c : reverted)
        rows << revertedText(c, server);
    return QCoreApplication::translate("KeptLoginRows",
                                       "Modifications de l'administration faites sur ce poste et enregistrées sur le "
                                       "serveur: %1.\nRemettre la version de ce poste? (Sinon, celle du serveur est "
                                       "gardée.)")
        .arg(rows.join(QLatin1String("; ")));
}
