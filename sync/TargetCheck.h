#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class BoxFileOrigin;
class FetchSlots;
class HttpFileApi;
class RevisionCounters;

// What a box deployment knows of its targets' lists before it sends: the
// selected box's server list, judged first, then every other target's,
// fetched CheckParallel at a time and judged in the targets' order as they
// arrive. A list other than the one this desk knows there (or one its
// origin record refuses: another box's, older than seen) counts only once
// two reads bring the same bytes; no two alike in MostReads and nothing is
// sent. Each box's counter and checksum as judged are the run's base for
// the checks before each box's uploads. The one question before the
// sending names every box changed, damaged or loaded here on doubt; a
// change found later, just before a box's upload, is named the same way.
// Widget-free: the deployment drives it and acts on what it says.
class TargetCheck : public QObject
{
    Q_OBJECT
public:
    // Targets' server copies fetched at once.
    static constexpr int CheckParallel = 4;
    // Tries of a fetch that fails.
    static constexpr int FetchTries = 3;
    // Reads of one box's list that may disagree before the run gives up.
    static constexpr int MostReads = 4;

    // How a pass over the targets left things.
    enum Pass {
        Going,       // fetches in flight, or boxes left
        Checked,     // every target judged
        WriteFailed, // a copy could not be written here: file() and why()
        NoAnswer,    // a fetch failed at every try: a connection error
        Refused,     // no read of a box can be trusted: why()
    };

    // The reads of one box's list: the last one's checksum (null: no copy),
    // and how many.
    struct Reread {
        QString last;
        int reads = 0;
    };

    TargetCheck(HttpFileApi *api, RevisionCounters *revisions, QObject *parent = nullptr);
    ~TargetCheck() override;

    void setWorkFolder(const QString &folder) { m_work = folder; }
    // A new run: nothing judged, nothing in flight.
    void clear();

    // The selected `box`'s list as fetched (`copy`; `damaged`: read damaged
    // at every try, no copy; `target`: the run sends to it too). 0 judged;
    // 1 read it again; -1 refused (why()).
    int judgeSelected(const QString &box, const QString &copy, bool damaged, bool target, BoxFileOrigin &origins);
    // The fetches of every target not judged yet start.
    void startTargets(const QStringList &targets);
    // One pass over the targets' fetches: the failed ones tried again, those
    // arrived judged in order, the next ones started; `moved`: something
    // did (what ended inside the calls, in local mode, waits for the next
    // pass: CheckParallel boxes per pass at most).
    Pass pass(BoxFileOrigin &origins, bool *moved);
    // The fetches still in flight go unanswered.
    void drop();

    // The question before the sending, empty when nothing is asked.
    QString askText() const;
    // The boxes whose list is not the one this desk knows there, in the
    // order judged (the selected box first).
    const QStringList &changed() const { return m_changed; }
    bool damaged(const QString &box) const { return m_damaged.contains(box); }
    // The counter and checksum of `box`'s list as judged (`fallback` when it
    // was not); a counter read since replaces the one judged.
    bool judged(const QString &box) const { return m_expected.contains(box); }
    int expected(const QString &box, int fallback = 0) const { return m_expected.value(box, fallback); }
    QString expectedSum(const QString &box, const QString &fallback) const
    {
        return m_expectedSum.value(box, fallback);
    }
    void readSince(const QString &box, int counter) { m_expected.insert(box, counter); }
    // What stopped the pass or the judgement.
    QString file() const { return m_file; }
    QString why() const { return m_why; }

    // Whether `copy`, `box`'s list as fetched, may stand for the server's
    // (`changed`: it is not the list this console knows): 0 it may; 1 read
    // it again; -1 it may not (why()): the read again brought other bytes,
    // as doubtful, or no two reads in MostReads alike.
    int doubtful(const QString &box, const QString &copy, Reread *reread, bool changed, BoxFileOrigin &origins);

    // Another desk surely wrote `copy`, `box`'s list read twice alike:
    // this desk's own list was seen there and a later one, not another
    // box's list as this desk knows them, replaced it.
    bool byAnotherDesk(const QString &box, const QString &copy, const BoxFileOrigin &origins) const;

    // The question naming the targets whose list is not the one this desk
    // knows there; `byOthers`: those of them another desk surely changed;
    // `putBack`: those holding the list this desk put back there last, the
    // panel holding the one it loaded before.
    static QString changedText(const QStringList &boxes, const QStringList &byOthers = QStringList(),
                               const QStringList &putBack = QStringList());
    // The same question when the lists of `damaged` read damaged at every
    // try on the server (`changed`, `byOthers`, `putBack`: as above, if any).
    static QString damagedText(const QStringList &damaged, const QStringList &changed = QStringList(),
                               const QStringList &byOthers = QStringList(),
                               const QStringList &putBack = QStringList());
    // The question when `box`'s list changed after the check, just before
    // its files go: `takenOff`, the posters of the server's list that the
    // list sent does not hold; `byOther`: another desk surely changed it.
    static QString lateText(const QString &box, const QStringList &takenOff, bool byOther = false);
    // Why: `box`'s list read other bytes at every read.
    static QString unsettledText(const QString &box);
    // The head of the question when the selected `box` was loaded from two
    // doubtful reads and the server holds another list: what it would lose.
    static QString doubtLoadText(const QString &box, const QStringList &takenOff);
    // That head and the question, when nothing else is asked.
    static QString doubtLoadQuestion(const QString &box, const QStringList &takenOff);

signals:
    // A target's fetch starts.
    void checking(const QString &box);
    // A fetch ended: a pass has something to do.
    void fetched();

private:
    void judge(const QString &box, const QString &copy, bool changed, const BoxFileOrigin &origins);
    // What the lists of `boxes` are, another desk named for `byOthers` only,
    // this desk's own put-back for `putBack`.
    static QString changedWords(const QStringList &boxes, const QStringList &byOthers,
                                const QStringList &putBack = QStringList());
    // The question before the sending and what each answer does.
    static QString askAnswers();
    // ", en retirant …" naming `takenOff`, the first few of them.
    static QString takenOffText(const QStringList &takenOff);

    HttpFileApi *m_api;
    RevisionCounters *m_revisions;
    QString m_work;
    QHash<QString, int> m_expected;
    QHash<QString, QString> m_expectedSum;
    QStringList m_changed;
    QStringList m_byOthers;
    QStringList m_putBack;
    // Targets whose list read damaged at every try, the selected box's
    // among them: no one's list, replaced once the user agrees.
    QStringList m_damaged;
    // The selected box, loaded from doubtful reads, holds another list on
    // the server (empty: not so); the posters its list would lose.
    QString m_doubtLoaded;
    QStringList m_takenOff;
    Reread m_selectedReread;
    // The targets fetched, the next one judged and the next one fetched:
    // box i in slot i % CheckParallel, no further than CheckParallel past
    // the one judged next; each slot's tries and doubtful first read.
    QStringList m_checkList;
    int m_checkIndex = 0;
    int m_checkStarted = 0;
    QVector<int> m_checkTries;
    QVector<Reread> m_checkReread;
    std::unique_ptr<FetchSlots> m_fetches;
    QString m_file;
    QString m_why;
};
