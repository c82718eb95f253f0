#pragma once

#include <QObject>

class MachineResult;
class classPrincipal;

// The panel's side of the step machines: what each one reports (its
// progress, its end, its errors and questions) turned into the panel's
// message band, boxes and button states. The end of a run comes as one
// MachineResult, told in ResultTexts' words. The machines and their order
// live in StepMachines (sync/); nothing here drives them.
class MachineResults : public QObject
{
    Q_OBJECT
public:
    explicit MachineResults(classPrincipal *panel);

    // The end of the account (false) or media (true) deployment, or the
    // start of either (both false while it runs).
    void deployButtons(bool all);

    // A run's end, told in the band or a box, and the buttons it gives back.
    void show(const MachineResult &result);

private:
    void showAddBox();
    void showTransfers();
    void showSession();
    void showBoxDownload();
    void showDeployments();
    // What the panel's widgets do at the end of a run, before it is told.
    void ended(const MachineResult &result);
    // Its words, in the band or a box.
    void tell(const MachineResult &result);

    classPrincipal *p;
};
