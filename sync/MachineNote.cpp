/*
 * Registers MachineNote with Qt's meta-type system once, through a function-local static.
 */
#include "MachineNote.h"

void MachineNote::registerType()
{
    static const int id = qRegisterMetaType<MachineNote>("MachineNote");
    Q_UNUSED(id)
}
