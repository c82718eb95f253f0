#include "LoginSequence.h"

#include "AccountFile.h"
#include "BoxPutBack.h"

#include "LoginFileOrigin.h"
#include "LoginFileStates.h"
#include "PendingAdminDeploy.h"

#include "ClassLog.h"
#include "FetchedFileCheck.h"
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "ImportRename.h"
#include "JournalDeployment.h"
#include "MediaFileOwner.h"
#include "MergeRule.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "KeptNewUsers.h"
#include "LoginRows.h"
#include "FileDownload.h"
#include "FileReplace.h"
#include "MediaAlignment.h"
#include "OperationJournal.h"
#include "PendingAdminDeploy.h"
#include "RevisionCounters.h"
#include "ListedText.h"
#include "SentBoxesCheck.h"
#include "SentMediaRecords.h"
#include "SessionDialogs.h"
#include "TransferPaths.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

const QString kNull = QStringLiteral("NULL");

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

// A name the file system refuses (too long, say) would fail the download,
// and so the login, every time: such an entry is skipped like a bad one.
bool creatable(const QString &folder, const QString &name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(path))
        return true;
    QDir().mkpath(folder);
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isSet(const QString &value)
{
    return value != kNull && !value.isEmpty();
}

} // namespace

LoginSequence::LoginSequence(HttpFileApi *api, MediaAlignment *media, RevisionCounters *revisions,
                             ClassParam *loginFile, ClassParam *mediaIndex, ClassParam *accountFile,
                             SessionDialogs *dialogs, QTimer *timer, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_media(media)
    , m_revisions(revisions)
    , m_loginFile(loginFile)
    , m_mediaIndex(mediaIndex)
    , m_accountFile(accountFile)
    , m_dialogs(dialogs)
    , m_timer(timer)
    , m_boxCheck(new SentBoxesCheck(api, revisions, this))
    , m_catchUp(new MediaCatchUp(api, this))
    , m_repair(api)
{
    MachineResult::registerType();
    // What arrived behind the panel joins the pages' lists; what did not is
    // named (a cancel is told by the panel's bar itself).
    connect(m_catchUp, &MediaCatchUp::signalNote, this, [this](MachineNote note) { m_dialogs->message(note); });
    connect(m_catchUp, &MediaCatchUp::finished, this, [this](QStringList fetched, QStringList left, bool cancelled) {
        if (!fetched.isEmpty()) {
            emit SignalUpdateMediaFile();
            emit signalUpdateMedia();
        }
        if (!cancelled && !left.isEmpty())
            m_dialogs->message(MachineNote(MachineNote::CatchUpFailed, left));
    });
    // The deployments download through the same object: an error reaches
    // only the request that failed; the login's own restarts the login.
    connect(media->download(), &FileDownload::signalError, this,
            [this](const QObject *requester, MachineResult::Reason reason) {
                if (requester == this)
                    fail(reason);
            });
    // Once every box is judged, the panel long open, and its result told:
    // one question for the files another desk replaced that can be put
    // back. Either way they are settled, and no later login asks again.
    connect(m_boxCheck, &SentBoxesCheck::finished, this, [this] {
        if (!m_boxCheck->resent().isEmpty())
            emit signalResend(m_boxCheck->resent());
        // Answered yes before the console stopped, never taken: put back now, unasked.
        if (const QStringList unfinished = m_revisions->takeUnfinishedPutBacks(); !unfinished.isEmpty())
            emit signalPutBack(unfinished);
        const QList<QPair<QString, QString>> offered = m_boxCheck->offered();
        if (offered.isEmpty())
            return;
        const QStringList boxes = SentBoxesCheck::boxesOf(offered);
        if (m_dialogs->ask(SentBoxesCheck::putBackText(offered, m_boxCheck->takenOff(),
                                                       BoxPutBack::goneMedia(m_work, boxes))))
            emit signalPutBack(boxes);
        else
            m_revisions->dropCopies(boxes);
    });
}

bool LoginSequence::running() const
{
    return m_telling || m_timer->isActive() || m_step != 0;
}

bool LoginSequence::checkingBoxes() const
{
    return m_boxCheck->running();
}

void LoginSequence::setAccount(const QString &name, const QString &localRoot, int mediaSize)
{
    m_accountName = name;
    m_localRoot = localRoot;
    m_mediaSize = mediaSize;
    // Quotas are counted in Mo of a million bytes.
    m_media->setQuotaBytes(qint64(mediaSize) * 1000000);
    m_catchUp->setQuotaBytes(qint64(mediaSize) * 1000000);
}

void LoginSequence::ErreurLoginUtilisateur(QString text)
{
    MachineResult failure;
    failure.reason = MachineResult::DownloadFailed;
    failure.detail = text;
    fail(failure);
}

void LoginSequence::fail(MachineResult::Reason reason, const QString &file)
{
    MachineResult failure;
    failure.reason = reason;
    if (!file.isEmpty())
        failure.files << file;
    fail(failure);
}

void LoginSequence::fail(MachineResult failure)
{
    m_timer->stop();
    m_step = 0;
    m_repairing = false;
    m_reuseCredentials = false;
    m_media->reset();
    failure.run = MachineResult::Login;
    failure.code = MachineResult::Failed;
    if (!m_user.isEmpty())
        failure.rows << m_user;
    // Told while it is delivered (the panel's box is modal there): no tick
    // runs until it is answered, and the login counts as running meanwhile.
    {
        const QScopedValueRollback<bool> telling(m_telling, true);
        emit signalResult(failure);
    }
    // Tried again from the start: a run of its own.
    m_timer->start();
}

void LoginSequence::slotUpdateMediaFinish()
{
    m_api->setDoneFlag(11, true);
}

bool LoginSequence::fetch(const QString &localFolder, const QString &name, const QString &serverFolder,
                          const QString &sum)
{
    return m_media->download()->fetch(this, localFolder, name, serverFolder, sum);
}

bool LoginSequence::passwordOk() const
{
    const QStringList users = m_loginFile->getInfoBalise(QStringLiteral("USERLIST")).split(QLatin1Char('|'));
    const QStringList passwords = m_loginFile->getInfoBalise(QStringLiteral("USERPASSWORD")).split(QLatin1Char('|'));
    const int i = users.indexOf(m_user);
    // A row never set ("" or "NULL") opens nothing; the main user's own
    // password stands in for it.
    if (i >= 0 && i < passwords.size() && isSet(passwords.at(i)))
        return passwords.at(i) == m_password;
    return m_user == m_loginFile->getInfoBalise(QStringLiteral("UTILISATEUR"))
        && m_password == m_loginFile->getInfoBalise(QStringLiteral("MOTDEPASSE"));
}

QString LoginSequence::saveQuestion()
{
    return tr("Voulez-vous enregistrer vos informations?") + QLatin1Char('\n')
        + tr("(✓: votre nom et votre mot de passe sont gardés sur cet ordinateur et la connexion se fait seule au "
             "prochain démarrage. ✗: ils vous seront demandés à nouveau.)");
}

void LoginSequence::saveLogin()
{
    // The running tick holds the timer back while the box is open.
    const bool save = m_dialogs->ask(saveQuestion());
    if (save) {
        const QString file = m_work + QLatin1String("CONNEXION.txt");
        m_accountFile->setParamCrypt(file, QStringLiteral("USERLOGIN"), m_user);
        m_accountFile->setParamCrypt(file, QStringLiteral("PASSWORDLOGIN"), m_password);
    }
    logLine(save ? QStringLiteral("SaveLoginUtilisateur=OUI") : QStringLiteral("SaveLoginUtilisateur=NON"));
}

void LoginSequence::startSideFileSweep()
{
    QStringList folders{m_work};
    if (m_api->localMode())
        folders << TransferPaths::localPath(m_api->localPath(), TransferPaths::accountFolder(m_api->accountFolder()),
                                            QString());
    m_sweep = SideFileSweep(folders);
}

bool LoginSequence::sweepSideFiles()
{
    if (m_sweep.done())
        return true;
    if (!m_sweep.walk())
        return false;
    if (m_sweep.removed() > 0)
        logLine(QStringLiteral("Copies inachevées retirées: %1").arg(m_sweep.removed()));
    return true;
}

void LoginSequence::forgetRefusedAccount()
{
    if (!m_forgetRefused)
        return;
    const QString connexion = m_work + QLatin1String("CONNEXION.txt");
    QFile file(connexion);
    if (file.open(QIODevice::ReadOnly)) {
        m_heldAccountFile = file.readAll();
        m_holdingAccountFile = true;
        file.close();
    }
    QFile::remove(connexion);
    QFile::remove(m_work + QLatin1String("LoginCrypt.orvex"));
    logLine(QStringLiteral("Connexion refusée: CONNEXION.txt et LoginCrypt.orvex retirés du dossier de travail"));
}

// The account is the user's after all: its file goes back for the next start.
void LoginSequence::restoreAccountFile()
{
    if (!m_holdingAccountFile)
        return;
    QFile file(m_work + QLatin1String("CONNEXION.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(m_heldAccountFile) == m_heldAccountFile.size()
        && file.flush()) {
        m_holdingAccountFile = false;
        m_heldAccountFile.clear();
    } else {
        logLine(QStringLiteral("Impossible de remettre CONNEXION.txt: ") + file.errorString());
    }
}

bool LoginSequence::administratorOnFile() const
{
    // As the rights are read: the account's main user, or a listed user
    // typed as an administrator.
    const QStringList users = m_loginFile->getInfoBalise(QStringLiteral("USERLIST")).split(QLatin1Char('|'));
    const int i = users.indexOf(m_user);
    if (i < 0)
        return true;
    const QString type = m_loginFile->getInfoBalise(QStringLiteral("USERTYPE")).split(QLatin1Char('|')).value(i);
    return type == QLatin1String("ADMIN") || type == QLatin1String("ADMINISTRATEUR");
}

void LoginSequence::applyRights()
{
    const auto rows = [this](const char *key) {
        const QString value = m_loginFile->getInfoBalise(QString::fromLatin1(key));
        return value == kNull ? QStringList() : value.split(QLatin1Char('|'));
    };
    const QStringList users = rows("USERLIST");
    const int i = users.indexOf(m_user);
    // Only the account's main user (step 6 let no other unlisted name in)
    // and a listed user typed as an administrator may administer.
    m_administrator = i < 0;
    if (i < 0) {
        m_api->setDoneFlag(4, false);
        m_api->scanFile(QString());
        m_timeout.Init(ScanMs);
        emit signalHideCategories();
        m_step = 23;
        return;
    }
    const QStringList play = rows("PLAYPERMISSION");
    if (i < play.size() && !play.at(i).isEmpty())
        emit signalCategories(play.at(i).split(QLatin1Char(';')));
    // A user without a rights row is granted nothing.
    const QStringList permissions = rows("USERPERMISSION");
    emit signalPermission(i < permissions.size() ? permissions.at(i) : QString());
    const QStringList types = rows("USERTYPE");
    if (i < types.size()) {
        m_userType = types.at(i);
        m_administrator = m_userType == QLatin1String("ADMIN") || m_userType == QLatin1String("ADMINISTRATEUR");
    }
    m_step = 25;
}

QString LoginSequence::fetchedIndexFolder() const
{
    return m_work + QLatin1String("TEMP/FETCH/LOGIN");
}

void LoginSequence::takeFetchedIndex(const QString &index)
{
    // The server's copy takes this desk's index's place, by the media
    // files' owner; none fetched, the clean-up left no index.
    const QString fetched = fetchedIndexFolder() + QLatin1String("/MEDIA.orvex");
    if (!QFileInfo(fetched).isFile())
        return;
    QString why;
    if (!MediaFileOwner::of(m_work)->apply([&] { return FileReplace::rename(fetched, index, &why); }))
        logLine(QStringLiteral("%1 not written: %2").arg(index, why));
}

QStringList LoginSequence::unpublishedMedia(QStringList *imports, QStringList *removals) const
{
    const QString journal = m_work + QLatin1String("TEMP/INFOMEDIA.orvex");
    QStringList lines;
    if (!QFile::exists(journal))
        return lines;
    ClassParam read;
    const int count = read.getParamCrypt(journal, OperationJournal::countKey(), 0).toInt();
    for (int k = 1; k <= count && k <= 100000; ++k) {
        const QStringList fields = read.getParamCrypt(journal, OperationJournal::recordKey(k), 0).split(QLatin1Char('|'));
        if (fields.size() < 2 || fields.at(1).isEmpty())
            continue;
        const QString path = TransferPaths::printable(fields.at(1));
        if (fields.first() == QLatin1String("AJOUTER")) {
            lines << tr("- import de %1").arg(path);
            if (imports && MediaAlignment::isMediaPath(fields.at(1)))
                imports->append(fields.at(1));
        } else if (fields.first() == QLatin1String("SUPPRIMER")) {
            lines << tr("- suppression de %1").arg(path);
            if (removals && MediaAlignment::isMediaPath(fields.at(1)))
                removals->append(fields.at(1));
        } else if (fields.first() == QLatin1String("PERMISSION")) {
            lines << tr("- autorisations de %1").arg(path);
        }
    }
    return lines;
}

void LoginSequence::prepareLeftover(const QStringList &imports, const QStringList &removals)
{
    static const char *const kinds[3] = {"IMAGE/", "VIDEO/", "TEXT/"};
    for (QStringList &list : m_leftover)
        list.clear();
    for (int k = 0; k < 3; ++k) {
        const QLatin1String folder(kinds[k]);
        // The server may have the file or not: sent again from the local
        // copy, the merge then lists it once.
        for (const QString &path : imports) {
            if (path.startsWith(folder) && QFileInfo(m_work + path).isFile())
                m_leftover[2 * k] << path;
        }
        for (const QString &path : removals) {
            if (path.startsWith(folder))
                m_leftover[2 * k + 1] << path.mid(folder.size());
        }
    }
    // A removal not yet published must not come back from the server.
    for (const QString &path : removals) {
        int i;
        while ((i = m_paths.indexOf(path)) >= 0) {
            m_paths.removeAt(i);
            if (i < m_sums.size())
                m_sums.removeAt(i);
            if (i < m_sizes.size())
                m_sizes.removeAt(i);
        }
    }
    m_leftoverPending = true;
}

void LoginSequence::mediaRunEnded()
{
    if (!m_publishingLeftover)
        return;
    m_publishingLeftover = false;
    // Only what the run was to publish: an import made since waits for its own.
    QStringList unpublished;
    for (const QString &line : unpublishedMedia()) {
        if (m_leftoverLines.contains(line))
            unpublished << line;
    }
    if (unpublished.isEmpty())
        return;
    logLine(QStringLiteral("Journal des médias non publié conservé: ") + unpublished.join(QStringLiteral(", ")));
    m_dialogs->message(tr("Médias"), unpublishedText(unpublished), false);
}

QString LoginSequence::unpublishedText(const QStringList &operations)
{
    const QString lines = SentBoxesCheck::fewLines(operations);
    return ListedText::attach(tr("Ces opérations sur les médias n'ont pas été publiées sur le serveur:")
                                  + QLatin1Char('\n') + ListedText::shown(lines) + QLatin1Char('\n')
                                  + tr("Leur journal et les fichiers importés sont conservés sur ce poste."),
                              ListedText::items(lines));
}

QString LoginSequence::adminChangesText(const QStringList &told)
{
    return tr("Modifications de l'administration faites sur ce poste: %1.").arg(SentBoxesCheck::fewRows(told));
}

void LoginSequence::slotLoginUtilisateur()
{
    // A step's box is open and runs its own event loop: a tick that comes
    // in it (the timer started again since) waits for the answer.
    if (m_inTick)
        return;
    const QScopedValueRollback<bool> inTick(m_inTick, true);
    // Steps that need no wait run on in the same tick, for a few ms at most:
    // 2,000 media files must not take 2,000 x several ticks.
    QElapsedTimer slice;
    slice.start();
    for (;;) {
        const int before = m_step;
        const int media = m_media->downloadStep();
        step();
        const bool moved = m_step != before || m_media->downloadStep() != media;
        if (!moved || !m_timer->isActive() || m_step == 0 || slice.elapsed() >= SliceMs)
            break;
    }
}

bool LoginSequence::unsentOnServer() const
{
    QFile fetched(m_work + QLatin1String("LoginCrypt.orvex"));
    return !m_unsent.isEmpty() && fetched.open(QIODevice::ReadOnly) && fetched.readAll() == m_unsent;
}

bool LoginSequence::unsentRowsShown() const
{
    LoginRows server;
    if (m_unsent.isNull() || !server.read(m_work + QLatin1String("LoginCrypt.orvex")))
        return false;
    const QStringList touched = m_unsentHasBase ? m_unsentTouched : LoginRows::changed(server, m_unsentRows);
    for (const QString &key : touched) {
        const QString shown = server.state(key);
        const QString unsent = m_unsentRows.state(key);
        if (shown != unsent || shown.isNull() != unsent.isNull())
            return false;
    }
    return m_unsentHasBase || touched.isEmpty();
}

bool LoginSequence::unsentRowsKept() const
{
    LoginRows server;
    if (m_unsent.isNull() || !server.read(m_work + QLatin1String("LoginCrypt.orvex")))
        return false;
    return keptAsUnsent(m_work, m_unsentRows,
                        m_unsentHasBase ? m_unsentTouched : LoginRows::changed(server, m_unsentRows));
}

bool LoginSequence::keptAsUnsent(const QString &work, const LoginRows &unsent, const QStringList &touched,
                                 bool *unchecked)
{
    KeptChanges kept(KeptLoginRows::path(work));
    // Only looked at: the login's own load sets a damaged file aside and
    // tells it.
    kept.look();
    for (const QString &key : touched) {
        const KeptChanges::Change c = kept.find(KeptChanges::LoginRow, key);
        const QString state = unsent.state(key);
        if (c.key.isEmpty() || c.after != state || c.after.isNull() != state.isNull())
            return false;
        if (unchecked && MergeRule::isUnchecked(c))
            *unchecked = true;
    }
    return true;
}

LoginSequence::UnsentChange LoginSequence::unsentChange(const QString &work, bool sending)
{
    if (!PendingAdminDeploy::isPending(work))
        return UnsentChange::None;
    if (sending)
        return UnsentChange::Unchecked;
    // As the next login judges it (step 1 reads the same two files).
    LoginRows base;
    LoginRows unsent;
    bool unchecked = false;
    if (!base.read(work + QLatin1String("TEMP/LoginCrypt-base.orvex"))
        || !unsent.read(work + QLatin1String("LoginCrypt.orvex")))
        return UnsentChange::Lost;
    const QStringList touched = LoginRows::changed(base, unsent);
    KeptChanges kept(KeptLoginRows::path(work));
    kept.look();
    bool keptSeen = true;
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow))
        keptSeen = keptSeen && c.seen;
    // A save whose read-back showed the file as sent makes it the page's
    // base, every row it kept seen: only what it sends after (the
    // playlists) is left.
    if (touched.isEmpty() && keptSeen)
        return UnsentChange::Stored;
    // Rows set back to what the server showed at this console's last read
    // (a kept row the page undid, its save refused) have nothing to send:
    // that login finds them there, unless another desk changed them since.
    LoginRows seen;
    const bool hasSeen =
        LoginFileStates::lastSeen(work, AccountFile::read(work + QLatin1String("CONNEXION.txt")).accountPath, &seen)
            .isValid();
    QStringList toSend;
    for (const QString &key : touched) {
        const QString then = hasSeen ? seen.state(key) : QString();
        const QString now = unsent.state(key);
        if (!hasSeen || then != now || then.isNull() != now.isNull())
            toSend << key;
    }
    if (!keptAsUnsent(work, unsent, toSend, &unchecked))
        return UnsentChange::Lost;
    if (!touched.isEmpty() && toSend.isEmpty() && keptSeen)
        return UnsentChange::AsLastSeen;
    return unchecked ? UnsentChange::Unchecked : UnsentChange::Kept;
}

void LoginSequence::judgeOlder(bool marked)
{
    if (marked) {
        // Another console put this older copy back: taken, and told.
        m_restoredOn = LoginFileStates::firstSeen(m_work, m_api->accountFolder(), m_fetchedLogin)
                           .toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    } else {
        // Without it, the same bytes again are a change undone on purpose.
        logLine(QStringLiteral("LoginCrypt.orvex: état déjà vu, sans marque de remise"));
    }
    m_olderTaken = true;
    m_olderUnmarked = !marked;
    m_step = 4;
}

void LoginSequence::tellRestore()
{
    QString why;
    if (!m_restoredOn.isEmpty()) {
        bool ok = true;
        const QStringList undone =
            LoginFileRepair::takeBackSince(m_work, m_work + QLatin1String("LoginCrypt.orvex"), &ok, &why);
        if (!ok)
            logLine(KeptLoginRows::path(m_work) + QLatin1String(": ") + why);
        // Told as the other messages of this step: the running tick
        // holds the timer back while the box is open.
        m_dialogs->message(tr("Administration"),
                           LoginFileRepair::restoredText(m_restoredOn, undone, m_administrator), false);
        m_restoredOn.clear();
    }
    // Told once: from now on it is the newest state this console saw.
    if (!LoginFileStates::record(m_work, m_api->accountFolder(), m_fetchedLogin, &why))
        logLine(LoginFileStates::path(m_work) + QLatin1String(": ") + why);
}

LoginSequence::KeptRows LoginSequence::settleKeptRows(bool settle)
{
    KeptChanges kept(KeptLoginRows::path(m_work));
    LoginRows server;
    QString why;
    // A damaged record is copied aside and told once (the load compacts
    // it); what could be read of it stays kept.
    if (!kept.load(&why))
        m_dialogs->message(tr("Administration"), why, false);
    if ((kept.changes(KeptChanges::LoginRow).isEmpty() && (!settle || kept.watched(KeptChanges::LoginRow).isEmpty()))
        || !server.read(m_work + QLatin1String("LoginCrypt.orvex")))
        return KeptRows::None;
    // Only an administrator's login settles them: another user's leaves
    // them for the next administrator at this console.
    if (!settle) {
        const KeptChanges::Check check =
            kept.check(KeptChanges::LoginRow, [&server](const KeptChanges::Change &c) { return server.state(c.key); });
        return check.missing.isEmpty() ? KeptRows::Shown : KeptRows::Missing;
    }
    // A category another desk renamed since the newest state seen: the
    // users' access this desk changed or watches follows it (an access
    // given back by that desk's save, on an older copy, is judged now).
    if (m_hasSeenBefore && !m_olderTaken)
        KeptLoginRows::followRenames(kept, m_seenBefore, server);
    // A state seen before a later one, unmarked at every read (a lagging
    // replica or cache, or another desk's undo: the same bytes): what it
    // lacks of this desk's stored changes is named as lost, no other desk
    // blamed for putting anything back.
    const KeptLoginRows::Settled check = KeptLoginRows::settle(kept, server, m_olderUnmarked);
    QStringList lost = check.changed;
    bool send = !check.missing.isEmpty();
    // Another console changed them after they were seen there: named once,
    // the user chooses; settled either way.
    m_answeredCategories.clear();
    if (!check.reverted.isEmpty()) {
        const bool putBack = m_dialogs->ask(KeptLoginRows::revertedQuestion(
            check.reverted, server, m_olderUnmarked, m_hasSeenBefore ? &m_seenBefore : nullptr, m_seenBeforeAt));
        m_answeredCategories = KeptLoginRows::categories(check.reverted);
        m_categoriesPutBack = putBack;
        // Declined, the fields this desk alone changed may still go.
        send = !KeptLoginRows::answerReverted(kept, check.reverted, server, putBack).isEmpty() || send;
    }
    if (!kept.save(&why))
        logLine(why);
    // Put back by an account deployment once the login is over.
    if (send)
        emit signalLoginRowsToSend();
    lost = KeptLoginRows::putBackTexts(check.missing, server) + lost;
    if (!lost.isEmpty())
        m_dialogs->message(tr("Administration"), adminChangesText(lost), false);
    return check.missing.isEmpty() ? KeptRows::Shown : KeptRows::Missing;
}

void LoginSequence::forgetNewUsersNeverSent()
{
    // A copy older than one seen, unmarked, may lack what the server holds.
    LoginRows server;
    if (m_olderUnmarked || !server.read(m_work + QLatin1String("LoginCrypt.orvex")))
        return;
    KeptChanges kept(KeptLoginRows::path(m_work));
    kept.look();
    const auto gone = [&](const KeptNewUsers::User &user) {
        const QString key = QLatin1String("USERLIST:") + user.first;
        const KeptChanges::Change c = kept.find(KeptChanges::LoginRow, key);
        return server.state(key).isNull() && (c.key.isEmpty() || c.after.isNull() || !c.resend);
    };
    if (QString why; !KeptNewUsers::forget(m_work, gone, &why))
        logLine(KeptNewUsers::path(m_work) + QLatin1String(": ") + why);
}

void LoginSequence::settleRevertedMedia()
{
    // A category another desk renamed since the newest state seen: a file
    // this desk granted it is granted it under its new name.
    LoginRows server;
    if (m_hasSeenBefore && !m_olderTaken && server.read(m_work + QLatin1String("LoginCrypt.orvex")))
        m_mediaNotice.followRenames(KeptLoginRows::categoriesRenamed(m_seenBefore, server));
    // Put back by a media run once the login is over.
    const bool putBack = m_mediaNotice.tell(m_dialogs, m_administrator, m_answeredCategories, m_categoriesPutBack);
    m_answeredCategories.clear();
    if (putBack && !m_leftoverPending) {
        for (QStringList &list : m_leftover)
            list.clear();
        m_leftoverPending = true;
    }
}

void LoginSequence::step()
{
    switch (m_step) {
    case 0:
        // A new login fetches again what the last one left behind the panel.
        m_catchUp->stop();
        m_administrator = false;
        m_repairing = false;
        m_resuming = false;
        m_restoredOn.clear();
        m_fetchedLogin.clear();
        m_markFetching = false;
        m_staleChecking = false;
        m_olderTaken = false;
        m_olderUnmarked = false;
        m_hasSeenBefore = false;
        m_damageChecking = false;
        m_reuseCredentials = false;
        m_leftoverPending = false;
        m_mediaNotice = KeptMediaNotice();
        m_api->setDoneFlag(1, false);
        m_media->reset();
        startSideFileSweep();
        emit signalMessageSimpleOFF();
        emit signalMessageOnlyOFF();
        m_step = 1;
        break;
    case 1:
        // A large account tree is walked over several ticks.
        if (!sweepSideFiles())
            break;
        // An administration change that never reached the server: the
        // server's copy replaces the file, so the unsent one is kept aside.
        if (PendingAdminDeploy::isPending(m_work) && m_unsent.isNull()) {
            QFile unsent(m_work + QLatin1String("LoginCrypt.orvex"));
            m_unsent = unsent.open(QIODevice::ReadOnly) ? unsent.readAll() : QByteArray("");
            m_unsentKept = !QFile::exists(PendingAdminDeploy::keptCopy(m_work))
                && QFile::copy(unsent.fileName(), PendingAdminDeploy::keptCopy(m_work));
            LoginRows base;
            m_unsentRows = LoginRows();
            m_unsentRows.read(unsent.fileName());
            m_unsentHasBase = base.read(m_work + QLatin1String("TEMP/LoginCrypt-base.orvex"));
            m_unsentTouched = m_unsentHasBase ? LoginRows::changed(base, m_unsentRows) : QStringList();
        }
        // What the fetch replaces, put back should its answer be refused.
        m_beforeFetch = fileBytes(m_work + QLatin1String("LoginCrypt.orvex"));
        m_timeout.Init(LoginFileMs);
        m_step = 2;
        break;
    case 2:
        if (fetch(m_work.left(m_work.size() - 1), QStringLiteral("LoginCrypt.orvex"), QString(), QString()))
            m_step = 3;
        else if (m_timeout.expired())
            fail(MachineResult::NoConnection);
        break;
    case 3:
        m_step = 4;
        break;
    case 4: {
        *m_loginFile = ClassParam();
        m_loginFile->getParamCrypt(m_work + QLatin1String("LoginCrypt.orvex"), QStringList{QStringLiteral("ALL")}, 0);
        if (m_loginFile->getInfoBalise(QStringLiteral("MOTDEPASSE")) == kNull) {
            // The connection worked when the server answered with a file: a
            // page in its place (an HTML error page answered 200) or a
            // damaged copy is the server file's fault.
            const bool arrived = m_api->lastDownloadDamaged()
                || (m_api->lastSucceeded(HttpFileApi::OpDownload)
                    && QFileInfo::exists(m_work + QLatin1String("LoginCrypt.orvex")));
            // The account's own file, altered or cut on the server (not a page).
            bool broken = m_api->lastDownloadDamaged()
                ? m_api->lastFailure(HttpFileApi::OpDownload).contains(FetchedFileCheck::brokenFingerprint())
                : arrived;
            // Damaged on every read: read again, each failed try after a
            // longer wait; no answer to the tries is no verdict of damage.
            if (broken || m_damageChecking) {
                if (!m_damageChecking)
                    m_damageReads.start(LoginFileMs);
                m_damageChecking = true;
                if (broken)
                    m_damageReads.shown(true);
                else
                    m_damageReads.failed();
                if (m_damageReads.result() == ReadBack::Pending) {
                    m_step = DamageReadStep;
                    break;
                }
                m_damageChecking = false;
                broken = m_damageReads.result() == ReadBack::Shown;
                // A put-back this console left under way never landed whole.
                if (broken)
                    LoginFileRepair::dropPending(m_work);
                logLine(broken ? QStringLiteral("LoginCrypt.orvex endommagé à chaque lecture")
                               : QStringLiteral("LoginCrypt.orvex illisible, sans réponse à la relecture"));
            }
            // This console's last good copy of the account's file: the user
            // and the password are checked on it, and an administrator may
            // put it back.
            if (const QString copy = broken ? LoginFileRepair::goodCopy(m_work, m_api->accountFolder()) : QString();
                !copy.isEmpty()) {
                *m_loginFile = ClassParam();
                m_loginFile->getParamCrypt(copy, QStringList{QStringLiteral("ALL")}, 0);
                m_repairing = true;
                logLine(QStringLiteral("LoginCrypt.orvex endommagé sur le serveur: connexion sur la copie de ce poste"));
                m_step = 5;
                break;
            }
            const QString name = QStringLiteral("LoginCrypt.orvex");
            if (broken)
                fail(MachineResult::ServerLoginDamaged);
            else if (arrived)
                fail(MachineResult::ServerFileUnreadable, name);
            else if (m_api->lastDownloadTooLarge())
                fail(MachineResult::ServerFileTooLarge, name);
            else
                fail(MachineResult::NoConnection);
            break;
        }
        m_damageChecking = false;
        m_fetchedLogin = fileBytes(m_work + QLatin1String("LoginCrypt.orvex"));
        // Not a later state of the copy this console kept of the account's
        // file: another account's answer (a misrouting proxy or replica).
        if (const QString earlier = LoginFileRepair::goodCopy(m_work, m_api->accountFolder());
            !earlier.isEmpty() && !LoginFileOrigin::sameAccount(m_work + QLatin1String("LoginCrypt.orvex"), earlier)) {
            logLine(QStringLiteral("LoginCrypt.orvex reçu d'un autre compte: connexion refusée"));
            // Another account's file does not stay in the work folder.
            const QString login = m_work + QLatin1String("LoginCrypt.orvex");
            QString why;
            if (m_beforeFetch.isEmpty() ? !QFile::remove(login) : !FileReplace::write(login, m_beforeFetch, &why))
                logLine(login + QLatin1String(": ") + (why.isEmpty() ? QStringLiteral("non supprimé") : why));
            MachineResult failure;
            failure.reason = MachineResult::DownloadFailed;
            failure.detail = LoginFileRepair::otherAccountText(LoginFileRepair::copyPath(m_work));
            fail(failure);
            break;
        }
        // This console's own put-back, stored before a kill cut it short:
        // read back and marked now, as it would have been, and told once.
        if (LoginFileRepair::pendingShows(m_work, m_fetchedLogin)) {
            m_repair.resume(m_work);
            m_resuming = true;
            m_step = RepairStep;
            break;
        }
        LoginFileRepair::dropPending(m_work);
        // A state seen before a later one: read again; one that stands at
        // every read is judged by the mark a put-back leaves.
        if (!m_olderTaken && LoginFileStates::older(m_work, m_api->accountFolder(), m_fetchedLogin)) {
            if (!m_staleChecking)
                m_staleReads.start(LoginFileMs, 1);
            m_staleChecking = true;
            m_staleReads.failed();
            if (m_staleReads.result() == ReadBack::Pending) {
                m_step = StaleReadStep;
                break;
            }
            m_staleChecking = false;
            logLine(QStringLiteral("LoginCrypt.orvex: état déjà vu avant un plus récent, à chaque lecture"));
            m_step = RestoreMarkStep;
            break;
        }
        m_staleChecking = false;
        // The newest state seen before this one: a category another desk
        // renamed since is followed there (settleKeptRows).
        m_seenBefore = LoginRows();
        m_seenBeforeAt = LoginFileStates::lastSeen(m_work, m_api->accountFolder(), &m_seenBefore);
        m_hasSeenBefore = m_seenBeforeAt.isValid();
        // The account's file as the server holds it: this console's last
        // good copy from now on.
        if (QString why; !LoginFileRepair::keep(m_work, m_api->accountFolder(), &why))
            logLine(LoginFileRepair::copyPath(m_work) + QLatin1String(": ") + why);
        const KeptRows rows = settleKeptRows(false);
        // A pending change arrived only when the rows it touched are shown.
        if (PendingAdminDeploy::isPending(m_work) && (unsentOnServer() || unsentRowsShown())) {
            // Killed after it reached the server: only the playlist files may be missing.
            const bool playlists = PendingAdminDeploy::playlistsPending(m_work);
            PendingAdminDeploy::clear(m_work);
            if (m_unsentKept)
                QFile::remove(PendingAdminDeploy::keptCopy(m_work));
            logLine(QStringLiteral("Modification de l'administration déjà sur le serveur"));
            if (playlists)
                m_dialogs->message(tr("Administration"),
                                   tr("La dernière modification de l'administration est sur le serveur, mais les "
                                      "listes de lecture des écrans n'avaient pas été envoyées avant la fermeture: "
                                      "modifiez une liste de lecture dans la page Administration pour les envoyer."),
                                   false);
        } else if (PendingAdminDeploy::isPending(m_work) && rows == KeptRows::Missing && unsentRowsKept()) {
            // Still on its way (held by the server when this console was
            // closed) or replaced since: the rows it changed go again.
            PendingAdminDeploy::clear(m_work);
            if (m_unsentKept)
                QFile::remove(PendingAdminDeploy::keptCopy(m_work));
            logLine(QStringLiteral("Modification de l'administration pas encore sur le serveur: renvoyée"));
        } else if (PendingAdminDeploy::isPending(m_work)) {
            PendingAdminDeploy::clear(m_work);
            logLine(QStringLiteral("Modification de l'administration non envoyée: abandonnée"));
            m_dialogs->message(tr("Administration"),
                               tr("La dernière modification de l'administration n'avait pas été envoyée au serveur "
                                  "avant la fermeture: elle n'est pas appliquée, le fichier du serveur est utilisé.\n"
                                  "Le fichier non envoyé est gardé dans %1.")
                                   .arg(QDir::toNativeSeparators(PendingAdminDeploy::keptCopy(m_work))),
                               false);
        }
        m_unsent = QByteArray();
        m_unsentKept = false;
        m_step = 5;
        break;
    }
    case RestoreMarkStep: {
        const QString mark = LoginFileRepair::markPath(m_work);
        bool marked = false;
        if (!m_markFetching) {
            m_markFetching = true;
            // Never read over a stale one: taken as no mark.
            if (!QFileInfo::exists(mark) || QFile::remove(mark))
                break;
            logLine(mark + QLatin1String(": non supprimé"));
        } else {
            if (!fetch(m_work + QLatin1String("TEMP"), LoginFileRepair::markName(), QString(), QString()))
                break;
            marked = LoginFileRepair::markShows(m_work, m_fetchedLogin);
            QFile::remove(mark);
        }
        m_markFetching = false;
        judgeOlder(marked);
        break;
    }
    case 5: {
        if (m_reuseCredentials) {
            m_step = 6;
            break;
        }
        const QString saved = m_accountFile->getInfoBalise(QStringLiteral("USERLOGIN"));
        logLine(QStringLiteral("***Nom du Compte: ") + m_accountName);
        logLine(QStringLiteral("***  Utilisateur: ") + m_user);
        logLine(QStringLiteral("*** Chemin Local: ") + m_localRoot);
        m_typed = false;
        m_savedUser = !m_askAgain && isSet(saved);
        if (m_savedUser) {
            m_user = saved;
        } else {
            m_user = m_dialogs->askText(QLatin1Char('[') + m_accountName + QStringLiteral("] ") + tr("Utilisateur:"),
                                        false);
            m_typed = true;
        }
        m_step = 6;
        break;
    }
    case 6: {
        // A saved name is checked like a typed one: a removed user is refused.
        const QStringList users = m_loginFile->getInfoBalise(QStringLiteral("USERLIST")).split(QLatin1Char('|'));
        if (!users.contains(m_user) && m_user != m_loginFile->getInfoBalise(QStringLiteral("UTILISATEUR"))) {
            // A refused saved login is not tried again: the keyboards ask.
            m_askAgain = m_askAgain || m_savedUser;
            forgetRefusedAccount();
            fail(MachineResult::UnknownUser);
            break;
        }
        m_step = 7;
        break;
    }
    case 7: {
        if (m_reuseCredentials) {
            m_step = 8;
            break;
        }
        const QString saved = m_accountFile->getInfoBalise(QStringLiteral("PASSWORDLOGIN"));
        m_savedPassword = !m_askAgain && isSet(saved);
        if (m_savedPassword) {
            m_password = saved;
        } else {
            m_password = m_dialogs->askText(tr("Mot de passe:"), true);
            m_typed = true;
        }
        m_step = 8;
        break;
    }
    case 8:
        if (!passwordOk()) {
            m_askAgain = m_askAgain || m_savedUser || m_savedPassword;
            forgetRefusedAccount();
            fail(MachineResult::WrongPassword);
            break;
        }
        m_step = m_repairing ? RepairAskStep : 9;
        break;
    case RepairAskStep: {
        // Only an administrator puts the account's file back; anyone else
        // learns that it is damaged, as before.
        if (!administratorOnFile()) {
            fail(MachineResult::ServerLoginDamaged);
            break;
        }
        const QString question =
            LoginFileRepair::questionText(LoginFileRepair::contentDate(m_work, m_api->accountFolder()),
                                          LoginFileRepair::checked(m_work),
                                          LoginFileRepair::undoneText(m_work, m_api->accountFolder()));
        const bool putBack = m_dialogs->ask(question);
        if (!putBack) {
            fail(MachineResult::ServerLoginDamaged);
        } else {
            m_repair.start(m_work);
            m_step = RepairStep;
        }
        break;
    }
    case DamageReadStep:
    case StaleReadStep:
        if ((m_step == DamageReadStep ? m_damageReads : m_staleReads).wantsRead()) {
            m_timeout.Init(LoginFileMs);
            m_step = 2;
        }
        break;
    case RepairStep: {
        const LoginFileRepair::Result result = m_repair.step();
        switch (result) {
        case LoginFileRepair::Pending:
            break;
        case LoginFileRepair::Failed: {
            // Not resumed again at every login.
            if (m_resuming)
                LoginFileRepair::dropPending(m_work);
            MachineResult failure;
            failure.reason = MachineResult::LoginNotPutBack;
            failure.detail = m_repair.failure();
            fail(failure);
            break;
        }
        case LoginFileRepair::Repaired:
        case LoginFileRepair::WholeBeforeSending:
        case LoginFileRepair::OtherCopyKept:
        case LoginFileRepair::SentUnchecked: {
            QString told = LoginFileRepair::repairedText(m_repair.marked(), m_repair.overOther());
            if (result == LoginFileRepair::OtherCopyKept)
                told = LoginFileRepair::otherCopyKeptText();
            else if (result == LoginFileRepair::WholeBeforeSending)
                told = LoginFileRepair::wholeBeforeSendingText();
            else if (result == LoginFileRepair::SentUnchecked)
                told = LoginFileRepair::sentUncheckedText(m_repair.marked());
            m_dialogs->message(tr("Administration"), told, false);
            // Taken from the server again, as at any login; the user is
            // not asked again.
            m_repairing = false;
            // A put-back resumed before the user was checked: checked now.
            m_reuseCredentials = !m_resuming;
            m_resuming = false;
            m_timeout.Init(LoginFileMs);
            m_step = 2;
            break;
        }
        }
        break;
    }
    case 9:
        m_reuseCredentials = false;
        restoreAccountFile();
        if (m_typed)
            saveLogin();
        m_step = 10;
        break;
    case 10: {
        restoreAccountFile();
        // An import's rename a kill cut short is finished before the journal
        // is read; one that cannot be stays recorded for the media run.
        QString file, why;
        if (!ImportRename::resume(m_work, &file, &why))
            logLine(QStringLiteral("%1 not written: %2; rename of an import left to the media run").arg(file, why));
        const QString renaming = QFileInfo(ImportRename::recordPath(m_work)).fileName();
        // The journals stay until a readable media index has arrived.
        const QDir temp(m_work + QLatin1String("TEMP"));
        for (const QString &name : temp.entryList(QDir::Files | QDir::Hidden)) {
            if (name != QLatin1String("INFOMEDIA.orvex") && name != QLatin1String("INFOADMIN.orvex") && name != renaming
                && name != SentMediaRecords::oldFileName(SentMediaRecords::Media)
                && name != SentMediaRecords::oldFileName(SentMediaRecords::Admin)
                // The kept changes, and the copies of damaged ones set aside;
                // what this desk saw of each box and the media it refused.
                && !name.startsWith(QLatin1String("KEPT-")) && name != QLatin1String("SEEN-BOXES.json")
                && name != QLatin1String("REFUSED-MEDIA.txt"))
                QFile::remove(temp.filePath(name));
        }
        JournalDeployment::dropRunCopies(m_work);
        m_step = 11;
        break;
    }
    case 11:
        emit signalUserButton(m_user);
        m_kept.clear();
        m_step = 12;
        break;
    case 12:
        if (fetch(fetchedIndexFolder(), QStringLiteral("MEDIA.orvex"), QString(), QString())) {
            m_indexDamaged = m_api->lastDownloadDamaged();
            m_step = 13;
        }
        break;
    case 13: {
        const QString index = m_work + QLatin1String("TEMP/MEDIA.orvex");
        takeFetchedIndex(index);
        *m_mediaIndex = ClassParam();
        m_indexRead = QFile::exists(index)
            && m_mediaIndex->getParamCrypt(index, QStringList{QStringLiteral("ALL")}, 0)
            && m_mediaIndex->getInfoBalise(QStringLiteral("FILEPATH")) != kNull;
        m_paths.clear();
        m_sums.clear();
        m_sizes.clear();
        if (m_indexRead) {
            // A journal left by a run that did not end is not in this index:
            // it is published once the login is over, never deleted unmerged.
            QStringList imports, removals;
            const QStringList unpublished = unpublishedMedia(&imports, &removals);
            m_revisions->getIDfileMedia();
            // The media files' writes, by their owner.
            QString damaged;
            QList<QStringList> lost, lostAdmin;
            MediaFileOwner::of(m_work)->apply([&] {
                if (unpublished.isEmpty())
                    QFile::remove(m_work + QLatin1String("TEMP/INFOMEDIA.orvex"));
                QFile::remove(m_work + QLatin1String("TEMP/INFOADMIN.orvex"));
                QFile::copy(index, index + QLatin1Char('-')
                                       + QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yy-hh-mm-ss")));
                // A damaged kept file is copied aside and told once; what
                // could be read of it stays kept.
                damaged = SentMediaRecords::loadError(m_work);
                // Published records that a later upload took out of this
                // index before they were seen there are merged again, from
                // the files the server holds.
                lost = SentMediaRecords::confirm(m_work, index);
                lostAdmin = SentMediaRecords::confirm(m_work, index, SentMediaRecords::Admin);
                return true;
            });
            m_paths = m_media->UserToList(m_user, QStringLiteral("FILEPATH"));
            m_sums = m_media->UserToList(m_user, QStringLiteral("FILECHK"));
            m_sizes = m_media->UserToList(m_user, QStringLiteral("FILESIZE"));
            if (!damaged.isEmpty())
                m_dialogs->message(tr("Médias"), damaged, false);
            m_leftoverLines = unpublished;
            if (!unpublished.isEmpty() || !lost.isEmpty() || !lostAdmin.isEmpty()) {
                logLine(QStringLiteral("Journal des médias non publié, publié après la connexion: ")
                        + unpublished.join(QStringLiteral(", "))
                        + QStringLiteral(" (%1 opération(s) publiée(s) absente(s) de l'index)")
                              .arg(lost.size() + lostAdmin.size()));
                prepareLeftover(imports, removals);
            }
            // Those another console changed are named once the login has
            // decided who logs in.
            m_mediaNotice = KeptMediaNotice(m_work, index);
            m_kept = m_paths + imports + SentMediaRecords::listedPaths(lost);
            // An import of this desk's that another desk took out of the
            // index is asked about once the login is over: its copy here
            // stays until then, the only one should the file have left
            // the server too.
            m_kept += m_mediaNotice.importsNotListed();
            QString folder, oldName, newName;
            if (ImportRename::recorded(m_work, &folder, &oldName, &newName))
                m_kept << folder + oldName << folder + newName;
        } else {
            logLine(QStringLiteral("Index des médias absent ou illisible: les médias locaux et les journaux sont conservés."));
            // Damaged on the server, with an index this desk sent kept: a
            // media run once the login is over reads it again and, still
            // damaged, sends it rebuilt from that copy.
            if (m_indexDamaged && JournalDeployment::indexReadable(JournalDeployment::keptIndexPath(m_work))) {
                for (QStringList &list : m_leftover)
                    list.clear();
                m_leftoverPending = true;
            }
        }
        emit SignalMediaSize(m_mediaSize);
        m_step = 14;
        break;
    }
    case 14: {
        const QString entry = m_paths.value(0);
        if (m_paths.isEmpty() || entry.isEmpty() || entry == kNull || !MediaAlignment::isMediaPath(entry)
            || !creatable(m_work + entry.section(QLatin1Char('/'), 0, 0), entry.section(QLatin1Char('/'), 1))) {
            if (!m_paths.isEmpty() && !entry.isEmpty() && entry != kNull)
                logLine(QStringLiteral("Entrée de l'index ignorée: ") + TransferPaths::printable(entry));
            m_step = 16;
            break;
        }
        m_folder = entry.section(QLatin1Char('/'), 0, 0);
        m_name = entry.section(QLatin1Char('/'), 1);
        if (!m_sums.isEmpty())
            m_sum = m_sums.first();
        // A file announced large, or with no size (bounded by the quota
        // alone), would hold the login for as long as its deadline: it is
        // fetched once the panel is open.
        if (const qint64 size = m_sizes.value(0).toLongLong(); size <= 0 || size > MediaCatchUp::LoginInlineBytes) {
            m_catchUp->add(MediaCatchUp::Entry{m_folder, m_name, m_sum, size});
            m_step = 16;
            break;
        }
        // No more than the index says the file holds.
        m_media->setExpectedSize(m_sizes.value(0).toLongLong());
        emit signalMessageOnlyON(tr("Mise à jour des médias. Veuillez patienter s.v.p..."), 0, 0, false, true);
        m_step = 15;
        break;
    }
    case 15:
        // The download checks the medium against its index checksum itself.
        if (fetch(m_work + m_folder, m_name, m_folder, m_sum))
            m_step = 16;
        break;
    case 16:
        if (m_paths.isEmpty()) {
            m_step = 17;
            break;
        }
        m_paths.removeFirst();
        if (!m_sums.isEmpty())
            m_sums.removeFirst();
        if (!m_sizes.isEmpty())
            m_sizes.removeFirst();
        m_step = 14;
        break;
    case 17:
    case 18:
    case 19:
        if (m_step == 17)
            emit signalMessageOnlyOFF();
        // Never on a keep list that does not come from a downloaded index.
        if (m_indexRead)
            m_media->RemoveLocalFile(m_step == 17 ? QStringLiteral("IMAGE") : m_step == 18 ? QStringLiteral("VIDEO")
                                                                                           : QStringLiteral("TEXT"),
                                     m_kept);
        ++m_step;
        break;
    case 20:
        emit signalMessageOnlyON(tr("Mise à jour des médias. Veuillez patienter s.v.p..."), 0, 0, false, false);
        m_api->setDoneFlag(11, false);
        emit SignalUpdateMediaFile();
        m_step = 21;
        break;
    case 21:
        if (m_api->doneFlag(11))
            m_step = 22;
        break;
    case 22:
        applyRights();
        break;
    case 23:
        if (m_api->doneFlag(4) || m_timeout.expired())
            m_step = 24;
        break;
    case 24:
        if (m_media->checkCreateFolderFtp())
            m_step = 25;
        break;
    case 25: {
        // The rights are read by now: only an administrator's login settles
        // the rows of the login file this console keeps.
        tellRestore();
        if (m_administrator) {
            settleKeptRows(true);
            forgetNewUsersNeverSent();
        }
        settleRevertedMedia();
        if (const QString damaged = m_revisions->takeKeptFileError(); !damaged.isEmpty())
            m_dialogs->message(tr("Déploiement"), damaged, false);
        // Shown (and the page opened) only once the login has decided.
        emit signalAdministration(m_administrator);
        emit SignalUserLogin(m_user, m_userType);
        emit signalUpdateMedia();
        if (m_leftoverPending) {
            m_leftoverPending = false;
            m_publishingLeftover = true;
            emit signalLeftoverMedia(m_leftover[0], m_leftover[1], m_leftover[2], m_leftover[3], m_leftover[4],
                                     m_leftover[5], true);
        }
        m_step = 26;
        break;
    }
    default:
        m_timer->stop();
        emit signalMessageOnlyOFF();
        emit signalMessageSimpleOFF();
        m_step = 0;
        emit signalFinished();
        {
            MachineResult result(MachineResult::Login, MachineResult::Done);
            result.rows << m_user;
            emit signalResult(result);
        }
        // The boxes this console deployed, checked behind the opened panel:
        // a box whose files another console replaced since is told at the end.
        m_boxCheck->setWorkFolder(m_work);
        m_boxCheck->start();
        m_catchUp->start();
        break;
    }
}
