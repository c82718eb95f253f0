#pragma once

#include "BoxRowContent.h"

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>
#include <QVector>

// Draws each row of the screens list from its BoxRowContent: the row as
// the list's style draws it (selection, folder icon), then beside the icon
// the box's name and serial and the three indicators with their captions,
// placed as the box widget's grids place them. One delegate for
// the whole list: no widget per row, so a group of thousands of boxes costs
// only the rows on screen when painted.
class BoxRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Where each part of a row goes inside the row's rectangle; `hint` is
    // the size the parts ask for.
    struct Geometry
    {
        QRect name;
        QRect serial;
        QVector<QRect> icons;
        QVector<QRect> captions;
        QSize hint;
    };

    explicit BoxRowDelegate(QObject *parent = nullptr);

    // The name's font (the serial and captions are smaller) and the side of
    // the indicators' square.
    void setLook(const QFont &nameFont, int iconSize);
    QFont nameFont() const { return m_nameFont; }
    int iconSize() const { return m_iconSize; }

    // `listFont` is the list's own, `nameFont` resolved against it; an
    // invalid `rect` gives the hint only.
    static Geometry layout(const BoxRowContent &row, const QFont &listFont, const QFont &nameFont, int iconSize,
                           const QRect &rect);
    // The row's own parts (not the list's selection and icon) in `rect`.
    static void paintContent(QPainter *painter, const BoxRowContent &row, const QFont &listFont,
                             const QFont &nameFont, int iconSize, const QRect &rect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Rows laid out for their size so far: a row's size is kept, and the
    // list's relayouts measure only rows not seen in the current look.
    int measures() const { return m_measures; }

private:
    QFont m_nameFont;
    int m_iconSize = 0;
    // The size each row's parts ask for, for the look in m_measuredLook (the
    // list's font, the name font and the icon size); dropped when it changes.
    mutable QString m_measuredLook;
    mutable QHash<BoxRowContent, QSize> m_hints;
    mutable int m_measures = 0;
};
