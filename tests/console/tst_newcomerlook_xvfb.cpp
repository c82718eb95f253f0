#include "AnimationStackedWidget.h"
#include "ClassMedia.h"
#include "ConsoleFixture.h"
#include "ContrastRatio.h"
#include "DemoWindow.h"
#include "ModalAnswerer.h"
#include "QtTranslations.h"
#include "TextEditSimple.h"
#include "TextFormatBar.h"
#include "ZoManager.h"
#include "ZoPlayer.h"
#include "InfoValueEdit.h"
#include "LoginSequence.h"
#include "MediaCatchUp.h"
#include "MediaCatchUpBar.h"
#include "PageCodes.h"
#include "ZoScreenshot.h"
#include "classInfo.h"
#include "classPrincipal.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <cmath>

// The demo account at the screen sizes of a newcomer's laptop: the text
// editor's poster area under its tool bar, the information page's values
// from their start, the preview's date picker readable. Leaves
// newcomer-{editor,info,calendar}-<size>.png, newcomer-media-offer-<size>.png
// (the media page after a cancelled download) and quit.png (the quit
// question over the panel).
class TestNewcomerLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void openerHighlightedAfterItsPageClosed();
    void quitQuestionOverThePanel();
    // Last: the files it cancels stay offered until the next login.
    void cancelledDownloadOfferWhole_data();
    void cancelledDownloadOfferWhole();

private:
    QToolButton *panelButton(const QString &text) const;
    void fillScreenOf(const QSize &size);
    void open(const QString &buttonText, QWidget *page);
    void back();
    void editor(const QString &suffix);
    void information(const QString &suffix);
    void calendar(const QString &suffix);

    DemoWindow m_demo;
    ZoManager *m_window = nullptr;
};

void TestNewcomerLook::initTestCase()
{
    QVERIFY(m_demo.prepare());
    // Qt's own buttons in French, as the program installs them.
    QVERIFY2(QtTranslations::install(qApp), qPrintable(QtTranslations::file()));
    // The demo's boxes report the list they run as they start, as
    // scripts/run starts them.
    QCOMPARE(QProcess::execute(qEnvironmentVariable("ZO_BIN_DIR") + "/zoboxsim",
                               {m_demo.work() + "/server/zolink/zobox", "--once"}),
             0);
    QVERIFY(m_demo.showFirstScreen());
    m_window = m_demo.window();
}

QToolButton *TestNewcomerLook::panelButton(const QString &text) const
{
    for (QToolButton *b : m_window->panel()->findChildren<QToolButton *>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

// The window as on a laptop whose screen it fills: in the lower right corner
// of the larger test screen, its right and bottom edges are the screen's, so
// a pop-up near them is kept on screen as it would be there.
void TestNewcomerLook::fillScreenOf(const QSize &size)
{
    const QRect screen = m_window->screen()->availableGeometry();
    QVERIFY2(screen.width() >= size.width() && screen.height() >= size.height(),
             qPrintable(QStringLiteral("screen %1x%2").arg(screen.width()).arg(screen.height())));
    const QRect placed(screen.bottomRight() - QPoint(size.width() - 1, size.height() - 1), size);
    m_window->setGeometry(placed);
    QTRY_COMPARE(m_window->geometry(), placed);
}

void TestNewcomerLook::open(const QString &buttonText, QWidget *page)
{
    QToolButton *b = panelButton(buttonText);
    QVERIFY2(b, qPrintable(buttonText));
    QTRY_VERIFY(b->isEnabled());
    AnimationStackedWidget *stack = m_window->stack();
    QTRY_VERIFY(stack->currentIndex() == 0 && !stack->isSliding());
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_COMPARE(stack->currentWidget(), page);
    QTRY_VERIFY(!stack->isSliding());
    QTest::qWait(300);
}

void TestNewcomerLook::back()
{
    QTRY_COMPARE(m_window->stack()->currentIndex(), 0);
    QTRY_VERIFY(!m_window->stack()->isSliding());
}

void TestNewcomerLook::pages_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1366x768") << QSize(1366, 768);
}

void TestNewcomerLook::pages()
{
    QFETCH(QSize, size);
    QTRY_VERIFY(!m_window->stack()->isSliding());
    fillScreenOf(size);
    QTest::qWait(1500); // the panel relays out once the burst of resizes ends
    const QString suffix = QStringLiteral("-%1x%2.png").arg(size.width()).arg(size.height());
    editor(suffix);
    information(suffix);
    calendar(suffix);
}

void TestNewcomerLook::cancelledDownloadOfferWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// Videos whose download behind the panel was cancelled: the media page's
// line names them and offers them again, its words and its button whole.
void TestNewcomerLook::cancelledDownloadOfferWhole()
{
    QFETCH(QSize, size);
    QTRY_VERIFY(!m_window->stack()->isSliding());
    fillScreenOf(size);
    MediaCatchUp *later = m_window->panel()->loginSequence()->catchUp();
    if (later->cancelled().isEmpty()) {
        later->add({"VIDEO", "presentation-de-la-carte-d-hiver.mp4", "0123456789ABCDEF0123456789ABCDEF", 400000000});
        later->add({"VIDEO", "visite-de-la-cuisine-et-de-la-cave.mp4", "123456789ABCDEF0123456789ABCDEF0",
                    300000000});
        later->start();
        // Before its first step: nothing went out.
        later->cancel();
    }
    QCOMPARE(later->cancelled().size(), 2);
    auto *media = m_window->findChild<ClassMedia *>();
    QVERIFY(media);
    m_window->slotButtons(PageCodes::Media);
    QTRY_COMPARE(m_window->stack()->currentWidget(), static_cast<QWidget *>(media));
    QTRY_VERIFY(!m_window->stack()->isSliding());
    auto *line = m_window->findChild<MediaCatchUpBar *>(QStringLiteral("mediaPageCatchUp"));
    QVERIFY(line);
    QTRY_VERIFY(line->isVisible());
    QLabel *label = line->label();
    QPushButton *again = line->againButton();
    QVERIFY(again->isVisible());
    // The label and the button lay their words out themselves: whole when
    // each lies in the page, the page in the window, and each got the width
    // and height its words need.
    const auto cut = [media, this](QWidget *w) {
        const QRect inPage(w->mapTo(media, QPoint(0, 0)), w->size());
        const QRect page(media->mapTo(m_window, QPoint(0, 0)), media->size());
        const int height = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->minimumSizeHint().height();
        if (!media->rect().contains(inPage) || !m_window->rect().contains(page))
            return QStringLiteral("%1 leaves the page").arg(w->objectName());
        if (w->width() < w->minimumSizeHint().width() || w->height() < height)
            return QStringLiteral("%1 %2x%3 for %4x%5").arg(w->objectName()).arg(w->width()).arg(w->height())
                .arg(w->minimumSizeHint().width()).arg(height);
        return QString();
    };
    // Laid out once shown: waited for, then grabbed whatever the verdict.
    const bool whole = QTest::qWaitFor([&] { return cut(label).isEmpty() && cut(again).isEmpty(); });
    QVERIFY(saveScreenshot(m_window, QStringLiteral("newcomer-media-offer-%1x%2.png")
                                         .arg(size.width())
                                         .arg(size.height())));
    QVERIFY2(cut(label).isEmpty(), qPrintable(cut(label)));
    QVERIFY2(cut(again).isEmpty(), qPrintable(cut(again)));
    // Whole when grabbed, not only by the time of the checks above.
    QVERIFY(whole);
    auto *leave = media->findChild<QPushButton *>(QStringLiteral("btBack"));
    QVERIFY(leave);
    leave->click();
    back();
}

// The information page's "Retour" lies where "Informations" was: clicked
// without a move, the page slid away and left "Informations" highlighted
// under the still pointer, as if its page were still shown.
void TestNewcomerLook::openerHighlightedAfterItsPageClosed()
{
    auto *page = m_window->findChild<classInfo *>();
    QToolButton *opener = panelButton(QStringLiteral("Informations"));
    QVERIFY(opener);
    QTRY_VERIFY(opener->isEnabled() && !m_window->stack()->isSliding());
    QTest::mouseMove(opener);
    QTRY_VERIFY(opener->underMouse());
    open(QStringLiteral("Informations"), page);
    auto *retour = page->findChild<QPushButton *>(QStringLiteral("retour"));
    QVERIFY(retour);
    QCOMPARE(QApplication::widgetAt(QCursor::pos()), retour);
    QSignalSpy slid(m_window->stack(), &QStackedWidget::currentChanged);
    QTest::mouseClick(retour, Qt::LeftButton, {}, retour->mapFromGlobal(QCursor::pos()));
    // Checked as the slide ends, when the highlight was left behind.
    QVERIFY(slid.wait(20000));
    QCOMPARE(m_window->stack()->currentIndex(), 0);
    QVERIFY(!m_window->stack()->isSliding());
    QVERIFY(!opener->underMouse());

    // The pointer moved onto it again: highlighted as any button. It first
    // goes onto another button and is seen there, so that the move back is
    // not taken for the same place under a busy X server.
    QToolButton *other = nullptr;
    for (QToolButton *b : m_window->panel()->findChildren<QToolButton *>()) {
        if (b != opener && b->isVisible() && b->isEnabled()) {
            other = b;
            break;
        }
    }
    QVERIFY(other);
    QTest::mouseMove(other);
    QTRY_VERIFY(other->underMouse());
    QTest::mouseMove(opener);
    QTRY_VERIFY(opener->underMouse());
}

void TestNewcomerLook::editor(const QString &suffix)
{
    auto *page = m_window->findChild<TextEditSimple *>();
    open(QStringLiteral("Editer"), page);
    QVERIFY(!page->isModified());

    QTextEdit *area = page->textArea();
    const QRect window = m_window->rect();
    const QRect placed(area->mapTo(m_window, QPoint(0, 0)), area->size());
    QVERIFY2(window.contains(placed), qPrintable(QStringLiteral("area %1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                     .arg(placed.width()).arg(placed.height())));
    QVERIFY(placed.top() >= page->formatBar()->mapTo(m_window, QPoint(0, 0)).y() + page->formatBar()->height());

    // Down to the bottom strip of the poster, as a user writes a footer.
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyClicks(area, QStringLiteral("Soldes d'hiver"));
    QRect caret;
    for (int line = 0; line < 200; ++line) {
        QTest::keyClick(area, Qt::Key_Return);
        caret = QRect(area->viewport()->mapTo(m_window, area->cursorRect().topLeft()), area->cursorRect().size());
        if (caret.bottom() + caret.height() > placed.bottom())
            break;
    }
    QTest::keyClicks(area, QStringLiteral("Jusqu'au 31 janvier, 12 quai de la Fontaine"));
    caret = QRect(area->viewport()->mapTo(m_window, area->cursorRect().topLeft()), area->cursorRect().size());
    QVERIFY2(window.contains(caret) && placed.contains(caret), qPrintable(QStringLiteral("caret at %1").arg(caret.y())));
    QVERIFY(saveScreenshot(m_window, QStringLiteral("newcomer-editor") + suffix));

    // Typed: leaving asks, and "Oui" leaves without saving.
    ModalAnswerer question;
    question.confirm();
    TextFormatBar *bar = page->formatBar();
    QTest::mouseClick(bar->widgetForAction(bar->quitAction()), Qt::LeftButton);
    QVERIFY(question.waitUntilDone());
    QCOMPARE(question.texts(), QStringList{TextEditSimple::quitQuestion()});
    QVERIFY(question.texts().first().startsWith(QStringLiteral("Etes-vous sûrs de vouloir quitter?\n(✓: ")));
    back();
}

// "Quitter" on the demo as a newcomer meets it: the question over the panel,
// grabbed from the screen; "Non" leaves everything as it was.
void TestNewcomerLook::quitQuestionOverThePanel()
{
    QTRY_VERIFY(!m_window->stack()->isSliding());
    fillScreenOf(QSize(1280, 800));
    QTest::qWait(1500); // the panel relays out once the burst of resizes ends
    QToolButton *quit = panelButton(QStringLiteral("Quitter"));
    QVERIFY(quit);
    bool grabbed = false;
    ModalAnswerer question;
    question.answer([this, &grabbed](QDialog *d) {
        QTest::qWait(300);
        const QString dir = qEnvironmentVariable("ZO_SCREENSHOT_DIR");
        const QRect shown = m_window->frameGeometry();
        grabbed = dir.isEmpty()
            || d->screen()
                   ->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                   .save(QDir(dir).filePath(QStringLiteral("quit.png")), "PNG");
        qobject_cast<QMessageBox *>(d)->button(QMessageBox::No)->click();
    });
    QTest::mouseClick(quit, Qt::LeftButton);
    QVERIFY(question.waitUntilDone());
    QVERIFY2(question.done(), qPrintable(question.errors().join('\n')));
    QVERIFY(question.texts().first().startsWith(QStringLiteral("Voulez-vous vraiment quitter?")));
    QVERIFY(grabbed);
    QVERIFY(m_window->isVisible());
}

void TestNewcomerLook::information(const QString &suffix)
{
    auto *page = m_window->findChild<classInfo *>();
    open(QStringLiteral("Informations"), page);
    QStringList cut;
    for (QLineEdit *field : page->ownerFields() + page->positionFields()) {
        if (field->cursorPosition() != 0)
            cut << field->text();
    }
    QCOMPARE(cut, QStringList());
    // A value the field shows cut is whole in the field's tooltip.
    QStringList unreadable;
    for (QLineEdit *field : page->ownerFields() + page->positionFields()) {
        const auto *edit = qobject_cast<InfoValueEdit *>(field);
        if (edit && edit->shownText() != field->text() && field->toolTip() != field->text())
            unreadable << field->text();
    }
    QCOMPARE(unreadable, QStringList());
    QVERIFY(saveScreenshot(m_window, QStringLiteral("newcomer-info") + suffix));
    page->slotAnnuler();
    back();
}

void TestNewcomerLook::calendar(const QString &suffix)
{
    auto *player = m_window->findChild<ZoPlayer *>();
    open(QStringLiteral("Visualiser"), player);
    auto *date = player->findChild<QDateEdit *>(QStringLiteral("playerDate"));
    QVERIFY(date);
    // The arrow at the right end of the field opens the pop-up.
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 12, date->height() / 2));
    QCalendarWidget *calendar = date->calendarWidget();
    QWidget *popup = calendar->window();
    QTRY_VERIFY(popup->isVisible());
    // Where the pop-up opened, judged once it is closed again.
    const QRect screen = m_window->screen()->availableGeometry();
    const QRect field(date->mapToGlobal(QPoint(0, 0)), date->size());
    const QRect shown = popup->geometry();
    QTest::qWait(200);
    // Measured on the pop-up as drawn: a button grabbed alone has no ground.
    const QImage drawn = popup->grab().toImage();
    for (const char *name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
        auto *button = calendar->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button && button->isVisible(), name);
        const QRect area(button->mapTo(popup, QPoint(0, 0)), button->size());
        const double ratio = ContrastRatio::text(drawn, area);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 \"%2\": %3:1").arg(name, button->text()).arg(ratio)));
    }
    // The window with the pop-up where the user sees it.
    QImage shot = m_window->grab().toImage();
    QPainter painter(&shot);
    painter.drawPixmap(popup->geometry().topLeft() - m_window->geometry().topLeft(), popup->grab());
    painter.end();
    const QString dir = qEnvironmentVariable("ZO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("newcomer-calendar") + suffix)));
    QTest::keyClick(calendar, Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    player->slotQuitter();
    back();

    // Under its field, or over it where the screen leaves no room below;
    // from the field's left edge, or across the field where the screen's
    // edge pushes it left. The window wider than the test's screen once put
    // it left of its field, beside the field's part off the screen.
    const QString where = QStringLiteral("pop-up %1,%2 %3x%4, field %5,%6 %7x%8")
                              .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                              .arg(field.x()).arg(field.y()).arg(field.width()).arg(field.height());
    QVERIFY2(screen.contains(field) && screen.contains(shown), qPrintable(where));
    QVERIFY2(qAbs(shown.top() - field.bottom()) <= 1 || qAbs(shown.bottom() - field.top()) <= 1, qPrintable(where));
    QVERIFY2(shown.left() == field.left() || (shown.left() < field.left() && shown.right() >= field.right()),
             qPrintable(where));
}

QTEST_MAIN(TestNewcomerLook)
#include "tst_newcomerlook_xvfb.moc"
