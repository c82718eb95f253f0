#include "LoginFileOrigin.h"

#include "ClassParam.h"
#include "LoginRows.h"

#include <QFileInfo>

QString LoginFileOrigin::account(const QString &path)
{
    ClassParam file;
    if (!QFileInfo(path).isFile() || !file.getParamCrypt(path, QStringList{QStringLiteral("ALL")}, 0))
        return QString();
    const QString password = file.getInfoBalise(QStringLiteral("MOTDEPASSE"));
    // The login refuses a file without the main user's password.
    if (password == QLatin1String("NULL"))
        return QString();
    return QStringList{file.getInfoBalise(QStringLiteral("UTILISATEUR")), password,
                       file.getInfoBalise(QStringLiteral("TYPECOMPTE"))}
        .join(QLatin1Char('\n'));
}

bool LoginFileOrigin::sameAccount(const QString &fetched, const QString &known)
{
    const QString theirs = account(fetched);
    return !theirs.isEmpty() && theirs == account(known);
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
        if (before.state(key).isNull() || !now.state(key).isNull())
            continue;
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
    if (!seen.isEmpty() && QFileInfo::exists(seen)) {
        const QStringList lost = rowsLost(fetched, seen, sent);
        if (!lost.isEmpty())
            return QStringLiteral("copie plus ancienne (sans %1)").arg(lost.join(QLatin1String(", ")));
    }
    return QString();
}
