// The two alteration records of one note: NOTEALTER (entry detail 1058: the
// notehead's size, offsets, replacement character, custom font and the
// enharmonic spelling it is shown with) and ACCIALTER (entry detail 1007: the
// same for the note's accidental). One record spans two incidences (20
// bytes); record N of an entry lies at incidents 2N and 2N+1 and names its
// note by id in word 0, never by slot, so it follows the note when the chord
// is sorted again.
//
// Linked parts share a NOTEALTER except for the enharmonic bit, which a part
// may keep for itself (its unlink mask then carries 0x0004 in word 4); an
// ACCIALTER is the same in score and parts.
//
// A record that cannot be loaded reads as the defaults for its note (size
// 100, everything else 0); finding never fails, it answers -1 with those
// defaults. Every store goes through the current document's undo list.
#pragma once

#include <cstdint>
#include <cstring>

#include "velmar/db/database_class_mgr.h"
#include "velmar/records/typed_record.h"
#include "velmar/db/detail_record20.h"

constexpr uint16_t kAccidentalAlterationTag = 1007;

// Bits of the flag word (word 4).
enum : uint16_t {
    kNoteAlterCustomFont = 0x0001,    // draw with the font in words 5-7
    kNoteAlterVerticalPos = 0x0002,   // add vertPos to the notehead's y
    kNoteAlterEnharmonic = 0x0004,    // show the note respelled enharmonically
};

struct NoteAlterPayload : TypedDetailRecord<NoteAlterPayload, kNoteAlterationTag, 2> {
    uint16_t noteID = 0;
    int16_t resizePercent = kAlterationDefaultSize;  // 0 reads as 100
    int16_t horizPos = 0;                            // VVPU
    uint16_t fontChar = 0;                           // 0 = the computed notehead
    uint16_t flag = 0;
    int16_t fontID = 0;
    int16_t fontSize = 0;
    uint16_t efx = 0;
    int16_t vertPos = 0;  // VVPU, with kNoteAlterVerticalPos
    int16_t reserved = 0;

    // A part may keep only the enharmonic bit of the flag word for itself.
    static const UnlinkGroups* GetUnlinkGroups();
};
static_assert(sizeof(NoteAlterPayload) == 20);

struct AcciAlterPayload : TypedDetailRecord<AcciAlterPayload, kAccidentalAlterationTag, 2> {
    uint16_t noteID = 0;
    int16_t resizePercent = kAlterationDefaultSize;  // 0 reads as 100
    int16_t vertPos = 0;                             // VVPU
    int16_t horizPos = 0;                            // VVPU
    uint16_t fontChar = 0;                           // 0 = the computed accidental
    int16_t fontID = 0;
    int16_t fontSize = 0;
    uint16_t efx = 0;
    uint16_t flag = 0;  // 0x0001: draw with the font in words 5-7
    int16_t reserved = 0;
};
static_assert(sizeof(AcciAlterPayload) == 20);

// What both records do alike, over the payload of either.
template <typename Payload>
class NoteAlterationRecord : public Payload {
public:
    // Loads records 0, 1, ... until one names the note: its index, with the
    // record loaded; -1 with the defaults for the note when none does.
    int16_t FindForNote(int32_t entryNumber, uint16_t noteId)
    {
        for (int16_t index = 0; LoadIndex(entryNumber, index); ++index) {
            if (this->noteID == noteId)
                return index;
        }
        SetDefaultForNote(noteId);
        return -1;
    }
    // Record `index` of the entry; false (defaults, note id 0) when absent.
    bool LoadIndex(int32_t entryNumber, int16_t index)
    {
        if (entryNumber != 0 && index >= 0 && this->LoadForEntry(entryNumber, index))
            return true;
        SetDefaultForNote(0);
        return false;
    }
    // Size 100 and words 2 to 8 zero; word 0 and the reserved word are not
    // looked at.
    bool IsDefault() const
    {
        DetailRecord20 words;
        CopyTo(&words);
        for (int32_t w = 2; w < kRecord20Words - 1; ++w) {
            if (words.words[w] != 0)
                return false;
        }
        return words.words[1] == kAlterationDefaultSize;
    }
    void SetDefaultForNote(uint16_t noteId)
    {
        this->Clear();
        this->noteID = noteId;
        this->resizePercent = kAlterationDefaultSize;
    }
    // Deletes the note's record; false when it has none.
    static bool DeleteForNote(int32_t entryNumber, uint16_t noteId)
    {
        NoteAlterationRecord record;
        const int16_t index = record.FindForNote(entryNumber, noteId);
        return index >= 0 && DeleteIndex(entryNumber, index);
    }
    // Deletes record `index`; the later ones move down one index.
    static bool DeleteIndex(int32_t entryNumber, int16_t index)
    {
        return index >= 0 && Payload::DeleteForEntry(entryNumber, index);
    }
    // The twenty bytes as the generic alteration record that entry layout
    // and carried note details hold.
    void CopyTo(DetailRecord20* out) const
    {
        if (out)
            std::memcpy(out->words, static_cast<const void*>(static_cast<const Payload*>(this)), sizeof(Payload));
    }
    void CopyFrom(const DetailRecord20& in)
    {
        std::memcpy(static_cast<void*>(static_cast<Payload*>(this)), in.words, sizeof(Payload));
    }
};

class NOTEALTER : public NoteAlterationRecord<NoteAlterPayload> {
public:
    // The defaults for note id 0.
    NOTEALTER() = default;
    // The defaults for the note id.
    explicit NOTEALTER(uint16_t noteId) { SetDefaultForNote(noteId); }
    // The note's stored record as the current part sees it, or its defaults.
    NOTEALTER(int32_t entryNumber, uint16_t noteId) { FindForNote(entryNumber, noteId); }

    // Stores the record over its note's one, or as a new one; the index used,
    // -1 when nothing was stored. With `scoreAndParts` a save in the score
    // reaches the parts and a part's save leaves its links alone; without it
    // a part keeps its own enharmonic choice.
    int16_t SaveForNote(int32_t entryNumber, bool scoreAndParts);
    int16_t SaveForNoteId(int32_t entryNumber, uint16_t noteId, bool scoreAndParts);
    // Stores at the index (negative: a new record); the index used, -1 when
    // nothing was stored. A new record made in a part starts in the score
    // with the defaults, so the score keeps a plain notehead.
    int16_t SaveAtIndex(int32_t entryNumber, int16_t index, bool scoreAndParts);
    // The record holds only defaults, and so does the note's record in every
    // other part and the score (each made current in turn; the current part
    // is restored). In the score the record is saved first.
    bool IsDefaultEverywhere(int32_t entryNumber, uint16_t noteId);

    // How the current part's copy of record `index` stands to the score's in
    // the enharmonic bit, the one field a part may keep: 1 differs, 2 equal,
    // 3 the part has no data of its own.
    static int32_t DiffersFromScore(int32_t entryNumber, int16_t index);
    // Hands the parts' masked save record `index` with the enharmonic unlink
    // record (all zero with flag 1) under the linked-fields mask.
    static void PropagateToParts(int16_t flag, int32_t entryNumber, int16_t index);
};

class ACCIALTER : public NoteAlterationRecord<AcciAlterPayload> {
public:
    ACCIALTER() = default;
    explicit ACCIALTER(uint16_t noteId) { SetDefaultForNote(noteId); }
    ACCIALTER(int32_t entryNumber, uint16_t noteId) { FindForNote(entryNumber, noteId); }

    // Stores over the note's record, or as a new one at the end; the index
    // used, -1 when nothing was stored. A default record is stored too.
    int16_t SaveForNote(int32_t entryNumber);
    int16_t SaveForNoteId(int32_t entryNumber, uint16_t noteId);
    // Stores over record `index`, or appends for a negative index (bit 15);
    // the index used, -1 when nothing was stored.
    int16_t SaveAtIndex(int32_t entryNumber, int16_t index);
};

// Incident 0 of the entry's note (accidental) alterations exists.
bool EntryHasNoteAlters(int32_t entryNumber);
bool EntryHasAcciAlters(int32_t entryNumber);
bool NoteHasNoteAlter(int32_t entryNumber, uint16_t noteId);
bool NoteHasAcciAlter(int32_t entryNumber, uint16_t noteId);
// Deletes every note (accidental) alteration of the entry.
bool DeleteEntryNoteAlters(int32_t entryNumber);
bool DeleteEntryAcciAlters(int32_t entryNumber);
// Increments the index; false and -1 once record `index` does not exist.
bool NextNoteAlterIndex(int32_t entryNumber, int16_t* index);
bool NextAcciAlterIndex(int32_t entryNumber, int16_t* index);
// The current part's next record after (entry, index) over every entry (an
// index of -1: from the entry's start); its entry number and index. False at
// the end.
bool NextNoteAlterKey(int32_t* entryNumber, int16_t* index);
bool NextAccidentalAlteration(int32_t* entryNumber, int16_t* index);
// Every record of one entry copied, replaced, moved or moved replacing onto
// another entry.
bool CopyNoteAlters(int32_t fromEntry, int32_t toEntry);
bool ReplaceNoteAlters(int32_t fromEntry, int32_t toEntry);
bool MoveNoteAlters(int32_t fromEntry, int32_t toEntry);
bool MoveNoteAltersReplacing(int32_t fromEntry, int32_t toEntry);
bool CopyAcciAlters(int32_t fromEntry, int32_t toEntry);
bool ReplaceAcciAlters(int32_t fromEntry, int32_t toEntry);
bool MoveAcciAlters(int32_t fromEntry, int32_t toEntry);
bool MoveAcciAltersReplacing(int32_t fromEntry, int32_t toEntry);
