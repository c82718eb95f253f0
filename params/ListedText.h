#pragma once

#include <QString>
#include <QStringList>

// A message about a long list (boxes, files) names a few items in its words
// and carries the whole list along, out of sight, for the box that shows it
// as a list the user can scroll. The list rides inside the text between two
// group separators, so a message keeps travelling as one string through the
// machines' questions and results; whoever shows it takes it apart here.
class ListedText
{
public:
    // `items` carried after `text`; the text alone when there are none.
    static QString attach(const QString &text, const QStringList &items);
    // The words to show: the text without any list it carries.
    static QString shown(const QString &message);
    // Every item the message carries, in order; empty for a plain text.
    static QStringList items(const QString &message);
    // Messages made one list: each one's words, then the items it carries
    // (a list carried inside a list would not come apart again).
    static QStringList flat(const QStringList &messages);
};
