#include "KeptMediaNotice.h"

#include "ClassLog.h"
#include "SessionDialogs.h"

#include <QCoreApplication>

namespace {

QList<SentMediaRecords::Reverted> forUser(const QList<SentMediaRecords::Reverted> &changes, bool administrator)
{
    QList<SentMediaRecords::Reverted> told;
    for (const SentMediaRecords::Reverted &r : changes) {
        if (administrator || r.change.kind != KeptChanges::AdminRecord)
            told << r;
    }
    return told;
}

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

} // namespace

KeptMediaNotice::KeptMediaNotice(const QString &work, const QString &index)
    : m_work(work)
    , m_overtaken(SentMediaRecords::overtaken(work, index))
    , m_reverted(SentMediaRecords::reverted(work, index))
{
}

bool KeptMediaNotice::tell(SessionDialogs *dialogs, bool administrator)
{
    QString why;
    const QList<SentMediaRecords::Reverted> overtaken = forUser(m_overtaken, administrator);
    const QList<SentMediaRecords::Reverted> reverted = forUser(m_reverted, administrator);
    m_overtaken.clear();
    m_reverted.clear();
    if (!overtaken.isEmpty()) {
        dialogs->message(QCoreApplication::translate("KeptMediaNotice", "Médias"),
                         SentMediaRecords::overtakenText(overtaken), false);
        if (!SentMediaRecords::settleOvertaken(m_work, overtaken, &why))
            logLine(why);
    }
    if (reverted.isEmpty())
        return false;
    const bool putBack = dialogs->ask(SentMediaRecords::revertedQuestion(reverted));
    if (!SentMediaRecords::settleReverted(m_work, reverted, putBack, &why))
        logLine(why);
    return putBack;
}
