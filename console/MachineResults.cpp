/*
 * Routes the step machines' signals to the panel. follow() connects each machine's band messages,
 * information, errors and results to small forwarders that call the Panel interface. show() and
 * over() act on the end of a run. Texts, titles and severity come from ResultTexts, and ListedText
 * splits a long text into what is shown and the scrolling details. m_machines is kept so that
 * deployButtons() can ask whether a deployment still runs. Each call to follow() connects every
 * signal again.
 */
#include "MachineResults.h"

#include "AccountDeployment.h"
#include "BoxDeployment.h"
#include "BoxFolderDownload.h"
#include "ClassLog.h"
#include "CommandReport.h"
#include "FolderOperations.h"
#include "ListTransfers.h"
#include "ListedText.h"
#include "LoginSequence.h"
#include "MediaDeployment.h"
#include "ResultTexts.h"
#include "StartupSequence.h"
#include "StepMachines.h"

MachineResults::Panel::~Panel() = default;

MachineResults::MachineResults(Panel *panel, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
{
}

void MachineResults::follow(StepMachines *machines)
{
    m_machines = machines;
    // Direct: the error box is modal inside the caller's tick.
    connect(machines, &StepMachines::signalSequenceFailed, this, [this](int code) {
        // A code of zero or below opens no error box.
        if (code > 0)
            m_panel->connectionError(code);
    }, Qt::DirectConnection);
    // Direct: a box is modal inside the ending machine's tick.
    connect(machines, &StepMachines::signalResult, this, &MachineResults::show, Qt::DirectConnection);
    connect(machines, &StepMachines::signalOver, this, &MachineResults::over);
    // A list save that cannot be done is shown as an information box titled "FTP".
    connect(machines->lists(), &ListTransfers::signalImpossibleSauvegarder, this,
            [this](QString text) { inform(tr("FTP"), text); });
    FolderOperations *folders = machines->folders();
    connect(folders, &FolderOperations::signalMessageOnlyON, this, &MachineResults::bandOn);
    connect(folders, &FolderOperations::signalMessageOnlyOFF, this, &MachineResults::bandOff);
    connect(folders, &FolderOperations::signalInformation, this, &MachineResults::inform);
    // The startup and command sequences send MachineNote values, which noteOn turns into text
    // through ResultTexts::note before the band shows them.
    connect(machines->startup(), &StartupSequence::signalMessageOnlyON, this, &MachineResults::noteOn);
    LoginSequence *login = machines->login();
    connect(login, &LoginSequence::signalMessageOnlyON, this, &MachineResults::bandOn);
    connect(login, &LoginSequence::signalMessageOnlyOFF, this, &MachineResults::bandOff);
    // This clears the band through bandSimpleOff, not bandOff like the other OFF signals.
    connect(login, &LoginSequence::signalMessageSimpleOFF, this, [this] { m_panel->bandSimpleOff(); });
    followBoxDownload(machines);
    followDeployments(machines);
}

// The selected box's folder download.
void MachineResults::followBoxDownload(StepMachines *machines)
{
    BoxFolderDownload *download = machines->boxDownload();
    connect(download, &BoxFolderDownload::signalBegin, this, [this] { m_panel->boxFolderBegins(); });
    connect(download, &BoxFolderDownload::signalCleared, this, [this] { m_panel->boxFolderCleared(); });
    connect(download, &BoxFolderDownload::signalArrived, this,
            [this](bool refresh) { m_panel->boxFolderArrived(refresh); });
    connect(download, &BoxFolderDownload::signalLayout, this, [this] { m_panel->boxFolderLayout(); });
    connect(download, &BoxFolderDownload::signalMessageOnlyON, this, &MachineResults::bandOn);
    connect(download, &BoxFolderDownload::signalMessageOnlyOFF, this, &MachineResults::bandOff);
}

// The box, account and media deployments and the commands.
void MachineResults::followDeployments(StepMachines *machines)
{
    BoxDeployment *box = machines->boxDeployment();
    connect(box, &BoxDeployment::signalMessageOnlyON, this, &MachineResults::bandOn);
    connect(box, &BoxDeployment::signalMessageOnlyOFF, this, &MachineResults::bandOff);
    connect(box, &BoxDeployment::signalDeployBox, this, [this](QString name) { m_panel->deployingBox(name); });
    // Direct, like the results: the critical box is modal inside the deployment's tick.
    connect(box, &BoxDeployment::signalError, this,
            [this](QString text) { toolkitBox(Panel::Critical, tr("Erreur"), text); }, Qt::DirectConnection);

    AccountDeployment *account = machines->accountDeployment();
    MediaDeployment *media = machines->mediaDeployment();
    CommandReport *commands = machines->commands();
    connect(account, &AccountDeployment::signalMessageOnlyON, this, &MachineResults::bandOn);
    connect(commands, &CommandReport::signalMessageOnlyON, this, &MachineResults::noteOn);
    connect(account, &AccountDeployment::signalMessageOnlyOFF, this, &MachineResults::bandOff);
    connect(media, &MediaDeployment::signalMessageOnlyOFF, this, &MachineResults::bandOff);
    connect(commands, &CommandReport::signalMessageOnlyOFF, this, &MachineResults::bandOff);
    // Both account and media starts grey out the deploy buttons. deployButtons(false) recomputes
    // their state from deploying() and the chosen screen.
    connect(account, &AccountDeployment::signalBegin, this, [this] { deployButtons(false); });
    connect(media, &MediaDeployment::signalBegin, this, [this] { deployButtons(false); });
    // What the run tells on its way (its end is in its result).
    connect(account, &AccountDeployment::signalInformation, this, &MachineResults::inform);
}

void MachineResults::bandOn(const QString &text, double overall, double file, bool progress, bool busy)
{
    m_panel->bandOn(text, overall, file, progress, busy);
}

void MachineResults::noteOn(const MachineNote &note, double overall, double file, bool progress, bool busy)
{
    m_panel->bandOn(ResultTexts::note(note), overall, file, progress, busy);
}

void MachineResults::bandOff()
{
    m_panel->bandOff();
}

void MachineResults::ended(const MachineResult &result)
{
    // A box folder download that did not finish puts the poster list back in use. A cancel leaves
    // the page as it is; any other failure returns to the screens if the posters are showing.
    if (result.run == MachineResult::BoxFolder && !result.done()) {
        m_panel->posterListLive(true);
        // Back to the screens: there are no posters to show.
        if (result.code != MachineResult::Cancelled && m_panel->postersShown())
            m_panel->switchPage();
    }
    if (result.run == MachineResult::BoxStatus && result.done())
        m_panel->statusUpdated();
}

void MachineResults::show(const MachineResult &result)
{
    // The panel's state is updated first, then the result is told, then a failed login is logged,
    // all before the emitting machine's tick goes on.
    ended(result);
    tell(result);
    // A failed try of the login, in its words, once its box is answered
    // (the login starts again after this returns).
    if (result.run == MachineResult::Login && !result.done())
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("ErreurLoginUtilisateur: ") + ResultTexts::text(result));
}

void MachineResults::over(MachineResult::Run run)
{
    // An account or media run's buttons come back once its end is told and
    // answered: none is pressed under its box.
    if (run == MachineResult::AccountDeploy || run == MachineResult::MediaDeploy)
        deployButtons(run == MachineResult::MediaDeploy);
}

void MachineResults::inform(const QString &title, const QString &text)
{
    toolkitBox(Panel::Information, title, text);
}

// A long list the text carries goes in the box's details, which scroll.
void MachineResults::toolkitBox(Panel::Box kind, const QString &title, const QString &text)
{
    m_panel->toolkitBox(kind, title, ListedText::shown(text), ListedText::items(text));
}

void MachineResults::tell(const MachineResult &result)
{
    // told marks a connection error already shown, so it is not shown twice.
    if (result.connection > 0 && !result.told)
        m_panel->connectionError(result.connection);
    const QString text = ResultTexts::text(result);
    // A result without text opens no box and also skips the page switch below, even for a finished
    // box deployment.
    if (text.isEmpty())
        return;
    const QString title = ResultTexts::title(result);
    // Checked in this order: critical goes to a critical toolkit box, a panel error to the panel's
    // own error box, an untitled text to its info box, and the rest to an information toolkit box.
    if (ResultTexts::critical(result))
        toolkitBox(Panel::Critical, title, text);
    else if (ResultTexts::panelError(result))
        m_panel->errorBox(text);
    else if (title.isEmpty())
        m_panel->infoBox(text);
    else
        toolkitBox(Panel::Information, title, text);
    // The box deployment's success told, the panel goes back to the screens.
    if (result.run == MachineResult::BoxDeploy && result.done())
        m_panel->switchPage();
}

void MachineResults::deployButtons(bool all)
{
    // With no machines followed, this counts as idle. For example, idle with no screen chosen
    // gives (true, true) when all is set and (true, false) when it is not.
    const bool idle = !(m_machines && m_machines->deploying());
    m_panel->deployButtons(idle, all ? idle : idle && m_panel->screenChosen());
}
