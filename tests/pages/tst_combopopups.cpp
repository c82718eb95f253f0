/*
 * Opens every drop-down list of a page built by a PageMaker and checks what its popup draws.
 * showPage styles the page with the top window's style sheet, resizes it and calls its slots by
 * name, so any widget type can be passed. popupsShowTheirEntries steps through each entry of
 * kindList, where a page has one, and requires every visible list's popup to reach a text contrast
 * of 4.5. everyEntryWhole, at three desk sizes, uses cutEntries to report entries that are elided,
 * reach below the viewport or lack contrast, and saves a screenshot of each popup.
 */
#include "ContrastRatio.h"
#include "PagesFixture.h"
#include "TextEditSimple.h"
#include "ZoScreenshot.h"
#include "classReseaux.h"
#include "classTactile.h"
#include "classVersion.h"
#include "classWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest>

#include <functional>
#include <memory>

using PageMaker = std::function<QWidget *()>;
// Lets a std::function be used as a QTest data column.
Q_DECLARE_METATYPE(PageMaker)

// Every drop-down list of the settings pages and of the text editor, for
// every kind a page offers: its open popup shows its entries, each whole, at
// every size of window a desk has.
class ComboPopupsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void popupsShowTheirEntries_data();
    void popupsShowTheirEntries();
    void everyEntryWhole_data();
    void everyEntryWhole();

private:
    // The page `make` gives, styled as in the window and laid out at `size`,
    // the poster `poster` shown (-1: the publication page's box).
    static QWidget *showPage(const PageMaker &make, int poster, const QSize &size);
    // The entries of the open popup of `combo` that do not show whole.
    static QStringList cutEntries(QComboBox *combo);

    // Contrast of the entries drawn in the open popup against its ground
    // (1 for a blank popup).
    static double popupContrast(QComboBox *combo);

    // Made once in initTestCase and shared by every row, so all pages read the same three posters.
    std::unique_ptr<PagesFixture> m_fx;
};

void ComboPopupsTest::initTestCase()
{
    zoInitWidgetTest();
    Q_INIT_RESOURCE(qml);
    m_fx.reset(new PagesFixture);
    // Poster 0 is plain, poster 1 an RSS widget and poster 2 a weather widget, the numbers the
    // data rows use.
    QVERIFY(m_fx->writePlayer({{"SLIDETYPE", "|WIDGETRSS|WIDGETMETEO"},
                               {"SLIDENAMEIMAGE", "||"},
                               {"NOMAFFICHE", "Accueil|Nouvelles|Météo"},
                               {"WIDGETMETEOZIP", "||34000"},
                               {"WIDGETMETEOLANGUE", "||fr"},
                               {"WEBAPPURL", "https://carte.example.fr/table"},
                               {"WEBAPPTIMEOUT", "45000"},
                               {"NETWORK", "SiteWeb|Facebook"},
                               {"WEBSITE", "2"},
                               {"LINKSITE", ""}}));
}

double ComboPopupsTest::popupContrast(QComboBox *combo)
{
    QAbstractItemView *view = combo->view();
    QWidget *popup = view->parentWidget();
    // A closed popup counts as blank, so its contrast check fails.
    if (!popup || !popup->isVisible() || !view->isVisible())
        return 1.0;
    // The grab is inset 2 px on each side so the popup's frame is left out of the measure.
    const QImage shot = popup->grab(view->geometry().adjusted(2, 2, -2, -2)).toImage();
    return ContrastRatio::text(shot, shot.rect());
}

void ComboPopupsTest::popupsShowTheirEntries_data()
{
    QTest::addColumn<PageMaker>("make");
    QTest::addColumn<int>("poster");
    QTest::newRow("widget page: preset and language lists opened blank after a change of kind")
        << PageMaker([] { return new classWidget; }) << 1;
    QTest::newRow("touch page") << PageMaker([] { return new classTactile; }) << 0;
    // A poster of -1 fills the publication page through slotUpdateReseaux instead of
    // slotUpdateWidget.
    QTest::newRow("publication page") << PageMaker([] { return new classReseaux; }) << -1;
}

void ComboPopupsTest::popupsShowTheirEntries()
{
    QFETCH(PageMaker, make);
    QFETCH(int, poster);
    std::unique_ptr<QWidget> page(showPage(make, poster, QSize(1280, 800)));
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));

    auto *kinds = page->findChild<QComboBox *>("kindList");
    // A page without kindList runs the loop once, as it is.
    const int kindCount = kinds ? kinds->count() : 1;
    int checked = 0;
    for (int k = 0; k < kindCount; ++k) {
        if (kinds)
            kinds->setCurrentIndex(k);
        for (QComboBox *combo : page->findChildren<QComboBox *>()) {
            if (!combo->isVisible() || combo->count() == 0)
                continue;
            combo->showPopup();
            QTRY_VERIFY(combo->view()->parentWidget()->isVisible());
            const double contrast = popupContrast(combo);
            const QString where = QStringLiteral("%1 / list of \"%2\"")
                                      .arg(kinds ? kinds->currentText() : QStringLiteral("-"), combo->itemText(0));
            // The popup is closed before the contrast is checked, so a failing row does not leave
            // it open.
            combo->hidePopup();
            QTRY_VERIFY(!combo->view()->parentWidget()->isVisible());
            QVERIFY2(contrast >= 4.5, qPrintable(where + QStringLiteral(": entries at a contrast of %1").arg(contrast)));
            ++checked;
        }
    }
    // At least as many popups must be checked as there are kinds.
    QVERIFY(checked > kindCount - 1);
}

QWidget *ComboPopupsTest::showPage(const PageMaker &make, int poster, const QSize &size)
{
    QWidget *page = make();
    // The top window's style sheet, which the pages inherit there.
    page->setStyleSheet(classVersion().Style());
    page->resize(size);
    page->show();
    // Called by name because the page is only known as a QWidget; on a page without the slot,
    // invokeMethod returns false and nothing happens.
    QMetaObject::invokeMethod(page, "slotResize", Q_ARG(int, size.width()), Q_ARG(int, size.height()), Q_ARG(int, 0));
    // A poster of -2, used for the text editor, calls neither slot.
    if (poster >= 0)
        QMetaObject::invokeMethod(page, "slotUpdateWidget", Q_ARG(int, poster));
    else if (poster == -1)
        QMetaObject::invokeMethod(page, "slotUpdateReseaux", Q_ARG(QString, "demo"), Q_ARG(QString, "ZB-1001"));
    return page;
}

QStringList ComboPopupsTest::cutEntries(QComboBox *combo)
{
    QAbstractItemView *view = combo->view();
    QWidget *popup = view->parentWidget();
    // Each entry as the list draws it: its place and the left part of it
    // (the right edge holds the frame).
    const auto drawn = [view, combo](int row, QRect *place) {
        const QModelIndex index = combo->model()->index(row, combo->modelColumn());
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        // The kept width is the visible part less 8 px, at least 1. For example, a row at x 0 that
        // is 300 wide, in a 280 px viewport, keeps 272 px.
        const QRect left(rect.topLeft(), QSize(qMax(1, qMin(rect.width(), view->viewport()->width() - rect.x()) - 8),
                                               rect.height()));
        if (place)
            *place = rect;
        return view->viewport()->grab(left).toImage();
    };
    QList<QImage> shown;
    QList<QRect> places;
    for (int row = 0; row < combo->count(); ++row) {
        QRect place;
        shown << drawn(row, &place);
        places << place;
    }
    // The same list with all the room its entries could want: an entry cut
    // at its width is drawn otherwise there.
    const QSize size = popup->size();
    // The popup is widened by 2000 px and laid out again before each entry is drawn a second time.
    // Each copy is cropped to the first grab's size, so an entry that was not cut compares equal.
    popup->resize(size.width() + 2000, size.height());
    QCoreApplication::processEvents();
    QList<QImage> roomy;
    for (int row = 0; row < combo->count(); ++row)
        roomy << drawn(row, nullptr).copy(QRect(QPoint(0, 0), shown.at(row).size()));
    popup->resize(size);
    QCoreApplication::processEvents();

    QStringList cut;
    const QRect viewport = view->viewport()->rect();
    for (int row = 0; row < combo->count(); ++row) {
        const QRect rect = places.at(row);
        const QImage &painted = shown.at(row);
        // Differing pixels mean the narrower popup drew the entry differently, so it counts as
        // elided.
        const bool elided = painted != roomy.at(row);
        const double contrast = painted.isNull() ? 1.0 : ContrastRatio::text(painted, painted.rect());
        // The highlighted entry is drawn on the highlight.
        const double least = row == combo->currentIndex() ? 3.0 : 4.5;
        // An entry is reported when the popup has closed, when it is elided, when its bottom
        // passes the viewport's by more than 1 px, or when its contrast is below the threshold.
        if (!popup->isVisible() || elided || rect.bottom() > viewport.bottom() + 1 || contrast < least) {
            cut << QStringLiteral("\"%1\" (%2,%3 %4x%5 in %6x%7%8, contrast %9)")
                       .arg(combo->itemText(row)).arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())
                       .arg(viewport.width()).arg(viewport.height())
                       .arg(elided ? QStringLiteral(", cut") : QString()).arg(contrast);
        }
    }
    return cut;
}

void ComboPopupsTest::everyEntryWhole_data()
{
    QTest::addColumn<PageMaker>("make");
    QTest::addColumn<int>("poster");
    QTest::addColumn<QSize>("size");
    const PageMaker editor([] { return new TextEditSimple; });
    const PageMaker widgets([] { return new classWidget; });
    // Each of three desk sizes gets three rows: the editor (-2, no slot), the weather poster 2 and
    // the RSS poster 1.
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        const int w = size.width();
        const int h = size.height();
        QTest::addRow("text editor: sizes 20 to 200 blank or cut at %dx%d", w, h) << editor << -2 << size;
        QTest::addRow("weather poster: country names cut at %dx%d", w, h) << widgets << 2 << size;
        QTest::addRow("RSS poster: preset names cut at %dx%d", w, h) << widgets << 1 << size;
    }
}

void ComboPopupsTest::everyEntryWhole()
{
    QFETCH(PageMaker, make);
    QFETCH(int, poster);
    QFETCH(QSize, size);
    std::unique_ptr<QWidget> page(showPage(make, poster, size));
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    int checked = 0;
    for (QComboBox *combo : page->findChildren<QComboBox *>()) {
        if (!combo->isVisible() || combo->count() == 0)
            continue;
        combo->showPopup();
        QTRY_VERIFY(combo->view()->parentWidget()->isVisible());
        const QStringList cut = cutEntries(combo);
        // The screenshot is named by the list's object name, or by its first entry when it has
        // none, followed by the size.
        QVERIFY(saveScreenshot(combo->view()->parentWidget(),
                               QStringLiteral("popup-%1-%2x%3.png")
                                   .arg(combo->objectName().isEmpty() ? combo->itemText(0) : combo->objectName())
                                   .arg(size.width()).arg(size.height())));
        combo->hidePopup();
        QTRY_VERIFY(!combo->view()->parentWidget()->isVisible());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        ++checked;
    }
    // At least one visible list must have been checked.
    QVERIFY(checked > 0);
}

QTEST_MAIN(ComboPopupsTest)
#include "tst_combopopups.moc"
