// Two whole consoles on one account on the stand-in disagree about one
// item: A changes it and sees it stored, B undoes it on purpose. Each desk
// then answers the offer to put its own version back, "Oui" or "Non", in
// every order. Whatever the answers, the desk a put-back overrides is told
// once, the desk whose put-back was overridden in turn is told without a
// question, and after one more login of each desk nothing is asked and the
// account's server folder stays byte for byte as it was.
#include "TwoDesks.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "ListManager.h"
#include "LoginFile.h"
#include "classPrincipal.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kPutBackQuestion = QStringLiteral("Remettre la version de ce poste?");
// "remis", "remises": put back by the other desk's answer.
const QString kPutBackOver = QStringLiteral("par un autre poste après votre modification");
const QString kStoredWithout = QStringLiteral("un autre poste a enregistré une version sans elle");

} // namespace

class PutBackOrdersTest : public QObject, protected TwoDesks
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void userRow_data();
    void userRow();
    void right_data();
    void right();
    void mediaRecord_data();
    void mediaRecord();
    void grantOfACategoryRenamedElsewhere();

private:
    // The columns every table shares: each desk's answer to the offer of
    // its version, and who logs in once more where the order may matter.
    static void orderColumns();
    // A makes `change` and sees it stored, B (started afresh) `undo`; then
    // the offers answered as the row says, one more login of each desk, and
    // `mine` tells whether the server holds A's version. `named` is how the
    // offer names the item.
    void play(const std::function<void()> &change, const std::function<void()> &undo,
              const std::function<bool()> &mine, const QString &named);
    // The desk quit and started again in its work folder: its login, its
    // media run and every kept login row seen over.
    bool restart(Desk &d);
    // What `desk` said since the last clear.
    QStringList said(const QString &desk) const { return m_dialogs.filter(QRegularExpression("^" + desk + ": ")); }

    const char *button(Desk *owner, const QString &text) override
    {
        if (!text.contains(kPutBackQuestion))
            return "valider";
        return (owner == &m_a && m_aPutsBack) || (owner == &m_b && m_bPutsBack) ? "valider" : "annuler";
    }
    // A grant's form ticks the categories of m_grant (';' between them).
    bool answerOwn(QDialog *d, Desk *, const QString &) override
    {
        if (!d->findChild<QWidget *>("zoneEcrans"))
            return false;
        const QStringList ticked = m_grant.split(';');
        for (QCheckBox *c : d->findChildren<QCheckBox *>())
            c->setChecked(ticked.contains(c->property("zoItem").toString()));
        click(d, "valider");
        return true;
    }

    classAdmin *adminPage(Desk &d);
    void saveAdmin(Desk &d, classAdmin *page);
    void toggleRight(Desk &d);
    void removePicture(Desk &d, const QString &path);
    QString serverKey(const char *key) const
    {
        return ClassParam().getParamCrypt(server("LoginCrypt.orvex"), key, 0);
    }

    bool m_aPutsBack = false;
    bool m_bPutsBack = false;
};

void PutBackOrdersTest::initTestCase()
{
    ZO_NEED_STANDIN();
    QVERIFY(qEnvironmentVariableIntValue("ZOMANAGER_TIME_SCALE") >= 10);
    QVERIFY(makeDesks("orders"));
    for (const char *box : {"10417", "10418", "10502", "PLAYLIST-Promo"})
        QVERIFY(QDir(server(box)).removeRecursively());
    QVERIFY(startDesks(this));
}

void PutBackOrdersTest::cleanupTestCase()
{
    closeDesks();
}

bool PutBackOrdersTest::restart(Desk &d)
{
    d.window.reset();
    if (!startDesk(d, true))
        return false;
    return QTest::qWaitFor([&] {
        KeptChanges kept(KeptLoginRows::path(d.work + "/"));
        kept.load();
        for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow)) {
            if (!c.seen)
                return false;
        }
        return d.window->stack()->currentIndex() == 0 && d.panel()->loginSequence()->stepIndex() == 0
            && !d.panel()->accountDeployment()->running() && !d.panel()->mediaDeployment()->running()
            && ModalAnswerer::openDialogs().isEmpty();
    }, 60000);
}

void PutBackOrdersTest::orderColumns()
{
    QTest::addColumn<bool>("aPutsBack");
    QTest::addColumn<bool>("bPutsBack"); // when asked
    // "B": B logs in once more after its undo, before A is asked; "A": A
    // logs in once more after its answer, before B's login.
    QTest::addColumn<QString>("first");
}

void PutBackOrdersTest::play(const std::function<void()> &change, const std::function<void()> &undo,
                             const std::function<bool()> &mine, const QString &named)
{
    QFETCH(bool, aPutsBack);
    QFETCH(bool, bPutsBack);
    QFETCH(QString, first);
    const QString all = QStringLiteral(" / ");
    m_aPutsBack = m_bPutsBack = false;
    QVERIFY(restart(m_a));
    change();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(mine());
    QVERIFY(restart(m_b));
    undo();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!mine());
    m_dialogs.clear();
    if (first == "B") {
        QVERIFY(restart(m_b));
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(all)));
    }
    m_aPutsBack = aPutsBack;
    m_bPutsBack = bPutsBack;

    // A is asked once, by name.
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.size() == 1 && said("A").size() == 1 && m_dialogs.first().contains(named)
                 && m_dialogs.first().contains(kPutBackQuestion),
             qPrintable(m_dialogs.join(all)));
    QCOMPARE(mine(), aPutsBack);
    m_dialogs.clear();
    if (first == "A") {
        QVERIFY(restart(m_a));
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(all)));
        QCOMPARE(mine(), aPutsBack);
    }

    // B, overridden by A's put-back, is asked once in turn while its undo
    // was not settled at a login; settled, it is told once, not asked (its
    // undo was seen stored, then a version without it was). Not overridden,
    // it is told nothing.
    QVERIFY(restart(m_b));
    const bool bAsked = aPutsBack && first != "B";
    if (aPutsBack) {
        QVERIFY2(m_dialogs.size() == 1 && said("B").size() == 1 && m_dialogs.first().contains(named)
                     && m_dialogs.first().contains(kPutBackQuestion) == bAsked
                     && (bAsked || m_dialogs.first().contains(kStoredWithout)),
                 qPrintable(m_dialogs.join(all)));
    } else {
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(all)));
    }
    const bool settledMine = aPutsBack && !(bAsked && bPutsBack);
    QCOMPARE(mine(), settledMine);

    // A, overridden by B's put-back of its own, is told once, not asked:
    // put back by another desk, or (when the server's bytes are a state it
    // saw before) stored without its change.
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    if (bAsked && bPutsBack) {
        const QString told = m_dialogs.value(0);
        QVERIFY2(m_dialogs.size() == 1 && said("A").size() == 1 && told.contains(named)
                     && (told.contains(kPutBackOver) || told.contains(kStoredWithout))
                     && !told.contains(kPutBackQuestion),
                 qPrintable(m_dialogs.join(all)));
    } else {
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(all)));
    }
    QCOMPARE(mine(), settledMine);

    // Converged: one more login of each asks nothing and sends nothing.
    const QMap<QString, QByteArray> converged = serverTree();
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(all)));
    QVERIFY(serverTree() == converged);
    QCOMPARE(mine(), settledMine);
    m_aPutsBack = m_bPutsBack = false;
}

// Each desk's answer in every order; with `orders`, the same with one desk
// logging in once more first.
static void orderRows(const char *what, bool orders)
{
    const auto row = [what](const char *order, bool a, bool b, const char *first) {
        QTest::newRow(qPrintable(QString("%1: %2").arg(what, order))) << a << b << QString(first);
    };
    row("A Oui, B Oui", true, true, "");
    row("A Oui, B Non", true, false, "");
    row("A Non, B would say Oui", false, true, "");
    row("A Non, B Non", false, false, "");
    if (!orders)
        return;
    row("A Oui, B's undo settled at a login before A was asked: B told, not asked", true, true, "B");
    row("A Oui, B Oui, A logged in again before B", true, true, "A");
}

void PutBackOrdersTest::userRow_data()
{
    orderColumns();
    orderRows("user added, removed on purpose by the other desk", true);
}

void PutBackOrdersTest::userRow()
{
    // A new name each row: a user removed is not a user never added.
    static int round = 0;
    const QString user = QString("anna") + QChar('a' + round++);
    const auto listed = [&] { return serverKey("USERLIST").split('|').contains(user); };
    play(
        [&] {
            classAdmin *page = adminPage(m_a);
            QVERIFY(page);
            m_typing = QStringList{user};
            page->widgets()->actions.at(0)->click();
            QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
            saveAdmin(m_a, page);
        },
        [&] {
            classAdmin *page = adminPage(m_b);
            QVERIFY(page);
            const int row = page->loginFile().list(LoginFile::UserList).indexOf(user);
            QVERIFY(row >= 0);
            page->widgets()->usersList->setCurrentRow(row);
            page->widgets()->actions.at(1)->click();
            QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
            saveAdmin(m_b, page);
        },
        listed, "l'utilisateur " + user);
}

void PutBackOrdersTest::right_data()
{
    orderColumns();
    orderRows("right changed, set back on purpose by the other desk", false);
}

void PutBackOrdersTest::right()
{
    QString changed;
    const auto toggled = [&] { return serverKey("USERPERMISSION") == changed; };
    play(
        [&] {
            toggleRight(m_a);
            changed = serverKey("USERPERMISSION");
        },
        [&] { toggleRight(m_b); }, toggled, "l'utilisateur ");
}

void PutBackOrdersTest::mediaRecord_data()
{
    orderColumns();
    QTest::addColumn<bool>("grant"); // else an import removed by the other desk
    for (bool granted : {true, false}) {
        const char *what = granted ? "picture's categories changed, set back on purpose by the other desk"
                                   : "picture imported, removed on purpose by the other desk";
        const auto row = [&](const char *order, bool a, bool b, const char *first) {
            QTest::newRow(qPrintable(QString("%1: %2").arg(what, order))) << a << b << QString(first) << granted;
        };
        row("A Oui, B Oui", true, true, "");
        row("A Oui, B Non", true, false, "");
        row("A Non, B would say Oui", false, true, "");
        row("A Non, B Non", false, false, "");
    }
}

void PutBackOrdersTest::mediaRecord()
{
    QFETCH(bool, grant);
    static int round = 0;
    const QString name = QString("Ordre") + QChar('a' + round++);
    if (grant) {
        const QString picture = "IMAGE/salle-horizon.jpg";
        // Between two categories the grant's form offers.
        QString before = indexValue(picture, "FILEPATHPERMISSION");
        if (before != "Accueil" && before != "Salles de réunion") {
            QVERIFY(this->grant(m_b, picture, "Accueil"));
            before = "Accueil";
        }
        const QString mine = before == "Accueil" ? "Salles de réunion" : "Accueil";
        const auto granted = [&] { return indexValue(picture, "FILEPATHPERMISSION") == mine; };
        play([&] { QVERIFY(this->grant(m_a, picture, mine)); },
             [&] {
                 QVERIFY(this->grant(m_b, picture, before));
                 QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), before);
             },
             granted,
             "les catégories de " + picture.section('/', -1));
        return;
    }
    QString picture;
    const auto listed = [&] { return indexedPaths(server("MEDIA.orvex")).contains(picture); };
    play(
        [&] {
            QVERIFY(openMedia(m_a));
            picture = import(m_a, 0, name, 3000);
            QVERIFY(!picture.isEmpty());
            QVERIFY(leaveMedia(m_a));
        },
        [&] { removePicture(m_b, picture); }, [&] { return listed() && QFile::exists(server(picture)); },
        name + '-');
    if (QTest::currentTestFailed())
        return;
    // Never a file left on the server unlisted.
    QCOMPARE(QFile::exists(server(picture)), listed());
}

// A gives a picture a category and sees it stored; B renames that category
// on its administration page, the picture's grant renamed with it. A's next
// login asks nothing of the picture: its grant is the same one under the
// new name, never put back under the old.
void PutBackOrdersTest::grantOfACategoryRenamedElsewhere()
{
    const QString picture = "IMAGE/salle-horizon.jpg";
    QVERIFY(restart(m_a));
    QVERIFY(grant(m_a, picture, "Restaurant"));
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), QString("Restaurant"));
    QVERIFY(restart(m_b));
    classAdmin *page = adminPage(m_b);
    QVERIFY(page);
    QListWidget *categories = page->widgets()->categoriesList;
    categories->setCurrentItem(categories->findItems("Restaurant", Qt::MatchExactly).value(0));
    QVERIFY(categories->currentItem());
    m_typing = QStringList{"Cantine"};
    page->widgets()->actions.at(10)->click();
    QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
    saveAdmin(m_b, page);
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), QString("Cantine"));

    // Were A asked, it would put its version back.
    m_aPutsBack = true;
    m_dialogs.clear();
    QVERIFY(restart(m_a));
    QVERIFY(restart(m_b));
    m_aPutsBack = false;
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), QString("Cantine"));
    const QMap<QString, QByteArray> converged = serverTree();
    QVERIFY(restart(m_a));
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(serverTree() == converged);
}

classAdmin *PutBackOrdersTest::adminPage(Desk &d)
{
    return openAdministration(d);
}

void PutBackOrdersTest::saveAdmin(Desk &d, classAdmin *page)
{
    QVERIFY(validate(d, page));
}

void PutBackOrdersTest::toggleRight(Desk &d)
{
    classAdmin *page = adminPage(d);
    QVERIFY(page);
    page->widgets()->usersList->setCurrentRow(1);
    page->widgets()->rights.at(2)->click();
    saveAdmin(d, page);
}

void PutBackOrdersTest::removePicture(Desk &d, const QString &path)
{
    ClassMedia *page = openMedia(d);
    QVERIFY(page);
    auto *list = page->findChild<QListWidget *>("listImage");
    list->setCurrentItem(list->findItems(path.section('/', 1), Qt::MatchExactly).value(0));
    QVERIFY(list->currentItem());
    page->slotSupprimerImage();
    QVERIFY(leaveMedia(d));
}

QTEST_MAIN(PutBackOrdersTest)
#include "tst_putbackorders_standin.moc"
