// A login on the server at ZO_STANDIN_URL by a desk that keeps what it
// deployed to N boxes (TEMP/KEPT-BOXES.json, each box's files shown on the
// server), beside the same login keeping none: the requests made before the
// panel is handed over, the time to the hand-over, and the time until the
// check of the kept boxes behind the panel has ended, with its requests.
//
//   zo_keptboxlogin_bench [--replaced] <account name> <boxes> [<boxes> ...]
//
// --replaced: another desk replaced every kept box's list since, this
// desk's copy of what it sent kept whole (as a deployment keeps it); the
// question offering to put them back answered "Non". Each line gives the longest
// event-loop block from the login's start to the check's end.
// 0 boxes is the reference. The account folder is zo_<account name> under
// ZO_STANDIN_ROOT, rebuilt for each size; exits 1 when a login did not get
// through or a kept box was left unchecked.
#include "../BenchLogin.h"
#include "../BenchStart.h"
#include "../StallMeter.h"
#include "Checksum.h"
#include "SessionDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTextStream>
#include <QTimer>

namespace {

class Dialogs : public SessionDialogs
{
public:
    QStringList typed{QStringLiteral("anna"), QStringLiteral("anna-pw")};
    int messages = 0;
    bool failed = false;
    QString askText(const QString &, bool) override { return typed.isEmpty() ? QString() : typed.takeFirst(); }
    bool ask(const QString &) override { return false; }
    void error(const QString &text) override
    {
        failed = true;
        QTextStream(stderr) << "login error: " << text << '\n';
    }
    void message(const QString &, const QString &, bool) override { ++messages; }
    QString openFile(const QString &, const QString &, const QString &) override { return QString(); }
};

// Counts every request the console makes.
class CountingManager : public QNetworkAccessManager
{
public:
    int requests = 0;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *data) override
    {
        ++requests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

bool writeParams(const QString &path, const QList<QPair<QString, QString>> &values)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    return ClassParam().setParamsCrypt(path, values);
}

} // namespace

int main(int argc, char **argv)
{
    BenchApp bench(argc, argv, QStringLiteral("/logs"));
    QTextStream &out = bench.out;
    QStringList args = bench.args;
    const bool replaced = args.value(1) == QLatin1String("--replaced");
    if (replaced)
        args.removeAt(1);
    const QString root = qEnvironmentVariable("ZO_STANDIN_ROOT");
    if (!bench.standIn(replaced ? 4 : 3, "ZO_STANDIN_ROOT=... zo_keptboxlogin_bench [--replaced] <account> <boxes>...")
        || root.isEmpty())
        return 2;
    const QString account = QLatin1String("zo_") + args.at(1);
    const QString acc = root + QLatin1Char('/') + account + QLatin1Char('/');
    int status = 0;
    for (const QString &size : args.mid(2)) {
        const int boxes = qMax(0, size.toInt());
        QDir(acc).removeRecursively();
        QDir().mkpath(acc + QLatin1String("IMAGE"));
        const QString work = bench.tmp.path() + QLatin1String("/work") + size + QLatin1Char('/');
        QDir(work).removeRecursively();
        QDir().mkpath(work + QLatin1String("TEMP"));
        QFile picture(acc + QLatin1String("IMAGE/hall.png"));
        picture.open(QIODevice::WriteOnly);
        picture.write("hall picture");
        picture.close();
        writeParams(acc + QLatin1String("LoginCrypt.orvex"),
                    {{"UTILISATEUR", "boss"}, {"MOTDEPASSE", "boss-pw"}, {"USERLIST", "anna"},
                     {"USERPASSWORD", "anna-pw"}, {"USERTYPE", "UTILISATEUR"},
                     {"USERPERMISSION", "1000011111010010;30;10"}, {"PLAYPERMISSION", "Hall"}});
        writeParams(acc + QLatin1String("MEDIA.orvex"),
                    {{"ID", "1"}, {"FILEPATH", "IMAGE/hall.png"},
                     {"FILECHK", CalculChecksum(acc + QLatin1String("IMAGE/hall.png"))},
                     {"FILEPATHPERMISSION", "Hall"}});
        writeParams(work + QLatin1String("CONNEXION.txt"), {{"MEDIASIZE", "100"}});
        // What this desk sent to each box, shown there.
        const QString sent = work + QLatin1String("sent.orvex");
        writeParams(sent, {{"SLIDETYPE", "IMAGE"}, {"ID", "4"}});
        const QString sum = CalculChecksum(sent);
        // Another desk's list, put over each box after this desk's.
        const QString other = work + QLatin1String("other.orvex");
        writeParams(other, {{"SLIDETYPE", "VIDEO"}, {"ID", "5"}});
        {
            ClassParam player, media;
            RevisionCounters kept(&player, &media);
            kept.setWorkFolder(work);
            for (int i = 1; i <= boxes; ++i) {
                const QString box = QString::number(400000 + i);
                QDir().mkpath(acc + box);
                QFile::copy(sent, acc + box + QLatin1String("/PLAYER.orvex"));
                QString error;
                kept.keepSent(box, 4, {{QStringLiteral("PLAYER.orvex"), QString(), sum}}, &error);
                kept.markSeen(box, QStringLiteral("PLAYER.orvex"), sum);
                if (replaced) {
                    QDir().mkpath(RevisionCounters::sentCopy(work, box));
                    QFile copy(RevisionCounters::sentCopy(work, box, QStringLiteral("PLAYER.orvex")));
                    QFile bytes(sent);
                    if (!copy.open(QIODevice::WriteOnly) || !bytes.open(QIODevice::ReadOnly)
                        || copy.write(bytes.readAll()) != bytes.size())
                        return 2;
                    QFile::remove(acc + box + QLatin1String("/PLAYER.orvex"));
                    QFile::copy(other, acc + box + QLatin1String("/PLAYER.orvex"));
                }
            }
        }

        HttpFileApi api;
        auto *manager = new CountingManager;
        api.setNetworkAccessManager(manager);
        benchPointApi(api, bench.base, work, account);
        Dialogs dialogs;
        BenchLogin login(&api, work, &dialogs);
        LoginSequence &run = login.run;
        run.setAccount(args.at(1), root + QLatin1Char('/'), 100);
        QElapsedTimer clock;
        qint64 panelMs = -1;
        int beforePanel = 0;
        QObject::connect(&run, &LoginSequence::signalFinished, [&] {
            panelMs = clock.elapsed();
            beforePanel = manager->requests;
            login.timer.stop();
        });
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Over once the panel is open and every kept box is judged.
            if ((panelMs >= 0 && !run.checkingBoxes()) || dialogs.failed)
                QCoreApplication::quit();
        });
        StallMeter stalls;
        clock.start();
        stalls.start();
        login.timer.start();
        watch.start();
        QCoreApplication::exec();
        stalls.stop();
        const qint64 allMs = clock.elapsed();
        out << boxes << " kept boxes: " << beforePanel << " requests before the panel, panel at " << panelMs
            << " ms; the check behind it ended at " << allMs << " ms after " << (manager->requests - beforePanel)
            << " more requests; longest block " << qRound(stalls.longestMs()) << " ms\n";
        out.flush();
        if (panelMs < 0 || dialogs.failed || (!replaced && !login.revisions.sentBoxes().isEmpty()))
            status = 1;
        QDir(acc).removeRecursively();
    }
    return status;
}
