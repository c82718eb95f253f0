#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

class QByteArray;

// A file put in place whole: written beside its name, then put over it by
// one rename, so that at every moment the old file or the new one stands
// under that name, never a part of one. The texts of its failures are the
// ones the console shows for any file it replaces.
class FileReplace
{
    Q_DECLARE_TR_FUNCTIONS(FileReplace)
public:
    // `bytes` as the whole of `path`, flushed before it takes the name (a
    // disk that fills meanwhile leaves the file as it was). False with the
    // reason in `why`: a full disk is told as LocalWriteError::noSpaceText().
    static bool write(const QString &path, const QByteArray &bytes, QString *why);
    // The finished file `from` put over `to` in one step (a rename: the
    // target is never missing meanwhile). False with the system's reason in
    // `why`; `from` then stays.
    static bool rename(const QString &from, const QString &to, QString *why = nullptr);
    // `path` replaced by what `writeSide` writes into the file beside it
    // that it is given. On failure the side file is gone, `path` is as it
    // was and `error` holds the message to show: the one `writeSide` gave,
    // or replaceFailedText().
    static bool build(const QString &path, const std::function<bool(const QString &side, QString *error)> &writeSide,
                      QString *error);
    // `path` removed (a missing file is fine); false with removeFailedText().
    static bool remove(const QString &path, QString *error);

    static QString writeFailedText(const QString &path, const QString &why);
    static QString replaceFailedText(const QString &path, const QString &why);
    static QString removeFailedText(const QString &path);
    // Why a file that had to take a new name (`from`, as the user knows
    // it) is not written: the rename was refused.
    static QString renameRefusedReason(const QString &from);
};
