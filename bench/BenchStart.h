#pragma once

#include "HttpFileApi.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

// Shared start of the stand-in benchmarks: only warnings reach the screen.
inline void benchQuietMessages()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            QTextStream(stderr) << message << '\n';
    });
}

// The application of a bench: the console's logs go below a throw-away
// folder (`logsBelow` in it; ZOMANAGER_WORKDIR is set before the
// application starts), only warnings reach the screen.
class BenchApp
{
public:
    BenchApp(int &argc, char **argv, const QString &logsBelow = QString())
        : m_logsSet(pointLogs(tmp.path() + logsBelow))
        , app(argc, argv)
        , args(app.arguments())
    {
        benchQuietMessages();
    }

    // False after printing the usage (`call`: the program and its
    // arguments) when ZO_STANDIN_URL or one of the `needed` arguments (the
    // program's name first) is missing; else the stand-in's address is in
    // `base`.
    bool standIn(int needed, const char *call)
    {
        base = qEnvironmentVariable("ZO_STANDIN_URL");
        if (args.size() < needed || base.isEmpty()) {
            err << "usage: ZO_STANDIN_URL=http://127.0.0.1:18080/ " << call << '\n';
            err.flush();
            return false;
        }
        return true;
    }

    const QTemporaryDir tmp;

private:
    static bool pointLogs(const QString &folder)
    {
        return qputenv("ZOMANAGER_WORKDIR", folder.toUtf8());
    }
    const bool m_logsSet;

public:
    QCoreApplication app;
    const QStringList args;
    QTextStream out{stdout};
    QTextStream err{stderr};
    QString base;
};

// `api` talking to the stand-in at `base`, its own files in `work`, on the
// server's account folder `account`.
inline void benchPointApi(HttpFileApi &api, const QString &base, const QString &work, const QString &account)
{
    api.setBaseUrl(base);
    api.setWorkFolder(work);
    api.setAccountFolder(QLatin1String("/zolink/zobox/") + account);
}
