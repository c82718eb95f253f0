/*
 * Records the screens whose deployment did not finish in the work folder, one per line in UTF-8.
 * It also reads them back, clears the record, and builds the message asking the user to deploy
 * them again.
 */
#include "UnfinishedDeployment.h"

#include "FileReplace.h"

#include <QDir>
#include <QFile>

QString UnfinishedDeployment::path(const QString &workFolder)
{
    return QDir(workFolder).filePath(QStringLiteral("DEPLOIEMENT-NON-TERMINE"));
}

bool UnfinishedDeployment::record(const QString &workFolder, const QStringList &screens)
{
    // The file is replaced whole through FileReplace with no reason asked for, so only true or
    // false reaches the caller.
    return FileReplace::write(path(workFolder), screens.join(QLatin1Char('\n')).toUtf8(), nullptr);
}

QStringList UnfinishedDeployment::screens(const QString &workFolder)
{
    QFile file(path(workFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most a few lines: a damaged record says no more than its first kilobytes.
    return QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void UnfinishedDeployment::clear(const QString &workFolder)
{
    QFile::remove(path(workFolder));
}

QString UnfinishedDeployment::text(const QStringList &screens)
{
    return QStringLiteral("Le déploiement n'a pas été terminé pour: ") + screens.join(QStringLiteral(", "))
        + QStringLiteral("\nSélectionnez ces écrans et déployez-les à nouveau.");
}
