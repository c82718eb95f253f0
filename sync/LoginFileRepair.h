#pragma once

#include "ReadBack.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

class HttpFileApi;

// Puts the account's login file back on the server from this console's last
// good copy when the server keeps a damaged one (stored cut short), which
// stops every login of the account. Each login that takes the server's file
// keeps it (TEMP/KEPT-LoginCrypt-copie.orvex) with the account folder it came
// from; only that account's copy is offered. The server's file is read once
// more just before the copy goes up (a failed try tried again as a read-back
// does): a file that reads whole by then is left alone. The copy goes up as
// the work folder's login file, then is read back by ReadBack's rule (two
// reads, a failed try tried again, one bound from the size sent); a read
// that shows another copy is tried again too (a cut answer or a lagging
// replica shows the old file once), the last one deciding. Driven by
// the login machine's ticks. No widgets.
class LoginFileRepair
{
    Q_DECLARE_TR_FUNCTIONS(LoginFileRepair)
public:
    enum Result {
        Pending,
        Repaired,
        Failed,
        // Nothing sent: the server's file reads whole again.
        WholeBeforeSending,
        // Sent, then replaced by another whole copy of the account's file
        // (another desk putting its own back at the same time).
        OtherCopyKept,
        // Sent, but no read back showed it (no answer, or an answer that
        // stayed another one at every try): not checked.
        SentUnchecked,
    };

    explicit LoginFileRepair(HttpFileApi *api) : m_api(api) {}

    // The copy and its record in the work folder `work` (ends in "/").
    static QString copyPath(const QString &work);
    static QString recordPath(const QString &work);
    // Keeps the work folder's login file, just taken from the server folder
    // `folder`, as the last good copy; false with `why` when it cannot.
    static bool keep(const QString &work, const QString &folder, QString *why);
    // The last good copy of the login file of the server folder `folder`:
    // whole, the account's file (its main user), and, when the console
    // holds the base of its last save, the same account's as that base.
    // Empty when there is none.
    static QString goodCopy(const QString &work, const QString &folder);
    // When the copy was kept, as shown to the user.
    static QString keptOn(const QString &work);
    // The earliest this console knows the server held the copy's content
    // (it read it there then: at a login, or as the read-back of its own
    // save), as shown to the user.
    static QString contentDate(const QString &work, const QString &folder);
    // What putting the copy back undoes, row by row, of the latest state of
    // the file this console knows (the newest it saw on the server, with
    // the rows it keeps to send on it): the rows it removes, those it
    // gives back and those it sets back, each named with who may then log
    // in; empty when they hold the same.
    static QString undoneText(const QString &work, const QString &folder);

    // Whether the copy was checked as a later state of an earlier one (the
    // copy of a console's first login to the folder is not).
    static bool checked(const QString &work);

    static QString questionText(const QString &contentDate, bool checked = true, const QString &undone = QString());
    // `marked`: the mark went up too, so that the other consoles are told.
    // `overOther`: another console's put-back landed between the read just
    // before the send and this one's (its mark came meanwhile), and this
    // copy replaced it.
    static QString repairedText(bool marked = true, bool overOther = false);
    // A login file fetched at login that is not a later state of `copy`.
    static QString otherAccountText(const QString &copy);
    // Told for WholeBeforeSending and OtherCopyKept.
    static QString wholeBeforeSendingText();
    static QString otherCopyKeptText();
    static QString sentUncheckedText(bool marked = true);

    // A put-back leaves its mark beside the file on the server (the
    // checksum of the copy put back, LoginCrypt-remis.txt): a console that
    // fetches a state it saw before a later one tells a put-back from a
    // change undone on purpose (the same bytes again) by it. Fetched and
    // sent through the work folder's `markPath`.
    static QString markName();
    static QString markPath(const QString &work);
    // The mark fetched to `markPath` names `fetched`.
    static bool markShows(const QString &work, const QByteArray &fetched);

    // The file just fetched at a login is a state this console saw before a
    // later one, and the mark names it: another console put an older copy
    // back. The changes this
    // console settled are no longer watched only: each is kept again as
    // seen on the server, so that the merge rule names those the copy
    // undid and offers them back at the next administrator's login here.
    // Returns what the copy undid of this console's changes, by row (empty
    // when nothing); false `ok` with `why` when the kept file cannot be
    // read or written.
    static QStringList takeBackSince(const QString &work, const QString &fetched, bool *ok, QString *why);
    // Told at every login that meets such a file: when its content was on
    // the server, this console's changes it undid (`undone`) and when they
    // are offered back.
    static QString restoredText(const QString &contentDate, const QStringList &undone, bool administrator);

    // A put-back under way: the checksum of the copy sent, written just
    // before the upload and dropped once the put-back is told. A console
    // killed meanwhile finds it at its next login.
    static QString pendingPath(const QString &work);
    // The record names `fetched`: this console's own put-back landed, and
    // its read-back and mark are still to come.
    static bool pendingShows(const QString &work, const QByteArray &fetched);
    static void dropPending(const QString &work);

    // Reads the server's file again and, while it still reads damaged,
    // puts the copy in place of the work folder's login file and sends it.
    void start(const QString &work);
    // Goes on with a put-back a kill cut short once it was stored: the work
    // folder's login file, just fetched, is read back and the mark sent.
    void resume(const QString &work);
    // One tick; the reason of a failure in failure(), in a few words.
    Result step();
    QString failure() const { return m_failure; }
    // Whether the last put-back left its mark on the server.
    bool marked() const { return m_marked; }
    // Whether it replaced another console's put-back of the same moment.
    bool overOther() const { return m_overOther; }

private:
    Result fail(const QString &why);
    void fetch(qint64 cap, int leftMs);
    // Fetches the server's file when `read` wants it, then goes to `next`.
    Result readWhenDue(const ReadBack &read, int next);
    Result checkServer();
    Result send();
    // The mark of the put-back, sent once the copy reads back.
    Result sendMark();
    // The server's mark, read just before the send and once the copy
    // reads back: another mark between the two is another console's
    // put-back of the same moment.
    void fetchMark();
    // What the mark just fetched holds; false when the read failed.
    bool markRead(QByteArray *mark);
    // Reads the mark with the read-backs' spaced tries, then goes to step
    // `then`: a hiccup of the server is no mark unknown.
    void readMark(int then);
    void markTried();
    // Where a read-back lands.
    QString readPath() const;

    HttpFileApi *m_api;
    QString m_work;
    QByteArray m_sent;
    ReadBack m_readBack;
    // The read just before sending: one read, its failed tries spaced.
    ReadBack m_check;
    int m_step = 0;
    QString m_failure;
    bool m_marked = false;
    // The last read back was another whole copy of the account's file.
    bool m_otherCopy = false;
    bool m_unchecked = false;
    // The mark read before the send, and whether that read answered.
    QByteArray m_markBefore;
    bool m_markKnown = false;
    // The mark's read under way: its tries, the step after it, what it
    // brought and whether it answered.
    ReadBack m_markReads;
    int m_markThen = 0;
    QByteArray m_markGot;
    bool m_markOk = false;
    bool m_overOther = false;
};
