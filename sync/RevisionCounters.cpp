#include "RevisionCounters.h"

#include "BoxFileOwner.h"
#include "Checksum.h"
#include "ClassLog.h"
#include "ClassParam.h"
#include "FileAppend.h"
#include "FileReplace.h"
#include "MediaFileOwner.h"
#include "MergeRule.h"
#include "PosterListRows.h"
#include "TransferPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kId = QStringLiteral("ID");
// The mark of files sent over another desk's change on purpose.
const QString kOver = QStringLiteral("\x1Dpar-dessus");
// Of a put-back's list: the counter and the rows (PosterListRows::rowsSum)
// of the list it replaced, "<counter>:<sum>".
const QString kReplaced = QStringLiteral("\x1Dremplace:");

QString checksumOf(const QString &file)
{
    return QFile::exists(file) ? CalculChecksum(file) : QString();
}

QString keyOf(const QString &box, const QString &file)
{
    return box + QLatin1Char('/') + file;
}

int readCounter(ClassParam *param, const QString &file)
{
    param->getParamCrypt(file, QStringList{QStringLiteral("ALL")}, 0);
    return RevisionCounters::counterOf(param->getInfoBalise(kId));
}

} // namespace

RevisionCounters::RevisionCounters(ClassParam *player, ClassParam *media, QObject *parent)
    : QObject(parent)
    , m_playerFile(player)
    , m_mediaFile(media)
{
}

void RevisionCounters::setWorkFolder(const QString &folder)
{
    m_work = folder;
    m_sent = KeptChanges(KeptChanges::path(folder, QStringLiteral("BOXES")));
    m_keptError.clear();
    if (!m_sent.load(&m_keptError))
        ClassLog().log(QStringLiteral("OrvexLog"), m_keptError);
    else
        m_keptError.clear();
    QFile answered(putBackAnsweredPath(folder));
    m_putBackOrder.clear();
    m_putBackAnswered.clear();
    m_putBackLines = 0;
    m_putBackRewrite = false;
    if (answered.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = answered.readAll();
        QList<QByteArray> lines = bytes.split('\n');
        // The last line, unless the file ends it, is a write a kill cut
        // short: left out, and the file rewritten at its next change (a line
        // added to it would be glued to the cut one).
        lines.removeLast();
        m_putBackRewrite = !bytes.isEmpty() && !bytes.endsWith('\n');
        for (const QByteArray &line : qAsConst(lines)) {
            const QString text = QString::fromUtf8(line.trimmed());
            // "/<box>": that box's put-back was taken since. A plain name
            // never holds a "/".
            const bool taken = text.startsWith(QLatin1Char('/'));
            const QString box = taken ? text.mid(1) : text;
            ++m_putBackLines;
            // Each name becomes a folder of TEMP/SENTFILES: a damaged line is left out.
            if (!box.isEmpty() && !TransferPaths::isPlainName(box))
                ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("KEPT-PUTBACK-BOXES.txt: ligne ignorée ")
                                                               + TransferPaths::printable(text));
            else if (box.isEmpty())
                continue;
            else if (taken)
                m_putBackAnswered.remove(box);
            else if (!m_putBackAnswered.contains(box)) {
                m_putBackAnswered.insert(box);
                m_putBackOrder << box;
            }
        }
    }
}

QString RevisionCounters::putBackAnsweredPath(const QString &work)
{
    return work + QLatin1String("TEMP/KEPT-PUTBACK-BOXES.txt");
}

void RevisionCounters::writePutBackAnswered(const QStringList &boxes, bool taken)
{
    if (boxes.isEmpty())
        return;
    const QString path = putBackAnsweredPath(m_work);
    QString why;
    bool written = false;
    const int live = m_putBackAnswered.size();
    if (live == 0) {
        written = FileReplace::remove(path, &why);
        if (written) {
            m_putBackOrder.clear();
            m_putBackLines = 0;
        }
    } else if (m_putBackRewrite || m_putBackLines + boxes.size() > 2 * live + 32) {
        // Compacted once it holds much more than it keeps: a line per box
        // answered or taken costs the same however many boxes wait.
        const QStringList kept = putBackWaiting(false);
        written = FileReplace::write(path, kept.join(QLatin1Char('\n')).toUtf8() + '\n', &why);
        if (written) {
            m_putBackOrder = kept;
            m_putBackLines = kept.size();
        }
    } else {
        QByteArray lines;
        for (const QString &box : boxes)
            lines += (taken ? QLatin1String("/") + box : box).toUtf8() + '\n';
        written = FileAppend::append(path, lines, &why, FileAppend::Later);
        if (written)
            m_putBackLines += boxes.size();
    }
    // What the disk refused is known in memory and goes with the next write, whole.
    m_putBackRewrite = !written;
    if (!written)
        ClassLog().log(QStringLiteral("OrvexLog"), why);
}

void RevisionCounters::answerPutBack(const QStringList &boxes)
{
    QStringList answered;
    for (const QString &box : boxes) {
        m_answeredHere.insert(box);
        if (!m_putBackAnswered.contains(box)) {
            m_putBackAnswered.insert(box);
            m_putBackOrder << box;
            answered << box;
        }
    }
    writePutBackAnswered(answered, false);
}

void RevisionCounters::putBackTaken(const QStringList &boxes)
{
    QStringList taken;
    for (const QString &box : boxes) {
        if (m_putBackAnswered.remove(box))
            taken << box;
    }
    writePutBackAnswered(taken, true);
}

QStringList RevisionCounters::takeUnfinishedPutBacks()
{
    if (std::exchange(m_unfinishedTaken, true))
        return QStringList();
    return putBackWaiting(true);
}

QStringList RevisionCounters::putBackWaiting(bool startedBefore) const
{
    // A box answered, taken and answered again is in the order twice.
    QStringList boxes;
    QSet<QString> listed;
    for (const QString &box : qAsConst(m_putBackOrder)) {
        if (m_putBackAnswered.contains(box) && !(startedBefore && m_answeredHere.contains(box))
            && !listed.contains(box)) {
            listed.insert(box);
            boxes << box;
        }
    }
    return boxes;
}

QString RevisionCounters::questionText()
{
    return tr("Le fichier sur le serveur n'est pas celui que ce poste y a lu ou envoyé en dernier. Voulez-vous "
              "continuer? (✓: le fichier de ce poste remplace celui du serveur. ✗: rien n'est envoyé, le serveur "
              "garde le sien.)");
}

int RevisionCounters::counterOf(const QString &value)
{
    if (value == QLatin1String("NULL") || value.isEmpty())
        return 0;
    bool ok = false;
    const int n = value.toInt(&ok, 10);
    return ok ? n : 0;
}

void RevisionCounters::getIDfilePlayer(const QString &box, bool doubtful)
{
    const QString file = m_work + QLatin1String("DATA/PLAYER.orvex");
    m_player = readCounter(m_playerFile, file);
    if (!box.isEmpty()) {
        if (doubtful)
            m_doubtLoaded.insert(box);
        else
            m_doubtLoaded.remove(box);
        m_known.insert(box, Known{m_player, CalculChecksum(file)});
        m_knownInfo.insert(box, checksumOf(m_work + QLatin1String("DATA/INFO.orvex")));
    }
}

void RevisionCounters::getIDfileMedia()
{
    m_media = readCounter(m_mediaFile, m_work + QLatin1String("TEMP/MEDIA.orvex"));
}

bool RevisionCounters::checkIDfile(const QString &file, int expected)
{
    ClassParam fresh;
    if (readCounter(&fresh, file) == expected)
        return true;
    return m_ask && m_ask(questionText());
}

int RevisionCounters::raise(ClassParam *param, const QString &file)
{
    // The table of the last full read, as updated by the object's writes.
    const int next = counterOf(param->getInfoBalise(kId)) + 1;
    param->setParamCrypt(file, kId, QString::number(next));
    return next;
}

void RevisionCounters::AjouteIDfilePlayer(bool selectedBox)
{
    const int next = raise(m_playerFile, m_work + QLatin1String("DATA/PLAYER.orvex"));
    if (selectedBox)
        m_player = next;
}

void RevisionCounters::AjouteIDfileMedia()
{
    // Written by the media files' owner, on what was handed to it before:
    // a run's worker may be writing the index now.
    m_media = counterOf(m_mediaFile->getInfoBalise(kId)) + 1;
    const QList<QPair<QString, QString>> values{{kId, QString::number(m_media)}};
    m_mediaFile->keepWritten(values);
    const QString file = m_work + QLatin1String("TEMP/MEDIA.orvex");
    MediaFileOwner::of(m_work)->post([file, values] {
        QString why;
        if (ClassParam().setParamsCrypt(file, values, &why))
            return true;
        ClassLog().log(QStringLiteral("OrvexLog"), QStringLiteral("%1 not written: %2").arg(file, why));
        return false;
    });
}

int RevisionCounters::fileCounter(const QString &file)
{
    ClassParam fresh;
    return readCounter(&fresh, file);
}

void RevisionCounters::raisePlayer(int floor, const ListEdits &edits, Raise *raise)
{
    // The counter from the table of the last full read, as the raise always took it.
    raise->counter = qMax(counterOf(m_playerFile->getInfoBalise(kId)), floor) + 1;
    raise->values = std::make_shared<QList<QPair<QString, QString>>>();
    const QString file = m_work + QLatin1String("DATA/PLAYER.orvex");
    const QString counter = QString::number(raise->counter);
    const auto values = raise->values;
    raise->written = BoxFileOwner::of(m_work)->post([file, counter, edits, values] {
        QList<QPair<QString, QString>> written = edits ? edits(file) : QList<QPair<QString, QString>>();
        written << qMakePair(kId, counter);
        QByteArray bytes;
        QString why;
        if (!ClassParam().paramsCryptBytes(file, written, &bytes, &why))
            return why;
        why = ClassParam::writeCryptBytes(file, bytes);
        if (why.isEmpty())
            *values = written;
        return why;
    });
}

void RevisionCounters::raised(const Raise &raise)
{
    if (raise.values)
        m_playerFile->keepWritten(*raise.values);
}

void RevisionCounters::rememberPlayer(const QString &box, int counter, bool selectedBox, const QString &checksum)
{
    if (selectedBox)
        m_player = counter;
    m_doubtLoaded.remove(box);
    if (!box.isEmpty())
        m_known.insert(box, Known{counter, checksum});
}

void RevisionCounters::rememberInfo(const QString &box, const QString &checksum)
{
    m_knownInfo.insert(box, checksum);
}

bool RevisionCounters::serverChanged(const QString &box, const QString &copy) const
{
    const auto it = m_known.constFind(box);
    if (it != m_known.constEnd())
        return fileCounter(copy) != it->counter || CalculChecksum(copy) != it->checksum;
    // Not seen since the start: what this console sent or settled before, if anything.
    const QString key = keyOf(box, QStringLiteral("PLAYER.orvex"));
    const KeptChanges::Change kept = m_sent.find(KeptChanges::BoxFile, key);
    const QString sum = checksumOf(copy);
    if (!kept.key.isEmpty()) {
        // A send never seen there may not have arrived: the server then
        // still holds the list this console saw.
        if (!kept.seen && sum == kept.before && sum.isNull() == kept.before.isNull())
            return false;
        return fileCounter(copy) != counterOf(kept.extra.value(0)) || sum != kept.after;
    }
    QString base;
    return m_sent.base(KeptChanges::BoxFile, key, &base) && sum != base;
}

bool RevisionCounters::writtenOverSeen(const QString &box, const QString &copy) const
{
    KeptChanges::Change own = m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex")));
    if (own.key.isEmpty())
        own = watchedList(box); // settled where it stood: seen there
    else if (!own.seen)
        return false;
    const QString sum = checksumOf(copy);
    return !own.key.isEmpty() && !sum.isNull() && sum != own.after
        && fileCounter(copy) > counterOf(own.extra.value(0));
}

bool RevisionCounters::putBackShown(const QString &box, const QString &copy) const
{
    const KeptChanges::Change own = m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex")));
    const QString sum = checksumOf(copy);
    return !own.key.isEmpty() && MergeRule::isPutBack(own) && !sum.isNull() && sum == own.after;
}

bool RevisionCounters::olderThanSent(const QString &box, const QString &copy) const
{
    const KeptChanges::Change own = m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex")));
    const QString sum = checksumOf(copy);
    if (own.key.isEmpty() || sum.isNull() || sum == own.after)
        return false;
    return fileCounter(copy) < counterOf(own.extra.value(0)) || (!own.before.isNull() && sum == own.before);
}

QString RevisionCounters::olderThanSentText(const QString &box)
{
    return tr("le serveur montre pour l'écran %1 une liste plus ancienne que celle que ce poste y a envoyée")
        .arg(box);
}

bool RevisionCounters::infoChanged(const QString &box, const QString &copy) const
{
    const auto it = m_knownInfo.constFind(box);
    if (it != m_knownInfo.constEnd())
        return checksumOf(copy) != *it;
    const QString key = keyOf(box, QStringLiteral("INFO.orvex"));
    const KeptChanges::Change kept = m_sent.find(KeptChanges::BoxFile, key);
    const QString sum = checksumOf(copy);
    if (!kept.key.isEmpty())
        return sum != kept.after && (kept.seen || sum != kept.before);
    QString base;
    return m_sent.base(KeptChanges::BoxFile, key, &base) && sum != base;
}

int RevisionCounters::knownCounter(const QString &box) const
{
    const auto it = m_known.constFind(box);
    if (it != m_known.constEnd())
        return it->counter;
    return counterOf(m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex"))).extra.value(0));
}

QString RevisionCounters::sentCopy(const QString &work, const QString &box, const QString &file)
{
    return work + QLatin1String("TEMP/SENTFILES/") + box + QLatin1Char('/') + file;
}

bool RevisionCounters::keepSent(const QString &box, int counter, const QList<Sent> &files, QString *error, How how)
{
    QList<KeptChanges::Change> changes;
    for (const Sent &f : files) {
        // The bytes sent, before the record: a copy that cannot be written
        // only takes away the offer to put the file back one day.
        const QString copy = sentCopy(m_work, box, f.file);
        if (!f.from.isEmpty() && f.from != copy) {
            QFile sent(f.from);
            const bool read = sent.open(QIODevice::ReadOnly);
            const QByteArray bytes = sent.readAll();
            const QString unread = read && sent.error() == QFileDevice::NoError ? QString() : sent.errorString();
            const QString folder = sentCopy(m_work, box);
            copiesTouched({box}, BoxFileOwner::of(m_work)->post([copy, folder, bytes, unread] {
                QString why = unread.isEmpty() ? QStringLiteral("dossier non créé") : unread;
                if (unread.isEmpty() && QDir().mkpath(folder) && FileReplace::write(copy, bytes, &why))
                    return QString();
                ClassLog().log(QStringLiteral("OrvexLog"), copy + QLatin1String(": ") + why);
                QFile::remove(copy);
                return why;
            }));
        }
        KeptChanges::Change c;
        c.kind = KeptChanges::BoxFile;
        c.key = keyOf(box, f.file);
        c.before = f.before;
        c.after = f.after;
        c.extra = QStringList{QString::number(counter)};
        if (how == Over)
            c.extra << kOver;
        else if (how == PutBack) {
            MergeRule::Decision putBack;
            putBack.putBack = c.after;
            c = MergeRule::putBackChange(c, c.before, putBack);
            if (f.file == QLatin1String("PLAYER.orvex") && !f.replaced.isEmpty() && !f.before.isNull()
                && checksumOf(f.replaced) == f.before) {
                if (const QString rows = PosterListRows::rowsSum(f.replaced); !rows.isNull())
                    c.extra << kReplaced + QString::number(fileCounter(f.replaced)) + QLatin1Char(':') + rows;
            }
        }
        // A new send replaces what was kept of the last one.
        changes << c;
    }
    return m_sent.replaceAll(changes, error);
}

void RevisionCounters::dropSent(const QString &box, const QStringList &files, const QStringList &held)
{
    for (const QString &file :
         files.isEmpty() ? QStringList{QStringLiteral("PLAYER.orvex"), QStringLiteral("INFO.orvex")} : files) {
        m_sent.drop(KeptChanges::BoxFile, keyOf(box, file));
        m_sent.unwatch(KeptChanges::BoxFile, keyOf(box, file));
    }
    QString error;
    if (!m_sent.save(&error))
        ClassLog().log(QStringLiteral("OrvexLog"), error);
    pruneCopies(box, held);
}

void RevisionCounters::dropCopies(const QStringList &boxes)
{
    pruneCopies(boxes, QStringList());
}

void RevisionCounters::pruneCopies()
{
    BoxFileOwner::of(m_work)->settle();
    const QDir copies(m_work + QLatin1String("TEMP/SENTFILES"));
    pruneCopies(copies.entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void RevisionCounters::pruneCopies(const QString &box, const QStringList &held)
{
    pruneCopies(QStringList{box}, held);
}

void RevisionCounters::pruneCopies(const QStringList &boxes, const QStringList &held)
{
    QStringList files;
    QStringList folders;
    QStringList touched;
    for (const QString &box : boxes) {
        // Answered yes, not yet taken by its put-back: they go with it.
        if (m_putBackAnswered.contains(box))
            continue;
        touched << box;
        const QString folder = sentCopy(m_work, box);
        for (const char *file : {"PLAYER.orvex", "INFO.orvex"}) {
            const QString name = QLatin1String(file);
            if (!held.contains(name) && m_sent.find(KeptChanges::BoxFile, keyOf(box, name)).key.isEmpty()
                && (name != QLatin1String("PLAYER.orvex") || watchedList(box).key.isEmpty()))
                files << folder + name;
        }
        folders << folder;
    }
    if (folders.isEmpty())
        return;
    // Removed on the owner's thread, after the copies handed in before (a
    // copy written later is not left behind) and before those handed in
    // after: a fleet's copies never hold the window. Readers settle first.
    copiesTouched(touched, BoxFileOwner::of(m_work)->post([files, folders] {
        for (const QString &file : files)
            QFile::remove(file);
        // Gone once it holds nothing (a folder still holding a file stays).
        for (const QString &folder : folders)
            QDir().rmdir(folder);
        return QString();
    }));
}

void RevisionCounters::copiesTouched(const QStringList &boxes, const QFuture<QString> &task)
{
    for (const QString &box : boxes)
        m_copyTasks.insert(box, task);
}

void RevisionCounters::settleCopies(const QString &box) const
{
    // Only this box's: a reader never waits for the disk behind a fleet's
    // removals (the login's check reads copies between them, box by box).
    const auto it = m_copyTasks.constFind(box);
    if (it != m_copyTasks.constEnd() && !it->isFinished())
        QFuture<QString>(*it).waitForFinished();
}

bool RevisionCounters::staysShown(const KeptChanges::Change &kept)
{
    return kept.extra.contains(kOver) || MergeRule::isPutBack(kept);
}

bool RevisionCounters::copyWhole(const KeptChanges::Change &kept) const
{
    const QString box = kept.key.section(QLatin1Char('/'), 0, 0);
    settleCopies(box);
    const QString copy = sentCopy(m_work, box, kept.key.section(QLatin1Char('/'), 1));
    return !kept.after.isNull() && QFileInfo(copy).isFile() && CalculChecksum(copy) == kept.after;
}

void RevisionCounters::markSeen(const QString &box, const QString &file, const QString &checksum)
{
    m_sent.markSeen(KeptChanges::BoxFile, keyOf(box, file), checksum);
    QString error;
    if (!m_sent.save(&error))
        ClassLog().log(QStringLiteral("OrvexLog"), error);
}

void RevisionCounters::failedSent(const QString &box)
{
    for (const char *file : {"PLAYER.orvex", "INFO.orvex"})
        m_sent.markFailed(KeptChanges::BoxFile, keyOf(box, QLatin1String(file)));
    QString error;
    if (!m_sent.save(&error))
        ClassLog().log(QStringLiteral("OrvexLog"), error);
}

void RevisionCounters::settleSent(const QString &box, const QString &folder, const QStringList &held)
{
    // A run waiting for this box chose it on what this desk knew before:
    // a list other than that one is asked there, whatever is settled here.
    if (m_awaitedByRun.remove(box) && serverChanged(box, folder + QLatin1String("PLAYER.orvex")))
        m_changedWhileAwaited.insert(box);
    for (const char *file : {"PLAYER.orvex", "INFO.orvex"}) {
        const KeptChanges::Change kept = m_sent.find(KeptChanges::BoxFile, keyOf(box, QLatin1String(file)));
        const QString sum = checksumOf(folder + QLatin1String(file));
        // Shown, a file put over another desk's on purpose stays kept: that
        // desk may put its own back, which this one is then told of.
        const bool shown = !kept.key.isEmpty() && !sum.isNull() && sum == kept.after;
        if (shown && staysShown(kept)) {
            m_sent.markSeen(KeptChanges::BoxFile, kept.key, sum);
        } else if (!kept.key.isEmpty()) {
            m_sent.settle(kept, sum);
            // A list settled where it stands stays watched: a later list
            // that is not built on it (another desk's put-back over a
            // list of this desk's that landed late) is told here once.
            if (shown && QLatin1String(file) == QLatin1String("PLAYER.orvex"))
                m_sent.watch(kept);
        } else if (const KeptChanges::Change w = watchedList(box);
                   QLatin1String(file) == QLatin1String("PLAYER.orvex") && !w.key.isEmpty()
                   && (sum.isNull() || sum != w.after)) {
            // Told, built on, or the box gone: no longer watched.
            m_sent.unwatch(KeptChanges::BoxFile, w.key);
        }
    }
    QString error;
    if (!m_sent.save(&error))
        ClassLog().log(QStringLiteral("OrvexLog"), error);
    pruneCopies(box, held);
    const QString list = folder + QLatin1String("PLAYER.orvex");
    m_doubtLoaded.remove(box);
    if (QFile::exists(list))
        m_known.insert(box, Known{fileCounter(list), CalculChecksum(list)});
    else
        m_known.remove(box);
    m_knownInfo.insert(box, checksumOf(folder + QLatin1String("INFO.orvex")));
}

bool RevisionCounters::unseen(const QString &box) const
{
    const QString key = keyOf(box, QStringLiteral("PLAYER.orvex"));
    QString base;
    return !m_known.contains(box) && m_sent.find(KeptChanges::BoxFile, key).key.isEmpty()
        && !m_sent.base(KeptChanges::BoxFile, key, &base);
}

KeptChanges::Change RevisionCounters::watchedList(const QString &box) const
{
    return m_sent.watchedItem(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex")));
}

bool RevisionCounters::resendable(const QString &box) const
{
    const KeptChanges::Change list = m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex")));
    return !list.key.isEmpty() && !list.seen && list.resend && copyWhole(list);
}

bool RevisionCounters::otherThanSent(const QString &box, const QString &copy) const
{
    const KeptChanges::Change list = m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex")));
    if (list.key.isEmpty())
        return serverChanged(box, copy);
    const QString sum = checksumOf(copy);
    const auto same = [&sum](const QString &kept) { return kept == sum && kept.isNull() == sum.isNull(); };
    return !same(list.after) && !same(list.before);
}

QStringList RevisionCounters::sentBoxes() const
{
    QStringList boxes;
    QSet<QString> listed;
    for (const KeptChanges::Change &c : m_sent.changes(KeptChanges::BoxFile)) {
        const QString box = c.key.section(QLatin1Char('/'), 0, 0);
        if (!listed.contains(box)) {
            listed.insert(box);
            boxes << box;
        }
    }
    return boxes;
}

QStringList RevisionCounters::boxesToCheck() const
{
    QStringList boxes = sentBoxes();
    for (const KeptChanges::Change &c : m_sent.watched(KeptChanges::BoxFile)) {
        const QString box = c.key.section(QLatin1Char('/'), 0, 0);
        if (!boxes.contains(box))
            boxes << box;
    }
    return boxes;
}

RevisionCounters::SentVerdict RevisionCounters::judgeSent(const QString &box, const QString &folder) const
{
    SentVerdict verdict;
    const KeptChanges::Change list = m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("PLAYER.orvex")));
    const KeptChanges::Change info = m_sent.find(KeptChanges::BoxFile, keyOf(box, QStringLiteral("INFO.orvex")));
    const QString listSum = checksumOf(folder + QLatin1String("PLAYER.orvex"));
    const QString infoSum = checksumOf(folder + QLatin1String("INFO.orvex"));
    // A box folder holds both files from the box's creation: neither of
    // them where one was is the box removed.
    const auto held = [](const KeptChanges::Change &c) { return !c.key.isEmpty() && !c.before.isNull(); };
    const bool gone = listSum.isNull() && infoSum.isNull() && (held(list) || held(info));
    // A later list (its counter above the one sent) that holds this desk's
    // posters was deployed by a desk that had this one: its ordinary later
    // work, owner record included. One without them replaced it, whatever
    // its counter (another desk's deployment to several boxes, or its list
    // put over this one on purpose). Without the bytes sent, the counter
    // alone tells. A list sent over one this desk could not read (damaged)
    // took its counter from what this desk knew, maybe below the lists the
    // box held before: another desk's older list put back comes above it.
    // Its counter tells nothing then; only its posters, held by the later
    // list, do (a list without posters is held by any list: never).
    const QString fetched = folder + QLatin1String("PLAYER.orvex");
    const auto builtOnList = [&](const KeptChanges::Change &c) {
        const QString sent = sentCopy(m_work, box, QStringLiteral("PLAYER.orvex"));
        if (fileCounter(fetched) <= counterOf(c.extra.value(0)))
            return false;
        if (c.before.isNull())
            return copyWhole(c) && PosterListRows::holdsPosters(fetched, sent);
        return !copyWhole(c) || PosterListRows::builtOn(fetched, sent);
    };
    const bool builtOn = !list.key.isEmpty() && builtOnList(list);
    // A list this desk settled there and watches, since replaced by a list
    // not built on it: told once (the desk only knows it is gone).
    if (const KeptChanges::Change w = list.key.isEmpty() ? watchedList(box) : KeptChanges::Change();
        !w.key.isEmpty() && !listSum.isNull() && listSum != w.after && !builtOnList(w))
        verdict.replaced << QStringLiteral("PLAYER.orvex");
    // A list this desk put back, seen there, then replaced by a list whose
    // counter is not above its own: every deployment goes above the counter
    // it finds, so only another desk's put-back of its own list (which keeps
    // that list's counter) lands there. Or replaced by a list of the
    // posters this put-back replaced, under a counter not above the one it
    // replaced: a third desk had sent that desk's posters again, and that
    // desk put its older list back. Either way the other desk's answer to
    // its own question, between the same two lists: told, never asked,
    // whichever list it put back.
    const auto replacedAgain = [&] {
        for (const QString &e : list.extra) {
            if (e.startsWith(kReplaced)) {
                const QString was = e.mid(kReplaced.size());
                return fileCounter(fetched) <= counterOf(was.section(QLatin1Char(':'), 0, 0))
                    && was.section(QLatin1Char(':'), 1) == PosterListRows::rowsSum(fetched);
            }
        }
        return false;
    };
    const bool putBackUnder = !list.key.isEmpty() && list.seen && MergeRule::isPutBack(list) && !listSum.isNull()
        && listSum != list.after && !builtOn
        && (fileCounter(fetched) <= counterOf(list.extra.value(0)) || replacedAgain());
    if (putBackUnder && !gone)
        verdict.putBackOver << QStringLiteral("PLAYER.orvex");
    for (const auto &kept : {qMakePair(list, listSum), qMakePair(info, infoSum)}) {
        if (kept.first.key.isEmpty() || (putBackUnder && !gone && kept.first.key == list.key))
            continue;
        // Put over another desk's file on purpose, seen there, then that
        // very file back: that desk's answer to its own question (its
        // put-back), between the same two files. Told, never asked: "Oui"
        // here would only start the exchange again. A file sent as it was
        // (the owner record of a list put over) is only shown.
        if (!gone && kept.first.seen && kept.first.extra.contains(kOver) && !kept.second.isNull()
            && kept.second == kept.first.before && kept.second != kept.first.after) {
            verdict.putBackOver << kept.first.key.section(QLatin1Char('/'), 1);
            continue;
        }
        const MergeRule::Decision decision = MergeRule::decide(kept.first, kept.second, builtOn, gone);
        switch (decision.verdict) {
        case KeptChanges::Removed:
            verdict.removed = true;
            break;
        case KeptChanges::Reverted:
            // The other desk's answer to its own question: told, not asked.
            if (decision.tell == MergeRule::PutBackOver) {
                verdict.putBackOver << kept.first.key.section(QLatin1Char('/'), 1);
                break;
            }
            // Seen there, then replaced: the other desk's change, which the
            // user may undo while the bytes sent are at hand.
            if (copyWhole(kept.first)) {
                verdict.offered << kept.first.key.section(QLatin1Char('/'), 1);
                break;
            }
            Q_FALLTHROUGH();
        case KeptChanges::Overtaken:
            verdict.replaced << kept.first.key.section(QLatin1Char('/'), 1);
            break;
        case KeptChanges::Missing:
            verdict.notArrived = true;
            break;
        default:
            break;
        }
    }
    return verdict;
}

void RevisionCounters::setAwaitingCheck(const QStringList &boxes)
{
    m_awaitingCheck = QSet<QString>(boxes.cbegin(), boxes.cend());
    // A box the check leaves unjudged is judged by the run itself.
    m_awaitedByRun.intersect(m_awaitingCheck);
}

bool RevisionCounters::checkPending(const QStringList &boxes)
{
    bool pending = false;
    for (const QString &box : boxes) {
        if (!m_awaitingCheck.contains(box))
            continue;
        pending = true;
        m_awaitedByRun.insert(box);
        emit signalCheckFirst(box);
    }
    return pending;
}
