#pragma once

#include <QObject>

class QComboBox;

// Keeps the open list of a drop-down as wide as its widest entry, in the
// fonts the list has when it opens (a page's relayout changes them): no
// entry is cut short or to "…". Lives as a child of the drop-down.
class ComboPopupWidth : public QObject
{
    Q_OBJECT
public:
    static void keepWhole(QComboBox *combo);

    // The width the list of `combo` needs for every entry to show whole.
    static int neededWidth(const QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ComboPopupWidth(QComboBox *combo);

    QComboBox *m_combo;
};
