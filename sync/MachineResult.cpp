/*
 * Registers MachineResult and its Reason enum with Qt's meta-type system, each once, through
 * function-local statics.
 */
#include "MachineResult.h"

void MachineResult::registerType()
{
    static const int id = qRegisterMetaType<MachineResult>("MachineResult");
    static const int reason = qRegisterMetaType<MachineResult::Reason>("MachineResult::Reason");
    Q_UNUSED(id)
    Q_UNUSED(reason)
}
