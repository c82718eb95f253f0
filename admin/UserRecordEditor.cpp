/*
 * Edits one user of the administration page at a time. The current row of the page's user list is
 * the index into every user list of the page's LoginFile, and a value is written only when that
 * row exists in the list being edited. Text fields pass through the page's shared edit buffer and
 * its keyboard before they are checked, cleaned and stored. Changes stay in memory until the page
 * saves.
 */
#include "UserRecordEditor.h"

#include "AdminWidgets.h"
#include "ClassBox.h"
#include "ClassClavier.h"
#include "NumClavier.h"
#include "RowItems.h"
#include "classAdmin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>

// Same shape as the text permissionString builds: a flag string, then two ";"-separated limit
// fields.
const QString UserRecordEditor::NewUserRights = QStringLiteral("0000000000000000;5;3");

UserRecordEditor::UserRecordEditor(classAdmin &page)
    : m_page(page)
{
}

int UserRecordEditor::currentRow() const
{
    return m_page.widgets()->usersList->currentRow();
}

QStringList &UserRecordEditor::list(LoginFile::List which)
{
    return m_page.loginFile().list(which);
}

void UserRecordEditor::editField(LoginFile::List which, const QString &caption, QLabel *label)
{
    const int r = currentRow();
    // Preloads the buffer so the keyboard opens on the stored value. For a missing row, the buffer
    // keeps whatever it last held.
    if (RowItems::exists(list(which), r))
        m_page.editText() = list(which).at(r);
    m_page.slotClavier(caption);
    // With no such row, the typed text is dropped and no label changes.
    if (!RowItems::exists(list(which), r))
        return;
    // Checked before cleaning, so a refused text leaves the list unchanged instead of being stored
    // with "?" in its place.
    const QString refused = LoginFile::unstorableCharacters(m_page.editText());
    if (!refused.isEmpty()) {
        m_page.showMessage(LoginFile::unstorableText(refused), ClassBox::Error);
        return;
    }
    // Cleaning removes the row and item separators, so the value cannot split the row or its
    // items.
    m_page.editText() = LoginFile::cleanName(m_page.editText());
    list(which)[r] = m_page.editText();
    label->setText(m_page.editText());
}

void UserRecordEditor::editPassword()
{
    // A new password is typed blind; the stored one is never shown.
    auto *keyboard = new ClassClavier(m_page.lastSize().width(), m_page.lastSize().height(), nullptr, 0);
    keyboard->setTextClavier(QCoreApplication::translate("classAdmin", "Nouveau mot de passe:"), QString());
    keyboard->setWindowFlags(keyboard->windowFlags() | Qt::FramelessWindowHint);
    keyboard->exec();
    // Stored exactly as typed, or refused: never a password the user did
    // not choose.
    const QString typed = keyboard->text();
    // Deleted only after its text has been read.
    delete keyboard;
    // Empty means the keyboard was left without a password, so nothing changes.
    if (typed.isEmpty())
        return;
    if (!VerificationMotdePasse(typed)) {
        auto *box = new ClassBox(
            QCoreApplication::translate("classAdmin", "Le mot de passe n'est pas valide, il doit être composé de 10 "
                                                      "caractères avec minuscules et majuscules"),
            ClassBox::Error, m_page.width(), m_page.height(), &m_page);
        box->exec();
        delete box;
        return;
    }
    // The row is read after the dialogs, so the password goes to the user selected when the
    // keyboard closes.
    const int r = currentRow();
    if (!RowItems::exists(list(LoginFile::UserPassword), r))
        return;
    list(LoginFile::UserPassword)[r] = typed;
    // A fixed mask is shown, so neither the value nor its length appears.
    m_page.widgets()->passwordLabel->setText(QStringLiteral("**********"));
}

bool UserRecordEditor::VerificationMotdePasse(const QString &password)
{
    bool lower = false;
    bool upper = false;
    // isLower and isUpper are Unicode tests, so accented letters count. "abcdefghiJ" passes: it
    // has 10 characters, a lowercase letter and an uppercase letter. "abcdefghij" fails because it
    // has no uppercase letter.
    for (const QChar c : password) {
        lower = lower || c.isLower();
        upper = upper || c.isUpper();
    }
    // '|' would split the row; '"' and line breaks cannot be stored in the file.
    static const QRegularExpression unstorable(QStringLiteral("[|\"\r\n]"));
    return password.size() >= 10 && lower && upper && !password.contains(unstorable);
}

void UserRecordEditor::setType(const QString &type)
{
    // The account's first user keeps its type.
    const int r = currentRow();
    // r > 0 skips row 0 (the first user) and also -1 (no selection).
    if (r > 0 && RowItems::exists(list(LoginFile::UserType), r))
        list(LoginFile::UserType)[r] = type;
}

QString UserRecordEditor::permissionString() const
{
    const AdminWidgets *ui = m_page.widgets();
    QString flags;
    // Each checkbox, in the order of rights, gives one character. Checked, unchecked, checked with
    // limits "30" and "5" gives "101;30;5".
    for (const QCheckBox *c : ui->rights)
        flags += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return flags + QLatin1Char(';') + ui->tempsMax->text() + QLatin1Char(';') + ui->nbreAfficheMax->text();
}

void UserRecordEditor::storePermission()
{
    const int r = currentRow();
    // Rewrites the whole permission row from the widgets, so every checkbox and both limit buttons
    // must already show this user's values.
    if (RowItems::exists(list(LoginFile::UserPermission), r))
        list(LoginFile::UserPermission)[r] = permissionString();
}

void UserRecordEditor::editLimit(QPushButton *button, const QString &caption)
{
    auto *keypad = new NumClavier(1, m_page.lastSize().width(), m_page.lastSize().height(), nullptr);
    keypad->setChampClavier(caption, button->text(), QStringLiteral("000;_"));
    keypad->setWindowFlags(keypad->windowFlags() | Qt::FramelessWindowHint);
    keypad->exec();
    // Only the button text changes here; the caller stores the permission row afterwards.
    button->setText(keypad->text());
    delete keypad;
}

void UserRecordEditor::showUser()
{
    AdminWidgets *ui = m_page.widgets();
    const int r = currentRow();
    const QList<QPair<LoginFile::List, QLabel *>> labels = {{LoginFile::UserNom, ui->nomLabel},
                                                            {LoginFile::UserEmail, ui->emailLabel},
                                                            {LoginFile::UserTelephone, ui->telephoneLabel}};
    for (const auto &l : labels) {
        // A missing row leaves the label showing its previous text.
        if (RowItems::exists(list(l.first), r))
            l.second->setText(list(l.first).at(r));
    }
    if (!RowItems::exists(list(LoginFile::UserPermission), r))
        return;
    // What the row does not hold is shown cleared, never the previous
    // user's rights.
    const QStringList fields = LoginFile::items(list(LoginFile::UserPermission).at(r));
    // value() returns an empty string for absent fields, so a short row clears the limit buttons.
    ui->tempsMax->setText(fields.value(1));
    ui->nbreAfficheMax->setText(fields.value(2));
    const QString flags = fields.first();
    for (int i = 0; i < ui->rights.size(); ++i)
        ui->rights.at(i)->setChecked(i < flags.size() && flags.at(i) != QLatin1Char('0'));
}
