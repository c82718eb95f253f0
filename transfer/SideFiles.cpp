/*
 * Builds and recognises the side-file names ".~NAME.part" written beside a transfer target.
 */
#include "SideFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QLatin1String kStart(".~");
const QLatin1String kEnd(".part");

} // namespace

QString SideFiles::of(const QString &path)
{
    const QFileInfo info(path);
    // For example, "/d/clip.mp4" gives "/d/.~clip.mp4.part".
    return info.dir().filePath(kStart + info.fileName() + kEnd);
}

bool SideFiles::isSideFile(const QString &name)
{
    // The name must be longer than the 7 characters of the two markers, so ".~.part" with no NAME
    // between them is no side file.
    return name.size() > kStart.size() + kEnd.size() && name.startsWith(kStart) && name.endsWith(kEnd);
}
