#pragma once

#include "MachineNote.h"
#include "MachineResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

class StepMachines;

// The panel's side of the step machines: what each one reports (its band,
// what it tells on its way, the end of each run as one MachineResult in
// ResultTexts' words) turned into the panel's band, boxes and button
// states. It reaches the panel only through Panel, so that it runs without
// the window; the machines and their order live in StepMachines (sync/),
// and nothing here drives them.
class MachineResults : public QObject
{
    Q_OBJECT
public:
    // The panel's widgets, as the machines' reports move them.
    class Panel
    {
    public:
        enum Box { Information, Critical };
        virtual ~Panel();
        // The band over the panel; `overall` and `file` are percentages.
        virtual void bandOn(const QString &text, double overall, double file, bool progress, bool busy) = 0;
        virtual void bandOff() = 0;
        virtual void bandSimpleOff() = 0;
        // Each box returns once it is answered: the box of a connection
        // error, the panel's own error and information boxes, and the
        // toolkit's box, whose `details`, when there are any, scroll under
        // its words.
        virtual void connectionError(int code) = 0;
        virtual void errorBox(const QString &text) = 0;
        virtual void infoBox(const QString &text) = 0;
        virtual void toolkitBox(Box kind, const QString &title, const QString &words, const QStringList &details)
            = 0;
        // The posters of the chosen screen are shown (else the screens);
        // switchPage shows the other.
        virtual bool postersShown() const = 0;
        virtual void switchPage() = 0;
        // The poster list follows its selection, or stands still.
        virtual void posterListLive(bool live) = 0;
        // The selected box's folder download: its start, DATA/ emptied, its
        // files arrived (`refresh`: shown again), its zone layout.
        virtual void boxFolderBegins() = 0;
        virtual void boxFolderCleared() = 0;
        virtual void boxFolderArrived(bool refresh) = 0;
        virtual void boxFolderLayout() = 0;
        // The box a deployment sends to now; none once it is over.
        virtual void deployingBox(const QString &name) = 0;
        // The STATUS download of the chosen box is in.
        virtual void statusUpdated() = 0;
        virtual bool screenChosen() const = 0;
        // The administration button, and the buttons of the pages that an
        // account or media deployment would disturb.
        virtual void deployButtons(bool administration, bool others) = 0;
    };

    explicit MachineResults(Panel *panel, QObject *parent = nullptr);

    // What `machines` report from now on; whether a deployment runs is
    // theirs to say.
    void follow(StepMachines *machines);

    // The end of the account (false) or media (true) deployment, or the
    // start of either (both false while it runs).
    void deployButtons(bool all);

    // A run's end, told in the band or a box; then, once it is answered,
    // the buttons it gives back.
    void show(const MachineResult &result);
    void over(MachineResult::Run run);

    // What a machine tells on its way, in the toolkit's information box.
    void inform(const QString &title, const QString &text);

private:
    void bandOn(const QString &text, double overall, double file, bool progress, bool busy);
    void noteOn(const MachineNote &note, double overall, double file, bool progress, bool busy);
    void bandOff();
    void followBoxDownload(StepMachines *machines);
    void followDeployments(StepMachines *machines);
    // What the panel's widgets do at the end of a run, before it is told.
    void ended(const MachineResult &result);
    // Its words, in the band or a box.
    void tell(const MachineResult &result);
    void toolkitBox(Panel::Box kind, const QString &title, const QString &text);

    Panel *m_panel;
    StepMachines *m_machines = nullptr;
};
