// A fetched login file or box file that is another account's or box's, or
// older than what this console saw on the server, may not stand for it.
#include "BoxFileOrigin.h"
#include "BoxFileOwner.h"
#include "Checksum.h"
#include "LoginFileOrigin.h"
#include "ParamFixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

class FileOriginsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void loginFile_data();
    void loginFile();
    void boxFiles_data();
    void boxFiles();
    void boxRecordSurvivesARestart();
    void boxRecordReadWhateverItsLines_data();
    void boxRecordReadWhateverItsLines();
    void boxRecordHandedToItsOwner_data();
    void boxRecordHandedToItsOwner();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QScopedPointer<QTemporaryDir> m_owner;
    QDir m_dir;
};

namespace {

const ParamList kOurs{{"UTILISATEUR", "boss"}, {"MOTDEPASSE", "Secret12345"}, {"TYPECOMPTE", "ADMINISTRATEUR"},
                      {"USERLIST", "boss|zed"}, {"USERPASSWORD", "p1|p2"}, {"PLAYERLIST", "10234"}};

} // namespace

void FileOriginsTest::init()
{
    m_owner.reset(new QTemporaryDir);
    QVERIFY(m_owner->isValid());
    m_dir = QDir(m_owner->path());
    QVERIFY(m_dir.mkpath("TEMP") && m_dir.mkpath("DATA"));
}

void FileOriginsTest::loginFile_data()
{
    // The known file is kOurs; `seen` the copy read a moment before, `sent`
    // what this console sent (empty: none).
    QTest::addColumn<ParamList>("fetched");
    QTest::addColumn<ParamList>("seen");
    QTest::addColumn<ParamList>("sent");
    QTest::addColumn<bool>("taken");
    const ParamList withAnna = with(with(kOurs, "USERLIST", "boss|zed|anna"), "USERPASSWORD", "p1|p2|p3");
    const ParamList withoutZed = with(with(kOurs, "USERLIST", "boss"), "USERPASSWORD", "p1");
    QTest::newRow("a later state of this account's file") << withAnna << ParamList() << ParamList() << true;
    QTest::newRow("another account's file of another main user taken for this account's")
        << with(kOurs, "UTILISATEUR", "voisin") << ParamList() << ParamList() << false;
    QTest::newRow("another account's file of a main user of the same name taken for this account's")
        << with(kOurs, "MOTDEPASSE", "Autre999") << ParamList() << ParamList() << false;
    QTest::newRow("file without the main user's password taken") << ParamList{{"USERLIST", "boss"}} << ParamList()
                                                                  << ParamList() << false;
    QTest::newRow("copy lacking a user read on the server a moment before taken for the server's")
        << withoutZed << kOurs << withAnna << false;
    QTest::newRow("a user this console removed itself") << withoutZed << kOurs << withoutZed << true;
    const ParamList strangers = with(with(with(kOurs, "USERLIST", "boss|ann|ben"), "USERPASSWORD", "p1|q1|q2"),
                                     "PLAYERLIST", "55555");
    QTest::newRow("another account's file of the same main user, none of its users or boxes, taken")
        << strangers << ParamList() << ParamList() << false;
    QTest::newRow("every user replaced, a box kept: a later state")
        << with(strangers, "PLAYERLIST", "10234") << ParamList() << ParamList() << true;
    QTest::newRow("a row another console changed since, none lost")
        << with(kOurs, "PLAYERLISTNAME", "Hall") << kOurs << withAnna << true;
}

void FileOriginsTest::loginFile()
{
    QFETCH(ParamList, fetched);
    QFETCH(ParamList, seen);
    QFETCH(ParamList, sent);
    QFETCH(bool, taken);
    QVERIFY(writeParams(path("LoginCrypt.orvex"), kOurs));
    QVERIFY(writeParams(path("TEMP/LoginCrypt.orvex"), fetched));
    if (!seen.isEmpty())
        QVERIFY(writeParams(path("TEMP/seen.orvex"), seen));
    if (!sent.isEmpty())
        QVERIFY(writeParams(path("TEMP/sent.orvex"), sent));
    const QString why = LoginFileOrigin::refusal(path("TEMP/LoginCrypt.orvex"), path("LoginCrypt.orvex"),
                                                 seen.isEmpty() ? QString() : path("TEMP/seen.orvex"),
                                                 sent.isEmpty() ? QString() : path("TEMP/sent.orvex"));
    QVERIFY2(why.isEmpty() == taken, qPrintable(why));
}

void FileOriginsTest::boxFiles_data()
{
    // Seen first: 10234's list (ID 5) and record, then 10235's (ID 9).
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy"); // "own", "other box", "older", "newer", "template"
    QTest::addColumn<bool>("taken");
    QTest::newRow("another box's poster list taken for this box's") << "10234" << "PLAYER.orvex" << "other box" << false;
    QTest::newRow("another box's owner record taken for this box's") << "10234" << "INFO.orvex" << "other box" << false;
    QTest::newRow("poster list older than the one seen there taken") << "10234" << "PLAYER.orvex" << "older" << false;
    QTest::newRow("a later list of the box") << "10234" << "PLAYER.orvex" << "newer" << true;
    QTest::newRow("the box's own list") << "10234" << "PLAYER.orvex" << "own" << true;
    // Never seen here: nothing to judge by, the template all boxes start from.
    QTest::newRow("a box seen for the first time") << "10236" << "INFO.orvex" << "template" << true;
    QTest::newRow("another box's list at a box's first load taken") << "10236" << "PLAYER.orvex" << "other box"
                                                                    << false;
}

void FileOriginsTest::boxFiles()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    QFETCH(QString, copy);
    QFETCH(bool, taken);
    const QString work = m_dir.path() + '/';
    BoxFileOrigin origin(work);
    const auto list = [&](const QString &file, const QString &id, const QString &poster) {
        return writeParams(file, {{"SLIDENAMEIMAGE", poster}, {"ID", id}});
    };
    const auto info = [&](const QString &file, const QString &owner) {
        return writeParams(file, {{"NOM_PROPRIETAIRE", owner}});
    };
    QVERIFY(list(path("DATA/PLAYER.orvex"), "5", "a.png") && info(path("DATA/INFO.orvex"), "Hall"));
    QVERIFY(origin.seen("10234", path("DATA")));
    QVERIFY(list(path("DATA/PLAYER.orvex"), "9", "b.png") && info(path("DATA/INFO.orvex"), "Bar"));
    QVERIFY(origin.seen("10235", path("DATA")));
    const QString fetched = path("TEMP/" + name);
    if (name == "INFO.orvex")
        QVERIFY(info(fetched, copy == "other box" ? "Bar" : copy == "template" ? "NULL" : "Hall"));
    else
        QVERIFY(list(fetched, copy == "other box" ? "9" : copy == "older" ? "4" : copy == "newer" ? "12" : "5",
                     copy == "other box" ? "b.png" : "a.png"));
    const QString why = origin.refusalOf(box, name, fetched);
    QVERIFY2(why.isEmpty() == taken, qPrintable(why));
    if (copy == "other box")
        QCOMPARE(why, BoxFileOrigin::otherBoxText(box, name, "10235"));
}

void FileOriginsTest::boxRecordSurvivesARestart()
{
    const QString work = m_dir.path() + '/';
    QVERIFY(writeParams(path("DATA/PLAYER.orvex"), {{"ID", "7"}}));
    QVERIFY(BoxFileOrigin(work).seen("10234", path("DATA")));
    QVERIFY(writeParams(path("TEMP/PLAYER.orvex"), {{"ID", "6"}}));
    QCOMPARE(BoxFileOrigin(work).refusalOf("10234", "PLAYER.orvex", path("TEMP/PLAYER.orvex")),
             BoxFileOrigin::olderText("10234", 6, 7));
}

void FileOriginsTest::boxRecordReadWhateverItsLines_data()
{
    // `lines`: appended to the file after this console saw `box`'s list (ID 7).
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("counter");
    QTest::newRow("box name with quotes, a backslash and accents") << "Hall \"nord\" \\ é" << QByteArray() << 7;
    QTest::newRow("line with spaces and its keys in another order")
        << "10234" << QByteArray("{ \"sum\": \"0F\", \"name\": \"PLAYER.orvex\", \"id\": 9, \"box\": \"10234\" }\n") << 9;
    QTest::newRow("later line without a checksum: the file no longer seen")
        << "10234" << QByteArray("{\"box\":\"10234\",\"name\":\"PLAYER.orvex\"}\n") << 0;
    QTest::newRow("damaged line left out") << "10234" << QByteArray("{\"box\":\"10234\",\"name\":\"PLAY\n") << 7;
}

// What the file holds reads the same after a restart, whichever JSON
// writer made its lines.
void FileOriginsTest::boxRecordReadWhateverItsLines()
{
    QFETCH(QString, box);
    QFETCH(QByteArray, lines);
    QFETCH(int, counter);
    const QString work = m_dir.path() + '/';
    QVERIFY(writeParams(path("DATA/PLAYER.orvex"), {{"ID", "7"}}));
    QVERIFY(BoxFileOrigin(work).seen(box, path("DATA")));
    BoxFileOwner::of(work)->settle();
    QFile file(BoxFileOrigin::path(work));
    QVERIFY(file.open(QIODevice::Append));
    file.write(lines);
    file.close();
    const BoxFileOrigin restarted(work);
    QCOMPARE(restarted.seenCounter(box), counter);
    // The list seen there first is taken, unless a later line saw a higher counter.
    const QString why = restarted.refusalOf(box, "PLAYER.orvex", path("DATA/PLAYER.orvex"));
    QCOMPARE(why, counter > 7 ? BoxFileOrigin::olderText(box, 7, counter) : QString());
}

namespace {

// The counter of `box`'s poster list as the file alone records it.
int counterOnDisk(const QString &file, const QString &box)
{
    QFile in(file);
    int counter = 0;
    if (!in.open(QIODevice::ReadOnly))
        return -1;
    while (!in.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(in.readLine()).object();
        if (line.value("box").toString() == box && line.value("name").toString() == "PLAYER.orvex")
            counter = line.value("id").toInt();
    }
    return counter;
}

QByteArray contentOf(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

void FileOriginsTest::boxRecordHandedToItsOwner_data()
{
    // "busy": the owner's thread is still at an earlier write; "full": the
    // disk refuses the record (a file-size limit, EFBIG).
    QTest::addColumn<QString>("fault");
    QTest::newRow("box record written on the window's thread") << "busy";
    QTest::newRow("box record the full disk refused forgotten") << "full";
}

// What this console saw of a box is handed to the folder's owner: the
// window never writes the file, every reader knows the record meanwhile,
// and a record the disk refused is told and kept until a write takes it.
void FileOriginsTest::boxRecordHandedToItsOwner()
{
    QFETCH(QString, fault);
    const QString work = m_dir.path() + '/';
    const QString file = BoxFileOrigin::path(work);
    BoxFileOwner *owner = BoxFileOwner::of(work);
    QVERIFY(writeParams(path("DATA/PLAYER.orvex"), {{"ID", "5"}}));
    QVERIFY(BoxFileOrigin(work).seen("10234", path("DATA")));
    owner->settle();
    const QByteArray before = contentOf(file);
    QCOMPARE(counterOnDisk(file, "10234"), 5);

    QVERIFY(writeParams(path("DATA/PLAYER.orvex"), {{"ID", "7"}}));
    auto go = std::make_shared<QSemaphore>();
    // The owner's thread is let go whatever the row met: the process end waits for it.
    const std::shared_ptr<void> letGo(nullptr, [go](void *) { go->release(); });
    if (fault == "busy") {
        owner->post([go] {
            go->acquire();
            return QString();
        });
        QVERIFY(BoxFileOrigin(work).seen("10234", path("DATA")));
    } else {
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit limited = old;
        limited.rlim_cur = rlim_t(before.size());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        BoxFileOrigin(work).seen("10234", path("DATA"));
        owner->settle();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    // Not on the disk (no line cut short either), yet known to every reader.
    QCOMPARE(contentOf(file), before);
    QCOMPARE(BoxFileOrigin(work).seenCounter("10234"), 7);
    if (fault == "full") {
        // Told, and by the next record handed in.
        const QString failure = owner->seenFailure();
        QVERIFY(!failure.isEmpty());
        QString why;
        QVERIFY(!BoxFileOrigin(work).seen("10235", path("DATA"), &why));
        QCOMPARE(why, failure);
    }
    go->release();
    owner->settle();
    // The next write carried it.
    QCOMPARE(owner->seenFailure(), QString());
    QCOMPARE(counterOnDisk(file, "10234"), 7);
    QCOMPARE(BoxFileOrigin(work).seenCounter("10234"), 7);
}

QTEST_GUILESS_MAIN(FileOriginsTest)
#include "tst_fileorigins.moc"
