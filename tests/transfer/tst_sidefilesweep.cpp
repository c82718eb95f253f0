// The sweep of stale side files: what goes and what stays, whatever the size
// of its slices, and no slice past its number of entries.
#include "SideFileSweep.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

class SideFileSweepTest : public QObject
{
    Q_OBJECT
private slots:
    void staleSideFilesGoInSlices_data();
    void staleSideFilesGoInSlices();
};

void SideFileSweepTest::staleSideFilesGoInSlices_data()
{
    QTest::addColumn<int>("perSlice");
    QTest::newRow("one entry per slice") << 1;
    QTest::newRow("three entries per slice") << 3;
    QTest::newRow("the whole tree in one slice") << 1000;
}

void SideFileSweepTest::staleSideFilesGoInSlices()
{
    QFETCH(int, perSlice);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString a = dir.filePath("a/");
    const QString b = dir.filePath("b/");
    const QString out = dir.filePath("out/");
    const QStringList gone{a + ".~A.part", a + "x/y/.~B.part", a + ".hid/.~C.part", a + ".~dir.part/.~E.part",
                           b + ".~F.part"};
    // Not side files, a fresh one, and what lies behind links.
    const QStringList kept{a + "old.orvex", a + ".~.part", a + ".~D.PART", out + ".~O.part"};
    const QString fresh = a + ".~fresh.part";
    for (const QString &path : gone + kept + QStringList{fresh})
        writeFile(path, "half a copy");
    const QDateTime killed = QDateTime::currentDateTime().addSecs(-2 * 3600);
    for (const QString &path : gone + kept) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(killed, QFileDevice::FileModificationTime));
    }
    QVERIFY(QFile::link(out + ".~O.part", a + ".~L.part"));
    QVERIFY(QFile::link(dir.filePath("out"), a + "sub-link"));
    // Walked: 14 entries in `a`, 1 in `b`; `a/x` lies inside `a`.
    const int entries = 15;

    SideFileSweep sweep({a, "", dir.filePath("missing"), b, a + "x", a}, perSlice);
    int slices = 0;
    int walked = 0;
    while (!sweep.walk()) {
        ++slices;
        QVERIFY2(sweep.entries() - walked <= perSlice, qPrintable(QString::number(sweep.entries() - walked)));
        walked = sweep.entries();
        QVERIFY(slices <= entries + 1);
    }
    QVERIFY(sweep.entries() - walked <= perSlice);
    QCOMPARE(sweep.entries(), entries);
    QVERIFY(sweep.slices() >= (entries + perSlice - 1) / perSlice);
    QCOMPARE(sweep.removed(), gone.size());
    for (const QString &path : gone)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    for (const QString &path : kept + QStringList{fresh, a + ".~L.part", a + ".~dir.part"})
        QVERIFY2(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), qPrintable(path));
    // Done stays done.
    QVERIFY(sweep.walk());
    QCOMPARE(sweep.entries(), entries);
}

QTEST_GUILESS_MAIN(SideFileSweepTest)
#include "tst_sidefilesweep.moc"
