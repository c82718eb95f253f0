#include "TargetCheck.h"

#include "BoxFileOrigin.h"
#include "Checksum.h"
#include "ClassLog.h"
#include "FetchSlots.h"
#include "FetchedFileCheck.h"
#include "PosterListRows.h"
#include "RevisionCounters.h"
#include "SentBoxesCheck.h"

#include <QFile>
#include <QSet>

namespace {

const QString kList = QStringLiteral("PLAYER.orvex");

void logLine(const QString &text)
{
    ClassLog().log(QStringLiteral("OrvexLog"), text);
}

} // namespace

TargetCheck::TargetCheck(HttpFileApi *api, RevisionCounters *revisions, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_revisions(revisions)
{
}

TargetCheck::~TargetCheck() = default;

void TargetCheck::clear()
{
    m_fetches.reset();
    m_expected.clear();
    m_expectedSum.clear();
    m_changed.clear();
    m_byOthers.clear();
    m_putBack.clear();
    m_damaged.clear();
    m_doubtLoaded.clear();
    m_takenOff.clear();
    m_selectedReread = Reread();
    m_checkList.clear();
    m_checkIndex = m_checkStarted = 0;
    m_file.clear();
    m_why.clear();
}

void TargetCheck::drop()
{
    m_fetches.reset();
}

int TargetCheck::judgeSelected(const QString &box, const QString &copy, bool damaged, bool target,
                               BoxFileOrigin &origins)
{
    if (damaged) {
        if (target)
            m_damaged << box;
        m_expected.insert(box, 0);
        m_expectedSum.insert(box, QString());
        return 0;
    }
    // Another counter, or the same one on other bytes (two consoles may
    // write the same counter): named with the other targets changed.
    const bool changed = RevisionCounters::fileCounter(copy) != m_revisions->playerCounter()
        || m_revisions->serverChanged(box, copy) || m_revisions->changedWhileAwaited(box);
    if (const int doubt = doubtful(box, copy, &m_selectedReread, changed, origins); doubt != 0)
        return doubt;
    // Loaded here from doubtful reads: no other desk is known to have
    // changed it. Named with what it would lose.
    const bool onDoubt = changed && m_revisions->loadedOnDoubt(box);
    judge(box, copy, changed && !onDoubt, origins);
    if (onDoubt) {
        m_doubtLoaded = box;
        m_takenOff = PosterListRows::missingFrom(copy, m_work + QLatin1String("DATA/PLAYER.orvex"));
    }
    return 0;
}

void TargetCheck::startTargets(const QStringList &targets)
{
    // Each box once: the repeats go in one pass, not a search per target.
    m_checkList.clear();
    for (const QString &box : targets) {
        if (!m_expected.contains(box))
            m_checkList << box;
    }
    m_checkList.removeDuplicates();
    m_checkIndex = m_checkStarted = 0;
    m_checkTries.fill(0, CheckParallel);
    m_checkReread.fill(Reread(), CheckParallel);
    m_fetches = std::make_unique<FetchSlots>(*m_api, CheckParallel, m_work + QLatin1String("TEMP/TARGETCHECK/"));
    connect(m_fetches.get(), &FetchSlots::ended, this, &TargetCheck::fetched);
}

TargetCheck::Pass TargetCheck::pass(BoxFileOrigin &origins, bool *movedOut)
{
    FetchSlots &fetches = *m_fetches;
    bool &moved = *movedOut;
    moved = false;
    // A failed fetch is tried again at once; a box out of tries waits for
    // the boxes before it to be judged, so the run ends as a check box
    // after box would have.
    for (int i = m_checkIndex; i < m_checkStarted; ++i) {
        const int slot = i % CheckParallel;
        while (fetches.state(slot) == FetchSlots::Failed && !fetches.writeFailed(slot)
               && m_checkTries.at(slot) + 1 < FetchTries) {
            ++m_checkTries[slot];
            fetches.fetch(slot, m_checkList.at(i), kList);
            moved = true;
        }
    }
    for (; m_checkIndex < m_checkStarted; ++m_checkIndex) {
        const int slot = m_checkIndex % CheckParallel;
        const FetchSlots::State state = fetches.state(slot);
        if (state == FetchSlots::Pending)
            break;
        const QString &box = m_checkList.at(m_checkIndex);
        if (state == FetchSlots::Failed && fetches.writeFailed(slot)) {
            m_file = fetches.copy(slot, kList);
            m_why = fetches.failure(slot);
            return WriteFailed;
        }
        if (state == FetchSlots::Failed && fetches.damaged(slot)
            && FetchedFileCheck::cutOrAltered(fetches.failure(slot))) {
            // Damaged at every try: no one's list, asked before it is replaced.
            m_damaged << box;
            m_expected.insert(box, 0);
            m_expectedSum.insert(box, QString());
            moved = true;
            continue;
        }
        if (state == FetchSlots::Failed)
            return NoAnswer;
        const QString copy = fetches.copy(slot, kList);
        // A box this console never saw has no list of its own here to be
        // replaced: its copy is the one it knows from now on.
        const bool changed = m_revisions->serverChanged(box, copy) || m_revisions->changedWhileAwaited(box);
        const int doubt = doubtful(box, copy, &m_checkReread[slot], changed, origins);
        if (doubt < 0)
            return Refused;
        if (doubt > 0) {
            fetches.fetch(slot, box, kList);
            moved = true;
            break;
        }
        judge(box, copy, changed, origins);
        moved = true;
    }
    // The next boxes go as slots are freed, each named as it goes.
    for (; m_checkStarted < m_checkList.size() && m_checkStarted < m_checkIndex + CheckParallel; ++m_checkStarted) {
        const int slot = m_checkStarted % CheckParallel;
        emit checking(m_checkList.at(m_checkStarted));
        m_checkTries[slot] = 0;
        m_checkReread[slot] = Reread();
        fetches.fetch(slot, m_checkList.at(m_checkStarted), kList);
        moved = true;
    }
    if (m_checkIndex < m_checkList.size())
        return Going;
    m_fetches.reset();
    return Checked;
}

void TargetCheck::judge(const QString &box, const QString &copy, bool changed, const BoxFileOrigin &origins)
{
    m_expected.insert(box, RevisionCounters::fileCounter(copy));
    m_expectedSum.insert(box, CalculChecksum(copy));
    if (!changed)
        return;
    m_changed << box;
    if (byAnotherDesk(box, copy, origins))
        m_byOthers << box;
    else if (m_revisions->putBackShown(box, copy))
        m_putBack << box;
}

bool TargetCheck::byAnotherDesk(const QString &box, const QString &copy, const BoxFileOrigin &origins) const
{
    // A list this desk knows as another box's is no sign of anyone's work.
    return m_revisions->writtenOverSeen(box, copy) && origins.refusalOf(box, kList, copy).isEmpty();
}

int TargetCheck::doubtful(const QString &box, const QString &copy, Reread *reread, bool changed,
                          BoxFileOrigin &origins)
{
    // Another box's list, one older than this console saw there, or any
    // list other than the one it knows there may be a cache's or a
    // replica's answer: read again. The same bytes twice are the server's;
    // other bytes still doubtful leave no base to compare with, and nothing
    // goes. A change is told only once two reads show it alike.
    const QString why = origins.refusalOf(box, kList, copy);
    if (why.isEmpty() && !changed)
        return 0;
    // No copy (no list on the server yet) reads as a null checksum.
    const QString sum = QFile::exists(copy) ? CalculChecksum(copy) : QString();
    if (reread->reads > 0 && reread->last == sum && reread->last.isNull() == sum.isNull())
        return 0;
    const bool refused = !why.isEmpty() && reread->reads > 0;
    if (refused || ++reread->reads >= MostReads) {
        m_why = refused || !why.isEmpty() ? why : unsettledText(box);
        logLine(QStringLiteral("Déploiement refusé: ") + m_why);
        return -1;
    }
    logLine(QStringLiteral("Lu à nouveau: ")
            + (why.isEmpty() ? QStringLiteral("liste de l'écran %1 autre que celle connue ici").arg(box) : why));
    reread->last = sum;
    return 1;
}

QString TargetCheck::askText() const
{
    if (m_changed.isEmpty() && m_damaged.isEmpty() && m_doubtLoaded.isEmpty())
        return QString();
    const QString head = m_doubtLoaded.isEmpty() ? QString() : doubtLoadText(m_doubtLoaded, m_takenOff);
    if (!m_damaged.isEmpty())
        return head + damagedText(m_damaged, m_changed, m_byOthers, m_putBack);
    if (m_changed.isEmpty())
        return doubtLoadQuestion(m_doubtLoaded, m_takenOff);
    return head + changedText(m_changed, m_byOthers, m_putBack);
}

QString TargetCheck::askAnswers()
{
    return tr("Voulez-vous continuer? (✓: ce déploiement remplace ces listes par celle de ce poste. ✗: rien n'est "
              "envoyé, le serveur garde ses listes.)");
}

QString TargetCheck::unsettledText(const QString &box)
{
    return tr("la liste de l'écran %1 n'a pas été lue deux fois la même sur le serveur").arg(box);
}

QString TargetCheck::takenOffText(const QStringList &takenOff)
{
    if (takenOff.size() == 1)
        return tr(", en retirant l'affiche %1").arg(takenOff.first());
    if (!takenOff.isEmpty() && takenOff.size() <= 3)
        return tr(", en retirant ces affiches: %1").arg(takenOff.join(QLatin1String(", ")));
    if (!takenOff.isEmpty())
        return tr(", en retirant %1 affiches: %2 ")
                   .arg(takenOff.size())
                   .arg(QStringList(takenOff.mid(0, 3)).join(QLatin1String(", ")))
            + SentBoxesCheck::andOthers(takenOff.size() - 3);
    return QString();
}

QString TargetCheck::doubtLoadText(const QString &box, const QStringList &takenOff)
{
    return tr("La liste de l'écran %1 chargée ici vient d'une lecture du serveur qui n'a pas pu être "
              "confirmée: l'écran a une autre liste, que ce déploiement remplacera")
               .arg(box)
        + takenOffText(takenOff) + QLatin1String(". ");
}

QString TargetCheck::doubtLoadQuestion(const QString &box, const QStringList &takenOff)
{
    return doubtLoadText(box, takenOff) + askAnswers();
}

QString TargetCheck::changedWords(const QStringList &boxes, const QStringList &byOthers, const QStringList &putBack)
{
    // Another desk is named only where this desk knows it: its own list,
    // seen on the server, since written over. Elsewhere a read may have
    // answered in the server's place when this desk last fetched the list:
    // only what it knows is said.
    // Where the server holds the list this desk put back itself, that is
    // what is said: the list it would replace is this desk's own.
    const QSet<QString> sure(byOthers.cbegin(), byOthers.cend());
    const QSet<QString> own(putBack.cbegin(), putBack.cend());
    QStringList others;
    QStringList ownPutBack;
    QStringList unknown;
    for (const QString &box : boxes)
        (sure.contains(box) ? others : own.contains(box) ? ownPutBack : unknown) << box;
    QString text;
    if (!others.isEmpty() && others.size() <= SentBoxesCheck::Few)
        text = tr("Ces écrans ont été modifiés par un autre poste: %1. ").arg(others.join(QLatin1String(", ")));
    else if (!others.isEmpty())
        text = tr("Ces %1 écrans ont été modifiés par un autre poste: %2. ")
                   .arg(others.size())
                   .arg(SentBoxesCheck::fewBoxes(others));
    if (!ownPutBack.isEmpty())
        text += tr("%1 écrans ont sur le serveur la liste que ce poste y a remise, non celle qu'il a chargée avant: "
                   "%2. ")
                    .arg(others.isEmpty() ? tr("Ces") : tr("Ces autres"), SentBoxesCheck::fewBoxes(ownPutBack));
    const QString these = others.isEmpty() && ownPutBack.isEmpty() ? tr("Ces") : tr("Ces autres");
    if (!unknown.isEmpty() && unknown.size() <= SentBoxesCheck::Few)
        text += tr("%1 écrans ont sur le serveur une autre liste que celle que ce poste y a lue, envoyée ou vérifiée "
                   "en dernier: %2. ")
                    .arg(these, unknown.join(QLatin1String(", ")));
    else if (!unknown.isEmpty())
        text += tr("%1 %2 écrans ont sur le serveur une autre liste que celle que ce poste y a lue, envoyée ou "
                   "vérifiée en dernier: %3. ")
                    .arg(these)
                    .arg(unknown.size())
                    .arg(SentBoxesCheck::fewBoxes(unknown));
    return text;
}

QString TargetCheck::changedText(const QStringList &boxes, const QStringList &byOthers, const QStringList &putBack)
{
    return changedWords(boxes, byOthers, putBack) + askAnswers();
}

QString TargetCheck::lateText(const QString &box, const QStringList &takenOff, bool byOther)
{
    // Its question comes once, last.
    QString text = changedWords({box}, byOther ? QStringList{box} : QStringList());
    if (!takenOff.isEmpty())
        text += tr("Ce déploiement remplacera sa liste") + takenOffText(takenOff) + QLatin1String(". ");
    return text
        + tr("Voulez-vous continuer? (✓: la liste de ce poste remplace celle de l'écran %1 sur le serveur. ✗: le "
             "déploiement s'arrête là: l'écran %1 garde sa liste du serveur et les écrans suivants ne reçoivent "
             "rien.)")
              .arg(box);
}

QString TargetCheck::damagedText(const QStringList &damaged, const QStringList &changed, const QStringList &byOthers,
                                 const QStringList &putBack)
{
    QString text = changedWords(changed, byOthers, putBack);
    if (damaged.size() == 1)
        text += tr("La liste de l'écran %1 est endommagée sur le serveur (un envoi coupé en route): ce déploiement "
                   "la remplacera.")
                    .arg(damaged.first());
    else if (damaged.size() <= SentBoxesCheck::Few)
        text += tr("Les listes de ces écrans sont endommagées sur le serveur (un envoi coupé en route): %1. Ce "
                   "déploiement les remplacera.")
                    .arg(damaged.join(QLatin1String(", ")));
    else
        text += tr("Les listes de ces %1 écrans sont endommagées sur le serveur (un envoi coupé en route): %2. Ce "
                   "déploiement les remplacera.")
                    .arg(damaged.size())
                    .arg(SentBoxesCheck::fewBoxes(damaged));
    return text + QLatin1Char(' ') + askAnswers();
}
