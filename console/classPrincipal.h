#pragma once

#include "ClassParam.h"
#include "AccountFile.h"
#include "MachineResults.h"
#include "StepMachines.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class AnimationStackedWidget;
class AccountDeployment;
class BoxDeployment;
class CommandReport;
class BoxFolderDownload;
class BoxStatusPoller;
class ConnectionStarter;
class FolderOperations;
class HttpFileApi;
class ListTransfers;
class LargeFileUpload;
class LoginSequence;
class MachineResults;
class MediaAlignment;
class MediaDeployment;
class PanelDialogs;
class MessageOverlay;
class PosterPanel;
class QFrame;
class QKeyEvent;
class QLabel;
class QListWidget;
class QResizeEvent;
class QTimer;
class QToolButton;
class RevisionCounters;
class ScreenChooser;
class StartupSequence;
class TransferProgress;
class TransferSlots;
class classAjoutBox;

// The control panel: page 0 of the top window and the hub every other page
// talks to. It lists the user's categories and screens, holds the chosen
// screen's posters, opens the other pages by page code and starts the long
// operations (start-up, login, downloads, deployments): timer-driven step
// machines that StepMachines (sync/) owns and orders; the panel answers them
// as their Window, and its widgets show what MachineResults makes of what
// they report.
class classPrincipal : public QWidget, public StepMachines::Window, private MachineResults::Panel
{
    Q_OBJECT

public:
    // Built whole.
    explicit classPrincipal(QWidget *parent = nullptr);
    // Built in parts, one per buildNext(), so that a start-up can give the
    // event loop a turn between them.
    enum Steps { InSteps };
    explicit classPrincipal(Steps, QWidget *parent = nullptr);
    ~classPrincipal() override;

    // Builds the next part; true once the panel is whole (and at every call
    // after that).
    bool buildNext();
    bool built() const { return m_builtParts == PartCount; }
    // Starts scaling, on a worker, the backgrounds that the relayout at
    // that panel size asks for.
    static void prepareBackgrounds(const QSize &size);

    QSize sizeHint() const override { return QSize(1280, 720); }

    // Message band over the panel; `overall` and `file` are percentages.
    void MessageOnlyON(QString text, double overall, double file, bool progress, bool busy);
    void MessageOnlyOFF();
    // Modal: returns once the error box is closed.
    void MessageErreurConnexion(int code);

    QString workFolder() const { return m_workFolder; }

    // Shows or hides the tool buttons a user is granted by his USERPERMISSION row.
    void updateUserPermission(QString permission);
    // The categories of the logged-in user.
    void updateCategorie(QStringList entries);

    // The chosen screen's posters (PosterPanel).
    PosterPanel *posterPanel() const { return m_posters; }
    bool SetSlideStringToFile(QString key, int index, QString value);
    // The files the next list upload sends, without `prefix`.
    void createListFile(QStringList names, QString prefix);

    MessageOverlay *messageOverlay() const { return m_overlay; }
    QList<QToolButton *> rightsButtons() const { return m_rightsButtons; }
    bool localMode() const { return m_account.localMode; }
    int maxDisplayTime() const { return m_maxDisplayTime; }
    int maxPosterCount() const { return m_maxPosterCount; }

    // The objects that do the work: the server transfer layer (HttpFileApi
    // holds the transfer state the step machines poll), the step machines
    // and their owner, the box status poll.
    HttpFileApi *httpFileApi() const { return m_http; }
    ListTransfers *listTransfers() const { return m_lists; }
    StepMachines *machines() const { return m_machines; }
    QTimer *startupTimer() const { return m_timerCheckFile; }
    BoxFolderDownload *boxDownload() const { return m_boxDownload; }
    BoxStatusPoller *statusPoller() const { return m_statusPoller; }
    FolderOperations *folderOperations() const { return m_folders; }
    BoxDeployment *boxDeployment() const { return m_boxDeploy; }
    AccountDeployment *accountDeployment() const { return m_accountDeploy; }
    MediaDeployment *mediaDeployment() const { return m_mediaDeploy; }
    CommandReport *commandReport() const { return m_commands; }
    RevisionCounters *revisions() const { return m_revisions; }
    StartupSequence *startupSequence() const { return m_startup; }
    LoginSequence *loginSequence() const { return m_loginSequence; }

signals:
    // Every resize of the panel; drives the relayout.
    void resizeEvent(QResizeEvent *e);
    void signalResize(int w, int h, int rotation);
    void signalResize2(int w, int h, int rotation);
    void signalButton(int code);
    void SignalUpdateAdmin(QListWidget *List);
    void signalUpdateInfoEcran(int AfficheNumero);
    void signalAfficheInfo();
    void signalStatusEstMiseAJour();
    void SignalUpdateMediaFile();
    void SignalMediaSize(int size);
    void SignalUserLogin(QString User, QString Type);
    void SignalFirstFileSize();
    void signalSupprimerFichier(QString CheminMedia);
    void signalGetString(QStringList ListInfoSlide);
    void signalCalendar(int poster);
    void signalupdateReseaux(QString NomDuCompte, QString Dossier);
    void signalUpdateHDImage(int index);
    void signalUpdateWidget(int poster);
    void signalListFichier(QStringList ListFichier);
    void signalPutFileFinish();
    void signalMkdirFinish();
    void signalGetFileFinish();
    void signalPresenceBox();
    void signalCurrentCategory(QString Current);

public slots:
    // Relayout and size.
    void updateScreens();
    void slotMinimumSize(int w, int h);

    // Tool buttons that open a page or toggle.
    void slotAdministration();
    void slotOrientation();
    void slotPrevisualiser();
    void slotSwitch();
    void slotDeploiement();
    void slotEcran();
    void slotClearListFile();
    void SlotBouttonMessageAnnuler();

    // Poster list, detail and media lists.
    void slotAjouterSlide();
    void slotItemSlide();
    void slotInitVideo();
    void slotNewMedia(int type, QString nameFile);
    void slotSupprimeMedia(int type, QString NameToRemove);
    void SlotNewWidget(QString ListWidget);

    // Categories and screens.
    void SlotUpdateCategorie(QString Text);
    void slotRenommerBox();

    // Start-up, login and transfers.
    void connectOrDisconnect();
    void startProgram();
    void updateDataTransferProgress(qint64 readBytes, qint64 totalBytes);
    void slotDownloadFileBox();
    void slotDownloadStatus();
    void slotDemandeStatusBoitier();
    void slotRelanceStatusBoitier();
    void slotFolder(int Status, QString Folder, QString newFolder);
    void slotPutFile(QString fileNameOrigin, QString FolderDestination, QString fileNameDestination);
    void slotMkdir(QString Folder);
    void slotGetFile(QString FolderFtp, QString fileNameFtp, QString FolderDestination, QString fileNameDestination);

    // Deployments, commands and support reports.
    void slotProcessDeployFile(int status);
    void slotProcessDeployCommande(QString Command);
    void slotProcessDeployMediaFile(QStringList NewMediaImage, QStringList DeleteMediaImage,
                                    QStringList NewMediaVideo, QStringList DeleteMediaVideo,
                                    QStringList NewMediaText, QStringList DeleteMediaText, bool Modif);
    void slotProcessDeployAlerte(QString FileAlerte);
    void slotUpdateMediaFinish();
    void slotSavePictureTermine();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_workFolder; // ends with "/"
    // The parts after the constructor's: the overlays and lists, then the
    // transfers, machines and poster side, with the layouts.
    static constexpr int PartCount = 2;
    int m_builtParts = 0;
    void buildLists();
    void buildMachines();
    void createToolButtons();
    QTimer *makeTimer(int interval);
    void CreationMessage();
    void CreationDossier();
    void updateScreensTime();
    void slotActualiserTemps();
    // The user's categories, the first one chosen.
    void updateUserToCategorie();
    void SlotCategorie(QString Text);
    void slotItemSelection();
    void slotListProductionFile(QString Folder);
    void CreationINFO();
    void buildLayouts();
    void CreationTransfer();
    void CreationSequences();
    // What the step machines ask of the window.
    QString selectedBox() const override;
    bool chooseBoxes(QStringList *targets) override;
    bool mergeMedia(const QString &index, const QString &journal) override;
    bool mergeAdmin(const QString &index, const QString &journal) override;
    void listUploadStarted() override;
    // The machines' reports on the panel's widgets (MachineResults), and
    // what the panel's own objects tell.
    void CreationSession();
    void wireTransfers();
    void wireLogin();
    void bandOn(const QString &text, double overall, double file, bool progress, bool busy) override;
    void bandOff() override;
    void bandSimpleOff() override;
    void connectionError(int code) override;
    void errorBox(const QString &text) override;
    void infoBox(const QString &text) override;
    void toolkitBox(Box kind, const QString &title, const QString &words, const QStringList &details) override;
    bool postersShown() const override;
    void switchPage() override;
    void posterListLive(bool live) override;
    void boxFolderBegins() override;
    void boxFolderCleared() override;
    void boxFolderArrived(bool refresh) override;
    void boxFolderLayout() override;
    void deployingBox(const QString &name) override;
    void statusUpdated() override;
    bool screenChosen() const override;
    void deployButtons(bool administration, bool others) override;
    void showScreenNotice();
    // The poster list's selection shown in the poster panel, or not.
    void followPosterList(bool on);
    QString workPath(const QString &relative) const;

    // Parameter files as last read: login file, poster list, playlist link,
    // account file and media index.
    ClassParam m_paramLogin;
    ClassParam m_paramPlayer;
    ClassParam m_paramPlaylist;
    ClassParam m_paramConnexion;
    ClassParam m_paramMedia;

    QFont m_titleFont;
    QFont m_boldFont;
    QFont m_smallFont;
    QFont m_listFont;
    QFont m_statusFont;
    int m_statusIconSize = 0;
    int m_width = 0;
    int m_height = 0;
    int m_relayoutTick = 0;

    // Labels.
    QLabel *m_background = nullptr;
    QLabel *m_dimming = nullptr;
    QLabel *m_statusLine = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_infoLabel = nullptr;
    QLabel *m_noticeLabel = nullptr;
    QLabel *m_logoLabel = nullptr;
    QLabel *m_clockLabel = nullptr;
    QLabel *m_playlistsLabel = nullptr;

    // Groups, screens and posters.
    QListWidget *m_posterList = nullptr;
    QStringList m_statusEntries;

    QFrame *m_toolFrame = nullptr;
    QFrame *m_headerFrame = nullptr;
    ScreenChooser *m_chooser = nullptr;
    QFrame *m_posterFrame = nullptr;
    AnimationStackedWidget *m_panelStack = nullptr;
    int m_pageFlag = 0;

    classAjoutBox *m_ajoutBox = nullptr;

    // Tool buttons, in construction order.
    QToolButton *m_btnUser = nullptr;
    QToolButton *m_btnConnecter = nullptr;
    QToolButton *m_btnAdministration = nullptr;
    QToolButton *m_btnMediatheque = nullptr;
    QToolButton *m_btnStatistiques = nullptr;
    QToolButton *m_btnInformations = nullptr;
    QToolButton *m_btnOrientation = nullptr;
    QToolButton *m_btnAlimentation = nullptr;
    QToolButton *m_btnAjouter = nullptr;
    QToolButton *m_btnSupprimer = nullptr;
    QToolButton *m_btnMonter = nullptr;
    QToolButton *m_btnDescendre = nullptr;
    QToolButton *m_btnRenommer = nullptr;
    QToolButton *m_btnEditer = nullptr;
    QToolButton *m_btnDateHeure = nullptr;
    QToolButton *m_btnReseaux = nullptr;
    QToolButton *m_btnSpeciales = nullptr;
    QToolButton *m_btnTactile = nullptr;
    QToolButton *m_btnVisualiser = nullptr;
    QToolButton *m_btnDeployer = nullptr;
    QToolButton *m_btnQuitter = nullptr;
    QToolButton *m_btnAlerte = nullptr;
    QToolButton *m_btnPermuter = nullptr;
    QToolButton *m_btnAjouterEcran = nullptr;
    QToolButton *m_btnRenommerEcran = nullptr;
    QList<QToolButton *> m_toolButtons;
    QList<QToolButton *> m_rightsButtons;

    MessageOverlay *m_overlay = nullptr;
    // The poster properties of the chosen screen.
    PosterPanel *m_posters = nullptr;

    // Timers of the step machines.
    QTimer *m_timerCheckFile = nullptr;
    QTimer *m_timerLogin = nullptr;
    QTimer *m_timerDeploy = nullptr;
    QTimer *m_timerDeployLogin = nullptr;
    QTimer *m_timerDeployMedia = nullptr;
    QTimer *m_timerDeployCommande = nullptr;
    QTimer *m_timerDeployAlerte = nullptr;
    QTimer *m_timerItemSlide = nullptr;
    QTimer *m_timerFolder = nullptr;
    QTimer *m_timerRelayout = nullptr;
    QTimer *m_timerGrosFichier = nullptr;
    QTimer *m_timerStatusBoitier = nullptr;
    QTimer *m_timerRelanceStatus = nullptr;
    QTimer *m_timerDownloadBox = nullptr;
    QTimer *m_timerDownloadStatus = nullptr;

    // Server transfer layer.
    HttpFileApi *m_http = nullptr;
    TransferProgress *m_progress = nullptr;
    TransferSlots *m_transferSlots = nullptr;
    ConnectionStarter *m_starter = nullptr;
    ListTransfers *m_lists = nullptr;
    LargeFileUpload *m_largeUpload = nullptr;
    FolderOperations *m_folders = nullptr;
    BoxFolderDownload *m_boxDownload = nullptr;
    RevisionCounters *m_revisions = nullptr;
    BoxDeployment *m_boxDeploy = nullptr;
    AccountDeployment *m_accountDeploy = nullptr;
    MediaDeployment *m_mediaDeploy = nullptr;
    CommandReport *m_commands = nullptr;

    // Step machines: their owner, and what they report shown on the panel.
    StepMachines *m_machines = nullptr;
    MachineResults *m_results = nullptr;
    BoxStatusPoller *m_statusPoller = nullptr;

    // Account and user.
    AccountFile m_account;
    StartupSequence *m_startup = nullptr;
    LoginSequence *m_loginSequence = nullptr;
    MediaAlignment *m_media = nullptr;
    PanelDialogs *m_dialogs = nullptr;
    QString m_userName;
    int m_maxDisplayTime = 120;
    int m_maxPosterCount = 0;
};
