/*
 * Exercises the media library's static helpers (stored names, import checks, quota percent,
 * copying) and its index and journal writes on a scratch work folder from MediaFixture. Each test
 * lays out files and index keys, calls MediaLibrary, then reads back FILEPATH, FILECHK, FILESIZE
 * and FILEPATHPERMISSION and the journal records. It checks that the four pipe-separated lists
 * stay aligned entry by entry and that each change is journalled once or not at all. Failure cases
 * check that a refused add, removal, grant or renewal leaves index and journal as they were and is
 * reported through takeReports, not takeErrors. The last tests hold the work folder's
 * MediaIndexTurn as a worker or deployment would, then check that queued changes and batches are
 * written once it is free.
 */
#include "Checksum.h"
#include "MediaFixture.h"
#include "MediaIndexTurn.h"
#include "MediaLibrary.h"

#include <QCryptographicHash>
#include <QtTest>

// The media index and journal rules, driven without the page.
class MediaLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void storedName_data();
    void storedName();
    void checkImport_data();
    void checkImport();
    void quotaPercent();
    void copyNeverOverwrites();

    void addPicturesAndVideo();
    void addTextPoster();
    void addRefusesUnsafeAndKnownPaths();
    void substringNamesStayApart();
    void grantWritesRowAndRecord();
    void failedDownloadDropsLocallyOnly();
    void foreignEntryLeavesTheIndex_data();
    void foreignEntryLeavesTheIndex();
    void rebuildSizesKeepsUndownloaded();
    void rebuildSizesMeasuresOnlyMediaPaths();
    void addKeepsListsParallel_data();
    void addKeepsListsParallel();
    void renewTextPoster();
    void withoutIndexTheJournalCarriesThePath();
    void inUseMatchesWholeEntries_data();
    void inUseMatchesWholeEntries();
    void textUsesCountsPosters_data();
    void textUsesCountsPosters();
    void failedWritesIndexNothing_data();
    void failedWritesIndexNothing();
    void failedRecordKeepsRemovalAndGrantUndone_data();
    void failedRecordKeepsRemovalAndGrantUndone();
    void textPosterWhileAWorkerWrites_data();
    void textPosterWhileAWorkerWrites();
    void refusedRenewKeepsTheOpenBatch_data();
    void refusedRenewKeepsTheOpenBatch();
};

// Columns: the name the user chose, the media type passed to storedName, and the name expected on
// disk.
void MediaLibraryTest::storedName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stored");
    // The suffix -142536 comes from the QTime(14, 25, 36) that storedName receives and goes before
    // the extension. Here "(" and ")" are dropped and "été" becomes "ete", so "Vue (été) 2.png"
    // turns into "Vue ete 2-142536.png".
    QTest::newRow("parenthesis goes, accented letter turns plain, space and dots stay")
        << QString::fromUtf8("Vue (été) 2.png") << 0 << "Vue ete 2-142536.png";
    QTest::newRow("accented letters lost from imported names")
        << QString::fromUtf8("Soldes d'été à Noël.jpg") << 0 << "Soldes dete a Noel-142536.jpg";
    QTest::newRow("cedilla and ligatures lost from imported names")
        << QString::fromUtf8("Façade cœur ŒUVRE Æ ß ø.mp4") << 1 << "Facade coeur OEUVRE AE ss o-142536.mp4";
    QTest::newRow("capital accents lost from imported names")
        << QString::fromUtf8("ÉTÉ ÀÇÏÔ.png") << 0 << "ETE ACIO-142536.png";
    // For a picture the extension keeps four characters counting the dot, so ".jpeg" becomes
    // ".jpe". The video row below keeps ".move" whole.
    QTest::newRow("picture extension cut to four") << "photo.jpeg" << 0 << "photo-142536.jpe";
    QTest::newRow("video extension kept") << "clip.move" << 1 << "clip-142536.move";
    QTest::newRow("no dot, no extension") << "README" << 0 << "README-142536";
    // A pipe is the separator of every index list, so a pipe left in a stored name would split one
    // FILEPATH entry into two. Tab and newline are stripped along with it.
    QTest::newRow("pipe, tab and newline never reach the index")
        << QString("a|b\tc\nd.png") << 0 << "abcd-142536.png";
    QTest::newRow("non-ASCII digits and spaces go")
        << QString::fromUtf8("x\u0663\u00a0y.png") << 0 << "xy-142536.png";
}

void MediaLibraryTest::storedName()
{
    QFETCH(QString, chosen);
    QFETCH(int, type);
    QFETCH(QString, stored);
    // The fixed time makes the suffix the same on every run.
    QCOMPARE(MediaLibrary::storedName(chosen, type, QTime(14, 25, 36)), stored);
}

void MediaLibraryTest::checkImport_data()
{
    using C = MediaLibrary::Check;
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("ios");
    QTest::addColumn<int>("result");
    // For a picture the file's bytes do not count: 90,000,000 bytes at 199 of 200 is still
    // accepted, because only used < max is checked.
    QTest::newRow("picture one below quota") << 0 << 10 << qint64(90000000) << 199 << 200 << false << int(C::Accepted);
    QTest::newRow("picture at quota") << 0 << 10 << qint64(1) << 200 << 200 << false << int(C::QuotaReached);
    // A max of 0 refuses even when nothing is used.
    QTest::newRow("unknown quota refuses") << 0 << 10 << qint64(1) << 0 << 0 << false << int(C::QuotaReached);
    // For a video the bytes count in whole units of 1,000,000, rounded down. 1,000,000 bytes adds
    // 1 to 199 and reaches 200, while 999,999 adds 0 and passes.
    QTest::newRow("video of 1 Mo one below") << 1 << 10 << qint64(1000000) << 199 << 200 << false << int(C::QuotaReached);
    QTest::newRow("video under 1 Mo counts 0") << 1 << 10 << qint64(999999) << 199 << 200 << false << int(C::Accepted);
    // Name limits shown by these rows: 30 characters for a picture, 60 with ios true, and 50 for a
    // video. The name is length copies of 'a'.
    QTest::newRow("picture name 30") << 0 << 30 << qint64(1) << 0 << 200 << false << int(C::Accepted);
    QTest::newRow("picture name 31") << 0 << 31 << qint64(1) << 0 << 200 << false << int(C::NameTooLong);
    QTest::newRow("picture name 60 on ios") << 0 << 60 << qint64(1) << 0 << 200 << true << int(C::Accepted);
    QTest::newRow("picture name 61 on ios") << 0 << 61 << qint64(1) << 0 << 200 << true << int(C::NameTooLong);
    QTest::newRow("video name 50") << 1 << 50 << qint64(1) << 0 << 200 << false << int(C::Accepted);
    QTest::newRow("video name 51") << 1 << 51 << qint64(1) << 0 << 200 << false << int(C::NameTooLong);
    // The quota is judged before the length: a 51-character video name at full quota reports
    // QuotaReached, not NameTooLong.
    QTest::newRow("quota before length") << 1 << 51 << qint64(1) << 200 << 200 << false << int(C::QuotaReached);
}

void MediaLibraryTest::checkImport()
{
    QFETCH(int, type);
    QFETCH(int, length);
    QFETCH(qint64, bytes);
    QFETCH(int, used);
    QFETCH(int, max);
    QFETCH(bool, ios);
    QFETCH(int, result);
    QCOMPARE(int(MediaLibrary::checkImport(type, QString(length, 'a'), bytes, used, max, ios)), result);
}

void MediaLibraryTest::quotaPercent()
{
    // 4 of 200 gives 2.0 percent. A max of zero or below answers 0.0, so there is no division by
    // zero.
    QCOMPARE(MediaLibrary::quotaPercent(4, 200), 2.0);
    QCOMPARE(MediaLibrary::quotaPercent(4, 0), 0.0);
    QCOMPARE(MediaLibrary::quotaPercent(0, -1), 0.0);
}

void MediaLibraryTest::copyNeverOverwrites()
{
    MediaFixture f;
    const QString from = f.bytes("a.bin", 200000);
    // The checksum comparison shows that the whole 200,000 bytes were copied.
    QVERIFY(MediaLibrary::copyNew(from, f.work + "IMAGE/a.bin"));
    QCOMPARE(CalculChecksum(f.work + "IMAGE/a.bin"), CalculChecksum(from));
    // The same stored name again (the same picture within one second).
    f.bytes("b.bin", 10);
    // The target already exists, so the copy is refused and the first file's 200,000 bytes stay.
    QVERIFY(!MediaLibrary::copyNew(f.work + "b.bin", f.work + "IMAGE/a.bin"));
    QCOMPARE(QFileInfo(f.work + "IMAGE/a.bin").size(), qint64(200000));
    // A missing source fails and leaves no empty target behind.
    QVERIFY(!MediaLibrary::copyNew(f.work + "missing.bin", f.work + "IMAGE/m.bin"));
    QVERIFY(!QFile::exists(f.work + "IMAGE/m.bin"));
}

void MediaLibraryTest::addPicturesAndVideo()
{
    MediaFixture f;
    f.picture("IMAGE/a-101010.png");
    f.picture("IMAGE/b-101010.jpg");
    f.bytes("VIDEO/c-101010.mp4", 1500000);
    MediaLibrary lib(f.work);
    // The user and role decide the permission row: the FILEPATHPERMISSION expected below gives
    // "A;B" for agent, "ADMINISTRATEUR" for admin and an empty row for stranger.
    QVERIFY(lib.add(0, "IMAGE/a-101010.png", "agent", "UTILISATEUR"));
    QVERIFY(lib.add(0, "IMAGE/b-101010.jpg", "admin", "ADMINISTRATEUR"));
    QVERIFY(lib.add(1, "VIDEO/c-101010.mp4", "stranger", "UTILISATEUR"));

    const QString md5a = CalculChecksum(f.work + "IMAGE/a-101010.png");
    // FILECHK entries are 32 uppercase hex digits. The lines after check that CalculChecksum
    // equals Qt's MD5 of the file's bytes.
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(md5a).hasMatch());
    QFile file(f.work + "IMAGE/a-101010.png");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(md5a, QString(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex().toUpper()));

    // Adds are appended, so the lists keep the order of the calls.
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/a-101010.png|IMAGE/b-101010.jpg|VIDEO/c-101010.mp4"));
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), QString("A;B|ADMINISTRATEUR|"));
    const QString sizeA = QString::number(QFileInfo(f.work + "IMAGE/a-101010.png").size());
    const QString sizeB = QString::number(QFileInfo(f.work + "IMAGE/b-101010.jpg").size());
    QCOMPARE(f.indexKey("FILESIZE"), sizeA + "|" + sizeB + "|1500000");
    QCOMPARE(f.indexKey("FILECHK").split('|').first(), md5a);
    QCOMPARE(f.indexKey("ID"), QString("1"));

    const QStringList records = f.records();
    QCOMPARE(records.size(), 3);
    // A journal record reads action|path|checksum|permission row|size.
    QCOMPARE(records.at(0), "AJOUTER|IMAGE/a-101010.png|" + md5a + "|A;B|" + sizeA);
    QVERIFY(records.at(1).startsWith("AJOUTER|IMAGE/b-101010.jpg|"));
    // The video's record has an empty permission row, so it ends with "||" before its size.
    QVERIFY(records.at(2).endsWith("||1500000"));

    // load reads the index back; usedBytes is the sum of its FILESIZE entries.
    lib.load();
    QCOMPARE(lib.usedBytes(), sizeA.toLongLong() + sizeB.toLongLong() + 1500000);
    QCOMPARE(lib.takeErrors(), QStringList());
}

void MediaLibraryTest::addTextPoster()
{
    MediaFixture f;
    f.picture("TEXT/t.png");
    f.bytes("TEXT/t.txt", 12);
    // An administrator missing from USERLIST: empty row for the picture,
    // "ADMINISTRATEUR" for its text.
    MediaLibrary lib(f.work);
    // Type 2 indexes the poster's picture together with its .txt sibling, which is why one call
    // adds two entries.
    QVERIFY(lib.add(2, "TEXT/t.png", "ghost", "ADMIN"));
    QCOMPARE(f.indexKey("FILEPATH"), QString("TEXT/t.png|TEXT/t.txt"));
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), QString("|ADMINISTRATEUR"));
    const QStringList records = f.records();
    QCOMPARE(records.size(), 2);
    // The text is journalled before its picture.
    QVERIFY(records.at(0).startsWith("AJOUTER|TEXT/t.txt|"));
    QVERIFY(records.at(0).endsWith("|ADMINISTRATEUR|12"));
    QVERIFY(records.at(1).startsWith("AJOUTER|TEXT/t.png|"));
}

void MediaLibraryTest::addRefusesUnsafeAndKnownPaths()
{
    MediaFixture f;
    f.picture("IMAGE/aa.png");
    MediaLibrary lib(f.work);
    // The same path twice is refused, and so is a path holding a pipe, LF or CR, any of which
    // would break an index entry or a journal line.
    QVERIFY(lib.add(0, "IMAGE/aa.png", "agent", ""));
    QVERIFY(!lib.add(0, "IMAGE/aa.png", "agent", ""));
    QVERIFY(!lib.add(0, "IMAGE/x|y.png", "agent", ""));
    QVERIFY(!lib.add(0, "IMAGE/x\ny.png", "agent", ""));
    QVERIFY(!lib.add(0, "IMAGE/x\ry.png", "agent", ""));
    // A shorter name inside a known one is a file of its own.
    f.picture("IMAGE/a.png");
    // An exact-path match keeps "IMAGE/a.png" distinct from "IMAGE/aa.png", and the new entry goes
    // at the end.
    QVERIFY(lib.add(0, "IMAGE/a.png", "agent", ""));
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/aa.png|IMAGE/a.png"));
    // Only the two accepted adds reached the journal; refused adds write nothing.
    QCOMPARE(f.records().size(), 2);
}

void MediaLibraryTest::substringNamesStayApart()
{
    MediaFixture f;
    f.picture("IMAGE/aa.png");
    f.picture("IMAGE/a.png");
    f.picture("TEXT/a.png");
    MediaLibrary lib(f.work);
    QVERIFY(lib.add(0, "IMAGE/aa.png", "agent", ""));
    QVERIFY(lib.add(0, "IMAGE/a.png", "agent", ""));
    QVERIFY(lib.add(2, "TEXT/a.png", "agent", ""));

    QVERIFY(lib.grant("IMAGE/a.png", "C"));
    // With four entries aa, a, TEXT/a.png and TEXT/a.txt, only the second row changes, giving
    // "A;B|C|A;B|A;B".
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), QString("A;B|C|A;B|A;B"));
    QVERIFY(lib.remove("IMAGE/a.png"));
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/aa.png|TEXT/a.png|TEXT/a.txt"));
    // A bare file name without its folder matches no entry, so remove and grant answer false and
    // leave the index alone.
    QVERIFY(!lib.remove("a.png"));
    QVERIFY(!lib.grant("a.png", "C"));
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/aa.png|TEXT/a.png|TEXT/a.txt"));
    QVERIFY(f.records().last().startsWith("SUPPRIMER|IMAGE/a.png|"));
    // Six records: four adds (the text poster counts two), one grant and one removal.
    QCOMPARE(f.records().size(), 6);
}

void MediaLibraryTest::grantWritesRowAndRecord()
{
    MediaFixture f;
    f.picture("IMAGE/p.png");
    MediaLibrary lib(f.work);
    QVERIFY(lib.add(0, "IMAGE/p.png", "admin", "ADMIN"));
    QVERIFY(lib.grant("IMAGE/p.png", "A;B"));
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), QString("A;B"));
    // A grant journals no checksum or size, only the path and the new row.
    QCOMPARE(f.records().last(), QString("PERMISSION|IMAGE/p.png||A;B|"));
    // An empty row is accepted and the entry stays indexed.
    QVERIFY(lib.grant("IMAGE/p.png", ""));
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), QString(""));
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/p.png"));
}

void MediaLibraryTest::failedDownloadDropsLocallyOnly()
{
    MediaFixture f;
    writeParams(f.index(), {{"FILEPATH", "IMAGE/x.png|VIDEO/x.png"},
                            {"FILECHK", "AAA|BBB"},
                            {"FILESIZE", "10|20"},
                            {"FILEPATHPERMISSION", "A|B"}});
    MediaLibrary lib(f.work);
    // The control panel names the local file in full.
    QVERIFY(lib.dropLocal(f.work + "VIDEO//x.png"));
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/x.png"));
    QCOMPARE(f.indexKey("FILESIZE"), QString("10"));
    // The drop is local only: no journal is created, so the server's index keeps the entry.
    QVERIFY(!QFile::exists(f.journal()));
    // An unknown path answers false and changes nothing.
    QVERIFY(!lib.dropLocal(f.work + "IMAGE/other.png"));
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/x.png"));
}

void MediaLibraryTest::foreignEntryLeavesTheIndex_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("NUL entry froze every index write") << QString("IMAGE/a") + QChar(0) + "b.png";
    QTest::newRow("folder part in a name") << "IMAGE/../x.png";
}

void MediaLibraryTest::foreignEntryLeavesTheIndex()
{
    QFETCH(QString, entry);
    MediaFixture f;
    // The bad entry sits in the middle so the test can show its item removed from each of the four
    // lists.
    QVERIFY(writeForeignParams(f.index(), {{"FILEPATH", "IMAGE/x.png|" + entry + "|VIDEO/v.mp4"},
                                           {"FILECHK", "AAA|BBB|CCC"},
                                           {"FILESIZE", "10|20|30"},
                                           {"FILEPATHPERMISSION", "A|B|C"}}));
    f.picture("IMAGE/new-101010.png");
    MediaLibrary lib(f.work);
    // The add succeeds and rewrites the index without the bad entry, dropping BBB, 20 and B at the
    // same position, with no error kept.
    QVERIFY(lib.add(0, "IMAGE/new-101010.png", "admin", "ADMINISTRATEUR"));
    QCOMPARE(lib.takeErrors(), QStringList());
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/x.png|VIDEO/v.mp4|IMAGE/new-101010.png"));
    QCOMPARE(f.indexKey("FILECHK").section('|', 0, 1), QString("AAA|CCC"));
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), QString("A|C|ADMINISTRATEUR"));
    QCOMPARE(f.indexKey("FILESIZE").section('|', 0, 1), QString("10|30"));
}

void MediaLibraryTest::rebuildSizesKeepsUndownloaded()
{
    MediaFixture f;
    f.bytes("IMAGE/here.png", 1234);
    writeParams(f.index(), {{"FILEPATH", "IMAGE/here.png|IMAGE/later.png|VIDEO/gone.mp4"},
                            {"FILECHK", "|"},
                            {"FILESIZE", "9|5000000"},
                            {"FILEPATHPERMISSION", "||"}});
    MediaLibrary lib(f.work);
    // here.png exists and is measured at 1234, replacing 9. later.png is absent and keeps its
    // 5000000. gone.mp4 is absent with no recorded size and gets 0.
    QVERIFY(lib.rebuildSizes());
    QCOMPARE(f.indexKey("FILESIZE"), QString("1234|5000000|0"));
    // Lists shorter than FILEPATH are padded, never misaligned.
    QCOMPARE(f.indexKey("FILECHK"), QString("||"));

    // Only ID is left in the index; rebuilding then writes an empty FILESIZE and the FILEPATH
    // value "NULL".
    writeParams(f.index(), {{"ID", "3"}});
    QVERIFY(lib.rebuildSizes());
    QCOMPARE(f.indexKey("FILESIZE"), QString(""));
    QCOMPARE(f.indexKey("FILEPATH"), QString("NULL"));
}

void MediaLibraryTest::inUseMatchesWholeEntries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("used");
    // A name counts as used only when it equals a whole poster entry, not a part of one or a
    // longer name.
    QTest::newRow("picture named by a poster") << 0 << "used.png" << true;
    QTest::newRow("part of a poster's name") << 0 << "sed.png" << false;
    QTest::newRow("longer than a poster's name") << 0 << "unused.png" << false;
    QTest::newRow("video named by a poster") << 1 << "used.mp4" << true;
    // For type 1 only the video list is read, so a picture's name is not found.
    QTest::newRow("picture list not read for videos") << 1 << "used.png" << false;
}

void MediaLibraryTest::inUseMatchesWholeEntries()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, used);
    MediaFixture f;
    QCOMPARE(MediaLibrary(f.work).inUse(type, name), used);
}

void MediaLibraryTest::textUsesCountsPosters_data()
{
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("uses");
    // Entries of SLIDENAMETXT count when they equal the name with or without "TEXT/". Empty
    // entries and longer names do not, so "TEXT/a.png|TEXT/a.png|" gives 2.
    QTest::newRow("text picture another poster shows") << "TEXT/a.png|TEXT/a.png|" << "a.png" << 2;
    QTest::newRow("with and without its folder") << "TEXT/a.png|a.png|TEXT/b.png" << "a.png" << 2;
    QTest::newRow("the edited poster alone") << "TEXT/a.png||TEXT/b.png" << "a.png" << 1;
    QTest::newRow("part of a poster's name") << "TEXT/aa.png|" << "a.png" << 0;
    QTest::newRow("no poster shows a text") << "|" << "a.png" << 0;
}

void MediaLibraryTest::textUsesCountsPosters()
{
    QFETCH(QString, texts);
    QFETCH(QString, name);
    QFETCH(int, uses);
    MediaFixture f;
    QVERIFY(writeParams(f.work + "DATA/PLAYER.orvex", {{"SLIDENAMETXT", texts}}));
    QCOMPARE(MediaLibrary(f.work).textUses(name), uses);
}

void MediaLibraryTest::failedWritesIndexNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // fault picks how the journal or row is spoiled; title is the report's title, empty when no
    // report is expected.
    QTest::newRow("journal cannot be written") << "journal folder" << "IMAGE/p.png" << "FTP";
    QTest::newRow("journal cannot be created") << "journal dangling" << "IMAGE/p.png" << "CreateFile";
    QTest::newRow("NUL in the user's permission row") << "row NUL" << "IMAGE/p.png" << "FTP";
    // A NUL in the path is refused before any write, so no report is made.
    QTest::newRow("NUL in the path") << "" << QString("IMAGE/p") + QChar(0) + "q.png" << "";
}

// An add whose index or journal write failed indexes and journals nothing
// and answers false: the page then queues nothing for the server.
void MediaLibraryTest::failedWritesIndexNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, path);
    QFETCH(QString, title);
    MediaFixture f;
    f.picture("IMAGE/p.png");
    if (fault == "journal folder")
        QVERIFY(QDir().mkpath(f.journal()));
    if (fault == "journal dangling")
        QVERIFY(QFile::link(f.work + "absent/folder/INFOMEDIA.orvex", f.journal()));
    if (fault == "row NUL")
        QVERIFY(writeForeignParams(f.work + "LoginCrypt.orvex",
                                   {{"USERLIST", "agent"}, {"PLAYPERMISSION", QString("A") + QChar(0) + "B"}}));
    MediaLibrary lib(f.work);
    QVERIFY(!lib.add(0, path, "agent", ""));
    const QList<QPair<QString, QString>> errors = lib.takeReports();
    // A failed write gives exactly one report, and none for the refused path.
    QCOMPARE(errors.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty())
        QCOMPARE(errors.first().first, title);
    // The report names the journal's path.
    if (fault.startsWith("journal"))
        QVERIFY2(errors.first().second.contains(f.journal()), qPrintable(errors.first().second));
    // FILEPATH stays empty, showing the index was not left holding the picture.
    QCOMPARE(f.indexKey("FILEPATH"), QString(""));
    QCOMPARE(f.indexKey("FILECHK"), QString(""));
    QVERIFY(f.records().isEmpty());
    QVERIFY(lib.takeErrors().isEmpty());
}

void MediaLibraryTest::failedRecordKeepsRemovalAndGrantUndone_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("removal");
    QTest::newRow("removal with an unwritable journal reported as done") << "journal folder" << true;
    QTest::newRow("grant with an unwritable journal reported as done") << "journal folder" << false;
    QTest::newRow("removal with a NUL in another entry's FILECHK") << "checksum NUL" << true;
    QTest::newRow("grant of a row holding a NUL") << "row NUL" << false;
}

// As for an add: a removal or grant that the journal does not carry would
// never reach the server's index, so the index goes back and the answer is false.
void MediaLibraryTest::failedRecordKeepsRemovalAndGrantUndone()
{
    QFETCH(QString, fault);
    QFETCH(bool, removal);
    MediaFixture f;
    // The NUL sits in q.png's checksum, not in p.png's, so a removal fails even though its own
    // entry is sound.
    const QString sums = fault == "checksum NUL" ? QString("aa|b") + QChar(0) + "b" : QString("aa|bb");
    QVERIFY(writeForeignParams(f.index(), {{"FILEPATH", "IMAGE/p.png|IMAGE/q.png"},
                                           {"FILECHK", sums},
                                           {"FILESIZE", "1|2"},
                                           {"FILEPATHPERMISSION", "A|B"}}));
    if (fault == "journal folder")
        QVERIFY(QDir().mkpath(f.journal()));
    MediaLibrary lib(f.work);
    const QString row = fault == "row NUL" ? QString("A") + QChar(0) + "C" : QString("C");
    // The chosen change is refused.
    QVERIFY(!(removal ? lib.remove("IMAGE/p.png") : lib.grant("IMAGE/p.png", row)));
    QCOMPARE(lib.takeReports().size(), 1);
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/p.png|IMAGE/q.png"));
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), QString("A|B"));
    QVERIFY(f.records().isEmpty());
    // After the refusal, reloading still finds p.png first in the index.
    QVERIFY(lib.load());
    QCOMPARE(lib.indexOf("IMAGE/p.png"), 0);
}

// Entries that are no media path are never measured (a stat outside the
// media folders at each administrator login): they leave the index.
void MediaLibraryTest::rebuildSizesMeasuresOnlyMediaPaths()
{
    MediaFixture f;
    f.bytes("IMAGE/here.png", 1234);
    f.bytes("outside.bin", 4321);
    // Four entries: one inside IMAGE, one leaving it with "..", a relative path to a parent, and a
    // bare folder. Only the first is a media path.
    writeParams(f.index(), {{"FILEPATH", "IMAGE/here.png|IMAGE/../outside.bin|../../x|IMAGE/"},
                            {"FILECHK", "|||"},
                            {"FILESIZE", "1|7|8|"},
                            {"FILEPATHPERMISSION", "|||"}});
    MediaLibrary lib(f.work);
    // The kept entry's size is measured again, so 1 becomes 1234.
    QVERIFY(lib.rebuildSizes());
    QCOMPARE(f.indexKey("FILEPATH"), QString("IMAGE/here.png"));
    QCOMPARE(f.indexKey("FILESIZE"), QString("1234"));
}

void MediaLibraryTest::addKeepsListsParallel_data()
{
    QTest::addColumn<QString>("paths");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("sums");
    QTest::addColumn<QString>("sizes");
    QTest::addColumn<QString>("rowsAfter");
    QTest::addColumn<QString>("sumsAfter");
    QTest::addColumn<QString>("sizesAfter");
    // FILEPATH is empty while the other lists hold stale items. After the add each list holds only
    // the new file's values; %1 and %2 stand for its checksum and size.
    QTest::newRow("empty FILEPATH with a stale permission")
        << "" << "Z" << "OLD" << "77" << "A;B" << "%1" << "%2";
    // Each companion list has one item too many. The new file's values replace the second item
    // instead of being appended after it.
    QTest::newRow("companion lists longer than FILEPATH")
        << "IMAGE/a.png" << "X|Z" << "C1|C2" << "1|2" << "X|A;B" << "C1|%1" << "1|%2";
}

// The new file gets its own permission, checksum and size, never the
// stale entry another file left behind.
void MediaLibraryTest::addKeepsListsParallel()
{
    QFETCH(QString, paths);
    QFETCH(QString, rows);
    QFETCH(QString, sums);
    QFETCH(QString, sizes);
    QFETCH(QString, rowsAfter);
    QFETCH(QString, sumsAfter);
    QFETCH(QString, sizesAfter);
    MediaFixture f;
    const QString file = f.picture("IMAGE/p.png");
    writeParams(f.index(), {{"FILEPATH", paths}, {"FILECHK", sums}, {"FILESIZE", sizes}, {"FILEPATHPERMISSION", rows}});
    MediaLibrary lib(f.work);
    QVERIFY(lib.add(0, "IMAGE/p.png", "agent", ""));
    const QString md5 = CalculChecksum(file);
    const QString size = QString::number(QFileInfo(file).size());
    QCOMPARE(f.indexKey("FILEPATHPERMISSION"), rowsAfter);
    QCOMPARE(f.indexKey("FILECHK"), sumsAfter.arg(md5));
    QCOMPARE(f.indexKey("FILESIZE"), sizesAfter.arg(size));
    // A single record, carrying the new file's own checksum, row and size.
    QCOMPARE(f.records(), QStringList{"AJOUTER|IMAGE/p.png|" + md5 + "|A;B|" + size});
}

// The last fetch of the index failed and left none: a removal or grant is
// journalled by its path, so the server's index still learns of it.
void MediaLibraryTest::withoutIndexTheJournalCarriesThePath()
{
    MediaFixture f;
    QVERIFY(QFile::remove(f.index()));
    MediaLibrary lib(f.work);
    // With no index the removal and grant are journalled with empty checksum, row and size, as the
    // records below show.
    QVERIFY(lib.remove("IMAGE/x.png"));
    QVERIFY(lib.grant("VIDEO/y.mp4", "A;B"));
    // A bare name or a path with ".." is refused even without an index.
    QVERIFY(!lib.remove("x.png"));
    QVERIFY(!lib.remove("IMAGE/../x.png"));
    QCOMPARE(f.records(), QStringList({"SUPPRIMER|IMAGE/x.png|||", "PERMISSION|VIDEO/y.mp4||A;B|"}));
    // Journalling by path does not create the index.
    QVERIFY(!QFile::exists(f.index()));
}

void MediaLibraryTest::renewTextPoster()
{
    MediaFixture f;
    f.picture("TEXT/t.png", 64, 48);
    f.bytes("TEXT/t.txt", 12);
    MediaLibrary lib(f.work);
    // The poster is not indexed yet, so this renewal adds it, writing two records.
    QVERIFY(lib.renew(2, "TEXT/t.png", "agent", ""));
    const QString before = f.indexKey("FILECHK");
    // The files are rewritten so that the picture's checksum and the text's size differ.
    f.picture("TEXT/t.png", 200, 100, Qt::red);
    f.bytes("TEXT/t.txt", 30);
    QVERIFY(lib.renew(2, "TEXT/t.png", "agent", ""));
    const QString md5 = CalculChecksum(f.work + "TEXT/t.png");
    QCOMPARE(f.indexKey("FILEPATH"), QString("TEXT/t.png|TEXT/t.txt"));
    QCOMPARE(f.indexKey("FILECHK"), md5 + "|" + CalculChecksum(f.work + "TEXT/t.txt"));
    QVERIFY(f.indexKey("FILESIZE").endsWith("|30"));
    const QStringList records = f.records();
    // Six records: the two adds, then a removal of both files and a fresh add of both.
    QCOMPARE(records.size(), 6);
    // The removal carries the checksum taken before the rewrite.
    QVERIFY2(records.at(2).startsWith("SUPPRIMER|TEXT/t.png|" + before.section('|', 0, 0) + "|A;B|"),
             qPrintable(records.at(2)));
    QVERIFY(records.at(3).startsWith("SUPPRIMER|TEXT/t.txt|"));
    QVERIFY(records.at(4).startsWith("AJOUTER|TEXT/t.txt|") && records.at(4).endsWith("|30"));
    // The picture is added again last, with its new checksum.
    QVERIFY(records.at(5).startsWith("AJOUTER|TEXT/t.png|" + md5 + "|"));
}

void MediaLibraryTest::textPosterWhileAWorkerWrites_data()
{
    // Whose write runs on a worker while the page indexes a text poster,
    // and the index paths it leaves besides the poster's.
    QTest::addColumn<QString>("worker");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("import's commit on the worker overwrote the text poster's entry")
        << "import" << QStringList{"IMAGE/a-101010.png", "TEXT/t.png", "TEXT/t.txt"};
    QTest::newRow("deployment's merge on the worker overwrote the text poster's entry")
        << "merge" << QStringList{"IMAGE/other.png", "TEXT/t.png", "TEXT/t.txt"};
}

void MediaLibraryTest::textPosterWhileAWorkerWrites()
{
    QFETCH(QString, worker);
    QFETCH(QStringList, paths);
    MediaFixture f;
    f.picture("IMAGE/a-101010.png");
    f.picture("TEXT/t.png");
    f.bytes("TEXT/t.txt", 12);
    MediaLibrary lib(f.work);
    // The turn for the work folder is shared with lib. Whoever holds it decides whether the page
    // may write the index now.
    MediaIndexTurn *turn = MediaIndexTurn::of(f.work);
    MediaLibrary::BatchWrite batch;
    const int deployment = 0;
    // The worker is started; its write is held until the poster is saved.
    if (worker == "import") {
        // An open batch collects the import's add; takeBatch hands it over so it can be written
        // off the page's thread.
        lib.beginBatch();
        QVERIFY(lib.add(0, "IMAGE/a-101010.png", "agent", "UTILISATEUR"));
        QVERIFY(lib.mayWriteOffThread());
        batch = lib.takeBatch(true);
    } else {
        // The deployment takes the turn with its own address as owner.
        QVERIFY(turn->take(&deployment));
    }
    // While the worker holds the turn, the page may not write off its thread.
    QVERIFY(!lib.mayWriteOffThread());
    // The poster's add is still accepted and queued until the turn is free.
    QVERIFY(lib.add(2, "TEXT/t.png", "admin", "ADMIN"));
    if (worker == "import") {
        // The batch is written as the worker would, then handed back, which frees the turn.
        MediaLibrary::write(&batch);
        QVERIFY(lib.endBatch(batch));
    } else {
        // The merged index it leaves holds another console's picture.
        QVERIFY(writeParams(f.index(), {{"FILEPATH", "IMAGE/other.png"}, {"FILECHK", "X"}, {"FILESIZE", "5"},
                                        {"FILEPATHPERMISSION", ""}, {"ID", "2"}}));
        // Only the owner that took the turn releases it.
        turn->release(&deployment);
    }
    // The page's turn, once the worker's answer is taken.
    QVERIFY(lib.writeWaiting());
    QVERIFY(!lib.waiting());
    // In the order of the index the worker left, the changes made on it after.
    QStringList indexed = f.indexKey("FILEPATH").split('|');
    // The first entry is the worker's and stays first; the rest are sorted so the comparison does
    // not rest on the order of the poster's two entries.
    std::sort(indexed.begin() + 1, indexed.end());
    QCOMPARE(indexed, paths);
    // Checksums and sizes keep one item per path.
    QCOMPARE(f.indexKey("FILECHK").split('|').size(), paths.size());
    QCOMPARE(f.indexKey("FILESIZE").split('|').size(), paths.size());
    // Each change journalled once, in the order made.
    QStringList journalled;
    for (const QString &record : f.records())
        journalled << record.section('|', 0, 1);
    // The text is journalled before its picture; for the import the import's add comes first.
    QStringList expected{"AJOUTER|TEXT/t.txt", "AJOUTER|TEXT/t.png"};
    if (worker == "import")
        expected.prepend("AJOUTER|IMAGE/a-101010.png");
    QCOMPARE(journalled, expected);
    QCOMPARE(lib.takeErrors(), QStringList());
}

void MediaLibraryTest::refusedRenewKeepsTheOpenBatch_data()
{
    // What was open when a text poster's renewal was refused.
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("paths");
    QTest::addColumn<QStringList>("journalled");
    QTest::newRow("removal waiting for a deployment's index write dropped")
        << "waiting" << "TEXT/t.png|TEXT/t.txt" << QStringList{"SUPPRIMER|IMAGE/q.png"};
    QTest::newRow("import's batch dropped")
        << "import" << "TEXT/t.png|TEXT/t.txt|IMAGE/q.png|IMAGE/a.png" << QStringList{"AJOUTER|IMAGE/a.png"};
}

// The renewal of a text poster refused (a permission row the index cannot
// hold): it is told and undone alone; what the batch held is still written.
void MediaLibraryTest::refusedRenewKeepsTheOpenBatch()
{
    QFETCH(QString, open);
    QFETCH(QString, paths);
    QFETCH(QStringList, journalled);
    MediaFixture f;
    f.picture("IMAGE/a.png");
    f.picture("TEXT/t.png");
    f.bytes("TEXT/t.txt", 12);
    // admin's row is "A;B;C" while agent's holds a NUL, so only agent's renewal meets a row the
    // index cannot hold.
    QVERIFY(writeForeignParams(f.work + "LoginCrypt.orvex", {{"USERLIST", "admin|agent"},
                                                            {"PLAYPERMISSION", QString("A;B;C|A") + QChar(0) + "B"}}));
    QVERIFY(writeParams(f.index(), {{"FILEPATH", "TEXT/t.png|TEXT/t.txt|IMAGE/q.png"},
                                    {"FILECHK", "T1|T2|Q"},
                                    {"FILESIZE", "1|2|3"},
                                    {"FILEPATHPERMISSION", "A|A|A"}}));
    MediaLibrary lib(f.work);
    QVERIFY(lib.load());
    MediaIndexTurn *turn = MediaIndexTurn::of(f.work);
    const int deployment = 0;
    if (open == "waiting") {
        // The deployment holds the turn, so the removal is queued and waits.
        QVERIFY(turn->take(&deployment));
        QVERIFY(lib.remove("IMAGE/q.png"));
        QVERIFY(lib.waiting());
    } else {
        // The batch stays open, holding the add of a.png.
        lib.beginBatch();
        QVERIFY(lib.add(0, "IMAGE/a.png", "admin", "ADMIN"));
    }

    // The renewal is refused with one report that names an unreadable permission.
    QVERIFY(!lib.renew(2, "TEXT/t.png", "agent", ""));
    const QList<QPair<QString, QString>> reports = lib.takeReports();
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().second.contains("permission illisible"), qPrintable(reports.first().second));

    if (open == "waiting") {
        // The refusal leaves the queued removal in place.
        QVERIFY(lib.waiting());
        turn->release(&deployment);
        QVERIFY(lib.writeWaiting());
    } else {
        // The open batch is still committed after the refusal.
        QVERIFY(lib.commitBatch());
    }
    // Without the removal q.png leaves the index; with the batch a.png is appended. The poster's
    // entries stay in both cases.
    QCOMPARE(f.indexKey("FILEPATH"), paths);
    // The poster keeps its old checksums T1 and T2, since its renewal was undone.
    QCOMPARE(f.indexKey("FILECHK").section('|', 0, 1), QString("T1|T2"));
    QStringList records;
    for (const QString &record : f.records())
        records << record.section('|', 0, 1);
    // Only the queued removal or the batched add reached the journal.
    QCOMPARE(records, journalled);
    QVERIFY(lib.takeErrors().isEmpty());
}

QTEST_GUILESS_MAIN(MediaLibraryTest)
#include "tst_medialibrary.moc"
