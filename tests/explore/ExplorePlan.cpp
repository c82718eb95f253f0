/*
 * Draws, parses and prints plans of steps, each a desk letter (A to D), an operation, an optional
 * argument, an optional fault and a string of answers. draw() builds a plan from a seed alone, so
 * one seed always gives the same steps; parse() reads back the lines that text() writes, checking
 * each operation and fault against the tables below. without() copies a plan with one step
 * removed, and the static predicates sort faults and operations for both draw() and parse().
 */
#include "ExplorePlan.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Indexed in step with the weights in draw(), so an operation added here needs a weight at the
// same position there.
const QStringList kOps{"add",    "remove", "right",  "catbox", "catname", "deploy", "restart",
                       "select", "visit",  "import", "drop",   "usercat", "grant", "addbox", "poster",
                       "unposter"};
// Any step but a restart, select or visit may draw one of these; parse() accepts them on every
// operation.
const QStringList kFaults{"late",   "500",       "shortstore", "cache",    "replica", "drip",  "kill",
                          "hold",   "heldreply", "hangup",     "close",    "urlcache", "cut", "foreign",
                          "killsend", "killfetch"};
// Faults of a read of the login file alone: a box's list has no other account.
const QStringList kLoginOnly{"foreign"};
// Faults a login meets: its read of the login file, or that file damaged on the server.
const QStringList kAtLogin{"cut", "cache", "replica", "urlcache", "foreign", "twin", "damaged", "killput"};
// The first two are the ones select, unposter and poster pick; catbox picks only among the last
// three.
const QStringList kBoxes{"10234", "10235", "10417", "10418", "10502"};

} // namespace

// Written as "A deploy 10234 fault=late answers=ON", which parse() splits back into the same
// fields.
QString ExplorePlan::Step::text() const
{
    QStringList words{desk, op};
    if (!arg.isEmpty())
        words << arg;
    if (!fault.isEmpty())
        words << "fault=" + fault;
    if (!answers.isEmpty())
        words << "answers=" + answers;
    return words.join(' ');
}

bool ExplorePlan::runsBeside(const QString &fault)
{
    return fault == "late" || fault == "hold" || fault == "heldreply";
}

bool ExplorePlan::staleAnswer(const QString &fault)
{
    return fault == "cache" || fault == "replica" || fault == "urlcache" || fault == "foreign" || fault == "twin";
}

// Matches every fault beginning with "kill", the login-only "killput" included.
bool ExplorePlan::killed(const QString &fault)
{
    return fault.startsWith("kill");
}

bool ExplorePlan::deploys(const QString &op)
{
    return op == "deploy" || op == "poster" || op == "unposter";
}

bool ExplorePlan::savesLogin(const QString &op)
{
    return op == "add" || op == "remove" || op == "right" || op == "catbox" || op == "catname" || op == "usercat";
}

// The desk count is clamped to 2–4. A step whose operation lacks a target (no user added, no video
// imported) is dropped and drawn again, so the plan always ends with exactly `steps` steps, and
// none when `steps` is zero or less.
ExplorePlan ExplorePlan::draw(quint32 seed, int desks, int steps)
{
    QRandomGenerator random(seed);
    // A login's fault drawn apart, so that each seed draws the same steps as before.
    QRandomGenerator atLogin(seed ^ 0x5a17c0deu);
    ExplorePlan plan;
    plan.deskCount = qBound(2, desks, 4);
    QStringList added;
    QStringList imported;
    int users = 0;
    int media = 0;
    int names = 0;
    int serials = 0;
    // Changes gathered on few rows, so that desks meet on them.
    const int weights[] = {4, 2, 4, 2, 1, 4, 2, 1, 1, 2, 1, 2, 1, 1, 2, 1};
    int total = 0;
    // The weights sum to 31.
    for (int w : weights)
        total += w;
    while (plan.steps.size() < steps) {
        Step step;
        step.desk = deskName(random.bounded(plan.deskCount));
        int pick = random.bounded(total);
        int op = 0;
        // Walks the weights until the pick falls inside one; with pick 5, "add" takes 4, leaving
        // 1, which is below the 2 of "remove", so the step is "remove".
        while (pick >= weights[op])
            pick -= weights[op++];
        step.op = kOps.at(op);
        if (step.op == "add") {
            // Counters only grow, so a name is never reused; removed users stay in `added`, so a
            // later remove may name one already removed.
            step.arg = "u" + QString::number(++users);
            added << step.arg;
        } else if (step.op == "remove") {
            if (added.isEmpty())
                continue;
            step.arg = added.at(random.bounded(added.size()));
        } else if (step.op == "import") {
            step.arg = "v" + QString::number(++media);
            imported << step.arg;
        } else if (step.op == "drop" || step.op == "grant") {
            if (imported.isEmpty())
                continue;
            step.arg = imported.at(random.bounded(imported.size()));
            if (step.op == "grant")
                step.arg += ':' + QString::number(random.bounded(3));
        } else if (step.op == "right") {
            // A right of 2, 3 or 4.
            step.arg = QString::number(2 + random.bounded(3));
        } else if (step.op == "addbox") {
            // The first added box is 10981, the next 10982.
            step.arg = QString::number(10980 + ++serials);
        } else if (step.op == "usercat") {
            step.arg = QString::number(random.bounded(3));
        } else if (step.op == "catbox") {
            step.arg = kBoxes.at(2 + random.bounded(3));
        } else if (step.op == "catname") {
            step.arg = "Salle" + QString::number(++names);
        } else if (step.op == "select" || step.op == "unposter") {
            step.arg = kBoxes.at(random.bounded(2));
        } else if (step.op == "poster") {
            // A video the plan imported (perhaps removed since), or the demo's own.
            const QString video = !imported.isEmpty() && random.bounded(3) > 0
                ? imported.at(random.bounded(imported.size())) : QString("demo");
            step.arg = kBoxes.at(random.bounded(2)) + ':' + video;
        } else if (step.op == "deploy") {
            // One box, two, all five ticked one by one, or "Tous" ticked.
            const int shape = random.bounded(5);
            // Shapes 0 and 1 give the single box at that index in kBoxes.
            step.arg = shape == 4 ? "Tous" : shape == 3 ? kBoxes.join('+') : shape == 2 ? "10234+10235"
                                                                                      : kBoxes.at(shape);
        }
        // One step in three meets a fault of the stand-in.
        if (step.op != "restart" && step.op != "select" && step.op != "visit" && random.bounded(3) == 0) {
            step.fault = kFaults.at(random.bounded(kFaults.size()));
            // A box is added while the desk waits on it: nothing runs beside it, nothing kills it.
            if ((deploys(step.op) && step.fault == "drip")
                || (step.op == "addbox" && (runsBeside(step.fault) || killed(step.fault)))
                || (!savesLogin(step.op) && kLoginOnly.contains(step.fault)))
                step.fault.clear();
        }
        // Restarts skipped the fault draw above, so this separate generator is their only source
        // of a fault.
        if (step.op == "restart" && atLogin.bounded(2) == 0)
            step.fault = kAtLogin.at(atLogin.bounded(kAtLogin.size()));
        const int answers = random.bounded(3);
        // Each answer is one of the letters O, N or C, and there are zero to two of them.
        for (int i = 0; i < answers; ++i)
            step.answers += QStringLiteral("ONC").at(random.bounded(3));
        plan.steps << step;
    }
    // A late step needs a next one to run meanwhile.
    if (!plan.steps.isEmpty() && runsBeside(plan.steps.last().fault))
        plan.steps.last().fault.clear();
    return plan;
}

// Steps are separated by newlines or semicolons. On the first bad line the error names that line
// and an empty plan is returned; `error` is left untouched on success. Any word without a key
// becomes the argument, and the last one wins.
ExplorePlan ExplorePlan::parse(const QString &lines, QString *error)
{
    ExplorePlan plan;
    int highest = 1;
    const QRegularExpression desk("^[A-D]$");
    for (const QString &raw : lines.split(QRegularExpression("[\n;]"), Qt::SkipEmptyParts)) {
        const QStringList words = raw.simplified().split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        Step step;
        if (words.size() < 2 || !desk.match(words.at(0)).hasMatch() || !kOps.contains(words.at(1))) {
            if (error)
                *error = "not a step: " + raw;
            return ExplorePlan();
        }
        step.desk = words.at(0);
        step.op = words.at(1);
        for (const QString &word : words.mid(2)) {
            if (word.startsWith("fault="))
                step.fault = word.mid(6);
            else if (word.startsWith("answers="))
                step.answers = word.mid(8);
            else
                step.arg = word;
        }
        // A login's own faults; another account's twin also at a save's or an added box's read.
        const bool atLogin = kAtLogin.contains(step.fault)
            && (step.op == "restart" || (step.fault == "twin" && (savesLogin(step.op) || step.op == "addbox")));
        if (!step.fault.isEmpty() && !kFaults.contains(step.fault) && !atLogin) {
            if (error)
                *error = "unknown fault: " + raw;
            return ExplorePlan();
        }
        // Holds the index of the highest desk letter; starting at 1 keeps at least two desks, so a
        // plan of A alone gets 2, and one naming D gets 4.
        highest = qMax(highest, step.desk.at(0).unicode() - 'A');
        plan.steps << step;
    }
    plan.deskCount = highest + 1;
    return plan;
}

QString ExplorePlan::text() const
{
    QStringList lines;
    for (const Step &step : steps)
        lines << step.text();
    return lines.join('\n');
}

ExplorePlan ExplorePlan::without(int index) const
{
    ExplorePlan plan = *this;
    // `index` must lie inside the plan, as removeAt() requires.
    plan.steps.removeAt(index);
    return plan;
}

QStringList ExplorePlan::desks() const
{
    QStringList names;
    for (int i = 0; i < deskCount; ++i)
        names << deskName(i);
    return names;
}

int ExplorePlan::faults() const
{
    int count = 0;
    // Counts steps that carry a fault, login faults of restarts included.
    for (const Step &step : steps)
        count += step.fault.isEmpty() ? 0 : 1;
    return count;
}
