// A write that fills the disk part-way, in each of the console's writers:
// the reason names the full disk in French, never Qt's "Unknown error".
#include "ClassParam.h"
#include "FullDisk.h"
#include "KeptChanges.h"
#include "LocalWriteError.h"
#include "SharePage.h"
#include "UnfinishedDeployment.h"

#include <QTemporaryDir>
#include <QtTest>

// Each row drives one of the console's writers while FullDisk is held, then checks either the
// reason the writer gives back or, for the two writers that give none, the file they would have
// replaced.
class FullWritesTest : public QObject
{
    Q_OBJECT
private slots:
    void filledPartWay_data();
    void filledPartWay();
};

void FullWritesTest::filledPartWay_data()
{
    // `writer` picks the branch in filledPartWay: "param", "kept", "copy", "download",
    // "unfinished" or "share".
    QTest::addColumn<QString>("writer");
    QTest::newRow("poster list DATA/PLAYER.orvex said Unknown error") << "param";
    QTest::newRow("kept changes file said Unknown error") << "kept";
    QTest::newRow("media index TEMP/MEDIA.orvex copied in said Unknown error") << "copy";
    QTest::newRow("media index TEMP/MEDIA.orvex downloaded said Unknown error") << "download";
    // Told only as written or not: the earlier file must stay whole.
    QTest::newRow("unfinished deployment record cut short and told written") << "unfinished";
    QTest::newRow("share page cut short and told written") << "share";
}

void FullWritesTest::filledPartWay()
{
    QFETCH(QString, writer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Small enough to stay in Qt's write buffer: the flush meets the full disk.
    const QString value(3000, QLatin1Char('v'));
    // The source file holds the same 3000 bytes as `value`; the copy row reads from it, and the
    // unfinished and share rows copy it to `earlier` so the final check can compare byte for byte.
    const QString source = dir.filePath("source");
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(value.toLatin1());
    }
    QVERIFY(QDir(dir.path()).mkpath("TEMP"));
    const QString target = dir.filePath("PLAYER.orvex");
    // `earlier` is created only for the unfinished and share rows; for the other rows the path is
    // never read.
    const QString earlier = writer == "unfinished" ? dir.filePath("DEPLOIEMENT-NON-TERMINE")
                                                   : dir.filePath("LINKS/index.html");
    if (writer == "param") {
        // The param writer gets an existing, empty target to write over.
        QFile empty(target);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    } else if (writer == "unfinished" || writer == "share") {
        QVERIFY(QDir(dir.path()).mkpath("LINKS"));
        QVERIFY(QFile::copy(source, earlier));
    }
    QString why;
    bool written = true;
    {
        // FullDisk lives only in this block, so its limit is gone before `earlier` is read back
        // below.
        FullDisk full(1000);
        QVERIFY(full.isSet());
        if (writer == "param") {
            written = ClassParam().setParamsCrypt(target, {{"POSTERS", value}}, &why);
        } else if (writer == "kept") {
            KeptChanges kept(KeptChanges::path(dir.path() + '/', "BOXES"));
            kept.keep({KeptChanges::BoxFile, "B1", QString(), value, {}});
            written = kept.save(&why);
        } else if (writer == "unfinished") {
            // Splitting on an empty string with SkipEmptyParts gives one string per character,
            // e.g. "vv" becomes {"v", "v"}, so the record gets 3000 entries.
            written = UnfinishedDeployment::record(dir.path(), value.split(QString(), Qt::SkipEmptyParts));
        } else if (writer == "share") {
            // generateIndex answers with a string; any answer other than "0" is counted as
            // written.
            written = SharePage::generateIndex(dir.path() + '/', "https://zo.example/", "zo_a", "poster",
                                               QDateTime::currentDateTime())
                != "0";
        } else if (writer == "copy") {
            written = LocalWriteError::copy(source, dir.filePath("MEDIA.orvex"), &why);
        } else {
            // As a download writes each chunk as it comes.
            QFile file(dir.filePath("MEDIA.orvex"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Both must hold: bytes still in the buffer only reach the disk at the flush, so a
            // full write() count alone does not prove they were stored.
            written = file.write(value.toLatin1()) == value.size() && file.flush();
            if (!written)
                why = LocalWriteError::reason(file);
        }
    }
    // Every row expects the write to be reported as failed.
    QVERIFY(!written);
    // These writers return only a bool, so the check is that the earlier file still holds the 3000
    // bytes copied from source.
    if (writer == "unfinished" || writer == "share") {
        QFile kept(earlier);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), value.toLatin1());
        return;
    }
    // The other four rows must name the full disk through noSpaceText and must not pass on Qt's
    // generic text.
    QVERIFY2(why.contains(LocalWriteError::noSpaceText()), qPrintable(why));
    QVERIFY2(!why.contains("Unknown error"), qPrintable(why));
}

QTEST_GUILESS_MAIN(FullWritesTest)
#include "tst_fullwrites.moc"
