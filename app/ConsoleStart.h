#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <memory>

class ClassStartPhoto;
class ZoManager;

// The start of the console without a nested event loop: the splash is shown
// and moves while the event loop runs; once it has painted, the top window is
// built a page per turn of the loop, then shown maximised; the splash closes
// a while later. A quit before the window is whole drops the pages built so
// far and touches no file.
class ConsoleStart : public QObject
{
    Q_OBJECT
public:
    // How long the splash stays over the shown window.
    static constexpr int SplashAfterWindowMs = 4000;
    // The build starts without the splash's paint past this (a screen that
    // never shows it).
    static constexpr int PaintWaitMs = 1000;

    explicit ConsoleStart(QObject *parent = nullptr);
    ~ConsoleStart() override;

    // Shows the splash; the rest follows in the event loop.
    void start();
    // The window's size at the show: the screen's working size, or the
    // window's minimum on a smaller screen.
    static QSize shownSize();

    ClassStartPhoto *splash() const { return m_splash.get(); }
    ZoManager *window() const { return m_window.get(); }
    // Milliseconds from start() to the splash's first paint; -1 before it.
    qint64 firstPaintMs() const { return m_firstPaint; }

signals:
    void splashPainted();
    void windowShown();
    // The splash is closed: the start is over.
    void finished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void beginBuild();
    void buildNext();

    std::unique_ptr<ClassStartPhoto> m_splash;
    std::unique_ptr<ZoManager> m_window;
    // Runs the next page once the loop is idle: the splash's timers and
    // paints come between any two pages. A posted call would run the next page
    // ahead of a timer that fell due meanwhile, two pages in one block.
    QTimer m_step;
    QElapsedTimer m_clock;
    qint64 m_firstPaint = -1;
    bool m_building = false;
};
