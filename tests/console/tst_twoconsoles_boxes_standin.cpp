// Two whole consoles on one account on the stand-in deploy one box, one of
// them on a slow link: its list lands after the other console was told its
// success. The console whose list was replaced is told by the box's name at
// its next login, after a restart in the same work folder, without
// selecting the box. What a console saw of each box survives its logins,
// and a deployment chosen before the login's check reached its boxes asks
// about the list another console put there. A list that replaced a
// console's, whatever its counter, is named to that console; one whose
// counter is below what a console saw there is loaded and deployed over.
#include "BoxDesks.h"
#include "Checksum.h"
#include "FetchedFileCheck.h"
#include "HttpFileApi.h"
#include "KeptChanges.h"
#include "ResultTexts.h"
#include "../transfer/SequenceFixture.h"

#include <QRegularExpression>
#include <QtTest>

class TwoConsolesBoxesTest : public QObject, protected BoxDesks
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void replacedListToldAtLogin();
    void whatTheDeskSawKeptAcrossLogins();
    void deploymentChosenBeforeTheLoginCheckReachedItsBox();
    void replacedByADeploymentToSeveralBoxes_data();
    void replacedByADeploymentToSeveralBoxes();
    void overwrittenOnPurposeThenDeployedAgain();
    void putBackAnswered_data();
    void putBackAnswered();
    void listStoredShort_data();
    void listStoredShort();
    void listStoredShortByTheOtherDesk();
    void replacedAfterTheLoginSettledIt();
    void deployedWhileAPutBackGoes();
    void killedAfterPutBackAnswered_data();
    void killedAfterPutBackAnswered();
    void listBelowTheCounterSeen_data();
    void listBelowTheCounterSeen();
    void putBackOfAListNamingAPictureRemovedSince();
};

void TwoConsolesBoxesTest::initTestCase()
{
    ZO_NEED_DESKS();
    QVERIFY(openDesks(this, "boxes"));
}

void TwoConsolesBoxesTest::cleanupTestCase()
{
    closeDesks();
}

void TwoConsolesBoxesTest::replacedListToldAtLogin()
{
    QVERIFY(select(m_a, "10234"));
    QVERIFY(select(m_b, "10234"));
    m_dialogs.clear();
    // Once A's list is on its way, B deploys the box and is told its
    // success; then A's upload, held by the stand-in, lands over B's list.
    const QString list = m_account + "/10234/PLAYER.orvex";
    bool held = false;
    bool otherDeployed = false;
    const QMetaObject::Connection hold =
        connect(m_a.panel()->httpFileApi(), &HttpFileApi::signalStatusLabel, this, [&](const QString &text) {
            if (held || text != "Envoi du fichier PLAYER.orvex...")
                return;
            held = true;
            otherDeployed = deploy(m_b, "10234") && StandIn::fault("/zobox/upload.php", "delay", list, 1, 800);
        });
    QVERIFY(deploy(m_a, "10234"));
    disconnect(hold);
    QVERIFY(held && otherDeployed);
    QCOMPARE(m_dialogs, (QStringList{"B: " + kSuccess, "A: " + kSuccess}));
    QCOMPARE(ClassParam().getParamCrypt(server("10234/PLAYER.orvex"), "MARK", 0), QString("A"));

    // B quits and starts again in its work folder: told at its login, by
    // the box's name, once, with the choice to put its list back (declined).
    m_b.window.reset();
    QVERIFY(start(m_b));
    QVERIFY2(m_dialogs.size() == 3, qPrintable(m_dialogs.join('\n')));
    QVERIFY2(m_dialogs.last().startsWith("B: " + BoxFolderDownload::replacedHead("10234", "PLAYER.orvex") + ".\n")
                 && m_dialogs.last().contains(putBackQuestion()),
             qPrintable(m_dialogs.last()));
    QCOMPARE(ClassParam().getParamCrypt(server("10234/PLAYER.orvex"), "MARK", 0), QString("A"));
    // Told: nothing left for the selection to tell again (what the server
    // showed stays as what B knows of the box).
    KeptChanges kept(KeptChanges::path(m_b.work + "/", "BOXES"));
    QVERIFY(kept.load());
    QVERIFY(kept.isEmpty());
    QVERIFY(select(m_b, "10234"));
    QVERIFY2(m_dialogs.size() == 3, qPrintable(m_dialogs.join('\n')));
    StandIn::reset("/10234/");
}



void TwoConsolesBoxesTest::whatTheDeskSawKeptAcrossLogins()
{
    // A saw both boxes' lists, and refused a medium once.
    QVERIFY(select(m_a, "10235"));
    QVERIFY(select(m_a, "10234"));
    const QString refused = m_a.work + "/TEMP/REFUSED-MEDIA.txt";
    SequenceFixture::writeFile(refused, "Medias/refused.png|0|1\n");
    const QByteArray other = SequenceFixture::readFile(server("10235/PLAYER.orvex"));
    QVERIFY(other != SequenceFixture::readFile(server("10234/PLAYER.orvex")));

    // A restarts: its login keeps what it saw. A replica then answers
    // 10235's list once for 10234's: never taken for 10234's list.
    m_a.window.reset();
    QVERIFY(start(m_a));
    QVERIFY(QFile::exists(m_a.work + "/TEMP/SEEN-BOXES.json"));
    QCOMPARE(SequenceFixture::readFile(refused), QByteArray("Medias/refused.png|0|1\n"));
    const QString list = m_account + "/10234/PLAYER.orvex";
    QVERIFY(StandIn::fault("/zobox/" + list, "replica", list, 1, 0, m_account + "/10235/PLAYER.orvex"));
    QVERIFY(load(m_a, "10234"));
    StandIn::reset(list);
    QVERIFY(SequenceFixture::readFile(m_a.work + "/DATA/PLAYER.orvex") != other);
    QFile::remove(refused);
}

void TwoConsolesBoxesTest::deploymentChosenBeforeTheLoginCheckReachedItsBox()
{
    // A deploys 10234 and 10235; B then replaces 10235's list on purpose.
    QVERIFY(select(m_a, "10235"));
    QVERIFY(select(m_a, "10234"));
    QVERIFY(deploy(m_a, QStringList{"10234", "10235"}));
    QVERIFY(select(m_b, "10235"));
    QVERIFY(deploy(m_b, "10235"));
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("B"));
    const QByteArray others = SequenceFixture::readFile(server("10235/PLAYER.orvex"));

    // A restarts; its login's check is held on 10235 while A chooses both
    // boxes again, then goes on (the offer to put A's list back declined).
    m_a.window.reset();
    const QString list = m_account + "/10235/PLAYER.orvex";
    QVERIFY(StandIn::fault("/zobox/" + list, "hold", list));
    QVERIFY(startUnchecked(m_a));
    QVERIFY(QTest::qWaitFor([&] { return !StandIn::armed(list); }, 30000));
    QVERIFY(select(m_a, "10234"));
    m_dialogs.clear();
    m_continueOverChanged = false;
    QVERIFY(deploy(m_a, QStringList{"10234", "10235"}, [&] { return StandIn::release("hold", list); }));
    m_continueOverChanged = true;
    QVERIFY(QTest::qWaitFor([&] { return !m_a.panel()->loginSequence()->checkingBoxes(); }, 30000));

    // B's list is named in the deployment's one question (declined): nothing sent.
    QVERIFY2(m_dialogs.contains("A: " + BoxDeployment::changedText(QStringList{"10235"})),
             qPrintable(m_dialogs.join('\n')));
    QCOMPARE(SequenceFixture::readFile(server("10235/PLAYER.orvex")), others);
    StandIn::reset(list);
}

void TwoConsolesBoxesTest::replacedByADeploymentToSeveralBoxes_data()
{
    // How B hears of it: its next selection of the box, or its next login.
    QTest::addColumn<bool>("login");
    QTest::newRow("list replaced by a deployment to several boxes taken for work built on it at the selection")
        << false;
    QTest::newRow("list replaced by a deployment to several boxes taken for work built on it at the login") << true;
}

void TwoConsolesBoxesTest::replacedByADeploymentToSeveralBoxes()
{
    QFETCH(bool, login);
    // A knows 10235's list; B then deploys there a list with a poster of its own.
    QVERIFY(select(m_a, "10235"));
    QVERIFY(select(m_b, "10235"));
    QVERIFY(poster(m_b, "WIDGETMETEO"));
    QVERIFY(deploy(m_b, "10235"));
    const int bs = counter(server("10235/PLAYER.orvex"));

    // A deploys 10234's list, deployed many times more than 10235's, to
    // 10234 and 10235: asked about B's list, goes on.
    QVERIFY(ClassParam().setParamCrypt(server("10234/PLAYER.orvex"), "ID", QString::number(bs + 10)));
    QVERIFY(select(m_a, "10234"));
    m_dialogs.clear();
    QVERIFY(deploy(m_a, QStringList{"10234", "10235"}));
    // Another desk is named when A saw a list of its own there, in the row before.
    const QRegularExpression why("(?<=Ces écrans ).*?(?=: 1)");
    QCOMPARE(m_dialogs.size(), 2);
    QCOMPARE(QString(m_dialogs.first()).remove(why), QString("A: " + BoxDeployment::changedText({"10235"})).remove(why));
    QCOMPARE(m_dialogs.last(), "A: " + kSuccess);
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("A"));
    QVERIFY(counter(server("10235/PLAYER.orvex")) > bs + 10);

    // B is told by the box's name, once, and offered its list back (declined).
    m_dialogs.clear();
    if (login) {
        m_b.window.reset();
        QVERIFY(start(m_b));
        QVERIFY(told(1));
    }
    QVERIFY(select(m_b, "10235"));
    QVERIFY(told(1));
    QCOMPARE(m_dialogs, QStringList{offer("B", "10235", {"bienvenue.jpg", "WIDGETHEURE"})});
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("A"));
}

void TwoConsolesBoxesTest::overwrittenOnPurposeThenDeployedAgain()
{
    // B loads 10235; A then deploys there a list with a poster of its own.
    QVERIFY(select(m_b, "10235"));
    QVERIFY(select(m_a, "10235"));
    QVERIFY(poster(m_a, "WIDGETHEURE"));
    QVERIFY(deploy(m_a, "10235"));

    // B puts its list over A's on purpose (asked, OK), then deploys it again.
    m_dialogs.clear();
    QVERIFY(deploy(m_b, "10235"));
    QCOMPARE(m_dialogs, (QStringList{"B: " + BoxDeployment::changedText({"10235"}), "B: " + kSuccess}));
    QVERIFY(deploy(m_b, "10235"));
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("B"));

    // A's next login names the box and offers A's list back (declined).
    m_a.window.reset();
    m_dialogs.clear();
    QVERIFY(start(m_a));
    QVERIFY(told(1));
    QCOMPARE(m_dialogs, QStringList{offer("A", "10235", {"bienvenue.jpg", "WIDGETHEURE"})});
    // A's load of B's list is no older copy: it arrives, nothing asked.
    QVERIFY(TwoDesks::select(m_a, "10235"));
    QCOMPARE(m_dialogs, QStringList{offer("A", "10235", {"bienvenue.jpg", "WIDGETHEURE"})});
    QCOMPARE(ClassParam().getParamCrypt(m_a.work + "/DATA/PLAYER.orvex", "MARK", 0), QString("B"));
}

void TwoConsolesBoxesTest::putBackAnswered_data()
{
    // B's answer, were it asked, when A's put-back replaced the list B put there on purpose.
    QTest::addColumn<bool>("bPutsBack");
    // Then a third desk puts back its own older list (its counter below A's) over A's put-back.
    QTest::addColumn<bool>("thirdPutsBack");
    QTest::newRow("list put back over a desk's deliberate one: that desk never told") << false << false;
    QTest::newRow("two desks putting their lists back: flipped at every login") << true << false;
    QTest::newRow("a put-back replaced by a third desk's put-back of its own list: asked again, flipped at every "
                  "login")
        << false << true;
}

void TwoConsolesBoxesTest::putBackAnswered()
{
    QFETCH(bool, bPutsBack);
    QFETCH(bool, thirdPutsBack);
    // A deploys 10235; B, which loaded it before, puts its own list over
    // A's on purpose, and logs in once more (its list shown there).
    const QByteArray third = SequenceFixture::readFile(server("10235/PLAYER.orvex"));
    const int thirdCounter = counter(server("10235/PLAYER.orvex"));
    QVERIFY(select(m_b, "10235"));
    QVERIFY(poster(m_b, "WIDGETMETEO"));
    QVERIFY(select(m_a, "10235"));
    QVERIFY(poster(m_a, "WIDGETHEURE"));
    QVERIFY(deploy(m_a, "10235"));
    QVERIFY(deploy(m_b, "10235"));
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("B"));
    m_dialogs.clear();
    QVERIFY(relogin(m_b));
    QCOMPARE(m_dialogs, QStringList{});

    // A's login offers A's list back: "Oui".
    m_putBackYes = QStringList{"A", bPutsBack ? "B" : ""};
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, (QStringList{offer("A", "10235", {"bienvenue.jpg"}), "A: " + kSuccess}));
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("A"));

    // B is told at its next login, once: A's answer to its own question,
    // between the two lists B chose between before it deployed. Not asked,
    // whatever B would answer: the list stays A's.
    m_dialogs.clear();
    QVERIFY(relogin(m_b));
    QCOMPARE(m_dialogs, QStringList{"B: " + ResultTexts::putBackOverText("10235")});
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("A"));

    // The list that stood before A's deployment, its counter below A's, as
    // a third desk's put-back of it leaves it.
    if (thirdPutsBack) {
        QVERIFY(counter(server("10235/PLAYER.orvex")) > thirdCounter);
        SequenceFixture::writeFile(server("10235/PLAYER.orvex"), third);
    }

    // A put its list back: told that the third desk put its own back over it, not asked.
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, thirdPutsBack ? QStringList{"A: " + ResultTexts::putBackOverText("10235")} : QStringList{});

    // Settled: a further login and selection of each asks nothing, sends nothing.
    const QByteArray settled = SequenceFixture::readFile(server("10235/PLAYER.orvex"));
    m_dialogs.clear();
    QVERIFY(relogin(m_b));
    QVERIFY(relogin(m_a));
    QVERIFY(TwoDesks::select(m_a, "10235"));
    QVERIFY(TwoDesks::select(m_b, "10235"));
    QCOMPARE(m_dialogs, QStringList{});
    QCOMPARE(SequenceFixture::readFile(server("10235/PLAYER.orvex")), settled);
    m_putBackYes.clear();
}

void TwoConsolesBoxesTest::listStoredShort_data()
{
    // Where A meets its list damaged on the server: its login's check, or its selection of the box.
    QTest::addColumn<bool>("atLogin");
    QTest::newRow("list stored short met at the selection: never sent again, the box refused for good") << false;
    QTest::newRow("list stored short met at the login: never sent again, the box refused for good") << true;
}

// A's list of 10234 is stored cut short: its read-back, answered damaged,
// says it will be checked later. The next time A meets that damaged list it
// sends again the list it kept; B then loads A's list.
void TwoConsolesBoxesTest::listStoredShort()
{
    QFETCH(bool, atLogin);
    const QString list = server("10234/PLAYER.orvex");
    QVERIFY(select(m_a, "10234"));
    QVERIFY(StandIn::fault("/zobox/upload.php", "shortstore", "10234/PLAYER.orvex", 1));
    m_dialogs.clear();
    QVERIFY(deploy(m_a, "10234"));
    StandIn::reset("10234/PLAYER.orvex");
    QVERIFY2(!FetchedFileCheck::problem(list).isEmpty(), "the fault left the server's list whole");
    QVERIFY2(m_dialogs.size() == 1 && m_dialogs.first().contains("Elle sera vérifiée"),
             qPrintable(m_dialogs.join(" / ")));

    m_dialogs.clear();
    MachineResult loaded;
    if (atLogin)
        QVERIFY(relogin(m_a));
    else
        QVERIFY(TwoDesks::select(m_a, "10234", &loaded));
    QVERIFY2(FetchedFileCheck::problem(list).isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(ClassParam().getParamCrypt(list, "MARK", 0), QString("A"));
    QCOMPARE(m_dialogs, QStringList{"A: " + ResultTexts::resentText("10234", !atLogin)});
    QVERIFY(atLogin || (loaded.done() && ClassParam().getParamCrypt(m_a.work + "/DATA/PLAYER.orvex", "MARK", 0) == "A"));

    // B loads A's list; a further login of A says nothing and sends nothing.
    m_dialogs.clear();
    QVERIFY(TwoDesks::select(m_b, "10234", &loaded));
    QVERIFY(loaded.done());
    const QByteArray settled = SequenceFixture::readFile(list);
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, QStringList{});
    QCOMPARE(SequenceFixture::readFile(list), settled);
}

// A's list of 10234 is stored cut short. B, which did not send it, loads
// the box without its list (told so) and deploys over the damaged list once
// asked; A's next login names the box as replaced and sends nothing over
// B's list.
void TwoConsolesBoxesTest::listStoredShortByTheOtherDesk()
{
    const QString list = server("10234/PLAYER.orvex");
    QVERIFY(select(m_a, "10234"));
    QVERIFY(StandIn::fault("/zobox/upload.php", "shortstore", "10234/PLAYER.orvex", 1));
    QVERIFY(deploy(m_a, "10234"));
    StandIn::reset("10234/PLAYER.orvex");
    QVERIFY2(!FetchedFileCheck::problem(list).isEmpty(), "the fault left the server's list whole");

    // Regression: B's load was refused, and every deployment of B to the box after it, until A logged in again.
    m_dialogs.clear();
    MachineResult loaded;
    QVERIFY(TwoDesks::select(m_b, "10234", &loaded));
    QVERIFY2(loaded.done(), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(m_dialogs, QStringList{"B: " + ResultTexts::damagedListText("10234")});
    QCOMPARE(QFileInfo(m_b.work + "/DATA/PLAYER.orvex").size(), 0); // an empty list in the damaged one's place
    QVERIFY(mark(m_b));
    m_dialogs.clear();
    QVERIFY(deploy(m_b, "10234"));
    QCOMPARE(m_dialogs, (QStringList{"B: " + BoxDeployment::damagedText({"10234"}), "B: " + kSuccess}));
    QVERIFY(FetchedFileCheck::problem(list).isEmpty());
    QCOMPARE(ClassParam().getParamCrypt(list, "MARK", 0), QString("B"));

    // A's resend does not go over B's list: A is told its list was replaced.
    const QByteArray bs = SequenceFixture::readFile(list);
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, QStringList{"A: " + SentBoxesCheck::messageText({qMakePair(QString("10234"),
                                                                                  QString("PLAYER.orvex"))})});
    QCOMPARE(SequenceFixture::readFile(list), bs);
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QVERIFY(relogin(m_b));
    QCOMPARE(m_dialogs, QStringList{});
    QCOMPARE(SequenceFixture::readFile(list), bs);
}

// A's list of 10234 is shown at A's login, which settles it; B, which
// loaded the box before, then puts its own list over A's on purpose. A's
// next login names the box once; a further one says nothing.
void TwoConsolesBoxesTest::replacedAfterTheLoginSettledIt()
{
    QVERIFY(select(m_b, "10234"));
    QVERIFY(select(m_a, "10234"));
    QVERIFY(deploy(m_a, "10234"));
    QVERIFY(relogin(m_a));
    m_dialogs.clear();
    QVERIFY(deploy(m_b, "10234"));
    QCOMPARE(ClassParam().getParamCrypt(server("10234/PLAYER.orvex"), "MARK", 0), QString("B"));
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, QStringList{"A: " + SentBoxesCheck::messageText({qMakePair(QString("10234"),
                                                                                  QString("PLAYER.orvex"))})});
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, QStringList{});
}

// B's list of 10234 is replaced by A's; B's selection offers it back
// ("Oui"), and while that put-back's upload is held B deploys what it loaded
// to 10234 and 10235: the put-back ends first, then the deployment sends
// B's new list to both before its success is told.
void TwoConsolesBoxesTest::deployedWhileAPutBackGoes()
{
    QVERIFY(select(m_a, "10234"));
    QVERIFY(poster(m_a, "WIDGETHEURE"));
    QVERIFY(select(m_b, "10234"));
    QVERIFY(poster(m_b, "WIDGETMETEO"));
    QVERIFY(deploy(m_b, "10234"));
    QVERIFY(deploy(m_a, "10234"));
    QCOMPARE(ClassParam().getParamCrypt(server("10234/PLAYER.orvex"), "MARK", 0), QString("A"));
    const QString match = "10234/PLAYER.orvex";
    QVERIFY(StandIn::fault("/zobox/upload.php", "hold", match, 1));
    m_putBackYes = QStringList{"B"};
    m_dialogs.clear();
    QListWidget *groups = m_b.panel()->findChild<QListWidget *>("groupList");
    QListWidget *screens = m_b.panel()->findChild<QListWidget *>("screensList");
    screens->setCurrentItem(nullptr);
    for (int g = 0; g < groups->count() && screens->findItems("10234", Qt::MatchExactly).isEmpty(); ++g)
        groups->setCurrentRow(g);
    screens->setCurrentItem(screens->findItems("10234", Qt::MatchExactly).value(0));
    // The load is over and the put-back's list on its way, held.
    QVERIFY2(QTest::qWaitFor([&] { return !StandIn::armed(match); }, 40000), qPrintable(m_dialogs.join('\n')));
    QVERIFY(!m_b.panel()->boxDownload()->running());
    // Regression: the deployment took the put-back's place, sent its kept copies and was told stored.
    QVERIFY(ClassParam().setParamCrypt(m_b.work + "/DATA/PLAYER.orvex", "MARK", "B2"));
    m_boxes = QStringList{"10234", "10235"};
    m_b.panel()->slotDeploiement();
    QVERIFY(StandIn::release("hold", match));
    QVERIFY(QTest::qWaitFor([&] {
        return !m_b.panel()->boxDeployment()->running() && ModalAnswerer::openDialogs().isEmpty();
    }, 60000));
    StandIn::reset(match);
    m_putBackYes.clear();
    // The list loaded is A's; the server's, once put back, B's own older one: asked before it is replaced,
    // named as B's own put-back (regression: said to be another list than the one B sent there last).
    QVERIFY2(m_dialogs.size() == 4, qPrintable(m_dialogs.join('\n')));
    QVERIFY2(m_dialogs.first().startsWith("B: Votre dernier déploiement")
                 && m_dialogs.first().contains(putBackQuestion()),
             qPrintable(m_dialogs.first()));
    QCOMPARE(m_dialogs.mid(1), (QStringList{"B: " + kSuccess,
                                            "B: " + BoxDeployment::changedText({"10234"}, {}, {"10234"}),
                                            "B: " + kSuccess}));
    QCOMPARE(ClassParam().getParamCrypt(server("10234/PLAYER.orvex"), "MARK", 0), QString("B2"));
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("B2"));
}

void TwoConsolesBoxesTest::killedAfterPutBackAnswered_data()
{
    QTest::addColumn<bool>("quit"); // the window quit with the user's "Oui"; else killed
    QTest::newRow("killed: the restart forgot the answer and dropped the only copy of the desk's list") << false;
    QTest::newRow("quit: the answer dropped, the restart reminding to deploy again, which sends the server's list")
        << true;
}

// A's list of 10235, replaced by B's on purpose, is offered back at A's
// login: "Oui", and A is killed, or quit, while the put-back fetches the
// list, before it keeps anything. After a restart A's list goes back, told
// once; nothing is asked again and a further login says nothing.
void TwoConsolesBoxesTest::killedAfterPutBackAnswered()
{
    QFETCH(bool, quit);
    QVERIFY(select(m_b, "10235"));
    QVERIFY(select(m_a, "10235"));
    QVERIFY(poster(m_a, "WIDGETHEURE"));
    QVERIFY(deploy(m_a, "10235"));
    QVERIFY(deploy(m_b, "10235"));
    const QString list = m_account + "/10235/PLAYER.orvex";
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("B"));

    m_putBackYes = QStringList{"A"};
    m_holdAfterYes = list;
    m_dialogs.clear();
    m_a.window.reset();
    QVERIFY(start(m_a));
    QVERIFY(QTest::qWaitFor([&] { return m_holdAfterYes.isEmpty() && !StandIn::armed(list); }, 60000));
    if (quit) {
        QMetaObject::invokeMethod(m_a.window.get(), "close", Qt::QueuedConnection);
        QVERIFY(QTest::qWaitFor(
            [&] { return !m_a.window->isVisible() && ModalAnswerer::openDialogs().isEmpty(); }, 30000));
    }
    m_a.window.reset();
    QVERIFY(StandIn::release("hold", list));
    StandIn::reset(list);
    m_putBackYes.clear();
    QCOMPARE(m_dialogs.size(), quit ? 2 : 1);
    QVERIFY2(m_dialogs.first().startsWith("A: Votre dernier déploiement"), qPrintable(m_dialogs.first()));
    if (quit)
        QVERIFY2(m_dialogs.last().startsWith("A: Voulez-vous vraiment quitter?")
                     && m_dialogs.last().endsWith("sera remise à la prochaine connexion pour: 10235."),
                 qPrintable(m_dialogs.last()));

    // Regression: the restart forgot the answer and dropped the only copy of A's list.
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, QStringList{"A: " + kSuccess});
    QCOMPARE(ClassParam().getParamCrypt(server("10235/PLAYER.orvex"), "MARK", 0), QString("A"));
    const QByteArray put = SequenceFixture::readFile(server("10235/PLAYER.orvex"));
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QCOMPARE(m_dialogs, QStringList{});
    QCOMPARE(SequenceFixture::readFile(server("10235/PLAYER.orvex")), put);
}

void TwoConsolesBoxesTest::listBelowTheCounterSeen_data()
{
    // How A came to see a counter above the one of the list now on the
    // server: A deployed the box itself ("deployed"), or loaded the list a
    // third desk left there ("loaded"), then B put its own list over it on
    // purpose, with a counter from B's own; or the box was removed and
    // added again under its serial, its lists the templates ("readded").
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("seen");
    QTest::newRow("list put over this desk's on purpose below the counter it saw: every load refused as an older "
                  "copy, every deployment refused")
        << "10417" << "deployed";
    QTest::newRow("list put over a third desk's on purpose below the counter this desk saw: every load refused as an "
                  "older copy, every deployment refused")
        << "10418" << "loaded";
    QTest::newRow("box removed and added again under its serial: every load refused as an older copy, every "
                  "deployment refused")
        << "10502" << "readded";
}

// The box's list on the server carries a counter below the highest A saw
// there. Read the same twice, it is the server's: A loads it (told when it
// replaced a list of A's) and deploys over it, its list going above every
// counter A saw.
void TwoConsolesBoxesTest::listBelowTheCounterSeen()
{
    QFETCH(QString, box);
    QFETCH(QString, seen);
    const QString list = server(box + "/PLAYER.orvex");
    if (seen != "readded")
        QVERIFY(select(m_b, box));
    if (seen == "loaded") {
        // A third desk deployed the box five times since B loaded it.
        QVERIFY(ClassParam().setParamsCrypt(list, {{"MARK", "C"}, {"ID", QString::number(counter(list) + 5)}}));
        QVERIFY(TwoDesks::select(m_a, box));
    } else {
        QVERIFY(select(m_a, box));
        QVERIFY(deploy(m_a, box));
        QVERIFY(deploy(m_a, box));
    }
    const int highest = counter(list);
    m_dialogs.clear();
    if (seen == "readded") {
        // An administrator removed the box; a desk added it again: the templates of a new box.
        const QString templates = m_a.work + "/server/zolink/zobox/DEFAULT/";
        QVERIFY(QDir(server(box)).removeRecursively() && QDir().mkpath(server(box)));
        for (const char *file : {"PLAYER.orvex", "INFO.orvex", "STATUS.orvex", "STAT.orvex"})
            QVERIFY(QFile::copy(templates + file, server(box + "/" + file)));
    } else {
        QVERIFY(deploy(m_b, box));
        QCOMPARE(m_dialogs, (QStringList{"B: " + BoxDeployment::changedText({box}), "B: " + kSuccess}));
        QCOMPARE(ClassParam().getParamCrypt(list, "MARK", 0), QString("B"));
    }
    QVERIFY(counter(list) < highest);
    const QByteArray theirs = SequenceFixture::readFile(list);

    // Regression: A's load was refused as an older copy and its DATA/
    // emptied, and every deployment of A to the box refused after it.
    m_dialogs.clear();
    MachineResult loaded;
    QVERIFY(TwoDesks::select(m_a, box, &loaded));
    QVERIFY2(loaded.done(), qPrintable(loaded.detail + " / " + m_dialogs.join(" / ")));
    QCOMPARE(SequenceFixture::readFile(m_a.work + "/DATA/PLAYER.orvex"), theirs);
    // The server's list, read the same twice: the list A sent there is named
    // replaced (the templates of a box added again are other boxes' files too).
    QVERIFY2(m_dialogs.size() == (seen == "deployed" ? 1 : 0), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(mark(m_a));
    QVERIFY(deploy(m_a, box));
    QVERIFY2(m_dialogs.endsWith("A: " + kSuccess), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(ClassParam().getParamCrypt(list, "MARK", 0), QString("A"));
    QVERIFY(counter(list) > highest);
    // Its next load takes its own list, unasked.
    m_dialogs.clear();
    QVERIFY(TwoDesks::select(m_a, box, &loaded));
    QVERIFY(loaded.done());
    QCOMPARE(m_dialogs, QStringList{});
    QCOMPARE(ClassParam().getParamCrypt(m_a.work + "/DATA/PLAYER.orvex", "MARK", 0), QString("A"));
}

// A's list of 10235 shows a picture; B puts its own list over it on
// purpose; then another desk removes that picture from the media library.
// A's next login offers its list back naming the picture as removed since:
// "Oui" puts A's list back without it, never a list naming a file the
// server no longer holds. Both desks then settle, quiet, the server as it
// was left. (Last: the demo account loses the picture.)
void TwoConsolesBoxesTest::putBackOfAListNamingAPictureRemovedSince()
{
    const QString picture = "IMAGE/menu-du-jour.jpg";
    QVERIFY(select(m_b, "10235"));
    QVERIFY(select(m_a, "10235"));
    QVERIFY(ClassParam().setParamsCrypt(m_a.work + "/DATA/PLAYER.orvex",
                                        {{"SLIDENAMEIMAGE", picture},
                                         {"SLIDENAMEIMAGECHK", CalculChecksum(server(picture))}}));
    QVERIFY(deploy(m_a, "10235"));
    QVERIFY(deploy(m_b, "10235"));
    const QString list = server("10235/PLAYER.orvex");
    QCOMPARE(ClassParam().getParamCrypt(list, "MARK", 0), QString("B"));
    QVERIFY(removeFromServer(picture));

    m_putBackYes = QStringList{"A"};
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    m_putBackYes.clear();
    // Regression: the offer named nothing gone, and "Oui" put back a list naming the removed picture.
    QVERIFY2(m_dialogs.size() == 2 && m_dialogs.last() == "A: " + kSuccess, qPrintable(m_dialogs.join('\n')));
    // (The posters it takes off are those the earlier rows left in B's list.)
    const QString gone = SentBoxesCheck::putBackText({qMakePair(QString("10235"), QString("PLAYER.orvex"))}, {},
                                                     {{"10235", {"menu-du-jour.jpg"}}})
                             .section('\n', 0, 0)
                             .section(", dont", 0, 0)
                             .section("; ", 1);
    QVERIFY2(m_dialogs.first().startsWith("A: Votre dernier déploiement") && m_dialogs.first().contains(gone)
                 && m_dialogs.first().contains(putBackQuestion()),
             qPrintable(m_dialogs.first()));
    QCOMPARE(ClassParam().getParamCrypt(list, "MARK", 0), QString("A"));
    QCOMPARE(ClassParam().getParamCrypt(list, "SLIDENAMEIMAGE", 0), QString());
    QCOMPARE(ClassParam().getParamCrypt(list, "SLIDENAMEIMAGECHK", 0), QString());

    // B is told once of A's put-back at its next login; after it, both quiet.
    m_dialogs.clear();
    QVERIFY(relogin(m_b));
    QVERIFY2(m_dialogs.size() <= 1, qPrintable(m_dialogs.join('\n')));
    const QMap<QString, QByteArray> settled = serverTree();
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    QVERIFY(relogin(m_b));
    QCOMPARE(m_dialogs, QStringList{});
    QVERIFY(serverTree() == settled);
    QCOMPARE(ClassParam().getParamCrypt(list, "MARK", 0), QString("A"));
}

QTEST_MAIN(TwoConsolesBoxesTest)
#include "tst_twoconsoles_boxes_standin.moc"
