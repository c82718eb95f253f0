/*
 * Tests of AnimationStackedWidget, a stack of pages whose slideIndex() moves the next page in
 * instead of switching at once. init() builds a fresh stack of four labelled pages, shown and
 * exposed, before every test, and cleanup() destroys it, so each case starts on page 0 with no
 * slide running. The slide cases follow the pages' positions through an event filter and the
 * currentChanged signal, because the index only changes once the slide has ended. The other cases
 * check that a call made during a slide, a call to the current page and a call with an index out
 * of range all start nothing.
 */
#include "AnimationStackedWidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// The positions a widget moves through, as they happen.
class MoveLog : public QObject
{
public:
    QList<int> xs;
    // Records the x of every Move event on the watched widget. It returns false so the event still
    // reaches the widget and the move takes place.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            xs << static_cast<QWidget *>(watched)->x();
        return false;
    }
};
} // namespace

// Sliding page stack: direction of each slide, the index it ends on, calls
// ignored while sliding, and the clean-up of the page that was left.
class AnimationStackedWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slide_data();
    void slide();
    void callsDuringSlideAreDropped();
    void currentPageDoesNotBlock();
    void outOfRangeIsIgnored_data();
    void outOfRangeIsIgnored();

private:
    void jumpTo(int index);

    std::unique_ptr<AnimationStackedWidget> m_stack;
};

void AnimationStackedWidgetTest::init()
{
    m_stack.reset(new AnimationStackedWidget);
    for (int i = 0; i < 4; ++i)
        m_stack->addWidget(new QLabel(QStringLiteral("Page %1").arg(i)));
    m_stack->resize(400, 300);
    m_stack->show();
    // Waiting for exposure means the geometry and visibility checks see a mapped window, not one
    // still pending.
    QVERIFY(QTest::qWaitForWindowExposed(m_stack.get()));
}

void AnimationStackedWidgetTest::cleanup()
{
    m_stack.reset();
}

// Switches without sliding and puts the page at the origin, so a slide case starts from a settled
// layout wherever an earlier slide left that page.
void AnimationStackedWidgetTest::jumpTo(int index)
{
    m_stack->setCurrentIndex(index);
    m_stack->widget(index)->move(0, 0);
}

void AnimationStackedWidgetTest::slide_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("entersFrom"); // +1 from the right, -1 from the left

    // Direction 0 forces entry from the left and 1 forces entry from the right; 2 is automatic and
    // follows the index order. For example, the "automatic, backward" row goes from 2 to 0, which
    // is lower, so the page enters from the left (-1).
    QTest::newRow("automatic, forward") << 0 << 2 << 2 << 1;
    QTest::newRow("explicit 1 from page 0") << 0 << 2 << 1 << 1;
    QTest::newRow("automatic, backward") << 2 << 0 << 2 << -1;
    QTest::newRow("explicit 0 from page 2") << 2 << 0 << 0 << -1;
    QTest::newRow("forced from the left going forward") << 1 << 3 << 0 << -1;
    // 7 is handled like 2: going from 3 down to 1 is backward, so the page enters from the left.
    QTest::newRow("unknown direction is automatic") << 3 << 1 << 7 << -1;
}

void AnimationStackedWidgetTest::slide()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, direction);
    QFETCH(int, entersFrom);

    jumpTo(from);
    QSignalSpy changed(m_stack.get(), &QStackedWidget::currentChanged);
    QWidget *leaving = m_stack->widget(from);
    QWidget *entering = m_stack->widget(to);

    MoveLog left;
    // The filter is installed after jumpTo, so the log holds only the moves made by the slide, and
    // its first entry shows which side the leaving page heads for.
    leaving->installEventFilter(&left);
    m_stack->slideIndex(to, AnimationStackedWidget::t_direction(direction));
    QVERIFY(m_stack->isSliding());
    // The index changes at the end of the slide, not at its start.
    QCOMPARE(m_stack->currentIndex(), from);
    QVERIFY(entering->isVisible());
    // This is checked right after slideIndex(): the entering page already stands to its side.
    // Positive x means right and anything else means left.
    QCOMPARE(entering->x() > 0 ? 1 : -1, entersFrom);

    // The slide's end, however long a busy machine makes it.
    QVERIFY(changed.wait(30000));
    QVERIFY(!m_stack->isSliding());
    // The page left went out on the other side.
    QVERIFY(!left.xs.isEmpty());
    QCOMPARE(left.xs.first() > 0 ? 1 : -1, -entersFrom);
    QCOMPARE(m_stack->currentIndex(), to);
    QCOMPARE(changed.count(), 1);
    // After the slide both pages are back at the origin and the one that was left is hidden, so a
    // later plain switch shows it in place.
    QCOMPARE(entering->pos(), QPoint(0, 0));
    QVERIFY(leaving->isHidden());
    QCOMPARE(leaving->pos(), QPoint(0, 0));
}

void AnimationStackedWidgetTest::callsDuringSlideAreDropped()
{
    m_stack->slideIndex(1);
    // Both of these calls come while the first slide runs and are dropped, so the stack ends on 1.
    m_stack->slideIndex(3);
    m_stack->slideIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_stack->isSliding(), 2000);
    QCOMPARE(m_stack->currentIndex(), 1);

    // Not queued: the stack stays where the first slide ended.
    QTest::qWait(600);
    QCOMPARE(m_stack->currentIndex(), 1);

    // A call made once the slide is over is taken as usual.
    m_stack->slideIndex(3);
    QTRY_VERIFY_WITH_TIMEOUT(!m_stack->isSliding(), 2000);
    QCOMPARE(m_stack->currentIndex(), 3);
}

void AnimationStackedWidgetTest::currentPageDoesNotBlock()
{
    QSignalSpy changed(m_stack.get(), &QStackedWidget::currentChanged);
    // Sliding to the page already shown starts nothing and does not lock out the next call. The
    // count of 1 at the end shows it emitted no currentChanged either.
    m_stack->slideIndex(0);
    QVERIFY(!m_stack->isSliding());
    QCOMPARE(m_stack->widget(0)->pos(), QPoint(0, 0));
    m_stack->slideIndex(2);
    QVERIFY(m_stack->isSliding());
    QTRY_VERIFY_WITH_TIMEOUT(!m_stack->isSliding(), 2000);
    QCOMPARE(m_stack->currentIndex(), 2);
    QCOMPARE(changed.count(), 1);
}

void AnimationStackedWidgetTest::outOfRangeIsIgnored_data()
{
    QTest::addColumn<int>("index");

    QTest::newRow("past the last page") << 4;
    QTest::newRow("negative") << -1;
}

void AnimationStackedWidgetTest::outOfRangeIsIgnored()
{
    QFETCH(int, index);

    m_stack->slideIndex(index);
    QVERIFY(!m_stack->isSliding());
    QCOMPARE(m_stack->currentIndex(), 0);
    m_stack->slideIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_stack->isSliding(), 2000);
    QCOMPARE(m_stack->currentIndex(), 1);
}

QTEST_MAIN(AnimationStackedWidgetTest)
#include "tst_animationstackedwidget.moc"
