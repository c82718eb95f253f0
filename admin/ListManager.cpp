/*
 * Runs one list-editing operation on the admin page's login lists as a sequence of timer ticks.
 * slotGestionList takes an operation code, disconnects the action mapper from the page so no
 * second code starts, and starts the shared timer. On each timeout, slotTimerGestionList advances
 * m_step: an idle tick, then ask (prompt for a name or a confirmation), edit (change the LoginFile
 * lists), refresh (refill the widgets) and close. close reconnects the mapper and stops the timer,
 * and ask may set m_refused to jump straight to close. Edits keep each companion list row-aligned
 * with its entity list by padding before appends and removing the same index on deletion.
 */
#include "ListManager.h"

#include "AdminWidgets.h"
#include "ClassBox.h"
#include "LoginFile.h"
#include "RowItems.h"
#include "UserRecordEditor.h"
#include "classAdmin.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSignalMapper>
#include <QTimer>

namespace {

// Operation codes, in the order of AdminWidgets' `actions`. edit dispatches on ranges of them:
// through WithdrawPlaylist for users, through PlaylistRename for playlists, and the rest for
// groups. slotGestionList accepts only UserAdd to FilterBoxRemove, so codes must keep these ranges
// contiguous.
enum Code {
    UserAdd,
    UserRemove,
    UserRename,
    GrantPlaylist,
    WithdrawPlaylist,
    PlaylistAdd,
    PlaylistRemove,
    PlaylistRename,
    CategoryAdd,
    CategoryRemove,
    CategoryRename,
    CategoryBoxAdd,
    CategoryBoxRemove,
    BoxRename,
    FilterAdd,
    FilterRemove,
    FilterRename,
    FilterBoxAdd,
    FilterBoxRemove,
};

// The four list widgets whose current rows the codes act on.
enum Current { Users, Playlists, Categories, Filters };

// Deletes row r only when RowItems::exists accepts it, so a companion list shorter than the entity
// list is left as it is.
void removeRow(QStringList &rows, int r)
{
    if (RowItems::exists(rows, r))
        rows.removeAt(r);
}

// Companion rows are made to reach `count` first, so that the row appended
// or granted next lands at the index of its entity.
void padTo(QStringList &rows, int count)
{
    // With count 3 and one row, two empty rows are appended. A list already at or above count is
    // untouched.
    while (rows.size() < count)
        rows.append(QString());
}

// The eight lists that hold one row per user. Adding pads every one of them to the user count, and
// removing takes row r from every one, which keeps a user's data at the same index in each.
const LoginFile::List kUserKeys[] = {LoginFile::UserList,     LoginFile::PlayPermission, LoginFile::UserNom,
                                     LoginFile::UserEmail,    LoginFile::UserTelephone,  LoginFile::UserPassword,
                                     LoginFile::UserPermission, LoginFile::UserType};

} // namespace

// Parented to the page, which therefore owns and deletes it.
ListManager::ListManager(classAdmin &page, QTimer *timer, QSignalMapper *actions)
    : QObject(&page)
    , m_page(page)
    , m_timer(timer)
    , m_actions(actions)
{
}

// A running timer is the only marker of an operation in progress.
bool ListManager::busy() const
{
    return m_timer->isActive();
}

// Twelve characters, each drawn uniformly from the 62 letters and digits by the system random
// generator; bounded(62) returns 0 to 61.
QString ListManager::GetRandomString()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString text;
    for (int i = 0; i < 12; ++i)
        text += alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size()))));
    return text;
}

void ListManager::slotGestionList(int id)
{
    // One operation at a time, however the code arrives.
    if (busy() || id < UserAdd || id > FilterBoxRemove)
        return;
    // Each operation starts with no refusal and no name, so nothing from the previous one carries
    // over.
    m_code = id;
    m_refused = false;
    m_name.clear();
    // While the operation runs, codes from the action mapper no longer reach the page. close
    // reconnects it.
    disconnect(m_actions, &QSignalMapper::mappedInt, &m_page, &classAdmin::slotGestionList);
    // UniqueConnection keeps a single timeout connection, however many operations have run.
    connect(m_timer, &QTimer::timeout, this, &ListManager::slotTimerGestionList, Qt::UniqueConnection);
    m_timer->start();
}

void ListManager::slotTimerGestionList()
{
    // Ticks go 0, then 1 (ask), then 2 (edit), then 3 (refresh), then close, and the first tick
    // only advances. A refused ask jumps to 4, so the next tick closes without edit or refresh.
    // That is five ticks normally and three when refused.
    switch (m_step) {
    case 0:
        m_step = 1;
        break;
    case 1:
        ask();
        m_step = m_refused ? 4 : 2;
        break;
    case 2:
        edit();
        m_step = 3;
        break;
    case 3:
        refresh();
        m_step = 4;
        break;
    default:
        close();
        break;
    }
}

// `list` is a Current value that indexes the four widgets. currentRow() gives -1 when a list has
// no current row, which the edits treat as no selection.
int ListManager::row(int list) const
{
    const AdminWidgets *ui = m_page.widgets();
    const QListWidget *widgets[] = {ui->usersList, ui->playlistsList, ui->categoriesList, ui->filtersList};
    return widgets[list]->currentRow();
}

void ListManager::askName(const QString &caption, const QString &initial)
{
    // The initial text is placed in the page's edit buffer before slotClavier runs, and whatever
    // the buffer holds afterwards becomes m_name.
    m_page.editText() = initial;
    m_page.slotClavier(caption);
    m_name = m_page.editText();
    // Stored as "?", such a name could never log in and two could become equal.
    const QString refused = LoginFile::unstorableCharacters(m_name);
    // Any character above 0xFF is shown to the user and refuses the operation, so the edit step is
    // skipped.
    if (!refused.isEmpty()) {
        m_page.showMessage(LoginFile::unstorableText(refused), ClassBox::Error);
        m_refused = true;
    }
}

void ListManager::ask()
{
    LoginFile &login = m_page.loginFile();
    // Returns the stored row at the list's current index, or an empty string when the index is out
    // of range.
    auto current = [&](LoginFile::List l, int list) {
        const int r = row(list);
        return RowItems::exists(login.list(l), r) ? login.list(l).at(r) : QString();
    };
    // Codes without a case here (removals other than playlists, grants, serial add and remove) ask
    // nothing and go straight to edit.
    switch (m_code) {
    case UserAdd:
        askName(tr("Ajouter un nom d'utilisateur"), QString());
        break;
    case UserRename:
        if (RowItems::exists(login.list(LoginFile::UserList), row(Users)))
            askName(tr("Renommer le nom d'utilisateur"), current(LoginFile::UserList, Users));
        break;
    case PlaylistAdd:
        // The assignment records a declined warning as a refusal, which skips edit and refresh.
        if ((m_refused = !m_page.slotMessageWarning()))
            return;
        askName(tr("Ajouter une playlist"), QString());
        break;
    case PlaylistRemove:
    case PlaylistRename:
        // Nothing to warn about without a playlist.
        if (!RowItems::exists(login.list(LoginFile::PlaylistName), row(Playlists))) {
            m_refused = true;
            return;
        }
        if ((m_refused = !m_page.slotMessageWarning()))
            return;
        // A removal needs only the confirmed warning. A rename also asks for the name, offered
        // without the prefix, which editPlaylists puts back.
        if (m_code == PlaylistRename)
            askName(tr("Renommer la playlist"),
                    current(LoginFile::PlaylistName, Playlists).remove(LoginFile::PlaylistPrefix));
        break;
    case CategoryAdd:
        askName(tr("Ajouter une catégorie"), QString());
        break;
    case CategoryRename:
        if (RowItems::exists(login.list(LoginFile::CategoryList), row(Categories)))
            askName(tr("Renommer la catégorie"), current(LoginFile::CategoryList, Categories));
        break;
    case BoxRename: {
        // The box index comes from the serial chooser, not from a list row.
        const int box = m_page.widgets()->boxChooser->currentIndex();
        if (RowItems::exists(login.list(LoginFile::PlayerListName), box))
            askName(tr("Renommer l'écran"), login.list(LoginFile::PlayerListName).at(box));
        break;
    }
    case FilterAdd:
        askName(tr("Ajouter un filtre"), QString());
        break;
    case FilterRename:
        if (RowItems::exists(login.list(LoginFile::FiltresList), row(Filters)))
            askName(tr("Renommer le filtre"), current(LoginFile::FiltresList, Filters));
        break;
    default:
        break;
    }
}

void ListManager::edit()
{
    // The code range picks the editor: 0 to 4 for users, 5 to 7 for playlists, and 8 to 18 for
    // groups and box rename.
    if (m_code <= WithdrawPlaylist)
        editUsers();
    else if (m_code <= PlaylistRename)
        editPlaylists();
    else
        editGroups();
}

void ListManager::editUsers()
{
    LoginFile &login = m_page.loginFile();
    AdminWidgets *ui = m_page.widgets();
    QStringList &users = login.list(LoginFile::UserList);
    const int r = row(Users);
    // The name loses '|' and ';', which separate rows and items in the stored lists.
    const QString name = LoginFile::cleanName(m_name);
    switch (m_code) {
    case UserAdd: {
        if (name.isEmpty())
            return;
        // count is the index the new user will take, and every user list is padded to it first.
        // With 3 users and 2 email rows, email gets one empty row, so the new user's email lands
        // at index 3, like the name.
        const int count = users.size();
        const QString password = GetRandomString();
        for (LoginFile::List l : kUserKeys)
            padTo(login.list(l), count);
        users.append(name);
        for (LoginFile::List l : {LoginFile::PlayPermission, LoginFile::UserNom, LoginFile::UserEmail,
                                  LoginFile::UserTelephone})
            login.list(l).append(QString());
        // The new user gets the random password, the new-user rights and the UTILISATEUR type. The
        // same name and password are also handed to addNewUser.
        login.list(LoginFile::UserPassword).append(password);
        login.list(LoginFile::UserPermission).append(UserRecordEditor::NewUserRights);
        login.list(LoginFile::UserType).append(QStringLiteral("UTILISATEUR"));
        for (QLabel *l : {ui->nomLabel, ui->emailLabel, ui->telephoneLabel})
            l->clear();
        ui->passwordLabel->setText(QStringLiteral("**********"));
        // Shown once the server holds it: nowhere else does the password appear.
        login.addNewUser(name, password);
        m_page.showMessage(tr("Le mot de passe de l'utilisateur %1 sera affiché une fois la modification "
                              "enregistrée sur le serveur.")
                               .arg(name),
                           ClassBox::Information);
        break;
    }
    case UserRemove:
        // Only users typed UTILISATEUR are removed, and then from all eight user lists at once.
        if (RowItems::exists(login.list(LoginFile::UserType), r) &&
            login.list(LoginFile::UserType).at(r) == QLatin1String("UTILISATEUR")) {
            for (LoginFile::List l : kUserKeys)
                removeRow(login.list(l), r);
        }
        break;
    case UserRename:
        if (RowItems::exists(users, r) && !name.isEmpty())
            users[r] = name;
        break;
    case GrantPlaylist:
    case WithdrawPlaylist: {
        const QString playlist = ui->playlistChooser->currentText();
        QStringList &rows = login.list(LoginFile::PlayPermission);
        // r < 0 means no user is selected.
        if (r < 0 || playlist.isEmpty())
            return;
        // Pads the permission list to r rows, so index r is at most one past its end before the
        // playlist is added to or removed from that row.
        padTo(rows, r);
        rows = m_code == GrantPlaylist ? RowItems::addQStringList(rows, r, playlist)
                                       : RowItems::RemoveQStringList(rows, r, playlist);
        break;
    }
    default:
        break;
    }
}

void ListManager::editPlaylists()
{
    LoginFile &login = m_page.loginFile();
    QStringList &names = login.list(LoginFile::PlaylistName);
    QStringList &elements = login.list(LoginFile::PlaylistElements);
    const int r = row(Playlists);
    // newName always starts with the prefix. A name that cleans to nothing leaves exactly the
    // prefix and is refused.
    const QString newName = LoginFile::PlaylistPrefix + LoginFile::cleanPlaylistName(m_name);
    // A name that cleans to nothing or is taken already is refused.
    const bool acceptable = nameGiven() && newName != LoginFile::PlaylistPrefix && !names.contains(newName);
    switch (m_code) {
    case PlaylistAdd:
        if (!acceptable)
            return;
        padTo(elements, names.size());
        names.append(newName);
        elements.append(QString());
        // The integers passed to UpdateListPermissionElements and signalFolder select the change:
        // 2 and 0 for an addition, 1 and 3 for a removal, and 0 and 1 for a rename. signalFolder
        // is emitted only when UpdateLoginCrypt returns true.
        m_page.UpdateListPermissionElements(2, QString(), newName);
        if (m_page.UpdateLoginCrypt())
            emit m_page.signalFolder(0, newName, QString());
        break;
    case PlaylistRemove: {
        if (!RowItems::exists(names, r))
            return;
        const QString old = names.at(r);
        // The name and its elements row are removed at the same index, keeping the two lists
        // aligned.
        names.removeAt(r);
        removeRow(elements, r);
        m_page.UpdateListPermissionElements(1, old, QString());
        if (m_page.UpdateLoginCrypt())
            emit m_page.signalFolder(3, old, QString());
        m_page.UpdatePlaylistWidget();
        break;
    }
    case PlaylistRename: {
        if (!RowItems::exists(names, r) || !acceptable)
            return;
        const QString old = names.at(r);
        names[r] = newName;
        m_page.UpdateListPermissionElements(0, old, newName);
        if (m_page.UpdateLoginCrypt())
            emit m_page.signalFolder(1, old, newName);
        break;
    }
    default:
        break;
    }
}

void ListManager::editGroups()
{
    LoginFile &login = m_page.loginFile();
    // Codes 8 to 12 edit categories and 13 to 18 edit filters. BoxRename falls on the filter side
    // but touches neither list.
    const bool categories = m_code < BoxRename;
    QStringList &names = login.list(categories ? LoginFile::CategoryList : LoginFile::FiltresList);
    QStringList &elements = login.list(categories ? LoginFile::CategoryElements : LoginFile::FiltresElements);
    const int r = row(categories ? Categories : Filters);
    const QString name = LoginFile::cleanName(m_name);
    const int box = m_page.widgets()->boxChooser->currentIndex();
    const QStringList &players = login.list(LoginFile::PlayerList);
    // Only categories are named in users' rows and the media index.
    auto journal = [&](int type, const QString &old, const QString &now) {
        if (categories)
            m_page.UpdateListPermissionElements(type, old, now);
    };
    switch (m_code) {
    case CategoryAdd:
    case FilterAdd:
        if (name.isEmpty())
            return;
        padTo(elements, names.size());
        names.append(name);
        elements.append(QString());
        journal(2, QString(), name);
        break;
    case CategoryRemove:
    case FilterRemove: {
        if (!RowItems::exists(names, r))
            return;
        // takeAt returns the removed name so that it can be journaled.
        const QString old = names.takeAt(r);
        removeRow(elements, r);
        journal(1, old, QString());
        break;
    }
    case CategoryRename:
    case FilterRename:
        // An empty name, or one equal to the current name, changes nothing and journals nothing.
        if (!RowItems::exists(names, r) || name.isEmpty() || name == names.at(r))
            return;
        // Journaled before the overwrite, while names.at(r) still holds the old name.
        journal(0, names.at(r), name);
        names[r] = name;
        break;
    case CategoryBoxAdd:
    case FilterBoxAdd:
        if (r < 0 || !RowItems::exists(players, box))
            return;
        padTo(elements, r);
        // The serial at the chooser's index in PlayerList, not its display name, is added to the
        // group's row.
        elements = RowItems::addQStringList(elements, r, players.at(box));
        break;
    case CategoryBoxRemove:
    case FilterBoxRemove:
        if (RowItems::exists(players, box))
            elements = RowItems::RemoveQStringList(elements, r, players.at(box));
        break;
    case BoxRename: {
        // Only the display name in PlayerListName changes; the serial in PlayerList stays.
        QStringList &boxNames = login.list(LoginFile::PlayerListName);
        if (RowItems::exists(boxNames, box) && !name.isEmpty())
            boxNames[box] = name;
        break;
    }
    default:
        break;
    }
}

void ListManager::refresh()
{
    AdminWidgets *ui = m_page.widgets();
    LoginFile &login = m_page.loginFile();
    // Clears and refills the widget. A current row is set only when there are items.
    auto refill = [](QListWidget *w, const QStringList &rows, int current) {
        w->clear();
        w->addItems(rows);
        if (w->count() > 0)
            w->setCurrentRow(current);
    };
    switch (m_code) {
    case UserAdd:
    case UserRemove:
    case UserRename:
        // Selects the last user, so a newly added user appears selected. qMax keeps the index at 0
        // for an empty list, and the count check then skips it.
        refill(ui->usersList, login.list(LoginFile::UserList), qMax(0, login.list(LoginFile::UserList).size() - 1));
        break;
    case GrantPlaylist:
    case WithdrawPlaylist:
        m_page.UpdateUserWidget();
        break;
    case PlaylistAdd:
    case PlaylistRemove:
    case PlaylistRename:
        refill(ui->playlistsList, login.list(LoginFile::PlaylistName), 0);
        // The page's playlist chooser is also refilled, so that granting sees the changed names.
        m_page.refillPlaylistChooser();
        break;
    case CategoryAdd:
    case CategoryRemove:
    case CategoryRename:
        refill(ui->categoriesList, login.list(LoginFile::CategoryList), 0);
        break;
    case CategoryBoxAdd:
    case CategoryBoxRemove:
        m_page.UpdateCategoryWidget();
        break;
    case BoxRename:
        m_page.UpdateComboListPlayer();
        break;
    case FilterAdd:
    case FilterRemove:
    case FilterRename:
        refill(ui->filtersList, login.list(LoginFile::FiltresList), 0);
        break;
    case FilterBoxAdd:
    case FilterBoxRemove:
        m_page.UpdateFiltresWidget();
        break;
    default:
        break;
    }
}

void ListManager::close()
{
    // Reconnects the mapper and stops the timer, so busy() turns false and the next code is
    // accepted. m_step returns to 0 for that next code.
    connect(m_actions, &QSignalMapper::mappedInt, &m_page, &classAdmin::slotGestionList, Qt::UniqueConnection);
    disconnect(m_timer, &QTimer::timeout, this, &ListManager::slotTimerGestionList);
    m_step = 0;
    m_timer->stop();
}
