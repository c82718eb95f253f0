/*
 * Builds a PosterPanel on hand-made host widgets (a frame, poster and screen lists, a playlists
 * label, a dimming label and seventeen captioned tool buttons) over a temporary work folder, and
 * checks what it shows and what it writes to DATA/PLAYER.orvex. init writes three posters and a
 * few coloured media files; every key of the list holds one '|'-joined entry per poster, read and
 * written through ClassParam's getParamCrypt and setParamCrypt. start wires the host, loads the
 * media, shows the list and waits until no selection is pending, and select waits the same way
 * after each row change. Checks read single entries back through entry(), by key and poster index,
 * while ModalAnswerer scripts the dialogs the panel opens.
 */
#include "AppGlobals.h"
#include "ClassParam.h"
#include "ModalAnswerer.h"
#include "PosterListFile.h"
#include "PosterPanel.h"
#include "ZoTestInit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Handed to the host as caption/button pairs; the tests look the buttons up again by these
// captions.
const QStringList kButtons{"Ajouter",  "Supprimer",   "Monter",    "Descendre",    "Renommer",  "Date/Heure",
                           "Réseaux",  "Spéciales",   "Tactile",   "Informations", "Orientation", "Alimentation",
                           "Visualiser", "Statistiques", "Editer", "Médiathèque",  "Déployer"};

// Upper-case hex MD5 of the whole file, the form expected in the CHK entries; the open result is
// not checked, so an unreadable file hashes as empty content.
QString md5Of(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex().toUpper());
}

} // namespace

// The panel with its own widgets around it, on a work folder holding three
// posters and a few media.
class PosterPanelTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mediaChoiceWritesEntryAndChecksum_data();
    void mediaChoiceWritesEntryAndChecksum();
    void opacityKeypad_data();
    void opacityKeypad();
    void displayTimeKeypad_data();
    void displayTimeKeypad();
    void showsPoster();
    void mediaLibraryChanges_data();
    void mediaLibraryChanges();
    void picturesOnlyForRowsOnScreen();

    void addStopsAtMaximum();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void renameCleansName();

    void damagedFileIsReportedAndKept();
    void zoneLayoutAndScreenButton();
    void linkedPlaylistsOfEarlierScreenNotShown();

private:
    // The trailing slash lets relative paths such as "IMAGE/a.png" be appended directly.
    QString work() const { return m_dir->path() + QLatin1Char('/'); }
    QString file() const { return work() + QStringLiteral("DATA/PLAYER.orvex"); }
    QString entry(const QString &key, int poster) const;
    void writeKey(const QString &key, const QString &value);
    void writeMedia(const QString &relative, const QColor &color);
    void start(int maxPosters = 20, int maxDelay = 120);
    void select(int poster);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_panel;
    QFrame *m_frame = nullptr;
    QListWidget *m_posters = nullptr;
    QListWidget *m_screens = nullptr;
    QLabel *m_playlists = nullptr;
    QLabel *m_dimming = nullptr;
    QMap<QString, QToolButton *> m_buttons;
    ClassParam m_player;
    ClassParam m_playlist;
    // The host's maxPosterCount lambda reads this on every call, so the limit follows the value
    // start() last set.
    int m_maxPosters = 20;
    // Declared last so it is destroyed before the widgets and ClassParam objects it was given
    // pointers to; cleanup also resets it first.
    std::unique_ptr<PosterPanel> m_p;
};

void PosterPanelTest::initTestCase()
{
    zoInitWidgetTest();
    Q_INIT_RESOURCE(qml);
}

void PosterPanelTest::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    for (const char *folder : {"DATA", "IMAGE", "VIDEO", "TEXT", "LOG"})
        QVERIFY(QDir(m_dir->path()).mkpath(QLatin1String(folder)));
    // The environment variable and ApplicationPath both point at the temporary folder, so the
    // panel reads and writes only there.
    qputenv("ZOMANAGER_WORKDIR", m_dir->path().toLocal8Bit());
    ApplicationPath = work();

    writeMedia(QStringLiteral("IMAGE/a.png"), Qt::red);
    writeMedia(QStringLiteral("IMAGE/b.jpg"), Qt::green);
    writeMedia(QStringLiteral("TEXT/t1.png"), Qt::blue);
    // The video file holds plain bytes, not a decodable video: the tests only need its name and
    // the checksum of its bytes.
    QFile video(work() + QStringLiteral("VIDEO/v.mp4"));
    QVERIFY(video.open(QIODevice::WriteOnly));
    video.write("not really a video");
    video.close();

    // Poster 0 shows a.png; poster 1 shows b.jpg with text picture t1.png at opacity 80 for 60 s;
    // poster 2 has opacity 15, 300 s, a 2024 date range and weekdays "13", which showsPoster
    // expects as "Le Lun. Mer.".
    PosterListFile::Records records{PosterListFile::newRecord(0), PosterListFile::newRecord(1),
                                    PosterListFile::newRecord(2)};
    records[0][PosterListFile::SlideNameImage] = QStringLiteral("IMAGE/a.png");
    records[1][PosterListFile::SlideNameImage] = QStringLiteral("IMAGE/b.jpg");
    records[1][PosterListFile::SlideNameTxt] = QStringLiteral("TEXT/t1.png");
    records[1][PosterListFile::SlideOpacity] = QStringLiteral("80");
    records[1][PosterListFile::SlideDelay] = QStringLiteral("60");
    records[2][PosterListFile::SlideOpacity] = QStringLiteral("15");
    records[2][PosterListFile::SlideDelay] = QStringLiteral("300");
    records[2][PosterListFile::DateDebut] = QStringLiteral("01/01/2024");
    records[2][PosterListFile::DateFin] = QStringLiteral("31/12/2024");
    records[2][PosterListFile::JoursSemaine] = QStringLiteral("13");
    // The file is created empty, truncating anything earlier, before the keys are written into it.
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Turns the records (one per poster) into one key per field: key k gets field k of posters 0,
    // 1 and 2 joined with '|', so the delay key reads "<poster 0's>|60|300".
    for (int k = 0; k < PosterListFile::FieldCount; ++k) {
        QStringList fields;
        for (const QStringList &r : qAsConst(records))
            fields.append(r.at(k));
        writeKey(PosterListFile::keys().at(k), fields.join(QLatin1Char('|')));
    }
    // Power hours 07:00 to 19:00 on days 1 to 5, which showsPoster expects as "De 07:00 à 19:00"
    // and Monday to Friday.
    writeKey(QStringLiteral("POWERTIME"), QStringLiteral("07:00|19:00|12345"));

    m_panel.reset(new QWidget);
    m_panel->resize(1920, 1080);
    m_frame = new QFrame(m_panel.get());
    m_posters = new QListWidget(m_panel.get());
    m_screens = new QListWidget(m_panel.get());
    m_screens->addItem(QStringLiteral("ZB0001"));
    // One screen row, already current, so the panel has a chosen screen.
    m_screens->setCurrentRow(0);
    m_playlists = new QLabel(m_panel.get());
    m_dimming = new QLabel(m_panel.get());
    // Starts hidden; deleteAsksFirst expects it hidden again once the question closes.
    m_dimming->hide();
    m_buttons.clear();
    for (const QString &caption : kButtons) {
        auto *b = new QToolButton(m_panel.get());
        b->setText(caption);
        m_buttons.insert(caption, b);
    }
}

void PosterPanelTest::cleanup()
{
    m_p.reset();
    m_panel.reset();
    m_dir.reset();
}

void PosterPanelTest::writeKey(const QString &key, const QString &value)
{
    ClassParam p;
    QVERIFY(p.setParamCrypt(file(), key, value));
}

void PosterPanelTest::writeMedia(const QString &relative, const QColor &color)
{
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(work() + relative));
}

QString PosterPanelTest::entry(const QString &key, int poster) const
{
    ClassParam p;
    return PosterListFile::entries(p.getParamCrypt(file(), key, 0)).value(poster, QStringLiteral("<none>"));
}

void PosterPanelTest::start(int maxPosters, int maxDelay)
{
    m_maxPosters = maxPosters;
    PosterPanel::Host host;
    host.panel = m_panel.get();
    host.posterFrame = m_frame;
    host.posterList = m_posters;
    host.screensList = m_screens;
    host.playlistsLabel = m_playlists;
    host.dimming = m_dimming;
    host.paramPlayer = &m_player;
    host.paramPlaylist = &m_playlist;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        host.buttons.append(qMakePair(it.key(), static_cast<QAbstractButton *>(it.value())));
    host.accountName = [] { return QStringLiteral("demo"); };
    // No deployment is ever reported as running.
    host.deployRunning = [] { return false; };
    host.maxPosterCount = [this] { return m_maxPosters; };
    m_p.reset(new PosterPanel(host));
    // The maximum display time is set before the media and the poster list are loaded.
    m_p->setMaxDisplayTime(maxDelay);
    m_p->UpdateMedia();
    m_p->ActiveWidget(true);
    m_p->AfficheINFO();
    // The panel settles its selection later; the tests read nothing until it has.
    QTRY_VERIFY(!m_p->selectionPending());
}

void PosterPanelTest::select(int poster)
{
    m_posters->setCurrentRow(poster);
    QTRY_VERIFY(!m_p->selectionPending());
    // The panel may move the selection while it settles, so the row is checked once it has.
    QCOMPARE(m_posters->currentRow(), poster);
}

void PosterPanelTest::mediaChoiceWritesEntryAndChecksum_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");

    QTest::newRow("picture") << "listeImages" << "a.png" << "SLIDENAMEIMAGE" << "IMAGE/a.png";
    // Choosing OFF clears the path and leaves the checksum entry empty too.
    QTest::newRow("picture OFF") << "listeImages" << "OFF" << "SLIDENAMEIMAGE" << "";
    QTest::newRow("video") << "listeVideos" << "v.mp4" << "SLIDENAMEVIDEO" << "VIDEO/v.mp4";
    QTest::newRow("text picture OFF") << "listeTextes" << "OFF" << "SLIDENAMETXT" << "";
}

void PosterPanelTest::mediaChoiceWritesEntryAndChecksum()
{
    QFETCH(QString, list);
    QFETCH(QString, row);
    QFETCH(QString, key);
    QFETCH(QString, path);

    start();
    select(1);
    auto *media = m_frame->findChild<QListWidget *>(list);
    QVERIFY(media);
    const QList<QListWidgetItem *> items = media->findItems(row, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // The neighbours' entries are kept so the test can show that only poster 1's entry changes.
    const QString otherBefore0 = entry(key, 0), otherBefore2 = entry(key, 2);

    // Choosing the row is the only trigger, and the lines that follow read the file without
    // waiting, so the write happens synchronously.
    media->setCurrentItem(items.first());

    QCOMPARE(entry(key, 1), path);
    const QString checksum = entry(key + QStringLiteral("CHK"), 1);
    if (path.isEmpty()) {
        QCOMPARE(checksum, QString());
    } else {
        QCOMPARE(checksum, md5Of(work() + path));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(checksum).hasMatch());
    }
    QCOMPARE(entry(key, 0), otherBefore0);
    QCOMPARE(entry(key, 2), otherBefore2);
    if (list == QLatin1String("listeImages"))
        QCOMPARE(m_p->opacityButton()->isHidden(), path.isEmpty());
}

void PosterPanelTest::opacityKeypad_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("message");

    QTest::newRow("half") << "50" << "50" << "50%" << false;
    QTest::newRow("full") << "100" << "100" << "100%" << false;
    // Out-of-range values bring a message to confirm and leave the stored 80 in place.
    QTest::newRow("below range") << "5" << "80" << "80%" << true;
    QTest::newRow("above range") << "150" << "80" << "80%" << true;
}

void PosterPanelTest::opacityKeypad()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, button);
    QFETCH(bool, message);

    start();
    select(1);
    // Poster 1's stored 80, which the slider still shows after the keypad, whatever was stored.
    QCOMPARE(m_p->opacitySlider()->value(), 80);

    ModalAnswerer answerer;
    answerer.enterText(typed);
    if (message)
        answerer.confirm();
    m_p->opacityButton()->click();
    QVERIFY2(answerer.waitUntilDone(), qPrintable(answerer.errors().join(QLatin1Char('\n'))));
    QVERIFY(answerer.done());
    // The first dialog is the keypad, titled with the opacity caption.
    QCOMPARE(answerer.texts().first(), QStringLiteral("Opacité(%)"));

    QCOMPARE(entry(QStringLiteral("SLIDEOPACITY"), 1), stored);
    QCOMPARE(m_p->opacityButton()->text(), button);
    QCOMPARE(m_p->opacityField(), stored);
    QCOMPARE(m_p->opacitySlider()->value(), 80);
    // Poster 0 keeps its default of 100.
    QCOMPARE(entry(QStringLiteral("SLIDEOPACITY"), 0), QStringLiteral("100"));
}

void PosterPanelTest::displayTimeKeypad_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Poster 1 shows 60 s.
    QTest::newRow("within") << 120 << "45" << "45";
    // The typed time is capped at the maximum given to start(): 300 becomes 120, or 60 when the
    // maximum is 60, 60 becomes 5 for a maximum of 5, and an emptied line is stored as 0.
    QTest::newRow("above the user's maximum") << 120 << "300" << "120";
    QTest::newRow("slider already at the maximum stored the typed time") << 60 << "300" << "60";
    QTest::newRow("restricted user") << 5 << "60" << "5";
    QTest::newRow("emptied line") << 120 << "" << "0";
}

void PosterPanelTest::displayTimeKeypad()
{
    QFETCH(int, maximum);
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    start(20, maximum);
    select(1);
    ModalAnswerer answerer;
    answerer.enterText(typed);
    m_p->delayButton()->click();
    QVERIFY(answerer.waitUntilDone());
    QVERIFY(answerer.done());

    QCOMPARE(entry(QStringLiteral("SLIDEDELAY"), 1), stored);
    QCOMPARE(m_p->delayField(), stored);
    QCOMPARE(m_p->delayButton()->text(), stored + QStringLiteral("s"));
    // Poster 2 keeps its 300 s.
    QCOMPARE(entry(QStringLiteral("SLIDEDELAY"), 2), QStringLiteral("300"));
}

void PosterPanelTest::showsPoster()
{
    start();
    select(2);
    // A stored opacity below 30 shows at 30, the button keeps what is stored.
    QCOMPARE(m_p->opacitySlider()->value(), 30);
    QCOMPARE(m_p->opacityButton()->text(), QStringLiteral("15%"));
    QCOMPARE(m_p->delayButton()->text(), QStringLiteral("300s"));
    // The slider's top follows the stored 300 s, above the 120 s maximum start() was given.
    QCOMPARE(m_p->delaySlider()->maximum(), 300);
    const QStringList texts = [this] {
        QStringList t;
        for (QLabel *l : m_frame->findChildren<QLabel *>())
            if (!l->isHidden())
                t.append(l->text());
        return t;
    }();
    // Poster 2 has dates but no hours, so the date caption shows and the hour caption stays
    // hidden.
    QVERIFY2(texts.contains(QStringLiteral("Du 01/01/2024 au 31/12/2024")), qPrintable(texts.join(',')));
    QVERIFY(texts.contains(QStringLiteral("Le Lun. Mer.")));
    QVERIFY(texts.contains(QStringLiteral("DATE DE L'AFFICHE")));
    QVERIFY(!texts.contains(QStringLiteral("HEURE DE L'AFFICHE")));
    QCOMPARE(m_p->powerLabels().at(0)->text(), QStringLiteral("De 07:00 à 19:00"));
    QCOMPARE(m_p->powerLabels().at(1)->text(), QStringLiteral("\nLe Lun. Mar. Mer. Jeu. Ven."));
    QVERIFY(!m_p->powerCaption()->isHidden());

    // Showing a poster writes nothing back.
    const QByteArray before = [this] { QFile f(file()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    select(1);
    QCOMPARE(m_p->imageList()->currentItem()->text(), QStringLiteral("b.jpg"));
    QCOMPARE(m_p->textList()->currentItem()->text(), QStringLiteral("t1.png"));
    QFile f(file());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void PosterPanelTest::mediaLibraryChanges_data()
{
    QTest::addColumn<int>("poster");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("added");   // announced first, "" for none
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("currentRow");
    // The library deletes a removed file before it says so; a replaced text
    // picture that other posters show stays on disk.
    QTest::addColumn<bool>("keptOnDisk");

    // Type 0 is pictures and 2 text pictures, matching the IMAGE and TEXT folders below; in the
    // first row poster 0 keeps IMAGE/a.png in the file while its list falls back to OFF.
    QTest::newRow("removing the shown picture writes nothing") << 0 << 0 << "" << "a.png" << "SLIDENAMEIMAGE"
                                                              << "IMAGE/a.png" << "OFF" << false;
    QTest::newRow("removing another picture keeps the row") << 1 << 0 << "" << "a.png" << "SLIDENAMEIMAGE"
                                                           << "IMAGE/b.jpg" << "b.jpg" << false;
    QTest::newRow("re-added picture moves to the end, poster kept") << 0 << 0 << "a.png" << "" << "SLIDENAMEIMAGE"
                                                                   << "IMAGE/a.png" << "a.png" << false;
    QTest::newRow("text poster saved under a new name") << 1 << 2 << "t2.png" << "t1.png" << "SLIDENAMETXT"
                                                       << "TEXT/t2.png" << "t2.png" << false;
    QTest::newRow("text picture deleted in the library landed on another poster") << 0 << 2 << "t2.png" << "t1.png" << "SLIDENAMETXT"
                                                           << "" << "OFF" << false;
    QTest::newRow("replaced text picture other posters show left the list") << 1 << 2 << "t2.png" << "t1.png"
                                                                            << "SLIDENAMETXT" << "TEXT/t2.png"
                                                                            << "t2.png" << true;
}

void PosterPanelTest::mediaLibraryChanges()
{
    QFETCH(int, poster);
    QFETCH(int, type);
    QFETCH(QString, added);
    QFETCH(QString, removed);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, currentRow);
    QFETCH(bool, keptOnDisk);

    start();
    select(poster);
    if (!added.isEmpty()) {
        if (type == 2)
            writeMedia(QStringLiteral("TEXT/") + added, Qt::yellow);
        m_p->slotNewMedia(type, added);
    }
    const QString folder = type == 0 ? QStringLiteral("IMAGE/") : QStringLiteral("TEXT/");
    if (!removed.isEmpty()) {
        // The file goes before the announcement, in the order the library itself uses.
        if (!keptOnDisk)
            QVERIFY(QFile::remove(work() + folder + removed));
        m_p->slotSupprimeMedia(type, removed);
    }

    QListWidget *list = type == 0 ? m_p->imageList() : m_p->textList();
    if (!removed.isEmpty())
        QCOMPARE(list->findItems(removed, Qt::MatchExactly).size(), keptOnDisk ? 1 : 0);
    QCOMPARE(entry(key, poster), stored);
    QCOMPARE(list->currentItem()->text(), currentRow);
    if (!added.isEmpty())
        QCOMPARE(list->item(list->count() - 1)->text(), added);
    if (!stored.isEmpty())
        QCOMPARE(entry(key + QStringLiteral("CHK"), poster).isEmpty(), key == QLatin1String("SLIDENAMEIMAGE"));
    if (type == 2 && !stored.isEmpty())
        QCOMPARE(entry(key + QStringLiteral("CHK"), poster), md5Of(work() + stored));
}

// A library of thousands of pictures once kept a decoded icon per row of
// the panel's lists from the login on: the rows on screen show their
// pictures, the others a clear icon.
void PosterPanelTest::picturesOnlyForRowsOnScreen()
{
    // Sixty more pictures, p00 to p59, make the list longer than the visible area.
    for (int i = 0; i < 60; ++i)
        writeMedia(QStringLiteral("IMAGE/p%1.png").arg(i, 2, 10, QLatin1Char('0')), Qt::darkCyan);
    start();
    // With the frame sized and the panel shown, only the top rows are on screen.
    m_frame->resize(1600, 700);
    m_panel->show();
    QListWidget *list = m_p->imageList();
    QCOMPARE(list->item(1)->text(), QStringLiteral("a.png"));
    // Colour at the centre of a row's icon, drawn at the list's icon size.
    const auto centre = [list](int row) {
        const QSize size = list->iconSize();
        return list->item(row)->icon().pixmap(size).toImage().pixel(size.width() / 2, size.height() / 2);
    };
    // Pictures load after the list is filled, hence the wait.
    QTRY_COMPARE(centre(1), QColor(Qt::red).rgb());
    // A row off screen has a fully transparent icon.
    QCOMPARE(qAlpha(centre(list->count() - 1)), 0);
    list->scrollToBottom();
    QTRY_COMPARE(centre(list->count() - 1), QColor(Qt::darkCyan).rgb());
}

void PosterPanelTest::addStopsAtMaximum()
{
    // With three posters and a maximum of four, one add reaches the limit and disables Ajouter.
    start(4);
    QVERIFY(m_buttons.value("Ajouter")->isEnabled());
    m_p->slotAjouterSlide();
    QTRY_VERIFY(!m_p->selectionPending());
    QCOMPARE(m_posters->count(), 4);
    QCOMPARE(m_posters->currentRow(), 3);
    QCOMPARE(m_posters->item(3)->text(), QStringLiteral("Affiche n°4"));
    QCOMPARE(entry(QStringLiteral("NOMAFFICHE"), 3), QStringLiteral("Affiche n°4"));
    // A new poster starts at opacity 100.
    QCOMPARE(entry(QStringLiteral("SLIDEOPACITY"), 3), QStringLiteral("100"));
    QVERIFY(!m_buttons.value("Ajouter")->isEnabled());

    // A second add is refused: no fifth entry appears in the file.
    m_p->slotAjouterSlide();
    QCOMPARE(m_posters->count(), 4);
    QCOMPARE(entry(QStringLiteral("SLIDETYPE"), 4), QStringLiteral("<none>"));
}

void PosterPanelTest::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QStringList>("names");

    // Deleting poster index 1 ("Affiche n°2") leaves the first and third posters.
    QTest::newRow("confirmed") << true << QStringList{"Affiche n°1", "Affiche n°3"};
    QTest::newRow("cancelled") << false << QStringList{"Affiche n°1", "Affiche n°2", "Affiche n°3"};
}

void PosterPanelTest::deleteAsksFirst()
{
    QFETCH(bool, confirmed);
    QFETCH(QStringList, names);

    start();
    select(1);
    ModalAnswerer answerer;
    if (confirmed)
        answerer.confirm();
    else
        answerer.cancel();
    m_p->slotSupprimerSlide();
    QVERIFY(answerer.done());
    // The question names the poster it takes off and what either answer does.
    QCOMPARE(answerer.texts().size(), 1);
    const QString asked = answerer.texts().first();
    QVERIFY2(asked.startsWith("Etes-vous sûrs de vouloir supprimer cette affiche?\n"), qPrintable(asked));
    QVERIFY2(asked.contains("« Affiche n°2 »"), qPrintable(asked));
    QVERIFY2(asked.contains("✓: ") && asked.contains("✗: "), qPrintable(asked));
    QVERIFY(m_dimming->isHidden());
    QTRY_VERIFY(!m_p->selectionPending());

    QCOMPARE(m_posters->count(), names.size());
    ClassParam p;
    QCOMPARE(p.getParamCrypt(file(), QStringLiteral("NOMAFFICHE"), 0), names.join(QLatin1Char('|')));
    // The former third poster keeps its own values.
    QCOMPARE(entry(QStringLiteral("SLIDEDELAY"), names.size() - 1), QStringLiteral("300"));
}

void PosterPanelTest::renameCleansName()
{
    start();
    select(2);
    ModalAnswerer answerer;
    // '|' separates entries in the file, so the name is stored with a space instead; kept, it
    // would split into four entries.
    answerer.enterText(QStringLiteral("Promo|Soldes"));
    m_p->slotRenommerSlide();
    QVERIFY(answerer.done());
    QCOMPARE(m_posters->item(2)->text(), QStringLiteral("Promo Soldes"));
    ClassParam p;
    QCOMPARE(p.getParamCrypt(file(), QStringLiteral("NOMAFFICHE"), 0),
             QStringLiteral("Affiche n°1|Affiche n°2|Promo Soldes"));
    // The other keys still hold three empty entries.
    QCOMPARE(p.getParamCrypt(file(), QStringLiteral("SLIDETYPE"), 0), QStringLiteral("||"));
}

void PosterPanelTest::damagedFileIsReportedAndKept()
{
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Content the panel cannot read as a poster list.
    f.write("00FF00FF00FF00FF00FF00FF00FF00FF");
    f.close();

    {
        // One answerer at a time: a live one would take the next dialog too.
        ModalAnswerer shown;
        shown.confirm();
        start();
        QVERIFY(shown.waitUntilDone());
        QVERIFY(shown.done());
        QVERIFY2(shown.texts().first().contains(QStringLiteral("endommagé")), qPrintable(shown.texts().first()));
    }
    ModalAnswerer added;
    added.confirm();
    // Adding is refused with a message while the file stays damaged: its bytes are unchanged
    // afterwards and the list shows one row.
    m_p->slotAjouterSlide();
    QVERIFY(added.done());
    QVERIFY2(added.texts().first().startsWith(QStringLiteral("L'affiche n'a pas pu être ajoutée.")),
             qPrintable(added.texts().first()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("00FF00FF00FF00FF00FF00FF00FF00FF"));
    QCOMPARE(m_posters->count(), 1);
}

void PosterPanelTest::zoneLayoutAndScreenButton()
{
    writeKey(QStringLiteral("ROTATION2"), QStringLiteral("90"));
    // Two zones, with the second rotation at 90, which only signalResize2 is expected to carry.
    writeKey(QStringLiteral("CONFIGECRAN"), QStringLiteral("0-0-100-50|0-50-100-50"));
    // An emptied NUMEROECRAN is padded to one entry per poster by the first cycle.
    writeKey(QStringLiteral("NUMEROECRAN"), QString());
    start();
    QSignalSpy resize(m_p.get(), &PosterPanel::signalResize);
    QSignalSpy resize2(m_p.get(), &PosterPanel::signalResize2);
    m_p->InfoPlayer();
    QCOMPARE(resize.count(), 1);
    QCOMPARE(resize.first(), (QVariantList{1920, 1080, 0}));
    QCOMPARE(resize2.first(), (QVariantList{1920, 1080, 90}));
    QCOMPARE(m_buttons.value("Orientation")->text(), QStringLiteral("Portrait(2)"));
    QCOMPARE(m_p->previewWidth(), 640);
    QVERIFY(!m_p->screenButton()->isHidden());

    select(1);
    m_p->screenButton()->setText(QStringLiteral("Ecran n°1"));
    // With two zones the button goes from screen 1 to screen 2 and back, writing poster 1's entry
    // each time among three padded entries.
    m_p->slotChoixEcran();
    QCOMPARE(m_p->screenButton()->text(), QStringLiteral("Ecran n°2"));
    ClassParam p;
    QCOMPARE(p.getParamCrypt(file(), QStringLiteral("NUMEROECRAN"), 0), QStringLiteral("|2|"));
    m_p->slotChoixEcran();
    QCOMPARE(m_p->screenButton()->text(), QStringLiteral("Ecran n°1"));
    QCOMPARE(p.getParamCrypt(file(), QStringLiteral("NUMEROECRAN"), 0), QStringLiteral("|1|"));
}

void PosterPanelTest::linkedPlaylistsOfEarlierScreenNotShown()
{
    const QString playlist = work() + QStringLiteral("DATA/PLAYLIST.orvex");
    QFile f(playlist);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The panel is expected to strip the "PLAYLIST-" prefix and join the names with spaces.
    QVERIFY(ClassParam().setParamCrypt(playlist, QStringLiteral("PLAYLIST"), QStringLiteral("PLAYLIST-Hall|PLAYLIST-Bar")));
    start();
    QCOMPARE(m_playlists->text(), QStringLiteral("Playlists liées: Hall Bar"));
    QVERIFY(!m_playlists->isHidden());

    // Once the playlist file is gone, showing the list again has to empty and hide the label
    // instead of keeping the earlier names.
    QVERIFY(QFile::remove(playlist));
    m_posters->clear();
    m_p->AfficheINFO();
    QTRY_VERIFY(!m_p->selectionPending());
    QCOMPARE(m_playlists->text(), QString());
    QVERIFY(m_playlists->isHidden());
}

QTEST_MAIN(PosterPanelTest)
#include "tst_posterpanel.moc"
