#include "LoginFileRepair.h"

#include "AccountDeployment.h"
#include "ClassLog.h"
#include "FileReplace.h"
#include "HttpFileApi.h"
#include "LocalWriteError.h"
#include "LoginFileOrigin.h"
#include "TransferSlots.h"

#include <QCryptographicHash>
#include <QDateTime>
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
    const QJsonObject kept = record(work);
    if (kept.value(QStringLiteral("folder")).toString() == folder && kept.value(QStringLiteral("md5")).toString() == md5(bytes)
        && contentOf(copyPath(work)) == bytes)
        return true;
    // The copy first, its record after: a kill in between leaves a record
    // that does not match its copy, and no copy is offered.
    if (!LocalWriteError::copy(login, copyPath(work), why))
        return false;
    const QJsonObject next{{QStringLiteral("folder"), folder},
                           {QStringLiteral("md5"), md5(bytes)},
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

QString LoginFileRepair::questionText(const QString &keptOn)
{
    return tr("Le fichier LoginCrypt.orvex de ce compte est endommagé sur le serveur: aucune connexion au compte "
              "n'est possible tant qu'il n'est pas remis.\nCe poste en garde une copie en bon état, prise à sa "
              "connexion du %1. Les modifications faites depuis sur un autre poste n'y figurent pas.\n"
              "Voulez-vous remettre cette copie sur le serveur?")
        .arg(keptOn);
}

QString LoginFileRepair::repairedText()
{
    return tr("Le fichier LoginCrypt.orvex du serveur a été remis à partir de la copie de ce poste.");
}

bool LoginFileRepair::start(const QString &work, QString *why)
{
    m_work = work;
    m_failure.clear();
    // Put in place in one step: the login file the console works on is the
    // copy that goes up.
    if (!LocalWriteError::copy(copyPath(work), work + kName, why))
        return false;
    m_sent = contentOf(work + kName);
    m_api->setDoneFlag(2, false);
    m_api->setDoneFlag(3, false);
    m_api->doUploadFileHttp(kName, TransferSlots::localFolderOf(work + kName, kName), QString());
    m_step = 1;
    logLine(QStringLiteral("LoginCrypt.orvex endommagé sur le serveur: copie de ce poste renvoyée"));
    return true;
}

void LoginFileRepair::fetch()
{
    const QString copy = readPath();
    QString why;
    if (!m_api->openTransferFile(copy, &why)) {
        fail(LocalWriteError::text(copy, why));
        return;
    }
    m_api->setDoneFlag(1, false);
    m_api->setDownloadLimit(ReadBack::capFor(m_sent.size()), m_readBack.leftMs());
    m_api->downloadFileHttp(QString(), kName);
    m_step = 3;
}

LoginFileRepair::Result LoginFileRepair::step()
{
    switch (m_step) {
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
        if (m_readBack.wantsRead())
            fetch();
        return m_step == 0 ? Failed : Pending;
    case 3: {
        if (!m_api->doneFlag(1))
            return Pending;
        const QString copy = readPath();
        const bool ok = m_api->lastSucceeded(HttpFileApi::OpDownload) && QFileInfo::exists(copy);
        const QByteArray read = ok ? contentOf(copy) : QByteArray();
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
