#pragma once

#include "AccountFile.h"
#include "MachineNote.h"
#include "MachineResult.h"

#include <QCoreApplication>
#include <QString>

// The words the panel tells at the end of a machine's run, made from its
// result alone. Without widgets: MachineResults shows them.
class ResultTexts
{
    Q_DECLARE_TR_FUNCTIONS(ResultTexts)
public:
    // What the panel tells of `result`; empty when nothing is told (a
    // failure shown already, a cancel, a run that tells nothing of itself).
    static QString text(const MachineResult &result);
    // The title of the box that tells it; empty for the panel's band.
    static QString title(const MachineResult &result);
    // Told in an error box of its own rather than the panel's.
    static bool critical(const MachineResult &result);
    // Told in the panel's error box.
    static bool panelError(const MachineResult &result);

    // The box check's line for a send that did not arrive, and for a box
    // removed from the account.
    static QString notArrivedText(const QString &box);
    // A list of this desk's found damaged on the server, sent again (`loaded`: then loaded by the selection).
    static QString resentText(const QString &box, bool loaded);
    // The box's list damaged on the server at every read, not this desk's to send again: not loaded.
    static QString damagedListText(const QString &box);
    // The login's check found the box's list damaged, not this desk's to send again.
    static QString damagedAtCheckText(const QString &box);
    // A list this desk put back on `box` that the other desk put its own back over.
    static QString putBackOverText(const QString &box);
    static QString removedText(const QString &box);
    // A box deployment's line for what the read-back of `box` showed.
    static QString readBackText(MachineResult::Finding finding, const QString &box);

    // The media fetched behind the panel: the file under way (`received`
    // of `announced` bytes, 0 when the index gives no size; `waiting` files
    // after it), the files ("VIDEO/big.mp4") a cancel left, and what a
    // visit of the media page offers for them: a few named, the others
    // counted, the whole list riding along (ListedText).
    static QString catchUpRunning(const QString &current, qint64 received, qint64 announced, int waiting);
    static QString catchUpCancelled(const QStringList &left);
    static QString catchUpOffer(const QStringList &cancelled);

    // What a machine tells or asks on its way, and the title of its box
    // (empty for none).
    static QString note(const MachineNote &note);
    static QString noteTitle(const MachineNote &note);
    // Why CONNEXION.txt is refused (`folder`: the local account folder
    // looked for).
    static QString accountProblem(AccountFile::Problem problem, const QString &folder);

private:
    // Why a try of the login failed; empty for a login done.
    static QString login(const MachineResult &result);
    static QString boxFolder(const MachineResult &result);
    static QString command(const MachineResult &result);
    static QString report(const MachineResult &result);
    static QString boxCheck(const MachineResult &result);
    static QString accountDeploy(const MachineResult &result);
    static QString boxDeploy(const MachineResult &result);
    static QString mediaDeploy(const MachineResult &result);
    // The index read back unchecked, for either journal deployment.
    static QString indexUnchecked(const MachineResult &result);
    // The failure of either journal deployment, told in the panel's error
    // box; empty for none of these.
    static QString journalFailure(const MachineResult &result);
    // Where a run stopped on a file not written here.
    static QString stoppedText(const MachineResult &result);
    // A local file error of a run's download; empty for another reason.
    static QString downloadFailure(const MachineResult &result);
    // What a media run could not publish, a paragraph per kind.
    static QStringList unpublished(const MachineResult &result);
};
