#include "ConsoleStart.h"

#include "ClassStartPhoto.h"
#include "ScaledPicture.h"
#include "TimeScale.h"
#include "ZoManager.h"
#include "classPrincipal.h"
#include "classVersion.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

ConsoleStart::ConsoleStart(QObject *parent)
    : QObject(parent)
{
    m_step.setSingleShot(true);
    m_step.setInterval(0);
    connect(&m_step, &QTimer::timeout, this, &ConsoleStart::buildNext);
}

// The window goes first: its pages may still hold the splash's paint.
ConsoleStart::~ConsoleStart()
{
    m_window.reset();
    m_splash.reset();
}

QSize ConsoleStart::shownSize()
{
    return QGuiApplication::primaryScreen()->availableGeometry().size().expandedTo(ZoManager::MinimumSize);
}

void ConsoleStart::start()
{
    m_clock.start();
    // The panel's two full-screen backgrounds, and the other pages' at the
    // size they are built at before the window's first relayout, made while
    // the splash paints.
    for (const QString &picture : {classVersion().Background(), QStringLiteral(":/images/BackgroundMessage.png")})
        ScaledPicture::prepare(picture, QSize(1920, 1080));
    for (const QString &picture : {classVersion().BackgroundColor(), QStringLiteral(":/images/BackgroundMessage.png")})
        ScaledPicture::prepare(picture, QSize(1024, 720));
    m_splash.reset(new ClassStartPhoto);
    m_splash->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_splash->setAttribute(Qt::WA_TranslucentBackground);
    m_splash->installEventFilter(this);
    m_splash->show();
    QTimer::singleShot(TimeScale::ms(PaintWaitMs), this, &ConsoleStart::beginBuild);
}

bool ConsoleStart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_splash.get() && event->type() == QEvent::Paint && m_firstPaint < 0) {
        m_firstPaint = m_clock.elapsed();
        emit splashPainted();
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, &ConsoleStart::beginBuild);
    }
    return QObject::eventFilter(watched, event);
}

void ConsoleStart::beginBuild()
{
    if (m_building)
        return;
    m_building = true;
    // The relayout's at the size the window is shown at, behind the splash's
    // first paint: made at the show, they would be scaled beside the window's
    // first paint and waited for.
    classPrincipal::prepareBackgrounds(shownSize());
    m_window.reset(new ZoManager(ZoManager::InSteps));
    // Set while the window is still empty: later, the change of flags styles
    // every page again, all in one block.
    m_window->setWindowFlags(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    m_step.start();
}

void ConsoleStart::buildNext()
{
    // The last page's wiring and the window's show, with its first paint,
    // each take a turn.
    if (!m_window->built()) {
        m_window->buildNext();
        m_step.start();
        return;
    }
    // Without a window manager the maximised state is not applied: start at
    // the screen's working size all the same.
    m_window->resize(shownSize());
    m_window->setWindowState(Qt::WindowMaximized);
    m_window->show();
    m_window->raise();
    emit windowShown();
    QTimer::singleShot(TimeScale::ms(SplashAfterWindowMs), this, [this] {
        m_splash->close();
        emit finished();
    });
}
