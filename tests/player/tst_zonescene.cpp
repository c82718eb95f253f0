/*
 * Drives the player's QML scenes from C++ through one QQmlEngine: the zone scene's schedule check,
 * poster rotation and widget switching; the main scene's zone layout and date relay; and the news
 * view's feed reading. Each test builds a fresh scene with create(). It then fills the playlists
 * as parallel string lists through setPosters() or setProperty, and calls the scene's QML
 * functions by name with QMetaObject::invokeMethod. It checks the results through properties, the
 * opacity of named children or the texts the scene emits on qmlSignal. initTestCase must run
 * first: it loads the resources, points the network views at loopback and a temporary work folder,
 * registers the C++ types and checks the time zone. Timed checks rely on the scenes' own timers
 * and poll with bounded QTRY_* timeouts.
 */
#include "LiveContentTypes.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QJSValue>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The first item named `name` below `root`, among its visual children.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    // Depth-first, pre-order: a child is compared before its own descendants, and each earlier
    // child's whole subtree is searched before later siblings, so the first match in that order
    // wins. It follows childItems(), the visual parent chain, not QObject parentage as findChild
    // does.
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    // No item below root carries the name; root itself is never compared.
    return nullptr;
}
} // namespace

// The zone and main scenes' decisions, driven the way the player window
// drives them: lists stored as string lists, the simulated moment as text.
class TestZoneScene : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data twin runs once per row that the twin adds, reading the row's columns
    // with QFETCH.
    void initTestCase();
    void schedule_data();
    void schedule();
    void rotationFollowsDelays();
    void wrapSignalAfterLastPoster();
    void nothingDueRechecksEvery500ms();
    void zoneGoesBlankWhenNothingIsDue();
    void plainPosterPictureOpacity_data();
    void plainPosterPictureOpacity();
    void widgetKinds();
    void videoTiming_data();
    void videoTiming();
    void layout_data();
    void layout();
    void layoutHidesDroppedZones();
    void fixedScreenSizeShownWhole();
    void currentMomentReachesEveryZone();
    void newsViewReadsTheCacheFile();
    void newsTitleShownWhole_data();
    void newsTitleShownWhole();

private:
    // Loads a file under the qml resource prefix into m_engine. On failure it logs the component
    // errors and returns null; otherwise the object is parented to the test.
    QObject *create(const QString &file);
    // Fills every per-poster list with one entry per poster, the count taken from types; delays is
    // stored as given, so callers pass it at the same length.
    void setPosters(QObject *zone, const QStringList &types, const QStringList &delays,
                    const QStringList &images = {});
    // The layout call of the preview for a screen of the given size.
    static bool layOut(QObject *screen, const QString &rotation, const QStringList &zones,
                       const QString &width = QStringLiteral("-1"), const QString &height = QStringLiteral("-1"));

    // Created in initTestCase and owned by the test object; all scenes share it, so the time-zone
    // check made there holds for each of them.
    QQmlEngine *m_engine = nullptr;
    // Work folder for the views and for the clips and feeds the tests write; QTemporaryDir removes
    // it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestZoneScene::initTestCase()
{
    Q_INIT_RESOURCE(qml);
    Q_INIT_RESOURCE(resources);
    // The weather and likes views ask their services: keep them on loopback
    // and their QR pictures in the temporary folder.
    qputenv("ZOMANAGER_WORKDIR", m_dir.path().toLocal8Bit() + '/');
    // Port 9 on loopback is the well-known discard port, so requests reach no real service; a
    // value already in the environment is kept, letting a run point the views elsewhere.
    if (qEnvironmentVariableIsEmpty("ZOMANAGER_WEATHER_URL"))
        qputenv("ZOMANAGER_WEATHER_URL", "http://127.0.0.1:9/");
    if (qEnvironmentVariableIsEmpty("ZOMANAGER_GRAPH_URL"))
        qputenv("ZOMANAGER_GRAPH_URL", "http://127.0.0.1:9/");
    // Types must be registered before the engine compiles a scene that uses them; scenes are only
    // created later, from the test slots.
    LiveContentTypes::registerTypes();
    m_engine = new QQmlEngine(this);
    // The daylight-saving rows mean something only if the scene's Date follows Europe/Paris.
    const QJSValue offsets = m_engine->evaluate(
        QStringLiteral("[new Date(2027, 0, 15, 12).getTimezoneOffset(), new Date(2027, 6, 15, 12).getTimezoneOffset()]"));
    // getTimezoneOffset is the minutes added to local time to reach UTC, with months counted from
    // 0: January in Paris (UTC+1) gives -60, July (UTC+2) gives -120. A failure here skips every
    // later test, since QtTest stops when initTestCase fails.
    QCOMPARE(offsets.property(0).toInt(), -60);
    QCOMPARE(offsets.property(1).toInt(), -120);
}

QObject *TestZoneScene::create(const QString &file)
{
    QQmlComponent component(m_engine, QUrl(QStringLiteral("qrc:///qml/") + file));
    QObject *object = component.create();
    // The null goes back to the caller, whose QVERIFY fails the test; the warning carries the
    // reason.
    if (!object)
        qWarning().noquote() << component.errorString();
    else
        object->setParent(this);
    return object;
}

void TestZoneScene::setPosters(QObject *zone, const QStringList &types, const QStringList &delays,
                               const QStringList &images)
{
    const int n = types.size();
    QStringList pictures = images;
    // Missing picture names are made up from their index: images {"a.png"} with three types gives
    // a.png, p1.png, p2.png.
    while (pictures.size() < n)
        pictures.append(QStringLiteral("p%1.png").arg(pictures.size()));
    // n empty strings, one per poster, for the lists these tests leave unused.
    const QStringList empty = QStringList(QVector<QString>(n).toList());
    zone->setProperty("playlistType", types);
    zone->setProperty("playlistDelay", delays);
    zone->setProperty("playlistImage", pictures);
    zone->setProperty("playlistVideo", empty);
    zone->setProperty("playlistTxt", empty);
    // Each poster starts at opacity 100; plainPosterPictureOpacity overrides this per row.
    zone->setProperty("playlistOpacity", QStringList(QVector<QString>(n, QStringLiteral("100")).toList()));
    zone->setProperty("playlistRssAdress", empty);
    zone->setProperty("playlistRssDelay", empty);
}

bool TestZoneScene::layOut(QObject *screen, const QString &rotation, const QStringList &zones, const QString &width,
                           const QString &height)
{
    // Every argument is boxed as QVariant, the parameter type of a QML function. invokeMethod
    // returns false when no matching method exists, which callers check with QVERIFY. A width and
    // height of "-1" ask for the automatic size, as fixedScreenSizeShownWhole shows; the last
    // three arguments are fixed texts.
    return QMetaObject::invokeMethod(screen, "showLocalSizeEcran", Q_ARG(QVariant, rotation), Q_ARG(QVariant, width),
                                     Q_ARG(QVariant, height), Q_ARG(QVariant, zones),
                                     Q_ARG(QVariant, QStringLiteral("Orvex")), Q_ARG(QVariant, QStringLiteral("MANAGER")),
                                     Q_ARG(QVariant, QStringLiteral("NON")));
}

void TestZoneScene::schedule_data()
{
    // Dates are "year,month,day", times "hour,minute,second" and NULL marks an unset entry. The
    // weekday is a digit, 1 for Monday to 7 for Sunday: 2020,01,12 was a Sunday and is given as 7.
    QTest::addColumn<QStringList>("poster"); // date1 start/end, time1 start/end, date2, time2, weekdays
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<bool>("due");

    const QString N = QStringLiteral("NULL");
    const QStringList unset{N, N, N, N, N, N, N, N, N};
    // All nine entries NULL: nothing restricts the poster, so it is due.
    QTest::newRow("nothing set") << unset << "2020,01,01" << "12,00,00" << "3" << true;
    QTest::newRow("after the period") << QStringList{"2019,12,01", "2019,12,31", N, N, N, N, N, N, N}
                                      << "2020,01,01" << "12,00,00" << "3" << false;
    QTest::newRow("first day of the period") << QStringList{"2019,12,01", "2019,12,31", N, N, N, N, N, N, N}
                                             << "2019,12,01" << "00,00,00" << "7" << true;
    QTest::newRow("last day of the period") << QStringList{"2019,12,01", "2019,12,31", N, N, N, N, N, N, N}
                                            << "2019,12,31" << "23,59,00" << "2" << true;
    // 10 February 2020 is outside the first period (December 2019) but inside the second (February
    // 2020), and one matching period is enough.
    QTest::newRow("second period") << QStringList{"2019,12,01", "2019,12,31", N, N, "2020,02,01", "2020,02,29", N,
                                                  N, N}
                                   << "2020,02,10" << "12,00,00" << "1" << true;
    // "12345" is Monday to Friday: Tuesday (2) at 09:30 within 08:00 to 12:00 is due, while the
    // next row's Saturday (6) is not.
    QTest::newRow("tuesday in the hours") << QStringList{N, N, "08,00,00", "12,00,00", N, N, N, N, "12345"}
                                          << "2020,01,07" << "09,30,00" << "2" << true;
    QTest::newRow("saturday in the hours") << QStringList{N, N, "08,00,00", "12,00,00", N, N, N, N, "12345"}
                                           << "2020,01,11" << "09,30,00" << "6" << false;
    QTest::newRow("before the hours") << QStringList{N, N, "08,00,00", "12,00,00", N, N, N, N, "12345"}
                                      << "2020,01,07" << "07,59,00" << "2" << false;
    QTest::newRow("weekdays NULL every day") << QStringList{N, N, "08,00,00", "12,00,00", N, N, N, N, N}
                                             << "2020,01,11" << "09,30,00" << "6" << true;
    QTest::newRow("weekdays empty every day") << QStringList{N, N, "08,00,00", "12,00,00", N, N, N, N, ""}
                                              << "2020,01,12" << "09,30,00" << "7" << true;
    // 19:00 is outside the first hours (08:00 to 09:00) but inside the second (18:00 to 20:00), so
    // it is due.
    QTest::newRow("second hours") << QStringList{N, N, "08,00,00", "09,00,00", N, N, "18,00,00", "20,00,00", N}
                                  << "2020,01,12" << "19,00,00" << "7" << true;
    // 12 January is inside the dates, but 19:00 misses 08:00 to 09:00 and no second hours are set:
    // dates and hours must both match.
    QTest::newRow("date ok time fails") << QStringList{"2020,01,01", "2020,01,31", "08,00,00", "09,00,00", N, N, N,
                                                       N, N}
                                        << "2020,01,12" << "19,00,00" << "7" << false;
    // The weekdays list "6" is set, yet Tuesday (2) is due, because with dates and hours both NULL
    // this row expects the weekdays to be ignored.
    QTest::newRow("weekdays only: every day") << QStringList{N, N, N, N, N, N, N, N, "6"}
                                              << "2020,01,07" << "09,30,00" << "2" << true;
    // Run under TZ=Europe/Paris: 28/03/2027 has no 02:00-03:00, 31/10/2027 has it twice.
    QTest::newRow("spring change: hours ending in the missing hour")
        << QStringList{N, N, "01,30,00", "02,15,00", N, N, N, N, N} << "2027,03,28" << "01,45,00" << "7" << true;
    QTest::newRow("spring change: hours across the missing hour")
        << QStringList{N, N, "01,00,00", "02,30,00", N, N, N, N, N} << "2027,03,28" << "01,50,00" << "7" << true;
    // 03:10 is past the stored end 02:30, even though the wall clock that day jumps from 02:00
    // straight to 03:00, so the poster is not due.
    QTest::newRow("spring change: after the hours")
        << QStringList{N, N, "01,00,00", "02,30,00", N, N, N, N, N} << "2027,03,28" << "03,10,00" << "7" << false;
    // On 31/10/2027 the hour from 02:00 is lived twice, but the moment is plain text and cannot
    // tell the two apart: 02:10 is inside 02:00 to 02:30 and 02:40 is not.
    QTest::newRow("autumn change: inside the repeated hour")
        << QStringList{N, N, "02,00,00", "02,30,00", N, N, N, N, N} << "2027,10,31" << "02,10,00" << "7" << true;
    QTest::newRow("autumn change: after the repeated hour")
        << QStringList{N, N, "02,00,00", "02,30,00", N, N, N, N, N} << "2027,10,31" << "02,40,00" << "7" << false;
    // Bounds are inclusive: midnight of the start day counts as inside.
    QTest::newRow("midnight opens the first day")
        << QStringList{"2027,03,28", "2027,04,02", "00,00,00", "06,00,00", N, N, N, N, N} << "2027,03,28"
        << "00,00,00" << "7" << true;
    QTest::newRow("23:59 closes the last day")
        << QStringList{"2027,03,01", "2027,03,28", "08,00,00", "23,59,59", N, N, N, N, N} << "2027,03,28"
        << "23,59,00" << "7" << true;
    // The end date covers its whole day and no more: midnight on the following day is out.
    QTest::newRow("the day after the period at midnight")
        << QStringList{"2027,03,01", "2027,03,28", N, N, N, N, N, N, N} << "2027,03,29" << "00,00,00" << "1" << false;
    // 2028 is a leap year, so 29 February exists and lies between 28 February and 1 March.
    QTest::newRow("leap day inside its period")
        << QStringList{"2028,02,28", "2028,03,01", N, N, N, N, N, N, N} << "2028,02,29" << "12,00,00" << "2" << true;
    QTest::newRow("leap day as a one-day period")
        << QStringList{"2028,02,29", "2028,02,29", N, N, N, N, N, N, N} << "2028,02,29" << "12,00,00" << "2" << true;
    // April has 30 days. If 2027,04,31 rolled over to 1 May, as a JavaScript Date built from it
    // does, 30 April would fall inside; the row expects not due instead.
    QTest::newRow("impossible stored end date is no day")
        << QStringList{"2027,04,01", "2027,04,31", N, N, N, N, N, N, N} << "2027,04,30" << "12,00,00" << "5" << false;
    // The same with the start: rolled over to 1 May, the start would make 1 May due; the row
    // expects not due.
    QTest::newRow("impossible stored start date is no day")
        << QStringList{"2027,04,31", "2027,05,10", N, N, N, N, N, N, N} << "2027,05,01" << "12,00,00" << "6" << false;
    // "00/00/0000", the page's start never picked: until the end date, as on the boxes.
    QTest::newRow("start never picked hid the poster before its end")
        << QStringList{"0000,00,00", "2027,04,30", N, N, N, N, N, N, N} << "2027,04,30" << "12,00,00" << "5" << true;
    // With the start never picked, the period still ends with its end date: 1 May is past 30
    // April, so the poster is not due.
    QTest::newRow("start never picked: hidden after the end")
        << QStringList{"0000,00,00", "2027,04,30", N, N, N, N, N, N, N} << "2027,05,01" << "12,00,00" << "6" << false;
    // 1 June 2027 is outside the first period (January). The second period has no start and ends
    // on 30 June, so the poster is due.
    QTest::newRow("second start never picked hid the poster")
        << QStringList{"2027,01,01", "2027,01,31", N, N, "0000,00,00", "2027,06,30", N, N, N} << "2027,06,01"
        << "12,00,00" << "2" << true;
    // 2027 is a common year: 29/02 would roll over to 1 March and take in the moment, yet the row
    // expects not due.
    QTest::newRow("29/02 of a common year is no day")
        << QStringList{"2027,02,29", "2027,03,10", N, N, N, N, N, N, N} << "2027,03,01" << "12,00,00" << "1" << false;
    // The first period is the gate, as on the boxes: the page refuses a second one alone.
    QTest::newRow("hours 2 alone: not checked")
        << QStringList{N, N, N, N, N, N, "18,00,00", "20,00,00", N} << "2027,03,28" << "12,00,00" << "7" << true;
    QTest::newRow("dates 2 alone: not checked")
        << QStringList{N, N, N, N, "2027,06,01", "2027,06,30", N, N, N} << "2027,03,28" << "12,00,00" << "7" << true;
    // As the row name says, a full-width digit does not count as a weekday: Saturday (6) inside
    // 08:00 to 12:00 is not matched.
    QTest::newRow("full-width weekday digit is no day")
        << QStringList{N, N, "08,00,00", "12,00,00", N, N, N, N, QString::fromUtf8("\xef\xbc\x96")}
        << "2027,03,27" << "09,00,00" << "6" << false;
}

void TestZoneScene::schedule()
{
    QFETCH(QStringList, poster);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, weekday);
    QFETCH(bool, due);

    // Every property gets a one-element list, which makes this poster index 0, the index isDue is
    // asked about below.
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    const char *keys[] = {"playlistDateDebut", "playlistDateFin",  "playlistTimeDebut",
                          "playlistTimeFin",   "playlistDateDebut2", "playlistDateFin2",
                          "playlistTimeDebut2", "playlistTimeFin2", "playlistDayOfWeek"};
    // The second-period pairs are stored in the order the scene names them.
    const QStringList ordered{poster[0], poster[1], poster[2], poster[3], poster[4],
                              poster[5], poster[6], poster[7], poster[8]};
    for (int i = 0; i < 9; ++i)
        zone->setProperty(keys[i], QStringList{ordered.at(i)});
    // The moment is text in the same comma-separated forms as the stored entries.
    zone->setProperty("playCurrentDate", date);
    zone->setProperty("playCurrentTime", time);
    zone->setProperty("currentdayOfWeek", weekday);
    QVariant result;
    // isDue is a QML function, so both its return value and its argument travel as QVariant.
    QVERIFY(QMetaObject::invokeMethod(zone.data(), "isDue", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, 0)));
    QCOMPARE(result.toBool(), due);
}

void TestZoneScene::rotationFollowsDelays()
{
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    // "abc" and "0" are at least one second; the middle poster is out of
    // its dates and skipped.
    setPosters(zone.data(), {"", "", ""}, {"abc", "1", "0"}, {"a.png", "b.png", "c.png"});
    const QString N = QStringLiteral("NULL");
    // Only the middle poster has a period, December 2019, and the moment of 1 January 2020 is past
    // it.
    zone->setProperty("playlistDateDebut", QStringList{N, "2019,12,01", N});
    zone->setProperty("playlistDateFin", QStringList{N, "2019,12,31", N});
    zone->setProperty("playlistTimeDebut", QStringList{N, N, N});
    zone->setProperty("playCurrentDate", QStringLiteral("2020,01,01"));
    zone->setProperty("playCurrentTime", QStringLiteral("12,00,00"));

    // qmlSignal carries the text of each poster as it is opened, and also a fixed message when a
    // pass wraps round.
    QSignalSpy opened(zone.data(), SIGNAL(qmlSignal(QString)));
    QElapsedTimer clock;
    clock.start();
    // The first poster is opened inside the call itself, so one emission is already recorded when
    // invokeMethod returns.
    QVERIFY(QMetaObject::invokeMethod(zone.data(), "goToNextMedia"));
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("a.png"));
    // "abc" plays one second after the 500 ms start step; b is skipped at once.
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 3, 4000);
    const qint64 first = clock.elapsed();
    QCOMPARE(opened.at(1).at(0).toString(), QStringLiteral("b.png"));
    QCOMPARE(opened.at(2).at(0).toString(), QStringLiteral("c.png"));
    QVERIFY2(first >= 1400 && first < 3500, qPrintable(QString::number(first)));
    // "0" without a video also plays one second.
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 5, 4000);
    // c takes the same 500 ms plus 1 s; then the wrap message and a come together, so emissions
    // four and five come about 1.5 s after the third.
    const qint64 second = clock.elapsed() - first;
    QVERIFY2(second >= 1400 && second < 3500, qPrintable(QString::number(second)));
    QCOMPARE(opened.at(3).at(0).toString(), QStringLiteral("RESETORVEX12345"));
    QCOMPARE(opened.at(4).at(0).toString(), QStringLiteral("a.png"));
}

void TestZoneScene::wrapSignalAfterLastPoster()
{
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    // Two one-second posters without dates give a, b, the wrap message and a again; 6 s covers two
    // turns of about 1.5 s with room to spare.
    setPosters(zone.data(), {"", ""}, {"1", "1"}, {"a.png", "b.png"});
    QSignalSpy opened(zone.data(), SIGNAL(qmlSignal(QString)));
    QVERIFY(QMetaObject::invokeMethod(zone.data(), "goToNextMedia"));
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 4, 6000);
    QStringList messages;
    for (const QList<QVariant> &args : opened)
        messages.append(args.at(0).toString());
    QCOMPARE(messages, (QStringList{"a.png", "b.png", "RESETORVEX12345", "a.png"}));
}

void TestZoneScene::nothingDueRechecksEvery500ms()
{
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    // Both posters are limited to December 2019 and the moment is 1 January 2020, so neither is
    // due.
    setPosters(zone.data(), {"", ""}, {"5", "5"}, {"a.png", "b.png"});
    zone->setProperty("playlistDateDebut", QStringList{"2019,12,01", "2019,12,01"});
    zone->setProperty("playlistDateFin", QStringList{"2019,12,31", "2019,12,31"});
    zone->setProperty("playlistTimeDebut", QStringList{"NULL", "NULL"});
    zone->setProperty("playCurrentDate", QStringLiteral("2020,01,01"));
    QSignalSpy opened(zone.data(), SIGNAL(qmlSignal(QString)));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(QMetaObject::invokeMethod(zone.data(), "goToNextMedia"));
    // Skipped posters still emit their text, as b.png does in rotationFollowsDelays: the first
    // pass gives a.png and b.png. Each later pass gives the wrap message and both again, three
    // emissions, so eight means two further passes.
    QCOMPARE(opened.count(), 2);
    // Two more passes, each opening with the wrap signal, half a second
    // apart; nothing is shown.
    QTRY_VERIFY_WITH_TIMEOUT(opened.count() >= 8, 3000);
    // Two passes half a second apart need about 1 s; 950 ms allows for timer rounding.
    QVERIFY2(clock.elapsed() >= 950, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(opened.at(2).at(0).toString(), QStringLiteral("RESETORVEX12345"));
    QCOMPARE(opened.at(5).at(0).toString(), QStringLiteral("RESETORVEX12345"));
    QCOMPARE(zone->findChild<QObject *>(QStringLiteral("myImage"))->property("opacity").toReal(), 0.0);

    // Once the simulated date enters the period the next pass plays it.
    zone->setProperty("playCurrentDate", QStringLiteral("2019,12,15"));
    // 15 December 2019 lies inside both periods, so the next recheck shows the picture; 1 s leaves
    // room for one late tick.
    QTRY_COMPARE_WITH_TIMEOUT(zone->findChild<QObject *>(QStringLiteral("myImage"))->property("opacity").toReal(), 1.0,
                              1000);
}

void TestZoneScene::zoneGoesBlankWhenNothingIsDue()
{
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    // A weather poster and a plain poster with a picture and a text picture, both limited to 08:00
    // to 12:00 on every date.
    setPosters(zone.data(), {"WIDGETMETEO", ""}, {"1", "1"}, {"", "qrc:/img/Wait.png"});
    zone->setProperty("playlistTxt", QStringList{"", "qrc:/img/Finish.png"});
    const QString N = QStringLiteral("NULL");
    zone->setProperty("playlistDateDebut", QStringList{N, N});
    zone->setProperty("playlistTimeDebut", QStringList{"08,00,00", "08,00,00"});
    zone->setProperty("playlistTimeFin", QStringList{"12,00,00", "12,00,00"});
    zone->setProperty("playCurrentDate", QStringLiteral("2020,01,07"));
    zone->setProperty("playCurrentTime", QStringLiteral("09,00,00"));
    // Opacity of the zone's descendant with that object name.
    auto opacity = [&zone](const char *child) {
        return zone->findChild<QObject *>(QLatin1String(child))->property("opacity").toReal();
    };
    QVERIFY(QMetaObject::invokeMethod(zone.data(), "goToNextMedia"));
    // At 09:00 the weather poster is due and shown by the first call itself.
    QCOMPARE(opacity("myWeather"), 1.0);
    // After its second, the plain poster takes over and its text picture is revealed.
    QTRY_COMPARE_WITH_TIMEOUT(opacity("myImageTxt"), 1.0, 3000);
    // Past the posters' hours the weather view and the text picture go too.
    zone->setProperty("playCurrentTime", QStringLiteral("13,00,00"));
    // 3 s covers what is left of the current poster's second and the following half-second
    // recheck.
    QTRY_COMPARE_WITH_TIMEOUT(opacity("myImageTxt"), 0.0, 3000);
    QCOMPARE(opacity("myWeather"), 0.0);
    QCOMPARE(opacity("myImage"), 0.0);
}

void TestZoneScene::plainPosterPictureOpacity_data()
{
    QTest::addColumn<QString>("picture");
    // The stored opacity is a percentage as text, and shown is the expected item opacity: "50"
    // gives 0.5.
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<qreal>("shown");
    QTest::newRow("half") << "qrc:/img/Wait.png" << "50" << 0.5;
    QTest::newRow("full") << "qrc:/img/Wait.png" << "100" << 1.0;
    // An empty picture, or the text OFF, keeps the picture hidden whatever the opacity.
    QTest::newRow("no picture") << "" << "100" << 0.0;
    QTest::newRow("OFF") << "OFF" << "100" << 0.0;
    // An opacity that is not a number falls back to full, 1.0.
    QTest::newRow("opacity not a number") << "qrc:/img/Wait.png" << "" << 1.0;
}

void TestZoneScene::plainPosterPictureOpacity()
{
    QFETCH(QString, picture);
    QFETCH(QString, opacity);
    QFETCH(qreal, shown);
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    setPosters(zone.data(), {""}, {"5"}, {picture});
    zone->setProperty("playlistOpacity", QStringList{opacity});
    QVERIFY(QMetaObject::invokeMethod(zone.data(), "goToNextMedia"));
    auto *image = zone->findChild<QObject *>(QStringLiteral("myImage"));
    QCOMPARE(image->property("opacity").toReal(), shown);
    // The source is checked only for rows that show the picture; it must be the stored text read
    // as a URL.
    if (shown > 0)
        QCOMPARE(image->property("source").toUrl(), QUrl(picture));
}

void TestZoneScene::widgetKinds()
{
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    // Four kinds in rotation, one second each; only the fourth has a picture, since it plays as a
    // plain poster.
    setPosters(zone.data(), {"WIDGETMETEO", "WIDGETHEURE", "WIDGETRSS", "WIDGETLIKESFACEBOOK"}, {"1", "1", "1", "1"},
               {"", "", "", "qrc:/img/Wait.png"});
    zone->setProperty("playlistMeteoCity", QStringList{"Lyon", "", "", ""});
    zone->setProperty("playlistMeteoLangue", QStringList{"fr", "", "", ""});
    zone->setProperty("playlistMeteoZip", QStringList{"69001", "", "", ""});
    zone->setProperty("playlistRssAdress", QStringList{"", "", "file:///feed.xml", ""});
    zone->setProperty("playlistRssDelay", QStringList{"", "", "30", ""});
    // A single int for the whole zone, not a list; 1 reads back on the news view as horizontal.
    zone->setProperty("playlistRssOrientation", 1);
    auto *weather = zone->findChild<QObject *>(QStringLiteral("myWeather"));
    auto *likes = zone->findChild<QObject *>(QStringLiteral("myFacebookLikes"));
    auto *rss = zone->findChild<QObject *>(QStringLiteral("myRss"));
    auto *image = zone->findChild<QObject *>(QStringLiteral("myImage"));

    QVERIFY(QMetaObject::invokeMethod(zone.data(), "goToNextMedia"));
    QCOMPARE(weather->property("opacity").toReal(), 1.0);
    QCOMPARE(weather->property("villeMeteo").toString(), QStringLiteral("Lyon"));
    // Postal code and language are joined as "zip,language": 69001 and fr give "69001,fr".
    QCOMPARE(weather->property("codePostaleMeteo").toString(), QStringLiteral("69001,fr"));

    // The clock kind shows the likes view on the scene's page address.
    QTRY_COMPARE_WITH_TIMEOUT(likes->property("opacity").toReal(), 1.0, 3000);
    QCOMPARE(weather->property("opacity").toReal(), 0.0);
    // Only the scheme is checked; the address itself comes from the scene.
    QVERIFY(likes->property("urlPath").toString().startsWith(QLatin1String("https://")));

    QTRY_COMPARE_WITH_TIMEOUT(rss->property("opacity").toReal(), 1.0, 3000);
    // runningTime switches the news view's stepping through items on: it is true while the feed
    // poster plays and false once it is left.
    QCOMPARE(rss->property("runningTime").toBool(), true);
    QCOMPARE(rss->property("playSourceRss").toString(), QStringLiteral("file:///feed.xml"));
    // The delay text "30" arrives as the integer 30.
    QCOMPARE(rss->property("playDelayRss").toInt(), 30);
    QCOMPARE(rss->property("playOrientationHorizontal").toBool(), true);

    // The like-counter kind plays as a plain poster.
    QTRY_COMPARE_WITH_TIMEOUT(image->property("opacity").toReal(), 1.0, 3000);
    QCOMPARE(rss->property("opacity").toReal(), 0.0);
    QCOMPARE(rss->property("runningTime").toBool(), false);
    QCOMPARE(likes->property("opacity").toReal(), 0.0);
}

void TestZoneScene::videoTiming_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // The clip lasts 2 s.
    QTest::newRow("delay 0: the video's length") << "0" << 1800 << 2200;
    QTest::newRow("empty delay: the video's length") << "" << 1800 << 2200;
    QTest::newRow("delay 5: five seconds") << "5" << 5000 << 5000;
}

void TestZoneScene::videoTiming()
{
    QFETCH(QString, delay);
    QFETCH(int, low);
    QFETCH(int, high);
    const QString clip = m_dir.filePath(QStringLiteral("clip.mp4"));
    // The clip is made once in the temporary folder and reused by the later rows.
    if (!QFileInfo::exists(clip)) {
        QProcess ffmpeg;
        // Two seconds of generated test pattern at 160x120 and 10 frames per second, encoded as
        // H.264 in yuv420p.
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-f", "lavfi", "-i",
                                                "testsrc=size=160x120:rate=10", "-t", "2", "-pix_fmt", "yuv420p",
                                                "-c:v", "libx264", clip});
        // A missing ffmpeg, a run longer than 30 s or a failed encode skips the row instead of
        // failing it.
        if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0)
            QSKIP("ffmpeg cannot make the test clip");
    }
    QScopedPointer<QObject> zone(create(QStringLiteral("EcranSimple.qml")));
    QVERIFY(zone);
    // An empty picture with a video entry makes the poster play the clip.
    setPosters(zone.data(), {""}, {delay}, {""});
    zone->setProperty("playlistVideo", QStringList{QUrl::fromLocalFile(clip).toString()});
    QVERIFY(QMetaObject::invokeMethod(zone.data(), "goToNextMedia"));
    // The scene's timer named time, whose interval is the poster's playing time in milliseconds.
    auto *time = zone->findChild<QObject *>(QStringLiteral("time"));
    QVERIFY(time);
    // The start step runs 500 ms after opening; the length comes once loaded.
    QTRY_VERIFY_WITH_TIMEOUT(time->property("running").toBool() && !zone->property("durationPending").toBool(), 60000);
    const int interval = time->property("interval").toInt();
    QVERIFY2(interval >= low && interval <= high, qPrintable(QString::number(interval)));
    QCOMPARE(zone->property("videoBoucle").toInt(), 2);
    // 500 ms later the video output is revealed.
    QTRY_COMPARE_WITH_TIMEOUT(zone->findChild<QObject *>(QStringLiteral("videoOutput1"))->property("opacity").toReal(),
                              1.0, 2000);
    // Only the 5 s row enters here: 5000 is above 2500, while the rows using the clip's length
    // stay at 2200 or less.
    if (interval > 2500) {
        // A clip shorter than its delay starts again when it ends.
        QTest::qWait(2500);
        // 2.5 s later the 2 s clip has ended at least once and is expected to be playing again
        // (QMediaPlayer's PlayingState is 1) while the poster's timer still runs.
        QCOMPARE(zone->findChild<QObject *>(QStringLiteral("mediaPlayer"))->property("playbackState").toInt(), 1);
        QVERIFY(time->property("running").toBool());
        QCOMPARE(zone->property("timeout").toInt(), 1);
    }
}

void TestZoneScene::layout_data()
{
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<QStringList>("zones");
    QTest::addColumn<QList<QRectF>>("rects");
    QTest::addColumn<int>("orientation");
    // Zone entries are x-y-width-height in percent of the screen: on the 960x540 surface,
    // "50-0-50-100" is the 480x540 rectangle at 480,0.
    QTest::newRow("one zone") << "0" << QStringList{"0-0-100-100"} << QList<QRectF>{{0, 0, 960, 540}} << 0;
    QTest::newRow("two side by side") << "0" << QStringList{"0-0-50-100", "50-0-50-100"}
                                      << QList<QRectF>{{0, 0, 480, 540}, {480, 0, 480, 540}} << 0;
    // Rotations of -90 and 90 expect orientation 1 on each zone, rotation 0 expects 0.
    QTest::newRow("three, portrait") << "-90" << QStringList{"0-0-100-50", "0-50-100-25", "0-75-100-25"}
                                     << QList<QRectF>{{0, 0, 960, 270}, {0, 270, 960, 135}, {0, 405, 960, 135}} << 1;
    // Only ecran1 to ecran3 exist, so the fourth entry is dropped and the first three keep their
    // quarter widths.
    QTest::newRow("fourth entry ignored") << "90"
                                          << QStringList{"0-0-25-100", "25-0-25-100", "50-0-25-100", "75-0-25-100"}
                                          << QList<QRectF>{{0, 0, 240, 540}, {240, 0, 240, 540}, {480, 0, 240, 540}}
                                          << 1;
}

void TestZoneScene::layout()
{
    QFETCH(QString, rotation);
    QFETCH(QStringList, zones);
    QFETCH(QList<QRectF>, rects);
    QFETCH(int, orientation);
    QScopedPointer<QObject> screen(create(QStringLiteral("EcranPrincipal.qml")));
    QVERIFY(screen);
    QVERIFY(layOut(screen.data(), rotation, zones));
    // Every one of the three zones is checked: each zone with a rectangle must be shown at it, and
    // the rest must be hidden.
    for (int n = 0; n < 3; ++n) {
        auto *zone = screen->findChild<QQuickItem *>(QStringLiteral("ecran%1").arg(n + 1));
        QVERIFY(zone);
        if (n < rects.size()) {
            QCOMPARE(zone->opacity(), 1.0);
            QCOMPARE(QRectF(zone->x(), zone->y(), zone->width(), zone->height()), rects.at(n));
            QCOMPARE(zone->property("playlistRssOrientation").toInt(), orientation);
        } else {
            QCOMPARE(zone->opacity(), 0.0);
        }
    }
}

void TestZoneScene::layoutHidesDroppedZones()
{
    QScopedPointer<QObject> screen(create(QStringLiteral("EcranPrincipal.qml")));
    QVERIFY(screen);
    auto layout = [&screen](const QStringList &zones) { return layOut(screen.data(), QStringLiteral("0"), zones); };
    QVERIFY(layout({"0-0-50-100", "50-0-50-100"}));
    auto *zone2 = screen->findChild<QQuickItem *>(QStringLiteral("ecran2"));
    QCOMPARE(zone2->opacity(), 1.0);
    // Laying out again with one zone hides ecran2, which the previous layout had shown.
    QVERIFY(layout({"0-0-100-100"}));
    QCOMPARE(zone2->opacity(), 0.0);
    // init() puts the finished badge up; the status timer takes it down.
    auto *badge = screen->findChild<QQuickItem *>(QStringLiteral("myStatus"));
    // Checked straight after the layout call, before the status timer has run.
    QCOMPARE(badge->opacity(), 1.0);
    QCOMPARE(badge->property("source").toUrl(), QUrl(QStringLiteral("qrc:/img/Finish.png")));
    QTRY_COMPARE_WITH_TIMEOUT(badge->opacity(), 0.0, 4000);
}

void TestZoneScene::fixedScreenSizeShownWhole()
{
    QScopedPointer<QObject> screen(create(QStringLiteral("EcranPrincipal.qml")));
    QVERIFY(screen);
    // A view of 548x308 is asked to lay out a fixed 1920x1080 screen.
    screen->setProperty("width", 548);
    screen->setProperty("height", 308);
    QVERIFY(layOut(screen.data(), QStringLiteral("0"), {"0-0-50-100", "50-0-50-100"}, QStringLiteral("1920"),
                   QStringLiteral("1080")));
    auto *surface = screen->findChild<QQuickItem *>(QStringLiteral("rectanglePrincipal"));
    QCOMPARE(surface->width(), 1920.0);
    QCOMPARE(surface->height(), 1080.0);
    auto *zone2 = screen->findChild<QQuickItem *>(QStringLiteral("ecran2"));
    // Zones are placed in the fixed size's pixels: 50% of 1920 is 960.
    QCOMPARE(zone2->x(), 960.0);
    // The whole surface fits in the view: its right edge lands on the view's.
    const QRectF shown = surface->mapRectToItem(qobject_cast<QQuickItem *>(screen.data()),
                                                QRectF(0, 0, surface->width(), surface->height()));
    // To fit whole, the scale can be no more than 548/1920 ≈ 0.2854 or 308/1080 ≈ 0.2852; the
    // smaller gives about 547.6 px of width, inside these bounds with half a pixel of slack either
    // side.
    QVERIFY2(shown.left() >= -0.5 && shown.right() <= 548.5, qPrintable(QStringLiteral("%1..%2").arg(shown.left()).arg(shown.right())));
    QVERIFY(shown.width() > 540);

    // Automatic size: the surface is the view's, and follows a later resize.
    QVERIFY(layOut(screen.data(), QStringLiteral("0"), {"0-0-100-100"}));
    QCOMPARE(surface->width(), 548.0);
    screen->setProperty("width", 1096);
    screen->setProperty("height", 616);
    // The surface stays 548 wide while the view grows to 1096, so 1096/548 gives a scale of 2.
    QCOMPARE(surface->scale(), 2.0);
}

void TestZoneScene::currentMomentReachesEveryZone()
{
    QScopedPointer<QObject> screen(create(QStringLiteral("EcranPrincipal.qml")));
    QVERIFY(screen);
    // The main scene's entry points for the moment; afterwards each zone from ecran1 to ecran3
    // must hold the same three texts.
    QVERIFY(QMetaObject::invokeMethod(screen.data(), "showCurrentDateTime", Q_ARG(QVariant, QStringLiteral("2020,01,12")),
                                      Q_ARG(QVariant, QStringLiteral("07,45,00"))));
    QVERIFY(QMetaObject::invokeMethod(screen.data(), "showCurrentDateDayOfWeek", Q_ARG(QVariant, QStringLiteral("7"))));
    for (int n = 1; n <= 3; ++n) {
        QObject *zone = screen->findChild<QObject *>(QStringLiteral("ecran%1").arg(n));
        QCOMPARE(zone->property("playCurrentDate").toString(), QStringLiteral("2020,01,12"));
        QCOMPARE(zone->property("playCurrentTime").toString(), QStringLiteral("07,45,00"));
        QCOMPARE(zone->property("currentdayOfWeek").toString(), QStringLiteral("7"));
    }
}

void TestZoneScene::newsViewReadsTheCacheFile()
{
    QScopedPointer<QObject> news(create(QStringLiteral("RssNews.qml")));
    QVERIFY(news);
    // Defaults before any source is set: running, and vertical.
    QCOMPARE(news->property("runningTime").toBool(), true);
    QCOMPARE(news->property("playOrientationHorizontal").toBool(), false);
    // The cache has not written the file yet: the view waits for it.
    const QString file = m_dir.filePath(QStringLiteral("feed.xml"));
    // With a delay of 1000 the index moves 0, 1, 2 and back to 0; the timeouts below assume about
    // a second per step.
    news->setProperty("playDelayRss", 1000);
    news->setProperty("playSourceRss", QUrl::fromLocalFile(file).toString());
    // For 300 ms there is no file, and the view stays empty instead of failing.
    QTest::qWait(300);
    QCOMPARE(news->property("itemCount").toInt(), 0);

    QFile feed(file);
    QVERIFY(feed.open(QIODevice::WriteOnly));
    // Three items: the first has a bold word and a link in its escaped description, and the second
    // an enclosure picture; the channel image is a resource picture.
    feed.write("<rss version=\"2.0\">\n    <channel>\n        <image>\n            <url>qrc:/img/Wait.png</url>\n"
               "        </image>\n"
               "        <item><title>Un</title><description>&lt;b&gt;gras&lt;/b&gt; &lt;a href=\"x\"&gt;lien&lt;/a&gt;"
               "</description><pubDate>d1</pubDate><enclosure url=\"\"/></item>\n"
               "        <item><title>Deux</title><description/><pubDate/><enclosure url=\"qrc:/img/Finish.png\"/></item>\n"
               "        <item><title>Trois</title><description/><pubDate/><enclosure url=\"\"/></item>\n"
               "    </channel>\n</rss>\n");
    feed.close();
    QTRY_COMPARE_WITH_TIMEOUT(news->property("itemCount").toInt(), 3, 60000);
    QCOMPARE(news->property("channelImage").toString(), QStringLiteral("qrc:/img/Wait.png"));
    QJSValue first;
    auto *list = news->findChild<QObject *>(QStringLiteral("newsList"));
    QObject *model = list->property("model").value<QObject *>();
    // The model's get(index) returns a JavaScript object, read here as a QJSValue.
    QVERIFY(QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, first), Q_ARG(int, 0)));
    // Links are taken out of the text.
    QCOMPARE(first.property(QStringLiteral("description")).toString(), QStringLiteral("<b>gras</b> "));

    // The list moves on every playDelayRss and wraps.
    QTRY_COMPARE_WITH_TIMEOUT(news->property("currentIndex").toInt(), 2, 4500);
    QTRY_COMPARE_WITH_TIMEOUT(news->property("currentIndex").toInt(), 0, 1500);
    news->setProperty("runningTime", false);
    const int stopped = news->property("currentIndex").toInt();
    // 1.3 s is longer than one step, so a list still moving would have changed its index by now.
    QTest::qWait(1300);
    QCOMPARE(news->property("currentIndex").toInt(), stopped);
}

void TestZoneScene::newsTitleShownWhole_data()
{
    QTest::addColumn<QSize>("zone");
    QTest::addColumn<QString>("title");
    // The demo's feed, in the preview's zones at 1280x800.
    const QString longest = QStringLiteral("Une nouvelle carte d'hiver au restaurant");
    QTest::newRow("half-screen zone: the demo's title was cut after two lines") << QSize(182, 205) << longest;
    QTest::newRow("whole screen, a long title: cut after two lines")
        << QSize(365, 205) << QStringLiteral("Le marché de Noël ouvre sur le quai pour tout le mois de décembre");
    QTest::newRow("portrait zone") << QSize(115, 205) << longest;
}

// Every line of a news item's title is shown, at the zone's size.
void TestZoneScene::newsTitleShownWhole()
{
    QFETCH(QSize, zone);
    QFETCH(QString, title);
    QScopedPointer<QObject> news(create(QStringLiteral("RssNews.qml")));
    QVERIFY(news);
    auto *view = qobject_cast<QQuickItem *>(news.data());
    // The view gets the zone's size before it is put into the window.
    view->setSize(zone);
    // The list makes its items when its window lays it out.
    QQuickWindow window;
    window.resize(zone);
    view->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One file per row, named from the data tag with spaces turned into dashes, so rows never read
    // each other's feed.
    const QString file = m_dir.filePath(QStringLiteral("title-%1.xml").arg(QTest::currentDataTag()).replace(' ', '-'));
    QFile feed(file);
    QVERIFY(feed.open(QIODevice::WriteOnly));
    // The title is HTML-escaped before it goes into the XML, so characters such as & or < stay
    // plain text in the feed.
    feed.write("<rss version=\"2.0\">\n    <channel>\n        <item><title>" + title.toHtmlEscaped().toUtf8()
               + "</title><description>Vingt nouveaux étals le dimanche.</description>"
                 "<pubDate>Thu, 05 Jan 2023 09:00:00 +0100</pubDate><enclosure url=\"\"/></item>\n"
                 "    </channel>\n</rss>\n");
    feed.close();
    // A delay of 60000 keeps the list on its single item for the whole check.
    news->setProperty("playDelayRss", 60000);
    news->setProperty("playSourceRss", QUrl::fromLocalFile(file).toString());
    QTRY_COMPARE_WITH_TIMEOUT(news->property("itemCount").toInt(), 1, 60000);

    QQuickItem *shown = nullptr;
    // The delegate can appear only after a later layout pass, hence the retry with QTRY_VERIFY's
    // default 5 s timeout.
    QTRY_VERIFY((shown = findItem(view, QStringLiteral("newsTitle"))));
    QCOMPARE(shown->property("text").toString(), title);
    // truncated is Text's flag for text cut by elision or by a line limit.
    QVERIFY2(!shown->property("truncated").toBool(), qPrintable(title));
    QQuickItem *item = shown->parentItem()->parentItem(); // the column, then the news item
    // The title's bottom edge, mapped into the news item, must not pass the item's height: text
    // that is not truncated could still be clipped by a shorter item.
    QVERIFY2(shown->mapToItem(item, QPointF(0, shown->height())).y() <= item->height(),
             "the title runs past its news item");
    // The window, declared after the view, is destroyed first when the slot ends, so the view is
    // taken out of it beforehand.
    view->setParentItem(nullptr);
}

// QTEST_MAIN creates a GUI application object, which the QQuickWindow in newsTitleShownWhole
// needs.
QTEST_MAIN(TestZoneScene)
#include "tst_zonescene.moc"
