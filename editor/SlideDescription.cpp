/*
 * Turns a slide into a flat list of strings for the poster files, checks the editor's start and
 * end windows, and builds a slide's file stem from its number label. The window checks return a
 * translated message, or an empty string when the end is later than the start.
 */
#include "SlideDescription.h"

#include "TextPosterNames.h"

#include <QCoreApplication>

QStringList SlideDescription::toList() const
{
    // A video name makes the type "Video" even if a picture is also set. Each path and checksum is
    // written only next to its own file; the rest stay empty.
    const bool picture = !pictureName.isEmpty();
    const bool video = !videoName.isEmpty();
    return {
        video ? QStringLiteral("Video") : QStringLiteral("Image"),
        QString::number(displayTime),
        picture ? pictureFolder + pictureName : QString(),
        picture ? pictureChecksum : QString(),
        video ? QStringLiteral("VIDEO/") + videoName : QString(),
        video ? videoChecksum : QString(),
        textPicture,
        textPicture.isEmpty() ? QString() : textPictureChecksum,
        QString::number(opacity),
        startDate,
        startTime,
        endDate,
        endTime,
    };
}

namespace {

// An end before its start, or on it, told in the editor's words.
template <typename T>
QString windowError(const T &start, const T &end, const char *before, const char *same)
{
    // With start 10:00 and end 09:00, this returns the "before" message.
    if (end < start)
        return QCoreApplication::translate("TextEdit", before);
    if (end == start)
        return QCoreApplication::translate("TextEdit", same);
    return QString();
}

} // namespace

QString SlideDescription::timeWindowError(const QTime &start, const QTime &end)
{
    return windowError(start, end, QT_TRANSLATE_NOOP("TextEdit", "Vérifiez l'heure de fin!!!"),
                       QT_TRANSLATE_NOOP("TextEdit", "Les heures sont identiques!!!"));
}

QString SlideDescription::dateWindowError(const QDate &start, const QDate &end)
{
    return windowError(start, end, QT_TRANSLATE_NOOP("TextEdit", "Vérifiez la date de fin!!!"),
                       QT_TRANSLATE_NOOP("TextEdit", "Les dates sont identiques!!!"));
}

QString SlideDescription::slideStem(const QString &numberLabel)
{
    QString number = numberLabel;
    // For example, "N°12" gives "Slide" followed by the cleaned "12".
    number.remove(QStringLiteral("N°"));
    return QStringLiteral("Slide") + TextPosterNames::cleanName(number);
}
