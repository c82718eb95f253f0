// The console's start on a prepared account (tools/make-demo.sh): the time
// from the splash asked for to its first paint and to the window shown, and
// the longest event-loop block from that paint (when the splash can move)
// to 300 ms after the window is shown.
//
//   zo_startup_bench <work folder> [--whole]
//
// --whole is the reference: the window built in one go once the splash has
// painted. Prints "first_paint_ms=", "window_ms=" and "block_ms=".
#include "ClassStartPhoto.h"
#include "ConsoleStart.h"
#include "FontSubstitutes.h"
#include "ZoManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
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
        QTextStream(stderr) << "usage: zo_startup_bench <work folder> [--whole]\n";
        return 2;
    }
    qputenv("ZOMANAGER_WORKDIR", app.arguments().at(1).toLocal8Bit());
    const bool whole = app.arguments().contains(QStringLiteral("--whole"));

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
        QObject::connect(&start, &ConsoleStart::windowShown, &app, windowShown);
        start.start();
        start.splash()->installEventFilter(&watch);
    });
    const int code = app.exec();
    window.reset();
    return code;
}
