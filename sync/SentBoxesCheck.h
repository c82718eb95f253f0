#pragma once

#include "MachineResult.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class BoxFileOrigin;
class FetchSlots;
class HttpFileApi;
class RevisionCounters;

// After the login has handed the panel over, the boxes this console
// deployed and whose files it still keeps (RevisionCounters): each box's
// PLAYER.orvex and INFO.orvex fetched into TEMP/SENTCHECK/ and judged
// against what was kept (RevisionCounters::judgeSent; another box's files
// or an older list than this console saw there read again first, the same
// files twice taken as the server's), Parallel boxes at
// a time, each through a transfer object of its own (the panel's shared
// download stays free for the user's work). Every box judged is settled:
// what the server shows is what this console knows of it from then on.
// Until a box is judged, RevisionCounters holds it as awaiting the check:
// a selection or a deployment of it waits, and the check takes it next.
// The result at the end names, by box, a file another console replaced
// since (the poster list and the owner record each), a send never seen
// there that did not arrive though its run was not told failed
// (unchecked, killed), and a box removed by an administrator. A file the
// server was seen holding and another desk replaced since, whose bytes
// sent are still kept whole, is not in that message: offered() lists it
// for the one question offering to put them back. A fetch that
// fails, or that brings a damaged copy, ends the check (the fetches under
// way end first): what is left stays kept for the next selection or
// login, and nothing is told of it. A damaged poster list this console
// sent and never saw there is the exception: the check goes on, names it,
// and resent() lists it to be sent again from its copy. A list damaged
// there that this console does not send again (another desk's send, cut)
// does not end it either: it is named as damaged, the box left kept for a
// whole read at its next selection or login. The boxes whose
// list this console settled and still watches are fetched too.
class SentBoxesCheck : public QObject
{
    Q_OBJECT
public:
    // Boxes fetched at once.
    static constexpr int Parallel = 4;

    SentBoxesCheck(HttpFileApi *api, RevisionCounters *revisions, QObject *parent = nullptr);
    ~SentBoxesCheck() override;

    void setWorkFolder(const QString &folder) { m_work = folder; }

    // Takes the boxes kept now; the first fetches go at the next turn of
    // the event loop. A check under way is dropped first.
    void start();
    bool running() const { return m_running; }
    // `box` is fetched before the boxes still waiting.
    void checkFirst(const QString &box);
    // Boxes or lines a message names in full; the rest are counted.
    static constexpr int Few = 5;
    // The first Few of `lines`, then how many more there are; a longer list
    // rides along whole (ListedText) for the box to show.
    static QString fewLines(const QStringList &lines);
    // The first Few of `boxes`, comma separated, then how many more there
    // are, the whole list riding along as with fewLines.
    static QString fewBoxes(const QStringList &boxes);
    // The first Few of `rows` (sentences that may hold commas), "; "
    // separated, then how many more there are in brackets; a longer list
    // rides along whole as with fewLines, as `details` when given (one
    // line per row, saying more of it than its words here); a row that
    // carries a list of its own gives its words, then that list's items.
    static QString fewRows(const QStringList &rows, const QStringList &details = {});
    // "et 1 autre", "et 3 autres": what a short list leaves out, counted.
    static QString andOthers(int count);
    // The lines naming each (box, file) another desk replaced.
    static QString messageText(const QList<QPair<QString, QString>> &replaced);
    // The files (box, file) another desk replaced since they were seen,
    // which this console can put back; their copies are held until answered.
    QList<QPair<QString, QString>> offered() const;
    // The boxes whose list read damaged is the one this console sent there
    // and never saw: to be sent again from its copy.
    QStringList resent() const { return m_resent; }
    // Per box offered, the posters of the other desk's list that putting
    // this console's back takes off (PosterListRows::missingFrom).
    QHash<QString, QStringList> takenOff() const { return m_takenOff; }
    // The question offering `offered` back, naming for each box the posters `takenOff` there
    // and the media its list names that the account removed since, `gone` (BoxPutBack::goneMedia);
    // `older`: the boxes whose list read there is older than this console's send (no desk named).
    static QString putBackText(const QList<QPair<QString, QString>> &offered,
                               const QHash<QString, QStringList> &takenOff = QHash<QString, QStringList>(),
                               const QHash<QString, QStringList> &gone = QHash<QString, QStringList>(),
                               const QStringList &older = QStringList());
    static QStringList boxesOf(const QList<QPair<QString, QString>> &files);

signals:
    // Once per start, after the last box (or a failed fetch): done with
    // the boxes judged, failed with the boxes left unjudged, either with
    // what the judged boxes showed; or cancelled by a start again.
    void signalResult(MachineResult result);
    // Then, unless cancelled: offered() is ready.
    void finished();

private:
    struct Verdict {
        QStringList replaced;
        QStringList offered;
        bool notArrived = false;
        bool removed = false;
        QStringList putBackOver;
    };
    void next(int slot);
    // The next box waiting, those asked for first before the others (the
    // last asked first); empty when none waits.
    QString takeWaiting();
    // The boxes still waiting, in the order they would be taken.
    QStringList waiting() const;
    void fetch(int slot);
    void fetched(int slot);
    // The slot's list answered damaged: true while it is read again (later).
    bool readDamagedAgain(int slot);
    void end();
    QVector<MachineResult::Found> found() const;

    HttpFileApi *m_api;
    RevisionCounters *m_revisions;
    QString m_work;
    std::unique_ptr<FetchSlots> m_fetch;
    QVector<QString> m_slotBox;
    QVector<int> m_slotFile;
    // The checksums of a slot's doubtful first read, until read again.
    QVector<QString> m_slotFirstRead;
    // A slot's reads of its box's list answered damaged so far: read again
    // with ReadBack's spaced tries before the damage is believed.
    QVector<int> m_slotDamagedReads;
    // What this console saw of each box, read once per check.
    std::unique_ptr<BoxFileOrigin> m_origins;
    // The boxes waiting: taken from m_queue in its order from m_queueAt,
    // after those asked for first (m_firstAsked, the last asked first). A
    // box leaves m_waiting when taken; the lists keep it, skipped then, so
    // that asking for many boxes first costs one step each.
    QStringList m_queue;
    int m_queueAt = 0;
    QStringList m_firstAsked;
    QSet<QString> m_waiting;
    QSet<QString> m_first;
    // The kept boxes in their order, and what the check found of each.
    QStringList m_order;
    QHash<QString, Verdict> m_verdicts;
    QStringList m_resent;
    // The boxes whose list read damaged is not this console's to send again.
    QStringList m_damaged;
    QHash<QString, QStringList> m_takenOff;
    bool m_running = false;
    bool m_failed = false;
    int m_generation = 0;
};
