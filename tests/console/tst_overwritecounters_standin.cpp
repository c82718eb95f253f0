// Two whole consoles on one account of the stand-in: a list put over
// another desk's on purpose goes a step above every counter seen for its
// box, and the other boxes of the same deployment one above their own, so
// that the desk whose list it replaced is told and a desk whose list a
// later list is built on is not.
#include "BoxDesks.h"

#include <QtTest>

namespace {

const QString kSuccess = QStringLiteral("Déploiement terminé avec succés!!");

} // namespace

class OverwriteCountersTest : public QObject, protected BoxDesks
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void severalBoxesOneOfThemPutOverOnPurpose();

private:
    QString list(const QString &box) const { return server(box + "/PLAYER.orvex"); }
};

void OverwriteCountersTest::initTestCase()
{
    ZO_NEED_STANDIN();
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
    QVERIFY(makeDesks("overcount"));
    QVERIFY(startDesks(this));
}

void OverwriteCountersTest::cleanupTestCase()
{
    closeDesks();
}

// B deploys one list to 10234 and 10235, then 10234 alone again. A, which
// loaded both lists before, deploys its 10234 list (B's posters, its own
// mark) to both: asked about 10234 only, it goes on. 10234's list goes
// above every counter seen there; 10235's one above its own, built on B's:
// B's next login offers 10234 back and says nothing of 10235.
void OverwriteCountersTest::severalBoxesOneOfThemPutOverOnPurpose()
{
    QVERIFY(select(m_b, "10234"));
    QVERIFY(deploy(m_b, QStringList{"10234", "10235"}));
    QVERIFY(select(m_a, "10235"));
    QVERIFY(select(m_a, "10234"));
    QVERIFY(deploy(m_b, "10234"));
    const int bs = counter(list("10234"));
    const int others = counter(list("10235"));

    m_dialogs.clear();
    QVERIFY(deploy(m_a, QStringList{"10234", "10235"}));
    QCOMPARE(m_dialogs, (QStringList{"A: " + BoxDeployment::changedText({"10234"}), "A: " + kSuccess}));
    QCOMPARE(ClassParam().getParamCrypt(list("10234"), "MARK", 0), QString("A"));
    QCOMPARE(ClassParam().getParamCrypt(list("10235"), "MARK", 0), QString("A"));
    // Regression: the list put over B's on purpose kept a counter from A's
    // own, not above B's.
    QVERIFY2(counter(list("10234")) > bs, qPrintable(QString("%1 <= %2").arg(counter(list("10234"))).arg(bs)));
    // The other box's list goes one above its own counter: nothing of the
    // step above 10234's carried there.
    QCOMPARE(counter(list("10235")), others + 1);

    m_dialogs.clear();
    QVERIFY(relogin(m_b));
    QCOMPARE(m_dialogs, QStringList{offer("B", "10234", {})});
    QCOMPARE(ClassParam().getParamCrypt(list("10234"), "MARK", 0), QString("A"));
    // A further login says nothing more.
    m_dialogs.clear();
    QVERIFY(relogin(m_b));
    QCOMPARE(m_dialogs, QStringList{});
}

QTEST_MAIN(OverwriteCountersTest)
#include "tst_overwritecounters_standin.moc"
