#pragma once

#include "BoxStatus.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaType>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

class QGridLayout;
class QModelIndex;

// What one row of the screens list shows: the box's name and serial, and
// its connection, screen and update indicators from its status entry, as
// they stood when the row was filled. A playlist row has no serial and no
// status, so it shows its name only.
class BoxRowContent
{
    Q_DECLARE_TR_FUNCTIONS(BoxRowContent)

public:
    // The item data role of a screens-list row that holds its content.
    static constexpr int Role = Qt::UserRole + 1;

    // What the rows of one fill share: their texts and pictures, looked up
    // once for the fill rather than once a row.
    struct Words
    {
        QString serialPrefix;
        BoxStatus::Words status;
        bool operator==(const Words &other) const
        {
            return serialPrefix == other.serialPrefix && status == other.status;
        }
        bool operator!=(const Words &other) const { return !(*this == other); }
    };
    static Words words();

    BoxRowContent() = default;
    BoxRowContent(const QString &name, const QString &serial, const QString &status, const QDateTime &now);
    BoxRowContent(const QString &name, const QString &serial, const QString &status, const QDateTime &now,
                  const Words &words);

    // The content a row of the list holds; none on a row without one.
    static std::optional<BoxRowContent> of(const QModelIndex &index);

    QString name() const { return m_name; }
    QString serialText() const { return m_serialText; }
    // Resource paths of the three indicators, in column order; empty when
    // a column shows no icon or there are no indicators.
    QStringList iconPaths() const { return m_iconPaths; }
    QStringList captions() const { return m_captions; }
    // The clock changes what the row shows from this moment on (ms since
    // the epoch): its box's time as connected runs out.
    qint64 untilMs() const { return m_untilMs; }
    // What a screen reader says of the row.
    QString spokenText() const;

    bool operator==(const BoxRowContent &other) const;
    bool operator!=(const BoxRowContent &other) const { return !(*this == other); }

    // An indicator picture scaled into a square of `side`, shared by every
    // row that shows it at that size.
    static QPixmap picture(const QString &path, int side);
    // The font of the serial and the captions under `nameFont`.
    static QFont smallFont(const QFont &nameFont);
    // One of the row's two grids (name and serial, indicators), laid out
    // alike by the row widget and the list's delegate.
    static QGridLayout *grid();

private:
    QString m_name;
    QString m_serialText;
    QStringList m_iconPaths;
    QStringList m_captions;
    qint64 m_untilMs = std::numeric_limits<qint64>::max();
};

uint qHash(const BoxRowContent &row, uint seed = 0);

Q_DECLARE_METATYPE(BoxRowContent)
