#include "AnimationStackedWidget.h"
#include "DemoWindow.h"
#include "ModalAnswerer.h"
#include "PosterPanel.h"
#include "ZoManager.h"
#include "ZoScreenshot.h"
#include "classPrincipal.h"

#include <QCryptographicHash>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The demo account in local mode on a real X server: a screen is chosen, a
// poster added, given a picture and an opacity typed on the keypad, and the
// box's poster list file says so. Leaves posters-panel.png.
class TestPostersXvfb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newPosterGetsPictureAndOpacity();
    void mediaListsShareOneGround();

private:
    QString paramtool(const QString &key) const;
    QToolButton *button(const QString &text) const { return m_demo.panelButton(text, false); }
    void click(QListWidget *list, const QString &row);

    DemoWindow m_demo;
    ZoManager *m_window = nullptr;
};

void TestPostersXvfb::initTestCase()
{
    QVERIFY(m_demo.prepare());
}

QString TestPostersXvfb::paramtool(const QString &key) const
{
    QProcess tool;
    tool.start(qEnvironmentVariable("ZO_BIN_DIR") + QStringLiteral("/paramtool"),
               {QStringLiteral("get"), m_demo.work() + QStringLiteral("/DATA/PLAYER.orvex"), key});
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

void TestPostersXvfb::click(QListWidget *list, const QString &row)
{
    const QList<QListWidgetItem *> items = list->findItems(row, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(row));
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

void TestPostersXvfb::newPosterGetsPictureAndOpacity()
{
    QVERIFY(m_demo.showFirstScreen());
    m_window = m_demo.window();
    classPrincipal *panel = m_window->panel();
    auto *posters = panel->findChild<QListWidget *>(QStringLiteral("posterList"));
    PosterPanel *p = panel->posterPanel();

    QToolButton *add = button(QStringLiteral("Ajouter"));
    QTRY_VERIFY(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_COMPARE(posters->count(), 4);
    QCOMPARE(posters->currentRow(), 3);
    QTRY_VERIFY(!p->selectionPending());

    click(p->imageList(), QStringLiteral("bienvenue.jpg"));
    QTRY_COMPARE(p->imageList()->currentItem()->text(), QStringLiteral("bienvenue.jpg"));
    QVERIFY(!p->opacityButton()->isHidden());

    ModalAnswerer answerer;
    answerer.grabAs(QStringLiteral("posters-opacity-keypad.png")).enterText(QStringLiteral("50"));
    QTest::mouseClick(p->opacityButton(), Qt::LeftButton);
    QVERIFY(answerer.waitUntilDone());
    QVERIFY2(answerer.done(), qPrintable(answerer.errors().join(QLatin1Char('\n'))));
    QCOMPARE(p->opacityButton()->text(), QStringLiteral("50%"));

    const QStringList opacity = paramtool(QStringLiteral("SLIDEOPACITY")).split(QLatin1Char('|'));
    QCOMPARE(opacity, (QStringList{"100", "100", "100", "50"}));
    QCOMPARE(paramtool(QStringLiteral("SLIDENAMEIMAGE")).split(QLatin1Char('|')).value(3),
             QStringLiteral("IMAGE/bienvenue.jpg"));
    QFile picture(m_demo.work() + QStringLiteral("/IMAGE/bienvenue.jpg"));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(paramtool(QStringLiteral("SLIDENAMEIMAGECHK")).split(QLatin1Char('|')).value(3),
             QString::fromLatin1(QCryptographicHash::hash(picture.readAll(), QCryptographicHash::Md5).toHex().toUpper()));
    QCOMPARE(paramtool(QStringLiteral("NOMAFFICHE")).split(QLatin1Char('|')).value(3), QStringLiteral("Affiche n°4"));
}

// The pointer, left where the X server put it, lay over the video list: lit
// as a list under the pointer is, it alone showed a light, see-through ground
// beside the black ones of the images and texts in the panel's grab. Resting
// on a caption, the three lists are drawn alike.
void TestPostersXvfb::mediaListsShareOneGround()
{
    PosterPanel *p = m_window->panel()->posterPanel();
    const QList<QListWidget *> lists{p->imageList(), p->videoList(), p->textList()};
    QLabel *caption = nullptr;
    for (QLabel *l : m_window->panel()->findChildren<QLabel *>()) {
        if (l->text() == QStringLiteral("VIDEOS") && l->isVisible())
            caption = l;
    }
    QVERIFY(caption);
    QCursor::setPos(caption->mapToGlobal(caption->rect().center()));
    QTRY_VERIFY(caption->underMouse());
    for (QListWidget *list : lists)
        QTRY_VERIFY2(!list->underMouse(), qPrintable(list->objectName()));
    QTest::qWait(500);

    // The mean colour of each list's lower quarter, below its rows.
    const QImage shot = m_window->grab().toImage();
    QList<QColor> grounds;
    for (QListWidget *list : lists) {
        const QRect view(list->viewport()->mapTo(m_window, QPoint(0, 0)), list->viewport()->size());
        const QRect strip = view.adjusted(0, view.height() * 3 / 4, 0, 0);
        QVERIFY2(!list->itemAt(list->viewport()->mapFrom(m_window, strip.topLeft())), qPrintable(list->objectName()));
        qint64 r = 0, g = 0, b = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QRgb c = shot.pixel(x, y);
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
        }
        const qint64 n = qint64(strip.width()) * strip.height();
        grounds << QColor(int(r / n), int(g / n), int(b / n));
    }
    // The window's own ground shades a little from one list to the next.
    for (const QColor &c : grounds) {
        const QColor &first = grounds.first();
        QVERIFY2(qAbs(c.red() - first.red()) <= 8 && qAbs(c.green() - first.green()) <= 8
                     && qAbs(c.blue() - first.blue()) <= 8,
                 qPrintable(QStringLiteral("%1 against %2").arg(c.name(), first.name())));
    }
    QVERIFY(saveScreenshot(m_window, QStringLiteral("posters-panel.png")));
}

QTEST_MAIN(TestPostersXvfb)
#include "tst_posters_xvfb.moc"
