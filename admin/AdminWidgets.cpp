/*
 * Builds the administration screen's widgets once and rescales them when the page size changes.
 * The constructor places a background label on the page, puts three sub-pages (users, categories,
 * playlists) in an animated stack and lays a bar of back, page and validate buttons beneath it.
 * buildUsers, buildCategories and buildPlaylists each fill one sub-page. The factory helpers
 * record what they create in member lists, and applySize walks those lists to reset fonts and icon
 * sizes from the page height. The buttons that start list operations are gathered into `actions`
 * in the order of ListManager's codes, 0 to 18.
 */
#include "AdminWidgets.h"

#include "AnimationStackedWidget.h"
#include "AppGlobals.h"
#include "ScaledPicture.h"
#include "classVersion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Strings use the "classAdmin" translation context, so this file's texts are translated together
// with the classAdmin page rather than under a context of their own.
QString tr(const char *text)
{
    return QCoreApplication::translate("classAdmin", text);
}

// The base size is multiplied by FontRatio and truncated, and qMax keeps the point size at least
// 1. For example, base 8 with a ratio of 0.1 gives int(0.8) = 0, which is raised to 1 instead of
// producing an invalid font.
QFont avenir(int base, int weight = 50)
{
    return QFont(QStringLiteral("Avenir"), qMax(1, int(float(base) * FontRatio)), weight);
}

// A translucent light grey band with black text, used behind each sub-page title.
const QString kTitleStyle = QStringLiteral("background-color:rgba(200,200,200,90%);color: black;");
// Hover and selection backgrounds are fully transparent, so an element list shows white items over
// whatever lies behind it, and a selected item is not highlighted by colour.
const QString kElementListStyle = QStringLiteral(
    "QListWidget:hover          {background-color:rgba(0,128,255,0%);}"
    "QListWidget::item          {color:white;background-color:transparent;}"
    "QListWidget::item:selected {color:white;background-color:rgba(0,128,255,0%);border-radius: 2px;}");

// The two-argument arg() fills %1 and %2 in a single pass, so the "%" inside a colour such as
// "rgba(255,0,0,80%)" is never read as another placeholder.
QString barStyle(const QString &pressed, const QString &focus)
{
    return QStringLiteral("QPushButton {border-radius: 2px;border-style: outset;border-width: 1px;border-color: white;"
                          "background-color:rgba(32,41,49,80%);}QPushButton:pressed {background-color:%1;}"
                          "QPushButton:focus{ background-color: %2}")
        .arg(pressed, focus);
}

// The layout is created without a parent and is owned by whichever widget or layout it is
// installed in.
QGridLayout *grid(int margin = 5, int spacing = 5)
{
    auto *g = new QGridLayout;
    g->setContentsMargins(margin, margin, margin, margin);
    g->setSpacing(spacing);
    return g;
}

// A frameless QFrame, used for each sub-page of the stack and for the serial strip of the
// categories page.
QFrame *subPage()
{
    auto *f = new QFrame;
    f->setFrameShape(QFrame::NoFrame);
    return f;
}

// Scales to a side × side square with IgnoreAspectRatio, so an image that is not square is
// stretched rather than letterboxed.
QPixmap scaledIcon(const QString &path, int side)
{
    return QPixmap(path).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// Built once, on the first call. The sixteen labels name the checkboxes in order: a label's
// position is both its grid row in buildRights and its index in `rights`.
const QStringList &AdminWidgets::rightsLabels()
{
    static const QStringList labels =
        QStringLiteral("Médiathèque|Statistiques|Informations|Rotation|Alimentation|Ajouter|Supprimer|Monter|"
                       "Descendre|Renommer|Editer|Calendrier|Réseaux|Spéciales|Visualiser|Déployer")
            .split(QLatin1Char('|'));
    return labels;
}

AdminWidgets::AdminWidgets(QWidget *page_)
    : page(page_)
{
    // Parented to the page but not put in any layout, so it never follows the page's size by
    // itself. applySize resizes it and sets its pixmap.
    background = new QLabel(page);
    background->move(0, 0);
    // The stack has no parent until the frame layout holding it is installed on the background at
    // the end of the constructor.
    stack = new AnimationStackedWidget;
    stack->setFocusPolicy(Qt::NoFocus);
    usersPage = subPage();
    categoriesPage = subPage();
    playlistsPage = subPage();

    back = barButton(QStringLiteral(":/images/Retour.png"), QStringLiteral("rgba(255,0,0,80%)"),
                     QStringLiteral("rgba(255,0,0,30%)"));
    back->setObjectName(QStringLiteral("back"));
    pageUsers = toolButton(tr("Gestion Utilisateurs"), QStringLiteral(":/images/user.png"));
    pageCategories = toolButton(tr("Gestion Catégories"), QStringLiteral(":/images/Etiquette.png"));
    pagePlaylists = toolButton(tr("Gestion Playlist"), QStringLiteral(":/images/playlist.png"));
    validate = barButton(QStringLiteral(":/images/valider.png"), QStringLiteral("rgba(0,255,0,80%)"),
                         QStringLiteral("rgba(0,255,0,30%)"));
    auto *bar = grid(5, 0);
    bar->addWidget(back, 0, 0);
    bar->addWidget(pageUsers, 0, 1);
    bar->addWidget(pageCategories, 0, 2);
    bar->addWidget(pagePlaylists, 0, 3);
    bar->addWidget(validate, 0, 4);
    // The back and validate columns get stretch 5 and the three page buttons stretch 1. Of any
    // extra width, 5/13 goes to each end button and 1/13 to each page button.
    for (int c = 0; c < 5; ++c)
        bar->setColumnStretch(c, c == 0 || c == 4 ? 5 : 1);

    // buildCategories must run before buildPlaylists, which appends the category buttons it stored
    // to `actions` after the playlist buttons. buildUsers runs first so its buttons take the first
    // places.
    buildUsers();
    buildCategories();
    buildPlaylists();
    stack->addWidget(usersPage);
    stack->addWidget(categoriesPage);
    stack->addWidget(playlistsPage);
    // The users page is the one shown first.
    stack->setCurrentWidget(usersPage);

    // Outer margins are 20 and spacing 10. Row stretches of 10 and 1 give the stack ten times the
    // bar's share of extra height.
    auto *frame = grid(20, 10);
    frame->addWidget(stack, 0, 0);
    frame->addLayout(bar, 1, 0);
    frame->setRowStretch(0, 10);
    frame->setRowStretch(1, 1);
    // Installing the layout makes the stack and the bar's buttons children of the background
    // label.
    background->setLayout(frame);
}

// Every tool button is registered in m_toolButtons. Its 70-pixel icon and base-8 font last only
// until applySize replaces them with sizes taken from the page height. Tool buttons never take
// keyboard focus.
QToolButton *AdminWidgets::toolButton(const QString &text, const QString &icon)
{
    auto *b = new QToolButton;
    b->setText(text);
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(70, 70));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(avenir(8));
    m_toolButtons.append(b);
    return b;
}

// Registered in m_titles, so applySize gives every title the same font and a fixed height.
QLabel *AdminWidgets::title(const QString &text)
{
    auto *l = new QLabel(text);
    l->setFont(avenir(15));
    l->setStyleSheet(kTitleStyle);
    l->setAlignment(Qt::AlignCenter);
    m_titles.append(l);
    return l;
}

// No font is set here: headings keep the default font until applySize gives them the small font
// through m_headings.
QLabel *AdminWidgets::heading(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    m_headings.append(l);
    return l;
}

// Lists do not take keyboard focus. The font set here is overwritten by applySize for the lists it
// names.
QListWidget *AdminWidgets::mainList()
{
    auto *l = new QListWidget;
    l->setFont(avenir(15));
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

// A main list with the transparent element style, used for the serial and allowed-element lists.
QListWidget *AdminWidgets::elementList()
{
    QListWidget *l = mainList();
    l->setStyleSheet(kElementListStyle);
    return l;
}

QComboBox *AdminWidgets::chooser()
{
    auto *c = new QComboBox;
    c->setFont(avenir(15));
    return c;
}

// Bar buttons are not added to m_toolButtons, so their 35-pixel icons keep the same size when
// applySize runs.
QPushButton *AdminWidgets::barButton(const QString &icon, const QString &pressed, const QString &focus)
{
    auto *b = new QPushButton;
    b->setIcon(QIcon(icon));
    b->setIconSize(QSize(35, 35));
    b->setStyleSheet(barStyle(pressed, focus));
    return b;
}

// Builds the rights group: one checkbox per rights label, then the two limit buttons with their
// captions. applySize reaches the checkboxes through `rights` and the captions through
// m_limitCaptions.
QGroupBox *AdminWidgets::buildRights()
{
    auto *box = new QGroupBox;
    box->setFlat(true);
    box->setTitle(QString());
    box->setAlignment(Qt::AlignHCenter);
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    auto *checks = grid(2, 2);
    for (const QString &label : rightsLabels()) {
        auto *c = new QCheckBox(label);
        c->setFont(avenir(10));
        // rights.size() before the append is the label's index, so the checkboxes run down one
        // column in rows 0 to 15.
        checks->addWidget(c, rights.size(), 0);
        rights.append(c);
    }
    auto *limits = grid(2, 2);
    auto caption = [this](const QString &text) {
        auto *l = new QLabel(text);
        l->setFont(avenir(10));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_limitCaptions.append(l);
        return l;
    };
    // Both limit values start as the text "5" on push buttons. Their fonts follow applySize, like
    // the checkboxes'.
    tempsMax = new QPushButton(QStringLiteral("5"));
    nbreAfficheMax = new QPushButton(QStringLiteral("5"));
    tempsMax->setFont(avenir(10));
    nbreAfficheMax->setFont(avenir(10));
    limits->addWidget(caption(tr("Temps maximum d'une affiche (en s):")), 0, 0);
    limits->addWidget(tempsMax, 0, 1);
    limits->addWidget(caption(tr("Nombre maximum d'affiche:")), 1, 0);
    limits->addWidget(nbreAfficheMax, 1, 1);
    outer->addLayout(checks);
    outer->addLayout(limits);
    return box;
}

// The users page is a four-column grid: the users list, the user's details, the allowed categories
// or playlists, and the rights group. Titles and headings sit above, and button rows below.
void AdminWidgets::buildUsers()
{
    auto *g = grid();
    g->addWidget(title(tr("Utilisateurs")), 0, 0, 1, 4);
    g->addWidget(heading(tr("Liste des utilisateurs")), 1, 0);
    g->addWidget(heading(tr("Information sur l'utilisateur")), 1, 1);
    g->addWidget(heading(tr("Catégories et/ou playlists autorisées")), 1, 2);
    g->addWidget(heading(tr("Liste des boutons autorisés")), 1, 3);

    usersList = mainList();
    g->addWidget(usersList, 2, 0);

    auto *details = new QGridLayout;
    nom = toolButton(tr("Nom"), QStringLiteral(":/images/user.png"));
    email = toolButton(tr("Email"), QStringLiteral(":/images/Email.png"));
    telephone = toolButton(tr("Téléphone"), QStringLiteral(":/images/Phone.png"));
    password = toolButton(tr("Mot de passe"), QStringLiteral(":/images/cadena.png"));
    // Pointers to the label members let one loop create each label, store it in its member and
    // pair it with its button on the same row.
    QLabel **labels[] = {&nomLabel, &emailLabel, &telephoneLabel, &passwordLabel};
    QToolButton *buttons[] = {nom, email, telephone, password};
    for (int r = 0; r < 4; ++r) {
        *labels[r] = new QLabel;
        (*labels[r])->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        details->addWidget(buttons[r], r, 0);
        details->addWidget(*labels[r], r, 1);
    }
    typeChooser = chooser();
    // Index 0 is ADMINISTRATEUR and index 1 is UTILISATEUR. UTILISATEUR is also the type
    // ListManager gives new users.
    typeChooser->addItems({QStringLiteral("ADMINISTRATEUR"), QStringLiteral("UTILISATEUR")});
    details->addWidget(typeChooser, 4, 0, 1, 2);
    details->setColumnStretch(0, 1);
    details->setColumnStretch(1, 5);
    g->addLayout(details, 2, 1);

    allowedList = elementList();
    g->addWidget(allowedList, 2, 2);
    rightsGroup = buildRights();
    // The rights group spans rows 2 and 3 of column 3, so it runs alongside both the lists and the
    // button row below them.
    g->addWidget(rightsGroup, 2, 3, 2, 1);

    auto *userButtons = grid();
    QToolButton *add = toolButton(tr("Ajouter"), QStringLiteral(":/images/Plus.png"));
    QToolButton *remove = toolButton(tr("Supprimer"), QStringLiteral(":/images/Moins.png"));
    QToolButton *rename = toolButton(tr("Renommer"), QStringLiteral(":/images/Rename.png"));
    userButtons->addWidget(add, 0, 0);
    userButtons->addWidget(remove, 0, 1);
    userButtons->addWidget(rename, 0, 2);
    g->addLayout(userButtons, 3, 0);

    auto *assign = grid();
    selectGroups = toolButton(tr("Sélectionnez le/les groupe(s)"), QStringLiteral(":/images/Groupes.png"));
    playlistChooser = chooser();
    playlistAdd = toolButton(tr("Ajouter playlist"), QStringLiteral(":/images/Plus.png"));
    playlistRemove = toolButton(tr("Supprimer playlist"), QStringLiteral(":/images/Moins.png"));
    assign->addWidget(selectGroups, 0, 0, 2, 1);
    assign->addWidget(playlistChooser, 0, 1, 1, 2);
    assign->addWidget(playlistAdd, 1, 1);
    assign->addWidget(playlistRemove, 1, 2);
    g->addLayout(assign, 3, 2);

    // Row 2, which holds the lists, takes 20 of every 23 parts of extra height.
    const int stretches[] = {1, 1, 20, 1};
    for (int r = 0; r < 4; ++r)
        g->setRowStretch(r, stretches[r]);
    usersPage->setLayout(g);
    // This order gives the users' codes 0 to 4: add, remove, rename, grant playlist and withdraw
    // playlist.
    actions << add << remove << rename << playlistAdd << playlistRemove;
}

void AdminWidgets::buildCategories()
{
    // A spacing of 25 separates the serial strip and the two blocks.
    auto *g = grid(5, 25);
    g->addWidget(title(tr("Liste des catégories")), 0, 0, 1, 2);

    auto *strip = subPage();
    auto *stripGrid = grid();
    // ListManager uses this chooser's current index for the box rename code and the serial add and
    // remove codes.
    boxChooser = chooser();
    boxChooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QToolButton *renameBox = toolButton(tr("Renommer"), QStringLiteral(":/images/Rename.png"));
    stripGrid->addWidget(heading(tr("Sélectionnez le numéro de série: ")), 0, 0);
    stripGrid->addWidget(boxChooser, 0, 1);
    stripGrid->addWidget(renameBox, 0, 2);
    stripGrid->setColumnStretch(0, 2);
    stripGrid->setColumnStretch(1, 6);
    stripGrid->setColumnStretch(2, 1);
    strip->setLayout(stripGrid);
    g->addWidget(strip, 1, 0, 1, 2);

    // One block per kind of group: the groups, their buttons, the serials of
    // the current group and the buttons that edit them.
    struct Block {
        QListWidget *list;
        QListWidget *boxes;
        QLabel *icon;
        QList<QToolButton *> buttons;
    };
    // Builds one block and fills the given Block. It lays out a heading row with an icon, then the
    // group list over add, remove and rename buttons in columns 0 to 2. The serial list and its
    // own add and remove buttons go in columns 3 to 5.
    auto block = [this](const QString &name, Block &b) {
        auto *bg = grid();
        b.icon = new QLabel;
        b.icon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel *h = heading(name);
        h->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *head = grid(0, 5);
        head->addWidget(b.icon, 0, 0);
        head->addWidget(h, 0, 1);
        head->setColumnStretch(1, 1);
        bg->addLayout(head, 0, 0, 1, 3);
        b.list = mainList();
        bg->addWidget(b.list, 1, 0, 1, 3);
        auto *buttons = grid();
        b.buttons << toolButton(tr("Ajouter"), QStringLiteral(":/images/Plus.png"))
                  << toolButton(tr("Supprimer"), QStringLiteral(":/images/Moins.png"))
                  << toolButton(tr("Renommer"), QStringLiteral(":/images/Rename.png"));
        for (int c = 0; c < 3; ++c)
            buttons->addWidget(b.buttons.at(c), 0, c, Qt::AlignTop);
        bg->addLayout(buttons, 2, 0, 1, 3);
        bg->addWidget(heading(tr("Gestion des numéros de série:")), 0, 3);
        // These two become buttons 3 and 4 of the block: the serial add and remove buttons, placed
        // at the top of columns 4 and 5 beside the serial heading.
        b.buttons << toolButton(tr("Ajouter"), QStringLiteral(":/images/Plus.png"))
                  << toolButton(tr("Supprimer"), QStringLiteral(":/images/Moins.png"));
        bg->addWidget(b.buttons.at(3), 0, 4, Qt::AlignTop);
        bg->addWidget(b.buttons.at(4), 0, 5, Qt::AlignTop);
        b.boxes = elementList();
        // The serial list spans rows 1 and 2 of columns 3 to 5, level with both the group list and
        // its buttons.
        bg->addWidget(b.boxes, 1, 3, 2, 3);
        bg->setColumnStretch(0, 5);
        bg->setColumnStretch(1, 1);
        bg->setColumnStretch(2, 1);
        return bg;
    };
    // Each is filled by `block` before its fields are read below.
    Block categories;
    Block filters;
    g->addLayout(block(tr("Liste des groupes"), categories), 2, 0);
    g->addLayout(block(tr("Liste des filtres"), filters), 2, 1);
    g->setRowStretch(0, 1);
    g->setRowStretch(1, 1);
    g->setRowStretch(2, 10);
    categoriesPage->setLayout(g);

    categoriesList = categories.list;
    categoryBoxesList = categories.boxes;
    categoriesIcon = categories.icon;
    filtersList = filters.list;
    filterBoxesList = filters.boxes;
    filtersIcon = filters.icon;
    // Codes 8 to 18 come after the playlists' 5 to 7: kept for buildPlaylists.
    m_categoryActions = categories.buttons.mid(0, 3) + categories.buttons.mid(3, 2) + QList<QToolButton *>{renameBox} +
                        filters.buttons;
}

// The playlists page holds the playlist list over its add, remove and rename buttons, the serial
// button in column 3, and the list of assigned serials in column 4.
void AdminWidgets::buildPlaylists()
{
    auto *g = grid();
    g->addWidget(title(tr("Liste de diffusion")), 0, 0, 1, 5);
    g->addWidget(heading(tr("Liste des playlists")), 1, 0, 1, 3);
    g->addWidget(heading(tr("Liste des numéros de série affectés")), 1, 4);
    playlistsList = mainList();
    g->addWidget(playlistsList, 2, 0, 1, 3);
    serials = toolButton(tr("Numéro de série"), QStringLiteral(":/images/Filtres.png"));
    g->addWidget(serials, 2, 3, Qt::AlignCenter);
    playlistBoxesList = elementList();
    g->addWidget(playlistBoxesList, 2, 4);
    QList<QToolButton *> buttons;
    buttons << toolButton(tr("Ajouter"), QStringLiteral(":/images/Plus.png"))
            << toolButton(tr("Supprimer"), QStringLiteral(":/images/Moins.png"))
            << toolButton(tr("Renommer"), QStringLiteral(":/images/Rename.png"));
    for (int c = 0; c < 3; ++c)
        g->addWidget(buttons.at(c), 3, c, Qt::AlignTop);
    // Column 4, the serial list, gets 3 of every 7 parts of extra width.
    const int stretches[] = {1, 1, 1, 1, 3};
    for (int c = 0; c < 5; ++c)
        g->setColumnStretch(c, stretches[c]);
    playlistsPage->setLayout(g);
    // Playlist buttons become codes 5 to 7 and the stored category actions become 8 to 18,
    // following the users' 0 to 4.
    actions << buttons << m_categoryActions;
}

// Sets the page's minimum size, then rescales every recorded widget from H, the page's height.
// Fonts use H divided by 90, 80 or 100 before FontRatio is applied, and icons use H/10, H/20 or
// H/40.
void AdminWidgets::applySize(int w, int h)
{
    page->setMinimumSize(w, h);
    const int H = page->height();
    // H / d is an integer division done before the ratio. With H = 900, titles get 10, middle
    // texts 11 and small texts 9 before multiplying by FontRatio, and qMax keeps the size at least
    // 1.
    auto font = [H](int d, int weight) {
        return QFont(QStringLiteral("Avenir"), qMax(1, int(float(H / d) * FontRatio)), weight);
    };
    const QFont titleFont = font(90, 75);
    const QFont middleFont = font(80, 50);
    const QFont smallFont = font(100, 50);

    // The background gets a pixmap of exactly w × h and is resized to match, since it sits outside
    // any layout.
    background->setPixmap(ScaledPicture::smooth(classVersion().BackgroundColor(), QSize(w, h)));
    background->resize(w, h);

    for (QToolButton *b : qAsConst(m_toolButtons)) {
        // The group-selection and serial buttons get icons twice as large as the others: with H =
        // 900, 90 pixels instead of 45.
        const int side = (b == selectGroups || b == serials) ? H / 10 : H / 20;
        b->setIconSize(QSize(side, side));
        b->setFont(smallFont);
    }
    rightsGroup->setFont(titleFont);
    for (QCheckBox *c : qAsConst(rights))
        c->setFont(middleFont);
    for (QLabel *l : qAsConst(m_limitCaptions))
        l->setFont(smallFont);
    tempsMax->setFont(middleFont);
    nbreAfficheMax->setFont(middleFont);
    for (QLabel *l : {nomLabel, emailLabel, telephoneLabel, passwordLabel})
        l->setFont(titleFont);
    for (QComboBox *c : {playlistChooser, typeChooser, boxChooser})
        c->setFont(middleFont);
    for (QLabel *l : qAsConst(m_titles) + m_headings)
        l->setFont(smallFont);
    // Every page's title bar alike: the lists below would squeeze it to a
    // line thinner than its text on the pages whose rows expand.
    for (QLabel *l : qAsConst(m_titles))
        l->setFixedHeight(QFontMetrics(smallFont).height() * 2);
    for (QListWidget *l : {usersList, playlistsList, categoriesList, allowedList})
        l->setFont(titleFont);
    playlistBoxesList->setFont(titleFont);
    // Icons in the playlist's serial list are H/20. Those in the category and filter serial lists,
    // below, are H/40, which is 22 pixels for H = 900.
    playlistBoxesList->setIconSize(QSize(H / 20, H / 20));
    for (QListWidget *l : {categoryBoxesList, filterBoxesList}) {
        l->setFont(titleFont);
        l->setIconSize(QSize(H / 40, H / 40));
    }
    // The two block heading icons are rescaled from their image files on each call, as H/20
    // squares.
    categoriesIcon->setPixmap(scaledIcon(QStringLiteral(":/images/Groupes.png"), H / 20));
    filtersIcon->setPixmap(scaledIcon(QStringLiteral(":/images/Filtres.png"), H / 20));
}
