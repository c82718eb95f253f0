// What the panel's widgets are made to do by the end of each run and by
// what the machines tell on their way, with a panel that only notes it.
#include "ListedText.h"
#include "MachineResult.h"
#include "MachineResults.h"
#include "ResultTexts.h"

#include <QtTest>

namespace {

// Notes every call, in order, as one line each.
class NotingPanel : public MachineResults::Panel
{
public:
    // Each panel call lands here as one line, in call order, and each test compares the whole list
    // against its expected lines, so an extra call, a missing call or a reordering fails.
    QStringList calls;
    // Holds the list from the latest toolkitBox call and replaces any earlier one; ended() expects
    // it to stay empty, and listInTheDetails() checks its size and its ends.
    QStringList details;
    // Returned by postersShown(); in ended() it decides whether a refused box folder also brings
    // "switch page".
    bool posters = false;
    // Returned by screenChosen(); buttonsBack() sets it to decide whether an account run gives the
    // screen's buttons back.
    bool screen = false;

    void bandOn(const QString &text, double, double, bool, bool) override { calls << "band: " + text; }
    void bandOff() override { calls << "band off"; }
    void bandSimpleOff() override { calls << "simple band off"; }
    void connectionError(int code) override { calls << QString("connection error %1").arg(code); }
    void errorBox(const QString &text) override { calls << "error: " + text; }
    void infoBox(const QString &text) override { calls << "info: " + text; }
    void toolkitBox(Box kind, const QString &title, const QString &words, const QStringList &list) override
    {
        // Any kind other than Critical is noted as "information", so a row names its box kind,
        // title and words on one line, e.g. "critical Erreur: <text>".
        calls << QString("%1 %2: %3").arg(kind == Critical ? "critical" : "information", title, words);
        details = list;
    }
    bool postersShown() const override { return posters; }
    void switchPage() override { calls << "switch page"; }
    void posterListLive(bool live) override { calls << (live ? "posters live" : "posters still"); }
    void boxFolderBegins() override { calls << "box folder begins"; }
    void boxFolderCleared() override { calls << "box folder cleared"; }
    void boxFolderArrived(bool) override { calls << "box folder arrived"; }
    void boxFolderLayout() override { calls << "box folder layout"; }
    void deployingBox(const QString &name) override { calls << "deploying " + name; }
    void statusUpdated() override { calls << "status updated"; }
    bool screenChosen() const override { return screen; }
    void deployButtons(bool administration, bool others) override
    {
        calls << QString("buttons: administration %1, others %2").arg(administration).arg(others);
    }
};

// Builds a result with boxes and detail filled in; both default to empty, so a row passes only
// what its case needs.
MachineResult result(MachineResult::Run run, MachineResult::Code code, const QStringList &boxes = {},
                     const QString &detail = QString())
{
    MachineResult r(run, code);
    r.boxes = boxes;
    r.detail = detail;
    return r;
}

// A finished box check that found `boxes` replaced boxes, numbered up from 10300: twelve boxes run
// from 10300 to 10311, so a test can look for the first and last by number.
MachineResult checkOf(int boxes)
{
    MachineResult r(MachineResult::BoxCheck, MachineResult::Done);
    for (int i = 0; i < boxes; ++i)
        r.found.append({MachineResult::Replaced, QString::number(10300 + i), QStringLiteral("PLAYER.orvex")});
    return r;
}

} // namespace

class MachineResultsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void ended_data();
    void ended();
    void listInTheDetails_data();
    void listInTheDetails();
    void buttonsBack_data();
    void buttonsBack();

private:
    // Lives as long as the test object, so the folder stays valid through every test function.
    QTemporaryDir m_work;
};

// A failed login's words go to the log of the work folder.
void MachineResultsTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    // Set in initTestCase, before any test function runs, so every MachineResults built later sees
    // this folder.
    qputenv("ZOMANAGER_WORKDIR", m_work.path().toLocal8Bit());
}

void MachineResultsTest::ended_data()
{
    QTest::addColumn<MachineResult>("result");
    QTest::addColumn<bool>("postersShown");
    QTest::addColumn<QStringList>("calls"); // "%text": the result's words
    const auto boxDeploy = MachineResult::BoxDeploy;
    QTest::newRow("box deployment done: told in the band, then back to the screens")
        << result(boxDeploy, MachineResult::Done) << true << QStringList{"info: %text", "switch page"};
    MachineResult refused = result(boxDeploy, MachineResult::Refused, {"10234"}, "copie plus ancienne");
    refused.reason = MachineResult::CopyRefused;
    QTest::newRow("box deployment refused: a critical box, the page kept")
        << refused << true << QStringList{"critical Erreur: %text"};
    QTest::newRow("box folder refused under the posters: list live, back to the screens, then told")
        << result(MachineResult::BoxFolder, MachineResult::Refused, {"10234"}, "pas ses fichiers") << true
        << QStringList{"posters live", "switch page", "info: %text"};
    QTest::newRow("box folder refused from the screens: no switch to the posters")
        << result(MachineResult::BoxFolder, MachineResult::Refused, {"10234"}, "pas ses fichiers") << false
        << QStringList{"posters live", "info: %text"};
    QTest::newRow("box folder cancelled: list live, page and words untouched")
        << result(MachineResult::BoxFolder, MachineResult::Cancelled, {"10234"}) << true
        << QStringList{"posters live"};
    MachineResult lost = result(MachineResult::MediaDeploy, MachineResult::Failed);
    lost.reason = MachineResult::IndexNotArrived;
    lost.connection = 3;
    QTest::newRow("media run failed on the connection: its box first, then the panel's error")
        << lost << false << QStringList{"connection error 3", "error: %text"};
    // A copy of the failed media run that differs only in its told flag, so the empty expectation
    // shows that this flag alone silences both boxes.
    MachineResult told = lost;
    told.told = true;
    QTest::newRow("failure told on its way: no second box") << told << false << QStringList{};
    QTest::newRow("status in: the statistics page told")
        << result(MachineResult::BoxStatus, MachineResult::Done) << false << QStringList{"status updated"};
    MachineResult login = result(MachineResult::Login, MachineResult::Failed);
    login.reason = MachineResult::WrongPassword;
    QTest::newRow("failed login: the panel's error box")
        << login << false << QStringList{"error: %text"};
}

void MachineResultsTest::ended()
{
    QFETCH(MachineResult, result);
    QFETCH(bool, postersShown);
    QFETCH(QStringList, calls);
    NotingPanel panel;
    panel.posters = postersShown;
    // Declared after the panel, so it is destroyed first and never outlives the panel it points
    // to.
    MachineResults results(&panel);
    results.show(result);
    // The expected lines take their words from ResultTexts itself, so the rows check which calls
    // happen and in what order, not the wording; every line holding %text gets the same text.
    calls.replaceInStrings(QStringLiteral("%text"), ResultTexts::text(result));
    QCOMPARE(panel.calls, calls);
    // No row passes a list to a box, so details must stay empty.
    QVERIFY(panel.details.isEmpty());
}

// A long list of boxes rides in the text (ListedText): the box shows a few
// in its words and the whole list in its details, which scroll.
void MachineResultsTest::listInTheDetails_data()
{
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("details");
    QTest::newRow("five boxes: all in the words, no details") << 5 << 0;
    QTest::newRow("twelve boxes: a few in the words, all twelve in the details") << 12 << 12;
    // A count far beyond any the words could show, to check that the words stay short while the
    // details keep every box.
    QTest::newRow("5,002 boxes: all in the details") << 5002 << 5002;
}

void MachineResultsTest::listInTheDetails()
{
    QFETCH(int, boxes);
    QFETCH(int, details);
    NotingPanel panel;
    MachineResults results(&panel);
    const MachineResult check = checkOf(boxes);
    results.show(check);
    // Exactly one call: the whole result goes out in a single box.
    QCOMPARE(panel.calls.size(), 1);
    QVERIFY2(panel.calls.first().startsWith("information Déploiement: "), qPrintable(panel.calls.first()));
    // The first box's number appears once in the words, whether all boxes or only a few of them
    // are shown.
    QCOMPARE(panel.calls.first().count("10300"), 1);
    QVERIFY(!panel.calls.first().contains(QChar(0x1D)));
    // The words stay under 2000 characters even with 5,002 boxes, so most of a long list lives
    // only in the details.
    QVERIFY(panel.calls.first().size() < 2000);
    QCOMPARE(panel.details.size(), details);
    if (details > 0) {
        QVERIFY(panel.details.first().contains("10300"));
        // The last detail holds the last box: with 12 boxes that is 10311.
        QVERIFY(panel.details.last().contains(QString::number(10300 + boxes - 1)));
    }

    // What a machine tells on its way goes the same way.
    panel.calls.clear();
    panel.details.clear();
    // The same text sent through inform() must split the same way, with the same number of
    // details, under its own title.
    results.inform("Dossier", ResultTexts::text(check));
    QCOMPARE(panel.details.size(), details);
    QVERIFY(panel.calls.first().startsWith("information Dossier: "));
    QVERIFY(!panel.calls.first().contains(QChar(0x1D)));
}

void MachineResultsTest::buttonsBack_data()
{
    // Stored as an int and cast back at the call to over().
    QTest::addColumn<int>("run");
    QTest::addColumn<bool>("screenChosen");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("media run over: every button back")
        << int(MachineResult::MediaDeploy) << false << QStringList{"buttons: administration 1, others 1"};
    QTest::newRow("account run over, no screen chosen: the screen's buttons stay off")
        << int(MachineResult::AccountDeploy) << false << QStringList{"buttons: administration 1, others 0"};
    QTest::newRow("account run over, a screen chosen: its buttons back")
        << int(MachineResult::AccountDeploy) << true << QStringList{"buttons: administration 1, others 1"};
    // A box deployment ending leaves these buttons alone: no call at all.
    QTest::newRow("box deployment over: its buttons are not these")
        << int(MachineResult::BoxDeploy) << true << QStringList{};
}

void MachineResultsTest::buttonsBack()
{
    QFETCH(int, run);
    QFETCH(bool, screenChosen);
    QFETCH(QStringList, calls);
    NotingPanel panel;
    panel.screen = screenChosen;
    MachineResults results(&panel);
    // Calls over() directly, without show(), so only the button handling is checked.
    results.over(MachineResult::Run(run));
    QCOMPARE(panel.calls, calls);
}

// No widget is built: the panel only notes its calls.
QTEST_GUILESS_MAIN(MachineResultsTest)
#include "tst_machineresults.moc"
