/*
 * Gives plug-ins access to the engine's records. A four-byte tag is turned into an object for its
 * record family, and the protocol functions at the end drive that object: they prepare an engine
 * buffer, convert between the plug-in's layout and the engine's, run the operation and release the
 * buffer. The object's id holds the key as words at byte offsets: cmper and incident for an other
 * record, cmp1, cmp2 and incident for a detail, an entry number and incident for an entry detail.
 * Creating and stepping write the resulting key back into the id. The multi-incident classes treat
 * several consecutive records as one, and their key counts groups instead of incidents.
 */
#include "stv/plugins/edata.h"

#include "velmar/text/raw_text.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/old_detail_tags.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/note_alter.h"
#include "velmar/records/baseline_records.h"
#include "velmar/layout/staff_style_assign.h"

namespace {

constexpr uint16_t kInstrumentsUsedTag = 159;
constexpr uint16_t kPlayInstrumentTag = 185;
constexpr uint16_t kChordSuffixTag = 125;
constexpr uint16_t kStaffStyleAssignTag = 233;
constexpr int16_t kStaffGroupTag = 1057;
constexpr int16_t kEdataNoteAlterationTag = 1058;
constexpr int16_t kOldCaretNoteTag = 1074;
constexpr int16_t kClefDefinitionCode = 0x6366;  // 'cf'
// In a key this value asks Create to choose a free number. The search limit below is one less than
// this marker.
constexpr uint16_t kNoCmper = 0xFFFF;
constexpr uint16_t kFreeCmperLimit = 0xFFFE;

// The upper two bytes name the family, as 0x6F74 does for 'ot'; the lower two choose the record
// type within it.
uint16_t Prefix(uint32_t tag)
{
    return uint16_t(tag >> 16);
}

char FirstCharacter(uint32_t tag)
{
    return char(tag >> 24);
}

// Signed on purpose: a set top bit gives a negative value, by which the old baseline tags are
// recognised.
int16_t LowCharacters(uint32_t tag)
{
    return int16_t(tag & 0xFFFF);
}

// In these families the second byte of the tag is no letter but the number of records in a group.
bool IsMultiIncidentFamily(char first)
{
    return first == 'O' || first == 'D' || first == 'E';
}

int16_t PartForKeys()
{
    return GetCurrentRecordPartID();
}

uint16_t FreeOtherCmper(uint16_t tag, uint16_t from)
{
    return FindFreeOtherCmper(tag, from, kFreeCmperLimit, true);
}

// The incident of member `i` of group `group` of `count`; -1 outside the
// incident range.
int16_t GroupIncident(int32_t group, int32_t count, int32_t i)
{
    const int32_t incident = group * count + i;
    // Member 1 of group 2 with 3 records each is incident 2 * 3 + 1 = 7. For a negative group each
    // member comes out as -1, since i stays below count. The product is formed in 32 bits, so an
    // excessive group is caught here and does not wrap.
    return incident >= 0 && incident <= INT16_MAX ? int16_t(incident) : int16_t(-1);
}

// Called after a group operation has changed records. For the staff style assignments, whose cmper
// is the staff, it merges neighbouring ones; for other tags it does nothing.
void RefreshStaffStyleAssignments(uint16_t tag, uint16_t staff)
{
    if (tag != kStaffStyleAssignTag)
        return;
    StaffStyleAssignList list;
    list.Load(int16_t(staff));
    list.MergeAdjacent(int16_t(staff), false);
}

// Entry numbers and detail cmper pairs: high word in cmp1, low in cmp2.
void EntryIdToDetailId(EDataId& id)
{
    // EDataId stores a long with its low word first, while the detail key wants the high word in
    // cmp1. Entry 0x00012345 lies there as 0x2345, 0x0001 and becomes 0x0001, 0x2345. The number
    // is read whole before the first word is overwritten.
    const uint32_t entry = id.Long(0);
    id.SetWord(0, uint16_t(entry >> 16));
    id.SetWord(2, uint16_t(entry & 0xFFFF));
}

void DetailIdToEntryId(EDataId& id)
{
    const uint32_t entry = (uint32_t(id.Word(0)) << 16) | id.Word(2);
    id.SetLong(0, entry);
}

}  // namespace

// ---- Tag classification --------------------------------------------------------

bool IsOtherDataTag(uint32_t tag)
{
    const uint16_t prefix = Prefix(tag);
    // A leading 'O' is enough for the multi-incident form, whatever count byte follows it.
    return prefix == 0x6F74 || prefix == 0x6F73 || prefix == 0x6F6E || prefix == 0x534F || FirstCharacter(tag) == 'O';
}

uint16_t OtherDataRecordType(uint32_t tag)
{
    return IsOtherDataTag(tag) ? OldOtherTagToNew(LowCharacters(tag)) : 0;
}

bool IsDetailDataTag(uint32_t tag)
{
    const uint16_t prefix = Prefix(tag);
    const char first = FirstCharacter(tag);
    return prefix == 0x6564 || prefix == 0x6473 || prefix == 0x6474 || prefix == 0x5344 || prefix == 0x5364 ||
           first == 'D' || first == 'E';
}

// Answers the engine's detail tag: 0 for a tag of another family, a negative value unchanged.
int16_t DetailDataRecordType(uint32_t tag)
{
    if (!IsDetailDataTag(tag))
        return 0;
    const int16_t low = LowCharacters(tag);
    // Negative values are old baseline tags, which DetailData resolves itself, so they must bypass
    // the translation.
    if (low < 0)
        return low;
    return int16_t(OldDetailTagToNew(low));
}

bool IsTextDataTag(uint32_t tag)
{
    return Prefix(tag) == 0x7478;
}

int16_t TextDataKind(uint32_t tag)
{
    return IsTextDataTag(tag) ? int16_t(RawTextTagToKind(uint16_t(tag & 0xFFFF))) : 0;
}

// ---- Buffers ---------------------------------------------------------------------

void EDataBuf::Assign(const EDataBuf& other)
{
    Clear();
    size = other.size;
    data = other.data;
    // An owned block is duplicated, so each buffer frees its own. A borrowed pointer is shared as
    // it is and stays valid only as long as the memory behind it.
    if (other.owns && other.size > 0 && other.data) {
        data = static_cast<uint8_t*>(std::malloc(size_t(other.size)));
        if (!data) {
            // Out of memory leaves an empty buffer that owns nothing.
            size = 0;
            return;
        }
        std::memcpy(data, other.data, size_t(other.size));
        owns = true;
    }
}

// Gives a zero-filled block that the buffer owns. A size of 0 or less counts as success but leaves
// data null, so true alone does not promise memory.
bool EDataBuf::Allocate(int32_t bytes)
{
    Clear();
    if (bytes <= 0)
        return true;
    data = static_cast<uint8_t*>(std::calloc(size_t(bytes), 1));
    if (!data)
        return false;
    size = bytes;
    owns = true;
    return true;
}

void EDataBuf::Clear()
{
    // Borrowed memory, such as the plug-in's or an object's storage, is merely let go.
    if (owns)
        std::free(data);
    data = nullptr;
    size = 0;
    owns = false;
}

void EDataBuf::Zero()
{
    if (data && size > 0)
        std::memset(data, 0, size_t(size));
}

void EDataBuf::CopyTo(EDataBuf& destination) const
{
    // Nothing to do when both buffers are the same memory, which happens when the engine works
    // directly in the plug-in's buffer. A size of -1 also copies nothing.
    if (size <= 0 || destination.size <= 0 || !data || !destination.data || data == destination.data)
        return;
    // The shorter size wins; bytes of a longer destination beyond it keep their contents.
    std::memcpy(destination.data, data, size_t(size < destination.size ? size : destination.size));
}

// ---- Ids -------------------------------------------------------------------------

uint16_t EDataId::Word(int at) const
{
    // Put together byte by byte, low byte first, so neither the machine's byte order nor the
    // alignment of `at` matters.
    return uint16_t(key[at] | (key[at + 1] << 8));
}

uint32_t EDataId::Long(int at) const
{
    return uint32_t(Word(at)) | (uint32_t(Word(at + 2)) << 16);
}

void EDataId::SetWord(int at, uint16_t value)
{
    key[at] = uint8_t(value & 0xFF);
    key[at + 1] = uint8_t(value >> 8);
}

void EDataId::SetLong(int at, uint32_t value)
{
    // Low word first, matching Long: 0x00012345 is stored as the bytes 45 23 01 00.
    SetWord(at, uint16_t(value & 0xFFFF));
    SetWord(at + 2, uint16_t(value >> 16));
}

// ---- The base ----------------------------------------------------------------------

EData::EData(uint16_t family, int16_t tag, uint32_t version, const void* key)
{
    id.family = family;
    id.tag = tag;
    id.version = version;
    // Copies the whole key array, so a caller's key must be that long even if its family uses
    // fewer words.
    if (key)
        std::memcpy(id.key, key, sizeof(id.key));
}

// Brings the plug-in's bytes into engine layout. Apart from the play instrument record this is a
// plain copy; that record is adjusted by the version the plug-in was built for.
bool EData::FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    plugIn.CopyTo(engine);
    if (id.family != kEDataFamilyOther || uint16_t(id.tag) != kPlayInstrumentTag || !engine.data ||
        engine.size < kOtherRecordSize)
        return true;
    int16_t words[6];
    std::memcpy(words, engine.data, sizeof(words));
    if (id.version < kEDataPatchLayoutVersion) {
        // Older plug-ins know nothing of the top bits or of the patch: the
        // stored patch stays.
        words[0] = int16_t(words[0] & 0x3FFF);
        // The two kept words are read from the record the id names, its cmper at offset 0 and its
        // incident at 2.
        OTHERBLOCK stored{};
        LoadOtherRecord(kPlayInstrumentTag, id.Word(0), id.SignedWord(2), &stored, nullptr);
        words[1] = stored.words[1];
        words[2] = stored.words[2];
    }
    // A separate, independent version limit: callers below it have the last three words cleared.
    if (id.version < kEDataPlayWordsVersion)
        words[3] = words[4] = words[5] = 0;
    std::memcpy(engine.data, words, sizeof(words));
    return true;
}

bool EData::ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    engine.CopyTo(plugIn);
    return true;
}

// Moves to a neighbouring key and ignores the incidents in between, unlike Step. Forward it starts
// behind the last incident of the current key, backward at incident 0, so the next move leaves
// that key. The incident of the result is set to 0.
bool EData::StepByKey(EDataId& stepped, EDataBuf& engine, bool forward)
{
    // Works on a copy, so that a failed move leaves the caller's id as it was.
    EDataId copy = stepped;
    if (copy.family == kEDataFamilyOther) {
        OtherRecKey key(uint16_t(copy.tag), copy.Word(0), PartForKeys(), forward ? kIncidentAfterLast : 0);
        if (!(forward ? key.Next(uint16_t(copy.tag)) : key.Previous(uint16_t(copy.tag))))
            return false;
        copy.SetWord(0, key.cmp1);
        copy.SetWord(2, 0);
    } else if (copy.family == kEDataFamilyDetail) {
        DetailRecKey key(uint16_t(copy.tag), copy.Word(0), copy.Word(2), PartForKeys(),
                         forward ? kIncidentAfterLast : 0);
        if (!(forward ? key.Next(uint16_t(copy.tag)) : key.Previous(uint16_t(copy.tag))))
            return false;
        copy.SetWord(0, key.cmp1);
        copy.SetWord(2, key.cmp2);
        copy.SetWord(4, 0);
    } else {
        return false;
    }
    stepped = copy;
    // Without a buffer just the key moves; with one the answer is that of the load.
    return engine.data ? Load(stepped, engine) : true;
}

// ---- Sizing bases ------------------------------------------------------------------

FixedSizeEData::FixedSizeEData(uint16_t family, int16_t tag, uint32_t version, const void* key, int32_t size)
    : EData(family, tag, version, key), recordSize(size)
{
    // At least one byte is requested, so a null pointer means a failed allocation and not a size
    // of 0. The block starts zeroed.
    storage = new (std::nothrow) uint8_t[size_t(size > 0 ? size : 1)]();
}

FixedSizeEData::~FixedSizeEData()
{
    delete[] storage;
}

bool FixedSizeEData::PrepareReadBuffer(EDataBuf&, EDataBuf& engine)
{
    engine.Clear();
    // Lends the object's own storage. The buffer does not own it, so clearing the buffer frees
    // nothing, and ReleaseBuffer has nothing to do.
    engine.data = storage;
    engine.size = storage ? recordSize : 0;
    return storage != nullptr;
}

bool FixedSizeEData::PrepareWriteBuffer(EDataBuf& plugIn, EDataBuf& engine)
{
    // Goes through the virtual call, so DynamicBufEData gets its own kind of buffer for writing
    // too.
    return PrepareReadBuffer(plugIn, engine);
}

void FixedSizeEData::ReleaseBuffer(EDataBuf&) {}

bool FixedSizeEData::GetPlugInSize(EDataId& sized, int32_t* size)
{
    int32_t bytes = recordSize;
    // Callers of the oldest layout know shorter forms of these records and are told the shorter
    // size.
    if (sized.version <= kEDataOldestLayoutVersion) {
        if (sized.tag == kStaffGroupTag)
            bytes -= 2;
        else if (sized.tag == kEdataNoteAlterationTag || sized.tag == kClefDefinitionCode)
            bytes -= 10;
    }
    if (size)
        *size = bytes;
    // The size is given even if the record does not exist; the answer tells which it is.
    return Exists(sized);
}

DynamicBufEData::DynamicBufEData(uint16_t family, int16_t tag, uint32_t version, const void* key, int32_t size)
    : FixedSizeEData(family, tag, version, key, size)
{
    // The record is kept in the plug-in's buffer or in a block of its own.
    delete[] storage;
    // Null by design from here on. The base destructor's delete[] accepts it, and NewEDataForTag
    // must not take it for a failed allocation.
    storage = nullptr;
}

bool DynamicBufEData::PrepareReadBuffer(EDataBuf& plugIn, EDataBuf& engine)
{
    engine.Clear();
    // A plug-in buffer of exactly the record's size is used directly, which makes the later layout
    // copy a no-op. Any other size gets a block of its own, of which CopyTo transfers as much as
    // fits.
    if (plugIn.data && plugIn.size == recordSize) {
        engine.data = plugIn.data;
        engine.size = plugIn.size;
        return true;
    }
    return engine.Allocate(recordSize);
}

void DynamicBufEData::ReleaseBuffer(EDataBuf& engine)
{
    // Frees the block if Allocate made one and drops the pointer if it was the plug-in's.
    engine.Clear();
}

VariableSizeEData::VariableSizeEData(uint16_t family, int16_t tag, uint32_t version, const void* key, int32_t unit)
    : EData(family, tag, version, key), unitSize(unit)
{
}

bool VariableSizeEData::PrepareReadBuffer(EDataBuf&, EDataBuf& engine)
{
    engine.Clear();
    // The size is not known before loading. With no data and size -1, CopyTo copies nothing unless
    // the load fills the buffer.
    engine.size = -1;
    return true;
}

bool VariableSizeEData::PrepareWriteBuffer(EDataBuf& plugIn, EDataBuf& engine)
{
    engine.Clear();
    // The plug-in's memory and size are taken as they are, since the record has no fixed length.
    // Without data a zeroed block of one unit serves for a blank record.
    if (plugIn.data) {
        engine.data = plugIn.data;
        engine.size = plugIn.size;
        return true;
    }
    return engine.Allocate(unitSize);
}

void VariableSizeEData::ReleaseBuffer(EDataBuf& engine)
{
    engine.Clear();
}

// Relies on GetPlugInSize to tell whether the record is there, so a derived GetPlugInSize must not
// call this Exists in turn.
bool VariableSizeEData::Exists(EDataId& asked)
{
    int32_t scratch = 0;
    return GetPlugInSize(asked, &scratch);
}

// ---- Other records -------------------------------------------------------------------

OtherData::OtherData(int16_t tag, uint32_t version, const void* key)
    : FixedSizeEData(kEDataFamilyOther, tag, version, key, kOtherRecordSize)
{
}

bool OtherData::Load(EDataId& at, EDataBuf& engine)
{
    return LoadOtherRecord(uint16_t(at.tag), at.Word(0), at.SignedWord(2), engine.data, nullptr);
}

bool OtherData::Save(EDataId& at, EDataBuf& engine)
{
    SaveOtherRecord(uint16_t(at.tag), at.Word(0), at.SignedWord(2), engine.data);
    return true;
}

bool OtherData::Delete(EDataId& at)
{
    return DeleteOtherRecord(uint16_t(at.tag), at.Word(0), at.SignedWord(2));
}

// Stores a new record and reports its key in `at`. A cmper of 0xFFFF is replaced by a free one; a
// negative incident appends, and one from 0 up inserts at that place.
bool OtherData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (blank)
        engine.Zero();
    const uint16_t tag = uint16_t(at.tag);
    uint16_t cmper = at.Word(0);
    // For the instruments-used tag the search starts at cmper 0, for the others at 1.
    if (cmper == kNoCmper)
        cmper = FreeOtherCmper(tag, tag == kInstrumentsUsedTag ? 0 : 1);
    int16_t incident = at.SignedWord(2);
    if (incident < 0)
        incident = CreateOtherRecord(tag, cmper, engine.data);
    else
        InsertOtherRecord(tag, cmper, incident, engine.data);
    // The id is updated even on failure, in which case it holds incident -1 as 0xFFFF.
    at.SetWord(0, cmper);
    at.SetWord(2, uint16_t(incident));
    return incident >= 0;
}

// Moves by one record within the tag. The cmper is read back from the key as well, because the
// neighbour may belong to another one.
bool OtherData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    const uint16_t tag = uint16_t(at.tag);
    OtherRecKey key(tag, at.Word(0), PartForKeys(), at.SignedWord(2));
    if (!(forward ? key.Next(tag) : key.Previous(tag)))
        return false;
    at.SetWord(0, key.cmp1);
    at.SetWord(2, uint16_t(key.incident));
    return engine.data ? Load(at, engine) : true;
}

bool OtherData::Exists(EDataId& at)
{
    return OtherRecordExists(uint16_t(at.tag), at.Word(0), at.SignedWord(2));
}

bool ChordSuffixData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    // Settled before the base runs, which then finds a real cmper and does not search again.
    if (at.Word(0) == kNoCmper)
        at.SetWord(0, FreeOtherCmper(uint16_t(at.tag), 1));
    return OtherData::Create(at, engine, blank);
}

// ---- Detail records --------------------------------------------------------------------

DetailData::DetailData(int16_t tag, uint32_t version, const void* key)
    : FixedSizeEData(kEDataFamilyDetail, tag, version, key, kDetailRecordSize)
{
}

// Old baseline tags (negative values, callers below 0x0B000000 only):
// bits 12-13 choose the lyric kind and bits 0-11 the lyric number; the key's
// cmp1 and cmp2 are the baseline's system and staff. The lyric baseline
// services take their own kind numbers (verse, chorus, section).
namespace {

constexpr int16_t kBaselineLyricNumberMask = 0x0FFF;

struct OldBaseline {
    int16_t kind = 0;
    int16_t lyricNumber = 0;
    int16_t system = 0;
    int16_t staff = 0;
};

bool ResolveOldBaseline(const EDataId& at, OldBaseline* out)
{
    // Negative tags have this meaning for older callers only; from the patch layout version on
    // they resolve to nothing.
    if (at.tag >= 0 || at.version >= kEDataPatchLayoutVersion)
        return false;
    // The tag bits 0x9003 are negative as a 16-bit value; masked with 0x3000 they give 0x1000, the
    // chorus, and the low twelve bits give lyric number 3. The fourth pattern, 0x3000, is refused.
    switch (at.tag & 0x3000) {
    case 0x0000:
        out->kind = kLyricAssignVerseTag;
        break;
    case 0x1000:
        out->kind = kLyricAssignChorusTag;
        break;
    case 0x2000:
        out->kind = kLyricAssignSectionTag;
        break;
    default:
        return false;
    }
    out->lyricNumber = int16_t(at.tag & kBaselineLyricNumberMask);
    out->system = int16_t(at.Word(0));
    out->staff = int16_t(at.Word(2));
    return true;
}

bool SaveOldBaseline(const OldBaseline& baseline, const EDataBuf& engine)
{
    // The record is copied out whole, so a shorter buffer is refused before the read.
    if (!engine.data || engine.size < kDetailRecordSize)
        return false;
    LyricBaseline record;
    std::memcpy(&record, engine.data, sizeof(record));
    // The number from the tag wins over whatever the plug-in left in the record.
    record.lyricNumber = baseline.lyricNumber;
    SaveLyricBaseline(record, baseline.kind, baseline.system, baseline.staff, baseline.lyricNumber, false);
    return true;
}

}  // namespace

bool DetailData::Load(EDataId& at, EDataBuf& engine)
{
    if (at.tag < 0) {
        OldBaseline baseline;
        if (!ResolveOldBaseline(at, &baseline))
            return false;
        LyricBaseline record;
        // The search answers an index; a negative one means that no such baseline exists.
        if (FindLyricBaseline(&record, baseline.kind, baseline.system, baseline.staff, baseline.lyricNumber) < 0)
            return false;
        // A buffer that is absent or too small is skipped, yet the answer is still true, because
        // the baseline was found.
        if (engine.data && engine.size >= kDetailRecordSize)
            std::memcpy(engine.data, &record, sizeof(record));
        return true;
    }
    // Tag 0 means the type was not recognised and is refused before any record is touched.
    return at.tag > 0 && LoadDetailRecord(uint16_t(at.tag), at.Word(0), at.Word(2), at.SignedWord(4), engine.data,
                                          nullptr);
}

bool DetailData::Save(EDataId& at, EDataBuf& engine)
{
    if (at.tag < 0) {
        OldBaseline baseline;
        return ResolveOldBaseline(at, &baseline) && SaveOldBaseline(baseline, engine);
    }
    if (at.tag == 0)
        return false;
    SaveDetailRecord(uint16_t(at.tag), at.Word(0), at.Word(2), at.SignedWord(4), engine.data);
    return true;
}

bool DetailData::Delete(EDataId& at)
{
    if (at.tag < 0) {
        OldBaseline baseline;
        if (!ResolveOldBaseline(at, &baseline))
            return false;
        DeleteLyricBaseline(baseline.kind, baseline.system, baseline.staff, baseline.lyricNumber);
        return true;
    }
    return at.tag > 0 && DeleteDetailRecord(uint16_t(at.tag), at.Word(0), at.Word(2), at.SignedWord(4));
}

bool DetailData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (blank)
        engine.Zero();
    if (at.tag < 0) {
        OldBaseline baseline;
        if (!ResolveOldBaseline(at, &baseline) || !SaveOldBaseline(baseline, engine))
            return false;
        LyricBaseline found;
        // Saving a baseline returns no incident, so it is looked up afterwards and put into the
        // key's incident word.
        const int16_t incident =
            FindLyricBaseline(&found, baseline.kind, baseline.system, baseline.staff, baseline.lyricNumber);
        at.SetWord(4, uint16_t(incident));
        return true;
    }
    if (at.tag == 0)
        return false;
    const uint16_t tag = uint16_t(at.tag);
    uint16_t cmp1 = at.Word(0);
    uint16_t cmp2 = at.Word(2);
    // cmp1 is settled first, because the search for a free cmp2 needs the final cmp1.
    if (cmp1 == kNoCmper)
        cmp1 = FindFreeDetailCmp1(tag, 1, cmp2);
    if (cmp2 == kNoCmper)
        cmp2 = FindFreeDetailCmp2(tag, cmp1, 1);
    int16_t incident = at.SignedWord(4);
    // As with other records, a negative incident appends and the assigned number goes back into
    // the key.
    if (incident < 0)
        incident = CreateDetailRecord(tag, cmp1, cmp2, engine.data);
    else
        InsertDetailRecord(tag, cmp1, cmp2, incident, engine.data);
    at.SetWord(0, cmp1);
    at.SetWord(2, cmp2);
    at.SetWord(4, uint16_t(incident));
    return incident >= 0;
}

bool DetailData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    // Old baselines are not walked as detail records, so negative tags cannot be stepped.
    if (at.tag <= 0)
        return false;
    const uint16_t tag = uint16_t(at.tag);
    DetailRecKey key(tag, at.Word(0), at.Word(2), PartForKeys(), at.SignedWord(4));
    if (!(forward ? key.Next(tag) : key.Previous(tag)))
        return false;
    at.SetWord(0, key.cmp1);
    at.SetWord(2, key.cmp2);
    at.SetWord(4, uint16_t(key.incident));
    return engine.data ? Load(at, engine) : true;
}

bool DetailData::Exists(EDataId& at)
{
    if (at.tag < 0) {
        OldBaseline baseline;
        return ResolveOldBaseline(at, &baseline) &&
               LyricBaselineExists(baseline.kind, baseline.system, baseline.staff, baseline.lyricNumber);
    }
    return at.tag > 0 && DetailRecordExists(uint16_t(at.tag), at.Word(0), at.Word(2), at.SignedWord(4));
}

// ---- Entry details ------------------------------------------------------------------------

EntryDetailData::EntryDetailData(int16_t tag, uint32_t version, const void* key)
    : FixedSizeEData(kEDataFamilyEntryDetail, tag, version, key, kDetailRecordSize)
{
}

bool EntryDetailData::Load(EDataId& at, EDataBuf& engine)
{
    return LoadEntryDetailRecord(uint16_t(at.tag), int32_t(at.Long(0)), at.SignedWord(4), engine.data, nullptr);
}

bool EntryDetailData::Save(EDataId& at, EDataBuf& engine)
{
    SaveEntryDetailRecord(uint16_t(at.tag), int32_t(at.Long(0)), at.SignedWord(4), engine.data);
    return true;
}

bool EntryDetailData::Delete(EDataId& at)
{
    const uint16_t tag = uint16_t(at.tag);
    const int32_t entry = int32_t(at.Long(0));
    if (!DeleteEntryDetailRecord(tag, entry, at.SignedWord(4)))
        return false;
    // Whether any record of this tag is left is judged by incident 0. Once it is gone, the entry's
    // flag for this kind of detail is cleared.
    if (!EntryDetailRecordExists(tag, entry, 0))
        UpdateEntryDetailFlag(at, false);
    return true;
}

bool EntryDetailData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (blank)
        engine.Zero();
    const uint16_t tag = uint16_t(at.tag);
    const int32_t entry = int32_t(at.Long(0));
    // Asked before the create; afterwards the new record itself would make the answer true and the
    // flag would not be set.
    const bool hadOne = EntryDetailRecordExists(tag, entry, 0);
    int16_t incident = at.SignedWord(4);
    if (incident < 0)
        incident = CreateEntryDetailRecord(tag, entry, engine.data);
    else
        InsertEntryDetailRecord(tag, entry, incident, engine.data);
    at.SetWord(4, uint16_t(incident));
    if (incident >= 0 && !hadOne)
        UpdateEntryDetailFlag(at, true);
    return incident >= 0;
}

bool EntryDetailData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    const uint16_t tag = uint16_t(at.tag);
    const uint32_t entry = at.Long(0);
    // Entry details are keyed like details, with the entry's high word as cmp1 and its low word as
    // cmp2; the way back below reverses this.
    DetailRecKey key(tag, uint16_t(entry >> 16), uint16_t(entry & 0xFFFF), PartForKeys(), at.SignedWord(4));
    if (!(forward ? key.NextForEntry(tag, 0) : key.PreviousForEntry(tag, 0)))
        return false;
    at.SetLong(0, (uint32_t(key.cmp1) << 16) | key.cmp2);
    at.SetWord(4, uint16_t(key.incident));
    return engine.data ? Load(at, engine) : true;
}

bool EntryDetailData::Exists(EDataId& at)
{
    return EntryDetailRecordExists(uint16_t(at.tag), int32_t(at.Long(0)), at.SignedWord(4));
}

// Sets or clears the bit by which an entry shows that it has details of a kind. The kinds table
// links record tags to a mask in either flags or flags2. Expects the id in entry form, with the
// entry number as a long at offset 0.
void UpdateEntryDetailFlag(const EDataId& at, bool set)
{
    const uint16_t tag = uint16_t(at.tag);
    const int32_t entry = int32_t(at.Long(0));
    const EntryDetailKind* kinds = GetEntryDetailKinds();
    for (int32_t row = 0; row < kEntryDetailKindCount; ++row) {
        const EntryDetailKind& kind = kinds[row];
        // A row without any mask ends the table early.
        if (kind.entryFlagMask == 0 && kind.flags2Mask == 0)
            break;
        bool listed = false;
        // A tag of 0 ends a row's list if it has fewer tags than slots.
        for (int32_t slot = 0; slot < kEntryDetailKindTagSlots && kind.tags[slot] != 0; ++slot) {
            if (kind.tags[slot] == tag) {
                listed = true;
                break;
            }
        }
        if (!listed)
            continue;
        ENTRYREC record;
        // Loaded anew for each matching row, so a second match builds on the flags the first one
        // saved.
        if (!LoadEntry(entry, &record))
            continue;
        // A row uses one of its two masks: flags2 is touched only if the row has no entry flag
        // mask.
        if (kind.entryFlagMask != 0)
            record.flags = set ? (record.flags | kind.entryFlagMask) : (record.flags & ~kind.entryFlagMask);
        else
            record.flags2 = uint16_t(set ? (record.flags2 | kind.flags2Mask) : (record.flags2 & ~kind.flags2Mask));
        SaveEntry(&record);
    }
}

// ---- Entries -------------------------------------------------------------------------------

EntryData::EntryData(uint32_t version, const void* key)
    : FixedSizeEData(kEDataFamilyEntry, 0, version, key, int32_t(sizeof(ENTRYREC)))
{
}

bool EntryData::Load(EDataId& at, EDataBuf& engine)
{
    ENTRYREC record;
    if (!LoadEntry(int32_t(at.Long(0)), &record))
        return false;
    // A missing or short buffer is left alone; the answer then still tells that the entry exists.
    if (engine.data && engine.size >= int32_t(sizeof(record)))
        std::memcpy(engine.data, &record, sizeof(record));
    return true;
}

// The id is not consulted: SaveEntry gets just the record, so the record's contents decide which
// entry is written.
bool EntryData::Save(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < int32_t(sizeof(ENTRYREC)))
        return false;
    ENTRYREC record;
    std::memcpy(&record, engine.data, sizeof(record));
    SaveEntry(&record);
    return true;
}

bool EntryData::Delete(EDataId& at)
{
    const int32_t entry = int32_t(at.Long(0));
    ENTRYREC record;
    // The record is needed first: its flags tell which details to delete, and it must be unlinked
    // before the entry itself goes.
    if (!LoadEntry(entry, &record))
        return false;
    DeleteEntryDetailsByFlags(entry, record.flags, record.flags2);
    record.Unlink();
    return DeleteEntry(entry);
}

bool EntryData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    int32_t entry = int32_t(at.Long(0));
    if (blank) {
        // A blank create takes no data from the buffer; the entry number in the key is passed on
        // as a request.
        entry = GetOrCreateEntry(entry);
    } else {
        if (!engine.data || engine.size < int32_t(sizeof(ENTRYREC)))
            return false;
        ENTRYREC record;
        std::memcpy(&record, engine.data, sizeof(record));
        entry = StoreEntry(entry, &record);
    }
    // The engine answers the number actually used, which goes back into the key. 0 means failure.
    at.SetLong(0, uint32_t(entry));
    return entry != 0;
}

bool EntryData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    const int32_t entry = int32_t(at.Long(0));
    const int32_t next = forward ? GetNextEntryNumber(entry) : GetPreviousEntryNumber(entry);
    // Number 0 marks the end in either direction; the id then stays where it was.
    if (next == 0)
        return false;
    at.SetLong(0, uint32_t(next));
    return engine.data ? Load(at, engine) : true;
}

bool EntryData::Exists(EDataId& at)
{
    return EntryExists(int32_t(at.Long(0)));
}

// ---- Groups of incidents -----------------------------------------------------------------

MultiInciOtherData::MultiInciOtherData(int16_t tag, uint32_t version, const void* key, int32_t n)
    : DynamicBufEData(kEDataFamilyOther, tag, version, key, n * kOtherRecordSize), count(n)
{
}

// Reads the group's records one behind the other into the buffer. Group 2 of 3 reads incidents 6,
// 7 and 8 to record offsets 0, 1 and 2. The answer is that of the last member.
bool MultiInciOtherData::Load(EDataId& at, EDataBuf& engine)
{
    bool answer = false;
    for (int32_t i = 0; i < count; ++i) {
        const int16_t incident = GroupIncident(at.SignedWord(2), count, i);
        answer = incident >= 0 && LoadOtherRecord(uint16_t(at.tag), at.Word(0), incident,
                                                  engine.data + i * kOtherRecordSize, nullptr);
    }
    return answer;
}

bool MultiInciOtherData::Save(EDataId& at, EDataBuf& engine)
{
    for (int32_t i = 0; i < count; ++i) {
        const int16_t incident = GroupIncident(at.SignedWord(2), count, i);
        // Members outside the incident range are skipped, while the others are still written.
        if (incident >= 0)
            SaveOtherRecord(uint16_t(at.tag), at.Word(0), incident, engine.data + i * kOtherRecordSize);
    }
    RefreshStaffStyleAssignments(uint16_t(at.tag), at.Word(0));
    return true;
}

bool MultiInciOtherData::Delete(EDataId& at)
{
    const uint16_t tag = uint16_t(at.tag);
    const uint16_t cmper = at.Word(0);
    const int16_t group = at.SignedWord(2);
    bool answer = false;
    // A negative group stands for all incidents of the cmper.
    if (group < 0) {
        answer = DeleteOtherRecords(tag, cmper, 0, kIncidentAfterLast);
    } else {
        const int16_t first = GroupIncident(group, count, 0);
        // Deletes at the same incident each time and relies on later records moving down. For
        // group 1 of 2, deleting incident 2 twice removes the former 2 and 3.
        for (int32_t i = 0; i < count && first >= 0; ++i)
            answer = DeleteOtherRecord(tag, cmper, first);
    }
    RefreshStaffStyleAssignments(tag, cmper);
    return answer;
}

bool MultiInciOtherData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (blank)
        engine.Zero();
    const uint16_t tag = uint16_t(at.tag);
    uint16_t cmper = at.Word(0);
    if (cmper == kNoCmper)
        cmper = FreeOtherCmper(tag, 1);
    int16_t field = at.SignedWord(2);
    if (field < 0) {
        const int16_t first = CreateOtherRecords(tag, cmper, int16_t(count), engine.data);
        // The first new incident becomes a group number: 6 with a count of 3 gives group 2.
        // Failure is tested before dividing, since -1 / 3 is 0 in C++ and would pass for group 0.
        field = first < 0 ? int16_t(-1) : int16_t(first / count);
    } else {
        InsertOtherRecords(tag, cmper, field, int16_t(count), engine.data);
    }
    at.SetWord(0, cmper);
    at.SetWord(2, uint16_t(field));
    RefreshStaffStyleAssignments(tag, cmper);
    return field >= 0;
}

bool MultiInciOtherData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    const uint16_t tag = uint16_t(at.tag);
    // Starts at the group's first incident, or before the first record for a negative group.
    int16_t start = GroupIncident(at.SignedWord(2), count, 0);
    if (start < -1)
        start = -1;
    OtherRecKey key(tag, at.Word(0), PartForKeys(), start);
    bool moved = false;
    // Moves once per member, so group 2 of 3 goes from incident 6 to 9 forward and to 3 backward.
    // From -1 three moves end at 2, and 2 / 3 gives group 0. Just the last move decides the
    // answer.
    for (int32_t i = 0; i < count; ++i)
        moved = forward ? key.Next(tag) : key.Previous(tag);
    if (!moved)
        return false;
    at.SetWord(0, key.cmp1);
    at.SetWord(2, uint16_t(key.incident / count));
    return engine.data ? Load(at, engine) : true;
}

bool MultiInciOtherData::Exists(EDataId& at)
{
    const int16_t first = GroupIncident(at.SignedWord(2), count, 0);
    // Looks at the first member alone; a group whose later records are missing still counts as
    // existing.
    return first >= 0 && OtherRecordExists(uint16_t(at.tag), at.Word(0), first);
}

MultiInciDetailData::MultiInciDetailData(int16_t tag, uint32_t version, const void* key, int32_t n)
    : DynamicBufEData(kEDataFamilyDetail, tag, version, key, n * kDetailRecordSize), count(n)
{
}

// Works like the group load of other records, with the group number in the key's third word, at
// offset 4.
bool MultiInciDetailData::Load(EDataId& at, EDataBuf& engine)
{
    bool answer = false;
    for (int32_t i = 0; i < count; ++i) {
        const int16_t incident = GroupIncident(at.SignedWord(4), count, i);
        answer = incident >= 0 && LoadDetailRecord(uint16_t(at.tag), at.Word(0), at.Word(2), incident,
                                                   engine.data + i * kDetailRecordSize, nullptr);
    }
    return answer;
}

bool MultiInciDetailData::Save(EDataId& at, EDataBuf& engine)
{
    for (int32_t i = 0; i < count; ++i) {
        const int16_t incident = GroupIncident(at.SignedWord(4), count, i);
        if (incident >= 0)
            SaveDetailRecord(uint16_t(at.tag), at.Word(0), at.Word(2), incident, engine.data + i * kDetailRecordSize);
    }
    return true;
}

bool MultiInciDetailData::Delete(EDataId& at)
{
    const int16_t first = GroupIncident(at.SignedWord(4), count, 0);
    bool answer = false;
    // Again deletes repeatedly at the first incident. Here a negative group yields first = -1, so
    // nothing is deleted and the answer is false.
    for (int32_t i = 0; i < count && first >= 0; ++i)
        answer = DeleteDetailRecord(uint16_t(at.tag), at.Word(0), at.Word(2), first);
    return answer;
}

bool MultiInciDetailData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (blank)
        engine.Zero();
    const uint16_t tag = uint16_t(at.tag);
    uint16_t cmp1 = at.Word(0);
    uint16_t cmp2 = at.Word(2);
    if (cmp1 == kNoCmper)
        cmp1 = FindFreeDetailCmp1(tag, 1, cmp2);
    if (cmp2 == kNoCmper)
        cmp2 = FindFreeDetailCmp2(tag, cmp1, 1);
    int16_t field = at.SignedWord(4);
    if (field < 0)
        field = CreateDetailRecords(tag, cmp1, cmp2, int16_t(count), engine.data);
    else
        InsertDetailRecords(tag, cmp1, cmp2, field, int16_t(count), engine.data);
    // A negative result must skip the division, because -1 / 2 rounds to 0 and would report
    // success.
    if (field >= 0)
        field = int16_t(field / count);
    at.SetWord(0, cmp1);
    at.SetWord(2, cmp2);
    at.SetWord(4, uint16_t(field));
    return field >= 0;
}

bool MultiInciDetailData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    const uint16_t tag = uint16_t(at.tag);
    // The same walk as for other records: one move per member, then the incident divided back into
    // a group.
    int16_t start = GroupIncident(at.SignedWord(4), count, 0);
    if (start < -1)
        start = -1;
    DetailRecKey key(tag, at.Word(0), at.Word(2), PartForKeys(), start);
    bool moved = false;
    for (int32_t i = 0; i < count; ++i)
        moved = forward ? key.Next(tag) : key.Previous(tag);
    if (!moved)
        return false;
    at.SetWord(0, key.cmp1);
    at.SetWord(2, key.cmp2);
    at.SetWord(4, uint16_t(key.incident / count));
    return engine.data ? Load(at, engine) : true;
}

bool MultiInciDetailData::Exists(EDataId& at)
{
    const int16_t first = GroupIncident(at.SignedWord(4), count, 0);
    return first >= 0 && DetailRecordExists(uint16_t(at.tag), at.Word(0), at.Word(2), first);
}

namespace {

// Runs a detail operation on the entry id turned into its cmper pair, and
// turns a changed id back.
template <typename Operation>
bool OnDetailId(EDataId& at, Operation operation)
{
    // Works on a copy, so the operation sees the cmper pair while `at` keeps its entry form until
    // the end. The id is written back whatever the answer; if the operation left it alone, the two
    // conversions cancel out.
    EDataId detail = at;
    EntryIdToDetailId(detail);
    const bool answer = operation(detail);
    DetailIdToEntryId(detail);
    at = detail;
    return answer;
}

}  // namespace

bool MultiInciEntryDetailData::Load(EDataId& at, EDataBuf& engine)
{
    return OnDetailId(at, [&](EDataId& detail) { return MultiInciDetailData::Load(detail, engine); });
}

bool MultiInciEntryDetailData::Save(EDataId& at, EDataBuf& engine)
{
    const bool answer = OnDetailId(at, [&](EDataId& detail) { return MultiInciDetailData::Save(detail, engine); });
    // By now `at` is back in entry form, as UpdateEntryDetailFlag needs it.
    if (answer)
        UpdateEntryDetailFlag(at, true);
    return answer;
}

bool MultiInciEntryDetailData::Delete(EDataId& at)
{
    return OnDetailId(at, [&](EDataId& detail) { return MultiInciDetailData::Delete(detail); });
}

bool MultiInciEntryDetailData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    // The base call is named in full, because the plain virtual name would lead back to this
    // method.
    const bool answer =
        OnDetailId(at, [&](EDataId& detail) { return MultiInciDetailData::Create(detail, engine, blank); });
    if (answer)
        UpdateEntryDetailFlag(at, true);
    return answer;
}

bool MultiInciEntryDetailData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    return OnDetailId(at, [&](EDataId& detail) { return MultiInciDetailData::Step(detail, engine, forward); });
}

bool MultiInciEntryDetailData::Exists(EDataId& at)
{
    return OnDetailId(at, [&](EDataId& detail) { return MultiInciDetailData::Exists(detail); });
}

namespace {

// The older form of the note alteration is 10 bytes long and also carries the accidental's
// horizontal shift, at offset 6; this moves the note character to offset 8.
constexpr int32_t kOldNoteAlterationSize = 10;
constexpr int32_t kOldAccidentalShiftAt = 6;
constexpr int32_t kOldNoteCharacterAt = 8;

bool IsOldNoteAlteration(const EDataId& id, const EDataBuf& engine)
{
    // Besides tag and version the buffer must hold a whole payload, because the conversions below
    // write into it without further checks.
    return id.tag == kEdataNoteAlterationTag && id.version <= kEDataOldestLayoutVersion && engine.data &&
           engine.size >= int32_t(sizeof(NoteAlterPayload));
}

}  // namespace

// Builds the older form inside the engine buffer and then hands out its first 10 bytes. The shift
// is not part of this record but comes from the note's accidental alteration.
bool MultiInciEntryDetailData::ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    if (!IsOldNoteAlteration(id, engine))
        return EData::ToPlugInLayout(engine, plugIn);
    // The key's group names the note.
    const int32_t entry = int32_t(id.Long(0));
    const ACCIALTER accidental(entry, id.Word(4));
    const int16_t shift = accidental.horizPos;
    // The character must move from 6 to 8 first, as the shift is then written over its old place.
    std::memmove(engine.data + kOldNoteCharacterAt, engine.data + kOldAccidentalShiftAt, sizeof(uint16_t));
    std::memcpy(engine.data + kOldAccidentalShiftAt, &shift, sizeof(shift));
    // If the engine worked directly in the plug-in's buffer, the result is already in place.
    if (plugIn.data && plugIn.data != engine.data && plugIn.size > 0)
        std::memcpy(plugIn.data, engine.data,
                    size_t(plugIn.size < kOldNoteAlterationSize ? plugIn.size : kOldNoteAlterationSize));
    return true;
}

// Splits the older form into two records: the shift goes to the note's accidental alteration at
// once, and the rest is completed to a current payload that the caller of this method then stores.
bool MultiInciEntryDetailData::FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    if (!IsOldNoteAlteration(id, engine) || !plugIn.data)
        return EData::FromPlugInLayout(engine, plugIn);
    // A copy of its own, because the engine buffer may be the plug-in's memory and is rewritten
    // below. Bytes a short caller does not supply count as 0.
    uint8_t caller[kOldNoteAlterationSize] = {};
    std::memcpy(caller, plugIn.data,
                size_t(plugIn.size < kOldNoteAlterationSize ? plugIn.size : kOldNoteAlterationSize));
    std::memcpy(engine.data, caller, sizeof(caller));

    const int32_t entry = int32_t(id.Long(0));
    const uint16_t note = id.Word(4);
    // A create that lets the engine choose the group names no note: no
    // accidental is touched for it.
    if (id.SignedWord(4) >= 0) {
        ACCIALTER accidental(entry, note);
        int16_t shift;
        std::memcpy(&shift, caller + kOldAccidentalShiftAt, sizeof(shift));
        accidental.horizPos = shift;
        // A non-default alteration is stored, and one that is back at its defaults is removed if a
        // record exists.
        if (!accidental.IsDefault())
            accidental.SaveForNoteId(entry, note);
        else if (NoteHasAcciAlter(entry, note))
            // Back at its defaults, the stored record would keep the old
            // offset.
            ACCIALTER::DeleteForNote(entry, note);
    }

    // What the older layout does not carry comes from the stored record.
    const NOTEALTER stored(entry, note);
    NoteAlterPayload record{};
    std::memcpy(static_cast<void*>(&record), engine.data, sizeof(record));
    // In the caller's bytes the character sits at offset 8, so the value that came along with the
    // plain copy is replaced.
    std::memcpy(&record.fontChar, caller + kOldNoteCharacterAt, sizeof(record.fontChar));
    record.flag = stored.flag;
    record.fontID = stored.fontID;
    record.fontSize = stored.fontSize;
    record.efx = stored.efx;
    record.vertPos = stored.vertPos;
    record.reserved = stored.reserved;
    std::memcpy(engine.data, static_cast<const void*>(&record), sizeof(record));
    return true;
}

// ---- Globals and preferences ---------------------------------------------------------------

bool GlobalsBaseEData::Delete(EDataId&)
{
    // Globals stand for settings that exist once: they cannot be deleted, created or stepped
    // through, and Exists is true whatever the key says.
    return false;
}

bool GlobalsBaseEData::Create(EDataId&, EDataBuf&, bool)
{
    return false;
}

bool GlobalsBaseEData::Step(EDataId&, EDataBuf&, bool)
{
    return false;
}

bool GlobalsBaseEData::Exists(EDataId&)
{
    return true;
}

PrefsEData::PrefsEData(uint32_t version, const void* key, int32_t size)
    : GlobalsBaseEData(kEDataFamilyPrefs, 0, version, key, size)
{
}

bool PrefsEData::StepByKey(EDataId&, EDataBuf&, bool)
{
    // Preferences have no neighbouring key to move to.
    return false;
}

// ---- The factory ------------------------------------------------------------------------------

namespace {

// A caller of the oldest layout asking for the old caret-note detail means
// the two-incident note alteration.
uint32_t TranslateOldEDataTag(uint32_t tag, uint32_t version)
{
    // Applies to the entry detail family and only up to the oldest layout version; newer callers
    // get the record they name.
    if (version <= kEDataOldestLayoutVersion && Prefix(tag) == kEDataFamilyEntryDetail &&
        DetailDataRecordType(tag) == kOldCaretNoteTag)
        return MakeMultiEDataTag('E', 2, 'c', 'n');
    return tag;
}

// Chooses the class for a tag. The order counts: the note alteration is caught first, then exact
// tags, then the families with a count byte, and last the two-letter prefixes. Unrecognised types
// leave engineTag at 0.
EData* MakeEDataForTag(uint32_t tag, const void* key, uint32_t version)
{
    tag = TranslateOldEDataTag(tag, version);
    int16_t engineTag = 0;
    if (IsOtherDataTag(tag))
        engineTag = int16_t(OtherDataRecordType(tag));
    else if (IsDetailDataTag(tag))
        engineTag = DetailDataRecordType(tag);
    else if (IsTextDataTag(tag))
        engineTag = TextDataKind(tag);

    // The note alteration's own manager makes its object whatever the
    // family prefix.
    if (engineTag == kEdataNoteAlterationTag && GetDetailRecMgr(uint16_t(kEdataNoteAlterationTag)))
        return new (std::nothrow) MultiInciEntryDetailData(kEdataNoteAlterationTag, version, key, 2);

    // Exact matches go before the prefix tests; 'SOIV', for one, has a prefix that the last switch
    // does not list.
    switch (tag) {
    case MakeEDataTag('p', 'f', 'L', 'A'):
        return new (std::nothrow) LayerPrefsData(version, key);
    case MakeEDataTag('p', 'f', 'd', 'f'):
        return new (std::nothrow) DefaultFontPrefsData(version, key);
    case MakeEDataTag('p', 'f', 'c', 'p'):
        return new (std::nothrow) ChordPrefsData(version, key);
    case MakeEDataTag('p', 'f', 'T', 'P'):
        return new (std::nothrow) TupletPrefsData(version, key);
    case MakeEDataTag('p', 'f', 'g', 'p'):
        return new (std::nothrow) GeneralPrefsData(version, key);
    case MakeEDataTag('p', 'f', 'm', 'c'):
        return new (std::nothrow) MusicCharsPrefsData(version, key);
    case MakeEDataTag('S', 'O', 'I', 'V'):
        return new (std::nothrow) ChordSuffixData(int16_t(OtherDataRecordType(tag)), version, key);
    default:
        break;
    }

    const char first = FirstCharacter(tag);
    if (IsMultiIncidentFamily(first)) {
        // A count byte of 0, or of 0x80 and above, names no group: no object.
        const int32_t count = int32_t((tag >> 16) & 0xFF);
        // For a valid tag the byte is the group size: a count of 2 under 'D' makes an object that
        // handles two detail records at a time.
        if (count == 0 || count >= 0x80)
            return nullptr;
        if (first == 'O')
            return new (std::nothrow) MultiInciOtherData(engineTag, version, key, count);
        if (first == 'D')
            return new (std::nothrow) MultiInciDetailData(engineTag, version, key, count);
        return new (std::nothrow) MultiInciEntryDetailData(engineTag, version, key, count);
    }
    switch (Prefix(tag)) {
    case 0x6F74:  // 'ot'
        return new (std::nothrow) OtherData(engineTag, version, key);
    case 0x6564:  // 'ed'
        return new (std::nothrow) EntryDetailData(engineTag, version, key);
    case 0x6574:  // 'et'
        return new (std::nothrow) EntryData(version, key);
    case 0x6474:  // 'dt'
        return new (std::nothrow) DetailData(engineTag, version, key);
    default:
        // Preferences, globals, pages, groups and shapes other than those
        // above have no object here.
        return NewOwnLayoutEData(tag, key, version);
    }
}

}  // namespace

// Makes the object for a tag, or answers null if there is none or memory ran out. The caller owns
// the result and must delete it.
EData* NewEDataForTag(uint32_t tag, const void* key, uint32_t version)
{
    EData* data = MakeEDataForTag(tag, key, version);
    // A fixed kind whose storage the heap refused is no object either.
    if (auto* fixed = dynamic_cast<FixedSizeEData*>(data)) {
        // DynamicBufEData and its descendants keep storage null on purpose, so they are exempt
        // from this test.
        if (!fixed->storage && !dynamic_cast<DynamicBufEData*>(data)) {
            delete data;
            return nullptr;
        }
    }
    return data;
}

// ---- The protocols --------------------------------------------------------------------------------

bool LoadEDataRecord(EData& data, EDataBuf& plugIn)
{
    // A null buffer is a question for the size, so a plug-in can ask first, provide the memory and
    // call again.
    if (!plugIn.data) {
        int32_t size = 0;
        const bool answer = data.GetPlugInSize(data.id, &size);
        plugIn.Clear();
        plugIn.size = size;
        return answer;
    }
    EDataBuf engine;
    data.PrepareReadBuffer(plugIn, engine);
    const bool answer = data.Load(data.id, engine);
    // The layout conversion runs only after a successful load and before the release, which may
    // free the engine's block.
    if (answer)
        data.ToPlugInLayout(engine, plugIn);
    data.ReleaseBuffer(engine);
    return answer;
}

bool SaveEDataRecord(EData& data, EDataBuf& plugIn)
{
    // Saving needs data; unlike in a create, a null buffer does not mean a blank record.
    if (!plugIn.data)
        return false;
    EDataBuf engine;
    data.PrepareWriteBuffer(plugIn, engine);
    // Converted before the save, because the engine stores what the engine buffer holds.
    data.FromPlugInLayout(engine, plugIn);
    const bool answer = data.Save(data.id, engine);
    data.ReleaseBuffer(engine);
    return answer;
}

// Creates a record from the plug-in's data, or a blank one if there is none. The caller's key is
// both input and output.
bool CreateEDataRecord(EData& data, EDataBuf& plugIn, void* key)
{
    EDataBuf engine;
    data.PrepareWriteBuffer(plugIn, engine);
    if (plugIn.data)
        data.FromPlugInLayout(engine, plugIn);
    // Replaces the id's key just before the create; the layout conversion above still used the key
    // the object was built with.
    if (key)
        std::memcpy(data.id.key, key, sizeof(data.id.key));
    // Without plug-in data the last argument asks for a blank record.
    const bool answer = data.Create(data.id, engine, plugIn.data == nullptr);
    // Copied back whatever the answer, so the caller sees a cmper or incident chosen by the
    // engine.
    if (key)
        std::memcpy(key, data.id.key, sizeof(data.id.key));
    data.ReleaseBuffer(engine);
    return answer;
}

// Moves from the object's own id, not from `key`, which is written only after a successful step.
// Repeated calls on one object therefore walk through the records.
bool StepEDataRecord(EData& data, EDataBuf& plugIn, void* key, bool forward)
{
    EDataBuf engine;
    // Without a plug-in buffer no engine buffer is prepared, and the step just moves the key
    // without loading.
    if (plugIn.data)
        data.PrepareReadBuffer(plugIn, engine);
    const bool answer = data.Step(data.id, engine, forward);
    if (answer) {
        if (key)
            std::memcpy(key, data.id.key, sizeof(data.id.key));
        if (plugIn.data)
            data.ToPlugInLayout(engine, plugIn);
    }
    // Released on failure too, as the buffer was prepared before the step was tried.
    if (plugIn.data)
        data.ReleaseBuffer(engine);
    return answer;
}

bool NextEDataRecord(EData& data, EDataBuf& plugIn, void* key)
{
    return StepEDataRecord(data, plugIn, key, true);
}

bool PreviousEDataRecord(EData& data, EDataBuf& plugIn, void* key)
{
    return StepEDataRecord(data, plugIn, key, false);
}

bool DeleteEDataRecord(EData& data)
{
    return data.Delete(data.id);
}
