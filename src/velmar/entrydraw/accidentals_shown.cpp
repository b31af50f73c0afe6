// The three note decisions a frame makes before it is laid out: which notes
// show an accidental, the order of each chord's notes and which noteheads of
// a chord form seconds.
#include "velmar/entrydraw/accidentals_shown.h"

#include <algorithm>

#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"

namespace {

// The alterations in force in one call: one slot per displacement that
// carries an alteration, at most this many at once.
constexpr int32_t kShownAccidentalSlots = 128;

// A slot in use never holds alteration 0, because a return to 0 frees the slot instead. The shown
// field records whether the accidental was really flagged, which a tie end or a frozen note can
// prevent.
struct ShownAccidentalSlot {
    uint8_t inUse = 0;
    int16_t displacement = 0;
    int16_t alteration = 0;
    uint8_t shown = 0;
};

// A displacement occupies at most one slot, since a match is rewritten in place. Slots at or past
// live are not scanned. Example at one displacement: alteration 1 shows, a second 1 does not, a
// following 0 shows and frees the slot, and a later 1 shows again.
class ShownAccidentalTable {
public:
    // One note of a note entry, in slot order.
    void Visit(ENOTE& note, const PitchContext& context, bool keepShownNaturals)
    {
        // A copy, written back: the word lies unaligned in the packed note.
        uint32_t word = note.noteWord;
        const bool wasShown = (word & kNoteShowAccidental) != 0;
        const bool frozen = (word & kNoteAccidentalFrozen) != 0;
        const bool tieEnd = (word & kNoteTieEnd) != 0;
        // A frozen note keeps the flag it came with. For the others the flag is cleared and
        // decided afresh below.
        if (!frozen)
            word &= ~kNoteShowAccidental;
        const auto show = [&] {
            if (!frozen && !tieEnd)
                word |= kNoteShowAccidental;
        };
        // This reads the flag back after show(), which may have done nothing, so the slot stores
        // what is really displayed.
        const auto shownNow = [&] { return uint8_t((word & kNoteShowAccidental) ? 1 : 0); };

        note.noteWord = word;
        int16_t alteration = 0;
        const int16_t displacement = ConvertNoteWithPitchContext(note, context, &alteration);
        int32_t lastInUse = -1;
        int32_t firstFree = -1;
        bool matched = false;
        for (int32_t s = 0; s < live; ++s) {
            ShownAccidentalSlot& slot = slots[s];
            if (!slot.inUse) {
                if (firstFree < 0)
                    firstFree = s;
                continue;
            }
            lastInUse = s;
            if (slot.displacement != displacement)
                continue;
            if (alteration != slot.alteration) {
                show();
                // The new alteration replaces the old one, so the next note here is compared with
                // the latest state.
                if (alteration != 0)
                    slot = ShownAccidentalSlot{1, displacement, alteration, shownNow()};
                else
                    slot.inUse = 0;
            } else if (alteration != 0 && !slot.shown) {
                // The alteration was taken over by a note that could not show it, such as a tie
                // end. The first later note that may show it does so, and the slot then stops
                // asking.
                show();
                slot.shown = shownNow();
            }
            matched = true;
            break;
        }
        if (!matched) {
            // Freed slots at the tail drop out of the scan. This relies on the loop having run to
            // its end, which holds only without a match.
            live = lastInUse + 1;
            if (alteration != 0) {
                const int32_t at = firstFree >= 0 ? firstFree : (live < kShownAccidentalSlots ? live : -1);
                // A note that finds no slot left shows no accidental.
                if (at >= 0) {
                    show();
                    slots[at] = ShownAccidentalSlot{1, displacement, alteration, shownNow()};
                    // A reused free slot may lie past the live count just shortened, so the count
                    // must grow to cover it.
                    live = std::max(live, at + 1);
                }
            } else if (keepShownNaturals && wasShown) {
                word |= kNoteShowAccidental;
            }
        }
        // This request comes after the table and does not change the slot, so a repeated note can
        // show its accidental again.
        if ((word & kNoteNeedsAccidental) && !frozen && !tieEnd)
            word |= kNoteShowAccidental;
        note.noteWord = word;
    }

private:
    ShownAccidentalSlot slots[kShownAccidentalSlots];
    int32_t live = 0;
};

int16_t ShownSecondsDisplacement(const ENOTE& note, const PitchContext& context)
{
    return ConvertNoteWithPitchContext(note, context, nullptr);
}

}  // namespace

// One table serves the whole frame, so an alteration carries from entry to entry and nothing
// resets it on the way. The first entry without the valid flag ends the walk, while entries that
// are not notes are passed over.
void LTGRAF::CalcAccidentals(uint16_t staff, uint16_t measure, bool keepShownNaturals, const KeySpec* keySpec,
                             bool entryContexts)
{
    KeySpec inEffect;
    if (!keySpec) {
        inEffect.LoadForStaffMeas(int16_t(staff), int16_t(measure));
        keySpec = &inEffect;
    }
    // Each call starts from the key signature.
    ShownAccidentalTable table;
    const PitchContext plain;
    for (int32_t i = 0; i < GetEntryCount(); ++i) {
        TENTRY& entry = entries.GetItems()[i];
        if (!(entry.flags & kEntryValid))
            break;
        if (!(entry.flags & kEntryIsNote))
            continue;
        const PitchContext context = entryContexts ? PitchContext(keySpec, entry) : plain;
        for (int16_t n = 0; n < entry.noteCount && n < kMaxEntryNotes; ++n)
            table.Visit(entry.notes[n], context, keepShownNaturals);
    }
}

// With no key given, the empty key is used. The pointer handed on is never null, so the zero staff
// and measure are not used for a lookup.
void LTGRAF::CalcAccidentals(const KeySpec* keySpec)
{
    CalcAccidentals(0, 0, true, keySpec ? keySpec : &GetEmptyKeySpec(), true);
}

void LTGRAF::SortAllNotesForKey(const KeySpec* keySpec)
{
    for (int32_t i = 0; i < GetEntryCount(); ++i)
        entries.GetItems()[i].SortNotesForKey(keySpec, true);
}

void TENTRY::SortNotesForKey(const KeySpec* keySpec, bool entryContext)
{
    const PitchContext context = entryContext ? PitchContext(keySpec, *this) : PitchContext();
    // Sorting must come before FlipChordSeconds, which compares neighbouring notes and expects the
    // lowest first.
    SortNotes(context);
    AssignNoteIds(false, keySpec);
    FlipChordSeconds(notes, std::clamp<int32_t>(noteCount, 0, kMaxEntryNotes), context);
}

void FlipChordSeconds(ENOTE* notes, int32_t count, const PitchContext& context)
{
    if (!notes)
        return;
    constexpr uint32_t kBothFlips = kNoteSecondFlipLeft | kNoteSecondFlipRight;
    for (int32_t k = 0; k < count; ++k)
        notes[k].noteWord &= ~kBothFlips;
    int32_t i = 0;
    while (i < count - 1) {
        int16_t top = ShownSecondsDisplacement(notes[i], context);
        int32_t joined = 0;
        int32_t l = i + 1;
        for (; l <= count - 1; ++l) {
            const int16_t next = ShownSecondsDisplacement(notes[l], context);
            if (next != top && next != top + 1)
                break;
            top = next;
            ++joined;
        }
        // Here joined is one less than the number of notes in the run, so an odd value means an
        // even run. Displacements 0, 1, 2 give joined 2, and just the middle note gets both flags.
        if (joined % 2 == 1) {
            // An even number of notes: pairs from the bottom.
            for (int32_t p = i; p + 1 <= i + joined; p += 2) {
                notes[p].noteWord |= kNoteSecondFlipLeft;
                notes[p + 1].noteWord |= kNoteSecondFlipRight;
            }
        } else if (joined != 0) {
            for (int32_t p = i + 1; p < i + joined; p += 2)
                notes[p].noteWord |= kBothFlips;
        }
        // The next run starts at the note that broke this one. If the run reached the last note,
        // the index lands there and ends the loop.
        i = l <= count - 1 ? l : count - 1;
    }
}
