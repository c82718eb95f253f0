#include "SentBoxesCheck.h"

#include "BoxFileOrigin.h"
#include "BoxFolderDownload.h"
#include "ClassLog.h"
#include "FetchSlots.h"
#include "FetchedFileCheck.h"
#include "HttpFileApi.h"
#include "ListedText.h"
#include "PosterListRows.h"
#include "ReadBack.h"
#include "RevisionCounters.h"
#include "TimeScale.h"
#include "TransferPaths.h"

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
    , m_slotFirstRead(Parallel)
    , m_slotDamagedReads(Parallel, 0)
{
    MachineResult::registerType();
    connect(revisions, &RevisionCounters::signalCheckFirst, this, &SentBoxesCheck::checkFirst);
}

SentBoxesCheck::~SentBoxesCheck() = default;

void SentBoxesCheck::start()
{
    // A check under way (a login again) ends here, unheard.
    if (m_running) {
        MachineResult dropped(MachineResult::BoxCheck, MachineResult::Cancelled);
        dropped.boxes = m_order;
        emit signalResult(dropped);
    }
    m_fetch.reset();
    m_queue.clear();
    m_queueAt = 0;
    m_firstAsked.clear();
    m_waiting.clear();
    const int generation = ++m_generation;
    // The names come from this console's own work folder; only a plain
    // name may become a server path.
    for (const QString &box : m_revisions->boxesToCheck()) {
        if (TransferPaths::isPlainName(box) && !m_waiting.contains(box)) {
            m_queue << box;
            m_waiting.insert(box);
        }
    }
    m_order = m_queue;
    m_first.clear();
    m_verdicts.clear();
    m_resent.clear();
    m_damaged.clear();
    m_takenOff.clear();
    // Copies a question left held when the console stopped: that answer is
    // not coming.
    m_revisions->pruneCopies();
    m_failed = false;
    m_running = true;
    m_revisions->setAwaitingCheck(m_queue);
    m_origins = std::make_unique<BoxFileOrigin>(m_work);
    m_fetch = std::make_unique<FetchSlots>(*m_api, Parallel, m_work + QLatin1String("TEMP/SENTCHECK/"));
    // Queued: a local-mode fetch ends inside its call, and a fleet of boxes
    // must not nest one call per box.
    connect(m_fetch.get(), &FetchSlots::ended, this,
            [this, generation](int slot) {
                if (generation == m_generation)
                    fetched(slot);
            },
            Qt::QueuedConnection);
    for (int slot = 0; slot < Parallel; ++slot)
        m_slotBox[slot].clear();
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
    if (m_waiting.contains(box))
        m_firstAsked << box;
}

QString SentBoxesCheck::takeWaiting()
{
    while (!m_firstAsked.isEmpty()) {
        const QString box = m_firstAsked.takeLast();
        if (m_waiting.remove(box))
            return box;
    }
    while (m_queueAt < m_queue.size()) {
        const QString &box = m_queue.at(m_queueAt++);
        if (m_waiting.remove(box))
            return box;
    }
    return QString();
}

QStringList SentBoxesCheck::waiting() const
{
    QStringList boxes;
    QSet<QString> listed;
    for (int i = m_firstAsked.size() - 1; i >= 0; --i) {
        const QString &box = m_firstAsked.at(i);
        if (m_waiting.contains(box) && !listed.contains(box)) {
            listed.insert(box);
            boxes << box;
        }
    }
    for (int i = m_queueAt; i < m_queue.size(); ++i) {
        const QString &box = m_queue.at(i);
        if (m_waiting.contains(box) && !listed.contains(box))
            boxes << box;
    }
    return boxes;
}

void SentBoxesCheck::next(int slot)
{
    m_slotBox[slot].clear();
    if (!m_failed && !m_waiting.isEmpty()) {
        m_slotBox[slot] = takeWaiting();
        m_slotFile[slot] = 0;
        m_slotFirstRead[slot].clear();
        m_slotDamagedReads[slot] = 0;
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
    m_fetch->fetch(slot, m_slotBox.at(slot), QLatin1String(kFiles[m_slotFile.at(slot)]));
}

bool SentBoxesCheck::readDamagedAgain(int slot)
{
    const int reads = ++m_slotDamagedReads[slot];
    if (reads >= ReadBack::Tries)
        return false;
    const QString box = m_slotBox.at(slot);
    const int generation = m_generation;
    QTimer::singleShot(TimeScale::ms(ReadBack::RetryMs[reads - 1]), this, [this, slot, box, generation] {
        if (generation == m_generation && m_running && m_slotBox.at(slot) == box)
            fetch(slot);
    });
    return true;
}

void SentBoxesCheck::fetched(int slot)
{
    const QString box = m_slotBox.at(slot);
    if (box.isEmpty())
        return;
    const FetchSlots::State state = m_fetch->state(slot);
    // One damaged answer may be a proxy's or a link's: the list is read
    // again before anything is sent or told of it.
    if (state == FetchSlots::Failed && !m_fetch->writeFailed(slot) && m_slotFile.at(slot) == 0
        && ((m_fetch->damaged(slot) && m_revisions->resendable(box))
            || FetchedFileCheck::cutOrAltered(m_fetch->failure(slot)))
        && readDamagedAgain(slot))
        return;
    if (state == FetchSlots::Failed && !m_fetch->writeFailed(slot) && m_fetch->damaged(slot)
        && m_slotFile.at(slot) == 0 && m_revisions->resendable(box)) {
        // This console's own send, cut on its way: sent again once the check is told.
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("Verification des ecrans: liste de ") + box
                           + QStringLiteral(" endommagee sur le serveur, renvoyee"));
        m_resent << box;
        m_revisions->checkedBox(box);
        next(slot);
        return;
    }
    if (state == FetchSlots::Failed && !m_fetch->writeFailed(slot) && m_slotFile.at(slot) == 0
        && FetchedFileCheck::cutOrAltered(m_fetch->failure(slot))) {
        // Another desk's send, cut on its way (a page in its place is no
        // list: a failed fetch): named as damaged, the box kept unjudged;
        // nothing of the list is known here.
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Verification des ecrans: liste de ") + box
                                                       + QStringLiteral(" endommagee sur le serveur"));
        m_damaged << box;
        m_revisions->checkedBox(box);
        next(slot);
        return;
    }
    if (state == FetchSlots::Failed) {
        if (m_fetch->writeFailed(slot))
            // This console's own disk: nothing known of the box.
            ClassLog().log(QStringLiteral("OrvexLog"),
                           QStringLiteral("Verification des ecrans: ")
                               + m_fetch->copy(slot, QLatin1String(kFiles[m_slotFile.at(slot)]))
                               + QStringLiteral(" ne peut pas etre ecrit"));
        // Otherwise no answer, an error answer, or a page or a cut copy in
        // the file's place (refused by the fetch): nothing known of the box.
        m_failed = true;
        next(slot);
        return;
    }
    if (++m_slotFile[slot] < kFileCount) {
        fetch(slot);
        return;
    }
    // The poster list and the owner record are named each.
    const QString folder = m_fetch->copy(slot, QString());
    // Another box's files or an older list than this console saw there (a
    // cache's or a replica's answer) are read again: the same files twice
    // are the server's; other files still doubtful leave the box unjudged,
    // kept for its next selection or login. Files that are exactly what this
    // console sent there settle it without a second read.
    const RevisionCounters::SentVerdict first = m_revisions->judgeSent(box, folder);
    const bool shown = first.replaced.isEmpty() && first.offered.isEmpty() && !first.notArrived && !first.removed
        && first.putBackOver.isEmpty();
    if (const QString why = shown ? QString() : m_origins->refusal(box, folder); !why.isEmpty()) {
        const QString read = BoxFileOrigin::sums(folder);
        if (m_slotFirstRead.at(slot).isEmpty()) {
            m_slotFirstRead[slot] = read;
            m_slotFile[slot] = 0;
            fetch(slot);
            return;
        }
        if (m_slotFirstRead.at(slot) != read) {
            ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("Verification des ecrans: ") + why);
            m_revisions->checkedBox(box);
            next(slot);
            return;
        }
    }
    const RevisionCounters::SentVerdict verdict = m_revisions->judgeSent(box, folder);
    m_verdicts.insert(box,
                      Verdict{verdict.replaced, verdict.offered, verdict.notArrived, verdict.removed,
                              verdict.putBackOver});
    // Read while the fetched list is at hand: the question comes after the check.
    if (const QString list = QStringLiteral("PLAYER.orvex"); verdict.offered.contains(list))
        m_takenOff.insert(box,
                          PosterListRows::missingFrom(folder + list, RevisionCounters::sentCopy(m_work, box, list)));
    // Shown or told: settled either way, what was fetched known from now on.
    m_revisions->settleSent(box, folder, verdict.offered);
    m_revisions->checkedBox(box);
    next(slot);
}

void SentBoxesCheck::end()
{
    if (!m_running)
        return;
    m_running = false;
    QStringList left = waiting();
    // One lookup per box, however many were left.
    QSet<QString> out(left.cbegin(), left.cend());
    out.unite(QSet<QString>(m_resent.cbegin(), m_resent.cend()));
    out.unite(QSet<QString>(m_damaged.cbegin(), m_damaged.cend()));
    for (const QString &box : qAsConst(m_order)) {
        if (!m_verdicts.contains(box) && !out.contains(box)) {
            out.insert(box);
            left << box;
        }
    }
    if (!left.isEmpty())
        ClassLog().log(QStringLiteral("OrvexLog"),
                       QStringLiteral("Ecrans deployes non verifies a la connexion: ") + left.join(QLatin1String(", ")));
    m_queue.clear();
    m_queueAt = 0;
    m_firstAsked.clear();
    m_waiting.clear();
    m_revisions->setAwaitingCheck(QStringList());
    // The fetched copies go with their folder.
    m_fetch.reset();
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
    for (const QString &box : m_resent)
        notArrived << MachineResult::Found{MachineResult::ListResent, box, QStringLiteral("PLAYER.orvex")};
    for (const QString &box : m_damaged)
        notArrived << MachineResult::Found{MachineResult::ListDamaged, box, QStringLiteral("PLAYER.orvex")};
    for (const QString &box : m_order) {
        const Verdict v = m_verdicts.value(box);
        for (const QString &file : v.replaced)
            replaced << MachineResult::Found{MachineResult::Replaced, box, file};
        for (const QString &file : v.putBackOver)
            replaced << MachineResult::Found{MachineResult::PutBackOver, box, file};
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

QString SentBoxesCheck::putBackText(const QList<QPair<QString, QString>> &offered,
                                   const QHash<QString, QStringList> &takenOff,
                                   const QHash<QString, QStringList> &gone, const QStringList &older)
{
    QStringList lines;
    bool named = false;
    bool without = false;
    // Whether a file offered is another desk's version, not only an older list than this console's.
    bool byOthers = false;
    for (const auto &o : offered) {
        const bool list = o.second == QLatin1String("PLAYER.orvex");
        const QStringList posters = list ? takenOff.value(o.first) : QStringList();
        const QStringList removed = list ? gone.value(o.first) : QStringList();
        const bool olderList = list && older.contains(o.first);
        byOthers = byOthers || !olderList;
        QString line = olderList ? BoxFolderDownload::olderHead(o.first)
                                 : BoxFolderDownload::replacedHead(o.first, o.second);
        if (!posters.isEmpty()) {
            named = true;
            line += posters.size() <= 3
                ? tr(", dont la liste a des affiches que la vôtre n'a pas: %1").arg(posters.join(QLatin1String(", ")))
                : tr(", dont la liste a %1 affiches que la vôtre n'a pas: %2 ")
                          .arg(posters.size())
                          .arg(QStringList(posters.mid(0, 3)).join(QLatin1String(", ")))
                      + andOthers(posters.size() - 3);
        }
        if (!removed.isEmpty()) {
            without = true;
            line += removed.size() <= 3
                ? tr("; la vôtre nomme des médias retirés depuis de la médiathèque: %1")
                      .arg(removed.join(QLatin1String(", ")))
                : tr("; la vôtre nomme %1 médias retirés depuis de la médiathèque: %2 ")
                          .arg(removed.size())
                          .arg(QStringList(removed.mid(0, 3)).join(QLatin1String(", ")))
                      + andOthers(removed.size() - 3);
        }
        lines << line + QLatin1Char('.');
    }
    // Appended in place: the list carried along is not copied again.
    QString text = fewLines(lines);
    // Older lists only: the server is named as the other version's holder, no other desk.
    const bool server = !byOthers;
    text += QLatin1Char('\n') + tr("Remettre la version de ce poste?") + QLatin1Char('\n')
        + (named    ? tr("(✓: la version de ce poste y est remise, les affiches nommées ci-dessus en sont retirées. ")
           : server ? tr("(✓: la version de ce poste y est remise à la place de celle du serveur. ")
                    : tr("(✓: la version de ce poste y est remise à la place de celle de l'autre poste. "))
        + (without ? tr("Les médias retirés depuis n'y sont pas remis: leurs affiches y restent, sans média. ")
                   : QString())
        + (server ? tr("✗: celle du serveur est gardée, la vôtre n'est plus proposée.)")
                  : tr("✗: celle de l'autre poste est gardée, la vôtre n'est plus proposée.)"));
    return text;
}

QStringList SentBoxesCheck::boxesOf(const QList<QPair<QString, QString>> &files)
{
    QStringList boxes;
    QSet<QString> listed;
    for (const auto &f : files) {
        if (!listed.contains(f.first)) {
            listed.insert(f.first);
            boxes << f.first;
        }
    }
    return boxes;
}

QString SentBoxesCheck::messageText(const QList<QPair<QString, QString>> &replaced)
{
    QStringList lines;
    for (const auto &r : replaced)
        lines << BoxFolderDownload::replacedHead(r.first, r.second) + QLatin1Char('.');
    return fewLines(lines);
}

QString SentBoxesCheck::andOthers(int count)
{
    return count == 1 ? tr("et 1 autre") : tr("et %1 autres").arg(count);
}

QString SentBoxesCheck::fewLines(const QStringList &lines)
{
    if (lines.size() <= Few)
        return lines.join(QLatin1Char('\n'));
    return ListedText::attach(QStringList(lines.mid(0, Few)).join(QLatin1Char('\n')) + QLatin1Char('\n')
                                  + QLatin1Char('(') + andOthers(lines.size() - Few) + QLatin1Char(')'),
                              lines);
}

QString SentBoxesCheck::fewRows(const QStringList &rows, const QStringList &details)
{
    if (rows.size() <= Few)
        return rows.join(QLatin1String("; "));
    QStringList named;
    for (int i = 0; i < Few; ++i)
        named << ListedText::shown(rows.at(i));
    return ListedText::attach(named.join(QLatin1String("; ")) + QLatin1String(" (") + andOthers(rows.size() - Few)
                                  + QLatin1Char(')'),
                              ListedText::flat(details.isEmpty() ? rows : details));
}

QString SentBoxesCheck::fewBoxes(const QStringList &boxes)
{
    if (boxes.size() <= Few)
        return boxes.join(QLatin1String(", "));
    return ListedText::attach(QStringList(boxes.mid(0, Few)).join(QLatin1String(", "))
                                  + QLatin1Char(' ') + andOthers(boxes.size() - Few),
                              boxes);
}
