// After staves were added or removed the virtual-instrument host brings its
// instrument slots in line with the staves. The host installs what it does
// for that when it is built; without a host there are no slots to follow
// the staves. UI thread only.
#pragma once

using InstrumentSlotSync = void (*)();
// Installs the host's step (null: none).
void SetInstrumentSlotSync(InstrumentSlotSync sync);
void SyncInstrumentSlotsWithStaves();
