#include "BoxFileOrigin.h"

#include "Checksum.h"
#include "RevisionCounters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

const QString kSum = QStringLiteral("sum");
const QString kId = QStringLiteral("id");

const QStringList &sharedFiles()
{
    static const QStringList names{QStringLiteral("PLAYER.orvex"), QStringLiteral("INFO.orvex")};
    return names;
}

} // namespace

BoxFileOrigin::BoxFileOrigin(const QString &work)
    : m_work(work)
{
    QFile file(path(work));
    if (file.open(QIODevice::ReadOnly))
        m_boxes = QJsonDocument::fromJson(file.readAll()).object();
}

QString BoxFileOrigin::path(const QString &work)
{
    return work + QLatin1String("TEMP/SEEN-BOXES.json");
}

QString BoxFileOrigin::otherBoxText(const QString &box, const QString &name, const QString &other)
{
    return QCoreApplication::translate("BoxFileOrigin",
                                       "le fichier %1 reçu pour l'écran %2 est celui de l'écran %3")
        .arg(name, box, other);
}

QString BoxFileOrigin::olderText(const QString &box, int counter, int seen)
{
    return QCoreApplication::translate("BoxFileOrigin",
                                       "le fichier PLAYER.orvex reçu pour l'écran %1 est une copie plus ancienne "
                                       "(version %2, la version %3 a déjà été vue sur le serveur)")
        .arg(box)
        .arg(counter)
        .arg(seen);
}

QString BoxFileOrigin::refusalOf(const QString &box, const QString &name, const QString &path) const
{
    if (!QFileInfo(path).isFile())
        return QString();
    const QJsonObject known = m_boxes.value(box).toObject().value(name).toObject();
    if (known.isEmpty())
        return QString();
    const QString sum = CalculChecksum(path);
    if (name == QLatin1String("PLAYER.orvex")) {
        const int counter = RevisionCounters::fileCounter(path);
        const int seen = known.value(kId).toInt();
        if (counter < seen)
            return olderText(box, counter, seen);
    }
    if (sum == known.value(kSum).toString())
        return QString();
    for (auto it = m_boxes.constBegin(); it != m_boxes.constEnd(); ++it) {
        if (it.key() != box && it.value().toObject().value(name).toObject().value(kSum).toString() == sum)
            return otherBoxText(box, name, it.key());
    }
    return QString();
}

QString BoxFileOrigin::refusal(const QString &box, const QString &folder) const
{
    for (const QString &name : sharedFiles()) {
        const QString why = refusalOf(box, name, QDir(folder).filePath(name));
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

void BoxFileOrigin::note(const QString &box, const QString &name, const QString &path)
{
    QJsonObject files = m_boxes.value(box).toObject();
    if (!QFileInfo(path).isFile()) {
        files.remove(name);
    } else {
        QJsonObject known{{kSum, CalculChecksum(path)}};
        if (name == QLatin1String("PLAYER.orvex"))
            known.insert(kId, RevisionCounters::fileCounter(path));
        files.insert(name, known);
    }
    m_boxes.insert(box, files);
}

bool BoxFileOrigin::seen(const QString &box, const QString &folder, QString *why)
{
    for (const QString &name : sharedFiles())
        note(box, name, QDir(folder).filePath(name));
    return save(why);
}

bool BoxFileOrigin::seenFile(const QString &box, const QString &name, const QString &path, QString *why)
{
    note(box, name, path);
    return save(why);
}

bool BoxFileOrigin::save(QString *why) const
{
    QSaveFile file(path(m_work));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(m_boxes).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}
