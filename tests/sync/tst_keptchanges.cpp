// What one console changed in a shared file: kept across a restart, judged
// against each fetched copy, never lost to a damaged or unwritable file.
#include "KeptChanges.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <functional>

using Change = KeptChanges::Change;
// Registered so Change and Verdict can be data-table columns and be read back with QFETCH.
Q_DECLARE_METATYPE(KeptChanges::Change)
Q_DECLARE_METATYPE(KeptChanges::Verdict)

namespace {

// Leaves `seen` at Change's own default; `extra` is empty unless given.
Change change(KeptChanges::Kind kind, const QString &key, const QString &before, const QString &after,
              const QStringList &extra = {})
{
    Change c;
    c.kind = kind;
    c.key = key;
    c.before = before;
    c.after = after;
    c.extra = extra;
    return c;
}

// Returns a copy with `seen` set, to build the expected value of a change whose sent state was
// read back.
Change seen(Change c)
{
    c.seen = true;
    return c;
}

// `write` run with the process's files limited to 64 bytes: a full disk.
bool onFullDisk(const std::function<bool()> &write)
{
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 64;
    // With SIGXFSZ ignored, a write past the 64-byte limit fails with EFBIG instead of ending the
    // process.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = write();
    // The earlier limit is restored whatever `write` returned, so the checks after it can write
    // again.
    setrlimit(RLIMIT_FSIZE, &old);
    return written;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A QVERIFY or QCOMPARE failing here returns from this helper only; the test records the failure
// and goes on.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class KeptChangesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void judge_data();
    void judge();
    void restart_data();
    void restart();
    void keepHoldsFirstState();
    void settledChangesWatched();
    void fleetSettledOneSaveEach();
    void check();
    void damagedFileSetAside();
    void damagedFileToldInTheUsersWords_data();
    void damagedFileToldInTheUsersWords();
    void failedSaveKeepsFile();
    void baseMovesAcrossRestart();
    void recordCostsOneLine();
    void unreadableJournal_data();
    void unreadableJournal();
    void failedReplaceAllKeepsNothing();
    void lineOfAnItemNoLongerKept_data();
    void lineOfAnItemNoLongerKept();
    void killBeforeTheFirstLine();

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_work;
};

void KeptChangesTest::init()
{
    // Each test gets a new temporary folder; the previous one is deleted, removing its files.
    delete m_dir;
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Ends with a slash because KeptChanges::path and the error checks join names straight onto
    // it, e.g. m_work + "TEMP/KEPT-PLAYER.orvex.json".
    m_work = m_dir->path() + QLatin1Char('/');
    QVERIFY(QDir(m_work).mkpath(QStringLiteral("TEMP")));
}

void KeptChangesTest::judge_data()
{
    // `fetched` is what the fetched copy holds for the change's key; a null QString stands for no
    // entry at all.
    QTest::addColumn<Change>("kept");
    QTest::addColumn<QString>("fetched");
    QTest::addColumn<KeptChanges::Verdict>("verdict");
    // Before "OLD", after "SENT": fetched "SENT" is Shown, "OLD" Missing, and anything else,
    // absence included, Overtaken.
    const Change list = change(KeptChanges::BoxFile, "10001/PLAYER.orvex", "OLD", "SENT", {"7"});
    QTest::newRow("box list shown") << list << QString("SENT") << KeptChanges::Shown;
    QTest::newRow("box list never landed") << list << QString("OLD") << KeptChanges::Missing;
    QTest::newRow("box list replaced by another console") << list << QString("OTHER") << KeptChanges::Overtaken;
    QTest::newRow("box folder gone") << list << QString() << KeptChanges::Overtaken;
    const Change added = change(KeptChanges::LoginRow, "USER:anna", QString(), "anna;x;1");
    QTest::newRow("added user listed") << added << QString("anna;x;1") << KeptChanges::Shown;
    QTest::newRow("added user dropped by a late upload") << added << QString() << KeptChanges::Missing;
    // QString("") is empty but not null, so it counts as a present row whose value equals `after`.
    QTest::newRow("empty row is not an absent row") << change(KeptChanges::LoginRow, "RIGHT:bob", QString(), "")
                                                    << QString("") << KeptChanges::Shown;
    QTest::newRow("absent row is not an empty row") << change(KeptChanges::LoginRow, "RIGHT:bob", QString(), "")
                                                    << QString() << KeptChanges::Missing;
    // A removal has a null `after`, so a fetched copy with no entry shows it, one still holding
    // "Hall" means it never landed, and "Bar" is a later file.
    const Change removed = change(KeptChanges::MediaRecord, "TEXT/x.png", "Hall", QString());
    QTest::newRow("removal shown") << removed << QString() << KeptChanges::Shown;
    QTest::newRow("removal undone by a late upload") << removed << QString("Hall") << KeptChanges::Missing;
    QTest::newRow("newer file of that name not removed again") << removed << QString("Bar") << KeptChanges::Overtaken;
}

void KeptChangesTest::judge()
{
    QFETCH(Change, kept);
    QFETCH(QString, fetched);
    QFETCH(KeptChanges::Verdict, verdict);
    QCOMPARE(KeptChanges::judge(kept, fetched), verdict);
}

void KeptChangesTest::restart_data()
{
    QTest::addColumn<QList<Change>>("kept");
    QTest::newRow("nothing kept") << QList<Change>{};
    QTest::newRow("one of each kind, absent states and separators")
        << QList<Change>{change(KeptChanges::BoxFile, "10001/INFO.orvex", "a", "b", {"12", "x|y"}),
                         change(KeptChanges::LoginRow, "USER:anna", QString(), "anna|Anna;x;\n1"),
                         change(KeptChanges::MediaRecord, "IMAGE/é.png", "", QString(),
                                {"SUPPRIMER", "IMAGE/é.png", "C", "Hall", "3"})};
}

void KeptChangesTest::restart()
{
    QFETCH(QList<Change>, kept);
    const QString path = KeptChanges::path(m_work, QStringLiteral("PLAYER.orvex"));
    // The kept file for a name lives in TEMP as KEPT-<name>.json.
    QCOMPARE(path, m_work + QStringLiteral("TEMP/KEPT-PLAYER.orvex.json"));
    {
        KeptChanges desk(path);
        QVERIFY(desk.load());
        for (const Change &c : kept)
            desk.keep(c);
        QString error;
        QVERIFY2(desk.save(&error), qPrintable(error));
    }
    // With nothing kept a save leaves no file; in neither case may the ".new" copy remain.
    QCOMPARE(QFile::exists(path), !kept.isEmpty());
    QVERIFY(!QFile::exists(path + QLatin1String(".new")));
    KeptChanges again(path);
    QVERIFY(again.load());
    QCOMPARE(again.changes(), kept);
}

void KeptChangesTest::keepHoldsFirstState()
{
    KeptChanges desk(KeptChanges::path(m_work, QStringLiteral("LoginCrypt.orvex")));
    desk.keep(change(KeptChanges::LoginRow, "USER:anna", QString(), "anna;1"));
    // A second keep of the same item keeps the first `before` (null here) and takes only the new
    // `after`.
    desk.keep(change(KeptChanges::LoginRow, "USER:anna", "anna;1", "anna;2"));
    // Not yet shown: the server still holds no anna as far as this console knows.
    QCOMPARE(desk.find(KeptChanges::LoginRow, "USER:anna"), change(KeptChanges::LoginRow, "USER:anna", QString(), "anna;2"));
    // Unlike keep, replace takes the whole change, `before` included.
    desk.replace(change(KeptChanges::LoginRow, "USER:anna", "anna;2", "anna;3"));
    QCOMPARE(desk.find(KeptChanges::LoginRow, "USER:anna").before, QString("anna;2"));
    // find matches kind and key together; a miss comes back as a Change with an empty key.
    QVERIFY(desk.find(KeptChanges::BoxFile, "USER:anna").key.isEmpty());
    desk.drop(KeptChanges::LoginRow, "USER:anna");
    QVERIFY(desk.isEmpty());
}

// Settled changes stay watched across a restart, the most recent first,
// until a new change of the item or an unwatch; the file never grows past
// them.
void KeptChangesTest::settledChangesWatched()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("LoginCrypt.orvex"));
    // Five more watches than kWatched, so the five oldest (u0 to u4) must leave.
    const int many = KeptChanges::kWatched + 5;
    QList<Change> all;
    {
        KeptChanges desk(path);
        QVERIFY(desk.load());
        for (int i = 0; i < many; ++i) {
            all << change(KeptChanges::LoginRow, QString("USERLIST:u%1").arg(i), QString(), "row", {"m"});
            desk.watch(all.last());
        }
        // A new change of u10 ends its watch; u11 leaves by unwatch, leaving kWatched - 2 login
        // watches.
        desk.keep(change(KeptChanges::LoginRow, "USERLIST:u10", "row", QString()));
        desk.unwatch(KeptChanges::LoginRow, "USERLIST:u11");
        // Box watches are counted apart from login watches: this one takes no place from them.
        desk.watch(change(KeptChanges::BoxFile, "10001/PLAYER.orvex", "a", "b"));
        QVERIFY(desk.save());
        QVERIFY(desk.watched(KeptChanges::LoginRow).size() == KeptChanges::kWatched - 2);
    }
    KeptChanges again(path);
    QVERIFY(again.load());
    // all.mid(5) starts at u5, so u10 sits at index 5 and u11 at 6; removing index 6 first keeps
    // u10 at index 5 for the second removal.
    QList<Change> expected = all.mid(5);
    expected.removeAt(6); // u11
    expected.removeAt(5); // u10, changed again
    QCOMPARE(again.watched(KeptChanges::LoginRow), expected);
    QCOMPARE(again.watched(KeptChanges::BoxFile).size(), 1);
    // The only change left is the keep of u10.
    QCOMPARE(again.changes().size(), 1);
    // Compacted at the load, a rewrite holds each once.
    QVERIFY(again.save());
    // At most kWatched - 2 login watches, one box watch and one change, so kWatched + 1 lines
    // leaves room for all of them once each.
    QVERIFY(contents(path).count('\n') <= KeptChanges::kWatched + 1);
}

// A fleet's check settles its boxes one save each, each list watched where
// it stands: the oldest watches leave, and the file is rewritten only once
// it holds much more than it keeps. Read back, the same watches stand.
void KeptChangesTest::fleetSettledOneSaveEach()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("BOXES"));
    // Four times kWatched boxes, so most watches must be pushed out by newer ones.
    const int boxes = 4 * KeptChanges::kWatched;
    KeptChanges desk(path);
    QVERIFY(desk.load());
    QList<Change> sent;
    for (int i = 0; i < boxes; ++i) {
        sent << seen(change(KeptChanges::BoxFile, QString("%1/PLAYER.orvex").arg(10000 + i), "old", "sent", {"4"}));
        desk.replace(sent.last());
    }
    QVERIFY(desk.save());
    // A rewrite puts a new file in place; an append keeps the one there.
    const auto fileId = [&path] {
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    int rewrites = 0;
    for (const Change &c : qAsConst(sent)) {
        const ino_t before = fileId();
        // Each box is settled at its sent state, then watched and saved, one save per box as a
        // fleet check does.
        desk.settle(c, c.after);
        desk.watch(c);
        QVERIFY(desk.save());
        rewrites += fileId() != before;
    }
    // Over 4 * kWatched saves, at most two may replace the file; all the others must append.
    QVERIFY2(rewrites <= 2, qPrintable(QString("%1 rewrites for %2 boxes").arg(rewrites).arg(boxes)));
    KeptChanges again(path);
    QVERIFY(again.load());
    QCOMPARE(again.watched(KeptChanges::BoxFile), desk.watched(KeptChanges::BoxFile));
    QCOMPARE(again.watched(KeptChanges::BoxFile).size(), KeptChanges::kWatched);
    // The newest box is the last watch.
    QCOMPARE(again.watched(KeptChanges::BoxFile).last().key, sent.last().key);
    QVERIFY(again.isEmpty());
    QString base;
    // The first box's watch was pushed out long ago, yet its known state "sent" still answers.
    QVERIFY(again.base(KeptChanges::BoxFile, sent.first().key, &base) && base == "sent");
}

void KeptChangesTest::check()
{
    KeptChanges desk(KeptChanges::path(m_work, QStringLiteral("MEDIA.orvex")));
    const Change shown = change(KeptChanges::MediaRecord, "IMAGE/a.png", QString(), "Hall");
    const Change lost = change(KeptChanges::MediaRecord, "IMAGE/b.png", QString(), "Hall");
    const Change overtaken = change(KeptChanges::MediaRecord, "IMAGE/c.png", "Hall", "Bar");
    const Change otherKind = change(KeptChanges::LoginRow, "IMAGE/a.png", "x", "y");
    for (const Change &c : {shown, lost, overtaken, otherKind})
        desk.keep(c);
    // a.png matches `after` (shown), b.png is absent where `before` is null (missing), c.png holds
    // "Entree", neither "Hall" nor "Bar" (overtaken); the LoginRow change is outside a MediaRecord
    // check.
    const QHash<QString, QString> fetched{{"IMAGE/a.png", "Hall"}, {"IMAGE/c.png", "Entree"}};
    const KeptChanges::Check found = desk.check(KeptChanges::MediaRecord, [&](const Change &c) {
        return fetched.value(c.key);
    });
    QCOMPARE(found.shown, QList<Change>{shown});
    QCOMPARE(found.missing, QList<Change>{lost});
    QCOMPARE(found.overtaken, QList<Change>{overtaken});
    // Settling is the caller's: the check itself drops nothing.
    QCOMPARE(desk.changes().size(), 4);
    // drop takes the whole list found shown; the other three stay in their order.
    desk.drop(found.shown);
    QCOMPARE(desk.changes(), (QList<Change>{lost, overtaken, otherKind}));
}

void KeptChangesTest::damagedFileSetAside()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("PLAYER.orvex"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // JSON cut off mid-key, as a write broken off would leave it.
    file.write("[{\"kind\":\"file\",\"key\":\"10001/PLAY");
    file.close();
    KeptChanges desk(path);
    QString error;
    // The load fails, names the copy set aside, starts empty and moves the file to ".damaged",
    // leaving none at `path`.
    QVERIFY(!desk.load(&error));
    QVERIFY2(error.contains(QLatin1String("TEMP/KEPT-PLAYER.orvex.json.damaged")), qPrintable(error));
    QVERIFY(desk.isEmpty());
    QVERIFY(QFile::exists(path + QLatin1String(".damaged")));
    QVERIFY(!QFile::exists(path));
}

void KeptChangesTest::damagedFileToldInTheUsersWords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The words of what the file kept, and of where to look.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("where");
    // The first line is whole; the second holds a control byte and breaks off.
    const QByteArray torn = "{\"kind\":\"row\",\"key\":\"USER:anna\",\"before\":null,\"after\":\"anna;1\"}\n"
                            "{\"kind\":\"ro\x01\n";
    QTest::newRow("damaged administration record told as machine paths, no action")
        << "LoginCrypt.orvex" << torn << "l'administration" << "dans l'administration";
    // A file holding only a newline keeps nothing and still fails the load.
    QTest::newRow("empty media record told as machine paths, no action")
        << "MEDIA.orvex" << QByteArray("\n") << "la médiathèque" << "dans la médiathèque";
    QTest::newRow("damaged record of deployed boxes told as machine paths, no action")
        << "BOXES" << torn << "déploiements d'écrans" << "les affiches des écrans";
}

void KeptChangesTest::damagedFileToldInTheUsersWords()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, what);
    QFETCH(QString, where);
    const QString path = KeptChanges::path(m_work, name);
    write(path, bytes);
    KeptChanges desk(path);
    QString error;
    QVERIFY(!desk.load(&error));
    // The user's words: what the file kept, what its loss means, what to
    // do; of the machine, only the copy's name for the support.
    QVERIFY2(!error.contains(m_work), qPrintable(error));
    QVERIFY2(error.contains(what), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Vérifiez ") + where), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("un autre poste")), qPrintable(error));
    // The copy's name is given relative to the work folder, so the folder path itself never shows.
    QVERIFY2(error.contains(QLatin1String("TEMP/KEPT-") + name + QLatin1String(".json.damaged")), qPrintable(error));
}

void KeptChangesTest::failedSaveKeepsFile()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("PLAYER.orvex"));
    KeptChanges desk(path);
    desk.keep(change(KeptChanges::BoxFile, "10001/PLAYER.orvex", "a", "b"));
    QVERIFY(desk.save());
    // A full disk: the kept file stays as it was.
    desk.keep(change(KeptChanges::BoxFile, "10002/PLAYER.orvex", QString(QChar('x')).repeated(4096), "c"));
    QString error;
    QVERIFY(!onFullDisk([&] { return desk.save(&error); }));
    QVERIFY(!error.isEmpty());
    // The failed save leaves no ".new" behind, and the earlier file still loads with its single
    // change.
    QVERIFY(!QFile::exists(path + QLatin1String(".new")));
    KeptChanges again(path);
    QVERIFY(again.load());
    QCOMPARE(again.changes().size(), 1);
}

void KeptChangesTest::baseMovesAcrossRestart()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("LoginCrypt.orvex"));
    const Change anna = change(KeptChanges::LoginRow, "USER:anna", QString(), "anna;1");
    {
        KeptChanges desk(path);
        QVERIFY(desk.load());
        desk.keep(anna);
        // A read-back that differs from `after` does not mark the change seen; the matching one at
        // the next call does.
        desk.markSeen(KeptChanges::LoginRow, "USER:anna", "anna;other");
        QVERIFY(!desk.find(KeptChanges::LoginRow, "USER:anna").seen);
        desk.markSeen(KeptChanges::LoginRow, "USER:anna", "anna;1");
        QVERIFY(desk.save());
    }
    KeptChanges desk(path);
    QVERIFY(desk.load());
    // The read-back is not forgotten by a restart: a revert is not taken for a lost send.
    QCOMPARE(desk.find(KeptChanges::LoginRow, "USER:anna"), seen(anna));
    // A further change of a seen row replaces what the server was seen holding.
    desk.keep(change(KeptChanges::LoginRow, "USER:anna", "ignored", "anna;2"));
    // `before` becomes "anna;1", the state seen on the server, not the "ignored" passed in.
    QCOMPARE(desk.find(KeptChanges::LoginRow, "USER:anna"), change(KeptChanges::LoginRow, "USER:anna", "anna;1", "anna;2"));
    // Every row reads back as "anna;2", equal to `after`, so the change is shown and settled.
    const KeptChanges::Check found = desk.check(KeptChanges::LoginRow, [](const Change &) { return QString("anna;2"); });
    desk.settle(found.shown, found);
    QVERIFY(desk.save());
    KeptChanges again(path);
    QVERIFY(again.load());
    QVERIFY(again.isEmpty());
    QString known;
    // The file is kept even with no change left, because it still records "anna;2" as the known
    // state; bob has none.
    QVERIFY(again.base(KeptChanges::LoginRow, "USER:anna", &known));
    QCOMPARE(known, QString("anna;2"));
    QVERIFY(!again.base(KeptChanges::LoginRow, "USER:bob", &known));
    QVERIFY(QFile::exists(path));
}

// One more record is one more line, whatever is kept already; a load
// compacts what the lines repeat.
void KeptChangesTest::recordCostsOneLine()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("BOXES"));
    KeptChanges desk(path);
    QVERIFY(desk.load());
    // 200 boxes kept and saved give the starting file.
    for (int i = 0; i < 200; ++i)
        desk.replace(change(KeptChanges::BoxFile, QString("%1/PLAYER.orvex").arg(10000 + i), "OLD", "SENT", {"3"}));
    QVERIFY(desk.save());
    const QByteArray before = contents(path);
    desk.replace(change(KeptChanges::BoxFile, "10000/PLAYER.orvex", "OLD", "NEWER", {"4"}));
    QVERIFY(desk.save());
    const QByteArray after = contents(path);
    // A replace of an item already kept only appends one line; every earlier byte stays.
    QVERIFY(after.startsWith(before));
    QCOMPARE(after.mid(before.size()).count('\n'), 1);
    // 200 rounds of markSeen then replace, each saved, pile up lines for one item that a load must
    // fold into one.
    for (int round = 0; round < 200; ++round) {
        desk.markSeen(KeptChanges::BoxFile, "10001/PLAYER.orvex", "SENT");
        desk.replace(change(KeptChanges::BoxFile, "10001/PLAYER.orvex", "OLD", "SENT", {"3"}));
        QVERIFY(desk.save());
    }
    const QList<Change> kept = desk.changes();
    KeptChanges again(path);
    QVERIFY(again.load());
    QCOMPARE(again.changes(), kept);
    // After the load's compaction there is one line per kept change, 200 in all.
    QCOMPARE(contents(path).count('\n'), 200);
}

void KeptChangesTest::unreadableJournal_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("read");
    QTest::addColumn<bool>("told");
    const QByteArray a = "{\"kind\":\"row\",\"key\":\"USER:anna\",\"before\":null,\"after\":\"anna;1\"}\n";
    const QByteArray b = "{\"kind\":\"row\",\"key\":\"USER:bob\",\"before\":null,\"after\":\"bob;1\"}\n";
    // a whole, then the first 20 bytes of b: a is read, b's broken tail is left out with no error.
    QTest::newRow("write cut by a kill: the rest read, nothing said") << a + b.left(20) << 1 << false;
    // The older format, one JSON array holding the whole set, is still read.
    QTest::newRow("earlier whole-set file read") << QByteArray(
        "[{\"kind\":\"row\",\"key\":\"USER:anna\",\"before\":null,\"after\":\"anna;1\"}]")
                                                << 1 << false;
    // The damaged middle line is dropped but a and b are both read, and the load reports it.
    QTest::newRow("damaged line dropped silently") << a + "{\"kind\":\"ro\x01\n" + b << 2 << true;
    QTest::newRow("empty file deleted with no word") << QByteArray() << 0 << true;
    QTest::newRow("blank file deleted with no word") << QByteArray("\n\n") << 0 << true;
}

void KeptChangesTest::unreadableJournal()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, read);
    QFETCH(bool, told);
    const QString path = KeptChanges::path(m_work, QStringLiteral("LoginCrypt.orvex"));
    // An earlier copy set aside is never written over.
    write(path + QLatin1String(".damaged"), "earlier");
    write(path, bytes);
    KeptChanges desk(path);
    QString error;
    // The load returns false exactly when the file is reported.
    QCOMPARE(desk.load(&error), !told);
    QCOMPARE(desk.changes().size(), read);
    QCOMPARE(contents(path + QLatin1String(".damaged")), QByteArray("earlier"));
    if (told) {
        // ".damaged" is taken, so the copy goes to ".damaged-2" and holds the bytes as they were.
        QVERIFY2(error.contains(QLatin1String("TEMP/KEPT-LoginCrypt.orvex.json.damaged-2")), qPrintable(error));
        QCOMPARE(contents(path + QLatin1String(".damaged-2")), bytes);
    } else {
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!QFile::exists(path + QLatin1String(".damaged-2")));
    }
    // What was read stays kept, and the next record goes after it whole.
    desk.replace(change(KeptChanges::LoginRow, "USER:zoe", QString(), "zoe;1"));
    QVERIFY(desk.save());
    KeptChanges again(path);
    QVERIFY(again.load());
    QCOMPARE(again.changes().size(), read + 1);
}

void KeptChangesTest::failedReplaceAllKeepsNothing()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("BOXES"));
    KeptChanges desk(path);
    QVERIFY(desk.load());
    const Change first = change(KeptChanges::BoxFile, "10001/PLAYER.orvex", "a", "b");
    // The first replaceAll succeeds and gives the state a failed one must leave intact.
    QVERIFY(desk.replaceAll({first}));
    QString error;
    QVERIFY(!onFullDisk([&] {
        return desk.replaceAll({change(KeptChanges::BoxFile, "10001/PLAYER.orvex", "b", "c"),
                                change(KeptChanges::BoxFile, "10002/PLAYER.orvex", "a", "b")},
                               &error);
    }));
    QVERIFY(!error.isEmpty());
    // After the failed replaceAll, memory still holds only `first`: neither new change was taken.
    QCOMPARE(desk.changes(), QList<Change>{first});
}

// A drop or a known state for an item the file no longer keeps (settled
// twice, or dropped before a later line): every other record stays, at the
// load and at the compaction it may bring.
void KeptChangesTest::lineOfAnItemNoLongerKept_data()
{
    QTest::addColumn<QByteArray>("stray");
    QTest::addColumn<int>("repeats"); // lines repeating the second record before it: a compaction
    // zoe is never kept in this file, so both lines name an item with no record.
    const QByteArray drop = "{\"kind\":\"row\",\"key\":\"USER:zoe\",\"drop\":true}\n";
    const QByteArray base = "{\"kind\":\"row\",\"key\":\"USER:zoe\",\"base\":\"zoe;1\"}\n";
    QTest::newRow("drop of an item no longer kept erased the first record") << drop << 0;
    QTest::newRow("known state of an item no longer kept erased the first record") << base << 0;
    QTest::newRow("drop of an item no longer kept lost the first record at the compaction") << drop << 40;
}

void KeptChangesTest::lineOfAnItemNoLongerKept()
{
    QFETCH(QByteArray, stray);
    QFETCH(int, repeats);
    const QString path = KeptChanges::path(m_work, QStringLiteral("LoginCrypt.orvex"));
    const Change anna = change(KeptChanges::LoginRow, "USER:anna", QString(), "anna;1");
    const Change bob = change(KeptChanges::LoginRow, "USER:bob", QString(), "bob;1");
    const QByteArray bobLine = "{\"kind\":\"row\",\"key\":\"USER:bob\",\"before\":null,\"after\":\"bob;1\"}\n";
    // With repeats at 40 the file holds anna, 41 identical bob lines, then the stray line.
    write(path, "{\"kind\":\"row\",\"key\":\"USER:anna\",\"before\":null,\"after\":\"anna;1\"}\n"
                    + bobLine.repeated(repeats + 1) + stray);
    // Loaded twice, so the second load reads whatever the first may have rewritten by compaction.
    for (int load = 0; load < 2; ++load) {
        KeptChanges desk(path);
        QString error;
        QVERIFY2(desk.load(&error), qPrintable(error));
        QCOMPARE(desk.changes(), (QList<Change>{anna, bob}));
        QCOMPARE(desk.find(KeptChanges::LoginRow, "USER:anna"), anna);
        QVERIFY(desk.find(KeptChanges::LoginRow, "USER:zoe").key.isEmpty());
    }
    QVERIFY(!QFile::exists(path + QLatin1String(".damaged")));
}

// A kill between the creation of a new kept file and its first line leaves
// no file told as damaged or empty at the next start: nothing was kept yet.
void KeptChangesTest::killBeforeTheFirstLine()
{
    const QString path = KeptChanges::path(m_work, QStringLiteral("LoginCrypt.orvex"));
    QProcess child;
    // Runs this same binary; main sends "--first-save-killed" to firstSaveKilled before any
    // QCoreApplication is made.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first-save-killed"), path});
    QVERIFY(child.waitForFinished(-1));
    // The child is expected to end by a signal, not by returning from firstSaveKilled.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    KeptChanges desk(path);
    QString error;
    QVERIFY2(desk.load(&error), qPrintable(error));
    QVERIFY(desk.isEmpty());
    QVERIFY(!QFile::exists(path + QLatin1String(".damaged")));
    // The next record goes in whole.
    desk.keep(change(KeptChanges::LoginRow, "USER:anna", QString(), "anna;1"));
    QVERIFY(desk.save());
    KeptChanges again(path);
    QVERIFY(again.load());
    QCOMPARE(again.changes().size(), 1);
}

// Run as the child of killBeforeTheFirstLine: the first save of a new kept
// file, killed by the signal of a file that may not grow at its first write.
static int firstSaveKilled(const QString &path)
{
    KeptChanges desk(path);
    desk.keep(change(KeptChanges::LoginRow, "USER:anna", QString(), "anna;1"));
    struct rlimit none;
    getrlimit(RLIMIT_FSIZE, &none);
    // With a limit of 0, the first byte written goes past it; SIGXFSZ at its default action then
    // ends the child.
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    struct rlimit noCore;
    getrlimit(RLIMIT_CORE, &noCore);
    noCore.rlim_cur = 0;
    // No core file is written for the kill.
    setrlimit(RLIMIT_CORE, &noCore);
    signal(SIGXFSZ, SIG_DFL);
    desk.save();
    // Reached only if the save wrote nothing that went past the limit.
    return 0;
}

int main(int argc, char *argv[])
{
    // Only this exact pair of arguments selects the child run; any other command line runs the
    // tests.
    if (argc == 3 && qstrcmp(argv[1], "--first-save-killed") == 0)
        return firstSaveKilled(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    KeptChangesTest test;
    // qExec gets the arguments, so the usual QtTest options and test function names work.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keptchanges.moc"
