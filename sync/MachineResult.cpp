#include "MachineResult.h"

void MachineResult::registerType()
{
    static const int id = qRegisterMetaType<MachineResult>("MachineResult");
    Q_UNUSED(id)
}
