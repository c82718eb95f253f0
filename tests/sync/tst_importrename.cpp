// An import taking the next free name, killed or refused by the disk at
// each of its writes: the next run finds one name everywhere.
#include "ImportRename.h"
#include "OperationJournal.h"
#include "ParamFixture.h"
#include "RenameFault.h"

#include <QtTest>


class ImportRenameTest : public QObject
{
    Q_OBJECT

private slots:
    void interruptedRenameIsCompletedByTheNextRun_data();
    void interruptedRenameIsCompletedByTheNextRun();
    void recordNamingNoImportIsRemoved();
};

namespace {

const QString kOld = QStringLiteral("photo-101010.png");
const QString kNew = QStringLiteral("photo-101011.png");
const QByteArray kBytes("the import's own picture");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ImportRenameTest::interruptedRenameIsCompletedByTheNextRun_data()
{
    QTest::addColumn<QString>("armed"); // the name whose putting in place strikes
    QTest::addColumn<QString>("fault"); // "kill" or "refuse"
    QTest::newRow("killed while the rename is recorded: nothing renamed") << "TEMP/RENOMMAGE-IMPORT" << "kill";
    QTest::newRow("killed at the file's rename: renamed by the next run") << "IMAGE/" + kNew << "kill";
    QTest::newRow("killed after the file's rename: journal published another desk's file as the import")
        << "TEMP/INFOMEDIA.orvex" << "kill";
    QTest::newRow("killed after the journal's rename: local index named a file no longer there")
        << "TEMP/MEDIA.orvex" << "kill";
    QTest::newRow("killed after the index's rename: posters named a file no longer there")
        << "DATA/PLAYER.orvex" << "kill";
    QTest::newRow("posters refused by the disk kept naming the old file for good") << "DATA/PLAYER.orvex"
                                                                                   << "refuse";
}

// The import's file, its journal record, its index entry and its poster
// name the one same file once the next run has looked, whatever the write
// the process died at.
void ImportRenameTest::interruptedRenameIsCompletedByTheNextRun()
{
    QFETCH(QString, armed);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.path() + '/';
    for (const char *folder : {"IMAGE", "TEMP", "DATA"})
        QVERIFY(QDir().mkpath(work + folder));
    {
        QFile file(work + "IMAGE/" + kOld);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kBytes) == kBytes.size());
    }
    const QString journal = work + "TEMP/INFOMEDIA.orvex";
    QVERIFY(OperationJournal::appendAll(journal, {{"SUPPRIMER", "VIDEO/gone.mp4", "", "", ""},
                                                  {"AJOUTER", "IMAGE/" + kOld, "C0FFEE", "Hall", "24"}}));
    QVERIFY(writeParams(work + "TEMP/MEDIA.orvex", {{"FILEPATH", "IMAGE/a.png|IMAGE/" + kOld},
                                                    {"FILECHK", "AAA|C0FFEE"},
                                                    {"FILESIZE", "1|24"},
                                                    {"FILEPATHPERMISSION", "Hall|Hall"}}));
    QVERIFY(writeParams(work + "DATA/PLAYER.orvex", {{"SLIDETYPE", "|"}, {"SLIDENAMEIMAGE", "a.png|" + kOld}}));

    // A child process takes the fault; this one is the next run.
    const std::string ended = RenameFault::endOfChild(
        [&] {
            RenameFault::armedName = strdup(QFile::encodeName(armed).constData());
            RenameFault::refuse = fault == "refuse";
            QString file, why;
            return ImportRename::apply(work, "IMAGE/", kOld, kNew, &file, &why) ? 0 : 1;
        },
        fault == "kill");
    QVERIFY2(ended.empty(), ended.c_str());

    QString file, why;
    QVERIFY2(ImportRename::resume(work, &file, &why), qPrintable(file + ": " + why));
    const bool renamed = QFileInfo::exists(work + "IMAGE/" + kNew);
    QCOMPARE(QFileInfo::exists(work + "IMAGE/" + kOld), !renamed);
    const QString name = renamed ? kNew : kOld;
    QCOMPARE(readAll(work + "IMAGE/" + name), kBytes);
    QCOMPARE(OperationJournal::records(journal),
             (QList<QStringList>{{"SUPPRIMER", "VIDEO/gone.mp4", "", "", ""},
                                 {"AJOUTER", "IMAGE/" + name, "C0FFEE", "Hall", "24"}}));
    ClassParam read;
    QCOMPARE(read.getParamCrypt(work + "TEMP/MEDIA.orvex", "FILEPATH", 0), "IMAGE/a.png|IMAGE/" + name);
    QCOMPARE(read.getParamCrypt(work + "DATA/PLAYER.orvex", "SLIDENAMEIMAGE", 0), "a.png|" + name);
    QVERIFY(!QFileInfo::exists(ImportRename::recordPath(work)));
    // Once recorded, the rename is done whole.
    QCOMPARE(renamed, armed != "TEMP/RENOMMAGE-IMPORT");
}

// The record is this console's own, but its names become paths: one that
// names no import of the work folder is dropped, nothing renamed.
void ImportRenameTest::recordNamingNoImportIsRemoved()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.path() + '/';
    QVERIFY(QDir().mkpath(work + "TEMP"));
    QVERIFY(QDir().mkpath(work + "IMAGE"));
    QFile login(work + "LoginCrypt.orvex");
    QVERIFY(login.open(QIODevice::WriteOnly) && login.write("kept") == 4);
    login.close();
    QFile record(ImportRename::recordPath(work));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write("IMAGE/\n../LoginCrypt.orvex\nstolen.png\n");
    record.close();
    QString file, why;
    QVERIFY(ImportRename::resume(work, &file, &why));
    QVERIFY(!QFileInfo::exists(ImportRename::recordPath(work)));
    QCOMPARE(readAll(work + "LoginCrypt.orvex"), QByteArray("kept"));
    QVERIFY(!QFileInfo::exists(work + "IMAGE/stolen.png"));
}

QTEST_GUILESS_MAIN(ImportRenameTest)
#include "tst_importrename.moc"
