/*
 * Remembers, for each box and each of its shared files, the checksum last seen on the server and,
 * for PLAYER.orvex, its counter, and judges fetched copies against that record. The constructor
 * replays the log lines from BoxFileOwner, which are the file's lines followed by those not yet
 * written. A later line for the same box and file replaces the earlier one, and a line without a
 * sum removes the record. m_files and the reverse index m_bySum are kept in step: the old entry is
 * always unindexed before a change. note builds each new line, append hands it to the owner to
 * write on its thread, and rewrite compacts the log.
 */
#include "BoxFileOrigin.h"

#include "BoxFileOwner.h"
#include "Checksum.h"
#include "RevisionCounters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kSum = QStringLiteral("sum");
const QString kId = QStringLiteral("id");
const QString kBox = QStringLiteral("box");
const QString kName = QStringLiteral("name");

const QStringList &sharedFiles()
{
    // The order sets which file's refusal is reported first, and the line order of sums().
    static const QStringList names{QStringLiteral("PLAYER.orvex"), QStringLiteral("INFO.orvex")};
    return names;
}

// One line of the file, as read.
struct Line {
    QString box;
    QString name;
    // A "sum" key marks a kept record even when its text is empty; a line without one is a
    // removal.
    bool hasSum = false;
    QString sum;
    bool hasId = false;
    int id = 0;
    // Unknown keys are ignored, and a repeated key keeps its last value. From the JSON path, a
    // non-string value gives empty text and a non-integer gives 0, so {"box":5} ends up rejected
    // by parse.
    void take(const QByteArray &key, const QString &text, int number)
    {
        if (key == "box")
            box = text;
        else if (key == "name")
            name = text;
        else if (key == "sum") {
            hasSum = true;
            sum = text;
        } else if (key == "id") {
            hasId = true;
            id = number;
        }
    }
};

// A line as this class writes it: one flat object of plain strings (no
// escape) and integers. Anything else is read by the JSON reader.
bool parsePlain(const QByteArray &bytes, Line *line)
{
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    // Trailing newlines are stripped, so the closing brace must be the last byte left.
    while (end > p && (end[-1] == '\n' || end[-1] == '\r'))
        --end;
    // No whitespace is allowed anywhere; any other layout returns false and goes to the JSON
    // reader.
    if (p == end || *p++ != '{')
        return false;
    for (;;) {
        if (p == end || *p++ != '"')
            return false;
        const char *key = p;
        // Stopping at a backslash sends any escaped string to the JSON reader.
        while (p != end && *p != '"' && *p != '\\')
            ++p;
        if (p == end)
            return false;
        const QByteArray name = QByteArray::fromRawData(key, int(p - key));
        // The key must be followed at once by a colon and then a value.
        if (*p != '"' || ++p == end || *p++ != ':' || p == end)
            return false;
        if (*p == '"') {
            const char *text = ++p;
            while (p != end && *p != '"' && *p != '\\')
                ++p;
            if (p == end || *p != '"')
                return false;
            line->take(name, QString::fromUtf8(text, int(p - text)), 0);
            ++p;
        } else {
            const char *digits = p;
            if (p != end && *p == '-')
                ++p;
            // Only an optional minus sign and digits are read. "1.5" stops at '.', which is
            // neither ',' nor '}', so it fails later.
            while (p != end && *p >= '0' && *p <= '9')
                ++p;
            bool ok = false;
            // An empty run such as "-", or a value outside int range, fails here and the line
            // falls back to JSON.
            const int n = QByteArray::fromRawData(digits, int(p - digits)).toInt(&ok);
            if (!ok)
                return false;
            line->take(name, QString(), n);
        }
        if (p == end)
            return false;
        if (*p == '}')
            return p + 1 == end;
        if (*p++ != ',')
            return false;
    }
}

} // namespace

BoxFileOrigin::BoxFileOrigin(const QString &work)
    : m_work(work)
{
    // A line per file seen, the later one of a file standing; a line a kill
    // cut short is left out. Lines still on their way to the disk are read
    // after the file's.
    const QByteArray lines = BoxFileOwner::of(work)->seenLines();
    for (int at = 0; at < lines.size();) {
        int end = lines.indexOf('\n', at);
        // A last line without a newline runs to the end of the buffer.
        end = end < 0 ? lines.size() : end + 1;
        QString box;
        QString name;
        Seen seen;
        bool removed = false;
        const bool read =
            parse(QByteArray::fromRawData(lines.constData() + at, end - at), &box, &name, &seen, &removed);
        at = end;
        if (!read)
            continue;
        // Every readable line counts, including duplicates and removals: this is the compaction
        // measure.
        ++m_lines;
        // The box leaves the set of its previous checksum before the new record lands.
        unindex(box, name);
        if (removed) {
            m_files.remove(fileKey(box, name));
        } else {
            m_bySum[name + QLatin1Char('\n') + seen.sum].insert(box);
            m_files.insert(fileKey(box, name), seen);
        }
    }
    // Example: 3 boxes with 2 files each make 6 records, so at 13 readable lines the log is
    // rewritten as 6.
    if (m_lines > 2 * m_files.size())
        rewrite();
}

bool BoxFileOrigin::parse(const QByteArray &bytes, QString *box, QString *name, Seen *seen, bool *removed)
{
    Line line;
    if (!parsePlain(bytes, &line)) {
        // This clears fields that the failed plain parse may already have set.
        line = Line();
        // Invalid JSON gives an empty object, and that line is skipped below.
        const QJsonObject object = QJsonDocument::fromJson(bytes).object();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            line.take(it.key().toUtf8(), it.value().toString(), it.value().toInt());
    }
    if (line.box.isEmpty() || line.name.isEmpty())
        return false;
    *box = line.box;
    *name = line.name;
    *removed = !line.hasSum;
    seen->hasSum = line.hasSum;
    seen->sum = line.sum;
    // An id counts only alongside a sum; a removal line drops it.
    seen->hasId = line.hasSum && line.hasId;
    seen->id = line.id;
    return true;
}

QByteArray BoxFileOrigin::lineOf(const QString &box, const QString &name, const Seen &seen)
{
    QJsonObject line{{kBox, box}, {kName, name}};
    if (seen.hasSum) {
        line.insert(kSum, seen.sum);
        if (seen.hasId)
            line.insert(kId, seen.id);
    }
    // The compact output has no spaces, so parsePlain reads it back unless a string needs an
    // escape.
    return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

QString BoxFileOrigin::path(const QString &work)
{
    // work is expected to end with a slash, as BoxFileOwner::of builds it, so none is added here.
    return work + QLatin1String("TEMP/SEEN-BOXES.json");
}

QString BoxFileOrigin::otherBoxText(const QString &box, const QString &name, const QString &other)
{
    return QCoreApplication::translate("BoxFileOrigin",
                                       "le fichier %1 reçu pour l'écran %2 est celui de l'écran %3")
        .arg(name, box, other);
}

QString BoxFileOrigin::olderText(const QString &box, int counter, int seen)
{
    return QCoreApplication::translate("BoxFileOrigin",
                                       "le fichier PLAYER.orvex reçu pour l'écran %1 est une copie plus ancienne "
                                       "(version %2, la version %3 a déjà été vue sur le serveur)")
        .arg(box)
        .arg(counter)
        .arg(seen);
}

int BoxFileOrigin::seenCounter(const QString &box) const
{
    // 0 both when no record exists and when the record carries no id.
    return m_files.value(fileKey(box, QStringLiteral("PLAYER.orvex"))).id;
}

QString BoxFileOrigin::refusalOf(const QString &box, const QString &name, const QString &path) const
{
    // An absent copy is not judged.
    if (!QFileInfo(path).isFile())
        return QString();
    // A box never seen here is judged too: another box's file at its first
    // load is not its own.
    const auto known = m_files.constFind(fileKey(box, name));
    const bool seen = known != m_files.constEnd();
    const QString sum = CalculChecksum(path);
    if (name == QLatin1String("PLAYER.orvex") && seen) {
        const int counter = RevisionCounters::fileCounter(path);
        const int last = known->id;
        // Example: fetched counter 4 against a seen 7 gives olderText; an equal counter passes on
        // to the checksum test.
        if (counter < last)
            return olderText(box, counter, last);
    }
    const QString other = otherHolder(box, name, sum);
    return other.isEmpty() ? QString() : otherBoxText(box, name, other);
}

QString BoxFileOrigin::otherHolder(const QString &box, const QString &name, const QString &sum) const
{
    const auto known = m_files.constFind(fileKey(box, name));
    // Bytes matching this box's own record are never called another box's, even if another box
    // shares them.
    if (known != m_files.constEnd() && sum == known->sum)
        return QString();
    // The first by name of the other boxes seen with these bytes.
    QString other;
    for (const QString &holder : m_bySum.value(name + QLatin1Char('\n') + sum)) {
        // Taking the smallest name keeps the answer independent of QSet order: holders {C, A, box}
        // give A.
        if (holder != box && (other.isEmpty() || holder < other))
            other = holder;
    }
    return other;
}

bool BoxFileOrigin::anotherBoxs(const QString &box, const QString &folder) const
{
    for (const QString &name : sharedFiles()) {
        const QString file = QDir(folder).filePath(name);
        if (QFileInfo(file).isFile() && !otherHolder(box, name, CalculChecksum(file)).isEmpty())
            return true;
    }
    return false;
}

void BoxFileOrigin::unindex(const QString &box, const QString &name)
{
    const auto seen = m_files.constFind(fileKey(box, name));
    // This must run before m_files changes, since it reads the old checksum from there.
    if (seen == m_files.constEnd())
        return;
    const QString key = name + QLatin1Char('\n') + seen->sum;
    const auto it = m_bySum.find(key);
    if (it == m_bySum.end())
        return;
    it->remove(box);
    // Empty sets are erased, so m_bySum never holds a key without boxes.
    if (it->isEmpty())
        m_bySum.erase(it);
}

QString BoxFileOrigin::sums(const QString &folder)
{
    QString lines;
    for (const QString &name : sharedFiles()) {
        const QString file = QDir(folder).filePath(name);
        // An absent file still gives a line, so two folders' results compare line by line.
        lines += (QFileInfo(file).isFile() ? CalculChecksum(file) : QString()) + QLatin1Char('\n');
    }
    return lines;
}

QString BoxFileOrigin::refusal(const QString &box, const QString &folder) const
{
    for (const QString &name : sharedFiles()) {
        const QString why = refusalOf(box, name, QDir(folder).filePath(name));
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

QByteArray BoxFileOrigin::note(const QString &box, const QString &name, const QString &path)
{
    unindex(box, name);
    Seen seen;
    if (!QFileInfo(path).isFile()) {
        // The line lineOf then builds carries no sum, which replays as a removal.
        m_files.remove(fileKey(box, name));
    } else {
        seen.hasSum = true;
        seen.sum = CalculChecksum(path);
        m_bySum[name + QLatin1Char('\n') + seen.sum].insert(box);
        if (name == QLatin1String("PLAYER.orvex")) {
            seen.hasId = true;
            // Only the poster list's counter is recorded; INFO.orvex keeps hasId false.
            seen.id = RevisionCounters::fileCounter(path);
        }
        m_files.insert(fileKey(box, name), seen);
    }
    return lineOf(box, name, seen);
}

bool BoxFileOrigin::seen(const QString &box, const QString &folder, QString *why)
{
    QByteArray lines;
    for (const QString &name : sharedFiles())
        lines += note(box, name, QDir(folder).filePath(name));
    return append(lines, why);
}

bool BoxFileOrigin::seenFile(const QString &box, const QString &name, const QString &path, QString *why)
{
    return append(note(box, name, path), why);
}

bool BoxFileOrigin::append(const QByteArray &lines, QString *why)
{
    BoxFileOwner *owner = BoxFileOwner::of(m_work);
    // Kept by the owner whatever comes; the disk refused the last ones.
    const QString failure = owner->seenFailure();
    owner->handSeen(lines);
    // Counted as soon as they are handed over, whether or not the disk has taken them yet.
    m_lines += lines.count('\n');
    if (why)
        *why = failure;
    return failure.isEmpty();
}

void BoxFileOrigin::rewrite()
{
    // By box, then by file: the order the file had when it was kept by box.
    QList<FileKey> keys = m_files.keys();
    // QPair orders by box, then by file name.
    std::sort(keys.begin(), keys.end());
    QByteArray lines;
    for (const FileKey &key : qAsConst(keys))
        lines += lineOf(key.first, key.second, m_files.value(key));
    // true replaces the whole file instead of appending.
    BoxFileOwner::of(m_work)->handSeen(lines, true);
    m_lines = lines.count('\n');
}
