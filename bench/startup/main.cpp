// The console's start on a prepared account (tools/make-demo.sh): the time
// from the splash asked for to its first paint and to the window shown, and
// the longest event-loop block from that paint (when the splash can move)
// to 300 ms after the window is shown.
//
//   zo_startup_bench <work folder> [--whole | --frames]
//
// --whole is the reference: the window built in one go once the splash has
// painted. Prints "first_paint_ms=", "window_ms=" and "block_ms=".
//
// --frames watches what the user sees instead: the screen grabbed ten times
// a second from the splash's first paint until the panel is handed over
// (the login's end, or a box that waits for the user) and a second after.
// Prints "frames=", "changes=", "still_ms=" (the longest time the screen
// stood still) with "still_from_ms=" (when, from the first paint) and
// "ended=" (login, box or timeout).
#include "ClassStartPhoto.h"
#include "ConsoleStart.h"
#include "FontSubstitutes.h"
#include "ZoManager.h"
#include "classPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <QtWebView>

#include <functional>
#include <memory>

#include "../StallMeter.h"

namespace {

// Calls `painted` once, at the first paint of the watched widget.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void()> painted)
        : m_painted(std::move(painted))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_painted) {
            auto painted = std::move(m_painted);
            m_painted = nullptr;
            painted();
        }
        return false;
    }

private:
    std::function<void()> m_painted;
};

// The screen grabbed at a steady pace: the longest run of identical frames.
class StillMeter : public QObject
{
public:
    StillMeter()
    {
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &StillMeter::grab);
    }
    void start()
    {
        m_clock.start();
        m_timer.start();
        grab();
    }
    void report(QTextStream &out, const char *ended)
    {
        grab();
        m_timer.stop();
        out << "frames=" << m_frames << "\nchanges=" << m_changes << "\nstill_ms=" << m_longest
            << "\nstill_from_ms=" << m_longestFrom << "\nended=" << ended << Qt::endl;
    }

private:
    void grab()
    {
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen || !m_clock.isValid())
            return;
        const QImage frame = screen->grabWindow(0).toImage();
        const qint64 now = m_clock.elapsed();
        ++m_frames;
        if (frame != m_last) {
            ++m_changes;
            m_last = frame;
            m_since = now;
        }
        if (now - m_since > m_longest) {
            m_longest = now - m_since;
            m_longestFrom = m_since;
        }
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    QImage m_last;
    qint64 m_since = 0;
    qint64 m_longest = 0;
    qint64 m_longestFrom = 0;
    int m_frames = 0;
    int m_changes = 0;
};

// Until the panel is handed over: the login's end or a box waiting for the
// user, then a second more; a minute at most.
void watchFrames(ConsoleStart &start, QApplication &app)
{
    auto *meter = new StillMeter;
    meter->setParent(&app);
    auto *poll = new QTimer(&app);
    const auto finish = [meter, poll, &app](const char *ended) {
        if (!poll->isActive())
            return;
        poll->stop();
        QTimer::singleShot(1000, &app, [meter, ended, &app] {
            QTextStream out(stdout);
            meter->report(out, ended);
            app.quit();
        });
    };
    QObject::connect(&start, &ConsoleStart::splashPainted, meter, &StillMeter::start);
    QObject::connect(&start, &ConsoleStart::windowShown, &app, [&start, finish] {
        QObject::connect(start.window()->panel(), &classPrincipal::SignalUserLogin, start.window(),
                         [finish] { finish("login"); });
    });
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, &app, [finish] {
        if (QApplication::activeModalWidget())
            finish("box");
    });
    poll->start();
    QTimer::singleShot(60000, &app, [finish] { finish("timeout"); });
}

} // namespace

int main(int argc, char **argv)
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(qml);
    QtWebView::initialize();
    QApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    installFontSubstitutes();
    if (app.arguments().size() < 2) {
        QTextStream(stderr) << "usage: zo_startup_bench <work folder> [--whole | --frames]\n";
        return 2;
    }
    qputenv("ZOMANAGER_WORKDIR", app.arguments().at(1).toLocal8Bit());
    const bool whole = app.arguments().contains(QStringLiteral("--whole"));
    const bool frames = app.arguments().contains(QStringLiteral("--frames"));

    StallMeter meter;
    QElapsedTimer clock;
    qint64 firstPaint = -1;
    qint64 shown = -1;
    const auto windowShown = [&] {
        shown = clock.elapsed();
        QTimer::singleShot(300, &app, [&] {
            QTextStream(stdout) << "first_paint_ms=" << firstPaint << "\nwindow_ms=" << shown
                                << "\nblock_ms=" << qRound64(meter.longestMs()) << Qt::endl;
            app.quit();
        });
    };

    ConsoleStart start;
    std::unique_ptr<ClassStartPhoto> splash;
    std::unique_ptr<ZoManager> window;
    FirstPaint watch([&] {
        firstPaint = clock.elapsed();
        meter.start();
        if (!whole)
            return;
        QTimer::singleShot(0, &app, [&] {
            window.reset(new ZoManager);
            window->resize(1920, 1080);
            window->show();
            windowShown();
        });
    });
    QTimer::singleShot(0, &app, [&] {
        clock.start();
        if (whole) {
            splash.reset(new ClassStartPhoto);
            splash->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            splash->installEventFilter(&watch);
            splash->show();
            return;
        }
        if (frames) {
            watchFrames(start, app);
            start.start();
            return;
        }
        QObject::connect(&start, &ConsoleStart::windowShown, &app, windowShown);
        start.start();
        start.splash()->installEventFilter(&watch);
    });
    const int code = app.exec();
    window.reset();
    return code;
}
