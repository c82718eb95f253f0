#pragma once

#include "SessionDialogs.h"

#include <QStringList>

class ClassParam;
class QLabel;
class QWidget;

// The start-up and login dialogs shown over the panel: keyboards sized to
// the panel, ClassBox boxes of its size over the dimmed backdrop, the file
// dialog. The panel takes the keyboard focus back after each.
class PanelDialogs : public SessionDialogs
{
public:
    PanelDialogs(QWidget *panel, QLabel *backdrop);

    QString askText(const QString &caption, bool password) override;
    bool ask(const QString &question) override;
    void error(const QString &text) override;
    void message(const QString &title, const QString &text, bool critical) override;
    QString openFile(const QString &caption, const QString &folder, const QString &filter) override;
    // In ResultTexts' words.
    QString words(const MachineNote &note) const override;
    QString title(const MachineNote &note) const override;
    // A ClassBox of the given type; returns its answer.
    int box(const QString &text, int type);
    // The toolkit's box, whose `details`, when there are any, scroll under
    // its words; a critical one stands over every window.
    void toolkitBox(bool critical, const QString &title, const QString &words, const QStringList &details);
    // The boxes a deployment goes to, chosen from `login`'s categories:
    // the playlist `current` alone, or the user's choice in the box of
    // `category`; false when cancelled.
    bool chooseBoxes(ClassParam *login, const QStringList &categories, const QString &category,
                     const QString &current, QStringList *targets);

private:

    QWidget *m_panel;
    QLabel *m_backdrop;
};
