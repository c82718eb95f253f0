#include "ListedText.h"

namespace {

// Opens and closes a carried list; never typed in a message.
const QChar kMark(0x1D);

} // namespace

QString ListedText::attach(const QString &text, const QStringList &items)
{
    if (items.isEmpty())
        return text;
    // Made in one allocation: a fleet's list runs to megabytes, and every
    // copy of it costs the window's thread again.
    int size = text.size() + 2 + items.size() - 1;
    for (const QString &item : items)
        size += item.size();
    QString out;
    out.reserve(size);
    out += text;
    out += kMark;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += QLatin1Char('\n');
        out += items.at(i);
    }
    out += kMark;
    return out;
}

QString ListedText::shown(const QString &message)
{
    if (!message.contains(kMark))
        return message;
    // Even parts are words, odd parts lists.
    const QStringList parts = message.split(kMark);
    QString text;
    for (int i = 0; i < parts.size(); i += 2)
        text += parts.at(i);
    return text;
}

QStringList ListedText::items(const QString &message)
{
    const QStringList parts = message.split(kMark);
    QStringList list;
    for (int i = 1; i < parts.size(); i += 2)
        list += parts.at(i).split(QLatin1Char('\n'));
    return list;
}

QStringList ListedText::flat(const QStringList &messages)
{
    QStringList list;
    for (const QString &message : messages) {
        list << shown(message);
        if (message.contains(kMark))
            list += items(message);
    }
    return list;
}
