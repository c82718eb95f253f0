/*
 * Each edit splits one row on the separator, changes the resulting item list and joins it back
 * into the copied list it returns. Rows are the list's entries, and items are the ";" parts of a
 * row.
 */
#include "RowItems.h"

namespace {

const QLatin1Char kSep(';');

} // namespace

QStringList RowItems::selectQStringList(const QStringList &list, int row)
{
    // split keeps empty parts, so "a;b" gives ["a","b"] and an empty row gives [""].
    return exists(list, row) ? list.at(row).split(kSep) : QStringList();
}

QStringList RowItems::addQStringList(QStringList list, int row, const QString &item)
{
    if (item.isEmpty() || row < 0)
        return list;
    // Any row at or past the end is appended as a new last row: row 5 of a two-row list lands at
    // index 2.
    if (!exists(list, row)) {
        list.append(item);
        return list;
    }
    QStringList items = list.at(row).split(kSep);
    // An empty row must not leave a leading ";".
    if (items.first().isEmpty())
        items.removeFirst();
    // QStringList::contains compares whole items, so "S1" is still added to "S10".
    if (!items.contains(item))
        items.append(item);
    list[row] = items.join(kSep);
    return list;
}

QStringList RowItems::RemoveQStringList(QStringList list, int row, const QString &item)
{
    if (!exists(list, row))
        return list;
    QStringList items = list.at(row).split(kSep);
    // Only the first match goes: removing "a" from "a;b;a" leaves "b;a".
    items.removeOne(item);
    list[row] = items.join(kSep);
    return list;
}

QStringList RowItems::ReplaceQStringList(QStringList list, int row, const QStringList &items, const QString &keep)
{
    if (row < 0)
        return list;
    if (!exists(list, row)) {
        list.append(items.join(kSep));
        return list;
    }
    QStringList result;
    if (!keep.isEmpty()) {
        for (const QString &item : list.at(row).split(kSep)) {
            // keep is matched as a substring of an item, not whole: keep "ab" keeps "xaby".
            if (item.contains(keep))
                result.append(item);
        }
    }
    // Kept items come first, then the new ones. Duplicates are not removed, and an empty `items`
    // with an empty `keep` leaves "".
    list[row] = (result + items).join(kSep);
    return list;
}

QStringList RowItems::renameEverywhere(QStringList list, const QString &name, const QString &newName)
{
    for (QString &row : list) {
        QStringList items = row.split(kSep);
        // Items are compared whole, so renaming "S1" leaves "S10" untouched.
        for (QString &item : items) {
            if (item == name)
                item = newName;
        }
        row = items.join(kSep);
    }
    return list;
}

QStringList RowItems::removeEverywhere(QStringList list, const QString &name)
{
    for (QString &row : list) {
        QStringList items = row.split(kSep);
        items.removeAll(name);
        row = items.join(kSep);
    }
    return list;
}
