/*
 * Reads the encrypted connection file into an AccountFile and refuses it with the first problem
 * found, in a fixed order: unreadable, media size, empty path, path not a plain folder name, then,
 * in local mode, no usable local folder. The fields are filled even when the file is refused, and
 * valid is set only when no problem was found.
 */
#include "AccountFile.h"

#include "ClassParam.h"
#include "TransferPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kNull = QStringLiteral("NULL");
const QString kServerRoot = QStringLiteral("/zolink/zobox/");

} // namespace

QString AccountFile::accountFolder() const
{
    QString folder = accountPath;
    // QString::remove takes out every occurrence, not only a prefix: "/zolink/zobox/zo_abc" gives
    // "zo_abc", and a path without that root comes back unchanged for the plain-name check to
    // judge.
    return folder.remove(kServerRoot);
}

QString AccountFile::serverFolder() const
{
    return QDir(localRoot).filePath(accountFolder());
}

bool AccountFile::isAccountName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        // isLetterOrNumber alone would accept letters such as "é"; the ASCII test keeps the name
        // to A-Z, a-z, 0-9, "-" and "_".
        const bool ascii = c.unicode() < 0x80;
        if (!(ascii && (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))))
            return false;
    }
    return true;
}

QString AccountFile::problemKey(Problem problem)
{
    switch (problem) {
    case Unreadable:
        return QStringLiteral("CONNEXION.txt");
    case BadMediaSize:
        return QStringLiteral("MEDIASIZE");
    case NoAccountPath:
    case BadAccountPath:
        return QStringLiteral("FTPPATH");
    case NoLocalFolder:
        return QStringLiteral("LOCALPATH");
    // NoProblem and any other value give an empty key.
    default:
        return QString();
    }
}

AccountFile AccountFile::read(const QString &connexionFile)
{
    AccountFile account;
    ClassParam file;
    const bool readable = file.getParamCrypt(connexionFile, QStringList{QStringLiteral("ALL")}, 0);

    account.ftpServer = file.getInfoBalise(QStringLiteral("FTPSERVEUR"));
    account.ftpLogin = file.getInfoBalise(QStringLiteral("FTPLOGIN"));
    account.ftpPassword = file.getInfoBalise(QStringLiteral("FTPPASSWORD"));
    account.localMode = file.getInfoBalise(QStringLiteral("MODE")) == QLatin1String("LOCAL");
    // toInt yields 0 for an absent or non-numeric value, so such a MEDIASIZE is refused as
    // BadMediaSize.
    account.mediaSize = file.getInfoBalise(QStringLiteral("MEDIASIZE")).toInt(nullptr, 10);
    account.allowDeploy = file.getInfoBalise(QStringLiteral("ALLOWDEPLOY")) == QLatin1String("OUI");
    account.accountType = file.getInfoBalise(QStringLiteral("TYPECOMPTE"));
    account.accountPath = file.getInfoBalise(QStringLiteral("FTPPATH"));
    const bool admin = account.accountType == QLatin1String("ADMIN")
        || account.accountType == QLatin1String("ADMINISTRATEUR");
    account.accountName = file.getInfoBalise(admin ? QStringLiteral("COMPTEADMIN") : QStringLiteral("COMPTEUSER"));
    if (account.accountName.isEmpty())
        account.accountName = QString(account.accountPath).remove(QStringLiteral("/zolink/zobox/zo_"));
    account.localRoot = file.getInfoBalise(QStringLiteral("LOCALPATH"));

    if (!readable)
        account.problem = Unreadable;
    else if (account.mediaSize <= 0)
        account.problem = BadMediaSize;
    else if (account.accountPath.isEmpty())
        account.problem = NoAccountPath;
    else if (!TransferPaths::isPlainName(account.accountFolder()) || account.accountFolder() == kNull)
        account.problem = BadAccountPath;
    else if (account.localMode
             && (account.localRoot == kNull || account.localRoot.isEmpty()
                 || !QFileInfo(account.serverFolder()).isDir())) {
        account.problem = NoLocalFolder;
        // Left empty when LOCALPATH is "NULL", since no folder can be named then.
        account.missingFolder = account.localRoot == kNull ? QString() : account.serverFolder();
    }
    if (account.problem != NoProblem)
        return account;
    account.valid = true;
    return account;
}

