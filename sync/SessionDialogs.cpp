/*
 * Default texts for machine notes: kind and code in brackets before the comma-joined values, and
 * the kind alone as title.
 */
#include "SessionDialogs.h"

SessionDialogs::~SessionDialogs() = default;

QString SessionDialogs::words(const MachineNote &note) const
{
    return QStringLiteral("[%1/%2] %3").arg(note.kind).arg(note.code).arg(note.values.join(QStringLiteral(", ")));
}

QString SessionDialogs::title(const MachineNote &note) const
{
    return QStringLiteral("[%1]").arg(note.kind);
}
