// A combo box of named MIDI numbers (the controller names) bound to an edit
// item that holds the number itself: typing a number selects its name,
// choosing a name writes its number. The last entry stands for numbers
// without a name and holds -1. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_value_combo.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kNamedMidiNumberList = 1083;
constexpr int kUnnamedMidiNumberString = IDS_UNNAMED_MIDI_NUMBER;
constexpr int32_t kUnnamedMidiNumberValue = -1;

class DialogIntField {
public:
    // Fills the combo from the named numbers, each holding its number, and
    // adds the entry of unnamed numbers. False when a control is missing.
    bool Bind(HWND dialog, int comboItem, int editItem);
    // The edit item read as a MIDI byte (0 to 127) selects its entry; the
    // value read.
    int32_t Read();
    // The selected entry's number into the edit item; false, writing
    // nothing, for the unnamed entry or no selection.
    bool Write();
    // Selects the entry of the number's low byte, or the unnamed entry.
    void SetValue(int32_t value);
    int32_t GetSelValue() const { return combo_.GetSelValue(); }

private:
    DlgValueCombo combo_;
    HWND dialog_ = nullptr;
    int editItem_ = 0;
};
