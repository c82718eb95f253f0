#include "ImportRename.h"

#include "BoxFileOwner.h"
#include "ClassLog.h"
#include "ClassParam.h"
#include "FileReplace.h"
#include "LocalWriteError.h"
#include "OperationJournal.h"
#include "TransferPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <future>
#include <memory>

namespace {

// A '|'-joined list whose entries equal `from` (or `bareFrom`) become `to`
// (or `bareTo`); false when none did.
bool renameEntries(QString *value, const QString &from, const QString &to, const QString &bareFrom,
                   const QString &bareTo)
{
    if (*value == QLatin1String("NULL") || *value == QLatin1String("PB_OPEN") || *value == QLatin1String("FileError"))
        return false;
    QStringList entries = value->split(QLatin1Char('|'));
    bool changed = false;
    for (QString &entry : entries) {
        if (entry == from) {
            entry = to;
            changed = true;
        } else if (!bareFrom.isEmpty() && entry == bareFrom) {
            entry = bareTo;
            changed = true;
        }
    }
    if (changed)
        *value = entries.join(QLatin1Char('|'));
    return changed;
}

// Renames the entries of `keys` in the parameter file `path`, in one write.
bool renameInFile(const QString &path, const QStringList &keys, const QString &from, const QString &to,
                  const QString &bareFrom, const QString &bareTo, QString *why)
{
    if (!QFileInfo(path).isFile())
        return true;
    ClassParam read;
    QList<QPair<QString, QString>> edits;
    for (const QString &key : keys) {
        QString value = read.getParamCrypt(path, key, 0);
        if (renameEntries(&value, from, to, bareFrom, bareTo))
            edits.append({key, value});
    }
    return edits.isEmpty() || ClassParam().setParamsCrypt(path, edits, why);
}

} // namespace

QString ImportRename::nextFreeName(const QString &name, const std::function<bool(const QString &)> &taken)
{
    static const QRegularExpression stamped(QStringLiteral("^(.*)-(\\d{6})((?:\\.[^.]*)?)$"));
    const QRegularExpressionMatch parts = stamped.match(name);
    if (!parts.hasMatch())
        return QString();
    QTime stamp = QTime::fromString(parts.captured(2), QStringLiteral("hhmmss"));
    if (!stamp.isValid())
        return QString();
    for (int second = 1; second < 24 * 3600; ++second) {
        stamp = stamp.addSecs(1);
        const QString candidate =
            parts.captured(1) + QLatin1Char('-') + stamp.toString(QStringLiteral("hhmmss")) + parts.captured(3);
        if (!taken(candidate))
            return candidate;
    }
    return QString();
}

QString ImportRename::recordPath(const QString &work)
{
    return work + QLatin1String("TEMP/RENOMMAGE-IMPORT");
}

namespace {

// The four writes, each done only when still to do: the file, the journal,
// the local index, the posters. Run again on a rename half done, they
// finish it.
bool completeRename(const QString &work, const QString &folder, const QString &oldName, const QString &newName,
                    QString *file, QString *why)
{
    const QString from = folder + oldName;
    const QString to = folder + newName;
    *file = work + to;
    if (QFileInfo(work + from).isFile() && !QFileInfo::exists(work + to) && !QFile::rename(work + from, work + to)) {
        *why = FileReplace::renameRefusedReason(from);
        return false;
    }
    // The run uploads the file by the name the journal publishes.
    const QString journal = work + QLatin1String("TEMP/INFOMEDIA.orvex");
    QList<QStringList> records = OperationJournal::records(journal);
    bool journalled = false;
    for (QStringList &fields : records) {
        if (fields.value(1) == from) {
            fields[1] = to;
            journalled = true;
        }
    }
    *file = journal;
    if (journalled && !OperationJournal::rewrite(journal, records, why))
        return false;
    *file = work + QLatin1String("TEMP/MEDIA.orvex");
    if (!renameInFile(*file, {QStringLiteral("FILEPATH")}, from, to, QString(), QString(), why))
        return false;
    // The posters name a medium by its path, some by its bare name.
    const QString posterKey = folder == QLatin1String("VIDEO/") ? QStringLiteral("SLIDENAMEVIDEO")
                                                                : QStringLiteral("SLIDENAMEIMAGE");
    *file = work + QLatin1String("DATA/PLAYER.orvex");
    // The poster list is the box files' owner's: read and written on its
    // thread, after what was handed to it before (a deployment's raise of
    // its counter), never beside it. The rename is over once that write's
    // answer is in.
    const QString player = *file;
    const auto answer = std::make_shared<std::promise<QString>>();
    std::future<QString> written = answer->get_future();
    BoxFileOwner::of(work)->post([answer, player, posterKey, from, to, oldName, newName] {
        QString failure;
        if (!renameInFile(player, {posterKey}, from, to, oldName, newName, &failure) && failure.isEmpty())
            failure = QStringLiteral("écriture impossible");
        answer->set_value(failure);
        return failure;
    });
    *why = written.get();
    return why->isEmpty();
}

bool finishRename(const QString &work, const QString &folder, const QString &oldName, const QString &newName,
                  QString *file, QString *why)
{
    if (!completeRename(work, folder, oldName, newName, file, why))
        return false;
    QFile::remove(ImportRename::recordPath(work));
    ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("%1: nom déjà pris sur le serveur, importé sous %2")
                                                   .arg(folder + oldName, folder + newName));
    return true;
}

} // namespace

bool ImportRename::apply(const QString &work, const QString &folder, const QString &oldName, const QString &newName,
                         QString *file, QString *why)
{
    // The intent first, in one step: from then on any end of this process
    // leaves a rename the next run completes.
    *file = recordPath(work);
    QDir().mkpath(work + QLatin1String("TEMP"));
    const QByteArray text = (QStringList{folder, oldName, newName}.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!FileReplace::write(*file, text, why))
        return false;
    return finishRename(work, folder, oldName, newName, file, why);
}

bool ImportRename::recorded(const QString &work, QString *folder, QString *oldName, QString *newName)
{
    QFile record(recordPath(work));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const QStringList fields = QString::fromUtf8(record.read(4096)).split(QLatin1Char('\n'));
    *folder = fields.value(0);
    *oldName = fields.value(1);
    *newName = fields.value(2);
    // Only an import's two names in its own folder may become paths.
    return (*folder == QLatin1String("IMAGE/") || *folder == QLatin1String("VIDEO/"))
        && TransferPaths::isMediaPath(*folder + *oldName) && TransferPaths::isMediaPath(*folder + *newName)
        && *oldName != *newName;
}

bool ImportRename::resume(const QString &work, QString *file, QString *why)
{
    if (!QFileInfo::exists(recordPath(work)))
        return true;
    QString folder, oldName, newName;
    if (!recorded(work, &folder, &oldName, &newName)) {
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("%1 ne nomme aucun import: retiré").arg(recordPath(work)));
        QFile::remove(recordPath(work));
        return true;
    }
    ClassLog().log(QStringLiteral("OrvexLog"),
                   QStringLiteral("Renommage de %1 interrompu: terminé").arg(folder + oldName));
    return finishRename(work, folder, oldName, newName, file, why);
}
