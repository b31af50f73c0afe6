/*
 * Reads and writes the voicing record of a staff and keeps one shared answer to whether voicing is
 * on in the current part. PartVoicing unpacks the record's words into fields and packs them again
 * on saving. UpdatePartVoicingState recomputes PartVoicingActive from the current part's staves,
 * and IsPartVoicingActive just returns it, so the answer is only as fresh as the last update. The
 * document hook set at the end calls that update.
 */
#include "velmar/parts/part_voicing.h"

#include "velmar/util/app_globals.h"
#include "velmar/services/view_services.h"
#include "velmar/services/tool_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/document_hooks.h"
#include "velmar/layout/iulist.h"
#include "win32/winuser.h"

namespace {

bool PartVoicingActive = false;

// The tool that takes over when the current one becomes unavailable.
constexpr int32_t kSelectionToolId = 33000;
// The slot kind of a notated staff.
constexpr int16_t kStaffSlotKind = 0;

constexpr uint16_t kSelectionMask = 0x0038;
constexpr int kSelectionShift = 3;
constexpr int kFirstOptionBit = 6;

bool StaffHasVoicingOn(int16_t staff)
{
    PartVoicing record;
    return record.Load(staff) && record.IsVoicingOn();
}

}  // namespace

PartVoicing::PartVoicing(int16_t staffNumber)
{
    Load(staffNumber);
}

void PartVoicing::Clear()
{
    *this = PartVoicing();
}

bool PartVoicing::Load(int16_t staffNumber)
{
    OTHERBLOCK record{};
    if (!LoadOtherRecord(kPartVoicingTag, uint16_t(staffNumber), 0, &record, nullptr)) {
        Clear();
        return false;
    }
    flags = uint16_t(record.words[0]);
    value1 = record.words[1];
    value2 = record.words[2];
    for (int i = 0; i < 3; ++i)
        unused[i] = record.words[3 + i];
    // Only a found record sets the number; after a failed load staff is 0, and a plain Save then
    // stores nothing.
    staff = staffNumber;
    return true;
}

bool PartVoicing::SaveAs(int16_t staffNumber)
{
    bool stored = false;
    if (staffNumber != 0) {
        OTHERBLOCK record{};
        record.words[0] = int16_t(flags);
        record.words[1] = value1;
        record.words[2] = value2;
        for (int i = 0; i < 3; ++i)
            record.words[3 + i] = unused[i];
        stored = SaveOtherRecord(kPartVoicingTag, uint16_t(staffNumber), 0, &record);
    }
    staff = staffNumber;
    return stored;
}

int PartVoicing::GetSelection() const
{
    switch (flags & kSelectionMask) {
    case 8: return 1;
    case 16: return 2;
    case 24: return 3;
    default: return 0;
    }
}

void PartVoicing::SetSelection(int selection)
{
    // Cleared first so that the old choice cannot mix with the new one: going from 1 (8) to 2 (16)
    // without this would give 24, which reads as 3.
    flags = uint16_t(flags & ~kSelectionMask);
    if (selection >= 0 && selection <= 3)
        flags = uint16_t(flags | (selection << kSelectionShift));
}

bool PartVoicing::GetOption(int index) const
{
    if (index < 1 || index > 5)
        return false;
    // Index 1 tests bit 6 (0x0040) and index 5 tests bit 10 (0x0400).
    return (flags & (1u << (kFirstOptionBit + index - 1))) != 0;
}

void PartVoicing::SetOption(int index, bool on)
{
    if (index >= 1 && index <= 5)
        SetBit(uint16_t(1u << (kFirstOptionBit + index - 1)), on);
}

void UpdatePartVoicingState()
{
    const bool previous = PartVoicingActive;
    PartVoicingActive = false;
    if (GetCurrentRecordPartID() != 0) {
        const IULIST staves(kScoreIUList);
        // Ends at the first staff with voicing on, or at the first slot that yields staff 0.
        for (int32_t slot = 1; !PartVoicingActive; ++slot) {
            const int16_t staff = staves.GetInstFromSlot(slot, kStaffSlotKind);
            if (staff == 0)
                break;
            PartVoicingActive = StaffHasVoicingOn(staff);
        }
    }
    if (PartVoicingActive == previous)
        return;
    // The new state is already in place here, so the availability test can take it into account.
    // The command is posted, not sent, so it is handled later from the message loop and not inside
    // this call.
    if (!GetToolServices().isToolAvailable(GetToolServices().currentToolId()) && MainWindowHandle)
        PostMessageA(MainWindowHandle, WM_COMMAND, WPARAM(kSelectionToolId), 0);
    RefreshPlaybackControls();
}

bool IsPartVoicingActive()
{
    return PartVoicingActive;
}

namespace {

// Undo and redo may change the part's voicing: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_partVoicingHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.updatePartVoicing = [] { UpdatePartVoicingState(); };
    return true;
}();

}  // namespace
