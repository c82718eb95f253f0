#include "ContrastRatio.h"
#include "PagesFixture.h"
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
Q_DECLARE_METATYPE(PageMaker)

// Every drop-down list of the settings pages, for every kind a page offers:
// its open popup shows its entries.
class ComboPopupsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void popupsShowTheirEntries_data();
    void popupsShowTheirEntries();

private:
    // Contrast of the entries drawn in the open popup against its ground
    // (1 for a blank popup).
    static double popupContrast(QComboBox *combo);

    std::unique_ptr<PagesFixture> m_fx;
};

void ComboPopupsTest::initTestCase()
{
    zoInitWidgetTest();
    m_fx.reset(new PagesFixture);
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
    if (!popup || !popup->isVisible() || !view->isVisible())
        return 1.0;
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
    QTest::newRow("publication page") << PageMaker([] { return new classReseaux; }) << -1;
}

void ComboPopupsTest::popupsShowTheirEntries()
{
    QFETCH(PageMaker, make);
    QFETCH(int, poster);
    std::unique_ptr<QWidget> page(make());
    // The top window's style sheet, which the pages inherit there.
    page->setStyleSheet(classVersion().Style());
    page->resize(1280, 800);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QMetaObject::invokeMethod(page.get(), "slotResize", Q_ARG(int, 1280), Q_ARG(int, 800), Q_ARG(int, 0));
    if (poster >= 0)
        QMetaObject::invokeMethod(page.get(), "slotUpdateWidget", Q_ARG(int, poster));
    else
        QMetaObject::invokeMethod(page.get(), "slotUpdateReseaux", Q_ARG(QString, "demo"), Q_ARG(QString, "ZB-1001"));

    auto *kinds = page->findChild<QComboBox *>("kindList");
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
            combo->hidePopup();
            QTRY_VERIFY(!combo->view()->parentWidget()->isVisible());
            QVERIFY2(contrast >= 4.5, qPrintable(where + QStringLiteral(": entries at a contrast of %1").arg(contrast)));
            ++checked;
        }
    }
    QVERIFY(checked > kindCount - 1);
}

QTEST_MAIN(ComboPopupsTest)
#include "tst_combopopups.moc"
