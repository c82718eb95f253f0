// Deploys a work folder's DATA/ to two boxes of the server at ZO_STANDIN_URL
// through the console's box deployment (BoxDeployment on its 50 ms timer,
// ListTransfers, HttpFileApi) and prints the time.
//
//   zo_deploy_bench <work folder> <account name> <box1> <box2>
//
// The work folder holds DATA/ (PLAYER.orvex and the media) and TEMP/MEDIA.orvex.
// Prints "console_ms=<ms>", the time without the read-back's wait between
// the two reads (ReadBack::SecondReadMs once for the run: the boxes' second
// reads come together after the last box, a fixed pause that no link makes
// shorter), and "wait_ms=<ms>", that wait; exits 1 when it did not end with
// success.
#include "../BenchStart.h"
#include "../BoxDeployRun.h"
#include "ReadBack.h"
#include "TimeScale.h"

#include <QDir>

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv);
    if (!bench.standIn(5, "zo_deploy_bench <work> <account> <box1> <box2>"))
        return 2;
    const QStringList &args = bench.args;
    const QString work = QDir(args.at(1)).absolutePath() + '/';

    HttpFileApi api;
    benchPointApi(api, bench.base, work, "zo_" + args.at(2));
    const qint64 elapsed = runBoxDeployment(api, work, args.at(2), QStringList{args.at(3), args.at(4)});
    const qint64 wait = TimeScale::ms(ReadBack::SecondReadMs);
    bench.out << "console_ms=" << qMax<qint64>(0, elapsed - wait) << '\n' << "wait_ms=" << wait << '\n';
    return elapsed >= 0 ? 0 : 1;
}
