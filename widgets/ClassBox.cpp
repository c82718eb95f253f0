/*
 * A modal dialog in two forms. The message form lays an icon, wrapped text, an optional scrolling
 * list and confirm/cancel buttons in a band a third of the screen high; fitText shrinks the font
 * or grows the band, and the Password type runs a keypad first. The selection form fills the
 * screen with category check boxes and, outside mode 1, a view of screens; checking categories
 * narrows the screens to those in every checked category. Either form closes with m_result 0
 * (confirm) or 1 (cancel), read through text(). BoxNumber() gives the checked categories or screen
 * serials.
 */
#include "ClassBox.h"

#include "AppGlobals.h"
#include "InputDialogGuard.h"
#include "ListedText.h"
#include "NumClavier.h"
#include "PlatformType.h"
#include "ScreenChoiceDelegate.h"
#include "ScreenChoiceModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalMapper>
#include <QStringListModel>

namespace {

const char kConfirmStyle[] =
    "QPushButton {border-radius: 2px;border-style: outset;border-width: 1px;border-color: white;"
    "background-color:rgba(32,41,49,80%);}QPushButton:pressed {background-color:rgba(0,255,0,80%);}"
    "QPushButton:focus{ background-color: rgba(0,255,0,30%)}";
const char kCancelStyle[] =
    "QPushButton {border-radius: 2px;border-style: outset;border-width: 1px;border-color: white;"
    "background-color:rgba(32,41,49,80%);}QPushButton:pressed {background-color:rgba(255,0,0,80%);}"
    "QPushButton:focus{ background-color: rgba(255,0,0,30%)}";

// `box` selects the check boxes the rules are for.
QString checkBoxStyle(const char *checkedImage, const char *uncheckedImage,
                      const QString &box = QStringLiteral("QCheckBox"))
{
    // arg fills %1 with the checked picture, %2 with the unchecked one and %3 with the selector,
    // so the same rules can target any set of check boxes.
    return QStringLiteral("%3 {   color: white;   background-color: rgba(0,128,255,0%);}"
                          "%3::indicator {width: 75px;height:75px;}"
                          "%3::indicator:checked  {image: url(%1);}"
                          "%3::indicator:unchecked  {image: url(%2);}"
                          "%3:hover {   border-radius: 3px;   background: qlineargradient(x1:0, y1:0, x2:0, "
                          "y2:1,                               stop:0 #616161, stop: 0.5 #505050,                  "
                          "             stop: 0.6 #434343, stop:1 #656565);   color: white;}")
        .arg(QLatin1String(checkedImage), QLatin1String(uncheckedImage), box);
}

QPixmap squarePicture(const QString &path, int side)
{
    const QPixmap picture(path);
    // A missing resource or a side below 1 gives a null pixmap, and the label then shows nothing.
    if (picture.isNull() || side < 1)
        return QPixmap();
    return picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Check-box captions treat '&' as a mnemonic; names must show as typed.
QString displayText(QString text)
{
    // For example, "A&B" becomes "A&&B", which shows as "A&B".
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The property under which each category check box keeps its name as given, since its caption has
// '&' doubled.
const char kItemProperty[] = "zoItem";

// The box's frame: its background over the whole box, and the grid laid on it.
QGridLayout *frameGrid(QWidget *box, QWidget *background, QHBoxLayout **mainLayout)
{
    *mainLayout = new QHBoxLayout(box);
    (*mainLayout)->setContentsMargins(0, 0, 0, 0);
    (*mainLayout)->setSpacing(0);
    (*mainLayout)->addWidget(background);

    // Margins of 25 on the left and right; fitText subtracts these 50 pixels from the width the
    // text may use.
    auto *grid = new QGridLayout(background);
    grid->setContentsMargins(25, 10, 25, 10);
    grid->setSpacing(10);
    return grid;
}

} // namespace

void ClassBox::buildCommon()
{
    m_background = new QLabel(this);
    m_background->setAttribute(Qt::WA_TranslucentBackground);
    // Scaled contents stretch the backdrop that updateScreens sets to the whole box.
    m_background->setScaledContents(true);

    // Return belongs to the dialog (confirm), not to whichever button has focus.
    auto makeButton = [this](const QString &name, const char *style) {
        auto *button = new QPushButton(this);
        button->setObjectName(name);
        button->setIcon(QIcon(QStringLiteral(":/images/") + name + QStringLiteral(".png")));
        button->setIconSize(QSize(35, 35));
        button->setStyleSheet(QLatin1String(style));
        button->setAutoDefault(false);
        return button;
    };
    m_confirm = makeButton(QStringLiteral("valider"), kConfirmStyle);
    m_cancel = makeButton(QStringLiteral("annuler"), kCancelStyle);
    // Hidden by default; the Question, Password and selection forms show it.
    m_cancel->hide();
}

ClassBox::ClassBox(QString text, int type, int width, int height, QWidget *parent)
    : QDialog(parent)
{
    const int w = width;
    const int h = height;

    m_font = QFont(QStringLiteral("Avenir"));
    m_font.setPointSize(scaledPointSize(FontRatio, h / 48));
    m_font.setWeight(75);
    m_font.setLetterSpacing(QFont::PercentageSpacing, 95);

    if (!isMobilePlatform())
        setWindowFlags(Qt::FramelessWindowHint);
    // The band's top is at one third of the area and its height is one third: h = 900 gives y =
    // 300 and a height of 300.
    setGeometry(0, h / 3, w, h / 3);
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,100%);"));

    m_icon = new QLabel(this);
    m_lock = new QLabel(this);
    m_lock->hide();

    QString picture;
    switch (type) {
    case Information: picture = QStringLiteral(":/images/information.png"); break;
    case Question: picture = QStringLiteral(":/images/interrogation.png"); break;
    case Warning: picture = QStringLiteral(":/images/warning.png"); break;
    case Error: picture = QStringLiteral(":/images/erreur.png"); break;
    case Password: picture = QStringLiteral(":/images/user.png"); break;
    default: break;
    }
    // Icons are square at a tenth of the height, for example 90 px when h is 900.
    const int side = int(h * 0.1);
    if (!picture.isEmpty())
        m_icon->setPixmap(squarePicture(picture, side));
    if (type == Password)
        m_lock->setPixmap(squarePicture(QStringLiteral(":/images/cadena.png"), side));

    buildCommon();
    m_background->setStyleSheet(QStringLiteral("color:white;background-color:none;border:none;"));

    m_text = new QLabel(ListedText::shown(text), this);
    m_text->setObjectName(QStringLiteral("texte"));
    m_text->setStyleSheet(QStringLiteral("color:black;"));
    m_text->setFont(m_font);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    // Plain text, so markup in a message shows as typed.
    m_text->setTextFormat(Qt::PlainText);

    m_passwordButton = new QPushButton(this);
    m_passwordButton->setObjectName(QStringLiteral("motDePasse"));
    m_userButton = new QPushButton(this);
    m_userButton->setObjectName(QStringLiteral("utilisateur"));
    for (QPushButton *button : {m_passwordButton, m_userButton}) {
        button->setFont(m_font);
        button->setStyleSheet(QStringLiteral("color:black;"));
        button->setAutoDefault(false);
        button->hide();
    }

    // The grid is laid on m_background, so it must come after buildCommon.
    m_grid = frameGrid(this, m_background, &m_mainLayout);

    // A long list the text only counts goes under it, in a view of a few
    // rows that scrolls: the text and the buttons stay in sight.
    const QStringList items = type == Password ? QStringList() : ListedText::items(text);
    // A list takes row 2, which moves the buttons down to row 3.
    const int buttonRow = items.isEmpty() ? 2 : 3;
    if (!items.isEmpty())
        m_grid->addWidget(listView(items), 2, 0, 1, 2);
    if (type == Question) {
        m_cancel->show();
        m_grid->addWidget(m_icon, 0, 0, 1, 2, Qt::AlignCenter);
        m_grid->addWidget(m_text, 1, 0, 1, 2);
        m_grid->addWidget(m_cancel, buttonRow, 0);
        m_grid->addWidget(m_confirm, buttonRow, 1);
    } else if (type == Password) {
        m_cancel->show();
        m_lock->show();
        m_userButton->show();
        m_passwordButton->show();
        // Password layout: text on top, then the user icon beside the user button, then the lock
        // beside the password button, then the buttons.
        m_grid->addWidget(m_text, 0, 0, 1, 2);
        m_grid->addWidget(m_icon, 1, 0, Qt::AlignRight);
        m_grid->addWidget(m_userButton, 1, 1, Qt::AlignLeft);
        m_grid->addWidget(m_lock, 2, 0, Qt::AlignRight);
        m_grid->addWidget(m_passwordButton, 2, 1, Qt::AlignLeft);
        m_grid->addWidget(m_cancel, 3, 0);
        m_grid->addWidget(m_confirm, 3, 1);
    } else {
        m_grid->addWidget(m_icon, 0, 0, 1, 2, Qt::AlignCenter);
        m_grid->addWidget(m_text, 1, 0, 1, 2);
        m_grid->addWidget(m_confirm, buttonRow, 0, 1, 2);
    }
    // This must run after every widget is in the grid, because it measures the grid's total
    // height.
    fitText(w, h);

    connect(m_confirm, &QPushButton::clicked, this, &ClassBox::slotValider);
    connect(m_cancel, &QPushButton::clicked, this, &ClassBox::slotAnnuler);

    // This runs after fitText, so the backdrop is scaled to the band's final size.
    updateScreens();

    // The keypad runs modally inside the constructor, before the box itself is shown.
    if (type == Password)
        askPassword(w, h);

    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    raise();
}

QListView *ClassBox::listView(const QStringList &items)
{
    auto *view = new QListView(this);
    view->setObjectName(QStringLiteral("liste"));
    view->setModel(new QStringListModel(items, view));
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideMiddle);
    view->setStyleSheet(QStringLiteral("QListView {color:black;background-color:rgba(255,255,255,70%);"
                                       "border:1px solid rgba(0,0,0,40%);}"));
    // Smaller than the text's: a line of the list is a whole sentence.
    QFont font = m_font;
    font.setWeight(QFont::Normal);
    // Three quarters of the text's size, never below 7 points: 16 gives 12.
    font.setPointSize(qMax(7, m_font.pointSize() * 3 / 4));
    view->setFont(font);
    // At most kListRows rows are in sight. Uniform item sizes make row 0's height stand for all
    // rows, and the frame is added top and bottom.
    const int rows = qMin(int(items.size()), kListRows);
    view->setFixedHeight(rows * view->sizeHintForRow(0) + 2 * view->frameWidth());
    return view;
}

void ClassBox::fitText(int width, int height)
{
    // The text wraps at the band's width. A text taller than the band makes
    // the band taller, centred on the area, up to the whole area; a word
    // wider than the band, or a text taller than the area, takes a smaller
    // font. When nothing fits (an area too small for any text) the band
    // keeps its place.
    const int band = height / 3;
    // The band's width minus the grid's 25-pixel left and right margins.
    const int textWidth = width - 50;
    if (textWidth < 1)
        return;
    QFont font = m_text->font();
    // The floor is 7, or the starting size if that is smaller, so the loop never grows the font.
    const int floor = qMin(font.pointSize(), 7);
    for (;;) {
        const QFontMetrics metrics(font);
        // A very tall rectangle leaves only the width to bound the wrapping; a word wider than
        // textWidth shows up as a wider rectangle.
        const QRect shown = metrics.boundingRect(QRect(0, 0, textWidth, 1 << 20),
                                                 Qt::TextWordWrap | Qt::AlignHCenter, m_text->text());
        // The font is set and the grid invalidated before measuring, so totalHeightForWidth works
        // from the label's current font and not from cached hints.
        m_text->setFont(font);
        m_grid->invalidate();
        const int needed = m_grid->totalHeightForWidth(width);
        if (shown.width() <= textWidth && needed <= height) {
            // Height 900, band 300, needed 420: the box moves to y = 240 with a height of 420.
            if (needed > band)
                setGeometry(0, (height - needed) / 2, width, needed);
            return;
        }
        if (font.pointSize() <= floor) {
            // When no size fits, the original font comes back and the geometry stays untouched.
            m_text->setFont(m_font);
            return;
        }
        font.setPointSize(font.pointSize() - 1);
    }
}

void ClassBox::askPassword(int width, int height)
{
    // The keypad has no parent; it is deleted here once exec returns and its text has been read.
    auto *keypad = new NumClavier(0, width, height, nullptr);
    keypad->setChampClavier(tr("Mot de passe"), QString(), QString());
    if (!isMobilePlatform())
        keypad->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    keypad->exec();
    m_password = keypad->text();
    delete keypad;
    // The keypad echoes as a password; the box must not show it in clear.
    m_passwordButton->setText(QString(m_password.size(), QChar(0x25CF)));
}

ClassBox::ClassBox(QStringList categories, QStringList members, QString preselectedCategories, QStringList serials,
                   QStringList names, QString preselection, int width, int height, int mode, QWidget *parent)
    : QDialog(parent)
    , m_selection(true)
{
    // The second click of the double click that opened the form is no answer.
    new InputDialogGuard(this);
    const int w = width;
    const int h = height;

    QFont titleFont = avenirFont(15, 75);
    titleFont.setLetterSpacing(QFont::PercentageSpacing, 95);
    m_font = titleFont;

    if (!isMobilePlatform())
        setWindowFlags(Qt::FramelessWindowHint);
    setGeometry(0, 0, w, h);
    setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,100%);padding: 1px;border: 1px solid "
                                 "rgba(127,127,127,30%);border-radius: 2px;"));

    m_categories = categories;
    m_members = members;
    m_mode = mode;
    m_serials = serials;
    m_names = names;
    m_preselection = preselection;
    // An empty string is not split, so no category with an empty name gets preselected.
    if (!preselectedCategories.isEmpty())
        m_preselectedCategories = preselectedCategories.split(QLatin1Char(';'));

    // The category boxes' looks go on the frame that holds them, once: a
    // style sheet of each box's own is parsed, and its pictures read, once
    // per box.
    m_categoryStyle = checkBoxStyle(":/images/Selecton.png", ":/images/Selectoff.png");

    buildCommon();
    m_background->setStyleSheet(QStringLiteral("color:black;background-color:none;border:none;"));
    m_cancel->show();

    m_screenTitle = new QLabel(tr("Sélectionnez l'écran"), this);
    m_categoryTitle = new QLabel(tr("Sélectionnez le/les groupe(s)"), this);
    m_screenTitle->setObjectName(QStringLiteral("titreEcrans"));
    m_categoryTitle->setObjectName(QStringLiteral("titre"));
    for (QLabel *title : {m_screenTitle, m_categoryTitle}) {
        title->setStyleSheet(QStringLiteral("color:black;"));
        title->setFont(titleFont);
    }

    const QString frameStyle = QStringLiteral("color:rgba(0,0,0,100%);background-color:rgba(0,0,0,80%);");
    // The frame has no parent until setWidget hands it to the scroll area.
    m_categoryFrame = new QFrame;
    m_categoryScroll = new QScrollArea(this);
    m_categoryScroll->setObjectName(QStringLiteral("zoneGroupes"));
    m_categoryGrid = new QGridLayout(m_categoryFrame);
    m_categoryGrid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_categoryFrame->setFrameShape(QFrame::StyledPanel);
    // "* {…}" applies the frame's colours to every child, then the check-box rules follow.
    m_categoryFrame->setStyleSheet(QStringLiteral("* {") + frameStyle + QLatin1Char('}') + m_categoryStyle);
    m_categoryScroll->setBackgroundRole(QPalette::Dark);
    m_categoryScroll->setWidgetResizable(true);
    m_categoryScroll->setWidget(m_categoryFrame);

    // Thousands of screens are rows of one view, not a check box each.
    m_screenModel = new ScreenChoiceModel(this);
    m_screenView = new QListView(this);
    m_screenView->setObjectName(QStringLiteral("zoneEcrans"));
    // The view draws its grey straight on the backdrop, where the frame of
    // check boxes sat on its scroll area: a shade darker gives the same grey.
    m_screenView->setStyleSheet(QStringLiteral("* {") + frameStyle
                                + QStringLiteral("} QListView {background-color:rgba(0,0,0,85%);}"));
    m_screenView->setFrameShape(QFrame::StyledPanel);
    m_screenView->setFont(avenirFont(15, 75));
    m_screenView->setSelectionMode(QAbstractItemView::NoSelection);
    m_screenView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_screenView->setMouseTracking(true);
    m_screenView->setSpacing(4);
    m_screenView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_screenView->setItemDelegate(new ScreenChoiceDelegate(m_screenView));
    m_screenView->setModel(m_screenModel);
    // Any change of checks in the model re-evaluates the confirm button.
    connect(m_screenModel, &ScreenChoiceModel::checksChanged, this, &ClassBox::updateConfirmState);

    m_categoryMapper = new QSignalMapper(this);
    // The mapper turns a box's click into that box's category name.
    connect(m_categoryMapper, &QSignalMapper::mappedString, this, &ClassBox::slotsignalChkCategory);

    m_grid = frameGrid(this, m_background, &m_mainLayout);
    // Mode 1 chooses categories only, and confirm stays enabled. The other modes show the screens
    // and disable confirm until one is chosen.
    if (m_mode == 1) {
        m_screenView->hide();
        m_screenTitle->hide();
        m_grid->addWidget(m_categoryTitle, 0, 0, 1, 2, Qt::AlignCenter);
        m_grid->addWidget(m_categoryScroll, 1, 0, 1, 2);
    } else {
        m_grid->addWidget(m_categoryTitle, 0, 0, Qt::AlignCenter);
        m_grid->addWidget(m_screenTitle, 0, 1, Qt::AlignCenter);
        m_grid->addWidget(m_categoryScroll, 1, 0);
        m_grid->addWidget(m_screenView, 1, 1);
        m_confirm->setEnabled(false);
    }
    m_grid->addWidget(m_cancel, 2, 0);
    m_grid->addWidget(m_confirm, 2, 1);
    // The stretch ratio 1:30:1 gives nearly all the height to the middle row.
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 30);
    m_grid->setRowStretch(2, 1);

    connect(m_confirm, &QPushButton::clicked, this, &ClassBox::slotValider);
    connect(m_cancel, &QPushButton::clicked, this, &ClassBox::slotAnnuler);

    updateScreens();
    // This comes after the screen model exists, because preselected categories filter the screens
    // at once.
    UpdateCheckCategory(m_categories);

    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    raise();
}

ClassBox::~ClassBox()
{
    close();
}

int ClassBox::text()
{
    return m_result;
}

QString ClassBox::password()
{
    return m_password;
}

void ClassBox::slotValider()
{
    // 0 stands for confirm; slotAnnuler sets 1.
    m_result = 0;
    close();
}

void ClassBox::slotAnnuler()
{
    m_result = 1;
    close();
}

void ClassBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        slotAnnuler();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Confirms even while the button is disabled: Return with no screen
        // checked is how a playlist's screens are all taken away.
        slotValider();
        break;
    default:
        break;
    }
    // Every key is accepted here, so none reaches the parent, and QDialog's own Escape and Return
    // handling never runs.
    event->accept();
}

void ClassBox::updateScreens()
{
    const QPixmap picture(QStringLiteral(":/images/Background-box.png"));
    // Nothing is done when the picture is missing or the box has no size yet.
    if (picture.isNull() || width() < 1 || height() < 1)
        return;
    m_background->setPixmap(picture.scaled(width(), height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ClassBox::UpdateCheckCategory(QStringList categories)
{
    const QFont font = avenirFont(15, 75);

    // m_categoryBoxes is rebuilt from the given categories, one box per row in the category grid.
    m_categoryBoxes.clear();
    for (int i = 0; i < categories.size(); ++i) {
        const QString name = categories.at(i);
        auto *box = new QCheckBox(displayText(name));
        box->setProperty(kItemProperty, name);
        m_categoryBoxes.append(box);
        m_categoryGrid->addWidget(box, i, 0, Qt::AlignLeft);
        box->setFont(font);
        // A preselected box is ticked and the screens refiltered at once; setChecked emits no
        // clicked, so the mapper is not involved.
        if (m_preselectedCategories.contains(name)) {
            box->setChecked(true);
            slotsignalChkCategory(name);
        }
        // Only clicked is mapped, so changes made by code do not refilter through the mapper.
        connect(box, &QCheckBox::clicked, m_categoryMapper, qOverload<>(&QSignalMapper::map));
        m_categoryMapper->setMapping(box, name);
    }
}

void ClassBox::slotsignalChkCategory(QString name)
{
    // The name is not needed: the filter is rebuilt from every box that is checked.
    Q_UNUSED(name)
    QStringList checked;
    for (QCheckBox *box : qAsConst(m_categoryBoxes)) {
        if (box->isChecked())
            checked.append(box->property(kItemProperty).toString());
    }
    UpdateCheckBox(CategoryFilter(m_categories, m_members, checked));
}

QStringList ClassBox::CategoryFilter(QStringList categories, QStringList members, QStringList checked)
{
    // Screens common to every checked category, in the order of the largest
    // one. Membership is by whole ';' item: "s1" is not in "s12;s13".
    QList<QStringList> working;
    int base = -1;
    for (const QString &name : qAsConst(checked)) {
        const int index = categories.indexOf(name);
        // A checked name that is not a category, or has no members entry, is ignored.
        if (index < 0 || index >= members.size())
            continue;
        // Empty items are skipped: "s1;;s2" gives s1 and s2.
        working.append(members.at(index).split(QLatin1Char(';'), Qt::SkipEmptyParts));
        // The largest category becomes the base; on a tie the earlier one stays.
        if (base < 0 || working.last().size() > working.at(base).size())
            base = working.size() - 1;
    }
    QStringList result;
    // With no usable checked category there is no screen.
    if (base < 0)
        return result;
    // Sets: a category of a thousand screens is not walked once per screen.
    QList<QSet<QString>> sets;
    for (const QStringList &entry : qAsConst(working))
        sets.append(QSet<QString>(entry.cbegin(), entry.cend()));
    QSet<QString> taken;
    // Example: A = "s1;s2;s3", B = "s2;s3;s4". The base is A, the first of size 3, and the result
    // is s2, s3 in A's order.
    for (const QString &serial : working.at(base)) {
        if (taken.contains(serial))
            continue;
        bool everywhere = true;
        for (const QSet<QString> &entry : qAsConst(sets)) {
            if (!entry.contains(serial)) {
                everywhere = false;
                break;
            }
        }
        if (everywhere) {
            result.append(serial);
            taken.insert(serial);
        }
    }
    return result;
}

QHash<QString, int> ClassBox::serialIndex() const
{
    QHash<QString, int> index;
    index.reserve(m_serials.size());
    // The first of two equal serials wins, as a walk from the top finds it.
    for (int i = m_serials.size() - 1; i >= 0; --i)
        index.insert(m_serials.at(i), i);
    return index;
}

bool ClassBox::preselects(const QString &name, const QString &serial, const QString &label) const
{
    // With no preselection, every listed screen starts ticked.
    if (m_preselection.isEmpty())
        return true;
    // Whole values only: the current screen "s1" must not also tick "s12".
    return m_preselection == serial || m_preselection == label || m_preselection == name;
}

void ClassBox::UpdateCheckBox(QStringList serials)
{
    QVector<ScreenChoiceModel::Screen> screens;
    // A list whose first serial is empty is taken as no screens, and the model is emptied.
    if (!serials.isEmpty() && !serials.first().isEmpty()) {
        screens.reserve(serials.size());
        // Names by serial once, rather than a walk of every screen per row.
        const QHash<QString, int> index = serialIndex();
        for (const QString &serial : qAsConst(serials)) {
            const int at = index.value(serial, -1);
            // A serial that is not known gets an empty name, so its label is " [serial]".
            const QString name = at >= 0 && at < m_names.size() ? m_names.at(at) : QString();
            const QString label = screenLabel(name, serial);
            screens.append({serial, label, preselects(name, serial, label)});
        }
    }
    // Tells the confirm button.
    m_screenModel->setScreens(std::move(screens));
}

void ClassBox::slotEtatCheckbox(int state)
{
    // A partial state is ignored; only fully checked or unchecked sets every screen.
    if (state != Qt::Checked && state != Qt::Unchecked)
        return;
    m_screenModel->setAllChecked(state == Qt::Checked);
}

void ClassBox::slotCheckbox(int state)
{
    Q_UNUSED(state)
    updateConfirmState();
}

void ClassBox::updateConfirmState()
{
    // Only the selection form has a screen model; in the message form this does nothing.
    if (!m_selection || !m_screenModel)
        return;
    if (m_mode == 1) {
        m_confirm->setEnabled(true);
        return;
    }
    // "Tous" ticked counts as a choice, as a ticked screen does.
    m_confirm->setEnabled(m_screenModel->allChecked() || m_screenModel->checkedCount() > 0);
}

QStringList ClassBox::BoxNumber()
{
    m_checked.clear();
    if (m_mode == 1) {
        for (QCheckBox *box : qAsConst(m_categoryBoxes)) {
            if (box->isChecked())
                m_checked.append(box->property(kItemProperty).toString());
        }
    } else {
        m_checked = m_screenModel->checkedSerials();
    }
    return m_checked;
}

void ClassBox::clearLayout(QLayout *layout)
{
    if (!layout)
        return;
    // Layout items are taken until none is left and child layouts are emptied first; the widgets
    // the items held are not deleted here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QLayout *child = item->layout())
            clearLayout(child);
        delete item;
    }
}

QString ClassBox::transPlayerToName(QString serial, QStringList serials, QStringList names)
{
    const int index = serials.indexOf(serial);
    // "s2" with serials [s1, s2] and names [A, B] gives "B [s2]".
    const QString name = (index >= 0 && index < names.size()) ? names.at(index) : QString();
    return screenLabel(name, serial);
}

QString ClassBox::screenLabel(const QString &name, const QString &serial)
{
    return name + QStringLiteral(" [") + serial + QLatin1Char(']');
}

QString ClassBox::transNameToPlayer(QString label)
{
    // The serial is the last bracketed part: a screen name may hold brackets.
    const int open = label.lastIndexOf(QLatin1Char('['));
    // "Hall [2] [s9]" gives "s9]" here and "s9" after the ']' is removed; a label with no '['
    // gives an empty serial.
    QString serial = open < 0 ? QString() : label.mid(open + 1);
    return serial.remove(QLatin1Char(']'));
}
