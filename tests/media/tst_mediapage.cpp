/*
 * Drives the media library page, ClassMedia, offscreen under Qt Test and checks what it leaves on
 * disk and what it signals. Each test gets a fresh MediaFixture work folder, may write an index of
 * FILEPATH, FILECHK, FILESIZE and FILEPATHPERMISSION rows, then opens the page and calls its slots
 * or clicks its buttons. Imports read their files from m_chosen through a chooser hook instead of
 * a dialog, and ModalAnswerer answers the boxes the page opens. Results are read back from the
 * index keys, the journal records, the IMAGE, VIDEO and TEXT folders, the list widgets and
 * QSignalSpy captures. Some tests take the index's MediaIndexTurn the way a deployment's worker
 * does, to show what the page does while it waits for it.
 */
#include "AppGlobals.h"
#include "Checksum.h"
#include "ClassMedia.h"
#include "MediaFixture.h"
#include "MediaIndexTurn.h"
#include "ModalAnswerer.h"
#include "ZoTestInit.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

// The page driven offscreen: imports through the file-dialog seam, removals,
// text posters from the editor, grants, and what it hands on when left.
class MediaPageTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, init before and cleanup after every test function, and each
    // *_data function feeds rows to the test of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void refreshListsAndQuotaLine();
    void importPicturesAndVideo();
    void quotaRefusalDropsTheRest();
    void nameTooLongSkipsOne();
    void refusalsToldOneAfterAnother();
    void inUseRefusal();
    void substringNamesNeverTouchEachOther();
    void doubleClickRemovesOnlyTheSelectedFile_data();
    void doubleClickRemovesOnlyTheSelectedFile();
    void textPosterAddAndReplace();
    void textPosterSavedTwiceInOneSecond();
    void textPosterSavedAgainUnderItsName();
    void replacedTextSharedWithAnotherPoster();
    void deletedTextStillOnThePoster();
    void grantTwoCategories();
    void infoLineRights_data();
    void infoLineRights();
    void failedDownloadKeepsEntry();
    void journalFailureIsShown();
    void permissionRowWithNulIsNotSent();
    void textPostersWaitForMessages();
    void unsafeTextPosterNameRefused();
    void unrecordedRemovalOrGrantKeepsFile_data();
    void unrecordedRemovalOrGrantKeepsFile();
    void pageLeftDuringImport();
    void pageClosedWhileTheImportIsWritten();
    void importAndTextPosterWhileADeploymentWritesTheIndex();
    void pageClosedWhileADeploymentWritesTheIndex_data();
    void pageClosedWhileADeploymentWritesTheIndex();
    void textPostersQueuedWhenThePageGoes_data();
    void textPostersQueuedWhenThePageGoes();
    void importOnFullDisk_data();
    void importOnFullDisk();
    void thumbnailsOnlyForRowsOnScreen();

private:
    void index(const QStringList &paths, const QStringList &sizes, const QStringList &rights);
    // Defaults open a shown page with a 200 Mo quota, logged in as agent of type UTILISATEUR.
    void openPage(int quota = 200, const QString &user = "agent", const QString &type = "UTILISATEUR",
                  bool shown = true);
    // The colour at the centre of a row's icon; transparent for the clear icon.
    QRgb iconColour(int row) const;
    void addPictureAnsweringOneBox(QString *className, QString *title, QString *text);
    // Looks the list up by object name on each call, so it always finds the current page's widget;
    // null if no such child.
    QListWidget *list(const char *name) const { return m_page->findChild<QListWidget *>(name); }
    // Makes the single exact match the current item, which the delete and grant buttons then act
    // on.
    void select(const char *listName, const QString &text);
    // The journal made a folder: every append fails, the reason goes to LOG/.
    bool blockJournal();
    // What the editor leaves for a text poster: TEXT/<stem>.png and its text.
    void textPosterFiles(const QString &stem, int textBytes = 5)
    {
        m_f->picture("TEXT/" + stem + ".png");
        m_f->bytes("TEXT/" + stem + ".txt", textBytes);
    }
    // Files of these names made in `outside`, chosen at the next import.
    void chooseOutside(const QTemporaryDir &outside, const QStringList &names);
    // The index's turn, taken and given back as a deployment's worker does
    // around its merge.
    bool holdIndex() { return MediaIndexTurn::of(m_f->work)->take(&m_worker); }
    // Gives back the turn taken by holdIndex; it must use the same holder token, m_worker.
    void releaseIndex() { MediaIndexTurn::of(m_f->work)->release(&m_worker); }
    // The merged index the worker leaves: it holds another console's picture.
    bool indexMergedElsewhere();
    // The text of the one OrvexLog file; empty when there is none or more.
    QString orvexLog() const;
    // The arg-th argument of the call-th captured emission, read as a string list.
    static QStringList listArg(const QSignalSpy &spy, int call, int arg)
    {
        return spy.at(call).at(arg).toStringList();
    }

    // Recreated by init for every test, so no file or index carries over between tests.
    std::unique_ptr<MediaFixture> m_f;
    // Replaced by each openPage; reset in cleanup before the fixture.
    std::unique_ptr<ClassMedia> m_page;
    // Read by the chooser lambda at the moment of each import, so changing it after openPage still
    // changes what the next import picks.
    QStringList m_chosen;
    // Its address is the holder identity handed to both take and release, so the two calls pair
    // up.
    const int m_worker = 0;
};

void MediaPageTest::initTestCase()
{
    // Runs once for the whole test object, before any fixture exists.
    zoInitWidgetTest();
}

void MediaPageTest::init()
{
    // A new fixture per test; the global application path is pointed at its work folder, under
    // which the tests look for IMAGE/, VIDEO/, TEXT/, LOG/ and the index.
    m_f.reset(new MediaFixture);
    ApplicationPath = m_f->work;
    // Clears a previous test's choices so a stray import cannot pick old files.
    m_chosen.clear();
}

void MediaPageTest::cleanup()
{
    // blockJournal may have set this variable; unsetting it keeps it from reaching the next test.
    qunsetenv("ZOMANAGER_WORKDIR");
    // The page goes before the fixture: as the close-while-writing tests show, destroying the page
    // can still write the index and journal, so the work folder must still exist then.
    m_page.reset();
    m_f.reset();
}

void MediaPageTest::index(const QStringList &paths, const QStringList &sizes, const QStringList &rights)
{
    // One checksum per path, all the same fixed string, since these tests never compare checksums
    // of indexed files.
    QStringList sums;
    for (int i = 0; i < paths.size(); ++i)
        sums << "0123456789ABCDEF0123456789ABCDEF";
    // Each list is joined with '|', so the three lists must be the same length and line up by
    // position; e.g. two paths with rights {"", ""} give FILEPATHPERMISSION "|".
    QVERIFY(writeParams(m_f->index(), {{"FILEPATH", paths.join('|')},
                                       {"FILECHK", sums.join('|')},
                                       {"FILESIZE", sizes.join('|')},
                                       {"FILEPATHPERMISSION", rights.join('|')}}));
}

void MediaPageTest::openPage(int quota, const QString &user, const QString &type, bool shown)
{
    // A fresh page per call; the chooser lambda ignores its arguments and returns whatever
    // m_chosen holds when the page asks.
    m_page.reset(new ClassMedia);
    m_page->setFileChooser([this](int, QWidget *, const QString &) { return m_chosen; });
    // At 1024x720 the lists' icons come out 128x90, as refreshListsAndQuotaLine checks.
    m_page->resize(1024, 720);
    if (shown)
        m_page->show();
    // The spy is made before the update is started so a quick finish signal is not missed; the
    // wait below allows 2000 ms.
    QSignalSpy finished(m_page.get(), &ClassMedia::signalUpdateMediaFinish);
    m_page->slotUpdateMediaSize(quota);
    m_page->slotUpdateMediaFile();
    QVERIFY(finished.wait(2000));
    // Login comes after the lists are filled; the user type then decides which buttons a selection
    // enables.
    m_page->slotUserLogin(user, type);
}

void MediaPageTest::select(const char *listName, const QString &text)
{
    // QCOMPARE fails on zero or several matches, so a test cannot act on the wrong row by
    // accident.
    const QList<QListWidgetItem *> found = list(listName)->findItems(text, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list(listName)->setCurrentItem(found.first());
}

bool MediaPageTest::blockJournal()
{
    // The variable stays set until cleanup unsets it.
    qputenv("ZOMANAGER_WORKDIR", m_f->work.toLocal8Bit());
    // True only when both folders could be made; mkpath also succeeds when they already exist.
    return QDir().mkpath(m_f->journal()) && QDir().mkpath(m_f->work + "LOG");
}

void MediaPageTest::chooseOutside(const QTemporaryDir &outside, const QStringList &names)
{
    // Replaces any earlier choice; each name becomes a picture inside the caller's temporary
    // folder, which must live until the import has read it.
    m_chosen.clear();
    for (const QString &name : names)
        m_chosen << m_f->picture(outside.filePath(name));
}

bool MediaPageTest::indexMergedElsewhere()
{
    // Writes the whole index anew with a single row, IMAGE/other.png with ID 2, so the tests can
    // see whether the page's pending rows are added on top of what the worker left.
    return writeParams(m_f->index(), {{"FILEPATH", "IMAGE/other.png"}, {"FILECHK", "X"}, {"FILESIZE", "5"},
                                      {"FILEPATHPERMISSION", ""}, {"ID", "2"}});
}

QString MediaPageTest::orvexLog() const
{
    // Only files ending in -OrvexLog.log count.
    const QStringList logs = QDir(m_f->work + "LOG").entryList({"*-OrvexLog.log"});
    QFile log(m_f->work + "LOG/" + logs.value(0));
    // The size check comes first, so the file is opened only when exactly one log matched.
    return logs.size() == 1 && log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

void MediaPageTest::refreshListsAndQuotaLine()
{
    m_f->picture("IMAGE/b.png", 400, 300);
    m_f->picture("IMAGE/A.jpg", 300, 400);
    m_f->bytes("VIDEO/clip.mp4", 10);
    // The sizes add up to 4,100,000 bytes with the empty video size adding nothing, which the
    // quota line below shows as 4Mo against 200Mo.
    index({"IMAGE/b.png", "IMAGE/A.jpg", "VIDEO/clip.mp4"}, {"1500000", "2600000", ""}, {"", "", ""});
    openPage(200);
    QCOMPARE(list("listImage")->count(), 2);
    // A.jpg comes first although indexed second, so the list is not in index order.
    QCOMPARE(list("listImage")->item(0)->text(), QString("A.jpg"));
    QCOMPARE(list("listVideo")->count(), 1);
    QCOMPARE(m_page->findChild<QLabel *>("labelQuota")->text(),
             QString::fromUtf8("Espace maximum autorisé: 200Mo\nEspace utilisé: 4Mo"));
    QVERIFY(m_page->findChild<QToolButton *>("btAddImage")->isEnabled());
    QVERIFY(m_page->findChild<QWidget *>("messagePanel")->isHidden());
    // Thumbnails arrive from the workers, scaled into the icon size.
    QTRY_COMPARE(m_page->thumbnailsPending(), 0);
    const QSize icon = list("listImage")->iconSize();
    QCOMPARE(icon, QSize(128, 90));
    const QPixmap thumb = list("listImage")->item(1)->icon().pixmap(icon);
    QVERIFY(!thumb.isNull());
    // Row 1 is the 400x300 b.png; scaled to fit 128x90 it is limited by height, giving 120x90.
    QCOMPARE(thumb.height(), 90);

    // Resized as the control panel asks.
    m_page->slotResize(1920, 1080, 0);
    QCOMPARE(list("listImage")->iconSize(), QSize(240, 135));
    // The thumbnails follow the new size.
    QTRY_COMPARE(list("listImage")->item(1)->icon().availableSizes().value(0), QSize(240, 135));
    QCOMPARE(m_page->findChild<QToolButton *>("btAddImage")->iconSize(), QSize(54, 54));
    QCOMPARE(m_page->findChild<QWidget *>("quotaBar")->size(), QSize(96, 96));

    // Unknown quota: no division by zero.
    m_page->slotUpdateMediaSize(0);
    QVERIFY(m_page->findChild<QLabel *>("labelQuota")->text().startsWith(QString::fromUtf8("Espace maximum autorisé: 0Mo")));
}

void MediaPageTest::importPicturesAndVideo()
{
    openPage(200);
    QTemporaryDir outside;
    // A name with a space and parentheses and one with accented letters and a .jpeg extension, to
    // check how stored names are formed.
    m_chosen = QStringList{m_f->picture(outside.filePath("Vue (mer).png")), m_f->picture(outside.filePath(QString::fromUtf8("été.jpeg")))};
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    QSignalSpy back(m_page.get(), &ClassMedia::signalButton);
    m_page->slotAjouterImage();
    QTRY_VERIFY(!m_page->importing());
    m_chosen = QStringList{m_f->bytes(outside.filePath("clip.mp4"), 1500000)};
    m_page->slotAjouterVideo();
    QTRY_VERIFY(!m_page->importing());

    QCOMPARE(added.count(), 3);
    // "été" keeps its letters in their plain form.
    const QRegularExpression stamped("^(Vue mer|ete)-\\d{6}\\.(png|jpe)$");
    const QString first = added.at(0).at(1).toString();
    const QString second = added.at(1).at(1).toString();
    QVERIFY2(stamped.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(stamped.match(second).hasMatch() && second.endsWith(".jpe"), qPrintable(second));
    // The video's emission carries 1 as its first argument.
    QCOMPARE(added.at(2).at(0).toInt(), 1);
    QVERIFY(QFile::exists(m_f->work + "IMAGE/" + first));
    QCOMPARE(list("listImage")->count(), 2);
    QCOMPARE(list("listVideo")->count(), 1);

    const QStringList paths = m_f->indexKey("FILEPATH").split('|');
    QCOMPARE(paths, QStringList({"IMAGE/" + first, "IMAGE/" + second, "VIDEO/" + added.at(2).at(1).toString()}));
    // Each checksum in the index is 32 upper-case hex digits, computed from the copied file.
    for (const QString &sum : m_f->indexKey("FILECHK").split('|'))
        QVERIFY2(QRegularExpression("^[0-9A-F]{32}$").match(sum).hasMatch(), qPrintable(sum));
    // New rows get the rights A;B, ';' joining the rights within one row.
    QCOMPARE(m_f->indexKey("FILEPATHPERMISSION"), QString("A;B|A;B|A;B"));
    QVERIFY(m_f->indexKey("FILESIZE").endsWith("|1500000"));
    // One journal record per file, in index order, each starting with AJOUTER and the stored path.
    const QStringList records = m_f->records();
    QCOMPARE(records.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(records.at(i).startsWith("AJOUTER|" + paths.at(i) + "|"), qPrintable(records.at(i)));
    // The 1,500,000-byte video with the two small pictures counts as 1 Mo.
    QCOMPARE(m_page->usedMo(), 1);

    // Leaving hands on the six lists once, then goes back to the panel.
    m_page->slotFermer();
    QCOMPARE(sent.count(), 1);
    QCOMPARE(listArg(sent, 0, 0), QStringList({"IMAGE/" + first, "IMAGE/" + second}));
    QCOMPARE(listArg(sent, 0, 2), QStringList({paths.at(2)}));
    for (int arg : {1, 3, 4, 5})
        QVERIFY(listArg(sent, 0, arg).isEmpty());
    QCOMPARE(sent.at(0).at(6).toBool(), false);
    QCOMPARE(back.count(), 1);
    QCOMPARE(back.at(0).at(0).toInt(), 0);
    // A second leave sends again but with all six lists empty: what was handed on is not handed on
    // twice.
    m_page->slotFermer();
    QCOMPARE(sent.count(), 2);
    for (int arg = 0; arg < 6; ++arg)
        QVERIFY(listArg(sent, 1, arg).isEmpty());
}

void MediaPageTest::quotaRefusalDropsTheRest()
{
    // Quota 3 Mo: v1 and v2 use 2,000,000 bytes, v3 would bring it to 4,000,000 and is refused,
    // and v4, only 10 bytes, is dropped with it rather than tried.
    openPage(3);
    QTemporaryDir outside;
    m_chosen = QStringList{m_f->bytes(outside.filePath("v1.mp4"), 1000000), m_f->bytes(outside.filePath("v2.mp4"), 1000000),
                m_f->bytes(outside.filePath("v3.mp4"), 2000000), m_f->bytes(outside.filePath("v4.mp4"), 10)};
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    ModalAnswerer answerer;
    answerer.confirm();
    m_page->slotAjouterVideo();
    QTRY_VERIFY(!m_page->importing());
    QVERIFY(answerer.done());
    QVERIFY(answerer.texts().first().startsWith(QString::fromUtf8("La taille maximum de votre médiathèque a été atteinte")));
    QCOMPARE(added.count(), 2);
    QCOMPARE(m_f->indexKey("FILEPATH").split('|').size(), 2);
    QCOMPARE(m_page->usedMo(), 2);
}

void MediaPageTest::nameTooLongSkipsOne()
{
    openPage(200);
    QTemporaryDir outside;
    // A 27-letter stem is refused as too long, yet after.png following it is still imported,
    // unlike after a quota refusal.
    m_chosen = QStringList{m_f->picture(outside.filePath("short.png")), m_f->picture(outside.filePath(QString(27, 'x') + ".png")),
                m_f->picture(outside.filePath("after.png"))};
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    ModalAnswerer answerer;
    answerer.confirm();
    m_page->slotAjouterImage();
    QTRY_VERIFY(!m_page->importing());
    QVERIFY(answerer.done());
    QVERIFY(answerer.texts().first().startsWith("Le nom du fichier est trop long"));
    QCOMPARE(added.count(), 2);
}

// A refusal is told once the import's turn has returned: resumed while the
// box of the first was open (the quit question answered "Non" does so), the
// import ran inside that box and opened the second refusal's box on top.
void MediaPageTest::refusalsToldOneAfterAnother()
{
    openPage(200);
    QTemporaryDir outside;
    m_chosen = QStringList{m_f->picture(outside.filePath("short.png")),
                           m_f->picture(outside.filePath(QString(27, 'x') + ".png")),
                           m_f->picture(outside.filePath(QString(27, 'y') + ".png")),
                           m_f->picture(outside.filePath("after.png"))};
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    QPointer<QDialog> first;
    bool stacked = false;
    ModalAnswerer answerer;
    // The first box's handler pauses and resumes the import, then waits for it to finish while
    // this box is still open.
    answerer.answer([&](QDialog *box) {
        first = box;
        m_page->pauseImport(true);
        m_page->pauseImport(false);
        QTRY_VERIFY(!m_page->importing());
        box->findChild<QAbstractButton *>("valider")->click();
    });
    // The second handler records whether the first box was still showing when it appeared.
    answerer.answer([&](QDialog *box) {
        stacked = first && first->isVisible();
        box->findChild<QAbstractButton *>("valider")->click();
    });
    m_page->slotAjouterImage();
    QVERIFY(answerer.waitUntilDone());
    QVERIFY(!m_page->importing());
    // stacked stays false only if the second refusal was shown after the first box had closed.
    QVERIFY(!stacked);
    QCOMPARE(answerer.texts().size(), 2);
    for (const QString &text : answerer.texts())
        QVERIFY(text.startsWith("Le nom du fichier est trop long"));
    QCOMPARE(added.count(), 2);
    QCOMPARE(m_f->indexKey("FILEPATH").split('|').size(), 2);
}

void MediaPageTest::inUseRefusal()
{
    m_f->picture("IMAGE/used.png");
    m_f->picture("IMAGE/sed.png");
    index({"IMAGE/used.png", "IMAGE/sed.png"}, {"10", "20"}, {"", ""});
    openPage();
    QSignalSpy removed(m_page.get(), &ClassMedia::signalSupprimeMedia);
    ModalAnswerer answerer;
    answerer.confirm();
    select("listImage", "used.png");
    m_page->slotSupprimerImage();
    // The in-use box is answered; file, removal signal and journal are all untouched, and no
    // journal file is even created.
    QVERIFY(answerer.done());
    QCOMPARE(answerer.texts().first(), QString("Le fichier used.png est en cours d'utilisation!!!"));
    QVERIFY(QFile::exists(m_f->work + "IMAGE/used.png"));
    QCOMPARE(removed.count(), 0);
    QVERIFY(!QFile::exists(m_f->journal()));

    // A name that is only part of a poster's picture is free to go.
    select("listImage", "sed.png");
    m_page->slotSupprimerImage();
    QCOMPARE(removed.count(), 1);
    QVERIFY(!QFile::exists(m_f->work + "IMAGE/sed.png"));
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("IMAGE/used.png"));
    // Journal fields are operation, path, checksum, rights and size: here the index's checksum,
    // empty rights and size 20.
    QCOMPARE(m_f->records(), QStringList({"SUPPRIMER|IMAGE/sed.png|0123456789ABCDEF0123456789ABCDEF||20"}));
}

void MediaPageTest::substringNamesNeverTouchEachOther()
{
    m_f->picture("IMAGE/aa.png");
    m_f->picture("IMAGE/a.png");
    // Distinct rights X and Y show which row each lookup really used.
    index({"IMAGE/aa.png", "IMAGE/a.png"}, {"10", "20"}, {"X", "Y"});
    openPage();
    // The info line of a.png is its own, not the one of aa.png listed first.
    select("listImage", "a.png");
    QVERIFY(m_page->findChild<QLabel *>("labelInfoImage")->text().endsWith("Autorisations: Y"));
    // Removing a.png must leave aa.png, the file whose name contains it, together with its row and
    // its rights.
    m_page->slotSupprimerImage();
    QVERIFY(QFile::exists(m_f->work + "IMAGE/aa.png"));
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("IMAGE/aa.png"));
    QCOMPARE(m_f->indexKey("FILEPATHPERMISSION"), QString("X"));
    QCOMPARE(list("listImage")->count(), 1);

    // Added during the visit, then removed: never uploaded, still removed.
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    QTemporaryDir outside;
    m_chosen = QStringList{m_f->picture(outside.filePath("new.png"))};
    m_page->slotAjouterImage();
    QTRY_VERIFY(!m_page->importing());
    const QString stored = list("listImage")->item(1)->text();
    select("listImage", stored);
    m_page->slotSupprimerImage();
    m_page->slotFermer();
    QVERIFY(listArg(sent, 0, 0).isEmpty());
    // Argument 1 names removed files without their folder; the freshly imported file is listed as
    // removed and never as new.
    QCOMPARE(listArg(sent, 0, 1), QStringList({"a.png", stored}));
}

void MediaPageTest::doubleClickRemovesOnlyTheSelectedFile_data()
{
    // Each row gives a list, its delete button and the folder holding a, b and c.
    QTest::addColumn<QString>("listName");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("folder");
    QTest::newRow("double click on the pictures' Supprimer removed the neighbour too")
        << "listImage" << "btDeleteImage" << "IMAGE/";
    QTest::newRow("double click on the videos' Supprimer removed the neighbour too")
        << "listVideo" << "btDeleteVideo" << "VIDEO/";
}

// The removal asks nothing: the second click of a double click lands on a
// list that has just moved, and must not reach the row that took its place.
void MediaPageTest::doubleClickRemovesOnlyTheSelectedFile()
{
    QFETCH(QString, listName);
    QFETCH(QString, buttonName);
    QFETCH(QString, folder);
    const QString ext = folder == "IMAGE/" ? ".png" : ".mp4";
    QStringList paths;
    for (const char *name : {"a", "b", "c"}) {
        paths << folder + name + ext;
        // The ternary is used only for its side effect: pictures in IMAGE/, 10-byte files in
        // VIDEO/.
        ext == ".png" ? m_f->picture(paths.last()) : m_f->bytes(paths.last(), 10);
    }
    index(paths, {"10", "20", "30"}, {"", "", ""});
    openPage();
    QSignalSpy removed(m_page.get(), &ClassMedia::signalSupprimeMedia);
    QListWidget *files = list(qPrintable(listName));
    auto *remove = m_page->findChild<QToolButton *>(buttonName);
    select(qPrintable(listName), "b" + ext);
    // The two clicks of a double click, the second as soon as the first is handled.
    QTest::mouseClick(remove, Qt::LeftButton);
    // The first click clears the selection and disables the button, so this second click removes
    // nothing.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toString(), "b" + ext);
    QVERIFY(QFile::exists(m_f->work + folder + "a" + ext));
    QVERIFY(QFile::exists(m_f->work + folder + "c" + ext));
    QCOMPARE(m_f->records().size(), 1);
    QVERIFY(!files->currentItem());
    QVERIFY(files->selectedItems().isEmpty());
    QVERIFY(!remove->isEnabled());

    // Picked again, the next file goes at the next click.
    select(qPrintable(listName), "c" + ext);
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(removed.count(), 2);
    QVERIFY(!QFile::exists(m_f->work + folder + "c" + ext));
    QVERIFY(QFile::exists(m_f->work + folder + "a" + ext));
}

void MediaPageTest::textPosterAddAndReplace()
{
    openPage();
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    QSignalSpy removed(m_page.get(), &ClassMedia::signalSupprimeMedia);
    textPosterFiles("t1");
    // A bare name and, below, a name with TEXT/ are both accepted for the new poster.
    m_page->slotNewImageTexte("", "t1.png");
    QTRY_COMPARE(sent.count(), 1);
    // Argument 4 carries the new poster's picture and text with their folder; argument 5 the
    // replaced ones as bare names.
    QCOMPARE(listArg(sent, 0, 4), QStringList({"TEXT/t1.png", "TEXT/t1.txt"}));
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("TEXT/t1.png|TEXT/t1.txt"));

    textPosterFiles("t2", 6);
    m_page->slotNewImageTexte("t1.png", "TEXT/t2.png");
    QTRY_COMPARE(sent.count(), 2);
    QCOMPARE(listArg(sent, 1, 4), QStringList({"TEXT/t2.png", "TEXT/t2.txt"}));
    QCOMPARE(listArg(sent, 1, 5), QStringList({"t1.png", "t1.txt"}));
    QCOMPARE(removed.count(), 1);
    QVERIFY(!QFile::exists(m_f->work + "TEXT/t1.png"));
    // The old picture is deleted but its .txt stays on disk, though it leaves the index.
    QVERIFY(QFile::exists(m_f->work + "TEXT/t1.txt"));
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("TEXT/t2.png|TEXT/t2.txt"));
    QStringList ops;
    for (const QString &r : m_f->records())
        ops << r.section('|', 0, 1);
    // An added poster journals its .txt before its .png; a removed one its .png before its .txt.
    QCOMPARE(ops, QStringList({"AJOUTER|TEXT/t1.txt", "AJOUTER|TEXT/t1.png", "AJOUTER|TEXT/t2.txt",
                               "AJOUTER|TEXT/t2.png", "SUPPRIMER|TEXT/t1.png", "SUPPRIMER|TEXT/t1.txt"}));
    // Handed on once: leaving sends nothing about text posters again.
    m_page->slotFermer();
    QVERIFY(listArg(sent, 2, 4).isEmpty() && listArg(sent, 2, 5).isEmpty());
}

void MediaPageTest::textPosterSavedTwiceInOneSecond()
{
    openPage();
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    textPosterFiles("s");
    textPosterFiles("u");
    // Two saves before the machine ran: both are handled, in order.
    m_page->slotNewImageTexte("", "s.png");
    // Replacing s by itself journals a removal then a new addition, while s.png stays on disk.
    m_page->slotNewImageTexte("s.png", "s.png");
    m_page->slotNewImageTexte("", "u.png");
    // Three calls made before the event loop turns give two sends; the wait below shows no third
    // one arrives.
    QTRY_COMPARE(sent.count(), 2);
    QTest::qWait(300);
    QCOMPARE(sent.count(), 2);
    QVERIFY(QFile::exists(m_f->work + "TEXT/s.png"));
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("TEXT/s.png|TEXT/s.txt|TEXT/u.png|TEXT/u.txt"));
    QStringList ops;
    for (const QString &r : m_f->records())
        ops << r.section('|', 0, 1);
    QCOMPARE(ops, QStringList({"AJOUTER|TEXT/s.txt", "AJOUTER|TEXT/s.png", "SUPPRIMER|TEXT/s.png",
                               "SUPPRIMER|TEXT/s.txt", "AJOUTER|TEXT/s.txt", "AJOUTER|TEXT/s.png",
                               "AJOUTER|TEXT/u.txt", "AJOUTER|TEXT/u.png"}));
    QCOMPARE(list("listText")->count(), 2);
}

// The same picture written again (same name, same second): the index and
// the journal carry the new file's MD5 and size, and it is sent again.
void MediaPageTest::textPosterSavedAgainUnderItsName()
{
    openPage();
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    // The second save below writes a larger red picture and a 9-byte text, so checksum and size
    // both change.
    m_f->picture("TEXT/s.png", 64, 48);
    m_f->bytes("TEXT/s.txt", 5);
    m_page->slotNewImageTexte("", "TEXT/s.png");
    QTRY_COMPARE(sent.count(), 1);
    const QString first = m_f->indexKey("FILECHK");

    m_f->picture("TEXT/s.png", 320, 200, Qt::red);
    m_f->bytes("TEXT/s.txt", 9);
    // Checksum and size are taken from the new file before the page is told of it.
    const QString md5 = CalculChecksum(m_f->work + "TEXT/s.png");
    const QString size = QString::number(QFileInfo(m_f->work + "TEXT/s.png").size());
    m_page->slotNewImageTexte("", "TEXT/s.png");
    QTRY_COMPARE(sent.count(), 2);
    QCOMPARE(listArg(sent, 1, 4), QStringList({"TEXT/s.png", "TEXT/s.txt"}));
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("TEXT/s.png|TEXT/s.txt"));
    QVERIFY(m_f->indexKey("FILECHK") != first);
    QCOMPARE(m_f->indexKey("FILECHK").section('|', 0, 0), md5);
    QCOMPARE(m_f->indexKey("FILESIZE"), size + "|9");
    const QStringList records = m_f->records();
    // Six records: the first add (txt, png), the removal of the old png with its old checksum and
    // of the txt, then the new txt of 9 bytes and the new png with its new checksum.
    QCOMPARE(records.size(), 6);
    QVERIFY2(records.at(2).startsWith("SUPPRIMER|TEXT/s.png|" + first.section('|', 0, 0)), qPrintable(records.at(2)));
    QVERIFY2(records.at(3).startsWith("SUPPRIMER|TEXT/s.txt|"), qPrintable(records.at(3)));
    QVERIFY2(records.at(4).endsWith("|9") && records.at(4).startsWith("AJOUTER|TEXT/s.txt|"), qPrintable(records.at(4)));
    QVERIFY2(records.at(5).startsWith("AJOUTER|TEXT/s.png|" + md5 + "|"), qPrintable(records.at(5)));
    QCOMPARE(list("listText")->count(), 1);
}

// Saved again under a new stamp while another poster shows the old
// picture: the old file stays for that poster, the edited poster is told to
// move (signalSupprimeMedia), and no alarming box shows.
void MediaPageTest::replacedTextSharedWithAnotherPoster()
{
    // Two posters in the player file both name TEXT/t1.png.
    QVERIFY(writeParams(m_f->work + "DATA/PLAYER.orvex", {{"SLIDENAMETXT", "TEXT/t1.png|TEXT/t1.png"}}));
    openPage();
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    QSignalSpy removed(m_page.get(), &ClassMedia::signalSupprimeMedia);
    textPosterFiles("t1");
    m_page->slotNewImageTexte("", "t1.png");
    QTRY_COMPARE(sent.count(), 1);
    textPosterFiles("t2", 6);
    ModalAnswerer answerer;
    m_page->slotNewImageTexte("t1.png", "TEXT/t2.png");
    QTRY_COMPARE(removed.count(), 1);
    // Gives any late box time to appear before counting unexpected ones.
    QTest::qWait(200);
    QCOMPARE(answerer.unexpected(), 0);
    QCOMPARE(answerer.texts(), QStringList());
    // Category 2 and the bare name t1.png tell the edited poster to move off the old picture.
    QCOMPARE(removed.at(0).at(0).toInt(), 2);
    QCOMPARE(removed.at(0).at(1).toString(), QString("t1.png"));
    QVERIFY(QFile::exists(m_f->work + "TEXT/t1.png"));
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("TEXT/t1.png|TEXT/t1.txt|TEXT/t2.png|TEXT/t2.txt"));
    QCOMPARE(list("listText")->count(), 2);
}

// "Supprimer" in the editor while the poster still names its picture: the
// file stays, as for the library's own removal.
void MediaPageTest::deletedTextStillOnThePoster()
{
    // The first poster slot is empty and the second names TEXT/t1.png.
    QVERIFY(writeParams(m_f->work + "DATA/PLAYER.orvex", {{"SLIDENAMETXT", "|TEXT/t1.png"}}));
    textPosterFiles("t1");
    index({"TEXT/t1.png", "TEXT/t1.txt"}, {"10", "5"}, {"", ""});
    openPage();
    QSignalSpy removed(m_page.get(), &ClassMedia::signalSupprimeMedia);
    ModalAnswerer answerer;
    answerer.confirm();
    m_page->slotSuppImageTexte("t1.png");
    QVERIFY(answerer.done());
    QCOMPARE(answerer.texts(), QStringList{"Le fichier t1.png est en cours d'utilisation!!!"});
    QVERIFY(QFile::exists(m_f->work + "TEXT/t1.png"));
    QCOMPARE(removed.count(), 0);
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("TEXT/t1.png|TEXT/t1.txt"));
    QVERIFY(!QFile::exists(m_f->journal()));
}

void MediaPageTest::grantTwoCategories()
{
    m_f->picture("IMAGE/p.png");
    m_f->bytes("VIDEO/v.mp4", 10);
    index({"IMAGE/p.png", "VIDEO/v.mp4"}, {"10", "10"}, {"ADMINISTRATEUR", "C"});
    // An administrator, so the grant button is enabled for a selected file.
    openPage(200, "admin", "ADMINISTRATEUR");
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    select("listImage", "p.png");
    QVERIFY(m_page->findChild<QToolButton *>("btRightsImage")->isEnabled());

    {
        ModalAnswerer answerer;
        // Ticks A and B in the grant dialog, then validates.
        answerer.answer([](QDialog *d) {
            for (QCheckBox *box : d->findChildren<QCheckBox *>()) {
                if (box->text() == "A" || box->text() == "B")
                    box->setChecked(true);
            }
            d->findChild<QAbstractButton *>("valider")->click();
        });
        m_page->slotAjouterPermissionImage();
        QVERIFY(answerer.done());
        // Only the picture's row changes; the video keeps C.
        QCOMPARE(m_f->indexKey("FILEPATHPERMISSION"), QString("A;B|C"));
        // A grant record has an empty checksum and size, only path and rights.
        QCOMPARE(m_f->records(), QStringList({"PERMISSION|IMAGE/p.png||A;B|"}));
        // The info line joins the granted rights with '-'.
        QVERIFY(m_page->findChild<QLabel *>("labelInfoImage")->text().endsWith("Autorisations: A-B"));
    }

    // Cancelling changes nothing.
    select("listVideo", "v.mp4");
    ModalAnswerer cancel;
    cancel.cancel();
    m_page->slotAjouterPermissionVideo();
    QVERIFY(cancel.done());
    QCOMPARE(m_f->indexKey("FILEPATHPERMISSION"), QString("A;B|C"));

    // A grant alone is handed on, once.
    m_page->slotFermer();
    m_page->slotFermer();
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(0).at(6).toBool(), true);
    QCOMPARE(sent.at(1).at(6).toBool(), false);
}

void MediaPageTest::infoLineRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("canDelete");
    QTest::addColumn<bool>("canGrant");
    // An administrator may delete and grant an administrator's file; a user may do neither; a user
    // may delete a user's file but not grant it.
    QTest::newRow("admin file, administrator") << "ADMINISTRATEUR" << "ADMIN" << true << true;
    QTest::newRow("admin file, user") << "ADMINISTRATEUR" << "UTILISATEUR" << false << false;
    QTest::newRow("user file, user") << "A;B" << "UTILISATEUR" << true << false;
}

void MediaPageTest::infoLineRights()
{
    QFETCH(QString, rights);
    QFETCH(QString, type);
    QFETCH(bool, canDelete);
    QFETCH(bool, canGrant);
    m_f->picture("IMAGE/p.png");
    index({"IMAGE/p.png"}, {"999"}, {rights});
    openPage(200, "someone", type);
    select("listImage", "p.png");
    QCOMPARE(m_page->findChild<QToolButton *>("btDeleteImage")->isEnabled(), canDelete);
    QCOMPARE(m_page->findChild<QToolButton *>("btRightsImage")->isEnabled(), canGrant);
    // 999 bytes shows as 0 Ko: sizes below one Ko round down.
    QVERIFY(m_page->findChild<QLabel *>("labelInfoImage")->text().startsWith("Taille du fichier: 0 Ko\n"));
}

// The file is still on the server: the posters that show it keep it.
void MediaPageTest::failedDownloadKeepsEntry()
{
    // Rows whose files are absent from disk; the same name under two folders, 3,000,000 and
    // 1,000,000 bytes, giving 4 Mo.
    index({"IMAGE/x.png", "VIDEO/x.png"}, {"3000000", "1000000"}, {"", ""});
    openPage();
    QCOMPARE(m_page->usedMo(), 4);
    // Neither an absolute nor a relative path drops a row, changes the used size or writes a
    // journal.
    m_page->SlotSupprimerFichierParamMedia(m_f->work + "IMAGE/x.png");
    m_page->SlotSupprimerFichierParamMedia("IMAGE/x.png");
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("IMAGE/x.png|VIDEO/x.png"));
    QCOMPARE(m_page->usedMo(), 4);
    QVERIFY(!QFile::exists(m_f->journal()));
}

// Adds one picture chosen outside the work folder; the one box it opens is
// accepted and its class, title and text handed back.
void MediaPageTest::addPictureAnsweringOneBox(QString *className, QString *title, QString *text)
{
    QTemporaryDir outside;
    m_chosen = QStringList{m_f->picture(outside.filePath("p.png"))};
    ModalAnswerer answerer;
    // Only the title is captured here; class name and text come from the answerer afterwards.
    answerer.answer([title](QDialog *d) {
        *title = d->windowTitle();
        d->accept();
    });
    m_page->slotAjouterImage();
    QTRY_VERIFY(!m_page->importing());
    QVERIFY(answerer.done());
    *className = answerer.classNames().value(0);
    *text = answerer.texts().value(0);
}

void MediaPageTest::journalFailureIsShown()
{
    openPage();
    // A folder at the journal's path makes every journal write fail.
    QVERIFY(QDir().mkpath(m_f->journal()));
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    QString className, title, text;
    addPictureAnsweringOneBox(&className, &title, &text);
    // A failed check inside the helper returns only from the helper, so the test stops here
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(className, QString("QMessageBox"));
    QVERIFY2(text.contains(m_f->journal()), qPrintable(text));
    // The journal exists but cannot be written: a failed save, not a
    // journal that cannot be created.
    QCOMPARE(title, QString("FTP"));
    // Not journalled: neither indexed, listed nor sent, and the copy goes.
    QCOMPARE(list("listImage")->count(), 0);
    QCOMPARE(m_f->indexKey("FILEPATH"), QString(""));
    QCOMPARE(QDir(m_f->work + "IMAGE").entryList(QDir::Files), QStringList());
    m_page->slotFermer();
    QVERIFY(listArg(sent, 0, 0).isEmpty());
}

// A NUL in the user's row (it comes from the server's login file): neither
// the index nor the journal can hold it, so the file is not sent.
void MediaPageTest::permissionRowWithNulIsNotSent()
{
    // The user's permission row holds a NUL between A and B.
    QVERIFY(writeForeignParams(m_f->work + "LoginCrypt.orvex",
                                   {{"USERLIST", "agent"}, {"PLAYPERMISSION", QString("A") + QChar(0) + "B"}}));
    openPage();
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    QString className, title, text;
    addPictureAnsweringOneBox(&className, &title, &text);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(title, QString("FTP"));
    QCOMPARE(added.count(), 0);
    QCOMPARE(list("listImage")->count(), 0);
    QCOMPARE(m_f->indexKey("FILEPATH"), QString(""));
    QVERIFY(!QFile::exists(m_f->journal()));
    m_page->slotFermer();
    QVERIFY(listArg(sent, 0, 0).isEmpty());
}

void MediaPageTest::textPostersWaitForMessages()
{
    openPage();
    QVERIFY(QDir().mkpath(m_f->journal()));
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    for (const char *name : {"TEXT/s.png", "TEXT/u.png"})
        m_f->picture(name);
    m_f->bytes("TEXT/s.txt", 3);
    m_f->bytes("TEXT/u.txt", 3);
    // Each poster that cannot be journalled opens a box, in order; neither
    // is indexed or sent, and the newer one replaces nothing.
    ModalAnswerer answerer(10, 120);
    for (int i = 0; i < 2; ++i)
        answerer.answer([](QDialog *d) { d->accept(); });
    m_page->slotNewImageTexte("", "s.png");
    // Replacing s with u; s.png stays because the replacement could not be journalled.
    m_page->slotNewImageTexte("s.png", "u.png");
    QVERIFY(answerer.waitUntilDone(10000));
    QVERIFY(answerer.done());
    QTest::qWait(300);
    QCOMPARE(answerer.answered(), 2);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(m_f->indexKey("FILEPATH"), QString(""));
    QVERIFY(QFile::exists(m_f->work + "TEXT/s.png"));
}

void MediaPageTest::unsafeTextPosterNameRefused()
{
    openPage();
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    m_f->picture("TEXT/a.png");
    // '|' is the field separator of index rows and journal records as this file parses them; names
    // with it or with a newline are refused without any signal, row or journal.
    m_page->slotNewImageTexte("", "a|b.png");
    m_page->slotNewImageTexte("", "a\nb.png");
    QTest::qWait(300);
    QCOMPARE(added.count(), 0);
    QCOMPARE(list("listText")->count(), 0);
    QCOMPARE(m_f->indexKey("FILEPATH"), QString(""));
    QVERIFY(!QFile::exists(m_f->journal()));
}

void MediaPageTest::unrecordedRemovalOrGrantKeepsFile_data()
{
    QTest::addColumn<bool>("removal");
    QTest::newRow("removal with an unwritable journal deleted the file and queued it") << true;
    QTest::newRow("grant with an unwritable journal sent the index") << false;
}

void MediaPageTest::unrecordedRemovalOrGrantKeepsFile()
{
    QFETCH(bool, removal);
    m_f->picture("IMAGE/p.png");
    index({"IMAGE/p.png"}, {"10"}, {"C"});
    openPage(200, "admin", "ADMINISTRATEUR");
    QVERIFY(QDir().mkpath(m_f->journal()));
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    QSignalSpy removed(m_page.get(), &ClassMedia::signalSupprimeMedia);
    select("listImage", "p.png");
    ModalAnswerer answerer;
    if (!removal) {
        // For a grant, the dialog first gets only A ticked and validated; the journal box that
        // follows is then accepted.
        answerer.answer([](QDialog *d) {
            for (QCheckBox *box : d->findChildren<QCheckBox *>())
                box->setChecked(box->text() == "A");
            d->findChild<QAbstractButton *>("valider")->click();
        });
    }
    answerer.answer([](QDialog *d) { d->accept(); });
    if (removal)
        m_page->slotSupprimerImage();
    else
        m_page->slotAjouterPermissionImage();
    QVERIFY(answerer.done());
    QVERIFY2(answerer.texts().last().contains(m_f->journal()), qPrintable(answerer.texts().last()));
    // File, row, list entry and rights C all stay as before the failed removal or grant.
    QVERIFY(QFile::exists(m_f->work + "IMAGE/p.png"));
    QCOMPARE(list("listImage")->count(), 1);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(m_f->indexKey("FILEPATH"), QString("IMAGE/p.png"));
    QCOMPARE(m_f->indexKey("FILEPATHPERMISSION"), QString("C"));
    // Leaving the page sends nothing: the server keeps file and entry together.
    m_page->slotFermer();
    // Either nothing is sent, or no removal and no grant flag.
    QVERIFY(sent.isEmpty() || (listArg(sent, 0, 1).isEmpty() && !sent.at(0).at(6).toBool()));
}

// The back button pressed while the files are copied (the event loop turns
// meanwhile): the page goes once every file is indexed and journalled, and
// hands them all on at once; no second import starts half-way.
void MediaPageTest::pageLeftDuringImport()
{
    openPage();
    QTemporaryDir outside;
    chooseOutside(outside, {"a.png", "b.png", "c.png"});
    int choices = 0;
    // Counts how many times the page asks for files, to show the second import request never
    // reaches the chooser.
    m_page->setFileChooser([this, &choices](int, QWidget *, const QString &) {
        ++choices;
        return m_chosen;
    });
    QSignalSpy back(m_page.get(), &ClassMedia::signalButton);
    QStringList journalledWhenSent;
    // Captures the journal at the moment the page hands its files on.
    connect(m_page.get(), &ClassMedia::signalMediaToSend, this, [&] { journalledWhenSent = m_f->records(); });
    bool left = false, overlayShown = false;
    // On the first new file: note whether the overlay is up, press back, and ask for another
    // import while the first is still running.
    connect(m_page.get(), &ClassMedia::signalNewMedia, this, [&] {
        if (left)
            return;
        left = true;
        overlayShown = m_page->findChild<QWidget *>("messagePanel")->isVisible();
        m_page->slotFermer();
        m_page->slotAjouterImage();
    });
    ModalAnswerer unexpected;
    m_page->slotAjouterImage();
    QTRY_VERIFY(!m_page->importing());

    QVERIFY2(unexpected.done(), qPrintable(unexpected.texts().join(" | ")));
    QVERIFY(overlayShown);
    QCOMPARE(choices, 1);
    QVERIFY(!m_page->importing());
    QVERIFY(m_page->findChild<QWidget *>("messagePanel")->isHidden());
    const QStringList paths = m_f->indexKey("FILEPATH").split('|');
    QCOMPARE(paths.size(), 3);
    // Handed on once, after the journal held every file it names.
    QCOMPARE(journalledWhenSent.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(journalledWhenSent.at(i).startsWith("AJOUTER|" + paths.at(i) + "|"), qPrintable(journalledWhenSent.at(i)));
    QCOMPARE(back.count(), 1);
}

// The index and the journal of an import are written on a worker thread:
// a page closed (a quit) meanwhile waits for them, so that both name
// every file copied.
void MediaPageTest::pageClosedWhileTheImportIsWritten()
{
    openPage();
    QTemporaryDir outside;
    chooseOutside(outside, {"a.png", "b.png", "c.png"});
    bool closed = false;
    int indexed = 0;
    // After the last new file, the page is destroyed on the next event-loop turn while its worker
    // may still be writing.
    connect(m_page.get(), &ClassMedia::signalNewMedia, this, [&] {
        if (++indexed == m_chosen.size())
            QTimer::singleShot(0, this, [&] {
                m_page.reset();
                closed = true;
            });
    });
    ModalAnswerer unexpected;
    m_page->slotAjouterImage();
    QTRY_VERIFY(closed);

    QVERIFY2(unexpected.done(), qPrintable(unexpected.texts().join(" | ")));
    const QStringList paths = m_f->indexKey("FILEPATH").split('|');
    QCOMPARE(paths.size(), 3);
    const QStringList records = m_f->records();
    QCOMPARE(records.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(records.at(i).startsWith("AJOUTER|" + paths.at(i) + "|"), qPrintable(records.at(i)));
}

void MediaPageTest::importAndTextPosterWhileADeploymentWritesTheIndex()
{
    openPage();
    // A deployment's merge runs on its worker: it holds the index's turn.
    QVERIFY(holdIndex());
    QTemporaryDir outside;
    chooseOutside(outside, {"a.png", "b.png"});
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    QSignalSpy sent(m_page.get(), &ClassMedia::signalMediaToSend);
    m_page->slotAjouterImage();
    QTRY_COMPARE(added.count(), 2);
    textPosterFiles("t");
    m_page->slotNewImageTexte("", "t.png");
    QTRY_COMPARE(sent.count(), 1);
    // The worker's merge replaces the index before letting go of it.
    QVERIFY(indexMergedElsewhere());
    releaseIndex();
    QTRY_VERIFY(!m_page->importing());

    QStringList paths = m_f->indexKey("FILEPATH").split('|');
    // Five rows: other.png first, then the two pictures and t.png with t.txt; the journal holds
    // only the page's four.
    QCOMPARE(paths.size(), 5);
    QCOMPARE(paths.first(), QString("IMAGE/other.png"));
    for (const QString &path : {"IMAGE/" + added.at(0).at(1).toString(), "IMAGE/" + added.at(1).at(1).toString(),
                                QString("TEXT/t.png"), QString("TEXT/t.txt")})
        QVERIFY2(paths.contains(path), qPrintable(path));
    QCOMPARE(m_f->indexKey("FILECHK").split('|').size(), 5);
    QCOMPARE(m_f->records().size(), 4);
}

void MediaPageTest::pageClosedWhileADeploymentWritesTheIndex_data()
{
    QTest::addColumn<bool>("import");
    QTest::addColumn<bool>("textPoster");
    QTest::addColumn<bool>("journalBlocked");
    // Import, text poster, both, and an import whose journal becomes unwritable only at the
    // release.
    QTest::newRow("import's commit waiting for the index lost") << true << false << false;
    QTest::newRow("text poster waiting for the index lost") << false << true << false;
    QTest::newRow("both in one batch") << true << true << false;
    QTest::newRow("journal not writable at the release") << true << false << true;
}

// The page goes (a quit) while a deployment's worker holds the index: what
// waited for it is written once the worker has left it, on what it left.
void MediaPageTest::pageClosedWhileADeploymentWritesTheIndex()
{
    QFETCH(bool, import);
    QFETCH(bool, textPoster);
    QFETCH(bool, journalBlocked);
    openPage();
    QVERIFY(holdIndex());
    QTemporaryDir outside;
    chooseOutside(outside, {"a.png", "b.png"});
    QSignalSpy added(m_page.get(), &ClassMedia::signalNewMedia);
    ModalAnswerer unexpected;
    // The worker's row stays first; the page's rows are expected after it.
    QStringList expected{"IMAGE/other.png"};
    if (import) {
        m_page->slotAjouterImage();
        QTRY_COMPARE(added.count(), 2);
        expected << "IMAGE/" + added.at(0).at(1).toString() << "IMAGE/" + added.at(1).at(1).toString();
        // The import is still pending its write while the index is held.
        QVERIFY(m_page->importing());
    }
    if (textPoster) {
        textPosterFiles("t");
        const int before = added.count();
        m_page->slotNewImageTexte("", "t.png");
        QTRY_COMPARE(added.count(), before + 1);
        expected << "TEXT/t.png" << "TEXT/t.txt";
    }
    m_page.reset();
    // Nothing is journalled before the page goes.
    QVERIFY(m_f->records().isEmpty());
    QVERIFY(indexMergedElsewhere());
    // The journal is blocked after the page is gone and before the index is released.
    if (journalBlocked)
        QVERIFY(blockJournal());
    releaseIndex();

    QVERIFY2(unexpected.done(), qPrintable(unexpected.texts().join(" | ")));
    if (journalBlocked) {
        // Nothing half written: the index as the worker left it, the reason in the log.
        QCOMPARE(m_f->indexKey("FILEPATH"), QString("IMAGE/other.png"));
        QVERIFY(orvexLog().contains(m_f->journal()));
        return;
    }
    QStringList paths = m_f->indexKey("FILEPATH").split('|');
    // Only the rows after other.png are sorted, since their order is not checked.
    std::sort(paths.begin() + 1, paths.end());
    QCOMPARE(paths, expected);
    QCOMPARE(m_f->indexKey("FILECHK").split('|').size(), expected.size());
    QStringList journalled;
    for (const QString &record : m_f->records())
        journalled << record.section('|', 1, 1);
    std::sort(journalled.begin(), journalled.end());
    // The journal names every path the page added and not the worker's row.
    QCOMPARE(journalled, expected.mid(1));
}

void MediaPageTest::textPostersQueuedWhenThePageGoes_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("journalBlocked");
    // Queued posters with the page gone before the timer fires, the same with the index held, and
    // with the journal unwritable.
    QTest::newRow("text posters queued on the send timer lost with the page") << false << false;
    QTest::newRow("queued while a deployment's worker holds the index lost") << true << false;
    QTest::newRow("journal not writable: the reason in the log, no box") << false << true;
}

// The editor's saves wait on the page's send timer; the page goes (a quit)
// before its next tick: they are indexed and journalled all the same.
void MediaPageTest::textPostersQueuedWhenThePageGoes()
{
    QFETCH(bool, held);
    QFETCH(bool, journalBlocked);
    openPage();
    if (held)
        QVERIFY(holdIndex());
    for (const char *name : {"t", "u"})
        textPosterFiles(name);
    if (journalBlocked)
        QVERIFY(blockJournal());
    ModalAnswerer unexpected;
    // No turn of the event loop in between: the timer has not fired.
    m_page->slotNewImageTexte("", "t.png");
    m_page->slotNewImageTexte("", "TEXT/u.png");
    // Destroyed before any event-loop turn, so the send timer never fired.
    m_page.reset();
    if (held) {
        QVERIFY(m_f->records().isEmpty());
        releaseIndex();
    }

    QVERIFY2(unexpected.done(), qPrintable(unexpected.texts().join(" | ")));
    if (journalBlocked) {
        QCOMPARE(m_f->indexKey("FILEPATH"), QString());
        QVERIFY(orvexLog().contains(m_f->journal()));
        return;
    }
    // Rows made again on the index a worker left come in the journal's order.
    QStringList paths = m_f->indexKey("FILEPATH").split('|');
    // Paths are compared as a set here; the order is checked on the journal records below, txt
    // before png, t before u.
    std::sort(paths.begin(), paths.end());
    QCOMPARE(paths, QStringList({"TEXT/t.png", "TEXT/t.txt", "TEXT/u.png", "TEXT/u.txt"}));
    QCOMPARE(m_f->indexKey("FILECHK").split('|').size(), 4);
    QStringList ops;
    for (const QString &record : m_f->records())
        ops << record.section('|', 0, 1);
    QCOMPARE(ops, QStringList({"AJOUTER|TEXT/t.txt", "AJOUTER|TEXT/t.png", "AJOUTER|TEXT/u.txt",
                               "AJOUTER|TEXT/u.png"}));
}

void MediaPageTest::importOnFullDisk_data()
{
    // Whether the disk runs out while copying the second file or only when the index is written.
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("the copy of the second file hits the full disk") << false;
    QTest::newRow("the index hits the full disk once the files are copied") << true;
}

// A file-size limit stands in for a full disk. Either the files that were
// copied are indexed and journalled alike, or none is and no copy stays.
void MediaPageTest::importOnFullDisk()
{
    QFETCH(bool, atTheEnd);
    openPage();
    QTemporaryDir outside;
    m_chosen = QStringList{m_f->picture(outside.filePath("a.png")), m_f->bytes(outside.filePath("b.png"), 40000),
                           m_f->picture(outside.filePath("c.png"))};
    if (atTheEnd)
        m_chosen.removeAt(1);
    // The index's size before the import, used to pick a limit it cannot outgrow.
    const qint64 index = QFileInfo(m_f->index()).size();
    qint64 picture = 0;
    for (const QString &chosen : qAsConst(m_chosen))
        picture = qMax(picture, atTheEnd ? QFileInfo(chosen).size() : 0);
    ModalAnswerer answerer;
    answerer.answer([](QDialog *d) { d->accept(); });

    // Writes past RLIMIT_FSIZE raise SIGXFSZ, which ends the process by default; ignored, such a
    // write fails instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit limited = old;
    // Room for the pictures, not for the index with their entries; or room
    // for everything but the big file.
    limited.rlim_cur = atTheEnd ? rlim_t(qMax(index, picture) + 16) : rlim_t(20000);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    m_page->slotAjouterImage();
    QTRY_VERIFY(!m_page->importing());
    // Limit and handler are put back before the results are checked.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(answerer.done(), qPrintable(answerer.errors().join(" | ")));
    const QStringList files = QDir(m_f->work + "IMAGE").entryList(QDir::Files);
    const QString indexed = m_f->indexKey("FILEPATH");
    const QStringList records = m_f->records();
    if (atTheEnd) {
        // The box names the index; nothing is indexed, journalled, copied or listed.
        QVERIFY2(answerer.texts().first().contains(m_f->index()), qPrintable(answerer.texts().first()));
        QCOMPARE(indexed, QString(""));
        QVERIFY(records.isEmpty());
        QCOMPARE(files, QStringList());
        QCOMPARE(list("listImage")->count(), 0);
        return;
    }
    // b.png's copy fails; a and c are copied, indexed and journalled with checksums of the copies.
    QCOMPARE(answerer.texts().first(), QString("Impossible de copier le fichier"));
    QCOMPARE(files.size(), 2);
    QVERIFY2(files.first().startsWith("a-") && files.last().startsWith("c-"), qPrintable(files.join(',')));
    QCOMPARE(indexed, "IMAGE/" + files.join("|IMAGE/"));
    QCOMPARE(records.size(), 2);
    for (int i = 0; i < 2; ++i)
        QVERIFY2(records.at(i).startsWith("AJOUTER|IMAGE/" + files.at(i) + "|" + CalculChecksum(m_f->work + "IMAGE/" + files.at(i))),
                 qPrintable(records.at(i)));
}

QRgb MediaPageTest::iconColour(int row) const
{
    const QSize size = list("listImage")->iconSize();
    // The pixmap is taken at the list's icon size and its centre pixel read.
    return list("listImage")->item(row)->icon().pixmap(size).toImage().pixel(size.width() / 2, size.height() / 2);
}

// A library of thousands of pictures once kept a decoded icon per file from
// the login on: only the rows on screen (and a screenful around) hold one.
void MediaPageTest::thumbnailsOnlyForRowsOnScreen()
{
    QStringList paths, sizes, rights;
    for (int i = 0; i < 60; ++i) {
        // Zero-padded names keep row i as p{i} in the sorted list; hue i*6, from 0 to 354, gives
        // each row its own colour.
        const QString path = QString("IMAGE/p%1.png").arg(i, 2, 10, QChar('0'));
        m_f->picture(path, 64, 48, QColor::fromHsv(i * 6, 255, 255));
        paths << path;
        sizes << "100";
        rights << "";
    }
    index(paths, sizes, rights);
    // Filled at login while the page is not shown: no thumbnail at all.
    openPage(200, "agent", "UTILISATEUR", false);
    QTRY_COMPARE(m_page->thumbnailsPending(), 0);
    QCOMPARE(list("listImage")->count(), 60);
    QCOMPARE(qAlpha(iconColour(0)), 0);

    // Shown: row 0 gets its colour while the far row 59 stays clear.
    m_page->show();
    QTRY_COMPARE(iconColour(0), QColor::fromHsv(0, 255, 255).rgb());
    QTRY_COMPARE(m_page->thumbnailsPending(), 0);
    QCOMPARE(qAlpha(iconColour(59)), 0);

    // At the bottom row 59 gets its colour and row 0, now off screen, gives its thumbnail back.
    list("listImage")->scrollToBottom();
    QTRY_COMPARE(iconColour(59), QColor::fromHsv(59 * 6, 255, 255).rgb());
    QTRY_COMPARE(qAlpha(iconColour(0)), 0);

    // The page left: its rows give their thumbnails back.
    m_page->hide();
    QTRY_COMPARE(qAlpha(iconColour(59)), 0);
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MediaPageTest)
#include "tst_mediapage.moc"
