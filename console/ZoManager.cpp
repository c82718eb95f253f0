#include "ZoManager.h"

#include "AccountDeployment.h"
#include "AppGlobals.h"
#include "BoxDeployment.h"
#include "AnimationStackedWidget.h"
#include "ClassAlerte.h"
#include "ClassLog.h"
#include "ClassMedia.h"
#include "HttpFileApi.h"
#include "LoginSequence.h"
#include "MediaCatchUp.h"
#include "MediaCatchUpBar.h"
#include "MediaDeployment.h"
#include "PageCodes.h"
#include "PendingAdminDeploy.h"
#include "ServerMediaUsage.h"
#include "TextEditSimple.h"
#include "UnfinishedDeployment.h"
#include "ZoPlayer.h"
#include "classAdmin.h"
#include "classCalendar.h"
#include "classEcran.h"
#include "classInfo.h"
#include "classPower.h"
#include "classPrincipal.h"
#include "classReseaux.h"
#include "classStatistiques.h"
#include "classTactile.h"
#include "classVersion.h"
#include "classWidget.h"

#include <QCloseEvent>
#include <QDebug>
#include <QListWidget>
#include <QMessageBox>
#include <QSysInfo>
#include <QTimer>

ZoManager::ZoManager(QWidget *parent)
    : ZoManager(InSteps, parent)
{
    while (!buildNext()) {
    }
}

ZoManager::ZoManager(Steps, QWidget *parent)
    : QWidget(parent)
    , m_ios(QSysInfo::productType() == QLatin1String("ios"))
{
    setMinimumSize(MinimumSize);
    classVersion version;
    setStyleSheet(version.Style());
    // The pages are made inside the stack: moved there once built, each
    // page's whole tree would be styled a second time in one block.
    if (!m_ios) {
        m_stack = new AnimationStackedWidget(this);
        m_stack->setGeometry(0, 0, 1024, 720);
        m_stack->setFocusPolicy(Qt::NoFocus);
    }
}

bool ZoManager::buildNext()
{
    // The panel, the heaviest page, takes steps of its own.
    if (m_principal && !m_principal->built()) {
        if (!m_principal->buildNext())
            return false;
        // Its start-up machine runs once the window is whole.
        m_principal->startupTimer()->stop();
        m_principal->ensurePolished();
        return false;
    }
    QWidget *page = nullptr;
    QWidget *const parent = m_stack ? static_cast<QWidget *>(m_stack) : this;
    switch (m_built++) {
    case 0:
        // The panel sets the work folder that the other pages copy.
        m_principal = new classPrincipal(classPrincipal::InSteps, parent);
        return false;
    case 1: page = m_media = new ClassMedia(parent); break;
    case 2: page = m_textEdit = new TextEditSimple(parent); break;
    case 3: page = m_info = new classInfo(parent); break;
    case 4: page = m_admin = new classAdmin(parent); break;
    case 5: page = m_calendar = new classCalendar(parent); break;
    case 6: page = m_power = new classPower(parent); break;
    case 7: page = m_reseaux = new classReseaux(parent); break;
    case 8: page = m_widget = new classWidget(parent); break;
    case 9: page = m_statistiques = new classStatistiques(parent); break;
    case 10: page = m_alerte = new ClassAlerte(parent); break;
    case 11: page = m_ecran = new classEcran(parent); break;
    case 12: page = m_tactile = new classTactile(parent); break;
    case 13:
        // A dialog: made a plain page of the stack as the stack would make it.
        page = m_player = new ZoPlayer(this);
        if (m_stack)
            m_player->setParent(m_stack);
        break;
    case PageCount:
        wirePages();
        return true;
    default:
        m_built = PageCount + 1;
        return true;
    }
    // Its style is worked out in its own step, not all pages at the show.
    page->ensurePolished();
    return false;
}

void ZoManager::wirePages()
{
    setWindowTitle(m_principal->windowTitle());
    m_principal->startupTimer()->start();
    // A quit during a box deployment: this start names the screens left.
    const QStringList unfinished = UnfinishedDeployment::screens(m_principal->workFolder());
    if (!unfinished.isEmpty()) {
        // Removed once seen: a console stopped while the box is up tells it again.
        QTimer::singleShot(0, this, [this, unfinished] {
            QMessageBox::warning(this, QStringLiteral("Déploiement"), UnfinishedDeployment::text(unfinished));
            UnfinishedDeployment::clear(m_principal->workFolder());
        });
    }

    classPrincipal *const p = m_principal;
    connect(p, &classPrincipal::signalButton, this, &ZoManager::slotButtons);
    connect(this, &ZoManager::resizeEvent, this, &ZoManager::updateScreens);
    connect(this, &ZoManager::signalMinimumSize, p, &classPrincipal::slotMinimumSize);
    connect(this, &ZoManager::signalInitVideo, p, &classPrincipal::slotInitVideo);

    connect(p, &classPrincipal::signalResize, m_admin, &classAdmin::slotResize);
    connect(p, &classPrincipal::SignalUpdateAdmin, m_admin, &classAdmin::slotUpdateAdmin);
    connect(m_admin, &classAdmin::signalButton, this, &ZoManager::slotButtons);
    // The file the save sends is the page's edit: what it did to the kept rows it showed is taken.
    connect(m_admin, &classAdmin::signalEnvoiDeploy, p->accountDeployment(), &AccountDeployment::pageSaved);
    connect(m_admin, &classAdmin::signalEnvoiDeploy, p, &classPrincipal::slotProcessDeployFile);
    connect(m_admin, &classAdmin::signalFolder, p, &classPrincipal::slotFolder);
    connect(p->loginSequence(), &LoginSequence::signalAdministration, m_admin, &classAdmin::slotAdministrator);
    connect(p->accountDeployment(), &AccountDeployment::signalDeployed, m_admin, &classAdmin::slotAccountDeployed);
    connect(p->accountDeployment(), &AccountDeployment::signalLoginChanged, m_admin, &classAdmin::slotLoginReloaded);
    // Queued: the box waits for the deployment's tick to end.
    connect(p->accountDeployment(), &AccountDeployment::signalLoginStored, m_admin, &classAdmin::slotLoginStored,
            Qt::QueuedConnection);

    connect(p, &classPrincipal::signalResize, m_info, &classInfo::slotResize);
    connect(p, &classPrincipal::signalAfficheInfo, m_info, &classInfo::AfficheINFO);
    connect(m_info, &classInfo::signalButton, this, &ZoManager::slotButtons);

    connect(p, &classPrincipal::signalResize, m_statistiques, &classStatistiques::slotResize);
    connect(m_statistiques, &classStatistiques::signalButton, this, &ZoManager::slotButtons);
    connect(m_statistiques, &classStatistiques::signalDownloadStatus, p, &classPrincipal::slotDownloadStatus);
    connect(p, &classPrincipal::signalStatusEstMiseAJour, m_statistiques, &classStatistiques::slotStatusEstAJour);
    connect(m_statistiques, &classStatistiques::signalCommandZobox, p, &classPrincipal::slotProcessDeployCommande);
    // A newly chosen box: the status page shows nothing of the previous one.
    connect(p, &classPrincipal::signalAfficheInfo, m_statistiques, &classStatistiques::slotClear);

    connect(p, &classPrincipal::signalResize, m_media, &ClassMedia::slotResize);
    connect(p, &classPrincipal::SignalUpdateMediaFile, m_media, &ClassMedia::slotUpdateMediaFile);
    connect(p, &classPrincipal::SignalMediaSize, m_media, &ClassMedia::slotUpdateMediaSize);
    connect(p, &classPrincipal::SignalUserLogin, m_media, &ClassMedia::slotUserLogin);
    connect(p, &classPrincipal::SignalFirstFileSize, m_media, &ClassMedia::slotFirstFileSize);
    connect(p, &classPrincipal::signalSupprimerFichier, m_media, &ClassMedia::SlotSupprimerFichierParamMedia);
    connect(m_media, &ClassMedia::signalUpdateMediaFinish, p, &classPrincipal::slotUpdateMediaFinish);
    connect(m_media, &ClassMedia::signalButton, this, &ZoManager::slotButtons);
    connect(m_media, &ClassMedia::signalNewMedia, p, &classPrincipal::slotNewMedia);
    connect(m_media, &ClassMedia::signalSupprimeMedia, p, &classPrincipal::slotSupprimeMedia);
    connect(m_media, &ClassMedia::signalMediaToSend, p, &classPrincipal::slotProcessDeployMediaFile);
    // The quota counts what the server will hold, whatever the other consoles
    // of the account sent; fetched apart from the panel's transfers.
    auto *usage = new ServerMediaUsage(ApplicationPath, m_media);
    p->machines()->replayMediaJournal(usage);
    m_media->setServerUsage(usage);
    // The media fetched behind the pages, shown on this page too; a file
    // cancelled is offered again at each visit.
    m_mediaLine = new MediaCatchUpBar(p->loginSequence()->catchUp(), m_media);
    m_mediaLine->setObjectName(QStringLiteral("mediaPageCatchUp"));
    m_media->setNoticeLine(m_mediaLine);
    // Published media records stay until a later fetch of the index shows
    // them; the merged index is published within the quota.
    connect(usage, &ServerMediaUsage::fetched, p->mediaDeployment(), &MediaDeployment::serverIndexFetched);
    // A media run killed before its index went up is published after the next login.
    connect(p->loginSequence(), &LoginSequence::signalLeftoverMedia, p, &classPrincipal::slotProcessDeployMediaFile);
    // An import sent under another name, or refused for the quota: the
    // library's lists follow, and the selected poster is shown again.
    connect(p->mediaDeployment(), &MediaDeployment::signalMediaRenamed, m_media, &ClassMedia::slotMediaRenamed);
    connect(p->mediaDeployment(), &MediaDeployment::signalMediaRenamed, p, &classPrincipal::slotItemSlide);
    connect(p->mediaDeployment(), &MediaDeployment::signalMediaWithdrawn, m_media, &ClassMedia::slotMediaWithdrawn);

    connect(p, &classPrincipal::signalGetString, m_textEdit, &TextEditSimple::slotGetString);
    connect(p, &classPrincipal::signalResize, m_textEdit, &TextEditSimple::slotResize);
    connect(m_textEdit, &TextEditSimple::signalNewImageTexte, m_media, &ClassMedia::slotNewImageTexte);
    connect(m_textEdit, &TextEditSimple::signalSupprImageTexte, m_media, &ClassMedia::slotSuppImageTexte);
    connect(m_textEdit, &TextEditSimple::signalButton, this, &ZoManager::slotButtons);

    connect(p, &classPrincipal::signalResize, m_calendar, &classCalendar::slotResize);
    connect(m_calendar, &classCalendar::signalButton, this, &ZoManager::slotButtons);
    connect(p, &classPrincipal::signalCalendar, m_calendar, &classCalendar::slotCalendarIndice);
    connect(m_calendar, &classCalendar::signalUpdateSlide, p, &classPrincipal::slotItemSlide);

    connect(p, &classPrincipal::signalResize, m_power, &classPower::slotResize);
    connect(m_power, &classPower::signalButton, this, &ZoManager::slotButtons);
    connect(p, &classPrincipal::signalCalendar, m_power, &classPower::slotCalendarIndice);
    connect(m_power, &classPower::signalUpdateSlide, p, &classPrincipal::slotItemSlide);

    connect(p, &classPrincipal::signalResize, m_reseaux, &classReseaux::slotResize);
    connect(m_reseaux, &classReseaux::signalButton, this, &ZoManager::slotButtons);
    connect(p, &classPrincipal::signalupdateReseaux, m_reseaux, &classReseaux::slotUpdateReseaux);
    connect(p, &classPrincipal::signalUpdateHDImage, m_reseaux, &classReseaux::slotUpdateHDImage);
    connect(m_reseaux, &classReseaux::signalSavePictureTermine, p, &classPrincipal::slotSavePictureTermine);

    connect(p, &classPrincipal::signalResize, m_widget, &classWidget::slotResize);
    connect(m_widget, &classWidget::signalButton, this, &ZoManager::slotButtons);
    connect(p, &classPrincipal::signalUpdateWidget, m_widget, &classWidget::slotUpdateWidget);
    connect(m_widget, &classWidget::signalNewWidget, p, &classPrincipal::SlotNewWidget);

    connect(p, &classPrincipal::signalResize, m_alerte, &ClassAlerte::slotResize);
    connect(this, &ZoManager::signalUpdateInfoAlerte, m_alerte, &ClassAlerte::slotUpdateInfoAlerte);
    connect(m_alerte, &ClassAlerte::signalButton, this, &ZoManager::slotButtons);
    connect(p, &classPrincipal::SignalUserLogin, m_alerte, &ClassAlerte::slotUserLogin);
    connect(m_alerte, &ClassAlerte::signalEnvoiAlerte, p, &classPrincipal::slotProcessDeployAlerte);

    connect(p, &classPrincipal::signalResize, m_ecran, &classEcran::slotResize);
    connect(m_ecran, &classEcran::signalButton, this, &ZoManager::slotButtons);
    connect(p, &classPrincipal::signalUpdateInfoEcran, m_ecran, &classEcran::slotUpdateInfoEcran);
    connect(m_ecran, &classEcran::signalEnvoiEcran, p, &classPrincipal::slotEcran);

    connect(p, &classPrincipal::signalResize, m_tactile, &classTactile::slotResize);
    connect(m_tactile, &classTactile::signalButton, this, &ZoManager::slotButtons);
    connect(p, &classPrincipal::signalUpdateWidget, m_tactile, &classTactile::slotUpdateWidget);

    connect(p, &classPrincipal::signalResize2, m_player, &ZoPlayer::slotResize);
    connect(m_player, &ZoPlayer::signalButton, this, &ZoManager::slotButtons);

    if (!m_ios) {
        for (QWidget *page : pages())
            m_stack->addWidget(page);
        m_stack->setCurrentWidget(m_principal);
        // The page closes itself when a login refuses administration; a
        // slide running then ignores that, so it is asked again at its end.
        connect(p->loginSequence(), &LoginSequence::signalAdministration, this,
                [this](bool granted) { m_leaveAdmin = !granted && m_stack->isSliding(); });
        connect(m_stack, &QStackedWidget::currentChanged, this, [this](int index) {
            const bool leave = m_leaveAdmin && m_stack->widget(index) == m_admin;
            m_leaveAdmin = false;
            if (leave)
                slotButtons(PageCodes::Panel);
        }, Qt::QueuedConnection); // the slide is over only after the signal
    } else {
        showOnly(m_principal);
    }

    ClassLog().clean();
}

ZoManager::~ZoManager() = default;

QList<QWidget *> ZoManager::pages() const
{
    return {m_principal, m_admin, m_info, m_statistiques, m_media, m_textEdit, m_calendar,
            m_power, m_reseaux, m_widget, m_alerte, m_ecran, m_tactile, m_player};
}

void ZoManager::showOnly(QWidget *page)
{
    for (QWidget *w : pages())
        w->setVisible(false);
    if (page)
        page->setVisible(true);
}

void ZoManager::slotButtons(int code)
{
    if (m_ios)
        showOnly(nullptr);

    const int index = PageCodes::stackIndex(code);
    if (code == PageCodes::Quit) {
        close();
        return;
    }
    if (index < 0)
        return;
    if (code == PageCodes::Player) {
        slotZoPlayer();
        return;
    }
    // The report page is filled before it comes into view.
    if (code == PageCodes::Alerte)
        emit signalUpdateInfoAlerte();

    if (m_ios) {
        pages().at(index)->setVisible(true);
    } else {
        m_stack->slideIndex(index);
    }

    if (code == PageCodes::Panel)
        emit signalInitVideo();
    else if (code == PageCodes::Media) {
        m_media->slotPageShown();
        if (m_mediaLine)
            m_mediaLine->offerAgain();
    }
}

void ZoManager::slotZoPlayer()
{
    if (m_ios)
        showOnly(m_player);
    else
        m_stack->slideIndex(PageCodes::PlayerPage);
    m_player->UpdateZoPlayer();
}

void ZoManager::updateScreens()
{
    const int w = width();
    const int h = height();
    if (m_stack)
        m_stack->setGeometry(0, 0, w, h);
    emit signalMinimumSize(w, h);
}

QString ZoManager::quitText() const
{
    QString text = QStringLiteral("Voulez-vous vraiment quitter?\nSi vous n'avez pas déployé toutes les modifications "
                                  "seront perdues!!!");
    // As the next login will treat it: kept row by row it goes then, sent
    // unseen it is looked for there, else it is set aside unsent.
    const AccountDeployment *save = m_principal->accountDeployment();
    switch (LoginSequence::unsentChange(m_principal->workFolder(), save && save->loginUnconfirmed())) {
    case LoginSequence::UnsentChange::None:
        break;
    case LoginSequence::UnsentChange::Kept:
        text += QStringLiteral("\nLa dernière modification de l'administration n'a pas encore été envoyée au "
                               "serveur: elle est gardée sur ce poste et sera envoyée à la prochaine connexion d'un "
                               "administrateur.");
        break;
    case LoginSequence::UnsentChange::Unchecked:
        text += QStringLiteral("\nLa dernière modification de l'administration a été envoyée au serveur sans que sa "
                               "relecture le confirme: elle n'a peut-être pas été enregistrée. La prochaine connexion "
                               "d'un administrateur le vérifiera.");
        break;
    case LoginSequence::UnsentChange::Stored:
        text += PendingAdminDeploy::playlistsPending(m_principal->workFolder())
            ? QStringLiteral("\nLa dernière modification de l'administration est enregistrée sur le serveur, mais les "
                             "listes de lecture des écrans n'ont pas été envoyées: elles ne le seront pas d'elles-mêmes "
                             "(la prochaine connexion le rappellera). Modifiez une liste de lecture dans la page "
                             "Administration pour les envoyer.")
            : QStringLiteral("\nLa dernière modification de l'administration est enregistrée sur le serveur.");
        break;
    case LoginSequence::UnsentChange::AsLastSeen:
        text += QStringLiteral("\nLa dernière modification de l'administration remet ce qu'elle change comme le "
                               "serveur le montrait à la dernière lecture de ce poste: rien n'est à envoyer. La "
                               "prochaine connexion d'un administrateur vérifiera que le serveur le montre toujours.");
        break;
    case LoginSequence::UnsentChange::Lost:
        text += QStringLiteral("\nLa dernière modification de l'administration n'a pas été envoyée au serveur: elle "
                               "sera perdue.");
        break;
    }
    const QStringList named = unfinishedDeployment();
    const BoxDeployment *deployment = m_principal->boxDeployment();
    if (!named.isEmpty() && deployment && deployment->puttingBack())
        text += QStringLiteral("\nLa version de ce poste est en train d'être remise sur le serveur: arrêtée, elle "
                               "sera remise à la prochaine connexion pour: ")
            + named.join(QStringLiteral(", ")) + QLatin1Char('.');
    else if (!named.isEmpty())
        text += QStringLiteral("\nUn déploiement est en cours: il sera arrêté sans être terminé pour: ")
            + named.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (m_media->importing())
        text += QStringLiteral("\nUn import de médias est en cours: il sera arrêté; les fichiers déjà copiés restent "
                               "dans la médiathèque.");
    const LoginSequence *login = m_principal->loginSequence();
    const QStringList fetching = login ? login->catchUp()->pending() : QStringList();
    if (!fetching.isEmpty())
        text += QStringLiteral("\nUn téléchargement de médias est en cours en arrière-plan (")
            + fetching.join(QStringLiteral(", "))
            + QStringLiteral("): il sera arrêté sans rien laisser d'incomplet; ce qui manque sera téléchargé à la "
                             "prochaine connexion.");
    return text;
}

QStringList ZoManager::unfinishedDeployment() const
{
    // The screens a box deployment has not yet sent to, the one under way
    // first: named by the question and, once quit, by the next start.
    const StepMachines *machines = m_principal->machines();
    return machines && machines->busy(MachineResult::BoxDeploy) ? machines->boxDeployment()->targets()
                                                                 : QStringList();
}

void ZoManager::closeEvent(QCloseEvent *event)
{
    // The import holds still while the question is asked: the files it
    // names as copied are those kept.
    if (m_media->importing())
        m_media->pauseImport(true);
    QMessageBox question(QMessageBox::Question, QStringLiteral("Quitter?"), quitText(),
                         QMessageBox::Yes | QMessageBox::No, this);
    // Without a default Qt gives Return to "Oui": a stray key must not drop undeployed work.
    question.setDefaultButton(QMessageBox::No);
    question.setEscapeButton(QMessageBox::No);
    // The runs go on while the question is open: its words follow them (a
    // deployment that ends is no longer named), and what they have not
    // finished is looked at again when the answer comes.
    QTimer follow;
    connect(&follow, &QTimer::timeout, &question, [this, &question] {
        const QString text = quitText();
        if (question.text() != text)
            question.setText(text);
    });
    follow.start(100);
    BoxDeployment *deployment = m_principal->boxDeployment();
    if (deployment)
        deployment->holdEnd();
    const int answer = question.exec();
    follow.stop();
    if (answer != QMessageBox::Yes) {
        m_media->pauseImport(false);
        event->ignore();
        if (deployment)
            deployment->releaseEnd();
        return;
    }
    if (deployment)
        deployment->dropEnd();
    // Stopped between two files, the ones copied indexed and journalled.
    m_media->cancelImport();
    // The file in flight and its side file go; the next login fetches it.
    if (LoginSequence *login = m_principal->loginSequence())
        login->catchUp()->stop();
    const QStringList unfinished = unfinishedDeployment();
    // A put-back cut here goes on at the next login by itself: no reminder
    // to deploy, which would send the server's list.
    if (!unfinished.isEmpty() && deployment->puttingBack()) {
        deployment->stopForQuit();
    } else if (!unfinished.isEmpty()) {
        const QString work = m_principal->workFolder();
        if (!UnfinishedDeployment::record(work, unfinished))
            qWarning().noquote() << "Déploiement inachevé non noté:" << UnfinishedDeployment::path(work);
        deployment->cancel();
    }
    ClassLog().log(QStringLiteral("OrvexLog"),
                   QStringLiteral("*********************** FERMETURE DU PROGRAMME *****************************"));
    event->accept();
}
