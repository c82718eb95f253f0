// The screens list of a group of many boxes: every row shown at once and
// drawn by the list, a refresh that draws again only what changed.
#include "BoxCover.h"
#include "BoxItemWidget.h"
#include "BoxStatus.h"
#include "ClassParam.h"
#include "ModalAnswerer.h"
#include "ScreenCatalog.h"
#include "ScreenChooser.h"
#include "ZoTestInit.h"
#include "classVersion.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

namespace {

// A login table of two groups of `count` boxes each.
QList<QList<QString>> loginTable(int count)
{
    QStringList serials, names, shops, depots;
    for (int i = 0; i < 2 * count; ++i) {
        serials << QString::number(5000 + i);
        names << QStringLiteral("Magasin %1").arg(i);
        (i < count ? shops : depots) << serials.last();
    }
    return {{"CATEGORYLIST", "CATEGORYELEMENTS", "PLAYERLIST", "PLAYERLISTNAME"},
            {"Magasins|Entrepots", shops.join(';') + '|' + depots.join(';'), serials.join('|'), names.join('|')}};
}

// Counts the texts looked up while it is installed; translates none.
class LookupCounter : public QTranslator
{
public:
    LookupCounter()
    {
        QCoreApplication::installTranslator(this);
        // The application's own look-up of its layout direction.
        m_lookups = 0;
    }
    ~LookupCounter() override { QCoreApplication::removeTranslator(this); }
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *, const char *, int) const override
    {
        ++m_lookups;
        return QString();
    }
    int take()
    {
        const int lookups = m_lookups;
        m_lookups = 0;
        return lookups;
    }

private:
    mutable int m_lookups = 0;
};

} // namespace

class ScreenChooserTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void groupOfManyBoxesShownInOneSlot();
    void refillShowsOnlyTheNewGroup();
    void refreshKeepsTheRowsItCan_data();
    void refreshKeepsTheRowsItCan();
    void refillLooksUpItsTextsOnce_data();
    void refillLooksUpItsTextsOnce();
    void rowsAcrossARefill_data();
    void rowsAcrossARefill();
    void rowsDrawnAsTheirWidgetsWere();
    void renameWritesOnlyANewName_data();
    void renameWritesOnlyANewName();

private:
    std::optional<BoxRowContent> row(int n) const { return rowContent(m_chooser->screensList(), n); }
    // Widgets laid over the rows of the screens list.
    int widgetsOverTheRows() const;
    QImage rowShot(int n) const;

    QScopedPointer<QWidget> m_window;
    ScreenChooser *m_chooser = nullptr;
};

void ScreenChooserTest::initTestCase()
{
    zoInitWidgetTest();
}

void ScreenChooserTest::init()
{
    m_window.reset(new QWidget);
    m_chooser = new ScreenChooser(new QToolButton, new QToolButton, QFont(), QFont(), m_window.data());
    m_window->resize(800, 600);
    m_chooser->resize(800, 600);
    m_window->show();
}

void ScreenChooserTest::cleanup()
{
    m_window.reset();
}

int ScreenChooserTest::widgetsOverTheRows() const
{
    return m_chooser->screensList()->viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size();
}

QImage ScreenChooserTest::rowShot(int n) const
{
    QListWidget *list = m_chooser->screensList();
    return list->viewport()->grab(list->visualItemRect(list->item(n))).toImage();
}

// Every row shows its box as soon as the list is filled, drawn by the
// list itself: a widget laid over each row cost about a millisecond a box
// and froze a box choice opened while they were still being made.
void ScreenChooserTest::groupOfManyBoxesShownInOneSlot()
{
    const int boxes = 150;
    const QString seen = QDateTime::currentDateTime().addSecs(-20).toString(BoxStatus::lastSeenFormat());
    const QStringList statuses{"5000;" + seen + ";0;1", "5149;" + seen + ";1;1"};
    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(boxes)), statuses, QFont(), 32);

    QListWidget *list = m_chooser->screensList();
    QCOMPARE(list->count(), boxes);
    QCOMPARE(m_chooser->screenNames()->count(), boxes);
    for (int n = 0; n < boxes; ++n) {
        QVERIFY(row(n));
        QCOMPARE(list->item(n)->text(), QString::number(5000 + n));
        QCOMPARE(row(n)->name(), QStringLiteral("Magasin %1").arg(n));
        QCOMPARE(row(n)->serialText(), QString::fromUtf8("Numéro de série N°%1").arg(5000 + n));
        QCOMPARE(m_chooser->screenNames()->item(n)->text(), QStringLiteral("Magasin %1").arg(n));
        QCOMPARE(list->item(n)->icon().cacheKey(), list->item(0)->icon().cacheKey());
    }
    QCOMPARE(row(0)->iconPaths().size(), 3);
    QCOMPARE(row(boxes - 1)->iconPaths().size(), 3);
    QCOMPARE(row(1)->iconPaths().size(), 0);
    QCOMPARE(list->item(0)->data(Qt::AccessibleTextRole).toString(),
             QString::fromUtf8("Magasin 0, Numéro de série N°5000, Connecté, Ecran allumé, Visuels non à jour"));
    QCoreApplication::processEvents();
    QCOMPARE(widgetsOverTheRows(), 0);
}

void ScreenChooserTest::refillShowsOnlyTheNewGroup()
{
    const ScreenCatalog catalog(loginTable(120));
    m_chooser->fillScreens("Magasins", catalog, {}, QFont(), 32);
    m_chooser->fillScreens("Entrepots", catalog, {}, QFont(), 32);
    QListWidget *list = m_chooser->screensList();
    QCOMPARE(list->count(), 120);
    for (int n = 0; n < 120; ++n)
        QCOMPARE(row(n)->name(), QStringLiteral("Magasin %1").arg(120 + n));
    QCoreApplication::processEvents();
    QCOMPARE(widgetsOverTheRows(), 0);
}

void ScreenChooserTest::refreshKeepsTheRowsItCan_data()
{
    QTest::addColumn<bool>("renamed");       // box 5001 renamed in the login table
    QTest::addColumn<bool>("seen");          // box 5002 reported since
    QTest::addColumn<int>("later");          // seconds between the two fills
    QTest::addColumn<QList<int>>("rebuilt"); // rows made again or given new content
    QTest::addColumn<int>("built");          // rows whose content the refresh built

    QTest::newRow("a status refresh rebuilt every row") << false << false << 10 << QList<int>{} << 0;
    QTest::newRow("one box reported") << false << true << 10 << QList<int>{2} << 1;
    QTest::newRow("one box renamed") << true << false << 10 << QList<int>{0, 1, 2, 3, 4, 5} << 6;
    // Box 5000 reported 20 s before the first fill: no longer connected.
    QTest::newRow("a connected box's time ran out, its entry the same") << false << false << 281 << QList<int>{0}
                                                                         << 1;
}

// The status refresh fills the list again every few seconds, a box choice
// open or not: the rows it finds as they were stay as they are, and only
// the rows whose entry changed, or whose time as connected ran out, are
// built again.
void ScreenChooserTest::refreshKeepsTheRowsItCan()
{
    QFETCH(bool, renamed);
    QFETCH(bool, seen);
    QFETCH(int, later);
    QFETCH(QList<int>, rebuilt);
    QFETCH(int, built);
    const int boxes = 6;
    const QDateTime now = QDateTime::currentDateTime();
    const QString at = now.addSecs(-20).toString(BoxStatus::lastSeenFormat());
    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(boxes)), {"5000;" + at + ";0;1"}, QFont(), 32, now);
    QCOMPARE(m_chooser->rowsBuilt(), boxes);
    QCOMPARE(row(0)->captions().value(0), QString("Connecté"));
    QListWidget *list = m_chooser->screensList();
    QList<QListWidgetItem *> before;
    for (int n = 0; n < boxes; ++n)
        before << list->item(n);
    QSet<int> changed;
    connect(list->model(), &QAbstractItemModel::dataChanged, this,
            [&changed](const QModelIndex &from, const QModelIndex &to) {
                for (int n = from.row(); n <= to.row(); ++n)
                    changed.insert(n);
            });

    QList<QList<QString>> table = loginTable(boxes);
    if (renamed)
        table[1][3].replace("Magasin 1|", "Caisse 1|");
    QStringList statuses{"5000;" + at + ";0;1"};
    if (seen)
        statuses << "5002;" + at + ";1;1";
    m_chooser->fillScreens("Magasins", ScreenCatalog(table), statuses, QFont(), 32, now.addSecs(later));
    QCOMPARE(m_chooser->rowsBuilt(), built);
    for (int n = 0; n < boxes; ++n) {
        const QString name = renamed && n == 1 ? QString("Caisse 1") : QString("Magasin %1").arg(n);
        QCOMPARE(row(n)->name(), name);
        QCOMPARE(row(n)->iconPaths().size(), n == 0 || (seen && n == 2) ? 3 : 0);
        QCOMPARE(list->item(n) != before.at(n) || changed.contains(n), rebuilt.contains(n));
        QCOMPARE(m_chooser->screenNames()->item(n)->text(), name);
    }
    // The row of box 5000 as a fill made at that moment builds it.
    const BoxRowContent fresh("Magasin 0", "5000", "5000;" + at + ";0;1", now.addSecs(later));
    QCOMPARE(*row(0), fresh);
    QCOMPARE(row(0)->captions().value(0) == QString("Connecté"), later < 280);
}

void ScreenChooserTest::refillLooksUpItsTextsOnce_data()
{
    QTest::addColumn<QString>("status"); // every box's status entry after its serial

    const QDateTime now = QDateTime::currentDateTime();
    QTest::newRow("boxes connected") << ";" + now.addSecs(-20).toString(BoxStatus::lastSeenFormat()) + ";1;0";
    QTest::newRow("boxes seen days ago") << ";" + now.addDays(-3).toString(BoxStatus::lastSeenFormat()) + ";0;1";
    QTest::newRow("boxes never seen") << ";null;null;null";
    QTest::newRow("entries of another field count") << ";x";
    QTest::newRow("before the first status reply") << QString();
}

// The status refresh fills the list again every few seconds: its captions
// are looked up once a fill, not once a row.
void ScreenChooserTest::refillLooksUpItsTextsOnce()
{
    QFETCH(QString, status);
    const auto statusesOf = [&status](int boxes) {
        QStringList statuses;
        for (int n = 0; n < boxes && !status.isEmpty(); ++n)
            statuses << QString::number(5000 + n) + status;
        return statuses;
    };
    LookupCounter counter;
    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(5)), statusesOf(5), QFont(), 32);
    const int few = counter.take();
    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(300)), statusesOf(300), QFont(), 32);
    QCOMPARE(counter.take(), few);
    // The same rows again, as a status refresh finds them.
    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(300)), statusesOf(300), QFont(), 32);
    QCOMPARE(counter.take(), few);
    QCOMPARE(m_chooser->screensList()->count(), 300);
    QCOMPARE(row(299)->serialText(), QString::fromUtf8("Numéro de série N°5299"));
    QCOMPARE(row(299)->iconPaths().size(), status.isEmpty() ? 0 : 3);
}

void ScreenChooserTest::rowsAcrossARefill_data()
{
    QTest::addColumn<int>("chosen");        // row chosen before the refill
    QTest::addColumn<QString>("change");    // "status" (box 5003 reported), "removed" (5003 gone), "keys"
    QTest::addColumn<int>("chosenAfter");   // current row once the refill is done
    QTest::addColumn<QStringList>("shown"); // the serials listed after

    const QStringList all{"5000", "5001", "5002", "5003", "5004"};
    QStringList without = all;
    without.removeAll("5003");
    QTest::newRow("selection kept across a status refresh") << 1 << "status" << 1 << all;
    QTest::newRow("the chosen row's changed status") << 3 << "status" << 3 << all;
    QTest::newRow("a removed box") << 1 << "removed" << 1 << without;
    QTest::newRow("the chosen box removed") << 3 << "removed" << -1 << without;
    QTest::newRow("down, then end, then up") << 1 << "keys" << 3 << all;
}

// Only what changed is drawn again; the rows keep the choice and the keys.
void ScreenChooserTest::rowsAcrossARefill()
{
    QFETCH(int, chosen);
    QFETCH(QString, change);
    QFETCH(QStringList, shown);
    const int boxes = 5;
    const QString at = QDateTime::currentDateTime().addSecs(-20).toString(BoxStatus::lastSeenFormat());
    QStringList statuses{"5000;" + at + ";0;1"};
    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(boxes)), statuses, QFont(), 32);
    QListWidget *list = m_chooser->screensList();
    list->setCurrentRow(chosen);
    m_chooser->screenNames()->setCurrentRow(chosen);
    QList<QImage> before;
    for (int n = 0; n < boxes; ++n)
        before << rowShot(n);

    QList<QList<QString>> table = loginTable(boxes);
    if (change == QLatin1String("status"))
        statuses << "5003;" + at + ";1;0";
    if (change == QLatin1String("removed"))
        table[1][1].replace("5002;5003;", "5002;");
    const QString current = m_chooser->currentScreen();
    m_chooser->fillScreens("Magasins", ScreenCatalog(table), statuses, QFont(), 32);
    // As the panel does after every refill.
    m_chooser->restoreScreen(current);
    if (change == QLatin1String("keys")) {
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Up);
    }

    QStringList serials;
    for (int n = 0; n < list->count(); ++n)
        serials << list->item(n)->text();
    QCOMPARE(serials, shown);
    QTEST(list->currentRow(), "chosenAfter");
    QCOMPARE(list->selectedItems().size(), list->currentRow() < 0 ? 0 : 1);
    if (change == QLatin1String("removed")) {
        QCOMPARE(m_chooser->screenNames()->count(), boxes - 1);
        for (int n = 0; n < list->count(); ++n)
            QCOMPARE(row(n)->serialText(), QString::fromUtf8("Numéro de série N°") + shown.at(n));
        return;
    }
    // A status refresh leaves every row but the one that changed as drawn.
    for (int n = 0; n < boxes; ++n) {
        const bool redrawn = change == QLatin1String("status") && n == 3;
        const bool moved = change == QLatin1String("keys") && (n == 1 || n == 3);
        QCOMPARE(rowShot(n) != before.at(n), redrawn || moved);
    }
    if (change == QLatin1String("status"))
        QCOMPARE(row(3)->captions().value(2), QString::fromUtf8("Visuels à jour"));
}

// Each row looks as it did with the box widget set on it: beside the
// folder icon, selected or not. Regression: the rows were drawn over the
// icon, from the row's left edge.
void ScreenChooserTest::rowsDrawnAsTheirWidgetsWere()
{
    m_window->setStyleSheet(classVersion().Style());
    const QFont font(QStringLiteral("Avenir"), 14);
    const QString at = QDateTime::currentDateTime().addSecs(-20).toString(BoxStatus::lastSeenFormat());
    const QStringList statuses{"5000;" + at + ";0;1", "5001;" + at + ";1;0"};
    QListWidget *list = m_chooser->screensList();
    list->setIconSize(QSize(60, 60));
    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(3)), statuses, font, 40);
    list->setCurrentRow(1);

    // The same list, each row covered by its widget.
    QListWidget widgets(m_window.data());
    widgets.setGeometry(list->geometry());
    widgets.setFont(list->font());
    widgets.setIconSize(list->iconSize());
    widgets.setFocusPolicy(Qt::NoFocus);
    widgets.setStyleSheet(classVersion().StyleQlistCustom());
    widgets.show();
    for (int n = 0; n < list->count(); ++n) {
        auto *item = new QListWidgetItem(list->item(n)->icon(), list->item(n)->text());
        item->setSizeHint(list->visualItemRect(list->item(n)).size());
        widgets.addItem(item);
        widgets.setItemWidget(item, new BoxItemWidget(row(n)->name(), list->item(n)->text(),
                                                      BoxStatus::entryFor(statuses, list->item(n)->text()), font,
                                                      40));
    }
    widgets.setCurrentRow(1);
    QTRY_COMPARE(widgets.visualItemRect(widgets.item(2)), list->visualItemRect(list->item(2)));
    QCoreApplication::processEvents();

    for (int n = 0; n < list->count(); ++n) {
        const QRect place = list->visualItemRect(list->item(n));
        QCOMPARE(list->viewport()->grab(place).toImage(), widgets.viewport()->grab(place).toImage());
    }
}

void ScreenChooserTest::renameWritesOnlyANewName_data()
{
    QTest::addColumn<QString>("how"); // "valider" or "window" (the window manager's close)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("written");

    QTest::newRow("window close after typing sent the typed name") << "window" << "X" << false;
    QTest::newRow("unchanged name sent again") << "valider" << "" << false;
    QTest::newRow("new name") << "valider" << "X" << true;
}

void ScreenChooserTest::renameWritesOnlyANewName()
{
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(bool, written);

    m_chooser->fillScreens("Magasins", ScreenCatalog(loginTable(2)), {}, QFont(), 32);
    m_chooser->screensList()->setCurrentRow(1);
    m_chooser->screenNames()->setCurrentRow(1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LoginCrypt.orvex"));
    QFile empty(path);
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    ClassParam login;
    login.BALISE = loginTable(2);

    ModalAnswerer answerer;
    answerer.answer([how, typed](QDialog *d) {
        auto *edit = d->findChild<QLineEdit *>();
        edit->end(false);
        edit->insert(typed);
        if (how == QLatin1String("window"))
            d->windowHandle()->close();
        else
            d->findChild<QPushButton *>(how)->click();
    });
    QString problem;
    const bool renamed = m_chooser->renameCurrentScreen(login, path, 800, 600, &problem);
    QVERIFY(answerer.done());
    QCOMPARE(problem, QString());
    QCOMPARE(renamed, written);
    QCOMPARE(QFileInfo(path).size() > 0, written);
    QCOMPARE(m_chooser->currentScreenName(), written ? QStringLiteral("Magasin 1X") : QStringLiteral("Magasin 1"));
}

QTEST_MAIN(ScreenChooserTest)
#include "tst_screenchooser.moc"
