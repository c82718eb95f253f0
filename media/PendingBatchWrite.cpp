#include "PendingBatchWrite.h"

#include "ClassLog.h"
#include "MediaIndexTurn.h"

#include <QPair>

PendingBatchWrite::PendingBatchWrite(const MediaLibrary &library)
    : m_library(library)
{
    // Direct: a quit releases the turn from the deployment's destructor,
    // with no event loop left to deliver a queued call.
    connect(MediaIndexTurn::of(m_library.workFolder()), &MediaIndexTurn::released, this,
            &PendingBatchWrite::turnReleased, Qt::DirectConnection);
}

void PendingBatchWrite::finish(MediaLibrary &library)
{
    if (!library.inBatch())
        return;
    if (MediaIndexTurn::of(library.workFolder())->held())
        new PendingBatchWrite(library);
    else
        write(&library);
}

void PendingBatchWrite::write(MediaLibrary *library)
{
    if (library->commitBatch())
        return;
    for (const QPair<QString, QString> &report : library->takeReports())
        ClassLog().log(QStringLiteral("OrvexLog"), report.second);
}

void PendingBatchWrite::turnReleased()
{
    // Another writer took the turn on the release: its own release comes.
    if (MediaIndexTurn::of(m_library.workFolder())->held())
        return;
    disconnect(MediaIndexTurn::of(m_library.workFolder()), nullptr, this, nullptr);
    write(&m_library);
    deleteLater();
}
