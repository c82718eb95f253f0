// Feed conversion speed: reading a feed of 5,000 items, keeping its 7
// newest and writing the reduced file, on a feed written to the path given.
// scripts/bench times `xmllint --xpath` counting the same items beside it.
#include "BenchFeed.h"
#include "RssFeedConverter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

// Writes the feed once, then times five read, reduce and write passes on it and prints the
// fastest; returns 64 without a path and 1 when the feed cannot be written, read or parsed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_rss FEED.xml [ITEMS]\n");
        return 64;
    }
    // ITEMS also sets the spread of the dates: with 5,000 items, item 1 falls 7919 % 5000 = 2919
    // minutes after the start.
    const int items = argc > 2 ? QByteArray(argv[2]).toInt() : 5000;
    const QString path = QString::fromLocal8Bit(argv[1]);
    {
        QByteArray feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
                          "xmlns:media=\"http://search.yahoo.com/mrss/\"><channel><title>Bench</title>"
                          "<image><url>http://127.0.0.1/logo.png</url></image>\n";
        for (int i = 0; i < items; ++i)
            feed += benchFeedItem(i, items, "http://127.0.0.1/");
        feed += "</channel></rss>\n";
        QFile out(path);
        // A short write counts as a failure, so a truncated feed is never timed.
        if (!out.open(QIODevice::WriteOnly) || out.write(feed) != feed.size()) {
            std::fprintf(stderr, "bench_rss: cannot write %s\n", argv[1]);
            return 1;
        }
    }
    qint64 best = -1;
    int kept = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer clock;
        clock.start();
        // Each run reopens the file, so reading it from disk is part of the timed work.
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        bool ok = false;
        const RssFeedConverter::Feed feed = RssFeedConverter::read(in.readAll(), &ok);
        const QList<QStringList> newest = RssFeedConverter::newest(feed.items, 7);
        QFile out(path + QStringLiteral(".reduced"));
        if (!ok || !out.open(QIODevice::WriteOnly))
            return 1;
        out.write(RssFeedConverter::write(feed.channelImage, newest));
        // The value is in microseconds: 12345 is printed as 12.3 ms by the division at the end.
        const qint64 ms = clock.nsecsElapsed() / 1000;
        // The -1 start lets the first run set the best time.
        best = best < 0 ? ms : qMin(best, ms);
        kept = newest.size();
    }
    std::printf("converting a feed of %d items (7 kept: %d): %.1f ms (best of 5)\n", items, kept, best / 1000.0);
    return 0;
}
