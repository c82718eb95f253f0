// Opening the media library on 500 pictures of 1920x1080 (time to the first
// thumbnail and to those on screen, longest event-loop stall); importing 100
// pictures, 1,000 pictures and a 200 MB video beside `cp` + `md5sum` of the
// same files, with the longest event-loop stall of each import.
//
//   bench_media [--pictures N] [--imports M] [--big-import B] [--video-mb V] [--cache DIR]
//
// The pictures are drawn once into the cache folder (default: a folder
// beside the program) and reused by later runs.

#include "AppGlobals.h"
#include "BenchPictures.h"
#include "ClassMedia.h"
#include "ClassParam.h"
#include "ImportJob.h"
#include "ThumbnailLoader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool writeIndex(const QString &file, const QStringList &paths, const QStringList &sizes)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    QStringList sums, rights;
    for (int i = 0; i < paths.size(); ++i) {
        sums << QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        rights << QString();
    }
    ClassParam param;
    return param.setParamsCrypt(file, {{QStringLiteral("FILEPATH"), paths.join(QLatin1Char('|'))},
                                       {QStringLiteral("FILECHK"), sums.join(QLatin1Char('|'))},
                                       {QStringLiteral("FILESIZE"), sizes.join(QLatin1Char('|'))},
                                       {QStringLiteral("FILEPATHPERMISSION"), rights.join(QLatin1Char('|'))},
                                       {QStringLiteral("ID"), QStringLiteral("1")}});
}

double runShell(const QString &script)
{
    QElapsedTimer t;
    t.start();
    QProcess sh;
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    sh.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

int filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files).size();
}

struct ImportRun {
    double ms = 0;
    double stallMs = 0;
    // From the last copy on: indexing, the index and journal writes, the lists.
    double endStallMs = 0;
    int imported = 0;
};

// Imports `chosen` through the page's "Ajouter" button and waits for the
// thumbnails it made.
ImportRun importOnce(ClassMedia &page, int type, const QStringList &chosen, const QString &folder)
{
    page.setFileChooser([chosen](int, QWidget *, const QString &) { return chosen; });
    const int before = filesIn(folder);
    StallMeter stalls;
    stalls.start();
    StallMeter endStalls;
    QElapsedTimer clock;
    clock.start();
    if (type == 0)
        page.slotAjouterImage();
    else
        page.slotAjouterVideo();
    if (auto *job = page.findChild<ImportJob *>())
        QObject::connect(job, &ImportJob::finished, &endStalls, [&endStalls] { endStalls.start(); });
    while (page.importing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    ImportRun run;
    run.ms = double(clock.nsecsElapsed()) / 1e6;
    while (page.thumbnailsPending() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    run.stallMs = stalls.longestMs();
    run.endStallMs = endStalls.longestMs();
    run.imported = filesIn(folder) - before;
    return run;
}

// The runs of one import: the best, the longest stalls of any, and the
// best time of cp + md5sum on the same files.
struct ImportRuns {
    ImportRun best{1e12};
    double worstStall = 0;
    double worstEnd = 0;
    double shellMs = 1e12;

    void add(const ImportRun &got, double shell)
    {
        if (got.ms < best.ms)
            best = got;
        worstStall = qMax(worstStall, got.stallMs);
        worstEnd = qMax(worstEnd, got.endStallMs);
        shellMs = qMin(shellMs, shell);
    }
};

// `ratioGoal`: whether the time against cp + md5sum has a goal.
void printImport(const QString &what, const ImportRuns &all, int runs, bool ratioGoal)
{
    const ImportRun &best = all.best;
    const double shellMs = all.shellMs;
    std::printf("\nimporting %s (%d imported per run; best of %d runs)\n", qPrintable(what), best.imported, runs);
    std::printf("  console                     %8.1f ms\n", best.ms);
    std::printf("  cp + md5sum                 %8.1f ms\n", shellMs);
    if (ratioGoal)
        std::printf("  ratio                       %8.2f  (goal: 2 or less) %s\n", best.ms / shellMs,
                    best.ms <= 2 * shellMs ? "ok" : "OVER");
    else
        std::printf("  ratio                       %8.2f\n", best.ms / shellMs);
    std::printf("  longest event-loop stall    %8.1f ms  (goal: 100 ms or less; the whole import was one block) %s\n",
                all.worstStall, all.worstStall <= 100 ? "ok" : "OVER");
    std::printf("  longest block at its end    %8.1f ms  (goal: 200 ms or less; from the last copy to the lists) %s\n",
                all.worstEnd, all.worstEnd <= 200 ? "ok" : "OVER");
    std::fflush(stdout);
}

// Imports `count` pictures of the cache, `runs` times, each run under new names.
void importPictures(ClassMedia &page, const QString &cache, const QString &work, int count, int runs, bool ratioGoal)
{
    static int made = 0;
    ImportRuns all;
    for (int run = 0; run < runs; ++run, ++made) {
        QTemporaryDir source;
        QStringList chosen;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("run%1-%2.jpg").arg(made).arg(i, 4, 10, QLatin1Char('0'));
            QFile::copy(cache + QLatin1Char('/') + benchPictureName(i), source.filePath(name));
            chosen << source.filePath(name);
        }
        // Read in this process: a shell forked here leaves every page of the
        // console to be copied on its next write, and the first paint of the
        // import's overlay then paid for it (a block of its own, not the
        // console's work).
        for (const QString &file : qAsConst(chosen)) {
            QFile in(file);
            if (in.open(QIODevice::ReadOnly))
                in.readAll();
        }
        const ImportRun got = importOnce(page, 0, chosen, work + QStringLiteral("IMAGE"));
        QTemporaryDir target;
        all.add(got,
                runShell(QStringLiteral("cp %1/* %2/ && md5sum %2/* > /dev/null").arg(source.path(), target.path())));
    }
    printImport(QStringLiteral("%1 pictures").arg(count), all, runs, ratioGoal);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));

    int pictures = 500;
    int imports = 100;
    int bigImport = 1000;
    int videoMb = 200;
    QString cache = QCoreApplication::applicationDirPath() + QStringLiteral("/media-pictures");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--pictures"))
            pictures = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--imports"))
            imports = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--big-import"))
            bigImport = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--video-mb"))
            videoMb = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--cache"))
            cache = args.at(i + 1);
    }
    const int drawn = qMax(pictures, qMax(imports, bigImport));
    std::printf("drawing %d pictures of 1920x1080 into %s (once)\n", drawn, qPrintable(cache));
    std::fflush(stdout);
    drawBenchPictures(cache, drawn);

    QTemporaryDir dir;
    const QString work = dir.path() + QLatin1Char('/');
    for (const char *sub : {"TEMP", "IMAGE", "VIDEO", "TEXT", "DATA"})
        QDir().mkpath(work + QLatin1String(sub));
    QStringList paths, sizes;
    for (int i = 0; i < pictures; ++i) {
        const QString name = benchPictureName(i);
        QFile::link(cache + QLatin1Char('/') + name, work + QStringLiteral("IMAGE/") + name);
        paths << QStringLiteral("IMAGE/") + name;
        sizes << QString::number(QFileInfo(cache + QLatin1Char('/') + name).size());
    }
    if (!writeIndex(work + QStringLiteral("TEMP/MEDIA.orvex"), paths, sizes)) {
        std::fprintf(stderr, "bench_media: cannot write the media index\n");
        return 1;
    }
    ApplicationPath = work;

    // --- Opening the page ----------------------------------------------------
    ClassMedia page;
    page.resize(1280, 800);
    page.slotResize(1280, 800, 0);
    page.show();
    QCoreApplication::processEvents();
    const std::shared_ptr<ThumbnailLoader> loader = ThumbnailLoader::shared();
    auto *list = page.findChild<QListWidget *>(QStringLiteral("listImage"));
    QElapsedTimer clock;
    qint64 first = -1, listed = -1;
    int delivered = 0;
    QObject::connect(loader.get(), &ThumbnailLoader::ready, [&] {
        if (first < 0)
            first = clock.nsecsElapsed();
        ++delivered;
    });
    QObject::connect(&page, &ClassMedia::signalUpdateMediaFinish, [&] { listed = clock.nsecsElapsed(); });
    StallMeter stalls;
    stalls.start();
    clock.start();
    page.slotUpdateMediaSize(100000);
    page.slotUpdateMediaFile();
    while (listed < 0 || page.thumbnailsPending() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 all = clock.nsecsElapsed();
    const double openStall = stalls.longestMs();
    std::printf("\nopening the library on %d pictures (%d listed, %d thumbnails for the rows on screen)\n", pictures,
                list->count(), delivered);
    std::printf("  list shown (refresh done)   %8.1f ms\n", double(listed) / 1e6);
    std::printf("  first thumbnail             %8.1f ms\n", double(first) / 1e6);
    std::printf("  thumbnails on screen        %8.1f ms\n", double(all) / 1e6);
    std::printf("  longest event-loop stall    %8.1f ms  (goal: 50 ms or less) %s\n", openStall,
                openStall <= 50 ? "ok" : "OVER");

    // Opening again: the thumbnails are kept.
    clock.restart();
    listed = -1;
    stalls.start();
    page.slotUpdateMediaFile();
    while (listed < 0 || page.thumbnailsPending() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("  opening again (kept)        %8.1f ms, longest stall %.1f ms\n", double(clock.nsecsElapsed()) / 1e6,
                stalls.longestMs());
    stalls.stop();

    // --- Importing pictures: best of three runs ------------------------------
    page.slotUserLogin(QStringLiteral("bench"), QStringLiteral("UTILISATEUR"));
    const int runs = 3;
    importPictures(page, cache, work, imports, runs, true);
    if (bigImport > 0)
        importPictures(page, cache, work, bigImport, 1, false);

    // --- Importing one large video ------------------------------------------
    if (videoMb > 0) {
        QTemporaryDir source;
        const QString video = source.filePath(QStringLiteral("film.mp4"));
        runShell(QStringLiteral("head -c %1 /dev/urandom > %2").arg(qint64(videoMb) * 1000000).arg(video));
        ImportRuns all;
        for (int run = 0; run < runs; ++run) {
            // A name of its own each run: the stored name carries the second.
            const QString chosen = source.filePath(QStringLiteral("film%1.mp4").arg(run));
            QFile::copy(video, chosen);
            runShell(QStringLiteral("cat %1 > /dev/null").arg(chosen));
            const ImportRun got = importOnce(page, 1, {chosen}, work + QStringLiteral("VIDEO"));
            QTemporaryDir target;
            all.add(got, runShell(QStringLiteral("cp %1 %2/ && md5sum %2/* > /dev/null").arg(chosen, target.path())));
            QFile::remove(chosen);
        }
        printImport(QStringLiteral("a video of %1 MB").arg(videoMb), all, runs, true);
    }
    return 0;
}
