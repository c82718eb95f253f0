/*
 * Builds an editor page that lays a transparent rich-text area over the current poster's picture
 * or video, with a TextFormatBar above them. slotGetString loads a poster record into the page,
 * and slotResize works out the text area from the page size and rotation. slotClavier asks for a
 * name; fileSave then renders the text layer, writes it with its HTML and emits
 * signalNewImageTexte. m_modified is set by the document's content signal and by the bar's edited
 * signal, and the loaders restore it. slotQuitter reads it to decide whether to ask before it
 * emits signalButton(0).
 */
#include "TextEditSimple.h"

#include "AppGlobals.h"
#include "Checksum.h"
#include "ClassBox.h"
#include "ClassClavier.h"
#include "PlatformType.h"
#include "PosterArea.h"
#include "ScaledPicture.h"
#include "TextFormatBar.h"
#include "TextLayer.h"
#include "TextPosterNames.h"
#include "TextPosterWriter.h"
#include "classVersion.h"
#include "qmlvideoplayer.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTime>

namespace {

// Frames are fully transparent so the background label and the poster picture show through them.
const char *const kClearStyle = "background-color: rgba(0,0,0,0%); color: rgba(0,0,0,0%);";
// White characters on a transparent background, so only the text itself covers the picture.
const char *const kTextStyle = "color:rgba(255,255,255,100%);background-color:rgba(0,0,0,0%);";

// Entries of a poster record by position; only three of them matter here.
enum RecordPosition { SlideNameImage = 2, SlideNameVideo = 4, SlideNameTxt = 6, SlideOpacity = 8 };

// A poster list entry that was never written reads "NULL".
QString entryAt(const QStringList &list, int position)
{
    // value() returns an empty string for a position past the end, so a short record reads as
    // empty entries.
    const QString value = list.value(position);
    return value == QLatin1String("NULL") ? QString() : value;
}

} // namespace

TextEditSimple::TextEditSimple(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(1024, 720);
    m_iconSize = 30;
    m_workFolder = ApplicationPath;
    // The area is fitted to the default 1024x720 page at rotation 0, so buildPage can size the
    // text frame before the first slotResize arrives.
    const PosterArea area = PosterArea::fit(m_pageWidth, m_pageHeight, m_rotation);
    m_areaWidth = area.width;
    m_areaHeight = area.height;
    m_currentName = TextPosterNames::defaultName();

    m_background = new QLabel(this);
    m_background->setScaledContents(true);
    m_background->setMinimumSize(1, 1);
    // Replaced at each relayout: until then, the size the page is built at.
    m_background->setPixmap(ScaledPicture::smooth(classVersion().BackgroundColor(), QSize(m_pageWidth, m_pageHeight)));

    // The editor must exist before setupTextActions, since the bar is built around it. The bar
    // must exist before buildPage, which places it and pushes the editor's alignment into it.
    m_textEdit = new QTextEdit;
    setupTextActions();
    buildPage();
}

TextEditSimple::~TextEditSimple() = default;

void TextEditSimple::setupTextActions()
{
    // The bar takes its page options from this widget's width at this moment; later sizes reach it
    // through slotResize and applyPageMetrics.
    m_formatBar = new TextFormatBar(m_textEdit, this);
    // Refreshes of the bar follow the cursor; only a format the user picks is an edit.
    connect(m_formatBar, &TextFormatBar::edited, this, &TextEditSimple::setModified);
    // Save asks for a name before saving; delete and quit both end in slotQuitter.
    connect(m_formatBar->saveAction(), &QAction::triggered, this, &TextEditSimple::slotClavier);
    connect(m_formatBar->deleteAction(), &QAction::triggered, this, &TextEditSimple::slotSupprimerFichier);
    connect(m_formatBar->quitAction(), &QAction::triggered, this, &TextEditSimple::slotQuitter);
}

void TextEditSimple::buildPage()
{
    m_textFrame = new QFrame;
    m_pictureFrame = new QFrame;
    for (QFrame *frame : {m_textFrame, m_pictureFrame}) {
        frame->setFrameShape(QFrame::NoFrame);
        frame->setStyleSheet(QLatin1String(kClearStyle));
    }
    m_textEdit->setStyleSheet(QLatin1String(kTextStyle));
    m_pictureLabel = new QLabel;
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_video = new qmlvideoplayer;
    m_video->hide();

    auto *pictureGrid = new QGridLayout(m_pictureFrame);
    pictureGrid->setContentsMargins(0, 0, 0, 0);
    pictureGrid->setSpacing(0);
    // Video and picture share the single cell, so whichever of them is shown takes the same
    // centred spot.
    pictureGrid->addWidget(m_video, 0, 0, Qt::AlignCenter);
    pictureGrid->addWidget(m_pictureLabel, 0, 0, Qt::AlignCenter);

    connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this, &TextEditSimple::currentCharFormatChanged);
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, &TextEditSimple::cursorPositionChanged);

    QFont font(QStringLiteral("Avenir"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    font.setPointSize(10);
    m_textEdit->setFont(font);
    m_formatBar->alignmentChanged(m_textEdit->alignment());

    auto *textGrid = new QGridLayout(m_textFrame);
    textGrid->setContentsMargins(0, 0, 0, 0);
    textGrid->setSpacing(0);
    textGrid->addWidget(m_textEdit, 0, 0);
    // Until slotResize runs, the area fitted in the constructor is the frame's only size
    // constraint.
    m_textFrame->setMinimumSize(m_areaWidth, m_areaHeight);

    auto *grid = new QGridLayout(m_background);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_formatBar, 0, 0, Qt::AlignHCenter | Qt::AlignTop);
    // The picture frame and the text frame share row 1, so the transparent text area lies over the
    // picture with the same centre.
    grid->addWidget(m_pictureFrame, 1, 0, Qt::AlignCenter);
    grid->addWidget(m_textFrame, 1, 0, Qt::AlignCenter);
    // With stretches 1 and 20 the bar's row gets 1/21 of the spare height and the poster row the
    // rest, e.g. 21 spare pixels split as 1 and 20.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 20);

    auto *pageLayout = new QGridLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The background label carries the whole page layout, so its scaled pixmap lies behind every
    // other widget.
    pageLayout->addWidget(m_background, 0, 0);

    // A cursor move or a drawn background is no change; the document's content is.
    connect(m_textEdit->document(), &QTextDocument::contentsChanged, this, &TextEditSimple::SlotTxtChange);
}

void TextEditSimple::slotResize(int w, int h, int rotation)
{
    m_pageWidth = w;
    m_pageHeight = h;
    // Fonts follow the page height by integer division: at h = 1080, font A is built from 12 and
    // font B from 10.
    const QFont fontA = avenirFont(h / 90, QFont::Normal);
    const QFont fontB = avenirFont(h / 100, QFont::Normal);
    setMinimumSize(w, h);
    m_background->setPixmap(ScaledPicture::smooth(classVersion().BackgroundColor(), QSize(w, h)));
    m_background->setMinimumSize(w, h);

    m_rotation = rotation;
    // The icon size comes from the area fitted without any reserved height; w / 6 bounds the font
    // list, e.g. 320 pixels on a 1920-wide page.
    m_iconSize = PosterArea::fit(w, h, rotation).iconSize;
    m_formatBar->applyPageMetrics(m_iconSize, w / 6, fontA, fontB);
    // The bar is taller than its icons (captions, lists), and the window's
    // style sheet borders the frame: the area takes what both leave.
    m_formatBar->ensurePolished();
    m_textFrame->ensurePolished();
    const PosterArea area =
        PosterArea::fit(w, h, rotation, m_formatBar->sizeHint().height() + 2 * m_textFrame->frameWidth());
    m_areaWidth = area.width;
    m_areaHeight = area.height;
    qDebug() << "HauteurTV" << m_areaHeight;
    qDebug() << "LargeurTV" << m_areaWidth;
    m_textFrame->setMinimumSize(m_areaWidth, m_areaHeight);
    m_textEdit->setMinimumSize(m_areaWidth, m_areaHeight);
}

void TextEditSimple::Resize()
{
    // Uses the icon size last set by slotResize, or 30 before any resize.
    m_formatBar->setIconSize(QSize(m_iconSize, m_iconSize));
}

void TextEditSimple::slotGetString(QStringList ListInfoSlide)
{
    // The flag starts clear: a poster that was just loaded counts as unchanged.
    m_modified = false;
    const QSize area = posterArea();
    // Only positions 2, 4 and 6 are acted on; the loop stops after 13 entries or at the end of a
    // shorter record.
    for (int position = 0; position < 13 && position < ListInfoSlide.size(); ++position) {
        const QString entry = entryAt(ListInfoSlide, position);
        if (position == SlideNameImage) {
            QString name = entry;
            // E.g. "IMAGE/sea.png" becomes "sea.png", which PictureFontText turns into the work
            // folder plus "IMAGE/sea.png".
            name.remove(QStringLiteral("IMAGE/"));
            // The opacity at position 8 is read ahead, raw rather than through entryAt, so the
            // picture at position 2 can be drawn with it.
            if (ListInfoSlide.size() > SlideOpacity)
                m_opacity = ListInfoSlide.at(SlideOpacity);
            PictureFontText(name);
        } else if (position == SlideNameVideo) {
            QString name = entry;
            name.remove(QStringLiteral("VIDEO/"));
            // m_videoPath is set even for an empty name; in that case the player is stopped and
            // hidden instead of being started.
            m_videoPath = m_workFolder + QStringLiteral("VIDEO/") + name;
            if (!name.isEmpty()) {
                filePlay();
            } else {
                m_video->stop();
                m_video->hide();
            }
        } else if (position == SlideNameTxt) {
            m_textEdit->setMinimumSize(area);
            // Putting the poster's own text in moves the cursor; that is no
            // change of the user's.
            const bool modified = m_modified;
            if (entry.isEmpty())
                m_textEdit->clear();
            else
                m_textEdit->setText(LoadTXT(entry));
            m_modified = modified;
            m_currentName = TextPosterNames::nameFromEntry(entry);
        }
    }
}

void TextEditSimple::PictureFontText(QString name)
{
    // An empty name hides the label and leaves m_picturePath as it was.
    if (name.isEmpty()) {
        m_pictureLabel->hide();
        return;
    }
    m_pictureLabel->show();
    m_picturePath = m_workFolder + QStringLiteral("IMAGE/") + name;
    // m_opacity is a string; a value that is not a number reads as 0 and so clears the picture.
    PictureOpacity(m_opacity.toInt());
}

void TextEditSimple::PictureOpacity(int a)
{
    // Too faint to edit over: show no picture rather than the last poster's.
    if (a < 10) {
        m_pictureLabel->clear();
        return;
    }
    const QImage picture(m_picturePath);
    if (picture.isNull()) {
        m_pictureLabel->clear();
        return;
    }
    const QImage scaled =
        picture.scaled(m_areaWidth, m_areaHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The scaled picture keeps its aspect ratio inside the area, e.g. 1920x1080 into a 1600x1000
    // area gives 1600x900. It is painted at a/100 opacity onto a transparent canvas of that size,
    // so a = 60 draws it at 0.6.
    QImage canvas(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setOpacity(a / 100.0);
    painter.drawImage(0, 0, scaled);
    painter.end();
    m_pictureLabel->setPixmap(QPixmap::fromImage(canvas));
}

bool TextEditSimple::filePlay()
{
    // The player is shown and sized to the area before the file starts; the result is true in
    // every case.
    m_video->show();
    m_video->PlaySetSize(m_areaWidth, m_areaHeight);
    m_video->PlayFile(m_videoPath);
    qDebug().noquote() << "Chemin fichier video: " + m_videoPath;
    return true;
}

QString TextEditSimple::LoadTXT(QString titre)
{
    bool ok = false;
    // An entry with no text file gives an empty name, which skips the read and leaves ok false;
    // the call then logs an error and returns an empty string.
    const QString file = TextPosterNames::textFileOfEntry(titre);
    const QString text = file.isEmpty() ? QString() : TextPosterWriter::readText(m_workFolder + file, &ok);
    if (ok)
        qDebug().noquote() << " [ui] " + text;
    else
        qDebug().noquote() << "qERROR: " + titre + " read\n";
    return text;
}

bool TextEditSimple::load(const QString &f)
{
    return TextLayer::load(m_textEdit, f);
}

void TextEditSimple::fileOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Ouvrir un fichier..."), QString(),
                                                      tr("Fichier Multimedia (*.png *.jpg *.mp4);;All Files (*)"));
    // Only the file name is kept, e.g. "/media/clip.mp4" stores "clip.mp4"; slotGetString stores a
    // full path instead.
    if (!path.isEmpty())
        m_videoPath = path.section(QLatin1Char('/'), -1);
}

QString TextEditSimple::quitQuestion()
{
    // Leaving drops the edits: the next opening reads the poster as saved.
    return tr("Etes-vous sûrs de vouloir quitter?") + QLatin1Char('\n')
        + tr("(✓: l'éditeur se ferme et les modifications non enregistrées sont perdues; l'affiche garde sa "
             "dernière version enregistrée. ✗: vous restez dans l'éditeur avec vos modifications.)");
}

void TextEditSimple::slotQuitter()
{
    // With nothing changed, the page is left without asking.
    if (!m_modified) {
        leave();
        return;
    }
    auto *question = new ClassBox(quitQuestion(), ClassBox::Question, m_pageWidth, m_pageHeight, this);
    question->exec();
    // A result of 0 from the box counts as ✓; any other answer keeps the editor open with its
    // edits and m_modified still set.
    const bool ok = question->text() == 0;
    delete question;
    if (ok) {
        m_video->stop();
        emit signalButton(0);
    }
}

void TextEditSimple::leave()
{
    m_video->stop();
    setFocus();
    emit signalButton(0);
}

void TextEditSimple::SlotTxtChange()
{
    setModified();
}

void TextEditSimple::closeEvent(QCloseEvent *event)
{
    // Window close requests are refused; the page is left by emitting signalButton(0) instead.
    event->ignore();
}

void TextEditSimple::showError(const QString &text)
{
    // exec blocks until the box is dismissed, after which the box is deleted.
    auto *box = new ClassBox(text, ClassBox::Error, m_pageWidth, m_pageHeight, this);
    box->exec();
    delete box;
}

void TextEditSimple::slotClavier()
{
    // The name before editing is kept so fileSave can report which picture the new one replaces.
    m_previousName = m_currentName;
    auto *keyboard = new ClassClavier(m_pageWidth, m_pageHeight, nullptr, 1);
    keyboard->setWindowFlags(Qt::FramelessWindowHint);
    keyboard->setTextClavier(tr("Entrer le nom du fichier:"), TextPosterNames::offeredName(m_currentName),
                             TextPosterNames::maxNameBytes());
    keyboard->exec();
    // Escape or ESC means "do not save", not "save under the offered name".
    const bool cancelled = keyboard->isCancelled();
    // The cancel state and the cleaned text are both read before the keyboard is deleted.
    const QString name = TextPosterNames::cleanName(keyboard->text());
    delete keyboard;
    if (cancelled)
        return;
    // Checks run in order (cancel, empty, too long), and each one stops without changing
    // m_currentName.
    if (name.isEmpty()) {
        showError(tr("Le nom du fichier est vide: le texte n'a pas été sauvegardé."));
        return;
    }
    // Accents take two bytes: the keyboard's limit counts characters.
    if (name.toUtf8().size() > TextPosterNames::maxNameBytes()) {
        showError(tr("Le nom du fichier est trop long: le texte n'a pas été sauvegardé."));
        return;
    }
    m_currentName = name;
    fileSave();
}

QImage TextEditSimple::renderTextLayer() const
{
    // The grab rectangle is the poster area less one pixel on each side.
    const QSize target = PosterArea::isPortrait(m_rotation) ? QSize(1080, 1920) : QSize(1920, 1080);
    // Portrait rotations give a 1080x1920 layer, others 1920x1080. With a 1600x900 area, the grab
    // rectangle starts at (1,1) and is 1598x898.
    QImage layer(target, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    TextLayer::paint(layer, m_textEdit, m_textFrame, QRect(1, 1, m_areaWidth - 2, m_areaHeight - 2));
    return layer;
}

bool TextEditSimple::fileSave()
{
    // Quit is disabled and hidden while the save runs and comes back on either outcome.
    QAction *quit = m_formatBar->quitAction();
    quit->setEnabled(false);
    quit->setVisible(false);
    // With no text or no name, nothing is written or emitted, yet the page still counts as saved
    // and is left.
    if (!m_textEdit->toPlainText().isEmpty() && !m_currentName.isEmpty()) {
        m_snapshot = renderTextLayer();
        const QString stem = m_currentName + TextPosterNames::stampSuffix(QTime::currentTime());
        qDebug().noquote() << "Chemin du fichier TEXTE: " + m_workFolder + TextPosterNames::pictureEntry(stem);
        TextPosterWriter writer(m_workFolder);
        if (!writer.write(stem, m_snapshot, m_textEdit->toHtml())) {
            quit->setEnabled(true);
            quit->setVisible(true);
            showError(writer.error());
            return false;
        }
        // m_previousName and the new name let replacedPicture report the picture being replaced,
        // or an empty name.
        emit signalNewImageTexte(TextPosterNames::replacedPicture(m_previousName, m_currentName, stem),
                                 TextPosterNames::pictureEntry(stem));
    }
    // After a write, m_modified is cleared before slotQuitter, which therefore leaves without
    // asking.
    m_modified = false;
    quit->setEnabled(true);
    quit->setVisible(true);
    slotQuitter();
    return true;
}

void TextEditSimple::SaveTXT(QString titre, QString text)
{
    // A failed write is only logged; the caller gets no result.
    if (!TextPosterWriter(m_workFolder).writeText(titre, text))
        qDebug().noquote() << "qERROR: " + m_workFolder + "TEXT/" + " write\n";
}

void TextEditSimple::RemoveTXT(QString titre)
{
    TextPosterWriter(m_workFolder, QStringLiteral("DATA/")).remove(titre);
}

QString TextEditSimple::CalculChecksum(QString path)
{
    return ::CalculChecksum(path);
}

void TextEditSimple::slotSupprimerFichier()
{
    // The deletion request uses the current name without a time stamp; the page is then left, with
    // a question first if there are unsaved edits.
    emit signalSupprImageTexte(m_currentName + QStringLiteral(".png"));
    slotQuitter();
}

// These slots forward to the bar, which emits edited only for the user's own format changes.
void TextEditSimple::textBold() { m_formatBar->textBold(); }
void TextEditSimple::textSize(const QString &p) { m_formatBar->textSize(p); }
void TextEditSimple::currentCharFormatChanged(const QTextCharFormat &format)
{
    m_formatBar->currentCharFormatChanged(format);
}
void TextEditSimple::cursorPositionChanged() { m_formatBar->cursorPositionChanged(); }
