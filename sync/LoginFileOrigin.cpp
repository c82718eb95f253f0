/*
 * Decides whether a fetched login file may stand for this account's file. account() reduces a copy
 * to its main user's three fields, and members() reduces it to its user and box rows other than
 * the main user's. sameAccount() compares both of these, and rowsLost() finds rows read on the
 * server a moment before that the fetched copy lacks. refusal() runs the account check first, then
 * the lost-rows check, and returns the first reason found as text.
 */
#include "LoginFileOrigin.h"

#include "ClassParam.h"
#include "LoginRows.h"

#include <QFileInfo>
#include <QSet>

QString LoginFileOrigin::account(const QString &path)
{
    ClassParam file;
    // A missing or unreadable file gives an empty account, which sameAccount() treats as a
    // different account.
    if (!QFileInfo(path).isFile() || !file.getParamCrypt(path, QStringList{QStringLiteral("ALL")}, 0))
        return QString();
    const QString password = file.getInfoBalise(QStringLiteral("MOTDEPASSE"));
    // The login refuses a file without the main user's password.
    if (password == QLatin1String("NULL"))
        return QString();
    // The three fields are joined by newlines, so two copies match only when user, password and
    // account type are all equal.
    return QStringList{file.getInfoBalise(QStringLiteral("UTILISATEUR")), password,
                       file.getInfoBalise(QStringLiteral("TYPECOMPTE"))}
        .join(QLatin1Char('\n'));
}

QSet<QString> LoginFileOrigin::members(const QString &path)
{
    LoginRows rows;
    QSet<QString> found;
    if (!rows.read(path))
        return found;
    // Every account lists its main user: that row tells no account apart.
    const QString main =
        QLatin1String("USERLIST:") + ClassParam().getParamCrypt(path, QStringLiteral("UTILISATEUR"), 0);
    for (const QString &key : rows.keys()) {
        const bool member = key.startsWith(QLatin1String("USERLIST:")) || key.startsWith(QLatin1String("PLAYERLIST:"));
        if (member && key != main)
            found.insert(key);
    }
    return found;
}

bool LoginFileOrigin::sameAccount(const QString &fetched, const QString &known)
{
    const QString main = account(fetched);
    if (main.isEmpty() || main != account(known))
        return false;
    // A later state keeps some of the users and boxes this console knew, or
    // has none left: another account of the same main user lists others
    // only.
    const QSet<QString> ours = members(known);
    const QSet<QString> theirs = members(fetched);
    // Both lists are needed to refuse: ours {USERLIST:anna} against theirs {USERLIST:bob} gives
    // false, while an empty list on either side gives true.
    return ours.isEmpty() || theirs.isEmpty() || theirs.intersects(ours);
}

QStringList LoginFileOrigin::rowsLost(const QString &fetched, const QString &seen, const QString &sent)
{
    LoginRows now;
    LoginRows before;
    LoginRows ours;
    if (!now.read(fetched) || !before.read(seen))
        return {};
    const bool sentRead = !sent.isEmpty() && ours.read(sent);
    QStringList lost;
    for (const QString &key : before.keys()) {
        // A row counts only when `seen` has it and `fetched` does not.
        if (before.state(key).isNull() || !now.state(key).isNull())
            continue;
        // When the sent copy was read and also lacks the row, this console removed it itself; if
        // `sent` cannot be read, no row is skipped.
        if (sentRead && ours.state(key).isNull())
            continue;
        lost << key;
    }
    return lost;
}

QString LoginFileOrigin::refusal(const QString &fetched, const QString &known, const QString &seen,
                                 const QString &sent)
{
    if (!sameAccount(fetched, known))
        return QStringLiteral("fichier d'un autre compte");
    // The lost-rows check runs only when a moment-before read exists on disk.
    if (!seen.isEmpty() && QFileInfo::exists(seen)) {
        const QStringList lost = rowsLost(fetched, seen, sent);
        if (!lost.isEmpty())
            return QStringLiteral("copie plus ancienne (sans %1)").arg(lost.join(QLatin1String(", ")));
    }
    return QString();
}
