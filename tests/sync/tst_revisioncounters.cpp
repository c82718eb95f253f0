// Revision counters of the poster list file and the media index: how a
// counter reads, the question when another console raised it, and the
// values a deployment to several boxes writes and remembers; whether a
// later list holds the posters of one sent before it.
#include "BoxFileOwner.h"
#include "Checksum.h"
#include "ClassParam.h"
#include "ParamFixture.h"
#include "PosterListRows.h"
#include "RevisionCounters.h"

#include <QDir>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

class RevisionCountersTest : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void counterOf_data();
    void counterOf();
    void downloadRemembersTheCounter_data();
    void downloadRemembersTheCounter();
    void changedByAnotherConsole_data();
    void changedByAnotherConsole();
    void severalBoxes_data();
    void severalBoxes();
    void mediaIndexCounter();
    void postersBuiltOn_data();
    void postersBuiltOn();
    void damagedPutBackLineNoFolder();
    void putBackAnswerAcrossAKill_data();
    void putBackAnswerAcrossAKill();
    void fleetPutBackRewritesTheAnswerPerBox();
    void putBackReplacedOnTheServer_data();
    void putBackReplacedOnTheServer();
    void listSentOverAnUnreadOne_data();
    void listSentOverAnUnreadOne();
    void judgeWaitsOnlyForItsBoxsCopy();

private:
    QString path(const QString &relative) const { return m_work + relative; }
    QString id(const QString &relative) const { return ClassParam().getParamCrypt(path(relative), "ID", 0); }

    QScopedPointer<QTemporaryDir> m_dir;
    QString m_work;
    ClassParam m_player;
    ClassParam m_media;
    QScopedPointer<RevisionCounters> m_counters;
    QStringList m_asked;
    bool m_answer = true;
};

void RevisionCountersTest::init()
{
    m_dir.reset(new QTemporaryDir);
    m_work = m_dir->path() + '/';
    QDir(m_work).mkpath("DATA");
    QDir(m_work).mkpath("TEMP");
    qputenv("ZOMANAGER_WORKDIR", m_dir->path().toUtf8());
    m_player = ClassParam();
    m_media = ClassParam();
    m_counters.reset(new RevisionCounters(&m_player, &m_media));
    m_counters->setWorkFolder(m_work);
    m_asked.clear();
    m_counters->setQuestion([this](const QString &text) {
        m_asked << text;
        return m_answer;
    });
}

void RevisionCountersTest::counterOf_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("counter");
    QTest::newRow("absent") << "NULL" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("not a number") << "abc" << 0;
    QTest::newRow("decimal") << "12" << 12;
    QTest::newRow("leading zero is still base 10") << "010" << 10;
}

void RevisionCountersTest::counterOf()
{
    QFETCH(QString, value);
    QTEST(RevisionCounters::counterOf(value), "counter");
}

void RevisionCountersTest::downloadRemembersTheCounter_data()
{
    QTest::addColumn<QString>("stored"); // "-": no ID key
    QTest::addColumn<int>("remembered");
    QTest::addColumn<QString>("raised");
    QTest::newRow("absent") << "-" << 0 << "1";
    QTest::newRow("empty") << "" << 0 << "1";
    QTest::newRow("abc") << "abc" << 0 << "1";
    QTest::newRow("seven") << "7" << 7 << "8";
}

void RevisionCountersTest::downloadRemembersTheCounter()
{
    QFETCH(QString, stored);
    QFETCH(int, remembered);
    QFETCH(QString, raised);
    ParamList values{{"SLIDETYPE", "IMAGE"}};
    if (stored != "-")
        values << qMakePair(QString("ID"), stored);
    QVERIFY(writeParams(path("DATA/PLAYER.orvex"), values));
    QVERIFY(writeParams(path("PLAYER.orvex"), values)); // the server copy, unchanged

    m_counters->getIDfilePlayer();
    QCOMPARE(m_counters->playerCounter(), remembered);
    QVERIFY(m_counters->checkIDfile(path("PLAYER.orvex"), m_counters->playerCounter()));
    QVERIFY(m_asked.isEmpty());

    m_counters->AjouteIDfilePlayer();
    QCOMPARE(id("DATA/PLAYER.orvex"), raised);
    QCOMPARE(m_counters->playerCounter(), raised.toInt());
    QCOMPARE(ClassParam().getParamCrypt(path("DATA/PLAYER.orvex"), "SLIDETYPE", 1), QString("IMAGE"));
    // The uploaded file is the next fetched copy: no question next time.
    QVERIFY(m_counters->checkIDfile(path("DATA/PLAYER.orvex"), m_counters->playerCounter()));
    QVERIFY(m_asked.isEmpty());
}

void RevisionCountersTest::changedByAnotherConsole_data()
{
    QTest::addColumn<QString>("fetched"); // "-": cannot be read
    QTest::addColumn<int>("remembered");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::newRow("raised elsewhere, OK") << "5" << 4 << true << true;
    QTest::newRow("raised elsewhere, Cancel") << "5" << 4 << false << true;
    QTest::newRow("unreadable copy, remembered 0") << "-" << 0 << false << false;
    QTest::newRow("unreadable copy, remembered 3") << "-" << 3 << false << true;
}

void RevisionCountersTest::changedByAnotherConsole()
{
    QFETCH(QString, fetched);
    QFETCH(int, remembered);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    if (fetched != "-")
        QVERIFY(writeParams(path("PLAYER.orvex"), {{"ID", fetched}}));
    m_answer = answer;

    const bool goOn = m_counters->checkIDfile(path("PLAYER.orvex"), remembered);
    QCOMPARE(goOn, answer || !asked);
    QCOMPARE(m_asked, asked ? QStringList{RevisionCounters::questionText()} : QStringList{});
    QCOMPARE(RevisionCounters::questionText(),
             QString("Le fichier sur le serveur n'est pas celui que ce poste y a lu ou envoyé en dernier. Voulez-vous "
                     "continuer? (✓: le fichier de ce poste remplace celui du serveur. ✗: rien n'est envoyé, le "
                     "serveur garde le sien.)"));
}

void RevisionCountersTest::severalBoxes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("selectedIndex"); // -1: not among the targets
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("remembered");
    QTest::newRow("selected box first") << "4" << 0 << QStringList{"5", "6", "7"} << 5;
    QTest::newRow("selected box last") << "4" << 2 << QStringList{"5", "6", "7"} << 7;
    // Regression: the last value was remembered, and the next deployment
    // asked about a conflict that did not exist.
    QTest::newRow("selected box in the middle") << "4" << 1 << QStringList{"5", "6", "7"} << 6;
    QTest::newRow("selected box not a target") << "4" << -1 << QStringList{"5", "6", "7"} << 4;
    QTest::newRow("no counter: every box gets 1") << "-" << 2 << QStringList{"1", "1", "1"} << 1;
}

void RevisionCountersTest::severalBoxes()
{
    QFETCH(QString, stored);
    QFETCH(int, selectedIndex);
    QFETCH(QStringList, sent);
    QFETCH(int, remembered);
    QVERIFY(writeParams(path("DATA/PLAYER.orvex"),
                        stored == "-" ? ParamList{{"SLIDETYPE", "IMAGE"}} : ParamList{{"ID", stored}}));
    m_counters->getIDfilePlayer();

    QStringList uploaded;
    for (int box = 0; box < 3; ++box) {
        m_counters->AjouteIDfilePlayer(box == selectedIndex);
        uploaded << id("DATA/PLAYER.orvex"); // what this box receives
        if (box == selectedIndex)
            QVERIFY(QFile::copy(path("DATA/PLAYER.orvex"), path("PLAYER.orvex")));
    }
    QCOMPARE(uploaded, sent);
    QCOMPARE(m_counters->playerCounter(), remembered);
    // The selected box's server copy passes the next check without a question.
    if (selectedIndex >= 0)
        QVERIFY(m_counters->checkIDfile(path("PLAYER.orvex"), m_counters->playerCounter()));
    QVERIFY(m_asked.isEmpty());
}

void RevisionCountersTest::mediaIndexCounter()
{
    QVERIFY(writeParams(path("TEMP/MEDIA.orvex"), {{"ID", "9"}, {"LISTIMAGE", "a.png"}}));
    m_counters->getIDfileMedia();
    QCOMPARE(m_counters->mediaCounter(), 9);
    m_counters->AjouteIDfileMedia();
    QTRY_COMPARE(id("TEMP/MEDIA.orvex"), QString("10"));
    QCOMPARE(m_counters->mediaCounter(), 10);
    QCOMPARE(m_counters->playerCounter(), 0);
}

void RevisionCountersTest::postersBuiltOn_data()
{
    // Each list: its posters' SLIDETYPE, SLIDEDELAY and SLIDENAMEIMAGE
    // ("-": no such key; "?": no readable file).
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("later");
    QTest::addColumn<bool>("builtOn");
    const QStringList two{"|", "8|6", "IMAGE/a.jpg|IMAGE/b.jpg"};
    QTest::newRow("the same posters") << two << two << true;
    QTest::newRow("a poster added between them, a delay edited")
        << two << QStringList{"|WIDGETHEURE|", "8|10|9", "IMAGE/a.jpg||IMAGE/b.jpg"} << true;
    QTest::newRow("another list holding one of them: replaced")
        << two << QStringList{"", "8", "IMAGE/b.jpg"} << false;
    QTest::newRow("the posters in another order: replaced")
        << two << QStringList{"|", "8|6", "IMAGE/b.jpg|IMAGE/a.jpg"} << false;
    QTest::newRow("the same picture shown by another kind of poster: replaced")
        << two << QStringList{"|WIDGETMETEO", "8|6", "IMAGE/a.jpg|IMAGE/b.jpg"} << false;
    QTest::newRow("no poster sent: any list holds it") << QStringList{"-", "-", "-"} << two << true;
    QTest::newRow("a later list without posters: replaced") << two << QStringList{"-", "-", "-"} << false;
    QTest::newRow("a later list unreadable: replaced") << two << QStringList{"?"} << false;
}

void RevisionCountersTest::postersBuiltOn()
{
    QFETCH(QStringList, sent);
    QFETCH(QStringList, later);
    QFETCH(bool, builtOn);
    const auto write = [this](const QString &name, const QStringList &posters) {
        if (posters.value(0) == "?")
            return true;
        ParamList values{{"MARK", name}};
        const char *keys[] = {"SLIDETYPE", "SLIDEDELAY", "SLIDENAMEIMAGE"};
        for (int k = 0; k < 3; ++k) {
            if (posters.value(k) != "-")
                values << qMakePair(QString(keys[k]), posters.value(k));
        }
        return writeParams(path(name), values);
    };
    QVERIFY(write("sent.orvex", sent));
    QVERIFY(write("later.orvex", later));
    QCOMPARE(PosterListRows::builtOn(path("later.orvex"), path("sent.orvex")), builtOn);
    // A list always holds its own posters.
    QVERIFY(PosterListRows::builtOn(path("sent.orvex"), path("sent.orvex")));
}

// A put-back answered before a stop is taken up at the next start; a line
// of that file damaged into a path never names a folder to take it from.
void RevisionCountersTest::damagedPutBackLineNoFolder()
{
    QFile answered(RevisionCounters::putBackAnsweredPath(m_work));
    QVERIFY(answered.open(QIODevice::WriteOnly));
    answered.write("../../DATA\n10234\n\n10235\n");
    answered.close();
    m_counters->setWorkFolder(m_work);
    QCOMPARE(m_counters->takeUnfinishedPutBacks(), QStringList({"10234", "10235"}));
}

void RevisionCountersTest::putBackAnswerAcrossAKill_data()
{
    // Five boxes answered yes, the first two taken by the put-back run, then
    // the console killed. "cut": the kill cut the run's last record short
    // (its line has no end); "refused": the disk refused the second box's
    // record, then took the next one.
    QTest::addColumn<QString>("fault");
    QTest::newRow("killed between two boxes") << "none";
    QTest::newRow("record cut by the kill glued to the next one") << "cut";
    QTest::newRow("taken record the full disk refused put back again after the restart") << "refused";
}

// What a kill between two boxes of a put-back leaves: the boxes answered
// and not taken are put back at the next start, in the order answered;
// none taken is put back twice.
void RevisionCountersTest::putBackAnswerAcrossAKill()
{
    QFETCH(QString, fault);
    const QString file = RevisionCounters::putBackAnsweredPath(m_work);
    m_counters->answerPutBack({"10231", "10232", "10233", "10234", "10235"});
    m_counters->putBackTaken({"10231"});
    if (fault == "refused") {
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit limited = old;
        limited.rlim_cur = rlim_t(QFileInfo(file).size());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        m_counters->putBackTaken({"10232"});
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        // The next record carries the refused one.
        m_counters->putBackTaken({"10233"});
    } else {
        m_counters->putBackTaken({"10232"});
    }
    if (fault == "cut") {
        QFile record(file);
        QVERIFY(record.open(QIODevice::Append));
        record.write("/1023");
        record.close();
        RevisionCounters restarted(&m_player, &m_media);
        restarted.setWorkFolder(m_work);
        // The next record after the restart, then another kill.
        restarted.answerPutBack({"10236"});
    }

    RevisionCounters restarted(&m_player, &m_media);
    restarted.setWorkFolder(m_work);
    const QStringList expected = fault == "refused" ? QStringList{"10234", "10235"}
        : fault == "cut"                            ? QStringList{"10233", "10234", "10235", "10236"}
                                                    : QStringList{"10233", "10234", "10235"};
    QCOMPARE(restarted.takeUnfinishedPutBacks(), expected);
    // All taken: nothing left on the disk.
    restarted.putBackTaken(expected);
    QVERIFY(!QFile::exists(file));
}

// A put-back to a fleet records each box taken in a line of its own: the
// file is not written whole again per box.
void RevisionCountersTest::fleetPutBackRewritesTheAnswerPerBox()
{
    const QString file = RevisionCounters::putBackAnsweredPath(m_work);
    QStringList boxes;
    for (int i = 0; i < 400; ++i)
        boxes << QString::number(20000 + i);
    m_counters->answerPutBack(boxes);
    // A rewrite puts a new file in place; a line added keeps the one there.
    const auto fileId = [&file] {
        struct stat st;
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    int rewrites = 0;
    for (int i = 0; i < boxes.size() - 1; ++i) {
        const ino_t before = fileId();
        m_counters->putBackTaken({boxes.at(i)});
        rewrites += fileId() != before;
    }
    QVERIFY2(rewrites <= 16, qPrintable(QString("%1 rewrites for %2 boxes").arg(rewrites).arg(boxes.size())));
    RevisionCounters restarted(&m_player, &m_media);
    restarted.setWorkFolder(m_work);
    QCOMPARE(restarted.takeUnfinishedPutBacks(), QStringList{boxes.last()});
}

void RevisionCountersTest::putBackReplacedOnTheServer_data()
{
    // This desk put its list (counter 2) back over another desk's (counter
    // 4), or deployed it there over that list on purpose ("over", asked and
    // continued), or as usual ("deployed"); the server then shows `now`:
    // "replaced" (the list put back over, byte for byte), "its posters"
    // (that list's posters, a delay edited), "other" (a list of other
    // posters), under `counter`.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("told"); // told as the other desk's answer to its own question, never asked
    QTest::newRow("the list replaced, put back by its desk: told") << "putback" << "replaced" << "4" << true;
    QTest::newRow("another list under the put-back's counter: told") << "putback" << "other" << "2" << true;
    QTest::newRow("the posters replaced, sent by a third desk and put back under the older counter of the desk "
                  "that had them first: asked again at every login")
        << "putback" << "its posters" << "3" << true;
    QTest::newRow("the posters replaced, deployed again above the counter replaced: asked")
        << "putback" << "its posters" << "5" << false;
    QTest::newRow("another list above the put-back's counter: asked") << "putback" << "other" << "3" << false;
    QTest::newRow("list put over another desk's on purpose, that desk's list put back: asked again, the list "
                  "flipped at every login")
        << "over" << "replaced" << "4" << true;
    QTest::newRow("list put over another desk's on purpose, that desk's posters deployed again: asked")
        << "over" << "its posters" << "5" << false;
    QTest::newRow("list deployed, set back since to the list it replaced: asked")
        << "deployed" << "replaced" << "4" << false;
}

// A put-back replaced on the server: between the same two lists, whatever
// their counters, the other desk's answer is told, not asked again. A list
// put over another desk's on purpose is the first round of the same
// exchange: that desk's own list put back is its answer.
void RevisionCountersTest::putBackReplacedOnTheServer()
{
    QFETCH(QString, how);
    QFETCH(QString, now);
    QFETCH(QString, counter);
    QFETCH(bool, told);
    const QString box = "10235";
    const auto list = [](const QString &image, const QString &delay, const QString &id) {
        return ParamList{{"SLIDETYPE", ""}, {"SLIDEDELAY", delay}, {"SLIDENAMEIMAGE", image}, {"ID", id}};
    };
    QVERIFY(writeParams(path("mine.orvex"), list("IMAGE/a.jpg|IMAGE/b.jpg", "10|10", "2")));
    QVERIFY(writeParams(path("PLAYER.orvex"), list("IMAGE/c.jpg", "10", "4"))); // the list the put-back replaced
    QString error;
    QVERIFY2(m_counters->keepSent(box, 2,
                                  {{"PLAYER.orvex", CalculChecksum(path("PLAYER.orvex")),
                                    CalculChecksum(path("mine.orvex")), path("mine.orvex"), path("PLAYER.orvex")}},
                                  &error,
                                  how == "putback" ? RevisionCounters::PutBack
                                  : how == "over"  ? RevisionCounters::Over
                                                   : RevisionCounters::Deployed),
             qPrintable(error));
    m_counters->markSeen(box, "PLAYER.orvex", CalculChecksum(path("mine.orvex")));
    BoxFileOwner::of(m_work)->settle();

    QVERIFY(QDir(m_work).mkpath("fetched"));
    QVERIFY(writeParams(path("fetched/PLAYER.orvex"),
                        list(now == "other" ? "IMAGE/d.jpg" : "IMAGE/c.jpg", now == "its posters" ? "6" : "10",
                             counter)));
    const RevisionCounters::SentVerdict verdict = m_counters->judgeSent(box, path("fetched/"));
    QCOMPARE(verdict.putBackOver, told ? QStringList{"PLAYER.orvex"} : QStringList());
    QCOMPARE(verdict.offered, told ? QStringList() : QStringList{"PLAYER.orvex"});
    QVERIFY(verdict.replaced.isEmpty());
}

void RevisionCountersTest::listSentOverAnUnreadOne_data()
{
    // This desk sent `sent` (its posters' images, "" for none) under
    // counter 1, over a list it read `over` ("damaged": no copy at hand,
    // "read": the list before it, read whole); the server then shows `now`
    // under counter 2.
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("now");
    QTest::addColumn<bool>("told");
    QTest::newRow("no poster sent over a damaged list, another desk's older list put back above its counter: "
                  "never told")
        << "damaged" << "" << "IMAGE/a.jpg" << true;
    QTest::newRow("posters sent over a damaged list, a later list holding them: built on, settled silently")
        << "damaged" << "IMAGE/b.jpg" << "IMAGE/b.jpg|IMAGE/a.jpg" << false;
    QTest::newRow("posters sent over a damaged list, a list without them above its counter: asked")
        << "damaged" << "IMAGE/b.jpg" << "IMAGE/a.jpg" << true;
    QTest::newRow("no poster sent over a list read, a later list above its counter: built on, settled silently")
        << "read" << "" << "IMAGE/a.jpg" << false;
}

// A list sent over one this desk could not read took a counter of its own
// knowledge, below what the box may have held before: a list that comes
// back above it is built on it only when it holds its posters.
void RevisionCountersTest::listSentOverAnUnreadOne()
{
    QFETCH(QString, over);
    QFETCH(QString, sent);
    QFETCH(QString, now);
    QFETCH(bool, told);
    const QString box = "10234";
    const auto list = [](const QString &images, const QString &id) {
        const int count = images.isEmpty() ? 0 : images.count('|') + 1;
        ParamList values{{"ID", id}};
        if (count > 0)
            values << qMakePair(QString("SLIDETYPE"), QString(count - 1, '|'))
                   << qMakePair(QString("SLIDEDELAY"), QString("10|").repeated(count).chopped(1))
                   << qMakePair(QString("SLIDENAMEIMAGE"), images);
        return values;
    };
    QVERIFY(writeParams(path("mine.orvex"), list(sent, "1")));
    QString before;
    if (over == "read") {
        QVERIFY(writeParams(path("PLAYER.orvex"), list("IMAGE/c.jpg", "0")));
        before = CalculChecksum(path("PLAYER.orvex"));
    }
    QString error;
    QVERIFY2(m_counters->keepSent(box, 1,
                                  {{"PLAYER.orvex", before, CalculChecksum(path("mine.orvex")), path("mine.orvex"),
                                    path("PLAYER.orvex")}},
                                  &error),
             qPrintable(error));
    m_counters->markSeen(box, "PLAYER.orvex", CalculChecksum(path("mine.orvex")));
    BoxFileOwner::of(m_work)->settle();

    QVERIFY(QDir(m_work).mkpath("fetched"));
    QVERIFY(writeParams(path("fetched/PLAYER.orvex"), list(now, "2")));
    const RevisionCounters::SentVerdict verdict = m_counters->judgeSent(box, path("fetched/"));
    QCOMPARE(verdict.offered, told ? QStringList{"PLAYER.orvex"} : QStringList());
    QVERIFY(verdict.replaced.isEmpty());
    QVERIFY(verdict.putBackOver.isEmpty());
}

// The login's check judges box after box while the box files' owner is
// still removing the copies of the boxes judged before (a fleet's, on a
// loaded disk): a judge waits for its own box's copy, never for the rest.
void RevisionCountersTest::judgeWaitsOnlyForItsBoxsCopy()
{
    QVERIFY(QDir(m_work).mkpath("other"));
    QVERIFY(writeParams(path("sent.orvex"), {{"SLIDETYPE", "IMAGE"}, {"ID", "4"}}));
    QVERIFY(writeParams(path("other/PLAYER.orvex"), {{"SLIDETYPE", "VIDEO"}, {"ID", "5"}}));
    const QString sum = CalculChecksum(path("sent.orvex"));
    const auto send = [&](const QString &box) {
        QString error;
        QVERIFY2(m_counters->keepSent(box, 4, {{"PLAYER.orvex", QString(), sum, path("sent.orvex")}}, &error),
                 qPrintable(error));
        m_counters->markSeen(box, "PLAYER.orvex", sum);
    };
    send("10417");
    BoxFileOwner *owner = BoxFileOwner::of(m_work);
    owner->settle();
    // The owner busy with other boxes' files until let go (or, should a
    // judge wait for it, until its own time runs out).
    QSemaphore letGo;
    QFuture<QString> busy = owner->post([&letGo] {
        letGo.tryAcquire(1, 20000);
        return QString();
    });
    send("10418");

    // Replaced there since it was seen, its copy whole: offered back.
    QCOMPARE(m_counters->judgeSent("10417", path("other/")).offered, QStringList{"PLAYER.orvex"});
    QVERIFY2(!busy.isFinished(), "the judge of one box waited for the owner's other work");
    letGo.release();
    // Its copy handed in behind that work: judged once it is written.
    QCOMPARE(m_counters->judgeSent("10418", path("other/")).offered, QStringList{"PLAYER.orvex"});
}

QTEST_GUILESS_MAIN(RevisionCountersTest)
#include "tst_revisioncounters.moc"
