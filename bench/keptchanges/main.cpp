// The boxes a deployment sends to, kept as sent one record at a time from
// the event loop (as the box deployment keeps them), then checked against
// a fetch of each box as a login does, then read again as after a restart.
// Printed for 1,000 and for the count asked (default 5,000): the totals
// must grow with the count (linear), and no single record may block the
// event loop for 50 ms.
//
//   zo_keptchanges_bench [boxes, default 5000]
#include "../StallMeter.h"
#include "KeptChanges.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

struct Figures {
    double keepMs = 0;
    double longestRecordMs = 0;
    double checkMs = 0;
    double loadMs = 0;
    qint64 bytes = 0;
};

QString keyOf(int box, const char *file)
{
    return QString::number(10000 + box) + QLatin1Char('/') + QLatin1String(file);
}

Figures run(int boxes)
{
    Figures f;
    QTemporaryDir dir;
    const QString work = dir.path() + QLatin1Char('/');
    QDir(work).mkpath(QStringLiteral("TEMP"));
    const QString path = KeptChanges::path(work, QStringLiteral("BOXES"));
    KeptChanges kept(path);
    kept.load();

    // One record per turn of the event loop, its block measured.
    StallMeter stall;
    QElapsedTimer clock;
    int next = 0;
    bool failed = false;
    QTimer step;
    step.setInterval(0);
    QObject::connect(&step, &QTimer::timeout, [&] {
        if (next == boxes) {
            step.stop();
            QCoreApplication::exit(0);
            return;
        }
        QElapsedTimer one;
        one.start();
        QList<KeptChanges::Change> sent;
        for (const char *file : {"PLAYER.orvex", "INFO.orvex"}) {
            KeptChanges::Change c;
            c.kind = KeptChanges::BoxFile;
            c.key = keyOf(next, file);
            c.before = QStringLiteral("0F343B0931126A20F133D67C2B018A3B");
            c.after = QStringLiteral("9E107D9D372BB6826BD81D3542A419D6");
            c.extra = QStringList{QString::number(next + 2)};
            sent << c;
        }
        QString why;
        failed = failed || !kept.replaceAll(sent, &why);
        for (const KeptChanges::Change &c : sent)
            kept.markSeen(c.kind, c.key, c.after);
        failed = failed || !kept.save(&why);
        f.longestRecordMs = qMax(f.longestRecordMs, one.nsecsElapsed() / 1e6);
        ++next;
    });
    clock.start();
    stall.start();
    step.start();
    QCoreApplication::exec();
    stall.stop();
    f.keepMs = clock.nsecsElapsed() / 1e6;
    f.longestRecordMs = qMax(f.longestRecordMs, 0.0);
    if (failed)
        std::fprintf(stderr, "keptchanges_bench: a record could not be written\n");

    // Checked as a login does: every other box shows what was sent, the
    // rest another desk's later list.
    clock.restart();
    KeptChanges::Reading reading;
    reading.state = [](const KeptChanges::Change &c) {
        return c.key.section(QLatin1Char('/'), 0, 0).toInt() % 2 ? QStringLiteral("OTHER") : c.after;
    };
    reading.builtOn = [](const KeptChanges::Change &, const QString &fetched) { return fetched == QLatin1String("OTHER"); };
    const KeptChanges::Check check = kept.check(KeptChanges::BoxFile, reading);
    kept.settle(check.shown, check);
    kept.settle(check.builtOn, check);
    kept.save();
    f.checkMs = clock.nsecsElapsed() / 1e6;
    f.bytes = QFileInfo(path).size();

    clock.restart();
    KeptChanges again(path);
    again.load();
    f.loadMs = clock.nsecsElapsed() / 1e6;
    if (!again.isEmpty())
        std::fprintf(stderr, "keptchanges_bench: %d records left after the check\n", int(again.changes().size()));
    std::printf("%5d boxes: kept as sent %8.1f ms (%.3f ms a box, longest record %.2f ms, longest event-loop block "
                "%.2f ms); checked %7.1f ms; read after a restart %6.1f ms (%lld bytes)\n",
                boxes, f.keepMs, f.keepMs / boxes, f.longestRecordMs, stall.longestMs(), f.checkMs, f.loadMs,
                static_cast<long long>(f.bytes));
    f.longestRecordMs = qMax(f.longestRecordMs, stall.longestMs());
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int boxes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    const Figures small = run(1000);
    const Figures big = run(boxes);
    const double ratio = big.keepMs / small.keepMs;
    std::printf("kept as sent: %.1fx the time for %.1fx the boxes (linear: about %.1fx); goal: no block over 50 ms: "
                "%s\n",
                ratio, boxes / 1000.0, boxes / 1000.0, big.longestRecordMs <= 50 ? "met" : "NOT MET");
    return big.longestRecordMs <= 50 ? 0 : 1;
}
