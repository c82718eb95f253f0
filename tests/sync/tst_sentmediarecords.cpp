// Which published media records a later fetch of the server's index shows,
// which are merged again, and what another desk made of them is named once.
#include "FakeDialogs.h"
#include "KeptMediaNotice.h"
#include "MergeRule.h"
#include "OperationJournal.h"
#include "ParamFixture.h"
#include "SentMediaRecords.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using Records = QList<QStringList>;
using Rows = QHash<QString, QString>;

namespace {

// What a.png's categories are once `records` are replayed on `row` (null:
// not listed), as the media run's merge replays them.
QString rowAfter(QString row, const QList<QStringList> &records)
{
    for (const QStringList &fields : records) {
        if (fields.value(1) != "IMAGE/a.png")
            continue;
        if (fields.value(0) == "AJOUTER" || (fields.value(0) == "PERMISSION" && !row.isNull()))
            row = fields.value(3);
        else if (fields.value(0) == "SUPPRIMER")
            row = QString();
    }
    return row;
}

// A grant of `path` to `row` kept after its run, with the entry it replaced.
QStringList keptGrant(const QString &path, const QString &row, const QString &sum, const QString &before)
{
    return {"PERMISSION", path, "", row, "", "1", sum, before};
}

} // namespace

class SentMediaRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void notShown_data();
    void notShown();
    void toMergeAgain_data();
    void toMergeAgain();
    void confirm();
    void olderConsoleKeptRecordsCarriedOver();
    void mediaVerdicts_data();
    void mediaVerdicts();
    void uncheckedAsked_data();
    void uncheckedAsked();
    void revertedSettled_data();
    void revertedSettled();
    void categoryVerdicts_data();
    void categoryVerdicts();
    void namedOnce_data();
    void namedOnce();
    void importDroppedByAnotherUpload_data();
    void importDroppedByAnotherUpload();
    void categoriesAskedBack_data();
    void categoriesAskedBack();
    void ownRenameCarried_data();
    void ownRenameCarried();
    void anotherDeskNamed_data();
    void anotherDeskNamed();
    void questionSaysWhen_data();
    void questionSaysWhen();
    void filePutBackPerField_data();
    void filePutBackPerField();
    void putBackSetBackTold_data();
    void putBackSetBackTold();

private:
    // The index as another console leaves it: a.png with the categories
    // `a` (not listed when null), b.mp4 with `b`.
    QString fetched(const QString &a, const QString &b = "Bar");
    // This desk's change of a.png (`records`) seen stored in `folder`, then
    // changed by another desk: the index fetched with a.png's categories
    // `theirs`, in which the change is found set back, once. Empty when it
    // is not.
    QString setBackElsewhere(const QString &folder, const Records &records, const QString &theirs);
    // a.png's categories (null: not listed) once the records kept in
    // `folder` are merged again into `index`, where they were `theirs`.
    QString rowMergedAgain(const QString &folder, const QString &index, const QString &theirs);
    // A fresh work folder.
    QString work();
    QTemporaryDir m_dir;
    QString m_index;
};

void SentMediaRecordsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_index = m_dir.filePath("MEDIA.orvex");
    QVERIFY(writeParams(m_index, {{"FILEPATH", "IMAGE/a.png|VIDEO/b.mp4"},
                                  {"FILECHK", "A|B"},
                                  {"FILESIZE", "1|2"},
                                  {"FILEPATHPERMISSION", "Hall|Bar"}}));
}

void SentMediaRecordsTest::notShown_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<Records>("missing");
    const QStringList addA{"AJOUTER", "IMAGE/a.png", "A", "Hall", "1"};
    const QStringList addC{"AJOUTER", "IMAGE/c.png", "C", "Hall", "3"};
    const QStringList removeA{"SUPPRIMER", "IMAGE/a.png", "A", "Hall", "1"};
    const QStringList removeB{"SUPPRIMER", "VIDEO/b.mp4", "B", "Bar", "2"};
    const QStringList removeC{"SUPPRIMER", "IMAGE/c.png", "C", "Hall", "3"};
    const QStringList grantA{"PERMISSION", "IMAGE/a.png", "", "Entree", ""};
    const QStringList grantC{"PERMISSION", "IMAGE/c.png", "", "Entree", ""};
    QTest::newRow("listed import shown") << Records{addA} << Records{};
    QTest::newRow("import left out of the index") << Records{addC} << Records{addC};
    QTest::newRow("removal listed again") << Records{removeB} << Records{removeB};
    QTest::newRow("grant replaced by an older row") << Records{grantA} << Records{grantA};
    QTest::newRow("grant of a file no longer listed: nothing to do") << Records{grantC} << Records{};
    QTest::newRow("import then removal: the removal decides") << Records{addC, removeC} << Records{};
    QTest::newRow("listed import then removal: both go again") << Records{addA, removeA} << Records{addA, removeA};
    QTest::newRow("import then grant left out: both go again") << Records{addC, grantC} << Records{addC, grantC};
}

void SentMediaRecordsTest::notShown()
{
    QFETCH(Records, records);
    QFETCH(Records, missing);
    QCOMPARE(SentMediaRecords::notShown(m_index, records), missing);
}

// A kept record goes again only while the index shows the state it replaced.
void SentMediaRecordsTest::toMergeAgain_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<Records>("again");
    const QStringList newerA = QStringList{"SUPPRIMER", "IMAGE/a.png", "OLD", "Hall", "1"} + QStringList{"1", "OLD", "Hall"};
    const QStringList grantOver = QStringList{"PERMISSION", "IMAGE/a.png", "", "Entree", ""} + QStringList{"1", "A", "Cuisine"};
    QTest::newRow("kept removal took out another console's newer text poster of the name") << Records{newerA}
                                                                                         << Records{};
    QTest::newRow("kept grant overrode another console's later grant") << Records{grantOver} << Records{};
}

void SentMediaRecordsTest::toMergeAgain()
{
    QFETCH(Records, records);
    QFETCH(Records, again);
    QCOMPARE(SentMediaRecords::toMergeAgain(m_index, records), again);
}

// A fetch keeps only what it does not show; a page in place of the index
// decides nothing.
void SentMediaRecordsTest::confirm()
{
    const QString work = m_dir.filePath("work/");
    QVERIFY(QDir().mkpath(work + "TEMP"));
    const QStringList shown{"AJOUTER", "IMAGE/a.png", "A", "Hall", "1"};
    const QStringList lost{"AJOUTER", "IMAGE/c.png", "C", "Hall", "3"};
    QVERIFY(SentMediaRecords::rewrite(work, SentMediaRecords::Media, {shown, lost}));
    const QString page = m_dir.filePath("page.orvex");
    QFile html(page);
    QVERIFY(html.open(QIODevice::WriteOnly) && html.write("<html>busy</html>") > 0);
    html.close();
    QCOMPARE(SentMediaRecords::confirm(work, page), Records{});
    QCOMPARE(SentMediaRecords::records(work), (Records{shown, lost}));
    QCOMPARE(SentMediaRecords::confirm(work, m_index), Records{lost});
    QCOMPARE(SentMediaRecords::records(work), Records{lost});
}

// A console updated while it keeps records in the files of the older
// console loses none of them: they are read once, then kept as the others.
void SentMediaRecordsTest::olderConsoleKeptRecordsCarriedOver()
{
    const QString work = m_dir.filePath("older/");
    QVERIFY(QDir().mkpath(work + "TEMP"));
    const QStringList shown{"AJOUTER", "IMAGE/a.png", "A", "Hall", "1", "0", "", ""};
    const QStringList lost{"AJOUTER", "IMAGE/c.png", "C", "Hall", "3", "0", "", ""};
    const QStringList replaced{"SUPPRIMER", "VIDEO/b.mp4", "", "", "", "1", "B0", "Bar"};
    const QStringList rename{"RENOMMER", "Hall", "Entree", ""};
    QVERIFY(OperationJournal::appendAll(work + "TEMP/SENT-INFOMEDIA.orvex", {shown, lost, replaced}));
    QVERIFY(OperationJournal::appendAll(work + "TEMP/SENT-INFOADMIN.orvex", {rename}));
    QCOMPARE(SentMediaRecords::records(work), (Records{shown, lost, replaced}));
    QVERIFY(!QFile::exists(work + "TEMP/SENT-INFOMEDIA.orvex"));
    QVERIFY(!QFile::exists(work + "TEMP/SENT-INFOADMIN.orvex"));
    // Checked as they were: shown, lost, changed by another console before
    // it arrived (kept to be named, never sent again).
    QCOMPARE(SentMediaRecords::confirm(work, m_index), Records{lost});
    QCOMPARE(SentMediaRecords::confirm(work, m_index, SentMediaRecords::Admin), Records{rename});
    QCOMPARE(SentMediaRecords::records(work), (Records{lost, replaced}));
    QCOMPARE(SentMediaRecords::records(work, SentMediaRecords::Media, true), Records{lost});
    QCOMPARE(SentMediaRecords::overtaken(work, m_index).size(), 1);
    QCOMPARE(SentMediaRecords::records(work, SentMediaRecords::Admin), Records{rename});
}

QString SentMediaRecordsTest::fetched(const QString &a, const QString &b)
{
    const QString path = m_dir.filePath("fetched.orvex");
    const bool written = a.isNull()
        ? writeParams(path, {{"FILEPATH", "VIDEO/b.mp4"}, {"FILECHK", "B"}, {"FILESIZE", "2"}, {"FILEPATHPERMISSION", b}})
        : writeParams(path, {{"FILEPATH", "IMAGE/a.png|VIDEO/b.mp4"},
                             {"FILECHK", "A|B"},
                             {"FILESIZE", "1|2"},
                             {"FILEPATHPERMISSION", a + "|" + b}});
    return written ? path : QString();
}

QString SentMediaRecordsTest::setBackElsewhere(const QString &folder, const Records &records, const QString &theirs)
{
    if (!SentMediaRecords::rewrite(folder, SentMediaRecords::Media, records, nullptr, {"IMAGE/a.png"}))
        return QString();
    const QString index = fetched(theirs);
    const bool setBack = SentMediaRecords::confirm(folder, index).isEmpty()
        && SentMediaRecords::reverted(folder, index).size() == 1;
    return setBack ? index : QString();
}

QString SentMediaRecordsTest::rowMergedAgain(const QString &folder, const QString &index, const QString &theirs)
{
    const Records kept = SentMediaRecords::records(folder, SentMediaRecords::Media, true);
    return rowAfter(theirs, SentMediaRecords::toMergeAgain(index, kept));
}

QString SentMediaRecordsTest::work()
{
    static int n = 0;
    const QString folder = m_dir.filePath(QString("w%1/").arg(++n));
    return QDir().mkpath(folder + "TEMP") ? folder : QString();
}

// Each verdict of a media change kept after its run, judged on a later
// index: seen on the server (its read-back showed it) or sent unchecked.
void SentMediaRecordsTest::mediaVerdicts_data()
{
    QTest::addColumn<QStringList>("record"); // journal fields, then the state before
    QTest::addColumn<bool>("seen");
    QTest::addColumn<QString>("a");          // a.png's categories in the later index (null: not listed)
    QTest::addColumn<bool>("again");         // merged again, unasked
    QTest::addColumn<bool>("named");         // another desk's change, asked back
    QTest::addColumn<QString>("told");       // another desk's change before it arrived, told so
    QTest::addColumn<bool>("kept");
    const QStringList grant = keptGrant("IMAGE/a.png", "Entree", "A", "Hall");
    const QStringList removal = QStringList{"SUPPRIMER", "IMAGE/a.png", "A", "Hall", "1"} + QStringList{"1", "A", "Hall"};
    QTest::newRow("grant seen, shown: settled") << grant << true << "Entree" << false << false << QString() << false;
    QTest::newRow("grant sent, its read-back showing an index without it, index as before: sent again")
        << grant << false << "Hall" << true << false << QString() << true;
    QTest::newRow("grant seen, set back to its former value by another desk: named, not merged again")
        << grant << true << "Hall" << false << true << QString() << true;
    QTest::newRow("grant seen, changed since by another desk: named")
        << grant << true << "Cuisine" << false << true << QString() << true;
    QTest::newRow("grant unchecked, changed by another desk before it arrived: dropped with a log line only")
        << grant << false << "Cuisine" << false << false << "le fichier IMAGE/a.png a été modifié par" << true;
    QTest::newRow("removal unchecked, the file's categories changed by another desk before it arrived: dropped with a "
                  "log line only")
        << removal << false << "Cuisine" << false << false << "le fichier IMAGE/a.png, retiré sur ce poste, a été modifié"
        << true;
    QTest::newRow("removal seen, the file listed again since: named")
        << removal << true << "Hall" << false << true << QString() << true;
    QTest::newRow("removal seen, shown: settled") << removal << true << QString() << false << false << QString()
                                                  << false;
}

void SentMediaRecordsTest::mediaVerdicts()
{
    QFETCH(QStringList, record);
    QFETCH(bool, seen);
    QFETCH(QString, a);
    QFETCH(bool, again);
    QFETCH(bool, named);
    QFETCH(QString, told);
    QFETCH(bool, kept);
    const QString folder = work();
    QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, {record}, nullptr,
                                      seen ? QStringList{"IMAGE/a.png"} : QStringList{}));
    const QString index = fetched(a);
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(folder, index);
    QCOMPARE(reverted.size(), named ? 1 : 0);
    QCOMPARE(SentMediaRecords::confirm(folder, index).size(), again ? 1 : 0);
    // The media run merges only what was never seen on the server, and
    // never over another desk's change.
    QCOMPARE(SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media, true))
                 .size(),
             again ? 1 : 0);
    QCOMPARE(SentMediaRecords::records(folder).size(), kept ? 1 : 0);
    if (named)
        QVERIFY2(SentMediaRecords::revertedQuestion(reverted).contains(
                     record.first() == "PERMISSION" ? "les catégories de a.png : Entree → " : "le fichier IMAGE/a.png"),
                 qPrintable(SentMediaRecords::revertedQuestion(reverted)));
    const QList<SentMediaRecords::Reverted> overtaken = SentMediaRecords::overtaken(folder, index);
    QCOMPARE(overtaken.size(), told.isEmpty() ? 0 : 1);
    if (told.isEmpty())
        return;
    const QString text = SentMediaRecords::overtakenText(overtaken);
    QVERIFY2(text.contains(told) && !text.contains("Remettre"), qPrintable(text));
    // Checked again, it is still not sent; once named, it is gone.
    QCOMPARE(SentMediaRecords::confirm(folder, index), Records{});
    QVERIFY(SentMediaRecords::settleOvertaken(folder, overtaken));
    QVERIFY(SentMediaRecords::records(folder).isEmpty());
    QVERIFY(SentMediaRecords::overtaken(folder, index).isEmpty());
}

// A change whose run's read-back never answered may have landed and been
// set back since by another desk: an index without it asks, as for a change
// seen stored, never sends it again unasked; "Oui" sends it with the next run.
void SentMediaRecordsTest::uncheckedAsked_data()
{
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("a");      // a.png's categories in the later index (null: not listed)
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("words");  // what the question says of it
    QTest::addColumn<bool>("putBack");
    const QStringList grant = keptGrant("IMAGE/a.png", "Entree", "A", "Hall");
    const QStringList import{"AJOUTER", "IMAGE/a.png", "A", "Entree", "1", "0", "", ""};
    const QString unchecked = "votre modification n'est pas sur le serveur : un autre poste a enregistré une version "
                              "sans elle, ou l'envoi de ce poste, non vérifié, n'y est pas arrivé";
    QTest::newRow("grant sent unchecked, index as before: sent again unasked (put back when asked)")
        << grant << "Hall" << true << "les catégories de a.png : Entree → Hall (" + unchecked << true;
    QTest::newRow("grant sent unchecked, index as before: sent again unasked (the server's kept when asked)")
        << grant << "Hall" << true << "les catégories de a.png : Entree → Hall (" + unchecked << false;
    QTest::newRow("import sent unchecked, not listed: sent again unasked (put back when asked)")
        << import << QString() << true << "le fichier IMAGE/a.png : " + unchecked << true;
    // Per category: only the one this desk gave is asked about.
    QTest::newRow("grant sent unchecked, the file given other categories by another desk: told as never arrived, "
                  "not asked")
        << grant << "Cuisine" << true << "les catégories de a.png : Entree → aucune (" + unchecked << false;
    QTest::newRow("grant sent unchecked, shown: settled") << grant << "Entree" << false << QString() << false;
}

void SentMediaRecordsTest::uncheckedAsked()
{
    QFETCH(QStringList, record);
    QFETCH(QString, a);
    QFETCH(bool, asked);
    QFETCH(QString, words);
    QFETCH(bool, putBack);
    const QString folder = work();
    QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, {record}, nullptr, {}, {"IMAGE/a.png"}));
    // Kept whole: the records of the change, as they went.
    QCOMPARE(SentMediaRecords::records(folder), Records{record});
    const QString index = fetched(a);
    QCOMPARE(SentMediaRecords::confirm(folder, index), Records{});
    QVERIFY(SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media, true))
                .isEmpty());
    QVERIFY(SentMediaRecords::overtaken(folder, index).isEmpty());
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(folder, index);
    QCOMPARE(reverted.size(), asked ? 1 : 0);
    if (!asked) {
        QVERIFY(SentMediaRecords::records(folder).isEmpty());
        return;
    }
    const QString question = SentMediaRecords::revertedQuestion(reverted);
    QVERIFY2(question.contains(words), qPrintable(question));
    QVERIFY(SentMediaRecords::settleReverted(folder, reverted, putBack));
    QVERIFY(SentMediaRecords::reverted(folder, index).isEmpty());
    const Records again =
        SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media, true));
    QCOMPARE(again.size(), putBack ? 1 : 0);
    if (putBack)
        QCOMPARE(rowAfter(a, again), record.at(3));
}

// Named once, then settled either way: kept again to be merged by the next
// run, or dropped; the question is not asked again.
void SentMediaRecordsTest::revertedSettled_data()
{
    QTest::addColumn<bool>("putBack");
    QTest::newRow("put back: merged again by the next run") << true;
    QTest::newRow("the other desk's kept: nothing left to send") << false;
}

void SentMediaRecordsTest::revertedSettled()
{
    QFETCH(bool, putBack);
    const QString folder = work();
    const QStringList grant = keptGrant("IMAGE/a.png", "Entree", "A", "Hall");
    QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, {grant}, nullptr, {"IMAGE/a.png"}));
    QVERIFY(SentMediaRecords::keepAdmin(folder, {{"VIDEO/b.mp4", "Restaurant"}}, fetched("Hall", "Cantine"), true));
    const QString index = fetched("Hall", "Restaurant");
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(folder, index);
    QCOMPARE(reverted.size(), 2);
    QVERIFY(SentMediaRecords::settleReverted(folder, reverted, putBack));
    QVERIFY(SentMediaRecords::reverted(folder, index).isEmpty());
    QCOMPARE(SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media, true))
                 .size(),
             putBack ? 1 : 0);
    const Rows putBackRows{{"VIDEO/b.mp4", "Cantine"}};
    QCOMPARE(SentMediaRecords::adminToSendAgain(folder, index), putBack ? putBackRows : Rows());
}

// A category renamed (Restaurant to Cantine on a.png), kept by the rows it
// changed, judged on a later index.
void SentMediaRecordsTest::categoryVerdicts_data()
{
    QTest::addColumn<bool>("seen");
    QTest::addColumn<QString>("a"); // a.png's categories in the later index
    QTest::addColumn<QString>("b"); // b.mp4's
    QTest::addColumn<bool>("again");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("told");
    QTest::addColumn<bool>("kept");
    QTest::newRow("rename seen, shown: settled")
        << true << "Cantine;Accueil" << "Bar" << false << false << false << false;
    QTest::newRow("rename seen, a new category of the old name granted to another file: that file left alone")
        << true << "Cantine;Accueil" << "Restaurant" << false << false << false << false;
    QTest::newRow("rename seen, set back by another desk on purpose: named, not set again")
        << true << "Restaurant;Accueil" << "Bar" << false << true << false << true;
    QTest::newRow("rename sent unchecked, index as before: set again on its own file only")
        << false << "Restaurant;Accueil" << "Restaurant" << true << false << false << true;
    QTest::newRow("rename unchecked, the file's categories changed before it arrived: dropped with a log line only")
        << false << "Cuisine" << "Bar" << false << false << true << true;
}

void SentMediaRecordsTest::categoryVerdicts()
{
    QFETCH(bool, seen);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, again);
    QFETCH(bool, named);
    QFETCH(bool, told);
    QFETCH(bool, kept);
    const QString folder = work();
    const QString sent = m_dir.filePath("sent.orvex");
    QFile::remove(sent);
    QVERIFY(QFile::copy(fetched("Cantine;Accueil"), sent));
    QVERIFY(SentMediaRecords::keepAdmin(folder, {{"IMAGE/a.png", "Restaurant;Accueil"}, {"VIDEO/b.mp4", "Bar"}}, sent,
                                        seen));
    const QString index = fetched(a, b);
    QCOMPARE(SentMediaRecords::reverted(folder, index).size(), named ? 1 : 0);
    const QHash<QString, QString> rows = SentMediaRecords::adminToSendAgain(folder, index);
    const Rows renamed{{"IMAGE/a.png", "Cantine;Accueil"}};
    QCOMPARE(rows, again ? renamed : Rows());
    QCOMPARE(SentMediaRecords::confirm(folder, index, SentMediaRecords::Admin).size(), again ? 1 : 0);
    QCOMPARE(SentMediaRecords::overtaken(folder, index).size(), told ? 1 : 0);
    QVERIFY(SentMediaRecords::adminToSendAgain(folder, index) == rows);
    KeptChanges file(SentMediaRecords::path(folder));
    QVERIFY(file.load());
    QCOMPARE(file.changes(KeptChanges::AdminRecord).size(), kept ? 1 : 0);
    // Set again, the rename touches its own file only.
    QVERIFY(SentMediaRecords::setPermissions(index, rows));
    QCOMPARE(SentMediaRecords::permissions(index).value("VIDEO/b.mp4"), b);
    QCOMPARE(SentMediaRecords::permissions(index).value("IMAGE/a.png"), again ? QString("Cantine;Accueil") : a);
}

// Another desk's changes, each named once and then settled: one that
// replaced a grant of this desk before it arrived is told, the server's
// version kept; those made after this desk's were seen are asked back, the
// categories only of an administrator (another user leaves them for the
// next administrator).
void SentMediaRecordsTest::namedOnce_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<bool>("putBack");
    QTest::newRow("administrator keeps the other desk's: told, asked once") << true << false;
    QTest::newRow("administrator puts this desk's back: sent by the next run") << true << true;
    QTest::newRow("another user: categories left for the next administrator") << false << false;
}

void SentMediaRecordsTest::namedOnce()
{
    QFETCH(bool, administrator);
    QFETCH(bool, putBack);
    const QString folder = work();
    // a.png granted Entree, unchecked; b.mp4 granted Salle, seen; Restaurant
    // renamed Cantine on a.png, seen. The other desk then gives a.png
    // Cuisine and b.mp4 Bar again.
    const QStringList unchecked = keptGrant("IMAGE/a.png", "Entree", "A", "Hall");
    const QStringList seen = keptGrant("VIDEO/b.mp4", "Salle", "B", "Bar");
    QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, {unchecked, seen}, nullptr, {"VIDEO/b.mp4"}));
    QVERIFY(SentMediaRecords::keepAdmin(folder, {{"IMAGE/a.png", "Restaurant"}}, fetched("Cantine"), true));
    const QString index = fetched("Cuisine", "Bar");
    QVERIFY(SentMediaRecords::confirm(folder, index).isEmpty());
    QVERIFY(SentMediaRecords::confirm(folder, index, SentMediaRecords::Admin).isEmpty());

    FakeDialogs dialogs;
    dialogs.answers << putBack;
    QCOMPARE(KeptMediaNotice(folder, index).tell(&dialogs, administrator), putBack);
    QCOMPARE(dialogs.shown.size(), 2);
    const QString told = dialogs.shown.at(0);
    QVERIFY2(told.startsWith("message: ") && told.contains("le fichier IMAGE/a.png a été modifié par")
                 && !told.contains("VIDEO/b.mp4") && !told.contains("Remettre"),
             qPrintable(told));
    const QString asked = dialogs.shown.at(1);
    QVERIFY2(asked.startsWith("question: ") && asked.contains("les catégories de b.mp4 : Salle → Bar")
                 && asked.contains("les catégories de a.png : Cantine → aucune") == administrator,
             qPrintable(asked));
    QCOMPARE(SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media, true))
                 .size(),
             putBack ? 1 : 0);

    // Nothing named twice; what another user left is named to the next
    // administrator.
    dialogs.shown.clear();
    QVERIFY(!KeptMediaNotice(folder, index).tell(&dialogs, administrator));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(" / ")));
    QVERIFY(!KeptMediaNotice(folder, index).tell(&dialogs, true));
    QCOMPARE(dialogs.shown.size(), administrator ? 0 : 1);
    if (!administrator)
        QVERIFY2(dialogs.shown.first().contains("les catégories de a.png : Cantine → aucune")
                     && !dialogs.shown.first().contains("VIDEO/b.mp4"),
                 qPrintable(dialogs.shown.first()));
}

// An import this desk saw stored, then left out of the index by another
// desk's upload built on a copy without it (a late upload, a lagging
// replica's answer). All this desk knows is that a version without it was
// stored: it is asked back in those words, once, and "Oui" sends it again
// with the next run.
void SentMediaRecordsTest::importDroppedByAnotherUpload_data()
{
    QTest::addColumn<bool>("settled"); // a later fetch showed it before it was dropped
    QTest::addColumn<bool>("putBack");
    QTest::addColumn<bool>("poster"); // a poster of the screen loaded here names it
    QTest::newRow("import dropped by another desk's upload asked back as removed by another user")
        << false << true << false;
    QTest::newRow("settled import dropped by another desk's upload never told") << true << true << false;
    QTest::newRow("settled import dropped, the other desk's index kept: asked once") << true << false << false;
    QTest::newRow("picture a poster names dropped by another desk's upload, the other desk's index kept: its file "
                  "left unlisted")
        << true << false << true;
}

void SentMediaRecordsTest::importDroppedByAnotherUpload()
{
    QFETCH(bool, settled);
    QFETCH(bool, putBack);
    QFETCH(bool, poster);
    const QString folder = work();
    if (poster)
        QVERIFY(QDir().mkpath(folder + "DATA")
                && writeParams(folder + "DATA/PLAYER.orvex", {{"SLIDENAMEIMAGE", "x.png|a.png"}}));
    const QStringList import = QStringList{"AJOUTER", "IMAGE/a.png", "A", "Hall", "1"} + QStringList{"0", "", ""};
    QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, {import}, nullptr, {"IMAGE/a.png"}));
    if (settled) {
        QVERIFY(SentMediaRecords::confirm(folder, fetched("Hall")).isEmpty());
        QVERIFY(SentMediaRecords::records(folder).isEmpty());
    }
    const QString index = fetched(QString());
    QVERIFY(SentMediaRecords::confirm(folder, index).isEmpty());

    FakeDialogs dialogs;
    dialogs.answers << putBack;
    QCOMPARE(KeptMediaNotice(folder, index).tell(&dialogs, true), putBack || poster);
    QCOMPARE(dialogs.shown.size(), 1);
    const QString asked = dialogs.shown.first();
    QVERIFY2(asked.startsWith(poster ? "message: " : "question: ")
                 && asked.contains("le fichier IMAGE/a.png n'est plus sur le serveur : un autre poste a enregistré "
                                   "une version sans elle")
                 && !asked.contains("retiré"),
             qPrintable(asked));
    // Put back, the next run sends it on the index without it.
    QCOMPARE(SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media, true)),
             putBack || poster ? Records{import} : Records{});
    dialogs.shown.clear();
    QVERIFY(!KeptMediaNotice(folder, index).tell(&dialogs, true));
    QVERIFY2(dialogs.shown.isEmpty(), qPrintable(dialogs.shown.join(" / ")));
}

// A file's categories this desk changed (a grant kept as a media record, or
// a category renamed or removed, kept by the rows it changed), seen stored,
// then changed by another desk: the question names the file, the
// categories both changed with both versions, the other desk and what each
// answer does; "Oui" puts back only the categories this desk changed.
void SentMediaRecordsTest::categoriesAskedBack_data()
{
    QTest::addColumn<bool>("grant");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("sent"); // a.png's row after "Oui"
    // Seen stored and set back: all this desk knows is the version stored.
    const QString lost = "votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
                         "sans elle";
    QTest::newRow("category put back over another desk's later category: that category dropped untold")
        << false << "Hall" << "Hall;Restaurant" << "Hall;Cuisine"
        << "les catégories de a.png : Restaurant → aucune (" + lost + ")"
        << "Hall;Cuisine;Restaurant";
    QTest::newRow("grant put back whole over another desk's later category: that category dropped untold")
        << true << "Hall" << "Entree" << "Hall;Cuisine"
        << "les catégories de a.png : Entree → Hall (" + lost + ")"
        << "Cuisine;Entree";
    QTest::newRow("category set back named neither the categories nor both versions")
        << false << "Restaurant" << "" << "Restaurant"
        << "les catégories de a.png : aucune → Restaurant (" + lost + ")"
        << "";
}

void SentMediaRecordsTest::categoriesAskedBack()
{
    QFETCH(bool, grant);
    QFETCH(QString, base);
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(QString, asked);
    QFETCH(QString, sent);
    const QString folder = work();
    if (grant) {
        QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, {keptGrant("IMAGE/a.png", mine, "A", base)},
                                          nullptr, {"IMAGE/a.png"}));
    } else {
        const QString sentIndex = m_dir.filePath("sent.orvex");
        QFile::remove(sentIndex);
        QVERIFY(QFile::copy(fetched(mine), sentIndex));
        QVERIFY(SentMediaRecords::keepAdmin(folder, {{"IMAGE/a.png", base}, {"VIDEO/b.mp4", "Bar"}}, sentIndex, true));
    }
    const QString index = fetched(theirs);
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(folder, index);
    QCOMPARE(reverted.size(), 1);
    const QString question = SentMediaRecords::revertedQuestion(reverted);
    QVERIFY(SentMediaRecords::settleReverted(folder, reverted, true));
    if (grant) {
        const Records again =
            SentMediaRecords::toMergeAgain(index, SentMediaRecords::records(folder, SentMediaRecords::Media, true));
        QCOMPARE(again.size(), 1);
        QCOMPARE(again.first().value(3), sent);
    } else {
        QCOMPARE(SentMediaRecords::adminToSendAgain(folder, index), (Rows{{"IMAGE/a.png", sent}}));
    }
    QVERIFY2(question.contains(asked) && question.contains("un autre poste") && question.contains("✓: ")
                 && question.contains("✗: ") && !question.contains("autre utilisateur"),
             qPrintable(question));
}

// A category this desk renamed (or removed) after granting it to a file:
// the kept grant follows the rename, so the file's new categories are this
// desk's own change, never asked back as another desk's, and a grant still
// to send goes with the new name. A grant the index merged on no longer
// showed is another desk's affair, left to its own question.
void SentMediaRecordsTest::ownRenameCarried_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<bool>("seen");
    QTest::addColumn<QString>("mergedOn"); // a.png's categories in the index the rename merged on
    QTest::addColumn<bool>("asked");
    const Records importGranted{QStringList{"AJOUTER", "IMAGE/a.png", "A", "", "1", "0", "", ""},
                                QStringList{"PERMISSION", "IMAGE/a.png", "", "Entree", "", "0", "", ""}};
    const Records grant{keptGrant("IMAGE/a.png", "Entree", "A", "Hall")};
    QTest::newRow("imported picture granted, then the category renamed here: asked back as changed by another user")
        << importGranted << true << "Entree" << false;
    QTest::newRow("grant seen, then the category renamed here: asked back as changed by another desk")
        << grant << true << "Entree" << false;
    QTest::newRow("grant unchecked, then the category renamed here: told overtaken by another user")
        << grant << false << "Entree" << false;
    QTest::newRow("grant another desk had changed before the rename: still asked") << grant << true << "Cuisine"
                                                                                   << true;
}

void SentMediaRecordsTest::ownRenameCarried()
{
    QFETCH(Records, records);
    QFETCH(bool, seen);
    QFETCH(QString, mergedOn);
    QFETCH(bool, asked);
    const QString folder = work();
    QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, records, nullptr,
                                      seen ? QStringList{"IMAGE/a.png"} : QStringList{}));
    const QString sentIndex = m_dir.filePath("sent.orvex");
    QFile::remove(sentIndex);
    QVERIFY(QFile::copy(fetched(mergedOn == "Entree" ? "Salle1" : mergedOn), sentIndex));
    QVERIFY(SentMediaRecords::keepAdmin(folder, {{"IMAGE/a.png", mergedOn}, {"VIDEO/b.mp4", "Bar"}}, sentIndex, true));
    const QString index = fetched(mergedOn == "Entree" ? "Salle1" : mergedOn);
    if (!seen) {
        // Never seen: it goes again with the category's new name.
        const Records again = SentMediaRecords::records(folder, SentMediaRecords::Media, true);
        QVERIFY(!again.isEmpty());
        QCOMPARE(again.last().value(3), QString("Salle1"));
    }
    QVERIFY(SentMediaRecords::confirm(folder, index).isEmpty());
    QCOMPARE(SentMediaRecords::reverted(folder, index).size(), asked ? 1 : 0);
    QVERIFY(SentMediaRecords::overtaken(folder, index).isEmpty());
    FakeDialogs dialogs;
    dialogs.answers << false;
    KeptMediaNotice(folder, index).tell(&dialogs, true);
    QCOMPARE(dialogs.shown.size(), asked ? 1 : 0);
}

// What another desk did to a file this desk changed is told as another
// desk's ("un autre poste"), never as another user's: the other desk's
// user may be the same person.
void SentMediaRecordsTest::anotherDeskNamed_data()
{
    QTest::addColumn<bool>("since"); // seen on the server before the other desk's change: asked
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("after"); // this desk's (null: removed)
    QTest::addColumn<QString>("now");   // the server's (null: not listed)
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("byRows"); // a category change kept by the permission rows it changed
    const QString listed = QStringLiteral("1\x1F" "A\x1F");
    QTest::newRow("categories changed before this desk's change arrived blamed on another user")
        << false << int(KeptChanges::AdminRecord) << "b" << "c"
        << "les catégories du fichier IMAGE/a.png ont été modifiées par un autre poste" << false;
    // Kept by the rows it changed (Hall to Restaurant, Hall removed
    // meanwhile): the categories on both sides.
    QTest::newRow("category change overtaken told without its categories")
        << false << int(KeptChanges::AdminRecord) << "Restaurant" << ""
        << "les catégories de a.png : Restaurant → aucune (modifiées par un autre poste avant que votre "
           "modification n'arrive)" << true;
    QTest::newRow("removal overtaken by another desk's change blamed on another user")
        << false << int(KeptChanges::MediaRecord) << QString() << "A\x1FHall"
        << "le fichier IMAGE/a.png, retiré sur ce poste, a été modifié par un autre poste" << false;
    QTest::newRow("file gone before this desk's change arrived told as removed by another user")
        << false << int(KeptChanges::MediaRecord) << listed << QString()
        << "le fichier IMAGE/a.png n'est plus sur le serveur : un autre poste a enregistré une version sans elle"
        << false;
    QTest::newRow("file changed before this desk's change arrived blamed on another user")
        << false << int(KeptChanges::MediaRecord) << listed << "B\x1FHall"
        << "le fichier IMAGE/a.png a été modifié par un autre poste" << false;
    QTest::newRow("removal undone since blamed on another user")
        << true << int(KeptChanges::MediaRecord) << QString() << "A\x1FHall"
        << "le fichier IMAGE/a.png, retiré sur ce poste, est de nouveau sur le serveur : un autre poste a "
           "enregistré une version qui le liste" << false;
    QTest::newRow("file changed since blamed on another user")
        << true << int(KeptChanges::MediaRecord) << listed << "B\x1FHall"
        << "le fichier IMAGE/a.png a été modifié depuis par un autre poste" << false;
}

void SentMediaRecordsTest::anotherDeskNamed()
{
    QFETCH(bool, since);
    QFETCH(int, kind);
    QFETCH(QString, after);
    QFETCH(QString, now);
    QFETCH(QString, told);
    QFETCH(bool, byRows);
    const SentMediaRecords::Reverted r{{KeptChanges::Kind(kind), QStringLiteral("IMAGE/a.png"),
                                        byRows ? QStringLiteral("Hall") : QStringLiteral("A\x1FHall"), after,
                                        byRows ? QStringList{"rows"} : QStringList{}},
                                       now};
    const QString text = since ? SentMediaRecords::revertedQuestion({r}) : SentMediaRecords::overtakenText({r});
    QVERIFY2(text.contains(told) && !text.contains("autre utilisateur"), qPrintable(text));
}

void SentMediaRecordsTest::questionSaysWhen_data()
{
    QTest::addColumn<bool>("seen"); // the read-back showed the grant; otherwise it never answered
    // The index as the desk last read it: "" none, "ours" with its grant,
    // "theirs" already with the other desk's categories.
    QTest::addColumn<QString>("lastRead");
    QTest::addColumn<bool>("dated");
    QTest::newRow("media question never said when the desk last read the index without the other desk's change")
        << true << "ours" << true;
    QTest::newRow("index last read already with the other desk's categories: not dated after that read")
        << true << "theirs" << false;
    QTest::newRow("unchecked grant, which may never have landed: not dated") << false << "ours" << false;
    QTest::newRow("no index read kept: not dated") << true << "" << false;
}

// The server does not date its index: the question says when this desk
// last read it with its own grant, and only then.
void SentMediaRecordsTest::questionSaysWhen()
{
    QFETCH(bool, seen);
    QFETCH(QString, lastRead);
    QFETCH(bool, dated);
    KeptChanges::Change grant{KeptChanges::MediaRecord, QStringLiteral("IMAGE/a.png"), QStringLiteral("A\x1F" "Hall"),
                              QStringLiteral("1\x1F" "A\x1F" "Salle"), {}};
    if (seen)
        grant.seen = true;
    else
        MergeRule::markUnchecked(&grant);
    const QString read = m_dir.filePath("read.orvex");
    QFile::remove(read);
    if (!lastRead.isEmpty())
        QVERIFY(writeParams(read, {{"FILEPATH", "IMAGE/a.png"}, {"FILECHK", "A"},
                                   {"FILEPATHPERMISSION", lastRead == "ours" ? "Salle" : "Accueil"}}));
    const QString question = SentMediaRecords::revertedQuestion({{grant, QStringLiteral("A\x1F" "Accueil")}}, read,
                                                                QDateTime(QDate(2026, 12, 12), QTime(9, 41)));
    QVERIFY2(question.contains("Ce poste avait lu l'index des médias du serveur sans ces changements le 12/12/2026 "
                               "09:41: ils y ont été faits depuis.")
                 == dated,
             qPrintable(question));
}

// A file's record this desk saw stored (an import, a removal, a grant) and
// another desk changed since: one question per file naming the field both
// changed with both versions; "Oui" puts back this desk's fields only (the
// other desk's categories stay), and the index so merged asks nothing more.
void SentMediaRecordsTest::filePutBackPerField_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<QString>("theirs"); // a.png's categories on the server (null: not listed)
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("sent"); // a.png's categories after "Oui" (null: not listed)
    // Seen stored and set back: all this desk knows is the version stored.
    const QString lost = "votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
                         "sans elle";
    const Records importGranted{QStringList{"AJOUTER", "IMAGE/a.png", "A", "", "1", "0", "", ""},
                                QStringList{"PERMISSION", "IMAGE/a.png", "", "Entree", "", "0", "", ""}};
    const Records removal{QStringList{"SUPPRIMER", "IMAGE/a.png", "A", "Hall", "1", "1", "A", "Hall"}};
    QTest::newRow("imported picture granted, another desk's later category undone by \"Oui\" as a whole file")
        << importGranted << "Hall"
        << "les catégories de a.png : Entree → aucune (" + lost + ")"
        << "Hall;Entree";
    QTest::newRow("import dropped by another desk's upload: listed again whole")
        << importGranted << QString()
        << "le fichier IMAGE/a.png n'est plus sur le serveur : un autre poste a enregistré une version sans elle"
        << "Entree";
    QTest::newRow("removal undone by another desk: removed again")
        << removal << "Hall;Bar"
        << "le fichier IMAGE/a.png, retiré sur ce poste, est de nouveau sur le serveur : un autre poste a "
           "enregistré une version qui le liste" << QString();
}

void SentMediaRecordsTest::filePutBackPerField()
{
    QFETCH(Records, records);
    QFETCH(QString, theirs);
    QFETCH(QString, asked);
    QFETCH(QString, sent);
    const QString folder = work();
    const QString index = setBackElsewhere(folder, records, theirs);
    QVERIFY(!index.isEmpty());
    const QList<SentMediaRecords::Reverted> reverted = SentMediaRecords::reverted(folder, index);
    const QString question = SentMediaRecords::revertedQuestion(reverted);
    QVERIFY2(question.contains(asked + ".") || question.contains(asked + ";"), qPrintable(question));
    QVERIFY(SentMediaRecords::settleReverted(folder, reverted, true));
    const QString row = rowMergedAgain(folder, index, theirs);
    QCOMPARE(row, sent);
    QCOMPARE(row.isNull(), sent.isNull());
    // Merged so, the index shows the put-back: nothing asked again.
    const QString merged = fetched(row);
    SentMediaRecords::confirm(folder, merged);
    QVERIFY(SentMediaRecords::reverted(folder, merged).isEmpty());
    QVERIFY(SentMediaRecords::overtaken(folder, merged).isEmpty());
}

void SentMediaRecordsTest::putBackSetBackTold_data()
{
    QTest::addColumn<Records>("records"); // this desk's change of a.png, seen stored
    QTest::addColumn<QString>("setBack"); // a.png's categories once the other desk changed it (null: not listed)
    QTest::addColumn<QString>("putBack"); // a.png's categories once this desk's "Oui" was merged
    QTest::addColumn<QString>("theirs"); // a.png's categories once the other desk's answer landed
    QTest::addColumn<bool>("told");
    const Records grant{keptGrant("IMAGE/a.png", "Hall", "A", "")};
    const Records import{QStringList{"AJOUTER", "IMAGE/a.png", "A", "Hall", "1", "0", "", ""}};
    const Records removal{QStringList{"SUPPRIMER", "IMAGE/a.png", "A", "Hall", "1", "1", "A", "Hall"}};
    QTest::newRow("categories put back, set back by the other desk's own put-back: asked again")
        << grant << "" << "Hall" << "" << true;
    QTest::newRow("categories put back, then another category added by the other desk: nothing said")
        << grant << "" << "Hall" << "Hall;Bar" << false;
    QTest::newRow("picture put back, removed again by the other desk's own put-back: asked again")
        << import << QString() << "Hall" << QString() << true;
    QTest::newRow("removal put back, picture listed again by the other desk's own put-back: asked again")
        << removal << "Hall" << QString() << "Hall" << true;
}

// This desk put its change of a file (its categories, the file itself)
// back over another desk's; that desk answered its own question and set it
// back. This desk is told so once, and neither is asked again: the two
// converge.
void SentMediaRecordsTest::putBackSetBackTold()
{
    QFETCH(Records, records);
    QFETCH(QString, setBack);
    QFETCH(QString, putBack);
    QFETCH(QString, theirs);
    QFETCH(bool, told);
    const QString folder = work();
    const QString changed = setBackElsewhere(folder, records, setBack);
    QVERIFY(!changed.isEmpty());
    FakeDialogs dialogs;
    dialogs.answers = {true};
    QVERIFY(KeptMediaNotice(folder, changed).tell(&dialogs, true));
    QCOMPARE(dialogs.shown.size(), 1);
    // The put-back goes with the next run and is read back.
    const QString row = rowMergedAgain(folder, changed, setBack);
    QCOMPARE(row, putBack);
    QCOMPARE(row.isNull(), putBack.isNull());
    QVERIFY(SentMediaRecords::rewrite(folder, SentMediaRecords::Media, SentMediaRecords::records(folder), nullptr,
                                      {"IMAGE/a.png"}));
    // The other desk's answer lands before this desk fetches the index again.
    const QString index = fetched(theirs);
    QVERIFY(SentMediaRecords::confirm(folder, index).isEmpty());
    dialogs.shown.clear();
    QCOMPARE(KeptMediaNotice(folder, index).tell(&dialogs, true), false);
    QCOMPARE(dialogs.shown.size(), told ? 1 : 0);
    if (told) {
        QVERIFY2(dialogs.shown.first().startsWith("message: ")
                     && dialogs.shown.first().contains(" par un autre poste après votre modification"),
                 qPrintable(dialogs.shown.first()));
    }
    // Settled: a further fetch says nothing and sends nothing.
    dialogs.shown.clear();
    QVERIFY(SentMediaRecords::confirm(folder, index).isEmpty());
    QVERIFY(!KeptMediaNotice(folder, index).tell(&dialogs, true));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(SentMediaRecords::records(folder, SentMediaRecords::Media, true).isEmpty());
}

QTEST_MAIN(SentMediaRecordsTest)
#include "tst_sentmediarecords.moc"
