/*
 * Hands the administration page's journal appends and drops to the work folder's MediaFileOwner
 * queue. A failed append is reported back through a watcher owned by the page.
 */
#include "AdminJournal.h"

#include "MediaFileOwner.h"
#include "OperationJournal.h"

#include <QFile>
#include <QFutureWatcher>
#include <memory>

QString AdminJournal::path(const QString &work)
{
    return work + QLatin1String("TEMP/INFOADMIN.orvex");
}

void AdminJournal::append(const QString &work, const QStringList &fields, QObject *page,
                          const std::function<void(const QString &)> &failed)
{
    const QString file = path(work);
    // Shared, so that the queued task can fill the message and the finished handler can read it
    // after append has returned.
    const auto why = std::make_shared<QString>();
    // The answer comes back through the page's own watcher: it goes with it.
    auto *answer = new QFutureWatcher<bool>(page);
    QObject::connect(answer, &QFutureWatcher<bool>::finished, answer, [answer, why, failed] {
        if (!answer->result() && failed)
            failed(*why);
        answer->deleteLater();
    });
    answer->setFuture(
        MediaFileOwner::of(work)->post([file, fields, why] { return OperationJournal::append(file, fields, why.get()); }));
}

void AdminJournal::drop(const QString &work)
{
    const QString file = path(work);
    // The removal's result is not reported: the task always returns true.
    MediaFileOwner::of(work)->post([file] {
        QFile::remove(file);
        return true;
    });
}
