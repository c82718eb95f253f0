// Uploads one file to the server at ZO_STANDIN_URL through the console's
// upload path (HttpFileApi::doUploadFileHttp) and prints the time it took.
//
//   zo_http_bench <file> [account folder, default zo_bench]
//
// Prints "console_ms=<ms>"; exits 1 when the upload failed.
#include "../BenchStart.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

int main(int argc, char **argv)
{
    // The API's logs go to a throw-away work folder.
    BenchApp bench(argc, argv);
    if (!bench.standIn(2, "zo_http_bench <file> [account folder]"))
        return 2;
    const QFileInfo file(bench.args.at(1));
    if (!file.isFile()) {
        bench.err << "no such file: " << bench.args.at(1) << '\n';
        return 2;
    }

    HttpFileApi api;
    benchPointApi(api, bench.base, bench.tmp.path() + '/', bench.args.value(2, QStringLiteral("zo_bench")));
    QObject::connect(&api, &HttpFileApi::signalPutFileFinish, &bench.app, &QCoreApplication::quit);
    QObject::connect(&api, &HttpFileApi::signalEnvoiGrosFichier, &bench.app, [&] {
        bench.err << "file of 128,000,000 bytes or more: it would go by FTP\n";
        bench.app.exit(2);
    });

    QElapsedTimer clock;
    clock.start();
    api.doUploadFileHttp(file.fileName(), file.absolutePath() + '/', QString());
    if (!api.doneFlag(3) && bench.app.exec() == 2)
        return 2;
    const qint64 ms = clock.elapsed();

    bench.out << "console_ms=" << ms << '\n';
    if (api.doneFlag(2)) {
        bench.err << "upload failed\n";
        return 1;
    }
    return 0;
}
