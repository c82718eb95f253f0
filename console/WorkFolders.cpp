/*
 * Makes the console's fixed set of work sub-folders and empties folders of their plain files.
 * createTelling runs create and turns the names that failed into one translated line.
 */
#include "WorkFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QStringList WorkFolders::names()
{
    return {QStringLiteral("DATA"), QStringLiteral("TEMP"), QStringLiteral("VIDEO"), QStringLiteral("IMAGE"),
            QStringLiteral("LINKS"), QStringLiteral("TEXT"), QStringLiteral("LOG")};
}

QStringList WorkFolders::create(const QString &workFolder)
{
    QDir base(workFolder);
    // mkpath also makes missing parents; its result is unchecked, so a failure here shows up as
    // every name failing mkdir below.
    if (!base.exists())
        QDir().mkpath(workFolder);

    QStringList failed;
    for (const QString &name : names()) {
        // A plain file of that name is no folder: report it.
        if (QFileInfo(base.filePath(name)).isDir())
            continue;
        if (!base.mkdir(name))
            failed << name;
    }
    return failed;
}

bool WorkFolders::removeFiles(const QString &folder, QStringList *left)
{
    // Joining names onto a path without its separator would name files beside
    // the folder, never inside it.
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');

    const QDir dir(path);
    // An empty path, or a folder that does not exist, counts as already emptied.
    if (path.isEmpty() || !dir.exists())
        return true;

    bool allGone = true;
    // Without QDir::Hidden in the filter, hidden files are not listed and so stay.
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : entries) {
        const QString file = path + name;
        // A file gone between listing and removal is not reported as left.
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            allGone = false;
            if (left)
                *left << name;
        }
    }
    return allGone;
}

QString WorkFolders::createTelling(const QString &workFolder)
{
    const QStringList failed = create(workFolder);
    if (failed.isEmpty())
        return QString();
    // With TEMP and LOG failing, the line ends "…: TEMP, LOG".
    return QCoreApplication::translate("classPrincipal", "Dossiers de travail impossibles à créer dans %1: %2")
        .arg(workFolder, failed.join(QStringLiteral(", ")));
}
