/*
 * Writes the poster's city in white bold Lato into a copy of a weather sample picture. The place
 * for it is fixed on the 640 by 360 and 360 by 640 drawings and scaled by the picture's width.
 */
#include "WeatherPreview.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace {

bool isPortrait(const QSize &size)
{
    return size.height() > size.width();
}

// The pictures are drawn at 640 x 360 and 360 x 640; other sizes scale alike.
double scaleOf(const QSize &size)
{
    return isPortrait(size) ? size.width() / 360.0 : size.width() / 640.0;
}

} // namespace

QRect WeatherPreview::cityPlace(const QSize &size)
{
    const double k = scaleOf(size);
    const QRect place = isPortrait(size) ? QRect(14, 28, 332, 52) : QRect(40, 18, 560, 46);
    // A 720 by 1280 portrait picture has k = 2, so the place becomes 28, 56, 664 by 104.
    return QRect(qRound(place.x() * k), qRound(place.y() * k), qRound(place.width() * k),
                 qRound(place.height() * k));
}

QPixmap WeatherPreview::picture(const QString &file, const QString &city)
{
    QPixmap pixmap(file);
    const QString name = city.simplified();
    if (pixmap.isNull() || name.isEmpty())
        return pixmap;
    const bool portrait = isPortrait(pixmap.size());
    const QRect place = cityPlace(pixmap.size());
    QFont font(QStringLiteral("Lato"));
    font.setBold(true);
    const int full = qMax(3, qRound((portrait ? 40 : 34) * scaleOf(pixmap.size())));
    int size = full;
    font.setPixelSize(size);
    // The size drops one pixel at a time while the name is too wide, but not below two thirds of
    // full. In portrait at k = 1, 40 px goes down to 26 at most, and a name still too wide is then
    // elided.
    while (QFontMetrics(font).horizontalAdvance(name) > place.width() && size > full * 2 / 3)
        font.setPixelSize(--size);
    const QString shown = QFontMetrics(font).elidedText(name, Qt::ElideRight, place.width());
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(place, (portrait ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, shown);
    return pixmap;
}
