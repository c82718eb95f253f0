#pragma once

// The fixture of the account and media deployments, box commands and
// support reports against the stand-in, waits scaled by
// ZOMANAGER_TIME_SCALE; its rows stand in two source files.
#include "../transfer/SequenceFixture.h"
#include "../common/ServerMediaTree.h"
#include "AccountDeployment.h"
#include "FullDisk.h"
#include "Checksum.h"
#include "ClassParam.h"
#include "CommandReport.h"
#include "JournalMerge.h"
#include "ListTransfers.h"
#include "LocalWriteError.h"
#include "LoginFileStates.h"
#include "LoginRows.h"
#include "MachineParts.h"
#include "MediaAlignment.h"
#include "MediaDeployment.h"
#include "MediaIndexTurn.h"
#include "MediaLibrary.h"
#include "OperationJournal.h"
#include "ParamFixture.h"
#include "ReadBack.h"
#include "ResultTexts.h"
#include "RevisionCounters.h"
#include "SentMediaRecords.h"
#include "TimeScale.h"
#include "TransferLists.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// Fetched, fetched again just before its upload, sent, read back twice.
const QStringList kIndexRound{"GET /zobox/MEDIA.orvex", "GET /zobox/MEDIA.orvex", "UPLOAD MEDIA.orvex",
                              "GET /zobox/MEDIA.orvex", "GET /zobox/MEDIA.orvex"};

// What a journal deployment's results tell in the panel's error box, in
// order, and their connection errors.
class PanelErrors : public QObject
{
public:
    explicit PanelErrors(JournalDeployment *machine)
    {
        connect(machine, &JournalDeployment::signalResult, this, [this](const MachineResult &result) {
            if (const QString text = ResultTexts::text(result); !text.isEmpty() && ResultTexts::panelError(result))
                m_texts << text;
            if (result.connection > 0 && !result.told)
                ++m_connections;
        });
    }
    int count() const { return m_texts.size(); }
    QString text(int i) const { return m_texts.value(i); }
    int connections() const { return m_connections; }

private:
    QStringList m_texts;
    int m_connections = 0;
};

} // namespace

class DeploymentsTest : public QObject, protected MachineParts
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void accountDeployment_data();
    void accountDeployment();
    void accountIndexDamaged_data();
    void accountIndexDamaged();
    void folderCallWhileIdle();
    void accountUploadFails();
    void damagedLoginFileNotUploaded_data();
    void damagedLoginFileNotUploaded();
    void indexUploadFailsKeepsJournal_data();
    void indexUploadFailsKeepsJournal();
    void fetchedIndexGoesWithItsRun_data();
    void fetchedIndexGoesWithItsRun();
    void runsSideBySideKeepTheirOwnCopies_data();
    void runsSideBySideKeepTheirOwnCopies();
    void removalsWhileRunsGo();
    void importFollowsTheDesksRename_data();
    void importFollowsTheDesksRename();
    void recordJournalledWhileTheIndexGoesUp();
    void adminJournalWrittenWhileTheRunSettles_data();
    void adminJournalWrittenWhileTheRunSettles();
    void closedWithoutReply_data();
    void closedWithoutReply();
    void loginFileReadBack_data();
    void loginFileReadBack();
    void unreadableServerLoginFileKept_data();
    void unreadableServerLoginFileKept();
    void loginFileFromElsewhere_data();
    void loginFileFromElsewhere();
    void keptRowEditedAgain_data();
    void keptRowEditedAgain();
    void loginFileStoredShort_data();
    void loginFileStoredShort();
    void localFileErrorEndsTheRunOnce_data();
    void localFileErrorEndsTheRunOnce();
    void fullDiskEndsTheRun_data();
    void fullDiskEndsTheRun();
    void mediaDeployment();
    void mediaNothingToSend();
    void mediaUploadFails_data();
    void mediaUploadFails();
    void mediaUploadWaitedForTheNextTick();
    void mediaRunWaitedATickPerStep();
    void mediaFailedRunGoesWithTheNextRun_data();
    void mediaFailedRunGoesWithTheNextRun();
    void mediaIndexFetchFailedMergesAtTheNextHandOn_data();
    void mediaIndexFetchFailedMergesAtTheNextHandOn();
    void indexStoredShort_data();
    void indexStoredShort();
    void indexDamagedAtBothUploadsRebuilt_data();
    void indexDamagedAtBothUploadsRebuilt();
    void mediaHandedOnWhileRunningIsNotLost();
    void mediaHandedOnUnderTheEndBox_data();
    void mediaHandedOnUnderTheEndBox();
    void mediaChangeBeforeTheMergeGoesWithTheRun();
    void mediaUploadsOverlapped();
    void mediaUploadFailsAmongOthers_data();
    void mediaUploadFailsAmongOthers();
    void mediaUploadNotStored_data();
    void mediaUploadNotStored();
    void mediaOverQuotaAfterAnotherConsole();
    void importNameTakenOnTheServer_data();
    void importNameTakenOnTheServer();
    void mediaLostFromTheIndexLater_data();
    void mediaLostFromTheIndexLater();
    void filePutBackSetBackToldOnce_data();
    void filePutBackSetBackToldOnce();
    void indexFetchedOlderThanKnown_data();
    void indexFetchedOlderThanKnown();
    void keptGrantOvertakenMetByARun();
    void knownIndexAnnouncedHuge_data();
    void knownIndexAnnouncedHuge();
    void indexChangedByAnotherConsole_data();
    void indexChangedByAnotherConsole();
    void pageWritesWhileTheWorkerWrites_data();
    void pageWritesWhileTheWorkerWrites();
    void runEndedWhileItsWorkerWrites();
    void indexFetchedWhileAnImportCommits();
    void keptRecordsLeftToTheWorker();
    void refusedImportListedAgainUnderACommit();
    void command_data();
    void command();
    void supportReport_data();
    void supportReport();

signals:
    // What the account deployment tells: on its way, and its result's words.
    void said(QString title, QString text);

private:
    void build();
    static bool waitIdle(const std::function<bool()> &running, int ms = 20000);
    QString server(const QString &relative) const { return m_fx.tree(m_fx.account() + '/' + relative); }
    QStringList requests(qint64 mark) const;
    QStringList mails(qint64 from) const;
    // FILEPATH of the server's index and the files of its media folders.
    QStringList serverIndexed() const;
    QStringList serverFiles() const;
    // The two files the fixture's index lists, on the server.
    void serverHoldsItsIndex();
    // The server's index with a 2 MB video another console published: a
    // 3 Mo quota leaves no room for another.
    bool anotherConsoleFilledTheQuota();
    // An import waiting in the work folder: its file and its journal record.
    bool journalImport(const QString &path, const QString &sum, int bytes);
    // Pictures <name>.png waiting in the work folder with their checksums.
    QStringList journalPictures(const QStringList &names);

    SequenceFixture m_fx;
    QString m_selected = "B1";
    QScopedPointer<QTimer> m_t1, m_t2, m_t3, m_t4;
    QScopedPointer<AccountDeployment> m_account;
    QScopedPointer<MediaDeployment> m_mediaDeploy;
    QScopedPointer<CommandReport> m_commands;
};
