#pragma once

#include <QMetaType>
#include <QStringList>

// What a machine tells or asks on its way (a band, a box, a question, a
// keyboard's caption), as a kind and the values it names. No words: the
// panel's ResultTexts gives them, as it does for a run's MachineResult.
class MachineNote
{
public:
    enum Kind {
        // The start-up's
        StartingUp,              // band
        AccountRefused,          // code: AccountFile::Problem; values: the account folder it looked for
        ConnectionFileQuestion,
        AccountNameCaption,      // keyboard
        ConnectionFileCaption,   // file dialog
        ConnectionFileFilter,    // file dialog
        ConnectionFileNotCopied,
        RemoveAccountQuestion,
        RemoveMediaQuestion,
        RestartNeeded,
        // A download's
        Downloading,             // status line; values: the file's name
        DownloadNotSaved,        // values: the file, why
        MediaRefused,            // values: the medium's name
        // The login's media alignment
        MediaNotRemoved,
        // The command and report machine's bands
        CommandSending,
        Connecting,
        // The media fetched behind the panel
        CatchUpFailed,           // values: the files ("VIDEO/big.mp4") left for the next login
    };

    MachineNote() = default;
    MachineNote(Kind kind, const QStringList &values = QStringList(), int code = 0)
        : kind(kind)
        , code(code)
        , values(values)
    {
    }

    // Told as an error rather than an information.
    bool critical() const { return kind == MediaNotRemoved || kind == ConnectionFileNotCopied; }
    // Known to queued connections and signal spies.
    static void registerType();

    Kind kind = StartingUp;
    int code = 0;
    QStringList values;
};

Q_DECLARE_METATYPE(MachineNote)
