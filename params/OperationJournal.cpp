/*
 * Keeps a numbered journal of operations in a ClassParam enciphered parameter file: a counter
 * under NBOPERATION, plus one record per number under a prefixed key with its fields joined by
 * '|'. appendAll() creates the file when absent, checks that the counter can still rise, then
 * writes the new counters and records in one setParamsCrypt call. records() reads every key back
 * and returns the records past a given number in numeric order. rewrite() rebuilds the journal in
 * a side file through FileReplace::build, so a failed rewrite leaves the old one in place.
 */
#include "OperationJournal.h"

#include "ClassParam.h"
#include "FileReplace.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>

#include <limits>

QString OperationJournal::countKey()
{
    return QStringLiteral("NBOPERATION");
}

QString OperationJournal::recordKeyPrefix()
{
    return QStringLiteral("OPERATION n\u00B0");
}

QString OperationJournal::recordKey(int number)
{
    return recordKeyPrefix() + QString::number(number);
}

namespace {

QString failure(const QString &path, const QString &why)
{
    return QCoreApplication::translate("OperationJournal", "Impossible de créer le fichier %1: %2.").arg(path, why);
}

// A counter made only of digits that no int holds once raised by `raise`.
bool counterAtLimit(const QString &count, int raise)
{
    // For example, count "2147483646" with raise 2 is at the limit, since it exceeds 2147483647 -
    // 2; with raise 1 it is not.
    bool ok = false;
    const qlonglong value = count.toLongLong(&ok);
    if (ok)
        return value > qlonglong(std::numeric_limits<int>::max()) - raise;
    if (count.isEmpty())
        return false;
    // Only an all-digit string too long for a qlonglong counts as at the limit; text such as NULL
    // gives false and restarts at 1 below.
    for (const QChar c : count) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

bool OperationJournal::append(const QString &path, const QStringList &fields, QString *error)
{
    return appendAll(path, {fields}, error);
}

bool OperationJournal::appendAll(const QString &path, const QList<QStringList> &records, QString *error)
{
    if (records.isEmpty())
        return true;
    // A missing journal is created empty before ClassParam reads its counter and writes into it.
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = failure(path, file.errorString());
            return false;
        }
        file.close();
    }

    ClassParam journal;
    const QString count = journal.getParamCrypt(path, countKey(), 0);
    if (counterAtLimit(count, records.size())) {
        if (error)
            *error = failure(path, QCoreApplication::translate("OperationJournal", "le compteur %1 ne peut plus augmenter (%2)")
                                       .arg(countKey(), count));
        return false;
    }
    // "NULL", "0" and anything that is not a number all start over at 1.
    int number = qMax(count.toInt(), 0);
    // Counter and records in one write: a failure leaves none of them.
    QList<QPair<QString, QString>> values;
    for (const QStringList &fields : records) {
        ++number;
        // The counter pair is added once per record: counter 4 and two records give NBOPERATION 5,
        // record 5, NBOPERATION 6, record 6, ending at the highest number.
        values.append({countKey(), QString::number(number)});
        values.append({recordKey(number), fields.join(QLatin1Char('|'))});
    }
    QString why;
    const bool written = journal.setParamsCrypt(path, values, &why);
    if (!written && error)
        *error = FileReplace::writeFailedText(path, why);
    return written;
}

QList<QStringList> OperationJournal::records(const QString &path, int after)
{
    ClassParam journal;
    QList<QStringList> found;
    if (!QFile::exists(path) || !journal.getParamCrypt(path, QStringList{QStringLiteral("ALL")}, 0))
        return found;
    const QString prefix = recordKeyPrefix();
    // After the ALL read, row 0 holds the keys and row 1 the values, paired by index.
    const QList<QString> keys = journal.BALISE.value(0);
    const QList<QString> values = journal.BALISE.value(1);
    QMap<int, QStringList> numbered;
    for (int i = 0; i < keys.size() && i < values.size(); ++i) {
        bool ok = false;
        const int number = keys.at(i).startsWith(prefix) ? keys.at(i).mid(prefix.size()).toInt(&ok) : 0;
        // Keys that are not records or carry no number are skipped, and a repeated number keeps
        // its first value. The map orders by number: records 3, 10 and 2 with after 2 give 3, then
        // 10.
        if (ok && number > after && !numbered.contains(number))
            numbered.insert(number, values.at(i).split(QLatin1Char('|')));
    }
    return numbered.values();
}

bool OperationJournal::rewrite(const QString &path, const QList<QStringList> &records, QString *error)
{
    // An empty list removes the file instead of building an empty journal; a missing file counts
    // as success.
    if (records.isEmpty())
        return FileReplace::remove(path, error);
    // appendAll on the fresh side file numbers the records again from 1, whatever numbers they
    // held before.
    return FileReplace::build(
        path, [&records](const QString &side, QString *why) { return appendAll(side, records, why); }, error);
}
