#pragma once

// One run of a plan: two to four whole consoles, each in its own work
// folder, on a fresh account of the stand-in, doing the plan's steps with
// the stand-in's faults armed as the plan says and every box answered as
// its step says. Then one quiet login of each desk and a further one, and
// the oracle's verdict.
#include "../console/TwoDesks.h"
#include "ExploreOracle.h"
#include "ExplorePlan.h"

#include <QMap>
#include <QObject>

#include <memory>
#include <vector>

class ExploreRun : protected TwoDesks
{
public:
    // Boxes are answered in the event loop of `context`.
    explicit ExploreRun(QObject *context);
    ~ExploreRun() override;

    // Runs `plan`; the oracle's violations (empty when none), the last
    // "setup: ..." when the run could not start.
    QStringList run(const ExplorePlan &plan);
    // What the last run's desks were told, in order.
    QStringList dialogs() const { return m_dialogLines; }
    // The changes the last run's desks made, in order.
    QStringList changes() const { return m_changeLines; }

    static int runs() { return s_runs; }

private:
    struct Pending; // a step under way
    Desk *desk(const QString &name);
    bool startOne(Desk &d);
    // The desk quit and started again, its login and what it started over.
    bool restart(Desk &d);
    // A restart whose login meets the step's fault.
    void restartUnder(Desk &d, const ExplorePlan::Step &step);
    bool quiet(Desk &d) const;
    // The box loaded on the desk's panel: false when the load failed (told)
    // or did not end (a violation).
    bool load(Desk &d, int index, const QString &serial);
    // Each desk loads each box of the demo once every desk restarted; told to the oracle.
    void loadBoxes();
    // Starts step `index`; null when it did nothing.
    std::unique_ptr<Pending> begin(int index);
    // A box of the factory's added from the panel; the console, quit once it
    // is added, started again.
    void addBox(Desk &d, int index);
    // A poster step's change of the loaded box's list, as the poster panel
    // writes it; false when the desk had nothing to change.
    bool editPosters(Desk &d, const ExplorePlan::Step &step);
    // An import or a removal on the media page, published as the page is left.
    std::unique_ptr<Pending> media(std::unique_ptr<Pending> p);
    // Waits for its end and tells the oracle; `alone`: no other step ran meanwhile. `beside`: the
    // slowed step still under way, whose changes are told first when its upload landed first.
    void end(std::unique_ptr<Pending> pending, bool alone, Pending *beside = nullptr);
    // Its request answered, its desk idle on the panel with no box open.
    bool over(const Pending &p) const;
    // Its changes told to the oracle.
    void record(Pending &p, bool alone);
    void armFault(const ExplorePlan::Step &step, const QString &match);
    QMap<QString, QByteArray> tree() const;
    // A file of the stand-in's tree, by its path below the tree.
    static QByteArray serverBytes(const QString &path);
    void answerBoxes();
    // A page's slide (half a second that no exchange waits on, not shortened
    // by the time scale) taken to its end at once: the run's waits for the
    // page are the harness's, not the console's.
    void endSlides();
    // In a choice of categories, the one m_granting names ticked or unticked
    // and the choice validated; false when `box` shows no such category.
    bool grantCategory(QDialog *box);

    QObject *m_context;
    QTimer m_timer;
    std::vector<std::unique_ptr<Desk>> m_desks;
    QMap<QString, QString> m_answers; // by desk, the answers left for its step
    QString m_current; // the desk whose work began last
    QMap<QString, QStringList> m_ticked; // by desk, the boxes its last box choice ticked
    QStringList m_granting; // the category the next choice of categories changes
    QString m_granted; // "in" or "out": where that choice left it
    ExplorePlan m_plan;
    std::unique_ptr<ExploreOracle> m_oracle;
    QList<QPointer<QDialog>> m_seen;
    QList<QPointer<AnimationStackedWidget>> m_stacks; // of every window started
    QStringList m_dialogLines;
    QStringList m_changeLines;
    static int s_runs;
};
