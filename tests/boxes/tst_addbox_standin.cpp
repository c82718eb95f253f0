#include "../sync/ParamFixture.h"
#include "../transfer/SequenceFixture.h"
#include "AddBoxProcedure.h"
#include "ClassParam.h"
#include "FullDisk.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "LocalWriteError.h"
#include "LoginFileStates.h"
#include "ReadBack.h"
#include "RenameFault.h"
#include "TimeScale.h"
#include "TransferLists.h"
#include "TransferSlots.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>

namespace {

const QString kSerial = "12345";
const QString kCode = "0A1B2C3D4E";
const QString kPicture = "OrvexPaysage-213425.png";

// Answers every box with OK and keeps what was shown.
class RecordingPrompts : public AddBoxPrompts
{
public:
    void information(const QString &title, const QString &text) override { shown << title + ": " + text; }
    bool entryError(const QString &text) override
    {
        shown << "Erreur: " + text;
        return true;
    }
    void finished() override { ++successes; }
    QStringList shown;
    int successes = 0;
};

// The two wirings a case runs on: the stand-in's server, then local mode.
void addWiringRows(const char *standIn, const char *localMode)
{
    QTest::addColumn<bool>("local");
    QTest::newRow(standIn) << false;
    QTest::newRow(localMode) << true;
}

// A server fault a case injects: the route it hits and what the request
// must hold ("ACC" standing for the account folder), its kind, and the text
// the user is then shown.
void addFaultColumns()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("match");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
}

struct RouteFault
{
    QString route, match, kind, text;
};

RouteFault fetchFault()
{
    QFETCH(QString, route);
    QFETCH(QString, match);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    return {route, match, kind, text};
}

} // namespace

// The add-a-box procedure on the real transfer layer, against the stand-in
// and in local mode on the same tree; waits scaled down.
class TestAddBoxStandIn : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addsTheBox_data();
    void addsTheBox();
    void entryErrorsComeBackToTheFields();
    void duplicateSerialSendsNothing();
    void missingFactoryRecord();
    void cancelDuringARequest();
    void failedStep_data();
    void failedStep();
    void loginFileWithNulSendsNothing();
    void serverLoginFileChanged_data();
    void serverLoginFileChanged();
    void serverLoginFileUnreadable_data();
    void serverLoginFileUnreadable();
    void boxAddedMeanwhileOnAnotherConsole();
    void anotherAccountsLoginFile_data();
    void anotherAccountsLoginFile();
    void olderCopyAtTheWrite_data();
    void olderCopyAtTheWrite();
    void localLoginFileNeverMissing_data();
    void localLoginFileNeverMissing();
    void localDiskFull_data();
    void localDiskFull();
    void fileMissingOnTheServer_data();
    void fileMissingOnTheServer();
    void loginFileNotWritableHere_data();
    void loginFileNotWritableHere();
    void readBackAnsweredInError_data();
    void readBackAnsweredInError();
    void readBackOnAFullDisk_data();
    void readBackOnAFullDisk();

private:
    void wire(bool local);
    // Runs until success or failure (or `ms` pass); true on success.
    bool run(const QString &serial, const QString &code, int ms = 30000);
    void seedServer();
    // Runs until the procedure has reached `step` (or failed); true when it has.
    bool runTo(int step);
    QStringList loggedRequests(qint64 mark, int count);

    SequenceFixture m_fx;
    RecordingPrompts m_prompts;
    QScopedPointer<AddBoxProcedure> m_proc;
    QScopedPointer<TransferSlots> m_slots;
    QByteArray m_dataBefore;
};

void TestAddBoxStandIn::init()
{
    ZO_NEED_STANDIN();
    m_fx.setUp();
    m_prompts = RecordingPrompts();
    seedServer();
    QVERIFY(writeParams(m_fx.work("LoginCrypt.orvex"), {{"MOTDEPASSE", "x"},
                                                        {"PLAYERLIST", "10234|10417"},
                                                        {"PLAYERLISTNAME", "Hall|Salle"},
                                                        {"CATEGORYLIST", "Accueil|Restaurant"},
                                                        {"CATEGORYELEMENTS", "10234|10417"}}));
    // The server holds what this console read at its login.
    QVERIFY(QFile::copy(m_fx.work("LoginCrypt.orvex"), m_fx.tree(m_fx.account() + "/LoginCrypt.orvex")));
    QVERIFY(writeParams(m_fx.work("CONNEXION.txt"), {{"FTPLOGIN", "shop"},
                                                     {"FTPPASSWORD", "secret-ftp"},
                                                     {"COMPTEADMIN", m_fx.account().mid(3)},
                                                     {"PASSWORDLOGIN", "secret-user"}}));
    // The open box's files, which the procedure must leave alone.
    SequenceFixture::writeFile(m_fx.work("DATA/PLAYER.orvex"), "open box");
    SequenceFixture::writeFile(m_fx.work("DATA/BOX.orvex"), "open box id");
}

void TestAddBoxStandIn::cleanup()
{
    m_proc.reset();
    m_slots.reset();
    if (StandIn::running())
        QFile::remove(m_fx.tree("Validation/ZOVALIDATE_" + kSerial + "_" + kCode + ".orvex"));
    m_fx.tearDown();
}

void TestAddBoxStandIn::seedServer()
{
    // The manufacturer's record comes without a fingerprint.
    QVERIFY(QDir().mkpath(m_fx.tree("Production/Reports")));
    QVERIFY(writeForeignParams(m_fx.tree("Production/Reports/" + kSerial + "_" + kCode + ".orvex"),
                               {{"NUMEROSERIE", kSerial}, {"CODE", kCode}}));
    QVERIFY(writeForeignParams(m_fx.tree("Production/Reports/10999_1A2B3C4D5E.orvex"), {{"NUMEROSERIE", "10999"}}));
    QVERIFY(QDir().mkpath(m_fx.tree("DEFAULT")));
    for (const char *name : {"PLAYER.orvex", "INFO.orvex", "STATUS.orvex", "STAT.orvex"})
        QVERIFY(writeParams(m_fx.tree(QString("DEFAULT/") + name), {{"MODELE", QString("default ") + name}}));
    SequenceFixture::writeFile(m_fx.tree("DEFAULT/IMAGE/" + kPicture), "picture bytes");
    QDir().mkpath(m_fx.tree("Validation"));
    QDir().mkpath(m_fx.tree(m_fx.account() + "/IMAGE"));
    QFile::remove(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex"));
}

void TestAddBoxStandIn::wire(bool local)
{
    HttpFileApi *api = m_fx.makeApi(local);
    m_slots.reset(new TransferSlots(api));
    m_proc.reset(new AddBoxProcedure(m_fx.work(), &m_prompts));
    AddBoxProcedure *p = m_proc.data();
    p->setAccountFolder(api->accountFolder());
    // What the control panel does with each request and end report.
    connect(p, &AddBoxProcedure::signalGetListFile, api, [api](QString path) {
        api->lists()->clearTransferFiles();
        api->scanFile("/zolink/zobox/" + path);
    });
    connect(p, &AddBoxProcedure::signalPutFile, m_slots.data(), &TransferSlots::slotPutFile);
    connect(p, &AddBoxProcedure::signalMkdir, m_slots.data(), &TransferSlots::slotMkdir);
    connect(p, &AddBoxProcedure::signalGetFile, m_slots.data(), &TransferSlots::slotGetFile);
    connect(p, &AddBoxProcedure::signalClearListFile, api, [api] { api->lists()->clearTransferFiles(); });
    connect(api, &HttpFileApi::signalListFichier, p, &AddBoxProcedure::slotListFichier);
    connect(api, &HttpFileApi::signalPutFileFinish, p, &AddBoxProcedure::slotPutFileFinish);
    connect(api, &HttpFileApi::signalMkdirFinish, p, &AddBoxProcedure::slotMkdirFinish);
    connect(api, &HttpFileApi::signalGetFileFinish, p, &AddBoxProcedure::slotGetFileFinish);
    connect(api, &HttpFileApi::signalTransferEnded, p, &AddBoxProcedure::slotTransferEnded);
    p->setLocalFailure([api] { return api->localMode() ? api->localWriteFailure() : QString(); });
    p->setDownloadMissing([api] { return api->lastDownloadMissing(); });
    p->slotSelectionCategory("Restaurant");
}

bool TestAddBoxStandIn::run(const QString &serial, const QString &code, int ms)
{
    m_proc->setEntries(serial, code);
    m_proc->start();
    QElapsedTimer clock;
    clock.start();
    // Step 0 clears a press made before the fields showed.
    while (m_proc->step() != 1 && clock.elapsed() < 2000)
        QTest::qWait(2);
    m_proc->slotValider();
    while (clock.elapsed() < ms && m_prompts.successes == 0 && m_proc->running())
        QTest::qWait(5);
    return m_prompts.successes == 1;
}

QStringList TestAddBoxStandIn::loggedRequests(qint64 mark, int count)
{
    return SequenceFixture::requests(mark, count, {"Production/Reports", "Validation/"});
}

void TestAddBoxStandIn::addsTheBox_data()
{
    addWiringRows("stand-in", "local mode");
}

void TestAddBoxStandIn::addsTheBox()
{
    QFETCH(bool, local);
    wire(local);
    const qint64 mark = StandIn::mark();
    QVERIFY2(run(kSerial, kCode), qPrintable(m_prompts.shown.join('\n')));
    QVERIFY2(m_prompts.shown.isEmpty(), qPrintable(m_prompts.shown.join('\n')));
    const QString acc = m_fx.account();

    if (!local) {
        const QStringList expected{
            "SCANDIR Production/Reports",
            "GET /zobox/" + acc + "/LoginCrypt.orvex",
            "UPLOAD Validation/ZOVALIDATE_12345_0A1B2C3D4E.orvex",
            "CREATE_DIR " + acc + "/12345",
            "GET /zobox/Production/Reports/12345_0A1B2C3D4E.orvex",
            "UPLOAD " + acc + "/12345/BOX.orvex",
            "GET /zobox/DEFAULT/PLAYER.orvex", "UPLOAD " + acc + "/12345/PLAYER.orvex",
            "GET /zobox/DEFAULT/INFO.orvex", "UPLOAD " + acc + "/12345/INFO.orvex",
            "GET /zobox/DEFAULT/STATUS.orvex", "UPLOAD " + acc + "/12345/STATUS.orvex",
            "GET /zobox/DEFAULT/STAT.orvex", "UPLOAD " + acc + "/12345/STAT.orvex",
            "GET /zobox/DEFAULT/IMAGE/" + kPicture, "UPLOAD " + acc + "/IMAGE/" + kPicture,
            // Every file sent is on the server as it was sent.
            "SCANDIR " + acc + "/12345",
            "GET /zobox/" + acc + "/12345/BOX.orvex", "GET /zobox/" + acc + "/12345/PLAYER.orvex",
            "GET /zobox/" + acc + "/12345/INFO.orvex", "GET /zobox/" + acc + "/12345/STATUS.orvex",
            "GET /zobox/" + acc + "/12345/STAT.orvex", "GET /zobox/" + acc + "/IMAGE/" + kPicture,
            "GET /zobox/Validation/ZOVALIDATE_12345_0A1B2C3D4E.orvex",
            "GET /zobox/" + acc + "/LoginCrypt.orvex", "UPLOAD " + acc + "//LoginCrypt.orvex",
            // Read back twice.
            "GET /zobox/" + acc + "/LoginCrypt.orvex", "GET /zobox/" + acc + "/LoginCrypt.orvex"};
        QCOMPARE(loggedRequests(mark, expected.size()), expected);
    }

    // The box folder, the default picture, the login file.
    const QMap<QString, QByteArray> box = SequenceFixture::filesOf(m_fx.tree(acc + "/12345"));
    QCOMPARE(box.keys(), (QStringList{"BOX.orvex", "INFO.orvex", "PLAYER.orvex", "STAT.orvex", "STATUS.orvex"}));
    QCOMPARE(box.value("BOX.orvex"),
             SequenceFixture::readFile(m_fx.tree("Production/Reports/" + kSerial + "_" + kCode + ".orvex")));
    QCOMPARE(box.value("PLAYER.orvex"), SequenceFixture::readFile(m_fx.tree("DEFAULT/PLAYER.orvex")));
    QCOMPARE(SequenceFixture::readFile(m_fx.tree(acc + "/IMAGE/" + kPicture)), QByteArray("picture bytes"));
    QCOMPARE(SequenceFixture::readFile(m_fx.work("IMAGE/" + kPicture)), QByteArray("picture bytes"));
    QCOMPARE(SequenceFixture::readFile(m_fx.tree(acc + "/LoginCrypt.orvex")),
             SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")));
    ClassParam login;
    const QString file = m_fx.work("LoginCrypt.orvex");
    QCOMPARE(login.getParamCrypt(file, "PLAYERLIST", 0), QString("10234|10417|12345"));
    QCOMPARE(login.getParamCrypt(file, "PLAYERLISTNAME", 0), QString("Hall|Salle|12345"));
    QCOMPARE(login.getParamCrypt(file, "CATEGORYELEMENTS", 0), QString("10234|10417;12345"));

    // The validation file keeps the account but not its passwords.
    const QString validation = m_fx.tree("Validation/ZOVALIDATE_12345_0A1B2C3D4E.orvex");
    QCOMPARE(login.getParamCrypt(validation, "FTPLOGIN", 0), QString("shop"));
    QCOMPARE(login.getParamCrypt(validation, "FTPPASSWORD", 0), QString(""));
    QCOMPARE(login.getParamCrypt(validation, "PASSWORDLOGIN", 0), QString(""));

    // DATA/ untouched, no passage folder or validation copy left.
    QCOMPARE(SequenceFixture::filesOf(m_fx.work("DATA")).keys(), (QStringList{"BOX.orvex", "PLAYER.orvex"}));
    QCOMPARE(SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex")), QByteArray("open box"));
    // Only the box's rows, kept until a later login's fetch shows them, and
    // the login file read back as the newest state seen on the server.
    QVERIFY(m_proc->passageFolder().isEmpty());
    QCOMPARE(QDir(m_fx.work("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"KEPT-LoginCrypt-etats.json", "KEPT-LoginCrypt-vu.orvex", "KEPT-LoginCrypt.orvex.json"}));
    QCOMPARE(SequenceFixture::readFile(LoginFileStates::lastSeenPath(m_fx.work(), "/zolink/zobox/" + m_fx.account())),
             SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex")));
}

void TestAddBoxStandIn::entryErrorsComeBackToTheFields()
{
    wire(false);
    QSignalSpy fields(m_proc.data(), &AddBoxProcedure::signalFieldsVisible);
    m_proc->setEntries("1234", "0A1B2C3D4");
    m_proc->start();
    QTRY_COMPARE(m_proc->step(), 1);
    m_proc->slotValider();
    QTRY_COMPARE(m_prompts.shown, QStringList{"Erreur: Erreur sur la taille du numéro de série!!!"});
    QTRY_COMPARE(m_proc->step(), 1);
    QCOMPARE(fields.last().at(0).toBool(), true);
    m_proc->setEntries("12345", "0A1B2C3D4");
    m_proc->slotValider();
    QTRY_COMPARE(m_prompts.shown.size(), 2);
    // Regression: the length expected was not named.
    QCOMPARE(m_prompts.shown.last(), QString("Erreur: Erreur sur la taille du code!!!\nLe code compte 10 caractères: "
                                             "chiffres 0 à 9 et lettres A à F."));
    m_proc->stop();
}

void TestAddBoxStandIn::duplicateSerialSendsNothing()
{
    wire(false);
    const qint64 mark = StandIn::mark();
    QVERIFY(!run("10417", kCode));
    QCOMPARE(m_prompts.shown, (QStringList{"FTP: Ce numéro de série est dèjà utilisé sur votre compte!!!",
                                           "FTP: Echec de l'ajout du boîtier sur le compte!!!"}));
    QTest::qWait(100);
    QCOMPARE(loggedRequests(mark, 0), QStringList());
}

void TestAddBoxStandIn::missingFactoryRecord()
{
    wire(false);
    m_proc->setEntries(kSerial, "0A1B2C3D4F");
    m_proc->start();
    QTRY_COMPARE(m_proc->step(), 1);
    m_proc->slotValider();
    QTRY_COMPARE(m_prompts.shown, QStringList{"Erreur: Validation impossible, veuillez vérifier les données, svp..."});
    QTRY_COMPARE(m_proc->step(), 1);
    m_proc->stop();
    QVERIFY(!QDir(m_fx.tree(m_fx.account() + "/12345")).exists());
}

void TestAddBoxStandIn::cancelDuringARequest()
{
    wire(false);
    // The box folder request hangs; cancel comes while it runs.
    QVERIFY(StandIn::fault("/zobox/json_Cmd.php", "noanswer", "CREATE_DIR", 1, 1500));
    m_proc->setEntries(kSerial, kCode);
    m_proc->start();
    QTRY_COMPARE(m_proc->step(), 1);
    m_proc->slotValider();
    QTRY_COMPARE(m_proc->step(), 12);
    QVERIFY(!m_proc->passageFolder().isEmpty());
    m_proc->stop();
    QCOMPARE(m_proc->step(), 0);
    QVERIFY(!m_proc->running());
    QVERIFY(m_proc->passageFolder().isEmpty());
    QCOMPARE(QDir(m_fx.work("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(m_prompts.shown, QStringList());

    // Shown again: step 0, same entries, a full run.
    StandIn::reset(QString());
    QVERIFY(run(kSerial, kCode));
}

void TestAddBoxStandIn::failedStep_data()
{
    addFaultColumns();
    const QString slow = " impossible ou le débit internet est trop lent!!!";
    const QString cmd = "/zobox/json_Cmd.php", up = "/zobox/upload.php";
    for (const QString &kind : {QString("500"), QString("noanswer")}) {
        const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(QString(name) + " " + kind)); };
        row("scan") << cmd << "Production/Reports" << kind << "Téléchargement de la liste" + slow;
        row("validation upload") << up << "Validation/" << kind << "Téléchargement du fichier de validation" + slow;
        row("box folder") << cmd << "CREATE_DIR" << kind << "Création du dossier compte" + slow;
        row("factory record") << "/zobox/Production/Reports/12345_0A1B2C3D4E.orvex" << "" << kind
                              << "Téléchargement du fichier compte" + slow;
        row("box record upload") << up << "ACC/12345/" << kind << "Envoi du fichier Box.orvex" + slow;
        row("template") << "/zobox/DEFAULT/STATUS.orvex" << "" << kind
                        << "Téléchargement du fichier STATUS.orvex" + slow;
        row("picture") << "/zobox/DEFAULT/IMAGE/" + kPicture << "" << kind
                       << "Téléchargement du fichier " + kPicture + slow;
        row("picture upload") << up << "ACC/IMAGE/" << kind << "Envoi du fichier " + kPicture + slow;
        row("login upload") << up << "ACC//" << kind << "Envoi du fichier LoginCrypt.orvex" + slow;
    }
    QTest::newRow("login upload answered without storing: the box was told added")
        << up << "ACC//" << "body"
        << "Le serveur n'a pas enregistré le fichier LoginCrypt.orvex: le boîtier n'est pas inscrit sur le compte!!!";
}

void TestAddBoxStandIn::failedStep()
{
    auto [route, match, kind, text] = fetchFault();
    wire(false);
    // Uploads are told apart by their folder: the name is in the body.
    match.replace("ACC", m_fx.account());
    // A silent server is about the procedure's wait: only then is it
    // shortened (20 s to 2 s, still ample for the sound steps before it),
    // and the server stays silent past it.
    std::optional<TimeScale::ShortTimeouts> shorter;
    if (kind == "noanswer")
        shorter.emplace(10);
    QVERIFY(StandIn::fault(route, kind, match, 1, kind == "noanswer" ? 5000 : 1500));
    QVERIFY(!run(kSerial, kCode));
    QCOMPARE(m_prompts.shown, (QStringList{"FTP: " + text, "FTP: Echec de l'ajout du boîtier sur le compte!!!"}));
    QCOMPARE(m_prompts.successes, 0);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("DATA/PLAYER.orvex")), QByteArray("open box"));
    QCOMPARE(SequenceFixture::filesOf(m_fx.work("DATA")).keys(), (QStringList{"BOX.orvex", "PLAYER.orvex"}));
    // Told failed: no row of the box is kept for a later login to put
    // back, even from a login upload with no answer that may still land.
    QCOMPARE(QDir(m_fx.work("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFileInfo::exists(m_fx.work("ZOVALIDATE_12345_0A1B2C3D4E.orvex")));
    StandIn::reset(QString());
}

// The box would be registered and in no login file: the write that step 38
// does is tried before the validation copy leaves.
void TestAddBoxStandIn::loginFileWithNulSendsNothing()
{
    QVERIFY(writeForeignParams(m_fx.work("LoginCrypt.orvex"), {{"MOTDEPASSE", "x"},
                                                               {"PLAYERLIST", QString("10234|10") + QChar(0) + "417"},
                                                               {"PLAYERLISTNAME", "Hall|Salle"},
                                                               {"CATEGORYLIST", "Accueil|Restaurant"},
                                                               {"CATEGORYELEMENTS", "10234|10417"}}));
    const QByteArray before = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
    // The rows go into the server's copy: that is the one damaged.
    SequenceFixture::writeFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex"), before);
    wire(false);
    QVERIFY(!run(kSerial, kCode));
    QCOMPARE(m_prompts.shown.size(), 2);
    QVERIFY2(m_prompts.shown.first().contains("LoginCrypt.orvex"), qPrintable(m_prompts.shown.first()));
    QVERIFY(!QFileInfo::exists(m_fx.tree("Validation/ZOVALIDATE_" + kSerial + "_" + kCode + ".orvex")));
    QVERIFY(!QDir(m_fx.tree(m_fx.account() + "/" + kSerial)).exists());
    QCOMPARE(SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex")), before);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), before);
    QCOMPARE(QDir(m_fx.work("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

bool TestAddBoxStandIn::runTo(int step)
{
    m_proc->setEntries(kSerial, kCode);
    m_proc->start();
    if (!QTest::qWaitFor([&] { return m_proc->step() == 1; }, 2000))
        return false;
    m_proc->slotValider();
    // The first read of the server's login file is numbered above the steps
    // that follow it: a busy machine may show it to this poll.
    return QTest::qWaitFor([&] {
        return (m_proc->step() >= step && m_proc->step() != AddBoxProcedure::LoginCheckStep) || !m_proc->running();
    }, 30000) && m_proc->running();
}

// Another console saved the login file (a user, a box) after this one read
// it: the new box joins the server's file, which keeps the other's rows.
void TestAddBoxStandIn::serverLoginFileChanged_data()
{
    QTest::addColumn<int>("atStep"); // step of this run at which the other console saves; 0: before it
    QTest::newRow("box added on a stale login file wiped the other console's user and box") << 0;
    QTest::newRow("login file saved while the box files were sent: the save was wiped") << 20;
}

void TestAddBoxStandIn::serverLoginFileChanged()
{
    QFETCH(int, atStep);
    wire(false);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    const ParamList other{{"MOTDEPASSE", "x"},
                          {"USERLIST", "demo|anna"},
                          {"PLAYERLIST", "10234|10417|10500"},
                          {"PLAYERLISTNAME", "Hall|Salle|Terrasse"},
                          {"CATEGORYLIST", "Accueil|Restaurant"},
                          {"CATEGORYELEMENTS", "10234|10417;10500"}};
    if (atStep == 0) {
        QVERIFY(writeParams(server, other));
        QVERIFY(run(kSerial, kCode));
    } else {
        QVERIFY(runTo(atStep));
        QVERIFY(writeParams(server, other));
        while (m_prompts.successes == 0 && m_proc->running())
            QTest::qWait(5);
        QCOMPARE(m_prompts.successes, 1);
    }
    QVERIFY2(m_prompts.shown.isEmpty(), qPrintable(m_prompts.shown.join('\n')));
    ClassParam login;
    QCOMPARE(login.getParamCrypt(server, "USERLIST", 0), QString("demo|anna"));
    QCOMPARE(login.getParamCrypt(server, "PLAYERLIST", 0), QString("10234|10417|10500|12345"));
    QCOMPARE(login.getParamCrypt(server, "PLAYERLISTNAME", 0), QString("Hall|Salle|Terrasse|12345"));
    QCOMPARE(login.getParamCrypt(server, "CATEGORYELEMENTS", 0), QString("10234|10417;10500;12345"));
    // This console holds what it sent.
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), SequenceFixture::readFile(server));
    QCOMPARE(QDir(m_fx.work()).entryList({"LoginCrypt*"}), QStringList{"LoginCrypt.orvex"});
}

// The server's login file cannot be read before the validation file leaves:
// nothing is sent; read again before the rows are written: the login file
// is left as it was on both sides.
void TestAddBoxStandIn::serverLoginFileUnreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("atStep"); // the fault is set once the run reaches it
    QTest::addColumn<QString>("text");
    const QString first = "Lecture du fichier LoginCrypt.orvex du serveur impossible ou le débit internet est trop "
                          "lent: rien n'a été envoyé!!!";
    const QString again = "Lecture du fichier LoginCrypt.orvex du serveur impossible ou le débit internet est trop "
                          "lent!!!";
    QTest::newRow("server login file refused: the box went into the stale local copy") << "500" << 0 << first;
    QTest::newRow("server login file cut off: the box went into the stale local copy") << "close" << 0 << first;
    QTest::newRow("server login file refused when read again: the box went into the stale copy")
        << "500" << 20 << again;
}

void TestAddBoxStandIn::serverLoginFileUnreadable()
{
    QFETCH(QString, kind);
    QFETCH(int, atStep);
    QFETCH(QString, text);
    wire(false);
    const QString route = "/zobox/" + m_fx.account() + "/LoginCrypt.orvex";
    const QByteArray local = SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex"));
    const QByteArray server = SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex"));
    const qint64 mark = StandIn::mark();
    if (atStep == 0) {
        QVERIFY(StandIn::fault(route, kind, "", 1));
        QVERIFY(!run(kSerial, kCode));
    } else {
        QVERIFY(runTo(atStep));
        QVERIFY(StandIn::fault(route, kind, "", 1));
        while (m_prompts.successes == 0 && m_proc->running())
            QTest::qWait(5);
    }
    QCOMPARE(m_prompts.shown, (QStringList{"FTP: " + text, "FTP: Echec de l'ajout du boîtier sur le compte!!!"}));
    QCOMPARE(m_prompts.successes, 0);
    QCOMPARE(SequenceFixture::readFile(m_fx.work("LoginCrypt.orvex")), local);
    QCOMPARE(SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/LoginCrypt.orvex")), server);
    QCOMPARE(QDir(m_fx.work("TEMP")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    if (atStep == 0) {
        const QStringList sent = loggedRequests(mark, 2);
        QCOMPARE(sent, (QStringList{"SCANDIR Production/Reports", "GET " + route}));
        QVERIFY(!QFileInfo::exists(m_fx.tree("Validation/ZOVALIDATE_" + kSerial + "_" + kCode + ".orvex")));
        QVERIFY(!QDir(m_fx.tree(m_fx.account() + "/" + kSerial)).exists());
    }
    StandIn::reset(QString());
}

// A proxy answers another account's valid login file: the box never joins
// that file, nothing of it reaches this account's.
void TestAddBoxStandIn::anotherAccountsLoginFile_data()
{
    QTest::addColumn<int>("atStep"); // the answer from this step on; 0: from the start
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("twin"); // the other account's main user has this one's password too
    const QString atCheck = "Le fichier LoginCrypt.orvex ne peut pas recevoir ce boîtier (fichier endommagé ou "
                            "illisible): rien n'a été envoyé!!!";
    QTest::newRow("another account's login file at the check got the box and was sent over this account's")
        << 0 << 1 << atCheck << false;
    QTest::newRow("account of the same main user at the check got the box and was sent over this account's")
        << 0 << 1 << atCheck << true;
    QTest::newRow("another account's login file read again got the box and was sent over this account's")
        << 20 << 1 << "Mise à jour du fichier LoginCrypt.orvex impossible!!!" << false;
    QTest::newRow("another account's login file at the read-back got the box and was sent again")
        << 39 << 3
        << AddBoxProcedure::unconfirmedText(kSerial, "sa relecture a reçu à 3 lectures une autre copie que celle du "
                                                     "serveur (celle d'un autre compte ou une copie plus ancienne).")
        << false;
    QTest::newRow("another account's login file at every read-back: the box on the account told failed, its rows "
                  "dropped")
        << 39 << ReadBack::Tries
        << AddBoxProcedure::unconfirmedText(kSerial, "sa relecture a reçu à 3 lectures une autre copie que celle du "
                                                     "serveur (celle d'un autre compte ou une copie plus ancienne).")
        << true;
}

void TestAddBoxStandIn::anotherAccountsLoginFile()
{
    QFETCH(int, atStep);
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(bool, twin);
    wire(false);
    QVERIFY(QDir().mkpath(m_fx.tree("zo_voisin")));
    QVERIFY(writeParams(m_fx.tree("zo_voisin/LoginCrypt.orvex"),
                        {{"MOTDEPASSE", twin ? "x" : "autre"}, {"PLAYERLIST", "20001"}, {"CATEGORYLIST", "Voisin"}}));
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    const QByteArray before = SequenceFixture::readFile(server);
    const QString route = "/zobox/" + m_fx.account() + "/LoginCrypt.orvex";
    if (atStep == 0) {
        QVERIFY(StandIn::fault(route, "replica", "", count, 0, "zo_voisin/LoginCrypt.orvex"));
        QVERIFY(!run(kSerial, kCode));
    } else {
        // Step 39 (the login file's upload) comes after steps 41 and 42.
        QVERIFY(runTo(atStep));
        QVERIFY(QTest::qWaitFor([&] { return m_proc->step() == atStep || !m_proc->running(); }, 30000));
        QVERIFY(StandIn::fault(route, "replica", "", count, 0, "zo_voisin/LoginCrypt.orvex"));
        while (m_prompts.successes == 0 && m_proc->running())
            QTest::qWait(5);
    }
    StandIn::reset(QString());
    // Sent and accepted, its read-back never this account's file: not
    // known, so not told failed, and its rows kept for the next login.
    const QStringList told = atStep == 39
        ? QStringList{"FTP: " + text}
        : QStringList{"FTP: " + text, "FTP: Echec de l'ajout du boîtier sur le compte!!!"};
    QCOMPARE(m_prompts.shown, told);
    QCOMPARE(m_prompts.successes, 0);
    ClassParam login;
    QCOMPARE(login.getParamCrypt(server, "MOTDEPASSE", 1), QString("x"));
    QCOMPARE(login.getParamCrypt(server, "PLAYERLIST", 1),
             atStep == 39 ? QString("10234|10417|12345") : QString("10234|10417"));
    QCOMPARE(login.getParamCrypt(m_fx.work("LoginCrypt.orvex"), "MOTDEPASSE", 1), QString("x"));
    if (atStep != 39)
        QCOMPARE(SequenceFixture::readFile(server), before);
    KeptChanges kept(KeptLoginRows::path(m_fx.work()));
    QVERIFY(kept.load());
    QCOMPARE(!kept.changes(KeptChanges::LoginRow).isEmpty(), atStep == 39);
}

void TestAddBoxStandIn::olderCopyAtTheWrite_data()
{
    QTest::addColumn<int>("count"); // reads answered by the replica's older copy
    QTest::newRow("replica copy from before a save this console saw stored, once: the box written on it, the other "
                  "desk's box dropped")
        << 1;
    QTest::newRow("replica copy from before a save this console saw stored, twice: the box written on it, the other "
                  "desk's box dropped")
        << ReadBack::Tries - 1;
}

// This console saw another desk's box 10500 stored; the file it fetches to
// write its own box on is answered by a lagging replica with the copy from
// before: read again, a later read's answer is the base of the upload.
void TestAddBoxStandIn::olderCopyAtTheWrite()
{
    QFETCH(int, count);
    wire(false);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    const QString old = m_fx.account() + "/old/LoginCrypt.orvex";
    QVERIFY(QDir().mkpath(m_fx.tree(m_fx.account() + "/old")));
    QVERIFY(QFile::copy(server, m_fx.tree(old)));
    const QString folder = "/zolink/zobox/" + m_fx.account();
    QVERIFY(LoginFileStates::record(m_fx.work(), folder, SequenceFixture::readFile(server)));
    QVERIFY(ClassParam().setParamsCrypt(server, {{"PLAYERLIST", "10234|10417|10500"},
                                                 {"PLAYERLISTNAME", "Hall|Salle|Terrasse"},
                                                 {"CATEGORYELEMENTS", "10234|10417;10500"}}));
    QVERIFY(LoginFileStates::record(m_fx.work(), folder, SequenceFixture::readFile(server)));
    QVERIFY(runTo(20));
    QVERIFY(StandIn::fault("/zobox/" + m_fx.account() + "/LoginCrypt.orvex", "replica", "", count, 0, old));
    while (m_prompts.successes == 0 && m_proc->running())
        QTest::qWait(5);
    StandIn::reset(QString());
    ClassParam login;
    QVERIFY2(m_prompts.shown.isEmpty(), qPrintable(m_prompts.shown.join('\n')));
    QCOMPARE(m_prompts.successes, 1);
    QCOMPARE(login.getParamCrypt(server, "PLAYERLIST", 0), QString("10234|10417|10500|12345"));
}

// The serial is not on this console's list but on the server's: it would
// be listed twice.
void TestAddBoxStandIn::boxAddedMeanwhileOnAnotherConsole()
{
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    QVERIFY(ClassParam().setParamCrypt(server, "PLAYERLIST", "10234|10417|" + kSerial));
    const QByteArray before = SequenceFixture::readFile(server);
    wire(false);
    const qint64 mark = StandIn::mark();
    QVERIFY(!run(kSerial, kCode));
    QCOMPARE(m_prompts.shown, (QStringList{"FTP: Ce numéro de série est dèjà utilisé sur votre compte!!!",
                                           "FTP: Echec de l'ajout du boîtier sur le compte!!!"}));
    QCOMPARE(loggedRequests(mark, 2), (QStringList{"SCANDIR Production/Reports",
                                                   "GET /zobox/" + m_fx.account() + "/LoginCrypt.orvex"}));
    QCOMPARE(SequenceFixture::readFile(server), before);
}

void TestAddBoxStandIn::localLoginFileNeverMissing_data()
{
    addWiringRows("local login file moved aside before its new copy, lost to a kill",
                  "local mode: local login file moved aside before its new copy, lost to a kill");
}

// Whenever the process dies, the work folder holds the old login file or
// the new one.
void TestAddBoxStandIn::localLoginFileNeverMissing()
{
    QFETCH(bool, local);
    wire(local);
    const QString file = m_fx.work("LoginCrypt.orvex");
    int replaced = 0;
    QStringList lost;
    RenameFault::armedName = "work/LoginCrypt.orvex";
    RenameFault::witness = [&](const char *) {
        ++replaced;
        if (!QFileInfo::exists(file))
            lost << QString("replace %1").arg(replaced);
    };
    const bool added = run(kSerial, kCode);
    RenameFault::armedName = nullptr;
    RenameFault::witness = nullptr;
    QVERIFY2(added, qPrintable(m_prompts.shown.join('\n')));
    QVERIFY(replaced > 0);
    QCOMPARE(lost, QStringList());
    QCOMPARE(ClassParam().getParamCrypt(file, "PLAYERLIST", 0), QString("10234|10417|12345"));
    QCOMPARE(QDir(m_fx.work()).entryList({"*LoginCrypt*"}, QDir::Files | QDir::Hidden), QStringList{"LoginCrypt.orvex"});
}

QTEST_MAIN(TestAddBoxStandIn)
// A file answered 200 without being stored, or a proxy's page in a
// template's or the factory record's place: the add names what is missing,
// tells no success, lists no box, and the same add completes the box.
void TestAddBoxStandIn::localDiskFull_data()
{
    QTest::addColumn<int>("step"); // the disk fills as the procedure reaches it
    QTest::newRow("local mode: account folder's disk full told as a slow internet") << 9;
}

void TestAddBoxStandIn::localDiskFull()
{
    QFETCH(int, step);
    wire(true);
    std::unique_ptr<FullDisk> full;
    // Once the procedure stands at the step, before the copy it sends.
    connect(m_proc->timer(), &QTimer::timeout, this, [&] {
        if (!full && m_proc->step() == step)
            full.reset(new FullDisk(0));
    });
    QVERIFY(!run(kSerial, kCode));
    full.reset();
    QCOMPARE(m_prompts.shown.size(), 2);
    const QString told = m_prompts.shown.first();
    QVERIFY2(told.contains(LocalWriteError::noSpaceText()) && told.contains(LocalWriteError::diskOf(m_fx.tree()))
                 && !told.contains("débit internet"),
             qPrintable(told));
    QCOMPARE(m_prompts.successes, 0);
}

void TestAddBoxStandIn::fileMissingOnTheServer_data()
{
    addFaultColumns();
    const QString up = "/zobox/upload.php";
    const QString lost = "Le serveur n'a pas enregistré: %1. Le boîtier n'est pas inscrit sur le compte: refaites le "
                         "même ajout pour le compléter!!!";
    const QString html = "<html><body>Portail: connectez-vous</body></html>";
    const QString slow = " impossible ou le débit internet est trop lent!!!";
    for (const char *name : {"BOX.orvex", "PLAYER.orvex", "INFO.orvex", "STATUS.orvex", "STAT.orvex"}) {
        QTest::newRow(qPrintable(QString("%1 not stored: the box was told created").arg(name)))
            << up << "ACC/12345/" + QString(name) << "body" << lost.arg(name);
    }
    QTest::newRow("default picture not stored: the box was told created")
        << up << "ACC/IMAGE/" + kPicture << "body" << lost.arg(kPicture);
    QTest::newRow("validation file not stored: the box was told created")
        << up << "Validation/ZOVALIDATE_12345_0A1B2C3D4E.orvex" << "body"
        << lost.arg("ZOVALIDATE_12345_0A1B2C3D4E.orvex");
    QTest::newRow("template as an HTML page was copied into the box")
        << "/zobox/DEFAULT/INFO.orvex" << "" << "body:" + html << "Téléchargement du fichier INFO.orvex" + slow;
    QTest::newRow("template cut in half was copied into the box")
        << "/zobox/DEFAULT/PLAYER.orvex" << "" << "half" << "Téléchargement du fichier PLAYER.orvex" + slow;
    QTest::newRow("factory record as an HTML page was copied into the box")
        << "/zobox/Production/Reports/12345_0A1B2C3D4E.orvex" << "" << "body:" + html
        << "Téléchargement du fichier compte" + slow;
}

void TestAddBoxStandIn::fileMissingOnTheServer()
{
    auto [route, match, kind, text] = fetchFault();
    wire(false);
    match.replace("ACC", m_fx.account());
    const bool body = kind.startsWith("body:");
    QVERIFY(StandIn::fault(route, body ? "body" : kind, match, 1, 0, body ? kind.mid(5) : QString("stored")));
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    const QByteArray login = SequenceFixture::readFile(server);
    QVERIFY(!run(kSerial, kCode));
    QCOMPARE(m_prompts.shown, (QStringList{"FTP: " + text, "FTP: Echec de l'ajout du boîtier sur le compte!!!"}));
    QCOMPARE(m_prompts.successes, 0);
    // No login file lists the box: the same add may be done again.
    QCOMPARE(SequenceFixture::readFile(server), login);
    ClassParam param;
    QCOMPARE(param.getParamCrypt(m_fx.work("LoginCrypt.orvex"), "PLAYERLIST", 0), QString("10234|10417"));
    // Nothing damaged went into the box folder.
    const QString box = m_fx.tree(m_fx.account() + "/12345/");
    for (const char *name : {"PLAYER.orvex", "INFO.orvex"}) {
        if (QFileInfo::exists(box + name))
            QCOMPARE(SequenceFixture::readFile(box + name), SequenceFixture::readFile(m_fx.tree("DEFAULT/") + name));
    }

    StandIn::reset(QString());
    m_prompts = RecordingPrompts();
    QVERIFY2(run(kSerial, kCode), qPrintable(m_prompts.shown.join('\n')));
    QCOMPARE(SequenceFixture::filesOf(box).keys(),
             (QStringList{"BOX.orvex", "INFO.orvex", "PLAYER.orvex", "STAT.orvex", "STATUS.orvex"}));
    for (const char *name : {"PLAYER.orvex", "INFO.orvex", "STATUS.orvex", "STAT.orvex"})
        QCOMPARE(SequenceFixture::readFile(box + name), SequenceFixture::readFile(m_fx.tree("DEFAULT/") + name));
    QCOMPARE(SequenceFixture::readFile(m_fx.tree(m_fx.account() + "/IMAGE/" + kPicture)), QByteArray("picture bytes"));
    QVERIFY(QFileInfo::exists(m_fx.tree("Validation/ZOVALIDATE_12345_0A1B2C3D4E.orvex")));
    QCOMPARE(param.getParamCrypt(server, "PLAYERLIST", 0), QString("10234|10417|12345"));
}

// This computer cannot write a login file while the server takes the box:
// the user learns what is on the account and what was not written here,
// and a box told failed is not completed by a later login.
void TestAddBoxStandIn::loginFileNotWritableHere_data()
{
    QTest::addColumn<QString>("fault"); // "before": the local copy refused before the upload;
                                        // "readback": a full disk once the login file went up;
                                        // "copy": the local copy refused after another console's file was read back
    QTest::addColumn<QStringList>("told"); // the start of each box shown
    QTest::addColumn<bool>("added");       // the server lists the box, the procedure ends as a success
    const QString failed = "FTP: Echec de l'ajout du boîtier sur le compte!!!";
    const auto start = [](const QString &text) { return "FTP: " + text.section('@', 0, 0); };
    QTest::newRow("told failed before the upload, its rows put back by the next login")
        << "before" << QStringList{"FTP: Mise à jour du fichier LoginCrypt.orvex impossible!!!", failed} << false;
    QTest::newRow("full work disk at the read-back told failed though the box is on the account")
        << "readback" << QStringList{start(AddBoxProcedure::unconfirmedText(kSerial, "@"))} << true;
    QTest::newRow("local copy refused after the read-back told failed though the box is on the account")
        << "copy" << QStringList{start(AddBoxProcedure::localCopyText(kSerial, "@"))} << true;
}

void TestAddBoxStandIn::loginFileNotWritableHere()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, told);
    QFETCH(bool, added);
    wire(false);
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    std::optional<FullDisk> full;
    if (fault == "before") {
        RenameFault::armedName = "work/LoginCrypt.orvex";
        RenameFault::refuse = true;
    }
    // Struck as the read-back's request leaves (the upload was accepted).
    connect(m_proc.data(), &AddBoxProcedure::signalGetFile, this, [&](QString, QString name, QString, QString) {
        if (name != "LoginCrypt.orvex" || m_proc->step() != 39)
            return;
        if (fault == "readback") {
            full.emplace(16);
            QVERIFY(full->isSet());
        } else if (fault == "copy") {
            // Another console's file, made on this one's.
            QVERIFY(ClassParam().setParamCrypt(server, "USERLIST", "demo|anna"));
            RenameFault::armedName = "work/LoginCrypt.orvex";
            RenameFault::refuse = true;
        }
    });
    const bool succeeded = run(kSerial, kCode);
    full.reset();
    RenameFault::armedName = nullptr;
    RenameFault::refuse = false;
    QCOMPARE(succeeded, fault == "copy");
    QCOMPARE(m_prompts.shown.size(), told.size());
    for (int i = 0; i < told.size(); ++i)
        QVERIFY2(m_prompts.shown.at(i).startsWith(told.at(i)), qPrintable(m_prompts.shown.at(i)));
    QCOMPARE(ClassParam().getParamCrypt(server, "PLAYERLIST", 0).split('|').contains(kSerial), added);
    // The rows of a box on the account stay kept until a login's fetch
    // shows them; those of a box told failed are not kept.
    KeptChanges kept(KeptLoginRows::path(m_fx.work()));
    QVERIFY(kept.load());
    QCOMPARE(!kept.changes(KeptChanges::LoginRow).isEmpty(), added);
}

// A read-back answered 500 is tried again, spaced; only an error at every
// try is told, and as what it is: not known, not "not stored".
void TestAddBoxStandIn::readBackAnsweredInError_data()
{
    QTest::addColumn<QString>("file"); // read back, under the account folder
    QTest::addColumn<int>("errors");   // its read-backs answered 500
    QTest::addColumn<QStringList>("told"); // empty: told success
    QTest::addColumn<bool>("listed");  // the server's login file lists the box
    const QString failed = "FTP: Echec de l'ajout du boîtier sur le compte!!!";
    QTest::newRow("one 500 on a box file's read-back told the file not stored")
        << "12345/PLAYER.orvex" << 1 << QStringList() << true;
    QTest::newRow("one 500 on the picture's read-back told the file not stored")
        << "IMAGE/" + kPicture << 1 << QStringList() << true;
    QTest::newRow("a box file's read-back answered 500 at every try")
        << "12345/PLAYER.orvex" << 3
        << QStringList{"FTP: " + AddBoxProcedure::uncheckedText("PLAYER.orvex")
                           + " Le boîtier n'est pas inscrit sur le compte: refaites le même ajout pour le compléter!!!",
                       failed}
        << false;
    QTest::newRow("one 500 on the login file's read-back told the box not confirmed")
        << "LoginCrypt.orvex" << 1 << QStringList() << true;
    QTest::newRow("the login file's read-back answered 500 at every try")
        << "LoginCrypt.orvex" << 3
        << QStringList{"FTP: " + AddBoxProcedure::unconfirmedText(kSerial, "le serveur n'a pas répondu, ou par une "
                                                                           "erreur, à 3 lectures.")}
        << true;
}

void TestAddBoxStandIn::readBackAnsweredInError()
{
    QFETCH(QString, file);
    QFETCH(int, errors);
    QFETCH(QStringList, told);
    QFETCH(bool, listed);
    wire(false);
    const QString route = "/zobox/" + m_fx.account() + "/" + file;
    bool succeeded = false;
    if (file != "LoginCrypt.orvex") {
        // Asked for by its read-back alone.
        QVERIFY(StandIn::fault(route, "500", "", errors));
        succeeded = run(kSerial, kCode);
    } else {
        // The login file is fetched before its upload (step 39) too.
        QVERIFY(runTo(39));
        QVERIFY(QTest::qWaitFor([&] { return m_proc->step() == 39 || !m_proc->running(); }, 30000));
        QVERIFY(StandIn::fault(route, "500", "", errors));
        while (m_prompts.successes == 0 && m_proc->running())
            QTest::qWait(5);
        succeeded = m_prompts.successes == 1;
    }
    StandIn::reset(QString());
    QCOMPARE(m_prompts.shown, told);
    QCOMPARE(succeeded, told.isEmpty());
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    QCOMPARE(ClassParam().getParamCrypt(server, "PLAYERLIST", 0).split('|').contains(kSerial), listed);
    // A box on the account keeps its rows until a login's fetch shows them.
    KeptChanges kept(KeptLoginRows::path(m_fx.work()));
    QVERIFY(kept.load());
    QCOMPARE(!kept.changes(KeptChanges::LoginRow).isEmpty(), listed);
}

// The work disk fills as a read-back's request leaves: the user is told
// this computer's disk, never that the server did not answer or store it.
void TestAddBoxStandIn::readBackOnAFullDisk_data()
{
    addWiringRows("box file's read-back on a full work disk blamed the server",
                  "local mode: box file's read-back on a full work disk blamed the server");
}

void TestAddBoxStandIn::readBackOnAFullDisk()
{
    QFETCH(bool, local);
    wire(local);
    std::optional<FullDisk> full;
    connect(m_proc.data(), &AddBoxProcedure::signalGetFile, this, [&](QString, QString name, QString, QString) {
        if (name == "BOX.orvex" && !full && m_proc->step() == AddBoxProcedure::VerifyFileStep) {
            full.emplace(16);
            QVERIFY(full->isSet());
        }
    });
    const bool succeeded = run(kSerial, kCode);
    full.reset();
    QVERIFY(!succeeded);
    QCOMPARE(m_prompts.shown.size(), 2);
    const QString told = m_prompts.shown.first();
    const QString start = "FTP: " + AddBoxProcedure::readBackNotWrittenText(kSerial, "@").section('@', 0, 0);
    QVERIFY2(told.startsWith(start) && told.contains(LocalWriteError::noSpaceText())
                 && told.contains(LocalWriteError::diskOf(m_fx.work())),
             qPrintable(told));
    QCOMPARE(m_prompts.shown.last(), QString("FTP: Echec de l'ajout du boîtier sur le compte!!!"));
    // No login file lists the box: the same add completes it.
    const QString server = m_fx.tree(m_fx.account() + "/LoginCrypt.orvex");
    QVERIFY(!ClassParam().getParamCrypt(server, "PLAYERLIST", 0).split('|').contains(kSerial));
}

#include "tst_addbox_standin.moc"
