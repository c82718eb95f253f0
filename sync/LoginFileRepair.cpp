/*
 * Keeps a copy of the account's login file whenever a whole one is read, and puts that copy back
 * when the server's file is damaged. keep() and goodCopy() maintain the copy and its JSON record,
 * which holds the folder, md5, checked flag and date; the text builders word the question and the
 * reports. start() or resume() sets m_step, and the caller keeps calling step() as transfer flags
 * change. The steps read the server file until its damage is shown (10, 11) and read the mark (20,
 * 21). They then upload the copy (12, 1), read it back (2, 3), read the mark again (5) and upload
 * a new mark (4). A pending file written before the upload lets an interrupted put-back be
 * resumed, and fail() ends any step with m_step 0.
 */
#include "LoginFileRepair.h"

#include "AccountDeployment.h"
#include "ClassLog.h"
#include "FetchedFileCheck.h"
#include "FileReplace.h"
#include "HttpFileApi.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "LocalWriteError.h"
#include "LoginFileOrigin.h"
#include "LoginFileStates.h"
#include "LoginRows.h"
#include "TransferSlots.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kName = QStringLiteral("LoginCrypt.orvex");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString md5(const QByteArray &bytes)
{
    // Lower-case hex text, compared as text with the record, the pending file and the marks.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QJsonObject record(const QString &work)
{
    // A missing or invalid record gives an empty object, whose values read as empty strings that
    // match no folder or md5.
    return QJsonDocument::fromJson(contentOf(LoginFileRepair::recordPath(work))).object();
}

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

const QString kWhen = QStringLiteral("dd/MM/yyyy hh:mm");

// The first rows of a list, one a line, and how many more: a question
// stays within the screen.
QStringList listed(const QStringList &rows)
{
    constexpr int kShown = 8;
    // Up to nine rows are shown in full; twelve rows give the first eight plus "et 4 autres", so
    // no "1 more" line ever replaces a single row.
    if (rows.size() <= kShown + 1)
        return rows;
    return rows.mid(0, kShown)
        << QCoreApplication::translate("LoginFileRepair", "et %1 autres").arg(rows.size() - kShown);
}

bool sameState(const QString &a, const QString &b)
{
    // QString equality treats a null and an empty string as equal. Here null means the row is
    // absent and empty means present with no content, so both checks are needed.
    return a == b && a.isNull() == b.isNull();
}

bool isUser(const QString &key)
{
    return key.startsWith(QLatin1String("USERLIST:"));
}

// The fields of a row that differ between two of its states, as named.
QStringList fieldsApart(const QString &key, const QString &a, const QString &b)
{
    QHash<QString, QString> left;
    for (const auto &f : LoginRows::fields(key, a))
        left.insert(f.first, f.second);
    QHash<QString, QString> right;
    for (const auto &f : LoginRows::fields(key, b))
        right.insert(f.first, f.second);
    QStringList names;
    // Field names from both states are sorted and deduplicated; a field missing on one side
    // compares as an empty value, and unnamed fields are skipped.
    QStringList keys = left.keys() + right.keys();
    keys.sort();
    keys.removeDuplicates();
    for (const QString &field : keys) {
        if (!field.isEmpty() && left.value(field) != right.value(field))
            names << LoginRows::fieldName(field);
    }
    return names;
}

} // namespace

QString LoginFileRepair::copyPath(const QString &work)
{
    return work + QLatin1String("TEMP/KEPT-LoginCrypt-copie.orvex");
}

QString LoginFileRepair::recordPath(const QString &work)
{
    return work + QLatin1String("TEMP/KEPT-LoginCrypt-copie.json");
}

QString LoginFileRepair::readPath() const
{
    return m_work + QLatin1String("TEMP/LoginCrypt-remis.orvex");
}

bool LoginFileRepair::keep(const QString &work, const QString &folder, QString *why)
{
    const QString login = work + kName;
    const QByteArray bytes = contentOf(login);
    // Returns true here, keeping nothing, for a file that is cut or has no main user's password.
    if (!AccountDeployment::loginFileWhole(login) || LoginFileOrigin::account(login).isEmpty())
        return true; // nothing worth keeping
    // The copy this console holds of the folder's file: what is kept now
    // must be a later state of it, or it is another account's answer.
    const QString earlier = goodCopy(work, folder);
    // Only checked against an existing good copy: a first copy has nothing to compare with.
    if (!earlier.isEmpty() && !LoginFileOrigin::sameAccount(login, earlier)) {
        if (why)
            *why = QStringLiteral("fichier d'un autre compte, la copie gardée reste");
        return false;
    }
    QJsonObject kept = record(work);
    // Same folder, same md5 and the copy on disk identical: nothing is rewritten, at most the
    // checked flag.
    if (kept.value(QStringLiteral("folder")).toString() == folder && kept.value(QStringLiteral("md5")).toString() == md5(bytes)
        && contentOf(copyPath(work)) == bytes) {
        if (checked(work))
            return true;
        // The same file read again at a later login.
        kept.insert(QStringLiteral("checked"), true);
        return FileReplace::write(recordPath(work), QJsonDocument(kept).toJson(QJsonDocument::Compact), why);
    }
    // The copy first, its record after: a kill in between leaves a record
    // that does not match its copy, and no copy is offered.
    if (!LocalWriteError::copy(login, copyPath(work), why))
        return false;
    // The first copy of a folder's file is checked against nothing.
    const QJsonObject next{{QStringLiteral("folder"), folder},
                           {QStringLiteral("md5"), md5(bytes)},
                           {QStringLiteral("checked"), !earlier.isEmpty()},
                           {QStringLiteral("date"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
    return FileReplace::write(recordPath(work), QJsonDocument(next).toJson(QJsonDocument::Compact), why);
}

QString LoginFileRepair::goodCopy(const QString &work, const QString &folder)
{
    const QString copy = copyPath(work);
    const QJsonObject kept = record(work);
    // The record must name this folder and its md5 must match the copy's bytes, so a copy replaced
    // without its record, or a record without its copy, gives no copy.
    if (folder.isEmpty() || kept.value(QStringLiteral("folder")).toString() != folder
        || kept.value(QStringLiteral("md5")).toString() != md5(contentOf(copy)))
        return QString();
    if (!AccountDeployment::loginFileWhole(copy) || LoginFileOrigin::account(copy).isEmpty())
        return QString();
    // The base of this console's last save is the account's file too.
    const QString base = work + QLatin1String("TEMP/LoginCrypt-base.orvex");
    // Only applied when the base exists and names an account; an unreadable base does not refuse
    // the copy.
    if (QFileInfo::exists(base) && !LoginFileOrigin::account(base).isEmpty()
        && !LoginFileOrigin::sameAccount(copy, base))
        return QString();
    return copy;
}

QString LoginFileRepair::keptOn(const QString &work)
{
    const QDateTime when = QDateTime::fromString(record(work).value(QStringLiteral("date")).toString(), Qt::ISODate);
    // A record without a valid date gives an empty string.
    return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
}

QString LoginFileRepair::contentDate(const QString &work, const QString &folder)
{
    QDateTime when = QDateTime::fromString(record(work).value(QStringLiteral("date")).toString(), Qt::ISODate);
    const QDateTime seen = LoginFileStates::firstSeen(work, folder, contentOf(copyPath(work)));
    // Takes the earlier of the record's date and the first time this content was seen in the
    // folder, since the content may predate the moment it was kept.
    if (seen.isValid() && (!when.isValid() || seen < when))
        when = seen;
    return when.isValid() ? when.toString(kWhen) : QString();
}

QString LoginFileRepair::undoneText(const QString &work, const QString &folder)
{
    LoginRows copy;
    LoginRows latest;
    const QString seen = LoginFileStates::lastSeenPath(work, folder);
    // With no last-seen state the copy is compared with itself, so only the kept changes can make
    // a difference.
    if (!copy.read(copyPath(work)) || !latest.read(seen.isEmpty() ? copyPath(work) : seen))
        return QString();
    // The rows this console keeps to send go on what it saw last.
    KeptChanges kept(KeptLoginRows::path(work));
    kept.load();
    // Kept changes are laid over the latest state, so rows this console still means to send count
    // as present.
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow))
        latest.setState(c.key, c.after);
    QStringList keys = latest.keys() + copy.keys();
    keys.removeDuplicates();
    QStringList removed;
    QStringList back;
    QStringList setBack;
    for (const QString &key : keys) {
        const QString now = latest.state(key);
        const QString then = copy.state(key);
        // The main user's own keys are the same in every state of the file.
        if (!key.contains(QLatin1Char(':')) || sameState(now, then))
            continue;
        const QString row = LoginRows::rowName(key);
        // Absent from the copy means putting it back removes the row, absent from the latest state
        // means it returns, and present in both means some fields are reverted.
        if (then.isNull())
            removed << (isUser(key) ? tr("%1, qui ne pourra plus se connecter").arg(row) : row);
        else if (now.isNull())
            back << (isUser(key) ? tr("%1, qui pourra de nouveau se connecter, avec son ancien mot de passe").arg(row)
                                 : row);
        else
            setBack << tr("%1 (%2)").arg(row, fieldsApart(key, now, then).join(QLatin1String(", ")));
    }
    QStringList lines;
    // Removals first, then returns, then reverted fields, cut down by listed() to what fits the
    // screen.
    for (const QString &row : removed)
        lines << tr("- retire %1").arg(row);
    for (const QString &row : back)
        lines << tr("- rend %1").arg(row);
    for (const QString &row : setBack)
        lines << tr("- remet comme avant %1").arg(row);
    return listed(lines).join(QLatin1Char('\n'));
}

bool LoginFileRepair::checked(const QString &work)
{
    // Defaults to true when the record or its key is missing, so only an explicit false adds the
    // unverified-copy paragraph to the question.
    return record(work).value(QStringLiteral("checked")).toBool(true);
}

QString LoginFileRepair::questionText(const QString &contentDate, bool checked, const QString &undone)
{
    // `checked` false adds a paragraph, and an empty `undone` swaps the list for a sentence saying
    // nothing is removed or returned.
    return tr("Le fichier LoginCrypt.orvex de ce compte (ses utilisateurs, leurs mots de passe et leurs droits) est\n"
              "endommagé sur le serveur: aucune connexion au compte n'est possible tant qu'il n'est pas remis.\n"
              "Ce poste en garde une copie en bon état: son contenu est celui que le serveur montrait le %1.\n"
              "Les modifications faites depuis sur un autre poste n'y figurent pas.\n")
        .arg(contentDate)
        + (checked ? QString()
                   : tr("Cette copie a été prise à la première connexion de ce poste à ce compte:\nrien n'a permis "
                        "de vérifier qu'elle est bien celle de ce compte.\n"))
        + (undone.isEmpty()
               ? tr("Par rapport à ce que ce poste a vu en dernier sur le serveur, cette copie ne retire et ne rend "
                    "rien.\n")
               : tr("Par rapport à ce que ce poste a vu en dernier sur le serveur et aux modifications qu'il garde,\n"
                    "remettre cette copie:\n%1\n")
                     .arg(undone))
        + tr("Voulez-vous remettre cette copie sur le serveur?\n"
             "✓: la copie est remise sur le serveur et la connexion continue.\n"
             "Chaque utilisateur se connecte alors avec le mot de passe et les droits que lui donne la copie;\n"
             "chaque autre poste qui avait lu une version plus récente en est prévenu à sa prochaine connexion,\n"
             "avec le choix d'y remettre ses modifications.\n"
             "✗: rien n'est envoyé, le fichier reste endommagé et personne ne peut se connecter au compte.");
}

namespace {

QString unmarkedText(bool marked)
{
    // Empty when the mark was sent; otherwise a line saying other consoles will not be told.
    return marked ? QString()
                  : QLatin1Char('\n')
            + QCoreApplication::translate("LoginFileRepair", "La marque de cette remise n'a pas pu être envoyée: les "
                                                             "autres postes n'en seront pas prévenus.");
}

} // namespace

QString LoginFileRepair::repairedText(bool marked, bool overOther)
{
    // `overOther` adds the paragraph about replacing another console's simultaneous copy.
    return tr("Le fichier LoginCrypt.orvex du serveur a été remis à partir de la copie de ce poste.")
        + (overOther ? QLatin1Char('\n')
                   + tr("Un autre poste venait d'y remettre sa propre copie au même moment: la copie de ce poste l'a "
                        "remplacée.\nCe que la copie de l'autre poste avait de plus n'y est plus; l'autre poste en "
                        "est prévenu à sa prochaine connexion s'il avait vu une version plus récente.")
                     : QString())
        + unmarkedText(marked);
}

QString LoginFileRepair::sentUncheckedText(bool marked)
{
    return tr("La copie du fichier LoginCrypt.orvex de ce poste a été envoyée au serveur, mais aucune relecture ne "
              "l'a montrée: sa remise n'est pas vérifiée.\nLa connexion lit de nouveau le fichier du serveur.")
        + unmarkedText(marked);
}

QString LoginFileRepair::markName()
{
    return QStringLiteral("LoginCrypt-remis.txt");
}

QString LoginFileRepair::markPath(const QString &work)
{
    return work + QLatin1String("TEMP/") + markName();
}

QString LoginFileRepair::pendingPath(const QString &work)
{
    return work + QLatin1String("TEMP/KEPT-LoginCrypt-remise.txt");
}

bool LoginFileRepair::pendingShows(const QString &work, const QByteArray &fetched)
{
    // The pending file holds the md5 of the bytes about to be sent; empty fetched bytes never
    // match.
    return !fetched.isEmpty() && contentOf(pendingPath(work)).trimmed() == md5(fetched).toLatin1();
}

void LoginFileRepair::dropPending(const QString &work)
{
    // Removal is only tried when the file exists, and a failure is logged, not returned.
    if (QFileInfo::exists(pendingPath(work)) && !QFile::remove(pendingPath(work)))
        logLine(pendingPath(work) + QLatin1String(": non supprimé"));
}

bool LoginFileRepair::markShows(const QString &work, const QByteArray &fetched)
{
    // Same test as pendingShows(), against the mark file written for the last put-back.
    return !fetched.isEmpty() && contentOf(markPath(work)).trimmed() == md5(fetched).toLatin1();
}

QString LoginFileRepair::otherAccountText(const QString &copy)
{
    return tr("Le fichier LoginCrypt.orvex reçu du serveur n'est pas celui de ce compte (il n'a aucun de ses "
              "utilisateurs ni de ses écrans): il n'est pas utilisé et la connexion est refusée.\nSi le compte a "
              "été refait sur le serveur, supprimez %1 de ce poste, puis connectez-vous de nouveau.")
        .arg(QDir::toNativeSeparators(copy));
}

QString LoginFileRepair::wholeBeforeSendingText()
{
    return tr("Le fichier LoginCrypt.orvex du serveur se lit de nouveau en entier: la copie de ce poste n'a pas "
              "été envoyée.");
}

QString LoginFileRepair::otherCopyKeptText()
{
    return tr("Un autre poste a remis le fichier LoginCrypt.orvex du serveur au même moment: le serveur garde sa "
              "copie, pas celle de ce poste.");
}

QStringList LoginFileRepair::takeBackSince(const QString &work, const QString &fetched, bool *ok, QString *why)
{
    *ok = true;
    KeptChanges kept(KeptLoginRows::path(work));
    LoginRows server;
    // A damaged record is set aside and told by the login: what could be
    // read of it is taken.
    kept.load();
    // An unreadable copy returns before any change is marked seen or saved.
    if (!server.read(fetched)) {
        *ok = false;
        *why = tr("fichier illisible");
        return {};
    }
    // Each watched login-row change is marked seen and stripped of its extra data before the list
    // is built, so every one of them is asked again.
    for (KeptChanges::Change c : kept.watched(KeptChanges::LoginRow)) {
        // A change seen on the server, as settled; a put-back of this
        // console's is an ordinary change here: it is asked again.
        c.seen = true;
        c.extra.clear();
        kept.replace(c);
    }
    QStringList undone;
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow)) {
        const QString now = server.state(c.key);
        // Keys without ':' and rows the server already holds in the kept state are not listed.
        if (!c.key.contains(QLatin1Char(':')) || sameState(now, c.after))
            continue;
        const QString row = LoginRows::rowName(c.key);
        // A kept removal (after null) the server has again, a kept row the server lacks, or a row
        // whose fields differ, named by field.
        if (c.after.isNull())
            undone << (isUser(c.key) ? tr("%1, retiré sur ce poste, y est de nouveau et peut se connecter").arg(row)
                                     : tr("%1, retiré sur ce poste, y est de nouveau").arg(row));
        else if (now.isNull())
            undone << (isUser(c.key) ? tr("%1, ajouté sur ce poste, n'y est plus et ne peut plus se connecter").arg(row)
                                     : tr("%1, ajouté sur ce poste, n'y est plus").arg(row));
        else
            undone << tr("%1 (%2)").arg(row, fieldsApart(c.key, c.after, now).join(QLatin1String(", ")));
    }
    // A failed save sets `ok` false but still returns the list built.
    if (!kept.save(why))
        *ok = false;
    return undone;
}

QString LoginFileRepair::restoredText(const QString &contentDate, const QStringList &undone, bool administrator)
{
    QString text = tr("Le fichier LoginCrypt.orvex de ce compte a été remis sur le serveur à partir d'une copie plus "
                      "ancienne:\nson contenu est celui que le serveur montrait le %1.\nCe qui a été modifié depuis, "
                      "sur n'importe quel poste, n'y est plus.\n")
                       .arg(contentDate);
    // With nothing of this console's missing, the text ends with one sentence and gives no
    // administrator wording.
    if (undone.isEmpty())
        return text + tr("Aucune modification faite sur ce poste n'y manque.");
    text += tr("Modifications faites sur ce poste que ce fichier n'a plus:\n- %1\n")
                .arg(listed(undone).join(QLatin1String("\n- ")));
    return text
        + (administrator ? tr("Elles vous sont proposées à la suite: vous choisissez de les remettre ou non.")
                         : tr("Elles seront proposées à la prochaine connexion d'un administrateur sur ce poste."));
}

void LoginFileRepair::start(const QString &work)
{
    m_work = work;
    m_failure.clear();
    // The bytes meant for upload are the kept copy's, read before the server check.
    m_sent = contentOf(copyPath(work));
    m_otherCopy = false;
    m_unchecked = false;
    m_overOther = false;
    m_markKnown = false;
    m_markBefore.clear();
    m_check.start(m_api->deadline().ms(ReadBack::capFor(m_sent.size())), 1);
    // Step 10 first reads the server file to confirm it is still damaged.
    m_step = 10;
}

void LoginFileRepair::resume(const QString &work)
{
    m_work = work;
    m_failure.clear();
    // An interrupted put-back already placed the copy as the login file, so those bytes are what
    // the read-back must find.
    m_sent = contentOf(work + kName);
    m_otherCopy = false;
    m_unchecked = false;
    m_overOther = false;
    // What the mark held before the send is not known any more.
    m_markKnown = false;
    m_markBefore.clear();
    // Starts at the read-back (step 2), skipping the server check and the upload.
    m_readBack.start(m_api->deadline().ms(ReadBack::capFor(m_sent.size())));
    m_step = 2;
    logLine(QStringLiteral("LoginCrypt.orvex: remise de ce poste interrompue, trouvée sur le serveur: relue"));
}

void LoginFileRepair::fetchMark()
{
    const QString read = m_work + QLatin1String("TEMP/LoginCrypt-remis-lu.txt");
    QString why;
    // Flag 1 is cleared before the download and set at once if the local file cannot open, so step
    // 20 moves on and markRead() reports no answer.
    m_api->setDoneFlag(1, false);
    // A mark that cannot be read here is a read that failed.
    if (!m_api->openTransferFile(read, &why)) {
        logLine(LocalWriteError::text(read, why));
        m_api->setDoneFlag(1, true);
        return;
    }
    // The mark holds one md5 line, so the download is capped at 4096 bytes.
    m_api->setDownloadLimit(4096, m_api->deadline().ms(4096));
    m_api->downloadFileHttp(QString(), markName());
}

bool LoginFileRepair::markRead(QByteArray *mark)
{
    const QString read = m_work + QLatin1String("TEMP/LoginCrypt-remis-lu.txt");
    // A successful download counts as an answer; a mark the server reports missing counts as an
    // answer with empty content, and anything else counts as no answer.
    const bool answered = m_api->lastSucceeded(HttpFileApi::OpDownload) && QFileInfo::exists(read);
    const bool missing = !answered && m_api->lastDownloadMissing();
    *mark = answered ? contentOf(read).trimmed() : QByteArray();
    // The local file is removed whatever the outcome, so the next try cannot read a stale one.
    QFile::remove(read);
    return answered || missing;
}

void LoginFileRepair::readMark(int then)
{
    // `then` is the step to continue with once the mark is read or given up on.
    m_markThen = then;
    m_markGot.clear();
    m_markOk = false;
    m_markReads.start(-1, 1);
    fetchMark();
    m_step = 20;
}

void LoginFileRepair::markTried()
{
    m_markOk = markRead(&m_markGot);
    // A failed read is retried through step 21 while m_markReads allows it; after that the run
    // goes on with m_markOk false.
    if (!m_markOk) {
        m_markReads.failed();
        if (m_markReads.result() == ReadBack::Pending) {
            m_step = 21;
            return;
        }
        logLine(markName() + QLatin1String(": pas de réponse"));
    }
    m_step = m_markThen;
}

LoginFileRepair::Result LoginFileRepair::readWhenDue(const ReadBack &read, int next)
{
    // Waits until the ReadBack wants another read.
    if (!read.wantsRead())
        return Pending;
    fetch(ReadBack::capFor(m_sent.size()), read.leftMs());
    // fetch() ends in fail() when the local file cannot open, which sets m_step to 0.
    if (m_step == 0)
        return Failed;
    m_step = next;
    return Pending;
}

void LoginFileRepair::fetch(qint64 cap, int leftMs)
{
    const QString copy = readPath();
    QString why;
    if (!m_api->openTransferFile(copy, &why)) {
        fail(LocalWriteError::text(copy, why));
        return;
    }
    m_api->setDoneFlag(1, false);
    m_api->setDownloadLimit(cap, leftMs);
    m_api->downloadFileHttp(QString(), kName);
}

LoginFileRepair::Result LoginFileRepair::checkServer()
{
    const QString read = readPath();
    const bool answered = m_api->lastSucceeded(HttpFileApi::OpDownload) && QFileInfo::exists(read);
    const bool whole = answered && AccountDeployment::loginFileWhole(read);
    // Cut or altered as the login read it, not a page or an error answer.
    const bool damaged = m_api->lastDownloadDamaged()
        ? m_api->lastFailure(HttpFileApi::OpDownload).contains(FetchedFileCheck::brokenFingerprint())
        : answered && !whole;
    QFile::remove(read);
    // Back to step 10, so a pending verdict reads again when due.
    m_step = 10;
    // A damaged or whole answer is a verdict; no answer counts as a failed read.
    if (damaged || whole)
        m_check.shown(damaged);
    else
        m_check.failed();
    switch (m_check.result()) {
    case ReadBack::Pending:
        return Pending;
    case ReadBack::Shown:
        // Damage confirmed: the mark is read before sending, so step 5 can see whether it changed
        // meanwhile.
        readMark(12);
        return Pending;
    // The server file reads whole again, so nothing is sent.
    case ReadBack::NotShown:
        m_step = 0;
        logLine(QStringLiteral("LoginCrypt.orvex de nouveau entier sur le serveur: copie de ce poste non envoyée"));
        return WholeBeforeSending;
    case ReadBack::Unchecked:
        break;
    }
    return fail(tr("le fichier du serveur n'a pas pu être relu avant l'envoi, rien n'a été envoyé"));
}

LoginFileRepair::Result LoginFileRepair::send()
{
    // Put in place in one step: the login file the console works on is the
    // copy that goes up.
    QString why;
    // The kept copy replaces the local login file before the upload.
    if (!LocalWriteError::copy(copyPath(m_work), m_work + kName, &why))
        return fail(LocalWriteError::text(m_work + kName, why));
    // Re-read from the placed file so the read-back compares the exact bytes uploaded.
    m_sent = contentOf(m_work + kName);
    // Written before the upload: a kill after it reached the server leaves
    // the put-back for the next login to read back and mark.
    if (!FileReplace::write(pendingPath(m_work), md5(m_sent).toLatin1() + '\n', &why))
        return fail(LocalWriteError::text(pendingPath(m_work), why));
    // Flags 2 and 3 are cleared before the upload, and step 1 waits on them.
    m_api->setDoneFlag(2, false);
    m_api->setDoneFlag(3, false);
    m_api->doUploadFileHttp(kName, TransferSlots::localFolderOf(m_work + kName, kName), QString());
    m_step = 1;
    logLine(QStringLiteral("LoginCrypt.orvex endommagé sur le serveur: copie de ce poste renvoyée"));
    return Pending;
}

LoginFileRepair::Result LoginFileRepair::step()
{
    switch (m_step) {
    case 10:
        return readWhenDue(m_check, 11);
    case 11:
        return m_api->doneFlag(1) ? checkServer() : Pending;
    case 12:
        // Captures the mark read before the send for the comparison in step 5.
        m_markKnown = m_markOk;
        m_markBefore = m_markGot;
        return send();
    case 20:
        if (m_api->doneFlag(1))
            markTried();
        return Pending;
    case 21:
        // Retries the mark read once m_markReads wants another try.
        if (m_markReads.wantsRead()) {
            fetchMark();
            m_step = 20;
        }
        return Pending;
    case 1:
        // A failed upload sets both flags.
        if (m_api->doneFlag(2))
            return fail(tr("envoi impossible"));
        if (!m_api->doneFlag(3))
            return Pending;
        // Upload done: the read-back gets a deadline based on the size sent.
        m_readBack.start(m_api->deadline().ms(ReadBack::capFor(m_sent.size())));
        m_step = 2;
        return Pending;
    case 2:
        return readWhenDue(m_readBack, 3);
    case 3: {
        if (!m_api->doneFlag(1))
            return Pending;
        const QString copy = readPath();
        const bool ok = m_api->lastSucceeded(HttpFileApi::OpDownload) && QFileInfo::exists(copy);
        const QByteArray read = ok ? contentOf(copy) : QByteArray();
        // Another whole copy of this account's file: another desk put its
        // own back meanwhile.
        const bool otherCopy = ok && read != m_sent && AccountDeployment::loginFileWhole(copy)
            && LoginFileOrigin::sameAccount(copy, m_work + kName);
        QFile::remove(copy);
        // Back to step 2, so a pending verdict reads again.
        m_step = 2;
        // No answer, an error, a damaged or another copy: no verdict yet,
        // tried again; the last try decides.
        if (ok && read == m_sent) {
            m_readBack.shown(true);
        } else {
            m_otherCopy = otherCopy;
            m_readBack.failed();
        }
        switch (m_readBack.result()) {
        case ReadBack::Pending:
            return Pending;
        case ReadBack::Shown:
            m_step = 0;
            logLine(QStringLiteral("LoginCrypt.orvex remis sur le serveur, relu deux fois"));
            // The newest state this console saw: its own put-back is no
            // older copy to it.
            if (QString why; !LoginFileStates::record(m_work, m_api->accountFolder(), m_sent, &why))
                logLine(LoginFileStates::path(m_work) + QLatin1String(": ") + why);
            // The mark is read again after the read-back and compared in step 5.
            readMark(5);
            return Pending;
        case ReadBack::NotShown:
        case ReadBack::Unchecked:
            // Another console's copy stands: the pending file is dropped and no mark is sent.
            if (m_otherCopy) {
                m_step = 0;
                dropPending(m_work);
                logLine(QStringLiteral("LoginCrypt.orvex remis par un autre poste au même moment"));
                return OtherCopyKept;
            }
            // Sent: its mark names only this copy, so it goes too.
            logLine(QStringLiteral("LoginCrypt.orvex renvoyé, jamais montré à la relecture: non vérifié"));
            m_unchecked = true;
            return sendMark();
        }
        return Pending;
    }
    case 5: {
        // Another mark since the read before the send, naming another
        // copy: another console's put-back landed in between, and this
        // copy, read back twice, went over it.
        const QByteArray after = m_markGot;
        // Both marks must have been read. For example, a mark X before the send and Y after it,
        // where Y is neither X nor the md5 of this copy, means another put-back marked in between.
        m_overOther = m_markKnown && m_markOk && !after.isEmpty() && after != m_markBefore
            && after != md5(m_sent).toLatin1();
        if (m_overOther)
            logLine(QStringLiteral("LoginCrypt.orvex remis par-dessus la remise d'un autre poste du même moment"));
        return sendMark();
    }
    case 4:
        // Waits until either flag is set; flag 2 means the upload failed.
        if (!m_api->doneFlag(2) && !m_api->doneFlag(3))
            return Pending;
        m_step = 0;
        m_marked = !m_api->doneFlag(2);
        // The local mark and the pending file are removed whether or not the mark reached the
        // server.
        QFile::remove(markPath(m_work));
        dropPending(m_work);
        if (!m_marked)
            logLine(QStringLiteral("LoginCrypt-remis.txt non envoyé: les autres postes ne seront pas prévenus"));
        return m_unchecked ? SentUnchecked : Repaired;
    default:
        return Pending;
    }
}

LoginFileRepair::Result LoginFileRepair::sendMark()
{
    QString why;
    m_marked = false;
    // A mark that cannot be written locally ends the put-back as done, with m_marked false, so the
    // report says other consoles will not be told.
    if (!FileReplace::write(markPath(m_work), md5(m_sent).toLatin1() + '\n', &why)) {
        logLine(markPath(m_work) + QLatin1String(": ") + why);
        m_step = 0;
        dropPending(m_work);
        return m_unchecked ? SentUnchecked : Repaired;
    }
    m_api->setDoneFlag(2, false);
    m_api->setDoneFlag(3, false);
    m_api->doUploadFileHttp(markName(), TransferSlots::localFolderOf(markPath(m_work), markName()), QString());
    m_step = 4;
    return Pending;
}

LoginFileRepair::Result LoginFileRepair::fail(const QString &why)
{
    // With m_step 0, step() only answers Pending from now on, so the caller must act on the Failed
    // returned here.
    m_step = 0;
    m_failure = why;
    logLine(QStringLiteral("LoginCrypt.orvex non remis: ") + why);
    return Failed;
}
