#include "ScaledPicture.h"

#include <QCache>
#include "WorkLane.h"

#include <QFuture>
#include <QHash>
#include <QImage>

namespace {

// Every background one start of the console makes (nine: splash, build and
// shown sizes) stays, so that a console started again in the same process
// scales none of them again.
constexpr int KeptPictures = 16;

QString keyOf(const QString &path, const QSize &size)
{
    return path + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height());
}

QImage scaledImage(const QString &path, const QSize &size)
{
    const QImage picture(path);
    return picture.isNull() ? QImage() : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QCache<QString, QPixmap> &made()
{
    static QCache<QString, QPixmap> pictures(KeptPictures);
    return pictures;
}

// On the application's thread pool, which the application waits for as it
// ends: a picture still in the making never outlives what it scales with.
QHash<QString, QFuture<QImage>> &inMaking()
{
    static QHash<QString, QFuture<QImage>> pending;
    return pending;
}

} // namespace

QPixmap ScaledPicture::smooth(const QString &path, const QSize &size)
{
    const QSize wanted = size.expandedTo(QSize(1, 1));
    const QString key = keyOf(path, wanted);
    if (const QPixmap *kept = made().object(key))
        return *kept;
    QPixmap picture;
    const auto pending = inMaking().find(key);
    if (pending != inMaking().end()) {
        picture = QPixmap::fromImage(pending->result());
        inMaking().erase(pending);
    } else {
        picture = QPixmap::fromImage(scaledImage(path, wanted));
    }
    if (!picture.isNull())
        made().insert(key, new QPixmap(picture));
    return picture;
}

bool ScaledPicture::prepared(const QString &path, const QSize &size)
{
    const QString key = keyOf(path, size.expandedTo(QSize(1, 1)));
    return made().contains(key) || inMaking().contains(key);
}

void ScaledPicture::prepare(const QString &path, const QSize &size)
{
    if (prepared(path, size))
        return;
    const QSize wanted = size.expandedTo(QSize(1, 1));
    const QString key = keyOf(path, wanted);
    inMaking().insert(key, WorkLane::pictures().run(scaledImage, path, wanted));
}
