#pragma once

#include <QObject>

class classPrincipal;

// The panel's side of the step machines: what each one reports (its
// progress, its end, its errors and questions) turned into the panel's
// message band, boxes and button states. The machines and their order live
// in StepMachines (sync/); nothing here drives them.
class MachineResults : public QObject
{
    Q_OBJECT
public:
    explicit MachineResults(classPrincipal *panel);

    // The end of the account (false) or media (true) deployment, or the
    // start of either (both false while it runs).
    void deployButtons(bool all);

private:
    void showAddBox();
    void showTransfers();
    void showSession();
    void showBoxDownload();
    void showDeployments();

    classPrincipal *p;
};
