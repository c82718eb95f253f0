#pragma once

#include <QPixmap>
#include <QString>

// The weather poster's sample picture, with the poster's own city written
// in the place the picture leaves for it (top left in landscape, centred
// at the top in portrait).
class WeatherPreview
{
public:
    // `file` is one of the two weather sample pictures; an empty city
    // leaves the place blank. A name too long for the place is drawn
    // smaller, then cut with an ellipsis.
    static QPixmap picture(const QString &file, const QString &city);
    // Where the city goes in a picture of that size.
    static QRect cityPlace(const QSize &size);
};
