#pragma once

#include <QString>

class QByteArray;

// Lines added at the end of a journal file written on the window's thread.
// Once append() returned true the bytes are the system's: a kill of the
// process loses nothing. Their flush to the disk itself (against a power
// cut) is made at once, or later off the window's thread, where a loaded
// disk's flush cannot block it.
class FileAppend
{
public:
    enum Flush { Now, Later };
    // `bytes` written at the end of `path` (created when absent). On failure
    // the file is cut back to what it held and `why` says why.
    static bool append(const QString &path, const QByteArray &bytes, QString *why, Flush flush);
};
