/*
 * Widget tests of the full TextEdit poster editor, each run against a fresh temporary work folder.
 * init builds IMAGE, VIDEO, TEXT and DATA, writes pictures and a saved slide text, points
 * ApplicationPath at the folder and shows a 1920 x 1080 editor; cleanup destroys the editor before
 * the folder. Records enter through slotGetString as string lists. Saving goes through saveList,
 * which calls fileSave and captures the list the editor emits on SetString. Modal questions and
 * warnings are answered by a ModalAnswerer that is armed before the call that opens them.
 */
#include "AppGlobals.h"
#include "ModalAnswerer.h"
#include "TextEdit.h"
#include "TextFormatBar.h"
#include "ZoScreenshot.h"
#include "ZoTestInit.h"

#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

// The rich-text editor sibling offscreen: records, bars, window checks,
// the saved list and files.
class TestTextEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void record_data();
    void record();
    void freshWindows();
    void pictureRules();
    void textPictureFromItsFolder();
    void toolBars();
    void typedSize();
    void windowChecks_data();
    void windowChecks();
    void save_data();
    void save();
    void portraitPicture_data();
    void portraitPicture();
    void writeFailure();
    void checksumForm();
    void quitAsks();
    void grab();

private:
    // Writes raw bytes to a path under the work folder; the folder must already exist, because
    // QFile does not create directories.
    void write(const QString &relative, const QByteArray &content);
    QStringList saveList(bool *ok = nullptr);
    static QStringList actionTexts(QToolBar *bar);
    static QString md5(const QString &path);

    // Owns the per-test work folder. m_work is its path with a trailing slash, so relative names
    // such as "IMAGE/wide.png" can be appended directly.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_work;
    std::unique_ptr<TextEdit> m_editor;
};

// A full eleven-field record as slotGetString takes it. The tests read index 2 as the display time
// with its "s" stripped, index 3 as the picture path, index 6 as the opacity, and indices 7 to 10
// as start date, start time, end date and end time.
const QStringList kRecord{"3", "x", "12s", "IMAGE/wide.png", "", "TEXT", "60", "01/02/2027", "08:00:00",
                          "03/02/2027", "18:00:00"};

void TestTextEdit::initTestCase()
{
    // Runs once before all tests, so every editor built later finds the widget setup and the qml
    // resources in place.
    zoInitWidgetTest();
    Q_INIT_RESOURCE(qml);
}

void TestTextEdit::write(const QString &relative, const QByteArray &content)
{
    QFile file(m_work + relative);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

void TestTextEdit::init()
{
    m_dir.reset(new QTemporaryDir);
    m_work = m_dir->path() + QLatin1Char('/');
    for (const char *folder : {"IMAGE", "VIDEO", "TEXT", "DATA"})
        QDir().mkpath(m_work + QLatin1String(folder));
    // wide is 16:9, so it fills the poster area exactly. tall (600 x 1000) is saved in IMAGE as a
    // JPEG and in TEXT under a stamped name, so both the picture list and the text-folder lookup
    // have a portrait picture.
    QImage wide(1920, 1080, QImage::Format_RGB32);
    wide.fill(QColor(30, 90, 200));
    QVERIFY(wide.save(m_work + QStringLiteral("IMAGE/wide.png")));
    QImage tall(600, 1000, QImage::Format_RGB32);
    tall.fill(QColor(200, 60, 30));
    QVERIFY(tall.save(m_work + QStringLiteral("IMAGE/Tall.jpg")));
    QVERIFY(tall.save(m_work + QStringLiteral("TEXT/affiche-101500.png")));
    // A saved slide text for poster number 3, which the whole-record row expects to find again as
    // "Bonjour".
    write(QStringLiteral("DATA/Slide3.txt"), "<p>Bonjour</p>");
    // Set before constructing the editor so that it resolves IMAGE/, TEXT/ and DATA/ against this
    // folder.
    ApplicationPath = m_work;
    m_editor.reset(new TextEdit);
    m_editor->resize(1920, 1080);
    // Gives the editor its panel size at rotation 0; posterArea is derived from this (1866 x 1050
    // in pictureRules).
    m_editor->slotResize(1920, 1080, 0);
    m_editor->show();
    // Waits until the window is exposed, so that visibility checks and grabs see real widgets.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void TestTextEdit::cleanup()
{
    m_editor.reset();
    m_dir.reset();
}

QStringList TestTextEdit::actionTexts(QToolBar *bar)
{
    QStringList texts;
    for (QAction *a : bar->actions()) {
        // Keeps only plain actions that have a caption: separators, unnamed actions and
        // widget-hosting actions are skipped, so the list compares against captions alone.
        if (!a->isSeparator() && !a->text().isEmpty() && !qobject_cast<QWidgetAction *>(a))
            texts << a->text();
    }
    return texts;
}

QString TestTextEdit::md5(const QString &path)
{
    QFile file(path);
    // Returns an empty string for an unreadable file, and otherwise the upper-case hex MD5 digest,
    // which is the form CalculChecksum is compared against.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex().toUpper());
}

QStringList TestTextEdit::saveList(bool *ok)
{
    // The spy must exist before fileSave because SetString is emitted during the save. With no
    // emission the result is an empty list, which the tests read as a refused save.
    QSignalSpy spy(m_editor.get(), &TextEdit::SetString);
    const bool saved = m_editor->fileSave();
    if (ok)
        *ok = saved;
    // Takes the first argument of the first emission as the saved string list.
    return spy.isEmpty() ? QStringList() : spy.first().first().toStringList();
}

void TestTextEdit::record_data()
{
    QTest::addColumn<QStringList>("record");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<bool>("textMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("times");
    QTest::newRow("whole record") << kRecord << "wide.png" << 60 << true << "Bonjour" << true << true;
    // Only the first five fields are given, so text mode, opacity and the window are absent:
    // opacity falls back to 100 and both bars stay hidden.
    QTest::newRow("five elements leave text, opacity and window") << QStringList(kRecord.mid(0, 5)) << "wide.png" << 100 << false
                                                                  << "" << false << false;
    // A picture path that is not among the IMAGE files leaves the list on its empty item, hides
    // the label and disables the opacity box.
    QTest::newRow("picture not among IMAGE files") << QStringList{"3", "x", "5", "IMAGE/absent.png"} << "" << 100
                                                   << false << "" << false << false;
    // "NULL" dates mean there is no broadcast window, so both the date and time actions stay
    // unchecked.
    QTest::newRow("NULL window") << QStringList{"3", "x", "5", "", "", "", "100", "NULL", "NULL", "", ""} << "" << 100
                                 << false << "" << false << false;
}

void TestTextEdit::record()
{
    QFETCH(QStringList, record);
    QFETCH(QString, picture);
    QFETCH(int, opacity);
    QFETCH(bool, textMode);
    QFETCH(QString, text);
    QFETCH(bool, dates);
    QFETCH(bool, times);
    m_editor->slotGetString(record);
    QCOMPARE(m_editor->numberLabel()->text(), QStringLiteral("N°3"));
    // The spin box takes the numeric part of field 2: "12s" becomes 12.
    QCOMPARE(m_editor->displayTimeBox()->value(), QString(record.at(2)).remove('s').toInt());
    QCOMPARE(m_editor->pictureList()->currentText(), picture);
    // isVisibleTo checks visibility relative to the editor, so hidden bars and labels are detected
    // independently of the top-level window.
    QCOMPARE(m_editor->pictureLabel()->isVisibleTo(m_editor.get()), !picture.isEmpty());
    QCOMPARE(m_editor->opacityBox()->isEnabled(), !picture.isEmpty());
    QCOMPARE(m_editor->opacityBox()->value(), opacity);
    QCOMPARE(m_editor->textModeAction()->isChecked(), textMode);
    QCOMPARE(m_editor->textArea()->isVisibleTo(m_editor.get()), textMode);
    QCOMPARE(m_editor->textActions()->isVisibleTo(m_editor.get()), textMode);
    QCOMPARE(m_editor->textArea()->toPlainText(), text);
    QCOMPARE(m_editor->dateAction()->isChecked(), dates);
    QCOMPARE(m_editor->dateBar()->isVisibleTo(m_editor.get()), dates);
    QCOMPARE(m_editor->timeAction()->isChecked(), times);
    QCOMPARE(m_editor->timeBar()->isVisibleTo(m_editor.get()), times);
    QCOMPARE(m_editor->pictureList()->count(), 3); // empty item, Tall.jpg, wide.png
    QCOMPARE(m_editor->pictureList()->itemText(1), QStringLiteral("Tall.jpg"));
    if (dates) {
        QCOMPARE(m_editor->startDate()->text(), QStringLiteral("01/02/2027"));
        QCOMPARE(m_editor->endDate()->text(), QStringLiteral("03/02/2027"));
        QCOMPARE(m_editor->startTime()->text(), QStringLiteral("08:00:00"));
        QCOMPARE(m_editor->endTime()->text(), QStringLiteral("18:00:00"));
    }
}

void TestTextEdit::freshWindows()
{
    // Field 7 is "NULL" and field 8 is empty, so both bars start hidden; turning them on fills in
    // fresh defaults.
    m_editor->slotGetString({"3", "x", "90", "", "", "", "100", "NULL", ""});
    QVERIFY(!m_editor->dateBar()->isVisibleTo(m_editor.get()));
    m_editor->dateAction()->trigger();
    QVERIFY(m_editor->dateBar()->isVisibleTo(m_editor.get()));
    // A new date window runs from today to tomorrow.
    QCOMPARE(m_editor->startDate()->date(), QDate::currentDate());
    QCOMPARE(m_editor->endDate()->date(), QDate::currentDate().addDays(1));

    // The time window starts at the current second, with milliseconds cleared, and ends
    // display-time seconds later: 90 here, taken from field 2.
    const QTime before = QTime::currentTime();
    m_editor->timeAction()->trigger();
    const QTime start = m_editor->startTime()->time();
    // Allows one second of drift between reading the clock and triggering the action.
    QVERIFY(qAbs(start.secsTo(before)) <= 1);
    QCOMPARE(start.msec(), 0);
    QCOMPARE(start.secsTo(m_editor->endTime()->time()), 90);
}

void TestTextEdit::pictureRules()
{
    const QSize area = m_editor->posterArea();
    // 1050 high and 1866 = int(1050 × 1.778) wide, within the 1920 x 1080 editor.
    QCOMPARE(area, QSize(1866, 1050));
    m_editor->pictureList()->setCurrentText(QStringLiteral("wide.png"));
    // wide.png is 16:9, so it scales to the whole area.
    QCOMPARE(m_editor->pictureLabel()->pixmap(Qt::ReturnByValue).size(), area);
    m_editor->pictureList()->setCurrentText(QStringLiteral("Tall.jpg"));
    // Tall is fitted by height: 600 × 1050 / 1000 = 630 wide.
    const QSize tall = m_editor->pictureLabel()->pixmap(Qt::ReturnByValue).size();
    QCOMPARE(tall.height(), area.height());
    QCOMPARE(tall.width(), 630); // 600 x 1000 kept in shape

    // Opacity 0 to 9 leaves the picture as it was.
    m_editor->opacityBox()->setValue(50);
    const QImage half = m_editor->pictureLabel()->pixmap(Qt::ReturnByValue).toImage();
    // 50 % opacity gives an alpha near 255 × 0.5 ≈ 128, with a small tolerance for rounding.
    QVERIFY(qAbs(half.pixelColor(5, 5).alpha() - 128) < 4);
    m_editor->opacityBox()->setValue(5);
    // 5 is below the threshold, so the pixmap stays identical to the 50 % image.
    QCOMPARE(m_editor->pictureLabel()->pixmap(Qt::ReturnByValue).toImage(), half);

    // Index 0 is the empty item: choosing it hides the picture, disables the opacity box and
    // resets it to 100.
    m_editor->pictureList()->setCurrentIndex(0);
    QVERIFY(!m_editor->pictureLabel()->isVisibleTo(m_editor.get()));
    QVERIFY(!m_editor->opacityBox()->isEnabled());
    QCOMPARE(m_editor->opacityBox()->value(), 100);
}

void TestTextEdit::textPictureFromItsFolder()
{
    // Refreshing the picture list returns the selection to the empty item.
    m_editor->SlotUpdateListPicture();
    QCOMPARE(m_editor->pictureList()->currentIndex(), 0);
    // Pictures from TEXT are listed too; on save such a picture keeps its TEXT/ prefix and gets
    // its checksum, in fields 2 and 3 of the saved list.
    m_editor->pictureList()->setCurrentText(QStringLiteral("affiche-101500.png"));
    QVERIFY(!m_editor->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    const QStringList list = saveList();
    QCOMPARE(list.value(2), QStringLiteral("TEXT/affiche-101500.png"));
    QCOMPARE(list.value(3), md5(m_work + QStringLiteral("TEXT/affiche-101500.png")));
}

void TestTextEdit::toolBars()
{
    QCOMPARE(m_editor->formatActions()->windowTitle(), QStringLiteral("Format Actions"));
    // Captions are compared exactly, including their '&' mnemonics; the combo boxes and spin boxes
    // are checked separately because actionTexts drops widget actions.
    QCOMPARE(actionTexts(m_editor->formatActions()),
             (QStringList{"&Images", "&Vidéos", "&Play", "&Temps diffusion(s)", "&Ajouter du texte", "&Heure",
                          "&Calendrier", "&Sauvegarder", "&Quitter"}));
    QVERIFY(m_editor->findChild<QComboBox *>(QStringLiteral("comboPicture")));
    QVERIFY(m_editor->findChild<QComboBox *>(QStringLiteral("comboVideo")));
    QCOMPARE(m_editor->displayTimeBox()->maximum(), 999);
    QCOMPARE(m_editor->opacityBox()->maximum(), 100);

    TextFormatBar *text = m_editor->textActions();
    QCOMPARE(text->windowTitle(), QStringLiteral("Text Actions"));
    QCOMPARE(text->orientation(), Qt::Vertical);
    QCOMPARE(text->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(actionTexts(text), (QStringList{"&Gras", "&Italic", "&Souligner", "&Gauche", "Centrer", "&Droite",
                                             "&Justifier", "&Couleur..."}));
    // The full editor's text bar is built without the background and save actions that the simple
    // page's bar uses.
    QVERIFY(!text->backgroundAction());
    QVERIFY(!text->saveAction());
    QCOMPARE(text->fontList()->maximumWidth(), 130);
    QStringList sizes;
    for (int i = 0; i < text->sizeList()->count(); ++i)
        sizes << text->sizeList()->itemText(i);
    // Sizes run from 20 to 140 in steps of 10, and 20 is selected first.
    QCOMPARE(sizes, (QStringList{"20", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120", "130", "140"}));
    QCOMPARE(text->sizeList()->currentText(), QStringLiteral("20"));
    QCOMPARE(m_editor->dateBar()->windowTitle(), QStringLiteral("Calendrier"));
    // The date bar and the time bar share the title "Calendrier".
    QCOMPARE(m_editor->timeBar()->windowTitle(), QStringLiteral("Calendrier"));
    QCOMPARE(m_editor->startDate()->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QCOMPARE(m_editor->startTime()->displayFormat(), QStringLiteral("hh:mm:ss"));
}

void TestTextEdit::typedSize()
{
    m_editor->slotGetString(kRecord);
    QTextEdit *edit = m_editor->textArea();
    edit->selectAll();
    // 37 is not in the list, yet typing it and pressing Return applies it to the selection and
    // marks the editor modified.
    m_editor->textActions()->sizeList()->lineEdit()->setText(QStringLiteral("37"));
    QTest::keyClick(m_editor->textActions()->sizeList()->lineEdit(), Qt::Key_Return);
    QVERIFY(edit->toHtml().contains(QStringLiteral("font-size:37pt")));
    QVERIFY(m_editor->isModified());
}

void TestTextEdit::windowChecks_data()
{
    QTest::addColumn<bool>("time");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("same times, confirmed") << true << "08:00:00" << "08:00:00" << "valider"
                                           << "Les heures sont identiques!!!";
    QTest::newRow("end time earlier, escaped") << true << "18:00:00" << "08:00:00" << "escape"
                                               << "Vérifiez l'heure de fin!!!";
    QTest::newRow("same dates") << false << "01/02/2027" << "01/02/2027" << "valider" << "Les dates sont identiques!!!";
    QTest::newRow("end date earlier, escaped") << false << "03/02/2027" << "01/02/2027" << "escape"
                                               << "Vérifiez la date de fin!!!";
}

void TestTextEdit::windowChecks()
{
    QFETCH(bool, time);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QStringList record = kRecord;
    // Indices 8 and 10 hold the times and indices 7 and 9 the dates; only the pair under test is
    // overwritten.
    record[time ? 8 : 7] = start;
    record[time ? 10 : 9] = end;
    m_editor->slotGetString(record);
    // With the slide text removed, the later check for an empty DATA folder shows that a refused
    // save writes nothing.
    QFile::remove(m_work + QStringLiteral("DATA/Slide3.txt"));

    // The answerer is armed before saveList because the warning opens modally inside fileSave.
    ModalAnswerer answerer;
    if (answer == QLatin1String("escape"))
        answerer.pressKey(Qt::Key_Escape);
    else
        answerer.confirm();
    bool ok = true;
    const QStringList list = saveList(&ok);
    QVERIFY(answerer.waitUntilDone());
    QVERIFY2(answerer.done(), qPrintable(answerer.errors().join('\n')));
    // Exactly one warning appears in each case, whichever key closes it.
    QCOMPARE(answerer.texts(), QStringList{message});
    // A refused save returns false, emits no list, writes no file and keeps the quit action, the
    // text bar and both window bars shown.
    QVERIFY(!ok);
    QVERIFY(list.isEmpty());
    QVERIFY(QDir(m_work + QStringLiteral("DATA")).entryList(QDir::Files).isEmpty());
    QVERIFY(m_editor->quitAction()->isVisible() && m_editor->quitAction()->isEnabled());
    QVERIFY(m_editor->textActions()->isVisibleTo(m_editor.get()));
    QVERIFY(m_editor->dateBar()->isVisibleTo(m_editor.get()));
    QVERIFY(m_editor->timeBar()->isVisibleTo(m_editor.get()));
}

void TestTextEdit::save_data()
{
    QTest::addColumn<bool>("textMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<bool>("picture");
    QTest::newRow("text over the picture") << true << "Bonjour" << 60 << true;
    // With no text and full opacity there is no layer to make: the stale DATA/Slide3.png is
    // removed and fields 6 and 7 are empty.
    QTest::newRow("no text, opaque: earlier files removed") << false << "" << 100 << false;
    QTest::newRow("empty text, opaque: earlier files removed") << true << "" << 100 << false;
    // A faded picture alone still needs a layer, so the layer is made even without text.
    QTest::newRow("no text, faded picture still made") << false << "" << 60 << true;
}

void TestTextEdit::save()
{
    QFETCH(bool, textMode);
    QFETCH(QString, text);
    QFETCH(int, opacity);
    QFETCH(bool, picture);
    m_editor->slotGetString(kRecord);
    // A placeholder layer, so rows without a layer can check that it gets deleted.
    write(QStringLiteral("DATA/Slide3.png"), "old");
    // Triggers only when the state differs, because trigger flips the checked state.
    if (m_editor->textModeAction()->isChecked() != textMode)
        m_editor->textModeAction()->trigger();
    m_editor->textArea()->setPlainText(text);
    m_editor->opacityBox()->setValue(opacity);

    bool ok = false;
    const QStringList list = saveList(&ok);
    QVERIFY(ok);
    // 13 fields: type, display time, picture path and checksum, two empty fields, layer path and
    // checksum, opacity, then the four window fields.
    QCOMPARE(list.size(), 13);
    QCOMPARE(list.mid(0, 4), (QStringList{"Image", "12", "IMAGE/wide.png", md5(m_work + "IMAGE/wide.png")}));
    QCOMPARE(list.mid(4, 2), (QStringList{"", ""}));
    QCOMPARE(list.at(8), QString::number(opacity));
    QCOMPARE(list.mid(9), (QStringList{"01/02/2027", "08:00:00", "03/02/2027", "18:00:00"}));
    // A successful save clears the modified flag.
    QVERIFY(!m_editor->isModified());
    const QString png = m_work + QStringLiteral("DATA/Slide3.png");
    if (picture) {
        QCOMPARE(list.at(6), QStringLiteral("DATA/Slide3.png"));
        QCOMPARE(list.at(7), md5(png));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(list.at(7)).hasMatch());
        const QImage saved(png);
        // The layer has the full panel size, not the poster area size.
        QCOMPARE(saved.size(), QSize(1920, 1080));
        // The background picture is in it, faded over nothing.
        const QColor ground = saved.pixelColor(1900, 1000);
        // wide.png was filled with (30, 90, 200), so blue above red identifies it; the ARGB value
        // is printed on failure.
        QVERIFY2(ground.blue() > ground.red() && ground.alpha() < 255, qPrintable(ground.name(QColor::HexArgb)));
        QFile html(m_work + QStringLiteral("DATA/Slide3.txt"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        // The slide text contains "Bonjour" only when text was typed; an empty text still leaves
        // the file written.
        QCOMPARE(html.readAll().contains("Bonjour"), !text.isEmpty());
    } else {
        QCOMPARE(list.mid(6, 2), (QStringList{"", ""}));
        QVERIFY(!QFile::exists(png));
        QVERIFY(!QFile::exists(m_work + QStringLiteral("DATA/Slide3.txt")));
    }
}

void TestTextEdit::portraitPicture_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("size");
    QTest::newRow("90") << 90 << QSize(1080, 1920);
    // -90 is treated like 90, and the layer is saved in portrait size.
    QTest::newRow("-90 is portrait too") << -90 << QSize(1080, 1920);
    QTest::newRow("0") << 0 << QSize(1920, 1080);
}

void TestTextEdit::portraitPicture()
{
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    // Resized before loading, so the rotation applies to the saved layer.
    m_editor->slotResize(1920, 1080, rotation);
    m_editor->slotGetString(kRecord);
    QVERIFY(!saveList().isEmpty());
    const QImage saved(m_work + QStringLiteral("DATA/Slide3.png"));
    QCOMPARE(saved.size(), size);
    // White text at the top left of the layer.
    int white = 0;
    // Counts near-white pixels in the top eighth and left third. More than 100 shows the loaded
    // "Bonjour" was drawn there in either orientation.
    for (int y = 0; y < size.height() / 8; ++y) {
        for (int x = 0; x < size.width() / 3; ++x) {
            const QColor c = saved.pixelColor(x, y);
            white += c.red() > 230 && c.green() > 230 && c.blue() > 230 ? 1 : 0;
        }
    }
    QVERIFY2(white > 100, qPrintable(QString::number(white)));
}

void TestTextEdit::writeFailure()
{
    m_editor->slotGetString(kRecord);
    // A plain file named DATA where the folder was makes writing DATA/Slide3.png impossible.
    QVERIFY(QDir(m_work + QStringLiteral("DATA")).removeRecursively());
    write(QStringLiteral("DATA"), "not a folder");
    ModalAnswerer answerer;
    answerer.confirm();
    bool ok = true;
    const QStringList list = saveList(&ok);
    QVERIFY(answerer.waitUntilDone());
    QVERIFY(answerer.done());
    // The warning names the relative path, and an error description follows the colon.
    QVERIFY2(answerer.texts().value(0).startsWith(QStringLiteral("Impossible de sauvegarder le fichier DATA/Slide3.png: ")),
             qPrintable(answerer.texts().value(0)));
    QVERIFY(!ok);
    QVERIFY(list.isEmpty());
    // The editor stays open after the failure so the user can retry.
    QVERIFY(m_editor->quitAction()->isVisible());
}

void TestTextEdit::checksumForm()
{
    const QString path = m_work + QStringLiteral("IMAGE/wide.png");
    // CalculChecksum gives the same upper-case hex digest as md5 and returns empty for a missing
    // file.
    QCOMPARE(m_editor->CalculChecksum(path), md5(path));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(m_editor->CalculChecksum(path)).hasMatch());
    QVERIFY(m_editor->CalculChecksum(m_work + QStringLiteral("IMAGE/absent.png")).isEmpty());
}

void TestTextEdit::quitAsks()
{
    ModalAnswerer answerer;
    // Queued answers are used in order: the first question is cancelled and the second confirmed.
    answerer.cancel().confirm();
    m_editor->quitAction()->trigger();
    // After the cancel, the editor is still shown.
    QVERIFY(m_editor->isVisible());
    m_editor->quitAction()->trigger();
    QVERIFY(answerer.waitUntilDone());
    // The sentence kept, then what each answer does.
    const QString question("Etes vous sur de vouloir quitter?\n(✓: l'éditeur se ferme et les modifications non "
                           "enregistrées sont perdues; l'affiche garde sa dernière version enregistrée. ✗: vous "
                           "restez dans l'éditeur avec vos modifications.)");
    // The same question is asked both times.
    QCOMPARE(answerer.texts(), (QStringList{question, question}));
    QVERIFY(!m_editor->isVisible());
    // Accepts either outcome of closing the already hidden editor.
    QVERIFY(!m_editor->close() || !m_editor->isVisible());
}

void TestTextEdit::grab()
{
    m_editor->slotGetString(kRecord);
    m_editor->opacityBox()->setValue(80);
    QTextEdit *edit = m_editor->textArea();
    edit->setHtml(QStringLiteral("<p align=\"center\"><b><span style=\"font-size:72pt\">Soldes d'hiver</span></b></p>"
                                 "<p align=\"center\"><i><span style=\"font-size:40pt;color:#ffd600\">"
                                 "jusqu'à -50 % sur tout le magasin</span></i></p>"));
    // Lets the picture and the formatted text settle before the grab.
    QTest::qWait(100);
    QVERIFY(saveScreenshot(m_editor.get(), QStringLiteral("rich-editor.png")));
}

QTEST_MAIN(TestTextEdit)
#include "tst_textedit.moc"
