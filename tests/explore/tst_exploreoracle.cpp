// The explorer's oracle on a log written by hand: which boxes telling that
// another desk changed an item it judges false, from what each desk did; and
// which changes told kept it judges lost at the end.
#include "../sync/ParamFixture.h"
#include "ExploreOracle.h"

#include <QtTest>

class ExploreOracleTest : public QObject
{
    Q_OBJECT
private slots:
    void blame_data();
    void blame();
    void kept_data();
    void kept();
    void shapes_data();
    void shapes();
    void deployed_data();
    void deployed();

private:
    // The server's login file: the user accueil with those rights.
    bool rights(const QString &bits)
    {
        return writeParams(m_server.filePath("LoginCrypt.orvex"), {{"USERLIST", "accueil"}, {"USERPERMISSION", bits}});
    }
    // The server's account: its login file holds the user accueil.
    QTemporaryDir m_server;
};

namespace {

const QString kRight = QStringLiteral("l'utilisateur accueil : le droit Alimentation (ce poste : oui, serveur : non) "
                                      "modifié depuis par un autre poste");
const QString kHeading = QStringLiteral("Modifications de l'administration faites sur ce poste et enregistrées sur le "
                                        "serveur, changées depuis par un autre poste: ");
const QString kLost = QStringLiteral("l'utilisateur u1 n'est plus sur le serveur : un autre poste a enregistré une "
                                     "version sans elle");
const QString kBox = QStringLiteral("Votre dernier déploiement sur l'écran 10234 a été remplacé depuis par celui "
                                    "d'un autre utilisateur");
const QString kKept = QStringLiteral("Le fichier LoginCrypt.orvex reçu du serveur n'est pas celui de ce compte (il "
                                     "n'a aucun de ses utilisateurs ni de ses écrans):\nrien n'a été envoyé, vos "
                                     "modifications sont gardées. Validez à nouveau la page Administration pour les "
                                     "envoyer.");
const QString kNotice = QStringLiteral("La dernière modification de l'administration n'avait pas été envoyée au "
                                       "serveur avant la fermeture: elle n'est pas appliquée, le fichier du serveur "
                                       "est utilisé.\nLe fichier non envoyé est gardé dans /w/TEMP/LoginCrypt.orvex.");
const QString kNamed = QStringLiteral("La modification de l'administration faite avant la fermeture n'est pas sur le "
                                      "serveur: l'utilisateur accueil : le droit Alimentation (ce poste : oui, "
                                      "serveur : non).");
const QString kFailed = QStringLiteral("Le fichier LoginCrypt.orvex n'a pas pu être envoyé au serveur.");
const QString kMedia = QStringLiteral("le fichier VIDEO/v1-A2.mp4 a été modifié depuis par un autre utilisateur");

} // namespace

void ExploreOracleTest::blame_data()
{
    // log: what the desks did, in order: "<desk> step", "<desk> stale step"
    // (its reads answered by an older copy), "<desk> touch <item>" (set out
    // to change it), "<desk> moves <rights>" (accueil's rights on the server
    // moved while that desk was at work); the box `text` is told to desk A
    // at "A told", else after the log.
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("violated");
    QTest::newRow("desk's own right blamed on another desk in \"un autre poste\" words passed unseen")
        << "A step; A touch accueil" << kRight << true;
    QTest::newRow("another desk changed the row after this desk's base")
        << "A step; A touch accueil; B step; B touch accueil" << kRight << false;
    QTest::newRow("another desk's change before this desk's base, that desk idle since")
        << "B step; B touch accueil; B step; A step; A touch accueil; A step" << kRight << true;
    QTest::newRow("another desk's change before this desk's base, still under way at it")
        << "B step; B touch accueil; A step; A touch accueil" << kRight << false;
    QTest::newRow("another desk's change before this desk's base, that desk logged in since (a put-back)")
        << "B step; B touch accueil; B step; A step; A touch accueil; B step" << kRight << false;
    QTest::newRow("this desk's read answered stale: its base is the run's start")
        << "B step; B touch accueil; B step; A stale step; A touch accueil" << kRight << false;
    QTest::newRow("another desk's change only after the box")
        << "A step; A touch accueil; A told; B step; B touch accueil" << kRight << true;
    QTest::newRow("another desk's upload on a stale copy gave the row back, though it set out to change another")
        << "A step; A touch accueil; B stale step; B touch 10418; B moves 0000" << kRight << false;
    QTest::newRow("row moved on the server only while this desk was at work")
        << "A step; A touch accueil; A moves 0100; B step; B touch 10418" << kRight << true;
    QTest::newRow("a late upload's loss blames no desk") << "A step; A touch u1" << kLost << false;
    QTest::newRow("heading over a late upload's loss and a row another desk changed")
        << "A step; A touch u1; A touch accueil; B step; B touch accueil" << kHeading + kLost + "; " + kRight << false;
    QTest::newRow("heading over a late upload's loss and a row no other desk changed")
        << "A step; A touch u1; A touch accueil; B step; B touch u1" << kHeading + kLost + "; " + kRight << true;
    QTest::newRow("box's list blamed on another desk, only this desk deployed it")
        << "A step; A touch 10234; B step; B touch 10235" << kBox << true;
    QTest::newRow("box's list replaced by another desk's deployment")
        << "A step; A touch 10234; B step; B touch 10234" << kBox << false;
    QTest::newRow("desk's own video blamed on another desk") << "A step; A touch v1" << kMedia << true;
    QTest::newRow("video another desk granted a category since")
        << "A step; A touch v1; C step; C touch v1" << kMedia << false;
}

void ExploreOracleTest::blame()
{
    QFETCH(QString, log);
    QFETCH(QString, text);
    QFETCH(bool, violated);
    QVERIFY(rights("1000"));
    ExploreOracle oracle{m_server.path()};
    oracle.serverMoved({});
    int step = 0;
    const QStringList events = log.contains("A told") ? log.split("; ") : log.split("; ") << "A told";
    for (const QString &event : events) {
        const QStringList words = event.split(' ');
        if (words.value(1) == "told")
            oracle.told("A", text, true);
        else if (words.value(1) == "touch")
            oracle.touched(words.at(0), words.value(2));
        else if (words.value(1) == "moves" && rights(words.value(2)))
            oracle.serverMoved({words.at(0)});
        else
            oracle.stepBegins(words.at(0), step++, words.value(1) == "stale");
    }
    QCOMPARE(oracle.violations().size(), violated ? 1 : 0);
    if (violated)
        QVERIFY2(oracle.violations().first().startsWith("I7 desk A"), qPrintable(oracle.violations().first()));
}

void ExploreOracleTest::kept_data()
{
    // log: "<desk> step" (a step or a login begins), "<desk> told kept|notice|named|failed" (a box of those
    // words), "<desk> right <bit>" (its change of accueil's right 2 ends), "server <rights>" (accueil's rights
    // on the server now); the server starts at 1000 (right 2 off). The end judged after the log.
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("violated");
    QTest::newRow("change kept aside by a save, the login's notice naming nothing: lost untold")
        << "A step; A told kept; A right 1; A step; A told notice" << true;
    QTest::newRow("change kept, sent by a later save") << "A step; A told kept; A right 1; server 1010" << false;
    QTest::newRow("change kept, its desk told by name at its next login")
        << "A step; A told kept; A right 1; A step; A told named" << false;
    QTest::newRow("change kept, another desk's later change of the item stored")
        << "A step; A told kept; A right 1; B step; B right 0" << false;
    QTest::newRow("change that did not go, with no word of keeping it") << "A step; A told failed; A right 1" << false;
}

void ExploreOracleTest::kept()
{
    QFETCH(QString, log);
    QFETCH(bool, violated);
    QVERIFY(rights("1000"));
    const QMap<QString, QString> texts{{"kept", kKept}, {"notice", kNotice}, {"named", kNamed}, {"failed", kFailed}};
    ExploreOracle oracle{m_server.path()};
    QMap<QString, int> steps;
    int step = 0;
    for (const QString &event : log.split("; ")) {
        const QStringList words = event.split(' ');
        const QString &desk = words.at(0);
        if (desk == "server")
            QVERIFY(rights(words.value(1)));
        else if (words.value(1) == "told")
            oracle.told(desk, texts.value(words.value(2)), false);
        else if (words.value(1) == "right")
            oracle.changed({desk, steps.value(desk), "right:2", words.value(2), "accueil"}, "right", false);
        else
            oracle.stepBegins(desk, steps[desk] = step++);
    }
    oracle.finish();
    QCOMPARE(oracle.violations().size(), violated ? 1 : 0);
    if (violated)
        QVERIFY2(oracle.violations().first().startsWith("I9 right:2 = 1 told kept to desk A"),
                 qPrintable(oracle.violations().first()));
}

void ExploreOracleTest::shapes_data()
{
    // Two violations met in one exploration: one fault (one shape, shrunk
    // once) or two.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    const QString i7 = QStringLiteral("I7 desk %1 was told another desk changed %2, which no other desk changed since "
                                      "this desk's base: Ces écrans ont été modifiés par un autre poste: %2. Ce "
                                      "déploiement remplacera sa liste, en retirant l'affiche %3.");
    const QString i9 = QStringLiteral("I9 %1 = 1 told kept to desk %2 in step %3 is neither on the server nor named "
                                      "to that desk");
    QTest::newRow("same fault on another box and desk shrunk again as a new one")
        << i7.arg("C", "10234", "promo-cafe.jpg") << i7.arg("D", "10235", "promo-cafe.jpg") << true;
    QTest::newRow("same fault on another user, video and category shrunk again as a new one")
        << i9.arg("user:u1", "A", "2") + " (v1, Salle1)" << i9.arg("user:u3", "B", "4") + " (v2, Salle2)" << true;
    QTest::newRow("another invariant") << i7.arg("C", "10234", "menu.jpg") << i9.arg("box:10234", "C", "1") << false;
}

// The explorer shrinks a violation only when no earlier one had its shape.
void ExploreOracleTest::shapes()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    QCOMPARE(ExploreOracle::shapeOf(first) == ExploreOracle::shapeOf(second), same);
}

void ExploreOracleTest::deployed_data()
{
    // log: what desk A was told in its step, in order: "success" (a deployment's end), "question" (the
    // deployment's question about the boxes, closed), "deploying" (the step's own deployment starts). Its
    // list, marked A1, is judged against the server's list of 10234, marked `server`, once the step ends.
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("violated");
    QTest::newRow("put-back's end told before the step's deployment, that one closed at its question: taken for "
                  "the deployment's")
        << "success; deploying; question" << "A0" << false;
    QTest::newRow("step's deployment told stored, the server holding the put-back")
        << "success; deploying; question; success" << "A0" << true;
}

void ExploreOracleTest::deployed()
{
    QFETCH(QString, log);
    QFETCH(QString, server);
    QFETCH(bool, violated);
    QVERIFY(QDir(m_server.path()).mkpath("10234"));
    QVERIFY(writeParams(m_server.filePath("10234/PLAYER.orvex"), {{"MARK", server}}));
    const QMap<QString, QString> texts{
        {"success", "Déploiement terminé avec succés!!"},
        {"question", "Ces écrans ont sur le serveur la liste que ce poste y a remise, non celle qu'il a chargée "
                     "avant: 10234. Voulez-vous continuer?"}};
    ExploreOracle oracle{m_server.path()};
    oracle.stepBegins("A", 0);
    oracle.touched("A", "10234");
    for (const QString &event : log.split("; ")) {
        if (event == "deploying")
            oracle.deploying("A");
        else
            oracle.told("A", texts.value(event), event == "question");
    }
    oracle.changed({"A", 0, "box:10234", "A1", "10234"}, "poster", true);
    QCOMPARE(oracle.violations().size(), violated ? 1 : 0);
    if (violated)
        QVERIFY2(oracle.violations().first().startsWith("I1 step 0: desk A was told box:10234 = A1 stored"),
                 qPrintable(oracle.violations().first()));
}

QTEST_GUILESS_MAIN(ExploreOracleTest)
#include "tst_exploreoracle.moc"
