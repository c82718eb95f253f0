/*
 * Builds a one-poster editor in which a frame the size of the poster area stacks a video preview,
 * a picture label and a transparent rich-text edit in one grid cell, under a format bar and above
 * text, date and time bars. slotGetString loads a poster from a list of strings: it refills the
 * media lists from the work folder and sets each control, and control changes set m_modified.
 * fileSave checks the date and time windows and, when a picture is needed, grabs the frame, scales
 * it to 1920x1080 or 1080x1920, paints the text over it and writes it through TextPosterWriter. It
 * then emits the description as SetString. slotResize recomputes the poster area from size and
 * rotation and refits the frame and picture, and closing the window is refused so that
 * slotQuitter, which hides the widget, is the way out.
 */
#include "TextEdit.h"

#include "AppGlobals.h"
#include "Checksum.h"
#include "ClassBox.h"
#include "PosterArea.h"
#include "SlideDescription.h"
#include "TextFormatBar.h"
#include "TextLayer.h"
#include "TextPosterWriter.h"
#include "classVersion.h"
#include "qmlvideoplayer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolBar>

namespace {

// Grey bars and boxes with black text, black window-bar text, green start and red end labels over
// half-transparent black, and white text on a fully transparent background for the poster text and
// number.
const char *const kGrey = "color:rgba(0,0,0,100%);background-color:rgba(157,157,155,100%);";
const char *const kBlack = "color:rgba(0,0,0,100%);";
const char *const kGreen = "color:rgba(0,255,0,100%);background-color:rgba(0,0,0,50%);";
const char *const kRed = "color:rgba(255,0,0,100%);background-color:rgba(0,0,0,50%);";
const char *const kTextStyle = "color:rgba(255,255,255,100%);background-color:rgba(0,0,0,0%);";
// Each picture list item keeps the folder its file is in.
const int kFolderRole = Qt::UserRole;

// The point size is base scaled by FontRatio, clamped to at least 1 so a small ratio never gives a
// zero size: with a ratio of 0.05, base 13 gives int(0.65) = 0, which becomes 1.
QFont avenir(int base, int weight)
{
    return QFont(QStringLiteral("Avenir"), qMax(1, int(FontRatio * base)), weight);
}

// Window bars can move between top and bottom but never float.
QToolBar *makeWindowBar(const QString &title, QWidget *parent)
{
    auto *bar = new QToolBar(title, parent);
    bar->setStyleSheet(QLatin1String(kBlack));
    bar->setMovable(true);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    return bar;
}

// The label has no parent until a bar's addWidget takes it.
QLabel *makeLabel(const QString &text, const char *style, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QLatin1String(style));
    label->setFont(font);
    return label;
}

// The start and end edits of a window (dates or times) added to its bar,
// each after its label.
template <typename Edit>
void addWindowEdits(QToolBar *bar, const QStringList &labels, const QString &format, const QFont &labelFont,
                    const QFont &editFont, Edit **start, Edit **end)
{
    *start = new Edit;
    *end = new Edit;
    // value() gives an empty string when fewer than two labels are passed, so a short list yields
    // blank labels instead of an out-of-range access.
    bar->addWidget(makeLabel(labels.value(0), kGreen, labelFont));
    bar->addWidget(*start);
    bar->addWidget(makeLabel(labels.value(1), kRed, labelFont));
    bar->addWidget(*end);
    for (Edit *edit : {*start, *end}) {
        edit->setDisplayFormat(format);
        edit->setFont(editFont);
        edit->setCalendarPopup(true);
    }
}

} // namespace

// Order matters here: the poster area must be known before buildFrame fixes the frame size,
// m_textEdit must exist before setupTextActions hands it to TextFormatBar, and buildFrame needs
// the bars already built to place them and to sync alignment.
TextEdit::TextEdit(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(1024, 720);
    m_mainIconSize = 30;
    m_secondIconSize = 30;
    m_workFolder = ApplicationPath;
    // The default 1024 by 720 size and rotation 0 are used until slotResize gives the real ones.
    const PosterArea area = PosterArea::fitUnbounded(m_width, m_height, m_rotation);
    m_areaWidth = area.width;
    m_areaHeight = area.height;

    m_background = new QLabel(this);
    m_background->setScaledContents(true);
    // The background image is stretched to the label by setScaledContents until slotResize scales
    // it to the exact size.
    m_background->setPixmap(QPixmap(classVersion().BackgroundColor()));
    // Parentless here; the frame's grid layout reparents it in buildFrame.
    m_textEdit = new QTextEdit;
    setupTextActions();
    buildFrame();
}

TextEdit::~TextEdit() = default;

// These actions have no slot; they serve as icon captions in front of each control group.
QAction *TextEdit::addCaption(QToolBar *bar, const QString &icon, const QString &text)
{
    QAction *a = bar->addAction(QIcon(QStringLiteral(":/images/Editer/") + icon), text);
    a->setEnabled(true);
    return a;
}

// Files only, sorted by name ignoring case, and each item stores folder as its Qt::UserRole data,
// which pictureFolder reads back. It appends without clearing, and a missing folder adds nothing.
void TextEdit::fillMediaList(QComboBox *list, const QString &folder, const QStringList &filters)
{
    const QStringList names = QDir(m_workFolder + folder)
                                  .entryList(filters, QDir::Files | QDir::NoDotAndDotDot,
                                             QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names)
        list->addItem(name, folder);
}

// The empty first item means no file and is selected at start. The callers connect
// currentTextChanged only after this returns, so this selection fires no editor slot.
QComboBox *TextEdit::addMediaList(const QString &name, const QString &folder, const QStringList &filters)
{
    auto *list = new QComboBox(this);
    list->setObjectName(name);
    list->setEditable(false);
    list->setStyleSheet(QLatin1String(kGrey));
    list->setFont(avenir(13, 75));
    list->addItem(QString(), folder);
    fillMediaList(list, folder, filters);
    list->setCurrentIndex(0);
    return list;
}

void TextEdit::setupTextActions()
{
    const QFont small = avenir(13, 75);
    m_formatBar = new QToolBar(this);
    m_formatBar->setWindowTitle(tr("Format Actions"));
    m_formatBar->setStyleSheet(QLatin1String(kGrey));
    m_formatBar->setIconSize(QSize(m_mainIconSize, m_mainIconSize));
    m_formatBar->setMovable(true);
    m_formatBar->setFloatable(true);
    m_formatBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);

    m_actionImages = addCaption(m_formatBar, QStringLiteral("BackPicture.png"), tr("&Images"));
    m_comboPicture = addMediaList(QStringLiteral("comboPicture"), QStringLiteral("IMAGE/"),
                                  {QStringLiteral("*.png"), QStringLiteral("*.jpg")});
    m_formatBar->addWidget(m_comboPicture);
    connect(m_comboPicture, &QComboBox::currentTextChanged, this, &TextEdit::PictureFontText);
    // The opacity box starts disabled at 100 percent; PictureFontText enables it once a picture is
    // chosen.
    m_opacityBox = new QSpinBox(this);
    m_opacityBox->setRange(0, 100);
    m_opacityBox->setValue(100);
    m_opacityBox->setEnabled(false);
    m_opacityBox->setStyleSheet(QLatin1String(kGrey));
    m_opacityBox->setFont(small);
    m_formatBar->addWidget(m_opacityBox);
    // QOverload picks the int form of valueChanged among its overloads.
    connect(m_opacityBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &TextEdit::PictureOpacity);
    m_formatBar->addWidget(makeLabel(QStringLiteral("%"), kGrey, small));
    m_formatBar->addSeparator();

    m_actionVideos = addCaption(m_formatBar, QStringLiteral("BackVideo.png"), tr("&Vidéos"));
    m_comboVideo = addMediaList(QStringLiteral("comboVideo"), QStringLiteral("VIDEO/"),
                                {QStringLiteral("*.mp4"), QStringLiteral("*.wmv")});
    m_formatBar->addWidget(m_comboVideo);
    connect(m_comboVideo, &QComboBox::currentTextChanged, this, &TextEdit::VideoLoading);
    m_actionPlay = m_formatBar->addAction(QIcon(QStringLiteral(":/images/Editer/Play.png")), tr("&Play"), this,
                                          &TextEdit::filePlay);
    m_formatBar->addSeparator();

    m_actionTemps = addCaption(m_formatBar, QStringLiteral("Chrono.png"), tr("&Temps diffusion(s)"));
    m_timeBox = new QSpinBox(this);
    // The display time in seconds, 0 to 999; textHeure also uses it as the default length of a new
    // time window.
    m_timeBox->setRange(0, 999);
    m_timeBox->setStyleSheet(QLatin1String(kGrey));
    m_timeBox->setFont(small);
    m_formatBar->addWidget(m_timeBox);
    m_formatBar->addWidget(makeLabel(QStringLiteral("S"), kGrey, small));
    m_formatBar->addSeparator();

    // Each toggle takes its icon from the theme by name, falling back to the bundled resource
    // image.
    auto checkable = [this](const QString &theme, const QString &resource, const QString &text) {
        QAction *a = m_formatBar->addAction(
            QIcon::fromTheme(theme, QIcon(QStringLiteral(":/images/Editer/") + resource)), text);
        a->setCheckable(true);
        return a;
    };
    m_actionText = checkable(QStringLiteral("Ajouter-text"), QStringLiteral("text.png"), tr("&Ajouter du texte"));
    connect(m_actionText, &QAction::triggered, this, &TextEdit::textActivation);
    m_actionHeure = checkable(QStringLiteral("Heure"), QStringLiteral("Heure.png"), tr("&Heure"));
    connect(m_actionHeure, &QAction::triggered, this, &TextEdit::textHeure);
    m_actionCalendrier = checkable(QStringLiteral("Calendrier"), QStringLiteral("calendrier.png"), tr("&Calendrier"));
    connect(m_actionCalendrier, &QAction::triggered, this, &TextEdit::textCalendrier);
    m_actionSave = m_formatBar->addAction(QIcon(QStringLiteral(":/images/Editer/Sauvegarder.png")),
                                          tr("&Sauvegarder"), this, &TextEdit::fileSave);
    m_actionQuit = m_formatBar->addAction(QIcon(QStringLiteral(":/images/Editer/Fermer.png")), tr("&Quitter"), this,
                                          &TextEdit::slotQuitter);

    // Reads the SLIDENAMEVIDEO entry through m_param from DATA/PLAYER.orvex under the work folder.
    m_videoName = m_param.getParamCrypt(m_workFolder + QStringLiteral("DATA/PLAYER.orvex"),
                                        QStringLiteral("SLIDENAMEVIDEO"), 0);
    // Both labels stay hidden and serve as string holders: m_videoPathLabel keeps the full video
    // path that filePlay plays, and m_secondLabel keeps field 1 of a loaded description.
    m_videoPathLabel = new QLabel(m_videoName, this);
    m_videoPathLabel->hide();
    m_secondLabel = new QLabel(m_videoName, this);
    m_secondLabel->hide();

    m_textBar = new TextFormatBar(m_textEdit, this, TextFormatBar::Options::sibling());
    m_textBar->setOrientation(Qt::Vertical);
    m_textBar->setMovable(true);
    m_textBar->setFloatable(false);
    m_textBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    // Any formatting change made from the text bar marks the poster modified.
    connect(m_textBar, &TextFormatBar::touched, this, &TextEdit::setModified);

    const QFont labelFont = avenir(10, 75);
    // The date bar uses dd/MM/yyyy and the time bar hh:mm:ss; both stay hidden until their actions
    // are checked.
    m_dateBar = makeWindowBar(tr("Calendrier"), this);
    addWindowEdits(m_dateBar, {tr("Date de départ:"), tr("  Date de fin:")}, QStringLiteral("dd/MM/yyyy"), labelFont,
                   small, &m_startDate, &m_endDate);
    m_timeBar = makeWindowBar(tr("Calendrier"), this);
    addWindowEdits(m_timeBar, {tr("Heure de départ:"), tr("  Heure de fin:")}, QStringLiteral("hh:mm:ss"), labelFont,
                   small, &m_startTime, &m_endTime);
    m_dateBar->hide();
    m_timeBar->hide();
}

void TextEdit::buildFrame()
{
    m_frame = new QFrame;
    m_frame->setFrameShape(QFrame::NoFrame);
    // The frame is transparent so the video and picture behind the text show through, and the grab
    // in fileSave sees them.
    m_frame->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0%); color:transparent;"));
    m_frame->setAutoFillBackground(false);
    m_textEdit->setStyleSheet(QLatin1String(kTextStyle));
    QFont font(QStringLiteral("Avenir"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(20);
    m_textEdit->setFont(font);
    m_textEdit->setFocus();
    m_numberLabel = new QLabel(this);
    m_numberLabel->setStyleSheet(QLatin1String(kTextStyle));
    m_numberLabel->setFont(avenir(15, 75));
    m_numberLabel->hide();

    // One preview on every platform, so that every step drives a real one.
    m_video = new qmlvideoplayer(this);
    // The player stays hidden until VideoLoading gets a non-empty name.
    m_video->hide();
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);

    connect(m_textEdit, &QTextEdit::currentCharFormatChanged, this, &TextEdit::currentCharFormatChanged);
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, &TextEdit::cursorPositionChanged);
    // Every cursor move, with or without typing, marks the poster modified through SlotTxtChange.
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, &TextEdit::SlotTxtChange);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TextEdit::clipboardDataChanged);
    // Sets the text bar's alignment controls to match the editor's starting alignment.
    alignmentChanged(m_textEdit->alignment());

    auto *frameGrid = new QGridLayout(m_frame);
    frameGrid->setContentsMargins(0, 0, 0, 0);
    frameGrid->setSpacing(0);
    // All three widgets share cell 0,0 so they overlap; the video and picture are centred, while
    // the text edit, given no alignment, fills the whole cell.
    frameGrid->addWidget(m_video, 0, 0, Qt::AlignCenter);
    frameGrid->addWidget(m_pictureLabel, 0, 0, Qt::AlignCenter);
    frameGrid->addWidget(m_textEdit, 0, 0);
    // The frame stands for the box's screen: the grab is taken over it.
    m_frame->setFixedSize(m_areaWidth, m_areaHeight);

    // The format bar spans the top and the frame spans rows 1 to 3, with the text bar bottom-left
    // in row 2 over the frame. The date bar sits bottom-left and the time bar bottom-right in row
    // 3, and stretches of 1, 10, 10, 1 give the middle rows most of the height.
    auto *grid = new QGridLayout(m_background);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_formatBar, 0, 0, 1, 2, Qt::AlignHCenter | Qt::AlignTop);
    grid->addWidget(m_frame, 1, 0, 3, 2, Qt::AlignCenter);
    grid->addWidget(m_textBar, 2, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_dateBar, 3, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_timeBar, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 10);
    grid->setRowStretch(2, 10);
    grid->setRowStretch(3, 1);

    auto *pageLayout = new QGridLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(m_background, 0, 0);
}

// Stores the new size, scales the background to exactly w by h ignoring aspect, then recomputes
// the poster area and refits the frame. The picture is redrawn for the new area, and
// textActivation reapplies text visibility and icon sizes. The video takes the new area on its
// next filePlay.
void TextEdit::slotResize(int w, int h, int rotation)
{
    m_width = w;
    m_height = h;
    setMinimumSize(w, h);
    m_background->setPixmap(QPixmap(classVersion().BackgroundColor())
                                .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_background->setMinimumSize(w, h);
    m_rotation = rotation;
    const PosterArea area = PosterArea::fitUnbounded(w, h, rotation);
    m_areaWidth = area.width;
    m_areaHeight = area.height;
    m_frame->setFixedSize(m_areaWidth, m_areaHeight);
    PictureFontText(m_comboPicture->currentText());
    textActivation();
}

// The text edit and its bar follow the Text toggle, and the secondary icon size drops to 0 when
// text is off, which shrinks the icons of the text, date and time bars.
void TextEdit::textActivation()
{
    const bool on = m_actionText->isChecked();
    m_textEdit->setVisible(on);
    m_textBar->setVisible(on);
    m_secondIconSize = on ? 30 : 0;
    m_mainIconSize = 30;
    Resize();
}

void TextEdit::Resize()
{
    m_formatBar->setIconSize(QSize(m_mainIconSize, m_mainIconSize));
    // The cast gives the initializer list a single element type, so the text bar can be iterated
    // with the two plain bars.
    for (QToolBar *bar : {static_cast<QToolBar *>(m_textBar), m_dateBar, m_timeBar})
        bar->setIconSize(QSize(m_secondIconSize, m_secondIconSize));
    PictureFontText(m_comboPicture->currentText());
}

// Returns the folder stored on the selected picture item. It falls back to IMAGE/ when no item is
// selected, as after clear() (index -1), or when the item's data is empty; items added by
// SlotUpdateListPicture give TEXT/.
QString TextEdit::pictureFolder() const
{
    const int index = m_comboPicture->currentIndex();
    const QString folder = index >= 0 ? m_comboPicture->itemData(index, kFolderRole).toString() : QString();
    return folder.isEmpty() ? QStringLiteral("IMAGE/") : folder;
}

// A null image, from a missing or empty path, clears the label. Otherwise the picture is fitted
// with aspect kept and then measured: area 1000x560 and a 2000x500 file give 1000x250, ratio 4.0 >
// 1.5, so it is stretched to 1000x560. Under the portrait rule in a portrait rotation, a ratio
// below 0.6 stretches instead.
void TextEdit::showPicture(int opacity, bool portraitRule)
{
    const QSize area(m_areaWidth, m_areaHeight);
    QImage picture(m_picturePath);
    if (picture.isNull()) {
        m_pictureLabel->setPixmap(QPixmap());
        return;
    }
    picture = picture.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // qMax(1, ...) keeps the division defined when a very flat picture scales to zero height.
    const double ratio = double(picture.width()) / qMax(1, picture.height());
    const bool stretch = portraitRule && PosterArea::isPortrait(m_rotation) ? ratio < 0.6 : ratio > 1.5;
    if (stretch)
        picture = QImage(m_picturePath).scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(picture.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Opacity is applied by painting onto a transparent canvas: 40 percent gives a painter opacity
    // of 0.4.
    painter.setOpacity(opacity / 100.0);
    painter.drawImage(0, 0, picture);
    painter.end();
    m_pictureLabel->setPixmap(QPixmap::fromImage(canvas));
}

// The empty first item hides the picture and resets opacity to 100, with signals blocked so
// PictureOpacity neither runs nor marks the poster modified. Any other name builds the path as
// work folder plus the item's folder plus the name and draws it at the box's displayed value.
void TextEdit::PictureFontText(QString name)
{
    if (name.isEmpty()) {
        m_pictureLabel->hide();
        const QSignalBlocker blocker(m_opacityBox);
        m_opacityBox->setEnabled(false);
        m_opacityBox->setValue(100);
        return;
    }
    m_opacityBox->setEnabled(true);
    m_pictureLabel->show();
    m_picturePath = m_workFolder + pictureFolder() + name;
    showPicture(m_opacityBox->text().toInt(), true);
}

// Values below 10 are ignored: the box shows them but the picture keeps its last opacity and
// m_modified is untouched. Redraws here use the landscape rule only, so in portrait a ratio above
// 1.5 stretches.
void TextEdit::PictureOpacity(int value)
{
    if (value < 10)
        return;
    setModified();
    showPicture(value, false);
}

// Any change, even clearing the list, marks the poster modified. An empty name stops and hides the
// player and disables Play; any other name is stored as a full path in the hidden label and played
// at once.
void TextEdit::VideoLoading(QString name)
{
    setModified();
    m_videoPathLabel->setText(m_workFolder + QStringLiteral("VIDEO/") + name);
    if (!name.isEmpty()) {
        m_actionPlay->setEnabled(true);
        m_video->show();
        filePlay();
    } else {
        m_actionPlay->setEnabled(false);
        m_video->stop();
        m_video->hide();
    }
}

// The player is sized to the current poster area before each play, so a resize takes effect on the
// next call. Returns true in every case.
bool TextEdit::filePlay()
{
    m_video->PlaySetSize(m_areaWidth, m_areaHeight);
    m_video->PlayFile(m_videoPathLabel->text());
    qDebug().noquote() << "Chemin fichier video: " + m_videoPathLabel->text();
    return true;
}

// With nothing loaded for the window (m_dateFresh), turning it on proposes today to tomorrow.
// Turning it off only hides the bar and keeps the dates.
void TextEdit::textCalendrier()
{
    if (m_actionCalendrier->isChecked()) {
        m_dateBar->show();
        if (m_dateFresh) {
            m_startDate->setDate(QDate::currentDate());
            m_endDate->setDate(QDate::currentDate().addDays(1));
        }
    } else {
        m_dateBar->hide();
    }
}

void TextEdit::textHeure()
{
    if (m_actionHeure->isChecked()) {
        m_timeBar->show();
        if (m_timeFresh) {
            const QTime now = QTime::currentTime();
            // Rebuilding the time from hour, minute and second drops milliseconds. The end is
            // start plus the display time and wraps past midnight: 23:59:50 plus 20 s gives
            // 00:00:10.
            const QTime start(now.hour(), now.minute(), now.second());
            m_startTime->setTime(start);
            m_endTime->setTime(start.addSecs(m_timeBox->value()));
        }
    } else {
        m_timeBar->hide();
    }
}

// Fields by index are: 0 number, 1 kept label, 2 display time like "15s", 3 picture, 4 video, 5
// text flag, 6 opacity, 7 start date, 8 start time, 9 end date, 10 end time. Only fields present
// are applied, and a shorter list leaves later controls as they were.
void TextEdit::slotGetString(QStringList ListInfoSlide)
{
    for (QComboBox *list : {m_comboPicture, m_comboVideo}) {
        const QString folder = list == m_comboPicture ? QStringLiteral("IMAGE/") : QStringLiteral("VIDEO/");
        list->clear();
        list->addItem(QString(), folder);
    }
    // Reset after the clears, because clearing the video list fires VideoLoading with an empty
    // name, which marks the poster modified.
    m_modified = false;
    fillMediaList(m_comboPicture, QStringLiteral("IMAGE/"), {QStringLiteral("*.png"), QStringLiteral("*.jpg")});
    fillMediaList(m_comboVideo, QStringLiteral("VIDEO/"), {QStringLiteral("*.mp4"), QStringLiteral("*.wmv")});

    const QStringList &list = ListInfoSlide;
    const int n = list.size();
    if (n > 0)
        m_numberLabel->setText(QStringLiteral("N°") + list.at(0));
    if (n > 1)
        m_secondLabel->setText(list.at(1));
    if (n > 2)
        m_timeBox->setValue(QString(list.at(2)).remove(QLatin1Char('s')).toInt());
    // On a non-editable combo box setCurrentText selects a matching item, and a name not in the
    // folder leaves the blank item selected.
    if (n > 3)
        m_comboPicture->setCurrentText(QString(list.at(3)).remove(QStringLiteral("IMAGE/")));
    if (n > 4) {
        const QString name = QString(list.at(4)).remove(QStringLiteral("VIDEO/"));
        m_comboVideo->setCurrentText(name);
        m_videoPathLabel->setText(m_workFolder + QStringLiteral("VIDEO/") + name);
        if (!name.isEmpty())
            filePlay();
    }
    if (n > 5) {
        if (!list.at(5).isEmpty()) {
            m_textEdit->setText(LoadTXT(SlideDescription::slideStem(m_numberLabel->text())));
            // setChecked does not emit triggered, so textActivation is called explicitly below;
            // the same holds for the date and time toggles.
            m_actionText->setChecked(true);
        } else {
            m_textEdit->clear();
            m_actionText->setChecked(false);
        }
        textActivation();
    }
    if (n > 6)
        m_opacityBox->setValue(list.at(6).toInt());
    // A value counts as given unless it is empty or "NULL". A given value checks the toggle and
    // clears the fresh flag, so textCalendrier or textHeure keeps the loaded value instead of
    // proposing today or now; "NULL" leaves the toggle off and the edits unchanged.
    auto window = [](const QString &value, bool &fresh, QAction *action) {
        const bool given = !value.isEmpty() && value != QLatin1String("NULL");
        fresh = !given;
        action->setChecked(given);
    };
    if (n > 7) {
        window(list.at(7), m_dateFresh, m_actionCalendrier);
        textCalendrier();
        const QDate date = QDate::fromString(list.at(7), QStringLiteral("dd/MM/yyyy"));
        if (date.isValid())
            m_startDate->setDate(date);
    }
    if (n > 8) {
        window(list.at(8), m_timeFresh, m_actionHeure);
        textHeure();
        const QTime time = QTime::fromString(list.at(8), QStringLiteral("hh:mm:ss"));
        if (time.isValid())
            m_startTime->setTime(time);
    }
    if (n > 9) {
        const QDate date = QDate::fromString(list.at(9), QStringLiteral("dd/MM/yyyy"));
        if (date.isValid())
            m_endDate->setDate(date);
    }
    if (n > 10) {
        const QTime time = QTime::fromString(list.at(10), QStringLiteral("hh:mm:ss"));
        if (time.isValid())
            m_endTime->setTime(time);
    }
}

// Appends the TEXT/ folder's pictures without clearing, each carrying TEXT/ so pictureFolder and
// the save path use that folder, then selects the blank item.
void TextEdit::SlotUpdateListPicture()
{
    fillMediaList(m_comboPicture, QStringLiteral("TEXT/"), {QStringLiteral("*.png"), QStringLiteral("*.jpg")});
    m_comboPicture->setCurrentIndex(0);
}

// A cancelled dialog returns an empty path and changes nothing; otherwise the label keeps only the
// file name and m_videoName the full path, and nothing is played.
void TextEdit::fileOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Ouvrir un fichier..."), QString(),
                                                      tr("Fichier Multimedia (*.png *.jpg *.mp4);;All Files (*)"));
    if (path.isEmpty())
        return;
    m_videoPathLabel->setText(path.section(QLatin1Char('/'), -1));
    m_videoName = path;
}

// Undoes the hiding done by fileSave: each bar returns according to its toggle, and Quit comes
// back.
void TextEdit::restoreBars()
{
    m_textBar->setVisible(m_actionText->isChecked());
    m_dateBar->setVisible(m_actionCalendrier->isChecked());
    m_timeBar->setVisible(m_actionHeure->isChecked());
    m_actionQuit->setEnabled(true);
    m_actionQuit->setVisible(true);
}

// Every exit, through stop or at the end, goes through restoreBars.
bool TextEdit::fileSave()
{
    m_actionQuit->setEnabled(false);
    m_actionQuit->setVisible(false);
    if (m_actionText->isChecked())
        m_textBar->hide();
    if (m_actionCalendrier->isChecked())
        m_dateBar->hide();
    if (m_actionHeure->isChecked())
        m_timeBar->hide();

    // Shows a modal error sized to the widget, deletes it, restores the bars and returns false, so
    // each check can return stop(...) directly.
    auto stop = [this](const QString &message) {
        auto *box = new ClassBox(message, ClassBox::Error, width(), height(), this);
        box->exec();
        delete box;
        restoreBars();
        return false;
    };
    SlideDescription slide;
    // The time window is checked before the date window, and the first error ends the save without
    // emitting anything. The stored values are the edits' display text, such as "08:30:00".
    if (m_actionHeure->isChecked()) {
        const QString error = SlideDescription::timeWindowError(m_startTime->time(), m_endTime->time());
        if (!error.isEmpty())
            return stop(error);
        slide.startTime = m_startTime->text();
        slide.endTime = m_endTime->text();
    }
    if (m_actionCalendrier->isChecked()) {
        const QString error = SlideDescription::dateWindowError(m_startDate->date(), m_endDate->date());
        if (!error.isEmpty())
            return stop(error);
        slide.startDate = m_startDate->text();
        slide.endDate = m_endDate->text();
    }

    slide.displayTime = m_timeBox->value();
    slide.opacity = m_opacityBox->value();
    slide.videoName = m_comboVideo->currentText();
    // A checksum is computed only for a chosen file; an empty name leaves it empty.
    m_videoChecksum = slide.videoName.isEmpty()
                          ? QString()
                          : CalculChecksum(m_workFolder + QStringLiteral("VIDEO/") + slide.videoName);
    slide.videoChecksum = m_videoChecksum;
    slide.pictureName = m_comboPicture->currentText();
    slide.pictureFolder = pictureFolder();
    m_pictureChecksum = slide.pictureName.isEmpty() ? QString()
                                                    : CalculChecksum(m_workFolder + slide.pictureFolder + slide.pictureName);
    slide.pictureChecksum = m_pictureChecksum;

    const QString stem = SlideDescription::slideStem(m_numberLabel->text());
    const bool textShown = m_actionText->isChecked();
    const bool opaque = m_opacityBox->text() == QLatin1String("100");
    // A picture is needed when text is on or opacity is below 100; with text off and the box at
    // "100" no picture is made and the stem's saved files are removed.
    bool makePicture = !(!textShown && opaque);
    if (makePicture) {
        // The background as shown, then the text drawn over it as laid out.
        m_textEdit->hide();
        m_poster = m_frame->grab();
        m_textEdit->setVisible(textShown);
        // Empty text over a fully opaque background adds nothing, so no file is written even with
        // text on.
        if (m_textEdit->toPlainText().isEmpty() && opaque)
            makePicture = false;
    }
    if (makePicture) {
        // The grab is stretched, ignoring aspect, to 1080x1920 in a portrait rotation and
        // 1920x1080 otherwise, in a premultiplied alpha format for the text painting.
        const QSize target = PosterArea::isPortrait(m_rotation) ? QSize(1080, 1920) : QSize(1920, 1080);
        QImage picture = m_poster.toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                             .scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (textShown)
            TextLayer::paint(picture, m_textEdit, m_frame, m_frame->rect());
        TextPosterWriter writer(m_workFolder, QStringLiteral("DATA/"));
        // The picture and the editor's HTML are written under DATA/ with the slide's stem; a
        // failure shows the writer's message and emits nothing.
        if (!writer.write(stem, picture, m_textEdit->toHtml()))
            return stop(writer.error());
        m_textPictureChecksum = CalculChecksum(m_workFolder + writer.pictureFile(stem));
        slide.textPicture = writer.pictureFile(stem);
        slide.textPictureChecksum = m_textPictureChecksum;
    } else {
        // Without a picture the slide's text fields stay empty, and the stale files and checksum
        // are dropped.
        RemoveTXT(stem);
        m_textPictureChecksum.clear();
    }
    emit SetString(slide.toList());
    // Cleared only after a successful emit, so a failed save still asks before quitting.
    m_modified = false;
    restoreBars();
    return true;
}

void TextEdit::SaveTXT(QString titre, QString text)
{
    // A write failure is only logged.
    if (!TextPosterWriter(m_workFolder, QStringLiteral("DATA/")).writeText(titre, text))
        qDebug().noquote() << "qERROR: " + m_workFolder + "DATA/" + " write\n";
}

QString TextEdit::LoadTXT(QString titre)
{
    bool ok = false;
    // Reads DATA/<titre>.txt under the work folder and returns what readText gives whether or not
    // it succeeded; the result only chooses the log line.
    const QString text = TextPosterWriter::readText(m_workFolder + QStringLiteral("DATA/") + titre + ".txt", &ok);
    if (ok)
        qDebug().noquote() << " [ui] " + text;
    else
        qDebug().noquote() << "qERROR: " + titre + " read\n";
    return text;
}

void TextEdit::RemoveTXT(QString titre)
{
    TextPosterWriter(m_workFolder, QStringLiteral("DATA/")).remove(titre);
}

QString TextEdit::CalculChecksum(QString path)
{
    // The leading :: calls the free function of the same name rather than recursing into this
    // member.
    return ::CalculChecksum(path);
}

bool TextEdit::load(const QString &f)
{
    return TextLayer::load(m_textEdit, f);
}

QString TextEdit::quitQuestion()
{
    // Leaving drops the edits: the next opening reads the poster as saved.
    return tr("Etes vous sur de vouloir quitter?") + QLatin1Char('\n')
        + tr("(✓: l'éditeur se ferme et les modifications non enregistrées sont perdues; l'affiche garde sa "
             "dernière version enregistrée. ✗: vous restez dans l'éditeur avec vos modifications.)");
}

// The question is asked only when there are unsaved edits, and leaving goes ahead only when the
// box's text() is 0. Leaving stops the video and hides the widget without destroying it, and the
// next slotGetString reloads every control.
void TextEdit::slotQuitter()
{
    if (m_modified) {
        auto *question = new ClassBox(quitQuestion(), ClassBox::Question, m_width, m_height, this);
        question->exec();
        const bool ok = question->text() == 0;
        delete question;
        if (!ok)
            return;
    }
    setFocus();
    m_video->stop();
    hide();
}

// The window's close button does nothing; slotQuitter is the way to leave.
void TextEdit::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TextEdit::SlotTxtChange()
{
    setModified();
}

// These slots forward to the TextFormatBar, which acts on m_textEdit.
void TextEdit::textBold() { m_textBar->textBold(); }
void TextEdit::textUnderline() { m_textBar->textUnderline(); }
void TextEdit::textItalic() { m_textBar->textItalic(); }
void TextEdit::textFamily(QString f) { m_textBar->textFamily(f); }
void TextEdit::textSize(QString p) { m_textBar->textSize(p); }
void TextEdit::textStyle(int styleIndex) { m_textBar->textStyle(styleIndex); }
void TextEdit::textColor() { m_textBar->textColor(); }
void TextEdit::textAlign(QAction *a) { m_textBar->textAlign(a); }
void TextEdit::currentCharFormatChanged(QTextCharFormat format) { m_textBar->currentCharFormatChanged(format); }
void TextEdit::cursorPositionChanged() { m_textBar->cursorPositionChanged(); }
void TextEdit::mergeFormatOnWordOrSelection(const QTextCharFormat &format)
{
    m_textBar->mergeFormatOnWordOrSelection(format);
}
void TextEdit::fontChanged(const QFont &f) { m_textBar->fontChanged(f); }
void TextEdit::colorChanged(const QColor &c) { m_textBar->colorChanged(c); }
void TextEdit::alignmentChanged(Qt::Alignment a) { m_textBar->alignmentChanged(a); }
