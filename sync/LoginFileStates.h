#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class LoginRows;

// The states of the account's login file this console saw on the server (a
// login's fetch, the read-back of its own save), newest last, each with
// when this console first saw it, kept in the work folder
// (TEMP/KEPT-LoginCrypt-etats.json) with the account folder they came from;
// the newest one is kept whole (TEMP/KEPT-LoginCrypt-vu.orvex). The server
// dates nothing: when a copy's content was on the server is what this
// console saw of it. A fetch that answers a state seen before a later one
// is that older copy put back in the server's place (a desk restoring its
// own copy). No widgets, no network.
class LoginFileStates
{
public:
    static QString path(const QString &work);
    // The newest state seen, whole; empty when none of `folder`.
    static QString lastSeenPath(const QString &work, const QString &folder);

    // `bytes` is on the server of `folder` now: the newest state seen. False
    // with `why` when the record cannot be written.
    static bool record(const QString &work, const QString &folder, const QByteArray &bytes, QString *why = nullptr);
    // When this console last saw the newest state it kept (a login's fetch,
    // the read-back of its own save), that state read into `rows`; invalid
    // when there is none of `folder` or it cannot be read.
    static QDateTime lastSeen(const QString &work, const QString &folder, LoginRows *rows);
    // When this console first saw `bytes` there; invalid when it never did.
    static QDateTime firstSeen(const QString &work, const QString &folder, const QByteArray &bytes);
    // `bytes` is a state this console saw before another one it saw later.
    static bool older(const QString &work, const QString &folder, const QByteArray &bytes);
    // The login file at `path`, fetched as a base for a change, is such an
    // older state: the rows where it differs from the newest state seen,
    // as named to the user, go in `rows`.
    static bool olderThanSeen(const QString &work, const QString &folder, const QString &path, QStringList *rows);

    // Most states kept.
    static constexpr int kStates = 100;
};
