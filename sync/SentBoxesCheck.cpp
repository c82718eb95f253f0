#include "SentBoxesCheck.h"

#include "BoxFolderDownload.h"
#include "ClassLog.h"
#include "HttpFileApi.h"
#include "RevisionCounters.h"
#include "TransferPaths.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

const char *const kFiles[] = {"PLAYER.orvex", "INFO.orvex"};
constexpr int kFileCount = int(sizeof kFiles / sizeof *kFiles);

} // namespace

SentBoxesCheck::SentBoxesCheck(HttpFileApi *api, RevisionCounters *revisions, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_revisions(revisions)
    , m_slotBox(Parallel)
    , m_slotFile(Parallel, 0)
{
    MachineResult::registerType();
    connect(revisions, &RevisionCounters::signalCheckFirst, this, &SentBoxesCheck::checkFirst);
}

SentBoxesCheck::~SentBoxesCheck() = default;

QString SentBoxesCheck::folder(int slot) const
{
    return m_work + QLatin1String("TEMP/SENTCHECK/") + QString::number(slot) + QLatin1Char('/');
}

void SentBoxesCheck::start()
{
    // A check under way (a login again) ends here, unheard.
    if (m_running) {
        MachineResult dropped(MachineResult::BoxCheck, MachineResult::Cancelled);
        dropped.boxes = m_order;
        emit signalResult(dropped);
    }
    m_slots.clear();
    m_queue.clear();
    const int generation = ++m_generation;
    // The names come from this console's own work folder; only a plain
    // name may become a server path.
    for (const QString &box : m_revisions->sentBoxes()) {
        if (TransferPaths::isPlainName(box))
            m_queue << box;
    }
    m_order = m_queue;
    m_first.clear();
    m_verdicts.clear();
    // Copies a question left held when the console stopped: that answer is
    // not coming.
    m_revisions->pruneCopies();
    m_failed = false;
    m_running = true;
    m_revisions->setAwaitingCheck(m_queue);
    QDir(m_work + QLatin1String("TEMP/SENTCHECK")).removeRecursively();
    for (int slot = 0; slot < Parallel; ++slot) {
        auto api = std::make_unique<HttpFileApi>();
        api->copyConfiguration(*m_api);
        // Queued: a local-mode fetch ends inside its call, and a fleet of
        // boxes must not nest one call per box.
        connect(api.get(), &HttpFileApi::signalTransferEnded, this,
                [this, slot, generation](int operation, bool) {
                    if (operation == HttpFileApi::OpDownload && generation == m_generation)
                        fetched(slot);
                },
                Qt::QueuedConnection);
        m_slots.push_back(std::move(api));
        m_slotBox[slot].clear();
    }
    QTimer::singleShot(0, this, [this, generation] {
        for (int slot = 0; slot < Parallel && m_running && generation == m_generation; ++slot)
            next(slot);
    });
}

void SentBoxesCheck::checkFirst(const QString &box)
{
    // A waiting deployment asks for its boxes at every tick: once is enough.
    if (m_first.contains(box))
        return;
    m_first.insert(box);
    if (m_queue.removeOne(box))
        m_queue.prepend(box);
}

void SentBoxesCheck::next(int slot)
{
    m_slotBox[slot].clear();
    if (!m_failed && !m_queue.isEmpty()) {
        m_slotBox[slot] = m_queue.takeFirst();
        m_slotFile[slot] = 0;
        fetch(slot);
        return;
    }
    for (const QString &busy : qAsConst(m_slotBox)) {
        if (!busy.isEmpty())
            return;
    }
    end();
}

void SentBoxesCheck::fetch(int slot)
{
    HttpFileApi *api = m_slots.at(size_t(slot)).get();
    const QString copy = folder(slot) + QLatin1String(kFiles[m_slotFile.at(slot)]);
    QDir().mkpath(folder(slot));
    QFile::remove(copy);
    if (!api->openTransferFile(copy)) {
        // This console's own disk: nothing known of the box.
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Verification des ecrans: ") + copy
                                                       + QStringLiteral(" ne peut pas etre ecrit"));
        m_failed = true;
        next(slot);
        return;
    }
    api->downloadFileHttp(m_slotBox.at(slot), QLatin1String(kFiles[m_slotFile.at(slot)]));
}

void SentBoxesCheck::fetched(int slot)
{
    const QString box = m_slotBox.at(slot);
    HttpFileApi *api = m_slots.at(size_t(slot)).get();
    if (box.isEmpty())
        return;
    // No answer, an error answer, or a page or a cut copy in the file's
    // place (refused by the fetch): nothing known of the box.
    if (!api->lastSucceeded(HttpFileApi::OpDownload) && !api->lastDownloadMissing()) {
        m_failed = true;
        next(slot);
        return;
    }
    if (api->lastDownloadMissing())
        QFile::remove(folder(slot) + QLatin1String(kFiles[m_slotFile.at(slot)]));
    if (++m_slotFile[slot] < kFileCount) {
        fetch(slot);
        return;
    }
    // The poster list and the owner record are named each.
    const RevisionCounters::SentVerdict verdict = m_revisions->judgeSent(box, folder(slot));
    m_verdicts.insert(box, Verdict{verdict.replaced, verdict.offered, verdict.notArrived, verdict.removed});
    // Shown or told: settled either way, what was fetched known from now on.
    m_revisions->settleSent(box, folder(slot), verdict.offered);
    m_revisions->checkedBox(box);
    next(slot);
}

void SentBoxesCheck::end()
{
    if (!m_running)
        return;
    m_running = false;
    QStringList left = m_queue;
    for (const QString &box : qAsConst(m_order)) {
        if (!m_verdicts.contains(box) && !left.contains(box))
            left << box;
    }
    if (!left.isEmpty())
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("Ecrans deployes non verifies a la connexion: ") + left.join(QLatin1String(", ")));
    m_queue.clear();
    m_revisions->setAwaitingCheck(QStringList());
    QDir(m_work + QLatin1String("TEMP/SENTCHECK")).removeRecursively();
    MachineResult result(MachineResult::BoxCheck, m_failed ? MachineResult::Failed : MachineResult::Done);
    // Nothing is told of a failed fetch; what the boxes judged before it showed is.
    result.boxes = m_failed ? left : m_order;
    result.found = found();
    // Told before the question offering files back, which comes at finished.
    emit signalResult(result);
    emit finished();
}

QVector<MachineResult::Found> SentBoxesCheck::found() const
{
    // In the order the boxes were kept, whichever fetch came back first: the
    // replaced files, then the sends not arrived, then the boxes removed.
    QVector<MachineResult::Found> replaced;
    QVector<MachineResult::Found> notArrived;
    QVector<MachineResult::Found> removed;
    for (const QString &box : m_order) {
        const Verdict v = m_verdicts.value(box);
        for (const QString &file : v.replaced)
            replaced << MachineResult::Found{MachineResult::Replaced, box, file};
        if (v.notArrived)
            notArrived << MachineResult::Found{MachineResult::NotArrived, box, QString()};
        if (v.removed)
            removed << MachineResult::Found{MachineResult::Removed, box, QString()};
    }
    return replaced + notArrived + removed;
}

QList<QPair<QString, QString>> SentBoxesCheck::offered() const
{
    QList<QPair<QString, QString>> files;
    for (const QString &box : m_order) {
        for (const QString &file : m_verdicts.value(box).offered)
            files << qMakePair(box, file);
    }
    return files;
}

QString SentBoxesCheck::putBackText(const QList<QPair<QString, QString>> &offered)
{
    return messageText(offered) + QLatin1Char('\n')
        + tr("Remettre la version de ce poste? (Sinon, celle du serveur est gardée.)");
}

QStringList SentBoxesCheck::boxesOf(const QList<QPair<QString, QString>> &files)
{
    QStringList boxes;
    for (const auto &f : files) {
        if (!boxes.contains(f.first))
            boxes << f.first;
    }
    return boxes;
}

QString SentBoxesCheck::messageText(const QList<QPair<QString, QString>> &replaced)
{
    QStringList lines;
    for (const auto &r : replaced)
        lines << BoxFolderDownload::replacedHead(r.first, r.second) + QLatin1Char('.');
    return lines.join(QLatin1Char('\n'));
}
