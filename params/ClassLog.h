#pragma once

#include <QString>
#include <QStringList>

// Daily log files LOG/<yy-MM-dd>-<name>.log in the work folder.
class ClassLog
{
public:
    ClassLog();

    void log(QString name, QString text);
    // The same lines as one log() each, the file opened once.
    void logLines(const QString &name, const QStringList &lines);
    // Keeps the three newest log files.
    void clean();
};
