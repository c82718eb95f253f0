// The login machine against the stand-in server (and the same tree in local
// mode): credentials, the media a user may see, the stray files removed,
// rights handed over, and nothing lost when the server cannot be reached.
#include "../transfer/SequenceFixture.h"
#include "BoxFolderDownload.h"
#include "Checksum.h"
#include "ClassParam.h"
#include "FakeDialogs.h"
#include "HttpFileApi.h"
#include "ImportRename.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "LoginFileRepair.h"
#include "LoginFileStates.h"
#include "LoginRows.h"
#include "JournalDeployment.h"
#include "LoginSequence.h"
#include "MediaAlignment.h"
#include "MediaCatchUp.h"
#include "MediaCatchUpBar.h"
#include "OperationJournal.h"
#include "ParamFixture.h"
#include "PendingAdminDeploy.h"
#include "ResultTexts.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"
#include "SentMediaRecords.h"
#include "SideFileSweep.h"
#include "TransferLists.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

namespace {

QStringList printed;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    printed << message;
}

} // namespace

class LoginStandInTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mediaFollowTheUser_data();
    void mediaFollowTheUser();
    void refusedCredentials_data();
    void refusedCredentials();
    void accountFetchedByNameBackOnceAccepted();
    void unverifiedMediumKeepsTheLocalCopy_data();
    void unverifiedMediumKeepsTheLocalCopy();
    void unusableIndexEntrySkipped_data();
    void unusableIndexEntrySkipped();
    void administrationFollowsTheType_data();
    void administrationFollowsTheType();
    void unsetPasswordRowOpensNothing();
    void serverUnreachableLosesNothing();
    void unreadableLoginFileNamed_data();
    void unreadableLoginFileNamed();
    void damagedLoginFilePutBack_data();
    void damagedLoginFilePutBack();
    void damagedOnEveryRead_data();
    void damagedOnEveryRead();
    void putBackReadBackNoVerdictOnce_data();
    void putBackReadBackNoVerdictOnce();
    void otherAccountsFileRefused();
    void putBackQuestionSaysWhatItUndoes_data();
    void putBackQuestionSaysWhatItUndoes();
    void olderCopyPutBackIsTold_data();
    void olderCopyPutBackIsTold();
    void olderCopyAnsweredByAReplica_data();
    void olderCopyAnsweredByAReplica();
    void ownChangeMetAtALogin_data();
    void ownChangeMetAtALogin();
    void boxesWaitForTheAnswer_data();
    void boxesWaitForTheAnswer();
    void unsentAdministrationChangeIsTold_data();
    void unsentAdministrationChangeIsTold();
    void killedMediaDeploymentIsPublished();
    void fetchedIndexesOfAKilledRunGoAtLogin();
    void killedImportRenameIsCompleted();
    void damagedIndexSentAgainAfterTheLogin_data();
    void damagedIndexSentAgainAfterTheLogin();
    void passwordNeverWritten();
    void localErrorOfAnotherDownloadLeavesTheLoginAlone();
    void sideFilesOfAKillRemovedAtLogin_data();
    void sideFilesOfAKillRemovedAtLogin();
    void keptBoxesCheckedBehindThePanel();
    void largeMediumFetchedBehindThePanel_data();
    void largeMediumFetchedBehindThePanel();

private:
    void build(bool local = false, const QString &base = QString());
    bool runLogin(int ms = 20000);
    QStringList localMedia() const;
    // Logs in as `user` (her password is her name + "-pw"), the questions
    // answered by `answers`.
    bool loginAs(const QString &user, const QList<bool> &answers = {});
    // This desk's administration change of the server's login file, as
    // its save leaves it (sent, read back): zed added, anna removed.
    void keepOwnChange(const QString &server);
    // The words of a failed login for `reason` naming the login file.
    static QString failureText(MachineResult::Reason reason);

    SequenceFixture m_fx;
    FakeDialogs m_dialogs;
    ClassParam m_loginFile;
    ClassParam m_media;
    ClassParam m_account;
    QScopedPointer<MediaAlignment> m_align;
    QScopedPointer<RevisionCounters> m_revisions;
    QScopedPointer<QTimer> m_timer;
    QScopedPointer<LoginSequence> m_login;
    QStringList m_events;
};

void LoginStandInTest::initTestCase()
{
    ZO_NEED_STANDIN();
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
}

void LoginStandInTest::init()
{
    m_fx.setUp();
    m_dialogs = FakeDialogs();
    m_events.clear();
    const QString acc = m_fx.tree(m_fx.account() + "/");
    const auto media = [&](const QString &path, const QByteArray &bytes) {
        SequenceFixture::writeFile(acc + path, bytes);
        return CalculChecksum(acc + path);
    };
    const QString a = media("IMAGE/hall.png", "hall picture");
    const QString b = media("IMAGE/hall2.png", "other category");
    const QString c = media("VIDEO/all.mp4", QByteArray(40000, 'v'));
    const QString d = media("TEXT/menu.png", "restaurant only");
    QVERIFY(writeParams(acc + "LoginCrypt.orvex", {{"UTILISATEUR", "boss"},
                                                   {"MOTDEPASSE", "boss-pw"},
                                                   {"USERLIST", "anna|bob"},
                                                   {"USERPASSWORD", "anna-pw|bob-pw"},
                                                   {"USERTYPE", "UTILISATEUR|UTILISATEUR"},
                                                   {"USERPERMISSION", "1000011111010010;30;10|1111111111111111;60;20"},
                                                   {"PLAYPERMISSION", "Hall|Restaurant;Hall2"}}));
    QVERIFY(writeParams(acc + "MEDIA.orvex",
                        {{"ID", "7"},
                         {"FILEPATH", "IMAGE/hall.png|IMAGE/hall2.png|VIDEO/all.mp4|TEXT/menu.png|IMAGE/../evil.png"},
                         // Lower case: an index written so must not force downloads.
                         {"FILECHK", a.toLower() + "|" + b + "|" + c + "|" + d + "|X"},
                         {"FILESIZE", "12|14|40000|15|1"},
                         {"FILEPATHPERMISSION", "Hall|Hall2|ADMINISTRATEUR|Restaurant|Hall"}}));
    QVERIFY(writeParams(m_fx.work("CONNEXION.txt"), {{"MEDIASIZE", "100"}}));
}

void LoginStandInTest::cleanup()
{
    m_login.reset();
    m_align.reset();
    m_fx.tearDown();
}

void LoginStandInTest::build(bool local, const QString &base)
{
    HttpFileApi *api = m_fx.makeApi(local);
    if (!base.isEmpty())
        api->setBaseUrl(base);
    m_account = ClassParam();
    m_account.getParamCrypt(m_fx.work("CONNEXION.txt"), QStringList{"ALL"}, 0);
    m_align.reset(new MediaAlignment(api, &m_loginFile, &m_media));
    m_align->setWorkFolder(m_fx.work());
    m_revisions.reset(new RevisionCounters(&m_loginFile, &m_media));
    m_revisions->setWorkFolder(m_fx.work());
    m_timer.reset(new QTimer);
    m_timer->setInterval(1);
    m_login.reset(new LoginSequence(api, m_align.data(), m_revisions.data(), &m_loginFile, &m_media, &m_account,
                                    &m_dialogs, m_timer.data()));
    m_login->setWorkFolder(m_fx.work());
    m_login->setAccount(m_fx.m_name, StandIn::root() + "/", 100);
    LoginSequence *login = m_login.data();
    connect(m_timer.data(), &QTimer::timeout, login, &LoginSequence::slotLoginUtilisateur);
    // The media page answers at once.
    connect(login, &LoginSequence::SignalUpdateMediaFile, login, &LoginSequence::slotUpdateMediaFinish);
    connect(login, &LoginSequence::signalCategories, [this](QStringList c) { m_events << "categories " + c.join(';'); });
    connect(login, &LoginSequence::signalPermission, [this](QString p) { m_events << "permission " + p; });
    connect(login, &LoginSequence::signalAdministration, [this](bool on) { m_events << QString("admin %1").arg(on); });
    connect(login, &LoginSequence::signalHideCategories, [this] { m_events << "hide categories"; });
    connect(login, &LoginSequence::SignalUserLogin, [this](QString u, QString t) { m_events << "login " + u + " " + t; });
    // The panel's side: a failed try told in its box while its result is
    // delivered, in the result texts' words.
    connect(login, &LoginSequence::signalResult, this, [this](const MachineResult &result) {
        if (!result.done())
            m_dialogs.error(ResultTexts::text(result));
    });
}

QString LoginStandInTest::failureText(MachineResult::Reason reason)
{
    MachineResult failure(MachineResult::Login, MachineResult::Failed);
    failure.reason = reason;
    failure.files << "LoginCrypt.orvex";
    return ResultTexts::text(failure);
}

void LoginStandInTest::localErrorOfAnotherDownloadLeavesTheLoginAlone()
{
    build();
    // A deployment's download through the same object fails on a local
    // folder while the login is idle.
    QVERIFY(QDir().mkpath(m_fx.work("PLAYER.orvex")));
    QSignalSpy errors(m_align.data(), &MediaAlignment::signalError);
    for (int i = 0; i < 4 && errors.isEmpty(); ++i)
        m_align->slotTelechargerFichier(m_fx.work(), "PLAYER.orvex", "B1", QString());
    QCOMPARE(errors.count(), 1);
    QVERIFY(!m_timer->isActive());
    QCOMPARE(m_login->stepIndex(), 0);
    QCOMPARE(m_dialogs.errors(), QStringList{});
}

void LoginStandInTest::sideFilesOfAKillRemovedAtLogin_data()
{
    QTest::addColumn<bool>("local");
    // Files added to the account's tree.
    QTest::addColumn<int>("fill");
    QTest::newRow("side files a kill left in the work folder stayed for good") << false << 0;
    QTest::newRow("local mode: side files a kill left in the account tree stayed for good") << true << 0;
    QTest::newRow("local mode: the account's whole tree was walked in one tick")
        << true << 2 * SideFileSweep::EntriesPerSlice;
}

// The copies a kill cut short go at the next login; a copy another desk is
// writing now into the account's tree stays.
void LoginStandInTest::sideFilesOfAKillRemovedAtLogin()
{
    QFETCH(bool, local);
    QFETCH(int, fill);
    const QString acc = m_fx.tree(m_fx.account() + "/");
    QVERIFY(fill == 0 || QDir().mkpath(acc + "FILL"));
    for (int i = 0; i < fill; ++i)
        QVERIFY(QFile(acc + QString("FILL/%1").arg(i)).open(QIODevice::WriteOnly));
    const QStringList stale{m_fx.work(".~LoginCrypt.orvex.part"), m_fx.work("DATA/.~PLAYER.orvex.part"),
                            m_fx.work("IMAGE/.~hall.png.part"), acc + ".~MEDIA.orvex.part",
                            acc + "B1/.~PLAYER.orvex.part"};
    const QDateTime killed = QDateTime::currentDateTime().addSecs(-2 * 3600);
    for (const QString &path : stale) {
        SequenceFixture::writeFile(path, "half a copy");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(killed, QFileDevice::FileModificationTime));
    }
    const QString live = acc + "B2/.~PLAYER.orvex.part";
    SequenceFixture::writeFile(live, "another desk's copy on its way");
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build(local);
    // Ticks that end while the login still walks the side files: a slice each.
    int walking = 0;
    QObject counter;
    connect(m_timer.data(), &QTimer::timeout, &counter, [&] { walking += m_login->stepIndex() == 1; });

    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(m_dialogs.errors(), QStringList());
    QVERIFY2(walking >= fill / SideFileSweep::EntriesPerSlice, qPrintable(QString::number(walking)));
    for (const QString &path : stale) {
        // The account's tree is only this console's own in local mode.
        const bool ours = local || path.startsWith(m_fx.work());
        QVERIFY2(QFile::exists(path) != ours, qPrintable(path));
    }
    QVERIFY(QFile::exists(live));
}

// The boxes this desk deployed are checked once the panel is open, and
// their one message comes when the last is judged.
void LoginStandInTest::keptBoxesCheckedBehindThePanel()
{
    const QString acc = m_fx.tree(m_fx.account() + "/");
    const QString sent = m_fx.work("sent/");
    QVERIFY(QDir().mkpath(sent));
    QVERIFY(writeParams(sent + "PLAYER.orvex", {{"MARK", "mine"}, {"ID", "4"}}));
    QVERIFY(writeParams(sent + "INFO.orvex", {{"OWNER", "mine"}}));
    QVERIFY(writeParams(sent + "other.orvex", {{"MARK", "other"}, {"ID", "4"}}));
    QStringList boxes;
    {
        ClassParam player;
        ClassParam media;
        RevisionCounters kept(&player, &media);
        kept.setWorkFolder(m_fx.work());
        for (int i = 1; i <= 9; ++i) {
            const QString box = QString("B%1").arg(i);
            boxes << box;
            QList<RevisionCounters::Sent> files;
            for (const char *name : {"PLAYER.orvex", "INFO.orvex"}) {
                files << RevisionCounters::Sent{name, QString(), CalculChecksum(sent + name)};
                QVERIFY(QDir().mkpath(acc + box));
                QVERIFY(QFile::copy(sent + name, acc + box + '/' + name));
            }
            QString error;
            QVERIFY2(kept.keepSent(box, 4, files, &error), qPrintable(error));
            for (const RevisionCounters::Sent &f : files)
                kept.markSeen(box, f.file, f.after);
        }
    }
    // Another desk deployed B7 since.
    QVERIFY(QFile::remove(acc + "B7/PLAYER.orvex"));
    QVERIFY(QFile::copy(sent + "other.orvex", acc + "B7/PLAYER.orvex"));
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    QSignalSpy checked(m_login->boxCheck(), &SentBoxesCheck::signalResult);
    const qint64 mark = StandIn::mark();
    QStringList beforePanel;
    connect(m_login.data(), &LoginSequence::signalFinished, this, [&] { beforePanel = SequenceFixture::requests(mark); });
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    // Regression: each kept box's two files were fetched one at a time
    // before the panel opened.
    QCOMPARE(beforePanel.filter("/" + m_fx.account() + "/B"), QStringList{});
    // Told once, every box judged by then.
    QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 30000);
    const MachineResult result = checked.first().first().value<MachineResult>();
    QCOMPARE(ResultTexts::text(result), BoxFolderDownload::replacedHead("B7", "PLAYER.orvex") + '.');
    QCOMPARE(ResultTexts::title(result), QString("Déploiement"));
    QCOMPARE(m_revisions->sentBoxes(), QStringList{});
    QCOMPARE(SequenceFixture::requests(mark).filter(QRegularExpression("^GET .*/B\\d/PLAYER\\.orvex$")).size(), 9);
    QCOMPARE(m_dialogs.errors(), QStringList());
}

void LoginStandInTest::largeMediumFetchedBehindThePanel_data()
{
    QTest::addColumn<QString>("size"); // the index's FILESIZE of the medium
    QTest::addColumn<QString>("shown"); // the end of the bar's line while it arrives
    QTest::addColumn<bool>("visit");    // once cancelled, fetched from the media page's offer
    QTest::newRow("medium announced 400 MB held the login for hours") << "400000000" << " Mo sur 400.0 Mo" << false;
    QTest::newRow("medium with no size in the index held the login for the quota's deadline")
        << "" << " Mo reçus" << false;
    QTest::newRow("cancelled medium came back at the next login only") << "400000000" << " Mo sur 400.0 Mo" << true;
}

void LoginStandInTest::largeMediumFetchedBehindThePanel()
{
    QFETCH(QString, size);
    QFETCH(QString, shown);
    QFETCH(bool, visit);
    // One entry announcing 400 MB, or none, under a quota of 1000 Mo, served
    // as a drip that never ends: its deadline at the slowest rate is hours long.
    const QString acc = m_fx.tree(m_fx.account() + "/");
    const QByteArray big(60000, 'B');
    SequenceFixture::writeFile(acc + "VIDEO/big.mp4", big);
    QVERIFY(writeParams(acc + "MEDIA.orvex", {{"ID", "7"},
                                              {"FILEPATH", "IMAGE/hall.png|VIDEO/big.mp4|VIDEO/all.mp4"},
                                              {"FILECHK", CalculChecksum(acc + "IMAGE/hall.png") + "|"
                                                              + CalculChecksum(acc + "VIDEO/big.mp4") + "|"
                                                              + CalculChecksum(acc + "VIDEO/all.mp4")},
                                              {"FILESIZE", "12|" + size + "|40000"},
                                              {"FILEPATHPERMISSION", "Hall|Hall|ADMINISTRATEUR"}}));
    const QString served = m_fx.account() + "/VIDEO/big.mp4";
    QVERIFY(StandIn::fault(QString(), "trickle", served, 1, 20, "400000000"));
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    m_login->setAccount(m_fx.m_name, StandIn::root() + "/", 1000);
    MediaCatchUp *later = m_login->catchUp();
    MediaCatchUpBar bar(later);
    QSignalSpy ended(later, &MediaCatchUp::finished);
    QSignalSpy refreshed(m_login.data(), &LoginSequence::SignalUpdateMediaFile);

    // Regression: the login waited for the whole drip before handing over.
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ") + QString(" step %1").arg(m_login->stepIndex())));
    QCOMPARE(localMedia(), (QStringList{"IMAGE/hall.png", "VIDEO/all.mp4"}));
    QVERIFY(later->running());
    // The panel's bar shows that it runs, bytes arriving.
    QTRY_VERIFY_WITH_TIMEOUT(later->transferring() && later->received() > 1024, 20000);
    QVERIFY(!bar.isHidden());
    QVERIFY2(bar.label()->text().startsWith("Téléchargement de big.mp4 en arrière-plan: ")
                 && bar.label()->text().endsWith(shown),
             qPrintable(bar.label()->text()));

    // Cancelled from the bar: nothing half-written, and told which file
    // comes next time.
    bar.cancelButton()->click();
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.first().at(1).toStringList(), QStringList{"VIDEO/big.mp4"});
    QVERIFY(ended.first().at(2).toBool());
    QVERIFY(!later->running());
    QCOMPARE(QDir(m_fx.work("VIDEO")).entryList(QDir::Files | QDir::Hidden), QStringList{"all.mp4"});
    QCOMPARE(bar.label()->text(), QString("Téléchargement annulé: big.mp4 sera téléchargé à la prochaine connexion."));
    QVERIFY(bar.cancelButton()->isHidden());
    QCOMPARE(m_dialogs.errors(), QStringList());

    if (visit) {
        // The media page's line offers it; asked for, it comes now.
        MediaCatchUpBar line(later);
        line.offerAgain();
        QVERIFY(!line.isHidden());
        QCOMPARE(line.label()->text(), QString("Téléchargement annulé: big.mp4 n'est pas encore sur ce poste (il "
                                               "sera téléchargé à la prochaine connexion)."));
        StandIn::reset(served);
        line.againButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 20000);
        QCOMPARE(ended.last().at(0).toStringList(), QStringList{"VIDEO/big.mp4"});
        QCOMPARE(SequenceFixture::readFile(m_fx.work("VIDEO/big.mp4")), big);
        QCOMPARE(later->cancelled(), QStringList());
        QVERIFY(line.isHidden());
        QCOMPARE(m_dialogs.errors(), QStringList());
        return;
    }

    // The next login fetches it, behind the panel again, and the pages see it.
    StandIn::reset(served);
    refreshed.clear();
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 20000);
    QCOMPARE(ended.last().at(0).toStringList(), QStringList{"VIDEO/big.mp4"});
    QCOMPARE(SequenceFixture::readFile(m_fx.work("VIDEO/big.mp4")), big);
    QCOMPARE(QDir(m_fx.work("VIDEO")).entryList(QDir::Files | QDir::Hidden), (QStringList{"all.mp4", "big.mp4"}));
    QCOMPARE(refreshed.count(), 2);
    QVERIFY(bar.isHidden());
    QCOMPARE(m_dialogs.errors(), QStringList());
}

bool LoginStandInTest::runLogin(int ms)
{
    QSignalSpy finished(m_login.data(), &LoginSequence::signalFinished);
    m_timer->start();
    QElapsedTimer clock;
    clock.start();
    while (finished.isEmpty() && clock.elapsed() < ms && m_dialogs.errors().isEmpty())
        QTest::qWait(5);
    m_timer->stop();
    return !finished.isEmpty();
}

bool LoginStandInTest::loginAs(const QString &user, const QList<bool> &answers)
{
    m_dialogs = FakeDialogs();
    m_dialogs.typed = QStringList{user, user + "-pw"};
    m_dialogs.answers = answers;
    return runLogin();
}

void LoginStandInTest::keepOwnChange(const QString &server)
{
    const QString before = m_fx.work("TEMP/before.orvex");
    QVERIFY(QFile::copy(server, before));
    LoginRows rows;
    QVERIFY(rows.read(server));
    rows.setState("USERLIST:zed", rows.state("USERLIST:bob"));
    rows.setState("USERLIST:anna", QString());
    QVERIFY(rows.write(server));
    QString file, why;
    QVERIFY2(KeptLoginRows::keep(m_fx.work(), before, server, &file, &why), qPrintable(why));
    QVERIFY2(KeptLoginRows::markSeen(m_fx.work(), server, &why), qPrintable(why));
    QVERIFY(QFile::remove(before));
}

QStringList LoginStandInTest::localMedia() const
{
    QStringList files;
    for (const char *folder : {"IMAGE", "VIDEO", "TEXT"}) {
        for (const QString &name : QDir(m_fx.work(folder)).entryList(QDir::Files))
            files << QString(folder) + "/" + name;
    }
    return files;
}

void LoginStandInTest::mediaFollowTheUser_data()
{
    QTest::addColumn<bool>("local");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("media");
    QTest::addColumn<QStringList>("events");

    const QStringList anna{"IMAGE/hall.png", "VIDEO/all.mp4"};
    QTest::newRow("listed user: \"Hall\" does not grant \"Hall2\"")
        << false << QStringList{"anna", "anna-pw"} << anna
        << QStringList{"categories Hall", "permission 1000011111010010;30;10", "admin 0", "login anna UTILISATEUR"};
    QTest::newRow("two categories")
        << false << QStringList{"bob", "bob-pw"} << QStringList{"IMAGE/hall2.png", "VIDEO/all.mp4", "TEXT/menu.png"}
        << QStringList{"categories Restaurant;Hall2", "permission 1111111111111111;60;20", "admin 0",
                       "login bob UTILISATEUR"};
    QTest::newRow("main user sees every file")
        << false << QStringList{"boss", "boss-pw"}
        << QStringList{"IMAGE/hall.png", "IMAGE/hall2.png", "VIDEO/all.mp4", "TEXT/menu.png"}
        << QStringList{"hide categories", "admin 1", "login boss "};
    QTest::newRow("local mode") << true << QStringList{"anna", "anna-pw"} << anna
                                << QStringList{"categories Hall", "permission 1000011111010010;30;10", "admin 0",
                                               "login anna UTILISATEUR"};
}

void LoginStandInTest::mediaFollowTheUser()
{
    QFETCH(bool, local);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, media);
    QFETCH(QStringList, events);
    // A stray local file goes; a current one is not fetched again.
    SequenceFixture::writeFile(m_fx.work("IMAGE/stray.png"), "not in the index");
    SequenceFixture::writeFile(m_fx.work("IMAGE/hall.png"), "hall picture");
    SequenceFixture::writeFile(m_fx.work("TEMP/INFOMEDIA.orvex"), "old journal");
    m_dialogs.typed = typed;
    build(local);
    const qint64 mark = StandIn::mark();

    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ") + QString(" step %1").arg(m_login->stepIndex())));
    QCOMPARE(m_dialogs.errors(), QStringList());
    QCOMPARE(localMedia(), media);
    for (const QString &file : media)
        QCOMPARE(SequenceFixture::readFile(m_fx.work(file)), SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/" + file)));
    QCOMPARE(m_events, events);
    QCOMPARE(m_revisions->mediaCounter(), 7);
    // The index arrived: the old journal went with the rest of TEMP.
    QVERIFY(!QFile::exists(m_fx.work("TEMP/INFOMEDIA.orvex")));
    // Typed, then offered to save (answered No).
    QCOMPARE(m_dialogs.shown.filter("question").size(), 1);
    if (!local) {
        const QStringList sent = SequenceFixture::requests(mark);
        QVERIFY(!sent.contains("GET /zobox/" + m_fx.account() + "/IMAGE/hall.png"));
        QVERIFY(!sent.filter("evil").size());
        const bool mainUser = typed.first() == "boss";
        QCOMPARE(sent.filter("CREATE_DIR").size(), mainUser ? 3 : 0);
    }
}

void LoginStandInTest::unverifiedMediumKeepsTheLocalCopy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("localCopy");
    // No fault: the server's file is not the one its index describes.
    QTest::newRow("checksum unlike the index replaced the local copy") << QString() << true;
    QTest::newRow("checksum unlike the index kept as if current") << QString() << false;
    QTest::newRow("download closed without reply lost the local copy") << "hangup" << true;
}

void LoginStandInTest::unverifiedMediumKeepsTheLocalCopy()
{
    QFETCH(QString, fault);
    QFETCH(bool, localCopy);
    const QString served = m_fx.account() + "/IMAGE/hall.png";
    if (fault.isEmpty())
        SequenceFixture::writeFile(m_fx.tree(served), "damaged on the server");
    else
        QVERIFY(StandIn::fault(QString(), fault, served, 9));
    if (localCopy)
        SequenceFixture::writeFile(m_fx.work("IMAGE/hall.png"), "older picture");
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    StandIn::reset(served);
    QCOMPARE(m_dialogs.errors(), QStringList());
    // Nothing unverified in its place, nothing half-written beside it.
    QCOMPARE(QDir(m_fx.work("IMAGE")).entryList(QDir::Files | QDir::Hidden),
             localCopy ? QStringList{"hall.png"} : QStringList{});
    if (localCopy)
        QCOMPARE(SequenceFixture::readFile(m_fx.work("IMAGE/hall.png")), QByteArray("older picture"));
    // The other media still came.
    QCOMPARE(SequenceFixture::readFile(m_fx.work("VIDEO/all.mp4")), QByteArray(40000, 'v'));
}

void LoginStandInTest::refusedCredentials_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("fetchedByName");
    QTest::newRow("wrong password") << QStringList{"anna", "boss-pw"} << "Mot de passe non correct!!!" << false;
    QTest::newRow("other case") << QStringList{"Anna", "anna-pw"} << "Ce nom d'utilisateur n'est pas enregistré!!!"
                                << false;
    QTest::newRow("revoked user") << QStringList{"carl", "carl-pw"} << "Ce nom d'utilisateur n'est pas enregistré!!!"
                                  << false;
    QTest::newRow("account fetched by name kept its files after a wrong password")
        << QStringList{"anna", "boss-pw"} << "Mot de passe non correct!!!" << true;
    QTest::newRow("account fetched by name kept its files after an unknown user")
        << QStringList{"mallory", "x"} << "Ce nom d'utilisateur n'est pas enregistré!!!" << true;
}

void LoginStandInTest::refusedCredentials()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, error);
    QFETCH(bool, fetchedByName);
    SequenceFixture::writeFile(m_fx.work("IMAGE/stray.png"), "kept");
    m_dialogs.typed = typed;
    build();
    m_login->setForgetRefusedAccount(fetchedByName);
    // Read while the error shows: once it is closed the login starts over on
    // its timer, and a busy machine may run its first steps before we look.
    int stepAtRefusal = -1;
    bool tickingAtRefusal = true, runningAtRefusal = false;
    bool strayKept = false, connexionKept = false, loginKept = false;
    m_dialogs.onError = [&] {
        stepAtRefusal = m_login->stepIndex();
        tickingAtRefusal = m_timer->isActive();
        runningAtRefusal = m_login->running();
        strayKept = QFile::exists(m_fx.work("IMAGE/stray.png"));
        connexionKept = QFile::exists(m_fx.work("CONNEXION.txt"));
        loginKept = QFile::exists(m_fx.work("LoginCrypt.orvex"));
    };
    QVERIFY(!runLogin());
    QCOMPARE(m_dialogs.errors(), QStringList{"error: " + error});
    QCOMPARE(stepAtRefusal, 0);
    // Not started again before its box is answered, and running meanwhile.
    QVERIFY(!tickingAtRefusal);
    QVERIFY(runningAtRefusal);
    QVERIFY(strayKept);
    // The server hands these out to anyone who types the name; a refused
    // login leaves neither the FTP password nor the user passwords behind.
    QCOMPARE(connexionKept, !fetchedByName);
    QCOMPARE(loginKept, !fetchedByName);
}

void LoginStandInTest::accountFetchedByNameBackOnceAccepted()
{
    m_dialogs.typed = QStringList{"anna", "wrong", "anna", "anna-pw"};
    m_dialogs.answers = {true}; // save the login
    build();
    m_login->setForgetRefusedAccount(true);
    QStringList leftAtRefusal;
    m_dialogs.onError = [&] {
        for (const char *name : {"CONNEXION.txt", "LoginCrypt.orvex"}) {
            if (QFile::exists(m_fx.work(name)))
                leftAtRefusal << name;
        }
    };
    QSignalSpy finished(m_login.data(), &LoginSequence::signalFinished);
    m_timer->start();
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 20000);
    m_timer->stop();
    QCOMPARE(m_dialogs.errors(), QStringList{"error: Mot de passe non correct!!!"});
    QCOMPARE(leftAtRefusal, QStringList());
    ClassParam saved;
    QCOMPARE(saved.getParamCrypt(m_fx.work("CONNEXION.txt"), "MEDIASIZE", 0), QString("100"));
    QCOMPARE(saved.getParamCrypt(m_fx.work("CONNEXION.txt"), "USERLOGIN", 0), QString("anna"));
    QVERIFY(QFile::exists(m_fx.work("LoginCrypt.orvex")));
}

void LoginStandInTest::unusableIndexEntrySkipped_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("300-character name restarted the login for ever") << "IMAGE/" + QString(300, 'M') + ".png";
    QTest::newRow("NUL in a name") << QString("IMAGE/a") + QChar(0) + "b.png";
}

void LoginStandInTest::unusableIndexEntrySkipped()
{
    QFETCH(QString, entry);
    const QString acc = m_fx.tree(m_fx.account() + "/");
    const QString hall = CalculChecksum(acc + "IMAGE/hall.png");
    QVERIFY(writeForeignParams(acc + "MEDIA.orvex", {{"ID", "7"},
                                                     {"FILEPATH", entry + "|IMAGE/hall.png"},
                                                     {"FILECHK", "AAA|" + hall},
                                                     {"FILESIZE", "1|12"},
                                                     {"FILEPATHPERMISSION", "ADMINISTRATEUR|ADMINISTRATEUR"}}));
    m_dialogs.typed = QStringList{"boss", "boss-pw"};
    // The log folder of ZOMANAGER_WORKDIR.
    QVERIFY(QDir(m_fx.m_dir->path()).mkpath("LOG"));
    build();
    const qint64 mark = StandIn::mark();

    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ") + QString(" step %1").arg(m_login->stepIndex())));
    QCOMPARE(m_dialogs.errors(), QStringList());
    QCOMPARE(m_dialogs.shown.filter("message").size(), 0);
    QCOMPARE(localMedia(), QStringList{"IMAGE/hall.png"});
    QCOMPARE(SequenceFixture::requests(mark).filter("LoginCrypt.orvex").size(), 1);
    QString log;
    QDirIterator it(m_fx.m_dir->path(), {"*OrvexLog.log"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        log += QString::fromUtf8(SequenceFixture::readFile(it.next()));
    QCOMPARE(log.count("Entrée de l'index ignorée: "), 1);
}

void LoginStandInTest::administrationFollowsTheType_data()
{
    QTest::addColumn<QString>("types");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("event");

    QTest::newRow("listed user") << "UTILISATEUR|UTILISATEUR" << QStringList{"anna", "anna-pw"} << "admin 0";
    QTest::newRow("user past the end of USERTYPE kept the button")
        << "ADMINISTRATEUR" << QStringList{"bob", "bob-pw"} << "admin 0";
    QTest::newRow("ADMINISTRATEUR") << "ADMINISTRATEUR|UTILISATEUR" << QStringList{"anna", "anna-pw"} << "admin 1";
    QTest::newRow("ADMIN") << "UTILISATEUR|ADMIN" << QStringList{"bob", "bob-pw"} << "admin 1";
    QTest::newRow("main account left the button as built")
        << "UTILISATEUR|UTILISATEUR" << QStringList{"boss", "boss-pw"} << "admin 1";
}

void LoginStandInTest::administrationFollowsTheType()
{
    QFETCH(QString, types);
    QFETCH(QStringList, typed);
    QFETCH(QString, event);
    const QString login = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    QVERIFY(ClassParam().setParamCrypt(login, "USERTYPE", types));
    m_dialogs.typed = typed;
    build();
    QVERIFY(runLogin());
    // Once, at the end of the login.
    QCOMPARE(m_events.filter("admin "), QStringList{event});
    QVERIFY(m_events.indexOf(event) == m_events.size() - 2);
}

void LoginStandInTest::unsetPasswordRowOpensNothing()
{
    QVERIFY(ClassParam().setParamCrypt(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex"), "USERPASSWORD", "anna-pw|"));
    m_dialogs.typed = QStringList{"bob", ""};
    build();
    QVERIFY(!runLogin());
    QCOMPARE(m_dialogs.errors(), QStringList{"error: Mot de passe non correct!!!"});
}

void LoginStandInTest::serverUnreachableLosesNothing()
{
    SequenceFixture::writeFile(m_fx.work("IMAGE/mine.png"), "kept");
    SequenceFixture::writeFile(m_fx.work("TEMP/INFOMEDIA.orvex"), "journal");
    SequenceFixture::writeFile(m_fx.work("LoginCrypt.orvex"), "previous login file");
    build(false, "http://127.0.0.1:9/");
    QVERIFY(!runLogin());
    QCOMPARE(m_dialogs.errors(), QStringList{"error: Vérifiez votre connexion internet s.v.p!!!"});
    QCOMPARE(SequenceFixture::readFile(m_fx.work("IMAGE/mine.png")), QByteArray("kept"));
    QCOMPARE(SequenceFixture::readFile(m_fx.work("TEMP/INFOMEDIA.orvex")), QByteArray("journal"));
}

void LoginStandInTest::unreadableLoginFileNamed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("HTML page answered 200 blamed the connection") << "html";
    QTest::newRow("damaged login file on the server blamed the connection") << "damaged";
    QTest::newRow("login file announced as 32 MiB blamed the connection") << "huge";
    QTest::newRow("login file stored short on the server not named as the account's damaged file") << "short";
}

void LoginStandInTest::unreadableLoginFileNamed()
{
    QFETCH(QString, fault);
    SequenceFixture::writeFile(m_fx.work("IMAGE/mine.png"), "kept");
    SequenceFixture::writeFile(m_fx.work("TEMP/INFOMEDIA.orvex"), "journal");
    if (fault == "html")
        QVERIFY(StandIn::fault(QString(), "body", m_fx.account() + "/LoginCrypt.orvex", 1, 0,
                               "<!DOCTYPE html><html><body><h1>Maintenance</h1></body></html>"));
    else if (fault == "damaged")
        SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex"), QByteArray(300, '\x7f'));
    const QByteArray whole = SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex"));
    if (fault == "short")
        SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex"), whole.left(whole.size() - 40));
    // A host that announces far more than a login file holds, then holds on.
    QTcpServer liar;
    QVERIFY(liar.listen(QHostAddress::LocalHost));
    connect(&liar, &QTcpServer::newConnection, &liar, [&liar] {
        while (QTcpSocket *socket = liar.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (socket->readAll().contains("\r\n\r\n"))
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 33554432\r\n\r\n" + QByteArray(4096, 'k'));
            });
        }
    });
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build(false, fault == "huge" ? QString("http://127.0.0.1:%1/").arg(liar.serverPort()) : QString());
    // Read while the error shows, before the login starts over.
    int stepAtError = -1;
    QByteArray mine, journal;
    m_dialogs.onError = [&] {
        stepAtError = m_login->stepIndex();
        mine = SequenceFixture::readFile(m_fx.work("IMAGE/mine.png"));
        journal = SequenceFixture::readFile(m_fx.work("TEMP/INFOMEDIA.orvex"));
    };
    QVERIFY(!runLogin());
    const QString told = fault == "huge"    ? HttpFileApi::tooLargeText("LoginCrypt.orvex")
                         : fault == "short" ? failureText(MachineResult::ServerLoginDamaged)
                                            : failureText(MachineResult::ServerFileUnreadable);
    QCOMPARE(m_dialogs.errors(), QStringList{"error: " + told});
    QCOMPARE(failureText(MachineResult::ServerFileUnreadable),
             QString("Le fichier LoginCrypt.orvex du serveur est illisible ou endommagé!!!"));
    QCOMPARE(stepAtError, 0);
    QCOMPARE(mine, QByteArray("kept"));
    QCOMPARE(journal, QByteArray("journal"));
}

// The server keeps the account's login file cut short (a save stored so,
// its desk gone before sending it again): an administrator logging in on a
// desk that took the file whole before may put that copy back.
void LoginStandInTest::damagedLoginFilePutBack_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("accept");     // the answer to the offer
    QTest::addColumn<bool>("otherFolder"); // the copy was taken from another account's folder
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("logins");       // of this desk before the damage
    QTest::newRow("administrator's desk holding a good copy stopped on the damaged file for ever")
        << "boss" << true << false << true << 2;
    QTest::newRow("administrator declined: the damaged file stays, told") << "boss" << false << false << true << 2;
    QTest::newRow("not an administrator: told, nothing offered") << "anna" << true << false << false << 2;
    QTest::newRow("copy of another account's folder offered") << "boss" << true << true << false << 2;
    QTest::newRow("copy of the desk's first login offered as the account's, unchecked")
        << "boss" << true << false << true << 1;
}

void LoginStandInTest::damagedLoginFilePutBack()
{
    QFETCH(QString, user);
    QFETCH(bool, accept);
    QFETCH(bool, otherFolder);
    QFETCH(bool, offered);
    QFETCH(int, logins);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    const QString password = user + "-pw";
    // Earlier logins of this desk took the file whole.
    build();
    for (int login = 0; login < logins; ++login) {
        m_dialogs = FakeDialogs();
        m_dialogs.typed = QStringList{user, password};
        QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    }
    const QByteArray whole = SequenceFixture::readFile(server);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), whole);
    SequenceFixture::writeFile(server, whole.left(whole.size() - 40));
    const QByteArray cut = SequenceFixture::readFile(server);
    if (otherFolder) {
        const QString record = m_fx.work("TEMP/KEPT-LoginCrypt-copie.json");
        QByteArray json = SequenceFixture::readFile(record);
        QVERIFY(json.contains(m_fx.account().toUtf8()));
        SequenceFixture::writeFile(record, json.replace(m_fx.account().toUtf8(), "zo_voisin"));
    }

    m_dialogs = FakeDialogs();
    m_dialogs.typed = QStringList{user, password};
    m_dialogs.answers = QList<bool>{accept};
    const bool loggedIn = runLogin();
    const QStringList questions = m_dialogs.shown.filter("question: ");
    QCOMPARE(!questions.isEmpty() && questions.first().contains("remettre cette copie"), offered);
    // A copy no later login confirmed is offered as such.
    if (offered)
        QCOMPARE(questions.first().contains("rien n'a permis de vérifier qu'elle est bien celle de ce compte"),
                 logins == 1);
    const bool putBack = offered && accept;
    QCOMPARE(loggedIn, putBack);
    if (putBack) {
        QVERIFY(m_dialogs.shown.contains("message: Administration / " + LoginFileRepair::repairedText()));
        QCOMPARE(m_dialogs.errors(), QStringList());
        QCOMPARE(SequenceFixture::readFile(server), whole);
        // Its mark, for the other desks' next logins.
        QCOMPARE(SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/" + LoginFileRepair::markName())),
                 QCryptographicHash::hash(whole, QCryptographicHash::Md5).toHex() + "\n");
        QCOMPARE(m_events.filter("admin ").last(), QString("admin 1"));
    } else {
        QCOMPARE(m_dialogs.errors(), QStringList{"error: " + failureText(MachineResult::ServerLoginDamaged)});
        QCOMPARE(SequenceFixture::readFile(server), cut);
        return;
    }
    // A desk that never took the file, and this one again, log in as usual.
    m_dialogs = FakeDialogs();
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    QVERIFY(QFile::remove(m_fx.work("LoginCrypt.orvex")));
    QDir(m_fx.work("TEMP")).removeRecursively();
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(m_dialogs.shown.filter("question: ").size(), 1); // saving the credentials
    QCOMPARE(SequenceFixture::readFile(server), whole);
}

// Another administrator's desk added zed since this desk kept its copy: the
// copy goes up only over a file every read shows damaged, the last read
// just before it is sent.
void LoginStandInTest::damagedOnEveryRead_data()
{
    QTest::addColumn<QString>("when"); // "login": one answer cut; "question": whole again meanwhile;
                                       // "race": another desk's copy put back right after this one's
    QTest::newRow("one cut answer at the login put an older copy over another desk's user") << "login";
    QTest::newRow("file whole again while the question was open overwritten by the older copy") << "question";
    QTest::newRow("two desks putting back at once: the other's good copy told as still damaged") << "race";
}

void LoginStandInTest::damagedOnEveryRead()
{
    QFETCH(QString, when);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    m_dialogs.typed = QStringList{"boss", "boss-pw"};
    build();
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QVERIFY(writeParams(server, {{"UTILISATEUR", "boss"},
                                 {"MOTDEPASSE", "boss-pw"},
                                 {"USERLIST", "anna|bob|zed"},
                                 {"USERPASSWORD", "anna-pw|bob-pw|zed-pw"},
                                 {"USERTYPE", "UTILISATEUR|UTILISATEUR|UTILISATEUR"},
                                 {"USERPERMISSION", "1000011111010010;30;10|1111111111111111;60;20|1;1;1"},
                                 {"PLAYPERMISSION", "Hall|Restaurant;Hall2|Hall"}}));
    const QByteArray withZed = SequenceFixture::readFile(server);
    const QByteArray ours = SequenceFixture::readFile(LoginFileRepair::copyPath(m_fx.work()));
    const QString upload = m_fx.account() + "/LoginCrypt.orvex";
    // The other desk's copy lands once this desk's is stored, before its
    // reply comes back.
    QTimer otherDesk;
    connect(&otherDesk, &QTimer::timeout, this, [&] {
        if (SequenceFixture::readFile(server) != ours)
            return;
        otherDesk.stop();
        SequenceFixture::writeFile(server, withZed);
        QVERIFY(StandIn::release("holdreply", upload));
    });
    if (when == "login") {
        QVERIFY(StandIn::fault(QString(), "half", m_fx.account() + "/LoginCrypt.orvex", 1));
    } else {
        SequenceFixture::writeFile(server, withZed.left(withZed.size() - 40));
        if (when == "question")
            m_dialogs.onAsk = [&] { SequenceFixture::writeFile(server, withZed); };
    }
    if (when == "race") {
        QVERIFY(StandIn::fault("/zobox/upload.php", "holdreply", upload, 1));
        otherDesk.start(1);
    }
    const qint64 mark = StandIn::mark();
    m_dialogs.shown.clear();
    m_dialogs.typed = QStringList{"boss", "boss-pw"};
    m_dialogs.answers = QList<bool>{true};
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(SequenceFixture::readFile(server), withZed);
    QCOMPARE(StandIn::entries(mark, "\"name\":\"LoginCrypt.orvex\"", 0, 0).size(), when == "race" ? 1 : 0);
    const QStringList questions = m_dialogs.shown.filter("remettre cette copie");
    QCOMPARE(questions.size(), when == "login" ? 0 : 1);
    if (when != "login")
        QVERIFY(m_dialogs.shown.contains("message: Administration / "
                                         + (when == "race" ? LoginFileRepair::otherCopyKeptText()
                                                           : LoginFileRepair::wholeBeforeSendingText())));
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), withZed);
}

void LoginStandInTest::putBackReadBackNoVerdictOnce_data()
{
    QTest::addColumn<bool>("older");     // the replica holds an older whole copy, else the damaged file
    QTest::addColumn<int>("staleReads"); // its answers from the read back on
    QTest::addColumn<bool>("shown");     // a read back shows the copy put back
    QTest::newRow("put-back read back once from a lagging replica: told another desk's copy kept, the other desks "
                  "never warned")
        << true << 1 << true;
    QTest::newRow("put-back never shown by its read-backs: told left damaged though sent, the other desks never "
                  "warned")
        << false << int(ReadBack::Tries) << false;
}

// The copy goes up over a file still damaged; a lagging replica then
// answers the read-back with another file. Read again, the copy shown is
// put back; never shown, it is told sent but not checked. Either way its
// mark goes, and the login reads the server's file again.
void LoginStandInTest::putBackReadBackNoVerdictOnce()
{
    QFETCH(bool, older);
    QFETCH(int, staleReads);
    QFETCH(bool, shown);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    const QString replica = m_fx.account() + "/replica/LoginCrypt.orvex";
    QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/replica")));
    build();
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    if (older) {
        QVERIFY(QFile::copy(server, m_fx.tree(replica)));
        keepOwnChange(server);
        QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    }
    const QByteArray whole = SequenceFixture::readFile(server);
    SequenceFixture::writeFile(server, whole.left(whole.size() - 40));
    if (!older)
        QVERIFY(QFile::copy(server, m_fx.tree(replica)));
    // Once the copy is stored, before its reply: the replica lags.
    const QString upload = m_fx.account() + "/LoginCrypt.orvex";
    QVERIFY(StandIn::fault("/zobox/upload.php", "holdreply", upload, 1));
    QTimer stored;
    connect(&stored, &QTimer::timeout, this, [&] {
        if (SequenceFixture::readFile(server) != whole)
            return;
        stored.stop();
        QVERIFY(StandIn::fault("/zobox/" + upload, "replica", QString(), staleReads, 0, replica));
        QVERIFY(StandIn::release("holdreply", upload));
    });
    stored.start(1);
    QVERIFY2(loginAs("boss", {true}), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(m_dialogs.errors(), QStringList());
    QVERIFY2(m_dialogs.shown.contains("message: Administration / "
                                      + (shown ? LoginFileRepair::repairedText()
                                               : LoginFileRepair::sentUncheckedText())),
             qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(SequenceFixture::readFile(server), whole);
    QCOMPARE(SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/" + LoginFileRepair::markName())),
             QCryptographicHash::hash(whole, QCryptographicHash::Md5).toHex() + "\n");
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), whole);
}

// A proxy answers once with another account's file of the same main user:
// the login refuses it, and the copy this desk kept stays the account's.
void LoginStandInTest::otherAccountsFileRefused()
{
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    m_dialogs.typed = QStringList{"boss", "boss-pw"};
    build();
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    const QByteArray ours = SequenceFixture::readFile(server);
    QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/other")));
    QVERIFY(writeParams(m_fx.tree(m_fx.account() + "/other/LoginCrypt.orvex"),
                        {{"UTILISATEUR", "boss"},
                         {"MOTDEPASSE", "boss-pw"},
                         {"USERLIST", "ivan|jade"},
                         {"USERPASSWORD", "ivan-pw|jade-pw"},
                         {"USERTYPE", "ADMINISTRATEUR|UTILISATEUR"},
                         {"PLAYERLIST", "55555"}}));
    QVERIFY(StandIn::fault(QString(), "replica", m_fx.account() + "/LoginCrypt.orvex", 1, 0,
                           m_fx.account() + "/other/LoginCrypt.orvex"));
    m_dialogs = FakeDialogs();
    m_dialogs.typed = QStringList{"boss", "boss-pw"};
    QVERIFY(!runLogin());
    const QString copy = LoginFileRepair::copyPath(m_fx.work());
    QCOMPARE(m_dialogs.errors(), QStringList{"error: " + LoginFileRepair::otherAccountText(copy)});
    QCOMPARE(SequenceFixture::readFile(copy), ours);
    // Regression: the refused file stayed in the work folder until the next login.
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), ours);
    // The next try takes the account's own file.
    m_dialogs = FakeDialogs();
    m_dialogs.typed = QStringList{"boss", "boss-pw"};
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), ours);
}

void LoginStandInTest::putBackQuestionSaysWhatItUndoes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("said");
    QTest::newRow("put-back question dated by the login that kept the copy, not by its content")
        << "dated" << QStringList{"son contenu est celui que le serveur montrait le 05/01/2026 09:00"};
    QTest::newRow("put-back question silent on the users its copy drops and gives back")
        << "undoes"
        << QStringList{"- retire l'utilisateur zed, qui ne pourra plus se connecter",
                       "- rend l'utilisateur anna, qui pourra de nouveau se connecter, avec son ancien mot de passe",
                       "✗: rien n'est envoyé, le fichier reste endommagé"};
}

// The file is damaged on the server; this administrator's desk holds the
// copy its last login kept. The question says when that content was on
// the server and what putting it back undoes of what the desk knows since.
void LoginStandInTest::putBackQuestionSaysWhatItUndoes()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, said);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    build();
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    if (fault == "dated") {
        // The content was on the server long before this login kept it:
        // this desk read it there at an earlier login.
        const QByteArray content = SequenceFixture::readFile(server);
        const QString sum = QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
        const QJsonObject seen{{"md5", sum}, {"first", "2026-01-05T09:00:00"}};
        const QJsonObject states{{"folder", m_fx.m_api->accountFolder()}, {"states", QJsonArray{seen}}};
        SequenceFixture::writeFile(LoginFileStates::path(m_fx.work()), QJsonDocument(states).toJson());
    } else {
        keepOwnChange(server);
    }
    const QByteArray whole = SequenceFixture::readFile(server);
    SequenceFixture::writeFile(server, whole.left(whole.size() - 40));
    QVERIFY(!loginAs("boss", {false}));
    const QStringList questions = m_dialogs.shown.filter("question: ");
    QCOMPARE(questions.size(), 1);
    for (const QString &words : said)
        QVERIFY2(questions.first().contains(words), qPrintable(questions.first()));
    QCOMPARE(m_dialogs.errors(), QStringList{"error: " + failureText(MachineResult::ServerLoginDamaged)});
}

void LoginStandInTest::olderCopyPutBackIsTold_data()
{
    QTest::addColumn<bool>("marked"); // the other desk's put-back left its mark
    QTest::newRow("older copy put back: this desk's user since dropped, its removed user back, nobody told") << true;
    QTest::newRow("the same file again after a change undone on purpose: told once, not taken for a put-back")
        << false;
}

// Another desk puts an older copy back over this desk's settled change (or
// undoes it on purpose, which writes the same bytes again, unmarked): a
// user's login here is told of a put-back, and the change is offered back
// at the next administrator's login, once.
void LoginStandInTest::olderCopyPutBackIsTold()
{
    QFETCH(bool, marked);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    build();
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    const QByteArray older = SequenceFixture::readFile(server);
    keepOwnChange(server);
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(m_dialogs.shown.filter("Remettre la version de ce poste?").size(), 0);
    SequenceFixture::writeFile(server, older);
    if (marked)
        SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/" + LoginFileRepair::markName()),
                                   QCryptographicHash::hash(older, QCryptographicHash::Md5).toHex() + "\n");

    QVERIFY2(loginAs("bob"), qPrintable(m_dialogs.shown.join(" ## ")));
    const QStringList told = m_dialogs.shown.filter("à partir d'une copie plus ancienne");
    QVERIFY2(told.size() == (marked ? 1 : 0), qPrintable(m_dialogs.shown.join(" ## ")));
    for (const QString &words : {QString("l'utilisateur zed, ajouté sur ce poste, n'y est plus"),
                                 QString("l'utilisateur anna, retiré sur ce poste, y est de nouveau"),
                                 QString("proposées à la prochaine connexion d'un administrateur")}) {
        if (marked)
            QVERIFY2(told.first().contains(words), qPrintable(told.first()));
    }
    QCOMPARE(m_dialogs.shown.filter("Remettre la version de ce poste?").size(), 0);

    QSignalSpy toSend(m_login.data(), &LoginSequence::signalLoginRowsToSend);
    // The credentials not saved; the change put back when asked.
    QVERIFY2(loginAs("boss", {false, true}), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(m_dialogs.shown.filter("à partir d'une copie plus ancienne").size(), 0);
    const QStringList asked = m_dialogs.shown.filter("Remettre la version de ce poste?");
    const QStringList named = m_dialogs.shown.filter("Modifications de l'administration faites sur ce poste");
    QVERIFY2(named.size() == 1 && named.first().contains("l'utilisateur zed")
                 && named.first().contains("l'utilisateur anna"),
             qPrintable(m_dialogs.shown.join(" ## ")));
    // An undo on purpose is the other desk's decision: told, never asked.
    QCOMPARE(asked.size(), marked ? 1 : 0);
    QCOMPARE(toSend.size(), marked ? 1 : 0);
    KeptChanges kept(KeptLoginRows::path(m_fx.work()));
    QVERIFY(kept.load());
    QCOMPARE(kept.changes(KeptChanges::LoginRow).size(), marked ? 2 : 0);
    if (marked) {
        QVERIFY(!kept.find(KeptChanges::LoginRow, "USERLIST:zed").after.isNull());
        QCOMPARE(kept.find(KeptChanges::LoginRow, "USERLIST:anna").key, QString("USERLIST:anna"));
        QVERIFY(kept.find(KeptChanges::LoginRow, "USERLIST:anna").after.isNull());
    }
}

void LoginStandInTest::olderCopyAnsweredByAReplica_data()
{
    QTest::addColumn<int>("staleReads"); // answers of the older copy in a row
    QTest::newRow("older copy answered once by a replica: this desk's settled change told as another desk's undo")
        << 1;
    QTest::newRow("older copy answered twice by a replica: this desk's settled change told as another desk's undo")
        << ReadBack::Tries - 1;
}

// This desk's change is settled; a lagging replica then answers the login
// file as it was before it. Read again with the spaced tries, the fresh
// answer is taken, and nothing is told or settled on the older copy.
void LoginStandInTest::olderCopyAnsweredByAReplica()
{
    QFETCH(int, staleReads);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    build();
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/replica")));
    QVERIFY(QFile::copy(server, m_fx.tree(m_fx.account() + "/replica/LoginCrypt.orvex")));
    keepOwnChange(server);
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    const QByteArray ours = SequenceFixture::readFile(server);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), ours);
    const auto watched = [this] {
        KeptChanges kept(KeptLoginRows::path(m_fx.work()));
        kept.load();
        QStringList keys;
        for (const KeptChanges::Change &c : kept.watched(KeptChanges::LoginRow))
            keys << c.key;
        keys.sort();
        return keys;
    };
    const QStringList settled = watched();
    QCOMPARE(settled, (QStringList{"USERLIST:anna", "USERLIST:zed"}));
    QVERIFY(StandIn::fault("/zobox/" + m_fx.account() + "/LoginCrypt.orvex", "replica", QString(), staleReads, 0,
                           m_fx.account() + "/replica/LoginCrypt.orvex"));

    QSignalSpy toSend(m_login.data(), &LoginSequence::signalLoginRowsToSend);
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    QVERIFY2(m_dialogs.shown.filter("copie plus ancienne").isEmpty()
                 && m_dialogs.shown.filter("Modifications de l'administration").isEmpty()
                 && m_dialogs.shown.filter("Remettre la version de ce poste?").isEmpty(),
             qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(toSend.size(), 0);
    // Nothing taken from the older copy: the file logged in on, the copy
    // kept for a repair, the states seen and the changes watched.
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), ours);
    QCOMPARE(SequenceFixture::readFile(LoginFileRepair::copyPath(m_fx.work())), ours);
    QCOMPARE(SequenceFixture::readFile(LoginFileStates::lastSeenPath(m_fx.work(), m_fx.m_api->accountFolder())),
             ours);
    QCOMPARE(watched(), settled);
    QCOMPARE(SequenceFixture::readFile(server), ours);

    // Answered fresh, the next login settles as usual: nothing to say.
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(m_dialogs.shown.filter("question: ").size(), 1); // saving the credentials
    QCOMPARE(m_dialogs.shown.filter("message: ").size(), 0);
    QCOMPARE(watched(), settled);
    QCOMPARE(toSend.size(), 0);
}

void LoginStandInTest::ownChangeMetAtALogin_data()
{
    QTest::addColumn<QString>("other"); // "replica": an older copy at every read; "rename": a rename saved on one
    QTest::addColumn<bool>("settled");  // a login settled this desk's change first
    QTest::addColumn<QString>("named"); // as the login names this desk's change (asked, or told once settled)
    const QString lost = " : votre modification n'est plus sur le serveur, un autre poste a enregistré une version "
                         "sans elle";
    const QString access = "l'utilisateur bob : l'accès à Salle1 (ce poste : non, serveur : oui)";
    QTest::newRow("own stored change lacking from a replica's copy at every read of a login: asked to put it back "
                  "as another desk's")
        << "replica" << false << "l'utilisateur anna" + lost;
    QTest::newRow("own settled change lacking from a replica's copy at every read of a login: told put back by "
                  "another desk")
        << "replica" << true << "l'utilisateur anna" + lost;
    QTest::newRow("access taken off stored, given back by another desk's rename saved on an older copy: the login "
                  "dropped it untold")
        << "rename" << false << access + lost;
    QTest::newRow("access taken off and settled, given back by another desk's rename saved on an older copy: the "
                  "login dropped its watch untold")
        << "rename" << true << access + lost;
}

// This desk removes anna and takes bob's access to Restaurant off, seen
// stored; its next login meets a copy without that: an older copy a replica
// answers at every read (no put-back mark), or another desk's rename of
// Restaurant saved on it. The login names the change as the server names
// it, blaming no desk for what none did; the next logins are quiet.
void LoginStandInTest::ownChangeMetAtALogin()
{
    QFETCH(QString, other);
    QFETCH(bool, settled);
    QFETCH(QString, named);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    const ParamList base{{"UTILISATEUR", "boss"}, {"MOTDEPASSE", "boss-pw"}, {"USERLIST", "anna|bob"},
                         {"USERPASSWORD", "anna-pw|bob-pw"}, {"USERTYPE", "UTILISATEUR|UTILISATEUR"},
                         {"USERPERMISSION", "1000011111010010;30;10|1111111111111111;60;20"},
                         {"CATEGORYLIST", "Hall|Restaurant"}, {"PLAYPERMISSION", "Hall|Hall;Restaurant"}};
    QVERIFY(writeParams(server, base));
    const QString login = m_fx.account() + "/LoginCrypt.orvex", replica = m_fx.account() + "/replica/LoginCrypt.orvex";
    QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/replica")) && QFile::copy(server, m_fx.tree(replica)));
    build();
    QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    // This desk's save, read back: the newest state it saw.
    const QString before = m_fx.work("TEMP/before.orvex");
    QVERIFY(QFile::copy(server, before));
    ParamList own = with(with(with(base, "USERLIST", "bob"), "USERPASSWORD", "bob-pw"), "USERTYPE", "UTILISATEUR");
    own = with(with(own, "USERPERMISSION", "1111111111111111;60;20"), "PLAYPERMISSION", "Hall");
    QVERIFY(writeParams(server, own));
    QString file, why;
    QVERIFY2(KeptLoginRows::keep(m_fx.work(), before, server, &file, &why), qPrintable(why));
    QVERIFY2(KeptLoginRows::markSeen(m_fx.work(), server, &why), qPrintable(why));
    QVERIFY(QFile::remove(before));
    QVERIFY(LoginFileStates::record(m_fx.work(), m_fx.m_api->accountFolder(), SequenceFixture::readFile(server)));
    if (settled)
        QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
    if (other == "replica")
        QVERIFY(StandIn::fault("/zobox/" + login, "replica", login, 1000, 0, replica));
    else
        QVERIFY(writeParams(server,
                            with(with(base, "CATEGORYLIST", "Hall|Salle1"), "PLAYPERMISSION", "Hall|Hall;Salle1")));
    const QByteArray stored = SequenceFixture::readFile(server);
    const bool loggedIn = loginAs("boss", {false, false});
    QVERIFY(StandIn::reset(login));
    QVERIFY2(loggedIn, qPrintable(m_dialogs.shown.join(" ## ")));
    const QString said = m_dialogs.shown.join(" ## ");
    QVERIFY2(said.contains(named), qPrintable(said));
    QVERIFY2(!said.contains(QRegularExpression("remise? (depuis )?par un autre poste")), qPrintable(said));
    QCOMPARE(m_dialogs.shown.filter("Remettre la version de ce poste?").size(), settled ? 0 : 1);
    QCOMPARE(SequenceFixture::readFile(server), stored);
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(loginAs("boss"), qPrintable(m_dialogs.shown.join(" ## ")));
        QCOMPARE(m_dialogs.shown.filter("question: ").size(), 1); // saving the credentials
        QVERIFY2(m_dialogs.shown.filter("message: ").isEmpty(), qPrintable(m_dialogs.shown.join(" ## ")));
    }
    QCOMPARE(SequenceFixture::readFile(server), stored);
}

void LoginStandInTest::boxesWaitForTheAnswer_data()
{
    QTest::addColumn<bool>("local");
    QTest::newRow("tick of the login timer started again after a question ran the last step again inside its box: "
                  "the login ended twice")
        << true;
}

// A box runs its own event loop: a tick of the login's timer comes in it
// when the timer was started again since the running tick began (Qt holds
// back only the tick under way), as after a question answered at once. The
// steps wait for the answer.
void LoginStandInTest::boxesWaitForTheAnswer()
{
    QFETCH(bool, local);
    // Told at the end of the login, once: the box deployments this desk
    // kept, unreadable.
    SequenceFixture::writeFile(KeptChanges::path(m_fx.work(), "BOXES"), "\n");
    build(local);
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    // The tick a timer started again during the running tick delivers
    // while the box is open.
    m_dialogs.onMessage = [this] { QMetaObject::invokeMethod(m_login.data(), "slotLoginUtilisateur"); };
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QVERIFY2(m_dialogs.shown.filter("derniers déploiements d'écrans").size() == 1,
             qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(m_dialogs.shown.filter("question: ").size(), 1); // saving the credentials
    // Its end came once, and the login is over.
    QCOMPARE(m_events.filter("login ").size(), 1);
    QCOMPARE(m_login->stepIndex(), 0);
    QVERIFY(!m_login->running());
}

// Validated while the upload failed, then quit: the server's copy replaces
// the file, and the user learns it, with the unsent file kept aside. Killed
// once the upload had landed: the server holds the file, nothing is lost.
void LoginStandInTest::unsentAdministrationChangeIsTold_data()
{
    QTest::addColumn<bool>("landed");
    QTest::addColumn<bool>("playlists"); // the boxes' playlist files were still to be sent
    QTest::newRow("upload failed before the quit") << false << false;
    QTest::newRow("killed after the login file reached the server: told as lost") << true << false;
    QTest::newRow("killed before the playlist files went: told as lost whole") << true << true;
}

void LoginStandInTest::unsentAdministrationChangeIsTold()
{
    QFETCH(bool, landed);
    QFETCH(bool, playlists);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    if (landed)
        QVERIFY(QFile::copy(server, m_fx.work("LoginCrypt.orvex")));
    else
        SequenceFixture::writeFile(m_fx.work("LoginCrypt.orvex"), "unsent login file");
    const QByteArray unsent = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
    QVERIFY(PendingAdminDeploy::mark(m_fx.work(), playlists));
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    const QStringList told = m_dialogs.shown.filter("message: Administration");
    QVERIFY(!PendingAdminDeploy::isPending(m_fx.work()));
    if (landed && !playlists) {
        QVERIFY2(told.isEmpty(), qPrintable(told.join(" ## ")));
        QVERIFY(!QFile::exists(PendingAdminDeploy::keptCopy(m_fx.work())));
        return;
    }
    QCOMPARE(told.size(), 1);
    if (playlists) {
        // The login file is there: only the playlist files are missing.
        QVERIFY2(told.first().contains("est sur le serveur") && told.first().contains("listes de lecture"),
                 qPrintable(told.first()));
        QVERIFY(!QFile::exists(PendingAdminDeploy::keptCopy(m_fx.work())));
        return;
    }
    QVERIFY2(told.first().contains("pas été envoyée"), qPrintable(told.first()));
    QCOMPARE(SequenceFixture::readFile(PendingAdminDeploy::keptCopy(m_fx.work())), unsent);
}

// Killed after the upload and before the index went: the next login's
// fresh index does not list the import. The login hands the journal to the
// media deployment; only a run that could not publish it tells the user.
void LoginStandInTest::killedMediaDeploymentIsPublished()
{
    SequenceFixture::writeFile(m_fx.work("IMAGE/new.png"), "imported, never indexed");
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    QVERIFY(OperationJournal::appendAll(journal, {{"AJOUTER", "IMAGE/new.png", "0123", "Hall", "23"},
                                                  {"AJOUTER", "IMAGE/gone.png", "4567", "Hall", "5"},
                                                  {"SUPPRIMER", "VIDEO/all.mp4", "", "", ""}}));
    const QByteArray before = SequenceFixture::readFile(journal);
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    QSignalSpy leftover(m_login.data(), &LoginSequence::signalLeftoverMedia);
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));

    // Regression: the journal was only told about, never published.
    QCOMPARE(leftover.count(), 1);
    const QList<QVariant> lists = leftover.first();
    QCOMPARE(lists.at(0).toStringList(), QStringList{"IMAGE/new.png"}); // no local copy of gone.png to send
    QCOMPARE(lists.at(3).toStringList(), QStringList{"all.mp4"});
    for (int n : {1, 2, 4, 5})
        QCOMPARE(lists.at(n).toStringList(), QStringList());
    QVERIFY(lists.at(6).toBool());
    QCOMPARE(m_dialogs.shown.filter("message: Médias").size(), 0);
    QCOMPARE(SequenceFixture::readFile(journal), before);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("IMAGE/new.png")), QByteArray("imported, never indexed"));
    // A removal not yet published is not fetched back.
    QVERIFY(!QFile::exists(m_fx.work("VIDEO/all.mp4")));

    // The run ended with the journal still there: told once, journal kept.
    m_login->mediaRunEnded();
    m_login->mediaRunEnded();
    const QStringList told = m_dialogs.shown.filter("message: Médias");
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.first().contains("IMAGE/new.png") && told.first().contains("VIDEO/all.mp4"), qPrintable(told.first()));
    QCOMPARE(SequenceFixture::readFile(journal), before);
}

// The copies of the index that runs a kill cut short made are not left in the work folder for good: the
// login's clean-up takes them, and this desk's index is the one the login fetched.
void LoginStandInTest::fetchedIndexesOfAKilledRunGoAtLogin()
{
    const QStringList fetched{"TEMP/FETCH/MEDIA.orvex",      "TEMP/FETCH/ADMIN/MEDIA.orvex",
                              "TEMP/FETCH/LOGIN/MEDIA.orvex", "TEMP/SEND/MEDIA.orvex",
                              "TEMP/SEND/ADMIN/MEDIA.orvex",  "TEMP/CHECK/MEDIA.orvex",
                              "TEMP/CHECK/ADMIN/MEDIA.orvex"};
    for (const QString &file : fetched)
        SequenceFixture::writeFile(m_fx.work(file), "an older index");
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    for (const QString &file : fetched)
        QVERIFY2(!QFileInfo::exists(m_fx.work(file)), qPrintable(file));
    QCOMPARE(SequenceFixture::readFile(m_fx.work("TEMP/MEDIA.orvex")),
             SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/MEDIA.orvex")));
}

// Killed after an import's file took its free name and before its journal
// did: the login completes the rename before it reads the journal, so the
// import is published under its new name and its copy stays.
void LoginStandInTest::killedImportRenameIsCompleted()
{
    SequenceFixture::writeFile(m_fx.work("IMAGE/photo-101011.png"), "renamed, never uploaded");
    const QString journal = m_fx.work("TEMP/INFOMEDIA.orvex");
    QVERIFY(OperationJournal::append(journal, {"AJOUTER", "IMAGE/photo-101010.png", "0123", "Hall", "23"}));
    SequenceFixture::writeFile(ImportRename::recordPath(m_fx.work()), "IMAGE/\nphoto-101010.png\nphoto-101011.png\n");
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    QSignalSpy leftover(m_login.data(), &LoginSequence::signalLeftoverMedia);
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));

    QCOMPARE(leftover.count(), 1);
    QCOMPARE(leftover.first().at(0).toStringList(), QStringList{"IMAGE/photo-101011.png"});
    QCOMPARE(SequenceFixture::readFile(m_fx.work("IMAGE/photo-101011.png")), QByteArray("renamed, never uploaded"));
    QCOMPARE(OperationJournal::records(journal),
             (QList<QStringList>{{"AJOUTER", "IMAGE/photo-101011.png", "0123", "Hall", "23"}}));
    QVERIFY(!QFileInfo::exists(ImportRename::recordPath(m_fx.work())));
}

void LoginStandInTest::damagedIndexSentAgainAfterTheLogin_data()
{
    QTest::addColumn<QString>("server"); // the server's index at login
    QTest::addColumn<bool>("kept");      // this desk keeps an index it sent
    QTest::addColumn<bool>("run");       // a media run follows the login
    QTest::newRow("index damaged at login with a sent copy kept left damaged") << "short" << true << true;
    QTest::newRow("damaged index without a kept copy: no run") << "short" << false << false;
    QTest::newRow("missing index with a kept copy: no run") << "missing" << true << false;
    QTest::newRow("whole index with a kept copy: no run") << "whole" << true << false;
}

// This desk's last sent index is kept across logins while no read-back
// showed it: a login that reads the server's index damaged hands on a media
// run, which reads it again and sends it rebuilt.
void LoginStandInTest::damagedIndexSentAgainAfterTheLogin()
{
    QFETCH(QString, server);
    QFETCH(bool, kept);
    QFETCH(bool, run);
    const QString index = m_fx.tree(m_fx.account() + "/MEDIA.orvex");
    const QByteArray whole = SequenceFixture::readFile(index);
    const QString keptPath = JournalDeployment::keptIndexPath(m_fx.work());
    if (kept)
        SequenceFixture::writeFile(keptPath, whole);
    if (server == "short")
        SequenceFixture::writeFile(index, whole.left(whole.size() - 40));
    else if (server == "missing")
        QVERIFY(QFile::remove(index));
    m_dialogs.typed = QStringList{"anna", "anna-pw"};
    build();
    QSignalSpy leftover(m_login.data(), &LoginSequence::signalLeftoverMedia);
    QVERIFY2(runLogin(), qPrintable(m_dialogs.shown.join(" ## ")));
    QCOMPARE(leftover.count(), run ? 1 : 0);
    if (run) {
        for (int n = 0; n < 6; ++n)
            QCOMPARE(leftover.first().at(n).toStringList(), QStringList());
        QVERIFY(leftover.first().at(6).toBool());
    }
    // The login never drops it: only a read-back that shows it does.
    QCOMPARE(QFileInfo::exists(keptPath), kept);
}

void LoginStandInTest::passwordNeverWritten()
{
    const QByteArray canary = "Zx-canary-" + QByteArray::number(QCoreApplication::applicationPid()) + "-pw";
    const QString acc = m_fx.tree(m_fx.account() + "/");
    ClassParam().setParamCrypt(acc + "LoginCrypt.orvex", "USERPASSWORD", "anna-pw|" + QString::fromLatin1(canary));
    m_dialogs.typed = QStringList{"bob", QString::fromLatin1(canary)};
    m_dialogs.answers = {true}; // saved
    build();
    printed.clear();
    const QtMessageHandler old = qInstallMessageHandler(capture);
    const bool ok = runLogin();
    qInstallMessageHandler(old);
    QVERIFY(ok);
    QCOMPARE(ClassParam().getParamCrypt(m_fx.work("CONNEXION.txt"), "PASSWORDLOGIN", 0), QString::fromLatin1(canary));

    QVERIFY(!printed.join('\n').toUtf8().contains(canary));
    QDirIterator it(m_fx.m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(!file.readAll().contains(canary), qPrintable(path));
    }
}

QTEST_MAIN(LoginStandInTest)
#include "tst_login_standin.moc"
