// The journals' rewrite when the process dies or the disk refuses at the
// moment the new journal is put in place.
#include "OperationJournal.h"
#include "RenameFault.h"

#include <QtTest>

// Each row writes a journal, has a child process rewrite it while a rename fault strikes, then
// checks that the old records survive.
class OperationJournalTest : public QObject
{
    Q_OBJECT

private slots:
    void rewriteLeavesAWholeJournal_data();
    void rewriteLeavesAWholeJournal();
};

void OperationJournalTest::rewriteLeavesAWholeJournal_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fault");
    // In "kill" rows the child is ended in mid-rewrite; the name is the file the fault is armed
    // for.
    QTest::newRow("kill between the two renames lost the media journal") << "INFOMEDIA.orvex" << "kill";
    QTest::newRow("kill between the two renames lost the administration journal") << "INFOADMIN.orvex" << "kill";
    QTest::newRow("kill between the two renames lost the kept sent records") << "SENT-INFOMEDIA.orvex" << "kill";
    QTest::newRow("replace refused by the disk kept the old journal") << "INFOMEDIA.orvex" << "refuse";
}

void OperationJournalTest::rewriteLeavesAWholeJournal()
{
    QFETCH(QString, name);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    const QList<QStringList> old{{"AJOUTER", "IMAGE/a.jpg", "AAAA", "1920x1080", "100"},
                                 {"SUPPRIMER", "VIDEO/b.mp4", "BBBB", "0", "200"}};
    // These two records are the journal that must come back unchanged.
    QVERIFY(OperationJournal::appendAll(path, old));

    // A child process takes the fault; this one looks at what it left.
    const std::string ended = RenameFault::endOfChild(
        [&] {
            // strdup keeps the name alive after the temporary QByteArray from encodeName is
            // destroyed at the end of this statement.
            RenameFault::armedName = strdup(QFile::encodeName(name).constData());
            RenameFault::refuse = fault == "refuse";
            QString error;
            const bool done =
                OperationJournal::rewrite(path, {{"AJOUTER", "IMAGE/c.jpg", "CCCC", "800x600", "300"}}, &error);
            // Exit code: 0 means the rewrite succeeded, 1 means it failed with a message, and 2
            // means it failed with an empty message.
            return done ? 0 : error.isEmpty() ? 2 : 1;
        },
        fault == "kill");
    // Non-empty text from endOfChild describes an unexpected end of the child and becomes the
    // failure message.
    QVERIFY2(ended.empty(), ended.c_str());
    if (fault != "kill")
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    // In every row the journal reads back exactly the two old records, not the new one.
    QCOMPARE(OperationJournal::records(path), old);
}

QTEST_GUILESS_MAIN(OperationJournalTest)
#include "tst_operationjournal.moc"
