/*
 * Holds one replaceable callback and runs it on request; null makes the request do nothing.
 */
#include "velmar/vihost/instrument_slot_sync.h"

namespace {

InstrumentSlotSync installedSync = nullptr;

}  // namespace

void SetInstrumentSlotSync(InstrumentSlotSync sync)
{
    installedSync = sync;
}

void SyncInstrumentSlotsWithStaves()
{
    if (installedSync != nullptr)
        installedSync();
}
