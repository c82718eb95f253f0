/*
 * Decides whether a fetched file may replace its local copy, by a kind told from its name. Files
 * of no kind pass. Others are read whole and must either contain the plain marker EMPREINTE or be
 * one even-length run of hex digits. Fingerprint kinds must then pass the parameter reader's list
 * read with check 1, while key-line kinds are deciphered and must split into whole key lines.
 * Failures come back as French text naming the file.
 */
#include "FetchedFileCheck.h"

#include "ClassParam.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace {

// An enciphered file is one run of hexadecimal digits, two per byte; a
// line end after it is let pass.
bool hexRun(const QByteArray &raw)
{
    // trimmed() drops leading whitespace as well as the trailing line end; an empty or
    // all-whitespace body passes.
    const QByteArray text = raw.trimmed();
    if (text.size() % 2 != 0)
        return false;
    for (const char c : text) {
        const bool digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!digit)
            return false;
    }
    return true;
}

} // namespace

FetchedFileCheck::Kind FetchedFileCheck::kindOf(const QString &localName)
{
    const QString name = QFileInfo(localName).fileName();
    // These exact names are tested before the .orvex suffix rule, so they get the key-line check,
    // not the fingerprint check.
    if (name == QLatin1String("BOX.orvex") || name == QLatin1String("STATUS.orvex")
        || name == QLatin1String("STAT.orvex") || name == QLatin1String("CONNEXION.txt")
        || name.startsWith(QLatin1String("ZOVALIDATE_")))
        return Kind::KeyLines;
    // The box's event log is plain text despite its extension.
    if (name == QLatin1String("EVENTS.orvex"))
        return Kind::None;
    // EVENTS.orvex was caught above, so the suffix rule does not apply to it.
    if (name.endsWith(QLatin1String(".orvex")))
        return Kind::Fingerprint;
    return Kind::None;
}

QString FetchedFileCheck::brokenFingerprint()
{
    return QStringLiteral("son empreinte ne correspond pas à son contenu");
}

bool FetchedFileCheck::wholeKeyLines(const QString &plain)
{
    // A key of non-control characters without = or ", then ="value"; for example NOM="abc" matches
    // and NOM=abc does not.
    static const QRegularExpression keyLine(QStringLiteral("^[^=\"\\x00-\\x1F]+=\"[^\\x00-\\x1F]*\"$"));
    QStringList lines = plain.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        const bool last = i == lines.size() - 1;
        // Every line but the last ends with CR LF; the last one has no line end.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A trailing line end leaves an empty last piece, which is let pass; an empty line
        // anywhere else fails.
        if (last && line.isEmpty())
            break;
        if (!keyLine.match(line).hasMatch())
            return false;
    }
    return true;
}

QString FetchedFileCheck::problem(const QString &path, const QString &localName)
{
    const QString name = localName.isEmpty() ? QFileInfo(path).fileName() : QFileInfo(localName).fileName();
    const Kind kind = kindOf(name);
    if (kind == Kind::None)
        return QString();
    // Read as the parameter-file reader reads it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 illisible: %2").arg(name, file.errorString());
    const QByteArray raw = file.readAll();
    file.close();
    // A body holding EMPREINTE is taken as unenciphered and skips the hex test.
    const bool plainText = raw.contains("EMPREINTE");
    if (!plainText && !hexRun(raw))
        return QStringLiteral("%1 endommagé: la réponse n'est pas un fichier de paramètres").arg(name);
    if (kind == Kind::Fingerprint) {
        ClassParam reader;
        if (!reader.getParamCrypt(path, QStringList{QStringLiteral("ALL")}, 1))
            return QStringLiteral("%1 endommagé: ").arg(name) + brokenFingerprint();
        return QString();
    }
    ClassParam reader;
    // Hex text is passed through DeCryptRC4, and the result is read from hex as Latin-1 bytes.
    const QString plain = plainText ? QString::fromLatin1(raw)
                                    : QString::fromLatin1(QByteArray::fromHex(
                                          reader.DeCryptRC4(QString::fromLatin1(raw.trimmed())).toLatin1()));
    if (!wholeKeyLines(plain))
        return QStringLiteral("%1 endommagé: son contenu n'est pas une suite de clés").arg(name);
    return QString();
}
