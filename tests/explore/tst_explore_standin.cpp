// Whole consoles under random plans: a fixed set of seeds, and the plans the
// explorer found failing, shrunk, each a row named after what broke.
//
// Run with EXPLORE_SECONDS set (scripts/explore), the same binary explores:
// seeds one after another for that long, each failing plan shrunk and
// written to the report.
#include "ExplorePlan.h"
#include "ExploreRun.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTextStream>
#include <QtTest>

#include <cstdio>

namespace {

// The shape of the plan a seed draws.
int desksOf(quint32 seed)
{
    // The desk count is 2 plus the seed modulo 3, so it runs from 2 to 4: seed 101 leaves 2 and
    // draws 4 desks, while seed 102 leaves 0 and draws 2.
    return 2 + int(seed % 3);
}
int stepsOf(quint32 seed)
{
    // The step count is 5 plus the seed modulo 4, so it runs from 5 to 8: seed 101 leaves 1 and
    // gets 6 steps, and seed 102 leaves 2 and gets 7.
    return 5 + int(seed % 4);
}

} // namespace

// Every row shares one ExploreRun. Each call to run replaces what dialogs() and changes() return,
// so a row's failure message must be built right after its own run.
class ExploreTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Drops the run, and with it its desks, after the last row, while the test object that serves
    // as its context still exists.
    void cleanupTestCase() { m_run.reset(); }
    void seeds_data();
    void seeds();
    void everyKindDriven();
    void found_data();
    void found();

private:
    // Made in initTestCase and reset in cleanupTestCase, so it lives for exactly one pass over the
    // slots.
    std::unique_ptr<ExploreRun> m_run;
};

void ExploreTest::initTestCase()
{
    ZO_NEED_STANDIN();
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so this
    // check fails unless a time scale of at least 10 is set explicitly.
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
    // The test object is the context, so boxes are answered in the event loop that QtTest drives.
    m_run.reset(new ExploreRun(this));
}

void ExploreTest::seeds_data()
{
    // These fixed seeds repeat in every run. The explorer's own seeds come from main instead.
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {101u, 102u})
        QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
}

// The plan a seed draws runs with no violation.
void ExploreTest::seeds()
{
    QFETCH(quint32, seed);
    // The shape comes from the seed alone: for seed 101, draw gets 4 desks and 6 steps.
    const ExplorePlan plan = ExplorePlan::draw(seed, desksOf(seed), stepsOf(seed));
    // The plan's text is multi-line, and it is folded to one line with "; " so the log shows it in
    // the same form a found row uses.
    qInfo().noquote() << "seed" << seed << "plan:" << plan.text().replace('\n', "; ");
    const QStringList violations = m_run->run(plan);
    // On failure the message lists the violations and then every line the desks were told, so the
    // log shows what the consoles displayed.
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n') + "\n" + m_run->dialogs().join('\n')));
}

// One plan of every kind of change: each step makes its change on its desk
// (the explorer's driving reaches every page and answers every choice), and
// nothing is violated. The changes listed are the explorer's own record.
void ExploreTest::everyKindDriven()
{
    QString error;
    // This is the one-line plan form, steps separated by "; ". A parse error leaves `error` set,
    // and the check below stops the row before anything runs.
    const ExplorePlan plan = ExplorePlan::parse("A add u1; B usercat 1; A import v1; A grant v1:2; B catbox 10417; "
                                                "A catname Salle1; B restart; A deploy Tous; B deploy 10417; "
                                                "A addbox 10981; B right 4; B poster 10235:v1; A unposter 10234; "
                                                "A drop v1; B remove u1",
                                                &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList violations = m_run->run(plan);
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n') + "\n" + m_run->dialogs().join('\n')));
    QStringList made;
    // Each change line keeps only the text after its first ": " and before the next comma, so the
    // comparison ignores whatever a line carries around the change itself.
    for (const QString &line : m_run->changes())
        made << line.section(": ", 1).section(',', 0, 0);
    // There is one entry per change, in step order. "B restart" adds none, and "A deploy Tous"
    // adds three box entries. The box values pair the desk letter with the zero-based step index:
    // the deploy at index 7 gives A7, and the poster step at index 11 gives B11.
    QCOMPARE(made, (QStringList{"user:u1 = present", "usercat:1 = in", "media:v1 = present", "grant:v1:2 = in",
                                "catbox:10417 = in", "catname = Salle1", "box:10234 = A7", "box:10235 = A7",
                                "box:10417 = A7", "box:10417 = B8", "addbox:10981 = present", "right:4 = 1",
                                "box:10235 = B11", "box:10234 = A12", "media:v1 = absent", "user:u1 = absent"}));
}

void ExploreTest::found_data()
{
    // The plan in its one-line form, parsed by found() exactly as everyKindDriven does.
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("unmended"); // the fault still open on this code, empty when mended
    QTest::newRow("save's fetch answered by a stale replica: the other desk's stored right dropped, never told")
        << "A right 2; A catbox 10417; B catbox 10418 fault=replica"
        << QString();
    QTest::newRow("save's fetch answered by a stale replica: the desk's own user asked back as removed by another "
                  "administrator")
        << "A add u1; A add u2 fault=replica"
        << QString();
    QTest::newRow("\"Oui\" to put a row back at a login: the other desk's later right undone, never told")
        << "B right 4; A add u1; A right 4"
        << QString();
    QTest::newRow("late deployment and the other desk's on one box, \"Oui\" at each login: replaced untold or "
                  "flipped for ever")
        << "A deploy 10235 fault=late; B deploy 10235"
        << QString();
    QTest::newRow("several boxes deployed on a fresh account: 10235 blamed on another user")
        << "A deploy 10234+10235"
        << QString();
    QTest::newRow("list stored short left damaged on the server: the box refused at every load, even after restarts")
        << "B deploy 10234+10235 fault=shortstore; B select 10234"
        << QString();
    QTest::newRow("media index stored short left damaged on the server through every later login")
        << "C import v1 fault=shortstore"
        << QString();
    QTest::newRow("media run's fetch answered by a stale replica: the other desk's imports dropped, one never told")
        << "A import v1; A import v2; B import v3 fault=replica"
        << QString();
    QTest::newRow("one category renamed on two desks: the later rename lost to the earlier one, nothing told")
        << "A catname Salle1; B catname Salle2"
        << QString();
    QTest::newRow("save's read-back answered by a stale replica: the user sent again at a login over another desk's "
                  "removal, then asked at every login")
        << "A add u2 fault=replica; B add u3; B remove u2"
        << QString();
    QTest::newRow("media run's fetch answered cut once: the import told only of a corrupt file, absent from the "
                  "server")
        << "C import v1 fault=cut"
        << QString();
    QTest::newRow("video removed after an index stored short: the removal told only of a corrupt file, the index "
                  "left damaged naming an absent file")
        << "B import v1 fault=shortstore; B drop v1"
        << QString();
    QTest::newRow("right put back by another desk's \"Oui\" over a later change: the desk that made it never told")
        << "D right 3; A add u2; A right 3; A right 2"
        << QString();
    QTest::newRow("list stored short by another desk: this desk's deployment to that box refused until a restart")
        << "D deploy 10234+10235 fault=shortstore; B deploy 10234+10235"
        << QString();
    QTest::newRow("category renamed, then another desk's save fetched from a stale replica: the rename undone, that "
                  "desk told its save did not go")
        << "A catname Salle1; C catbox 10417 fault=replica"
        << QString();
    QTest::newRow("category renamed on one desk after another desk granted it to a user: the grant lost, the granting "
                  "desk never told")
        << "A usercat 2; C catname Salle2"
        << QString();
    QTest::newRow("category granted by its old name after another desk renamed it: told stored, the server's access "
                  "names no category")
        << "A catname Salle1; A visit; C usercat 2"
        << QString();
    QTest::newRow("access taken off a user after a category rename, then put back by another desk's \"Oui\" at its "
                  "login: the desk that took it off never told")
        << "A usercat 1; C catname Salle1; C usercat 1; C right 3"
        << QString();
    QTest::newRow("category renamed by a save fetched from a stale replica: another desk's access taken off a user "
                  "put back, that desk never told")
        << "A usercat 0; D right 2; D catname Salle1 fault=replica; A right 3"
        << QString();
    QTest::newRow("desk's next save fetched from a stale replica: its own earlier stored right dropped, never told")
        << "B right 4; B right 3 fault=replica"
        << QString();
    QTest::newRow("one box's list changed on two desks, then a third deployed to every box: the list flips at every "
                  "further login")
        << "A poster 10235:demo; C poster 10235:demo; B deploy Tous"
        << QString();
    QTest::newRow("category renamed twice, then the login file put back from an older copy: the put-back rename "
                  "told as another desk's and dropped")
        << "A catname Salle1; A catname Salle2; B restart fault=damaged"
        << QString();
    QTest::newRow("video granted a category, then that category renamed on the same desk: the desk asked to put "
                  "the video's categories back from another desk")
        << "A import v1; A grant v1:2; A catname Salle1"
        << QString();
    QTest::newRow("box's list deployed after a stale copy of it was read: the new poster told stored, the server "
                  "keeps the desk's previous list")
        << "A deploy Tous; A poster 10235:demo fault=replica"
        << QString();
    QTest::newRow("deployment asked first to put back a list another desk replaced: its own new lists told stored, "
                  "the server keeps the old ones")
        << "B deploy Tous; A unposter 10234; B deploy 10234+10235+10417+10418+10502"
        << QString();
    QTest::newRow("save fetched from a stale replica drops another desk's stored right: that desk never told at its "
                  "next save")
        << "B right 2; A right 3 fault=replica; B right 3"
        << QString();
    QTest::newRow("desk's own screen put in a category, then its rename saved over a stale replica: the desk asked "
                  "to put the screen back as another desk's change")
        << "C catbox 10502; C catname Salle1 fault=replica"
        << QString();
    QTest::newRow("desk's own stored changes, settled by a restart, dropped by its rename saved over a stale "
                  "replica: told lost as put back by another desk")
        << "A right 2; A right 3; A catbox 10418; A restart; A catname Salle1 fault=replica"
        << QString();
    QTest::newRow("login answered by a stale replica at every read: the desk asked to put its own stored screen back "
                  "as another desk's change")
        << "A catbox 10417; A restart fault=replica"
        << QString();
    QTest::newRow("box added, then a login answered by a stale replica at every read: the desk told its own added "
                  "screen's category was put back by another desk")
        << "B addbox 10981; B restart fault=replica"
        << QString();
    QTest::newRow("login file damaged on the server, put back from the desk's copy of its first login: the desk "
                  "asked to put its own later access back as another desk's change")
        << "A usercat 1; A restart fault=damaged"
        << QString();
    QTest::newRow("save's fetch answered by another account's file of the same main user: the new user told kept, "
                  "then parked at the next login as not applied, never sent nor named")
        << "B add u2 fault=twin"
        << QString();
    QTest::newRow("save's fetch answered cut short after another desk's save: the screen told kept, then left out "
                  "of the desk's next save, never named")
        << "A right 2; B catbox 10418 fault=cut; B add u1"
        << QString();
    QTest::newRow("save's fetch answered cut short: the right told kept, then parked at the next login as not "
                  "applied, never sent nor named")
        << "A right 3 fault=cut"
        << QString();
    QTest::newRow("box's list answered at every read with another box's by a replica: the desk's first deployment "
                  "to it asked over another desk's change, none made")
        << "C poster 10234:demo fault=replica"
        << QString();
    QTest::newRow("box's list answered at every read with another box's by a replica, none of its posters taken off: "
                  "the desk's first deployment to it asked over another desk's change, none made")
        << "D poster 10235:demo fault=replica"
        << QString();
    QTest::newRow("box's list put back at its load, then the loaded list deployed and its question closed: the "
                  "put-back's success taken for the deployment's")
        << "A deploy Tous; C unposter 10234; A poster 10234:demo answers=OC"
        << QString();
    // A non-empty second column marks the plan as still violating. found() then expects its check
    // to fail instead of passing.
    QTest::newRow("category renamed by a desk killed before its read-back, its upload landed, then renamed again by "
                  "another desk: told renamed by another desk before its own send, under a name no other desk changed")
        << "A catname Salle1 fault=killsend; D right 4; D catname Salle2"
        << QString("the login settling the unchecked rename reads the server's later rename as made before this "
                   "desk's send, and names the category by this desk's base name");
    QTest::newRow("category renamed and told stored, then renamed again by another desk: asked at the next login "
                  "to put it back as dropped, \"Oui\" told as renamed by another desk before its own send")
        << "B catname Salle1; C right 4; C catname Salle2"
        << QString();
    // The second still-open row. Its text explains why the stale answer is taken as an unchanged
    // server.
    QTest::newRow("category renamed twice, then another desk's save fetched from a stale replica answering that "
                  "desk's own last read: both renames put over, the renaming desk told of a rename no desk made")
        << "B catname Salle1; B catname Salle2; A catbox 10418 fault=replica"
        << QString("the stale answer is the very state the saving desk last read: no state it saw is newer, so "
                   "its fetch reads as the server unchanged since and the save goes over the later file; the "
                   "renaming desk's login then names the category's old name as another desk's rename of its "
                   "first one");
    QTest::newRow("right ticked, its save refused for another account's file, then unticked and saved: told stored, "
                  "the server holds it ticked")
        << "C right 3 fault=foreign; C right 3"
        << QString();
    QTest::newRow("right ticked, its save refused for another account's file, then another right saved over another "
                  "desk's save: the kept right gone from the server, never told")
        << "C add u1; D right 3 fault=foreign; D right 2"
        << QString();
    QTest::newRow("right ticked, its save's read-back answered by a stale replica, then unticked after another "
                  "desk's save: told stored, the server holds it ticked")
        << "B right 3 fault=replica; A catname Salle1; B right 3"
        << QString();
    QTest::newRow("one box's list deployed by three desks, two of them putting theirs back: the first asked again "
                  "over the other's put-back, the list flipped at every login")
        << "B deploy 10234+10235+10417+10418+10502; C unposter 10235; A deploy 10235"
        << QString();
    QTest::newRow("list stored short, another desk's list deployed over the damaged one, then the first desk's older "
                  "list put back: the deploying desk never told")
        << "A unposter 10234; C deploy 10234+10235+10417+10418+10502 fault=shortstore; "
           "B deploy 10234+10235+10417+10418+10502"
        << QString();
    QTest::newRow("list put over another desk's on purpose by a deployment to every box, that desk's list put back: "
                  "the first desk asked again, the list flipped at the further logins")
        << "B deploy 10235; D deploy 10234+10235+10417+10418+10502; B unposter 10234; B deploy Tous"
        << QString();
    QTest::newRow("box's list answered at both reads of its load by a replica, older than the desk's stored one: "
                  "the desk alone asked to put its list back over another desk's")
        << "A deploy 10234; A deploy 10234+10235 fault=replica"
        << QString();
}

// A plan the explorer found failing, shrunk: no violation any more.
void ExploreTest::found()
{
    QFETCH(QString, plan);
    QFETCH(QString, unmended);
    QString error;
    // A parse error ends the row here, before any console starts.
    const ExplorePlan steps = ExplorePlan::parse(plan, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QStringList violations = m_run->run(steps);
    // QEXPECT_FAIL with an empty data tag applies to the current row. Continue lets the row go on
    // after the expected failure. If the plan stops violating, QtTest reports an unexpected pass,
    // which fails the row, so a mended fault forces its note to be cleared.
    if (!unmended.isEmpty())
        QEXPECT_FAIL("", qPrintable(unmended), Continue);
    QVERIFY2(violations.isEmpty(), qPrintable(violations.join('\n') + "\n" + m_run->dialogs().join('\n')));
}

// The explorer: seeds for `seconds`, a report in `reportPath`.
static int explore(int seconds, quint32 firstSeed, const QString &reportPath)
{
    // Exit codes: 2 when the explorer cannot work (no report file, a bad EXPLORE_PLAN, a setup
    // failure), 1 when any violation was found, and 0 otherwise.
    QFile reportFile(reportPath);
    if (!reportFile.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "explore: cannot write %s\n", qPrintable(reportPath));
        return 2;
    }
    QTextStream report(&reportFile);
    // There is no test object in this mode, so a plain QObject on the stack is the run's context.
    // It is declared before the run, so it outlives it.
    QObject context;
    ExploreRun run(&context);
    QElapsedTimer clock;
    clock.start();
    int seeds = 0;
    int operations = 0;
    int faults = 0;
    int violated = 0;
    // Keyed by ExploreOracle::shapeOf, so violations differing only in their steps, desks or marks
    // count as one and are shrunk once.
    QMap<QString, quint32> shapes; // of the violations shrunk, the seed that showed each
    report << "explore: " << seconds << " s from seed " << firstSeed << "\n";
    report << "invariants checked:\n";
    // A throwaway oracle supplies the list of invariants for the report's header.
    for (const QString &line : ExploreOracle(QString()).checked())
        report << "  " << line << "\n";
    // One plan, as a row holds it, run once.
    if (qEnvironmentVariableIsSet("EXPLORE_PLAN")) {
        // Single-plan mode runs the given plan once and returns before the timed seed loop,
        // reporting its violations, changes and dialogs.
        QString error;
        const ExplorePlan plan = ExplorePlan::parse(qEnvironmentVariable("EXPLORE_PLAN"), &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "explore: %s\n", qPrintable(error));
            return 2;
        }
        const QStringList violations = run.run(plan);
        report << "\nplan:\n  " << plan.text().replace('\n', "\n  ") << "\n  violations:\n    "
               << violations.join("\n    ") << "\n  changes:\n    " << run.changes().join("\n    ")
               << "\n  told:\n    " << run.dialogs().join("\n    ") << "\n";
        // The seed count is printed as 1, since only the given plan ran. The exit code is 1 when
        // it violated anything.
        std::printf("%s\nexplore: 1 seeds, %d operations, %d faults drawn, %d violations\n",
                    qPrintable(violations.join('\n')), int(plan.steps.size()), plan.faults(), int(violations.size()));
        return violations.isEmpty() ? 0 : 1;
    }
    // `seeds == 0` guarantees at least one seed even when EXPLORE_SECONDS is 0 or unset. After
    // that, a new seed starts only while the elapsed milliseconds stay under seconds × 1000, so
    // the last seed may run past the limit.
    for (quint32 seed = firstSeed; seeds == 0 || clock.elapsed() < qint64(seconds) * 1000; ++seed) {
        const ExplorePlan plan = ExplorePlan::draw(seed, desksOf(seed), stepsOf(seed));
        ++seeds;
        // These totals feed only the final summary line.
        operations += plan.steps.size();
        faults += plan.faults();
        std::printf("seed %u: %d desks, %d steps, %d faults\n", seed, plan.deskCount, int(plan.steps.size()),
                    plan.faults());
        std::fflush(stdout);
        report << "\nseed " << seed << " (" << plan.deskCount << " desks):\n  " << plan.text().replace('\n', "\n  ")
               << "\n";
        const QStringList violations = run.run(plan);
        report << "  changes:\n    " << run.changes().join("\n    ") << "\n";
        if (violations.isEmpty()) {
            report << "  no violation\n";
            report.flush();
            continue;
        }
        // No account or work folder to run in: nothing to judge, nothing more to try.
        if (violations.first().startsWith("setup:")) {
            report << "  " << violations.first() << "\n";
            std::fprintf(stderr, "explore: %s\n", qPrintable(violations.first()));
            return 2;
        }
        // This counts violations, not failing plans: one seed with three violations adds 3.
        violated += violations.size();
        const QStringList told = run.dialogs();
        report << "  violations:\n    " << violations.join("\n    ") << "\n  told:\n    " << told.join("\n    ")
               << "\n";
        report.flush();
        // The first violation not met before (but for its steps, desks and
        // marks) is shrunk: the plan kept smaller while one of its shape shows.
        QString fresh;
        // Takes the first violation, in the oracle's order, whose shape no earlier seed has
        // shrunk. Later new shapes in the same plan are not shrunk this time.
        for (const QString &violation : violations) {
            if (!shapes.contains(ExploreOracle::shapeOf(violation))) {
                fresh = ExploreOracle::shapeOf(violation);
                break;
            }
        }
        if (fresh.isEmpty()) {
            // Reached only when every shape was already met, so the first violation's shape is
            // sure to be in the map, and its seed is the one that first showed it.
            report << "  met before at seed " << shapes.value(ExploreOracle::shapeOf(violations.first()))
                   << ": not shrunk again\n";
            report.flush();
            continue;
        }
        // The shape is recorded before shrinking, so a later seed with the same shape goes to the
        // "met before" branch.
        shapes.insert(fresh, seed);
        std::printf("seed %u: %d violations, shrinking\n", seed, int(violations.size()));
        std::fflush(stdout);
        // The kind is the shape's first word, shown beside the shrunk plan in the report.
        const QString kind = fresh.section(' ', 0, 0);
        // Each candidate is run in full on the same ExploreRun. It is kept only when one of its
        // violations has exactly the fresh shape, so shrinking never swaps one failure for
        // another.
        const ExplorePlan shrunk = plan.shrunk([&](const ExplorePlan &smaller) {
            for (const QString &violation : run.run(smaller)) {
                if (ExploreOracle::shapeOf(violation) == fresh)
                    return true;
            }
            return false;
        });
        // The last candidate the predicate tried need not be the plan kept. Running the shrunk
        // plan again makes its violations, changes and dialogs the ones reported below.
        const QStringList last = run.run(shrunk);
        report << "  shrunk plan (" << kind << "): \"" << shrunk.text().replace('\n', "; ")
               << "\"\n  its violations:\n    "
               << last.join("\n    ") << "\n  told:\n    " << run.dialogs().join("\n    ") << "\n";
        report.flush();
        std::printf("seed %u shrunk: %s\n", seed, qPrintable(shrunk.text().replace('\n', "; ")));
        std::fflush(stdout);
    }
    // The totals cover every seed run, including those whose violations were met before and not
    // shrunk.
    const QString summary = QString("explore: %1 seeds, %2 operations, %3 faults drawn, %4 violations")
                                .arg(seeds)
                                .arg(operations)
                                .arg(faults)
                                .arg(violated);
    report << "\n" << summary << "\n";
    std::printf("report: %s\n%s\n", qPrintable(reportPath), qPrintable(summary));
    // Code 1 if any seed violated anything, even when every violation was a repeat.
    return violated > 0 ? 1 : 0;
}

int main(int argc, char *argv[])
{
    // The consoles are widget windows, so both modes need a QApplication. It is made before any
    // ExploreRun.
    QApplication app(argc, argv);
    // Makes Qt assume 96 dpi whatever the screen reports, so sizes and layouts do not vary with
    // the display the tests run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (qEnvironmentVariableIsSet("EXPLORE_SECONDS")) {
        if (!StandIn::running()) {
            std::fprintf(stderr, "explore: no stand-in server\n");
            return 2;
        }
        // An unset or empty EXPLORE_SEED takes the clock's seconds modulo 100000, giving 0 to
        // 99999; a reading ending in 12345 starts at seed 12345. A non-numeric EXPLORE_SEED reads
        // as 0.
        const quint32 seed = qEnvironmentVariableIsEmpty("EXPLORE_SEED")
            ? quint32(QDateTime::currentSecsSinceEpoch() % 100000)
            : quint32(qEnvironmentVariableIntValue("EXPLORE_SEED"));
        // The report goes to explore-report.txt in the working directory unless EXPLORE_REPORT
        // names another file.
        return explore(qEnvironmentVariableIntValue("EXPLORE_SECONDS"), seed,
                       qEnvironmentVariable("EXPLORE_REPORT", "explore-report.txt"));
    }
    // Without EXPLORE_SECONDS the binary is an ordinary QtTest run of the fixed seeds, the
    // every-kind plan and the found rows. Command-line arguments go to QtTest, so single rows can
    // be chosen as usual.
    ExploreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_explore_standin.moc"
