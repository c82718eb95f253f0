/*
 * Data-driven checks of the ZoneLayout helpers, run without widgets. Each _data function fills a
 * QTest table, and its partner fetches one row at a time and compares the helper's result. layout
 * passes a rotation string and a zone string through layoutName, which reports through
 * out-pointers, and then through rotationOf into geometry with a fixed 1920 panel width. The other
 * pairs cover reading raw key strings, stepping to the next zone after zoneCount, whether the
 * screen button is shown, and which zone a poster's entry names.
 */
#include "ZoneLayout.h"
#include "ZoneStrings.h"

#include <QtTest>

class ZoneLayoutTest : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void unreadableKeys_data();
    void unreadableKeys();
    void cyclingZones_data();
    void cyclingZones();
    void screenButton_data();
    void screenButton();
};

using namespace ZoneStrings;

void ZoneLayoutTest::layout_data()
{
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<QString>("zones");
    QTest::addColumn<QString>("caption"); // empty: the button keeps its caption
    QTest::addColumn<QString>("icon");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The two orientations are independent columns: rotation "-90" keeps its sign as the zone
    // orientation while the screen orientation folds to 90.
    QTest::addColumn<int>("zoneOrientation");
    QTest::addColumn<int>("screenOrientation");

    // Panel width 1920: W / 8 = 240, int(240 * 1.778) = 426; W / 3 = 640, int(640 / 1.778) = 359.
    QTest::newRow("Paysage") << "0" << One << "Paysage" << ":/images/Paysage.png" << 640 << 359 << 0 << 0;
    // The preview shape follows the zones and not the rotation: rotation "0" with One gives 640 x
    // 359 at orientation 0, but with P2 it gives 240 x 426 at 90.
    QTest::newRow("Paysage(2)") << "0" << P2 << "Paysage(2)" << ":/images/Paysage-2Ecrans.png" << 240 << 426 << 90 << 0;
    QTest::newRow("Paysage(3)") << "0" << P3 << "Paysage(3)" << ":/images/Paysage-3Ecrans.png" << 240 << 426 << 90 << 0;
    QTest::newRow("Portrait") << "90" << One << "Portrait" << ":/images/Portrait.png" << 240 << 426 << 90 << 90;
    QTest::newRow("Portrait -90") << "-90" << One << "Portrait" << ":/images/Portrait.png" << 240 << 426 << -90 << 90;
    QTest::newRow("Portrait(2)") << "90" << V2 << "Portrait(2)" << ":/images/Portrait-2Ecrans.png" << 640 << 359 << 0 << 90;
    QTest::newRow("Portrait(3)") << "-90" << V3 << "Portrait(3)" << ":/images/Portrait-3Ecrans.png" << 640 << 359 << 0 << 90;
    // Rows with an empty caption expect layoutName to return false and leave both outputs
    // untouched, while geometry is still computed for them.
    QTest::newRow("bands on a landscape screen") << "0" << V2 << "" << "" << 240 << 426 << 90 << 0;
    QTest::newRow("columns on a portrait screen") << "90" << P2 << "" << "" << 640 << 359 << 0 << 90;
    // 180 does not count as portrait: the screen orientation stays 0 while the zone orientation
    // carries 180, and no name is found.
    QTest::newRow("upside down") << "180" << One << "" << "" << 640 << 359 << 180 << 0;
}

void ZoneLayoutTest::layout()
{
    QFETCH(QString, rotation);
    QFETCH(QString, zones);
    QFETCH(QString, caption);
    QFETCH(QString, icon);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, zoneOrientation);
    QFETCH(int, screenOrientation);

    // Both outputs are seeded with a sentinel so the test can see whether layoutName wrote them;
    // rows that expect no name also expect "kept" back.
    QString gotCaption = QStringLiteral("kept"), gotIcon = QStringLiteral("kept");
    QCOMPARE(ZoneLayout::layoutName(rotation, zones, &gotCaption, &gotIcon), !caption.isEmpty());
    QCOMPARE(gotCaption, caption.isEmpty() ? QStringLiteral("kept") : caption);
    QCOMPARE(gotIcon, icon.isEmpty() ? QStringLiteral("kept") : icon);

    // geometry receives the integer from rotationOf rather than the raw string, so these rows also
    // rely on rotationOf reading "-90" and "180" as numbers.
    const ZoneLayout::Geometry g = ZoneLayout::geometry(ZoneLayout::rotationOf(rotation), zones, 1920);
    QCOMPARE(g.previewWidth, width);
    QCOMPARE(g.previewHeight, height);
    QCOMPARE(g.zoneOrientation, zoneOrientation);
    QCOMPARE(g.screenOrientation, screenOrientation);
}

void ZoneLayoutTest::unreadableKeys_data()
{
    QTest::addColumn<QString>("rotation2");
    QTest::addColumn<QString>("configEcran");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("zones");

    // The text "NULL" marks a key that was never written: the rotation falls back to 0 and the
    // zone string falls back to One.
    QTest::newRow("both absent") << "NULL" << "NULL" << 0 << One;
    // A rotation that is not a number also reads as 0, and a readable zone string passes through
    // unchanged.
    QTest::newRow("rotation not a number") << "portrait" << P2 << 0 << P2;
    // An empty zone string is returned as it is and is not replaced by One, so only "NULL"
    // triggers the fallback.
    QTest::newRow("empty zone string kept") << "90" << "" << 90 << "";
}

void ZoneLayoutTest::unreadableKeys()
{
    QFETCH(QString, rotation2);
    QFETCH(QString, configEcran);
    QFETCH(int, rotation);
    QFETCH(QString, zones);
    QCOMPARE(ZoneLayout::rotationOf(rotation2), rotation);
    QCOMPARE(ZoneLayout::zonesOf(configEcran), zones);
}

void ZoneLayoutTest::cyclingZones_data()
{
    QTest::addColumn<QString>("configEcran");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");

    QTest::newRow("two zones, 1 to 2") << P2 << 1 << 2;
    QTest::newRow("two zones, 2 back to 1") << P2 << 2 << 1;
    QTest::newRow("three zones, 2 to 3") << P3 << 2 << 3;
    // With an absent layout, nextZone stays on 1 instead of cycling.
    QTest::newRow("absent layout stays on 1") << "NULL" << 1 << 1;
    // Out-of-range current values restart at 1: both 0, from a caption without a number, and 5,
    // past the count.
    QTest::newRow("caption without a number") << P2 << 0 << 1;
    QTest::newRow("number beyond the zones") << P2 << 5 << 1;
}

void ZoneLayoutTest::cyclingZones()
{
    QFETCH(QString, configEcran);
    QFETCH(int, current);
    QFETCH(int, next);
    // nextZone gets its bound from zoneCount, so each row tests the pair together; for example, a
    // count of 2 with current 2 gives 1.
    QCOMPARE(ZoneLayout::nextZone(current, ZoneLayout::zoneCount(configEcran)), next);
}

void ZoneLayoutTest::screenButton_data()
{
    QTest::addColumn<QString>("configEcran");
    QTest::addColumn<QString>("numeroEcran");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("zone");

    // numeroEcran holds entries separated by '|', and row picks one of them: row 1 of "1|2" is
    // "2". Whether the button is shown depends only on the layout.
    QTest::newRow("single zone hides even zone 2") << One << "1|2" << 1 << false << "2";
    QTest::newRow("three zones") << P3 << "3|1" << 0 << true << "3";
    // When a layout exists, a row of -1 or one past the entries falls back to zone "1"; with an
    // absent layout the zone comes back as "NULL".
    QTest::newRow("no current poster") << P2 << "2" << -1 << true << "1";
    QTest::newRow("row past the entries") << P2 << "2" << 3 << true << "1";
    QTest::newRow("absent layout") << "NULL" << "NULL" << 0 << false << "NULL";
}

void ZoneLayoutTest::screenButton()
{
    QFETCH(QString, configEcran);
    QFETCH(QString, numeroEcran);
    QFETCH(int, row);
    QFETCH(bool, shown);
    QFETCH(QString, zone);
    QCOMPARE(ZoneLayout::showsScreenButton(configEcran), shown);
    QCOMPARE(ZoneLayout::zoneOfPoster(numeroEcran, row), zone);
}

QTEST_GUILESS_MAIN(ZoneLayoutTest)
#include "tst_zonelayout.moc"
