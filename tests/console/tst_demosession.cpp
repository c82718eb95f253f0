/*
 * Starts the whole console window, ZoManager, on a demo account and drives it from login to a
 * screen's posters. Each test makes its own folder in the shared temporary directory and its own
 * window, which cleanup deletes together with the work-folder variable, so the tests share no
 * state. texts and button read the window's panel by object name and caption. refusedStart spoils
 * one saved login value and scripts the refusal box and the two keyboards that follow, then checks
 * the log and the saved value.
 */
#include "AnimationStackedWidget.h"
#include "ClassParam.h"
#include "ConsoleFixture.h"
#include "MessageOverlay.h"
#include "ModalAnswerer.h"
#include "ZoManager.h"
#include "ZoScreenshot.h"
#include "classPrincipal.h"

#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QToolButton>
#include <QtTest>

// The console started on the demo account in local mode: start-up, login,
// categories and screens, and the download of a chosen screen.
class TestDemoSession : public QObject
{
    Q_OBJECT

private slots:
    // Only checks the temporary directory; each test starts its own window.
    void initTestCase();
    void cleanup();

    void loginListsTheAccount();
    void refusedStart_data();
    void refusedStart();

private:
    bool makeDemo(const QString &folder);
    QStringList texts(const QString &listName) const;
    QToolButton *button(const QString &text) const;
    void startWindow(const QString &folder);

    QTemporaryDir m_dir;
    ZoManager *m_window = nullptr;
};

void TestDemoSession::initTestCase()
{
    zoInitWidgetTest();
    QVERIFY(m_dir.isValid());
}

// Runs after every test function and after each data row, so each row gets a new window.
void TestDemoSession::cleanup()
{
    delete m_window;
    m_window = nullptr;
    qunsetenv("ZOMANAGER_WORKDIR");
}

bool TestDemoSession::makeDemo(const QString &folder)
{
    return makeDemoAccount(folder);
}

// Sets the work folder before building the window and shows it without waiting; each caller waits
// in its own way.
void TestDemoSession::startWindow(const QString &folder)
{
    qputenv("ZOMANAGER_WORKDIR", folder.toLocal8Bit());
    m_window = new ZoManager;
    m_window->resize(1280, 800);
    m_window->show();
}

QStringList TestDemoSession::texts(const QString &listName) const
{
    QStringList result;
    // A missing list gives an empty result.
    auto *list = m_window->panel()->findChild<QListWidget *>(listName);
    for (int i = 0; list && i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

QToolButton *TestDemoSession::button(const QString &text) const
{
    // Returns the first button with this caption, or nullptr.
    for (QToolButton *b : m_window->panel()->findChildren<QToolButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void TestDemoSession::loginListsTheAccount()
{
    const QString work = m_dir.filePath(QStringLiteral("demo"));
    QVERIFY(makeDemo(work));
    startWindow(work);
    auto *stack = m_window->panel()->findChild<AnimationStackedWidget *>(QStringLiteral("panelStack"));
    QVERIFY(stack);

    QString box;
    // A longer wait than the panel tests use, since here the window runs the whole start-up first.
    QVERIFY2(waitPanelShown(m_window->panel(), &box, 20000), qPrintable(box));
    QVERIFY(!m_window->panel()->messageOverlay()->isVisible());
    QCOMPARE(texts(QStringLiteral("groupList")),
             (QStringList{"Accueil", "Restaurant", "Salles de réunion", "PLAYLIST"}));
    QCOMPARE(texts(QStringLiteral("screensList")), (QStringList{"10234", "10235"}));
    QCOMPARE(button(QStringLiteral("demo"))->text(), QStringLiteral("demo"));

    // An administrator in local mode: everything but publishing and widgets.
    for (QToolButton *b : m_window->panel()->rightsButtons()) {
        const bool serverOnly = b->text() == QStringLiteral("Réseaux") || b->text() == QStringLiteral("Spéciales");
        QVERIFY2(b->isHidden() == serverOnly, qPrintable(b->text()));
    }
    QVERIFY(button(QStringLiteral("Tactile"))->isHidden());
    QVERIFY(!button(QStringLiteral("Administration"))->isHidden());

    // Files the login left in the work folder.
    QVERIFY(QFile::exists(work + QStringLiteral("/LoginCrypt.orvex")));
    QVERIFY(QFile::exists(work + QStringLiteral("/TEMP/MEDIA.orvex")));
    QVERIFY(QFile::exists(work + QStringLiteral("/IMAGE/bienvenue.jpg")));
    QTest::qWait(200);
    saveScreenshot(m_window, QStringLiteral("console-demo-panel.png"));

    // Choosing a screen brings its folder into DATA and lists its posters.
    auto *screens = m_window->panel()->findChild<QListWidget *>(QStringLiteral("screensList"));
    screens->setCurrentRow(0);
    QTRY_COMPARE_WITH_TIMEOUT(texts(QStringLiteral("posterList")),
                              (QStringList{"Bienvenue", "Café offert", "Horloge"}), 5000);
    for (const char *file : {"PLAYER.orvex", "PLAYLIST.orvex", "BOX.orvex", "INFO.orvex", "STATUS.orvex"})
        QVERIFY2(QFile::exists(work + QStringLiteral("/DATA/") + QLatin1String(file)), file);
    // Waits for page 1 and for the slide to end, so the screenshot shows a still page.
    QTRY_COMPARE(stack->currentIndex(), 1);
    QTRY_VERIFY(!stack->isSliding());
    QVERIFY(!m_window->panel()->messageOverlay()->isVisible());
    QVERIFY(m_window->panel()->findChild<QLabel *>()->isVisible());
    saveScreenshot(m_window, QStringLiteral("console-demo-posters.png"));

    // Another category lists its own screens; the playlists have theirs.
    m_window->panel()->slotSwitch();
    QTRY_COMPARE(stack->currentIndex(), 0);
    auto *groups = m_window->panel()->findChild<QListWidget *>(QStringLiteral("groupList"));
    // Row 1 lists 10417 and 10418; row 3, the playlists, lists PLAYLIST-Promo.
    groups->setCurrentRow(1);
    QCOMPARE(texts(QStringLiteral("screensList")), (QStringList{"10417", "10418"}));
    groups->setCurrentRow(3);
    QCOMPARE(texts(QStringLiteral("screensList")), (QStringList{"PLAYLIST-Promo"}));
}

void TestDemoSession::refusedStart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");

    // Each row overwrites one saved key of CONNEXION.txt with a wrong value and gives the start of
    // the refusal box's text.
    QTest::newRow("wrong saved password") << "PASSWORDLOGIN" << "oops" << "Mot de passe non correct!!!";
    QTest::newRow("unknown saved user") << "USERLOGIN" << "mallory" << "Ce nom d'utilisateur n'est pas enregistré!!!";
}

void TestDemoSession::refusedStart()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, message);

    // Spaces become dashes, so "wrong saved password" gets the folder wrong-saved-password and
    // each row has its own account.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString work = m_dir.filePath(tag);
    QVERIFY(makeDemo(work));
    QVERIFY(ClassParam().setParamCrypt(work + QStringLiteral("/CONNEXION.txt"), key, value));

    // Refused, then asked on the keyboards (never logged in as the main
    // user), typed right, and not saved.
    ModalAnswerer answerer;
    // Answers in order: the refusal box is grabbed, e.g. as console-refused-passwordlogin.png, and
    // confirmed; "demo" is typed on each keyboard; the next box is cancelled. Scripted before
    // startWindow, because the boxes open during start-up.
    answerer.grabAs(QStringLiteral("console-refused-%1.png").arg(key.toLower())).confirm();
    answerer.enterText(QStringLiteral("demo")).enterText(QStringLiteral("demo")).cancel();
    startWindow(work);
    QVERIFY(answerer.waitUntilDone(30000));
    QVERIFY2(answerer.done(), qPrintable(answerer.errors().join('\n')));
    QVERIFY2(answerer.texts().first().contains(message), qPrintable(answerer.texts().first()));
    // The second and third boxes are the two keyboards.
    QCOMPARE(answerer.classNames().mid(1, 2), (QStringList{"ClassClavier", "ClassClavier"}));
    // Logged in the words its box had.
    QString log;
    // Gathers every *OrvexLog.log under the work folder, subfolders included; unreadable logs are
    // skipped.
    QDirIterator logs(work, {QStringLiteral("*OrvexLog.log")}, QDir::Files, QDirIterator::Subdirectories);
    while (logs.hasNext()) {
        QFile file(logs.next());
        if (file.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(file.readAll());
    }
    // On failure, the last 2000 characters of the logs are printed.
    QVERIFY2(log.contains(QStringLiteral("ErreurLoginUtilisateur: ") + message), qPrintable(log.right(2000)));

    auto *stack = m_window->panel()->findChild<AnimationStackedWidget *>(QStringLiteral("panelStack"));
    QTRY_VERIFY_WITH_TIMEOUT(stack->isVisible(), 20000);
    QCOMPARE(texts(QStringLiteral("screensList")), (QStringList{"10234", "10235"}));
    // The wrong value, e.g. "oops", is still saved after the login that followed.
    QCOMPARE(ClassParam().getParamCrypt(work + QStringLiteral("/CONNEXION.txt"), key, 0), value);
}

QTEST_MAIN(TestDemoSession)
#include "tst_demosession.moc"
