/*
 * Computes the step and vertical position at which a note or rest stands on its staff. CalcLayout
 * turns the pitch, or the tablature string, into a step and a distance from referenceY, then adds
 * the middle-C step of the clef. Notes flagged as cross-staff leave before that clef is added and
 * go to CrossStaffNoteY, which asks CrossStaffTarget for the other staff's distance and clef and
 * brings the result to the scale of the note's own staff. The percussion staff mode is global
 * state that affects the clef step and is switched off around some pitch conversions.
 */
#include "velmar/entrydraw/note_positions.h"

#include <algorithm>

#include "velmar/options/clef_definitions.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/note_details.h"
#include "velmar/entry/tentry.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/util/engine_math.h"

namespace {

// Notation kinds of an entry that change how a note is placed.
constexpr int32_t kPositionsTablature = 1;
constexpr int32_t kPositionsSlashNoteheads = 2;
constexpr int32_t kPositionsBeatSlashes = 3;

// The middle-C step every clef counts as on a percussion staff.
constexpr int16_t kPositionsPercussionClefStep = -10;

constexpr uint32_t kPositionsCrossStaffNote = 0x10000000;

// The staff space (VVPU) of a line spacing held in 1/64 VVPU.
int32_t PositionsSpaceOf(int32_t spacing64)
{
    // Rounds half away from zero: 1567 gives 24, 1568 gives 25 and -1568 gives -25.
    return spacing64 >= 0 ? (spacing64 + 32) / 64 : (spacing64 - 32) / 64;
}

int16_t PositionsClefMiddleCStep(int16_t clef)
{
    const ClefDef* def = GetClefDef(clef);
    if (!def)
        def = GetClefDef(0);
    return def ? def->adjust : int16_t(0);
}

// Switches the percussion mode off for a conversion when asked, and back.
class PositionsPercussionModeOff {
public:
    // The mode counts as switched only when it was on and the caller asked, so the destructor
    // never turns on a mode that was off before.
    explicit PositionsPercussionModeOff(bool off) : switched(off && IsPercussionStaffMode())
    {
        if (switched)
            SetPercussionStaffMode(false);
    }
    ~PositionsPercussionModeOff()
    {
        if (switched)
            SetPercussionStaffMode(true);
    }
    PositionsPercussionModeOff(const PositionsPercussionModeOff&) = delete;
    PositionsPercussionModeOff& operator=(const PositionsPercussionModeOff&) = delete;

private:
    bool switched;
};

}  // namespace

bool PositionsTrackedSystemTop(int16_t system, int16_t measure, uint16_t listId, int32_t* top)
{
    IMTRACKER tracker;
    if (!FindNearestStaffTracker(system, measure, &tracker))
        return false;
    INSTUSED slot;
    // A staff without a slot counts as distance 0, so the top is then the tracked line itself.
    const int32_t distance = GetInstFromSlot(listId, tracker.slot, kAnySlotKind, &slot) != 0 ? slot.separ : 0;
    *top = tracker.topLineY - distance;
    return true;
}

int16_t CrossStaffTarget(int32_t entryNumber, int32_t elapsed, const ENOTE& note, int16_t measure, uint16_t listId,
                         int32_t* targetDistance, int32_t* targetClefOffset, int16_t* targetClefStep)
{
    int32_t distance = 0;
    int32_t offset = 0;
    int16_t clefStep = 0;
    int16_t target = 0;
    int16_t record[5] = {};
    INSTUSED slot;
    // record[1] is the target staff. Unless all three tests pass, the zeros set above are what the
    // outputs receive.
    if (LoadCrossStaffNote(entryNumber, GetNoteId(note), record) >= 0 && record[1] != 0 &&
        GetSlotFromInst(listId, record[1], kAnySlotKind, &slot) != 0) {
        target = record[1];
        distance = slot.separ;
        const int16_t clef = GetShownClefAt(uint16_t(target), uint16_t(measure), elapsed, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
        clefStep = PositionsClefMiddleCStep(clef);
        const StaffSpec targetSpec(target, measure, elapsed);
        offset = int32_t(clefStep) * (targetSpec.GetLineSpacing() / 2);
    }
    if (targetDistance)
        *targetDistance = distance;
    if (targetClefOffset)
        *targetClefOffset = offset;
    if (targetClefStep)
        *targetClefStep = clefStep;
    return target;
}

int32_t CrossStaffNoteY(const TENTRY& entry, const ENOTE& note, int32_t dy, int16_t* step, uint16_t listId,
                        int16_t system, int16_t staff, int16_t measure, int32_t referenceY, int32_t* positionClass)
{
    int32_t distance = 0;
    int32_t clefOffset = 0;
    int16_t clefStep = 0;
    const int16_t target =
        CrossStaffTarget(entry.entryNumber, entry.elapsed, note, measure, listId, &distance, &clefOffset, &clefStep);
    // *step comes in as the clef-free step from CalcLayout, so each path adds exactly one clef
    // step to it.
    if (target == 0) {
        const StaffSpec own(staff, measure, entry.elapsed);
        const int16_t c = PositionsClefMiddleCStep(entry.clef);
        if (step)
            *step = int16_t(*step + c);
        return referenceY + dy + int32_t(c) * (own.GetLineSpacing() / 2);
    }
    int32_t base = distance;
    int32_t systemTop = 0;
    if (PositionsTrackedSystemTop(system, measure, listId, &systemTop))
        base += systemTop;
    const StaffSystemSpec systemSpec(system);
    const int32_t own = systemSpec.GetStaffPercent(staff);
    const int32_t other = systemSpec.GetStaffPercent(target);
    // The distance is expressed in the scale of the note's own staff: 300 at 50 percent becomes
    // 600. A percentage of 0 skips the division.
    if (own != 100 && own != 0)
        base = RoundHalfAwayToInt32(double(base) * 100.0 / own);
    int32_t n = dy + clefOffset;
    if (step)
        *step = int16_t(*step + clefStep);
    // Classified before the scaling below, while n is still an offset in the target staff's
    // unscaled spacing.
    if (positionClass)
        *positionClass = StaffSpec(target, measure, entry.elapsed).ClassifyPosition(n);
    // The offset follows the size ratio of the two staves: 40 with own 50 and other 75 becomes 60.
    if (own != other && own != 0)
        n = RoundHalfAwayToInt32(double(n) * other / own);
    return base + n;
}

int32_t TENTRY::CalcLayout(uint16_t listId, int16_t system, int16_t staff, int16_t measure, int16_t index,
                           int32_t referenceY, const StaffSpec& staffSpec, const KeySpec* keySpec, int16_t* step,
                           int32_t* positionClass)
{
    if (step)
        *step = 0;
    const int32_t space = PositionsSpaceOf(staffSpace);
    const bool noteEntry = (flags & kEntryIsNote) != 0;
    if (!noteEntry && (flags & kEntryRestAtLayerPosition)) {
        const int16_t restStep = staffSpec.GetRestPosition(int32_t(uint16_t(notatedDuration)));
        const int32_t dy = restStep * space / 2;
        if (step)
            *step = restStep;
        if (positionClass)
            *positionClass = staffSpec.ClassifyPosition(dy);
        return referenceY + dy;
    }

    // A rest's position is held in its first slot.
    const int16_t count = noteEntry ? noteCount : std::max<int16_t>(noteCount, 1);
    // A negative index matches neither branch below, so this default note is the one that gets
    // placed.
    ENOTE note{0, kNoteInUse};
    if (index >= 0 && index < count && index < kMaxEntryNotes) {
        note = notes[index];
    } else if (index >= 0) {
        // An index past the last note is placed on the reference line, except in tablature, which
        // answers referenceY and leaves the step at 0.
        if (positionClass)
            *positionClass = staffSpec.ClassifyPosition(staffSpec.OffsetByRefLine(0));
        if (notationKind == kPositionsTablature)
            return referenceY;
        if (step)
            *step = staffSpec.record.refLineStep;
        return staffSpec.OffsetByRefLine(referenceY);
    }

    const bool tabNote = notationKind == kPositionsTablature && noteEntry;
    int16_t noteStep = 0;
    int32_t dy = 0;
    if (tabNote) {
        const int32_t string =
            (tabNotes && index >= 0 && index < GetTabNoteCapacity()) ? int32_t(tabNotes[index].string) : 1;
        // String 1 lies at offset 0 and each further string one space, or two steps, below it:
        // string 3 gives step -4 and, with a space of 24, dy -48.
        noteStep = int16_t((1 - string) * 2);
        dy = (1 - string) * space;
    } else {
        const KeySpec& key = keySpec ? *keySpec : GetEmptyKeySpec();
        const PitchContext context(&key, *this);
        const bool fixedRest = !noteEntry && !(flags & kEntryRestAtLayerPosition);
        const bool slashes = notationKind == kPositionsSlashNoteheads || notationKind == kPositionsBeatSlashes;
        int16_t displacement = 0;
        {
            // Fixed rests and slash notation are converted with the percussion mode off. The scope
            // ends right after the conversion, so the clef step below sees the mode as it was.
            const PositionsPercussionModeOff modeOff(fixedRest || slashes);
            displacement = ConvertNoteWithPitchContext(note, context, nullptr);
        }
        noteStep = int16_t(displacement + key.tonicStep + key.keyAttrs.stepOffset);
        dy = noteStep * space / 2;
    }

    // This has to come before the clef is added: the cross-staff branch adds the target staff's
    // clef instead of this one.
    if (DocStemBeamOptions.crossStaffNotation && (flags & kEntryHasCrossStaffNotes) &&
        (note.noteWord & kPositionsCrossStaffNote)) {
        if (step)
            *step = noteStep;
        return CrossStaffNoteY(*this, note, dy, step, listId, system, staff, measure, referenceY, positionClass);
    }

    int32_t cls = 0;
    if (!tabNote) {
        // On a percussion staff the entry's own clef is ignored. With a space of 24, a note step
        // of 3 and dy 36 become step -7 and dy -84.
        const int16_t c = IsPercussionStaffMode() ? kPositionsPercussionClefStep : PositionsClefMiddleCStep(clef);
        noteStep = int16_t(noteStep + c);
        dy += c * space / 2;
        cls = staffSpec.ClassifyPosition(dy);
    }
    if (step)
        *step = noteStep;
    if (positionClass)
        *positionClass = cls;
    return referenceY + dy;
}
