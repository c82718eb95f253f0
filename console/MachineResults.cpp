#include "MachineResults.h"

#include "AccountDeployment.h"
#include "AnimationStackedWidget.h"
#include "BoxDeployment.h"
#include "BoxFolderDownload.h"
#include "ClassBox.h"
#include "ClassLog.h"
#include "CommandReport.h"
#include "FolderOperations.h"
#include "LargeFileUpload.h"
#include "ListedText.h"
#include "TransferProgress.h"
#include "TransferSlots.h"
#include "ListTransfers.h"
#include "LoginSequence.h"
#include "MediaAlignment.h"
#include "MediaDeployment.h"
#include "MessageOverlay.h"
#include "PanelDialogs.h"
#include "ResultTexts.h"
#include "ScreenChooser.h"
#include "StartupSequence.h"
#include "StepMachines.h"
#include "classAjoutBox.h"
#include "classPrincipal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QToolButton>

MachineResults::MachineResults(classPrincipal *panel)
    : QObject(panel)
    , p(panel)
{
    StepMachines *machines = p->m_machines;
    // Direct: the error box is modal inside the caller's tick.
    connect(machines, &StepMachines::signalSequenceFailed, p, [this](int code) {
        if (code > 0)
            p->MessageErreurConnexion(code);
    }, Qt::DirectConnection);
    connect(machines, &StepMachines::signalAccountDeploymentStarts, p, &classPrincipal::updateUserToCategorie);
    // Direct: a box is modal inside the ending machine's tick.
    connect(machines, &StepMachines::signalResult, this, &MachineResults::show, Qt::DirectConnection);
    connect(p->m_lists, &ListTransfers::signalImpossibleSauvegarder, p,
            [this](QString text) { QMessageBox::information(p, classPrincipal::tr("FTP"), text); });
    FolderOperations *folders = p->m_folders;
    connect(folders, &FolderOperations::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    connect(folders, &FolderOperations::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
    connect(folders, &FolderOperations::signalInformation, p,
            [this](QString title, QString text) { QMessageBox::information(p, title, text); });
    showAddBox();
    showTransfers();
    showSession();
    showBoxDownload();
    showDeployments();
}

// The add-a-box procedure's requests, answered by the panel's transfer slots.
void MachineResults::showAddBox()
{
    connect(p, &classPrincipal::signalResize, p->m_ajoutBox, &classAjoutBox::slotResize);
    AddBoxProcedure *run = p->m_ajoutBox->procedure();
    connect(p, &classPrincipal::signalListFichier, run, &AddBoxProcedure::slotListFichier);
    connect(run, &AddBoxProcedure::signalGetListFile, p, &classPrincipal::slotListProductionFile);
    connect(run, &AddBoxProcedure::signalPutFile, p, &classPrincipal::slotPutFile);
    connect(p, &classPrincipal::signalPutFileFinish, run, &AddBoxProcedure::slotPutFileFinish);
    connect(run, &AddBoxProcedure::signalMkdir, p, &classPrincipal::slotMkdir);
    connect(p, &classPrincipal::signalMkdirFinish, run, &AddBoxProcedure::slotMkdirFinish);
    connect(run, &AddBoxProcedure::signalGetFile, p, &classPrincipal::slotGetFile);
    connect(run, &AddBoxProcedure::signalClearListFile, p, &classPrincipal::slotClearListFile);
    connect(p, &classPrincipal::signalGetFileFinish, run, &AddBoxProcedure::slotGetFileFinish);
    connect(p, &classPrincipal::signalPresenceBox, run, &AddBoxProcedure::slotPresenceBOX);
    connect(p, &classPrincipal::signalCurrentCategory, run, &AddBoxProcedure::slotSelectionCategory);
    connect(p->m_ajoutBox, &classAjoutBox::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
}

// The transfer layer: large uploads, progress and connection errors, local saves.
void MachineResults::showTransfers()
{
    connect(p->m_largeUpload, &LargeFileUpload::signalInformation, p,
            [this](QString title, QString text) { QMessageBox::information(p, title, text); });
    connect(p->m_largeUpload, &LargeFileUpload::signalConnectError, p, &classPrincipal::showError);
    connect(p->m_largeUpload, &LargeFileUpload::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
    // The failed upload then ends its list sequence, which stops the deployments.
    connect(p->m_largeUpload, &LargeFileUpload::signalMessageProblem, p,
            [this](QString text) { p->showError(text); });
    connect(p->m_largeUpload, &LargeFileUpload::signalConnecterReady, p, [this] {
        p->m_btnConnecter->setEnabled(true);
        p->m_btnConnecter->setText(classPrincipal::tr("Connecter"));
        p->m_btnConnecter->setIcon(QIcon(QStringLiteral(":/images/Connect.png")));
    });

    connect(p->m_progress, &TransferProgress::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    // Direct: MessageErreurConnexion returns only once the box is closed.
    connect(p->m_progress, &TransferProgress::signalErreurConnexion, p,
            [this](int, QString text) { p->showError(text); }, Qt::DirectConnection);
    connect(p->m_transferSlots, &TransferSlots::signalImpossibleSauvegarder, p, [this](QString message) {
        QMessageBox::information(p, classPrincipal::tr("FTP"), message);
        // Restarting a login that is not running would empty TEMP and its
        // journals under the add-a-box page or the start-up.
        if (p->m_timerLogin->isActive())
            p->ErreurLoginUtilisateur(QStringLiteral("Impossible de sauvegarder le fichier"));
    });
}

// The start-up and the login.
void MachineResults::showSession()
{
    StartupSequence *startup = p->m_startup;
    connect(startup, &StartupSequence::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    connect(p->m_machines, &StepMachines::signalAccountRead, p, [this] {
        p->m_account = p->m_startup->account();
        const AccountFile &account = p->m_account;
        p->m_largeUpload->setAccount(account.ftpServer, account.ftpLogin, account.ftpPassword, account.accountPath);
    });
    connect(startup, &StartupSequence::signalConnect, p->m_btnConnecter, &QToolButton::click);
    connect(startup, &StartupSequence::signalQuit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(p->m_media, &MediaAlignment::SignalFirstFileSize, p, &classPrincipal::SignalFirstFileSize);

    LoginSequence *login = p->m_loginSequence;
    connect(login, &LoginSequence::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    connect(login, &LoginSequence::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
    connect(login, &LoginSequence::signalMessageSimpleOFF, p, &classPrincipal::MessageSimpleOFF);
    connect(login, &LoginSequence::signalUserButton, p->m_btnUser, &QToolButton::setText);
    connect(login, &LoginSequence::SignalMediaSize, p, &classPrincipal::SignalMediaSize);
    connect(login, &LoginSequence::SignalUpdateMediaFile, p, &classPrincipal::SignalUpdateMediaFile);
    connect(login, &LoginSequence::signalCategories, p, [this](QStringList categories) {
        p->updateCategorie(categories);
        QListWidget *groups = p->m_chooser->groupList();
        connect(groups, &QListWidget::currentTextChanged, p, &classPrincipal::SlotCategorie, Qt::UniqueConnection);
        if (groups->count() > 0) {
            groups->setCurrentRow(0);
            p->SlotCategorie(groups->item(0)->text());
        }
    });
    connect(login, &LoginSequence::signalPermission, p, &classPrincipal::updateUserPermission);
    connect(login, &LoginSequence::signalAdministration, p->m_btnAdministration, &QWidget::setVisible);
    connect(login, &LoginSequence::signalHideCategories, p->m_chooser->groupList(), &QWidget::hide);
    connect(login, &LoginSequence::SignalUserLogin, p, [this](QString user, QString type) {
        p->m_userName = user;
        p->m_userType = type;
        emit p->SignalUserLogin(user, type);
    });
    connect(login, &LoginSequence::signalUpdateMedia, p, &classPrincipal::UpdateMedia);
    connect(login, &LoginSequence::signalFinished, p->m_panelStack, &QWidget::show);
}

// The selected box's folder download.
void MachineResults::showBoxDownload()
{
    BoxFolderDownload *download = p->m_boxDownload;
    connect(download, &BoxFolderDownload::signalBegin, p, [this] {
        p->posterListLive(false);
        // Adding a box passes its files through DATA, over the chosen
        // screen's: it comes before any screen is chosen.
        p->m_btnAjouterEcran->setEnabled(false);
        p->m_btnAjouterEcran->setToolTip(classPrincipal::tr(
            "Un écran a été choisi: pour ajouter un écran, redémarrez l'application et ajoutez-le avant de choisir "
            "un écran."));
        p->m_btnRenommerEcran->setEnabled(true);
        p->slotSwitch();
    });
    connect(download, &BoxFolderDownload::signalCleared, p, [this] {
        p->m_btnStatistiques->setEnabled(false);
        for (QToolButton *button : {p->m_btnAjouter, p->m_btnSupprimer, p->m_btnMonter, p->m_btnDescendre,
                                    p->m_btnRenommer, p->m_btnEditer, p->m_btnDateHeure, p->m_btnReseaux,
                                    p->m_btnSpeciales, p->m_btnTactile, p->m_btnOrientation, p->m_btnAlimentation,
                                    p->m_btnVisualiser, p->m_btnDeployer})
            button->setEnabled(false);
        p->m_posterList->clear();
    });
    connect(download, &BoxFolderDownload::signalArrived, p, [this](bool refresh) {
        p->posterListLive(true);
        if (refresh)
            p->AfficheINFO();
    });
    connect(download, &BoxFolderDownload::signalLayout, p, &classPrincipal::InfoPlayer);
    connect(download, &BoxFolderDownload::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    connect(download, &BoxFolderDownload::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
}

void MachineResults::ended(const MachineResult &result)
{
    if (result.run == MachineResult::BoxFolder && !result.done()) {
        p->posterListLive(true);
        // Back to the screens: there are no posters to show.
        if (result.code != MachineResult::Cancelled && p->m_pageFlag != 0)
            p->slotSwitch();
    }
    if (result.run == MachineResult::BoxStatus && result.done())
        emit p->signalStatusEstMiseAJour();
}

// The box, account and media deployments and the commands.
void MachineResults::showDeployments()
{
    BoxDeployment *box = p->m_boxDeploy;
    connect(box, &BoxDeployment::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    connect(box, &BoxDeployment::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
    connect(box, &BoxDeployment::signalDeployBox, p, [this](QString name) {
        p->m_overlay->deployIcon()->setVisible(!name.isEmpty());
        p->m_overlay->titleLabel()->setText(name);
        p->m_overlay->titleLabel()->setVisible(!name.isEmpty());
    });
    // Direct: the publication page saves the picture before this returns.
    connect(box, &BoxDeployment::signalUpdateHDImage, p, &classPrincipal::signalUpdateHDImage, Qt::DirectConnection);
    connect(box, &BoxDeployment::signalError, p,
            [](QString text) { QMessageBox::critical(nullptr, QStringLiteral("Erreur"), text); },
            Qt::DirectConnection);

    AccountDeployment *account = p->m_accountDeploy;
    MediaDeployment *media = p->m_mediaDeploy;
    CommandReport *commands = p->m_commands;
    connect(account, &AccountDeployment::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    connect(commands, &CommandReport::signalMessageOnlyON, p, &classPrincipal::MessageOnlyON);
    connect(account, &AccountDeployment::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
    connect(media, &MediaDeployment::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
    connect(commands, &CommandReport::signalMessageOnlyOFF, p, &classPrincipal::MessageOnlyOFF);
    connect(account, &AccountDeployment::signalBegin, this, [this] { deployButtons(false); });
    connect(media, &MediaDeployment::signalBegin, this, [this] { deployButtons(false); });
    // What the run tells on its way (its end is in its result).
    const auto information = [this](QString title, QString text) { QMessageBox::information(p, title, text); };
    connect(account, &AccountDeployment::signalInformation, p, information);
}

void MachineResults::show(const MachineResult &result)
{
    ended(result);
    tell(result);
    // An account or media run's buttons come back once its end is told:
    // none is pressed under its box.
    if (result.run == MachineResult::AccountDeploy || result.run == MachineResult::MediaDeploy)
        deployButtons(result.run == MachineResult::MediaDeploy);
    // A failed try of the login, in its words, once its box is answered
    // (the login starts again after this returns).
    if (result.run == MachineResult::Login && !result.done())
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("ErreurLoginUtilisateur: ") + ResultTexts::text(result));
}

namespace {

// The toolkit's box; a long list the text carries goes in its details,
// which scroll.
void standardBox(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, ListedText::shown(text), QMessageBox::Ok, parent);
    const QStringList items = ListedText::items(text);
    if (!items.isEmpty())
        box.setDetailedText(items.join(QLatin1Char('\n')));
    box.exec();
}

} // namespace

void MachineResults::tell(const MachineResult &result)
{
    if (result.connection > 0 && !result.told)
        p->MessageErreurConnexion(result.connection);
    const QString text = ResultTexts::text(result);
    if (text.isEmpty())
        return;
    const QString title = ResultTexts::title(result);
    if (ResultTexts::critical(result))
        standardBox(QMessageBox::Critical, nullptr, title, text);
    else if (ResultTexts::panelError(result))
        p->showError(text);
    else if (title.isEmpty())
        p->showInfo(text);
    else
        standardBox(QMessageBox::Information, p, title, text);
    // The box deployment's success told, the panel goes back to the screens.
    if (result.run == MachineResult::BoxDeploy && result.done())
        p->slotSwitch();
}

void MachineResults::deployButtons(bool all)
{
    const bool idle = !p->m_accountDeploy->running() && !p->m_mediaDeploy->running();
    const bool screen = idle && p->m_chooser->screensList()->currentItem() != nullptr;
    p->m_btnAdministration->setEnabled(idle);
    for (QToolButton *button : {p->m_btnStatistiques, p->m_btnMediatheque, p->m_btnEditer, p->m_btnDeployer})
        button->setEnabled(all ? idle : screen);
}
