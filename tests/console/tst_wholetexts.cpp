/*
 * Checks that the console's boxes show their texts whole and that those texts say what they must.
 * The data slots build each text through the function the console itself uses (ResultTexts,
 * KeptLoginRows, SentMediaRecords, BoxDeployment, SentBoxesCheck and others), often from hundreds
 * or thousands of long names. The test slots then show the text in a ClassBox over a sized host,
 * or in a QMessageBox for the toolkit rows, save a screenshot, and fail when the words need more
 * height than the label got. Other slots check that questions explain their ✓ and ✗ icons, that
 * fixed notes keep their exact words, and that long lists name a few items, count the rest and
 * carry every item to a list, details or tip. initTestCase must run first so that zoInitWidgetTest
 * has set up before any widget is built.
 */
#include "AccountDeployment.h"
#include "AppGlobals.h"
#include "BoxDeployment.h"
#include "ClassBox.h"
#include "KeptLoginRows.h"
#include "FileReplace.h"
#include "HttpFileApi.h"
#include "LocalWriteError.h"
#include "LoginFileRepair.h"
#include "ListedText.h"
#include "LoginRows.h"
#include "LoginSequence.h"
#include "MachineNote.h"
#include "MachineResult.h"
#include "MediaCatchUp.h"
#include "MediaCatchUpBar.h"
#include "ModalAnswerer.h"
#include "PanelDialogs.h"
#include "PosterPanel.h"
#include "RevisionCounters.h"
#include "ResultTexts.h"
#include "SentBoxesCheck.h"
#include "SentMediaRecords.h"
#include "TextEdit.h"
#include "TextEditSimple.h"
#include "WholeText.h"
#include "ZoScreenshot.h"
#include "ZoTestInit.h"
#include "classAdmin.h"
#include "classVersion.h"

#include <QDateTime>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Told in the toolkit's message box rather than the console's own.
const int Toolkit = -1;

} // namespace

// The longest texts the console's boxes tell, each shown in its box over a
// window of each size a desk has, grabbed and read back whole.
class WholeTextsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest calls each _data slot before its namesake and runs that test once per row it adds,
    // with the row's values read back by QFETCH.
    void boxesShowTheirTextWhole_data();
    void boxesShowTheirTextWhole();
    void questionsNameTheirOwnButtons_data();
    void questionsNameTheirOwnButtons();
    void putBackQuestionCountsThePostersItDoesNotName_data();
    void putBackQuestionCountsThePostersItDoesNotName();
    void machinesNotesKeepTheirWords_data();
    void machinesNotesKeepTheirWords();
    void messagesShowTheirListInTheDetails_data();
    void messagesShowTheirListInTheDetails();
    void longListsNameAFewAndCarryEveryItem_data();
    void longListsNameAFewAndCarryEveryItem();
    void catchUpLineNamesAFewMedia_data();
    void catchUpLineNamesAFewMedia();
};

void WholeTextsTest::initTestCase()
{
    // Runs once, before any other slot, so every widget below is built after this set-up.
    zoInitWidgetTest();
}

// Adds one row for each ClassBox text at each of three window sizes, then one row for each toolkit
// text. Toolkit rows carry type Toolkit and an empty size, because their host takes the screen's
// size.
void WholeTextsTest::boxesShowTheirTextWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("window");
    // The boxes a long list names, all of them in a list to scroll.
    QTest::addColumn<QStringList>("listed");
    // The most characters the words may take.
    QTest::addColumn<int>("most");

    // A failed login whose reason is ServerLoginDamaged; ResultTexts::text turns it into the first
    // row's error text.
    MachineResult damaged(MachineResult::Login, MachineResult::Failed);
    damaged.reason = MachineResult::ServerLoginDamaged;

    // Two login-row changes given to KeptLoginRows::revertedQuestion. category's after value is
    // later stored in lastRead, so the seen copies below match what that file held.
    KeptChanges::Change category{KeptChanges::LoginRow, QStringLiteral("CATEGORYLIST:Restaurant"),
                                 QStringLiteral("a"), QStringLiteral("b"), {}};
    KeptChanges::Change user{KeptChanges::LoginRow, QStringLiteral("USERLIST:anna"), QStringLiteral("a"), QString(),
                             {}};
    // An empty LoginRows passed as the server's rows to every revertedText and revertedQuestion
    // call in this slot.
    LoginRows server;

    // Three reverted media records. dropped leaves two of its strings empty, so the overtaken and
    // on-posters texts also meet that case.
    SentMediaRecords::Reverted picture{{KeptChanges::MediaRecord, QStringLiteral("IMAGE/bienvenue-au-salon.jpg"),
                                        QStringLiteral("a"), QStringLiteral("b"), {}},
                                       QStringLiteral("c")};
    SentMediaRecords::Reverted categories{{KeptChanges::AdminRecord, QStringLiteral("IMAGE/carte-des-vins.jpg"),
                                           QStringLiteral("a"), QStringLiteral("b"), {}},
                                          QStringLiteral("c")};
    SentMediaRecords::Reverted dropped{{KeptChanges::MediaRecord, QStringLiteral("VIDEO/presentation-de-la-carte.mp4"),
                                        QString(), QStringLiteral("1\x1F" "b\x1F"), {}},
                                       QString()};

    // fleet counts up from 10235 for 5002 boxes, and lists pairs each box with the PLAYER.orvex
    // list. That is far more than any box can name, so their rows must scroll.
    QStringList fleet;
    QList<QPair<QString, QString>> lists;
    for (int i = 0; i < 5002; ++i) {
        fleet << QString::number(10235 + i);
        lists << qMakePair(fleet.last(), QStringLiteral("PLAYER.orvex"));
    }
    // What a put-back undoes, at its longest words.
    const QStringList undone{
        "- retire l'utilisateur bernadette-de-la-comptabilite, qui ne pourra plus se connecter",
        "- rend l'utilisateur dominique-de-l-accueil, qui pourra de nouveau se connecter, avec son ancien mot de passe",
        "- remet comme avant l'utilisateur anna (le droit Déployer, la durée maximale d'affichage, le mot de passe)"};
    const QStringList undoneHere{
        "l'utilisateur bernadette-de-la-comptabilite, ajouté sur ce poste, n'y est plus et ne peut plus se connecter",
        "l'utilisateur dominique-de-l-accueil, retiré sur ce poste, y est de nouveau et peut se connecter"};
    QStringList putBackLines;
    // One line per box, each built from a single pair. These are the lines the put-back offer's
    // scrolling list is expected to hold, in fleet order.
    for (const auto &list : qAsConst(lists))
        putBackLines << SentBoxesCheck::messageText({list});

    // Five boxes whose lists on the server hold many posters this desk's copies lack, at their longest names.
    QList<QPair<QString, QString>> offered;
    QHash<QString, QStringList> takenOff;
    // The first SentBoxesCheck::Few boxes each get 40 poster names. A name carries both the
    // poster's and the box's number, so no two boxes share one.
    for (int i = 0; i < SentBoxesCheck::Few; ++i) {
        offered << qMakePair(fleet.at(i), QStringLiteral("PLAYER.orvex"));
        for (int p = 0; p < 40; ++p)
            takenOff[fleet.at(i)] << QStringLiteral("presentation-de-la-carte-d-hiver-%1-salle-%2.mp4").arg(p).arg(i);
    }

    // Many rows and files another desk changed since this desk's save,
    // each one a line of the list under the question.
    QList<KeptChanges::Change> manyRows;
    QList<SentMediaRecords::Reverted> manyFiles;
    QStringList rowLines;
    QStringList fileLines;
    QStringList overtakenLines;
    // Builds 1000 rows and 1000 files, each with the line its list is expected to show.
    // revertedText gives a row's line; fileLines and overtakenLines spell out the wording for the
    // revertedQuestion and overtakenText lists.
    for (int i = 0; i < 1000; ++i) {
        manyRows << KeptChanges::Change{KeptChanges::LoginRow,
                                        QStringLiteral("USERLIST:utilisateur-de-la-comptabilite-%1").arg(i),
                                        QStringLiteral("a"), QString(), {}};
        // Built with the same server rows the question gets, so this line and the list's last item
        // come from one source.
        rowLines << KeptLoginRows::revertedText(manyRows.last(), server);
        const QString file = QStringLiteral("IMAGE/photo-de-la-salle-du-restaurant-%1.jpg").arg(i);
        manyFiles << SentMediaRecords::Reverted{{KeptChanges::MediaRecord, file, QStringLiteral("a"),
                                                 QStringLiteral("b"), {}},
                                                QStringLiteral("c")};
        fileLines << QStringLiteral("le fichier %1 a été modifié depuis par un autre poste").arg(file);
        overtakenLines << QStringLiteral("le fichier %1 a été modifié par un autre poste").arg(file);
    }

    // A media deploy that finished after rebuilding the index; its text is shown in an Error box
    // all the same.
    MachineResult rebuilt(MachineResult::MediaDeploy, MachineResult::Done);
    rebuilt.reason = MachineResult::IndexRebuilt;

    // Seen stored here, the server's file last read with them as sent.
    KeptChanges::Change categorySeen = category;
    // The seen copies of the two changes, together with lastRead and readAt, make revertedQuestion
    // take its form that says when this desk last read the server's file.
    categorySeen.seen = true;
    KeptChanges::Change userSeen = user;
    userSeen.seen = true;
    LoginRows lastRead;
    lastRead.setState(category.key, category.after);
    lastRead.setState(user.key, QStringLiteral("a"));
    // A fixed moment, so this row's text, and its length against most, is the same on every run.
    const QDateTime readAt(QDate(2026, 12, 12), QTime(9, 41));

    // A long local path given to LocalWriteError::text, wider than any of the box widths, so the
    // label must wrap it and still show it whole.
    const QString path = QStringLiteral("/home/utilisateur-du-poste/ZoManager/comptes/restaurant-du-port/TEMP/"
                                        "MEDIA.orvex");
    // One ClassBox text. Rows that leave out listed get no list, so the test then expects the box
    // to have no list view; rows that leave out most allow 2000 characters.
    const struct {
        const char *name;
        QString text;
        int type;
        // The lines of a list the box names; none in most rows.
        QStringList listed = {};
        // The most characters its words may take.
        int most = 2000;
    } texts[] = {
        {"damaged login file: both ways to put it back cut", ResultTexts::text(damaged), ClassBox::Error},
        {"login file put-back question: what another desk changed since cut",
         LoginFileRepair::questionText(QStringLiteral("12/12/2026 09:41")), ClassBox::Question},
        {"login file put-back question naming what it removes and gives back",
         LoginFileRepair::questionText(QStringLiteral("12/12/2026 09:41"), false, undone.join('\n')),
         ClassBox::Question},
        {"older login file put back: this desk's changes it undid", LoginFileRepair::restoredText(
             QStringLiteral("12/12/2026 09:41"), undoneHere, true), ClassBox::Information},
        {"administration rows question: who changed them cut",
         KeptLoginRows::revertedQuestion({category, user}, server), ClassBox::Question},
        {"media question: who changed the file cut", SentMediaRecords::revertedQuestion({picture, categories}),
         ClassBox::Question},
        {"administration rows question saying when this desk last read the file",
         KeptLoginRows::revertedQuestion({categorySeen, userSeen}, server, false, &lastRead, readAt),
         ClassBox::Question},
        {"administration rows question over thirty users",
         KeptLoginRows::revertedQuestion(manyRows.mid(0, 30), server), ClassBox::Question, rowLines.mid(0, 30)},
        {"media question over thirty files", SentMediaRecords::revertedQuestion(manyFiles.mid(0, 30)),
         ClassBox::Question, fileLines.mid(0, 30)},
        {"media changes overtaken, thirty files", SentMediaRecords::overtakenText(manyFiles.mid(0, 30)),
         ClassBox::Information, overtakenLines.mid(0, 30)},
        {"administration rows question over 100 users: the rows past the box's foot",
         KeptLoginRows::revertedQuestion(manyRows.mid(0, 100), server), ClassBox::Question, rowLines.mid(0, 100)},
        {"media question over 100 files: the files past the box's foot",
         SentMediaRecords::revertedQuestion(manyFiles.mid(0, 100)), ClassBox::Question, fileLines.mid(0, 100)},
        {"media changes overtaken, 100 files: the files past the box's foot",
         SentMediaRecords::overtakenText(manyFiles.mid(0, 100)), ClassBox::Information, overtakenLines.mid(0, 100)},
        {"administration rows question over 1000 users: the rows past the box's foot",
         KeptLoginRows::revertedQuestion(manyRows, server), ClassBox::Question, rowLines},
        {"media question over 1000 files: the files past the box's foot", SentMediaRecords::revertedQuestion(manyFiles),
         ClassBox::Question, fileLines},
        {"media changes overtaken, 1000 files: the files past the box's foot",
         SentMediaRecords::overtakenText(manyFiles), ClassBox::Information, overtakenLines},
        {"media changes overtaken by another desk", SentMediaRecords::overtakenText({picture, categories, dropped}),
         ClassBox::Information},
        {"picture a poster names put back", SentMediaRecords::onPostersText({dropped}), ClassBox::Information},
        {"a path wider than the box", LocalWriteError::text(path, QStringLiteral("Aucun espace disponible")),
         ClassBox::Error},
        {"connection file question: what either answer does",
         ResultTexts::note(MachineNote(MachineNote::ConnectionFileQuestion)), ClassBox::Question},
        {"saving the name and password: what either answer does", LoginSequence::saveQuestion(), ClassBox::Question},
        {"account removal: what goes and what stays",
         ResultTexts::note(MachineNote(MachineNote::RemoveAccountQuestion)), ClassBox::Question},
        {"media removal: which folders go", ResultTexts::note(MachineNote(MachineNote::RemoveMediaQuestion)),
         ClassBox::Question},
        {"playlist change saved at once: what either answer does", classAdmin::warningText(), ClassBox::Question},
        {"text editor's quit question: what becomes of the unsaved edits", TextEditSimple::quitQuestion(),
         ClassBox::Question},
        {"full text editor's quit question: what becomes of the unsaved edits", TextEdit::quitQuestion(),
         ClassBox::Question},
        {"poster removal naming the poster at its longest",
         PosterPanel::removeQuestion(
             QStringLiteral("Menu du jour et suggestions du chef pour la semaine de Noël 2026")),
         ClassBox::Question},
        {"question about 5,002 boxes whose lists changed: the boxes past five out of reach",
         BoxDeployment::changedText(fleet), ClassBox::Question, fleet},
        {"question about 5,002 boxes, half of them changed by another desk: the boxes past five out of reach",
         BoxDeployment::changedText(fleet, fleet.mid(0, 2501)), ClassBox::Question, fleet},
        {"list changed just before a box's upload, forty posters taken off at their longest names",
         TargetCheck::lateText(fleet.first(), takenOff.value(fleet.first()), true), ClassBox::Question},
        {"list loaded on doubt, forty of the server's posters taken off at their longest names",
         TargetCheck::doubtLoadQuestion(fleet.first(), takenOff.value(fleet.first())), ClassBox::Question},
        {"offer to put back 5,002 replaced lists: the lists past five out of reach",
         SentBoxesCheck::putBackText(lists), ClassBox::Question, putBackLines},
        {"put-back question naming the posters it takes off from five boxes",
         SentBoxesCheck::putBackText(offered, takenOff), ClassBox::Question},
        {"box list damaged on the server, left out of the load", ResultTexts::damagedListText(QStringLiteral("10235")),
         ClassBox::Information},
        {"media index rebuilt from this desk's copy", ResultTexts::text(rebuilt), ClassBox::Error},
        {"deployment over damaged lists and lists another desk changed",
         BoxDeployment::damagedText(fleet.mid(0, 5), fleet.mid(5, 5)), ClassBox::Question},
    };
    // Adds every text once per window size. The tag ends in " at WxH", which the test later cuts
    // off to name the screenshot.
    for (const QSize window : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        for (const auto &t : texts) {
            // An empty text would fail here, before any box is shown for it.
            QVERIFY(!t.text.isEmpty());
            QTest::addRow("%s at %dx%d", t.name, window.width(), window.height())
                << t.text << t.type << window << t.listed << t.most;
        }
    }

    // Box-deploy and box-check results with one found entry for each kind named, shown only in the
    // toolkit's box because the login reports them there.
    MachineResult stale(MachineResult::BoxDeploy, MachineResult::Failed);
    stale.reason = MachineResult::ReadBackFailed;
    stale.found = {{MachineResult::UncheckedStale, QStringLiteral("10235"), QString()},
                   {MachineResult::ListOverwritten, QStringLiteral("10236"), QString()},
                   {MachineResult::InfoOverwritten, QStringLiteral("10237"), QString()},
                   {MachineResult::UncheckedDamaged, QStringLiteral("10238"), QString()}};
    MachineResult checked(MachineResult::BoxCheck, MachineResult::Done);
    checked.found = {{MachineResult::PutBackOver, QStringLiteral("10235"), QString()},
                     {MachineResult::Replaced, QStringLiteral("10236"), QStringLiteral("PLAYER.orvex")},
                     {MachineResult::ListResent, QStringLiteral("10237"), QString()},
                     {MachineResult::NotArrived, QStringLiteral("10238"), QString()},
                     {MachineResult::Removed, QStringLiteral("10239"), QString()}};
    MachineResult damagedAtCheck(MachineResult::BoxCheck, MachineResult::Done);
    damagedAtCheck.found = {{MachineResult::ListDamaged, QStringLiteral("10235"), QStringLiteral("PLAYER.orvex")},
                            {MachineResult::Replaced, QStringLiteral("10236"), QStringLiteral("PLAYER.orvex")}};
    // 300 operation lines and 300 media names, enough to take several of the toolkit texts past
    // what a screen can show.
    QStringList operations;
    QStringList manyMedia;
    for (int i = 0; i < 300; ++i) {
        operations << QStringLiteral("- import de IMAGE/photo-de-la-salle-du-restaurant-%1.jpg").arg(i);
        manyMedia << QStringLiteral("VIDEO/presentation-de-la-carte-d-hiver-%1.mp4").arg(i);
    }
    // A toolkit text has no box type or window of its own.
    const struct {
        const char *name;
        QString text;
    } toolkit[] = {
        {"deployment whose read-backs showed older lists", ResultTexts::text(stale)},
        {"login file put back, never shown by its read-backs, its mark not sent",
         LoginFileRepair::sentUncheckedText(false)},
        {"box check naming each thing it found", ResultTexts::text(checked)},
        {"box check finding a list damaged on the server", ResultTexts::text(damagedAtCheck)},
        {"media fetched behind the panel left for the next login",
         ResultTexts::note(MachineNote(MachineNote::CatchUpFailed,
                                       {QStringLiteral("VIDEO/presentation-de-la-carte-d-hiver-2026.mp4"),
                                        QStringLiteral("VIDEO/visite-de-la-cuisine-et-de-la-cave.mp4"),
                                        QStringLiteral("VIDEO/soiree-jazz-du-vendredi-soir.mp4")}))},
        {"300 media operations a run after the login could not publish", LoginSequence::unpublishedText(operations)},
        {"60 media fetched behind the panel left for the next login",
         ResultTexts::note(MachineNote(MachineNote::CatchUpFailed, manyMedia.mid(0, 60)))},
        {"1000 administration rows put back by the login",
         LoginSequence::adminChangesText(KeptLoginRows::putBackTexts(manyRows, server))},
    };
    for (const auto &t : toolkit) {
        QVERIFY(!t.text.isEmpty());
        // listed and most get fixed values only to fill the columns; the toolkit branch of the
        // test returns before it reads them.
        QTest::addRow("%s in the toolkit's box", t.name) << t.text << Toolkit << QSize() << QStringList() << 2000;
    }
}

// Shows one row's text the way the console shows it, saves a screenshot and fails when the words
// are cut. For ClassBox rows it also checks the character limit, the list of items and the
// buttons.
void WholeTextsTest::boxesShowTheirTextWhole()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QSize, window);
    QFETCH(QStringList, listed);
    QFETCH(int, most);

    // The host carries the console's style sheet and the box is its child, so the box is measured
    // with the fonts and margins it has in use.
    QWidget host;
    host.setStyleSheet(classVersion().Style());
    // The toolkit's box follows the screen: the host fills it (offscreen,
    // 800x600, narrower and shorter than any desk's).
    if (type == Toolkit)
        host.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    else
        host.resize(window);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Only the words ListedText::shown keeps go to the box, as the panel does. qt_msgbox_label is
    // the object name QMessageBox gives its text label.
    if (type == Toolkit) {
        // As the panel shows it: the words, and a long list in the details.
        QMessageBox box(QMessageBox::Information, QStringLiteral("Déploiement"), ListedText::shown(text),
                        QMessageBox::Ok, &host);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        // The toolkit lays its label out itself: whole when the box lies on
        // the screen and the label got the height its words need.
        const QRect screen = box.screen()->availableGeometry();
        // cut stays empty only when the box's frame lies inside the screen's free area and the
        // label is at least as tall as heightForWidth asks at its width. Otherwise it says which
        // failed, as in "480 px of words for 300".
        const QString cut = !screen.contains(box.frameGeometry()) ? QStringLiteral("the box leaves the screen")
            : label->heightForWidth(label->width()) > label->height()
            ? QStringLiteral("%1 px of words for %2").arg(label->heightForWidth(label->width())).arg(label->height())
            : QString();
        // The tag up to " in the toolkit", with spaces turned to dashes: "box check naming each
        // thing it found in the toolkit's box" is saved as
        // toolkit-box-box-check-naming-each-thing-it-found.png.
        QString name = QString::fromLatin1(QTest::currentDataTag()).section(QStringLiteral(" in the toolkit"), 0, 0);
        // The screenshot is saved before the verdict, so a cut box still leaves its picture
        // behind.
        QVERIFY(saveScreenshot(&box, QStringLiteral("toolkit-box-%1.png").arg(name.replace(' ', '-'))));
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        return;
    }
    // Created on the heap with host as its parent. If a check returns early, destroying host
    // deletes the box; otherwise the delete at the end does.
    auto *box = new ClassBox(text, type, window.width(), window.height(), &host);
    box->show();
    // Lets the shown box lay out before its label and list are measured.
    QCoreApplication::processEvents();
    auto *label = box->findChild<QLabel *>(QStringLiteral("texte"));
    QVERIFY(label);
    // The label shows only the words ListedText::shown keeps from the text, not the list items the
    // same text carries.
    QCOMPARE(label->text(), ListedText::shown(text));
    // Any string cutWord returns other than an empty one is taken as the failure and printed.
    const QString cut = cutWord(label, box, host.rect());
    // The tag is cut at its first colon, then at " at ": "damaged login file: both ways to put it
    // back cut at 1280x720" becomes box-1280x720-damaged-login-file.png.
    const QString name = QString::fromLatin1(QTest::currentDataTag()).section(QLatin1Char(':'), 0, 0);
    QVERIFY(saveScreenshot(box, QStringLiteral("box-%1x%2-%3.png")
                                    .arg(window.width())
                                    .arg(window.height())
                                    .arg(name.section(QStringLiteral(" at "), 0, 0).replace(' ', '-'))));
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    // Counts the shown words only, so thousands of listed items do not count against most.
    QVERIFY2(label->text().size() <= most, qPrintable(QString::number(label->text().size())));
    const QRect inBox(QPoint(0, 0), box->size());
    auto *list = box->findChild<QListView *>(QStringLiteral("liste"));
    // The box must have a list view named liste exactly when the row names listed lines, and none
    // otherwise.
    QCOMPARE(list != nullptr, !listed.isEmpty());
    if (list) {
        // Every item there, the last one in sight once scrolled to.
        QVERIFY(inBox.contains(QRect(list->mapTo(box, QPoint(0, 0)), list->size())));
        QCOMPARE(list->model()->rowCount(), listed.size());
        // Of the listed lines, only the count and the last line's words are compared with the
        // model.
        const QModelIndex last = list->model()->index(listed.size() - 1, 0);
        QCOMPARE(last.data().toString(), listed.last());
        // A maximum above zero means the list is taller than its view, so the scroll check below
        // has something to prove.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        list->scrollToBottom();
        // After scrolling to the bottom, the last item's rectangle lies within the viewport.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
    }
    // Its buttons are still there to answer it.
    for (QWidget *button : box->findChildren<QWidget *>(QStringLiteral("valider")))
        QVERIFY(QRect(QPoint(0, 0), box->size()).contains(QRect(button->mapTo(box, QPoint(0, 0)), button->size())));
    delete box;
}

// Every ClassBox question the console asks, each built with small inputs, since only its wording
// is checked.
void WholeTextsTest::questionsNameTheirOwnButtons_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("connection file question answered by words its buttons do not show")
        << ResultTexts::note(MachineNote(MachineNote::ConnectionFileQuestion));
    QTest::newRow("saving the name and password answered by words its buttons do not show")
        << LoginSequence::saveQuestion();
    QTest::newRow("account removal answered by words its buttons do not show")
        << ResultTexts::note(MachineNote(MachineNote::RemoveAccountQuestion));
    QTest::newRow("media removal answered by words its buttons do not show")
        << ResultTexts::note(MachineNote(MachineNote::RemoveMediaQuestion));
    QTest::newRow("playlist change saved at once answered by words its buttons do not show")
        << classAdmin::warningText();
    QTest::newRow("text editor's quit question") << TextEditSimple::quitQuestion();
    QTest::newRow("full text editor's quit question") << TextEdit::quitQuestion();
    // A user added here that the server no longer holds.
    const KeptChanges::Change user{KeptChanges::LoginRow, QStringLiteral("USERLIST:anna"), QString(),
                                   QStringLiteral("1111;60;20|pa"), {}};
    QTest::newRow("administration rows put back answered by words its buttons do not show")
        << KeptLoginRows::revertedQuestion({user}, LoginRows());
    QTest::newRow("login file put back answered by words its buttons do not show")
        << LoginFileRepair::questionText(QStringLiteral("12/12/2026 09:41"));
    QTest::newRow("box list put back answered by words its buttons do not show")
        << SentBoxesCheck::putBackText({{QStringLiteral("10235"), QStringLiteral("PLAYER.orvex")}},
                                       {{QStringLiteral("10235"), {QStringLiteral("menu.jpg")}}});
    const QStringList box{QStringLiteral("10234")};
    QTest::newRow("deployment over a list this desk does not know answered by words its buttons do not show")
        << BoxDeployment::changedText(box);
    QTest::newRow("deployment over another desk's list answered by words its buttons do not show")
        << BoxDeployment::changedText(box, box);
    QTest::newRow("deployment over a damaged list answered by words its buttons do not show")
        << BoxDeployment::damagedText(box, {QStringLiteral("10235")});
    QTest::newRow("list changed just before a box's upload answered by words its buttons do not show")
        << TargetCheck::lateText(box.first(), {QStringLiteral("menu.jpg")});
    QTest::newRow("list loaded on doubt answered by words its buttons do not show")
        << TargetCheck::doubtLoadQuestion(box.first(), {QStringLiteral("menu.jpg")});
    QTest::newRow("counter of a fetched file answered by words its buttons do not show")
        << RevisionCounters::questionText();
    QTest::newRow("poster removal answered by words its buttons do not show")
        << PosterPanel::removeQuestion(QStringLiteral("Menu du jour"));
    QTest::newRow("media put-back question answered by words its buttons do not show")
        << SentMediaRecords::revertedQuestion({{{KeptChanges::MediaRecord, QStringLiteral("IMAGE/a.jpg"),
                                                 QStringLiteral("a"), QStringLiteral("b"), {}},
                                                QStringLiteral("c")}});
}

// A question box answers with two icons, ✓ and ✗, and no words: its text
// says what each of them does, by those signs.
void WholeTextsTest::questionsNameTheirOwnButtons()
{
    QFETCH(QString, text);
    QWidget host;
    host.resize(1280, 720);
    // The box is not shown; its buttons and the text are checked as built.
    ClassBox box(text, ClassBox::Question, 1280, 720, &host);
    // Both answer buttons must exist as push buttons with an icon and no text.
    for (const char *name : {"valider", "annuler"}) {
        auto *button = box.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY2(button->text().isEmpty(), qPrintable(button->text()));
        QVERIFY(!button->icon().isNull());
    }
    // Both signs must be followed by a colon and a space, so the text says what each button does.
    QVERIFY2(text.contains(QStringLiteral("✓: ")) && text.contains(QStringLiteral("✗: ")), qPrintable(text));
    // Oui, Non and Sinon are matched only as whole words, so longer words that contain them do not
    // trip it.
    const QRegularExpression words(QStringLiteral("\\b(Oui|Non|Sinon)\\b"));
    QVERIFY2(!words.match(text).hasMatch(), qPrintable(text));
}

// How many posters each box's list loses and how many of them the text should name. These rows
// name three at most.
void WholeTextsTest::putBackQuestionCountsThePostersItDoesNotName_data()
{
    QTest::addColumn<int>("posters");
    QTest::addColumn<int>("named");
    QTest::newRow("no poster taken off") << 0 << 0;
    QTest::newRow("one poster") << 1 << 1;
    QTest::newRow("three posters, all named") << 3 << 3;
    QTest::newRow("four posters, one counted") << 4 << 3;
    QTest::newRow("forty posters, thirty-seven counted") << 40 << 3;
}

// Per box, the posters the put-back takes off: the first few by name, the
// others counted, the count and the names adding up to the list's.
void WholeTextsTest::putBackQuestionCountsThePostersItDoesNotName()
{
    QFETCH(int, posters);
    QFETCH(int, named);

    // The middle box is offered its information file, for which the text names no poster.
    const QList<QPair<QString, QString>> offered{{QStringLiteral("10234"), QStringLiteral("PLAYER.orvex")},
                                                 {QStringLiteral("10235"), QStringLiteral("INFO.orvex")},
                                                 {QStringLiteral("10236"), QStringLiteral("PLAYER.orvex")}};
    QHash<QString, QStringList> takenOff;
    // Each box gets posters names of the form affiche-<box>-<n>.jpg, so the regular expression
    // below can tell which box a name came from.
    for (const QString &box : {QStringLiteral("10234"), QStringLiteral("10235"), QStringLiteral("10236")}) {
        for (int p = 0; p < posters; ++p)
            takenOff[box] << QStringLiteral("affiche-%1-%2.jpg").arg(box).arg(p);
    }
    // Expects one line per offered box, in order, and two lines after them; the last one says what
    // ✓ does.
    const QStringList lines = SentBoxesCheck::putBackText(offered, takenOff).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), offered.size() + 2);
    const QRegularExpression poster(QStringLiteral("affiche-(\\d+)-(\\d+)\\.jpg"));
    const QRegularExpression counted(QStringLiteral("et (\\d+) autres?\\.$"));
    for (int i = 0; i < offered.size(); ++i) {
        const QString &line = lines.at(i);
        QVERIFY2(line.contains(offered.at(i).first), qPrintable(line));
        // The information file names no poster, whatever the list there holds.
        const int expected = offered.at(i).second == QLatin1String("PLAYER.orvex") ? named : 0;
        QStringList shown;
        for (auto it = poster.globalMatch(line); it.hasNext();) {
            const auto match = it.next();
            QCOMPARE(match.captured(1), offered.at(i).first);
            shown << match.captured();
        }
        // Exactly the first expected names, in list order, and no other poster name on the line.
        QCOMPARE(shown, QStringList(takenOff.value(offered.at(i).first).mid(0, expected)));
        const auto count = counted.match(line);
        // A count appears only when some names are shown but not all, so the information-file line
        // has none even with 40 posters.
        QCOMPARE(count.hasMatch(), expected > 0 && expected < posters);
        if (count.hasMatch()) {
            QCOMPARE(count.captured(1).toInt(), posters - named);
            // With four posters one is left, and the line ends "et 1 autre."; "autres" is used
            // only for two or more.
            QCOMPARE(count.captured(0).contains(QLatin1String("autres")), posters - named > 1);
            QVERIFY2(line.contains(QStringLiteral(" %1 affiches ").arg(posters)), qPrintable(line));
        }
    }
    // ✓ points at the names only when there are some.
    QCOMPARE(lines.last().contains(QStringLiteral("les affiches nommées ci-dessus")), named > 0);
}

// Each row pairs the title and text a function gives with the exact words expected. note() takes
// both from ResultTexts for a MachineNote; text() takes a bare string and leaves both titles
// empty.
void WholeTextsTest::machinesNotesKeepTheirWords_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expectedTitle");
    QTest::addColumn<QString>("expectedText");

    const auto note = [](const char *name, const MachineNote &note, const QString &title, const QString &text) {
        QTest::newRow(name) << ResultTexts::noteTitle(note) << ResultTexts::note(note) << title << text;
    };
    const auto text = [](const char *name, const QString &shown, const QString &text) {
        QTest::newRow(name) << QString() << shown << QString() << text;
    };
    // The ending both refused-account notes add after their reason.
    const QString enterName = "\n\nLe fichier de connexion du compte n'est pas installé ou il est invalide.\n"
                              "Veuillez entrer le nom du compte.";
    note("start-up band", MachineNote(MachineNote::StartingUp), QString(), "Démarrage du programme...");
    // The file-is-unreadable note takes an empty string for its argument and names the file by its
    // fixed name.
    note("connection file unreadable", MachineNote(MachineNote::AccountRefused, {QString()}, AccountFile::Unreadable),
         QString(), "Le fichier de connexion du compte (CONNEXION.txt)\nest absent ou illisible." + enterName);
    note("local account folder missing",
         MachineNote(MachineNote::AccountRefused, {"/srv/zobox/zo_acme"}, AccountFile::NoLocalFolder), QString(),
         "Le dossier du compte est introuvable en mode local:\n/srv/zobox/zo_acme" + enterName);
    text("quota not a number", ResultTexts::accountProblem(AccountFile::BadMediaSize, QString()),
         "Le fichier de connexion du compte est invalide:\nMEDIASIZE doit être un nombre de Mo positif.");
    text("account path empty", ResultTexts::accountProblem(AccountFile::NoAccountPath, QString()),
         "Le fichier de connexion du compte est invalide:\nFTPPATH est vide.");
    text("account path not the account's", ResultTexts::accountProblem(AccountFile::BadAccountPath, QString()),
         "Le fichier de connexion du compte est invalide:\n"
         "FTPPATH doit être \"/zolink/zobox/zo_\" suivi du nom du compte.");
    note("connection file question", MachineNote(MachineNote::ConnectionFileQuestion), QString(),
         "Avez-vous un fichier de connexion du compte?\n(✓: vous le choisissez sur cet ordinateur. ✗: vous tapez le "
         "nom du compte et son fichier est pris sur le serveur.)");
    note("account name keyboard", MachineNote(MachineNote::AccountNameCaption), QString(), "Nom du compte:");
    note("connection file dialog", MachineNote(MachineNote::ConnectionFileCaption), QString(),
         "Choisissez le fichier de connexion du compte");
    note("connection file filter", MachineNote(MachineNote::ConnectionFileFilter), QString(),
         "Fichiers Orvex(*.orvex)");
    note("connection file not copied", MachineNote(MachineNote::ConnectionFileNotCopied), "Erreur",
         "Impossible de copier le fichier");
    note("account removal question", MachineNote(MachineNote::RemoveAccountQuestion), QString(),
         "Ce poste oubliera le compte: son fichier de connexion est effacé de cet ordinateur, puis le programme doit "
         "être redémarré. Le compte et ses fichiers sur le serveur ne sont pas touchés.\nVoulez-vous supprimer le "
         "compte? (✓: le fichier de connexion est effacé. ✗: rien n'est changé.)");
    note("media removal question", MachineNote(MachineNote::RemoveMediaQuestion), QString(),
         "Le fichier de connexion est effacé. Ce poste peut aussi effacer ses copies des médias, des affiches et des "
         "listes des écrans (dossiers DATA, TEMP, IMAGE, VIDEO et TEXT de cet ordinateur); celles du serveur "
         "restent.\nVoulez-vous supprimer tous les fichiers médias? (✓: ces copies sont effacées. ✗: elles restent "
         "sur cet ordinateur.)");
    note("restart after the removal", MachineNote(MachineNote::RestartNeeded), "Redémarrage",
         "Vous devez redémarrer l'application. Au prochain démarrage, chargez de nouveau le fichier de connexion du "
         "compte.");
    // Notes that take arguments put them into the words as given, or, for catch-up failures,
    // without their folder.
    note("download's status line", MachineNote(MachineNote::Downloading, {"a.png"}), QString(),
         "Téléchargement a.png...");
    note("download's file not opened", MachineNote(MachineNote::DownloadNotSaved, {"/w/IMAGE/a.png", "Accès refusé"}),
         "FTP", "Impossible de sauvegarder le fichier /w/IMAGE/a.png: Accès refusé.");
    note("medium refused twice", MachineNote(MachineNote::MediaRefused, {"p.png"}), "Médias",
         "Le média p.png du serveur ne correspond pas à l'index des médias (taille ou empreinte): il n'a pas été "
         "téléchargé. Envoyez-le de nouveau depuis la médiathèque.");
    note("medium no longer shown not removed", MachineNote(MachineNote::MediaNotRemoved), "Erreur",
         "Impossible de supprimer le fichier");
    note("command band", MachineNote(MachineNote::CommandSending), QString(), "Envoi de la commande en cours...");
    note("report band", MachineNote(MachineNote::Connecting), QString(), "Connexion en cours...");
    note("one medium left for the next login", MachineNote(MachineNote::CatchUpFailed, {"VIDEO/big.mp4"}), "Médias",
         "Le média big.mp4 n'a pas pu être téléchargé: il le sera à la prochaine connexion.");
    note("media left for the next login", MachineNote(MachineNote::CatchUpFailed, {"VIDEO/a.mp4", "IMAGE/b.png"}),
         "Médias", "Les médias a.mp4, b.png n'ont pas pu être téléchargés: ils le seront à la prochaine connexion.");
    // Failed results whose reasons are download errors; ResultTexts::text gives their reasons'
    // short words.
    MachineResult notRemoved(MachineResult::Login, MachineResult::Failed);
    notRemoved.reason = MachineResult::DownloadNotRemoved;
    MachineResult notSaved(MachineResult::MediaDeploy, MachineResult::Failed);
    notSaved.reason = MachineResult::DownloadNotSaved;
    text("login's download kept a copy it could not remove", ResultTexts::text(notRemoved),
         "Suppression du fichier impossible");
    text("media run's download could not open its file", ResultTexts::text(notSaved),
         "Impossible de sauvegarder le fichier");
    text("import's rename refused", FileReplace::renameRefusedReason("IMAGE/a-101010.png"),
         "renommage de IMAGE/a-101010.png impossible");
}

// The words a machine hands over as a note or a reason, as the desks have
// always read them.
void WholeTextsTest::machinesNotesKeepTheirWords()
{
    // Compares verbatim, so any change of punctuation, accent or line break in these words fails.
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, expectedTitle);
    QFETCH(QString, expectedText);
    QCOMPARE(title, expectedTitle);
    QCOMPARE(text, expectedText);
}

// Each row gives a text shown through PanelDialogs, the strings its words must and must not hold,
// and the lines its details must be.
void WholeTextsTest::messagesShowTheirListInTheDetails_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("named");   // in the words
    QTest::addColumn<QStringList>("unnamed"); // not in the words
    QTest::addColumn<QStringList>("details"); // the box's details, one a line

    QStringList lines;
    QStringList media;
    QStringList files;
    for (int i = 0; i < 300; ++i) {
        lines << QStringLiteral("- import de IMAGE/photo-%1.jpg").arg(i);
        media << QStringLiteral("VIDEO/film-%1.mp4").arg(i);
        files << QStringLiteral("film-%1.mp4").arg(i);
    }
    // Adds a line break to each line, so a named operation must stand in the words as a whole line
    // followed by another line.
    const auto withEnd = [](QStringList lines) {
        for (QString &line : lines)
            line += QLatin1Char('\n');
        return lines;
    };
    QTest::newRow("three media operations, all named")
        << LoginSequence::unpublishedText(lines.mid(0, 3)) << withEnd(lines.mid(0, 3)) << QStringList()
        << QStringList();
    // With 300 operations, the words hold the first five and "(et 295 autres)"; the other 295 are
    // only in the details, which hold all 300.
    QTest::newRow("300 media operations unpublished, one line each past the screen")
        << LoginSequence::unpublishedText(lines)
        << QStringList(withEnd(lines.mid(0, 5)) + QStringList{"(et 295 autres)"})
        << withEnd(lines.mid(5)) << lines;
    // Rows this desk added that the server's file no longer shows, and rows
    // another desk changed since.
    QList<KeptChanges::Change> missing;
    QStringList rows;
    QStringList changed;
    for (int i = 0; i < 1000; ++i) {
        missing << KeptChanges::Change{KeptChanges::LoginRow, QStringLiteral("USERLIST:compta%1x").arg(i), QString(),
                                       QStringLiteral("1111;60;20|pa"), {}};
        rows << QStringLiteral("l'utilisateur compta%1x").arg(i);
    }
    for (int i = 0; i < 6; ++i)
        changed << QStringLiteral("l'écran 1023%1 : remis par un autre poste après votre modification").arg(i);
    // The first text putBackTexts gives for 1000 missing rows; putBackWords is how its words read,
    // with five users named and 995 counted.
    const QString putBack = KeptLoginRows::putBackTexts(missing, LoginRows()).value(0);
    const QString putBackWords = "le fichier du serveur ne montre plus " + QStringList(rows.mid(0, 5)).join(", ")
        + " et 995 autres: ces lignes y sont remises";
    QTest::newRow("1000 administration rows put back, each named past the screen")
        << LoginSequence::adminChangesText({putBack}) << QStringList{putBackWords} << QStringList{rows.at(5)}
        << rows;
    // The put-back text and changed 0 to 3 fill the five named places, and changed 4 and 5 become
    // "(et 2 autres)". The details hold the put-back words, its 1000 rows, then the six changes.
    QTest::newRow("1000 administration rows put back beside six rows changed, each named past the screen")
        << LoginSequence::adminChangesText(QStringList{putBack} + changed)
        << QStringList{putBackWords, changed.at(3), "(et 2 autres)"} << QStringList{rows.at(5), changed.at(4)}
        << QStringList(QStringList{putBackWords} + rows + changed);
    // Media are named by file alone, five then "et 55 autres"; the details list the 60 names
    // without their folder.
    QTest::newRow("60 media left for the next login, each named past the screen")
        << ResultTexts::note(MachineNote(MachineNote::CatchUpFailed, media.mid(0, 60)))
        << QStringList{"film-0.mp4, film-1.mp4, film-2.mp4, film-3.mp4, film-4.mp4 et 55 autres n'ont"}
        << QStringList{"film-5.mp4"} << QStringList(files.mid(0, 60));
}

// A message the login tells in the toolkit's box names a few items and
// counts the others; the whole list is in the box's details.
void WholeTextsTest::messagesShowTheirListInTheDetails()
{
    QFETCH(QString, text);
    QFETCH(QStringList, named);
    QFETCH(QStringList, unnamed);
    QFETCH(QStringList, details);
    // PanelDialogs is given a panel and a backdrop label, as the console's panel has.
    QWidget panel;
    QLabel backdrop(&panel);
    PanelDialogs dialogs(&panel, &backdrop);
    QString words;
    QString shownDetails;
    ModalAnswerer answerer;
    // The answerer is armed before message() is called. It reads the box's words and details and
    // then clicks Ok, so the box it opens is closed.
    answerer.answer([&](QDialog *d) {
        auto *box = qobject_cast<QMessageBox *>(d);
        QVERIFY(box);
        words = box->text();
        shownDetails = box->detailedText();
        box->button(QMessageBox::Ok)->click();
    });
    dialogs.message(QStringLiteral("Médias"), text, false);
    QVERIFY(answerer.waitUntilDone());
    QVERIFY(answerer.done());
    // The words already equal what ListedText::shown keeps from them, so no list items are left in
    // the box's words.
    QCOMPARE(words, ListedText::shown(words));
    for (const QString &n : named)
        QVERIFY2(words.contains(n), qPrintable(n));
    for (const QString &n : unnamed)
        QVERIFY2(!words.contains(n), qPrintable(n));
    // The details hold each item on its own line, in order, with nothing else.
    QCOMPARE(shownDetails, details.join(QLatin1Char('\n')));
}

void WholeTextsTest::longListsNameAFewAndCarryEveryItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names"); // one an item, in order
    QTest::addColumn<QString>("says");      // what each item's line says of it (%1: its name)

    // Adds count login rows that the server no longer holds and returns their user names in order.
    const auto users = [](int count, QList<KeptChanges::Change> *rows) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("compta%1x").arg(i);
            // Added here, no longer on the server: ✓ gives her access back.
            *rows << KeptChanges::Change{KeptChanges::LoginRow, QStringLiteral("USERLIST:") + names.last(), QString(),
                                         QStringLiteral("1111;60;20|pa"), {}};
        }
        return names;
    };
    const QString access = QStringLiteral("(✓: %1 pourra de nouveau se connecter, avec son ancien mot de passe; ✗: "
                                          "%1 ne peut plus se connecter)");
    // 5, 6 and 1000 users. Rows with more than SentBoxesCheck::Few users expect each item to carry
    // the access sentence; the others expect no items at all.
    for (const int count : {5, 6, 1000}) {
        QList<KeptChanges::Change> rows;
        const QStringList names = users(count, &rows);
        QTest::addRow("administration rows question over %d users given back: each one's access", count)
            << KeptLoginRows::revertedQuestion(rows, LoginRows()) << names
            << (count > SentBoxesCheck::Few ? access : QString());
    }

    QStringList files;
    QList<SentMediaRecords::Reverted> reverted;
    QStringList lost;
    // 100 files, with the same names passed to each media text and, as lines of lost categories,
    // to lostRowsText.
    for (int i = 0; i < 100; ++i) {
        files << QStringLiteral("photo%1x.jpg").arg(i);
        reverted << SentMediaRecords::Reverted{{KeptChanges::MediaRecord, "IMAGE/" + files.last(), QStringLiteral("a"),
                                                QStringLiteral("b"), {}},
                                               QString()};
        lost << QStringLiteral("les catégories de %1 : perdues").arg(files.last());
    }
    // These rows give an empty says, so for them only each item's name is checked.
    QTest::newRow("100 media changes overtaken") << SentMediaRecords::overtakenText(reverted) << files << QString();
    QTest::newRow("100 media put back by another desk over this one's put-back")
        << SentMediaRecords::putBackOverText(reverted) << files << QString();
    QTest::newRow("100 media a poster names put back") << SentMediaRecords::onPostersText(reverted) << files
                                                       << QString();
    QTest::newRow("100 administration changes not kept") << AccountDeployment::lostRowsText(lost) << files
                                                         << QString();
}

// A text about a long list names the first few items and counts the
// others; each item, with what it says of it, rides along for the list
// the box shows.
void WholeTextsTest::longListsNameAFewAndCarryEveryItem()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QFETCH(QString, says);
    // words is what the box shows; items is the list the same text carries for the box.
    const QString words = ListedText::shown(text);
    const QStringList items = ListedText::items(text);
    // Only the first named items, at most Few, may appear in the words; each one after them must
    // not.
    const int named = qMin(int(names.size()), SentBoxesCheck::Few);
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(words.contains(names.at(i)) == (i < named), qPrintable(names.at(i)));
    // A list within Few is named whole and carries no items.
    if (names.size() <= SentBoxesCheck::Few) {
        QCOMPARE(items, QStringList());
        return;
    }
    // The count of the unnamed items, as SentBoxesCheck::andOthers words it, stands in
    // parentheses: with 1000 names and Few named, the count given is 1000 - Few.
    QVERIFY2(words.contains(QStringLiteral("(%1)").arg(SentBoxesCheck::andOthers(names.size() - named))),
             qPrintable(words));
    // Every item rides along, in order, each with its own name and what its line says of it.
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY2(items.at(i).contains(names.at(i)), qPrintable(items.at(i)));
        QVERIFY2(items.at(i).contains(says.arg(names.at(i))), qPrintable(items.at(i)));
    }
}

// Each count of media once cancelled and once offered again, so both states of the bar are
// measured.
void WholeTextsTest::catchUpLineNamesAFewMedia_data()
{
    QTest::addColumn<int>("media");
    QTest::addColumn<bool>("offered"); // at a visit of the media page, or once cancelled
    for (const bool offered : {false, true}) {
        const char *when = offered ? "offered again" : "cancelled";
        QTest::addRow("two media %s, both named", when) << 2 << offered;
        QTest::addRow("six media %s, one counted", when) << 6 << offered;
        QTest::addRow("1000 media %s, 995 counted", when) << 1000 << offered;
    }
}

// The line of the media fetched behind the panel names a few files and
// counts the others; it stays whole in a window of the smallest desk, and
// the whole list is its tip.
void WholeTextsTest::catchUpLineNamesAFewMedia()
{
    QFETCH(int, media);
    QFETCH(bool, offered);
    HttpFileApi like;
    // Each medium is added in the VIDEO folder with a long name, so the named few make a wide
    // line.
    MediaCatchUp later(&like);
    QStringList names;
    for (int i = 0; i < media; ++i) {
        names << QStringLiteral("presentation-de-la-carte-d-hiver-%1x.mp4").arg(i);
        later.add({QStringLiteral("VIDEO"), names.last(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"), 1000});
    }
    // The bar sits at the foot of a 1280x720 window under a stretch, the smallest of the desk
    // sizes the first test uses.
    QWidget window;
    window.setStyleSheet(classVersion().Style());
    auto *column = new QVBoxLayout(&window);
    column->addStretch(1);
    auto *line = new MediaCatchUpBar(&later, &window);
    column->addWidget(line);
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Before its first step: nothing went out.
    later.start();
    later.cancel();
    QCOMPARE(later.cancelled().size(), media);
    if (offered)
        line->offerAgain();
    // The bar stays visible whether cancelled or offered again.
    QVERIFY(line->isVisible());
    QCoreApplication::processEvents();
    QLabel *label = line->label();
    const QString words = label->text();
    // At most Few names appear in the label; with 1000 media, names 0 to Few-1 appear and none
    // after.
    const int named = qMin(media, int(SentBoxesCheck::Few));
    for (int i = 0; i < media; ++i)
        QVERIFY2(words.contains(names.at(i)) == (i < named), qPrintable(names.at(i)));
    // The label lies inside the window and is at least as tall as its words need at its width.
    const QRect shown(label->mapTo(&window, QPoint(0, 0)), label->size());
    QVERIFY2(QRect(0, 0, 1280, 720).contains(shown) && label->height() >= label->heightForWidth(label->width()),
             qPrintable(QStringLiteral("%1x%2 at %3,%4 for %5 px of words")
                            .arg(shown.width()).arg(shown.height()).arg(shown.x()).arg(shown.y())
                            .arg(label->heightForWidth(label->width()))));
    // Every name, one per line, is the tip only when some were counted; a list named whole leaves
    // no tip.
    QCOMPARE(label->toolTip(), media > named ? names.join(QLatin1Char('\n')) : QString());
}

// QTEST_MAIN builds the application and runs the private slots in order. The moc file is included
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(WholeTextsTest)
#include "tst_wholetexts.moc"
