#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Whether a login file fetched from the server may stand for this account's
// file as this console knows it. The account's main user (UTILISATEUR,
// MOTDEPASSE, TYPECOMPTE) is written when the account is made on the server
// and by nothing in the console: every state of one account's file carries
// the same. Another account may have a main user of the same words; a later
// state of this account's file still holds some of the users and boxes this
// console knew (besides the main user) or none at all, that other account
// others only. A copy that lacks rows this console read on the server a
// moment before is older than what it knows (a cache or a lagging replica
// answering). Either is neither a base to
// merge on nor a read-back that shows a change. No widgets.
class LoginFileOrigin
{
public:
    // The account a copy belongs to; empty when it cannot be read.
    static QString account(const QString &path);
    // `fetched` is a state of the same account's file as `known` (the local
    // login file, this account's as the login took it): the same main user,
    // and, when both list users or boxes besides the main user, one of
    // `known`'s among them.
    static bool sameAccount(const QString &fetched, const QString &known);
    // Rows of `seen` (read on the server a moment before) that `fetched`
    // does not hold, leaving out those `sent` removed itself.
    static QStringList rowsLost(const QString &fetched, const QString &seen, const QString &sent);
    // Why `fetched` may not stand for the file: empty when it may.
    // `seen` and `sent` may be empty (nothing read a moment before).
    static QString refusal(const QString &fetched, const QString &known, const QString &seen = QString(),
                           const QString &sent = QString());

private:
    // The user and box rows of a copy but its main user's ("USERLIST:anna",
    // "PLAYERLIST:10234").
    static QSet<QString> members(const QString &path);
};
