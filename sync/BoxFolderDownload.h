#pragma once

#include "MachineResult.h"
#include "StepTimeout.h"

#include <QObject>
#include <QString>
#include <functional>

class HttpFileApi;
class ListTransfers;
class QTimer;
class RevisionCounters;
class StepDriver;
class TransferProgress;

// Two machines on the selected box's server folder: the box folder download
// (DATA/ replaced by the server copy when a box is chosen) and the STATUS
// download for the statistics page. Widget-free: the panel does what the
// signals ask of its widgets. The two 10 ms timers belong to the panel.
class BoxFolderDownload : public QObject
{
    Q_OBJECT
public:
    static constexpr int StatusDelayMs = 60000;
    static constexpr int TryMs = 5000;

    // The box folder download's steps.
    enum BoxStep : int {
        Begin = 0,
        Clear = 1,   // waits for the other runs, then empties DATA/
        Folder = 2,
        Fetch = 3,   // the folder listed and downloaded
        Arrived = 4,
        Layout = 5,
    };
    // The STATUS download's steps.
    enum StatusStep : int {
        StatusDelay = 0,
        StatusDelayWait = 1,
        StatusPrepare = 2,
        StatusFolder = 3,
        StatusReset = 4,
        StatusDownload = 5,
        StatusDownloadWait = 6,
        StatusNext = 7,
    };

    BoxFolderDownload(HttpFileApi *api, ListTransfers *lists, TransferProgress *progress,
                      RevisionCounters *revisions, QTimer *boxTimer, QTimer *statusTimer,
                      QObject *parent = nullptr);

    void setWorkFolder(const QString &folder) { m_work = folder; }
    // The first sentence of the message when `file` this console sent to
    // `box` was replaced since by another console's, as the selection and
    // the login's check tell it.
    static QString replacedHead(const QString &box, const QString &file);
    // The same when the list read twice there is older than the one this
    // console sent: a lagging replica answers so too, no desk is named.
    static QString olderHead(const QString &box);

    int boxStep() const { return m_boxStep; }
    int statusStep() const { return m_statusStep; }
    bool running() const;
    // The STATUS download past its wait, using the shared transfer list.
    bool statusBusy() const;
    // Past its first step the box download holds the shared transfer list,
    // server folder and done flags until it ends.
    bool holdsTransfers() const { return m_boxStep >= Folder || statusBusy(); }
    // Another run on the same transfer list and folder (a deployment): both
    // downloads wait for it to end before they take them.
    void setOtherRun(std::function<bool()> busy) { m_otherRun = std::move(busy); }
    // The box deployment sending kept copies again: a load that asked it waits for its end.
    void setResending(std::function<bool()> busy) { m_resending = std::move(busy); }
    // Its step timer: a test counts its ticks.
    QTimer *timer() const { return m_boxTimer; }
    bool refreshInfo() const { return m_refreshInfo; }

public slots:
    // A new box was chosen: refresh-info flag set, download from step 0
    // (the one under way ends cancelled).
    void start();
    // A category change: the download stops and its request in flight is
    // dropped, so nothing more lands in DATA/.
    void cancel();
    void slotDownloadFileBox();
    void slotDownloadStatus();
    void slotDownloadFileStatus();

signals:
    // Step 0: the panel takes the poster list's handler off, disables it and
    // "Ajouter un Ecran", enables "Renommer un Ecran" and slides.
    void signalBegin();
    // Step 1, DATA/ emptied: the panel disables "Statistiques" and the poster
    // tools and empties the poster list.
    void signalCleared();
    // Step 4: the files are in; the panel puts the poster list back and,
    // when `refresh`, reloads the posters.
    void signalArrived(bool refresh);
    // Step 5: the screen layout of the new poster list.
    void signalLayout();
    // The user chose to put back on the box the files this console sent it
    // last, which another desk replaced since it saw them there.
    void signalPutBack(QStringList boxes);
    // The box's list read damaged at every try is the one this console sent
    // there, cut on its way: sent again from its copy, then loaded.
    void signalResend(QStringList boxes);
    void signalMessageOnlyON(QString text, double overall, double file, bool bars, bool spin);
    void signalMessageOnlyOFF();
    // The end of a run, once each. The box's folder: done (with the file
    // this console sent there last when another console's replaced it
    // since), failed (told already; the server's reason), refused (what
    // answered was not the box's files, with why), or cancelled. The
    // STATUS download: done, or failed with the connection error 10.
    void signalResult(MachineResult result);

private:
    void runBoxStep();
    // True when the fetched files are another box's or older than known:
    // the folder is read again, and when the second read brings other
    // files as doubtful the load fails and is told.
    bool refuseForeignFiles(const QString &box);
    // One question for the files held: put back, or the server's kept.
    void offerPutBack();
    // The list read damaged is this console's send, cut: sent again (true).
    bool resendDamaged();
    // The list read damaged is someone else's send, cut: the folder loads
    // without it (true), and a deployment may replace it.
    bool skipDamagedList();
    void emptyData();
    void endStatus(bool ok, MachineResult::Code failure = MachineResult::Failed);
    // The box's folder run ends: a result naming the selected box.
    void endBox(MachineResult::Code code, const QString &detail = QString(), const QString &file = QString());
    // The listing or a file of the box folder failed: why.
    void noteFailure(int operation, bool ok);

    HttpFileApi *m_api;
    ListTransfers *m_lists;
    TransferProgress *m_progress;
    RevisionCounters *m_revisions;
    QTimer *m_boxTimer;
    QTimer *m_statusTimer;
    QString m_work;

    int m_boxStep = 0;
    int m_statusStep = 0;
    int m_statusRetries = 0;
    bool m_refreshInfo = true;
    QString m_failure;
    // The box whose folder the run fetches.
    QString m_box;
    // The box and its shared files' checksums at a doubtful first read, until read again.
    QString m_firstRead;
    // The files taken hold another box's file at both reads: the server's,
    // loaded, but no verdict on what this desk sent there (a replica may
    // answer so twice); its kept sends wait for the next check or selection.
    bool m_doubtTaken = false;
    // The files taken were older than seen at both reads, alike: the
    // server's, judged, but not recorded as seen over the higher counter.
    bool m_olderTaken = false;
    // The list loaded is older than the one this console sent there, read so twice.
    bool m_olderThanSent = false;
    // The wait before a doubtful folder is read again.
    StepTimeout m_readAgain;
    bool m_readingAgain = false;
    QString m_replacedFile;
    // The files the user is asked to put back, their copies held until then.
    QStringList m_offered;
    // The posters of the loaded list that putting this console's back takes off.
    QStringList m_takenOff;
    // A list this desk put back there, the other desk's put back over it: told.
    bool m_putBackOver = false;
    // This load had the box's damaged list sent again.
    bool m_resent = false;
    // This load left out the box's list, damaged on the server.
    bool m_listDamaged = false;
    std::function<bool()> m_resending;
    StepTimeout m_timeoutA;
    StepTimeout m_timeoutB;
    std::function<bool()> m_otherRun;
    StepDriver *m_driver;
};
