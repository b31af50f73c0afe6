// UMidiPatchGroup: the group of dialog controls that shows and edits one
// patch (a program number with its kind and bank). The expression playback
// page and the mixer hand it a dialog, the ids of its ten items and a
// reference value.
//
// So far: the group keeps the patch, shows its program number in the
// first item and its bank bytes in the second and third, reads them back
// from the program item on commands, and enables its items by kind; the
// instrument lists of the full mixer group are not filled yet.
#pragma once

#include <cstdint>

#include "velmar/playback/patch_spec.h"
#include "win32/wintypes.h"

constexpr int32_t kMidiPatchGroupItems = 10;

class UMidiPatchGroup {
public:
    UMidiPatchGroup() = default;

    // Binds the group to the dialog's items (program, bank MSB, bank LSB,
    // then the others) and keeps the reference value.
    void Setup(HWND dialog, const int32_t (&itemIds)[kMidiPatchGroupItems], int16_t referenceValue);
    void SetPatch(const PatchSpec& patch);
    PatchSpec GetPatch() const { return patch; }
    // Shows the kept patch again.
    void Refill();
    // Items are enabled when the patch has a kind, disabled for kind 0.
    void UpdateEnabling();
    // A command of one of the group's items; true when it was the group's.
    bool HandleCommand(int32_t item, int32_t value, int32_t sourceItem, int32_t extra);

    HWND dialog = nullptr;
    int32_t items[kMidiPatchGroupItems] = {};
    int16_t referenceValue = -1;

private:
    bool OwnsItem(int32_t item) const;

    PatchSpec patch;
};
