/*
 * Tests of ClassBox in its selection form. The box is built from category names, each category's
 * ';'-separated member serials, the preselected categories, the screens' serials and names, a
 * preselected screen and a mode (0 chooses screens, 1 chooses categories). Categories are
 * checkboxes in the "zoneGroupes" scroll area, and screens are "name [serial]" rows of the
 * "zoneEcrans" list view; the tests expect a "Tous" row first whenever that list is not empty.
 * ScreenRow drives a row through the model or with mouse clicks on the viewport. make() builds and
 * shows a box over a fresh styled host with the fixed data below, and BoxNumber() gives the
 * choice.
 */
#include "ClassBox.h"
#include "ModalAnswerer.h"
#include "ScreenChoiceDelegate.h"
#include "ScreenChoiceModel.h"
#include "ZoScreenshot.h"
#include "ZoTestInit.h"
#include "classVersion.h"

#include <QCheckBox>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

// Selection form of ClassBox: category filter, screen list, preselection,
// "Tous", confirm state and the choice handed back.

namespace {

// A row of the screen list, driven as the user does: clicks on the row.
class ScreenRow
{
public:
    // The index is kept persistent so it follows its row across inserts or moves. After the list
    // is rebuilt, tests fetch the rows again.
    ScreenRow(QAbstractItemView *view, int row)
        : m_view(view)
        , m_index(view->model()->index(row, 0))
    {
    }
    QString text() const { return m_index.data().toString(); }
    // Only a full Qt::Checked state reads as checked.
    bool isChecked() const { return m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    QString serial() const { return m_index.data(ScreenChoiceModel::SerialRole).toString(); }
    QRect rect() const
    {
        // Scrolling first makes visualRect the rectangle on screen. A row scrolled out of view
        // would give a rectangle that a click misses.
        m_view->scrollTo(m_index);
        return m_view->visualRect(m_index);
    }
    // As QAbstractButton::click(): the change a click makes, without the events.
    void click() const { setChecked(!isChecked()); }
    // A click of the mouse on the row.
    void mouseClick() const
    {
        QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, rect().center());
    }
    void setChecked(bool checked) const
    {
        m_view->model()->setData(m_index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // The tick picture of the row, as drawn.
    QImage picture() const
    {
        const QRect row = rect();
        // Grabs a square as high as the row at its left edge, which is where the tick is drawn.
        return m_view->viewport()->grab(QRect(row.topLeft(), QSize(row.height(), row.height()))).toImage();
    }

private:
    QAbstractItemView *m_view;
    QPersistentModelIndex m_index;
};

} // namespace

class SelectionDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void categoryFilter_data();
    void categoryFilter();
    void screenListFollowsCategories_data();
    void screenListFollowsCategories();
    void preselection_data();
    void preselection();
    void allBox();
    void clickRebuildsList();
    void keys_data();
    void keys();
    void boxNumber_data();
    void boxNumber();
    void labels_data();
    void labels();
    void confirmedThroughExec();
    void clickAsItOpens_data();
    void clickAsItOpens();
    void looks();
    void everyBoxShowsItsOwnPicture();
    void rowWidthFollowsLabelAndFont_data();
    void rowWidthFollowsLabelAndFont();
    void choiceAgainListsTodaysScreens();

private:
    std::unique_ptr<ClassBox> make(const QString &preselectedCategories, const QString &preselection, int mode = 0);
    QList<ScreenRow> screenBoxes(ClassBox *box) const;
    QList<QCheckBox *> categoryBoxes(ClassBox *box) const;
    std::unique_ptr<ScreenRow> screenBox(ClassBox *box, const QString &label) const;
    template<typename Box>
    static QStringList texts(const QList<Box> &boxes, bool checkedOnly = false);
    static QPushButton *confirmButton(ClassBox *box);

    std::unique_ptr<QWidget> m_host;
    // Accueil holds s1, s2 and s3, Restaurant s2, s3 and s4, Étages s12 and s2, and Vide nothing.
    // Serials and names pair by position, so s2 is "Hall".
    const QStringList m_categories{"Accueil", "Restaurant", "Étages", "Vide"};
    const QStringList m_members{"s1;s2;s3", "s2;s3;s4", "s12;s2", ""};
    const QStringList m_serials{"s1", "s2", "s3", "s4", "s12"};
    const QStringList m_names{"Entrée", "Hall", "Bar", "Cuisine", "Salle 12"};
};

void SelectionDialogTest::initTestCase()
{
    zoInitWidgetTest();
}

void SelectionDialogTest::init()
{
    m_host.reset(new QWidget);
    m_host->setStyleSheet(classVersion().Style());
    m_host->resize(1280, 720);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void SelectionDialogTest::cleanup()
{
    m_host.reset();
}

std::unique_ptr<ClassBox> SelectionDialogTest::make(const QString &preselectedCategories, const QString &preselection,
                                                    int mode)
{
    // The box is shown, not run with exec(), so tests send keys and clicks straight to it and read
    // text() afterwards.
    auto box = std::make_unique<ClassBox>(m_categories, m_members, preselectedCategories, m_serials, m_names,
                                          preselection, 1280, 720, mode, m_host.get());
    box->show();
    return box;
}

QList<ScreenRow> SelectionDialogTest::screenBoxes(ClassBox *box) const
{
    auto *view = box->findChild<QListView *>(QStringLiteral("zoneEcrans"));
    QList<ScreenRow> rows;
    // There is one row for each model row, "Tous" included.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        rows.append(ScreenRow(view, row));
    return rows;
}

QList<QCheckBox *> SelectionDialogTest::categoryBoxes(ClassBox *box) const
{
    auto *area = box->findChild<QScrollArea *>(QStringLiteral("zoneGroupes"));
    // The tests take this list's order as the order of the categories, with Accueil at 0 and
    // Restaurant at 1.
    return area->widget()->findChildren<QCheckBox *>();
}

std::unique_ptr<ScreenRow> SelectionDialogTest::screenBox(ClassBox *box, const QString &label) const
{
    for (const ScreenRow &row : screenBoxes(box)) {
        if (row.text() == label)
            return std::make_unique<ScreenRow>(row);
    }
    // Null when no row has that label.
    return nullptr;
}

namespace {

// These overloads let texts() take checkbox pointers and ScreenRow values alike.
const QCheckBox &boxOf(QCheckBox *box)
{
    return *box;
}

const ScreenRow &boxOf(const ScreenRow &row)
{
    return row;
}

} // namespace

template<typename Box>
QStringList SelectionDialogTest::texts(const QList<Box> &boxes, bool checkedOnly)
{
    QStringList out;
    for (const Box &box : boxes) {
        // With checkedOnly set, only checked boxes are kept, in list order.
        if (!checkedOnly || boxOf(box).isChecked())
            out.append(boxOf(box).text());
    }
    return out;
}

QPushButton *SelectionDialogTest::confirmButton(ClassBox *box)
{
    return box->findChild<QPushButton *>(QStringLiteral("valider"));
}

void SelectionDialogTest::categoryFilter_data()
{
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("expected");

    const QStringList ab{"A", "B"};
    // The result is the screens common to every checked category. They come in the order of the
    // largest checked category, or of the first one when sizes tie: "s3;s2" and "s4;s2;s3" give s2
    // then s3. Serials match whole, so s1 does not match s12. An empty members entry empties the
    // result, while a category with no entry at all leaves it unchanged.
    QTest::newRow("nothing checked") << ab << QStringList{"s1;s2", "s2"} << QStringList{} << QStringList{};
    QTest::newRow("one category") << ab << QStringList{"s1;s2;s3", "s2"} << QStringList{"A"}
                                  << QStringList{"s1", "s2", "s3"};
    QTest::newRow("common screens in the first's order")
        << ab << QStringList{"s1;s2;s3", "s3;s2;s4"} << QStringList{"A", "B"} << QStringList{"s2", "s3"};
    QTest::newRow("largest category is the base")
        << ab << QStringList{"s3;s2", "s4;s2;s3"} << QStringList{"A", "B"} << QStringList{"s2", "s3"};
    QTest::newRow("s1 is not a member of s12")
        << ab << QStringList{"s1;s2", "s12;s2"} << QStringList{"A", "B"} << QStringList{"s2"};
    QTest::newRow("s12 is not a member of s123")
        << ab << QStringList{"s12;s2", "s123;s2;s9"} << QStringList{"A", "B"} << QStringList{"s2"};
    QTest::newRow("empty members entry") << ab << QStringList{"", "s2"} << QStringList{"A"} << QStringList{};
    QTest::newRow("empty entry empties the intersection")
        << ab << QStringList{"", "s2"} << QStringList{"A", "B"} << QStringList{};
    QTest::newRow("trailing separator adds no blank screen")
        << ab << QStringList{"s1;s2;", "s2"} << QStringList{"A"} << QStringList{"s1", "s2"};
    QTest::newRow("category without members entry")
        << ab << QStringList{"s1;s2"} << QStringList{"A", "B"} << QStringList{"s1", "s2"};
}

void SelectionDialogTest::categoryFilter()
{
    QFETCH(QStringList, categories);
    QFETCH(QStringList, members);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, expected);

    auto box = make(QString(), QString());
    // CategoryFilter works on the lists it is given, not on the box's own data.
    QCOMPARE(box->CategoryFilter(categories, members, checked), expected);
}

void SelectionDialogTest::screenListFollowsCategories_data()
{
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("none") << "" << QStringList{};
    // Accueil alone lists s1 to s3, and adding Restaurant keeps s2 and s3. Étages holds s12, so
    // with Accueil only s2 remains. An empty or unknown category lists nothing, not even "Tous".
    QTest::newRow("Accueil") << "Accueil" << QStringList{"Tous", "Entrée [s1]", "Hall [s2]", "Bar [s3]"};
    QTest::newRow("Accueil and Restaurant") << "Accueil;Restaurant" << QStringList{"Tous", "Hall [s2]", "Bar [s3]"};
    QTest::newRow("Étages holds s12, not s1") << "Accueil;Étages" << QStringList{"Tous", "Hall [s2]"};
    QTest::newRow("empty category") << "Vide" << QStringList{};
    QTest::newRow("unknown name") << "Parking" << QStringList{};
}

void SelectionDialogTest::screenListFollowsCategories()
{
    QFETCH(QString, preselected);
    QFETCH(QStringList, labels);

    auto box = make(preselected, QString());
    QCOMPARE(texts(screenBoxes(box.get())), labels);
    const QStringList expectedChecked =
        preselected.isEmpty() ? QStringList{} : preselected.split(';');
    QStringList checkedCategories = texts(categoryBoxes(box.get()), true);
    for (const QString &name : expectedChecked) {
        if (m_categories.contains(name))
            QVERIFY(checkedCategories.removeOne(name));
    }
    QVERIFY(checkedCategories.isEmpty());
}

void SelectionDialogTest::preselection_data()
{
    QTest::addColumn<QString>("preselection");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("confirmEnabled");

    // With Étages, the rows are s12 then s2, in its members' order. An empty preselection checks
    // them all. A serial must match whole, while a display name or a whole label also matches.
    // With nothing matched, the confirm button stays disabled.
    QTest::newRow("empty checks every screen")
        << "" << QStringList{"Salle 12 [s12]", "Hall [s2]"} << true;
    QTest::newRow("current screen by serial") << "s2" << QStringList{"Hall [s2]"} << true;
    QTest::newRow("current screen s1 does not tick s12") << "s1" << QStringList{} << false;
    QTest::newRow("current screen s12") << "s12" << QStringList{"Salle 12 [s12]"} << true;
    QTest::newRow("by display name") << "Hall" << QStringList{"Hall [s2]"} << true;
    QTest::newRow("by whole label") << "Hall [s2]" << QStringList{"Hall [s2]"} << true;
    QTest::newRow("matches nothing") << "s9" << QStringList{} << false;
}

void SelectionDialogTest::preselection()
{
    QFETCH(QString, preselection);
    QFETCH(QStringList, checked);
    QFETCH(bool, confirmEnabled);

    auto box = make(QStringLiteral("Étages"), preselection);
    const QList<ScreenRow> boxes = screenBoxes(box.get());
    // mid(1) skips the "Tous" row.
    QCOMPARE(texts(boxes.mid(1), true), checked);
    QCOMPARE(confirmButton(box.get())->isEnabled(), confirmEnabled);
}

void SelectionDialogTest::allBox()
{
    // Clicks of the mouse, once the form is open long enough to take them.
    const int before = QApplication::doubleClickInterval();
    auto restore = qScopeGuard([before] { QApplication::setDoubleClickInterval(before); });
    // With an interval of 0, no click counts as the second click of a double click; clickAsItOpens
    // shows such a click is ignored.
    QApplication::setDoubleClickInterval(0);
    // s9 matches nothing, so the form opens with nothing checked and confirm disabled.
    auto box = make(QStringLiteral("Accueil"), QStringLiteral("s9"));
    QList<ScreenRow> boxes = screenBoxes(box.get());
    QCOMPARE(boxes.first().text(), QStringLiteral("Tous"));
    QVERIFY(!confirmButton(box.get())->isEnabled());

    // Clicking "Tous" checks every row, itself included.
    boxes.first().mouseClick();
    QCOMPARE(texts(boxes, true), texts(boxes));
    QVERIFY(confirmButton(box.get())->isEnabled());

    // Unchecking one screen leaves "Tous" alone.
    boxes.at(2).mouseClick();
    QVERIFY(!boxes.at(2).isChecked());
    QVERIFY(boxes.first().isChecked());
    QVERIFY(confirmButton(box.get())->isEnabled());

    boxes.first().mouseClick();
    QCOMPARE(texts(boxes, true), QStringList{});
    QVERIFY(!confirmButton(box.get())->isEnabled());
}

void SelectionDialogTest::clickRebuildsList()
{
    auto box = make(QStringLiteral("Accueil"), QStringLiteral("s3"));
    const QList<QCheckBox *> categories = categoryBoxes(box.get());
    QCheckBox *accueil = categories.at(0);
    QCheckBox *restaurant = categories.at(1);

    screenBox(box.get(), QStringLiteral("Hall [s2]"))->click();
    // Checking a category rebuilds the list: the hand-checked Hall is lost, and the s3
    // preselection is applied again.
    restaurant->click();
    // Rebuilt: hand-made choices are gone, the preselection is applied again.
    QCOMPARE(texts(screenBoxes(box.get())), (QStringList{"Tous", "Hall [s2]", "Bar [s3]"}));
    QCOMPARE(texts(screenBoxes(box.get()), true), QStringList{"Bar [s3]"});
    QVERIFY(confirmButton(box.get())->isEnabled());

    // An empty list cannot be confirmed with the button, only with Return.
    accueil->click();
    restaurant->click();
    QCOMPARE(screenBoxes(box.get()).size(), 0);
    QVERIFY(!confirmButton(box.get())->isEnabled());
    // Return still confirms, giving 0 and an empty choice.
    QTest::keyClick(box.get(), Qt::Key_Return);
    QVERIFY(box->isHidden());
    QCOMPARE(box->text(), 0);
    QCOMPARE(box->BoxNumber(), QStringList());
}

void SelectionDialogTest::keys_data()
{
    QTest::addColumn<QString>("preselection");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("expected");

    QTest::newRow("Return with a screen checked") << "s2" << int(Qt::Key_Return) << true << 0;
    QTest::newRow("Enter with a screen checked") << "s2" << int(Qt::Key_Enter) << true << 0;
    // Return and Enter close with 0 even while the confirm button is disabled.
    QTest::newRow("Return while confirm is disabled") << "s9" << int(Qt::Key_Return) << true << 0;
    QTest::newRow("Enter while confirm is disabled") << "s9" << int(Qt::Key_Enter) << true << 0;
    QTest::newRow("Escape") << "s2" << int(Qt::Key_Escape) << true << 1;
    QTest::newRow("Escape while confirm is disabled") << "s9" << int(Qt::Key_Escape) << true << 1;
}

void SelectionDialogTest::keys()
{
    QFETCH(QString, preselection);
    QFETCH(int, key);
    QFETCH(bool, closes);
    QFETCH(int, expected);

    auto box = make(QStringLiteral("Accueil"), preselection);
    QTest::keyClick(box.get(), Qt::Key(key));
    QCOMPARE(box->isHidden(), closes);
    QCOMPARE(box->text(), expected);
}

void SelectionDialogTest::boxNumber_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("click");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("screens, one checked") << 0 << QStringList{"Bar [s3]"} << QStringList{"s3"};
    // Clicking "Tous" checks s1 to s3, and BoxNumber() gives their serials without "Tous". In mode
    // 1 it gives the checked categories: Accueil, which is preselected, plus those clicked.
    // Clicking Accueil unchecks it and leaves none.
    QTest::newRow("screens, all without Tous") << 0 << QStringList{"Tous"} << QStringList{"s1", "s2", "s3"};
    QTest::newRow("screens, none") << 0 << QStringList{} << QStringList{};
    QTest::newRow("categories") << 1 << QStringList{"Restaurant", "Vide"}
                                << QStringList{"Accueil", "Restaurant", "Vide"};
    QTest::newRow("categories, none") << 1 << QStringList{"Accueil"} << QStringList{};
}

void SelectionDialogTest::boxNumber()
{
    QFETCH(int, mode);
    QFETCH(QStringList, click);
    QFETCH(QStringList, expected);

    auto box = make(QStringLiteral("Accueil"), QStringLiteral("s9"), mode);
    if (mode == 1) {
        // Mode 1 hides the screen list and enables confirm even with nothing checked.
        QVERIFY(box->findChild<QListView *>(QStringLiteral("zoneEcrans"))->isHidden());
        QVERIFY(confirmButton(box.get())->isEnabled());
    }
    for (const QString &label : click) {
        QCheckBox *check = nullptr;
        for (QCheckBox *candidate : categoryBoxes(box.get()))
            check = candidate->text() == label ? candidate : check;
        const std::unique_ptr<ScreenRow> row = screenBox(box.get(), label);
        QVERIFY2(check || row, qPrintable(label));
        if (check)
            check->click();
        else
            row->click();
    }
    QCOMPARE(box->BoxNumber(), expected);
    if (mode == 1)
        QVERIFY(confirmButton(box.get())->isEnabled());
}

void SelectionDialogTest::labels_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("label");

    QTest::newRow("known screen") << "s2" << "Hall [s2]";
    // A serial that is unknown, or that has no name at its position (s5 is sixth while there are
    // only five names), gets an empty name before the brackets.
    QTest::newRow("unknown serial") << "s9" << " [s9]";
    QTest::newRow("serial without a name") << "s5" << " [s5]";
}

void SelectionDialogTest::labels()
{
    QFETCH(QString, serial);
    QFETCH(QString, label);

    auto box = make(QString(), QString());
    const QStringList serials = m_serials + QStringList{"s5"};
    QCOMPARE(box->transPlayerToName(serial, serials, m_names), label);
    // transNameToPlayer reads back the serial that transPlayerToName put in the brackets.
    QCOMPARE(box->transNameToPlayer(label), serial);
    QCOMPARE(box->transNameToPlayer(QStringLiteral("Accueil [12345]")), QStringLiteral("12345"));
    // A name with brackets of its own keeps the serial readable.
    QCOMPARE(box->transNameToPlayer(QStringLiteral("Salle [B] [s7]")), QStringLiteral("s7"));
}

void SelectionDialogTest::confirmedThroughExec()
{
    // A name with '&' shows as typed and comes back unchanged.
    const QStringList categories{"Ventes & Marketing"};
    const QStringList members{"s1;s2"};

    ModalAnswerer answerer;
    // Runs while exec() is up: it checks Hall, then confirms with the button.
    answerer.answer([](QDialog *d) {
        auto *view = d->findChild<QListView *>(QStringLiteral("zoneEcrans"));
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const ScreenRow screen(view, row);
            if (screen.text() == QLatin1String("Hall [s2]"))
                screen.click();
        }
        d->findChild<QPushButton *>(QStringLiteral("valider"))->click();
    });
    auto *box = new ClassBox(categories, members, QStringLiteral("Ventes & Marketing"), m_serials, m_names,
                             QStringLiteral("s1"), 1280, 720, 0, m_host.get());
    // The '&' is doubled in the checkbox text so that it shows as typed and does not mark a
    // shortcut.
    QCOMPARE(texts(categoryBoxes(box)), QStringList{"Ventes && Marketing"});
    box->exec();
    QVERIFY(answerer.done());
    QCOMPARE(box->text(), 0);
    // The s1 preselection plus the clicked s2.
    QCOMPARE(box->BoxNumber(), (QStringList{"s1", "s2"}));
    delete box;

    // Category mode hands the names back without the display escaping.
    ClassBox groups(categories, members, QStringLiteral("Ventes & Marketing"), m_serials, m_names, QString(), 1280,
                    720, 1, m_host.get());
    // Mode 1 returns the names as given, not the escaped display text.
    QCOMPARE(groups.BoxNumber(), categories);
}

void SelectionDialogTest::clickAsItOpens_data()
{
    QTest::addColumn<int>("interval"); // double-click interval, ms
    QTest::addColumn<bool>("answers");
    // The form opens under the pointer of the double click that asked for it.
    QTest::newRow("second click of a double click answered the form") << 600000 << false;
    QTest::newRow("click after the double-click interval") << 0 << true;
}

void SelectionDialogTest::clickAsItOpens()
{
    QFETCH(int, interval);
    QFETCH(bool, answers);
    const int before = QApplication::doubleClickInterval();
    auto restore = qScopeGuard([before] { QApplication::setDoubleClickInterval(before); });
    QApplication::setDoubleClickInterval(interval);
    auto box = make(QStringLiteral("Accueil"), QStringLiteral("s2"));
    const std::unique_ptr<ScreenRow> bar = screenBox(box.get(), QStringLiteral("Bar [s3]"));
    QVERIFY(bar && !bar->isChecked());
    bar->mouseClick();
    QCOMPARE(bar->isChecked(), answers);
    QTest::mouseClick(confirmButton(box.get()), Qt::LeftButton);
    QCOMPARE(box->isHidden(), answers);
    QCOMPARE(box->text(), answers ? 0 : 1);
    // Keys are no clicks: Escape still answers at once.
    if (!answers) {
        QTest::keyClick(box.get(), Qt::Key_Escape);
        QVERIFY(box->isHidden());
    }
}

void SelectionDialogTest::looks()
{
    {
        // The inner scope destroys the mode-1 box before the mode-0 one is made, so each
        // screenshot shows one box alone.
        auto box = make(QStringLiteral("Accueil;Restaurant"), QStringLiteral("s2"), 1);
        QCoreApplication::processEvents();
        QVERIFY(saveScreenshot(box.get(), QStringLiteral("selection-single.png")));
    }
    auto box = make(QStringLiteral("Accueil"), QStringLiteral("s2"), 0);
    QCoreApplication::processEvents();
    QVERIFY(saveScreenshot(box.get(), QStringLiteral("selection-multi.png")));
}

// The pictures come from style sheets set once on the two frames: "Tous",
// the screens and the categories keep their own, checked or not.
void SelectionDialogTest::everyBoxShowsItsOwnPicture()
{
    auto box = make(QStringLiteral("Accueil"), QStringLiteral("s2"), 0);
    QCoreApplication::processEvents();
    const auto picture = [](QCheckBox *check) {
        const int side = check->height();
        return check->grab(QRect(0, 0, side, side)).toImage();
    };
    const QList<ScreenRow> screens = screenBoxes(box.get());
    QCOMPARE(texts(screens), (QStringList{"Tous", "Entrée [s1]", "Hall [s2]", "Bar [s3]"}));
    QVERIFY(!screens.at(0).isChecked() && !screens.at(1).isChecked() && screens.at(2).isChecked());
    // Unchecked screen rows share one picture. "Tous" has its own picture even when unchecked, and
    // a checked row has another.
    QCOMPARE(screens.at(3).picture(), screens.at(1).picture());
    QVERIFY(screens.at(0).picture() != screens.at(1).picture());
    QVERIFY(screens.at(2).picture() != screens.at(1).picture());

    const QList<QCheckBox *> categories = categoryBoxes(box.get());
    QVERIFY(categories.at(0)->isChecked() && !categories.at(1)->isChecked());
    QVERIFY(picture(categories.at(0)) != picture(categories.at(1)));
    // Both pictures are scaled to 75x75 first, since a checkbox and a row need not be the same
    // height.
    QVERIFY(picture(categories.at(1)).scaled(75, 75) != screens.at(1).picture().scaled(75, 75));
    screens.at(1).setChecked(true);
    // Once row 1 is checked, its picture matches the checked Hall row, so the picture follows the
    // state.
    QCOMPARE(screens.at(1).picture(), screens.at(2).picture());
}

void SelectionDialogTest::rowWidthFollowsLabelAndFont_data()
{
    QTest::addColumn<int>("firstSize");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<int>("secondSize");
    QTest::addColumn<QString>("secondLabel");
    QTest::newRow("same label in a larger font") << 15 << "Hall [s2]" << 30 << "Hall [s2]";
    QTest::newRow("same label in a smaller font") << 30 << "Hall [s2]" << 12 << "Hall [s2]";
    QTest::newRow("screen renamed between two choices") << 15 << "Hall [s2]" << 15 << "Grand hall d'entrée [s2]";
}

// A row is as wide as its label in the view's font, whatever a choice
// before it measured.
void SelectionDialogTest::rowWidthFollowsLabelAndFont()
{
    QFETCH(int, firstSize);
    QFETCH(QString, firstLabel);
    QFETCH(int, secondSize);
    QFETCH(QString, secondLabel);
    const auto rowWidth = [](int pointSize, const QString &label) {
        ScreenChoiceDelegate delegate;
        QStandardItemModel model;
        model.appendRow(new QStandardItem(label));
        QStyleOptionViewItem option;
        option.font = QFont(QStringLiteral("DejaVu Sans"), pointSize);
        option.fontMetrics = QFontMetrics(option.font);
        // Gives the room the delegate adds beyond the label's advance. The rows expect it not to
        // change with font or label, which a width kept from an earlier call would break.
        return delegate.sizeHint(option, model.index(0, 0)).width() - option.fontMetrics.horizontalAdvance(label);
    };
    const int firstExtra = rowWidth(firstSize, firstLabel);
    QCOMPARE(rowWidth(secondSize, secondLabel), firstExtra);
}

// The choice asked for again lists the screens of that moment: one added,
// one gone since the first.
void SelectionDialogTest::choiceAgainListsTodaysScreens()
{
    // A first box is made and destroyed. The second one has s5 added and s2 gone, and must list
    // only its own screens.
    make(QStringLiteral("Accueil"), QString(), 0).reset();
    ClassBox again({"Accueil"}, {"s1;s3;s5"}, QStringLiteral("Accueil"), {"s1", "s3", "s5"},
                   {"Entrée", "Bar", "Terrasse"}, QString(), 1280, 720, 0, m_host.get());
    again.show();
    const QList<ScreenRow> screens = screenBoxes(&again);
    QCOMPARE(texts(screens), (QStringList{"Tous", "Entrée [s1]", "Bar [s3]", "Terrasse [s5]"}));
}

QTEST_MAIN(SelectionDialogTest)
#include "tst_selectiondialog.moc"
