/*
 * Keeps, per work folder, a record of the login file states this console saw on the server: a JSON
 * object naming the account folder and a list of MD5 checksums, oldest first, each with its
 * first-seen date, plus the newest state's bytes in a separate file. record() moves a repeated
 * checksum to the end, keeps its first date and trims the list to kStates. It writes the whole
 * state before the record, and lastSeenPath() only trusts the kept bytes when their checksum
 * matches the newest entry. older() and olderThanSeen() use the list order to spot a state seen
 * before a later one.
 */
#include "LoginFileStates.h"

#include "FileReplace.h"
#include "LoginRows.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The state's identity in the record: lowercase hex MD5, so identical bytes always share one
// entry.
QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString seenFile(const QString &work)
{
    return work + QLatin1String("TEMP/KEPT-LoginCrypt-vu.orvex");
}

// The record of `folder`; an unreadable one or another folder's is none.
QJsonArray states(const QString &work, const QString &folder)
{
    QFile file(LoginFileStates::path(work));
    // An empty folder never matches a record, and a missing or unreadable file gives an empty list
    // rather than an error.
    if (folder.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
    // A record left by another account folder reads as empty, so the next record() for this folder
    // starts a fresh list and overwrites it.
    if (record.value(QStringLiteral("folder")).toString() != folder)
        return {};
    return record.value(QStringLiteral("states")).toArray();
}

// Linear search returning the first match, or -1; record() removes a checksum before appending it
// again, so each appears at most once.
int indexOf(const QJsonArray &list, const QString &sum)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toObject().value(QStringLiteral("md5")).toString() == sum)
            return i;
    }
    return -1;
}

} // namespace

QString LoginFileStates::path(const QString &work)
{
    return work + QLatin1String("TEMP/KEPT-LoginCrypt-etats.json");
}

QString LoginFileStates::lastSeenPath(const QString &work, const QString &folder)
{
    const QJsonArray list = states(work, folder);
    if (list.isEmpty())
        return QString();
    QFile file(seenFile(work));
    // The kept bytes must hash to the newest entry's checksum; this catches a kill between the two
    // writes in record(), or a newest state replaced by another folder's.
    if (!file.open(QIODevice::ReadOnly)
        || md5(file.readAll()) != list.last().toObject().value(QStringLiteral("md5")).toString())
        return QString();
    return seenFile(work);
}

bool LoginFileStates::record(const QString &work, const QString &folder, const QByteArray &bytes, QString *why)
{
    // Nothing is recorded for an empty folder or empty bytes, yet this counts as success, so
    // callers go on.
    if (folder.isEmpty() || bytes.isEmpty())
        return true;
    QJsonArray list = states(work, folder);
    const QString sum = md5(bytes);
    QJsonObject entry{{QStringLiteral("md5"), sum},
                      {QStringLiteral("first"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
    // Seen again: newest now, first seen as before.
    if (const int i = indexOf(list, sum); i >= 0) {
        entry = list.at(i).toObject();
        list.removeAt(i);
    }
    list.append(entry);
    // Drops the oldest entries first; with kStates at 100, a 101st distinct state pushes out the
    // first one seen.
    while (list.size() > kStates)
        list.removeFirst();
    // The whole newest state first, its record after: a kill in between
    // leaves a record whose newest state does not match it, and none is used.
    if (!FileReplace::write(seenFile(work), bytes, why))
        return false;
    const QJsonObject record{{QStringLiteral("folder"), folder}, {QStringLiteral("states"), list}};
    return FileReplace::write(path(work), QJsonDocument(record).toJson(QJsonDocument::Compact), why);
}

QDateTime LoginFileStates::lastSeen(const QString &work, const QString &folder, LoginRows *rows)
{
    // The whole newest state is written again at every sight of it.
    const QString seen = lastSeenPath(work, folder);
    if (seen.isEmpty() || !rows->read(seen))
        return QDateTime();
    return QFileInfo(seen).lastModified();
}

QDateTime LoginFileStates::firstSeen(const QString &work, const QString &folder, const QByteArray &bytes)
{
    const QJsonArray list = states(work, folder);
    const int i = indexOf(list, md5(bytes));
    // Invalid when the bytes were never recorded, or when the stored date does not parse as ISO.
    return i < 0 ? QDateTime()
                 : QDateTime::fromString(list.at(i).toObject().value(QStringLiteral("first")).toString(), Qt::ISODate);
}

bool LoginFileStates::older(const QString &work, const QString &folder, const QByteArray &bytes)
{
    const QJsonArray list = states(work, folder);
    const int i = indexOf(list, md5(bytes));
    // The last entry is the newest, so only earlier entries count: with three states, index 1 is
    // older and index 2 is not.
    return i >= 0 && i < list.size() - 1;
}

bool LoginFileStates::olderThanSeen(const QString &work, const QString &folder, const QString &path,
                                    QStringList *rows)
{
    QFile file(path);
    // An unreadable file, or one not older than the newest state, returns false and leaves `rows`
    // untouched.
    if (!file.open(QIODevice::ReadOnly) || !older(work, folder, file.readAll()))
        return false;
    LoginRows fetched;
    LoginRows seen;
    const QString last = lastSeenPath(work, folder);
    // Still true when no newest state is kept or either file fails to read, but then no row names
    // are added; names are appended to `rows`, never cleared first.
    if (!last.isEmpty() && fetched.read(path) && seen.read(last)) {
        for (const QString &key : LoginRows::changed(fetched, seen))
            *rows << LoginRows::rowName(key);
    }
    return true;
}
