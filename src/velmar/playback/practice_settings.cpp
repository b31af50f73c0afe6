/*
 * Moves the practice settings between memory and the document's other records, and answers two
 * questions about the parts marked for the practice file. The staff list and its stored count are
 * separate records, so Load and Save both bring the two into agreement and fall back to an empty
 * list when they cannot. The part queries walk the part ids in order and load each definition to
 * test its mark.
 */
#include "velmar/playback/practice_settings.h"

#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/iulist.h"
#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/play_specs.h"

namespace {

constexpr int kPracticeSettingsTexts = 4;

}  // namespace

// The index order is the storage order: text 0 lies under cmper 3 and text 3 under cmper 6.
// Changing the order here would make existing documents load their texts into the wrong fields.
zaLib::CharString* TXPSettings::TextOf(int index)
{
    switch (index) {
    case 0: return &InstrumentLabel;
    case 1: return &Title;
    case 2: return &Composer;
    default: return &Copyright;
    }
}

// The three reserved words are not touched, so they keep whatever was last loaded.
void TXPSettings::Reset()
{
    SetCount(0);
    words.StoredStaffCount = 0;
    words.SoloStaff = -1;
    words.SoloInstrument = -1;
    words.SoloMode = 0;
    words.SoloOption = 1;
    words.AssessMode = 1;
    words.MultipleParts = 0;
    words.ChosenPart = 0;
    for (int i = 0; i < kPracticeSettingsTexts; ++i)
        *TextOf(i) = "";
}

bool TXPSettings::Load()
{
    // Read into a local first, so that a short record cannot leave the members half overwritten
    // before Reset runs.
    Words stored;
    if (LoadOtherArrayData(kPracticeSettingsTag, kPracticeSettingsWordsCmper, 0, &stored, int32_t(sizeof stored),
                           nullptr) < int32_t(sizeof stored)) {
        Reset();
        return false;
    }
    words = stored;
    SetCount(0);
    if (words.StoredStaffCount > 0) {
        const int32_t bytes = int32_t(words.StoredStaffCount) * int32_t(sizeof(int16_t));
        // Three staves need 6 bytes. The list is filled only when all of them arrived and it could
        // be sized; otherwise count and list both go to zero and the rest of the settings still
        // load.
        std::vector<int16_t> staves(size_t(words.StoredStaffCount), 0);
        if (LoadOtherArrayData(kPracticeSettingsTag, kPracticeSettingsStavesCmper, 0, staves.data(), bytes,
                               nullptr) < bytes ||
            !SetCount(words.StoredStaffCount)) {
            SetCount(0);
            words.StoredStaffCount = 0;
        } else {
            for (int32_t i = 0; i < GetCount(); ++i)
                GetItems()[i] = staves[size_t(i)];
        }
    }
    for (int i = 0; i < kPracticeSettingsTexts; ++i) {
        const uint16_t cmper = uint16_t(kPracticeSettingsFirstTextCmper + i);
        if (!OtherRecordExists(kPracticeSettingsTag, cmper, 0))
            continue;
        std::vector<char> text(kPracticeSettingsTextRoom, 0);
        LoadOtherString(kPracticeSettingsTag, cmper, 0, text.data(), kPracticeSettingsTextRoom, nullptr);
        *TextOf(i) = text.data();
    }
    return true;
}

bool TXPSettings::Save()
{
    bool stored = true;
    StartUndoEdit(kPracticeSettingsUndoText, 0, 0, nullptr, 0, nullptr);
    // The staves are stored before the words because a failure there sets the count to zero, and
    // the words record written next must carry that zero rather than promise staves that were not
    // stored.
    words.StoredStaffCount = int16_t(GetCount());
    if (words.StoredStaffCount > 0 &&
        SaveOtherArrayData(kPracticeSettingsTag, kPracticeSettingsStavesCmper, 0, GetItems(),
                           int32_t(GetCount()) * int32_t(sizeof(int16_t)), true) <= 0) {
        SetCount(0);
        words.StoredStaffCount = 0;
        stored = false;
    }
    if (SaveOtherArrayData(kPracticeSettingsTag, kPracticeSettingsWordsCmper, 0, &words, int32_t(sizeof words),
                           true) <= 0)
        stored = false;
    for (int i = 0; i < kPracticeSettingsTexts; ++i) {
        const uint16_t cmper = uint16_t(kPracticeSettingsFirstTextCmper + i);
        const zaLib::CharString& text = *TextOf(i);
        if (text.IsEmpty()) {
            const int16_t incidents = CountOtherIncidents(kPracticeSettingsTag, cmper);
            if (incidents > 0)
                DeleteOtherRecords(kPracticeSettingsTag, cmper, 0, incidents);
            continue;
        }
        SaveOtherString(kPracticeSettingsTag, cmper, 0, text.GetText());
    }
    EndUndoEdit(0, 0);
    return stored;
}

void FillTXPPartList(int16_t* record, int32_t capacity)
{
    if (!record)
        return;
    // The result of Load can be ignored: on failure it has reset the settings, so MultipleParts is
    // 0 and the answer is one part with id 0.
    TXPSettings settings;
    settings.Load();
    if (settings.words.MultipleParts == 0) {
        record[0] = 1;
        if (capacity > 0)
            record[1] = settings.words.ChosenPart;
        return;
    }
    // The ids start at record[1], so the buffer needs room for capacity + 1 values: 513 for the
    // default capacity of 512. The count goes into record[0] once the walk is over.
    int16_t count = 0;
    for (int16_t part = 0; GetNextPartID(part) && count < capacity;) {
        SCPartDefinition definition;
        if (definition.LoadPartDefinition(part) && (definition.flags & kPartInPracticeFile))
            record[1 + count++] = part;
    }
    record[0] = count;
}

// Makes each marked part current while its staff list and play specs are read, then returns to the
// part that was current on entry. Any new way out of the loop must still reach that last call.
void PartsUsingChannel(int16_t channel, STVLIST<int16_t>& out)
{
    const int16_t kept = int16_t(CurrentPartID);
    for (int16_t part = 0; GetNextPartID(part);) {
        SCPartDefinition definition;
        if (!definition.LoadPartDefinition(part) || !(definition.flags & kPartInPracticeFile))
            continue;
        SetCurrentPartID(part, false);
        const IULIST list(kScoreIUList);
        for (int32_t slot = 1;; ++slot) {
            INSTUSED record;
            const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
            if (staff == 0)
                break;
            if (record.slotKind != kInstSlotStaff)
                continue;
            SC_StaffPlaySpec play;
            // One matching staff is enough; leaving the slot loop here keeps a part from being
            // added once for every staff on the channel.
            if (play.Load(staff) && play.GetRouteId(kStaffSelectorLayer1) == channel) {
                out.Add(part);
                break;
            }
        }
    }
    SetCurrentPartID(kept, false);
}
