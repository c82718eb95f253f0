#include "BoxDeployment.h"

#include "BoxFileOrigin.h"
#include "BoxFileOwner.h"
#include "Checksum.h"
#include "ClassLog.h"
#include "ClassParam.h"
#include "FetchedFileCheck.h"
#include "HttpFileApi.h"
#include "KeptChanges.h"
#include "ListTransfers.h"
#include "PosterListRows.h"
#include "RevisionCounters.h"
#include "SharePage.h"
#include "StepDriver.h"
#include "TransferLists.h"
#include "TransferPaths.h"
#include "classVersion.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace {

// Null when the file is absent.
QString checksumOf(const QString &file)
{
    return QFile::exists(file) ? CalculChecksum(file) : QString();
}

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

// Files a box deployment never sends: the box's own files, and the files
// the account deployment and the command machine own.
bool neverDeployed(const QString &name)
{
    static const QStringList names{QStringLiteral("EVENTS.orvex"), QStringLiteral("PLAYLIST.orvex"),
                                   QStringLiteral("COMMAND.orvex")};
    return names.contains(name);
}

// A plain name with nothing that a URL or the page would read as markup.
bool safeLinkFolder(const QString &name)
{
    if (!TransferPaths::isPlainName(name))
        return false;
    for (const QChar c : name) {
        if (QStringLiteral("\"'<>&?#%\\").contains(c) || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

BoxDeployment::BoxDeployment(HttpFileApi *api, ListTransfers *lists, RevisionCounters *revisions, ClassParam *player,
                             QTimer *timer, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_lists(lists)
    , m_revisions(revisions)
    , m_player(player)
    , m_timer(timer)
    , m_clock([] { return QDateTime::currentDateTime(); })
    , m_open([](const QString &url) { QDesktopServices::openUrl(QUrl(url)); })
    , m_putBack(revisions)
    , m_check(api, revisions)
    , m_driver(new StepDriver(timer, this))
{
    MachineResult::registerType();
    // Steps that need no wait follow each other within the tick; a
    // transfer that ends ticks again at once instead of 50 ms later.
    m_driver->setPasses(64);
    m_driver->wakeOn(api);
    connect(&m_raiseWatch, &QFutureWatcher<QString>::finished, m_driver, &StepDriver::wake);
    connect(&m_check, &TargetCheck::fetched, m_driver, &StepDriver::wake);
    connect(&m_check, &TargetCheck::checking, this, &BoxDeployment::signalDeployBox);
    // Any upload, ended well or not, may have changed what the server holds.
    connect(api, &HttpFileApi::signalTransferEnded, this, [this](int operation, bool) {
        if (operation == HttpFileApi::OpUpload)
            m_sentSinceCheck = true;
    });
}

BoxDeployment::~BoxDeployment()
{
    // The list's write is on the disk before the machine goes.
    if (m_raising)
        m_raise.written.waitForFinished();
}

bool BoxDeployment::running() const
{
    return underWay() || m_startWaiting;
}

bool BoxDeployment::underWay() const
{
    return m_timer->isActive() || m_step != 0;
}

void BoxDeployment::putBack(const QStringList &boxes)
{
    // The answer outlives a kill until the run keeps what it sends.
    m_revisions->answerPutBack(boxes);
    sendKept(boxes, false);
}

void BoxDeployment::resend(const QStringList &boxes)
{
    sendKept(boxes, true);
}

void BoxDeployment::sendKept(const QStringList &boxes, bool resend)
{
    if (underWay() || m_endHeld) {
        m_putBack.wait(boxes, resend);
        return;
    }
    m_targets = m_putBack.begin(boxes, resend);
    begin(PutBackStart);
}

void BoxDeployment::start()
{
    // "Déployer" while a put-back or a resend goes (or waits for the
    // transfers): the choice opens once it has ended, never in its place.
    if (underWay() || m_endHeld) {
        m_startWaiting = true;
        return;
    }
    begin(Choose);
}

void BoxDeployment::begin(int step)
{
    m_origins.reset();
    m_secondReads.clear();
    m_secondPhase = false;
    m_secondErrors.clear();
    m_end = MachineResult();
    // A put-back run has its boxes already; a chosen one sets them at the choice.
    m_chosen = m_targets;
    m_step = step;
    // The box choice opens at once rather than one interval later.
    m_driver->start();
}

void BoxDeployment::connecting()
{
    emit signalMessageOnlyON(tr("Connexion en cours..."), 0, 0, false, true);
    m_fetchTries = 0;
    m_check.clear();
    m_overwritten.clear();
    m_uploaded = false;
}

void BoxDeployment::stop(MachineResult::Code code)
{
    // The run ends told (an error, a Cancel) while the box's files went:
    // what did not arrive of them is not taken for another desk's change.
    if (m_sending && !m_targets.isEmpty())
        m_revisions->failedSent(m_targets.first());
    m_sending = false;
    leaveSecondReads();
    m_secondPhase = false;
    m_driver->stop();
    m_step = Choose;
    emit signalDeployBox(QString());
    ended(code);
}

void BoxDeployment::halt(MachineResult::Code code)
{
    m_driver->stop();
    m_step = Choose;
    ended(code);
}

void BoxDeployment::ended(MachineResult::Code code)
{
    // The list's write handed in is part of the run: its answer is taken.
    takeRaise();
    // The check's fetches still in flight go unanswered.
    m_check.drop();
    MachineResult result = std::exchange(m_end, MachineResult());
    result.run = MachineResult::BoxDeploy;
    result.code = code;
    // Nothing to tell of itself: a question the user declined, or a
    // failure the transfer layer's box told.
    if ((code == MachineResult::Failed || code == MachineResult::Refused) && result.reason == MachineResult::NoReason
        && result.connection == 0)
        result.told = true;
    if (result.boxes.isEmpty())
        result.boxes = code == MachineResult::Done ? m_chosen : m_targets;
    // A resend that went through: told by the selection or the login that found the damage.
    if (code == MachineResult::Done && m_putBack.toldElsewhere())
        result.told = true;
    if (code == MachineResult::Done && m_holdEnd) {
        m_endHeld = true;
        m_heldResult = result;
        return;
    }
    tell(result);
}

void BoxDeployment::tell(const MachineResult &result)
{
    // Copies a put-back run did not send go with it (the user is told how
    // it ended); a put-back asked meanwhile starts once this tick is over.
    m_putBack.end(m_chosen);
    if (m_putBack.waiting() || m_startWaiting)
        QTimer::singleShot(0, this, [this] {
            if (underWay() || m_endHeld)
                return;
            QStringList boxes;
            bool again = false;
            if (m_putBack.takeWaiting(&boxes, &again))
                again ? resend(boxes) : putBack(boxes);
            else if (std::exchange(m_startWaiting, false))
                start();
        });
    emit signalResult(result);
}

void BoxDeployment::refuse(MachineResult::Code code, MachineResult::Reason reason, const QString &detail,
                           const QStringList &named)
{
    m_driver->stop();
    m_step = Choose;
    m_end.reason = reason;
    m_end.detail = detail;
    m_end.boxes = named;
    ended(code);
}

bool BoxDeployment::cancel()
{
    if (!underWay())
        return false;
    stop(MachineResult::Cancelled);
    // The sequence in flight must not resume at the next deployment.
    m_lists->reset();
    m_api->setUploadState(10);
    emit signalMessageOnlyOFF();
    return true;
}

bool BoxDeployment::stopForQuit()
{
    // Those already taken are kept as sent: the next login's check sends
    // them again if they did not arrive.
    if (m_putBack.running())
        m_chosen.clear();
    return cancel();
}

void BoxDeployment::holdEnd()
{
    m_holdEnd = true;
}

void BoxDeployment::releaseEnd()
{
    m_holdEnd = false;
    if (std::exchange(m_endHeld, false))
        tell(std::exchange(m_heldResult, MachineResult()));
}

void BoxDeployment::dropEnd()
{
    m_holdEnd = false;
    if (!std::exchange(m_endHeld, false))
        return;
    MachineResult result = std::exchange(m_heldResult, MachineResult());
    result.told = true;
    tell(result);
}

void BoxDeployment::downloadFailed(MachineResult::Reason reason, bool told)
{
    if (!underWay())
        return;
    emit signalMessageOnlyOFF();
    m_end.reason = reason;
    m_end.told = told;
    stop();
}

void BoxDeployment::sequenceFailed()
{
    // The error box has been shown; nothing more goes out and no success
    // message follows.
    if (!underWay())
        return;
    stop();
    emit signalMessageOnlyOFF();
}

QString BoxDeployment::readPlayer(const QString &key) const
{
    return m_player->getParamCrypt(m_work + QLatin1String("DATA/PLAYER.orvex"), key, 0);
}

bool BoxDeployment::put(const QString &localPath, const QString &name, int next)
{
    if (!m_lists->FtpPutOneFile(localPath, name))
        return false;
    m_step = next;
    return true;
}

bool BoxDeployment::putAlone(const QString &name, int next)
{
    // Sent in the tick of the last check or upload: the other console's window stays short.
    return StepDriver::follow(
        8, [this] { return m_lists->putOneStep(); },
        [this, name, next] { return put(source(m_targets.value(0)) + name, name, next); },
        [this] { return m_lists->putOneStep() != 3 && m_lists->putOneStep() != 0; });
}

bool BoxDeployment::putListed()
{
    // The sequence's bookkeeping steps run in this tick; only its wait for
    // the server ends it (the end of the transfer ticks again at once).
    return StepDriver::follow(
        32, [this] { return m_lists->putStep(); },
        [this] { return m_lists->FtpPutListFile(source(m_targets.value(0))); },
        [this] { return m_lists->putStep() != 4; });
}

bool BoxDeployment::copyStamped(const QString &name, const QString &stamped)
{
    const QString links = m_work + QLatin1String("LINKS/");
    // A stamp repeats every month: the older copy gives way.
    QFile::remove(links + stamped);
    if (QFile::copy(links + name, links + stamped))
        return true;
    emit signalError(QStringLiteral("Impossible de copier le fichier"));
    return false;
}

void BoxDeployment::slotProcessDeploy()
{
    m_driver->run([this] { runStep(); }, [this] { return m_step; });
}

void BoxDeployment::runStep()
{
    switch (m_step) {
    case Choose: {
        m_api->setRetryCounter(0);
        m_targets.clear();
        // DATA/ does not hold the selected box's whole folder: nothing of
        // it may go out.
        m_chosen.clear();
        if (!m_revisions->folderFailure().isEmpty()) {
            refuse(MachineResult::Refused, MachineResult::FolderNotLoaded, m_revisions->folderFailure(),
                   QStringList{m_selected ? m_selected() : QString()});
            return;
        }
        // No screen ticked is a cancel too: nothing to send, nothing to report.
        if (!m_choose || !m_choose(&m_targets) || m_targets.isEmpty()) {
            m_targets.clear();
            halt(MachineResult::Cancelled);
            m_step = Choose;
            return;
        }
        m_chosen = m_targets;
        // Every folder comes from the login file or the screens list: one
        // that is not a plain name stops the deployment before anything is sent.
        QStringList folders = m_targets;
        const QString selected = m_selected ? m_selected() : QString();
        if (!selected.isEmpty())
            folders << selected;
        for (const QString &box : qAsConst(folders)) {
            if (!TransferPaths::isPlainName(box)) {
                refuse(MachineResult::Refused, MachineResult::NameRefused, box);
                m_targets.clear();
                return;
            }
        }
        m_step = Connect;
        break;
    }
    case Connect:
        connecting();
        m_lists->setFolder(m_selected ? m_selected() : QString());
        m_selectedDamaged = false;
        m_revisions->startRun();
        m_step = FetchSelected;
        break;
    case FetchSelected:
        // A box the login's check of kept boxes has still to judge is
        // judged first: what this desk knows of it comes from there.
        if (m_revisions->checkPending(QStringList(m_targets) << m_lists->folder()))
            break;
        if (fetchPlayer(m_lists->folder(), QStringLiteral("PLAYER.orvex"), false, &m_selectedDamaged) > 0)
            m_step = CheckSelected;
        break;
    case CheckSelected: {
        const QString box = m_lists->folder();
        const int judged = m_check.judgeSelected(box, m_work + QLatin1String("PLAYER.orvex"), m_selectedDamaged,
                                                 m_targets.contains(box), origins());
        if (judged < 0) {
            checkStopped(TargetCheck::Refused);
            return;
        }
        m_step = judged > 0 ? FetchSelected : NextTarget;
        break;
    }
    case NextTarget:
        // Every other target's server copy, before anything is sent.
        m_check.startTargets(m_targets);
        m_step = FetchTarget;
        // In a turn of the event loop of its own: in local mode every step ends at once.
        m_driver->yieldTurn();
        break;
    case FetchTarget: {
        bool moved = false;
        const TargetCheck::Pass pass = m_check.pass(origins(), &moved);
        if (pass != TargetCheck::Going && pass != TargetCheck::Checked) {
            checkStopped(pass);
            return;
        }
        if (pass == TargetCheck::Checked)
            m_step = AskChanged;
        // What ended inside the calls (local mode) is judged at the next
        // turn of the event loop.
        if (moved)
            m_driver->yieldTurn();
        break;
    }
    case AskChanged:
        // The check named each box in turn; the sending names its own.
        emit signalDeployBox(QString());
        if (const QString ask = m_check.askText(); !ask.isEmpty() && !m_revisions->ask(ask)) {
            emit signalMessageOnlyOFF();
            halt();
            m_step = Choose;
            return;
        }
        for (const QString &box : m_check.changed())
            m_overwritten.insert(box);
        m_step = Share;
        // The sending checks the first box again: in a turn of its own.
        m_driver->yieldTurn();
        break;
    case PutBackStart:
        if (!m_putBack.mayGo())
            break;
        connecting();
        m_api->setRetryCounter(0);
        m_cleanMedia = false;
        // The copies name the media of their day: checked against the
        // account's index as it stands now, as any deployment's list.
        m_step = IndexStart;
        break;
    case Share:
        m_network = readPlayer(QStringLiteral("NETWORK"));
        m_shareOk = true;
        if (m_network.contains(QLatin1String("SiteWeb")) || m_network.contains(QLatin1String("Facebook"))) {
            m_pictureSaved = false;
            m_step = SharePage;
        } else {
            m_step = IndexStart;
        }
        break;
    case SharePage: {
        m_linkFolder = SharePage::linkFolderOf(readPlayer(QStringLiteral("LINKSITE")));
        // The folder name comes from the publication page's link: it must
        // not reach outside LINKS/.
        if (!m_linkFolder.isEmpty() && !safeLinkFolder(m_linkFolder)) {
            emit signalError(tr("Le dossier du lien de partage est invalide: %1").arg(m_linkFolder));
            m_step = IndexStart;
            break;
        }
        QDir(m_work).mkpath(QStringLiteral("LINKS"));
        m_stamp = SharePage::generateIndex(m_work, classVersion().NomDeDomaine(), QLatin1String("zo_") + m_account,
                                           m_linkFolder, m_clock());
        if (m_stamp == QLatin1String("0")) {
            emit signalError(tr("Impossible de créer la page de partage %1").arg(m_work + QLatin1String("LINKS/index.html")));
            m_step = IndexStart;
            break;
        }
        m_lists->setFolder(QLatin1String("LINKS/") + m_linkFolder);
        m_step = ShareFolder;
        break;
    }
    case ShareFolder:
        m_api->createDirHttp(QLatin1String("LINKS/") + m_linkFolder);
        m_step = ShareFolderWait;
        break;
    case ShareFolderWait:
        if (m_api->doneFlag(7))
            m_step = SharePicture;
        break;
    case SharePicture: {
        emit signalUpdateHDImage(RevisionCounters::counterOf(readPlayer(QStringLiteral("WEBSITE"))));
        m_step = SharePictureWait;
        break;
    }
    case SharePictureWait:
        if (m_pictureSaved)
            m_step = PutPicture;
        break;
    case PutPicture:
        // A poster with nothing to render (a video, a widget, a deleted
        // picture) leaves no picture: the page would show nothing.
        if (QFileInfo(m_work + QLatin1String("LINKS/Picture.png")).size() <= 0) {
            emit signalError(tr("L'image de partage %1 n'a pas pu être créée: l'affiche partagée n'a rien à "
                                "afficher. La page de partage n'est pas envoyée.")
                                 .arg(m_work + QLatin1String("LINKS/Picture.png")));
            m_step = IndexStart;
            break;
        }
        put(m_work + QLatin1String("LINKS/Picture.png"), QStringLiteral("Picture.png"), StampPicture);
        break;
    case StampPicture:
        m_shareOk = !m_network.contains(QLatin1String("Facebook"))
            || copyStamped(QStringLiteral("Picture.png"), QLatin1String("Picture") + m_stamp + QLatin1String(".png"));
        m_step = PutStampedPicture;
        break;
    case PutStampedPicture:
        if (m_network.contains(QLatin1String("Facebook")) && m_shareOk)
            put(m_work + QLatin1String("LINKS/Picture") + m_stamp + QLatin1String(".png"),
                QLatin1String("Picture") + m_stamp + QLatin1String(".png"), PutPage);
        else
            m_step = PutPage;
        break;
    case PutPage:
        put(m_work + QLatin1String("LINKS/index.html"), QStringLiteral("index.html"), StampPage);
        break;
    case StampPage:
        m_shareOk = m_shareOk
            && (!m_network.contains(QLatin1String("Facebook"))
                || copyStamped(QStringLiteral("index.html"), QLatin1String("index") + m_stamp + QLatin1String(".html")));
        m_step = PutStampedPage;
        break;
    case PutStampedPage:
        if (m_network.contains(QLatin1String("Facebook")) && m_shareOk) {
            const QString name = QLatin1String("index") + m_stamp + QLatin1String(".html");
            if (!m_lists->FtpPutOneFile(m_work + QLatin1String("LINKS/") + name, name))
                break;
            m_open(SharePage::folderUrl(classVersion().NomDeDomaine(), QLatin1String("zo_") + m_account, m_linkFolder)
                   + QLatin1Char('/') + name);
        }
        m_step = IndexStart;
        break;
    case IndexStart:
        // The account's index as it stands now: another console may have
        // removed media since this one read it.
        QFile::remove(m_work + QLatin1String("MEDIA.orvex"));
        m_fetchTries = 0;
        m_step = IndexFetch;
        break;
    case IndexFetch:
        if (fetchPlayer(QString(), QStringLiteral("MEDIA.orvex")) > 0) {
            // Before the posters are cleaned against it: what this console
            // published that the index lost is not gone.
            const QString fetched = m_work + QLatin1String("MEDIA.orvex");
            m_kept = m_keptMedia && QFileInfo::exists(fetched) ? m_keptMedia(fetched) : QStringList();
            m_step = MediaEdits;
        }
        break;
    case MediaEdits: {
        // The fetched index when the server has one, else the one read at login.
        const QString fetched = m_work + QLatin1String("MEDIA.orvex");
        const QString index = QFileInfo::exists(fetched) ? fetched : m_work + QLatin1String("TEMP/MEDIA.orvex");
        // Read once for the run: every box's list is cleaned alike, with its
        // version and counter in one write.
        m_knownMedia.clear();
        m_cleanMedia = knownMedia(m_work, index, m_kept, &m_knownMedia);
        if (!m_cleanMedia)
            logLine(QStringLiteral("checkPlayerVsMedia: index des medias illisible, affiches inchangees"));
        m_step = NextBox;
        break;
    }
    case NextBox: {
        if (m_targets.isEmpty()) {
            m_secondPhase = !m_secondReads.isEmpty();
            m_secondErrors.clear();
            m_step = m_secondPhase ? SecondReads : Rescan;
            break;
        }
        m_api->setUploadState(10);
        // The poster list goes alone, last, once the server copy is checked again.
        QStringList files = arrange(ListFileFromFolder(source(m_targets.first())));
        m_withPlayer = !files.isEmpty() && files.last() == QLatin1String("PLAYER.orvex");
        if (m_withPlayer)
            files.removeLast();
        // The owner record goes to the selected box only (the sequence skips it for the others).
        m_withInfo = files.contains(QLatin1String("INFO.orvex"))
            && m_putBack.sendsInfo(m_selected && m_targets.first() == m_selected());
        // It goes alone, in its place: checked again first when files went before it.
        m_restFiles.clear();
        if (m_withInfo) {
            const int at = files.indexOf(QLatin1String("INFO.orvex"));
            m_restFiles = files.mid(at + 1);
            files = files.mid(0, at);
        }
        m_api->lists()->setTransferFiles(files);
        emit signalDeployBox(m_targets.first());
        m_step = ListStart;
        break;
    }
    case RaiseList: {
        // Every local change of the poster list before any of the box's files goes.
        const QString box = m_targets.first();
        // A list put back goes as it was sent, byte for byte, but for the
        // media the account removed since, cleared from its copy as any
        // deployment clears them: a box is never sent a list naming a file
        // the server no longer holds.
        const bool asKept = m_withPlayer && m_putBack.keptCounter(box, &m_sent);
        if (asKept && m_cleanMedia && !clearKeptCopy(box))
            break;
        if (m_withPlayer && !asKept)
            raiseList(box);
        m_step = m_withPlayer && !asKept ? ListRaised : KeepSent;
        break;
    }
    case ListRaised:
        // The window goes on while the list is written; its bytes are
        // checksummed and sent once it reads back.
        if (m_raise.written.isFinished() && listRaised())
            m_step = KeepSent;
        break;
    case KeepSent:
        keepSent();
        break;
    case PutFiles:
        m_uploaded = true;
        if (putListed()) {
            m_fetchTries = m_reads = 0;
            m_lowerRead.clear();
            m_step = m_withInfo ? InfoAgain : m_withPlayer ? ListAgain : BoxDone;
        }
        break;
    case InfoAgain:
    case ListAgain: {
        // Fetched again only when an upload went since the last check.
        const QString name = m_step == ListAgain ? QStringLiteral("PLAYER.orvex") : QStringLiteral("INFO.orvex");
        const int next = m_step == ListAgain ? PutList : PutInfo;
        bool damaged = false;
        if (!m_sentSinceCheck)
            m_step = next;
        else if (fetchPlayer(m_targets.first(), name, false, m_serverDamaged && m_step == ListAgain ? &damaged : nullptr)
                     > 0
                 && sendAfterChange(name, checksumOf(m_work + name)))
            m_step = next;
        break;
    }
    case PutInfo:
        if (putAlone(QStringLiteral("INFO.orvex"), PutRest))
            m_api->lists()->setTransferFiles(m_restFiles);
        break;
    case PutRest:
        if (putListed()) {
            m_fetchTries = m_reads = 0;
            m_lowerRead.clear();
            m_step = m_withPlayer ? ListAgain : ReadBackStart;
        }
        break;
    case BoxDone:
        m_sending = false;
        if (!m_targets.isEmpty())
            m_targets.removeFirst();
        m_step = NextBox;
        m_driver->yieldTurn();
        break;
    case ListStart:
        // Another console may have deployed since the check at the start:
        // checked again before the box's first upload, so that a run
        // cancelled here sends the box nothing.
        m_fetchTries = 0;
        m_boxChanged = false;
        m_serverDamaged = false;
        m_lowerRead.clear();
        m_reads = 0;
        m_beforeSum.clear();
        m_infoBeforeSum.clear();
        m_sentSinceCheck = false;
        m_step = m_withPlayer ? ListFetch : m_withInfo ? InfoFetch : RaiseList;
        break;
    case ListFetch:
        // A resend replaces a list read damaged at every try: its own send, cut.
        if (fetchPlayer(m_targets.first(), QStringLiteral("PLAYER.orvex"), false,
                        m_putBack.replacesDamaged() || m_check.damaged(m_targets.first()) ? &m_serverDamaged
                                                                                             : nullptr)
            > 0)
            m_step = ListCheck;
        break;
    case ListCheck: {
        const QString box = m_targets.first();
        const QString copy = m_work + QLatin1String("PLAYER.orvex");
        const int now = RevisionCounters::fileCounter(copy);
        const int before = m_check.expected(box, now);
        m_beforeSum = checksumOf(copy);
        m_boxChanged = now != before || m_beforeSum != m_check.expectedSum(box, m_beforeSum);
        // Not the list the check read: a stale copy or a replica's may have
        // answered in the server's place. Read again; the same bytes twice
        // are the server's.
        if (m_boxChanged && readAgain(m_beforeSum)) {
            logLine(QStringLiteral("Lu à nouveau: liste de l'écran %1 en version %2, la version %3 a été lue avant")
                        .arg(box)
                        .arg(now)
                        .arg(before));
            m_step = ListFetch;
            break;
        }
        // A damaged list is no one's: replaced unasked.
        m_boxChanged = !m_serverDamaged && m_putBack.changedOnServer(box, copy, m_boxChanged);
        // Raised above the counter that came meanwhile.
        m_check.readSince(box, now);
        m_fetchTries = 0;
        m_step = m_withInfo ? InfoFetch : BoxAsk;
        break;
    }
    case InfoFetch:
        if (fetchPlayer(m_targets.first(), QStringLiteral("INFO.orvex")) > 0)
            m_step = InfoCheck;
        break;
    case InfoCheck: {
        const QString copy = m_work + QLatin1String("INFO.orvex");
        m_infoBeforeSum = checksumOf(copy);
        if (m_revisions->infoChanged(m_targets.first(), copy))
            m_boxChanged = true;
        m_step = BoxAsk;
        break;
    }
    case BoxAsk:
        if (m_boxChanged && !m_revisions->ask(lateText())) {
            emit signalMessageOnlyOFF();
            stop();
            return;
        }
        if (m_boxChanged)
            m_overwritten.insert(m_targets.first());
        m_step = RaiseList;
        break;
    case PutList:
        putAlone(QStringLiteral("PLAYER.orvex"), ReadBackStart);
        break;
    case ReadBackStart:
        // Sent: from here on a run that stops leaves the files unchecked, not failed.
        m_sending = false;
        // Each read's tries share one bound, from the size sent.
        m_readBack.start(m_api->deadline().ms(::ReadBack::capFor(sentBytes())));
        m_readFetching = false;
        m_readFailure = MachineResult::Unchecked;
        m_lowerRead.clear();
        m_fetchTries = 0;
        m_step = m_withPlayer ? ReadBack : ReadInfo;
        break;
    case ReadBack:
    case ReadInfo: {
        // A read with no answer, an error answer or a damaged copy is tried
        // again by ReadBack's rule, never taken for a connection error.
        const bool list = m_step == ReadBack;
        const QString name = list ? QStringLiteral("PLAYER.orvex") : QStringLiteral("INFO.orvex");
        if (!m_readFetching) {
            // Taken by the fetch that starts now: no larger than what was
            // sent allows, no longer than what is left of the read's bound.
            m_api->setDownloadLimit(::ReadBack::capFor(QFileInfo(source(readBox()) + name).size()),
                                    m_readBack.leftMs());
            m_readFetching = true;
        }
        const int read = fetchPlayer(readBox(), name, true);
        if (read != 0)
            m_readFetching = false;
        if (read == 1) {
            m_step = list && m_withInfo ? ReadInfo : ReadBackCheck;
        } else if (read == 2) {
            // A page or a cut copy in the file's place, refused by the fetch.
            // Longer than what was sent allows is not the file either.
            readFailed(m_api->lastDownloadDamaged() || m_api->lastDownloadTooLarge() ? MachineResult::UncheckedDamaged
                                                                                      : MachineResult::Unchecked);
        }
        break;
    }
    case ReadBackCheck: {
        // Still the copy fetched before the send: the send did not arrive;
        // something else: another console's landed after it. The second read
        // catches an upload that was under way; one landing later still is
        // found by the next deployment or selection of the box.
        const QString box = readBox();
        const QString read = checksumOf(m_work + QLatin1String("PLAYER.orvex"));
        // DATA/ holds the last box's list by the time of the second reads.
        const QString sent = m_secondPhase ? m_secondReads.first().listSum
                                           : checksumOf(source(box) + QLatin1String("PLAYER.orvex"));
        const QString info = m_secondPhase ? m_secondReads.first().infoSum
                                           : checksumOf(source(box) + QLatin1String("INFO.orvex"));
        const bool listShown = !m_withPlayer || read == sent;
        // The list from before the send: a stale copy answered in the
        // server's place cannot be told from an upload the server did not
        // keep. Read again; at every try the send is unchecked, never told
        // absent. A list with a lower counter than sent is read again too,
        // and taken for the server's once two reads bring it alike.
        const bool stale = read == m_beforeSum && read.isNull() == m_beforeSum.isNull();
        const bool lower =
            !read.isNull() && RevisionCounters::fileCounter(m_work + QLatin1String("PLAYER.orvex")) < m_sent;
        if (m_withPlayer && !listShown && (stale || (lower && std::exchange(m_lowerRead, read) != read))) {
            readFailed(MachineResult::UncheckedStale);
            break;
        }
        const bool infoShown = !m_withInfo || checksumOf(m_work + QLatin1String("INFO.orvex")) == info;
        m_readBack.shown(listShown && infoShown);
        // What the box shows instead, should its read-back end there.
        const MachineResult::Finding shown = listShown   ? MachineResult::InfoOverwritten
                                             : read == m_beforeSum ? MachineResult::ListNotStored
                                                                   : MachineResult::ListOverwritten;
        if (m_readBack.result() == ::ReadBack::Pending) {
            // The first read showed them: the next box goes while the
            // second read's moment passes.
            if (!m_secondPhase) {
                m_secondReads << SecondRead{box, m_withPlayer, m_withInfo, m_sent, sent, info, m_beforeSum, m_readBack};
                m_step = BoxDone;
            } else {
                m_step = ReadWait;
            }
            break;
        }
        if (m_readBack.result() != ::ReadBack::Shown && m_secondPhase) {
            // Named by box at the end; the other boxes are read still.
            m_revisions->dropSent(box);
            m_secondErrors << MachineResult::Found{shown, box, QString()};
            nextSecondRead();
            break;
        }
        if (m_readBack.result() != ::ReadBack::Shown) {
            // Told now: nothing left to tell at the next selection.
            m_revisions->dropSent(box);
            emit signalMessageOnlyOFF();
            m_end.reason = MachineResult::ReadBackFailed;
            m_end.found << MachineResult::Found{shown, box, QString()};
            stop();
            return;
        }
        const bool selected = m_selected && box == m_selected();
        if (m_withPlayer) {
            if (remembers(box))
                m_revisions->rememberPlayer(box, m_sent, selected, sent);
            m_revisions->markSeen(box, QStringLiteral("PLAYER.orvex"), sent);
        }
        if (m_withInfo) {
            if (remembers(box))
                m_revisions->rememberInfo(box, info);
            m_revisions->markSeen(box, QStringLiteral("INFO.orvex"), info);
        }
        // The copies just read hold the bytes sent.
        seenOnServer(box, m_work);
        if (m_secondPhase)
            nextSecondRead();
        else
            m_step = BoxDone;
        break;
    }
    case SecondReads: {
        if (m_secondReads.isEmpty()) {
            m_secondPhase = false;
            if (m_secondErrors.isEmpty()) {
                m_step = Rescan;
                break;
            }
            emit signalMessageOnlyOFF();
            m_end.reason = MachineResult::ReadBackFailed;
            m_end.found = m_secondErrors;
            stop();
            return;
        }
        const SecondRead &r = m_secondReads.first();
        m_withPlayer = r.list;
        m_withInfo = r.info;
        m_sent = r.counter;
        m_beforeSum = r.beforeSum;
        m_readBack = r.readBack;
        // The other boxes went since its first read: the second read's
        // bound counts from now.
        m_readBack.restartBound();
        m_readFetching = false;
        m_readFailure = MachineResult::Unchecked;
        m_lowerRead.clear();
        m_fetchTries = 0;
        m_step = ReadWait;
        break;
    }
    case ReadWait:
        if (m_readBack.wantsRead()) {
            m_readFailure = MachineResult::Unchecked;
            m_fetchTries = 0;
            m_step = m_withPlayer ? ReadBack : ReadInfo;
        }
        break;
    case Rescan:
        emit signalDeployBox(QString());
        m_lists->setFolder(QString());
        m_api->setDoneFlag(4, false);
        m_api->setDownloadState(0);
        m_api->scanFile(m_selected ? m_selected() : QString());
        m_scan.Init(ScanMs);
        m_step = RescanWait;
        break;
    case RescanWait:
        if (m_api->doneFlag(4) || m_scan.expired())
            m_step = Done;
        break;
    case Done:
        emit signalMessageOnlyOFF();
        m_driver->stop();
        m_step = Choose;
        ended(MachineResult::Done);
        break;
    default:
        break;
    }
}

void BoxDeployment::raiseList(const QString &box)
{
    const bool clean = m_cleanMedia;
    const QSet<QString> known = m_knownMedia;
    m_revisions->raisePlayer(
        counterFloor(box),
        [clean, known](const QString &list) {
            QList<QPair<QString, QString>> edits = clean ? clearedMedia(list, known) : QList<QPair<QString, QString>>();
            edits << qMakePair(QStringLiteral("VERSION"), QStringLiteral("310"));
            return edits;
        },
        &m_raise);
    m_raising = true;
    m_raiseWatch.setFuture(m_raise.written);
}

bool BoxDeployment::listRaised()
{
    m_raising = false;
    const QString why = m_raise.written.result();
    if (!why.isEmpty()) {
        writeFailed(m_work + QLatin1String("DATA/PLAYER.orvex"), why);
        return false;
    }
    m_revisions->raised(m_raise);
    m_sent = m_raise.counter;
    return true;
}

bool BoxDeployment::clearKeptCopy(const QString &box)
{
    const QString copy = source(box) + QLatin1String("PLAYER.orvex");
    QStringList gone;
    const QList<QPair<QString, QString>> edits = clearedMedia(copy, m_knownMedia, &gone);
    if (edits.isEmpty())
        return true;
    QString why;
    if (!ClassParam().setParamsCrypt(copy, edits, &why)) {
        writeFailed(copy, why);
        return false;
    }
    logLine(QStringLiteral("Liste remise a l'ecran %1 sans les medias retires depuis: %2")
                .arg(box, gone.join(QLatin1String(", "))));
    return true;
}

void BoxDeployment::takeRaise()
{
    if (std::exchange(m_raising, false) && m_raise.written.result().isEmpty())
        m_revisions->raised(m_raise);
}

void BoxDeployment::keepSent()
{
    // Kept before anything goes, with the bytes sent: a restart or a kill
    // forgets nothing.
    const QString box = m_targets.first();
    const QString from = source(box);
    QList<RevisionCounters::Sent> kept;
    for (const QString &name : {QStringLiteral("PLAYER.orvex"), QStringLiteral("INFO.orvex")}) {
        const bool list = name == QLatin1String("PLAYER.orvex");
        if (list ? m_withPlayer : m_withInfo)
            kept << RevisionCounters::Sent{name, list ? m_beforeSum : m_infoBeforeSum, checksumOf(from + name),
                                           from + name, m_work + name};
    }
    QString why;
    if (!kept.isEmpty()
        && !m_revisions->keepSent(box, m_sent, kept, &why, m_putBack.how(m_overwritten.contains(box)))) {
        writeFailed(KeptChanges::path(m_work, QStringLiteral("BOXES")), why);
        return;
    }
    m_putBack.superseded(box);
    m_revisions->putBackTaken({box});
    m_sending = !kept.isEmpty();
    m_lists->setFolder(box);
    m_lists->setDeployBoxes(m_targets);
    m_step = PutFiles;
}

int BoxDeployment::counterFloor(const QString &box)
{
    // Above every counter seen for the box: the server's now, what this
    // desk knew there, sent or saw. A list put over another desk's on
    // purpose carries a counter from this desk's own: one with the other
    // desk's posters (a global setting changed) would otherwise pass for
    // work built on its list.
    const bool selected = m_selected && box == m_selected();
    if (m_overwritten.contains(box))
        return selected ? m_revisions->playerCounter() : m_revisions->knownCounter(box);
    int floor = qMax(m_check.expected(box), m_revisions->knownCounter(box));
    floor = qMax(floor, origins().seenCounter(box));
    return selected ? qMax(floor, m_revisions->playerCounter()) : floor;
}

bool BoxDeployment::sendAfterChange(const QString &file, const QString &sum)
{
    const bool list = file == QLatin1String("PLAYER.orvex");
    QString &before = list ? m_beforeSum : m_infoBeforeSum;
    m_sentSinceCheck = false;
    if (sum == before && sum.isNull() == before.isNull())
        return true;
    // Asked once two reads show the change alike: fetched again first.
    if (readAgain(sum)) {
        logLine(QStringLiteral("Lu à nouveau: %1 de l'écran %2 autre que celui vu avant l'envoi")
                    .arg(file, m_targets.first()));
        m_sentSinceCheck = true;
        return false;
    }
    const QString box = m_targets.first();
    if (!m_revisions->ask(lateText())) {
        // Neither this file nor the poster list after it went: nothing of
        // them is kept. An owner record sent before the list stays kept.
        m_revisions->dropSent(box, list ? QStringList{file} : QStringList{file, QStringLiteral("PLAYER.orvex")});
        emit signalMessageOnlyOFF();
        stop();
        return false;
    }
    // The copy it replaces now, on purpose. The list keeps its counter: not
    // above the other desk's, whose list it replaces on purpose.
    before = sum;
    m_overwritten.insert(box);
    const QString from = source(box) + file;
    QString why;
    const RevisionCounters::Sent kept{file, sum, checksumOf(from), from, m_work + file};
    if (m_revisions->keepSent(box, m_sent, {kept}, &why, m_putBack.how(m_overwritten.contains(box))))
        return true;
    writeFailed(KeptChanges::path(m_work, QStringLiteral("BOXES")), why);
    return false;
}

bool BoxDeployment::readAgain(const QString &sum)
{
    if ((m_reads > 0 && sum == m_lowerRead && sum.isNull() == m_lowerRead.isNull())
        || m_reads >= TargetCheck::MostReads)
        return false;
    ++m_reads;
    m_lowerRead = sum;
    m_fetchTries = 0;
    return true;
}

QString BoxDeployment::lateText()
{
    const QString box = m_targets.first();
    const QString copy = m_work + QLatin1String("PLAYER.orvex");
    const QStringList takenOff = m_withPlayer
        ? PosterListRows::missingFrom(copy, source(box) + QLatin1String("PLAYER.orvex"))
        : QStringList();
    // The list as the check before this box's uploads read it, twice alike.
    const bool byOther = m_withPlayer && m_check.byAnotherDesk(box, copy, origins());
    return TargetCheck::lateText(box, takenOff, byOther);
}

void BoxDeployment::checkStopped(TargetCheck::Pass pass)
{
    if (pass == TargetCheck::WriteFailed) {
        writeFailed(m_check.file(), m_check.why());
        return;
    }
    emit signalMessageOnlyOFF();
    if (pass == TargetCheck::NoAnswer) {
        m_end.connection = FetchErrorCode;
        stop();
    } else {
        refuse(MachineResult::Failed, MachineResult::CopyRefused, m_check.why());
    }
}

BoxFileOrigin &BoxDeployment::origins()
{
    if (!m_origins)
        m_origins = std::make_unique<BoxFileOrigin>(m_work);
    return *m_origins;
}

QString BoxDeployment::refusedCopyText(const QString &why)
{
    return tr("Le déploiement est refusé: %1. Rien n'a été envoyé.").arg(why);
}

void BoxDeployment::seenOnServer(const QString &box, const QString &folder)
{
    BoxFileOrigin &seen = origins();
    QString why;
    if ((m_withPlayer && !seen.seenFile(box, QStringLiteral("PLAYER.orvex"), folder + QLatin1String("PLAYER.orvex"), &why))
        || (m_withInfo && !seen.seenFile(box, QStringLiteral("INFO.orvex"), folder + QLatin1String("INFO.orvex"), &why)))
        logLine(BoxFileOrigin::path(m_work) + QLatin1String(": ") + why);
}

QString BoxDeployment::readBox() const
{
    return m_secondPhase && !m_secondReads.isEmpty() ? m_secondReads.first().box : m_targets.value(0);
}

void BoxDeployment::nextSecondRead()
{
    m_secondReads.removeFirst();
    m_step = SecondReads;
    // One box per turn of the event loop, as for the sending.
    m_driver->yieldTurn();
}

void BoxDeployment::believeSent(const SecondRead &r)
{
    if (!remembers(r.box))
        return;
    if (r.list)
        m_revisions->rememberPlayer(r.box, r.counter, m_selected && r.box == m_selected(), r.listSum);
    if (r.info)
        m_revisions->rememberInfo(r.box, r.infoSum);
}

void BoxDeployment::leaveSecondReads()
{
    for (const SecondRead &r : qAsConst(m_secondReads))
        believeSent(r);
    m_secondReads.clear();
}

void BoxDeployment::readFailed(MachineResult::Finding finding)
{
    m_readFailure = finding;
    m_readBack.failed();
    if (m_readBack.result() == ::ReadBack::Unchecked && m_secondPhase) {
        // Believed there, kept for the next check; the other boxes are read still.
        believeSent(m_secondReads.first());
        m_secondErrors << MachineResult::Found{finding, m_secondReads.first().box, QString()};
        nextSecondRead();
    } else if (m_readBack.result() == ::ReadBack::Unchecked) {
        unchecked();
    } else {
        m_step = ReadWait; // the next try comes after ReadBack's wait
    }
}

void BoxDeployment::unchecked()
{
    // Sent, but whether it is there is unknown: kept for the check of the
    // next selection or login, and believed there until then.
    const QString box = m_targets.first();
    const bool selected = m_selected && box == m_selected();
    if (m_withPlayer && remembers(box))
        m_revisions->rememberPlayer(box, m_sent, selected, checksumOf(source(box) + QLatin1String("PLAYER.orvex")));
    if (m_withInfo && remembers(box))
        m_revisions->rememberInfo(box, checksumOf(source(box) + QLatin1String("INFO.orvex")));
    // Told with the boxes after it, which keep their old lists.
    emit signalMessageOnlyOFF();
    m_end.reason = MachineResult::ReadBackStopped;
    m_end.found << MachineResult::Found{m_readFailure, box, QString()};
    stop();
}

int BoxDeployment::fetchPlayer(const QString &box, const QString &name, bool readBack, bool *damaged)
{
    // Its bookkeeping calls run together; the request in flight ends the tick.
    for (int pass = 0; pass < 4 && m_download; ++pass) {
        const bool in = m_download(m_work, name, box, QString());
        // A local file error ended the run.
        if (!underWay())
            return -1;
        // A box without a server copy yet reads as counter 0; a failed
        // exchange is tried again, then ends the run.
        if (in && (m_api->lastSucceeded(HttpFileApi::OpDownload) || m_api->lastDownloadMissing())) {
            if (m_api->lastDownloadMissing())
                QFile::remove(m_work + name);
            return 1;
        }
        // The copy could not be written here: no server trouble to try again.
        if (in && m_api->lastDownloadWriteFailed()) {
            writeFailed(m_work + name, m_api->lastFailure(HttpFileApi::OpDownload));
            return -1;
        }
        if (in && readBack)
            return 2;
        if (in && damaged && m_api->lastDownloadDamaged()
            && FetchedFileCheck::cutOrAltered(m_api->lastFailure(HttpFileApi::OpDownload))
            && m_fetchTries + 1 >= FetchTries) {
            QFile::remove(m_work + name);
            *damaged = true;
            return 1;
        }
        if (in && ++m_fetchTries >= FetchTries) {
            emit signalMessageOnlyOFF();
            m_end.connection = FetchErrorCode;
            stop();
            return -1;
        }
        if (!in && m_api->requestsInFlight() > 0)
            break;
    }
    return 0;
}

qint64 BoxDeployment::sentBytes() const
{
    qint64 bytes = 0;
    if (m_withPlayer)
        bytes += QFileInfo(source(readBox()) + QLatin1String("PLAYER.orvex")).size();
    if (m_withInfo)
        bytes += QFileInfo(source(readBox()) + QLatin1String("INFO.orvex")).size();
    return bytes;
}

void BoxDeployment::writeFailed(const QString &file, const QString &why)
{
    // Where the run stopped, and the box it stopped at first among those it names.
    const QString box = readBox();
    if (m_step == ReadBackStart || m_step == ReadBack || m_step == ReadInfo || m_step == ReadBackCheck
        || m_step == ReadWait)
        m_end.reason = MachineResult::NotWrittenReading;
    else if (m_uploaded)
        m_end.reason = MachineResult::NotWrittenSending;
    else
        m_end.reason = MachineResult::NotWrittenBefore;
    if (m_end.reason != MachineResult::NotWrittenBefore) {
        m_end.boxes << box;
        for (const QString &target : qAsConst(m_targets))
            if (target != box)
                m_end.boxes << target;
    }
    m_end.files << file;
    m_end.detail = why;
    emit signalMessageOnlyOFF();
    stop();
}

QString BoxDeployment::notLoadedText(const QString &box, const QString &why)
{
    return tr("L'écran %1 ne peut pas être déployé: son dossier n'a pas été chargé depuis le serveur (%2). "
              "Rien n'a été envoyé. Sélectionnez à nouveau l'écran pour le recharger.")
        .arg(box, why);
}

QStringList BoxDeployment::ListFileFromFolder(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        qDebug().noquote() << QStringLiteral("Fichier %1 a envoye").arg(name);
    return names;
}

QStringList BoxDeployment::arrange(QStringList names)
{
    QStringList sent;
    bool player = false;
    for (const QString &name : names) {
        if (neverDeployed(name))
            continue;
        if (name == QLatin1String("PLAYER.orvex"))
            player = true;
        else
            sent << name;
    }
    if (player)
        sent << QStringLiteral("PLAYER.orvex");
    return sent;
}

void BoxDeployment::choiceLists(ClassParam *login, const QStringList &categoryItems, QStringList *names,
                                QStringList *elements)
{
    const QStringList categories = login->getInfoBalise(QStringLiteral("CATEGORYLIST")).split(QLatin1Char('|'));
    const QStringList rows = login->getInfoBalise(QStringLiteral("CATEGORYELEMENTS")).split(QLatin1Char('|'));
    for (const QString &item : categoryItems) {
        if (item == QLatin1String("PLAYLIST"))
            continue;
        *names << item;
        const int l = categories.indexOf(item);
        if (l >= 0 && l < rows.size())
            *elements << rows.at(l);
    }
}

bool BoxDeployment::checkPlayerVsMedia(const QString &work, const QString &indexPath)
{
    QSet<QString> known;
    if (!knownMedia(work, indexPath, QStringList(), &known))
        return false;
    const QString player = work + QLatin1String("DATA/PLAYER.orvex");
    const QList<QPair<QString, QString>> edits = clearedMedia(player, known);
    if (!edits.isEmpty())
        ClassParam().setParamsCrypt(player, edits);
    return true;
}

bool BoxDeployment::knownMedia(const QString &work, const QString &indexPath, const QStringList &alsoKnown,
                               QSet<QString> *known)
{
    ClassParam index;
    const QString filePath = index.getParamCrypt(indexPath.isEmpty() ? work + QLatin1String("TEMP/MEDIA.orvex") : indexPath,
                                                 QStringLiteral("FILEPATH"), 0);
    if (filePath == QLatin1String("NULL") || filePath == QLatin1String("PB_OPEN")
        || filePath == QLatin1String("FileError"))
        return false;
    // One lookup per poster medium, whatever the size of the library.
    const QStringList paths = filePath.split(QLatin1Char('|'));
    *known = QSet<QString>(paths.cbegin(), paths.cend());
    known->unite(QSet<QString>(alsoKnown.cbegin(), alsoKnown.cend()));
    return true;
}

QList<QPair<QString, QString>> BoxDeployment::clearedMedia(const QString &player, const QSet<QString> &known,
                                                          QStringList *goneNames)
{
    QList<QPair<QString, QString>> edits;
    ClassParam param;
    const auto pass = [&](const QString &nameKey, const QString &chkKey, bool emptyMissing) {
        const QString nameValue = param.getParamCrypt(player, nameKey, 0);
        if (nameValue == QLatin1String("NULL") || nameValue == QLatin1String("PB_OPEN"))
            return;
        QStringList names = nameValue.split(QLatin1Char('|'));
        const QString chkValue = param.getParamCrypt(player, chkKey, 0);
        QStringList chks = chkValue == QLatin1String("NULL") ? QStringList() : chkValue.split(QLatin1Char('|'));
        bool missing = false;
        for (int i = 0; i < names.size(); ++i) {
            const bool gone = names.at(i).isEmpty() ? emptyMissing : !known.contains(names.at(i));
            if (!gone)
                continue;
            missing = true;
            if (goneNames && !names.at(i).isEmpty() && !goneNames->contains(names.at(i)))
                *goneNames << names.at(i);
            names[i].clear();
            if (i < chks.size())
                chks[i].clear();
        }
        if (missing)
            edits << qMakePair(nameKey, names.join(QLatin1Char('|'))) << qMakePair(chkKey, chks.join(QLatin1Char('|')));
    };
    pass(QStringLiteral("SLIDENAMEIMAGE"), QStringLiteral("SLIDENAMEIMAGECHK"), true);
    pass(QStringLiteral("SLIDENAMEVIDEO"), QStringLiteral("SLIDENAMEVIDEOCHK"), false);
    pass(QStringLiteral("SLIDENAMETXT"), QStringLiteral("SLIDENAMETXTCHK"), true);
    return edits;
}
