#pragma once

#include "JournalDeployment.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class HttpFileApi;
class ListTransfers;
class QTimer;

// The media deployment: deletes on the server the media the library
// removed, uploads the new ones (each kind in the order IMAGE, VIDEO,
// TEXT), lists the media folders the journal adds to, then fetches the
// server's media index, replays the media journal on it and uploads it
// again, merging again when another console's index went up meanwhile.
// Before its imports go up it makes sure their names are free on the
// server: a picture or video of the same name that is not this import's
// (another console's import of the same second) makes the import take the
// next free name. Only imports whose file the server holds and that fit
// the quota are published; the records of a run stay (SentMediaRecords)
// until a later fetch of the index shows them. Widget-free; the 50 ms
// timer is the panel's.
class MediaDeployment : public JournalDeployment
{
    Q_OBJECT
public:
    // Connection error shown when a media folder could not be listed.
    static constexpr int ListErrorCode = 9;
    static constexpr int ListTries = 3;
    // Media uploads in flight at once: a slow link costs a round trip per
    // this many files.
    static constexpr int UploadsInFlight = 4;
    // The steps, numbered as the log shows them; the tens of the deletions
    // and uploads give the kind (IMAGE, VIDEO, TEXT).
    enum Step : int {
        Begin = 0,
        ResumeRename = 1,     // a rename of an import a run left half done, completed first
        DeleteImages = 10,
        DeletingImages = 13,
        DeleteVideos = 20,
        DeletingVideos = 23,
        DeleteTexts = 30,
        DeletingTexts = 33,
        NamesStart = 35,      // the imports' media folders, listed before they go up
        NamesTaken = 36,      // the imports whose name the listing shows
        NamesCompare = 37,    // each compared with the server's file
        NamesRename = 38,     // another's: the import renamed, by the media files' owner
        UploadImages = 40,
        UploadingImages = 43,
        UploadVideos = 50,
        UploadingVideos = 53,
        UploadTexts = 60,
        UploadingTexts = 63,
        ListStart = 70,       // the media folders the journals add to
        ListFolder = 68,
        ListWait = 69,
        IndexFetch = 71,
        Merge = 72,
        CheckBeforeUpload = 73,
        PutIndex = 74,
        ReadBack = 76,
        DropRefused = 77,     // imports over the quota leave the server, then the journal
        RemoveRefused = 78,
        WithdrawRefused = 79, // their records leave the journal and this desk's index, on the media files' thread
        // The index went up and was read back.
        DoneStep = 80,
    };
    // Whether a file of `type` (0 picture, 1 video) and `bytes` may join a
    // library of `usedMo` within `maxMo`.
    using QuotaRule = std::function<bool(int type, qint64 bytes, int usedMo, int maxMo)>;

    static QString notStoredText(const QStringList &paths);
    static QString overQuotaText(const QStringList &paths);
    // Files merged again (accepted once, never refused) leave the library
    // over its quota.
    static QString overQuotaKeptText(const QStringList &paths);

    MediaDeployment(HttpFileApi *api, ListTransfers *lists, QTimer *timer, QObject *parent = nullptr);
    ~MediaDeployment() override;

    void setSelectedBox(std::function<QString()> selected) { m_selected = std::move(selected); }
    void setQuotaRule(QuotaRule rule) { m_fits = std::move(rule); }
    // Replays administration records on an index (kept ones merged again).
    void setAdminMerge(std::function<bool(QString, QString)> merge) { m_adminMerge = std::move(merge); }
    // Names to the user what another console made of the kept records, as
    // an index fetched by the media page shows it; true when the user put
    // this console's version back.
    void setNameKept(std::function<bool(QString index)> name) { m_nameKept = std::move(name); }
    int step() const { return m_step; }

public slots:
    // slotProcessDeployMediaFile: six empty lists without a change do nothing.
    // Lists handed on while a run goes on wait for the next run.
    void start(QStringList NewMediaImage, QStringList DeleteMediaImage, QStringList NewMediaVideo,
               QStringList DeleteMediaVideo, QStringList NewMediaText, QStringList DeleteMediaText, bool Modif);
    // A failed run's lists not yet sent wait for the next run; its journal
    // records stay with them.
    void sequenceFailed();
    // An empty hand-on: what waits for one (records to merge again) goes.
    void handOnNothing() { start({}, {}, {}, {}, {}, {}, false); }
    void slotProcessDeployMedia();
    // MEDIASIZE in Mo; 0 publishes without a quota check.
    void setQuota(int mo) { m_quotaMo = mo; }
    // The server's index fetched elsewhere (the media page's count): the
    // published records it shows are done with; those it lost make the
    // next hand-on, even an empty one, merge them again; what another
    // console changed of them is named, and what the user puts back goes
    // with that hand-on too.
    void serverIndexFetched(QString index);
    // The same for an index fetched by a box deployment, whose posters are
    // cleaned against it: the media the kept records list, which the
    // posters keep; the lost ones merge again with the next hand-on.
    QStringList keptRecordsLost(QString index);

signals:
    // An import took the next free name (type 0 picture, 1 video): this
    // console's file, journal, index and posters already name it so.
    void signalMediaRenamed(int type, QString oldName, QString newName);
    // An import over the quota left the server, this console's index and
    // its work folder.
    void signalMediaWithdrawn(int type, QString name);

private:
    void runStep();
    void finish() override;
    // What the run could not publish, told by its result.
    void unpublished(MachineResult::Finding what, const QStringList &paths);
    bool writeMergeCopy(const QString &journal, const QString &copy, QString *why) override;
    bool showsRun(const QString &index) const override;
    bool settleJournal(const QString &journal, QString *file, QString *why) override;
    bool mergeKept(QString *why) override;
    bool rebuildChecked() const override;
    bool dropUnlisted(const QString &index, QString *why) override;
    void startQueued();
    // The kept records checked against a fetched index (none while a run
    // settles its own); true when some merge again with the next hand-on.
    bool confirmKept(const QString &index);
    void requeueUnsent();
    // The media folders holding files the journals add (their listing is
    // needed), then those holding files the kept sent index lists (listed
    // to check a rebuild from it; not needed).
    QStringList foldersToList() const;
    QStringList keptIndexFolders() const;
    bool onServer(const QString &path) const;
    // The records that fit the quota, in order; the imports that do not go
    // to m_refused.
    QList<QStringList> withinQuota(const QList<QStringList> &records);
    bool dropRecordsOf(const QStringList &paths, QString *why);
    // The imports whose name the listing before the uploads shows taken.
    void collectTakenNames();
    // Whether the server's file of the import's name holds the import
    // itself: downloaded (no more than the import's size) and checked
    // against the import's checksum. One call per tick, true once known.
    bool compareTaken(bool *ours);
    // The import takes the next free name, its files written by the media
    // files' owner. One call per tick; false while it waits or when the run
    // ended.
    bool renameImport(const QString &path);
    // The lists of the run follow an import's rename once its file has the
    // new name; the page is told.
    void followRename(const QString &path, const QString &newName);
    // Completes a rename recorded by a run that did not end, by the media
    // files' owner. One call per tick; false while it waits or when this
    // run ended.
    bool resumeRename();
    // The refused imports leave this console too: their records and this
    // console's index written by the media files' owner, then their files
    // removed. One call per tick; true once done, false while it waits or
    // when the run ended.
    bool withdrawRefused();
    // Imports of this run the server did not keep go again with the next hand-on.
    void retryLost();

    std::function<QString()> m_selected;
    // IMAGE, VIDEO, TEXT.
    QStringList m_new[3];
    QStringList m_delete[3];
    QStringList m_queuedNew[3];
    QStringList m_queuedDelete[3];
    bool m_queuedModif = false;
    // The run's end is being told (its box open), and whether a hand-on
    // came meanwhile: it starts once the box is answered.
    bool m_telling = false;
    bool m_handedOnWhileTelling = false;

    // Listings of the server's media folders, by folder, for this run.
    HttpFileApi *m_listing;
    QStringList m_toList;
    QHash<QString, QSet<QString>> m_listed;
    // Folders whose listing may fail without ending the run.
    QStringList m_mayFail;
    int m_listTries = 0;
    // The step after the listing: the uploads or the index.
    int m_afterListing = 0;
    // The imports' names checked before the uploads, and those found taken.
    bool m_namesChecked = false;
    QStringList m_taken;
    // Files of put-backs this run sends again from this desk's copy: those
    // the server did not hold (startQueued, collectTakenNames).
    QSet<QString> m_putBack;
    bool m_comparing = false;
    QString m_compareSum;
    // The free name the taken import goes under, while its rename is written.
    QString m_renameTo;
    QuotaRule m_fits;
    int m_quotaMo = 0;
    // Of the last merge: imports the server lacks (kept in the journal),
    // imports over the quota (removed from the server, then from the
    // journal), published records the server lost (merged again) and those
    // whose file went meanwhile (dropped); the records merged.
    QStringList m_held;
    QStringList m_refused;
    QStringList m_again;
    QStringList m_gone;
    // Files merged again that leave the library over its quota;
    // administration records the index lost.
    QStringList m_overQuota;
    QList<QStringList> m_adminAgain;
    // Categories of files this console changed that the index lost before
    // they were seen there, set again.
    QHash<QString, QString> m_adminRowsAgain;
    std::function<bool(QString, QString)> m_adminMerge;
    std::function<bool(QString)> m_nameKept;
    QList<QStringList> m_published;
    int m_deleteKind = 0;
    // What the run could not publish: told by its result at its end, done
    // or stopped by a file not written here after that.
    QVector<MachineResult::Found> m_unpublished;
    // What this run uploaded, and what the server refused at every try.
    QStringList m_uploaded;
    QStringList m_turnedDown;
    // Imports the server did not keep, sent again with the next hand-on.
    QStringList m_retryNew[3];
    bool m_retryPending = false;
};
