// The window thread's own work, per box, for what a desk keeps of a fleet,
// with no server: each part is one function, so that callgrind counts its
// instructions alone (fleetcost_bench.sh). The counts do not move with the
// machine's load; a cost that grows with the fleet shows as instructions
// per box rising with the boxes.
//
//   zo_fleetcost_bench <part> <boxes>
//
// Parts:
//   kept     the login's start: the kept boxes read (TEMP/KEPT-BOXES.json)
//            and listed for its check (sentBoxes, boxesToCheck)
//   seen     what the desk saw of each box (TEMP/SEEN-BOXES.json) read, then
//            each box's fetched list judged against it (refusalOf) as
//            another desk's list, and recorded as seen
//   first    a deployment to every kept box chosen while the login's check
//            has reached none: each box asked for first
//   question the question offering to put back every box's list another
//            desk replaced (its few lines and the whole list it carries)
// Prints the part's wall time too (rough: the machine's load moves it).
#include "BoxFileOrigin.h"
#include "BoxFileOwner.h"
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "KeptChanges.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QString boxName(int i)
{
    return QString::number(500000 + i);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// N boxes kept as sent and seen there, both files each.
void keepBoxes(const QString &work, int boxes)
{
    KeptChanges kept(KeptChanges::path(work, QStringLiteral("BOXES")));
    kept.load();
    for (int i = 0; i < boxes; ++i) {
        for (const char *file : {"PLAYER.orvex", "INFO.orvex"}) {
            KeptChanges::Change c;
            c.key = boxName(i) + QLatin1Char('/') + QLatin1String(file);
            c.before = QStringLiteral("0F343B0931126A20F133D67C2B018A3B");
            c.after = QStringLiteral("9E107D9D372BB6826BD81D3542A419D6");
            c.extra = QStringList{QStringLiteral("4")};
            c.seen = true;
            kept.replace(c);
        }
    }
    kept.save();
}

// N boxes seen, each with a list of its own.
void seeBoxes(const QString &work, int boxes)
{
    QByteArray lines;
    for (int i = 0; i < boxes; ++i) {
        const QByteArray box = boxName(i).toLatin1();
        const QByteArray sum = QByteArray::number(100000000 + i).toHex().leftJustified(32, '0');
        lines += "{\"box\":\"" + box + "\",\"id\":4,\"name\":\"PLAYER.orvex\",\"sum\":\"" + sum + "\"}\n";
        lines += "{\"box\":\"" + box + "\",\"name\":\"INFO.orvex\",\"sum\":\"" + sum + "\"}\n";
    }
    writeFile(BoxFileOrigin::path(work), lines);
}

__attribute__((noinline)) int costKept(const QString &work)
{
    ClassParam player, media;
    RevisionCounters revisions(&player, &media);
    revisions.setWorkFolder(work);
    return revisions.sentBoxes().size() + revisions.boxesToCheck().size();
}

__attribute__((noinline)) int costSeen(const QString &work, int boxes, const QString &list)
{
    BoxFileOrigin origins(work);
    int refused = 0;
    for (int i = 0; i < boxes; ++i)
        refused += !origins.refusalOf(boxName(i), QStringLiteral("PLAYER.orvex"), list).isEmpty();
    for (int i = 0; i < boxes; ++i)
        origins.seenFile(boxName(i), QStringLiteral("PLAYER.orvex"), list);
    return refused;
}

__attribute__((noinline)) int costQuestion(const QList<QPair<QString, QString>> &offered)
{
    return SentBoxesCheck::putBackText(offered).size();
}

__attribute__((noinline)) int costFirst(RevisionCounters &revisions, int boxes)
{
    QStringList targets;
    for (int i = boxes - 1; i >= 0; --i)
        targets << boxName(i);
    return revisions.checkPending(targets) ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QTextStream out(stdout);
    const QString part = app.arguments().value(1);
    const int boxes = app.arguments().value(2).toInt();
    if (boxes <= 0
        || !QStringList{QStringLiteral("kept"), QStringLiteral("seen"), QStringLiteral("first"), QStringLiteral("question")}
                .contains(part)) {
        QTextStream(stderr) << "usage: zo_fleetcost_bench kept|seen|first|question <boxes>\n";
        return 2;
    }
    QTemporaryDir tmp;
    const QString work = tmp.path() + QLatin1Char('/');
    QDir().mkpath(work + QLatin1String("TEMP"));
    QElapsedTimer clock;
    int result = 0;
    if (part == QLatin1String("kept")) {
        keepBoxes(work, boxes);
        clock.start();
        result = costKept(work);
    } else if (part == QLatin1String("seen")) {
        seeBoxes(work, boxes);
        BoxFileOwner::of(work)->settle();
        // Another desk's list, the same on every box.
        const QString list = work + QLatin1String("other.orvex");
        writeFile(list, QByteArray());
        ClassParam().setParamsCrypt(list, {{QStringLiteral("SLIDETYPE"), QStringLiteral("VIDEO")},
                                           {QStringLiteral("ID"), QStringLiteral("5")}});
        clock.start();
        result = costSeen(work, boxes, list);
        BoxFileOwner::of(work)->settle();
    } else if (part == QLatin1String("question")) {
        QList<QPair<QString, QString>> offered;
        for (int i = 0; i < boxes; ++i)
            offered << qMakePair(boxName(i), QStringLiteral("PLAYER.orvex"));
        clock.start();
        result = costQuestion(offered);
    } else {
        keepBoxes(work, boxes);
        ClassParam player, media;
        RevisionCounters revisions(&player, &media);
        revisions.setWorkFolder(work);
        HttpFileApi api;
        SentBoxesCheck check(&api, &revisions);
        check.setWorkFolder(work);
        check.start();
        clock.start();
        result = costFirst(revisions, boxes);
        check.start(); // dropped, no fetch made
    }
    out << part << ' ' << boxes << " boxes: " << clock.elapsed() << " ms (" << result << ")\n";
    return 0;
}
