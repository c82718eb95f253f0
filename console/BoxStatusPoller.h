#pragma once

#include "StepMachines.h"
#include "StepTimeout.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class HttpFileApi;
class QTimer;

// The box-status request machine: asks for the account's status, hands the
// entries of a readable reply to the panel, then waits for the relaunch
// timer. In local mode the reply is read from the account folder instead
// of the server, on SlowReadPool (a share may stop answering): a later
// step takes it, and a poll that finds the last read still hung has no
// answer. The two timers belong to the panel.
class BoxStatusPoller : public QObject, public StepMachines::HeldRefresh
{
    Q_OBJECT
public:
    // A request that gets no answer for this long counts as failed.
    static constexpr int ReplyTimeoutMs = 60000;

    BoxStatusPoller(QTimer *stepTimer, QTimer *relaunchTimer, QObject *parent = nullptr);

    void setAccount(const QString &accountName, bool localMode, const QString &localAccountFolder);
    // The server connection used outside local mode.
    void setHttpApi(HttpFileApi *api);

    int stepIndex() const { return m_step; }
    // While this answers true the refresh waits (a box folder download runs).
    void setHoldWhile(std::function<bool()> hold) override { m_hold = std::move(hold); }

    // The reply of a local account: STATUSBOX.json of the account folder,
    // else every box folder with the time of its STATUS.orvex as last seen
    // and its visuals up to date once that report names its poster list.
    static QByteArray localReply(const QString &accountFolder);

public slots:
    // One tick of the step timer.
    void step();
    // The relaunch timer fired.
    void relaunch();

signals:
    // A readable reply; the panel replaces its entries and refills the list.
    void entriesReady(QStringList entries);

private slots:
    void transferEnded(int operation, bool ok);

private:
    // A local reply being read off the GUI thread.
    struct LocalRead;

    void request();
    void answer(bool ok, const QByteArray &reply);

    QTimer *m_stepTimer;
    QTimer *m_relaunchTimer;
    QPointer<HttpFileApi> m_api;
    QString m_account;
    QString m_localFolder;
    bool m_local = false;

    int m_step = 0;
    bool m_done = false;
    bool m_ok = false;
    QByteArray m_reply;
    std::shared_ptr<LocalRead> m_localRead;
    StepTimeout m_waiting;
    std::function<bool()> m_hold;
};
