#include "ExploreRun.h"

#include "AddBoxProcedure.h"
#include "BoxDeployment.h"
#include "Checksum.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "ListManager.h"
#include "LoginFile.h"
#include "PosterListFile.h"
#include "classAjoutBox.h"

#include <QAbstractAnimation>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QListWidget>

// Counts the runs of this process; together with the process id it names each run's account and
// work folder, so successive runs in one process get their own.
int ExploreRun::s_runs = 0;

namespace {

// The longest wait, in milliseconds, for a start, a step's page, dialog or deployment to settle
// before the wait is given up and an I5 violation is told.
const int kStepWaitMs = 60000;
// The code of the factory's record of every box the explorer adds.
const QString kBoxCode = QStringLiteral("1A2B3C4D5E");

} // namespace

// A step that has begun but not ended: its desk, the file its fault is armed on, a spy on the
// deployment whose result ends it, the changes it made on its desk and the server's bytes before
// it. `then` keeps a step that ran beside it, so that step is told after it.
struct ExploreRun::Pending {
    int index = -1;
    Desk *desk = nullptr;
    ExplorePlan::Step step;
    QString match; // of the fault armed
    std::unique_ptr<QSignalSpy> finished;
    // Each change the step made on its desk, told to the oracle when the step ends; for a
    // deployment, record() keeps only the boxes the choice ticked.
    QVector<ExploreOracle::Change> changes;
    QByteArray before; // the server's file the step changes, as it began
    std::unique_ptr<Pending> then; // the step beside it whose changes landed after its own
};

// Prepares the widget test environment and the QML resources used by the desks' windows.
ExploreRun::ExploreRun(QObject *context)
    : m_context(context)
{
    zoInitWidgetTest();
    Q_INIT_RESOURCE(qml);
    // A run chains hundreds of exchanges: each wait is woken by the event it waits for.
    EventWait::inLoop = true;
    // run() starts this timer at 10 ms; each tick finishes running slides and answers one new
    // dialog. Because the handler is bound to `context`, it is dropped if that object is
    // destroyed.
    QObject::connect(&m_timer, &QTimer::timeout, context, [this] {
        endSlides();
        answerBoxes();
    });
}

// Stops the dialog answering and turns event-loop waits back off, so that waits made after the run
// no longer run inside the loop.
ExploreRun::~ExploreRun()
{
    m_timer.stop();
    EventWait::inLoop = false;
}

// Finds a desk by its name; returns null when no desk has that name, for example the "?" used for
// a dialog of no owner.
Desk *ExploreRun::desk(const QString &name)
{
    for (const auto &d : m_desks) {
        if (d->name == name)
            return d.get();
    }
    return nullptr;
}

// A desk is quiet when it has no window. Otherwise it is quiet only when every kept login-row
// change has been seen, none of its three deployments runs, its login is not checking boxes and no
// modal dialog is listed as open.
bool ExploreRun::quiet(Desk &d) const
{
    if (!d.window)
        return true;
    // The kept changes are read again from the desk's work folder on each poll, so a change that
    // is marked seen later is picked up by the next poll.
    KeptChanges kept(KeptLoginRows::path(d.work + "/"));
    kept.load();
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow)) {
        if (!c.seen)
            return false;
    }
    classPrincipal *panel = d.panel();
    return !panel->accountDeployment()->running() && !panel->mediaDeployment()->running()
        && !panel->boxDeployment()->running() && !panel->loginSequence()->checkingBoxes()
        && ModalAnswerer::openDialogs().isEmpty();
}

// Starts the desk's console, collects its stacked widgets for endSlides and waits until the desk
// is quiet. Each failure is told as an I5 violation and returns false. stepBegins with -1 marks a
// start rather than a step of the plan.
bool ExploreRun::startOne(Desk &d)
{
    // Set first, so that a dialog with no window during the start is charged to this desk.
    m_current = d.name;
    m_oracle->stepBegins(d.name, -1);
    if (!startServerConsole(d.window, d.work)) {
        m_oracle->violation("I5 desk " + d.name + ": a start did not reach the panel");
        return false;
    }
    for (AnimationStackedWidget *stack : d.window->findChildren<AnimationStackedWidget *>())
        m_stacks << stack;
    if (!zoWaitFor([&] { return quiet(d); }, kStepWaitMs)) {
        m_oracle->violation("I5 desk " + d.name + ": its login did not end");
        return false;
    }
    return true;
}

// Resetting the window destroys the old console first, so the new console starts from the work
// folder as the old one left it.
bool ExploreRun::restart(Desk &d)
{
    d.window.reset();
    return startOne(d);
}

// Restarts a desk with the step's fault armed on the login file that its login reads, and writes
// back when it offers its copy.
void ExploreRun::restartUnder(Desk &d, const ExplorePlan::Step &step)
{
    const QString match = m_account + "/LoginCrypt.orvex";
    // Stored cut short, as an upload cut short that stayed: the login offers this desk's copy back.
    if (step.fault == "damaged" || step.fault == "killput") {
        // For "damaged" and "killput", the server's login file is cut by 40 bytes before the
        // start. For example, a 900-byte file is left as its first 860 bytes, so the login finds
        // it damaged.
        const QByteArray whole = serverBytes(match);
        QFile file(StandIn::root() + "/" + match);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(whole.left(whole.size() - 40)) < 0) {
            m_oracle->violation("setup: the server's login file could not be cut");
            return;
        }
    }
    // The server's bytes as the login will find them: cut for damaged or killput, whole otherwise.
    // killput later compares against them to see that a copy was put back.
    const QByteArray damaged = serverBytes(match);
    armFault(step, match);
    if (step.fault != "killput") {
        // Every fault other than killput meets an ordinary restart; afterwards both the file's
        // fault and the global faults are cleared.
        restart(d);
        StandIn::reset(match);
        StandIn::reset(QString());
        return;
    }
    // Killed once its copy is stored, before its read-back; it starts again at its next step.
    d.window.reset();
    m_current = d.name;
    // The environment names this desk's work folder before the new console is constructed.
    qputenv("ZOMANAGER_WORKDIR", d.work.toLocal8Bit());
    d.window.reset(new ZoManager);
    d.window->resize(1280, 800);
    d.window->show();
    // The held put-back has been written when the fault no longer counts as armed and the server's
    // file differs from the cut bytes; after up to 30 s the desk is killed anyway, with only a
    // warning.
    if (!zoWaitFor([&] { return !StandIn::armed(match) && serverBytes(match) != damaged; }, 30000))
        qWarning().noquote() << "desk" << d.name << "put no copy back to be killed on";
    d.window.reset();
    StandIn::release("holdreply", match);
    StandIn::reset(match);
    StandIn::reset(QString());
}

QByteArray ExploreRun::serverBytes(const QString &path)
{
    QFile file(StandIn::root() + "/" + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes a snapshot of every server file, hidden ones included, keyed by full path. A file that
// cannot be read is given the content "unreadable", so it still appears in the snapshot and is
// compared.
QMap<QString, QByteArray> ExploreRun::tree() const
{
    QMap<QString, QByteArray> files;
    QDirIterator it(server(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return files;
}

void ExploreRun::armFault(const ExplorePlan::Step &step, const QString &match)
{
    // A stale answer to the read of the file the step changes: the login
    // file as the account started, or another box's list.
    const QString file = "/zobox/" + match;
    const bool login = match.endsWith("LoginCrypt.orvex");
    const bool box = match.endsWith("PLAYER.orvex");
    // For the login or media file, the stale copy is the one run() saved as the account began. For
    // a box's list, it is the other box's list: for example, "zo_x1r1/10235/PLAYER.orvex" is
    // answered with "zo_x1r1/10234/PLAYER.orvex".
    const QString stale = !box ? "explore-old/" + m_account + "/" + match.section('/', -1)
                               : m_account + "/" + (match.contains("/10235/") ? "10234" : "10235") + "/PLAYER.orvex";
    const QString &fault = step.fault;
    const QString upload = "/zobox/upload.php";
    if (fault == "late")
        StandIn::fault(upload, "delay", match, 1, 2500);
    else if (fault == "hold" || fault == "heldreply")
        StandIn::fault(upload, fault == "hold" ? "hold" : "holdreply", match, 1, 2500);
    else if (fault == "500" || fault == "shortstore" || fault == "hangup" || fault == "close")
        StandIn::fault(upload, fault, match, 1);
    else if (fault == "kill" || fault == "killput")
        StandIn::fault(upload, "holdreply", match, 1, 60000);
    else if (fault == "killsend")
        StandIn::fault(upload, "hold", match, 1, 60000);
    else if (fault == "killfetch")
        StandIn::fault(file, "hold", match, 1, 60000);
    else if (fault == "cache" || fault == "replica" || fault == "urlcache")
        StandIn::fault(file, fault, QString(), 3, 0, stale);
    else if ((fault == "foreign" || fault == "twin") && login)
        StandIn::fault(file, "replica", QString(), 3, 0,
                       (fault == "twin" ? "explore-twin/" : "explore-other/") + m_account + "/LoginCrypt.orvex");
    else if (fault == "cut")
        StandIn::fault(file, "half", QString(), 1);
    else if (fault == "drip")
        StandIn::fault(file, "drip", QString(), 2, 1);
}

// Starts step `index` and returns its Pending when there is a deployment to wait for. It returns
// null when the step is finished inside this call (restart, addbox, select, visit), when nothing
// was changed, or when the step could not run.
std::unique_ptr<ExploreRun::Pending> ExploreRun::begin(int index)
{
    auto p = std::make_unique<Pending>();
    p->index = index;
    p->step = m_plan.steps.at(index);
    p->desk = desk(p->step.desk);
    Desk &d = *p->desk;
    // A desk killed by an earlier step has no window; it is started again here before its next
    // step.
    if (!d.window && !startOne(d))
        return nullptr;
    m_current = d.name;
    m_oracle->stepBegins(d.name, index, ExplorePlan::staleAnswer(p->step.fault));
    // The step's answers for this desk; answerBoxes consumes them one letter per question.
    m_answers[d.name] = p->step.answers;
    const ExplorePlan::Step &step = p->step;
    if (step.op == "restart") {
        if (step.fault.isEmpty())
            restart(d);
        else
            restartUnder(d, step);
        return nullptr;
    }
    if (step.op == "addbox") {
        addBox(d, index);
        return nullptr;
    }
    if (step.op == "select") {
        load(d, index, step.arg);
        return nullptr;
    }
    if (step.op == "visit") {
        if (!visitMedia(d))
            m_oracle->violation(QString("I5 step %1 (%2) did not end").arg(index).arg(step.text()));
        return nullptr;
    }
    if (ExplorePlan::deploys(step.op)) {
        // "Tous": every box the desk lists; a poster's step, its one box.
        const QString targets = step.op == "deploy" ? step.arg : step.arg.section(':', 0, 0);
        // For "Tous", the boxes are read from the desk's own PLAYERLIST, for example "10234|10235"
        // gives both. "deploy 10234+10235" splits on '+'. For a poster step with the arg
        // "10235:clip", the box is the part before ':', "10235".
        const QStringList boxes = targets == "Tous" ? ClassParam().getParamCrypt(d.work + "/LoginCrypt.orvex",
                                                                                 "PLAYERLIST", 0).split('|')
                                                    : targets.split('+');
        const QString mark = d.name + QString::number(index);
        // The fault is armed on the first box's list, and the server's bytes are saved before the
        // load, which may itself write to the list.
        p->match = m_account + "/" + boxes.first() + "/PLAYER.orvex";
        p->before = serverBytes(p->match);
        // A read held to kill the desk is the deployment's, not the load's.
        if (step.fault != "killfetch")
            armFault(step, p->match);
        // A load that failed ends the step without a deployment; the armed faults are cleared so
        // they cannot meet a later step.
        if (!load(d, index, boxes.first())) {
            StandIn::reset(p->match);
            StandIn::reset(QString());
            return nullptr;
        }
        // A put-back the load offered, answered "Oui", ends first and its end is told, as its user sees it:
        // the step's deployment is chosen after it. (A fault armed for the step may hold its upload.)
        if (!zoWaitFor([&] { return !d.panel()->boxDeployment()->running() && ModalAnswerer::openDialogs().isEmpty(); },
                       kStepWaitMs))
            qWarning().noquote() << "step" << index << "a put-back the load started still goes";
        // Nothing to change on this desk (the video not listed here, a last poster): nothing deployed.
        if (step.op != "deploy" && !editPosters(d, step)) {
            StandIn::reset(p->match);
            StandIn::reset(QString());
            return nullptr;
        }
        // Writes a mark unique to the desk and step (for example "B7") into the desk's copy of the
        // list, so each deployed list differs and the oracle can tell whose list landed on the
        // server.
        if (!ClassParam().setParamCrypt(d.work + "/DATA/PLAYER.orvex", "MARK", mark)) {
            m_oracle->violation(
                QString("I5 step %1: desk %2 could not mark box %3").arg(index).arg(d.name, boxes.first()));
            return nullptr;
        }
        if (step.fault == "killfetch")
            armFault(step, p->match);
        // The boxes the choice offers of those drawn get the list.
        for (const QString &box : boxes) {
            m_oracle->touched(d.name, box);
            p->changes << ExploreOracle::Change{d.name, index, "box:" + box, mark, box};
        }
        // Cleared here; answerBoxes fills it with the serials the choice actually ticks, and
        // record() tells only those.
        m_ticked.remove(d.name);
        // Tells answerBoxes what to tick: ["Tous"] means every screen, and otherwise it means
        // these serials.
        d.choice = targets == "Tous" ? QStringList{targets} : boxes;
        p->finished.reset(new QSignalSpy(d.panel()->boxDeployment(), &BoxDeployment::signalResult));
        m_oracle->deploying(d.name);
        // The deployment is started from the event loop rather than called here, so a modal choice
        // it opens does not block begin from returning its Pending.
        QTimer::singleShot(0, d.panel(), [panel = d.panel()] { panel->slotDeploiement(); });
        return p;
    }
    if (step.op == "import" || step.op == "drop" || step.op == "grant")
        return media(std::move(p));
    // The remaining operations (add, remove, right, usercat, catbox, catname) are edits on the
    // administration page, published when it is validated.
    classAdmin *page = openAdministration(d);
    if (!page) {
        m_oracle->violation(QString("I5 step %1: desk %2's administration did not open").arg(index).arg(d.name));
        return nullptr;
    }
    // Waits until the page's list manager is idle and no dialog is open, so the dialog an action
    // opened has been answered before the result is read.
    const auto idle = [&] {
        return zoWaitFor([&] { return !page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty(); },
                         kStepWaitMs);
    };
    const auto users = [page] { return page->loginFile().list(LoginFile::UserList); };
    if (step.op == "catname") {
        // A rename touches the category under both names and the rows of the users granted it.
        const QString old = page->loginFile().list(LoginFile::CategoryList).value(2);
        m_oracle->touched(d.name, old);
        const QStringList granted = page->loginFile().list(LoginFile::PlayPermission);
        for (int row = 0; row < granted.size(); ++row) {
            if (granted.at(row).split(';').contains(old))
                m_oracle->touched(d.name, users().value(row));
        }
    }
    // A box put in or taken out of a category touches that category too.
    if (step.op == "catbox")
        m_oracle->touched(d.name, page->loginFile().list(LoginFile::CategoryList).value(0));
    m_oracle->touched(d.name, step.op == "right" || step.op == "usercat" ? QString("accueil") : step.arg);
    AdminWidgets *w = page->widgets();
    if (step.op == "add") {
        // The name to type, given to the dialog's line edit by answerBoxes; the change counts only
        // if the user is listed afterwards.
        m_typing = QStringList{step.arg};
        w->actions.at(0)->click();
        idle();
        if (users().contains(step.arg))
            p->changes << ExploreOracle::Change{d.name, index, "user:" + step.arg, "present", step.arg};
    } else if (step.op == "remove") {
        const int row = users().indexOf(step.arg);
        if (row < 0) {
            // Not listed here (never added or gone already): nothing to validate, the page is left.
            w->back->click();
            if (!zoWaitFor([&] { return d.window->stack()->currentIndex() == 0; }, kStepWaitMs))
                m_oracle->violation(
                    QString("I5 step %1: desk %2's administration was not left").arg(index).arg(d.name));
            return nullptr;
        }
        w->usersList->setCurrentRow(row);
        w->actions.at(1)->click();
        idle();
        if (!users().contains(step.arg))
            p->changes << ExploreOracle::Change{d.name, index, "user:" + step.arg, "absent", step.arg};
    } else if (step.op == "right") {
        // The bits are the first ';' field of accueil's permission row, and the step's right is
        // the character at position n. For example, with bits "10110" and n=2 the expected value
        // is "1". The click opens no dialog, so nothing is waited on.
        const int row = users().indexOf("accueil");
        w->usersList->setCurrentRow(row);
        QCheckBox *right = w->rights.value(step.arg.toInt());
        if (row >= 0 && right) {
            right->click();
            const QString bits = page->loginFile().list(LoginFile::UserPermission).value(row).section(';', 0, 0);
            p->changes << ExploreOracle::Change{d.name, index, "right:" + step.arg, bits.mid(step.arg.toInt(), 1),
                                                "accueil"};
        }
    } else if (step.op == "usercat") {
        const int row = users().indexOf("accueil");
        // The category is taken by its place; m_granting makes the choice dialog tick or untick
        // only that category. The change is "in" or "out" according to the state before the step,
        // and it is told only if that state flipped.
        const QString category = page->loginFile().list(LoginFile::CategoryList).value(step.arg.toInt());
        const auto granted = [&] {
            return page->loginFile().list(LoginFile::PlayPermission).value(row).split(';').contains(category);
        };
        const bool was = granted();
        if (row >= 0 && !category.isEmpty()) {
            w->usersList->setCurrentRow(row);
            m_granting = QStringList{category};
            w->selectGroups->click();
            idle();
        }
        if (row >= 0 && !category.isEmpty() && granted() != was)
            p->changes << ExploreOracle::Change{d.name, index, "usercat:" + step.arg, was ? "out" : "in", "accueil"};
    } else if (step.op == "catbox") {
        // Category 0's membership is toggled: the action at 12 is clicked when the box is already
        // in it, and the one at 11 otherwise. The change is told only if membership really
        // flipped.
        const int box = page->loginFile().list(LoginFile::PlayerList).indexOf(step.arg);
        const bool in = page->loginFile().list(LoginFile::CategoryElements).value(0).split(';').contains(step.arg);
        w->categoriesList->setCurrentRow(0);
        w->boxChooser->setCurrentIndex(box);
        w->actions.at(in ? 12 : 11)->click();
        idle();
        const bool now = page->loginFile().list(LoginFile::CategoryElements).value(0).split(';').contains(step.arg);
        if (now != in)
            p->changes << ExploreOracle::Change{d.name, index, "catbox:" + step.arg, now ? "in" : "out", step.arg};
    } else if (step.op == "catname") {
        w->categoriesList->setCurrentRow(2);
        m_typing = QStringList{step.arg};
        w->actions.at(10)->click();
        idle();
        if (page->loginFile().list(LoginFile::CategoryList).value(2) == step.arg)
            p->changes << ExploreOracle::Change{d.name, index, "catname", step.arg, step.arg};
    }
    // Cleared so that a leftover name or category cannot feed a dialog of a later step.
    m_typing.clear();
    m_granting.clear();
    // Every administration edit lands in the login file. The fault is armed only after the edits,
    // so it meets the validation's upload and read, not the page's own work.
    p->match = m_account + "/LoginCrypt.orvex";
    p->before = serverBytes(p->match);
    armFault(step, p->match);
    p->finished.reset(new QSignalSpy(d.panel()->accountDeployment(), &JournalDeployment::signalResult));
    w->validate->click();
    return p;
}

// Runs a media step (import, drop or grant) on the desk's media page. It returns a Pending waiting
// on the media deployment, which starts when the page is left, or null when nothing changed or a
// wait failed.
std::unique_ptr<ExploreRun::Pending> ExploreRun::media(std::unique_ptr<Pending> p)
{
    Desk &d = *p->desk;
    const ExplorePlan::Step &step = p->step;
    ClassMedia *page = openMedia(d);
    if (!page) {
        m_oracle->violation(QString("I5 step %1: desk %2's media page did not open").arg(p->index).arg(d.name));
        return nullptr;
    }
    auto *list = page->findChild<QListWidget *>("listVideo");
    const QString name = step.arg.section(':', 0, 0);
    // Finds the first row named after the video plus '-': "clip" matches "clip-…" but not
    // "clipper-…". It returns -1 when no row matches.
    const auto row = [&] {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(name + '-'))
                return i;
        }
        return -1;
    };
    m_oracle->touched(d.name, name);
    const QString item = "media:" + step.arg;
    if (step.op == "import") {
        // Each import its own bytes, under the plan's name: the page names an import after its file.
        QFile source(m_dir.filePath(step.arg + ".mp4"));
        // Bytes unique to the desk and step, for example "A3" repeated 512 times (1024 bytes), so
        // that each import's content differs.
        const QByteArray bytes = (d.name + QString::number(p->index)).toUtf8().repeated(512);
        if (!source.open(QIODevice::WriteOnly) || source.write(bytes) != bytes.size())
            return nullptr;
        source.close();
        const QString named = source.fileName();
        // The file chooser is replaced so the import takes the prepared file without opening a
        // picker.
        page->setFileChooser([named](int, QWidget *, const QString &) { return QStringList{named}; });
        page->slotAjouterVideo();
        if (!zoWaitFor([page] { return !page->importPending() && !page->importing(); }, kStepWaitMs)) {
            m_oracle->violation(QString("I5 step %1 (%2): the import did not end").arg(p->index).arg(step.text()));
            return nullptr;
        }
        if (row() >= 0)
            p->changes << ExploreOracle::Change{d.name, p->index, item, "present", step.arg};
    } else if (const int r = row(); r >= 0 && step.op == "grant") {
        // The category by its place: a rename elsewhere keeps it.
        const QString category = ClassParam()
                                     .getParamCrypt(d.work + "/LoginCrypt.orvex", "CATEGORYLIST", 0)
                                     .split('|')
                                     .value(step.arg.section(':', 1).toInt());
        list->setCurrentRow(r);
        list->item(r)->setSelected(true);
        m_granting = QStringList{category};
        // Cleared before the dialog so that only grantCategory's "in" or "out" from this step can
        // be recorded.
        m_granted.clear();
        page->slotAjouterPermissionVideo();
        m_granting.clear();
        if (!category.isEmpty() && !m_granted.isEmpty())
            p->changes << ExploreOracle::Change{d.name, p->index, "grant:" + step.arg, m_granted, name};
    } else if (r >= 0 && step.op == "drop") {
        list->setCurrentRow(r);
        list->item(r)->setSelected(true);
        page->slotSupprimerVideo();
        if (row() < 0)
            p->changes << ExploreOracle::Change{d.name, p->index, item, "absent", step.arg};
    }
    // Nothing changed here (not listed on this desk): the page is left with nothing to publish.
    if (p->changes.isEmpty()) {
        if (!leaveMedia(d))
            m_oracle->violation(QString("I5 step %1 (%2): the media page was not left").arg(p->index).arg(step.text()));
        return nullptr;
    }
    // Media changes land in MEDIA.orvex; clicking the back button leaves the page, which starts
    // the deployment the spy waits on.
    p->match = m_account + "/MEDIA.orvex";
    p->before = serverBytes(p->match);
    armFault(step, p->match);
    p->finished.reset(new QSignalSpy(d.panel()->mediaDeployment(), &JournalDeployment::signalResult));
    page->findChild<QAbstractButton *>("btBack")->click();
    return p;
}

// Edits the desk's poster list in its work folder before a poster deployment. It returns false, so
// that nothing is deployed, when the list does not load, when removal would leave it empty, or
// when the video has no file here.
bool ExploreRun::editPosters(Desk &d, const ExplorePlan::Step &step)
{
    ClassParam store;
    PosterListFile list(store, d.work + "/");
    if (!list.load())
        return false;
    const int count = list.countInTable();
    // A list keeps one poster at least.
    if (step.op == "unposter")
        return count > 1 && list.removePoster(count - 1);
    // The video as the desk's panel offers it: its file in the work folder.
    const QString name = step.arg.section(':', 1);
    const QString prefix = name == "demo" ? QString("demo-") : name + '-';
    QString path;
    // The video's file is found by its name prefix in VIDEO; when several match, the last in the
    // listing wins.
    for (const QString &file : QDir(d.work + "/VIDEO").entryList(QDir::Files)) {
        if (file.startsWith(prefix))
            path = "VIDEO/" + file;
    }
    if (path.isEmpty())
        return false;
    const QString checksum = CalculChecksum(d.work + "/" + path);
    // The new poster goes at index count, after the existing ones. For example, a list of 3 gets
    // its poster at index 3, with the video's path and its checksum.
    return list.appendPoster(count)
        && list.setEntries(count, {{"SLIDENAMEVIDEO", path}, {"SLIDENAMEVIDEOCHK", checksum}}, count + 1);
}

// Adds the step's box through the console's own form, with the step's fault armed on the login
// file. The add is told as alone, and the desk is restarted as a user would after the console
// quits.
void ExploreRun::addBox(Desk &d, int index)
{
    const ExplorePlan::Step &step = m_plan.steps.at(index);
    const QString reports = StandIn::root() + "/Production/Reports/";
    const QString validation = StandIn::root() + "/Validation/ZOVALIDATE_" + step.arg + "_" + kBoxCode + ".orvex";
    // Any validation file left for this serial is removed before the add and again after it.
    QFile::remove(validation);
    // A serial with no factory record gets a copy of box 10999's record, so the form has a record
    // to validate against.
    if (!QFile::exists(reports + step.arg + "_" + kBoxCode + ".orvex")
        && !QFile::copy(reports + "10999_" + kBoxCode + ".orvex", reports + step.arg + "_" + kBoxCode + ".orvex")) {
        m_oracle->violation(QString("setup: no factory record for box %1").arg(step.arg));
        return;
    }
    // A box is added before any screen is chosen.
    if (!restart(d))
        return;
    // Told again after the restart, because startOne told the oracle a start (-1) rather than this
    // step.
    m_oracle->stepBegins(d.name, index, ExplorePlan::staleAnswer(step.fault));
    QToolButton *add = nullptr;
    // The add button is found by its visible text; when several buttons have that text, the last
    // one wins.
    for (QToolButton *b : d.panel()->findChildren<QToolButton *>()) {
        if (b->text() == "Ajouter un Ecran")
            add = b;
    }
    auto *dialog = d.panel()->findChild<classAjoutBox *>();
    if (!add || !dialog) {
        m_oracle->violation(QString("I5 step %1: desk %2 offers no box to add").arg(index).arg(d.name));
        return;
    }
    m_oracle->touched(d.name, step.arg);
    const QString match = m_account + "/LoginCrypt.orvex";
    armFault(step, match);
    add->click();
    AddBoxProcedure *adding = dialog->procedure();
    // Step 1 of the procedure is its form; the serial and code are filled only once the form is
    // open.
    if (!zoWaitFor([&] { return adding->step() == 1; }, kStepWaitMs)) {
        m_oracle->violation(QString("I5 step %1: desk %2's box form did not open").arg(index).arg(d.name));
        StandIn::reset(match);
        return;
    }
    dialog->serialField()->setText(step.arg);
    dialog->codeField()->setText(kBoxCode);
    QMetaObject::invokeMethod(dialog->findChild<QObject *>("valider"), "click");
    const bool ended = zoWaitFor([&] {
        return !adding->running() && ModalAnswerer::openDialogs().isEmpty();
    }, kStepWaitMs);
    StandIn::reset(match);
    StandIn::reset(QString());
    // The console quits once the box is added: the quit is taken here, and
    // the console starts again as its user would start it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    dialog->hide();
    QFile::remove(validation);
    if (!ended) {
        m_oracle->violation(QString("I5 step %1 (%2) did not end").arg(index).arg(step.text()));
        return;
    }
    m_oracle->changed(ExploreOracle::Change{d.name, index, "addbox:" + step.arg, "present", step.arg}, step.op, true);
    restart(d);
}

// Loads a box onto the desk's panel. It returns false, with an I5 violation, only when the load
// does not end; a load that ended but failed is logged and also returns false. boxLoaded is told
// only for steps without a fault.
bool ExploreRun::load(Desk &d, int index, const QString &serial)
{
    MachineResult result;
    if (!select(d, serial, &result)) {
        m_oracle->violation(QString("I5 step %1: desk %2's load of box %3 did not end").arg(index).arg(d.name, serial));
        return false;
    }
    // A load that failed was told; nothing can be sent on it. Under no fault
    // of the stand-in, the desk's last load of the box is the one a restart must not be needed to mend.
    if (!result.done())
        qInfo().noquote() << "step" << index << "box" << serial << "not loaded:" << result.detail;
    if (m_plan.steps.value(index).fault.isEmpty())
        m_oracle->boxLoaded(d.name, serial, false, result.done(), result.detail);
    return result.done();
}

// Waits for a step to end and tells its changes. `alone` says no other step's upload could have
// crossed this one; `beside` is the held step this one ran next to.
void ExploreRun::end(std::unique_ptr<Pending> p, bool alone, Pending *beside)
{
    if (!p)
        return;
    Desk &d = *p->desk;
    if (ExplorePlan::killed(p->step.fault)) {
        const QString &fault = p->step.fault;
        // Killed once its upload is stored, before its read-back; or while
        // its upload or its read waits.
        const bool reached = zoWaitFor([&] {
            return !StandIn::armed(p->match) && (fault != "kill" || serverBytes(p->match) != p->before);
        }, 20000);
        if (!reached)
            qWarning().noquote() << "step" << p->index << "killed before its" << fault << "point";
        d.window.reset();
        // Releases what the fault held: the reply for kill, the upload or read otherwise. A held
        // killsend upload then lands with no desk left to read it back.
        StandIn::release(fault == "kill" ? "holdreply" : "hold", p->match);
        // The upload a killed desk left waiting lands now.
        const auto landed = [&] { return serverBytes(p->match) != p->before; };
        if (fault == "killsend" && reached && !zoWaitFor(landed, 5000))
            qWarning().noquote() << "step" << p->index << "its upload did not land after the kill";
        StandIn::reset(p->match);
        // The desk died before it could learn the outcome, so each change is told as one its user
        // was never told of.
        for (const ExploreOracle::Change &c : p->changes)
            m_oracle->untold(c);
        return;
    }
    const bool ended = zoWaitFor([&] { return over(*p); }, kStepWaitMs);
    StandIn::reset(p->match);
    StandIn::reset(QString());
    if (!ended) {
        m_oracle->violation(QString("I5 step %1 (%2) did not end").arg(p->index).arg(p->step.text()));
        // A step beside this one is still told, though its order against this step is unknown.
        if (p->then)
            record(*p->then, false);
        return;
    }
    // The slowed upload beside this step no longer waits: it landed meanwhile, so this step was not alone;
    // and when this step's changes hold, that upload landed first: its changes are told first.
    if (beside && StandIn::waiting() == 0) {
        bool landedLast = true;
        for (const ExploreOracle::Change &c : p->changes)
            landedLast = landedLast && m_oracle->serverValue(c.item) == c.value;
        if (landedLast) {
            beside->then = std::move(p);
            return;
        }
        alone = false;
    }
    record(*p, alone);
    if (p->then)
        record(*p->then, false);
}

// A step is over when its deployment reported a result, the desk still has a window, none of its
// deployments runs, its window shows the panel (page 0) and no dialog is open.
bool ExploreRun::over(const Pending &p) const
{
    const Desk &d = *p.desk;
    return p.finished->count() > 0 && d.window && !d.panel()->accountDeployment()->running()
        && !d.panel()->boxDeployment()->running() && !d.panel()->mediaDeployment()->running()
        && d.window->stack()->currentIndex() == 0 && ModalAnswerer::openDialogs().isEmpty();
}

// Changes of a deployment are told only for boxes whose screen the choice ticked; every other
// step's changes are all told.
void ExploreRun::record(Pending &p, bool alone)
{
    for (const ExploreOracle::Change &c : p.changes) {
        if (!ExplorePlan::deploys(p.step.op) || m_ticked.value(p.desk->name).contains(c.named))
            m_oracle->changed(c, p.step.op, alone);
    }
}

// Runs the plan from a fresh account and returns the oracle's violations, or a single "setup:"
// line when preparation fails, in which case nothing is cleaned up.
QStringList ExploreRun::run(const ExplorePlan &plan)
{
    ++s_runs;
    QElapsedTimer clock;
    clock.start();
    m_plan = plan;
    m_name = QString("x%1r%2").arg(QCoreApplication::applicationPid()).arg(s_runs);
    m_account = "zo_" + m_name;
    m_oracle.reset(new ExploreOracle(server()));
    m_desks.clear();
    m_seen.clear();
    m_answers.clear();
    StandIn::reset(QString());
    const QString folder = m_dir.filePath(m_name);
    for (const QString &name : plan.desks()) {
        auto d = std::make_unique<Desk>();
        d->name = name;
        d->work = folder + "/" + name;
        if (!makeServerDesk(d->work, m_name))
            return {"setup: no work folder for desk " + name};
        m_desks.push_back(std::move(d));
    }
    if (!copyServerAccount(m_desks.front()->work, server()))
        return {"setup: no server account"};
    // What a stale cache or replica answers: the account's login file and media index as it starts.
    const QString stale = StandIn::root() + "/explore-old/" + m_account;
    // The stale copies that armFault's cache, replica and urlcache answer with, taken before any
    // desk changes the account.
    if (!QDir().mkpath(stale) || !QFile::copy(server("LoginCrypt.orvex"), stale + "/LoginCrypt.orvex")
        || !QFile::copy(server("MEDIA.orvex"), stale + "/MEDIA.orvex"))
        return {"setup: no stale copy"};
    // The service's shared folders a box is added from: the factory's records and the templates.
    const QString shared = m_desks.front()->work + "/server/zolink/zobox/";
    for (const char *folder : {"DEFAULT", "Production"}) {
        if (!copyTree(shared + folder + "/", StandIn::root() + "/" + folder + "/"))
            return {QString("setup: no %1 folder on the stand-in").arg(folder)};
    }
    if (!QDir().mkpath(StandIn::root() + "/Validation"))
        return {"setup: no Validation folder on the stand-in"};
    // What another account's file answers: whole, but of another main user.
    const QString other = StandIn::root() + "/explore-other/" + m_account;
    if (!QDir().mkpath(other) || !QFile::copy(server("LoginCrypt.orvex"), other + "/LoginCrypt.orvex")
        || !ClassParam().setParamCrypt(other + "/LoginCrypt.orvex", "UTILISATEUR", "autrecompte"))
        return {"setup: no other account's copy"};
    // Another account of the same main user: none of this one's users and boxes.
    const QString twin = StandIn::root() + "/explore-twin/" + m_account;
    // A twin login file whose users and boxes (demo, ivan, 20001 to 20005) share none of this
    // account's.
    if (!QDir().mkpath(twin) || !QFile::copy(server("LoginCrypt.orvex"), twin + "/LoginCrypt.orvex")
        || !ClassParam().setParamsCrypt(twin + "/LoginCrypt.orvex",
                                        {{"USERLIST", "demo|ivan"},
                                         {"USERPASSWORD", "demo|ivan-pw"},
                                         {"PLAYERLIST", "20001|20002|20003|20004|20005"},
                                         {"CATEGORYELEMENTS", "20001;20002|20003;20004|20005"},
                                         {"FILTRESELEMENTS", "20001;20002;20003"},
                                         {"PLAYLISTELEMENTS", "20001;20003"}}))
        return {"setup: no twin account's copy"};
    qputenv("ZOMANAGER_BASE_URL", StandIn::url().toUtf8());
    m_timer.start(10);
    // An empty list sets the oracle's baseline before any desk has started; each start after it is
    // told as the moved desk.
    m_oracle->serverMoved({});
    for (const auto &d : m_desks) {
        startOne(*d);
        m_oracle->serverMoved({d->name});
    }
    qInfo().noquote() << clock.elapsed() << "ms: desks started";
    for (int i = 0; i < plan.steps.size(); ++i) {
        qInfo().noquote() << clock.elapsed() << "ms: step" << i << plan.steps.at(i).text();
        std::unique_ptr<Pending> p = begin(i);
        QStringList working{plan.steps.at(i).desk};
        // A late or held upload: the next step of another desk runs while it is on its way.
        if (p && ExplorePlan::runsBeside(p->step.fault) && i + 1 < plan.steps.size()
            && plan.steps.at(i + 1).desk != p->step.desk) {
            working << plan.steps.at(i + 1).desk;
            // Waits until the fault has fired or the step has already ended, so the beside step
            // runs while the upload is really delayed or held.
            if (!zoWaitFor([&] { return !StandIn::armed(p->match) || p->finished->count() > 0; }, 20000))
                qWarning().noquote() << "step" << i << "sent nothing to slow down";
            // The next step runs and ends alone. It is handed this Pending so end() can order its
            // changes against this step's; the loop's `++i` means that step is not run again.
            end(begin(++i), true, p.get());
            // What each of the two changed, told apart where the later one's upload undoes the other's.
            m_oracle->serverMoved(working);
            // A late upload needs no release; a hold or heldreply is released only after the
            // beside step has ended.
            if (p->step.fault != "late")
                StandIn::release(p->step.fault == "hold" ? "hold" : "holdreply", p->match);
            end(std::move(p), false);
        } else {
            end(std::move(p), true);
        }
        m_oracle->serverMoved(working);
    }

    qInfo().noquote() << clock.elapsed() << "ms: quiet logins";
    // One quiet login of each desk; then a further one changes nothing and asks nothing.
    m_answers.clear();
    for (const auto &d : m_desks) {
        restart(*d);
        m_oracle->serverMoved({d->name});
    }
    // The first round of restarts settles what the steps left behind, such as put-backs; this
    // snapshot is the state the second round must leave unchanged.
    const QMap<QString, QByteArray> settled = tree();
    // Marks where the second round's dialogs begin, so questionsFrom returns only the questions
    // that round asked.
    const int toldBefore = m_oracle->toldCount();
    for (const auto &d : m_desks) {
        restart(*d);
        m_oracle->serverMoved({d->name});
    }
    const QMap<QString, QByteArray> again = tree();
    QStringList changed;
    for (const QString &path : settled.keys() + again.keys()) {
        if (settled.value(path) != again.value(path) && !changed.contains(path))
            changed << QDir(server()).relativeFilePath(path);
    }
    if (!changed.isEmpty())
        m_oracle->violation("I4 a further login of every desk changed " + changed.join(", "));
    // Told once of a put-back the quiet logins made is the rule; asked is not.
    const QStringList asked = m_oracle->questionsFrom(toldBefore);
    if (!asked.isEmpty())
        m_oracle->violation("I4 a further login of every desk asked: " + asked.join(" / "));
    qInfo().noquote() << clock.elapsed() << "ms: end";
    m_oracle->finish();
    loadBoxes();
    qInfo().noquote() << clock.elapsed() << "ms: boxes loaded";

    m_timer.stop();
    // The oracle's lines are kept before the windows and work folders go.
    m_dialogLines = m_oracle->dialogs();
    m_changeLines = m_oracle->changes();
    for (const auto &d : m_desks) {
        d->window.reset();
        m_oracle->deskFolder(d->name, d->work);
    }
    const QStringList violations = m_oracle->violations();
    m_desks.clear();
    qunsetenv("ZOMANAGER_WORKDIR");
    StandIn::reset(QString());
    QDir(server()).removeRecursively();
    QDir(stale).removeRecursively();
    QDir(other).removeRecursively();
    QDir(twin).removeRecursively();
    QDir(folder).removeRecursively();
    return violations;
}

// Every desk loads both boxes, 10234 and 10235, and reports each load to the oracle; a desk with
// no window counts as a load that did not end.
void ExploreRun::loadBoxes()
{
    for (const auto &d : m_desks) {
        m_current = d->name;
        for (const QString &box : {QStringLiteral("10234"), QStringLiteral("10235")}) {
            MachineResult result;
            const bool ended = d->window && select(*d, box, &result);
            m_oracle->boxLoaded(d->name, box, true, ended && result.done(),
                                ended ? result.detail : QString("its load did not end"));
        }
    }
}

// Drops stacks already deleted (their pointers are null) and jumps each running slide to its end,
// so waits need not sit through animations.
void ExploreRun::endSlides()
{
    m_stacks.removeAll(nullptr);
    for (const QPointer<AnimationStackedWidget> &stack : qAsConst(m_stacks)) {
        if (!stack->isSliding())
            continue;
        const auto slides = stack->findChildren<QAbstractAnimation *>(QString(), Qt::FindDirectChildrenOnly);
        for (QAbstractAnimation *slide : slides) {
            if (slide->state() == QAbstractAnimation::Running)
                slide->setCurrentTime(slide->totalDuration());
        }
    }
}

// Takes the last open dialog not seen yet, at most one per tick, and answers it 30 ms later on the
// context. The handlers are tried in order: a category to grant, every screen, the step's screens,
// text to type, then an answer.
void ExploreRun::answerBoxes()
{
    QDialog *dialog = nullptr;
    for (QDialog *candidate : ModalAnswerer::openDialogs()) {
        if (!m_seen.contains(candidate))
            dialog = candidate;
    }
    if (!dialog)
        return;
    m_seen.append(dialog);
    QPointer<QDialog> guard(dialog);
    QTimer::singleShot(30, m_context, [this, guard] {
        if (!guard)
            return;
        // Hidden meanwhile (a box shown again once laid out): answered when it shows again.
        if (guard->isHidden()) {
            m_seen.removeAll(guard);
            return;
        }
        QDialog *box = guard.data();
        Desk *owner = nullptr;
        for (const auto &k : m_desks) {
            // The owner is the desk whose window is an ancestor of the dialog, found by walking up
            // its parents.
            for (QWidget *w = box; k->window && w; w = w->parentWidget()) {
                if (w == k->window.get())
                    owner = k.get();
            }
        }
        // A box of no window (a critical error) is the desk's whose work began last.
        if (!owner)
            owner = desk(m_current);
        const QString who = owner ? owner->name : QStringLiteral("?");
        // Ticks a serial only if it is in the desk's choice, and records it in m_ticked for
        // record().
        const auto tick = [this, owner](const QString &serial) {
            const bool ticked = owner->choice.contains(serial);
            if (ticked)
                m_ticked[owner->name] << serial;
            return ticked;
        };
        // A choice of categories (a user's or a video's): the step's one
        // ticked or unticked, the others left as they are.
        if (!m_granting.isEmpty() && grantCategory(box))
            return;
        // For "Tous", tickScreens is given a test that ticks nothing. Then the first row is
        // checked, and every serial of the rows after it is recorded as ticked.
        if (owner && owner->choice == QStringList{"Tous"} && tickScreens(box, [](const QString &) { return false; })) {
            QAbstractItemModel *model = box->findChild<QAbstractItemView *>("zoneEcrans")->model();
            model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
            for (int row = 1; row < model->rowCount(); ++row)
                m_ticked[owner->name] << model->index(row, 0).data(Qt::UserRole).toString();
            click(box, "valider");
            return;
        }
        // The choice offers the screens of the loaded box's group; with none of the step's among them, it is
        // cancelled rather than left open.
        if (owner && tickScreens(box, tick)) {
            auto *go = box->findChild<QAbstractButton *>("valider");
            click(box, go && go->isEnabled() ? "valider" : "annuler");
            return;
        }
        auto *line = box->findChild<QLineEdit *>();
        if (line && !m_typing.isEmpty()) {
            line->selectAll();
            line->insert(m_typing.takeFirst());
            click(box, "valider");
            return;
        }
        const QString text = ModalAnswerer::dialogText(box);
        auto *no = box->findChild<QAbstractButton *>("annuler");
        const bool question = no && !no->isHidden();
        // Everything typed or ticked above is handled before this point; only a message or a
        // question reaches the oracle.
        m_oracle->told(who, text, question);
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            message->buttons().value(0)->click();
            return;
        }
        if (!question) {
            click(box, "valider");
            return;
        }
        QString &answers = m_answers[who];
        // The step's answers are used one per question. For example, "NC" cancels the first
        // question, closes the second box, and answers "Oui" to the third and any after it.
        const QChar answer = answers.isEmpty() ? QChar('O') : answers.at(0);
        answers = answers.mid(1);
        if (answer == 'N')
            click(box, "annuler");
        else if (answer == 'C')
            box->reject();
        else
            click(box, "valider");
    });
}

// Finds the checkbox whose zoItem is the category to grant, toggles it, records "in" or "out" by
// its new state and validates. It returns false when no checkbox matches, so the dialog falls
// through to the other handlers.
bool ExploreRun::grantCategory(QDialog *box)
{
    for (QCheckBox *category : box->findChildren<QCheckBox *>()) {
        if (category->property("zoItem").toString() != m_granting.first())
            continue;
        // Cleared before the click, so a dialog that opens again is not granted a second time.
        m_granting.clear();
        category->click();
        m_granted = category->isChecked() ? "in" : "out";
        click(box, "valider");
        return true;
    }
    return false;
}
