/*
 * Compares layer 1 with layer 4 for each staff and measure in two passes: walking the key gives
 * the correct and missed notes, walking the answer gives the extra ones. CompareLayers works on
 * frames in memory and writes colour records as it goes, so GradeWorksheet saves the frames
 * afterwards to keep the note flags. The counts, the baseline and the kept layer options share one
 * grading record, which is loaded, changed and written back whole. The remaining functions switch
 * layer, click and staff options. Changes to the document run between StartUndoEdit and its
 * matching end or cancel.
 */
#include "stv/wizards/worksheet_grading.h"

#include <utility>
#include <vector>

#include "stv/wizards/worksheet_data.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/document_options.h"
#include "velmar/options/click_settings.h"
#include "velmar/services/view_services.h"
#include "velmar/records/layers.h"
#include "velmar/entry/pitch_context.h"
#include "resources/resource_ids.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr int32_t kGradeUndoId = IDS_GRADE_UNDO;
constexpr int32_t kMarkGivenUndoId = IDS_GRADE_UNDO;
constexpr uint16_t kGradingCmper = 1;
constexpr uint32_t kNoteMatchBits = 0x60000000;  // bits 30 and 29 of a note's word
constexpr int32_t kSaveLayerVisibilityUndoId = IDS_SAVE_LAYER_VISIBILITY_UNDO;
constexpr int32_t kRestoreLayerVisibilityUndoId = IDS_RESTORE_LAYER_VISIBILITY_UNDO;
constexpr int32_t kShowStaffFlagAUndoId = IDS_SHOW_STAFF_FLAG_A_UNDO;
constexpr int32_t kHideStaffFlagAUndoId = IDS_HIDE_STAFF_FLAG_A_UNDO;
constexpr int32_t kShowStaffFlagsBUndoId = IDS_SHOW_STAFF_FLAGS_B_UNDO;
constexpr int32_t kHideStaffFlagsBUndoId = IDS_HIDE_STAFF_FLAGS_B_UNDO;
constexpr int32_t kToggleClickFlagAUndoId = IDS_TOGGLE_CLICK_FLAG_A_UNDO;
constexpr int32_t kToggleClickFlagBUndoId = IDS_TOGGLE_CLICK_FLAG_B_UNDO;
// What a hidden staff of the worksheet hides: its clefs, key and time signatures.
constexpr uint16_t kStaffHideB = kStaffBNoClefs | kStaffBNoKeySigs | kStaffBNoTimeSigs;

// Bit 0 the first option of the first layer, bit 1 its second, bits 2 and 3
// the same of the second layer.
constexpr struct {
    int16_t layer;
    uint16_t option;
    uint16_t bit;
} kKeptLayerOptions[] = {{kWorksheetAnswerLayer, kLayerPrefsPlays, 0x1},
                         {kWorksheetAnswerLayer, kLayerHiddenWhenNotCurrent, 0x2},
                         {kWorksheetKeyLayer, kLayerPrefsPlays, 0x4},
                         {kWorksheetKeyLayer, kLayerHiddenWhenNotCurrent, 0x8}};

// Collects the entry keys first and deletes afterwards, so that the key walk never steps over
// records that are vanishing under it. Comparing with the last pair drops the repeats of an entry
// with several coloured notes. The note words are not touched here.
void DeleteEveryColourRecord()
{
    std::vector<std::pair<uint16_t, uint16_t>> pairs;
    DetailRecKey key;
    while (key.NextFor(kGradingColourTag, 0, 0)) {
        if (pairs.empty() || pairs.back() != std::make_pair(key.cmp1, key.cmp2))
            pairs.emplace_back(key.cmp1, key.cmp2);
    }
    for (const auto& [cmp1, cmp2] : pairs)
        DeleteDetailRecords(kGradingColourTag, cmp1, cmp2, 0, 0x7FFF);
}

// The note's given flag outranks the colour passed in, so given music stays grey whatever the
// comparison found. The record is filed under the note's id, which keeps the notes of a chord
// apart. The graded flag is set in the caller's frame, which the caller has to save.
void ColourNote(int32_t entryNumber, ENOTE& note, const GradingColour& colour)
{
    note.noteWord |= kNoteGradedFlag;
    GradingColour record = (note.noteWord & kNoteGivenFlag) ? GivenColour() : colour;
    record.noteId = uint16_t(GetNoteId(note));
    SaveNoteDetail(kGradingColourTag, entryNumber, int16_t(record.noteId), &record);
}

// A rest has no note word to flag, so the given mark is read from the entry and the record goes
// under the whole-entry id.
void ColourRest(const TENTRY& entry, const GradingColour& colour)
{
    GradingColour record = (entry.flags2 & kEntryGivenFlag) ? GivenColour() : colour;
    record.noteId = kWholeEntryNoteId;
    SaveNoteDetail(kGradingColourTag, entry.entryNumber, int16_t(kWholeEntryNoteId), &record);
}

// Calls visit(staff, measure) for each staff of the score's list and each
// measure.
template <typename Visit>
void ForEachStaffMeasure(Visit visit)
{
    // The visitor answers nothing, so the walk is always told to go on: an early return in a
    // visitor skips one measure, not the rest of the score.
    ForEachScoreStaffMeasure([&visit](int16_t staff, int16_t measure) {
        visit(staff, measure);
        return true;
    });
}

}  // namespace

GradingColour MakeGradingColour(uint8_t red, uint8_t green, uint8_t blue)
{
    GradingColour colour;
    // 65535 / 255 is exactly 257, so multiplying first loses nothing: 128 becomes 32896 and 255
    // becomes 65535.
    colour.components[0] = uint16_t(uint32_t(red) * 65535 / 255);
    colour.components[1] = uint16_t(uint32_t(green) * 65535 / 255);
    colour.components[2] = uint16_t(uint32_t(blue) * 65535 / 255);
    colour.components[3] = 65535;
    return colour;
}

GradingColour CorrectColour()
{
    return MakeGradingColour(0, 128, 0);
}

GradingColour MissedColour()
{
    return MakeGradingColour(255, 255, 0);
}

GradingColour ExtraColour()
{
    return MakeGradingColour(255, 0, 0);
}

GradingColour GivenColour()
{
    return MakeGradingColour(128, 128, 128);
}

bool LoadGradingRecord(GradingRecord& record)
{
    GradingRecord loaded;
    // The struct is read as twelve words, six to an incidence: the baseline and current counts in
    // the first, the score, layer options and reserved words in the second. Reordering fields
    // would change the stored layout.
    auto* words = reinterpret_cast<uint16_t*>(&loaded);
    if (!LoadOtherRecord(kGradingRecordTag, kGradingCmper, 0, words, nullptr) ||
        !LoadOtherRecord(kGradingRecordTag, kGradingCmper, 1, words + 6, nullptr)) {
        // Loading into a local first means a missing second incidence cannot leave the caller with
        // half a record. Callers that ignore the result carry on with the defaults and create the
        // record when they save.
        record = GradingRecord();
        return false;
    }
    record = loaded;
    return true;
}

bool SaveGradingRecord(const GradingRecord& record)
{
    const auto* words = reinterpret_cast<const uint16_t*>(&record);
    return SaveOtherRecord(kGradingRecordTag, kGradingCmper, 0, words) &&
           SaveOtherRecord(kGradingRecordTag, kGradingCmper, 1, words + 6);
}

int16_t ComputeScore(int32_t correct, int32_t missed, int32_t extra)
{
    const int32_t all = correct + missed;
    if (all == 0)
        return 0;
    // Extra notes cost half a note each, rounded up: 7 correct, 3 missed and 3 extra give (7 - 2)
    // * 100 / 10 = 50. A single extra note costs a whole one. Many extras can push the value below
    // zero, hence the clamp.
    const int32_t score = (correct - (extra + 1) / 2) * 100 / all;
    return int16_t(score < 0 ? 0 : score > 100 ? 100 : score);
}

// One call judges the walked side alone, so a full comparison takes two calls with the frames
// swapped. Notes are flagged in the walked frame in memory; nothing here saves it.
void CompareLayers(TGRAF& walked, TGRAF& other, int16_t staff, int16_t measure, bool colour, bool secondPass,
                   int32_t& matched, int32_t& unmatched)
{
    const GradingColour wrong = secondPass ? ExtraColour() : MissedColour();
    const KeySpec key(staff, measure);
    // These four carry over from entry to entry. The occurrence number tells apart entries that
    // share position, voice and grace kind, so that the second of them is looked up as the second
    // in the other frame.
    int32_t position = -1;
    bool grace = false;
    bool voice2 = false;
    int16_t occurrence = 0;
    for (int32_t i = 0; i < walked.GetEntryCount(); ++i) {
        TENTRY& entry = *walked.GetEntry(i);
        entry.CountIfSamePosition(&position, &grace, &voice2, &occurrence);
        const bool isNote = (entry.flags & kEntryIsNote) != 0;
        TENTRY* found = other.FindEntryAt(entry.elapsed, (entry.flags & kEntryInVoice2) != 0,
                                          (entry.flags & kEntryGraceNote) != 0, occurrence);
        // A note facing a rest does not agree, nor does an entry at another elapsed time.
        // Durations are not part of this test.
        const bool agree =
            found && ((found->flags & kEntryIsNote) != 0) == isNote && found->elapsed == entry.elapsed;
        if (!agree) {
            // The count is in notes, with a rest as one: a missing three-note chord adds 3. If the
            // answer has a rest where the key has that chord, the first pass adds 3 missed and the
            // second pass 1 extra.
            unmatched += isNote ? entry.noteCount : 1;
            if (colour) {
                if (isNote) {
                    for (int16_t n = 0; n < entry.noteCount; ++n)
                        ColourNote(entry.entryNumber, entry.notes[n], wrong);
                } else {
                    ColourRest(entry, wrong);
                }
            }
            continue;
        }
        if (!isNote) {
            ++matched;
            if (colour)
                ColourRest(entry, CorrectColour());
            continue;
        }
        // Each note's pitch is worked out in the context of its own entry, with the same key for
        // both, so the words compared are those of the two layers as each one stands.
        const PitchContext here(&key, entry);
        const PitchContext there(&key, *found);
        for (int16_t n = 0; n < entry.noteCount; ++n) {
            ENOTE& note = entry.notes[n];
            const uint16_t pitch = GetNotePitchWord(note, here);
            bool same = false;
            // Notes are sought by pitch through the whole chord, so their order within the entry
            // does not matter. A chord with two of three notes right adds 2 to matched and 1 to
            // unmatched.
            for (int16_t m = 0; m < found->noteCount && !same; ++m) {
                const ENOTE& candidate = found->notes[m];
                // Equal pitch is not enough: both match bits must be equal as well.
                same = GetNotePitchWord(candidate, there) == pitch &&
                       (candidate.noteWord & kNoteMatchBits) == (note.noteWord & kNoteMatchBits);
            }
            if (same)
                ++matched;
            else
                ++unmatched;
            if (colour)
                ColourNote(entry.entryNumber, note, same ? CorrectColour() : wrong);
        }
    }
}

// Old colour records go first, in a baseline run too, so that colours from an earlier grading do
// not outlive it. Everything up to the saved record lies in one edit and is undone together.
void GradeWorksheet(bool baseline)
{
    StartUndoEdit(kGradeUndoId, 0, 0, nullptr, 0, nullptr);
    DeleteEveryColourRecord();
    int32_t correct = 0;
    int32_t missed = 0;
    int32_t extra = 0;
    ForEachStaffMeasure([&](int16_t staff, int16_t measure) {
        TGRAF answer;
        TGRAF keyLayer;
        const bool hasAnswer = answer.LoadLayer(uint16_t(staff), uint16_t(measure), kWorksheetAnswerLayer);
        const bool hasKey = keyLayer.LoadLayer(uint16_t(staff), uint16_t(measure), kWorksheetKeyLayer);
        // Skipped when both layers are missing; with just one present the comparison still runs,
        // so that an unanswered key counts as missed.
        if (!hasAnswer && !hasKey)
            return;
        CompareLayers(keyLayer, answer, staff, measure, !baseline, false, correct, missed);
        // The second pass meets the agreeing notes again from the answer's side. They were counted
        // in the first pass, so this tally is thrown away.
        int32_t scratch = 0;
        CompareLayers(answer, keyLayer, staff, measure, !baseline, true, scratch, extra);
        if (!baseline) {
            // Saved after both passes, because each frame is read by both and carries the flags
            // set in its own. A baseline run sets no flags and has nothing to save.
            if (hasAnswer)
                SaveTGF(&answer, staff, measure, kWorksheetAnswerLayer, nullptr, 0, false, false, 0);
            if (hasKey)
                SaveTGF(&keyLayer, staff, measure, kWorksheetKeyLayer, nullptr, 0, false, false, 0);
        }
    });
    GradingRecord record;
    // Loaded before any field is set, so that a baseline run keeps the last score and both kinds
    // of run keep the layer options.
    LoadGradingRecord(record);
    if (baseline) {
        record.baselineCorrect = uint16_t(correct);
        record.baselineMissed = uint16_t(missed);
        record.baselineExtra = uint16_t(extra);
    } else {
        const int32_t c = correct - record.baselineCorrect;
        const int32_t m = missed - record.baselineMissed;
        const int32_t e = extra - record.baselineExtra;
        record.correct = uint16_t(c);
        record.missed = uint16_t(m);
        record.extra = uint16_t(e);
        record.score = uint16_t(ComputeScore(c, m, e));
    }
    SaveGradingRecord(record);
    EndUndoEdit(1, 0);
}

// Sets the mark in two places because colouring reads it in two: ColourNote looks at the note
// word, ColourRest at the entry. All earlier colour records are dropped first, those of layer 4
// included, so unmarking leaves the document without any.
void MarkLayerOneAsGiven(bool on)
{
    StartUndoEdit(kMarkGivenUndoId, 0, 0, nullptr, 0, nullptr);
    DeleteEveryColourRecord();
    ForEachStaffMeasure([on](int16_t staff, int16_t measure) {
        TGRAF frame;
        if (!frame.LoadLayer(uint16_t(staff), uint16_t(measure), kWorksheetAnswerLayer))
            return;
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            TENTRY& entry = *frame.GetEntry(i);
            entry.flags2 = on ? uint16_t(entry.flags2 | kEntryGivenFlag) : uint16_t(entry.flags2 & ~kEntryGivenFlag);
            if (entry.flags & kEntryIsNote) {
                for (int16_t n = 0; n < entry.noteCount; ++n) {
                    ENOTE& note = entry.notes[n];
                    if (on) {
                        note.noteWord |= kNoteGivenFlag;
                        ColourNote(entry.entryNumber, note, GivenColour());
                    } else {
                        note.noteWord &= ~kNoteGivenFlag;
                    }
                }
            } else if (on) {
                ColourRest(entry, GivenColour());
            }
        }
        SaveTGF(&frame, staff, measure, kWorksheetAnswerLayer, nullptr, 0, false, false, 0);
    });
    EndUndoEdit(1, 0);
}

void SaveLayerVisibility()
{
    StartUndoEdit(kSaveLayerVisibilityUndoId, 0, 0, nullptr, 0, nullptr);
    GradingRecord record;
    LoadGradingRecord(record);
    // Clears the four kept bits and preserves the rest of the word. With the first option set on
    // layer 1 and the second on layer 4, the result is 0x1 | 0x8 = 9. The record's default of 12
    // stands for both options set on layer 4 and neither on layer 1.
    uint16_t kept = uint16_t(record.layerOptions & ~0xF);
    for (const auto& option : kKeptLayerOptions) {
        if (LayerPrefs(option.layer).flag & option.option)
            kept |= option.bit;
    }
    record.layerOptions = kept;
    SaveGradingRecord(record);
    EndUndoEdit(1, 0);
}

void RestoreLayerVisibility()
{
    StartUndoEdit(kRestoreLayerVisibilityUndoId, 0, 0, nullptr, 0, nullptr);
    GradingRecord record;
    // Without a stored record the layers stay as they are; the default options are not applied.
    if (LoadGradingRecord(record)) {
        LayerPrefs answer(kWorksheetAnswerLayer);
        LayerPrefs key(kWorksheetKeyLayer);
        for (const auto& option : kKeptLayerOptions) {
            // Both options of a layer go into the same object, which is saved once after the loop.
            // Other bits of its flag word are kept.
            LayerPrefs& prefs = option.layer == kWorksheetAnswerLayer ? answer : key;
            prefs.flag = (record.layerOptions & option.bit) ? uint16_t(prefs.flag | option.option)
                                                            : uint16_t(prefs.flag & ~option.option);
        }
        answer.Save(kWorksheetAnswerLayer);
        key.Save(kWorksheetKeyLayer);
    }
    EndUndoEdit(1, 0);
}

void ToggleLayerOption(int16_t layer, uint16_t bits, int32_t undoId)
{
    LayerPrefs prefs(layer);
    // A mixed state becomes uniform: bits 0x1002 on a word holding 0x0002 clear both, and the next
    // call sets both.
    prefs.flag = (prefs.flag & bits) ? uint16_t(prefs.flag & ~bits) : uint16_t(prefs.flag | bits);
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    prefs.Save(layer);
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
    if (bits == kLayerHiddenWhenNotCurrent)
        RefreshViewAfterChange(0);
}

namespace {

// The pair's second flag inverted, as one undoable edit of the options.
void ToggleClickFlagPair(void (*get)(uint8_t*, uint8_t*), void (*set)(uint8_t, uint8_t), int32_t undoId)
{
    // The records hold the values from before, so that the step restores them.
    SaveDocumentOptions();
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    // The setter takes the whole pair, so the first flag is read just to be handed back unchanged.
    uint8_t first = 0;
    uint8_t second = 0;
    get(&first, &second);
    set(first, second ? 0 : 1);
    // This second save has to come before the edit ends, so that the step covers the new values.
    SaveDocumentOptions();
    EndUndoEdit(1, 0);
}

}  // namespace

void ToggleClickFlagA()
{
    ToggleClickFlagPair(ClickSettings::GetFlagsA, ClickSettings::SetFlagsA, kToggleClickFlagAUndoId);
}

void ToggleClickFlagB()
{
    ToggleClickFlagPair(ClickSettings::GetFlagsB, ClickSettings::SetFlagsB, kToggleClickFlagBUndoId);
}

// The callback does its own saving and reports whether it changed the staff. The walk goes on
// after a change, so every staff is offered to it.
bool ForEachStaffSpec(StaffSpecCallback callback, int32_t undoId, bool value)
{
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);
    bool changed = false;
    const IULIST list(kScoreIUList);
    for (int32_t slot = 1;; ++slot) {
        INSTUSED record;
        const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &record);
        if (staff == 0)
            break;
        // Placeholders and slots of another kind are passed over; staff 0 alone ends the list.
        if (staff == kInstSlotPlaceholder || record.slotKind != kInstSlotStaff)
            continue;
        StaffSpec spec(staff);
        if (callback(spec, staff, value))
            changed = true;
    }
    if (changed)
        EndUndoEdit(1, 0);
    else
        CancelUndoEdit();
    return changed;
}

bool ShowStaffFlagA(StaffSpec& spec, int16_t staff, bool show)
{
    const bool hidden = (spec.record.flagsA & kStaffANoMeasureRests) != 0;
    // True when the staff is already as wanted: show with the bit clear, or hide with it set.
    // Leaving before the save lets ForEachStaffSpec cancel an edit that changed nothing.
    if (hidden == !show)
        return false;
    spec.SetShownA(show);
    spec.SaveStaff(staff);
    return true;
}

bool ShowStaffFlagsB(StaffSpec& spec, int16_t staff, bool show)
{
    const uint16_t wanted = show ? 0 : kStaffHideB;
    // All three bits are compared together, so a staff hiding just one of them differs from both
    // wanted states and is brought fully to the one asked for.
    if ((spec.record.flagsB & kStaffHideB) == wanted)
        return false;
    spec.SetShownD(show);
    spec.SetShownB(show);
    spec.SetShownC(show);
    spec.SaveStaff(staff);
    return true;
}

// Sets the state it is given rather than flipping it; the argument also picks the undo text.
void ToggleStaffFlagA(bool show)
{
    if (ForEachStaffSpec(ShowStaffFlagA, show ? kShowStaffFlagAUndoId : kHideStaffFlagAUndoId, show))
        RefreshViewAfterChange(0);
}

void ToggleStaffFlagsB(bool show)
{
    if (ForEachStaffSpec(ShowStaffFlagsB, show ? kShowStaffFlagsBUndoId : kHideStaffFlagsBUndoId, show))
        RefreshViewAfterChange(0);
}
