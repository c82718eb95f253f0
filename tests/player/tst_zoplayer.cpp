/*
 * Drives the preview window offscreen and checks what reaches its scene. Each test gets a fresh
 * ZoPlayer whose work folder is a new temporary folder, passed through ZOMANAGER_WORKDIR before
 * the player is built. The tests set the moment through the slider, time and date edits, the size
 * through slotResize, and the poster list through a parameter file followed by UpdateZoPlayer.
 * They then read the zones' QML properties by object name. Feed tests block the RSS cache folder
 * with a plain file and answer the resulting modal box through a ModalAnswerer.
 */
#include "AppGlobals.h"
#include "ModalAnswerer.h"
#include "PlayerFixture.h"
#include "PlayerSceneView.h"
#include "RssFeedCache.h"
#include "ZoPlayer.h"
#include "ZoTestInit.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

// The preview window offscreen: its moment controls, its sizes, the back
// button, and a poster list file reaching the scene's zones.
class TestZoPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void initialMoment();
    void sliderSetsTime_data();
    void sliderSetsTime();
    void typedTimeMovesSlider();
    void weekday_data();
    void weekday();
    void sizes_data();
    void sizes();
    void backResetsSceneFirst();
    void escapeGoesBack();
    void posterListReachesZones();
    void missingPosterListGivesOneZone();
    void sceneThatFailsLeavesAMessage();
    void unsavableFeedShowsOneBox();
    void leftPreviewAsksNothingMore();
    void sceneLoadedWhenFirstShown_data();
    void sceneLoadedWhenFirstShown();
    void sceneWholeAfterTheWindowChangesSize_data();
    void sceneWholeAfterTheWindowChangesSize();

private:
    // Finds zone n of the scene by its object name, "ecran1" to "ecran3"; it returns null when the
    // scene has no such child, and the tests dereference the result without checking.
    QObject *zone(int n) const;
    QString label() const { return m_player->findChild<QLabel *>(QStringLiteral("playerLabel"))->text(); }
    QSlider *slider() const { return m_player->findChild<QSlider *>(QStringLiteral("playerSlider")); }
    QTimeEdit *timeEdit() const { return m_player->findChild<QTimeEdit *>(QStringLiteral("playerTime")); }
    QDateEdit *dateEdit() const { return m_player->findChild<QDateEdit *>(QStringLiteral("playerDate")); }

    // m_dir is declared before m_player, so on destruction the player goes first, while its work
    // folder still exists.
    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<ZoPlayer> m_player;
};

// Q_INIT_RESOURCE registers the resource set named qml, so that the scene's qrc paths resolve in
// this executable.
void TestZoPlayer::initTestCase()
{
    zoInitWidgetTest();
    Q_INIT_RESOURCE(qml);
}

// The variable must be set before the player is constructed, since the player takes its work
// folder from it; resetting m_dir deletes the previous test's folder.
void TestZoPlayer::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    qputenv("ZOMANAGER_WORKDIR", m_dir->path().toLocal8Bit());
    m_player.reset(new ZoPlayer);
    // A player built here has its scene ready, unlike the bare one in sceneLoadedWhenFirstShown,
    // which is only loaded when asked.
    QVERIFY(m_player->sceneRoot());
}

// The player is destroyed before the variable is cleared, so nothing it does on teardown sees a
// missing work folder.
void TestZoPlayer::cleanup()
{
    m_player.reset();
    qunsetenv("ZOMANAGER_WORKDIR");
}

QObject *TestZoPlayer::zone(int n) const
{
    return m_player->sceneRoot()->findChild<QObject *>(QStringLiteral("ecran%1").arg(n));
}

// The slider counts minutes since midnight: 720 is 12 × 60, so the default moment is noon, and
// 1439 is 23:59. The label, time edit and all three zones must agree on today at 12:00, with the
// weekday as Qt's 1 (Monday) to 7 (Sunday).
void TestZoPlayer::initialMoment()
{
    const QDate today = QDate::currentDate();
    QCOMPARE(label(), QStringLiteral(" Date: %1 Heure: 12:00").arg(today.toString(QStringLiteral("dd/MM/yyyy"))));
    QCOMPARE(slider()->value(), 720);
    QCOMPARE(slider()->maximum(), 1439);
    QCOMPARE(timeEdit()->time(), QTime(12, 0));
    QVERIFY(dateEdit()->calendarPopup());
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(zone(n)->property("playCurrentDate").toString(), today.toString(QStringLiteral("yyyy,MM,dd")));
        QCOMPARE(zone(n)->property("playCurrentTime").toString(), QStringLiteral("12,00,00"));
        QCOMPARE(zone(n)->property("currentdayOfWeek").toString(), QString::number(today.dayOfWeek()));
    }
}

// Rows cover both ends of the slider's range and a middle value: 465 = 7 × 60 + 45 gives 07:45,
// which the scene receives with zero seconds.
void TestZoPlayer::sliderSetsTime_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("scene");
    QTest::newRow("midnight") << 0 << "00:00" << "00,00,00";
    QTest::newRow("quarter to eight") << 465 << "07:45" << "07,45,00";
    QTest::newRow("last minute") << 1439 << "23:59" << "23,59,00";
}

// Setting the slider alone must move the time edit, rewrite the label's end and reach zone 2.
void TestZoPlayer::sliderSetsTime()
{
    QFETCH(int, minutes);
    QFETCH(QString, shown);
    QFETCH(QString, scene);
    slider()->setValue(minutes);
    QCOMPARE(timeEdit()->time().toString(QStringLiteral("hh:mm")), shown);
    QVERIFY(label().endsWith(QStringLiteral(" Heure: ") + shown));
    QCOMPARE(zone(2)->property("playCurrentTime").toString(), scene);
}

// The edit-to-slider direction drops seconds: 8:30:45 gives 8 × 60 + 30 = 510, and the scene gets
// "08,30,00".
void TestZoPlayer::typedTimeMovesSlider()
{
    timeEdit()->setTime(QTime(8, 30, 45));
    QCOMPARE(slider()->value(), 510);
    QCOMPARE(zone(1)->property("playCurrentTime").toString(), QStringLiteral("08,30,00"));
    timeEdit()->setTime(QTime(7, 45));
    QCOMPARE(slider()->value(), 465);
}

// Expected digits follow QDate::dayOfWeek, so Sunday is 7 rather than 0.
void TestZoPlayer::weekday_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("digit");
    QTest::newRow("sunday") << QDate(2020, 1, 12) << "7";
    QTest::newRow("monday") << QDate(2020, 1, 13) << "1";
    QTest::newRow("saturday") << QDate(2026, 12, 12) << "6";
}

void TestZoPlayer::weekday()
{
    QFETCH(QDate, date);
    QFETCH(QString, digit);
    dateEdit()->setDate(date);
    QCOMPARE(zone(3)->property("currentdayOfWeek").toString(), digit);
    QCOMPARE(zone(3)->property("playCurrentDate").toString(), date.toString(QStringLiteral("yyyy,MM,dd")));
    QVERIFY(label().startsWith(QStringLiteral(" Date: ") + date.toString(QStringLiteral("dd/MM/yyyy"))));
}

// Preview sizes keep the screen's shape inside the window. A rotation of 90 or -90 swaps width and
// height, while 180 is treated as landscape and gives the same 548×308 as 0.
void TestZoPlayer::sizes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("preview");
    QTest::newRow("landscape") << 1920 << 1080 << 0 << QSize(548, 308);
    QTest::newRow("portrait 90") << 1920 << 1080 << 90 << QSize(404, 720);
    QTest::newRow("portrait -90") << 1280 << 800 << -90 << QSize(299, 533);
    QTest::newRow("180 as landscape") << 1920 << 1080 << 180 << QSize(548, 308);
}

void TestZoPlayer::sizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, rotation);
    QFETCH(QSize, preview);
    // slotResize takes the screen's pixel size and rotation; the window's minimum becomes that
    // size, and the view's maximum and the scene root both become the preview size.
    m_player->slotResize(w, h, rotation);
    QCOMPARE(m_player->minimumSize(), QSize(w, h));
    QCOMPARE(m_player->sceneView()->maximumSize(), preview);
    QCOMPARE(m_player->sceneRoot()->property("width").toInt(), preview.width());
    QCOMPARE(m_player->sceneRoot()->property("height").toInt(), preview.height());
    // The font size uses integer division before the ratio: 1080 / 80 = 13 and 800 / 80 = 10. qMax
    // keeps at least 1 point for small heights.
    QCOMPARE(m_player->findChild<QLabel *>(QStringLiteral("playerLabel"))->font().pointSize(),
             qMax(1, int(float(h / 80) * FontRatio)));
    QVERIFY(!m_player->findChild<QLabel *>(QStringLiteral("playerContainer"))->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(dateEdit()->minimumWidth(), 180);
    QCOMPARE(timeEdit()->minimumHeight(), 50);
}

// The lambda is connected before the spy, and it reads the opacities inside the emission. So the
// zeros prove that both zones were hidden before signalButton left, not afterwards.
void TestZoPlayer::backResetsSceneFirst()
{
    QVERIFY(writePlayerFile(m_dir->path(), threePostersTwoZones()));
    m_player->UpdateZoPlayer();
    QCOMPARE(zone(2)->property("opacity").toReal(), 1.0);
    QList<qreal> opacityAtSignal;
    connect(m_player.data(), &ZoPlayer::signalButton, this,
            [&] { opacityAtSignal << zone(1)->property("opacity").toReal() << zone(2)->property("opacity").toReal(); });
    QSignalSpy button(m_player.data(), &ZoPlayer::signalButton);
    QTest::mouseClick(m_player->findChild<QPushButton *>(QStringLiteral("playerBack")), Qt::LeftButton);
    QCOMPARE(button.count(), 1);
    // The back button emits signalButton with 0.
    QCOMPARE(button.at(0).at(0).toInt(), 0);
    QCOMPARE(opacityAtSignal, (QList<qreal>{0.0, 0.0}));
    QCOMPARE(zone(1)->property("index").toInt(), 0);
}

// Escape acts like the back button: one signalButton, and the window is not closed by the key.
void TestZoPlayer::escapeGoesBack()
{
    m_player->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_player.data()));
    QSignalSpy button(m_player.data(), &ZoPlayer::signalButton);
    QTest::keyClick(m_player.data(), Qt::Key_Escape);
    QCOMPARE(button.count(), 1);
    QVERIFY(m_player->isVisible());
}

// The poster list file holds three posters over two zones. Relative media paths come back as file
// URLs under the work folder, and the opacity text "50" becomes 0.5 on the first image. Absent
// fields come through as "NULL" or "".
void TestZoPlayer::posterListReachesZones()
{
    QVERIFY(writePlayerFile(m_dir->path(), threePostersTwoZones()));
    m_player->UpdateZoPlayer();
    const QString work = m_dir->path() + QLatin1Char('/');
    auto url = [&work](const QString &name) { return QUrl::fromLocalFile(work + name).toString(); };

    QObject *z1 = zone(1);
    QObject *z2 = zone(2);
    QCOMPARE(z1->property("playlistImage").toStringList(), QStringList{url("IMAGE/left.png")});
    QCOMPARE(z1->property("playlistVideo").toStringList(), QStringList{url("VIDEO/clip.mp4")});
    QCOMPARE(z1->property("playlistOpacity").toStringList(), QStringList{"50"});
    QCOMPARE(z2->property("playlistType").toStringList(), (QStringList{"WIDGETMETEO", "WIDGETRSS"}));
    QCOMPARE(z2->property("playlistDateDebut").toStringList(), (QStringList{"2019,12,25", "NULL"}));
    QCOMPARE(z2->property("playlistTimeFin").toStringList(), (QStringList{"12,00,00", "NULL"}));
    QCOMPARE(z2->property("playlistDayOfWeek").toStringList(), (QStringList{"135", "NULL"}));
    QCOMPARE(z2->property("playlistMeteoZip").toStringList(), (QStringList{"75001", ""}));
    // An RSS poster is given the local cache file for its feed, while rssFeeds keeps the remote
    // address, and the RSS folder is created on the way.
    QCOMPARE(z2->property("playlistRssAdress").toStringList(),
             (QStringList{"", url("RSS/sitecom-news-feedphpid3.xml")}));
    QCOMPARE(m_player->rssFeeds(), QStringList{"http://www.site.com/news/feed.php?id=3"});
    QVERIFY(QFileInfo(work + QStringLiteral("RSS")).isDir());

    auto *item2 = qobject_cast<QQuickItem *>(z2);
    QCOMPARE(item2->opacity(), 1.0);
    // Zone 2 starts where its own width ends, with zone 3 hidden.
    QCOMPARE(item2->x(), item2->width());
    QCOMPARE(zone(3)->property("opacity").toReal(), 0.0);
    // Both zones started: their first poster is open.
    QCOMPARE(z1->findChild<QObject *>(QStringLiteral("myImage"))->property("opacity").toReal(), 0.5);

    // A second refresh with the same file gives the scene the same lists.
    m_player->UpdateZoPlayer();
    // The second refresh yields the same lists, so entries are not appended to those of the first.
    QCOMPARE(z2->property("playlistType").toStringList(), (QStringList{"WIDGETMETEO", "WIDGETRSS"}));
    QCOMPARE(zone(1)->property("playlistImage").toStringList(), QStringList{url("IMAGE/left.png")});
}

// With no poster list file at all, zone 1 fills the scene's width and holds a single empty poster
// of type "NULL", and zone 2 is hidden.
void TestZoPlayer::missingPosterListGivesOneZone()
{
    m_player->UpdateZoPlayer();
    auto *z1 = qobject_cast<QQuickItem *>(zone(1));
    QCOMPARE(z1->opacity(), 1.0);
    QCOMPARE(z1->width(), m_player->sceneRoot()->property("width").toReal());
    QCOMPARE(zone(2)->property("opacity").toReal(), 0.0);
    QCOMPARE(z1->property("playlistType").toStringList(), QStringList{"NULL"});
    QCOMPARE(z1->property("playlistImage").toStringList(), QStringList{""});
}

// ignoreMessage must come before load, so the expected warning is consumed rather than failing the
// test. Without a root, the view shows its own message label, and both call and setRootSize return
// false.
void TestZoPlayer::sceneThatFailsLeavesAMessage()
{
    PlayerSceneView view;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Preview scene not loaded")));
    QVERIFY(!view.load(QUrl(QStringLiteral("qrc:///qml/NoSuchScene.qml"))));
    QVERIFY(!view.root());
    QVERIFY(!view.errorText().isEmpty());
    view.show();
    auto *message = view.findChild<QLabel *>(QStringLiteral("playerSceneMessage"));
    QVERIFY(message->isVisible());
    QVERIFY(message->text().contains(QStringLiteral("aperçu")));
    QVERIFY(!view.call({QStringLiteral("init"), {}}));
    QVERIFY(!view.setRootSize(10, 10));
}

void TestZoPlayer::unsavableFeedShowsOneBox()
{
    // A file where the cache folder should be: no feed file can be made.
    QVERIFY(writePlayerFile(m_dir->path(), {
                                               {QStringLiteral("SLIDETYPE"), QStringLiteral("WIDGETRSS|WIDGETRSS")},
                                               {QStringLiteral("SLIDEDELAY"), QStringLiteral("5|5")},
                                               {QStringLiteral("SLIDERSSADRESSE"),
                                                QStringLiteral("http://127.0.0.1:9/a.xml|http://127.0.0.1:9/b.xml")},
                                           }));
    // A plain file named RSS takes the place of the cache folder, so neither feed file can be
    // written.
    QFile blocker(m_dir->filePath(QStringLiteral("RSS")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The answerer is armed before UpdateZoPlayer so that it is ready when the modal box opens;
    // grabAs also saves a picture of it.
    ModalAnswerer answerer;
    answerer.grabAs(QStringLiteral("preview-rss-save-failed.png")).confirm();
    QSignalSpy cycles(m_player->rssCache(), &RssFeedCache::cycleFinished);
    m_player->UpdateZoPlayer();
    // Two failing feeds within one cycle still produce exactly one box.
    QVERIFY(cycles.wait(5000));
    QVERIFY(answerer.waitUntilDone());
    QVERIFY2(answerer.done(), qPrintable(answerer.errors().join(QLatin1Char('\n'))));
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts().first().startsWith(QStringLiteral("Impossible de sauvegarder le fichier ")));
    // After the failure, the refresh timer switches to the retry interval.
    QCOMPARE(m_player->rssCache()->refreshTimer()->interval(), RssFeedCache::RetryMs);
}

// The same blocked cache as above, with one feed.
void TestZoPlayer::leftPreviewAsksNothingMore()
{
    QVERIFY(writePlayerFile(m_dir->path(), {
                                               {QStringLiteral("SLIDETYPE"), QStringLiteral("WIDGETRSS")},
                                               {QStringLiteral("SLIDEDELAY"), QStringLiteral("5")},
                                               {QStringLiteral("SLIDERSSADRESSE"), QStringLiteral("http://127.0.0.1:9/a.xml")},
                                           }));
    QFile blocker(m_dir->filePath(QStringLiteral("RSS")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ModalAnswerer answerer;
    answerer.confirm();
    QSignalSpy cycles(m_player->rssCache(), &RssFeedCache::cycleFinished);
    m_player->UpdateZoPlayer();
    QVERIFY(cycles.wait(5000));
    QVERIFY(answerer.waitUntilDone());
    // The same screen shown again: the user knows already.
    m_player->UpdateZoPlayer();
    QVERIFY(cycles.wait(5000));
    // slotQuitter stops both of the cache's timers, so no later cycle can ask anything after the
    // preview is left. The answerer has then seen one box and no unexpected ones.
    m_player->slotQuitter();
    QVERIFY(!m_player->rssCache()->stepTimer()->isActive());
    QVERIFY(!m_player->rssCache()->refreshTimer()->isActive());
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(answerer.unexpected(), 0);
}

// The scene is loaded either through UpdateZoPlayer or by the first show of the page.
void TestZoPlayer::sceneLoadedWhenFirstShown_data()
{
    QTest::addColumn<bool>("byShow");
    QTest::newRow("asked for the screen") << false;
    QTest::newRow("page shown") << true;
}

// The preview built without its scene: the moment, size and screen chosen
// before its first visit are the ones it shows.
void TestZoPlayer::sceneLoadedWhenFirstShown()
{
    QFETCH(bool, byShow);
    QVERIFY(writePlayerFile(m_dir->path(), threePostersTwoZones()));
    ZoPlayer player;
    QVERIFY(!player.sceneLoaded());
    // The moment and size are set while sceneLoaded is still false; they must be stored and
    // applied once the scene exists. The size is the "portrait -90" row of sizes, hence 299×533.
    player.slotResize(1280, 800, -90);
    player.findChild<QSlider *>(QStringLiteral("playerSlider"))->setValue(465);
    player.findChild<QDateEdit *>(QStringLiteral("playerDate"))->setDate(QDate(2020, 1, 13));
    QVERIFY(!player.sceneLoaded());

    if (byShow) {
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
    } else {
        player.UpdateZoPlayer();
    }
    QVERIFY(player.sceneLoaded());
    if (byShow)
        QCOMPARE(player.sceneView()->view()->size(), QSize(299, 533));
    QObject *root = player.sceneRoot();
    QVERIFY(root);
    QCOMPARE(root->property("width").toInt(), 299);
    QCOMPARE(root->property("height").toInt(), 533);
    QObject *first = root->findChild<QObject *>(QStringLiteral("ecran1"));
    QCOMPARE(first->property("playCurrentTime").toString(), QStringLiteral("07,45,00"));
    QCOMPARE(first->property("playCurrentDate").toString(), QStringLiteral("2020,01,13"));
    QCOMPARE(first->property("currentdayOfWeek").toString(), QStringLiteral("1"));
    // The poster list is checked only in the UpdateZoPlayer row, because showing the page alone is
    // not shown to read the list.
    if (!byShow) {
        const QString image = QUrl::fromLocalFile(m_dir->path() + QStringLiteral("/IMAGE/left.png")).toString();
        QCOMPARE(first->property("playlistImage").toStringList(), QStringList{image});
    }
}

// The rows grow and shrink the window between two landscape screens; the first row's tag names the
// cut edge that the test guards against.
void TestZoPlayer::sceneWholeAfterTheWindowChangesSize_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("then");
    QTest::newRow("window grown from 1280x720 to 1366x768: the scene's right edge cut")
        << QSize(1280, 720) << QSize(1366, 768);
    QTest::newRow("window shrunk from 1920x1080 to 1280x720") << QSize(1920, 1080) << QSize(1280, 720);
}

// The view shows the whole scene at each size the window takes: the status
// picture at the scene's top right stays in sight.
void TestZoPlayer::sceneWholeAfterTheWindowChangesSize()
{
    QFETCH(QSize, first);
    QFETCH(QSize, then);
    // The window is resized together with slotResize, as happens when the screen changes.
    m_player->resize(first);
    m_player->slotResize(first.width(), first.height(), 0);
    m_player->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_player.data()));
    QObject *root = m_player->sceneRoot();
    const auto rootSize = [root] { return QSize(root->property("width").toInt(), root->property("height").toInt()); };
    QQuickWidget *view = m_player->sceneView()->view();
    // QTRY_COMPARE polls because the view's size settles through layout after the window is shown
    // or resized, whereas the root and the maximum size are set during slotResize itself.
    QTRY_COMPARE(view->size(), rootSize());

    m_player->resize(then);
    m_player->slotResize(then.width(), then.height(), 0);
    QCOMPARE(rootSize(), m_player->sceneView()->maximumSize());
    QTRY_COMPARE(view->size(), rootSize());
}

QTEST_MAIN(TestZoPlayer)
#include "tst_zoplayer.moc"
