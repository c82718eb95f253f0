#pragma once

#include "BoxDeployment.h"
#include "ClassParam.h"
#include "HttpFileApi.h"
#include "ListTransfers.h"
#include "MediaAlignment.h"
#include "RevisionCounters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

// The console's box deployment of `work`'s DATA/ to `targets` through `api`
// (configured by the caller), on its 50 ms timer, the first target being
// the box selected in the panel; every question answered OK. Returns the
// run's time in ms, -1 when it did not end with success (its messages go
// to stderr). `checkMs`: the time until every target's list was checked,
// before the first upload.
inline qint64 runBoxDeployment(HttpFileApi &api, const QString &work, const QString &accountName,
                               const QStringList &targets, qint64 *checkMs = nullptr)
{
    ListTransfers lists(&api);
    const QString selected = targets.first();
    lists.setSelectedBox([selected] { return selected; });
    ClassParam player, media, login;
    RevisionCounters revisions(&player, &media);
    revisions.setWorkFolder(work);
    revisions.getIDfilePlayer();
    // Each run starts from box folders this desk never saw: go on.
    revisions.setQuestion([](const QString &) { return true; });
    MediaAlignment alignment(&api, &login, &media);
    alignment.setWorkFolder(work);
    QTimer timer;
    timer.setInterval(50);
    BoxDeployment run(&api, &lists, &revisions, &player, &timer);
    run.setWorkFolder(work);
    run.setAccountName(accountName);
    run.setSelectedBox([selected] { return selected; });
    run.setChooser([targets](QStringList *chosen) {
        *chosen = targets;
        return true;
    });
    run.setDownloader([&alignment](QString folder, QString name, QString box, QString sum) {
        return alignment.slotTelechargerFichier(folder, name, box, sum);
    });
    QObject::connect(&timer, &QTimer::timeout, &run, &BoxDeployment::slotProcessDeploy);
    QObject::connect(&lists, &ListTransfers::sequenceFailed, &run, &BoxDeployment::sequenceFailed);
    bool ok = false;
    QObject::connect(&run, &BoxDeployment::signalError,
                     [](const QString &text) { QTextStream(stderr) << "deployment: " << text << '\n'; });
    QObject::connect(&run, &BoxDeployment::signalResult, [&](const MachineResult &result) {
        ok = result.done();
        if (!ok)
            QTextStream(stderr) << "deployment: ended, code " << result.code << ", reason " << result.reason
                                << ", connection error " << result.connection << '\n';
    });
    QElapsedTimer clock;
    if (checkMs) {
        *checkMs = -1;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (*checkMs < 0 && run.step() >= BoxDeployment::AskChanged)
                *checkMs = clock.elapsed();
        });
    }
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!run.running())
            QCoreApplication::quit();
    });
    clock.start();
    run.start();
    watch.start();
    QCoreApplication::exec();
    return ok ? clock.elapsed() : -1;
}
