// TENTRY: one entry (a note, a chord or a rest) of an entry frame. Besides
// the stored fields it carries what the frame derives from its neighbours,
// the caches that layout and drawing fill in, a reference copy of its notes
// and up to four owned per-note buffers.
//
// Entries live in STVLIST<TENTRY> and move there as raw bytes: the buffers
// are held through plain owning pointers, which survive such a move, and no
// field points into the entry itself.
#pragma once

#include "velmar/util/stvlist_relocatable.h"

#include <cstdint>

#include "velmar/entry/enote.h"
#include "velmar/util/detail_record20.h"
#include "velmar/util/fontspec.h"

struct ENTRYREC;

// Bits of the second (16-bit) entry flag word.
enum : uint16_t {
    kEntryFlags2HasEntryMarks = 0x0020,  // the entry carries smart-shape entry marks
};

// Construction values.
constexpr uint16_t kEntryDefaultLayoutFlags = 0x001D;
constexpr int32_t kEntryDefaultStaffSpace = 1536;  // 24 VVPU in 1/64 VVPU
constexpr uint32_t kEntryDefaultStaffFlags = 0x101F;
// Entry of the default-font table that gives an entry's music font. Until
// the program keeps that table, construction leaves `font` zero.
constexpr int32_t kEntryDefaultFontEntry = 24;

constexpr int32_t kEntryExtentCount = 4;
constexpr int32_t kEntryLayoutAuxCount = 2;
constexpr int32_t kEntryStaffMetricCount = 6;

// One layout item per note, filled by entry measuring. The two alteration
// records are owned (default: size 100, the rest 0).
struct NoteLayoutItem {
    int16_t head[5] = {};
    DetailRecord20* alteration = nullptr;
    int16_t middle = 0;
    DetailRecord20* secondAlteration = nullptr;
    int16_t tail[8] = {};
    uint8_t flag = 0;

    // Zeros, with two fresh alteration records (none when the heap refuses).
    NoteLayoutItem();
    // New copies of both alteration records, each with its tenth word cleared.
    NoteLayoutItem(const NoteLayoutItem& other);
    // Unless to itself: the words, and the records copied into this item's
    // own ones (tenth word cleared).
    NoteLayoutItem& operator=(const NoteLayoutItem& other);
    ~NoteLayoutItem();

    // Zeros, with both alteration records back to their default.
    void Reset();
};

#pragma pack(push, 1)

// Where each note came from: twelve source note ids, then twelve source
// entry numbers.
struct NoteOrigins {
    int16_t noteIds[kMaxEntryNotes] = {};
    int32_t entryNumbers[kMaxEntryNotes] = {};
};
static_assert(sizeof(NoteOrigins) == 72);

// Tablature data of one note.
struct TabNoteItem {
    uint16_t string = 0;  // 1-based
    uint16_t fret = 0;
    uint8_t flag = 0;
    uint8_t slideEndMark = 0;   // set by layout preparation
    uint8_t slideEndMark2 = 0;  // set by layout preparation
};
static_assert(sizeof(TabNoteItem) == 7);

// The details of one note carried over from a split source.
struct CarriedNoteDetail {
    uint8_t hasPercussionCode = 0;
    int16_t percussionCode = 0;
    int16_t tabValue = int16_t(0x8000);  // 0x8000 = none
    DetailRecord20 alteration;           // alteration record, size 100 by default

    CarriedNoteDetail() { alteration.words[1] = kAlterationDefaultSize; }
};
static_assert(sizeof(CarriedNoteDetail) == 25);

#pragma pack(pop)

class TENTRY {
public:
    // Every field zero except the construction values above; bounds empty;
    // no buffers.
    TENTRY();
    // Every field; each buffer the source has is copied deeply into a new
    // block of max(note count, 1) items (twelve origins). A buffer that the
    // heap refuses is left out.
    TENTRY(const TENTRY& other);
    // Unless to itself: every plain field but layoutAux2; buffers follow the
    // source's (freed when it has none, reused when large enough).
    TENTRY& operator=(const TENTRY& other);
    // Frees the four buffers.
    ~TENTRY();

    // Sets (true) or clears (false) `bits` in the second flag word.
    void SetFlags(bool set, uint16_t bits);

    // Every cached and derived field back to its construction value (the
    // staff reference position kept, the buffers freed), the stored fields
    // taken and the notes copied into both arrays up to and including the
    // first slot without a note.
    void InitFromStored(const ENTRYREC& stored);
    // A new entry built the same way, the stored offset taken as the
    // horizontal position instead.
    static TENTRY InitFromStoredEntry(const ENTRYREC& stored);
    // Construction values, no notes, no buffers; layoutAux2 kept.
    void Reset();

    // Items a buffer was allocated with (0 for none).
    int32_t GetNoteLayoutCapacity() const;
    int32_t GetTabNoteCapacity() const;
    int32_t GetCarriedDetailCapacity() const;
    // Creates a buffer of max(note count, 1) default items unless one is held;
    // false when the heap refuses.
    bool EnsureNoteLayouts();
    bool EnsureNoteOrigins();
    bool EnsureTabNotes();
    bool EnsureCarriedDetails();
    // Frees all four buffers.
    void FreeBuffers();

    int32_t entryNumber = 0;
    int32_t splitSource = 0;
    int32_t elapsed = 0;         // VDU
    int32_t actualDuration = 0;  // VDU
    int16_t posOffset = 0;
    uint16_t layoutFlags = kEntryDefaultLayoutFlags;
    int16_t notatedDuration = 0;  // VDU
    int16_t xPos = 0;             // VVPU
    uint32_t flags = 0;
    uint16_t flags2 = 0;
    int16_t noteCount = 0;
    ENOTE refNotes[kMaxEntryNotes] = {};
    ENOTE notes[kMaxEntryNotes] = {};
    int32_t staffRefY = 0;  // 1/64 VVPU
    int32_t noteY[kMaxEntryNotes] = {};
    int16_t noteStep[kMaxEntryNotes] = {};
    int16_t clef = 0;
    int32_t extents[kEntryExtentCount] = {};
    int16_t layoutAux[kEntryLayoutAuxCount] = {};
    uint32_t noteLayoutBits = 0;
    int32_t layoutState = 0;
    int32_t staffValue = 0;
    uint8_t staffFlagA = 0;
    uint8_t staffFlagB = 0;
    FONTSPEC font = {};
    int16_t layoutAux2 = 0;
    int32_t refLineOffset = 0;
    int16_t clefBaseStep = 0;
    NoteLayoutItem* noteLayouts = nullptr;
    NoteOrigins* noteOrigins = nullptr;
    TabNoteItem* tabNotes = nullptr;
    CarriedNoteDetail* carriedDetails = nullptr;
    int32_t bounds[4] = {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};  // left, top, right, bottom; empty
    int32_t staffSpace = kEntryDefaultStaffSpace;
    int32_t staffMetrics[kEntryStaffMetricCount] = {};
    int32_t topLineY = 0;
    int32_t bottomLineY = 0;
    uint32_t staffFlags = kEntryDefaultStaffFlags;
    uint16_t enharmonicBits = 0;
    uint16_t enharmonicMemo = 0;
    uint8_t rawPitch = 0;
    uint8_t rawPitchMemo = 0;

private:
    void CopyPlainFields(const TENTRY& other);
    // The stored fields and notes of a stored entry.
    void TakeStored(const ENTRYREC& stored);
    // Items each per-note buffer needs for the current note count.
    int32_t BufferItemsFor() const;
};
// Moved as raw bytes by STVLIST: what it owns lies on the heap and nothing
// points back into it.
STV_LIST_RELOCATABLE(TENTRY);
