#include "BoxFileOrigin.h"

#include "BoxFileOwner.h"
#include "Checksum.h"
#include "RevisionCounters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

const QString kSum = QStringLiteral("sum");
const QString kId = QStringLiteral("id");
const QString kBox = QStringLiteral("box");
const QString kName = QStringLiteral("name");

int known(const QJsonObject &boxes)
{
    int files = 0;
    for (auto it = boxes.constBegin(); it != boxes.constEnd(); ++it)
        files += it.value().toObject().size();
    return files;
}

const QStringList &sharedFiles()
{
    static const QStringList names{QStringLiteral("PLAYER.orvex"), QStringLiteral("INFO.orvex")};
    return names;
}

} // namespace

BoxFileOrigin::BoxFileOrigin(const QString &work)
    : m_work(work)
{
    // A line per file seen, the later one of a file standing; a line a kill
    // cut short is left out. Lines still on their way to the disk are read
    // after the file's.
    const QByteArray lines = BoxFileOwner::of(work)->seenLines();
    for (int at = 0; at < lines.size();) {
        int end = lines.indexOf('\n', at);
        end = end < 0 ? lines.size() : end + 1;
        const QJsonObject line = QJsonDocument::fromJson(lines.mid(at, end - at)).object();
        at = end;
        const QString box = line.value(kBox).toString();
        const QString name = line.value(kName).toString();
        if (box.isEmpty() || name.isEmpty())
            continue;
        ++m_lines;
        QJsonObject files = m_boxes.value(box).toObject();
        unindex(box, name, files);
        if (line.contains(kSum)) {
            files.insert(name, QJsonObject{{kSum, line.value(kSum)}, {kId, line.value(kId)}});
            m_bySum[name + QLatin1Char('\n') + line.value(kSum).toString()].insert(box);
        } else {
            files.remove(name);
        }
        m_boxes.insert(box, files);
    }
    if (m_lines > 2 * known(m_boxes))
        rewrite();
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

int BoxFileOrigin::seenCounter(const QString &box) const
{
    return m_boxes.value(box).toObject().value(QLatin1String("PLAYER.orvex")).toObject().value(kId).toInt();
}

QString BoxFileOrigin::refusalOf(const QString &box, const QString &name, const QString &path) const
{
    if (!QFileInfo(path).isFile())
        return QString();
    // A box never seen here is judged too: another box's file at its first
    // load is not its own.
    const QJsonObject known = m_boxes.value(box).toObject().value(name).toObject();
    const QString sum = CalculChecksum(path);
    if (name == QLatin1String("PLAYER.orvex") && !known.isEmpty()) {
        const int counter = RevisionCounters::fileCounter(path);
        const int seen = known.value(kId).toInt();
        if (counter < seen)
            return olderText(box, counter, seen);
    }
    const QString other = otherHolder(box, name, sum);
    return other.isEmpty() ? QString() : otherBoxText(box, name, other);
}

QString BoxFileOrigin::otherHolder(const QString &box, const QString &name, const QString &sum) const
{
    const QJsonObject known = m_boxes.value(box).toObject().value(name).toObject();
    if (!known.isEmpty() && sum == known.value(kSum).toString())
        return QString();
    // The first by name of the other boxes seen with these bytes.
    QString other;
    for (const QString &holder : m_bySum.value(name + QLatin1Char('\n') + sum)) {
        if (holder != box && (other.isEmpty() || holder < other))
            other = holder;
    }
    return other;
}

bool BoxFileOrigin::anotherBoxs(const QString &box, const QString &folder) const
{
    for (const QString &name : sharedFiles()) {
        const QString file = QDir(folder).filePath(name);
        if (QFileInfo(file).isFile() && !otherHolder(box, name, CalculChecksum(file)).isEmpty())
            return true;
    }
    return false;
}

void BoxFileOrigin::unindex(const QString &box, const QString &name, const QJsonObject &files)
{
    const QString key = name + QLatin1Char('\n') + files.value(name).toObject().value(kSum).toString();
    const auto it = m_bySum.find(key);
    if (it == m_bySum.end())
        return;
    it->remove(box);
    if (it->isEmpty())
        m_bySum.erase(it);
}

QString BoxFileOrigin::sums(const QString &folder)
{
    QString lines;
    for (const QString &name : sharedFiles()) {
        const QString file = QDir(folder).filePath(name);
        lines += (QFileInfo(file).isFile() ? CalculChecksum(file) : QString()) + QLatin1Char('\n');
    }
    return lines;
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

QByteArray BoxFileOrigin::note(const QString &box, const QString &name, const QString &path)
{
    QJsonObject files = m_boxes.value(box).toObject();
    QJsonObject line{{kBox, box}, {kName, name}};
    unindex(box, name, files);
    if (!QFileInfo(path).isFile()) {
        files.remove(name);
    } else {
        QJsonObject known{{kSum, CalculChecksum(path)}};
        m_bySum[name + QLatin1Char('\n') + known.value(kSum).toString()].insert(box);
        if (name == QLatin1String("PLAYER.orvex"))
            known.insert(kId, RevisionCounters::fileCounter(path));
        files.insert(name, known);
        for (auto it = known.constBegin(); it != known.constEnd(); ++it)
            line.insert(it.key(), it.value());
    }
    m_boxes.insert(box, files);
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

bool BoxFileOrigin::seen(const QString &box, const QString &folder, QString *why)
{
    QByteArray lines;
    for (const QString &name : sharedFiles())
        lines += note(box, name, QDir(folder).filePath(name));
    return append(lines, why);
}

bool BoxFileOrigin::seenFile(const QString &box, const QString &name, const QString &path, QString *why)
{
    return append(note(box, name, path), why);
}

bool BoxFileOrigin::append(const QByteArray &lines, QString *why)
{
    BoxFileOwner *owner = BoxFileOwner::of(m_work);
    // Kept by the owner whatever comes; the disk refused the last ones.
    const QString failure = owner->seenFailure();
    owner->handSeen(lines);
    m_lines += lines.count('\n');
    if (why)
        *why = failure;
    return failure.isEmpty();
}

void BoxFileOrigin::rewrite()
{
    QByteArray lines;
    for (auto box = m_boxes.constBegin(); box != m_boxes.constEnd(); ++box) {
        const QJsonObject files = box.value().toObject();
        for (auto file = files.constBegin(); file != files.constEnd(); ++file) {
            QJsonObject line = file.value().toObject();
            line.insert(kBox, box.key());
            line.insert(kName, file.key());
            lines += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
        }
    }
    BoxFileOwner::of(m_work)->handSeen(lines, true);
    m_lines = lines.count('\n');
}
