/*
 * Tests of qmlvideoplayer, a widget holding a QQuickWidget scene whose object named "mediaPlayer"
 * receives the source to play. initTestCase registers the qml resource the scene is loaded from.
 * Each case builds its own player and reads the media object's properties through mediaPlayer().
 * The last case checks that the scene is made only when first needed: hasScene() stays false after
 * stop() or pause(), and turns true once a file is played or the player is shown.
 */
#include "ZoTestInit.h"
#include "qmlvideoplayer.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QtTest>

// What the preview hands to its scene: sources as URLs, an empty source on
// stop(), and a size that the scene follows. Playback itself needs a real
// display: see tst_videopreview_xvfb.
class QmlVideoPlayerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sceneLoads();
    void playFileHandsUrl_data();
    void playFileHandsUrl();
    void stopClearsSource();
    void setSize();
    void sceneMadeWhenFirstNeeded_data();
    void sceneMadeWhenFirstNeeded();

private:
    static QObject *mediaPlayer(qmlvideoplayer &player);
};

void QmlVideoPlayerTest::initTestCase()
{
    zoInitWidgetTest();
    Q_INIT_RESOURCE(qml);
}

QObject *QmlVideoPlayerTest::mediaPlayer(qmlvideoplayer &player)
{
    // Returns null while no scene has been made, so a case that may run before the scene exists
    // must check the result.
    return player.rootObject() ? player.rootObject()->findChild<QObject *>(QStringLiteral("mediaPlayer")) : nullptr;
}

void QmlVideoPlayerTest::sceneLoads()
{
    qmlvideoplayer player;
    QCOMPARE(player.quickWidget()->status(), QQuickWidget::Ready);
    QVERIFY(player.rootObject());
    QVERIFY(mediaPlayer(player));
    // This resize mode is what makes the root item follow the widget's size, as setSize checks.
    QCOMPARE(player.quickWidget()->resizeMode(), QQuickWidget::SizeRootObjectToView);
}

void QmlVideoPlayerTest::playFileHandsUrl_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // Absolute paths become file URLs whose spaces and accents read unencoded in toString(). A
    // relative name is resolved against the working directory, so "VIDEO" is never read as a host.
    // An empty input stays empty.
    QTest::newRow("absolute path") << "/srv/zo/VIDEO/clip 1.mp4" << "file:///srv/zo/VIDEO/clip 1.mp4";
    QTest::newRow("file URL") << "file:///srv/zo/VIDEO/a.mp4" << "file:///srv/zo/VIDEO/a.mp4";
    QTest::newRow("accented name") << "/srv/zo/VIDEO/été.mp4" << "file:///srv/zo/VIDEO/été.mp4";
    QTest::newRow("relative name is not a host name")
        << "VIDEO/a.mp4" << QUrl::fromLocalFile(QDir::current().absoluteFilePath("VIDEO/a.mp4")).toString();
    QTest::newRow("empty") << "" << "";
}

void QmlVideoPlayerTest::playFileHandsUrl()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);

    qmlvideoplayer player;
    QObject *media = mediaPlayer(player);
    QVERIFY(media);
    player.PlayFile(input);
    QCOMPARE(media->property("source").toUrl().toString(), expected);
}

void QmlVideoPlayerTest::stopClearsSource()
{
    qmlvideoplayer player;
    QObject *media = mediaPlayer(player);
    player.PlayFile(QStringLiteral("/srv/zo/VIDEO/a.mp4"));
    player.stop();
    QVERIFY(media->property("source").toUrl().isEmpty());
    QCOMPARE(media->property("playbackState").toInt(), 0); // stopped

    // StopVideo() stops but keeps the source for a later play().
    player.PlayFile(QStringLiteral("/srv/zo/VIDEO/a.mp4"));
    // Unlike stop(), StopVideo() leaves the source set.
    player.StopVideo();
    QCOMPARE(media->property("source").toUrl().toString(), QStringLiteral("file:///srv/zo/VIDEO/a.mp4"));
}

void QmlVideoPlayerTest::setSize()
{
    QWidget window;
    auto *player = new qmlvideoplayer(&window);
    window.resize(800, 600);
    // The size is set before the window is shown. The player is fixed at that size, with equal
    // minimum and maximum.
    player->PlaySetSize(320, 180);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(player->size(), QSize(320, 180));
    QCOMPARE(player->minimumSize(), QSize(320, 180));
    QCOMPARE(player->maximumSize(), QSize(320, 180));
    // QTRY is used because the root item only takes the new width once the layout has run.
    QTRY_COMPARE(player->rootObject()->width(), 320.0);
    QCOMPARE(player->rootObject()->height(), 180.0);
}

void QmlVideoPlayerTest::sceneMadeWhenFirstNeeded_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("scene");
    QTest::newRow("stopped before any file: no scene") << "stop" << false;
    QTest::newRow("paused before any file: no scene") << "pause" << false;
    QTest::newRow("given a file: scene playing it") << "file" << true;
    QTest::newRow("shown: scene on screen") << "show" << true;
}

void QmlVideoPlayerTest::sceneMadeWhenFirstNeeded()
{
    QFETCH(QString, step);
    QFETCH(bool, scene);
    QWidget window;
    auto *player = new qmlvideoplayer(&window);
    player->PlaySetSize(320, 180);
    // The player is hidden and the window shown first, so that only the step below can make the
    // scene.
    player->hide();
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!player->hasScene());

    if (step == QLatin1String("stop"))
        player->stop();
    else if (step == QLatin1String("pause"))
        player->pause();
    else if (step == QLatin1String("file"))
        player->PlayFile(QStringLiteral("/srv/zo/VIDEO/a.mp4"));
    else
        player->show();
    // Neither stop() nor pause() before any file makes a scene; playing a file or showing the
    // player does.
    QCOMPARE(player->hasScene(), scene);
    if (step == QLatin1String("file"))
        QCOMPARE(mediaPlayer(*player)->property("source").toUrl().toString(),
                 QStringLiteral("file:///srv/zo/VIDEO/a.mp4"));
    if (step == QLatin1String("show")) {
        QVERIFY(player->quickWidget()->isVisible());
        QTRY_COMPARE(player->rootObject()->width(), 320.0);
    }
}

QTEST_MAIN(QmlVideoPlayerTest)
#include "tst_qmlvideoplayer.moc"
