#pragma once

// A plan of the explorer: what each desk does, in order, with the server's
// misbehaviour on that step and the answers its questions get. Drawn from a
// seed (the same seed, the same plan), written as lines a test row can hold
// and read back from them, and shrunk by dropping steps.
//
// One step a line: `<desk> <op> [<arg>] [fault=<kind>] [answers=<O|N|C...>]`
//   ops: add <user>, remove <user>, right <n>, catbox <serial>,
//        catname <name>, usercat <n> (the n-th category granted to the user
//        accueil or taken back), deploy <serial>[+<serial>...] or deploy Tous
//        (every box, by the choice's "Tous"), restart (the desk quit and
//        started again; a fault there meets its login), select <serial>
//        (the box loaded on the panel), visit (the media page opened and left),
//        import <name> (a video imported on the media page, published as the
//        page is left), drop <name> (that video removed, published the same
//        way), grant <name>:<n> (the n-th category added to or taken from the
//        video's permission, published the same way), addbox <serial> (a box
//        of the factory's added to the account; the console quits once it is
//        added and starts again), poster <serial>:<name> (a poster showing
//        that video, or the demo's own for "demo", added to the box's list
//        and the list deployed to that box), unposter <serial> (the box's
//        last poster taken off its list and the list deployed to that box)
//   faults: late (the upload is slowed and the next step runs meanwhile),
//        hold (the upload waits, unwritten, while the next step runs),
//        heldreply (the upload is written, its reply waits while the next
//        step runs), 500, shortstore, hangup (the upload read, no reply),
//        close (the upload's reply cut short), cache, replica, urlcache (a
//        stale copy answered to the read of the file), cut (that read
//        answered cut short), foreign (another account's whole login file
//        answered), twin (another account's whole login file of the same
//        main user, its other users and boxes not this one's, answered to a
//        login's, a save's or an added box's read), drip, kill (the desk dies once its upload is stored,
//        before its read-back), killsend (the desk dies while its upload
//        waits; the upload lands after), killfetch (the desk dies while its
//        read of the file waits); at a restart, the login's read of the
//        login file meets cut, cache, replica, urlcache, foreign or twin, or the
//        server's login file is stored cut short before the desk starts:
//        damaged (the put-back question answered as the step says), killput
//        (the same, and the desk dies once its copy is stored, before its
//        read-back; it starts again at its next step)
//   answers, in the order the step's questions come: O "Oui" (valider),
//        N "Non" (annuler), C the box closed; a question past them gets O.
#include <QString>
#include <QStringList>
#include <QVector>

class ExplorePlan
{
public:
    struct Step {
        QString desk;
        QString op;
        QString arg;
        QString fault;
        QString answers;
        QString text() const;
    };

    // `desks` desks (2 to 4) and `steps` steps drawn from `seed`.
    static ExplorePlan draw(quint32 seed, int desks, int steps);
    // The plan written by text(); empty with `error` set when a line is not one.
    static ExplorePlan parse(const QString &lines, QString *error = nullptr);
    QString text() const;

    // The plan without step `index`.
    ExplorePlan without(int index) const;
    // Greedy shrink while `fails` still holds: each step dropped in turn,
    // then each step's fault and answers.
    template <typename Fails> ExplorePlan shrunk(Fails fails) const
    {
        ExplorePlan plan = *this;
        for (int i = plan.steps.size() - 1; i >= 0; --i) {
            const ExplorePlan smaller = plan.without(i);
            if (fails(smaller))
                plan = smaller;
        }
        for (int i = 0; i < plan.steps.size(); ++i) {
            for (QString Step::*part : {&Step::fault, &Step::answers}) {
                if ((plan.steps.at(i).*part).isEmpty())
                    continue;
                ExplorePlan simpler = plan;
                (simpler.steps[i].*part).clear();
                if (fails(simpler))
                    plan = simpler;
            }
        }
        return plan;
    }

    QStringList desks() const;
    int faults() const;

    QVector<Step> steps;
    int deskCount = 2;

    // The desks' names, A to D.
    static QString deskName(int index) { return QString(QChar('A' + index)); }
    // The steps that deploy a box's list.
    static bool deploys(const QString &op);
    // The admin steps whose upload a fault can reach.
    static bool savesLogin(const QString &op);
    // A fault under which the next step runs while this one's request waits.
    static bool runsBeside(const QString &fault);
    // A fault under which the step's reads may show an older copy of the server's file.
    static bool staleAnswer(const QString &fault);
    // A fault that kills the step's desk.
    static bool killed(const QString &fault);
};
