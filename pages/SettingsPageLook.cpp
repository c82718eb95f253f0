/*
 * Builds the widgets and layouts that the settings pages share, so each page gets the same fonts,
 * background, buttons and dialogs. Fonts are scaled by FontRatio, and preview sizes are worked out
 * from the page's width. layOut stacks a page's parts on a background label: a top grid, then a
 * row with the back and validate buttons. A margin-free outer layout makes that background fill
 * the page. The entry dialogs and the error box run modally and are deleted before their answer is
 * returned, so callers never hold a dialog afterwards.
 */
#include "SettingsPageLook.h"

#include "AppGlobals.h"
#include "ClassBox.h"
#include "ClassClavier.h"
#include "NumCalendar.h"
#include "NumClavier.h"
#include "PosterSchedule.h"
#include "ScaledPicture.h"
#include "classVersion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The %1 and %2 placeholders take the red and green parts of the pressed and focused colour; the
// resting colour is the same dark tint for every button.
const char *const ButtonStyle =
    "QPushButton {border-radius: 2px;border-style: outset;border-width: 1px;border-color: white;"
    "background-color:rgba(32,41,49,80%);}QPushButton:pressed {background-color:rgba(%1,%2,0,80%);}"
    "QPushButton:focus{ background-color: rgba(%1,%2,0,30%)}";

// Makes a 35 by 35 icon button with the given object name; backButton passes 255, 0 for a red
// press colour and validateButton passes 0, 255 for a green one.
QPushButton *pageButton(const QString &icon, int red, int green, const char *name, const QString &tip)
{
    auto *button = new QPushButton;
    button->setToolTip(tip);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(35, 35));
    button->setStyleSheet(QString::fromLatin1(ButtonStyle).arg(red).arg(green));
    return button;
}

// Runs an entry dialog frameless and modal, then deletes it.
template<typename Dialog>
QString runFrameless(Dialog *dialog)
{
    // exec() blocks until the dialog closes. The typed text is read before delete, and every
    // caller makes its dialog without a parent, so nothing else frees it.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::FramelessWindowHint);
    dialog->exec();
    const QString typed = dialog->text();
    delete dialog;
    return typed;
}

} // namespace

QFont SettingsPageLook::font(int points, int weight)
{
    // The size is scaled by FontRatio and kept at least 1, because a small size times a small
    // ratio can truncate to 0: 8 points at a ratio of 0.1 gives 0.8, int() makes that 0, and qMax
    // raises it to 1.
    return QFont(QStringLiteral("Avenir"), qMax(1, int(float(points) * FontRatio)), weight);
}

QFont SettingsPageLook::heightFont(int pageHeight, int divisor)
{
    // Sizes text to the page: a 720-pixel page with divisor 45 asks for 16 points before
    // FontRatio.
    return font(pageHeight / divisor, QFont::Normal);
}

QFont SettingsPageLook::toolFont()
{
    return font(8, QFont::Normal);
}

QLabel *SettingsPageLook::background(QWidget *page)
{
    auto *label = new QLabel(page);
    // The pixmap is stretched to the label, and the 1 by 1 minimum lets layouts shrink the label
    // below its pixmap's size.
    label->setScaledContents(true);
    label->setMinimumSize(1, 1);
    return label;
}

void SettingsPageLook::paintBackground(QLabel *background, int width, int height)
{
    // One picture per size for every page (made on a worker where it was prepared).
    background->setPixmap(ScaledPicture::smooth(classVersion().BackgroundColor(), QSize(width, height)));
    background->adjustSize();
}

void SettingsPageLook::fitPage(QWidget *page, QLabel *background, int width, int height)
{
    // The minimum size is set first, so the page cannot be laid out smaller than the background
    // painted for it.
    page->setMinimumSize(width, height);
    paintBackground(background, width, height);
}

SettingsPageLook::Geometry SettingsPageLook::resizePage(QWidget *page, QLabel *background, int width, int height,
                                                        int rotation)
{
    fitPage(page, background, width, height);
    Geometry g;
    g.width = width;
    g.height = height;
    g.rotation = rotation;
    g.preview = previewSize(width, rotation);
    return g;
}

QSize SettingsPageLook::previewSize(int pageWidth, int rotation)
{
    // Both shapes use a 1.778 (16:9) ratio. A 1024-wide landscape page gives 341 by 191, since 341
    // / 1.778 is truncated. A 720-wide portrait page gives 90 by 160.
    if (isPortrait(rotation)) {
        const int w = pageWidth / 8;
        return QSize(w, int(w * 1.778));
    }
    const int w = pageWidth / 3;
    return QSize(w, int(w / 1.778));
}

QPushButton *SettingsPageLook::backButton()
{
    return pageButton(QStringLiteral(":/images/Retour.png"), 255, 0, "retour", QStringLiteral("Retour"));
}

QPushButton *SettingsPageLook::validateButton()
{
    return pageButton(QStringLiteral(":/images/valider.png"), 0, 255, "valider", QStringLiteral("Valider"));
}

QToolButton *SettingsPageLook::toolButton(const QString &text, const QString &icon, const QSize &iconSize)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setIcon(QIcon(icon));
    // An invalid size leaves the style's own icon size.
    if (iconSize.isValid())
        button->setIconSize(iconSize);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFont(toolFont());
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton *SettingsPageLook::valueButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Starts disabled; showSwitch enables it once its range is switched on.
    button->setEnabled(false);
    return button;
}

QLabel *SettingsPageLook::title(const QString &text)
{
    auto *label = new QLabel(text);
    // White text with no border or fill, so the label shows over the painted background rather
    // than in a box of its own.
    label->setStyleSheet(QStringLiteral("color:white;border:none;background-color:transparent;"));
    return label;
}

QLabel *SettingsPageLook::heading(const QString &text, Qt::Alignment alignment)
{
    QLabel *label = title(text);
    label->setAlignment(alignment);
    return label;
}

QLabel *SettingsPageLook::valueField(const QString &text)
{
    QLabel *label = title(text);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QFrame *SettingsPageLook::plainFrame()
{
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::NoFrame);
    frame->setAutoFillBackground(false);
    return frame;
}

QFrame *SettingsPageLook::previewFrame(const QList<QLabel *> &layers)
{
    QFrame *frame = plainFrame();
    frame->setStyleSheet(QStringLiteral("background-color: rgba(0,0,0,0%); color:transparent;"));
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Every layer goes into cell 0,0, centred, so the labels overlap in one spot instead of being
    // set side by side.
    for (QLabel *layer : layers) {
        layer->setAlignment(Qt::AlignCenter);
        grid->addWidget(layer, 0, 0, Qt::AlignCenter);
    }
    return frame;
}

SettingsPageLook::KindPage SettingsPageLook::kindPage(QWidget *page)
{
    KindPage parts;
    // layOut adds the background to a layout on page, which makes it a child of the page.
    parts.background = background();
    parts.title = title(QCoreApplication::translate("classWidget", "Sélectionnez le type de Widget:"));
    parts.kindList = new QComboBox;
    parts.kindList->setObjectName(QStringLiteral("kindList"));
    parts.preview = new QLabel;
    parts.previewFrame = previewFrame({parts.preview});
    parts.settingsFrame = plainFrame();
    parts.settings = new QGridLayout(parts.settingsFrame);
    parts.valider = validateButton();
    parts.retour = backButton();
    layOut(page, parts.background, kindGrid(parts.title, parts.kindList, parts.previewFrame, parts.settingsFrame),
           parts.retour, parts.valider);
    return parts;
}

void SettingsPageLook::showPreview(const KindPage &page, const QString &picture, const QSize &size)
{
    // IgnoreAspectRatio stretches the picture to exactly size, which previewSize already gives a
    // 16:9 shape.
    page.preview->setPixmap(QPixmap(picture).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    page.preview->show();
    page.previewFrame->show();
}

void SettingsPageLook::hidePreview(const KindPage &page)
{
    page.preview->hide();
    page.previewFrame->hide();
}

void SettingsPageLook::addSetting(QGridLayout *settings, QWidget *widget, int row)
{
    const bool button = qobject_cast<QToolButton *>(widget) != nullptr;
    // Tool buttons hang from the top of their cell; other widgets are also centred horizontally.
    settings->addWidget(widget, row, 0, button ? Qt::AlignTop : Qt::AlignHCenter | Qt::AlignVCenter | Qt::AlignTop);
}

QGridLayout *SettingsPageLook::kindGrid(QLabel *title, QComboBox *kinds, QFrame *preview, QFrame *settings)
{
    // Two by two: the title sits right-aligned to the left of the kind list, the preview sits
    // under the title, and the settings sit under the list.
    auto *top = new QGridLayout;
    top->setContentsMargins(20, 20, 20, 20);
    top->setSpacing(20);
    top->addWidget(title, 0, 0, Qt::AlignRight);
    top->addWidget(kinds, 0, 1);
    top->addWidget(preview, 1, 0, Qt::AlignCenter);
    top->addWidget(settings, 1, 1);
    return top;
}

QGridLayout *SettingsPageLook::buttonRow(QPushButton *back, QPushButton *validate, int spacing)
{
    auto *buttons = new QGridLayout;
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(spacing);
    buttons->addWidget(back, 0, 0);
    buttons->addWidget(validate, 0, 1);
    return buttons;
}

void SettingsPageLook::layOut(QWidget *page, QLabel *background, QLayout *top, QPushButton *back,
                              QPushButton *validate)
{
    QGridLayout *buttons = buttonRow(back, validate, 20);
    // The page's content sits in a grid set on the background label, so it draws over the
    // background.
    auto *grid = new QGridLayout(background);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(20);
    grid->addLayout(top, 0, 0);
    grid->addLayout(buttons, 1, 0);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
}

QGroupBox *SettingsPageLook::weekdayGroup(QList<QCheckBox *> *boxes)
{
    // Appends the seven boxes to boxes from Monday to Sunday, so index 0 is Monday in every list
    // that checkedStates and checkDays handle. The equal stretch of 132 gives each day the same
    // width.
    auto *group = new QGroupBox(QStringLiteral("Sélectionnez les jours"));
    group->setAlignment(Qt::AlignHCenter);
    group->setFont(font(10, 50));
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    const char *const days[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
    for (const char *day : days) {
        auto *box = new QCheckBox(QString::fromUtf8(day));
        box->setFont(font(10, 50));
        row->addWidget(box, 132);
        boxes->append(box);
    }
    group->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    sizeWeekdays(group, 18);
    return group;
}

void SettingsPageLook::sizeWeekdays(QGroupBox *group, int size)
{
    // The indicator is size pixels square, never under 12; a checked day shows the validate icon
    // on blue.
    group->setStyleSheet(QStringLiteral("QCheckBox::indicator {width: %1px; height: %1px; border: 1px solid white;"
                                        " border-radius: 3px; background-color: rgba(0,0,0,40%);}"
                                        "QCheckBox::indicator:checked {background-color: rgba(0,128,255,100%);"
                                        " image: url(:/images/valider.png);}")
                             .arg(qMax(12, size)));
}

QList<bool> SettingsPageLook::checkedStates(const QList<QCheckBox *> &boxes)
{
    QList<bool> checked;
    for (const QCheckBox *box : boxes)
        checked.append(box->isChecked());
    return checked;
}

void SettingsPageLook::uncheckAll(const QList<QCheckBox *> &boxes)
{
    for (QCheckBox *box : boxes)
        box->setChecked(false);
}

void SettingsPageLook::checkDays(const QList<QCheckBox *> &boxes, const QString &days)
{
    // This only ever checks boxes and never clears one, so callers uncheck first. value(i) gives
    // false past the end of a shorter list, which leaves those boxes as they were.
    const QList<bool> checked = PosterSchedule::checksOf(days);
    for (int i = 0; i < boxes.size(); ++i) {
        if (checked.value(i))
            boxes.at(i)->setChecked(true);
    }
}

void SettingsPageLook::showSwitch(QToolButton *button, QPushButton *start, QPushButton *end, bool on,
                                  const QString &onIcon, const QString &offIcon)
{
    // The icon shows the state, and the start and end buttons can be pressed only while the range
    // is on.
    button->setIcon(QIcon(on ? onIcon : offIcon));
    start->setEnabled(on);
    end->setEnabled(on);
}

QString SettingsPageLook::typeText(const QString &title, const QString &text, int width, int height)
{
    auto *keyboard = new ClassClavier(width, height, nullptr, 1);
    keyboard->setTextClavier(title, text);
    return runFrameless(keyboard);
}

QString SettingsPageLook::typeNumber(const QString &title, const QString &text, const QString &mask, int width,
                                     int height)
{
    auto *keypad = new NumClavier(1, width, height, nullptr);
    keypad->setChampClavier(title, text, mask);
    return runFrameless(keypad);
}

QString SettingsPageLook::pickDate(const QString &title, const QString &date)
{
    auto *picker = new NumCalendar(nullptr);
    picker->setChampClavier(title, date);
    return runFrameless(picker);
}

bool SettingsPageLook::showError(QWidget *page, const QString &message)
{
    // The error box runs modally at the page's size and is deleted afterwards; the result is
    // whether its text() compares equal to 0.
    auto *box = new ClassBox(message, ClassBox::Error, page->width(), page->height(), page);
    box->exec();
    const bool confirmed = box->text() == 0;
    delete box;
    return confirmed;
}

QString SettingsPageLook::saveFailure(const QString &file, const QString &why)
{
    // Separators are shown in the platform's native form, for example backslashes on Windows.
    return QStringLiteral("Impossible de sauvegarder le fichier %1: %2.").arg(QDir::toNativeSeparators(file), why);
}
