/*
 * Builds, copies, resets and destroys entries together with the heap memory they own. A per-note
 * buffer pointer addresses the first item, just behind a hidden head with the item count, so
 * buffers must be made by NewBuffer and freed by DeleteBuffer. Plain fields travel through
 * CopyPlainFields, while buffers are cloned, assigned or grown separately, sized by the note
 * count. A refused allocation gives a null pointer instead of an exception, so a buffer has to be
 * tested before use.
 */
#include "velmar/entry/tentry.h"

#include "velmar/records/entryrec.h"
#include "velmar/entry/note_alter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>

namespace {

// A per-note buffer is one block: this head, then the items. The head keeps
// the number of items the block was made for, which assignment needs to
// decide whether the block can be reused.
struct alignas(std::max_align_t) BufferHead {
    // The struct's alignment pads the head, so the items right behind it start suitably aligned.
    // Where the strictest ordinary alignment is 16, the head takes 16 bytes although the count
    // needs only 4.
    int32_t count;
};

// Valid only for a non-null pointer that came from NewBuffer; for other memory the step back would
// land on something that is not a head.
template <typename Item>
BufferHead* HeadOf(Item* items)
{
    return reinterpret_cast<BufferHead*>(items) - 1;
}

// Null counts as 0 items, which lets the copy, assign and capacity code treat a buffer that is not
// held as an empty one.
template <typename Item>
int32_t BufferCount(const Item* items)
{
    return items ? (reinterpret_cast<const BufferHead*>(items) - 1)->count : 0;
}

// n default items (n >= 1), or null when the heap refuses.
template <typename Item>
Item* NewBuffer(int32_t n)
{
    void* block = ::operator new(sizeof(BufferHead) + size_t(n) * sizeof(Item), std::nothrow);
    if (!block)
        return nullptr;
    BufferHead* head = new (block) BufferHead{n};
    Item* items = reinterpret_cast<Item*>(head + 1);
    // All n items must be constructed, because DeleteBuffer later destroys as many as the head
    // says. For NOTELAYOUT each construction also allocates two alteration records.
    for (int32_t i = 0; i < n; ++i)
        new (items + i) Item;
    return items;
}

// Takes the pointer by reference and leaves it null, so a second call does nothing.
template <typename Item>
void DeleteBuffer(Item*& items)
{
    if (!items)
        return;
    // The head's count is used rather than the entry's note count, which may have changed since
    // the block was made. Destroying too few layout items would leak their alteration records.
    const int32_t n = BufferCount(items);
    for (int32_t i = 0; i < n; ++i)
        items[i].~Item();
    ::operator delete(HeadOf(items));
    items = nullptr;
}

// The first `needed` items of the source into the target, as far as the
// source's block reaches; items past it keep their default.
template <typename Item>
void CopyItems(Item* target, const Item* source, int32_t needed)
{
    // With 5 needed and a source block of 3, only 3 are copied; reading further would run past the
    // source's block.
    const int32_t n = std::min(needed, BufferCount(source));
    for (int32_t i = 0; i < n; ++i)
        target[i] = source[i];
}

// Copy construction of one buffer: a new block of `needed` items.
template <typename Item>
Item* CloneBuffer(const Item* source, int32_t needed)
{
    if (!source)
        return nullptr;
    // The copy is sized by what is needed, not by the source's block: a block of 12 held for a
    // three-note entry is cloned as a block of 3.
    Item* copy = NewBuffer<Item>(needed);
    if (copy)
        CopyItems(copy, source, needed);
    return copy;
}

// Assignment of one buffer: follows the source, reusing the target's block
// when it holds enough items.
template <typename Item>
void AssignBuffer(Item*& target, const Item* source, int32_t needed)
{
    if (!source) {
        DeleteBuffer(target);
        return;
    }
    // The old block goes before the new one is requested, so a refusal leaves the target null and
    // its old items lost. A larger block is reused and keeps its count: 8 items stay 8 when 3 are
    // needed.
    if (BufferCount(target) < needed) {
        DeleteBuffer(target);
        target = NewBuffer<Item>(needed);
        if (!target)
            return;
    }
    CopyItems(target, source, needed);
}

// A fresh record of the kind with its defaults; null when the heap refuses.
template <typename Record>
Record* NewAlterationRecord()
{
    return new (std::nothrow) Record();
}

// A copy of the record with its tenth word cleared; null for null.
template <typename Record>
Record* CloneAlterationRecord(const Record* source)
{
    if (!source)
        return nullptr;
    auto* record = new (std::nothrow) Record(*source);
    if (record)
        record->reserved = 0;
    return record;
}

// Source and target never end up sharing a record, since each owner deletes its own. An existing
// target record is overwritten in place; a target left null by an earlier refusal gets a new copy.
template <typename Record>
void AssignAlterationRecord(Record*& target, const Record* source)
{
    if (!source) {
        delete target;
        target = nullptr;
    } else if (target != source) {
        if (!target) {
            target = CloneAlterationRecord(source);
            return;
        }
        *target = *source;
        target->reserved = 0;
    }
}

}  // namespace

// ---- NOTELAYOUT -------------------------------------------------------------

NOTELAYOUT::NOTELAYOUT()
    : noteAlter(NewAlterationRecord<NOTEALTER>()), acciAlter(NewAlterationRecord<ACCIALTER>())
{
}

// Copying the two record pointers as they are would make both items delete the same records, hence
// the clones. The members are listed by hand: a new one must also go into the assignment and
// Reset.
NOTELAYOUT::NOTELAYOUT(const NOTELAYOUT& other)
    : pitchStep(other.pitchStep),
      pitchAlter(other.pitchAlter),
      noteheadChar(other.noteheadChar),
      defaultChar(other.defaultChar),
      noteAlterIndex(other.noteAlterIndex),
      noteAlter(CloneAlterationRecord(other.noteAlter)),
      acciAlterIndex(other.acciAlterIndex),
      acciAlter(CloneAlterationRecord(other.acciAlter)),
      noteheadWidth(other.noteheadWidth),
      noteheadPercent(other.noteheadPercent),
      noteheadX(other.noteheadX),
      tieFlags(other.tieFlags),
      stemSide(other.stemSide)
{
    std::copy(std::begin(other.stemConnect), std::end(other.stemConnect), stemConnect);
}

NOTELAYOUT& NOTELAYOUT::operator=(const NOTELAYOUT& other)
{
    if (&other == this)
        return *this;
    pitchStep = other.pitchStep;
    pitchAlter = other.pitchAlter;
    noteheadChar = other.noteheadChar;
    defaultChar = other.defaultChar;
    noteAlterIndex = other.noteAlterIndex;
    AssignAlterationRecord(noteAlter, other.noteAlter);
    acciAlterIndex = other.acciAlterIndex;
    AssignAlterationRecord(acciAlter, other.acciAlter);
    noteheadWidth = other.noteheadWidth;
    noteheadPercent = other.noteheadPercent;
    noteheadX = other.noteheadX;
    std::copy(std::begin(other.stemConnect), std::end(other.stemConnect), stemConnect);
    tieFlags = other.tieFlags;
    stemSide = other.stemSide;
    return *this;
}

NOTELAYOUT::~NOTELAYOUT()
{
    delete noteAlter;
    delete acciAlter;
}

void NOTELAYOUT::Reset()
{
    pitchStep = pitchAlter = defaultChar = noteAlterIndex = acciAlterIndex = 0;
    noteheadChar = 0;
    noteheadWidth = noteheadPercent = noteheadX = 0;
    std::fill(std::begin(stemConnect), std::end(stemConnect), int16_t(0));
    tieFlags = 0;
    stemSide = 0;
    // The records are kept and set back in place, so a reset allocates nothing. One that could not
    // be allocated earlier stays null.
    if (noteAlter)
        noteAlter->SetDefaultForNote(0);
    if (acciAlter)
        acciAlter->SetDefaultForNote(0);
}

// ---- TENTRY -----------------------------------------------------------------

TENTRY::TENTRY() = default;

// CopyPlainFields leaves layoutAux2 out, so only construction takes it from the source; assignment
// keeps the target's own.
TENTRY::TENTRY(const TENTRY& other) : layoutAux2(other.layoutAux2)
{
    CopyPlainFields(other);
    const int32_t needed = other.BufferItemsFor();
    noteLayouts = CloneBuffer(other.noteLayouts, needed);
    // One item is enough whatever the note count, because a single NoteOrigins holds all twelve
    // slots.
    noteOrigins = CloneBuffer(other.noteOrigins, 1);
    tabNotes = CloneBuffer(other.tabNotes, needed);
    carriedDetails = CloneBuffer(other.carriedDetails, needed);
}

TENTRY& TENTRY::operator=(const TENTRY& other)
{
    if (&other == this)
        return *this;
    CopyPlainFields(other);
    // Counted from the source, whose notes decide how many items have to fit.
    const int32_t needed = other.BufferItemsFor();
    AssignBuffer(noteLayouts, other.noteLayouts, needed);
    AssignBuffer(noteOrigins, other.noteOrigins, 1);
    AssignBuffer(tabNotes, other.tabNotes, needed);
    AssignBuffer(carriedDetails, other.carriedDetails, needed);
    return *this;
}

TENTRY::~TENTRY()
{
    FreeBuffers();
}

// Slots after the first unused one are not written, so the entry must start out cleared:
// InitFromStored resets it first and InitFromStoredEntry uses a new one. The stored offset is left
// to these callers, which put it in different fields.
void TENTRY::TakeStored(const ENTRYREC& stored)
{
    entryNumber = stored.entryNumber;
    notatedDuration = stored.notatedDuration;
    flags = stored.flags;
    flags2 = stored.flags2;
    // The note words, not the stored count, say how many notes there are.
    int16_t count = 0;
    // The slot is copied before it is tested, so the ending slot is taken too: with slots 0 to 2
    // in use and slot 3 not, four are copied and the count is 3. Twelve used slots give 12.
    for (int16_t i = 0; i < kMaxEntryNotes; ++i) {
        notes[i] = stored.notes[i];
        refNotes[i] = stored.notes[i];
        if (!(stored.notes[i].noteWord & kNoteInUse))
            break;
        ++count;
    }
    noteCount = count;
}

void TENTRY::InitFromStored(const ENTRYREC& stored)
{
    // Reset would put this back to 0, so it is saved around the call.
    const int32_t keptRefY = staffRefY;
    Reset();
    staffRefY = keptRefY;
    // Reset deliberately spares this field, so it needs its own clearing here.
    layoutAux2 = 0;
    TakeStored(stored);
    posOffset = stored.posOffset;
}

TENTRY TENTRY::InitFromStoredEntry(const ENTRYREC& stored)
{
    TENTRY entry;
    entry.TakeStored(stored);
    entry.xPos = stored.posOffset;
    return entry;
}

// The construction values come from a temporary default entry, so they are defined only in the
// class. The buffers are not plain fields and have to be freed separately.
void TENTRY::Reset()
{
    FreeBuffers();
    const int16_t keptAux2 = layoutAux2;
    CopyPlainFields(TENTRY());
    layoutAux2 = keptAux2;
}

void TENTRY::SetFlags(bool set, uint16_t bits)
{
    if (set)
        flags2 = uint16_t(flags2 | bits);
    else
        flags2 = uint16_t(flags2 & ~bits);
}

// Tells how many items may be indexed, which can differ from the note count: a block made for 4
// notes still answers 4 when the entry has 2.
int32_t TENTRY::GetNoteLayoutCapacity() const
{
    return BufferCount(noteLayouts);
}

int32_t TENTRY::GetTabNoteCapacity() const
{
    return BufferCount(tabNotes);
}

int32_t TENTRY::GetCarriedDetailCapacity() const
{
    return BufferCount(carriedDetails);
}

// A held buffer is reset but not resized: one made for 3 notes still has 3 items after the count
// rises to 5. Enlarging it is the work of GrowBuffers.
bool TENTRY::EnsureNoteLayouts()
{
    if (!noteLayouts) {
        noteLayouts = NewBuffer<NOTELAYOUT>(BufferItemsFor());
        return noteLayouts != nullptr;
    }
    // Resetting each item keeps its alteration records, where assigning a default item would
    // allocate two temporary records first.
    for (int32_t i = 0; i < BufferCount(noteLayouts); ++i)
        noteLayouts[i].Reset();
    return true;
}

bool TENTRY::EnsureNoteOrigins()
{
    if (!noteOrigins) {
        noteOrigins = NewBuffer<NoteOrigins>(1);
        return noteOrigins != nullptr;
    }
    *noteOrigins = NoteOrigins();
    return true;
}

bool TENTRY::EnsureTabNotes()
{
    if (!tabNotes) {
        tabNotes = NewBuffer<TabNoteItem>(BufferItemsFor());
        return tabNotes != nullptr;
    }
    // The whole block is reset, including items beyond the current note count.
    std::fill(tabNotes, tabNotes + BufferCount(tabNotes), TabNoteItem());
    return true;
}

bool TENTRY::EnsureCarriedDetails()
{
    if (!carriedDetails) {
        carriedDetails = NewBuffer<CarriedNoteDetail>(BufferItemsFor());
        return carriedDetails != nullptr;
    }
    // Filled from a default item because the defaults are not all zero: tabValue is 0x8000 for
    // none and the alteration's size is 100.
    std::fill(carriedDetails, carriedDetails + BufferCount(carriedDetails), CarriedNoteDetail());
    return true;
}

void TENTRY::FreeNoteLayouts()
{
    DeleteBuffer(noteLayouts);
}

void TENTRY::FreeNoteOrigins()
{
    DeleteBuffer(noteOrigins);
}

void TENTRY::FreeTabNotes()
{
    DeleteBuffer(tabNotes);
}

void TENTRY::FreeCarriedDetails()
{
    DeleteBuffer(carriedDetails);
}

void TENTRY::FreeBuffers()
{
    DeleteBuffer(noteLayouts);
    DeleteBuffer(noteOrigins);
    DeleteBuffer(tabNotes);
    DeleteBuffer(carriedDetails);
}

void TENTRY::GrowBuffers(int32_t n)
{
    // A buffer the heap refuses to grow is kept as it was.
    auto grow = [n](auto*& items) {
        using Item = std::remove_reference_t<decltype(*items)>;
        // Buffers that are not held are not created here, and a block is never made smaller.
        if (!items || BufferCount(items) >= n)
            return;
        Item* grown = NewBuffer<Item>(n);
        if (!grown)
            return;
        // The items are copied by assignment, so each grown layout item has its own alteration
        // records before the old block and its records are destroyed.
        CopyItems(grown, items, n);
        DeleteBuffer(items);
        items = grown;
    };
    // The origins are left out, since their one item already has room for twelve notes.
    grow(noteLayouts);
    grow(tabNotes);
    grow(carriedDetails);
}

int32_t TENTRY::BufferItemsFor() const
{
    // A rest with 0 notes still gets 1 item, as NewBuffer needs at least one; 3 notes give 3, and
    // a count above 12 gives 12.
    return std::clamp<int32_t>(noteCount, 1, kMaxEntryNotes);
}

// A new plain field must be added to this list, or copies would miss it and Reset would leave its
// old value. The buffer pointers must stay out, because two entries holding the same block would
// both free it.
void TENTRY::CopyPlainFields(const TENTRY& other)
{
    entryNumber = other.entryNumber;
    splitSource = other.splitSource;
    elapsed = other.elapsed;
    actualDuration = other.actualDuration;
    posOffset = other.posOffset;
    layoutFlags = other.layoutFlags;
    notatedDuration = other.notatedDuration;
    xPos = other.xPos;
    flags = other.flags;
    flags2 = other.flags2;
    noteCount = other.noteCount;
    std::copy(std::begin(other.refNotes), std::end(other.refNotes), refNotes);
    std::copy(std::begin(other.notes), std::end(other.notes), notes);
    staffRefY = other.staffRefY;
    std::copy(std::begin(other.noteY), std::end(other.noteY), noteY);
    std::copy(std::begin(other.noteStep), std::end(other.noteStep), noteStep);
    clef = other.clef;
    std::copy(std::begin(other.extents), std::end(other.extents), extents);
    std::copy(std::begin(other.layoutAux), std::end(other.layoutAux), layoutAux);
    noteLayoutBits = other.noteLayoutBits;
    layoutState = other.layoutState;
    staffValue = other.staffValue;
    staffFlagA = other.staffFlagA;
    staffFlagB = other.staffFlagB;
    font = other.font;
    refLineOffset = other.refLineOffset;
    clefBaseStep = other.clefBaseStep;
    // In a reset this brings back the inverted limits of an empty box, left INT32_MAX and right
    // INT32_MIN, not zeros.
    std::copy(std::begin(other.bounds), std::end(other.bounds), bounds);
    staffSpace = other.staffSpace;
    std::copy(std::begin(other.staffMetrics), std::end(other.staffMetrics), staffMetrics);
    topLineY = other.topLineY;
    bottomLineY = other.bottomLineY;
    // In a reset this restores 0x101F, which has 0x0001 set and 0x0800 clear, undoing what
    // MarkTabSlideEnd did to the flags; its item marks go with the freed tablature buffer.
    staffFlags = other.staffFlags;
    enharmonicBits = other.enharmonicBits;
    enharmonicMemo = other.enharmonicMemo;
    rawPitch = other.rawPitch;
    rawPitchMemo = other.rawPitchMemo;
    middleY = other.middleY;
    upStemX = other.upStemX;
    downStemX = other.downStemX;
    notationKind = other.notationKind;
    stemTopEnd = other.stemTopEnd;
    stemBottomEnd = other.stemBottomEnd;
    noteheadLeft = other.noteheadLeft;
    noteheadRight = other.noteheadRight;
    dotStartX = other.dotStartX;
    stemAdjustUp = other.stemAdjustUp;
    stemAdjustDown = other.stemAdjustDown;
    beamBits = other.beamBits;
    lyricBaseY = other.lyricBaseY;
}
