// Pasting one layer of one staff measure out of a clip, and the details that
// follow each clip entry in the stream. Every operation starts at the clip's
// current packet and leaves the cursor on the first packet it did not take.
#pragma once

#include <cstdint>
#include "velmar/records/entry_flags.h"


class GFHOLD;
class LIBFILE;
class LTGRAF;
class TENTRY;
class TGRAF;
struct ItemSelectionFlags;

// The flag bits a clip entry lends to the destination entry it is laid onto
// in merge mode: every bit that says the entry carries details of a kind.
// The per-note record a paste keeps only while it runs: a note's three
// trailing words from the clip (where it came from, as the notation-style
// changes read it), keyed by the note id.
constexpr uint16_t kPasteNoteWordsTag = 1002;
// A lyric text longer than this is refused.
constexpr int32_t kClipLyricTextLimit = 16382;
constexpr int32_t kClipLyricTooLongMessageId = 7107;

// What the detail walk of one clip entry works with.
struct ClipEntryDetailWalk {
    LIBFILE* file = nullptr;
    const ItemSelectionFlags* options = nullptr;
    uint16_t destinationList = 0;
    int16_t clipStaff = 0;
    int16_t destinationStaff = 0;
    int16_t destinationMeasure = 0;
    bool entriesMode = false;
    bool skip = false;          // consume without storing
    int32_t clipEntry = 0;      // the clip entry's number in the copying document
    int32_t clipEntry2 = 0;     // a second number the same details may carry; 0 none
    TENTRY* target = nullptr;   // the destination entry the details land on
    LTGRAF* frame = nullptr;    // the frame that holds the target, saved after the walk
    uint32_t clipFlags = 0;     // the clip entry's flag words
    uint16_t clipFlags2 = 0;
    uint32_t savedFlags = 0;    // the target's flag words before the clip's bits were added
    uint16_t savedFlags2 = 0;
    bool* cancelled = nullptr;
};

// Rebuilds one layer of (destination staff, measure) from the clip's entry
// packets: entries mode (the entries flag or `noSave`) replaces the layer by
// the clip's entries, merge mode lays the clip entries' details onto the
// destination entries at the same positions. With `noSave` the packets are
// consumed and the definitions they carry imported, but no frame, entry or
// holder is stored. 0, or the failed read's error. A caller that pastes
// frame after frame may lend the frame the clip's entries are built in
// (`reused`, as new when lent): it is renewed on the way out, where a frame
// of the call's own would have been destroyed, and keeps its block.
int32_t PasteClipFrame(LIBFILE& file, uint16_t destinationList, int16_t clipStaff, int16_t destinationStaff,
                       int16_t destinationMeasure, int16_t layer, const GFHOLD& clipHolder, bool keepClef,
                       bool noSave, bool* cancelled, const ItemSelectionFlags& options, TGRAF* reused = nullptr);

// The detail walk for one clip entry; false only when the user cancelled.
bool PasteClipEntryDetails(ClipEntryDetailWalk& walk);

// Takes one detail packet of `tag` for the walk's clip entry and stores it
// on the target when selected; true when one was taken (call again).
// `noteAlterStored` is set once a note alteration was stored.
bool PasteClipEntryDetailRecord(ClipEntryDetailWalk& walk, uint16_t tag, bool* noteAlterStored);

// A percussion note code for the clip entry, stored whatever the options
// say unless skipping; true when one was taken.
bool PasteClipPercNoteCode(ClipEntryDetailWalk& walk);

// The lyric text of an assignment of `tag` (1106 chorus, 1107 section,
// otherwise verse) when it is the current packet: stored under its number
// when `keep` holds, a too long one refused with a message. The text's
// number, 0 when no lyric packet was there; `success` false when refused.
uint16_t PasteClipLyricText(LIBFILE& file, uint16_t tag, bool keep, bool* success);
