#include "AdminJournal.h"

#include "MediaFileOwner.h"
#include "OperationJournal.h"

#include <QFile>

QString AdminJournal::path(const QString &work)
{
    return work + QLatin1String("TEMP/INFOADMIN.orvex");
}

bool AdminJournal::append(const QString &work, const QStringList &fields, QString *error)
{
    QString why;
    const bool written =
        MediaFileOwner::of(work)->apply([&] { return OperationJournal::append(path(work), fields, &why); });
    if (error)
        *error = why;
    return written;
}

void AdminJournal::drop(const QString &work)
{
    MediaFileOwner::of(work)->apply([&] { return QFile::remove(path(work)); });
}
