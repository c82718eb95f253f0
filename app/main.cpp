#include "AppGlobals.h"
#include "ClassParamS.h"
#include "ConsoleLock.h"
#include "ConsoleStart.h"
#include "FontSubstitutes.h"
#include "QtTranslations.h"
#include "SlowReadPool.h"
#include "StartupTiming.h"
#include "classVersion.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QtWebView>

#include <memory>

// Not in a namespace: Q_INIT_RESOURCE declares the resources' functions.
static int run(int argc, char *argv[])
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(qml);

    // The web-view module must be set up before the application object, or
    // the first web view of the player preview aborts the process.
    QtWebView::initialize();
    // Released once the application object is gone: the quit's last writes
    // and the shared lanes' last tasks (the kept journals' flushes) are
    // waited for there.
    std::unique_ptr<ConsoleLock> lock;
    QApplication app(argc, argv);

    const int dpi = int(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    qDebug().noquote() << "dpi  ECRAN:" << dpi;
    FontRatio = fontRatioForDpi(dpi);
    qDebug().noquote() << "Font Ratio:" << QString::number(double(FontRatio), 'g', 6);

    installFontSubstitutes();

    if (!QtTranslations::install(&app))
        qDebug().noquote() << "Traductions de Qt absentes:" << QtTranslations::file();

    // One console per work folder, before any file of it is read.
    lock.reset(new ConsoleLock(ClassParamS::getNewPath(QString())));
    if (!lock->acquire()) {
        QMessageBox::warning(nullptr, classVersion().Model(), lock->stillRunningText());
        return 1;
    }

    // The splash moves while the window is built a page per turn of the
    // event loop.
    ConsoleStart start;
    start.start();
    return app.exec();
}

int main(int argc, char *argv[])
{
    const int code = run(argc, argv);
    // A box report that never answered may still be read on its own thread.
    SlowReadPool::leaveIfReading(code);
    return code;
}
