#pragma once

#include "BoxRowContent.h"

#include <QDateTime>
#include <QFont>
#include <QFrame>
#include <QStringList>
#include <QVector>

class BoxRowDelegate;
class ClassParam;
class PanelMetrics;
class ScreenCatalog;
class QComboBox;
class QIcon;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

// Left page of the control panel: the user's categories (or groups of
// categories) and the screens or playlists of the chosen one. The panel
// decides what happens when an entry is chosen.
class ScreenChooser : public QFrame
{
    Q_OBJECT
public:
    // The two buttons under the screens list belong to the panel.
    ScreenChooser(QToolButton *addButton, QToolButton *renameButton, const QFont &listFont, const QFont &nameFont,
                  QWidget *parent);
    ~ScreenChooser() override;

    QListWidget *screensList() const { return m_screensList; }
    QListWidget *screenNames() const { return m_screenNames; }
    QListWidget *groupList() const { return m_groupList; }
    // The group list's rows, in order.
    QStringList categories() const;
    QComboBox *groupCombo() const { return m_groupCombo; }
    QListWidget *groupMembers() const { return m_groupMembers; }
    QLabel *groupCaption() const { return m_groupCaption; }
    QLabel *screensCaption() const { return m_screensCaption; }
    QStringList playlistEntries() const { return m_playlistEntries; }

    // Fills the categories from one PLAYPERMISSION row. `listFont` shrinks
    // for long names; `panelHeight` sets by how much.
    void setCategories(const QStringList &entries, int panelHeight, QFont &listFont);
    // Lists the categories of one group.
    void showGroup(const QString &group);
    // Makes the category "[group]member" of the current group current.
    void chooseMember(const QString &member);
    // Refills the screens list with the boxes of a category, each with its
    // status entry as it reads at `now`, or with the playlists for
    // "PLAYLIST". The same rows again (a status refresh) stay, selection
    // included: only the rows whose entry changed, or whose box's time as
    // connected ran out, are built again, and only those whose indicators
    // changed are drawn again.
    void fillScreens(const QString &category, const ScreenCatalog &catalog, const QStringList &statusEntries,
                     const QFont &statusFont, int iconSize, const QDateTime &now = QDateTime::currentDateTime());
    // Rows whose content the last fill built.
    int rowsBuilt() const { return m_rowsBuilt; }
    // Makes the entry `screen` current again in both screen lists, without
    // signals. False when the refilled list no longer holds it.
    bool restoreScreen(const QString &screen);
    // Asks the chosen box's new name on the on-screen keyboard (sized
    // `width` x `height`) and writes PLAYERLISTNAME into the login file.
    // False when nothing was written; `problem` then holds what to tell the
    // user, or stays empty when there was nothing to rename.
    bool renameCurrentScreen(ClassParam &loginFile, const QString &loginPath, int width, int height,
                             QString *problem);
    // One box as a widget of its own, as the list draws its rows.
    QWidget *createItem(const QString &name, const QString &serial, const QString &status, const QFont &statusFont,
                        int iconSize);

    void relayout(const PanelMetrics &metrics, const QFont &listFont, const QFont &textFont);

    // Display text of the current entry of each list, empty without one.
    QString currentScreen() const;
    QString currentScreenName() const;
    QString currentGroupEntry() const;

private:
    // What a row of the screens list is built from.
    struct RowSource
    {
        QString text; // the entry: a box's serial, or a playlist
        QString name;
        QString serial;
        QString status;
        qint64 untilMs = 0; // once built: when the clock changes what it shows
    };
    // Same rows as those listed: built again only where their entry
    // changed or their time ran out, drawn again only where the indicators
    // changed. False when the rows differ.
    bool refreshRows(const QVector<RowSource> &sources, const QDateTime &now);
    BoxRowContent build(const RowSource &source, const QDateTime &now);

    QListWidget *m_screensList;
    QListWidget *m_screenNames;
    QListWidget *m_groupList;
    QComboBox *m_groupCombo;
    QListWidget *m_groupMembers;
    QLabel *m_groupCaption;
    QLabel *m_screensCaption;
    QStringList m_playlistEntries;
    // Draws every row of the screens list; holds the rows' look.
    BoxRowDelegate *m_rows = nullptr;
    // What each listed row was built from, in the list's order, and the
    // texts of that fill.
    QVector<RowSource> m_sources;
    BoxRowContent::Words m_words;
    int m_rowsBuilt = 0;
};
