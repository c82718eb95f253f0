// Two whole consoles on one account on the stand-in, one of them on a slow
// link: its index upload lands after the other console's change was read
// back and takes that change out of the index. What the other console sent
// is kept in its work folder and merged again, never over a later change of
// the same entry, and never lost to a box deployment or the quota meanwhile.
// The same for the rows of the login file a new box adds. A kept change the
// other console changed since is named once, at a login or a visit of the
// media page, and never again.
#include "../sync/ParamFixture.h"
#include "../transfer/StandIn.h"
#include "AccountDeployment.h"
#include "AddBoxProcedure.h"
#include "AdminWidgets.h"
#include "BoxDeployment.h"
#include "BoxFolderDownload.h"
#include "ClassMedia.h"
#include "ClassParam.h"
#include "CopyTree.h"
#include "KeptChanges.h"
#include "KeptLoginRows.h"
#include "ListManager.h"
#include "LoginSequence.h"
#include "MediaDeployment.h"
#include "MessageOverlay.h"
#include "PageCodes.h"
#include "ReadBack.h"
#include "RevisionCounters.h"
#include "ServerMediaTree.h"
#include "ServerMediaUsage.h"
#include "TwoDesks.h"
#include "ZoManager.h"
#include "classAdmin.h"
#include "classAjoutBox.h"
#include "classPrincipal.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// The activation code of the boxes added (their factory records).
const QString kCode = QStringLiteral("1A2B3C4D5E");

} // namespace

class KeptRecordsTest : public QObject, protected TwoDesks
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void boxDroppedByALateLoginUpload_data();
    void boxDroppedByALateLoginUpload();
    void boxRemovedOnPurpose_data();
    void boxRemovedOnPurpose();
    void changeDroppedByALateUpload_data();
    void changeDroppedByALateUpload();
    void changedByTheOtherDesk_data();
    void changedByTheOtherDesk();
    void filePutBackOnBothDesks_data();
    void filePutBackOnBothDesks();

private:
    // The box choice ticks 10234 alone, a grant's form the categories
    // m_grant lists (';' between them) alone; unrecorded.
    bool answerOwn(QDialog *d, Desk *, const QString &) override;
    // `slow` leaves its media page with its index upload held by the
    // stand-in; `other` makes its change, which is read back, before it lands.
    bool lateUpload(Desk &slow, const std::function<bool()> &other);
    // Lets the held upload of lateUpload() land, once.
    void releaseLate()
    {
        if (!m_lateReleased)
            m_lateReleased = StandIn::release("hold", m_account + "/MEDIA.orvex");
    }
    bool m_lateReleased = true;
    // The server's index with the entry of `path` given `sum` (kept when
    // empty) and `permission`, added when missing, as another console leaves it.
    bool setIndexEntry(const QString &path, const QString &sum, const QString &permission);
    // Deploys to 10234 (OK to every question).
    bool deploy(Desk &d);
    // The service's folders a box is added with, `serials` made ready to add.
    bool prepareBoxes(const QStringList &serials);
    QStringList boxes() const;
    // "Ajouter un Ecran" on the desk's panel for `serial`, validated.
    AddBoxProcedure *addBox(Desk &d, const QString &serial);
    // Each success box ends the program: its quit is taken here, once
    // `count` boxes were told added.
    bool added(int count);
    // The question naming another desk's revert keeps the server's version.
    const char *button(Desk *, const QString &text) override
    {
        return m_keepTheirs && text.contains("Remettre la version de ce poste?") ? "annuler" : "valider";
    }
    bool m_keepTheirs = false;
    // The desk started again, every question answered yes, what it said
    // from then on kept, its login and media run over.
    bool restartAnswered(Desk &d);
    // The media index's question to `desk` among what was said.
    QStringList media(const QString &desk) const
    {
        return m_dialogs.filter(QRegularExpression("^" + desk + ": Modifications de la médiathèque"));
    }
};

void KeptRecordsTest::initTestCase()
{
    ZO_NEED_DESKS();
    QVERIFY(openDesks(this, "kept", {"10417", "10418", "10502", "PLAYLIST-Promo"}));
}

void KeptRecordsTest::cleanupTestCase()
{
    closeDesks();
}

bool KeptRecordsTest::answerOwn(QDialog *d, Desk *, const QString &)
{
    if (!d->findChild<QWidget *>("zoneEcrans"))
        return false;
    const QStringList ticked = m_grant.isEmpty() ? QStringList{"10234"} : m_grant.split(';');
    for (QCheckBox *c : d->findChildren<QCheckBox *>())
        c->setChecked(ticked.contains(c->property("zoItem").toString()));
    click(d, "valider");
    return true;
}

bool KeptRecordsTest::lateUpload(Desk &slow, const std::function<bool()> &other)
{
    const QString indexUpload = m_account + "/MEDIA.orvex";
    // Held at the stand-in until the other console is done (or until
    // `other` lets it land itself): late however busy the machine.
    if (!StandIn::fault("/zobox/upload.php", "hold", indexUpload, 1))
        return false;
    m_lateReleased = false;
    MediaDeployment *run = slow.panel()->mediaDeployment();
    slow.window->findChild<ClassMedia *>()->findChild<QAbstractButton *>("btBack")->click();
    const bool sending = QTest::qWaitFor([&] {
        return run->step() == MediaDeployment::PutIndex && !StandIn::armed(indexUpload);
    }, 30000);
    const bool done = sending && other();
    releaseLate();
    const bool over = QTest::qWaitFor([&] {
        return !run->running() && ModalAnswerer::openDialogs().isEmpty();
    }, 30000);
    StandIn::reset(indexUpload);
    if (!sending || !done || !over)
        qWarning() << "late upload:" << sending << done << over << m_dialogs;
    return sending && done && over;
}

bool KeptRecordsTest::setIndexEntry(const QString &path, const QString &sum, const QString &permission)
{
    return rewriteServerIndex([&](const QString &key, QStringList &rows, const QStringList &paths) {
        const int at = paths.indexOf(path);
        const QString value = key == "FILEPATH" ? path
            : key == "FILECHK"                  ? sum
            : key == "FILESIZE"                 ? QString::number(QFileInfo(server(path)).size())
            : key == "FILEPATHPERMISSION"       ? permission
                                                : QString();
        if (!value.isEmpty() && at < 0)
            rows << value;
        else if (!value.isEmpty() && (key != "FILECHK" || !sum.isEmpty()))
            rows[at] = value;
    });
}

bool KeptRecordsTest::deploy(Desk &d)
{
    d.panel()->slotDeploiement();
    return QTest::qWaitFor([&] {
        return !d.panel()->boxDeployment()->running() && !d.panel()->mediaDeployment()->running()
            && ModalAnswerer::openDialogs().isEmpty();
    }, 60000);
}

bool KeptRecordsTest::prepareBoxes(const QStringList &serials)
{
    // The service's shared folders: factory records, templates, validation.
    const QString shared = m_a.work + "/server/zolink/zobox/";
    for (const char *folder : {"DEFAULT", "Production"}) {
        if (!copyTree(shared + folder + "/", StandIn::root() + "/" + folder + "/"))
            return false;
    }
    const QString reports = StandIn::root() + "/Production/Reports/";
    if (!QDir().mkpath(StandIn::root() + "/Validation"))
        return false;
    for (const QString &serial : serials) {
        if (!QFile::exists(reports + serial + "_" + kCode + ".orvex")
            && !QFile::copy(reports + "10999_" + kCode + ".orvex", reports + serial + "_" + kCode + ".orvex"))
            return false;
        QFile::remove(StandIn::root() + "/Validation/ZOVALIDATE_" + serial + "_" + kCode + ".orvex");
    }
    return true;
}

QStringList KeptRecordsTest::boxes() const
{
    return ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "PLAYERLIST", 0).split('|');
}

AddBoxProcedure *KeptRecordsTest::addBox(Desk &d, const QString &serial)
{
    QToolButton *add = nullptr;
    for (QToolButton *b : d.panel()->findChildren<QToolButton *>()) {
        if (b->text() == "Ajouter un Ecran")
            add = b;
    }
    auto *dialog = d.panel()->findChild<classAjoutBox *>();
    if (!add || !dialog)
        return nullptr;
    add->click();
    if (!QTest::qWaitFor([dialog] { return dialog->procedure()->step() == 1; }, 10000))
        return nullptr;
    dialog->serialField()->setText(serial);
    dialog->codeField()->setText(kCode);
    QMetaObject::invokeMethod(dialog->findChild<QObject *>("valider"), "click");
    return dialog->procedure();
}

bool KeptRecordsTest::added(int count)
{
    const bool over =
        QTest::qWaitFor([&] { return m_dialogs.filter("Création terminée avec succés").size() == count; }, 60000);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    return over;
}

bool KeptRecordsTest::restartAnswered(Desk &d)
{
    d.window.reset();
    m_dialogs.clear();
    return startDesk(d, true) && QTest::qWaitFor([&] {
        return d.window->stack()->currentIndex() == 0 && d.panel()->loginSequence()->stepIndex() == 0
            && !d.panel()->mediaDeployment()->running() && !d.panel()->accountDeployment()->running()
            && ModalAnswerer::openDialogs().isEmpty();
    }, 60000);
}

void KeptRecordsTest::boxDroppedByALateLoginUpload_data()
{
    QTest::addColumn<QString>("slowBox"); // added by A, whose login upload is held
    QTest::addColumn<QString>("box");     // added by B meanwhile
    QTest::newRow("two boxes added at once, one login upload held: the other box missing, both told success")
        << "10998" << "10999";
}

// A and B add a box each at once; the server holds A's login upload 6 s,
// past B's read-back, and it lands without B's box. B keeps its box's rows
// until a fetch shows them: its next login (the add ends the program) says
// the box is missing and puts it back.
void KeptRecordsTest::boxDroppedByALateLoginUpload()
{
    QFETCH(QString, slowBox);
    QFETCH(QString, box);
    QVERIFY(prepareBoxes({slowBox, box}));
    m_dialogs.clear();
    QVERIFY(StandIn::fault("/zobox/upload.php", "delay", "LoginCrypt.orvex", 1, 6000));
    AddBoxProcedure *slow = addBox(m_a, slowBox);
    QVERIFY(slow);
    QTRY_VERIFY_WITH_TIMEOUT(slow->step() == 39, 60000);
    AddBoxProcedure *fast = addBox(m_b, box);
    QVERIFY(fast);
    QVERIFY2(added(1), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(slow->step(), 39); // still held
    QVERIFY2(added(2), qPrintable(m_dialogs.join(" / ")));
    QVERIFY2(!boxes().contains(box), qPrintable(boxes().join(',')));

    // B starts again: it is asked once, by box, whether to put its box back
    // (it was seen stored, so another desk took it out), and it is put back
    // into its category, beside A's box.
    m_dialogs.clear();
    m_b.window.reset();
    QVERIFY(startDesk(m_b, true));
    QTRY_VERIFY_WITH_TIMEOUT(boxes().contains(box) && !m_b.panel()->accountDeployment()->running(), 30000);
    QVERIFY2(boxes().contains(slowBox), qPrintable(boxes().join(',')));
    const QString seen = m_dialogs.join(" / ");
    QVERIFY2(seen.contains("l'écran " + box) && seen.contains("Remettre la version de ce poste?"), qPrintable(seen));
    const QString categories = ClassParam().getParamCrypt(server("LoginCrypt.orvex"), "CATEGORYELEMENTS", 0);
    QVERIFY2(categories.split(QRegularExpression("[|;]")).contains(box), qPrintable(categories));
    QVERIFY2(categories.split(QRegularExpression("[|;]")).contains(slowBox), qPrintable(categories));
    m_a.window.reset();
    QVERIFY(startDesk(m_a));
    for (const QString &serial : {slowBox, box})
        QFile::remove(StandIn::root() + "/Validation/ZOVALIDATE_" + serial + "_" + kCode + ".orvex");
}

void KeptRecordsTest::boxRemovedOnPurpose_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("box added here, seen, then removed from the account on purpose by another administrator: "
                  "back at the next login")
        << "10997";
}

// A adds a box and is told success (its rows seen stored); another
// administrator then removes it from the account. A's next login names the
// box once and, answered no, keeps the removal; a further login says and
// sends nothing.
void KeptRecordsTest::boxRemovedOnPurpose()
{
    QFETCH(QString, box);
    QVERIFY(prepareBoxes({box}));
    m_dialogs.clear();
    QVERIFY(addBox(m_a, box));
    QVERIFY2(added(1), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(boxes().contains(box));
    KeptChanges kept(KeptLoginRows::path(m_a.work + "/"));
    QVERIFY(kept.load());
    QVERIFY(!kept.changes(KeptChanges::LoginRow).isEmpty());
    for (const KeptChanges::Change &c : kept.changes(KeptChanges::LoginRow))
        QVERIFY2(c.seen, qPrintable(c.key));

    // The other administrator's file: the box gone from every list.
    ClassParam login;
    QVERIFY(login.getParamCrypt(server("LoginCrypt.orvex"), QStringList{"ALL"}, 0));
    const QStringList serials = login.getInfoBalise("PLAYERLIST").split('|');
    const int at = serials.indexOf(box);
    QVERIFY(at >= 0);
    ParamList values;
    for (int k = 0; k < login.BALISE.value(0).size(); ++k) {
        const QString key = login.BALISE.at(0).at(k);
        QString value = login.BALISE.value(1).value(k);
        if (key == "EMPREINTE")
            continue;
        if (key == "PLAYERLIST" || key == "PLAYERLISTNAME") {
            QStringList rows = value.split('|');
            rows.removeAt(at);
            value = rows.join('|');
        } else if (key == "CATEGORYELEMENTS") {
            QStringList groups = value.split('|');
            for (QString &group : groups) {
                QStringList items = group.split(';');
                items.removeAll(box);
                group = items.join(';');
            }
            value = groups.join('|');
        }
        values << qMakePair(key, value);
    }
    QVERIFY(writeForeignParams(server("LoginCrypt.orvex"), values));
    QVERIFY(!boxes().contains(box));
    QFile file(server("LoginCrypt.orvex"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray removed = file.readAll();
    file.close();
    const auto serverLogin = [&] { return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(); };
    const auto told = [this] { return m_dialogs.filter(QRegularExpression("^A: .*(Modifications de l'administration|remis)")); };

    m_keepTheirs = true;
    QVERIFY(restartAnswered(m_a));
    QVERIFY2(told().size() == 1 && told().first().contains("l'écran " + box)
                 && told().first().contains("Remettre la version de ce poste?"),
             qPrintable(m_dialogs.join(" / ")));
    QVERIFY(serverLogin() == removed);
    file.close();
    QVERIFY(restartAnswered(m_a));
    m_keepTheirs = false;
    QVERIFY2(told().isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QVERIFY(serverLogin() == removed);
    QFile::remove(StandIn::root() + "/Validation/ZOVALIDATE_" + box + "_" + kCode + ".orvex");
}

void KeptRecordsTest::changeDroppedByALateUpload_data()
{
    // What B (or A) changed, which A's (or B's) slow index upload drops.
    QTest::addColumn<QString>("change");
    QTest::newRow("index upload dropped a picture: a box deployment in the gap took it off the poster") << "poster";
    QTest::newRow("import dropped by a late upload, the quota filled meanwhile: its published file was deleted")
        << "quota";
    QTest::newRow("kept removal took out the newer file of the name another console sent") << "removal";
    QTest::newRow("category rename undone by a late index upload stayed undone after a restart") << "rename";
    QTest::newRow("picture told sent when a late index upload landed between its two reads") << "between";
}

void KeptRecordsTest::changeDroppedByALateUpload()
{
    QFETCH(QString, change);
    m_dialogs.clear();
    ClassParam read;
    if (change == "poster") {
        // B's picture, on B's first poster of 10234, is published; A's slow
        // upload drops it from the index; B deploys the box.
        QVERIFY(select(m_b, "10234"));
        QVERIFY(openMedia(m_a));
        QVERIFY(!import(m_a, 1, "Lent", 3000).isEmpty());
        QVERIFY(openMedia(m_b));
        const QString picture = import(m_b, 0, "Affiche", 5000);
        QVERIFY(!picture.isEmpty());
        const QString player = m_b.work + "/DATA/PLAYER.orvex";
        QStringList posters = read.getParamCrypt(player, "SLIDENAMEIMAGE", 0).split('|');
        posters[0] = picture;
        QVERIFY(ClassParam().setParamCrypt(player, "SLIDENAMEIMAGE", posters.join('|')));
        QVERIFY(lateUpload(m_a, [&] { return leaveMedia(m_b); }));
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
        QVERIFY(QFile::exists(server(picture)));
        QVERIFY(!indexedPaths(server("MEDIA.orvex")).contains(picture));

        QVERIFY(deploy(m_b));
        QVERIFY2(m_dialogs.contains("B: Déploiement terminé avec succés!!"), qPrintable(m_dialogs.join(" / ")));
        QCOMPARE(read.getParamCrypt(server("10234/PLAYER.orvex"), "SLIDENAMEIMAGE", 0).split('|').value(0), picture);
        // B saw it stored and its poster names it: B's next login tells it
        // as what B knows (nobody removed it) and puts it back unasked, so
        // that the poster's file is not left unlisted.
        QVERIFY(!indexedPaths(server("MEDIA.orvex")).contains(picture));
        QVERIFY(restartAnswered(m_b));
        const QStringList told = m_dialogs.filter(QRegularExpression("^B: Médias ajoutés sur ce poste"));
        QVERIFY2(media("B").isEmpty() && told.size() == 1
                     && told.first().contains("le fichier " + picture
                                              + " n'est plus sur le serveur : un autre poste a enregistré une "
                                                "version sans elle"),
                 qPrintable(m_dialogs.join(" / ")));
        QVERIFY(indexedPaths(server("MEDIA.orvex")).contains(picture));
        QVERIFY(removeFromServer("IMAGE/Affiche-"));
        QVERIFY(removeFromServer("VIDEO/Lent-"));
    } else if (change == "quota") {
        // B's video of 2 Mo is published, A's slow upload drops it; A then
        // publishes 2 Mo more, within the quota of 3 as the index counts it.
        // What the earlier rows' clean-up removed is named at these logins,
        // and stays removed.
        QVERIFY(restartKeepingRemovals(3));
        m_dialogs.clear();
        QVERIFY(openMedia(m_a));
        QVERIFY(!import(m_a, 1, "Petit", 1000).isEmpty());
        QVERIFY(openMedia(m_b));
        const QString mine = import(m_b, 1, "Quota", 2000000);
        QVERIFY(!mine.isEmpty());
        QVERIFY(lateUpload(m_a, [&] { return leaveMedia(m_b); }));
        QVERIFY(!indexedPaths(server("MEDIA.orvex")).contains(mine));
        QVERIFY(openMedia(m_a));
        QVERIFY(!import(m_a, 1, "Grand", 2000000).isEmpty());
        QVERIFY(leaveMedia(m_a));
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));

        // B saw it stored: its visit names it once and, put back, the
        // page's leave sends it again, over the quota; its next login says
        // nothing more.
        QVERIFY(visitMedia(m_b));
        const QString seen = m_dialogs.join(" / ");
        QVERIFY2(QFile::exists(server(mine)), qPrintable(seen));
        QVERIFY(indexedPaths(server("MEDIA.orvex")).contains(mine));
        QVERIFY2(m_dialogs.size() == 2 && media("B").size() == 1
                     && m_dialogs.contains("B: " + MediaDeployment::overQuotaKeptText({mine})),
                 qPrintable(seen));
        QVERIFY(restartAnswered(m_b));
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
        QVERIFY(removeFromServer("VIDEO/Quota-"));
        QVERIFY(removeFromServer("VIDEO/Grand-"));
        QVERIFY(removeFromServer("VIDEO/Petit-"));
        QVERIFY(restartKeepingRemovals(500));
    } else if (change == "removal") {
        // A removes its video; B's slow upload lists it again; another
        // console then sends a newer file of that name.
        QVERIFY(openMedia(m_a));
        const QString old = import(m_a, 1, "Vieux", 3000);
        QVERIFY(!old.isEmpty());
        QVERIFY(leaveMedia(m_a));
        QVERIFY(openMedia(m_b));
        QVERIFY(!import(m_b, 1, "Lent", 3000).isEmpty());
        ClassMedia *pageA = openMedia(m_a);
        QVERIFY(pageA);
        auto *list = pageA->findChild<QListWidget *>("listVideo");
        list->setCurrentItem(list->findItems(old.section('/', 1), Qt::MatchExactly).value(0));
        QVERIFY(list->currentItem());
        pageA->slotSupprimerVideo();
        QVERIFY(lateUpload(m_b, [&] { return leaveMedia(m_a); }));
        QVERIFY(indexedPaths(server("MEDIA.orvex")).contains(old));
        QFile newer(server(old));
        QVERIFY(newer.open(QIODevice::WriteOnly) && newer.write(QByteArray(2000, 'n')) == 2000);
        newer.close();
        QVERIFY(setIndexEntry(old, "NEWERSUM", "ADMINISTRATEUR"));

        // A saw its removal stored: its visit names the file once and, the
        // other desk's version kept when asked, the newer file stays.
        m_keepTheirs = true;
        QVERIFY(visitMedia(m_a));
        m_keepTheirs = false;
        QVERIFY2(m_dialogs.size() == 1 && media("A").size() == 1 && media("A").first().contains("le fichier " + old),
                 qPrintable(m_dialogs.join(" / ")));
        QCOMPARE(indexValue(old, "FILECHK"), QString("NEWERSUM"));
        QVERIFY(removeFromServer("VIDEO/Vieux-"));
        QVERIFY(removeFromServer("VIDEO/Lent-"));
    } else if (change == "between") {
        // What the earlier rows' clean-up removed is named at these visits.
        m_keepTheirs = true;
        QVERIFY(visitMedia(m_a));
        QVERIFY(visitMedia(m_b));
        m_keepTheirs = false;
        m_dialogs.clear();
        // B's picture is read back once; A's slow upload lands before B's
        // second read, which must see it and merge B's picture again.
        QVERIFY(openMedia(m_a));
        const QString slow = import(m_a, 1, "Tardif", 3000);
        QVERIFY(!slow.isEmpty());
        QVERIFY(openMedia(m_b));
        const QString picture = import(m_b, 0, "Entre", 5000);
        QVERIFY(!picture.isEmpty());
        MediaDeployment *runA = m_a.panel()->mediaDeployment();
        MediaDeployment *runB = m_b.panel()->mediaDeployment();
        bool held = false;
        bool released = false;
        runB->holdSecondRead([&] {
            held = true;
            return !released;
        });
        const bool late = lateUpload(m_a, [&] {
            m_b.window->findChild<ClassMedia *>()->findChild<QAbstractButton *>("btBack")->click();
            const bool landed = QTest::qWaitFor([&] { return held || !runB->running(); }, 30000);
            releaseLate();
            const bool over = landed && QTest::qWaitFor([&] { return !runA->running(); }, 30000);
            released = true;
            return over && QTest::qWaitFor([&] {
                return m_b.window->stack()->currentIndex() == 0 && !runB->running()
                    && ModalAnswerer::openDialogs().isEmpty();
            }, 30000);
        });
        runB->holdSecondRead(nullptr);
        QVERIFY(late);
        const QStringList indexed = indexedPaths(server("MEDIA.orvex"));
        QVERIFY2(indexed.contains(picture), qPrintable(m_dialogs.join(" / ")));
        QVERIFY(indexed.contains(slow));
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
        QVERIFY(removeFromServer("IMAGE/Entre-"));
        QVERIFY(removeFromServer("VIDEO/Tardif-"));
    } else {
        // A renames the category Restaurant, which a picture is granted to,
        // while B's slow upload is on its way; A quits after its success.
        const QString granted = indexedPaths(server("MEDIA.orvex")).value(0);
        QVERIFY(setIndexEntry(granted, QString(), "Restaurant;Accueil"));
        QVERIFY(openMedia(m_b));
        QVERIFY(!import(m_b, 1, "Lent", 3000).isEmpty());
        classAdmin *page = nullptr;
        for (QToolButton *b : m_a.panel()->findChildren<QToolButton *>()) {
            if (b->text() == "Administration" && !b->isHidden())
                b->click();
        }
        page = m_a.window->findChild<classAdmin *>();
        QVERIFY(page && page->isVisible());
        page->widgets()->categoriesList->setCurrentRow(1);
        QCOMPARE(page->widgets()->categoriesList->currentItem()->text(), QString("Restaurant"));
        m_typing = QStringList{"Cantine"};
        page->widgets()->actions.at(10)->click();
        QTRY_VERIFY(!page->listManager()->busy() && ModalAnswerer::openDialogs().isEmpty());
        QVERIFY(lateUpload(m_b, [&] {
            QSignalSpy finished(m_a.panel()->accountDeployment(), &JournalDeployment::signalResult);
            page->widgets()->validate->click();
            return QTest::qWaitFor([&] {
                return finished.count() > 0 && !m_a.panel()->accountDeployment()->running()
                    && ModalAnswerer::openDialogs().isEmpty();
            }, 30000) && indexValue(granted, "FILEPATHPERMISSION") == "Cantine;Accueil";
        }));
        QCOMPARE(indexValue(granted, "FILEPATHPERMISSION"), QString("Restaurant;Accueil"));
        // A saw it stored: its next login names the file once and, asked
        // to, puts its rename back.
        QVERIFY(restartAnswered(m_a));
        QVERIFY2(m_dialogs.size() == 1 && media("A").size() == 1
                     && media("A").first().contains("les catégories de " + granted.section('/', -1)
                                                    + " : Cantine → Restaurant"),
                 qPrintable(m_dialogs.join(" / ")));
        QCOMPARE(indexValue(granted, "FILEPATHPERMISSION"), QString("Cantine;Accueil"));
        QVERIFY(removeFromServer("VIDEO/Lent-"));
    }
}

void KeptRecordsTest::changedByTheOtherDesk_data()
{
    QTest::addColumn<bool>("cut");        // A's read-back answered 500 at every try
    QTest::addColumn<QString>("theirs");  // the categories B then gives the picture
    QTest::addColumn<bool>("atVisit");    // named at A's next media page visit, else at A's next login
    QTest::addColumn<bool>("putBack");    // A puts its version back when asked
    QTest::newRow("grant cut before its read-back, changed by the other desk: asked at the next login, not dropped "
                  "unsaid")
        << true << "Accueil;Salles de réunion" << false << false;
    QTest::newRow("grant cut before its read-back, changed by the other desk: asked at a media page visit, not "
                  "dropped unsaid")
        << true << "Accueil;Salles de réunion" << true << false;
    QTest::newRow("grant shown, set back by the other desk on purpose: not named at the media page visit")
        << false << "Accueil" << true << false;
    QTest::newRow("grant shown, set back by the other desk on purpose: not offered back at the media page visit")
        << false << "Accueil" << true << true;
}

// A grants a picture of Accueil to Salles de réunion on its media page; B,
// started afresh, then gives it other categories on purpose. A's next login or media page visit
// names the file once and asks what A changed back: a grant whose
// read-back never answered may have landed (said so), one seen there was
// stored; settled either way. A's later login says nothing and changes
// nothing.
void KeptRecordsTest::changedByTheOtherDesk()
{
    QFETCH(bool, cut);
    QFETCH(QString, theirs);
    QFETCH(bool, atVisit);
    QFETCH(bool, putBack);
    const QString picture = "IMAGE/salle-horizon.jpg";
    // The picture's categories set for this row: what the earlier rows
    // left kept on either desk is settled on it, keeping the server's.
    QVERIFY(setIndexEntry(picture, QString(), "Accueil"));
    m_keepTheirs = true;
    QVERIFY(restartAnswered(m_a));
    QVERIFY(restartAnswered(m_b));
    m_keepTheirs = false;
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), QString("Accueil"));
    m_dialogs.clear();

    // A's run: its index read back in error at every try, when `cut`.
    MediaDeployment *runA = m_a.panel()->mediaDeployment();
    const QString readBack = '/' + m_account + "/MEDIA.orvex";
    bool armed = false;
    const QMetaObject::Connection arm = connect(runA->timer(), &QTimer::timeout, this, [&] {
        if (cut && !armed && runA->step() == MediaDeployment::ReadBack)
            armed = StandIn::fault(QString(), "500", readBack, ReadBack::Tries);
    });
    const QString mine = "Salles de réunion";
    const bool granted = grant(m_a, picture, mine);
    disconnect(arm);
    QVERIFY(granted);
    QCOMPARE(armed, cut);
    QVERIFY(!StandIn::armed(readBack));
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), mine);
    QCOMPARE(m_dialogs.size(), cut ? 1 : 0);
    QVERIFY(grant(m_b, picture, theirs));
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), theirs);
    QVERIFY2(m_dialogs.size() == (cut ? 1 : 0), qPrintable(m_dialogs.join(" / ")));

    m_dialogs.clear();
    m_keepTheirs = !putBack;
    QVERIFY(atVisit ? visitMedia(m_a) : restartAnswered(m_a));
    m_keepTheirs = false;
    const QStringList told = media("A");
    QVERIFY2(told.size() == 1 && m_dialogs.size() == 1, qPrintable(m_dialogs.join(" / ")));
    // The question names the file's categories both desks changed; sent
    // unchecked, it says the change may never have arrived.
    QVERIFY2(told.first().contains("les catégories de " + picture.section('/', -1) + " : "), qPrintable(told.first()));
    QVERIFY2(told.first().contains("l'envoi de ce poste, non vérifié, n'y est pas arrivé") == cut,
             qPrintable(told.first()));
    QVERIFY2(told.first().contains("Remettre la version de ce poste?"), qPrintable(told.first()));
    // Seen there, it says when A last read the index with A's grant; sent
    // unchecked, no date (it may never have arrived).
    QVERIFY2(told.first().contains(QRegularExpression("Ce poste avait lu l'index des médias du serveur sans ces "
                                                      "changements le \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d: ils "
                                                      "y ont été faits depuis."))
                 == !cut,
             qPrintable(told.first()));
    const QString settled = putBack ? mine : theirs;
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), settled);

    QVERIFY(restartAnswered(m_a));
    QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
    QCOMPARE(indexValue(picture, "FILEPATHPERMISSION"), settled);
}

void KeptRecordsTest::filePutBackOnBothDesks_data()
{
    // B removes the picture on its media page; else another desk's late
    // index upload drops its entry, the file staying on the server.
    QTest::addColumn<bool>("removal");
    QTest::newRow("picture dropped by a late upload, put back, dropped again by the other desk's own put-back: "
                  "asked at every login")
        << false;
    QTest::newRow("picture removed on purpose by the other desk, put back, removed again by its own put-back")
        << true;
}

// A imports a picture and sees it stored; another desk drops it. A's next
// login asks once and "Oui" sends it again; the other desk drops it again
// with its own answer; A's next login tells so once, asks nothing and sends
// nothing. Then the two desks have converged: a further login of each says
// nothing and leaves every file of the server as it was.
void KeptRecordsTest::filePutBackOnBothDesks()
{
    QFETCH(bool, removal);
    // What the earlier rows left kept on either desk, settled on the server's.
    m_keepTheirs = true;
    QVERIFY(restartAnswered(m_a));
    QVERIFY(restartAnswered(m_b));
    m_keepTheirs = false;
    QVERIFY(openMedia(m_a));
    const QString picture = import(m_a, 0, removal ? "Retire" : "Remis", 4000);
    QVERIFY(!picture.isEmpty());
    QVERIFY(leaveMedia(m_a));
    QVERIFY(indexedPaths(server("MEDIA.orvex")).contains(picture));
    // The other desk's version without it.
    const auto drop = [&] {
        if (!removal) {
            return rewriteServerIndex([&](const QString &key, QStringList &rows, const QStringList &paths) {
                const int at = paths.indexOf(picture);
                if (at >= 0 && at < rows.size() && key.startsWith("FILE"))
                    rows.removeAt(at);
            });
        }
        ClassMedia *page = openMedia(m_b);
        auto *list = page ? page->findChild<QListWidget *>("listImage") : nullptr;
        if (!list)
            return false;
        list->setCurrentItem(list->findItems(picture.section('/', 1), Qt::MatchExactly).value(0));
        if (!list->currentItem())
            return false;
        page->slotSupprimerImage();
        return leaveMedia(m_b);
    };
    QVERIFY(restartAnswered(m_b));
    QVERIFY(drop());
    QVERIFY(!indexedPaths(server("MEDIA.orvex")).contains(picture));

    QVERIFY(restartAnswered(m_a));
    QVERIFY2(m_dialogs.size() == 1 && media("A").size() == 1, qPrintable(m_dialogs.join(" / ")));
    QVERIFY2(indexedPaths(server("MEDIA.orvex")).contains(picture) && QFile::exists(server(picture)),
             qPrintable(m_dialogs.join(" / ")));
    QVERIFY(restartAnswered(m_b));
    if (removal) {
        QVERIFY2(m_dialogs.size() == 1 && media("B").size() == 1, qPrintable(m_dialogs.join(" / ")));
    } else {
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
        QVERIFY(drop());
    }
    QVERIFY(!indexedPaths(server("MEDIA.orvex")).contains(picture));
    QVERIFY(restartAnswered(m_a));
    QVERIFY2(m_dialogs.size() == 1 && !m_dialogs.first().contains("Remettre la version de ce poste?")
                 && m_dialogs.first().contains("le fichier " + picture.section('/', -1)
                                               + " (retiré du serveur) : remis par un autre poste après votre "
                                                 "modification"),
             qPrintable(m_dialogs.join(" / ")));
    QVERIFY(!indexedPaths(server("MEDIA.orvex")).contains(picture));

    const QMap<QString, QByteArray> converged = serverTree();
    for (Desk *d : {&m_a, &m_b}) {
        QVERIFY(restartAnswered(*d));
        QVERIFY2(m_dialogs.isEmpty(), qPrintable(m_dialogs.join(" / ")));
    }
    QVERIFY(serverTree() == converged);
    QVERIFY(removeFromServer(picture));
}

QTEST_MAIN(KeptRecordsTest)
#include "tst_keptrecords_standin.moc"
