#pragma once

// What no desk may lose, judged from outside the console: from what each
// desk did, what it was told (the texts of its boxes, in order) and the
// server's tree. It knows nothing of how the console keeps, merges or sends
// its changes.
//
// Checked:
//   I1 a change its desk was told stored is on the server when its step ends;
//   I2/I3 at the end, the last change of each item a desk was told stored
//      holds, or that desk was told since by a box naming the item (a loss,
//      or a removal or revert undone by another desk), or a later change of
//      the item, told stored or not, is what landed;
//   I4 (by the run) a further login of every desk changes no byte and asks
//      nothing;
//   I5 every parameter file of the server and of each work folder reads
//      whole, every index entry names a present file, every start reaches
//      the panel, every box loads on every desk once every desk restarted,
//      and a desk whose last load of a box under no fault was refused
//      before is a violation still (refused until a restart);
//   I6 a password shown logs in: its user is on the server with it;
//   I7 a box telling that another desk (user, administrator) changed or
//      removed an item names only items another desk changed since this
//      desk's base of it: set out to change, or moved on the server while
//      that desk was at work, before the box, in a step still under way at
//      that base or followed by a step or login of that desk after it (a
//      re-send or a put-back); the base is this desk's first change of the
//      item, or the run's start when none or when its read was answered
//      stale. Telling that another desk stored a version without the item
//      (a late upload's loss) blames no desk for choosing it;
//   I8 a box's list a desk was told stored names, when its step ends, only
//      pictures, videos and texts present on the server;
//   I9 a change whose step told its desk it is kept to be sent again ("vos
//      modifications sont gardées", "seront renvoyés au prochain envoi") is
//      on the server at the end, after the quiet logins, or its desk was told
//      since by a box naming the item, or a later change of the item was told
//      stored or landed: kept aside and never sent, told only in words that
//      name nothing, is a loss.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class ExploreOracle
{
public:
    struct Change {
        QString desk;
        int step = -1;
        // "user:u3", "right:2", "usercat:1", "catbox:10417", "catname", "box:10234", "media:v1", "grant:v1:2"
        QString item;
        QString value; // as serverValue() reads it once stored
        QString named; // a word a box telling of this item holds
        bool stored = false;
        int order = -1; // when its desk was told
    };

    // The account's folder on the server.
    explicit ExploreOracle(const QString &serverFolder);

    // A box shown on `desk`; `question` when it offered a choice.
    void told(const QString &desk, const QString &text, bool question);
    // `desk` sets out to change the item a box would name `named`.
    void touched(const QString &desk, const QString &named);
    // What the server holds now, item by item, against what it held at the
    // last call: each item that moved meanwhile is changed by `desks` (the
    // desks at work since), whatever they set out to do.
    void serverMoved(const QStringList &desks);
    // Where the next boxes of `desk` belong; `stale` when the step's reads
    // may be answered by an older copy of the server's file.
    void stepBegins(const QString &desk, int step, bool stale = false);
    // The deployment of `desk`'s step starts: a success told before it (a
    // put-back the step's load of the box started) is not this deployment's.
    void deploying(const QString &desk) { m_deploying[desk] = m_order++; }
    // The change `desk` made in step `step`, once that step ended; judged
    // stored from what the step told the desk. I1 and I6 checked at once when
    // `checkNow` (no other desk wrote meanwhile).
    void changed(Change change, const QString &op, bool checkNow);
    // A change its desk made and was told nothing of (killed before its
    // read-back): never told stored, but this desk's decision if it landed.
    void untold(Change change);
    // The end: I2/I3, I5, I6 and I9 over the server's tree.
    void finish();
    // I5 over a desk's work folder once the run is over.
    void deskFolder(const QString &desk, const QString &work);
    // I5: a box loaded (or not, with why) on a desk, during the plan or once every desk restarted.
    void boxLoaded(const QString &desk, const QString &box, bool restarted, bool loaded, const QString &why);
    // A violation the run saw itself (I4, a start that did not reach the panel).
    void violation(const QString &text) { m_violations << text; }

    QStringList violations() const { return m_violations; }
    // A violation but for the steps, desks and marks it names, and for
    // which item of a kind it is (a box's serial, a user's, video's or
    // category's name): the same fault met on another item has one shape.
    static QString shapeOf(QString violation);
    QStringList checked() const;
    // What the desk was told, "desk: text", in order.
    QStringList dialogs() const;
    int toldCount() const { return m_told.size(); }
    // The changes made, "desk (step n): item = value, told stored or not", in order.
    QStringList changes() const;
    // The questions among the boxes told from the `from`-th on, as dialogs() words them.
    QStringList questionsFrom(int from) const;

    // The item's value on the server now.
    QString serverValue(const QString &item) const;

private:
    struct Told {
        QString desk;
        int step;
        int order;
        QString text;
        bool question;
    };
    // The media the server's list of `box` names that the server lacks.
    QStringList absentMedia(const QString &box) const;
    // The parameter files below `folder` that do not read whole, with why.
    static QStringList halfWritten(const QString &folder);
    bool toldFailure(const QString &desk, int step) const;
    // When `desk` was told in `step` that its change is kept to be sent again; -1 when not.
    int toldKept(const QString &desk, int step) const;
    bool toldOf(const QString &desk, int step, const QString &needle) const;
    void checkPasswords(const QString &desk, int step, const QString &why);

    QString m_server;
    QVector<Told> m_told;
    QVector<Change> m_changes;
    QMap<QString, int> m_stepOf;
    struct Touch {
        QString desk;
        QString named;
        int order;
        bool stale; // its step's reads answered by an older copy
        int end = -1; // of a change seen on the server, when it was seen; -1 for one set out to
    };
    // By the name a box gives it, each item the server holds: users, categories, boxes, media.
    QMap<QString, QString> serverItems() const;
    // The items a box telling that another desk changed something blames it for.
    QStringList blamedItems(const QString &text) const;
    // The I7 violation of a box told to `desk` at `order`, empty when none.
    QString blamed(const QString &desk, int order, const QString &text) const;
    // Whether `desk` began a step or a login in (from, to).
    bool activeBetween(const QString &desk, int from, int to) const;
    QVector<Touch> m_touches;
    QMap<QString, QVector<int>> m_begins; // by desk, when each of its steps and logins began
    QMap<QString, bool> m_staleStep; // by desk, whether its step under way reads stale answers
    QMap<QString, int> m_deploying; // by desk, when its last deployment started
    QMap<QString, QString> m_items; // serverItems() at the last serverMoved()
    int m_itemsOrder = -1; // when
    QMap<QString, QString> m_refusedBefore; // "desk box": why its load before the restarts failed
    int m_order = 0;
    QStringList m_violations;
};
