/*
 * Reads a poster list file into one row per poster, joining each poster's shown values from
 * parallel '|'-split lists, and compares lists by these rows: holds() as an ordered subsequence,
 * missingFrom() as a count-aware difference, rowsSum() as an MD5 over rows.
 */
#include "PosterListRows.h"

#include "ClassParam.h"

#include <QCryptographicHash>
#include <QHash>

namespace {

// What a poster shows; SLIDEDELAY only counts the posters.
const char *const kShown[] = {"SLIDETYPE", "SLIDENAMEIMAGE", "SLIDENAMEVIDEO", "SLIDENAMETXT"};
const QChar kSep(0x1F);

QStringList entries(ClassParam &param, const char *key)
{
    const QString value = param.getInfoBalise(QLatin1String(key));
    // An absent key reads "NULL": no poster holds a value of it.
    if (value.isEmpty() || value == QLatin1String("NULL"))
        return QStringList();
    return value.split(QLatin1Char('|'));
}

} // namespace

bool PosterListRows::read(const QString &file)
{
    // Cleared first, so a failed read leaves no rows.
    m_rows.clear();
    ClassParam param;
    if (!param.getParamCrypt(file, QStringList{QStringLiteral("ALL")}, 0))
        return false;
    QList<QStringList> shown;
    // Rows number the longest list; shorter lists give empty values, so 3 delays and 2 images make
    // 3 rows, the third with no image.
    int count = entries(param, "SLIDEDELAY").size();
    for (const char *key : kShown) {
        shown << entries(param, key);
        count = qMax(count, shown.last().size());
    }
    m_rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QStringList row;
        for (const QStringList &values : qAsConst(shown))
            row << values.value(i);
        m_rows << row.join(kSep);
    }
    return true;
}

bool PosterListRows::holds(const PosterListRows &base) const
{
    // Greedy: each base row takes the first match after the last one. [A,B] is held by [A,C,B],
    // not by [B,A]; an empty base always is.
    int at = 0;
    for (const QString &row : base.m_rows) {
        while (at < m_rows.size() && m_rows.at(at) != row)
            ++at;
        if (at == m_rows.size())
            return false;
        ++at;
    }
    return true;
}

bool PosterListRows::builtOn(const QString &later, const QString &base)
{
    PosterListRows l;
    PosterListRows b;
    return l.read(later) && b.read(base) && l.holds(b);
}

bool PosterListRows::holdsPosters(const QString &later, const QString &base)
{
    PosterListRows l;
    PosterListRows b;
    // Unlike builtOn(), an empty base, which any list holds, counts as false.
    return l.read(later) && b.read(base) && !b.m_rows.isEmpty() && l.holds(b);
}

QStringList PosterListRows::missingFrom(const QString &theirs, const QString &mine)
{
    PosterListRows t;
    PosterListRows m;
    QStringList names;
    if (!t.read(theirs) || !m.read(mine))
        return names;
    // A poster shown twice there and once here: one of them goes.
    QHash<QString, int> left;
    for (const QString &row : qAsConst(m.m_rows))
        ++left[row];
    for (const QString &row : qAsConst(t.m_rows)) {
        if (left.value(row) > 0) {
            --left[row];
            continue;
        }
        // Type, picture, video, text: the first of the last three given, else the type.
        const QStringList shown = row.split(kSep);
        QString name = shown.value(0);
        for (int i = 1; i < shown.size(); ++i) {
            // "IMAGE/": a folder with no file, nothing shown.
            const QString file = shown.at(i).section(QLatin1Char('/'), -1);
            if (!file.isEmpty()) {
                name = file;
                break;
            }
        }
        names << name;
    }
    return names;
}

QString PosterListRows::rowsSum(const QString &file)
{
    PosterListRows rows;
    if (!rows.read(file))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (const QString &row : qAsConst(rows.m_rows))
        hash.addData((row + QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}
