// A screen deployed to a fleet of boxes in local mode (LOCALPATH): the
// console's box deployment (BoxDeployment on its 50 ms timer, with the
// check of every box before the sending and the two reads back of each)
// beside a plain copy of the same files into the same number of box
// folders (QFile::copy, no check, no read).
//
//   zo_fleetdeploy_bench [--media <n>] <boxes> [<boxes> ...]
//   zo_fleetdeploy_bench --server [--media <n>] <boxes> [<boxes> ...]
//
// --media: the account's media index holds <n> pictures (1 by default),
// the poster's among them.
//
// With --server the fleet is the stand-in's (ZO_STANDIN_URL, ZO_STANDIN_ROOT;
// a delay fault armed by the caller stands for the link): the console's run
// and the part of it until every box's list was checked, no plain copy.
//
// Each line gives the run's longest event-loop block as well.
//
// Prints one line per fleet size; exits 1 when a deployment did not end
// with success or left a box without its list.
#include "../BoxDeployRun.h"
#include "../StallMeter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kAccount = QStringLiteral("zo_fleet");

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QStringList boxNames(int count)
{
    QStringList boxes;
    for (int i = 1; i <= count; ++i)
        boxes << QString::number(300000 + i);
    return boxes;
}

// The account's box folders, each holding the list a box starts with.
void makeFleet(const QString &root, const QStringList &boxes, const QString &firstList)
{
    QDir(root).removeRecursively();
    for (const QString &box : boxes) {
        QDir().mkpath(root + box);
        QFile::copy(firstList, root + box + QLatin1String("/PLAYER.orvex"));
    }
}

// The console's run, in ms; -1 when it did not end with success. An empty
// `local`: the stand-in's server.
qint64 deploy(const QString &work, const QString &local, const QStringList &boxes, qint64 *checkMs)
{
    HttpFileApi api;
    api.setWorkFolder(work);
    api.setAccountFolder(QLatin1String("/zolink/zobox/") + kAccount);
    if (local.isEmpty())
        api.setBaseUrl(qEnvironmentVariable("ZO_STANDIN_URL"));
    else
        api.setLocalMode(true, local);
    return runBoxDeployment(api, work, kAccount.mid(3), boxes, checkMs);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir tmp;
    qputenv("ZOMANAGER_WORKDIR", (tmp.path() + QLatin1String("/logs")).toUtf8());
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("FLEET_DEBUG"))
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTextStream out(stdout);
    QStringList sizes = app.arguments().mid(1);
    const bool server = sizes.value(0) == QLatin1String("--server");
    if (server)
        sizes.removeFirst();
    int media = 1;
    if (sizes.value(0) == QLatin1String("--media") && sizes.size() > 1) {
        media = qMax(1, sizes.at(1).toInt());
        sizes = sizes.mid(2);
    }
    QStringList index{QStringLiteral("IMAGE/Slide1.png")};
    for (int i = 1; i < media; ++i)
        index << QStringLiteral("IMAGE/Picture%1.png").arg(i);
    if (sizes.isEmpty())
        sizes << QStringLiteral("1000");
    // The console makes its first network manager at its start, long before
    // any deployment (the first one sets up Qt's network configurations, a
    // block of its own): so does the bench, outside the measure.
    const HttpFileApi first;
    int status = 0;
    for (const QString &size : sizes) {
        const QStringList boxes = boxNames(qMax(1, size.toInt()));
        const QString work = tmp.path() + QLatin1String("/work") + size + QLatin1Char('/');
        const QString local = tmp.path() + QLatin1String("/server") + size + QLatin1Char('/');
        // LOCALPATH stands for the server's zobox folder.
        const QString root = (server ? qEnvironmentVariable("ZO_STANDIN_ROOT") + QLatin1Char('/') : local) + kAccount
            + QLatin1Char('/');
        QDir().mkpath(work + QLatin1String("DATA"));
        QDir().mkpath(work + QLatin1String("TEMP"));
        ClassParam param;
        const QString list = work + QLatin1String("DATA/PLAYER.orvex");
        // Parameter files are written into a file that exists.
        writeFile(list, QByteArray());
        writeFile(work + QLatin1String("TEMP/MEDIA.orvex"), QByteArray());
        param.setParamsCrypt(list, {{QStringLiteral("SLIDETYPE"), QStringLiteral("IMAGE")},
                                    {QStringLiteral("SLIDENAMEIMAGE"), QStringLiteral("IMAGE/Slide1.png")}});
        param.setParamsCrypt(work + QLatin1String("TEMP/MEDIA.orvex"),
                             {{QStringLiteral("FILEPATH"), index.join(QLatin1Char('|'))}});
        writeFile(work + QLatin1String("DATA/Slide1.png"), QByteArray(30000, 's'));
        makeFleet(root, boxes, list);

        qint64 check = -1;
        StallMeter stalls;
        stalls.start();
        const qint64 console = deploy(work, server ? QString() : local, boxes, &check);
        stalls.stop();
        const QString block = QStringLiteral("; longest block %1 ms").arg(stalls.longestMs(), 0, 'f', 0);
        int arrived = 0;
        for (const QString &box : boxes)
            arrived += ClassParam().getParamCrypt(root + box + QLatin1String("/PLAYER.orvex"), QStringLiteral("VERSION"), 0)
                == QLatin1String("310");
        if (server) {
            out << boxes.size() << " boxes on the stand-in (" << media << " media indexed): console " << console
                << " ms, of which the check of every box's list " << check << " ms; " << arrived << " lists arrived"
                << block << '\n';
            out.flush();
            if (console < 0 || arrived != boxes.size())
                status = 1;
            continue;
        }

        // The same box transfers, plainly: each file of DATA/ into each box folder.
        makeFleet(root, boxes, list);
        const QStringList files = QDir(work + QLatin1String("DATA")).entryList(QDir::Files, QDir::Name);
        QElapsedTimer clock;
        clock.start();
        for (const QString &box : boxes) {
            for (const QString &file : files) {
                const QString to = root + box + QLatin1Char('/') + file;
                QFile::remove(to);
                QFile::copy(work + QLatin1String("DATA/") + file, to);
            }
        }
        const qint64 copy = clock.elapsed();
        out << boxes.size() << " boxes (" << media << " media indexed): console " << console
            << " ms (the one read-back pause included), plain copy " << copy << " ms; " << arrived
            << " lists arrived" << block << '\n';
        out.flush();
        if (console < 0 || arrived != boxes.size())
            status = 1;
    }
    return status;
}
