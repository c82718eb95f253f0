#pragma once

#include "MachineNote.h"

#include <QString>

// The dialogs the start-up and login machines open. The panel answers them
// with its keyboards and boxes; tests answer them directly.
class SessionDialogs
{
public:
    virtual ~SessionDialogs();
    // On-screen keyboard; the typed text, or empty when cancelled.
    virtual QString askText(const QString &caption, bool password) = 0;
    // Question box: true for OK / Yes.
    virtual bool ask(const QString &question) = 0;
    // Error box, returns once closed.
    virtual void error(const QString &text) = 0;
    // Message box with a title (information, or critical when `critical`).
    virtual void message(const QString &title, const QString &text, bool critical) = 0;
    // File dialog; empty when nothing was chosen.
    virtual QString openFile(const QString &caption, const QString &folder, const QString &filter) = 0;

    // A machine's note in words, and the title of its box. The panel's are
    // ResultTexts'; without them, the note's kind and values as they are.
    virtual QString words(const MachineNote &note) const;
    virtual QString title(const MachineNote &note) const;

    // The dialogs above, for a machine's note.
    QString askText(const MachineNote &caption, bool password) { return askText(words(caption), password); }
    bool ask(const MachineNote &question) { return ask(words(question)); }
    void error(const MachineNote &text) { error(words(text)); }
    void message(const MachineNote &note) { message(title(note), words(note), note.critical()); }
    QString openFile(const MachineNote &caption, const QString &folder, const MachineNote &filter)
    {
        return openFile(words(caption), folder, words(filter));
    }
};
