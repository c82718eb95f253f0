#pragma once

// Two whole consoles, A and B, on one account of the stand-in, as the tests
// of what a desk knows of each box use them: boxes chosen, deployed and
// loaded from the panel, the consoles started again in their work folders,
// and the questions about boxes answered as each test sets.
#include "BoxDeployment.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"
#include "TwoDesks.h"
#include "classPrincipal.h"

#include <QtTest>

class BoxDesks : protected TwoDesks
{
protected:
    static QString putBackQuestion() { return QStringLiteral("Remettre la version de ce poste?"); }

    bool start(Desk &d) { return startDesk(d); }
    bool select(Desk &d, const QString &serial) { return TwoDesks::select(d, serial) && mark(d); }
    // Deploys `boxes` from `d` (every question answered OK but the one
    // naming boxes another desk changed) and waits for its end; `waiting`
    // runs once the run waits for the login's check.
    bool deploy(Desk &d, const QStringList &boxes, const std::function<bool()> &waiting = nullptr)
    {
        m_boxes = boxes;
        d.panel()->slotDeploiement();
        if (waiting && !(QTest::qWaitFor([&] {
                return d.panel()->boxDeployment()->step() == BoxDeployment::FetchSelected;
            }, 30000) && waiting()))
            return false;
        return QTest::qWaitFor([&] {
            return !d.panel()->boxDeployment()->running() && ModalAnswerer::openDialogs().isEmpty();
        }, 60000);
    }
    bool deploy(Desk &d, const QString &box) { return deploy(d, QStringList{box}); }
    // The console started in its work folder, its panel shown, its login's
    // check perhaps still under way.
    bool startUnchecked(Desk &d)
    {
        qputenv("ZOMANAGER_WORKDIR", d.work.toLocal8Bit());
        d.window.reset(new ZoManager);
        d.window->resize(1280, 800);
        d.window->show();
        auto *stack = d.panel()->findChild<QWidget *>("panelStack");
        return QTest::qWaitFor([&] { return stack->isVisible() && !d.panel()->mediaDeployment()->running(); }, 40000);
    }
    // The box chosen on the desk's panel and its folder's load over, whether it arrived or not.
    bool load(Desk &d, const QString &serial)
    {
        QListWidgetItem *row = screenRow(d, serial);
        if (!row)
            return false;
        row->listWidget()->setCurrentItem(nullptr);
        QSignalSpy ended(d.panel()->boxDownload(), &BoxFolderDownload::signalResult);
        row->listWidget()->setCurrentItem(row);
        return QTest::qWaitFor([&] {
            return ended.count() > 0 && !d.panel()->boxDownload()->running() && ModalAnswerer::openDialogs().isEmpty();
        }, 40000);
    }
    // The box choice ticks m_boxes alone, unrecorded.
    bool answerOwn(QDialog *d, Desk *, const QString &) override
    {
        if (!tickScreens(d, [this](const QString &serial) { return m_boxes.contains(serial); }))
            return false;
        click(d, "valider");
        return true;
    }
    // The desk's list of the selected box shows a poster of its own: one
    // whose type is `type` (the other posters as they were).
    static bool poster(Desk &d, const QString &type)
    {
        return ClassParam().setParamCrypt(d.work + "/DATA/PLAYER.orvex", "SLIDETYPE", type);
    }
    // `count` boxes told since m_dialogs was cleared, and none open.
    bool told(int count)
    {
        return QTest::qWaitFor([&] { return m_dialogs.size() >= count && ModalAnswerer::openDialogs().isEmpty(); },
                               30000);
    }
    // The desk started again; its login's check, the question it asks and
    // the put-back it starts, over.
    bool relogin(Desk &d)
    {
        d.window.reset();
        return start(d) && QTest::qWaitFor([&] {
            return !d.panel()->loginSequence()->checkingBoxes() && !d.panel()->boxDeployment()->running()
                && ModalAnswerer::openDialogs().isEmpty();
        }, 60000);
    }
    static int counter(const QString &file) { return RevisionCounters::fileCounter(file); }
    // The offer to put the desk's list of `box` back, naming the posters of the server's list it takes off.
    static QString offer(const QString &desk, const QString &box, const QStringList &takenOff)
    {
        return desk + ": "
            + SentBoxesCheck::putBackText({qMakePair(box, QStringLiteral("PLAYER.orvex"))}, {{box, takenOff}});
    }

    // The offer to put a list back is declined: the server's list stays.
    const char *button(Desk *owner, const QString &text) override
    {
        const QString older = BoxFolderDownload::olderHead("\x01").section('\x01', 0, 0);
        if ((text.startsWith("Votre dernier déploiement") || text.startsWith(older)) && text.contains(putBackQuestion())) {
            // The put-back's fetch of the list held, for the desk to be killed there.
            if (const QString held = std::exchange(m_holdAfterYes, QString()); !held.isEmpty())
                StandIn::fault("/zobox/" + held, "hold", held, 1);
            return m_putBackYes.contains(owner->name) ? "valider" : "annuler";
        }
        // The one naming a box loaded here from a read that could not be confirmed is answered alike.
        const QString doubt = TargetCheck::doubtLoadText("\x01", {}).section('\x01', 1).section(':', 0, 0);
        if (text.startsWith("Ces écrans") || text.contains(doubt))
            return m_continueOverChanged ? "valider" : "annuler";
        return "valider";
    }

    QStringList m_boxes; // the screens ticked in the box choice
    // The questions naming boxes another desk changed, or a list loaded on
    // doubt, are answered OK, unless a test declines them.
    bool m_continueOverChanged = true;
    // The desks that answer "Oui" to the offer to put their list back.
    QStringList m_putBackYes;
    // The server file whose next fetch is held once that offer is answered.
    QString m_holdAfterYes;
};
