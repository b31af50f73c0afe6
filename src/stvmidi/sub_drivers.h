// The three sub-drivers behind the driver, in a fixed order that is part of
// the export contract: 0 MIDI ports, 1 pitch-recognition input, 2 the
// software synthesiser. Each answers the same nine operations.
#pragma once

#include <cstdint>

#include "stvmidi/driver_exports.h"

// The nine operations of a sub-driver, in their slot order.
struct MidiSubDriverOps {
    int16_t (*Init)(bool portsAndIni, bool synthButton);  // -1 success, else a status code
    bool (*Term)();
    bool (*Open)();
    void (*Close)();
    bool (*Send)(const MIDIPACKET* packet);               // false records a pending error
    void (*SetSyncMode)(int16_t mode);
    void (*Configure)(HWND parent);                       // modal set-up dialog
    void (*Silence)();
    bool (*IsEnabled)();                                  // asked before Open; false skips the entry
};

struct SUBDRIVER {
    uint8_t present = 0;     // Init answered -1 at the last MIDISysInit
    uint8_t open = 0;        // Open succeeded and Close has not run since
    MidiSubDriverOps ops{};
    int16_t errorCode = 0;   // 1 after a failed Send or Open; read and cleared by StvErrorMIDI
    uint8_t syncAware = 0;   // whether SetSyncMode is told the real mode
};

constexpr int16_t kMidiSubDriverCount = 3;
constexpr int16_t kMidiPortSubDriver = 0;
constexpr int16_t kPitchInputSubDriver = 1;
constexpr int16_t kSoftSynthSubDriver = 2;

namespace stvmidi {

// The table, index 0-2.
SUBDRIVER& SubDriver(int16_t index);

}  // namespace stvmidi

extern "C" {
// Test hook: replaces the operations of sub-driver `index` (0-2) with the
// caller's; null puts the library's own back. Only while the driver is down.
STVMIDI_API void StvMidiReplaceSubDriver(int16_t index, const MidiSubDriverOps* ops);
// Test hook: the timer period in milliseconds that the INI file gave.
STVMIDI_API int32_t StvMidiTimerPeriodSetting();
}
