// A row of the screens list drawn by the list's delegate looks as the box
// widget with the same name, serial and status: same places, same pixels.
#include "BoxItemWidget.h"
#include "BoxRowContent.h"
#include "BoxRowDelegate.h"
#include "BoxStatus.h"
#include "ZoTestInit.h"
#include "classVersion.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPainter>
#include <QtTest>

// Checks the list delegate against the box widget it stands in for: the same row data must yield
// the same size hint, the same part geometries and the same pixels, and the delegate must
// re-measure rows only when their content or look changes.
class BoxRowDelegateTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawnAsTheWidget_data();
    void drawnAsTheWidget();
    void rowsMeasuredOncePerLook_data();
    void rowsMeasuredOncePerLook();
};

void BoxRowDelegateTest::initTestCase()
{
    zoInitWidgetTest();
}

void BoxRowDelegateTest::drawnAsTheWidget_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("width");

    const QDateTime now = QDateTime::currentDateTime();
    const QString recent = now.addSecs(-20).toString(BoxStatus::lastSeenFormat());
    // Three days back gives a last-seen time far from now, while the twenty-second one reads as
    // recent; both are written in the format the status parser expects.
    const QString old = now.addDays(-3).toString(BoxStatus::lastSeenFormat());
    QTest::newRow("box connected") << "Hall d'entrée" << "10234" << "10234;" + recent + ";0;1" << 840;
    QTest::newRow("box seen days ago") << "Borne" << "10235" << "10235;" + old + ";null;0" << 840;
    QTest::newRow("box before the first status reply") << "Terrasse" << "10417" << QString() << 840;
    // Two fields where the other rows have four, so the row is built from a malformed status
    // entry.
    QTest::newRow("status entry of another field count") << "Salle" << "10418" << "10418;x" << 840;
    // No serial and no status: only the name part is laid out.
    QTest::newRow("playlist shows its name only") << "PLAYLIST-Promo" << QString() << QString() << 840;
    // At 300 pixels the long name cannot fit beside the serial and icons, so both sides must clip
    // or squeeze their parts the same way.
    QTest::newRow("row narrower than its parts") << "Salle de conférence du deuxième étage" << "10419"
                                                 << "10419;" + recent + ";1;null" << 300;
}

void BoxRowDelegateTest::drawnAsTheWidget()
{
    QFETCH(QString, name);
    QFETCH(QString, serial);
    QFETCH(QString, status);
    QFETCH(int, width);
    const QDateTime now = QDateTime::currentDateTime();
    const QFont nameFont(QStringLiteral("Avenir"), 17, 50);
    const int iconSize = 48;
    // Inside a list, as the list's rows were: no window's minimum size.
    QWidget list;
    // White labels, as in the window.
    list.setStyleSheet(classVersion().Style());
    auto &widget = *new BoxItemWidget(name, serial, status, nameFont, iconSize, now, &list);
    const BoxRowContent row(name, serial, status, now);
    const QFont listFont = widget.font();
    // Fills any property the name font leaves unset from the list font, as a view would before
    // drawing.
    const QFont resolved = nameFont.resolve(listFont);

    // An empty rect asks layout for the size hint only; it must equal the widget's own hint before
    // any geometry is compared.
    const QSize hint = BoxRowDelegate::layout(row, listFont, resolved, iconSize, QRect()).hint;
    QCOMPARE(hint, widget.sizeHint());
    const QRect rect(0, 0, width, hint.height() + 12);
    list.resize(rect.size());
    widget.setGeometry(rect);
    // Activating the layout places the labels now, so their geometries are final before they are
    // read.
    widget.layout()->activate();
    const BoxRowDelegate::Geometry at = BoxRowDelegate::layout(row, listFont, resolved, iconSize, rect);
    // Labels are taken in the order findChildren returns them: name, then serial, then one icon
    // and one caption for each status column.
    QList<QLabel *> labels = widget.findChildren<QLabel *>();
    QCOMPARE(labels.takeFirst()->geometry(), at.name);
    QCOMPARE(labels.takeFirst()->geometry(), at.serial);
    QCOMPARE(labels.size(), 2 * at.icons.size());
    for (int c = 0; c < at.icons.size(); ++c) {
        QCOMPARE(labels.at(2 * c)->geometry(), at.icons.at(c));
        QCOMPARE(labels.at(2 * c + 1)->geometry(), at.captions.at(c));
    }

    QImage drawn(rect.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::black);
    // Both images start from the same black background, so any difference comes from the drawing
    // alone.
    QImage painted = drawn.copy();
    // Fonts sized for the screen, as on the list's own rows.
    painted.setDotsPerMeterX(qRound(widget.logicalDpiX() / 0.0254));
    painted.setDotsPerMeterY(qRound(widget.logicalDpiY() / 0.0254));
    // DrawChildren without DrawWindowBackground draws only the labels, matching the delegate,
    // which paints content over the background it is given.
    widget.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    {
        QPainter painter(&painted);
        BoxRowDelegate::paintContent(&painter, row, listFont, resolved, iconSize, rect);
    }
    QImage blank(rect.size(), QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::black);
    // Without this check, two empty black images would compare equal and the pixel test would pass
    // with nothing drawn.
    QVERIFY(drawn != blank);
    QCOMPARE(painted, drawn);
}

void BoxRowDelegateTest::rowsMeasuredOncePerLook_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("measured");

    // Rows, as in the list below.
    const int rows = 40;
    // Row sizes do not depend on the list's width, so laying out at 900 pixels must not measure
    // any row again.
    QTest::newRow("list laid out again at another width") << "width" << 0;
    // Only row 7's content changes, so only that row is measured again.
    QTest::newRow("one row's status changed") << "status" << 1;
    QTest::newRow("name font changed") << "name font" << rows;
    QTest::newRow("icon size changed") << "icon size" << rows;
    QTest::newRow("list font changed") << "list font" << rows;
}

void BoxRowDelegateTest::rowsMeasuredOncePerLook()
{
    QFETCH(QString, change);
    QFETCH(int, measured);
    const QDateTime now = QDateTime::currentDateTime();
    const QString recent = now.addSecs(-20).toString(BoxStatus::lastSeenFormat());
    QListWidget list;
    list.setIconSize(QSize(24, 24));
    auto *rows = new BoxRowDelegate(&list);
    rows->setLook(QFont(QStringLiteral("Avenir"), 17, 50), 48);
    list.setItemDelegate(rows);
    // The 40 here matches the row count used by the expected values; odd rows get a four-field
    // status and even rows none.
    for (int i = 0; i < 40; ++i) {
        const QString serial = QString::number(10000 + i);
        const QString status = i % 2 ? serial + ";" + recent + ";0;1" : QString();
        auto *item = new QListWidgetItem(serial);
        item->setData(BoxRowContent::Role,
                      QVariant::fromValue(BoxRowContent("Magasin " + QString::number(i), serial, status, now)));
        list.addItem(item);
    }
    list.resize(600, 400);
    list.doItemsLayout();
    // The first layout must have measured rows; later counts are taken relative to this one.
    const int first = rows->measures();
    QVERIFY(first > 0);

    if (change == "status") {
        list.item(7)->setData(BoxRowContent::Role,
                              QVariant::fromValue(BoxRowContent("Magasin 7", "10007", "10007;null;null;null", now)));
    } else if (change == "name font") {
        rows->setLook(QFont(QStringLiteral("Avenir"), 24, 50), 48);
    } else if (change == "icon size") {
        rows->setLook(rows->nameFont(), 64);
    } else if (change == "list font") {
        QFont bigger = list.font();
        bigger.setPointSize(bigger.pointSize() + 6);
        list.setFont(bigger);
    }
    // The resize and relayout run for every case, so the width row also exercises a pure layout
    // pass.
    list.resize(900, 500);
    list.doItemsLayout();
    QCOMPARE(rows->measures() - first, measured);

    // Each row's size is still the one its parts ask for in the current look.
    QStyleOptionViewItem option;
    // Builds the option a view would pass, with the list's current font, so sizeHint is asked
    // exactly as during layout.
    option.initFrom(&list);
    option.font = list.font();
    option.fontMetrics = QFontMetrics(list.font());
    option.widget = &list;
    const QFont nameFont = rows->nameFont().resolve(list.font());
    for (int i = 0; i < list.count(); ++i) {
        const BoxRowContent row = *BoxRowContent::of(list.model()->index(i, 0));
        const QSize parts = BoxRowDelegate::layout(row, list.font(), nameFont, rows->iconSize(), QRect()).hint;
        QCOMPARE(rows->sizeHint(option, list.model()->index(i, 0)).width(), parts.width());
    }
}

QTEST_MAIN(BoxRowDelegateTest)
#include "tst_boxrowdelegate.moc"
