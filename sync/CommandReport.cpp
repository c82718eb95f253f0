/*
 * Runs two machines, each driven by the ticks of its own panel timer. The command run writes the
 * command file and uploads it to the selected box's folder. The report run uploads a file from
 * LOG/ to the report folder and then asks the server's mail script to tell support. The two runs
 * share one transfer list: m_putter lets only one of them own an upload until it succeeds, and
 * m_calling records whose upload is in progress so that sequenceFailed() ends the right run.
 * endCommand and endReport stop the timer, reset the step, release the upload and emit one
 * signalResult.
 */
#include "CommandReport.h"

#include "AccountDeployment.h"
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "ListTransfers.h"
#include "TransferLists.h"
#include "TransferPaths.h"
#include "classVersion.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopedValueRollback>
#include <QTimer>
#include <QUrl>

const char *const CommandReport::SupportAddress = "support@zomanager.example.net";
const char *const CommandReport::ReportFolder = "/zolink/zobox/ALERTE-ZoManager";

CommandReport::CommandReport(HttpFileApi *api, ListTransfers *lists, QTimer *commandTimer, QTimer *reportTimer,
                             QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_lists(lists)
    , m_commandTimer(commandTimer)
    , m_reportTimer(reportTimer)
{
    MachineResult::registerType();
}

bool CommandReport::commandRunning() const
{
    // A run counts as busy while its timer ticks or its step is not zero, so a stopped timer
    // mid-run still reads as running.
    return m_commandTimer->isActive() || m_commandStep != 0;
}

bool CommandReport::reportRunning() const
{
    return m_reportTimer->isActive() || m_reportStep != 0;
}

QString CommandReport::supportAddress()
{
    // An environment value overrides the built-in address, and a value of only whitespace counts
    // as unset.
    const QString configured = qEnvironmentVariable("ZOMANAGER_SUPPORT_ADDRESS").trimmed();
    return configured.isEmpty() ? QString::fromLatin1(SupportAddress) : configured;
}

QUrl CommandReport::supportUrl(const QString &base, const QString &version, const QString &file)
{
    // Encoded first: a '&' or '#' in them must stay inside their value.
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(file));
    // The '@' stays unencoded so the address keeps its usual form in the query.
    const QString address = QString::fromLatin1(QUrl::toPercentEncoding(supportAddress(), "@"));
    return QUrl(base + QLatin1String("zobox/mails.php?emailAdress=") + address
                    + QLatin1String("&Subjet=Probleme version ZoManager ") + version
                    + QStringLiteral("&Msg=Fichier à voir: ") + base + QLatin1String("zobox/ALERTE-ZoManager/") + name,
                QUrl::TolerantMode);
}

void CommandReport::sequenceFailed()
{
    // Only the run whose upload was in progress (m_calling) is ended; the other run keeps going.
    if (m_calling == Run::Command && commandRunning())
        endCommand(MachineResult::Failed, QString(), true);
    // The report stays in LOG/ for another try.
    if (m_calling == Run::Report && reportRunning())
        endReport(MachineResult::Failed, QString(), true);
}

bool CommandReport::putOne(Run run, const QString &folder, const QString &localPath, const QString &name)
{
    // If the other run owns the transfer list, this returns false; the caller stays on its step
    // and tries again on the next tick.
    if (m_putter != Run::None && m_putter != run)
        return false;
    m_putter = run;
    m_lists->setFolder(folder);
    // m_calling is set only for the duration of the upload call and restored afterwards.
    const QScopedValueRollback<Run> calling(m_calling, run);
    if (!m_lists->FtpPutOneFile(localPath, name))
        return false;
    // After a failure the claim is kept, so the retry is not cut in on; endCommand/endReport also
    // release it.
    m_putter = Run::None;
    return true;
}

void CommandReport::slotProcessDeployCommande(QString Command)
{
    // A refused command is reported with its text as the detail, and the run under way is left
    // alone.
    if (commandRunning()) {
        // Its word would go out under the steps of the run under way, or
        // replace a word not yet written.
        MachineResult refused(MachineResult::Command, MachineResult::Refused);
        refused.detail = Command;
        emit signalResult(refused);
        return;
    }
    m_command = Command;
    // The step is not set here; it was already zero because endCommand resets it.
    m_commandTimer->start();
}

void CommandReport::endCommand(MachineResult::Code code, const QString &detail, bool told)
{
    emit signalMessageOnlyOFF();
    m_commandStep = 0;
    m_commandTimer->stop();
    if (m_putter == Run::Command)
        m_putter = Run::None;
    MachineResult result(MachineResult::Command, code);
    result.told = told;
    result.detail = detail;
    // The box is named only once a serial was read, and the command file path is always listed.
    if (!m_box.isEmpty())
        result.boxes << m_box;
    result.files << m_work + QLatin1String("TEMP/COMMAND.orvex");
    m_box.clear();
    emit signalResult(result);
}

void CommandReport::noBoxChosen()
{
    // A command file left behind could go out later to another box.
    QFile::remove(m_work + QLatin1String("TEMP/COMMAND.orvex"));
    m_box.clear();
    endCommand(MachineResult::Refused);
}

void CommandReport::slotProcessDeployCommandeTimer()
{
    const QString file = m_work + QLatin1String("TEMP/COMMAND.orvex");
    switch (m_commandStep) {
    case 0: {
        emit signalMessageOnlyON(MachineNote(MachineNote::CommandSending), 0, 0, false, true);
        // The serial comes from the login file: it must name a folder of this account.
        const QString serial = m_selected ? m_selected() : QString();
        if (serial.isEmpty()) {
            noBoxChosen();
            return;
        }
        // The box is stored before the name check so that a refused result still names it.
        m_box = serial;
        if (!TransferPaths::isPlainName(serial)) {
            endCommand(MachineResult::Refused);
            return;
        }
        QString error;
        ClassParam param;
        // A stale command file must never go out in place of this one.
        if (!AccountDeployment::CreateFilePlaylist(m_work, QStringLiteral("TEMP/COMMAND.orvex"), &error)
            || !param.setParamCrypt(file, QStringLiteral("COMMANDHTTP"), m_command)) {
            endCommand(MachineResult::Failed, error);
            return;
        }
        // Step 1 is skipped; the next tick goes straight to step 2.
        m_commandStep = 2;
        break;
    }
    case 2: {
        m_api->lists()->clearTransferFiles();
        // The selection is read again because it may have changed since step 0; the upload then
        // goes to the box now selected.
        const QString serial = m_selected ? m_selected() : QString();
        if (serial.isEmpty() || !TransferPaths::isPlainName(serial)) {
            noBoxChosen();
            return;
        }
        m_box = serial;
        m_commandStep = 3;
        break;
    }
    case 3:
        // Retried on every tick until the upload succeeds or sequenceFailed() ends the run.
        if (putOne(Run::Command, m_box, file, QStringLiteral("COMMAND.orvex")))
            m_commandStep = 4;
        break;
    case 4:
        endCommand(MachineResult::Done, m_command);
        break;
    default:
        // Any step value outside the machine ends the run as cancelled.
        endCommand(MachineResult::Cancelled);
        break;
    }
}

void CommandReport::slotProcessDeployAlerte(QString FileAlerte)
{
    m_report = FileAlerte;
    // The step is reset, so a report already under way starts over with the new file.
    m_reportStep = 0;
    m_reportTimer->start();
}

void CommandReport::endReport(MachineResult::Code code, const QString &detail, bool told)
{
    emit signalMessageOnlyOFF();
    m_reportTimer->stop();
    m_reportStep = 0;
    if (m_putter == Run::Report)
        m_putter = Run::None;
    MachineResult result(MachineResult::Report, code);
    result.told = told;
    result.detail = detail;
    // The report's file name goes into the result, not its full path.
    result.files << m_report;
    emit signalResult(result);
}

void CommandReport::endLocalReport()
{
    // Local mode keeps everything on this machine: no mail request, the
    // report stays in the local tree where the upload put it.
    const QString copy = TransferPaths::localUploadPath(
        m_api->localPath(), TransferPaths::accountFolder(m_api->accountFolder()), QLatin1String(ReportFolder), m_report);
    // If the uploaded copy is missing locally, the run fails with that path as the detail.
    if (!QFileInfo(copy).isFile()) {
        endReport(MachineResult::Failed, copy);
        return;
    }
    // The LOG/ copy is removed only once the local copy has been found.
    QFile::remove(m_work + QLatin1String("LOG/") + m_report);
    endReport(MachineResult::Done, copy);
}

void CommandReport::slotProcessDeployAlerteTime()
{
    switch (m_reportStep) {
    case 0:
        emit signalMessageOnlyON(MachineNote(MachineNote::Connecting), 0, 0, false, true);
        m_api->lists()->clearTransferFiles();
        m_reportStep = 1;
        break;
    case 1:
        // Retried on every tick, as the command upload is.
        if (putOne(Run::Report, QLatin1String(ReportFolder), m_work + QLatin1String("LOG/") + m_report, m_report))
            m_reportStep = 2;
        break;
    case 2: {
        if (m_api->localMode()) {
            endLocalReport();
            break;
        }
        if (!m_mail)
            m_mail = new QNetworkAccessManager(this);
        // Only whether the script answered is looked at, not what it says.
        QNetworkReply *reply = m_mail->get(
            QNetworkRequest(supportUrl(m_api->baseUrl(), classVersion().Version(), m_report)));
        // Each request gets a run number, so a reply arriving after a timeout or a newer request
        // cannot set the outcome. m_mailOutcome is 0 while waiting, 1 on success and 2 on failure.
        // A 302 with no network error counts as success, and a 404 counts as failure.
        const int run = ++m_mailRun;
        m_mailOutcome = 0;
        connect(reply, &QNetworkReply::finished, this, [this, reply, run] {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (run == m_mailRun)
                m_mailOutcome = reply->error() == QNetworkReply::NoError && status < 400 ? 1 : 2;
            reply->deleteLater();
        });
        // The script gets 20 seconds to answer.
        m_mailWait.Init(20000);
        m_reportStep = 3;
        break;
    }
    case 3:
        if (m_mailOutcome == 0 && !m_mailWait.expired())
            break;
        // Bumping the run number makes a reply that arrives later be ignored.
        ++m_mailRun;
        // Support was not told: no success, and the report stays in LOG/.
        if (m_mailOutcome != 1) {
            endReport(MachineResult::Failed);
            break;
        }
        // The report leaves LOG/ only after the script has answered with success.
        QFile::remove(m_work + QLatin1String("LOG/") + m_report);
        endReport(MachineResult::Done);
        break;
    default:
        endReport(MachineResult::Cancelled);
        break;
    }
}
