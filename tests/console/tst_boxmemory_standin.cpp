// Two whole consoles on one account of the stand-in: what a desk saw of each
// box (its list's checksum and counter) holds across its restarts and
// logins, so that an older list or another box's list answered in the
// server's place after a restart is read again, never taken for the box's
// list, never blamed on another desk and never put back over one. A list
// that replaced a desk's is named to that desk, whatever its counter.
#include "BoxDesks.h"
#include "../transfer/SequenceFixture.h"

#include <QtTest>

class BoxMemoryTest : public QObject, protected BoxDesks
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void olderListAtTheDeploymentAfterARestart();
    void olderListAtTheLoginCheck();
    void anotherBoxsListAtTheLoadAfterARestart();
    void listBelowTheCounterSeenNamed();
    void listFromBeforeTheDesksOwnAtTheLoad_data();
    void listFromBeforeTheDesksOwnAtTheLoad();

private:
    QString list(const QString &box) const { return server(box + "/PLAYER.orvex"); }
    QString mark(const QString &box) const { return ClassParam().getParamCrypt(list(box), "MARK", 0); }
    // `box`'s list as it stands now, kept aside on the server for a replica to answer later.
    bool keepOlder(const QString &box)
    {
        return QDir().mkpath(server("old")) && QFile::copy(list(box), server("old/" + box + ".orvex"));
    }
    // The next `count` reads of `box`'s list answered with `answer` (a tree file of the account).
    bool replica(const QString &box, int count, const QString &answer)
    {
        const QString match = m_account + "/" + box + "/PLAYER.orvex";
        return StandIn::fault("/zobox/" + match, "replica", match, count, 0, m_account + "/" + answer);
    }
    void unfault(const QString &box) { StandIn::reset(m_account + "/" + box + "/PLAYER.orvex"); }
    // The offer to put the desk's list of `box` back, whatever posters it
    // names; `older`: the list read there is older than the desk's own.
    static bool offered(const QString &text, const QString &desk, const QString &box, bool older = false)
    {
        return text.startsWith(desk + ": "
                               + (older ? BoxFolderDownload::olderHead(box)
                                        : BoxFolderDownload::replacedHead(box, "PLAYER.orvex")))
            && text.contains(putBackQuestion());
    }
};

void BoxMemoryTest::initTestCase()
{
    ZO_NEED_DESKS();
    QVERIFY(openDesks(this, "boxmem"));
}

void BoxMemoryTest::cleanupTestCase()
{
    closeDesks();
}

// A saw 10234's list at the counter a third desk left there. After a
// restart, a replica answers once, at the check of A's deployment to 10234,
// the list from before that desk's: read again, no desk named, A's list
// above the counter A saw.
void BoxMemoryTest::olderListAtTheDeploymentAfterARestart()
{
    QVERIFY(keepOlder("10234"));
    QVERIFY(ClassParam().setParamsCrypt(list("10234"), {{"MARK", "C"}, {"ID", QString::number(counter(list("10234")) + 1)}}));
    QVERIFY(TwoDesks::select(m_a, "10234"));
    const int seen = counter(list("10234"));
    QVERIFY(relogin(m_a));
    QVERIFY(select(m_a, "10235"));

    QVERIFY(replica("10234", 1, "old/10234.orvex"));
    m_dialogs.clear();
    QVERIFY(deploy(m_a, "10234"));
    unfault("10234");
    // Regression: the restart forgot the counter seen; the older list was
    // the run's base, and the real one named as another desk's change.
    QCOMPARE(m_dialogs, QStringList{"A: " + kSuccess});
    QCOMPARE(mark("10234"), QString("A"));
    QVERIFY(counter(list("10234")) > seen);
}

// A deployed 10235; B loaded A's list and deployed it with its own mark
// (work built on A's). At A's next login a replica answers the check once
// with the list from before A's: read again, B's list settles A's, nothing
// is asked and B's list stays.
void BoxMemoryTest::olderListAtTheLoginCheck()
{
    QVERIFY(keepOlder("10235"));
    QVERIFY(select(m_a, "10235"));
    QVERIFY(poster(m_a, "WIDGETHEURE"));
    QVERIFY(deploy(m_a, "10235"));
    QVERIFY(select(m_b, "10235"));
    QVERIFY(deploy(m_b, "10235"));
    const QByteArray bs = SequenceFixture::readFile(list("10235"));
    QCOMPARE(mark("10235"), QString("B"));

    m_putBackYes = QStringList{"A"};
    QVERIFY(replica("10235", 1, "old/10235.orvex"));
    m_dialogs.clear();
    QVERIFY(relogin(m_a));
    unfault("10235");
    m_putBackYes.clear();
    // Regression: the older list was named as replacing A's, and "Oui" put
    // A's list back over B's later one, its counter set back.
    QCOMPARE(m_dialogs, QStringList{});
    QCOMPARE(SequenceFixture::readFile(list("10235")), bs);
}

// A saw 10418's and 10502's lists. After a restart a replica answers both
// reads of A's load of 10418 with 10502's list: loaded, but not taken for
// what A saw of 10418. A's deployment then meets 10418's own list: it names
// the load's doubt, no other desk; declined, 10418 keeps its list.
void BoxMemoryTest::anotherBoxsListAtTheLoadAfterARestart()
{
    QVERIFY(select(m_a, "10502"));
    QVERIFY(select(m_a, "10418"));
    const QByteArray own = SequenceFixture::readFile(list("10418"));
    QVERIFY(own != SequenceFixture::readFile(list("10502")));
    QVERIFY(relogin(m_a));

    QVERIFY(replica("10418", 2, "10502/PLAYER.orvex"));
    QVERIFY(load(m_a, "10418"));
    unfault("10418");
    QCOMPARE(SequenceFixture::readFile(m_a.work + "/DATA/PLAYER.orvex"), SequenceFixture::readFile(list("10502")));
    QVERIFY(BoxDesks::mark(m_a));
    m_continueOverChanged = false;
    m_dialogs.clear();
    QVERIFY(deploy(m_a, "10418"));
    m_continueOverChanged = true;
    // Regression: 10502's list, taken after the restart for what A saw of
    // 10418, named 10418's own list another desk's change.
    QCOMPARE(m_dialogs.size(), 1);
    QVERIFY2(m_dialogs.first().startsWith("A: " + TargetCheck::doubtLoadText("10418", {}).section(',', 0, 0)),
             qPrintable(m_dialogs.first()));
    QCOMPARE(SequenceFixture::readFile(list("10418")), own);
}

// B's list of 10502 is replaced by A's, deployed twice; B puts its own back
// (its counter, below the one A saw). A's next load reads that list twice,
// alike: the server's, older than A's own (as a lagging replica's answer
// would be: no desk is named), and A is offered to put its list back.
void BoxMemoryTest::listBelowTheCounterSeenNamed()
{
    QVERIFY(select(m_b, "10502"));
    QVERIFY(poster(m_b, "WIDGETMETEO"));
    QVERIFY(deploy(m_b, "10502"));
    const QByteArray bs = SequenceFixture::readFile(list("10502"));
    QVERIFY(select(m_a, "10502"));
    QVERIFY(poster(m_a, "WIDGETHEURE"));
    QVERIFY(deploy(m_a, "10502"));
    QVERIFY(deploy(m_a, "10502"));
    const int highest = counter(list("10502"));

    m_putBackYes = QStringList{"B"};
    m_dialogs.clear();
    QVERIFY(TwoDesks::select(m_b, "10502"));
    QVERIFY(QTest::qWaitFor([&] {
        return !m_b.panel()->boxDeployment()->running() && ModalAnswerer::openDialogs().isEmpty()
            && m_dialogs.size() >= 2;
    }, 60000));
    m_putBackYes.clear();
    QVERIFY2(offered(m_dialogs.value(0), "B", "10502") && m_dialogs.value(1) == "B: " + kSuccess,
             qPrintable(m_dialogs.join('\n')));
    QCOMPARE(SequenceFixture::readFile(list("10502")), bs);
    QVERIFY(counter(list("10502")) < highest);

    // Regression: A's load read the list twice, judged nothing, and A never heard its list was replaced.
    m_dialogs.clear();
    MachineResult loaded;
    QVERIFY(TwoDesks::select(m_a, "10502", &loaded));
    QVERIFY(loaded.done());
    QVERIFY(told(1));
    QCOMPARE(m_dialogs.size(), 1);
    QVERIFY2(offered(m_dialogs.first(), "A", "10502", true), qPrintable(m_dialogs.first()));
    QCOMPARE(SequenceFixture::readFile(list("10502")), bs);
}

void BoxMemoryTest::listFromBeforeTheDesksOwnAtTheLoad_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("staleReads");
    QTest::newRow("first read stale, the second the desk's list: nothing asked") << "10417" << 1;
    QTest::newRow("both reads stale: no other desk named, nothing put over the server's list") << "10418" << 2;
}

// A deployed the box, alone. A replica then answers A's load of it with the
// list from before A's deployment (the very list it replaced, its counter
// below A's): read again. The second read showing A's list settles it.
// Answered so twice, A is told what it knows: the server shows an older
// list than its own; no other desk is named, and declined, the server's
// list stays as it is.
void BoxMemoryTest::listFromBeforeTheDesksOwnAtTheLoad()
{
    QFETCH(QString, box);
    QFETCH(int, staleReads);
    QVERIFY(keepOlder(box));
    QVERIFY(select(m_a, box));
    QVERIFY(deploy(m_a, box));
    const QByteArray own = SequenceFixture::readFile(list(box));
    QCOMPARE(mark(box), QString("A"));
    QVERIFY(select(m_a, "10502"));

    QVERIFY(replica(box, staleReads, "old/" + box + ".orvex"));
    m_dialogs.clear();
    MachineResult loaded;
    QVERIFY(TwoDesks::select(m_a, box, &loaded));
    unfault(box);
    QVERIFY(loaded.done());
    if (staleReads == 1) {
        QCOMPARE(m_dialogs, QStringList{});
        QCOMPARE(SequenceFixture::readFile(m_a.work + "/DATA/PLAYER.orvex"), own);
    } else {
        // Regression: the list from before A's own was taken for another
        // desk's, and A asked to put its list back over it.
        QVERIFY(told(1));
        QCOMPARE(m_dialogs.size(), 1);
        QVERIFY2(offered(m_dialogs.first(), "A", box, true) && !m_dialogs.first().contains("autre poste"),
                 qPrintable(m_dialogs.first()));
    }
    QCOMPARE(SequenceFixture::readFile(list(box)), own);
}

QTEST_MAIN(BoxMemoryTest)
#include "tst_boxmemory_standin.moc"
