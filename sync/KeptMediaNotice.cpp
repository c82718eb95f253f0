/*
 * Sorts the media changes this console keeps into groups once a fetched index has been checked:
 * some are only told, some are settled without a word, and the rest are asked about in one
 * question. The constructor loads the overtaken and reverted changes from SentMediaRecords along
 * with the readable index. tell() sorts the reverted ones, shows one message per told group and
 * settles each group through the media files' owner. It then records the index as the last one
 * read and clears both lists, so a second call names nothing. followRenames() has to come before
 * tell() for rename-only changes to be recognised.
 */
#include "KeptMediaNotice.h"

#include "ClassLog.h"
#include "ClassParam.h"
#include "MediaFileOwner.h"
#include "MediaIndexReads.h"
#include "SessionDialogs.h"

#include <QCoreApplication>
#include <QSet>

namespace {

// Returns every change for an administrator. For anyone else it drops the AdminRecord (category)
// changes, which tell() then never settles.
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

// The categories a file's permission row gains or loses between two states.
QSet<QString> categoriesChanged(const QString &before, const QString &after)
{
    // SkipEmptyParts makes "a;;b" give {a, b} and an empty row give no category.
    const QStringList was = before.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QStringList now = after.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Builds the symmetric difference: with before "a;b" and after "b;c" the union {a, b, c} loses
    // b, which is in both, leaving {a, c}.
    QSet<QString> out(was.cbegin(), was.cend());
    out.unite(QSet<QString>(now.cbegin(), now.cend()));
    for (const QString &c : was) {
        if (now.contains(c))
            out.remove(c);
    }
    return out;
}

// A category change of a file that only follows the categories `answered`.
bool follows(const SentMediaRecords::Reverted &r, const QSet<QString> &answered)
{
    // Only category changes can follow an answer, and an empty answer set matches nothing, so
    // without a login-file answer every change falls through to the later tests.
    if (r.change.kind != KeptChanges::AdminRecord || answered.isEmpty())
        return false;
    const QSet<QString> mine = categoriesChanged(r.change.before, r.change.after);
    // A change that gains or loses no category does not follow. Every category it changes must be
    // among `answered`: {a, c} against {a} does not follow.
    return !mine.isEmpty() && answered.contains(mine);
}

// The media names the poster list of the screen loaded here holds.
QStringList posterNames(const QString &work)
{
    ClassParam player;
    // Decodes the player file of the work folder; each poster list is a '|'-separated value.
    player.getParamCrypt(work + QLatin1String("DATA/PLAYER.orvex"), QStringList{QStringLiteral("ALL")}, 0);
    QStringList names;
    for (const char *key : {"SLIDENAMEIMAGE", "SLIDENAMEVIDEO", "SLIDENAMETXT"}) {
        const QString value = player.getInfoBalise(QLatin1String(key));
        // A list read back as "NULL" is skipped, so a screen without it adds no names.
        if (value != QLatin1String("NULL"))
            names += value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }
    return names;
}

// An import of this console the index no longer lists.
bool unlistedImport(const SentMediaRecords::Reverted &r)
{
    // The index has no entry for the key (`now` is null) and the change is a media record whose
    // kept state begins with the field "1".
    return r.now.isNull() && r.change.kind == KeptChanges::MediaRecord
        && r.change.after.startsWith(QLatin1String("1") + QChar(0x1F));
}

// One whose file a poster names: put back without a question, the file
// never left unlisted.
bool namedByPoster(const SentMediaRecords::Reverted &r, const QStringList &posters)
{
    // Matches the full key or only its last path segment, so a poster naming "clip.mp4" matches
    // the key "videos/clip.mp4".
    return unlistedImport(r)
        && (posters.contains(r.change.key) || posters.contains(r.change.key.section(QLatin1Char('/'), -1)));
}

} // namespace

// The lists and the index are read once, here; tell() empties the lists afterwards.
KeptMediaNotice::KeptMediaNotice(const QString &work, const QString &index)
    : m_work(work)
    , m_overtaken(SentMediaRecords::overtaken(work, index))
    , m_reverted(SentMediaRecords::reverted(work, index))
    , m_index(MediaIndexReads::readable(index))
{
}

// Uses the same test as the poster check in tell(), but without the administrator filter; after
// tell() it returns an empty list.
QStringList KeptMediaNotice::importsNotListed() const
{
    QStringList paths;
    for (const SentMediaRecords::Reverted &r : m_reverted) {
        if (unlistedImport(r))
            paths << r.change.key;
    }
    return paths;
}

bool KeptMediaNotice::tell(SessionDialogs *dialogs, bool administrator, const QStringList &answered, bool putBack)
{
    // Each settling written by the media files' owner; a failure is logged.
    const auto settle = [this](const QList<SentMediaRecords::Reverted> &items, bool putBack, bool overtaken) {
        QString why;
        const bool settled = MediaFileOwner::of(m_work)->apply([&] {
            return overtaken ? SentMediaRecords::settleOvertaken(m_work, items, &why)
                             : SentMediaRecords::settleReverted(m_work, items, putBack, &why);
        });
        if (!settled)
            logLine(why);
    };
    const QList<SentMediaRecords::Reverted> overtaken = forUser(m_overtaken, administrator);
    QList<SentMediaRecords::Reverted> reverted;
    QList<SentMediaRecords::Reverted> following;
    QList<SentMediaRecords::Reverted> onPosters;
    QList<SentMediaRecords::Reverted> setBack;
    QList<SentMediaRecords::Reverted> renamed;
    const QSet<QString> categories(answered.cbegin(), answered.cend());
    // The player file is read only when there is a reverted change to match against it.
    const QStringList posters = m_reverted.isEmpty() ? QStringList() : posterNames(m_work);
    // The tests run in order and each change lands in exactly one list, so a poster-named import
    // goes back even if it would also match a later test.
    for (const SentMediaRecords::Reverted &r : forUser(m_reverted, administrator)) {
        if (namedByPoster(r, posters))
            onPosters << r;
        else if (follows(r, categories))
            following << r;
        else if (SentMediaRecords::renamedOnly(r, m_renamed))
            renamed << r;
        else if (SentMediaRecords::putBackOver(r))
            setBack << r;
        else
            reverted << r;
    }
    // Cleared before any settle or dialog, so a settle that fails below is only logged and is not
    // named again by this object.
    m_overtaken.clear();
    m_reverted.clear();
    // Changes that follow a login-file answer take that answer without being asked.
    if (!following.isEmpty())
        settle(following, putBack, false);
    // Rename-only changes keep the server's version (putBack false) and are settled without a
    // message.
    if (!renamed.isEmpty())
        settle(renamed, false, false);
    if (!onPosters.isEmpty()) {
        dialogs->message(QCoreApplication::translate("KeptMediaNotice", "Médias"),
                         SentMediaRecords::onPostersText(onPosters), false);
        // Poster-named imports are told and then settled with putBack true, so their files go
        // back.
        settle(onPosters, true, false);
    }
    if (!setBack.isEmpty()) {
        dialogs->message(QCoreApplication::translate("KeptMediaNotice", "Médias"),
                         SentMediaRecords::putBackOverText(setBack), false);
        settle(setBack, false, false);
    }
    if (!overtaken.isEmpty()) {
        dialogs->message(QCoreApplication::translate("KeptMediaNotice", "Médias"),
                         SentMediaRecords::overtakenText(overtaken), false);
        settle(overtaken, false, true);
    }
    // True when something of this console's goes back: poster-named imports always do, and
    // following changes only when the answer put them back.
    const bool again = !onPosters.isEmpty() || (putBack && !following.isEmpty());
    // Read now, whatever it names: the index last read from here on.
    const auto read = [this] {
        QString why;
        // An empty index read records nothing; a failed record is logged with the index path.
        if (!m_index.isEmpty()
            && !MediaFileOwner::of(m_work)->apply([&] { return MediaIndexReads::record(m_work, m_index, &why); }))
            logLine(MediaIndexReads::path(m_work) + QLatin1String(": ") + why);
    };
    // With nothing to ask, the index is recorded and the result rests on the told groups alone.
    if (reverted.isEmpty()) {
        read();
        return again;
    }
    // The question shows the last read index from before this call, because read() runs only after
    // the answer.
    const bool asked = dialogs->ask(SentMediaRecords::revertedQuestion(reverted, MediaIndexReads::path(m_work),
                                                                       MediaIndexReads::lastRead(m_work)));
    // The user's answer decides put-back for the whole group at once.
    settle(reverted, asked, false);
    read();
    return asked || again;
}
