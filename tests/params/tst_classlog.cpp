/*
 * Tests ClassLog against a fresh temporary work folder, named by ZOMANAGER_WORKDIR, for each test.
 * Lines go to LOG/<yy-MM-dd>-<name>.log, each stamped with the time to milliseconds and ended with
 * CRLF, whether given one per call or as a list. With no LOG folder, the line is dropped and the
 * folder is not created. clean() keeps the three last .log names in sort order, where capitals
 * rank first, and leaves other files alone.
 */
#include "ClassLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class ClassLogTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void appendsStampedLines_data();
    void appendsStampedLines();
    void missingFolderCostsOnlyTheLine();
    void cleanKeepsThreeNewest_data();
    void cleanKeepsThreeNewest();

private:
    // Replaced in each init(), so every test starts with an empty folder; resetting destroys the
    // previous QTemporaryDir, which removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ClassLogTest::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    // ClassLog finds its work folder through this variable.
    qputenv("ZOMANAGER_WORKDIR", m_dir->path().toLocal8Bit());
}

void ClassLogTest::appendsStampedLines_data()
{
    QTest::addColumn<bool>("together");
    QTest::newRow("one call per line") << false;
    QTest::newRow("lines given together, stamped one by one") << true;
}

void ClassLogTest::appendsStampedLines()
{
    QFETCH(bool, together);
    // Without LOG the lines would be dropped, as missingFolderCostsOnlyTheLine shows.
    QVERIFY(QDir(m_dir->path()).mkdir("LOG"));
    ClassLog log;
    if (together) {
        // The empty second string still yields a line: a stamp, "| " and CRLF.
        log.logLines("OrvexLog", {QString::fromUtf8("Fonction: slotQuit() é"), QString()});
    } else {
        log.log("OrvexLog", QString::fromUtf8("Fonction: slotQuit() é"));
        log.log("OrvexLog", QString());
    }

    const QString day = QDate::currentDate().toString("yy-MM-dd");
    QFile file(m_dir->filePath("LOG/" + day + "-OrvexLog.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Anchored at both ends, so the file must hold exactly two lines. Each is HH:MM:SS.mmm, "| ",
    // the text with its é in UTF-8, then CRLF.
    const QRegularExpression line("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\| Fonction: slotQuit\\(\\) \xc3\xa9\r\n"
                                  "\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\| \r\n$");
    QVERIFY2(line.match(QString::fromUtf8(content)).hasMatch(), content.constData());
}

void ClassLogTest::missingFolderCostsOnlyTheLine()
{
    ClassLog log;
    log.log("OrvexLog", "lost");
    // Only the folder's absence is checked: logging must not create it.
    QVERIFY(!QDir(m_dir->filePath("LOG")).exists());
}

void ClassLogTest::cleanKeepsThreeNewest_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("three stay") << QStringList{"21-03-01-OrvexLog.log", "21-03-02-OrvexLog.log", "21-03-03-OrvexLog.log"}
                                << QStringList{"21-03-01-OrvexLog.log", "21-03-02-OrvexLog.log", "21-03-03-OrvexLog.log"};
    QTest::newRow("five lose the two oldest")
        << QStringList{"21-03-05-OrvexLog.log", "21-03-01-OrvexLog.log", "21-03-04-OrvexLog.log", "21-03-02-OrvexLog.log",
                       "21-03-03-OrvexLog.log"}
        << QStringList{"21-03-03-OrvexLog.log", "21-03-04-OrvexLog.log", "21-03-05-OrvexLog.log"};
    // Names sort case-sensitively, giving A.log, B.log, a.log, c.log; only the three last are
    // kept, so A.log goes.
    QTest::newRow("capitals sort first") << QStringList{"a.log", "B.log", "c.log", "A.log"}
                                         << QStringList{"B.log", "a.log", "c.log"};
    // Only .log files count: 1.log goes, and notes.txt stays even though it would sort last.
    QTest::newRow("other files untouched") << QStringList{"1.log", "2.log", "3.log", "4.log", "notes.txt"}
                                           << QStringList{"2.log", "3.log", "4.log", "notes.txt"};
}

void ClassLogTest::cleanKeepsThreeNewest()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, kept);
    QDir dir(m_dir->path());
    QVERIFY(dir.mkdir("LOG"));
    for (const QString &n : names) {
        QFile f(m_dir->filePath("LOG/" + n));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The files are created empty, so only their names can rank them.
    ClassLog().clean();
    QStringList left = QDir(m_dir->filePath("LOG")).entryList(QDir::Files);
    // Both lists are sorted so that the comparison ignores directory listing order.
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    QCOMPARE(left, kept);
}

QTEST_GUILESS_MAIN(ClassLogTest)
#include "tst_classlog.moc"
