// Downloads one box folder of the server at ZO_STANDIN_URL into a fresh
// DATA folder through the console's box folder download (BoxFolderDownload
// on its 10 ms timer, ListTransfers, HttpFileApi) and prints the time.
//
//   zo_boxfolder_bench <account folder> <box folder>
//
// Prints "console_ms=<ms>" and "files=<n>"; exits 1 when it failed.
#include "BoxFolderDownload.h"
#include "ClassParam.h"
#include "../BenchStart.h"
#include "ListTransfers.h"
#include "RevisionCounters.h"
#include "TransferProgress.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    if (!bench.standIn(3, "zo_boxfolder_bench <account folder> <box folder>"))
        return 2;
    const QStringList &args = bench.args;
    const QString folder = bench.tmp.path() + '/';
    QDir(folder).mkpath("DATA");
    QDir(folder).mkpath("LOG");

    HttpFileApi api;
    benchPointApi(api, bench.base, folder, args.at(1));
    ListTransfers lists(&api);
    const QString box = args.at(2);
    lists.setSelectedBox([box] { return box; });
    TransferProgress progress(&api);
    ClassParam player;
    ClassParam media;
    RevisionCounters revisions(&player, &media);
    revisions.setWorkFolder(folder);
    QTimer boxTimer;
    boxTimer.setInterval(10);
    QTimer statusTimer;
    BoxFolderDownload download(&api, &lists, &progress, &revisions, &boxTimer, &statusTimer);
    download.setWorkFolder(folder);
    QObject::connect(&boxTimer, &QTimer::timeout, &download, &BoxFolderDownload::slotDownloadFileBox);

    bool ok = false;
    QObject::connect(&download, &BoxFolderDownload::signalLayout, [&] {
        ok = true;
        bench.app.quit();
    });
    QObject::connect(&download, &BoxFolderDownload::signalResult, &bench.app, &QCoreApplication::quit);
    QElapsedTimer clock;
    clock.start();
    download.start();
    bench.app.exec();
    const qint64 ms = clock.elapsed();
    const int files = QDir(folder + "DATA").entryList(QDir::Files).size();
    bench.out << "console_ms=" << ms << "\nfiles=" << files << '\n';
    return ok ? 0 : 1;
}
