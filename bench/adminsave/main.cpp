// The save of one user's e-mail on the administration page: the login file
// before and after the save read as rows, the changed rows found and kept
// in the work folder (what the console does in one go on the GUI thread),
// on an account of 1,000 users and 5,000 boxes beside one of 10 users and
// 50 boxes.
//
//   zo_adminsave_bench [users boxes]   (default: 1000 5000)
//
// Prints one line per account, the big one with the goal of 100 ms.
#include "../BenchStart.h"
#include "ClassParam.h"
#include "KeptLoginRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A login file of `users` users and `boxes` boxes; user 0's e-mail is
// `mail`.
bool writeLogin(const QString &file, int users, int boxes, const QString &mail)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    QStringList names, rights, types, fullNames, mails, phones, passwords, screens;
    for (int u = 0; u < users; ++u) {
        names << QStringLiteral("user%1").arg(u);
        rights << QStringLiteral("1111;60;20");
        types << QStringLiteral("UTILISATEUR");
        fullNames << QStringLiteral("Utilisateur %1").arg(u);
        mails << (u == 0 ? mail : QStringLiteral("user%1@example.org").arg(u));
        phones << QStringLiteral("0600000000");
        passwords << QStringLiteral("pw%1").arg(u);
        screens << QStringLiteral("Magasins");
    }
    QStringList serials, boxNames, playlists;
    for (int b = 0; b < boxes; ++b) {
        serials << QString::number(200000 + b);
        boxNames << QStringLiteral("Magasin %1").arg(b);
        playlists << QString();
    }
    const QChar bar = QLatin1Char('|');
    return ClassParam().setParamsCrypt(file, {{QStringLiteral("MOTDEPASSE"), QStringLiteral("Secret12345")},
                                              {QStringLiteral("USERLIST"), names.join(bar)},
                                              {QStringLiteral("USERPERMISSION"), rights.join(bar)},
                                              {QStringLiteral("USERTYPE"), types.join(bar)},
                                              {QStringLiteral("USERNOM"), fullNames.join(bar)},
                                              {QStringLiteral("USEREMAIL"), mails.join(bar)},
                                              {QStringLiteral("USERTELEPHONE"), phones.join(bar)},
                                              {QStringLiteral("USERPASSWORD"), passwords.join(bar)},
                                              {QStringLiteral("PLAYPERMISSION"), screens.join(bar)},
                                              {QStringLiteral("PLAYERLIST"), serials.join(bar)},
                                              {QStringLiteral("PLAYERLISTNAME"), boxNames.join(bar)},
                                              {QStringLiteral("PLAYERLISTTOPLAYLIST"), playlists.join(bar)},
                                              {QStringLiteral("CATEGORYLIST"), QStringLiteral("Magasins")},
                                              {QStringLiteral("CATEGORYELEMENTS"), serials.join(QLatin1Char(';'))}});
}

// Best of three saves, in milliseconds; -1 when one failed.
double saveMs(int users, int boxes)
{
    QTemporaryDir dir;
    const QString work = dir.path() + QLatin1Char('/');
    QDir().mkpath(work + QStringLiteral("TEMP"));
    const QString before = work + QStringLiteral("before.orvex");
    const QString after = work + QStringLiteral("LoginCrypt.orvex");
    if (!writeLogin(before, users, boxes, QStringLiteral("anna@example.org"))
        || !writeLogin(after, users, boxes, QStringLiteral("anna@example.net")))
        return -1;
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QFile::remove(KeptLoginRows::path(work));
        QString file, why;
        QStringList keys;
        QElapsedTimer clock;
        clock.start();
        const bool kept = KeptLoginRows::keep(work, before, after, &file, &why, &keys);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!kept || keys != QStringList{QStringLiteral("USERLIST:user0")}) {
            std::fprintf(stderr, "zo_adminsave_bench: the changed row was not kept (%s)\n", qPrintable(why));
            return -1;
        }
        best = qMin(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchQuietMessages();
    const QStringList args = app.arguments();
    const int users = args.size() > 2 ? args.at(1).toInt() : 1000;
    const int boxes = args.size() > 2 ? args.at(2).toInt() : 5000;
    const double small = saveMs(10, 50);
    const double big = saveMs(users, boxes);
    if (small < 0 || big < 0)
        return 1;
    std::printf("save of one e-mail, %4d users and %4d boxes: block %7.1f ms  (goal: 100 ms or less) %s\n", users,
                boxes, big, big <= 100 ? "ok" : "OVER");
    std::printf("save of one e-mail, %4d users and %4d boxes: block %7.1f ms  (the reference)\n", 10, 50, small);
    return 0;
}
