// Downloads one file of the account folder at ZO_STANDIN_URL through the
// console's download path (HttpFileApi::downloadFileHttp) and prints what it
// cost the process: time, peak memory above the idle figure, and the
// longest the event loop went without turning.
//
//   zo_httpdownload_bench <name> [account folder, default zo_bench]
//
// Prints "console_ms=", "bytes=", "idle_kb=", "peak_kb=" and "stall_ms=";
// exits 1 when the download failed.
#include "../BenchStart.h"
#include "../StallMeter.h"
#include "../../tests/common/ProcessStatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    QTextStream &out = bench.out;
    QTextStream &err = bench.err;
    const QStringList &args = bench.args;
    if (!bench.standIn(2, "zo_httpdownload_bench <name> [account folder]"))
        return 2;

    const QString work = bench.tmp.path();
    HttpFileApi api;
    benchPointApi(api, bench.base, work + '/', args.value(2, QStringLiteral("zo_bench")));
    QObject::connect(&api, &HttpFileApi::signalGetFileFinish, &bench.app, &QCoreApplication::quit);

    // The loop's pulse: the longest gap between two 5 ms ticks, less 5 ms.
    StallMeter pulse(5);

    const QString target = work + '/' + args.at(1);
    if (!api.openTransferFile(target)) {
        err << "cannot write " << target << '\n';
        return 2;
    }
    // Everything is set up: the figure the download is measured against.
    resetPeakResident();
    const qint64 idle = processStatusKb("VmRSS:");

    QElapsedTimer clock;
    clock.start();
    pulse.start();
    api.downloadFileHttp(QString(), args.at(1));
    if (!api.doneFlag(1))
        bench.app.exec();
    const qint64 ms = clock.elapsed();
    pulse.stop();

    out << "console_ms=" << ms << '\n';
    out << "bytes=" << QFileInfo(target).size() << '\n';
    out << "idle_kb=" << idle << '\n';
    out << "peak_kb=" << processStatusKb("VmHWM:") << '\n';
    out << "stall_ms=" << qMax<qint64>(0, qint64(pulse.longestMs()) - 5) << '\n';
    if (!api.lastSucceeded(HttpFileApi::OpDownload)) {
        err << "download failed\n";
        return 1;
    }
    return 0;
}
