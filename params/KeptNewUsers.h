#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// The new users a save of the administration page wrote into the login
// file, kept in the work folder (TEMP/KEPT-LoginCrypt-nouveaux.json, each
// password enciphered as the login file enciphers it) so that a restart or
// a kill before the server holds them does not hide their passwords. A
// password is a secret: it stays only while its user may still reach the
// server. Local only; no widgets.
class KeptNewUsers
{
public:
    using User = QPair<QString, QString>; // name, password

    // TEMP/KEPT-LoginCrypt-nouveaux.json of `workFolder`.
    static QString path(const QString &workFolder);
    // The users kept; none when there is no file or it cannot be read.
    static QList<User> read(const QString &workFolder);
    // `users` becomes the list kept (an empty one removes the file). False
    // with why when it cannot be written; the file is then as it was.
    static bool write(const QString &workFolder, const QList<User> &users, QString *why);
    // Forgets every kept user for whom `gone` is true; the others stay as
    // they are. False with why when the file cannot be rewritten.
    static bool forget(const QString &workFolder, const std::function<bool(const User &)> &gone, QString *why);
};
