#include "AccountDeployment.h"

#include "Checksum.h"
#include "ClassLog.h"
#include "ClassParam.h"
#include "FetchedFileCheck.h"
#include "HttpFileApi.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "ListTransfers.h"
#include "LocalWriteError.h"
#include "LoginFileOrigin.h"
#include "LoginFileStates.h"
#include "LoginRows.h"
#include "OperationJournal.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"
#include "SentMediaRecords.h"
#include "StepDriver.h"
#include "TransferLists.h"
#include "TransferPaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The login file went up, but its read-back (`why` it failed) could not
// confirm the change.
QString unverifiedText(const QString &why)
{
    return AccountDeployment::tr("Le fichier LoginCrypt.orvex a été envoyé, mais %1: la modification de "
                                 "l'administration n'a pas pu être vérifiée. Elle le sera à la prochaine connexion.")
        .arg(why);
}

} // namespace

AccountDeployment::AccountDeployment(HttpFileApi *api, ListTransfers *lists, RevisionCounters *revisions,
                                     ClassParam *login, QTimer *timer, QObject *parent)
    : JournalDeployment(api, lists, timer, parent)
    , m_revisions(revisions)
    , m_login(login)
{
}

AccountDeployment::~AccountDeployment()
{
    waitForWorker();
}

QString AccountDeployment::loginChangedText()
{
    return tr("Le fichier des utilisateurs a été modifié par un autre poste; les données ont été "
              "rechargées, refaites vos modifications.");
}

QString AccountDeployment::loginNotStoredText()
{
    return unverifiedText(tr("sa relecture montre encore le fichier d'avant l'envoi"));
}

QString AccountDeployment::loginReplacedText()
{
    return tr("Le fichier LoginCrypt.orvex du serveur a été remplacé par celui d'un autre poste pendant "
              "l'envoi: la modification de l'administration n'y figure pas, elle reste à envoyer.");
}

QString AccountDeployment::loginUncheckedText()
{
    return unverifiedText(tr("le serveur n'a pas répondu à sa relecture"));
}

QString AccountDeployment::loginDamagedText()
{
    return unverifiedText(tr("la réponse du serveur à sa relecture était endommagée"));
}

QString AccountDeployment::loginOtherCopyText()
{
    return unverifiedText(
        tr("sa relecture a reçu une autre copie (celle d'un autre compte ou une copie plus ancienne)"));
}

QString AccountDeployment::serverLoginUnreadableText()
{
    return tr("Le fichier LoginCrypt.orvex du serveur n'a pas pu être lu (réponse endommagée): rien n'a été "
              "envoyé, vos modifications sont gardées. Validez à nouveau la page Administration pour les envoyer.");
}

QString AccountDeployment::serverLoginOtherAccountText()
{
    return tr("Le fichier LoginCrypt.orvex reçu du serveur n'est pas celui de ce compte (il n'a aucun de ses "
              "utilisateurs ni de ses écrans):\nrien n'a été envoyé, vos modifications sont gardées. Validez à nouveau "
              "la page Administration pour les envoyer.");
}

bool AccountDeployment::loginFileWhole(const QString &path)
{
    if (QFileInfo(path).size() <= 0)
        return false;
    ClassParam check;
    const QString password = check.getParamCrypt(path, QStringLiteral("MOTDEPASSE"), 1);
    return password != QLatin1String("NULL") && password != QLatin1String("FileError")
        && password != QLatin1String("PB_OPEN");
}

bool AccountDeployment::CreateFilePlaylist(const QString &work, const QString &name, QString *error)
{
    QFile file(work + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = QObject::tr("Impossible de créer le fichier %1: %2.").arg(file.fileName(), file.errorString());
        return false;
    }
    return true;
}

void AccountDeployment::start(int status)
{
    m_playlists = status == 1;
    m_loginRounds = 0;
    m_loginResent = false;
    m_olderReading = false;
    m_lostRows.clear();
    m_step = Begin;
    m_driver->start();
}

void AccountDeployment::folderOperationEnded()
{
    // Idle: a single step would leave the buttons off for good.
    if (m_timer->isActive())
        slotProcessDeployLogin();
}

void AccountDeployment::sequenceFailed()
{
    if (running())
        end();
}

void AccountDeployment::finish(MachineResult::Reason reason)
{
    m_reason = reason;
    finish();
}

void AccountDeployment::finish()
{
    const bool done = m_step == Done;
    const MachineResult::Reason reason = m_reason;
    m_reason = MachineResult::NoReason;
    QFile::remove(serverBeforePath());
    emit signalDeployBox(QString());
    emit signalMessageOnlyOFF();
    m_step = Begin;
    m_driver->stop();
    ended(MachineResult::AccountDeploy, done, reason);
}

void AccountDeployment::stoppedAt(MachineResult *failure) const
{
    if (m_step == LoginFetchStart || m_step == LoginFetch || m_step == LoginFetchAgain) {
        failure->reason = MachineResult::LoginNotWrittenBefore;
    } else if (m_step >= ReadBackStart && m_step <= ReadBackSettle) {
        failure->reason = MachineResult::LoginNotWrittenReading;
    } else if (m_step >= Playlists) {
        failure->reason = MachineResult::PlaylistsNotWritten;
        failure->boxes = QStringList{m_serials.value(0)};
    } else {
        JournalDeployment::stoppedAt(failure);
    }
}

bool AccountDeployment::writeMergeCopy(const QString &journal, const QString &copy, QString *why)
{
    m_rowsBefore = SentMediaRecords::permissions(fetchedPath());
    // Kept records the fetched index lost go first, in their order.
    const QList<QStringList> again = SentMediaRecords::adminNotShown(
        fetchedPath(), SentMediaRecords::records(m_work, SentMediaRecords::Admin));
    QFile::remove(copy);
    // This desk's media records not merged yet were made before these
    // renames and removals: merged after them, they must grant the names
    // the index then holds, as this desk's own index shows them.
    const QString media = m_work + QLatin1String("TEMP/INFOMEDIA.orvex");
    if (QFile::exists(media)) {
        const QList<QStringList> records = OperationJournal::records(media);
        const QList<QStringList> followed =
            SentMediaRecords::followAdmin(records, OperationJournal::records(journal));
        if (followed != records && !OperationJournal::rewrite(media, followed, why))
            return false;
    }
    if (again.isEmpty())
        return JournalDeployment::writeMergeCopy(journal, copy, why);
    logLine(QStringLiteral("MEDIA.orvex: %1 administration record(s) merged again").arg(again.size()));
    return OperationJournal::appendAll(copy, again + OperationJournal::records(journal), why);
}

bool AccountDeployment::settleJournal(const QString &journal, QString *file, QString *why)
{
    // What went up waits until a later fetch of the index shows it. Written
    // first: the journal keeps the records until this is on disk.
    // Kept by the categories of each file they changed, seen once the
    // read-back showed them.
    if (!SentMediaRecords::keepAdmin(m_work, m_rowsBefore, indexPath(), !readBackUnchecked(), why)) {
        *file = SentMediaRecords::path(m_work);
        return false;
    }
    return JournalDeployment::settleJournal(journal, file, why);
}

bool AccountDeployment::mergeKept(QString *why)
{
    // Categories this console changed that the fetched index lost before
    // they were seen there go again.
    const QHash<QString, QString> again = SentMediaRecords::adminToSendAgain(m_work, fetchedPath());
    if (!again.isEmpty())
        logLine(QStringLiteral("MEDIA.orvex: categories of %1 file(s) set again").arg(again.size()));
    return SentMediaRecords::setPermissions(indexPath(), again, why);
}

void AccountDeployment::readBackLogin()
{
    if (!fetchFile(QStringLiteral("LoginCrypt.orvex")))
        return;
    const QString fetched = m_work + QLatin1String("TEMP/LoginCrypt.orvex");
    const bool missing = m_api->lastDownloadMissing();
    // Refused by the transfer's own check of a fetched file.
    const bool refused = m_api->lastDownloadDamaged();
    const bool answered =
        missing || refused || (m_api->lastSucceeded(HttpFileApi::OpDownload) && QFileInfo::exists(fetched));
    const QByteArray now = missing || refused || !answered ? QByteArray() : contentOf(fetched);
    // A proxy's page or a cut copy in the file's place: the server's answer,
    // not its file, is at fault; it is read again like a read with no answer.
    const bool damaged = refused || (answered && !missing && now != m_loginSent && !loginFileWhole(fetched));
    // Another account's file, or a copy older than the one fetched before the
    // upload: what answered is not the server's file now; read again.
    const QString foreign = answered && !missing && !damaged && now != m_loginSent
        ? LoginFileOrigin::refusal(fetched, loginPath(), serverBeforePath(), loginPath())
        : QString();
    if (!answered || damaged || !foreign.isEmpty()) {
        QFile::remove(fetched);
        if (damaged && brokenCopy(refused, fetched))
            ++m_loginBrokenReads;
        m_loginReadBack.failed();
        const QString why = !foreign.isEmpty() ? foreign
            : damaged                          ? QStringLiteral("réponse endommagée")
                                               : QStringLiteral("pas de réponse");
        if (m_loginReadBack.result() != ::ReadBack::Unchecked) {
            logLine(QStringLiteral("LoginCrypt.orvex relu: %1, nouvel essai").arg(why));
            m_step = ReadBackSettle; // the next try comes after ReadBack's wait
            return;
        }
        if (m_loginBrokenReads >= ::ReadBack::Tries && resendBrokenLogin())
            return;
        // Sent, but whether the server holds it is not known: it stays to be
        // checked, and a new user's password waits for that check.
        logLine(QStringLiteral("LoginCrypt.orvex relu: %1, non vérifié").arg(why));
        // It may have landed: the server's rows as before them are no
        // longer taken as "never arrived" without a question.
        if (QString kept; !KeptLoginRows::markUnchecked(m_work, &kept))
            logLine(keptPath() + QLatin1String(": ") + kept);
        m_loginUnchecked =
            QString::fromLatin1(QCryptographicHash::hash(m_loginSent, QCryptographicHash::Md5).toHex().toUpper());
        m_driver->stop();
        finish(!foreign.isEmpty() ? MachineResult::LoginOtherCopy
               : damaged          ? MachineResult::LoginDamaged
                                  : MachineResult::LoginUnchecked);
        return;
    }
    // The copy from before the upload (none when the server had none).
    const bool unchanged = QFileInfo::exists(serverBeforePath()) ? !missing && now == contentOf(serverBeforePath())
                                                                 : missing;
    // The whole file as sent; or another console's whole file, with every
    // row this console keeps, or with them put back and sent again.
    const RowsCheck rows = now == m_loginSent ? RowsShown : unchanged ? RowsNotShown : checkKeptRows(fetched);
    if (rows == RowsShown) {
        m_loginReadBack.shown(true);
        // Seen twice: another console's change of these rows since is its own.
        if (QString why; m_loginReadBack.result() != ::ReadBack::Pending && !KeptLoginRows::markSeen(m_work, fetched, &why))
            logLine(keptPath() + QLatin1String(": ") + why);
    }
    QFile::remove(fetched);
    if (rows == RowsEnded)
        return;
    if (rows == RowsPutBack) {
        m_step = PutLogin;
        return;
    }
    if (rows == RowsShown) {
        m_loginBrokenReads = 0;
        if (m_loginReadBack.result() == ::ReadBack::Pending) {
            m_step = ReadBackSettle;
            return;
        }
        QFile::remove(serverBeforePath());
        m_loginUnchecked.clear();
        m_serverBroken = false;
        // The newest state of the file this console saw on the server.
        if (QString why; !LoginFileStates::record(m_work, m_api->accountFolder(), m_loginSent, &why))
            logLine(LoginFileStates::path(m_work) + QLatin1String(": ") + why);
        m_loginReference =
            QString::fromLatin1(QCryptographicHash::hash(m_loginSent, QCryptographicHash::Md5).toHex().toUpper());
        // The next edit of the page starts from what the server now holds.
        if (QFileInfo::exists(basePath()))
            keepLoginBase();
        emit signalLoginStored(m_loginReference);
        tellLostRows();
        m_step = IndexFetch;
        return;
    }
    m_loginReadBack.shown(false);
    if (unchanged) {
        // The copy from before the upload: the server kept it, or a cache or
        // a lagging replica answered for it. The change may have landed: it
        // is not sent again unasked (another console may remove it on
        // purpose meanwhile), it is checked at the next login.
        logLine(QStringLiteral("LoginCrypt.orvex relu: le fichier d'avant l'envoi, non vérifié"));
        if (QString kept; !KeptLoginRows::markUnchecked(m_work, &kept))
            logLine(keptPath() + QLatin1String(": ") + kept);
        m_loginUnchecked =
            QString::fromLatin1(QCryptographicHash::hash(m_loginSent, QCryptographicHash::Md5).toHex().toUpper());
    } else {
        logLine(QStringLiteral("LoginCrypt.orvex relu: remplacé par un autre envoi"));
    }
    m_driver->stop();
    finish(unchanged ? MachineResult::LoginNotStored : MachineResult::LoginReplaced);
    tellLostRows();
}

bool AccountDeployment::brokenCopy(bool refused, const QString &fetched) const
{
    // A login file altered or cut (not a page in its place): what the server
    // holds may be broken.
    if (refused)
        return m_api->lastFailure(HttpFileApi::OpDownload).contains(FetchedFileCheck::brokenFingerprint());
    return QFileInfo::exists(fetched) && !loginFileWhole(fetched);
}

bool AccountDeployment::resendBrokenLogin()
{
    // Three reads showed a broken copy: the server holds a broken file,
    // which stops every login of the account. This console sent the good
    // one just now: it goes once more (with the rows it keeps).
    if (!m_loginResent) {
        m_loginResent = true;
        logLine(QStringLiteral("LoginCrypt.orvex relu: copie endommagée sur le serveur, renvoyé"));
        m_step = PutLogin;
        return true;
    }
    logLine(QStringLiteral("LoginCrypt.orvex relu: copie endommagée sur le serveur après un nouvel envoi"));
    m_serverBroken = true;
    m_loginUnchecked =
        QString::fromLatin1(QCryptographicHash::hash(m_loginSent, QCryptographicHash::Md5).toHex().toUpper());
    m_driver->stop();
    finish(MachineResult::LoginStillBroken);
    return true;
}

QString AccountDeployment::loginStillBrokenText()
{
    return tr("Le fichier LoginCrypt.orvex du serveur est endommagé: il a été renvoyé, mais sa relecture le montre "
              "encore endommagé. Les connexions au compte sont refusées tant qu'il l'est: validez à nouveau la page "
              "Administration pour le renvoyer.");
}

QString AccountDeployment::keptPath() const
{
    return KeptLoginRows::path(m_work);
}

void AccountDeployment::keepLoginBase()
{
    QFile::remove(basePath());
    if (QFile::copy(loginPath(), basePath()))
        m_loginBase = CalculChecksum(basePath());
    else
        m_loginBase = CalculChecksum(loginPath());
}

void AccountDeployment::pageSaved()
{
    m_pageEdit = CalculChecksum(loginPath());
}

bool AccountDeployment::followPage(KeptChanges &kept, LoginRows *base) const
{
    LoginRows shown;
    LoginRows edited;
    // Written since by anything else (a login, another procedure): not the
    // page's edit, its rows are left as kept.
    if (m_pageEdit.isEmpty() || !QFileInfo::exists(basePath()) || CalculChecksum(basePath()) != m_loginBase
        || CalculChecksum(loginPath()) != m_pageEdit || !shown.read(basePath()) || !edited.read(loginPath()))
        return false;
    const LoginRows onServer = KeptLoginRows::followPage(kept, shown, edited);
    if (base)
        *base = onServer;
    return true;
}

bool AccountDeployment::keepsRows() const
{
    KeptChanges kept(keptPath());
    return kept.load() && !kept.changes(KeptChanges::LoginRow).isEmpty();
}

bool AccountDeployment::keepEditedRows(const QString &fetched)
{
    LoginRows base;
    LoginRows edited;
    LoginRows server;
    if (!QFileInfo::exists(basePath()) || CalculChecksum(basePath()) != m_loginBase || !base.read(basePath())
        || !edited.read(loginPath()) || (!fetched.isEmpty() && !server.read(fetched)))
        return false;
    // The users' access as the server names the categories: a grant made
    // here by the old name of a category another desk renamed meanwhile
    // grants it under its new name.
    KeptChanges kept(keptPath());
    QString why;
    kept.load(&why);
    // The kept rows the page showed are its to change again: its other
    // changes were made on the server's rows under them.
    followPage(kept, &base);
    if (!fetched.isEmpty())
        KeptLoginRows::followRenames(&base, &edited, server);
    if (!fetched.isEmpty())
        KeptLoginRows::followRenames(kept, base, server);
    KeptLoginRows::record(kept, base, edited);
    if (!kept.save(&why)) {
        writeFailed(keptPath(), why);
        return false;
    }
    return true;
}

bool AccountDeployment::keepSentRows(bool page)
{
    LoginRows before;
    LoginRows sent;
    if (QFileInfo::exists(serverBeforePath()) && !before.read(serverBeforePath())) {
        writeFailed(serverBeforePath(), tr("fichier illisible"));
        return false;
    }
    if (!sent.read(loginPath())) {
        writeFailed(loginPath(), tr("fichier illisible"));
        return false;
    }
    KeptChanges kept(keptPath());
    QString why;
    // A damaged record is copied aside and told: what could be read stays kept.
    if (!kept.load(&why))
        emit signalInformation(tr("Administration"), why);
    // A kept row the page showed and set back goes no more: the user's
    // last choice is what goes.
    if (page)
        followPage(kept);
    // A copy this console saw before a later one (a lagging replica or
    // cache, answered at every read): what it lacks of this console's own
    // stored changes is named as lost, no other console blamed.
    const bool older = QFileInfo::exists(serverBeforePath())
        && LoginFileStates::older(m_work, m_api->accountFolder(), contentOf(serverBeforePath()));
    const KeptLoginRows::Settled check = KeptLoginRows::settle(kept, before, older);
    m_lostRows << check.changed;
    // Lost on the server since they were sent (another console's late
    // upload, or one still held when this console was closed), or changed
    // by another console after they were seen there and put back as the
    // user chose: put back, unless this file changed the row again.
    QList<KeptChanges::Change> applied;
    for (const KeptChanges::Change &c : check.missing + answerReverted(kept, check.reverted, before, older)) {
        const QString local = sent.state(c.key);
        if (local == c.before && local.isNull() == c.before.isNull()) {
            sent.setState(c.key, c.after);
            applied << c;
        }
    }
    // A category renamed here takes the access another desk granted to its old name meanwhile.
    KeptLoginRows::carryRenames(applied, &sent);
    const bool putBack = !applied.isEmpty();
    if (putBack && !sent.write(loginPath(), &why)) {
        writeFailed(loginPath(), why);
        return false;
    }
    if (putBack)
        sent.read(loginPath());
    KeptLoginRows::record(kept, before, sent);
    if (!kept.save(&why)) {
        writeFailed(keptPath(), why);
        return false;
    }
    return true;
}

AccountDeployment::RowsCheck AccountDeployment::checkKeptRows(const QString &fetched)
{
    KeptChanges kept(keptPath());
    LoginRows server;
    if (!kept.load() || !server.read(fetched))
        return RowsNotShown;
    const bool older = LoginFileStates::older(m_work, m_api->accountFolder(), contentOf(fetched));
    const KeptLoginRows::Settled check = KeptLoginRows::settle(kept, server, older);
    m_lostRows << check.changed;
    const QList<KeptChanges::Change> again = check.missing + answerReverted(kept, check.reverted, server, older);
    QString why;
    if (!kept.save(&why)) {
        writeFailed(keptPath(), why);
        return RowsEnded;
    }
    if (again.isEmpty())
        return RowsShown;
    if (++m_loginRounds >= MergeRounds)
        return RowsNotShown;
    // Put back on the server's file: that file is now the one this console
    // sends, and the copy it replaces on the server.
    for (const KeptChanges::Change &c : again)
        server.setState(c.key, c.after);
    KeptLoginRows::carryRenames(again, &server);
    const QString merged = m_work + QLatin1String("TEMP/LoginCrypt-fusion.orvex");
    QFile::remove(merged);
    if (!LocalWriteError::copy(fetched, serverBeforePath(), &why)) {
        writeFailed(serverBeforePath(), why);
        return RowsEnded;
    }
    if (!LocalWriteError::copy(fetched, merged, &why) || !server.write(merged, &why)
        || !LocalWriteError::copy(merged, loginPath(), &why)) {
        QFile::remove(merged);
        writeFailed(loginPath(), why);
        return RowsEnded;
    }
    QFile::remove(merged);
    logLine(QStringLiteral("LoginCrypt.orvex relu: remplacé par un autre envoi, %1 ligne(s) remise(s)")
                .arg(again.size()));
    return RowsPutBack;
}

QList<KeptChanges::Change> AccountDeployment::answerReverted(KeptChanges &kept,
                                                            const QList<KeptChanges::Change> &reverted,
                                                            const LoginRows &server, bool older)
{
    if (reverted.isEmpty())
        return {};
    // Named once, with the choice the login offers; settled either way,
    // with when this console last saw the server's file.
    LoginRows seen;
    const QDateTime seenAt = LoginFileStates::lastSeen(m_work, m_api->accountFolder(), &seen);
    const bool putBack =
        m_revisions->ask(KeptLoginRows::revertedQuestion(reverted, server, older, &seen, seenAt));
    logLine(QStringLiteral("LoginCrypt.orvex: %1 ligne(s) modifiée(s) par un autre poste, %2")
                .arg(reverted.size())
                .arg(putBack ? QStringLiteral("remises") : QStringLiteral("gardées")));
    return KeptLoginRows::answerReverted(kept, reverted, server, putBack);
}

bool AccountDeployment::olderAnswer(const QString &fetched)
{
    QStringList rows;
    if (!LoginFileStates::olderThanSeen(m_work, m_api->accountFolder(), fetched, &rows)) {
        m_olderReading = false;
        return false;
    }
    if (!m_olderReading)
        m_olderReads.start(-1, 1);
    m_olderReading = true;
    m_olderReads.failed();
    if (m_olderReads.result() == ::ReadBack::Pending)
        return true;
    // The same at every read: taken as the server's file, as a login takes
    // it (a change undone on purpose by another console writes the same
    // bytes again, and nothing tells the two apart).
    logLine(QStringLiteral("LoginCrypt.orvex du serveur: copie plus ancienne à chaque lecture (%1), prise")
                .arg(rows.join(QLatin1String(", "))));
    m_olderReading = false;
    return false;
}

void AccountDeployment::tellLostRows()
{
    if (m_lostRows.isEmpty())
        return;
    const QString text = lostRowsText(m_lostRows);
    m_lostRows.clear();
    emit signalInformation(tr("Administration"), text);
}

QString AccountDeployment::lostRowsText(const QStringList &lost)
{
    return tr("Ces modifications de l'administration n'ont pas pu être gardées: %1.")
        .arg(SentBoxesCheck::fewRows(lost));
}

void AccountDeployment::slotProcessDeployLogin()
{
    m_driver->run(
        [this] {
            if (!mustWait())
                runStep();
        },
        [this] { return m_step; });
}

void AccountDeployment::runStep()
{
    logLine(QStringLiteral("indiceDeployLogin=") + QString::number(m_step));
    static const IndexSteps indexSteps{IndexFetch, Merge, CheckBeforeUpload, PutIndex, IndexReadBack, Playlists};
    if (indexStep(indexSteps, QStringLiteral("INFOADMIN.orvex"), "timerDeployLogin"))
        return;
    switch (m_step) {
    case Begin:
        m_step = Announce;
        break;
    case Announce:
        emit signalBegin();
        emit signalMessageOnlyON(tr("Connexion en cours..."), 0, 0, false, true);
        m_step = CheckLogin;
        break;
    case CheckLogin: {
        // An empty or damaged login file on the server stops every login of
        // the account: it never leaves.
        ClassParam check;
        const QString password =
            check.getParamCrypt(m_work + QLatin1String("LoginCrypt.orvex"), QStringLiteral("MOTDEPASSE"), 1);
        if (password == QLatin1String("NULL") || password == QLatin1String("FileError")
            || password == QLatin1String("PB_OPEN")) {
            logLine(QStringLiteral("LoginCrypt.orvex non envoyé: ") + password);
            finish(MachineResult::LoginFileEmpty);
            break;
        }
        m_api->lists()->clearTransferFiles();
        m_lists->setFolder(QString());
        m_revisions->AjouteIDfileMedia();
        m_step = LoginFetchStart;
        break;
    }
    case LoginFetchStart:
        // Another administrator's save must not be overwritten unseen.
        QFile::remove(m_work + QLatin1String("TEMP/LoginCrypt.orvex"));
        m_step = LoginFetch;
        break;
    case LoginFetch: {
        if (!fetchFile(QStringLiteral("LoginCrypt.orvex")))
            break;
        const QString fetched = m_work + QLatin1String("TEMP/LoginCrypt.orvex");
        QFile::remove(serverBeforePath());
        if (m_api->lastDownloadMissing()) {
            if (keepSentRows(true))
                m_step = PutLogin;
        } else if (!m_api->lastDownloadDamaged()
                   && (!m_api->lastSucceeded(HttpFileApi::OpDownload) || !QFileInfo::exists(fetched))) {
            connectionFailed(LoginFetchErrorCode);
        } else if (const QString foreign = m_api->lastDownloadDamaged()
                       ? QString()
                       : LoginFileOrigin::refusal(fetched, loginPath());
                   m_serverBroken && foreign.isEmpty() && brokenCopy(m_api->lastDownloadDamaged(), fetched)) {
            // This console saw the server keep its file broken after sending
            // it twice: its own good copy puts it back, the rows it keeps
            // staying kept as they are.
            logLine(QStringLiteral("LoginCrypt.orvex du serveur endommagé: remis par la copie de ce poste"));
            m_step = PutLogin;
        } else if (m_api->lastDownloadDamaged() || !loginFileWhole(fetched) || !foreign.isEmpty()) {
            // A page, a cut copy or another account's file in the file's place
            // never replaces the local file nor takes the edit: it stays to be sent.
            logLine(QStringLiteral("LoginCrypt.orvex du serveur illisible%1: rien n'est envoyé, rien n'est rechargé")
                        .arg(foreign.isEmpty() ? QString() : QStringLiteral(" (") + foreign + QLatin1Char(')')));
            // Still this console's change to this account: its rows are kept
            // as a sent change's are, so a later save or login whose fetch
            // is this account's file sends them, never parks them unsent.
            keepEditedRows(QString());
            if (running()) {
                m_driver->stop();
                // Another account's file is told for what it is.
                finish(foreign.isEmpty() ? MachineResult::ServerLoginUnreadable
                                         : MachineResult::ServerLoginOtherAccount);
            }
        } else if (olderAnswer(fetched)) {
            // A state this console saw before a later one: a lagging replica
            // or a cache may answer it. Read again after a wait.
            logLine(QStringLiteral("LoginCrypt.orvex du serveur: copie plus ancienne que la dernière vue, "
                                   "nouvel essai"));
            m_step = LoginFetchAgain;
        } else if (const QString md5 = CalculChecksum(fetched); m_loginReference.isEmpty() || md5 == m_loginReference
                   || md5 == m_loginBase || md5 == m_loginUnchecked) {
            // Kept: a read-back equal to it tells an upload the server did not store.
            QFile::rename(fetched, serverBeforePath());
            if (keepSentRows(true))
                m_step = PutLogin;
        } else if (const bool edited = keepEditedRows(fetched); running() && (edited || keepsRows())) {
            // Another console's save came in between: this page's edit goes
            // on the server's copy, as rows, with the rows kept from before.
            if (QString why; !LocalWriteError::copy(fetched, loginPath(), &why)) {
                writeFailed(loginPath(), why);
            } else {
                logLine(QStringLiteral("LoginCrypt.orvex modifié sur le serveur: modification reportée sur sa copie"));
                QFile::rename(fetched, serverBeforePath());
                if (keepSentRows(false))
                    m_step = PutLogin;
            }
        } else if (QString why; running() && !LocalWriteError::copy(fetched, loginPath(), &why)) {
            // The local file is as it was: nothing was reloaded.
            writeFailed(loginPath(), why);
        } else if (running()) {
            m_loginReference = CalculChecksum(loginPath());
            logLine(QStringLiteral("LoginCrypt.orvex modifié sur le serveur: rien n'est envoyé, rechargé"));
            m_driver->stop();
            finish(MachineResult::LoginChanged);
            emit signalLoginChanged();
        }
        QFile::remove(fetched);
        break;
    }
    case LoginFetchAgain:
        if (m_olderReads.wantsRead())
            m_step = LoginFetchStart;
        break;
    case PutLogin:
        if (m_lists->FtpPutOneFile(loginPath(), QStringLiteral("LoginCrypt.orvex"))) {
            logLine(QStringLiteral("FtpPutOneFile=ok"));
            m_loginSent = contentOf(loginPath());
            // Each read's tries share one bound, from the size sent.
            m_loginReadBack.start(m_api->deadline().ms(::ReadBack::capFor(m_loginSent.size())));
            m_loginBrokenReads = 0;
            m_step = ReadBackStart;
        }
        break;
    case ReadBackStart:
        QFile::remove(m_work + QLatin1String("TEMP/LoginCrypt.orvex"));
        // Taken by the fetch that the next step starts at once.
        m_api->setDownloadLimit(::ReadBack::capFor(m_loginSent.size()), m_loginReadBack.leftMs());
        m_step = ReadBack;
        break;
    case ReadBack:
        readBackLogin();
        break;
    case ReadBackSettle:
        // Another console's upload that started earlier may land late.
        if (m_loginReadBack.wantsRead())
            m_step = ReadBackStart;
        break;
    case Playlists:
        m_step = m_playlists ? ReadPlaylists : Done;
        break;
    case ReadPlaylists: {
        m_login->getParamCrypt(m_work + QLatin1String("LoginCrypt.orvex"), QStringList{QStringLiteral("ALL")}, 0);
        const QString serials = m_login->getInfoBalise(QStringLiteral("PLAYERLIST"));
        const QString rows = m_login->getInfoBalise(QStringLiteral("PLAYERLISTTOPLAYLIST"));
        m_serials = serials == QLatin1String("NULL") || serials.isEmpty() ? QStringList() : serials.split(QLatin1Char('|'));
        m_rows = rows == QLatin1String("NULL") ? QStringList() : rows.split(QLatin1Char('|'));
        m_step = NextBox;
        break;
    }
    case NextBox:
        m_step = m_serials.isEmpty() ? Done : WritePlaylist;
        break;
    case WritePlaylist: {
        // A serial of the login file must name a folder of this account.
        if (!TransferPaths::isPlainName(m_serials.first())) {
            logLine(QStringLiteral("PLAYLIST.orvex non envoyé: ") + TransferPaths::refusedText(m_serials.first()));
            emit signalInformation(tr("Playlist"), TransferPaths::refusedText(m_serials.first()));
            m_step = BoxDone;
            break;
        }
        QString why;
        ClassParam playlist;
        const QString file = m_work + QLatin1String("TEMP/PLAYLIST.orvex");
        if (!CreateFilePlaylist(m_work, QStringLiteral("TEMP/PLAYLIST.orvex"), &why)
            || !playlist.setParamsCrypt(file, {{QStringLiteral("PLAYLIST"), playlistValue(m_rows.value(0))}}, &why)) {
            // Never send the previous box's playlists to this one.
            writeFailed(file, why);
            break;
        }
        m_step = BoxFolder;
        break;
    }
    case BoxFolder:
        emit signalDeployBox(m_serials.first());
        m_lists->setFolder(m_serials.first());
        m_step = PutPlaylist;
        break;
    case PutPlaylist:
        if (m_lists->FtpPutOneFile(m_work + QLatin1String("TEMP/PLAYLIST.orvex"), QStringLiteral("PLAYLIST.orvex")))
            m_step = BoxDone;
        break;
    case BoxDone:
        m_serials.removeFirst();
        if (!m_rows.isEmpty())
            m_rows.removeFirst();
        m_step = NextBox;
        break;
    default:
        // Only the normal end gets here: a failed transfer or merge ends
        // the machine through finish() alone.
        emit signalDeployed(m_playlists ? 1 : 0);
        finish();
        break;
    }
}
