/*
 * Keeps name and password pairs as a compact JSON array in the work folder's TEMP file, each
 * password passed through ClassParam's CryptRC4 on write, and DeCryptRC4 followed by hex decoding
 * on read. forget() reads the list, filters it and hands the rest to write(), which replaces the
 * file whole or removes it once nothing is left.
 */
#include "KeptNewUsers.h"

#include "ClassParam.h"
#include "FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString KeptNewUsers::path(const QString &workFolder)
{
    return QDir(workFolder).filePath(QStringLiteral("TEMP/KEPT-LoginCrypt-nouveaux.json"));
}

QList<KeptNewUsers::User> KeptNewUsers::read(const QString &workFolder)
{
    QFile file(path(workFolder));
    QList<User> users;
    if (!file.open(QIODevice::ReadOnly))
        return users;
    ClassParam cipher;
    // A missing or malformed document gives an empty array, and entries with an empty name or
    // password are dropped, so a damaged file reads as fewer users rather than as an error.
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        const QString name = o.value(QStringLiteral("user")).toString();
        const QString password = QString::fromLatin1(
            QByteArray::fromHex(cipher.DeCryptRC4(o.value(QStringLiteral("password")).toString()).toLatin1()));
        if (!name.isEmpty() && !password.isEmpty())
            users.append(qMakePair(name, password));
    }
    return users;
}

bool KeptNewUsers::write(const QString &workFolder, const QList<User> &users, QString *why)
{
    const QString file = path(workFolder);
    if (users.isEmpty())
        return FileReplace::remove(file, why);
    ClassParam cipher;
    QJsonArray list;
    for (const User &user : users)
        list.append(QJsonObject{{QStringLiteral("user"), user.first},
                                {QStringLiteral("password"), cipher.CryptRC4(user.second)}});
    // The TEMP folder may not exist yet, and the save needs a folder to write into.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return FileReplace::write(file, QJsonDocument(list).toJson(QJsonDocument::Compact), why);
}

bool KeptNewUsers::forget(const QString &workFolder, const std::function<bool(const User &)> &gone, QString *why)
{
    const QList<User> kept = read(workFolder);
    QList<User> left;
    for (const User &user : kept) {
        if (!gone(user))
            left.append(user);
    }
    // When nothing matched, nothing is written: with 3 kept and none gone, the answer is true and
    // the file is left untouched.
    return left.size() == kept.size() || write(workFolder, left, why);
}
