#include "LoginFileRepair.h"

#include "AccountDeployment.h"
#include "ClassLog.h"
#include "FetchedFileCheck.h"
#include "FileReplace.h"
#include "HttpFileApi.h"
#include "LocalWriteError.h"
#include "LoginFileOrigin.h"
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString md5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QJsonObject record(const QString &work)
{
    return QJsonDocument::fromJson(contentOf(LoginFileRepair::recordPath(work))).object();
}

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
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
    if (!AccountDeployment::loginFileWhole(login) || LoginFileOrigin::account(login).isEmpty())
        return true; // nothing worth keeping
    // The copy this console holds of the folder's file: what is kept now
    // must be a later state of it, or it is another account's answer.
    const QString earlier = goodCopy(work, folder);
    if (!earlier.isEmpty() && !LoginFileOrigin::sameAccount(login, earlier)) {
        if (why)
            *why = QStringLiteral("fichier d'un autre compte, la copie gardée reste");
        return false;
    }
    QJsonObject kept = record(work);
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
    if (folder.isEmpty() || kept.value(QStringLiteral("folder")).toString() != folder
        || kept.value(QStringLiteral("md5")).toString() != md5(contentOf(copy)))
        return QString();
    if (!AccountDeployment::loginFileWhole(copy) || LoginFileOrigin::account(copy).isEmpty())
        return QString();
    // The base of this console's last save is the account's file too.
    const QString base = work + QLatin1String("TEMP/LoginCrypt-base.orvex");
    if (QFileInfo::exists(base) && !LoginFileOrigin::account(base).isEmpty()
        && !LoginFileOrigin::sameAccount(copy, base))
        return QString();
    return copy;
}

QString LoginFileRepair::keptOn(const QString &work)
{
    const QDateTime when = QDateTime::fromString(record(work).value(QStringLiteral("date")).toString(), Qt::ISODate);
    return when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy hh:mm")) : QString();
}

bool LoginFileRepair::checked(const QString &work)
{
    return record(work).value(QStringLiteral("checked")).toBool(true);
}

QString LoginFileRepair::questionText(const QString &keptOn, bool checked)
{
    return tr("Le fichier LoginCrypt.orvex de ce compte est endommagé sur le serveur: aucune connexion au compte "
              "n'est possible tant qu'il n'est pas remis.\nCe poste en garde une copie en bon état, prise à sa "
              "connexion du %1. Les modifications faites depuis sur un autre poste n'y figurent pas.\n")
        .arg(keptOn)
        + (checked ? QString()
                   : tr("Cette copie a été prise à la première connexion de ce poste à ce compte: rien n'a permis "
                        "de vérifier qu'elle est bien celle de ce compte.\n"))
        + tr("Voulez-vous remettre cette copie sur le serveur?");
}

QString LoginFileRepair::repairedText()
{
    return tr("Le fichier LoginCrypt.orvex du serveur a été remis à partir de la copie de ce poste.");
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

void LoginFileRepair::start(const QString &work)
{
    m_work = work;
    m_failure.clear();
    m_sent = contentOf(copyPath(work));
    m_check.start(m_api->deadline().ms(ReadBack::capFor(m_sent.size())), 1);
    m_step = 10;
}

LoginFileRepair::Result LoginFileRepair::readWhenDue(const ReadBack &read, int next)
{
    if (!read.wantsRead())
        return Pending;
    fetch(ReadBack::capFor(m_sent.size()), read.leftMs());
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
    m_step = 10;
    if (damaged || whole)
        m_check.shown(damaged);
    else
        m_check.failed();
    switch (m_check.result()) {
    case ReadBack::Pending:
        return Pending;
    case ReadBack::Shown:
        return send();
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
    if (!LocalWriteError::copy(copyPath(m_work), m_work + kName, &why))
        return fail(LocalWriteError::text(m_work + kName, why));
    m_sent = contentOf(m_work + kName);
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
    case 1:
        // A failed upload sets both flags.
        if (m_api->doneFlag(2))
            return fail(tr("envoi impossible"));
        if (!m_api->doneFlag(3))
            return Pending;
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
        m_step = 2;
        if (!ok) {
            // No answer, an error, a damaged copy: tried again.
            m_readBack.failed();
        } else {
            m_readBack.shown(read == m_sent);
        }
        switch (m_readBack.result()) {
        case ReadBack::Pending:
            return Pending;
        case ReadBack::Shown:
            m_step = 0;
            logLine(QStringLiteral("LoginCrypt.orvex remis sur le serveur, relu deux fois"));
            return Repaired;
        case ReadBack::NotShown:
            if (otherCopy) {
                m_step = 0;
                logLine(QStringLiteral("LoginCrypt.orvex remis par un autre poste au même moment"));
                return OtherCopyKept;
            }
            return fail(tr("le serveur montre une autre copie"));
        case ReadBack::Unchecked:
            return fail(tr("la relecture n'a pas eu de réponse"));
        }
        return Pending;
    }
    default:
        return Pending;
    }
}

LoginFileRepair::Result LoginFileRepair::fail(const QString &why)
{
    m_step = 0;
    m_failure = why;
    logLine(QStringLiteral("LoginCrypt.orvex non remis: ") + why);
    return Failed;
}
