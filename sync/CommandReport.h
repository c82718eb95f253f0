#pragma once

#include "MachineNote.h"
#include "MachineResult.h"
#include "StepTimeout.h"

#include <QObject>
#include <QString>
#include <functional>

class HttpFileApi;
class ListTransfers;
class QNetworkAccessManager;
class QTimer;

// Two small machines for other pages: a box command written into
// TEMP/COMMAND.orvex and uploaded into the selected box's folder, and a
// support report of LOG/ uploaded into the server's report folder with a
// request to the server's mail script. Widget-free; the timers are the
// panel's (50 ms and 10 ms).
class CommandReport : public QObject
{
    Q_OBJECT
public:
    // The built-in support address (a reserved example domain: the service
    // configures its own through ZOMANAGER_SUPPORT_ADDRESS).
    static const char *const SupportAddress;
    static QString supportAddress();
    static const char *const ReportFolder;

    CommandReport(HttpFileApi *api, ListTransfers *lists, QTimer *commandTimer, QTimer *reportTimer,
                  QObject *parent = nullptr);

    void setWorkFolder(const QString &folder) { m_work = folder; }
    void setSelectedBox(std::function<QString()> selected) { m_selected = std::move(selected); }

    int commandStep() const { return m_commandStep; }
    int reportStep() const { return m_reportStep; }
    bool commandRunning() const;
    bool reportRunning() const;

    // The mail script's request for a report file.
    static QUrl supportUrl(const QString &base, const QString &version, const QString &file);

public slots:
    // A command asked while one is being sent is refused (its own result,
    // Refused with the word as detail): the run under way keeps its word
    // and its steps.
    void slotProcessDeployCommande(QString Command);
    void slotProcessDeployCommandeTimer();
    void slotProcessDeployAlerte(QString FileAlerte);
    void slotProcessDeployAlerteTime();
    // The shared transfer sequence failed: the run whose upload it was
    // ends, told; the other one goes on.
    void sequenceFailed();

signals:
    void signalMessageOnlyON(MachineNote note, double overall, double file, bool bars, bool spin);
    void signalMessageOnlyOFF();
    // The end of a command run (the box, and the command word when it
    // arrived) or of a report run (the report; in local mode its copy's
    // path), once per run.
    void signalResult(MachineResult result);

private:
    void endCommand(MachineResult::Code code, const QString &detail = QString(), bool told = false);
    // Refused, and no command file left behind.
    void noBoxChosen();
    void endReport(MachineResult::Code code, const QString &detail = QString(), bool told = false);
    void endLocalReport();
    enum class Run { None, Command, Report };
    // One upload of `run` through the shared single-file sequence; false
    // while the other run's upload holds it.
    bool putOne(Run run, const QString &folder, const QString &localPath, const QString &name);

    HttpFileApi *m_api;
    ListTransfers *m_lists;
    QTimer *m_commandTimer;
    QTimer *m_reportTimer;
    QNetworkAccessManager *m_mail = nullptr;
    QString m_work;
    std::function<QString()> m_selected;

    // The run whose upload holds the single-file sequence (and the server
    // folder), and the one inside a call of it.
    Run m_putter = Run::None;
    Run m_calling = Run::None;
    int m_commandStep = 0;
    int m_reportStep = 0;
    QString m_command;
    QString m_box;
    QString m_report;
    // The mail request's outcome: 0 waiting, 1 answered, 2 failed; a
    // reply of an earlier report (older run number) is ignored.
    int m_mailOutcome = 0;
    int m_mailRun = 0;
    StepTimeout m_mailWait;
};
