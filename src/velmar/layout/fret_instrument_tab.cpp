// The string and fret of each note of a tablature entry.
#include <cstdlib>

#include "velmar/layout/fret_instrument.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/note_keys.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/tablature_alter.h"

namespace {

// The largest int16_t value, so a real fret or open pitch compares lower and replaces it in the
// searches for a minimum.
constexpr int16_t kTabNoFret = 0x7FFF;

// The choice for one note slot.
struct TabNoteSlot {
    int16_t string = 0;  // 0: none
    uint8_t assigned = 0;
    int16_t fret = kTabNoFret;
    uint8_t exact = 1;
};

// The frets used so far: the hand's reach is measured against them.
struct TabFretRange {
    int16_t lowest = kTabNoFret;
    int16_t highest = 0;

    // A negative fret changes neither bound, and a fret past the end of the neck cannot become the
    // highest.
    void Take(int16_t fret, int32_t noOfFrets)
    {
        if (fret >= 0 && fret < lowest)
            lowest = fret;
        if (fret > highest && fret <= noOfFrets)
            highest = fret;
    }
    // The distance from `fret` to the farther of the two bounds. With frets 2 to 5 in use, fret 7
    // gives distances 5 and 2, so the stretch is 5. Before any fret is taken both distances are 0,
    // so the first note is free to go anywhere.
    int32_t Stretch(int16_t fret) const
    {
        const int32_t d1 = lowest != kTabNoFret ? std::abs(fret - lowest) : 0;
        const int32_t d2 = highest != 0 ? std::abs(fret - highest) : 0;
        return d1 > d2 ? d1 : d2;
    }
};

}  // namespace

// Works in three passes over the note slots: strings the user chose are taken from the stored
// alterations, the remaining notes get a string by search, and the results go to the alterations
// and the entry's tabNotes. The passes share `used` and `range`, so earlier choices limit later
// ones. It returns false only for an unusable string count; a note that cannot be played still
// gets a string and is flagged.
bool FretInstrument::AssignStringsAndFrets(TENTRY& entry, const KeySpec* keySpec, uint16_t lowestFret, bool reassign,
                                           uint16_t capoFret)
{
    const int32_t strings = rec.noOfStrings;
    // Only a damaged record has no strings or more than the used-string
    // flags cover.
    if (strings < 1 || strings > kMaxFretStrings)
        return false;
    const bool chromatic = IsChromatic();
    // The capo raises each open string by this many semitones. On a chromatic instrument a fret is
    // a semitone; otherwise the capo's fret must be converted first.
    const int32_t capoOffset = chromatic ? int32_t(capoFret) : FretToSemitones(capoFret);
    const int32_t lowFret = lowestFret;
    const int32_t noOfFrets = rec.noOfFrets;
    // A rest's slot only says where the rest sits: it sounds on no string.
    const int32_t count = (entry.flags & kEntryIsNote) ? (entry.noteCount < kMaxEntryNotes ? entry.noteCount
                                                                                            : kMaxEntryNotes)
                                                       : 0;
    const PitchContext context(keySpec, entry);
    int32_t keys[kMaxEntryNotes] = {};
    for (int32_t i = 0; i < count; ++i)
        keys[i] = NoteToMidiKey(keySpec, entry.notes[i], context);

    TabNoteSlot slots[kMaxEntryNotes];
    bool used[kMaxFretStrings + 1] = {};
    TabFretRange range;
    // Frets are counted from the capo. On a chromatic instrument with an open string at 64 and the
    // capo at 2, key 69 gives 69 - 66 = fret 3; a key below 66 gives a negative fret.
    auto fretOn = [&](int32_t string, int32_t key, bool* exact) {
        const int32_t open = GetStringPitch(string) + capoOffset;
        if (chromatic) {
            *exact = true;
            return int16_t(key - open);
        }
        return SemitonesToFret(key - open, exact);
    };

    // Strings already chosen by the user.
    if (reassign) {
        if (entry.entryNumber > 0)
            DeleteAllTabAlters(entry.entryNumber);
    } else if ((entry.flags & kEntryHasNoteDetails) && entry.entryNumber > 0 && EntryHasTabAlters(entry.entryNumber)) {
        for (int32_t i = 0; i < count; ++i) {
            TABALTER alter;
            // Alterations are matched by note id, not by slot. A note without one, or whose string
            // this instrument lacks, stays unassigned and goes to the search below.
            if (alter.Find(entry.entryNumber, GetNoteId(entry.notes[i])) < 0)
                continue;
            if (alter.string < 1 || alter.string > strings)
                continue;
            bool exact = true;
            TabNoteSlot& slot = slots[i];
            slot.fret = fretOn(alter.string, keys[i], &exact);
            slot.string = alter.string;
            slot.exact = exact ? 1 : 0;
            slot.assigned = 1;
            used[alter.string] = true;
            range.Take(slot.fret, noOfFrets);
        }
    }

    // The other notes, the last slot (the highest note) first.
    for (int32_t i = count - 1; i >= 0; --i) {
        TabNoteSlot& slot = slots[i];
        if (slot.assigned)
            continue;
        // One loop over the strings gathers the preferred choice in `slot` and three fallbacks
        // beside it: a playable fret out of easy reach, the string with the lowest open pitch, and
        // the lowest inexact fret.
        int32_t farDistance = kTabNoFret;
        int16_t farString = 0, farFret = 0;
        int32_t lowestOpen = kTabNoFret;
        int16_t lowString = 0, lowStringFret = 0;
        bool lowExact = true;
        int16_t inexactString = 0, inexactFret = 0;
        for (int16_t s = 1; s <= strings; ++s) {
            bool exact = true;
            const int32_t open = GetStringPitch(s) + capoOffset;
            const int16_t fret = fretOn(s, keys[i], &exact);
            // Noted before the tests below, so this fallback exists even when the string is
            // already used or the fret lies under the lowest allowed one.
            if (open < lowestOpen) {
                lowestOpen = open;
                lowString = s;
                lowStringFret = fret;
                lowExact = exact;
            }
            if (!exact) {
                if (fret >= lowFret && (inexactString == 0 || fret < inexactFret)) {
                    inexactString = s;
                    inexactFret = fret;
                }
                continue;
            }
            // slot.fret starts at kTabNoFret and then holds the best near fret, so a later string
            // wins only with a lower fret. The neck's length is not tested here; a fret beyond it
            // is flagged in the results.
            if (used[s] || fret < lowFret || fret >= slot.fret)
                continue;
            const int32_t stretch = range.Stretch(fret);
            // A stretch of up to 2 counts as within reach. With frets 5 to 7 in use, fret 6 has
            // stretch 1 and is taken, while fret 8 has stretch 3 and is kept only as a far choice.
            if (stretch < 3) {
                slot.string = s;
                slot.fret = fret;
            } else if (stretch < farDistance) {
                farDistance = stretch;
                farString = s;
                farFret = fret;
            }
        }
        // No free string was within reach. The order is the far string with the smallest stretch,
        // then the lowest open string if its fret is exact, then the lowest inexact fret. The last
        // two may land on a string that is already used.
        if (slot.string == 0) {
            if (farString != 0) {
                slot.string = farString;
                slot.fret = farFret;
            } else if (chromatic || lowExact) {
                slot.string = lowString;
                slot.fret = lowStringFret;
            } else {
                slot.string = inexactString != 0 ? inexactString : lowString;
                slot.fret = inexactString != 0 ? inexactFret : lowStringFret;
                slot.exact = 0;
            }
        }
        used[slot.string] = true;
        range.Take(slot.fret, noOfFrets);
    }

    // The results.
    for (int32_t i = 0; i < count; ++i) {
        const TabNoteSlot& slot = slots[i];
        if (reassign && entry.entryNumber > 0) {
            TABALTER alter;
            alter.noteId = GetNoteId(entry.notes[i]);
            // Only the string is stored. A later call without `reassign` works the fret out again
            // from the note's pitch and the capo.
            alter.string = slot.string;
            alter.Save(entry.entryNumber);
            // Without this flag the first pass of a later call would not look for the alterations
            // just saved.
            entry.flags |= kEntryHasNoteDetails;
        }
        if (entry.tabNotes && i < entry.GetTabNoteCapacity()) {
            TabNoteItem& item = entry.tabNotes[i];
            item.string = uint16_t(slot.string);
            item.fret = uint16_t(slot.fret);
            // A negative fret wraps in the unsigned field, -2 becoming 65534, so the flag is what
            // marks it as unplayable.
            item.flag = (slot.fret < 0 || slot.fret > noOfFrets || !slot.exact) ? 1 : 0;
        }
    }
    return true;
}
