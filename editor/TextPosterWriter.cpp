/*
 * Saves a text poster as a PNG picture and a UTF-8 text file under the work folder, each through
 * FileReplace::write, and keeps a translated message that names the relative path and the reason
 * for the last failure. write() stores the picture before the text, and deletes the picture again
 * if the text fails. remove() deletes both files, and the static readText() reads one back.
 */
#include "TextPosterWriter.h"

#include "FileReplace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QBuffer>
#include <QImageWriter>
#include <QTextStream>

TextPosterWriter::TextPosterWriter(const QString &workFolder, const QString &folder)
    : m_workFolder(workFolder)
    , m_folder(folder)
{
}

bool TextPosterWriter::write(const QString &stem, const QImage &picture, const QString &html)
{
    m_error.clear();
    // The picture goes first, so a failure at the text step leaves only one file to undo.
    if (!writePicture(stem, picture))
        return false;
    if (!writeText(stem, html)) {
        // A picture without its text could be listed but never edited again.
        QFile::remove(m_workFolder + pictureFile(stem));
        return false;
    }
    return true;
}

bool TextPosterWriter::writePicture(const QString &stem, const QImage &picture)
{
    m_error.clear();
    QBuffer png;
    // The PNG is encoded into memory first, so an encoding failure stops before anything touches
    // the disk.
    png.open(QIODevice::WriteOnly);
    QImageWriter writer(&png, "png");
    if (!writer.write(picture)) {
        fail(pictureFile(stem), writer.errorString());
        return false;
    }
    return store(pictureFile(stem), png.data());
}

bool TextPosterWriter::writeText(const QString &stem, const QString &html)
{
    m_error.clear();
    // The document's HTML declares UTF-8; the boxes read it so.
    return store(textFile(stem), html.toUtf8());
}

bool TextPosterWriter::store(const QString &relative, const QByteArray &bytes)
{
    QString why;
    if (!FileReplace::write(m_workFolder + relative, bytes, &why)) {
        fail(relative, why);
        return false;
    }
    return true;
}

void TextPosterWriter::fail(const QString &relative, const QString &why)
{
    // Each failure overwrites m_error, so only the last one is kept; with folder "TEXT/" and stem
    // "a", a failed picture reads "Impossible de sauvegarder le fichier TEXT/a.png: " followed by
    // the reason.
    m_error = QCoreApplication::translate("TextPosterWriter", "Impossible de sauvegarder le fichier %1: %2.")
                  .arg(relative, why);
}

void TextPosterWriter::remove(const QString &stem)
{
    // The text file goes first and the picture second; a missing file is logged, and the loop
    // still goes on to the other one.
    for (const QString &relative : {textFile(stem), pictureFile(stem)}) {
        const QString path = m_workFolder + relative;
        if (QFile::exists(path))
            QFile::remove(path);
        else
            qDebug().noquote() << "qERROR Remove: " + path + " n'existe pas\n";
    }
}

QString TextPosterWriter::readText(const QString &path, bool *ok)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly | QIODevice::Text);
    // ok is set on success too, so a caller can tell an empty file from one that could not be
    // opened.
    if (ok)
        *ok = opened;
    if (!opened)
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    return in.readAll();
}
