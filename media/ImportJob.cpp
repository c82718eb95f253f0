/*
 * Copies and checksums the chosen files one at a time, as a state machine driven by a
 * zero-interval single-shot timer: each slice() works for about 20 ms, moving the current file
 * from Idle through Copying and Checksumming, then posts the next turn. openNext() checks each
 * file against MediaLibrary's import rules with the bytes counted so far, so each file copied
 * raises the count the next file is checked against. Refusals pile up in m_refused and are
 * announced by resumeLater() as the turn ends. cancel() and finish() end the run; pause() and
 * resume() only stop and restart the timer.
 */
#include "ImportJob.h"

#include "MediaLibrary.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <utility>

namespace {
// Work done between two turns of the event loop.
constexpr int kSliceMs = 20;
} // namespace

ImportJob::ImportJob(const QString &workFolder, int type, const QStringList &chosen, qint64 usedBytes, int maxMo,
                     bool ios, QObject *parent)
    : QObject(parent)
    , m_work(workFolder)
    , m_type(type)
    , m_chosen(chosen)
    , m_usedBytes(usedBytes)
    , m_maxMo(maxMo)
    , m_ios(ios)
{
    // Single-shot with a zero interval, so each slice runs as a posted turn of the event loop,
    // after whatever events arrived during the previous one.
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &ImportJob::slice);
}

void ImportJob::start()
{
    if (m_running)
        return;
    m_running = true;
    // Shows an empty bar before the first slice has run.
    emit progress(0, count(), 0);
    m_turn.start();
}

void ImportJob::cancel()
{
    if (!m_running)
        return;
    m_cancelled = true;
    // Only a file being copied or checksummed has a partial target on disk; an Idle job has
    // nothing to delete.
    if (m_phase != Phase::Idle) {
        // The file under way is neither whole nor checksummed: it goes.
        m_copy.abandon();
        QFile::remove(m_work + m_target);
        m_phase = Phase::Idle;
    }
    finish();
}

void ImportJob::pause()
{
    m_paused = true;
    m_turn.stop();
}

void ImportJob::resume()
{
    m_paused = false;
    if (m_running && !m_turn.isActive())
        m_turn.start();
}

void ImportJob::finish()
{
    m_turn.stop();
    m_running = false;
    // Sent on cancel too, so the bar always ends full before finished().
    emit progress(count(), count(), 0);
    emit finished();
}

bool ImportJob::openNext()
{
    const QString source = m_chosen.at(m_next);
    const QString folder = MediaLibrary::folder(m_type);
    const QString name = source.section(QLatin1Char('/'), -1);
    const qint64 bytes = QFileInfo(source).size();
    const MediaLibrary::Check check =
        MediaLibrary::checkImport(m_type, name, bytes, MediaLibrary::toMo(m_usedBytes), m_maxMo, m_ios);
    if (check == MediaLibrary::Check::QuotaReached) {
        // Jumping to the end means no later file is checked: the next Idle slice finds m_next >=
        // count() and finishes.
        m_next = count();
        refuse(QuotaReached, source);
        return false;
    }
    if (check == MediaLibrary::Check::NameTooLong) {
        ++m_next;
        refuse(NameTooLong, source);
        return false;
    }
    if (!QFileInfo::exists(m_work + folder))
        QDir().mkpath(m_work + folder);
    // The target is stamped with the current time, so two imports of one name in different seconds
    // get different names.
    m_target = folder + MediaLibrary::storedName(name, m_type, QTime::currentTime());
    if (!m_copy.start(source, m_work + m_target)) {
        ++m_next;
        refuse(CopyFailed, source);
        return false;
    }
    m_phase = Phase::Copying;
    return true;
}

void ImportJob::slice()
{
    QElapsedTimer clock;
    clock.start();
    while (m_running && !m_paused && clock.elapsed() < kSliceMs) {
        // At least 1 ms is passed on, even when the clock has already reached the slice's end.
        const int left = qMax(1, kSliceMs - int(clock.elapsed()));
        switch (m_phase) {
        case Phase::Idle:
            if (m_next >= count()) {
                finish();
                return;
            }
            // A refusal ends the turn: it is told before the next file.
            if (!openNext())
                return resumeLater();
            break;
        case Phase::Copying:
            if (!m_copy.step(left)) {
                // Copying fills the first half of a file's share: 3 of 4 MB copied gives 0.5 ×
                // 0.75 = 0.375.
                const double share = m_copy.total() > 0 ? double(m_copy.copied()) / double(m_copy.total()) : 0;
                emit progress(m_next, count(), 0.5 * share);
                break;
            }
            if (!m_copy.ok()) {
                m_phase = Phase::Idle;
                // m_next moves past the failed file, so the next Idle slice opens the one after
                // it.
                refuse(CopyFailed, m_chosen.at(m_next++));
                return resumeLater();
            }
            m_sum.start(m_work + m_target);
            m_phase = Phase::Checksumming;
            emit progress(m_next, count(), 0.5);
            break;
        case Phase::Checksumming:
            if (!m_sum.step(left))
                break;
            m_copied.append({m_target, m_sum.result(), m_chosen.at(m_next)});
            // The copy's size joins the used bytes, so the next file's quota check counts it.
            m_usedBytes += QFileInfo(m_work + m_target).size();
            m_phase = Phase::Idle;
            ++m_next;
            emit progress(m_next, count(), 0);
            // A finished file always ends the turn.
            return resumeLater();
        }
    }
    resumeLater();
}

void ImportJob::resumeLater()
{
    if (m_running && !m_paused)
        m_turn.start();
    // Emitted after the next turn is scheduled, so a receiver that only takes the list does not
    // stall the job.
    if (!m_refused.isEmpty())
        emit refused();
}

void ImportJob::refuse(Refusal refusal, const QString &chosenFile)
{
    m_refused.append({refusal, chosenFile});
}

QList<ImportJob::Refused> ImportJob::takeRefused()
{
    // Returns the refusals and empties the list in one step, so each is taken once.
    return std::exchange(m_refused, {});
}
