// Sends the pictures of a work folder's IMAGE/ to the server at
// ZO_STANDIN_URL through the console's media deployment (MediaDeployment on
// its 50 ms timer, ListTransfers, HttpFileApi), then its media index, and
// prints the time.
//
//   zo_mediadeploy_bench <work folder> <account name> [--journal]
//
// --journal: the pictures are first indexed and journalled here as an
// import leaves them (one batch), so that the run merges that journal into
// the server's index and rewrites it, with the console's own merge.
//
// The account's server folder must hold a MEDIA.orvex. Prints
// "console_ms=<ms>", "files=<n>" and "stall_ms=<longest event-loop block>";
// exits 1 when it did not end with the index read back.
#include "../BenchStart.h"
#include "../StallMeter.h"
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "JournalMerge.h"
#include "ListTransfers.h"
#include "MediaAlignment.h"
#include "MediaDeployment.h"
#include "ReadBack.h"
#include "MediaLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    if (!bench.standIn(3, "zo_mediadeploy_bench <work> <account>"))
        return 2;
    const QStringList &args = bench.args;
    const QString work = QDir(args.at(1)).absolutePath() + '/';
    QDir(work).mkpath("TEMP");

    HttpFileApi api;
    benchPointApi(api, bench.base, work, "zo_" + args.at(2));
    ListTransfers lists(&api);
    ClassParam login, media;
    MediaAlignment alignment(&api, &login, &media);
    alignment.setWorkFolder(work);
    QTimer timer;
    timer.setInterval(50);
    MediaDeployment deploy(&api, &lists, &timer);
    deploy.setWorkFolder(work);
    deploy.setDownloader([&alignment](QString local, QString name, QString folder, QString chk) {
        return alignment.slotTelechargerFichier(local, name, folder, chk);
    });
    deploy.setMerge(&JournalMerge::mergeMedia);
    QObject::connect(&timer, &QTimer::timeout, &deploy, &MediaDeployment::slotProcessDeployMedia);
    QObject::connect(&lists, &ListTransfers::sequenceFailed, &deploy, &MediaDeployment::sequenceFailed);

    QStringList pictures;
    for (const QString &name : QDir(work + "IMAGE").entryList(QDir::Files, QDir::Name))
        pictures << "IMAGE/" + name;
    if (args.contains(QStringLiteral("--journal"))) {
        MediaLibrary library(work);
        library.load();
        library.beginBatch();
        for (const QString &path : qAsConst(pictures))
            library.add(MediaLibrary::Picture, path, QStringLiteral("bench"), QStringLiteral("ADMINISTRATEUR"));
        if (!library.commitBatch()) {
            QTextStream(stderr) << "the pictures could not be indexed and journalled\n";
            return 1;
        }
    }
    bool ok = true;
    QObject::connect(&deploy, &JournalDeployment::signalResult, &bench.app, &QCoreApplication::quit);
    QObject::connect(&lists, &ListTransfers::sequenceFailed, [&](int code) {
        QTextStream(stderr) << "transfer failed, code " << code << '\n';
        ok = false;
    });
    // Failed (a connection error, or a reason), or done with its index
    // unchecked or files not published.
    QObject::connect(&deploy, &MediaDeployment::signalResult, [&](const MachineResult &result) {
        if (result.connection > 0)
            QTextStream(stderr) << "connection error " << result.connection << '\n';
        if (result.done() && result.reason == MachineResult::NoReason && result.found.isEmpty())
            return;
        QTextStream(stderr) << "ended with reason " << result.reason << " (" << result.detail << "), "
                            << result.found.size() << " file(s) not published\n";
        ok = false;
    });
    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    stalls.start();
    deploy.start(pictures, {}, {}, {}, {}, {}, true);
    bench.app.exec();
    // The pause between the index's two reads is a wait, not link time.
    const qint64 wait = ReadBack::SecondReadMs;
    bench.out << "console_ms=" << qMax<qint64>(0, clock.elapsed() - wait) << "\nwait_ms=" << wait << "\nfiles=" << pictures.size() << "\nstall_ms=" << stalls.longestMs()
        << '\n';
    return ok ? 0 : 1;
}
