#pragma once

#include <QString>
#include <functional>

// An imported picture or video is stored as its cleaned name, "-", the time
// of the import as hhmmss and its extension. Two consoles importing files
// of one name in the same second make the same name: the one that finds it
// taken on the server takes the next free second, and everything of this
// console that names the import follows. Widget-free.
class ImportRename
{
public:
    // `name` with its time stamp moved on one second at a time (23:59:59 is
    // followed by 00:00:00) to the first that `taken` lets through; empty
    // when the name has no time stamp or every second is taken.
    static QString nextFreeName(const QString &name, const std::function<bool(const QString &)> &taken);

    // In the work folder `work`, `folder` ("IMAGE/" or "VIDEO/") + oldName
    // becomes `folder` + newName: the file, the records of the media journal
    // TEMP/INFOMEDIA.orvex, the entry of this console's index
    // TEMP/MEDIA.orvex and the posters of DATA/PLAYER.orvex that name it.
    // Four writes: the rename is recorded first, in one step, and the
    // record goes after the last, so that a run killed or refused between
    // them leaves what resume() completes. The posters are written by the
    // folder's BoxFileOwner, on its thread after what was handed to it
    // before; this returns once that write's answer is in. False with the
    // file not written in `file` and why; the record then stays for resume().
    static bool apply(const QString &work, const QString &folder, const QString &oldName, const QString &newName,
                      QString *file, QString *why);
    // The record of a rename under way, in the work folder's TEMP/.
    static QString recordPath(const QString &work);
    // The import's folder and two names the record gives; false without a
    // record, or with one that names no import.
    static bool recorded(const QString &work, QString *folder, QString *oldName, QString *newName);
    // Completes the rename a killed or failed run recorded, if any: each of
    // its writes is done or redone, then the record goes. A record that
    // names no import is set aside with a log line. False with the file not
    // written and why; the record stays.
    static bool resume(const QString &work, QString *file, QString *why);
};
