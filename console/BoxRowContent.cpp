/*
 * Turns a box's name, serial and status entry into the texts and icon paths that one list row
 * shows. It also supplies the pieces used by both the row widget and the delegate: shared scaled
 * pictures, the small font and the grids. Rows are stored in the model under Role and read back
 * with of(). Equality and qHash cover only what is drawn, not untilMs, so a size cache keyed on
 * rows tracks the visible content.
 */
#include "BoxRowContent.h"

#include "BoxStatus.h"

#include <QFont>
#include <QGridLayout>
#include <QHash>
#include <QModelIndex>

BoxRowContent::Words BoxRowContent::words()
{
    return {tr("Numéro de série N°"), BoxStatus::words()};
}

BoxRowContent::BoxRowContent(const QString &name, const QString &serial, const QString &status,
                             const QDateTime &now)
    : BoxRowContent(name, serial, status, now, words())
{
}

BoxRowContent::BoxRowContent(const QString &name, const QString &serial, const QString &status,
                             const QDateTime &now, const Words &words)
    : m_name(name)
{
    // An empty serial leaves m_serialText null, and spokenText then drops it.
    if (!serial.isEmpty())
        m_serialText = words.serialPrefix + serial;
    const BoxStatus::Indicators shown = BoxStatus::indicators(status, now, words.status);
    // With no indicators shown, the icon and caption lists stay empty and untilMs keeps its
    // maximum, so the clock never changes this row.
    if (!shown.shown)
        return;
    m_untilMs = shown.untilMs;
    // The fixed order (connection, screen, update) makes column c the same indicator in every row.
    for (const BoxStatus::Indicator &column : {shown.connection, shown.screen, shown.update}) {
        m_iconPaths << column.icon;
        m_captions << column.caption;
    }
}

std::optional<BoxRowContent> BoxRowContent::of(const QModelIndex &index)
{
    const QVariant value = index.data(Role);
    if (value.userType() != qMetaTypeId<BoxRowContent>())
        return std::nullopt;
    return value.value<BoxRowContent>();
}

QString BoxRowContent::spokenText() const
{
    QStringList parts{m_name, m_serialText};
    parts << m_captions;
    // Removes the null serial and empty captions, so a row holding only a name is spoken as just
    // that name with no stray commas.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", "));
}

bool BoxRowContent::operator==(const BoxRowContent &other) const
{
    // untilMs is left out, so two rows that look alike compare equal even if they expire at
    // different moments.
    return m_name == other.m_name && m_serialText == other.m_serialText && m_iconPaths == other.m_iconPaths
        && m_captions == other.m_captions;
}

uint qHash(const BoxRowContent &row, uint seed)
{
    uint hash = qHash(row.name(), seed);
    hash = 31 * hash + qHash(row.serialText(), seed);
    hash = 31 * hash + qHash(row.iconPaths(), seed);
    return 31 * hash + qHash(row.captions(), seed);
}

// The few status pictures at the list's icon size, shared by every row: a
// copy scaled for each row of a thousand boxes holds megabytes.
QPixmap BoxRowContent::picture(const QString &path, int side)
{
    static QHash<QPair<QString, int>, QPixmap> scaled;
    const QPair<QString, int> key(path, side);
    auto it = scaled.constFind(key);
    if (it == scaled.constEnd()) {
        // Past 64 entries the whole cache is dropped rather than evicting one, which bounds it by
        // the few icons times the sizes in use.
        if (scaled.size() > 64)
            scaled.clear();
        it = scaled.insert(key, QPixmap(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return it.value();
}

QFont BoxRowContent::smallFont(const QFont &nameFont)
{
    QFont small = nameFont;
    if (nameFont.pointSize() > 0)
        small.setPointSize(qMax(1, nameFont.pointSize() * 2 / 3));
    return small;
}

QGridLayout *BoxRowContent::grid()
{
    auto *layout = new QGridLayout;
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return layout;
}
