// Runs the console's login (LoginSequence on its 1 ms timer, saved login)
// against the account at ZO_STANDIN_URL into a work folder that already
// holds some of the media, and prints the total time, the time spent in
// checksums and the longest gap of the event loop (a 1 ms probe timer).
//
//   zo_mediaalign_bench <account folder> <work folder>
//
// Prints "console_ms=", "checksum_ms=", "stall_ms=", "files="; exits 1 on failure.
#include "../BenchLogin.h"
#include "../BenchStart.h"
#include "../StallMeter.h"
#include "Checksum.h"
#include "SessionDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace {

// The saved login needs no dialog; any other one is a failure.
class NoDialogs : public SessionDialogs
{
public:
    bool failed = false;
    QString askText(const QString &, bool) override { failed = true; return QString(); }
    bool ask(const QString &) override { return false; }
    void error(const QString &text) override
    {
        QTextStream(stderr) << "login error: " << text << '\n';
        failed = true;
        QCoreApplication::exit(1);
    }
    void message(const QString &, const QString &text, bool) override { QTextStream(stderr) << text << '\n'; }
    QString openFile(const QString &, const QString &, const QString &) override { return QString(); }
};

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    const QStringList &args = bench.args;
    if (!bench.standIn(3, "zo_mediaalign_bench <account folder> <work folder>"))
        return 2;
    const QString work = QDir(args.at(2)).absolutePath() + '/';
    qputenv("ZOMANAGER_WORKDIR", work.toUtf8());

    HttpFileApi api;
    benchPointApi(api, bench.base, work, args.at(1));
    NoDialogs dialogs;
    BenchLogin login(&api, work, &dialogs);
    login.run.setAccount(args.at(1).mid(3), QString(), 100);
    QObject::connect(&login.run, &LoginSequence::signalFinished, &bench.app, &QCoreApplication::quit);

    // The event loop's longest gap.
    StallMeter probe;

    QElapsedTimer clock;
    clock.start();
    probe.start();
    login.timer.start();
    const int code = bench.app.exec();
    const qint64 total = clock.elapsed();
    probe.stop();

    // The checksums the run computed: every current file once, every
    // downloaded one once more.
    QElapsedTimer sums;
    sums.start();
    int files = 0;
    for (const char *folder : {"IMAGE", "VIDEO", "TEXT"}) {
        for (const QString &name : QDir(work + folder).entryList(QDir::Files)) {
            CalculChecksum(work + folder + "/" + name);
            ++files;
        }
    }
    bench.out << "console_ms=" << total << "\nchecksum_ms=" << sums.elapsed()
              << "\nstall_ms=" << qint64(probe.longestMs()) << "\nfiles=" << files << '\n';
    return code == 0 && !dialogs.failed ? 0 : 1;
}
