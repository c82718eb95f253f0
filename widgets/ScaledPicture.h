#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// A picture stretched to a size (aspect ratio ignored, smooth filtering),
// made once per picture and size: several pages ask for the same
// full-screen backgrounds. The last few made are kept.
class ScaledPicture
{
public:
    // Empty when the picture cannot be read.
    static QPixmap smooth(const QString &path, const QSize &size);
    // Starts making it on a worker thread; smooth() then takes it from
    // there, waiting only for what is left of the work. GUI thread only.
    static void prepare(const QString &path, const QSize &size);
    // Made, or in the making, at that size.
    static bool prepared(const QString &path, const QSize &size);
};
