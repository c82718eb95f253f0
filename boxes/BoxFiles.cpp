/*
 * Static helpers around a box's record files. Three tables pair each record key with a label
 * marked for translation, and infoKeys joins the owner and position keys. readRecord and saveInfo
 * read and write records through ClassParam, with saveInfo first refusing a missing file or one
 * its owner cannot write. updateState turns a state value and two fingerprints into an Update,
 * which updatePicture and updateText map to a resource picture and a message. readEvents loads the
 * events file as UTF-8 text, and checkedText formats a check time.
 */
#include "BoxFiles.h"

#include "ClassParam.h"
#include "TypedLine.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QtDebug>

const QList<BoxFiles::Field> &BoxFiles::factoryFields()
{
    // Built once on the first call and returned by reference; QT_TR_NOOP only marks the labels for
    // translation, so they are translated where they are shown.
    static const QList<Field> fields{{"MARQUE", QT_TR_NOOP("MARQUE:")},
                                     {"MODELE", QT_TR_NOOP("MODELE:")},
                                     {"NUMEROSERIE", QT_TR_NOOP("NUMERO DE SERIE:")},
                                     {"VERSION", QT_TR_NOOP("VERSION:")},
                                     {"DATEFABRICATION", QT_TR_NOOP("DATE DE FABRICATION:")},
                                     {"DATEMISEAJOUR", QT_TR_NOOP("MISE A JOUR:")},
                                     {"CODE", QT_TR_NOOP("CODE:")}};
    return fields;
}

const QList<BoxFiles::Field> &BoxFiles::ownerFields()
{
    static const QList<Field> fields{{"NOM_PROPRIETAIRE", QT_TR_NOOP("NOM DU PROPRIETAIRE:")},
                                     {"ADRESSE1_PROPRIETAIRE", QT_TR_NOOP("ADRESSE1:")},
                                     {"ADRESSE2_PROPRIETAIRE", QT_TR_NOOP("ADRESSE2:")},
                                     {"CODEPOSTAL_PROPRIETAIRE", QT_TR_NOOP("CODE POSTAL:")},
                                     {"VILLE_PROPRIETAIRE", QT_TR_NOOP("VILLE:")},
                                     {"NOMCONTACT_PROPRIETAIRE", QT_TR_NOOP("CONTACT:")},
                                     {"EMAIL_PROPRIETAIRE", QT_TR_NOOP("EMAIL:")},
                                     {"TEL_PROPRIETAIRE", QT_TR_NOOP("TELEPHONE:")},
                                     {"FAX_PROPRIETAIRE", QT_TR_NOOP("FAX:")}};
    return fields;
}

const QList<BoxFiles::Field> &BoxFiles::positionFields()
{
    static const QList<Field> fields{{"NOM_POSITION", QT_TR_NOOP("NOM DE LA POSITION:")},
                                     {"EMPLACEMENT_POSITION", QT_TR_NOOP("EMPLACEMENT:")},
                                     {"ADRESSE1_POSITION", QT_TR_NOOP("ADRESSE1:")},
                                     {"ADRESSE2_POSITION", QT_TR_NOOP("ADRESSE2:")},
                                     {"CODEPOSTAL_POSITION", QT_TR_NOOP("CODE POSTAL:")},
                                     {"VILLE_POSITION", QT_TR_NOOP("VILLE:")},
                                     {"EMAIL_POSITION", QT_TR_NOOP("EMAIL:")},
                                     {"TEL_POSITION", QT_TR_NOOP("TELEPHONE:")},
                                     {"FAX_POSITION", QT_TR_NOOP("FAX:")},
                                     {"LATITUDE_POSITION", QT_TR_NOOP("LATITUDE:")},
                                     {"LONGITUDE_POSITION", QT_TR_NOOP("LONGITUDE:")}};
    return fields;
}

// Keys come out in table order; an empty table gives an empty list.
QStringList BoxFiles::keysOf(const QList<Field> &fields)
{
    QStringList keys;
    for (const Field &f : fields)
        keys << QLatin1String(f.key);
    return keys;
}

QStringList BoxFiles::infoKeys()
{
    // Owner keys first, then position keys: 9 + 11 = 20 keys, with no factory key among them.
    return keysOf(ownerFields()) + keysOf(positionFields());
}

bool BoxFiles::readRecord(ClassParam &reader, const QString &file)
{
    // On failure the reader's BALISE is cleared, so the caller finds no tags left from an earlier
    // read with the same reader.
    if (reader.getParamCrypt(file, QStringList{QStringLiteral("ALL")}, 0))
        return true;
    reader.BALISE.clear();
    return false;
}

QString BoxFiles::cleanFingerprint(QString value)
{
    // Every double quote is removed, wherever it stands in the value.
    return value.remove(QLatin1Char('"'));
}

bool BoxFiles::isFingerprint(const QString &value)
{
    // Empty, "NULL", "PB_OPEN" and "FileError" all count as no fingerprint.
    return !value.isEmpty() && value != QLatin1String("NULL") && value != QLatin1String("PB_OPEN")
           && value != QLatin1String("FileError");
}

// Quotes are stripped from the status side only. Both sides must then be real fingerprints and
// agree on their first 35 characters, so a difference after the 35th is ignored, while values
// shorter than 35 must match exactly. Example: status "\"ABC\"" and player "ABC" match; status
// "NULL" never matches.
bool BoxFiles::sameFingerprint(const QString &status, const QString &player)
{
    const QString a = cleanFingerprint(status);
    return isFingerprint(a) && isFingerprint(player) && a.left(35) == player.left(35);
}

BoxFiles::Update BoxFiles::updateState(const QString &state, const QString &statusPrint, const QString &playerPrint)
{
    // Matching fingerprints win over the state: state "1" with matching fingerprints still gives
    // Done.
    if (sameFingerprint(statusPrint, playerPrint))
        return Update::Done;
    if (state == QLatin1String("0"))
        return Update::Waiting;
    if (state == QLatin1String("1"))
        return Update::Running;
    if (state == QLatin1String("2"))
        return Update::Done;
    // Any other state, including an empty one, gives NoInformation.
    return Update::NoInformation;
}

QString BoxFiles::updatePicture(Update update)
{
    switch (update) {
    case Update::Done:
        return QStringLiteral(":/images/Status/BoxOK.png");
    case Update::Waiting:
        return QStringLiteral(":/images/Status/BoxHeure.png");
    case Update::Running:
        return QStringLiteral(":/images/Status/BoxUpdate.png");
    case Update::NoInformation:
        break;
    }
    // NoInformation breaks out to this closed-box picture, as would any value outside the enum.
    return QStringLiteral(":/images/Status/BoxClose.png");
}

QString BoxFiles::updateText(Update update)
{
    switch (update) {
    case Update::Done:
        return tr("Mise à jour effectuée.");
    case Update::Waiting:
        return tr("Mise à jour en attente.");
    case Update::Running:
        return tr("Mise à jour en cours...");
    case Update::NoInformation:
        break;
    }
    // Same fallback as updatePicture.
    return tr("Aucune information!!!");
}

QString BoxFiles::typedValue(QString value)
{
    return TypedLine::of(value);
}

// Returns the first character above U+00FF, that is outside Latin-1, or a null QChar when every
// character fits: "été" gives a null QChar, "€" (U+20AC) is returned.
QChar BoxFiles::unstorable(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() > 0xFF)
            return c;
    }
    return QChar();
}

bool BoxFiles::saveInfo(const QString &file, const QList<QPair<QString, QString>> &values, QString *error)
{
    // The writer never creates a file; say so plainly rather than "cannot read".
    if (!QFileInfo::exists(file)) {
        if (error)
            *error = tr("le fichier %1 n'existe pas").arg(QFileInfo(file).fileName());
        return false;
    }
    // Checked on the mode bits: the super-user may write any file.
    if (!(QFileInfo(file).permissions() & QFileDevice::WriteOwner)) {
        if (error)
            *error = tr("le fichier %1 est en lecture seule").arg(QFileInfo(file).fileName());
        return false;
    }
    // The write itself, and any message put in error, come from setParamsCrypt; error may be null
    // on every path.
    ClassParam writer;
    return writer.setParamsCrypt(file, values, error);
}

BoxFiles::Events BoxFiles::readEvents(const QString &file, QString *text)
{
    // A missing file returns before text is touched; in every other case text must point to a
    // string.
    if (!QFileInfo::exists(file))
        return Events::Missing;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("qERROR: ") + eventsFile() + QStringLiteral(" read\n");
        text->clear();
        return Events::Unreadable;
    }
    QTextStream in(&f);
    // The whole file is decoded as UTF-8, whatever the system locale.
    in.setCodec("UTF-8");
    *text = in.readAll();
    return Events::Read;
}

QString BoxFiles::checkedText(const QDateTime &when)
{
    // Day/month/year and 24-hour hours:minutes, in the form `when` already carries.
    return tr("Vérifié le %1 à %2")
        .arg(when.toString(QStringLiteral("dd/MM/yyyy")), when.toString(QStringLiteral("hh:mm")));
}
