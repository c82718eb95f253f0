/*
 * Builds and runs the console's main control panel: tool buttons, a header with logo, title and
 * clock, a sliding stack holding the screen chooser and the poster page, and a message band over a
 * dimming picture. Construction is split so the top window can give the event loop turns: the
 * constructor makes fonts, labels, timers and buttons, then buildNext makes the lists and message
 * band, and after that the transfer layer, step machines, poster panel, layouts and wiring. The
 * work itself is delegated to PosterPanel for posters, to StepMachines over HttpFileApi for login,
 * downloads and deployments, and to MachineResults for what the machines report. The panel answers
 * the machines through its band, box and page methods, and it gathers resizes into one timed
 * relayout.
 */
#include "classPrincipal.h"

#include "AnimationStackedWidget.h"
#include "AppGlobals.h"
#include "AccountDeployment.h"
#include "AddBoxProcedure.h"
#include "BoxDeployment.h"
#include "CommandReport.h"
#include "BoxFolderDownload.h"
#include "BoxStatusPoller.h"
#include "ClassBox.h"
#include "ClassLog.h"
#include "ClassParamS.h"
#include "ConnectionStarter.h"
#include "FolderOperations.h"
#include "HttpFileApi.h"
#include "JournalMerge.h"
#include "LargeFileUpload.h"
#include "LoginSequence.h"
#include "MediaCatchUpBar.h"
#include "MachineResults.h"
#include "MediaAlignment.h"
#include "MediaDeployment.h"
#include "PanelDialogs.h"
#include "MessageOverlay.h"
#include "PanelMetrics.h"
#include "PosterPanel.h"
#include "ScaledPicture.h"
#include "ScreenCatalog.h"
#include "ScreenChooser.h"
#include "StartupSequence.h"
#include "StepMachines.h"
#include "TimeScale.h"
#include "TransferLists.h"
#include "TransferProgress.h"
#include "TransferSlots.h"
#include "UserRights.h"
#include "WorkFolders.h"
#include "classAjoutBox.h"
#include "classVersion.h"
#include "qmlvideoplayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTextCodec>
#include <QTimer>
#include <QToolButton>

namespace {

// Name of the log that every logLine call writes to. A temporary ClassLog is made for each line,
// so no logger state is kept between calls.
const QString kLogName = QStringLiteral("OrvexLog");

void logLine(const QString &text)
{
    ClassLog().log(kLogName, text);
}

void logFunction(const char *name)
{
    // Lines read "Fonction: name()". For example, logFunction("slotMedia") writes "Fonction:
    // slotMedia()".
    logLine(QStringLiteral("Fonction: %1()").arg(QLatin1String(name)));
}

int scaledSize(int base)
{
    // Scales a point size by the global FontRatio, truncates it and never goes below 1. With a
    // ratio of 0.5, a base of 13 gives 6, and a base of 1 gives 0 after truncation, which is then
    // raised to 1.
    return qMax(1, int(float(base) * FontRatio));
}

QPixmap scaledPicture(const QString &path, int width, int height)
{
    // Asks ScaledPicture for a smooth copy at the given size. These are the same paths and sizes
    // that prepareBackgrounds hands to ScaledPicture::prepare ahead of a relayout.
    return ScaledPicture::smooth(path, QSize(width, height));
}

} // namespace

classPrincipal::classPrincipal(QWidget *parent)
    : classPrincipal(InSteps, parent)
{
    // Building whole is the stepped build run to its end: each buildNext call builds one part
    // until it answers true.
    while (!buildNext()) {
    }
}

classPrincipal::classPrincipal(Steps, QWidget *parent)
    : QWidget(parent)
{
    // The starting minimum is full HD. slotMinimumSize can later set the minimum and maximum to
    // other values.
    setMinimumSize(1920, 1080);

    // In Qt weights, 75 is bold and 50 is normal. The title size is fixed, while the bold and
    // small sizes follow FontRatio. The list and status fonts get their sizes on the first
    // relayout.
    m_titleFont = QFont(QStringLiteral("Avenir"), 20, 75);
    m_boldFont = QFont(QStringLiteral("Avenir"), scaledSize(13), 75);
    m_smallFont = QFont(QStringLiteral("Avenir"), scaledSize(10), 50);
    m_listFont = QFont(QStringLiteral("Avenir"));
    m_statusFont = QFont(QStringLiteral("Avenir"));

    // From here on, locale text is read as UTF-8 for the whole process, before any of the texts
    // below are built.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    // The other pages copy the work folder in their constructors: the top
    // window builds this panel first.
    ApplicationPath = ClassParamS::getNewPath(QString());
    qDebug().noquote() << "ApplicationPathDir: " + ApplicationPath;
    // Kept apart from the global: a second console in the same process has its own.
    m_workFolder = ApplicationPath;

    // classVersion supplies the background, model, version, logo and window title. A new one is
    // made wherever it is needed instead of being kept.
    classVersion version;
    m_background = new QLabel(this);
    // Both pictures start at full HD. updateScreensTime replaces them at the window size less 3
    // pixels.
    m_background->setPixmap(scaledPicture(version.Background(), 1920, 1080));
    m_dimming = new QLabel(this);
    m_dimming->setPixmap(scaledPicture(QStringLiteral(":/images/BackgroundMessage.png"), 1920, 1080));
    m_dimming->setObjectName(QStringLiteral("dimming"));
    m_dimming->setVisible(true);
    // The status line starts with the connect hint. CreationDossier may overwrite it, and
    // CreationTransfer hands whatever text it then holds to HttpFileApi.
    m_statusLine = new QLabel(tr("Appuyez sur connecter pour commencer..."), this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setVisible(true);
    m_infoLabel = new QLabel(this);
    m_infoLabel->setFont(m_smallFont);
    // This label has no parent yet; it gets one when buildLayouts puts it into the main grid.
    m_noticeLabel = new QLabel;
    m_noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    m_titleLabel = new QLabel(version.Model() + QLatin1Char(' ') + version.Version(), this);
    m_titleLabel->setFont(m_titleFont);
    m_logoLabel = new QLabel(this);
    m_logoLabel->setStyleSheet(QStringLiteral("color:rgba(157,157,157,100%);background-color:rgba(0,0,0,0%);"));
    m_clockLabel = new QLabel(this);
    m_clockLabel->setObjectName(QStringLiteral("clockLabel"));

    // Made before the tool buttons because createToolButtons wires the add-a-screen button to its
    // slotVisible.
    m_ajoutBox = new classAjoutBox(this);
    m_ajoutBox->hide();

    // The clock label is rewritten once a second.
    auto *clock = new QTimer(this);
    clock->start(1000);
    connect(clock, &QTimer::timeout, this, &classPrincipal::slotActualiserTemps);

    // The timers are made stopped, with only their intervals set. Most are handed to StepMachines
    // in CreationSequences, which starts and stops them; the rest are tied to their users below
    // and in CreationINFO and CreationTransfer.
    m_timerCheckFile = makeTimer(1);
    m_timerLogin = makeTimer(1);
    m_timerDeploy = makeTimer(50);
    m_timerDeployLogin = makeTimer(50);
    m_timerDeployMedia = makeTimer(50);
    m_timerDeployCommande = makeTimer(50);
    // The machines' timers tick them through StepMachines.
    m_timerDeployAlerte = makeTimer(10);
    m_timerItemSlide = makeTimer(1);
    m_timerFolder = makeTimer(1);
    m_timerRelayout = makeTimer(10);
    connect(m_timerRelayout, &QTimer::timeout, this, &classPrincipal::updateScreensTime);
    m_timerGrosFichier = makeTimer(10);
    m_timerStatusBoitier = makeTimer(10);
    connect(m_timerStatusBoitier, &QTimer::timeout, this, &classPrincipal::slotDemandeStatusBoitier);
    // The relaunch period goes through TimeScale::ms. Both status timers are handed to
    // BoxStatusPoller, and the two panel slots only step it or relaunch it.
    m_timerRelanceStatus = makeTimer(TimeScale::ms(300000));
    connect(m_timerRelanceStatus, &QTimer::timeout, this, &classPrincipal::slotRelanceStatusBoitier);
    m_statusPoller = new BoxStatusPoller(m_timerStatusBoitier, m_timerRelanceStatus, this);
    // Each finished status round replaces the kept entries and refills the screens of the current
    // group. SlotUpdateCategorie keeps the chosen screen through that refill.
    connect(m_statusPoller, &BoxStatusPoller::entriesReady, this, [this](const QStringList &entries) {
        m_statusEntries = entries;
        SlotUpdateCategorie(m_chooser->currentGroupEntry());
    });

    m_toolFrame = new QFrame(this);
    m_toolFrame->setFrameShape(QFrame::NoFrame);
    m_headerFrame = new QFrame(this);
    m_headerFrame->setFrameShape(QFrame::NoFrame);
    m_posterFrame = new QFrame(this);
    m_posterFrame->setFrameShape(QFrame::StyledPanel);

    // The buttons are made last here, but before buildNext, because buildLists hands the two
    // screen buttons to the ScreenChooser.
    createToolButtons();
}

// The rest in two parts of about the same weight.
bool classPrincipal::buildNext()
{
    // After the last part, every call answers true and builds nothing.
    if (m_builtParts == PartCount)
        return true;
    // The post-increment tests the old count. The first call (0) builds the lists and asks for
    // another turn; the second builds the machines and finishes. buildMachines uses the chooser,
    // the poster list, the message band and the download timers made by buildLists, so the two
    // parts cannot swap.
    if (m_builtParts++ == 0) {
        buildLists();
        return false;
    }
    buildMachines();
    return true;
}

void classPrincipal::buildLists()
{
    // CreationMessage makes m_overlay, which the simple panel below needs.
    CreationMessage();
    CreationDossier();
    m_overlay->createSimplePanel(this);

    // The chooser takes the add and rename screen buttons, so createToolButtons must already have
    // run.
    m_chooser = new ScreenChooser(m_btnAjouterEcran, m_btnRenommerEcran, m_titleFont, m_boldFont, this);
    m_posterList = new QListWidget(this);
    m_posterList->setObjectName(QStringLiteral("posterList"));
    m_posterList->setFont(m_titleFont);
    m_posterList->setFocusPolicy(Qt::NoFocus);

    // The download timers must exist before CreationSequences hands them to StepMachines.
    m_timerDownloadBox = makeTimer(10);
    m_timerDownloadStatus = makeTimer(10);
}

void classPrincipal::buildMachines()
{
    // The order matters. The transfer layer (m_http, m_progress, m_transferSlots) feeds
    // CreationSequences. CreationINFO makes m_posters, whose power labels buildLayouts places.
    // buildLayouts also needs the login sequence's catch-up. CreationSession, which wires
    // machines, large upload and results, comes last.
    CreationTransfer();
    CreationSequences();

    CreationINFO();

    buildLayouts();
    CreationSession();
    setWindowTitle(classVersion().TitreFenetre());
    // The root grid puts the background and the dimming picture in the same cell, so the dimming
    // spans the whole panel. Every other widget lives in the background's own grid.
    auto *root = new QGridLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_background, 0, 0);
    root->addWidget(m_dimming, 0, 0);

    // Choosing a screen starts its download through slotItemSelection. The poster-list connection
    // below is the one that followPosterList later drops and restores.
    connect(m_chooser->screensList(), &QListWidget::itemSelectionChanged, this, &classPrincipal::slotItemSelection);
    connect(m_posterList, &QListWidget::itemSelectionChanged, this, &classPrincipal::slotItemSlide);
    qDebug() << "connect slotItemSlide()";
    // Every resizeEvent emission starts the delayed relayout in updateScreens.
    connect(this, &classPrincipal::resizeEvent, this, &classPrincipal::updateScreens);

    // Nothing else starts here: the start-up machine leads to the login.
    m_timerCheckFile->start();
}

classPrincipal::~classPrincipal()
{
    // First: a machine's merge on its worker thread still answers through this panel.
    delete m_machines;
    // The dialogs are deleted after the machines, which were given them in CreationSequences.
    delete m_dialogs;
}

QString classPrincipal::workPath(const QString &relative) const
{
    // Plain concatenation: no separator is added between the work folder and relative.
    return m_workFolder + relative;
}

QTimer *classPrincipal::makeTimer(int interval)
{
    // The panel owns the timer and does not start it; its users start it.
    auto *timer = new QTimer(this);
    timer->setInterval(interval);
    return timer;
}

void classPrincipal::createToolButtons()
{
    // One row per tool button: the member to fill (as a pointer to member), its untranslated
    // label, its icon file under :/images/, its starting enabled and visible states, and an
    // optional panel slot for clicked.
    struct Spec {
        QToolButton *classPrincipal::*member;
        const char *label;
        const char *icon;
        bool enabled;
        bool visible;
        void (classPrincipal::*slot)();
    };
    // The table order is the order of m_toolButtons, which the relayout and CreationINFO walk.
    // Rows with a null slot are wired elsewhere: by the page-code table below, by PosterPanel in
    // CreationINFO, by ConnectionStarter, by the start-up sequence, or as the add-a-screen case.
    static const Spec specs[] = {
        {&classPrincipal::m_btnUser, "", "user.png", true, true, nullptr},
        // Wired by ConnectionStarter (CreationTransfer): one login per run.
        {&classPrincipal::m_btnConnecter, QT_TR_NOOP("Connecter"), "Connect.png", true, false, nullptr},
        {&classPrincipal::m_btnAdministration, QT_TR_NOOP("Administration"), "Admin.png", true, false,
         &classPrincipal::slotAdministration},
        {&classPrincipal::m_btnMediatheque, QT_TR_NOOP("Médiathèque"), "Mediatheque.png", false, true, nullptr},
        {&classPrincipal::m_btnStatistiques, QT_TR_NOOP("Statistiques"), "Stat.png", false, true, nullptr},
        {&classPrincipal::m_btnInformations, QT_TR_NOOP("Informations"), "Parametres.png", false, true, nullptr},
        {&classPrincipal::m_btnOrientation, QT_TR_NOOP("Orientation"), "Paysage.png", false, true,
         &classPrincipal::slotOrientation},
        {&classPrincipal::m_btnAlimentation, QT_TR_NOOP("Alimentation"), "PowerON.png", false, true, nullptr},
        {&classPrincipal::m_btnAjouter, QT_TR_NOOP("Ajouter"), "Plus.png", false, true,
         &classPrincipal::slotAjouterSlide},
        {&classPrincipal::m_btnSupprimer, QT_TR_NOOP("Supprimer"), "Moins.png", false, true, nullptr},
        {&classPrincipal::m_btnMonter, QT_TR_NOOP("Monter"), "Monter.png", false, true, nullptr},
        {&classPrincipal::m_btnDescendre, QT_TR_NOOP("Descendre"), "Descendre.png", false, true, nullptr},
        {&classPrincipal::m_btnRenommer, QT_TR_NOOP("Renommer"), "Rename.png", false, true, nullptr},
        {&classPrincipal::m_btnEditer, QT_TR_NOOP("Editer"), "Txt.png", false, true, nullptr},
        {&classPrincipal::m_btnDateHeure, QT_TR_NOOP("Date/Heure"), "Calendar.png", false, true, nullptr},
        {&classPrincipal::m_btnReseaux, QT_TR_NOOP("Réseaux"), "web.png", false, true, nullptr},
        {&classPrincipal::m_btnSpeciales, QT_TR_NOOP("Spéciales"), "Widget.png", false, false, nullptr},
        {&classPrincipal::m_btnTactile, QT_TR_NOOP("Tactile"), "InteractionOui.png", false, false, nullptr},
        {&classPrincipal::m_btnVisualiser, QT_TR_NOOP("Visualiser"), "Play.png", false, true,
         &classPrincipal::slotPrevisualiser},
        {&classPrincipal::m_btnDeployer, QT_TR_NOOP("Déployer"), "Deploy.png", false, true,
         &classPrincipal::slotDeploiement},
        {&classPrincipal::m_btnQuitter, QT_TR_NOOP("Quitter"), "Quit.png", true, true, nullptr},
        {&classPrincipal::m_btnAlerte, QT_TR_NOOP("Alerte"), "Alerte.png", true, true, nullptr},
        {&classPrincipal::m_btnPermuter, QT_TR_NOOP("Permuter"), "Switch.png", true, true,
         &classPrincipal::slotSwitch},
        {&classPrincipal::m_btnAjouterEcran, QT_TR_NOOP("Ajouter un Ecran"), "Plus.png", true, true, nullptr},
        {&classPrincipal::m_btnRenommerEcran, QT_TR_NOOP("Renommer un Ecran"), "Rename.png", false, true,
         &classPrincipal::slotRenommerBox},
    };

    for (const Spec &spec : specs) {
        auto *button = new QToolButton(this);
        // The user button's empty label leaves it without text, which also keeps it out of the
        // host button list that CreationINFO builds.
        if (*spec.label)
            button->setText(tr(spec.label));
        button->setFont(m_smallFont);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // The icon path is built from the row, so "Plus.png" becomes ":/images/Plus.png".
        button->setIcon(QIcon(QStringLiteral(":/images/") + QLatin1String(spec.icon)));
        button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        button->setFocusPolicy(Qt::NoFocus);
        button->setEnabled(spec.enabled);
        button->setVisible(spec.visible);
        if (spec.slot) {
            connect(button, &QToolButton::clicked, this, spec.slot);
        } else if (spec.member == &classPrincipal::m_btnAjouterEcran) {
            connect(button, &QToolButton::clicked, m_ajoutBox, &classAjoutBox::slotVisible);
        }
        // Fills the named member through the pointer to member, so once the loop ends every m_btn*
        // listed in the table is set and the code below may use them.
        this->*spec.member = button;
        m_toolButtons << button;
    }
    m_btnVisualiser->setVisible(true);

    // The buttons that open a page by its code, each logged by the name it has always had.
    const struct { QToolButton *button; const char *name; int code; } pages[] = {
        {m_btnInformations, "slotInformations", 1}, {m_btnStatistiques, "slotStatistiques", 2},
        {m_btnMediatheque, "slotMedia", 3},         {m_btnDateHeure, "slotCalendar", 7},
        {m_btnReseaux, "slotReseaux", 8},           {m_btnQuitter, "slotQuit", 9},
        {m_btnAlerte, "slotAlerte", 10},            {m_btnSpeciales, "slotWidget", 11},
        {m_btnTactile, "slotTactile", 13},          {m_btnAlimentation, "slotPower", 14}};
    for (const auto &page : pages) {
        // The lambda copies the row, so it outlives this local table. A click logs the slot name
        // given in the row, then emits the page code for whoever maps codes to pages. Codes 5, 6
        // and 12 are sent by the slots further down instead.
        connect(page.button, &QToolButton::clicked, this, [this, page] {
            logFunction(page.name);
            emit signalButton(page.code);
        });
    }

    // Position matters here: updateUserPermission asks UserRights::isGranted(i) by index, so each
    // of these 16 places belongs to one right. Reordering the list hands a right to another
    // button.
    m_rightsButtons = {m_btnMediatheque, m_btnStatistiques, m_btnInformations, m_btnOrientation, m_btnAlimentation,
                       m_btnAjouter,     m_btnSupprimer,    m_btnMonter,       m_btnDescendre,   m_btnRenommer,
                       m_btnEditer,      m_btnDateHeure,    m_btnReseaux,      m_btnSpeciales,   m_btnVisualiser,
                       m_btnDeployer};
}

void classPrincipal::buildLayouts()
{
    auto *toolGrid = new QGridLayout(m_toolFrame);
    toolGrid->setContentsMargins(1, 1, 1, 1);
    toolGrid->setSpacing(0);
    // Thirteen buttons in one row, left to right in this order. Buttons not listed here are not
    // placed by this grid.
    const QList<QToolButton *> bar{m_btnAlerte,      m_btnPermuter,     m_btnUser,          m_btnAdministration,
                                   m_btnInformations, m_btnStatistiques, m_btnMediatheque,   m_btnOrientation,
                                   m_btnAlimentation, m_btnTactile,      m_btnVisualiser,    m_btnDeployer,
                                   m_btnQuitter};
    for (int column = 0; column < bar.size(); ++column)
        toolGrid->addWidget(bar.at(column), 0, column);

    auto *header = new QGridLayout(m_headerFrame);
    header->setSpacing(0);
    header->addWidget(m_logoLabel, 0, 0, 2, 1, Qt::AlignLeft);
    header->addWidget(m_titleLabel, 0, 1, Qt::AlignCenter);
    header->addWidget(m_infoLabel, 1, 1, Qt::AlignCenter);
    auto *clockGrid = new QGridLayout;
    clockGrid->setSpacing(5);
    clockGrid->addWidget(m_clockLabel, 0, 2);
    // powerLabels must hold at least three labels. The first and third share row 1, the second
    // spans both columns of row 2 below them, and the caption sits to their right across both
    // rows, under the clock.
    const QList<QLabel *> power = m_posters->powerLabels();
    clockGrid->addWidget(power.at(0), 1, 0);
    clockGrid->addWidget(power.at(2), 1, 1);
    clockGrid->addWidget(power.at(1), 2, 0, 1, 2);
    clockGrid->addWidget(m_posters->powerCaption(), 1, 2, 2, 1);
    header->addLayout(clockGrid, 0, 2, 2, 1, Qt::AlignRight);

    // Index 0 is the screen chooser and index 1 the poster frame, the same values m_pageFlag
    // holds. The stack stays hidden until the login's signalFinished shows it.
    m_panelStack = new AnimationStackedWidget(this);
    m_panelStack->setObjectName(QStringLiteral("panelStack"));
    m_panelStack->setFocusPolicy(Qt::NoFocus);
    m_panelStack->addWidget(m_chooser);
    m_panelStack->addWidget(m_posterFrame);
    m_panelStack->setCurrentIndex(0);
    m_panelStack->hide();

    // The main content lives in the background label's own grid. Stretches of 1:50:1:1 share out
    // the spare height of rows 0 to 3: with 530 spare pixels, the stack row gets about 500 and
    // each of the others about 10. The catch-up bar's row has no stretch.
    auto *main = new QGridLayout(m_background);
    main->setContentsMargins(5, 5, 5, 5);
    main->setSpacing(5);
    main->addWidget(m_headerFrame, 0, 0, 1, 2);
    main->addWidget(m_panelStack, 1, 0, 1, 2);
    main->addWidget(m_toolFrame, 2, 0, 1, 2);
    main->addWidget(m_statusLine, 3, 0);
    main->addWidget(m_noticeLabel, 3, 1, Qt::AlignRight);
    // The catch-up bar reads the login sequence's catch-up object, so CreationSequences must run
    // before buildLayouts.
    main->addWidget(new MediaCatchUpBar(m_loginSequence->catchUp(), m_background), 4, 0, 1, 2);
    main->setRowStretch(0, 1);
    main->setRowStretch(1, 50);
    main->setRowStretch(2, 1);
    main->setRowStretch(3, 1);
}

void classPrincipal::CreationINFO()
{
    // Parentless and hidden; PosterPanel receives it through the host.
    m_playlistsLabel = new QLabel;
    m_playlistsLabel->hide();

    // The host gathers the widgets, the timer and the parameter files PosterPanel works on. Its
    // lambdas read the panel's fields when called, so later changes to rights, size and account
    // reach PosterPanel without further calls.
    PosterPanel::Host host;
    host.panel = this;
    host.posterFrame = m_posterFrame;
    host.posterList = m_posterList;
    host.screensList = m_chooser->screensList();
    host.playlistsLabel = m_playlistsLabel;
    host.dimming = m_dimming;
    host.itemSlideTimer = m_timerItemSlide;
    host.paramPlayer = &m_paramPlayer;
    host.paramPlaylist = &m_paramPlaylist;
    // Only buttons with text go in, each paired with its text as it stands now, already
    // translated.
    for (QToolButton *button : qAsConst(m_toolButtons)) {
        if (!button->text().isEmpty())
            host.buttons.append(qMakePair(button->text(), static_cast<QAbstractButton *>(button)));
    }
    // The download and the category switch drop this same connection.
    host.wirePosterList = [this](bool on) { followPosterList(on); };
    host.accountName = [this] { return m_account.accountName; };
    // Answers false until CreationSequences has made the machines, and after that only while a
    // deployment is running.
    host.deployRunning = [this] { return m_machines && m_machines->deploying(); };
    host.maxPosterCount = [this] { return m_maxPosterCount; };
    host.panelSize = [this] { return QSize(m_width, m_height); };
    m_posters = new PosterPanel(host, this);
    // Starts from the panel's current limit; updateUserPermission pushes any later one.
    m_posters->setMaxDisplayTime(m_maxDisplayTime);
    // The poster tool buttons go straight to PosterPanel. PosterPanel's signals are re-emitted as
    // the panel's own, so outside pages need to connect only to the panel.
    connect(m_timerItemSlide, &QTimer::timeout, m_posters, &PosterPanel::slotItemSlideTime);
    connect(m_btnSupprimer, &QToolButton::clicked, m_posters, &PosterPanel::slotSupprimerSlide);
    connect(m_btnMonter, &QToolButton::clicked, m_posters, &PosterPanel::slotMonterSlide);
    connect(m_btnDescendre, &QToolButton::clicked, m_posters, &PosterPanel::slotDescendreSlide);
    connect(m_btnRenommer, &QToolButton::clicked, m_posters, &PosterPanel::slotRenommerSlide);
    connect(m_btnEditer, &QToolButton::clicked, m_posters, &PosterPanel::slotTextEdit);

    connect(m_posters, &PosterPanel::signalCalendar, this, &classPrincipal::signalCalendar);
    connect(m_posters, &PosterPanel::signalupdateReseaux, this, &classPrincipal::signalupdateReseaux);
    connect(m_posters, &PosterPanel::signalUpdateWidget, this, &classPrincipal::signalUpdateWidget);
    connect(m_posters, &PosterPanel::signalAfficheInfo, this, &classPrincipal::signalAfficheInfo);
    connect(m_posters, &PosterPanel::signalGetString, this, &classPrincipal::signalGetString);
    connect(m_posters, &PosterPanel::signalButton, this, &classPrincipal::signalButton);
    connect(m_posters, &PosterPanel::signalResize, this, &classPrincipal::signalResize);
    connect(m_posters, &PosterPanel::signalResize2, this, &classPrincipal::signalResize2);
}

// ---------------------------------------------------------------------------
// Relayout, clock, keys

void classPrincipal::prepareBackgrounds(const QSize &size)
{
    // Queues the two full-window pictures at the window size less 3 pixels, the size
    // updateScreensTime later asks scaledPicture for; a 1920 x 1080 window gives 1917 x 1077. The
    // background colour picture is prepared at full size.
    for (const QString &picture : {classVersion().Background(), QStringLiteral(":/images/BackgroundMessage.png")})
        ScaledPicture::prepare(picture, size - QSize(3, 3));
    ScaledPicture::prepare(classVersion().BackgroundColor(), size);
}

void classPrincipal::updateScreens()
{
    // The relayout's backgrounds, the panel's and the pages', are scaled on a worker meanwhile.
    prepareBackgrounds(size());
    // QTimer::start restarts a running timer, and the tick goes back to 0, so each call pushes the
    // relayout back while resizes keep coming.
    m_relayoutTick = 0;
    m_timerRelayout->start();
}

void classPrincipal::updateScreensTime()
{
    // The timer runs a three-tick cycle: the first tick only sets the tick to 1, the second does
    // the relayout and sets it to 2, and the third stops the timer. With the 10 ms interval the
    // relayout runs about 20 ms after the last updateScreens, so a burst of resizes gives a single
    // relayout.
    if (m_relayoutTick == 0) {
        m_relayoutTick = 1;
        return;
    }
    if (m_relayoutTick != 1) {
        m_timerRelayout->stop();
        return;
    }
    m_relayoutTick = 2;

    // The metrics, fonts and pictures below all follow from the size read here once.
    m_width = width();
    m_height = height();
    const PanelMetrics metrics(m_width, m_height, FontRatio);
    classVersion version;

    m_listFont = QFont(QStringLiteral("Avenir"), metrics.listPointSize(), 50);
    m_statusFont = QFont(QStringLiteral("Avenir"), metrics.statusPointSize(), 50);
    const QFont captionFont(QStringLiteral("Avenir"), metrics.captionPointSize(), 75);
    const QFont textFont(QStringLiteral("Avenir"), metrics.textPointSize(), 50);

    m_background->setPixmap(scaledPicture(version.Background(), m_width - 3, m_height - 3));
    m_statusIconSize = metrics.statusIconSize();

    // Every tool button, shown or hidden, gets the same icon size and font.
    for (QToolButton *button : qAsConst(m_toolButtons)) {
        button->setIconSize(metrics.toolIconSize());
        button->setFont(textFont);
    }

    m_chooser->relayout(metrics, m_listFont, textFont);

    for (QLabel *label : {m_statusLine, m_noticeLabel, m_titleLabel, m_infoLabel})
        label->setFont(textFont);
    // The style (black text on half-transparent yellow) is set again on every relayout.
    m_noticeLabel->setStyleSheet(QStringLiteral("color:rgba(0,0,0,100%);background-color:rgba(255,255,0,50%);"));

    m_overlay->relayout(metrics);
    m_dimming->setPixmap(scaledPicture(QStringLiteral(":/images/BackgroundMessage.png"), m_width - 3, m_height - 3));

    m_logoLabel->setPixmap(QPixmap(version.Logo()).scaled(metrics.logoBox(), Qt::KeepAspectRatio,
                                                          Qt::SmoothTransformation));
    m_clockLabel->setFont(textFont);

    // PosterPanel is given a twentieth of the panel each way as a size, so 1920 x 1080 gives 96 x
    // 54.
    m_posters->applyFonts(m_listFont, captionFont, textFont, QSize(m_width / 20, m_height / 20));
    m_posters->InfoPlayer();

    m_posterList->setFont(m_listFont);
    m_playlistsLabel->setFont(textFont);

    // The new size and the poster zone's orientation go out after every font and picture is set.
    // The add-a-box page's slotResize is one of the receivers.
    emit signalResize(m_width, m_height, m_posters->zoneOrientation());
    qDebug().noquote() << QStringLiteral("Relayout: %1 x %2").arg(m_width).arg(m_height);
}

void classPrincipal::slotActualiserTemps()
{
    // The quoted 'Le' is literal text; the day and month names follow the default QLocale.
    m_clockLabel->setText(QLocale().toString(QDateTime::currentDateTime(),
                                             QStringLiteral("'Le' dddd dd MMMM yyyy, hh:mm:ss")));
}

void classPrincipal::slotMinimumSize(int w, int h)
{
    // Setting the minimum and maximum to the same values fixes the panel at w x h until the next
    // call.
    setMinimumSize(w, h);
    setMaximumSize(w, h);
}

void classPrincipal::keyPressEvent(QKeyEvent *event)
{
    // currentRow is -1 when no row is current.
    const int rows = m_posterList->count();
    const int row = m_posterList->currentRow();
    switch (event->key()) {
    case Qt::Key_Down:
        // Down with no current row picks the first one, and from the last row it stays put: with 3
        // rows, row 2 does not move and row -1 goes to 0. Up needs row 1 or higher, so rows 0 and
        // -1 stay. No key reaches QWidget's own handler.
        if (rows >= 1 && row < rows - 1)
            m_posterList->setCurrentRow(row < 0 ? 0 : row + 1);
        break;
    case Qt::Key_Up:
        if (rows >= 1 && row >= 1)
            m_posterList->setCurrentRow(row - 1);
        break;
    default:
        // Escape included: closing the hub would leave an empty window.
        break;
    }
}

// ---------------------------------------------------------------------------
// Navigation

void classPrincipal::slotPrevisualiser()
{
    logFunction("slotPrevisualiser");
    // The preview video is stopped before code 5 is sent.
    m_posters->videoPreview()->stop();
    emit signalButton(5);
}

void classPrincipal::slotAdministration()
{
    logFunction("slotAdministration");
    // What the page's edits start from: the server holding it is no change either.
    m_accountDeploy->keepLoginBase();
    // The screens list is sent before code 6, so the administration page receives it before the
    // switch is asked for.
    emit SignalUpdateAdmin(m_chooser->screensList());
    emit signalButton(6);
}

void classPrincipal::slotOrientation()
{
    logFunction("slotOrientation");
    // The row is -1 when no poster is chosen.
    emit signalUpdateInfoEcran(m_posterList->currentRow());
    emit signalButton(12);
}

void classPrincipal::slotDeploiement()
{
    logFunction("slotDeploiement");
    // Only starts the deployment machine; the steps, messages and results come from it.
    m_boxDeploy->start();
}

void classPrincipal::slotSwitch()
{
    // Toggles between 0 (chooser) and 1 (posters) and slides the stack to that index. postersShown
    // reads the same flag, and SlotCategorie resets it to 0.
    m_pageFlag = m_pageFlag != 0 ? 0 : 1;
    m_panelStack->slideIndex(m_pageFlag);
}

void classPrincipal::slotEcran()
{
    // Refreshes the player information, then re-reads the chosen poster.
    m_posters->InfoPlayer();
    slotItemSlide();
}

void classPrincipal::slotClearListFile()
{
    m_http->lists()->clearTransferFiles();
}

// ---------------------------------------------------------------------------
// Message band

void classPrincipal::CreationMessage()
{
    // The band is drawn over the dimming picture, and its cancel button ends in
    // SlotBouttonMessageAnnuler.
    m_overlay = new MessageOverlay(m_dimming, this);
    connect(m_overlay->cancelButton(), &QPushButton::clicked, this, &classPrincipal::SlotBouttonMessageAnnuler);
}

void classPrincipal::MessageOnlyON(QString text, double overall, double file, bool progress, bool busy)
{
    m_overlay->showMessage(text, overall, file, progress, busy);
}

void classPrincipal::MessageOnlyOFF()
{
    m_overlay->hideMessage();
}

void classPrincipal::SlotBouttonMessageAnnuler()
{
    // Cancelling stops the machines first, then sets the transfer API's upload state, then hides
    // the band.
    m_machines->cancel();
    m_http->setUploadState(10);
    m_overlay->hideMessage();
}

void classPrincipal::errorBox(const QString &text)
{
    // Error boxes go through PanelDialogs; the large-upload failures and the transfer connection
    // errors are wired here.
    m_dialogs->box(text, ClassBox::Error);
}

// ---------------------------------------------------------------------------
// Work folders and rights

void classPrincipal::CreationDossier()
{
    // An empty answer means there is nothing to tell. Any other text goes to the warning output,
    // the log and the status line.
    const QString text = WorkFolders::createTelling(m_workFolder);
    if (text.isEmpty())
        return;
    qWarning().noquote() << text;
    logLine(text);
    m_statusLine->setText(text);
}

void classPrincipal::updateUserPermission(QString permission)
{
    // The rights row, the local mode and the OS product type make up the rights. Each
    // m_rightsButtons entry is shown or hidden by its index.
    const UserRights rights = UserRights::fromRow(permission, m_account.localMode, QSysInfo::productType());
    for (int i = 0; i < m_rightsButtons.size(); ++i)
        m_rightsButtons.at(i)->setVisible(rights.isGranted(i));
    // This only ever shows the tactile button; it never hides it.
    if (rights.showsTactile())
        m_btnTactile->show();
    // Each limit changes only when the row carries it; otherwise the earlier value stands. The
    // poster limit is read later through the host's maxPosterCount.
    if (rights.hasMaxDisplayTime()) {
        m_maxDisplayTime = rights.maxDisplayTime();
        m_posters->setMaxDisplayTime(m_maxDisplayTime);
    }
    if (rights.hasMaxPosters())
        m_maxPosterCount = rights.maxPosters();
}

// ---------------------------------------------------------------------------
// Categories and screens

void classPrincipal::updateUserToCategorie()
{
    // Reloads the encrypted login file with "ALL", so the catalog below sees the current screens
    // and permissions.
    m_paramLogin.getParamCrypt(workPath(QStringLiteral("LoginCrypt.orvex")), QStringList{QStringLiteral("ALL")}, 0);
    QStringList entries;
    // If the user has no entries, the group list is left as it was.
    if (!ScreenCatalog(m_paramLogin.BALISE).permissionEntries(m_userName, &entries))
        return;
    QListWidget *groups = m_chooser->groupList();
    // While the list is refilled and row 0 is chosen, the connection is dropped so SlotCategorie
    // does not run for in-between texts. After that it runs exactly once, for the first group. An
    // empty list gets no row and no call.
    disconnect(groups, &QListWidget::currentTextChanged, this, &classPrincipal::SlotCategorie);
    updateCategorie(entries);
    if (groups->count() > 0)
        groups->setCurrentRow(0);
    connect(groups, &QListWidget::currentTextChanged, this, &classPrincipal::SlotCategorie, Qt::UniqueConnection);
    if (groups->count() > 0)
        SlotCategorie(groups->item(0)->text());
}

void classPrincipal::updateCategorie(QStringList entries)
{
    m_chooser->setCategories(entries, height(), m_listFont);
}

void classPrincipal::SlotCategorie(QString Text)
{
    // The poster list stops following selection and stays disabled until boxFolderArrived makes it
    // live again.
    followPosterList(false);
    m_posterList->setEnabled(false);
    qDebug() << "SlotCategorie-->disconnect slotItemSlide()";
    // The previous screen's poster tools must not act on another category.
    m_posters->ActiveSlide(false);

    // Every category change goes back to the chooser page.
    m_pageFlag = 0;
    m_panelStack->slideIndex(0);

    if (!Text.isEmpty()) {
        {
            // Dropping the choice must not fetch the old screen once more.
            const QSignalBlocker blocker(m_chooser->screensList());
            m_chooser->screensList()->clearSelection();
            m_chooser->screensList()->setCurrentRow(-1);
        }
        // The names list mirrors the screens list row for row, so it is cleared along with it.
        m_chooser->screenNames()->clearSelection();
        // Only a change of category drops the screen being fetched.
        m_boxDownload->cancel();
        // Nothing may name or describe the screen that is no longer chosen.
        m_noticeLabel->clear();
        m_posters->clearSchedule();
        SlotUpdateCategorie(Text);
    }
    // Also emitted for an empty text. The add-a-box procedure follows the category through this
    // signal.
    emit signalCurrentCategory(Text);
}

void classPrincipal::followPosterList(bool on)
{
    // UniqueConnection stops repeated calls from stacking connections, so one selection change
    // calls slotItemSlide once. A disconnect with nothing connected does nothing.
    if (on)
        connect(m_posterList, &QListWidget::itemSelectionChanged, this, &classPrincipal::slotItemSlide,
                Qt::UniqueConnection);
    else
        disconnect(m_posterList, &QListWidget::itemSelectionChanged, this, &classPrincipal::slotItemSlide);
}

void classPrincipal::posterListLive(bool live)
{
    // The list is enabled only while it is followed.
    followPosterList(live);
    qDebug() << (live ? "connect slotItemSlide()" : "disconnect slotItemSlide()");
    m_posterList->setEnabled(live);
}

// Also the status refresh: it keeps the chosen screen, and the download of
// that screen, going.
void classPrincipal::SlotUpdateCategorie(QString Text)
{
    // The chosen screen and the rename state are read before the refill clears them.
    const QString chosen = m_chooser->currentScreen();
    const bool renameEnabled = m_btnRenommerEcran->isEnabled();
    m_chooser->fillScreens(Text, ScreenCatalog(m_paramLogin.BALISE), m_statusEntries, m_statusFont,
                           m_statusIconSize);
    // Status polling restarts for every group except PLAYLIST; start also restarts a timer already
    // running.
    if (Text != QLatin1String("PLAYLIST"))
        m_timerStatusBoitier->start();
    // Rename comes back only if the chosen screen is found again, and then in its earlier state.
    // If the screen has left the new entries, rename stays off.
    m_btnRenommerEcran->setEnabled(false);
    if (!chosen.isEmpty() && m_chooser->restoreScreen(chosen))
        m_btnRenommerEcran->setEnabled(renameEnabled);
}

void classPrincipal::slotItemSelection()
{
    const QString text = m_chooser->currentScreen();
    // No current item, as just after SlotCategorie clears the choice, means there is nothing to
    // fetch.
    if (!m_chooser->screensList()->currentItem())
        return;
    logLine(QStringLiteral("Fonction: slotItemSelection() ListDir: ") + text);

    // Starts the download of the chosen screen. The names list is set to the same row because both
    // lists are filled row for row.
    m_boxDownload->start();
    m_chooser->screenNames()->setCurrentRow(m_chooser->screensList()->currentRow());
    showScreenNotice();
}

void classPrincipal::showScreenNotice()
{
    // The notice is built from the group entry, the name and the folder of the current screen.
    m_noticeLabel->setText(ScreenCatalog::notice(m_chooser->currentGroupEntry(), m_chooser->currentScreenName(),
                                                 m_chooser->currentScreen()));
}

void classPrincipal::slotRenommerBox()
{
    QString problem;
    // On success the notice shows the new name and the account file is deployed with status 0. A
    // failure with no problem text shows nothing.
    if (m_chooser->renameCurrentScreen(m_paramLogin, workPath(QStringLiteral("LoginCrypt.orvex")), width(), height(),
                                       &problem)) {
        showScreenNotice();
        slotProcessDeployFile(0);
    }
    else if (!problem.isEmpty())
        errorBox(problem);
}

void classPrincipal::slotListProductionFile(QString Folder)
{
    m_transferSlots->slotListFolder(Folder);
}

// ---------------------------------------------------------------------------
// Posters of the chosen screen

// Poster list, detail and media lists: the mechanics live in PosterPanel.
bool classPrincipal::SetSlideStringToFile(QString key, int index, QString value)
{
    return m_posters->SetSlideStringToFile(key, index, value);
}

void classPrincipal::createListFile(QStringList names, QString prefix)
{
    m_http->lists()->setTransferFiles(names, prefix);
}

void classPrincipal::slotAjouterSlide()
{
    m_posters->slotAjouterSlide();
}

void classPrincipal::slotItemSlide()
{
    m_posters->slotItemSlide();
}

void classPrincipal::slotInitVideo()
{
    m_posters->slotInitVideo();
}

void classPrincipal::slotNewMedia(int type, QString nameFile)
{
    m_posters->slotNewMedia(type, nameFile);
}

void classPrincipal::slotSupprimeMedia(int type, QString NameToRemove)
{
    m_posters->slotSupprimeMedia(type, NameToRemove);
}

void classPrincipal::SlotNewWidget(QString ListWidget)
{
    m_posters->SlotNewWidget(ListWidget);
}

// ---------------------------------------------------------------------------
// Start-up, login and the chosen box's download

void classPrincipal::connectOrDisconnect()
{
    // ConnectionStarter decides whether to connect or disconnect.
    m_starter->connectOrDisconnect();
}

void classPrincipal::startProgram()
{
    m_starter->startProgram();
}

void classPrincipal::slotUpdateMediaFinish()
{
    m_loginSequence->slotUpdateMediaFinish();
}

void classPrincipal::slotDownloadFileBox()
{
    m_boxDownload->slotDownloadFileBox();
}

// ---------------------------------------------------------------------------
// Server transfer layer: HttpFileApi, TransferProgress, TransferSlots and
// ConnectionStarter do the work; the panel shows it on its widgets.

void classPrincipal::CreationTransfer()
{
    // The API comes first and then the objects that wrap it. The poller, made in the constructor,
    // gets the API only now.
    m_http = new HttpFileApi(this);
    m_progress = new TransferProgress(m_http, this);
    m_transferSlots = new TransferSlots(m_http, this);
    m_starter = new ConnectionStarter(this);
    m_statusPoller->setHttpApi(m_http);

    connect(m_http, &HttpFileApi::signalListFichier, this, &classPrincipal::signalListFichier);
    connect(m_http, &HttpFileApi::signalGetFileFinish, this, &classPrincipal::signalGetFileFinish);
    connect(m_http, &HttpFileApi::signalSupprimerFichier, this, &classPrincipal::signalSupprimerFichier);
    connect(m_http, &HttpFileApi::signalPutFileFinish, this, &classPrincipal::signalPutFileFinish);
    connect(m_http, &HttpFileApi::signalMkdirFinish, this, &classPrincipal::signalMkdirFinish);
    connect(m_http, &HttpFileApi::signalPresenceBox, this, &classPrincipal::signalPresenceBox);
    // The add-a-box steps stop on a failed transfer, not only on a late one.
    m_ajoutBox->setTransferApi(m_http);
    // HttpFileApi's status texts go straight to the status line.
    connect(m_http, &HttpFileApi::signalStatusLabel, m_statusLine, &QLabel::setText);
    // Only the new rows get the folder icons: the others keep their status.
    connect(m_http->lists(), &TransferLists::signalBoxAdded, this, [this](QString folder, QString name) {
        // Each added box gets a row in both lists together, which keeps rows paired for
        // slotItemSelection.
        m_chooser->screensList()->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/dir.png")), folder));
        m_chooser->screenNames()->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/Position2.png")), name));
    });
    connect(m_http, &HttpFileApi::signalInvalidUrl, this, [this](QString url, QString error) {
        QMessageBox::information(this, tr("Error"), tr("Invalid URL: %1: %2").arg(url, error));
    });
    // Files of 128,000,000 bytes or more go over FTP, on the 10 ms timer.
    m_largeUpload = new LargeFileUpload(m_http, m_timerGrosFichier, this);

    connect(m_starter, &ConnectionStarter::signalButtonIcon, this,
            [this](QString icon) { m_btnConnecter->setIcon(QIcon(icon)); });
    // QOverload picks QTimer::start() without arguments, so the login timer runs at its set 1 ms
    // interval.
    connect(m_starter, &ConnectionStarter::signalStartLogin, m_timerLogin, QOverload<>::of(&QTimer::start));
    // The connect button's table row has no slot, so this call gives the button its wiring.
    m_starter->attachButton(m_btnConnecter);
    // The label shows only what the API holds: an emptied text reaches it.
    m_http->setStatusLabel(m_statusLine->text());
}

// The step machines (StepMachines, sync/) on the panel's transfer layer,
// timers and parameter files; the panel answers for them as their Window.
void classPrincipal::CreationSequences()
{
    // The dialogs come first because StepMachines receives them.
    m_dialogs = new PanelDialogs(this, m_dimming);
    // These are pointers to the panel's own parameter objects, so the machines and the panel share
    // the same data; chooseBoxes, for one, reloads m_paramLogin in place.
    const StepMachines::Files files{&m_paramPlayer, &m_paramLogin, &m_paramMedia, &m_paramConnexion};
    const StepMachines::Timers timers{m_timerCheckFile,    m_timerLogin,        m_timerDeploy,
                                      m_timerDeployLogin,  m_timerDeployMedia,  m_timerDeployCommande,
                                      m_timerDeployAlerte, m_timerDownloadBox,  m_timerDownloadStatus,
                                      m_timerFolder};
    m_machines = new StepMachines(m_http, m_progress, m_transferSlots, files, timers, m_dialogs, this, m_workFolder,
                                  this);
    // The machines' parts are kept as plain pointers; the destructor deletes only m_machines.
    m_lists = m_machines->lists();
    m_folders = m_machines->folders();
    m_revisions = m_machines->revisions();
    m_startup = m_machines->startup();
    m_media = m_machines->media();
    m_loginSequence = m_machines->login();
    m_boxDownload = m_machines->boxDownload();
    m_boxDeploy = m_machines->boxDeployment();
    m_accountDeploy = m_machines->accountDeployment();
    m_mediaDeploy = m_machines->mediaDeployment();
    m_commands = m_machines->commands();
    // A click on the user button goes to the start-up sequence's SlotSupprimerCompte.
    connect(m_btnUser, &QToolButton::clicked, m_startup, &StartupSequence::SlotSupprimerCompte);
    // The poller is handed to the machines to hold while a box download runs.
    m_machines->holdDuringBoxDownload(m_statusPoller);
    // The add-a-box page sends the login file itself and reads it back.
    connect(m_ajoutBox->procedure(), &AddBoxProcedure::signalLoginStored, m_machines,
            &StepMachines::setLoginReference);
}

// What the machines report, shown on the panel's widgets (MachineResults),
// and what the panel's own transfer objects and the login tell it.
void classPrincipal::CreationSession()
{
    // From here on, MachineResults follows the machines and shows their reports on the panel's
    // widgets.
    m_results = new MachineResults(this, this);
    m_results->follow(m_machines);
    // Each start of an account deployment reloads the user's categories.
    connect(m_machines, &StepMachines::signalAccountDeploymentStarts, this, &classPrincipal::updateUserToCategorie);
    // Direct: the publication page saves the picture before this returns.
    connect(m_boxDeploy, &BoxDeployment::signalUpdateHDImage, this, &classPrincipal::signalUpdateHDImage,
            Qt::DirectConnection);
    // The transfers are wired before the login; both need m_results and the machines.
    wireTransfers();
    wireLogin();
}

// The add-a-box procedure's requests, answered by the panel's transfer
// slots; the large uploads, progress and connection errors, local saves.
void classPrincipal::wireTransfers()
{
    connect(this, &classPrincipal::signalResize, m_ajoutBox, &classAjoutBox::slotResize);
    AddBoxProcedure *run = m_ajoutBox->procedure();
    // This is a request and answer loop. Each procedure request goes to a panel slot that forwards
    // it to TransferSlots, and HttpFileApi's finish signals, re-emitted by the panel in
    // CreationTransfer, come back to the procedure. For example, signalPutFile leads to
    // slotPutFile and then TransferSlots::slotPutFile, and signalPutFileFinish then reaches
    // slotPutFileFinish.
    connect(this, &classPrincipal::signalListFichier, run, &AddBoxProcedure::slotListFichier);
    connect(run, &AddBoxProcedure::signalGetListFile, this, &classPrincipal::slotListProductionFile);
    connect(run, &AddBoxProcedure::signalPutFile, this, &classPrincipal::slotPutFile);
    connect(this, &classPrincipal::signalPutFileFinish, run, &AddBoxProcedure::slotPutFileFinish);
    connect(run, &AddBoxProcedure::signalMkdir, this, &classPrincipal::slotMkdir);
    connect(this, &classPrincipal::signalMkdirFinish, run, &AddBoxProcedure::slotMkdirFinish);
    connect(run, &AddBoxProcedure::signalGetFile, this, &classPrincipal::slotGetFile);
    connect(run, &AddBoxProcedure::signalClearListFile, this, &classPrincipal::slotClearListFile);
    connect(this, &classPrincipal::signalGetFileFinish, run, &AddBoxProcedure::slotGetFileFinish);
    connect(this, &classPrincipal::signalPresenceBox, run, &AddBoxProcedure::slotPresenceBOX);
    connect(this, &classPrincipal::signalCurrentCategory, run, &AddBoxProcedure::slotSelectionCategory);
    connect(m_ajoutBox, &classAjoutBox::signalMessageOnlyOFF, this, &classPrincipal::MessageOnlyOFF);

    // The large upload's information goes to MachineResults, and its connection errors to an error
    // box.
    connect(m_largeUpload, &LargeFileUpload::signalInformation, m_results, &MachineResults::inform);
    connect(m_largeUpload, &LargeFileUpload::signalConnectError, this, &classPrincipal::errorBox);
    connect(m_largeUpload, &LargeFileUpload::signalMessageOnlyOFF, this, &classPrincipal::MessageOnlyOFF);
    // The failed upload then ends its list sequence, which stops the deployments.
    connect(m_largeUpload, &LargeFileUpload::signalMessageProblem, this, &classPrincipal::errorBox);
    // When the large upload is ready to connect again, the connect button gets back its starting
    // text and icon and is enabled.
    connect(m_largeUpload, &LargeFileUpload::signalConnecterReady, this, [this] {
        m_btnConnecter->setEnabled(true);
        m_btnConnecter->setText(tr("Connecter"));
        m_btnConnecter->setIcon(QIcon(QStringLiteral(":/images/Connect.png")));
    });
    // Transfer progress is shown on the message band.
    connect(m_progress, &TransferProgress::signalMessageOnlyON, this, &classPrincipal::MessageOnlyON);
    // Direct: MessageErreurConnexion returns only once the box is closed.
    connect(m_progress, &TransferProgress::signalErreurConnexion, this,
            [this](int, QString text) { errorBox(text); }, Qt::DirectConnection);
    connect(m_transferSlots, &TransferSlots::signalImpossibleSauvegarder, this, [this](QString message) {
        m_results->inform(tr("FTP"), message);
        // Restarting a login that is not running would empty TEMP and its
        // journals under the add-a-box page or the start-up.
        if (m_timerLogin->isActive())
            m_loginSequence->ErreurLoginUtilisateur(QStringLiteral("Impossible de sauvegarder le fichier"));
    });
}

// The start-up and the login.
void classPrincipal::wireLogin()
{
    connect(m_machines, &StepMachines::signalAccountRead, this, [this] {
        // The account is copied when it is read, and its FTP server, login, password and path go
        // to the large upload.
        m_account = m_startup->account();
        m_largeUpload->setAccount(m_account.ftpServer, m_account.ftpLogin, m_account.ftpPassword,
                                  m_account.accountPath);
    });
    // The start-up presses the connect button in code, so it takes the same ConnectionStarter path
    // as a click.
    connect(m_startup, &StartupSequence::signalConnect, m_btnConnecter, &QToolButton::click);
    // Queued, so the quit runs only after the current slot has returned to the event loop.
    connect(m_startup, &StartupSequence::signalQuit, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    connect(m_media, &MediaAlignment::SignalFirstFileSize, this, &classPrincipal::SignalFirstFileSize);

    LoginSequence *login = m_loginSequence;
    connect(login, &LoginSequence::signalUserButton, m_btnUser, &QToolButton::setText);
    connect(login, &LoginSequence::SignalMediaSize, this, &classPrincipal::SignalMediaSize);
    connect(login, &LoginSequence::SignalUpdateMediaFile, this, &classPrincipal::SignalUpdateMediaFile);
    // New categories refill the group list. UniqueConnection avoids a second link on later logins,
    // and the first group, if there is one, is chosen and opened at once.
    connect(login, &LoginSequence::signalCategories, this, [this](QStringList categories) {
        updateCategorie(categories);
        QListWidget *groups = m_chooser->groupList();
        connect(groups, &QListWidget::currentTextChanged, this, &classPrincipal::SlotCategorie,
                Qt::UniqueConnection);
        if (groups->count() > 0) {
            groups->setCurrentRow(0);
            SlotCategorie(groups->item(0)->text());
        }
    });
    connect(login, &LoginSequence::signalPermission, this, &classPrincipal::updateUserPermission);
    connect(login, &LoginSequence::signalAdministration, m_btnAdministration, &QWidget::setVisible);
    connect(login, &LoginSequence::signalHideCategories, m_chooser->groupList(), &QWidget::hide);
    // The user name is stored before being passed on, so updateUserToCategorie reads the new name.
    connect(login, &LoginSequence::SignalUserLogin, this, [this](QString user, QString type) {
        m_userName = user;
        emit SignalUserLogin(user, type);
    });
    connect(login, &LoginSequence::signalUpdateMedia, m_posters, &PosterPanel::UpdateMedia);
    // The chooser and poster stack appears only once the login has finished.
    connect(login, &LoginSequence::signalFinished, m_panelStack, &QWidget::show);
}

// From here on, these methods answer the machines as their Window, each passing the request to the
// band, the dialogs or the widgets.
void classPrincipal::bandOn(const QString &text, double overall, double file, bool progress, bool busy)
{
    MessageOnlyON(text, overall, file, progress, busy);
}

void classPrincipal::bandOff()
{
    MessageOnlyOFF();
}

void classPrincipal::bandSimpleOff()
{
    m_overlay->hideSimple();
}

void classPrincipal::connectionError(int code)
{
    MessageErreurConnexion(code);
}

void classPrincipal::toolkitBox(Box kind, const QString &title, const QString &words, const QStringList &details)
{
    // Only Critical gives a critical box; every other kind gives the non-critical one.
    m_dialogs->toolkitBox(kind == Critical, title, words, details);
}

bool classPrincipal::postersShown() const
{
    // True while the poster page (index 1) is shown.
    return m_pageFlag != 0;
}

void classPrincipal::switchPage()
{
    slotSwitch();
}

void classPrincipal::boxFolderBegins()
{
    // The poster list stops following selection while the box folder comes in; boxFolderArrived
    // makes it live again.
    posterListLive(false);
    // Adding a box passes its files through DATA, over the chosen screen's:
    // it comes before any screen is chosen.
    m_btnAjouterEcran->setEnabled(false);
    m_btnAjouterEcran->setToolTip(tr("Un écran a été choisi: pour ajouter un écran, redémarrez l'application et "
                                     "ajoutez-le avant de choisir un écran."));
    m_btnRenommerEcran->setEnabled(true);
    // Toggles the page, so from the chooser (flag 0) this opens the posters.
    slotSwitch();
}

void classPrincipal::boxFolderCleared()
{
    // Every poster and screen tool that works on a chosen box is disabled, and the list is
    // emptied, until the folder arrives.
    m_btnStatistiques->setEnabled(false);
    for (QToolButton *button : {m_btnAjouter, m_btnSupprimer, m_btnMonter, m_btnDescendre, m_btnRenommer, m_btnEditer,
                                m_btnDateHeure, m_btnReseaux, m_btnSpeciales, m_btnTactile, m_btnOrientation,
                                m_btnAlimentation, m_btnVisualiser, m_btnDeployer})
        button->setEnabled(false);
    m_posterList->clear();
}

void classPrincipal::boxFolderArrived(bool refresh)
{
    posterListLive(true);
    // With refresh the poster detail is re-read; without it the list only goes live.
    if (refresh)
        m_posters->AfficheINFO();
}

void classPrincipal::boxFolderLayout()
{
    m_posters->InfoPlayer();
}

void classPrincipal::deployingBox(const QString &name)
{
    // An empty name hides the deploy icon and the title; any other name shows both.
    m_overlay->deployIcon()->setVisible(!name.isEmpty());
    m_overlay->titleLabel()->setText(name);
    m_overlay->titleLabel()->setVisible(!name.isEmpty());
}

void classPrincipal::statusUpdated()
{
    emit signalStatusEstMiseAJour();
}

bool classPrincipal::screenChosen() const
{
    // True only when the screens list has a current item.
    return m_chooser->screensList()->currentItem() != nullptr;
}

void classPrincipal::deployButtons(bool administration, bool others)
{
    // Administration is set on its own, apart from the four other buttons.
    m_btnAdministration->setEnabled(administration);
    for (QToolButton *button : {m_btnStatistiques, m_btnMediatheque, m_btnEditer, m_btnDeployer})
        button->setEnabled(others);
}

QString classPrincipal::selectedBox() const
{
    return m_chooser->currentScreen();
}

bool classPrincipal::chooseBoxes(QStringList *targets)
{
    // Reloaded before the dialog, so the dialog lists the current screens. The choices are written
    // to targets, and the answer is the dialog's.
    m_paramLogin.getParamCrypt(workPath(QStringLiteral("LoginCrypt.orvex")), QStringList{QStringLiteral("ALL")}, 0);
    return m_dialogs->chooseBoxes(&m_paramLogin, m_chooser->categories(), m_chooser->currentGroupEntry(),
                                  m_chooser->currentScreen(), targets);
}

bool classPrincipal::mergeMedia(const QString &index, const QString &journal)
{
    return JournalMerge::mergeMedia(index, journal);
}

bool classPrincipal::mergeAdmin(const QString &index, const QString &journal)
{
    return JournalMerge::mergeAdmin(index, journal);
}

void classPrincipal::listUploadStarted()
{
    // Hides the band's cancel button once a list upload has started.
    m_overlay->cancelButton()->hide();
}

void classPrincipal::infoBox(const QString &text)
{
    m_dialogs->box(text, ClassBox::Information);
}

void classPrincipal::MessageErreurConnexion(int code)
{
    // TransferProgress shows the connection error; its signalErreurConnexion reaches errorBox
    // through a direct connection.
    m_progress->MessageErreurConnexion(code);
}

void classPrincipal::updateDataTransferProgress(qint64 readBytes, qint64 totalBytes)
{
    m_progress->updateDataTransferProgress(readBytes, totalBytes);
}

// ---------------------------------------------------------------------------
// Server transfers, deployments and commands: the panel answers the pages'
// requests; the transfers themselves come with the server connection.

void classPrincipal::slotDownloadStatus()
{
    m_boxDownload->slotDownloadStatus();
}

void classPrincipal::slotDemandeStatusBoitier()
{
    // The account goes to the poller only at step 0, so each round starts with the current account
    // and keeps it until it ends.
    if (m_statusPoller->stepIndex() == 0)
        m_statusPoller->setAccount(m_account.accountName, m_account.localMode, m_account.serverFolder());
    // Each tick of the status timer moves the poller on by one step.
    m_statusPoller->step();
}

void classPrincipal::slotRelanceStatusBoitier()
{
    // Each tick of the relaunch timer starts the poller over.
    m_statusPoller->relaunch();
}

void classPrincipal::slotFolder(int Status, QString Folder, QString newFolder)
{
    m_folders->slotFolder(Status, Folder, newFolder);
}

void classPrincipal::slotPutFile(QString fileNameOrigin, QString FolderDestination, QString fileNameDestination)
{
    m_transferSlots->slotPutFile(fileNameOrigin, FolderDestination, fileNameDestination);
}

void classPrincipal::slotMkdir(QString Folder)
{
    m_transferSlots->slotMkdir(Folder);
}

void classPrincipal::slotGetFile(QString FolderFtp, QString fileNameFtp, QString FolderDestination,
                                 QString fileNameDestination)
{
    m_transferSlots->slotGetFile(FolderFtp, fileNameFtp, FolderDestination, fileNameDestination);
}

void classPrincipal::slotProcessDeployFile(int status)
{
    logFunction("slotProcessDeployFile");
    // Now, or once the login and the deployments running have ended.
    m_machines->deployAccount(status);
}

void classPrincipal::slotProcessDeployCommande(QString Command)
{
    logFunction("slotProcessDeployCommande");
    // The command text is passed on as is to the commands machine.
    m_commands->slotProcessDeployCommande(Command);
}

void classPrincipal::slotProcessDeployMediaFile(QStringList NewMediaImage, QStringList DeleteMediaImage,
                                                QStringList NewMediaVideo, QStringList DeleteMediaVideo,
                                                QStringList NewMediaText, QStringList DeleteMediaText, bool Modif)
{
    logFunction("slotProcessDeployMediaFile");
    // The media deployment receives the new and deleted names for images, videos and texts, plus
    // the Modif flag.
    m_mediaDeploy->start(NewMediaImage, DeleteMediaImage, NewMediaVideo, DeleteMediaVideo, NewMediaText,
                         DeleteMediaText, Modif);
}

void classPrincipal::slotProcessDeployAlerte(QString FileAlerte)
{
    logFunction("slotProcessDeployAlerte");
    m_commands->slotProcessDeployAlerte(FileAlerte);
}

void classPrincipal::slotSavePictureTermine()
{
    // Tells the box deployment that the picture has been saved.
    m_boxDeploy->slotSavePictureTermine();
}

