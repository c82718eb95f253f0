/*
 * Gives one shared turn object per work folder, made on first request and kept for the program's
 * life; take() grants it when free or already held by the caller, and release() frees it only for
 * its holder, counting releases and emitting released().
 */
#include "MediaIndexTurn.h"

#include <QDir>
#include <QHash>

MediaIndexTurn::MediaIndexTurn(QObject *parent)
    : QObject(parent)
{
}

MediaIndexTurn *MediaIndexTurn::of(const QString &workFolder)
{
    static QHash<QString, MediaIndexTurn *> turns;
    // Normalized so differently written paths to one folder share one turn.
    const QString key = QDir::cleanPath(QDir(workFolder).absolutePath());
    MediaIndexTurn *&turn = turns[key];
    if (!turn)
        turn = new MediaIndexTurn(nullptr);
    return turn;
}

bool MediaIndexTurn::take(const void *holder)
{
    if (m_holder && m_holder != holder)
        return false;
    m_holder = holder;
    return true;
}

void MediaIndexTurn::release(const void *holder)
{
    if (m_holder != holder || !holder)
        return;
    m_holder = nullptr;
    ++m_generation;
    emit released();
}
