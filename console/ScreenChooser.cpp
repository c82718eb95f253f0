/*
 * Builds the panel where the user picks a category, then a box or playlist. setCategories fills
 * the left side from the user's permission entries through CategoryRow. In group mode a combo and
 * a member list are shown instead of the category list, and picking a member selects its entry in
 * that hidden list. fillScreens fills the right list with one row per box. It also fills a hidden
 * list, m_screenNames, with the display names in the same row order, and currentScreenName and
 * renameCurrentScreen read from it. Each row's BoxRowContent rides in the item's data for the
 * delegate to draw. A status refresh reuses rows when the boxes listed are unchanged.
 */
#include "ScreenChooser.h"

#include "AppGlobals.h"
#include "BoxItemWidget.h"
#include "BoxRowContent.h"
#include "BoxRowDelegate.h"
#include "BoxStatus.h"
#include "CategoryRow.h"
#include "ClassClavier.h"
#include "ClassParam.h"
#include "PanelMetrics.h"
#include "ScreenCatalog.h"
#include "classVersion.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

// Gives an empty string when nothing is selected.
QString currentTextOf(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->text() : QString();
}

} // namespace

ScreenChooser::ScreenChooser(QToolButton *addButton, QToolButton *renameButton, const QFont &listFont,
                             const QFont &nameFont, QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);

    m_screensList = new QListWidget(this);
    m_screensList->setObjectName(QStringLiteral("screensList"));
    m_screensList->setFont(listFont);
    m_screensList->setFocusPolicy(Qt::NoFocus);
    // The delegate is parented to the list, so the list deletes it.
    m_rows = new BoxRowDelegate(m_screensList);
    m_screensList->setItemDelegate(m_rows);
    m_screenNames = new QListWidget(this);
    m_screenNames->setObjectName(QStringLiteral("screenNames"));
    m_screenNames->setFont(nameFont);
    m_screenNames->setFocusPolicy(Qt::NoFocus);
    // Stays hidden. For boxes its rows line up with m_screensList row for row.
    m_screenNames->hide();
    m_groupList = new QListWidget(this);
    m_groupList->setObjectName(QStringLiteral("groupList"));
    m_groupList->setFont(listFont);
    m_groupCombo = new QComboBox(this);
    m_groupCombo->setObjectName(QStringLiteral("groupCombo"));
    m_groupCombo->hide();
    m_groupMembers = new QListWidget(this);
    m_groupMembers->setObjectName(QStringLiteral("groupMembers"));
    m_groupMembers->hide();

    // These labels have no parent until the grid adds them, which reparents them to this frame.
    m_groupCaption = new QLabel(tr("Sélectionnez le groupe de votre écran:"));
    m_screensCaption = new QLabel(tr("Sélectionnez votre écran ou playlist:"));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_groupCaption, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_screensCaption, 0, 1, 1, 2, Qt::AlignCenter);
    auto *groupGrid = new QGridLayout;
    groupGrid->setContentsMargins(5, 0, 5, 0);
    groupGrid->setSpacing(5);
    groupGrid->addWidget(m_groupList, 0, 0);
    // The combo shares the list's cell, and only one of the two is shown at a time.
    groupGrid->addWidget(m_groupCombo, 0, 0);
    groupGrid->addWidget(m_groupMembers, 1, 0);
    grid->addLayout(groupGrid, 1, 0, 3, 1);
    grid->addWidget(m_screensList, 1, 1, 2, 2);
    grid->addWidget(addButton, 3, 1);
    grid->addWidget(renameButton, 3, 2);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 10);
    grid->setRowStretch(3, 1);
}

ScreenChooser::~ScreenChooser() = default;

void ScreenChooser::setCategories(const QStringList &entries, int panelHeight, QFont &listFont)
{
    m_playlistEntries.clear();
    m_groupList->clear();
    m_groupCombo->clear();
    m_groupMembers->clear();

    const CategoryRow row = CategoryRow::fromEntries(entries);
    m_playlistEntries = row.playlists();
    for (const QString &group : row.groups())
        m_groupCombo->addItem(group);
    // A negative size leaves the font alone; qMax keeps an applied size at 1 point or more.
    const int pointSize = row.listPointSize(panelHeight, FontRatio);
    if (pointSize >= 0) {
        listFont.setPointSize(qMax(1, pointSize));
        m_groupList->setFont(listFont);
    }
    for (const QString &category : row.categories())
        m_groupList->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/Groupes.png")), category));
    // In group mode the category list is hidden but still filled, because showGroup and
    // chooseMember read and select from it.
    if (row.groupMode()) {
        m_groupList->hide();
        m_groupCombo->show();
        m_groupMembers->show();
        showGroup(m_groupCombo->currentText());
    }
    // The playlist entry is added after showGroup has read the categories, so it is never offered
    // as a group member.
    if (row.hasPlaylists())
        m_groupList->addItem(new QListWidgetItem(QIcon(QStringLiteral(":/images/playlist.png")),
                                                 CategoryRow::playlistCategory()));
}

void ScreenChooser::showGroup(const QString &group)
{
    m_groupMembers->clear();
    QStringList categories;
    for (int i = 0; i < m_groupList->count(); ++i)
        categories << m_groupList->item(i)->text();
    m_groupMembers->addItems(CategoryRow::membersOf(categories, group));
    // UniqueConnection lets every refill call showGroup without stacking duplicate connections.
    connect(m_groupCombo, &QComboBox::currentTextChanged, this, &ScreenChooser::showGroup, Qt::UniqueConnection);
    connect(m_groupMembers, &QListWidget::currentTextChanged, this, &ScreenChooser::chooseMember,
            Qt::UniqueConnection);
    if (m_groupMembers->count() > 0)
        m_groupMembers->setCurrentRow(0);
}

void ScreenChooser::chooseMember(const QString &member)
{
    const QString target = CategoryRow::memberEntry(m_groupCombo->currentText(), member);
    // Matches an exact item text, so an entry that memberEntry cannot rebuild leaves the selection
    // as it was.
    const QList<QListWidgetItem *> found = m_groupList->findItems(target, Qt::MatchExactly);
    if (!found.isEmpty())
        m_groupList->setCurrentItem(found.first());
}

void ScreenChooser::fillScreens(const QString &category, const ScreenCatalog &catalog,
                                const QStringList &statusEntries, const QFont &statusFont, int iconSize,
                                const QDateTime &now)
{
    QVector<RowSource> sources;
    // Any category other than the playlist entry lists boxes.
    const bool boxes = category != CategoryRow::playlistCategory();
    if (boxes) {
        const QHash<QString, QString> statuses = BoxStatus::entriesBySerial(statusEntries);
        for (const ScreenCatalog::Screen &screen : catalog.screensOf(category))
            sources.append({screen.serial, screen.name, screen.serial, statuses.value(screen.serial)});
    } else {
        for (const QString &playlist : qAsConst(m_playlistEntries))
            sources.append({playlist, playlist, QString(), QString()});
    }
    // Looked up once for the fill: a status refresh refills thousands of
    // rows. Other texts (another language) build every row again.
    const BoxRowContent::Words words = BoxRowContent::words();
    // The old rows can only be reused when the font, icon size and texts they were built with are
    // all unchanged.
    const bool sameLook = statusFont == m_rows->nameFont() && iconSize == m_rows->iconSize() && words == m_words;
    m_words = words;
    m_screenNames->hide();
    // refreshRows refuses when the list of boxes differs, and the whole list is then rebuilt.
    if (sameLook && refreshRows(sources, now))
        return;

    {
        // clear() reports a selection change while the old entry is still
        // current: a status refresh would fetch the chosen screen again.
        const QSignalBlocker blocker(m_screensList);
        m_screensList->clear();
    }
    // For playlists the name list stays empty, so its current row is -1.
    m_screenNames->clear();
    m_rows->setLook(statusFont, iconSize);

    const QIcon icon(boxes ? QStringLiteral(":/images/dir.png") : QStringLiteral(":/images/playlist.png"));
    // m_rowsBuilt counts the BoxRowContent built during this fill.
    m_rowsBuilt = 0;
    for (RowSource &source : sources) {
        if (boxes)
            m_screenNames->addItem(source.name);
        const BoxRowContent content = build(source, now);
        // untilMs is kept so that a refresh rebuilds a row only when its status changes or that
        // moment has passed.
        source.untilMs = content.untilMs();
        auto *item = new QListWidgetItem(icon, source.text);
        item->setData(BoxRowContent::Role, QVariant::fromValue(content));
        item->setData(Qt::AccessibleTextRole, content.spokenText());
        m_screensList->addItem(item);
    }
    m_sources = sources;
    const QString sheet = classVersion().StyleQlistCustom();
    // The style sheet is set only when it differs, since setting it again restyles the whole list.
    if (m_screensList->styleSheet() != sheet)
        m_screensList->setStyleSheet(sheet);
}

BoxRowContent ScreenChooser::build(const RowSource &source, const QDateTime &now)
{
    ++m_rowsBuilt;
    return BoxRowContent(source.name, source.serial, source.status, now, m_words);
}

bool ScreenChooser::refreshRows(const QVector<RowSource> &sources, const QDateTime &now)
{
    // An empty source list, or any difference in size, forces a full rebuild.
    if (sources.isEmpty() || m_screensList->count() != sources.size() || m_sources.size() != sources.size())
        return false;
    for (int row = 0; row < sources.size(); ++row) {
        const RowSource &was = m_sources.at(row);
        const RowSource &source = sources.at(row);
        // The list must hold the same rows in the same order, checked against both the items and
        // the stored sources.
        if (m_screensList->item(row)->text() != source.text || was.text != source.text || was.name != source.name
            || was.serial != source.serial)
            return false;
    }
    m_rowsBuilt = 0;
    const qint64 nowMs = now.toMSecsSinceEpoch();
    for (int row = 0; row < sources.size(); ++row) {
        RowSource &was = m_sources[row];
        // Skipped when the status is unchanged and the row's content is still current. With
        // untilMs at 10:05 and the refresh at 10:03, the row keeps its content.
        if (was.status == sources.at(row).status && nowMs < was.untilMs)
            continue;
        was.status = sources.at(row).status;
        const BoxRowContent content = build(was, now);
        was.untilMs = content.untilMs();
        // Only the rows whose indicators changed are drawn again.
        QListWidgetItem *item = m_screensList->item(row);
        // Content equal to what the item already holds is not set again, so that row is not
        // repainted.
        if (BoxRowContent::of(m_screensList->model()->index(row, 0)) == content)
            continue;
        item->setData(BoxRowContent::Role, QVariant::fromValue(content));
        item->setData(Qt::AccessibleTextRole, content.spokenText());
    }
    return true;
}

bool ScreenChooser::restoreScreen(const QString &screen)
{
    // Matches the item text, which is the serial for a box or the name of a playlist.
    const QList<QListWidgetItem *> found = m_screensList->findItems(screen, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    // Both lists are blocked so restoring the selection emits no selection change.
    const QSignalBlocker blockScreens(m_screensList);
    const QSignalBlocker blockNames(m_screenNames);
    const int row = m_screensList->row(found.first());
    m_screensList->setCurrentRow(row);
    // A playlist row has no name row, so the name list is left with no selection.
    m_screenNames->setCurrentRow(row < m_screenNames->count() ? row : -1);
    return true;
}

bool ScreenChooser::renameCurrentScreen(ClassParam &loginFile, const QString &loginPath, int width, int height,
                                        QString *problem)
{
    // Playlists have no entry in the hidden name list.
    if (m_screenNames->currentRow() < 0)
        return false;
    // The keyboard runs modally and is deleted right after its text is read.
    auto *keyboard = new ClassClavier(width, height, nullptr, 1);
    keyboard->setWindowFlags(Qt::FramelessWindowHint);
    keyboard->setTextClavier(tr("Renommer la TV"), currentScreenName());
    keyboard->exec();
    const QString name = keyboard->text();
    delete keyboard;

    // Kept as it was (or the keyboard closed): nothing to save or send.
    if (name == currentScreenName())
        return false;
    // A name of spaces only, such as "  ", is refused as empty.
    if (name.trimmed().isEmpty() || !ScreenCatalog::isStorableName(name)) {
        *problem = tr("Nom refusé: le nom d'un écran ne peut être vide ni contenir | ou \".");
        return false;
    }
    QString names;
    const QString serial = currentScreen();
    // The new name row is built from the login file's loaded table.
    if (!ScreenCatalog(loginFile.BALISE).renamed(serial, name, &names)) {
        *problem = tr("L'écran %1 n'est pas dans la liste des écrans du compte.").arg(serial);
        return false;
    }
    // The whole PLAYERLISTNAME row is written back through setParamCrypt.
    if (!loginFile.setParamCrypt(loginPath, QStringLiteral("PLAYERLISTNAME"), names)) {
        *problem = tr("Impossible d'enregistrer le nouveau nom dans %1.").arg(loginPath);
        return false;
    }
    // The notice shows the new name before the lists are rebuilt.
    if (QListWidgetItem *item = m_screenNames->currentItem())
        item->setText(name);
    return true;
}

QWidget *ScreenChooser::createItem(const QString &name, const QString &serial, const QString &status,
                                   const QFont &statusFont, int iconSize)
{
    // The widget has no parent, so the caller must take ownership of it.
    return new BoxItemWidget(name, serial, status, statusFont, iconSize);
}

void ScreenChooser::relayout(const PanelMetrics &metrics, const QFont &listFont, const QFont &textFont)
{
    // Applies the panel's current sizes and fonts to every list and caption.
    m_screensList->setIconSize(metrics.screensIconSize());
    m_screensList->setFont(listFont);
    m_groupList->setFont(listFont);
    m_groupList->setIconSize(metrics.groupIconSize());
    m_groupCombo->setFont(listFont);
    m_groupMembers->setFont(listFont);
    m_screenNames->setIconSize(metrics.screensIconSize());
    m_screenNames->setFont(listFont);
    m_groupCaption->setFont(textFont);
    m_screensCaption->setFont(textFont);
}

QString ScreenChooser::currentScreen() const
{
    return currentTextOf(m_screensList);
}

QString ScreenChooser::currentScreenName() const
{
    return currentTextOf(m_screenNames);
}

QString ScreenChooser::currentGroupEntry() const
{
    return currentTextOf(m_groupList);
}

QStringList ScreenChooser::categories() const
{
    // In a category list with playlists, the playlist entry comes last in the returned rows.
    QStringList rows;
    for (int i = 0; i < m_groupList->count(); ++i)
        rows << m_groupList->item(i)->text();
    return rows;
}
