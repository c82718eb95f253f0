/*
 * Gives SessionDialogs its panel form. Keyboards and ClassBox dialogs are created at the panel's
 * size, run modally, read and deleted, and then the panel takes the focus back. ClassBox boxes
 * also show the backdrop while they are open. Messages go through QMessageBox, with ListedText
 * moving long lists into the box's details. chooseBoxes gathers a deployment's targets through
 * BoxDeployment and the login's player lists.
 */
#include "PanelDialogs.h"

#include "BoxDeployment.h"
#include "ClassParam.h"
#include "ClassBox.h"
#include "ClassClavier.h"
#include "ListedText.h"
#include "ResultTexts.h"
#include "StandardFileDialog.h"

#include <QLabel>
#include <QMessageBox>

PanelDialogs::PanelDialogs(QWidget *panel, QLabel *backdrop)
    : m_panel(panel)
    , m_backdrop(backdrop)
{
}

QString PanelDialogs::askText(const QString &caption, bool password)
{
    // The last argument is 0 for a password keyboard and 1 otherwise. The text is read before the
    // keyboard is deleted.
    auto *keyboard = new ClassClavier(m_panel->width(), m_panel->height(), nullptr, password ? 0 : 1);
    keyboard->setWindowFlags(Qt::FramelessWindowHint);
    keyboard->setTextClavier(caption, QString());
    keyboard->exec();
    const QString text = keyboard->text();
    delete keyboard;
    m_panel->setFocus(Qt::OtherFocusReason);
    return text;
}

int PanelDialogs::box(const QString &text, int type)
{
    m_backdrop->show();
    auto *dialog = new ClassBox(text, type, m_panel->width(), m_panel->height(), m_panel);
    dialog->exec();
    const int answer = dialog->text();
    delete dialog;
    m_backdrop->hide();
    m_panel->setFocus(Qt::OtherFocusReason);
    return answer;
}

bool PanelDialogs::ask(const QString &question)
{
    // A ClassBox answer of 0 is taken as yes; any other answer is no.
    return box(question, ClassBox::Question) == 0;
}

void PanelDialogs::error(const QString &text)
{
    box(text, ClassBox::Error);
}

void PanelDialogs::message(const QString &title, const QString &text, bool critical)
{
    // A long list the words only count goes in the box's details.
    if (const QStringList items = ListedText::items(text); !items.isEmpty()) {
        toolkitBox(critical, title, ListedText::shown(text), items);
        return;
    }
    if (critical)
        QMessageBox::critical(nullptr, title, text);
    else
        QMessageBox::information(m_panel, title, text);
}

QString PanelDialogs::openFile(const QString &caption, const QString &folder, const QString &filter)
{
    return StandardFileDialog::openFileName(m_panel, caption, folder, filter);
}

void PanelDialogs::toolkitBox(bool critical, const QString &title, const QString &words, const QStringList &details)
{
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Information, title, words, QMessageBox::Ok,
                    critical ? nullptr : m_panel);
    if (!details.isEmpty())
        box.setDetailedText(details.join(QLatin1Char('\n')));
    box.exec();
}

bool PanelDialogs::chooseBoxes(ClassParam *login, const QStringList &categories, const QString &category,
                               const QString &current, QStringList *targets)
{
    // A PLAYLIST deployment goes to `current` alone, without a dialog, and `current` is appended
    // to whatever targets already holds.
    if (category == QLatin1String("PLAYLIST")) {
        *targets << current;
        return true;
    }
    QStringList names, elements;
    BoxDeployment::choiceLists(login, categories, &names, &elements);
    // The PLAYERLIST and PLAYERLISTNAME values are '|'-separated lists, passed to the box side by
    // side.
    ClassBox box(names, elements, category, login->getInfoBalise(QStringLiteral("PLAYERLIST")).split('|'),
                 login->getInfoBalise(QStringLiteral("PLAYERLISTNAME")).split('|'), current, m_panel->width(),
                 m_panel->height(), 0, m_panel);
    m_backdrop->show();
    // The choice goes ahead only when exec returns a non-negative value and the box answers 0.
    // Only then is targets replaced by the chosen boxes; otherwise it is left unchanged.
    const bool go = box.exec() >= 0 && box.text() == 0;
    m_backdrop->hide();
    if (go) {
        m_panel->setFocus(Qt::OtherFocusReason);
        *targets = box.BoxNumber();
    }
    return go;
}

QString PanelDialogs::words(const MachineNote &note) const
{
    return ResultTexts::note(note);
}

QString PanelDialogs::title(const MachineNote &note) const
{
    return ResultTexts::noteTitle(note);
}
