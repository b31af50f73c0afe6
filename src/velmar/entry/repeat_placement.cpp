// Per-staff placements of the repeat records and how their placement stands
// between the score and the linked parts.
#include "velmar/records/repeat_records.h"

#include "velmar/db/undo_edit.h"
#include "velmar/entry/separates.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/typed_record.h"

namespace {

// Means that placements are not filtered by word 1. Text repeats file theirs under a definition id
// and keep the measure in word 1; ending lines and backward repeats file under the measure and
// keep the hidden bit in word 1 instead.
constexpr int16_t kNoSubKey = -1;
constexpr int16_t kMaxSlots = 0x7FFF;

// Sets the hidden bit of a placement kind (word 1 for lines and backward
// repeats, word 5 for text repeats).
void SetPlacementHidden(SEPARATES& placement, int32_t word, bool hide)
{
    // Only the lowest bit changes, so the rest of the word survives: 0x0006 becomes 0x0007 when
    // hidden and 0x0006 again when shown.
    const uint16_t value = uint16_t(placement.words[word]);
    placement.words[word] = int16_t(hide ? (value | 1u) : (value & ~1u));
}

// Gives every staff of the score's staff list a hidden placement.
template <typename Placement>
void HidePlacementsOnEveryStaff(uint16_t cmper, int16_t subKey, int32_t hiddenWord, const SEPARATE_USER* owner,
                                uint16_t measure, int16_t index, bool keepLinks)
{
    // The counter is wider than int16_t, so it can pass kMaxSlots and end the loop instead of
    // wrapping. Usually the first slot without a staff ends it earlier.
    for (int32_t slot = 1; slot <= kMaxSlots; ++slot) {
        const int16_t staff = GetInstFromSlot(kScoreIUList, slot);
        if (staff == 0)
            break;
        Placement placement;
        const int16_t incidence = placement.FindOrInitForStaff(cmper, staff, subKey);
        SetPlacementHidden(placement, hiddenWord, true);
        placement.UpdateSeparates(cmper, incidence, owner, measure, index, keepLinks, kPlacementSwitchOn);
    }
}

// Clears the offsets (`offsetWords`) and, when `hiddenWord` >= 0, the hidden
// bit of every placement under the cmper (only those whose word 1 is
// `subKey`, unless it is -1).
template <typename Placement>
void ResetPlacements(uint16_t cmper, int16_t subKey, std::initializer_list<int> offsetWords, int32_t hiddenWord,
                     const SEPARATE_USER* owner, uint16_t measure, int16_t index, bool keepLinks)
{
    Placement placement;
    int16_t count = 0;
    // Ends at the first incidence that cannot be loaded; the test for a negative one stops the
    // count should it wrap past 32767.
    for (int16_t incidence = 0; incidence >= 0 && placement.LoadIncidence(cmper, incidence, &count); ++incidence) {
        // With sub key 12, a placement whose word 1 is 9 belongs to another measure of the same
        // text repeat and keeps its offsets.
        if (subKey != kNoSubKey && placement.words[1] != subKey)
            continue;
        for (int w : offsetWords)
            placement.words[w] = 0;
        if (hiddenWord >= 0)
            SetPlacementHidden(placement, hiddenWord, false);
        placement.UpdateSeparates(cmper, incidence, owner, measure, index, keepLinks, kPlacementSwitchOff);
    }
}

// Folds the link states of the placements under the cmper into `state`.
template <typename Placement>
int32_t FoldPlacements(int32_t state, uint16_t cmper, int16_t subKey)
{
    Placement placement;
    int16_t count = 0;
    // A mixed state is final, so the loop stops there. Taking the state as a parameter lets a
    // caller chain several placement kinds, as the repeat ending does with its line and its text.
    for (int16_t incidence = 0; state != kLinkStateMixed && incidence >= 0 &&
                                placement.LoadIncidence(cmper, incidence, &count);
         ++incidence) {
        if (subKey != kNoSubKey && placement.words[1] != subKey)
            continue;
        state = FoldPlacementState(state, placement.CompareWithParts(cmper, incidence));
    }
    return state;
}

// Placements with nothing to compare leave the record's state as the answer. Otherwise the two
// must agree: a difference gives mixed, even when it is the record that has nothing to compare.
int32_t CombineStates(int32_t record, int32_t placements)
{
    if (placements != kLinkStateNothingToCompare && placements != record)
        return kLinkStateMixed;
    return record;
}

template <typename Placement>
bool IsPlacementHidden(uint16_t cmper, int16_t staff, int16_t subKey, int32_t hiddenWord)
{
    Placement placement;
    // A staff without a placement of its own gets an initialised one here, which is read for its
    // hidden bit and then dropped.
    placement.FindOrInitForStaff(cmper, staff, subKey);
    return (uint16_t(placement.words[hiddenWord]) & 1u) != 0;
}

template <typename Placement>
void SetPlacementHiddenOnStaff(bool hide, uint16_t cmper, int16_t staff, int16_t subKey, int32_t hiddenWord,
                               const SEPARATE_USER* owner, uint16_t measure, int16_t index, bool keepLinks)
{
    Placement placement;
    const int16_t incidence = placement.FindOrInitForStaff(cmper, staff, subKey);
    SetPlacementHidden(placement, hiddenWord, hide);
    placement.UpdateSeparates(cmper, incidence, owner, measure, index, keepLinks, kPlacementSwitchOff);
}

}  // namespace

// ---- Repeat ending starts ---------------------------------------------------------

bool RepeatEndingStart::IsPlacementLinked(uint16_t measure, int16_t) const
{
    return IsSeparateUserPlacementLinked(kRepeatEndingStartTag, measure, 0);
}

void RepeatEndingStart::SetIndividualPlacement(bool on, uint16_t measure, bool keepLinks)
{
    StartUndoEdit(kIndividualPlacementUndoId, 0, 0, nullptr, 0, nullptr);
    SetFlag1NoNotify(on);
    if (on) {
        // With the flag on, IsHiddenOnStaff asks the placements and no longer the record. A repeat
        // hidden as a whole must therefore be hidden staff by staff, or it would reappear on
        // staves whose placement is not hidden.
        if (IsHidden())
            HidePlacementsOnEveryStaff<SEPARATES_RepeatEndingLine>(measure, kNoSubKey, 1, this, measure, 0,
                                                                   keepLinks);
    } else {
        // Clears the line's offsets in words 2 to 5 and the hidden bit in word 1, so that turning
        // individual placement on again does not bring old values back.
        ResetPlacements<SEPARATES_RepeatEndingLine>(measure, kNoSubKey, {2, 3, 4, 5}, 1, this, measure, 0,
                                                    keepLinks);
        // The -1 means that no hidden bit is cleared for the text, and its word 4 is left as it
        // is.
        ResetPlacements<SEPARATES_RepeatEndingText>(measure, kNoSubKey, {2, 3, 5}, -1, this, measure, 0, keepLinks);
    }
    EndUndoEdit(1, 0);
}

bool RepeatEndingStart::IsHiddenOnStaff(int16_t staff, uint16_t measure) const
{
    if (!TestFlag1())
        return IsHidden();
    return IsPlacementHidden<SEPARATES_RepeatEndingLine>(measure, staff, kNoSubKey, 1);
}

void RepeatEndingStart::SetHiddenOnStaff(bool hide, int16_t staff, uint16_t measure, bool keepLinks)
{
    // Without individual placement the record's own flag hides the repeat on all staves at once,
    // so `staff` has no effect.
    if (!TestFlag1()) {
        SetFlag4NoNotify(hide);
        return;
    }
    SetPlacementHiddenOnStaff<SEPARATES_RepeatEndingLine>(hide, measure, staff, kNoSubKey, 1, this, measure, 0,
                                                          keepLinks);
}

int32_t RepeatEndingStart::CompareWithParts(uint16_t measure) const
{
    // Two incidences of the record are compared. The placements join in just while individual
    // placement is on, as they do not decide what is hidden otherwise.
    const int32_t record = CompareSeparateUserIncidences(kKind, measure, 0, 2);
    if (!TestFlag1())
        return record;
    int32_t placements = FoldPlacements<SEPARATES_RepeatEndingLine>(kLinkStateNothingToCompare, measure, kNoSubKey);
    placements = FoldPlacements<SEPARATES_RepeatEndingText>(placements, measure, kNoSubKey);
    return CombineStates(record, placements);
}

// ---- Backward repeats -------------------------------------------------------------

bool RepeatBack::IsPlacementLinked(uint16_t measure, int16_t) const
{
    return IsSeparateUserPlacementLinked(kRepeatBackTag, measure, 0);
}

// Unlike the repeat ending, this opens no undo step of its own, so a caller that wants the flag
// and the placements in one step has to open it.
void RepeatBack::SetIndividualPlacement(bool on, uint16_t measure, bool keepLinks)
{
    SetFlag1NoNotify(on);
    if (on) {
        if (IsHidden())
            HidePlacementsOnEveryStaff<SEPARATES_RepeatBack>(measure, kNoSubKey, 1, this, measure, 0, keepLinks);
    } else {
        ResetPlacements<SEPARATES_RepeatBack>(measure, kNoSubKey, {2, 3, 4, 5}, 1, this, measure, 0, keepLinks);
    }
}

bool RepeatBack::IsHiddenOnStaff(int16_t staff, uint16_t measure) const
{
    if (!TestFlag1())
        return IsHidden();
    return IsPlacementHidden<SEPARATES_RepeatBack>(measure, staff, kNoSubKey, 1);
}

void RepeatBack::SetHiddenOnStaff(bool hide, int16_t staff, uint16_t measure, bool keepLinks)
{
    if (!TestFlag1()) {
        SetFlag0x4000NoNotify(hide);
        return;
    }
    SetPlacementHiddenOnStaff<SEPARATES_RepeatBack>(hide, measure, staff, kNoSubKey, 1, this, measure, 0, keepLinks);
}

int32_t RepeatBack::CompareWithParts(uint16_t measure) const
{
    const int32_t record = CompareSeparateUserIncidences(kKind, measure, 0, 2);
    if (!TestFlag1())
        return record;
    return CombineStates(record,
                         FoldPlacements<SEPARATES_RepeatBack>(kLinkStateNothingToCompare, measure, kNoSubKey));
}

// ---- Text repeat assignments -----------------------------------------------------

bool TextRepeatAssign::IsPlacementLinked(uint16_t measure, int16_t index) const
{
    // Each assignment takes two incidences, so index 3 starts at incidence 6. The limit keeps the
    // doubled value within int16_t: 0x3FFF gives 32766, while 0x4000 would give 32768. An index
    // outside the range counts as linked.
    if (index < 0 || index > 0x3FFF)
        return true;
    return IsSeparateUserPlacementLinked(kTextRepeatAssignTag, measure, int16_t(2 * index));
}

void TextRepeatAssign::SetIndividualPlacement(bool on, int16_t definitionId, uint16_t measure, int16_t index,
                                              bool keepLinks)
{
    SetFlag1NoNotify(on);
    // Placements are filed under the definition id, so without a positive one there are none to
    // reach, and the record's flag is all that changes.
    if (definitionId <= 0)
        return;
    const uint16_t cmper = uint16_t(definitionId);
    if (on) {
        // The measure goes in as the sub key because one definition can be assigned in several
        // measures; the placements of the others stay as they are.
        if (IsHidden() && index >= 0)
            HidePlacementsOnEveryStaff<SEPARATES_TextRepeat>(cmper, int16_t(measure), 5, this, measure, index,
                                                             keepLinks);
    } else {
        ResetPlacements<SEPARATES_TextRepeat>(cmper, int16_t(measure), {2, 3}, 5, this, measure, index, keepLinks);
    }
}

bool TextRepeatAssign::IsHiddenOnStaff(int16_t definitionId, int16_t staff, uint16_t measure) const
{
    // Without a usable definition id the record's own flag answers, even with individual placement
    // on. SetHiddenOnStaff makes the same choice, so the two stay in step.
    if (!TestFlag1() || definitionId <= 0)
        return IsHidden();
    return IsPlacementHidden<SEPARATES_TextRepeat>(uint16_t(definitionId), staff, int16_t(measure), 5);
}

void TextRepeatAssign::SetHiddenOnStaff(bool hide, int16_t definitionId, int16_t staff, uint16_t measure,
                                        int16_t index, bool keepLinks)
{
    if (!TestFlag1() || definitionId <= 0) {
        SetFlag0x4000NoNotify(hide);
        return;
    }
    SetPlacementHiddenOnStaff<SEPARATES_TextRepeat>(hide, uint16_t(definitionId), staff, int16_t(measure), 5, this,
                                                    measure, index, keepLinks);
}

int32_t TextRepeatAssign::CompareWithParts(uint16_t measure, int16_t index) const
{
    // An index out of range gives nothing to compare here, whereas IsPlacementLinked answers true
    // for it.
    if (index < 0 || index > 0x3FFF)
        return kLinkStateNothingToCompare;
    // The second incidence holds no word a part may unlink.
    const int32_t record = CompareSeparateUserIncidences(kKind, measure, int16_t(2 * index), 1);
    if (!TestFlag1() || GetRepnum() <= 0)
        return record;
    return CombineStates(record, FoldPlacements<SEPARATES_TextRepeat>(kLinkStateNothingToCompare,
                                                                      uint16_t(GetRepnum()), int16_t(measure)));
}
