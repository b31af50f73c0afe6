/*
 * Moves page, staff group, shape, clef definition and measure number region records between the
 * document and the byte layouts exchanged with plug-ins. For each kind, Load fills the engine
 * buffer from the stored record and Save writes the buffer back, with the words of the EDataId
 * serving as the record's key. Where Create exists it settles a number first, writes a newly
 * chosen one into that id, and then stores the record. ToPlugInLayout and FromPlugInLayout reshape
 * the buffer for callers whose version asks for an older, shorter layout, filling fields that
 * layout lacks from defaults or the stored record. The region class also remembers the caller's
 * buffer size, so its Prepare functions must run before Load or Save.
 */
#include "stv/plugins/edata_pages.h"

#include <cstring>
#include <new>
#include <vector>

#include "stv/plugins/record_converters.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/measures/staff_tool_settings.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/shapes/shapedef.h"
#include "velmar/util/bounded_copy.h"

namespace {

// In a key word passed to Create, this value asks for a free number to be chosen. As the list word
// of a staff group it is refused instead.
constexpr uint16_t kNoPageOrShapeNumber = 0xFFFF;
// Upper bound for the searches over page and region numbers. It lies below 0xFFFF, so a number
// found there cannot be mistaken for the request for a new one.
constexpr uint16_t kOwnLayoutCmperLimit = 0xFFFE;
constexpr int16_t kClefCode = 0x6366;  // 'cf'



// The version at the boundary still counts as oldest, hence the inclusive comparison.
bool IsOldestOwnLayout(const EDataId& id)
{
    return id.version <= kEDataOldestLayoutVersion;
}

}  // namespace

// ---- Page records -------------------------------------------------------------

namespace {

constexpr int32_t kPageSpecBytes = 22;
// The one bit of pageflag that crosses to and from plug-ins. Load hides the other bits and Save
// drops them, so both directions must use the same mask.
constexpr uint16_t kExchangedPageFlag = 0x0002;

}  // namespace

PageSpecData::PageSpecData(uint32_t version, const void* key)
    : FixedSizeEData(kEDataFamilyOther, int16_t(kPageSpecTag), version, key, kPageSpecBytes)
{
}

// Works on page numbers from 1 up. A page that is out of range or not stored leaves a zeroed
// buffer as well as a false result, so the caller never sees leftovers from an earlier page.
bool PageSpecData::Load(EDataId& at, EDataBuf& engine)
{
    if (!engine.data || engine.size < kPageSpecBytes)
        return false;
    const int16_t page = at.SignedWord(0);
    PageSpec spec;
    if (page <= 0 || !spec.Load(page)) {
        std::memset(engine.data, 0, kPageSpecBytes);
        return false;
    }
    spec.pageflag = uint16_t(spec.pageflag & kExchangedPageFlag);
    std::memcpy(engine.data, &spec, kPageSpecBytes);
    return true;
}

// Builds the record from the buffer alone, without reading the stored page first. The reserved
// word and the pageflag bits outside the mask are therefore stored as zero, whatever the document
// held before.
bool PageSpecData::Save(EDataId& at, EDataBuf& engine)
{
    if (!engine.data || engine.size < kPageSpecBytes)
        return false;
    PageSpec spec;
    std::memcpy(static_cast<void*>(&spec), engine.data, kPageSpecBytes);
    spec.reserved = 0;
    spec.pageflag = uint16_t(spec.pageflag & kExchangedPageFlag);
    spec.Save(at.SignedWord(0));
    return true;
}

bool PageSpecData::Delete(EDataId& at)
{
    return DeleteOtherRecords(kPageSpecTag, at.Word(0), 0, kIncidentAfterLast);
}

bool PageSpecData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (!engine.data || engine.size < kPageSpecBytes)
        return false;
    if (blank)
        engine.Zero();
    // The search returns 0 when no number is free, which is why 0 ends the call. Otherwise the
    // chosen page replaces 0xFFFF in the id, and Save below stores under it.
    if (at.Word(0) == kNoPageOrShapeNumber) {
        const uint16_t page = FindFreeOtherCmper(kPageSpecTag, 1, kOwnLayoutCmperLimit, true);
        if (page == 0)
            return false;
        at.SetWord(0, page);
    }
    // The test looks at the bytes, not at the blank argument, so a caller's own buffer of 22 zero
    // bytes gets the defaults too. A single nonzero byte keeps the buffer exactly as given.
    bool empty = true;
    for (int32_t i = 0; i < kPageSpecBytes; ++i)
        empty = empty && engine.data[i] == 0;
    if (empty) {
        // The flag value passes the mask in Save unchanged because it is that mask. The percentage
        // comes from the page format in force when the page is created.
        SetLayoutWord(engine.data, 10, uint16_t(int16_t(kExchangedPageFlag)));
        SetLayoutWord(engine.data, 20, uint16_t(CurrentPageFormat().PagePercent));
    }
    return Save(at, engine);
}

// Walks the records in key order within the current part. The id changes only once a page is
// found, so at either end of the records it still names the page the walk started from.
bool PageSpecData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    OtherRecKey key(kPageSpecTag, at.Word(0), GetCurrentRecordPartID(), 0);
    // One page number may own several records that differ by incident. Passing over the nonzero
    // ones makes a step land on a new page rather than on a further piece of the same one.
    do {
        if (!(forward ? key.Next(kPageSpecTag) : key.Previous(kPageSpecTag)))
            return false;
    } while (key.incident != 0);
    at.SetWord(0, key.cmp1);
    at.SetWord(2, 0);
    // The buffer is optional, so a caller may step through the ids alone. The result of Load is
    // not passed on: true here means that a next record was found.
    if (engine.data)
        Load(at, engine);
    return true;
}

bool PageSpecData::Exists(EDataId& at)
{
    return OtherRecordExists(kPageSpecTag, at.Word(0), 0);
}

// ---- Staff groups (key: cmp1, group id, incident) ---------------------------------------

namespace {

constexpr int32_t kOldestGroupBytes = 38;
constexpr int16_t kNewGroupNameOffset = -48;
constexpr uint16_t kNewGroupFlags = 0x0040 | 0x0400;

// Copies a whole GroupSpec out of the buffer, so callers must already have checked that it holds
// kGroupSpecBytes.
GroupSpec GroupFrom(const EDataBuf& engine)
{
    GroupSpec group;
    std::memcpy(static_cast<void*>(&group), engine.data, sizeof(group));
    return group;
}

}  // namespace

GroupSpecData::GroupSpecData(uint32_t version, const void* key)
    : FixedSizeEData(kEDataFamilyDetail, int16_t(kGroupSpecTag), version, key, kGroupSpecBytes)
{
}

// Only groups filed under first key word 0 can be read. A nonzero word, which Save takes as a
// staff system number, has no record of its own to load.
bool GroupSpecData::Load(EDataId& at, EDataBuf& engine)
{
    if (at.Word(0) != 0 || !engine.data || engine.size < kGroupSpecBytes)
        return false;
    GroupSpec group;
    if (!group.Load(at.SignedWord(2), 0))
        return false;
    std::memcpy(engine.data, &group, sizeof(group));
    return true;
}

// The first key word picks between two kinds of save. Zero overwrites the group named by the
// second word. Nonzero limits the group to that staff system and adds it under a new id, leaving
// the second word unused.
bool GroupSpecData::Save(EDataId& at, EDataBuf& engine)
{
    if (!engine.data || engine.size < kGroupSpecBytes)
        return false;
    GroupSpec group = GroupFrom(engine);
    const uint16_t system = at.Word(0);
    if (system != 0) {
        // A group limited to the measures of one staff system, under a new id.
        StaffSystemSpec spec;
        spec.Load(int16_t(system));
        // The system's mend is the measure after its last one, while a group's endMeas is
        // inclusive. A system with mestart 5 and mend 9 gives a group over measures 5 to 8.
        group.startMeas = spec.mestart;
        group.endMeas = int16_t(spec.mend - 1);
        // When the system yields no usable measures, both ends hold the negated system number
        // instead. System 3 with mestart 0 gives -3 and -3, which cannot be confused with real
        // measures since those start at 1.
        if (group.startMeas < 1 || group.endMeas < 1)
            group.startMeas = group.endMeas = int16_t(-int16_t(system));
        group.Save(NewGroupId(), 0);
        return true;
    }
    // Two zeros mean that no range was given, and the group then covers the whole piece. If only
    // one end is zero, the range is stored as it stands.
    if (group.startMeas == 0 && group.endMeas == 0) {
        group.startMeas = 1;
        group.endMeas = kGroupToTheEnd;
    }
    group.Save(at.SignedWord(2), 0);
    return true;
}

bool GroupSpecData::Delete(EDataId& at)
{
    if (at.Word(0) != 0)
        return false;
    DeleteGroup(at.SignedWord(2));
    return true;
}

// Here the first key word names a staff list rather than a system. It supplies the staves for a
// blank group; otherwise the group comes from the buffer and the list only affects the choice of
// id.
bool GroupSpecData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    const uint16_t list = at.Word(0);
    if (list == kNoPageOrShapeNumber || !engine.data || engine.size < kGroupSpecBytes)
        return false;
    // An id from the caller is kept only with list 0. Any other list forces a new id, so creating
    // from a list does not reuse the id passed in.
    if (at.Word(2) == kNoPageOrShapeNumber || list != 0)
        at.SetWord(2, uint16_t(NewGroupId()));
    GroupSpec group = blank ? GroupSpec() : GroupFrom(engine);
    if (blank) {
        // From the staff in the list's first slot to the last staff of the
        // run of staves that follows it.
        IULIST staves(list);
        staves.Load(list);
        group.startInst = staves.GetInstFromSlot(1);
        int16_t last = group.startInst;
        // Slots count from 1 and the first is already taken, so the scan starts at 2. A list of
        // staves 3, 4, 5, 8 gives a group from 3 to 5: 8 breaks the run. A list of one staff gives
        // a group of that staff alone.
        for (int32_t slot = 2; slot <= staves.GetCount(); ++slot) {
            const int16_t staff = staves.GetInstFromSlot(slot);
            if (staff != last + 1)
                break;
            last = staff;
        }
        group.endInst = last;
        group.fullNameXadj = kNewGroupNameOffset;
        group.bracPos = DefaultBracketOffset;
        group.flag = kNewGroupFlags;
    }
    group.Save(at.SignedWord(2), 0);
    return true;
}

bool GroupSpecData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    return StepByKey(at, engine, forward);
}

bool GroupSpecData::Exists(EDataId& at)
{
    return at.Word(0) == 0 && DetailRecordExists(kGroupSpecTag, 0, at.Word(2), at.SignedWord(4));
}

// The order of the three writes matters. Defaults fill the whole record, the caller's bytes then
// cover at most the first 38, and customBarShape is put in last so that neither of the earlier
// copies decides it.
bool GroupSpecData::FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    if (!IsOldestOwnLayout(id) || !engine.data || engine.size < kGroupSpecBytes)
        return EData::FromPlugInLayout(engine, plugIn);
    const GroupSpec fresh;
    std::memcpy(engine.data, &fresh, sizeof(fresh));
    if (plugIn.data && plugIn.data != engine.data)
        std::memcpy(engine.data, plugIn.data, size_t(plugIn.size < kOldestGroupBytes ? plugIn.size : kOldestGroupBytes));
    // Built from the group id in the second key word, so the bar shape of that group carries over
    // when an older caller writes it.
    const GroupSpec stored(id.SignedWord(2));
    SetLayoutWord(engine.data, offsetof(GroupSpec, customBarShape), uint16_t(stored.customBarShape));
    return true;
}

// ---- Shape definitions ---------------------------------------------------------------------

namespace {

// Bytes of ShapeDefFields at the front of the packed form. Four 32-bit values follow at 50, 54, 58
// and 62: the offsets of the instruction and data blocks, then their counts. That makes the
// 66-byte head.
constexpr int32_t kShapeFixedBytes = 50;
constexpr int32_t kShapeHeadBytes = 66;
constexpr int32_t kShapeInstructionBytes = int32_t(sizeof(PATHINST));
constexpr int32_t kShapeDataBytes = int32_t(sizeof(PATHDATA));

// Works in 64 bits so that huge counts in a caller's buffer cannot wrap round to a small total and
// pass the size check in UnpackShape.
int64_t PackedShapeBytes(int64_t instructions, int64_t data)
{
    return kShapeHeadBytes + kShapeInstructionBytes * instructions + kShapeDataBytes * data;
}



// The shape the caller's bytes describe; false when the counts run past
// the buffer.
bool UnpackShape(const EDataBuf& engine, uint16_t number, SHAPEDEF& shape)
{
    if (!engine.data || engine.size < kShapeHeadBytes)
        return false;
    // Only the counts are read. The two offsets that Load writes are ignored here, because the
    // instructions must start right after the head and the data right after the instructions.
    const int32_t instructions = int32_t(LayoutLong(engine.data, 58));
    const int32_t data = int32_t(LayoutLong(engine.data, 62));
    if (instructions < 0 || data < 0 || PackedShapeBytes(instructions, data) > engine.size)
        return false;
    // The layout carries the first fields only; the rest (the last
    // drawing's bounds and the data form) stay as the stored shape has them.
    if (number != 0 && OtherRecordExists(kShapeHeaderTag, number, 0))
        shape.Load(number);
    // Must come after the stored shape is loaded, so that the caller's 50 bytes replace the stored
    // ones and the fields beyond them survive.
    std::memcpy(static_cast<void*>(static_cast<ShapeDefFields*>(&shape)), engine.data, kShapeFixedBytes);
    const auto* instructionBytes = engine.data + kShapeHeadBytes;
    const auto* dataBytes = instructionBytes + kShapeInstructionBytes * instructions;
    // The blocks start at byte 66 and need not be aligned for their types, so they are copied into
    // typed lists before use.
    std::vector<PATHINST> instructionList(static_cast<size_t>(instructions));
    std::vector<PATHDATA> dataList(static_cast<size_t>(data));
    if (instructions > 0)
        std::memcpy(instructionList.data(), instructionBytes, size_t(instructions) * sizeof(PATHINST));
    if (data > 0)
        std::memcpy(dataList.data(), dataBytes, size_t(data) * sizeof(PATHDATA));
    // A shape loaded from the document already carries its old lists. They are cleared before the
    // caller's lists are set, and an empty list is passed as null with count 0.
    shape.ClearLists();
    return shape.SetLists(instructionList.empty() ? nullptr : instructionList.data(), instructions,
                          dataList.empty() ? nullptr : dataList.data(), data);
}

}  // namespace

ShapeData::ShapeData(uint32_t version, const void* key)
    : VariableSizeEData(kEDataFamilyOther, int16_t(kShapeHeaderTag), version, key, kShapeHeadBytes)
{
}

// The packed size depends on the shape, so the buffer is allocated here once the counts are known.
// GetPlugInSize computes the same total, and the two must stay in step.
bool ShapeData::Load(EDataId& at, EDataBuf& engine)
{
    const uint16_t number = at.Word(0);
    if (!OtherRecordExists(kShapeHeaderTag, number, 0))
        return false;
    SHAPEDEF shape;
    shape.Load(number);
    const int32_t instructions = shape.CountInstructions();
    const int32_t data = shape.GetDataCount();
    if (!engine.Allocate(int32_t(PackedShapeBytes(instructions, data))))
        return false;
    std::memcpy(engine.data, static_cast<const ShapeDefFields*>(&shape), kShapeFixedBytes);
    SetLayoutLong(engine.data, 50, uint32_t(kShapeHeadBytes));
    SetLayoutLong(engine.data, 54, uint32_t(kShapeHeadBytes + kShapeInstructionBytes * instructions));
    SetLayoutLong(engine.data, 58, uint32_t(instructions));
    SetLayoutLong(engine.data, 62, uint32_t(data));
    if (instructions > 0)
        std::memcpy(engine.data + kShapeHeadBytes, shape.GetInstructions(), size_t(instructions) * sizeof(PATHINST));
    if (data > 0)
        std::memcpy(engine.data + kShapeHeadBytes + kShapeInstructionBytes * instructions, shape.GetData(),
                    size_t(data) * sizeof(PATHDATA));
    return true;
}

// The number is checked before unpacking, so 0 and numbers above kLastShapeNumber are refused
// without touching the document.
bool ShapeData::Save(EDataId& at, EDataBuf& engine)
{
    const uint16_t number = at.Word(0);
    if (number == 0 || number > kLastShapeNumber)
        return false;
    SHAPEDEF shape;
    if (!UnpackShape(engine, number, shape))
        return false;
    return shape.Save(number) != 0;
}

// Shapes cannot be deleted through this interface; the call reports failure and changes nothing.
bool ShapeData::Delete(EDataId&)
{
    return false;
}

bool ShapeData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (at.Word(0) == kNoPageOrShapeNumber) {
        const uint16_t number = NewShapeNumber();
        if (number == 0)
            return false;
        at.SetWord(0, number);
    }
    // A blank shape is saved straight from a default SHAPEDEF. The buffer is neither read nor
    // filled, so it may be empty, and the range check that Save would make is repeated here.
    if (blank) {
        const uint16_t number = at.Word(0);
        if (number == 0 || number > kLastShapeNumber)
            return false;
        SHAPEDEF empty;
        return empty.Save(number) != 0;
    }
    return Save(at, engine);
}

bool ShapeData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    return StepByKey(at, engine, forward);
}

bool ShapeData::GetPlugInSize(EDataId& at, int32_t* size)
{
    // Cleared first, so a missing shape reports size 0 along with false.
    if (size)
        *size = 0;
    const uint16_t number = at.Word(0);
    if (!OtherRecordExists(kShapeHeaderTag, number, 0))
        return false;
    SHAPEDEF shape;
    shape.Load(number);
    if (size)
        *size = int32_t(PackedShapeBytes(shape.CountInstructions(), shape.GetDataCount()));
    return true;
}

bool ShapeData::Exists(EDataId& at)
{
    return OtherRecordExists(kShapeHeaderTag, at.Word(0), 0);
}

// ---- Clef definitions ---------------------------------------------------------------------

namespace {

constexpr int32_t kClefDefBytes = 18;
constexpr int32_t kOldestClefBytes = 8;
constexpr int32_t kOldestClefUnit = 768;
// Index of the 16-bit word that is scaled between the layouts. It sits at byte 6, inside the 8
// bytes the oldest layout keeps.
constexpr int kClefOffsetWord = 3;

// To the nearest 768th: first in twelfths, then in 64ths of those.
int16_t ToOldestClefOffset(int16_t value)
{
    const int32_t twelfths = value / 12;
    return int16_t(twelfths >= 0 ? (twelfths + 32) / 64 : (twelfths - 32) / 64);
}

}  // namespace

ClefDefinitionData::ClefDefinitionData(uint32_t version, const void* key)
    : GlobalsBaseEData(kEDataFamilyGlobals, kClefCode, version, key, kClefDefBytes)
{
}

bool ClefDefinitionData::Load(EDataId& at, EDataBuf& engine)
{
    const ClefDef* definition = GetClefDef(at.SignedWord(0));
    if (!definition || !engine.data || engine.size < kClefDefBytes)
        return false;
    std::memcpy(engine.data, definition, kClefDefBytes);
    return true;
}

// Copies over the definition held in the document options, then saves those options as a whole.
// The buffer is checked before the copy, so a refused call leaves the definition as it was.
bool ClefDefinitionData::Save(EDataId& at, EDataBuf& engine)
{
    ClefDef* definition = GetClefDefToChange(at.SignedWord(0));
    if (!definition || !engine.data || engine.size < kClefDefBytes)
        return false;
    std::memcpy(static_cast<void*>(definition), engine.data, kClefDefBytes);
    SaveDocumentOptions();
    return true;
}

bool ClefDefinitionData::ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    if (!IsOldestOwnLayout(id) || !engine.data || engine.size < kClefDefBytes)
        return EData::ToPlugInLayout(engine, plugIn);
    // The scaling is done on a local copy, which leaves the engine buffer in full units. A caller
    // with less than 8 bytes of room gets just the front part.
    uint8_t older[kOldestClefBytes];
    std::memcpy(older, engine.data, kOldestClefBytes);
    SetLayoutWord(older, 2 * kClefOffsetWord, uint16_t(ToOldestClefOffset(LayoutSignedWord(older, 2 * kClefOffsetWord))));
    if (plugIn.data && plugIn.size > 0)
        std::memcpy(plugIn.data, older, size_t(plugIn.size < kOldestClefBytes ? plugIn.size : kOldestClefBytes));
    return true;
}

bool ClefDefinitionData::FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    if (!IsOldestOwnLayout(id) || !engine.data || engine.size < kClefDefBytes)
        return EData::FromPlugInLayout(engine, plugIn);
    // What the older layout lacks comes from the stored entry.
    const ClefDef* stored = GetClefDef(id.SignedWord(0));
    if (stored)
        std::memcpy(engine.data, stored, kClefDefBytes);
    if (plugIn.data && plugIn.data != engine.data)
        std::memcpy(engine.data, plugIn.data, size_t(plugIn.size < kOldestClefBytes ? plugIn.size : kOldestClefBytes));
    // Scales back up after the overlay, since the word then holds the caller's coarse units: 2
    // becomes 1536. Detail finer than 768 is lost on a round trip, so 1000 goes out as 1 and
    // returns as 768.
    const int32_t offset = int32_t(LayoutSignedWord(engine.data, 2 * kClefOffsetWord)) * kOldestClefUnit;
    SetLayoutWord(engine.data, 2 * kClefOffsetWord, uint16_t(int16_t(offset)));
    return true;
}

// ---- Measure number regions ------------------------------------------------------------------

namespace {

// Callers at or above this version exchange the full region record. Those below it use the 88-byte
// layout that PackOlderRegion writes.
constexpr uint32_t kRegionFullLayoutVersion = 0x0F000000;
constexpr int32_t kOlderRegionBytes = 88;

// Bit 0x0080 overrides bit 0x0040: flags of 0x0040 choose the start settings, while 0x00C0 choose
// the multiple ones.
bool UsesStartNumbers(const MeasNumbRegionHalf& half)
{
    return (half.flags & 0x0040) != 0 && (half.flags & 0x0080) == 0;
}

// Copies no terminator, so the target must be zeroed beforehand. Text with no terminator within
// kMeasNumbAffixSize is reported and not copied at all, which leaves the field empty rather than
// cut short.
void CopyAffix(char* out, const char* in)
{
    const size_t length = strnlen(in, kMeasNumbAffixSize);
    if (length >= size_t(kMeasNumbAffixSize)) {
        ReportStringOverflow();
        return;
    }
    std::memcpy(out, in, length);
}

// The older layout has room for one font, position and enclosure, where the newer record keeps
// separate sets for start and multiple numbers. The set in use is chosen once and supplies them
// all, so the fields agree with one another.
void PackOlderRegion(const MeasNumbRegion& region, uint8_t out[kOlderRegionBytes])
{
    // Also provides the terminators that CopyAffix relies on.
    std::memset(out, 0, kOlderRegionBytes);
    const MeasNumbRegionHalf& half = region.GetActiveData();
    const bool start = UsesStartNumbers(half);
    const FONTSPEC& font = start ? half.startFont : half.multipleFont;
    std::memcpy(out, &font, sizeof(font));
    SetLayoutWord(out, 6, uint16_t(region.startMeas));
    SetLayoutWord(out, 8, uint16_t(region.endMeas));
    SetLayoutWord(out, 10, uint16_t(half.incidence));
    // Only the low byte is kept, and it is sign-extended: 0x41 stays 0x0041, while 0xE9 becomes
    // 0xFFE9.
    SetLayoutWord(out, 12, uint16_t(int16_t(int8_t(region.startChar & 0xFF))));
    SetLayoutWord(out, 14, uint16_t(region.base));
    SetLayoutWord(out, 16, uint16_t(region.offset));
    SetLayoutWord(out, 18, uint16_t(start ? half.startXdisp : half.multipleXdisp));
    SetLayoutWord(out, 20, uint16_t(start ? half.startYdisp : half.multipleYdisp));
    CopyAffix(reinterpret_cast<char*>(out + 22), region.prefix);
    CopyAffix(reinterpret_cast<char*>(out + 46), region.suffix);
    const Enclosure& enclosure = start ? half.startEnclosure : half.multipleEnclosure;
    std::memcpy(out + 70, &enclosure, sizeof(enclosure));
    uint16_t flags = 0;
    if (start) {
        // The low two bits come straight from the start settings here, but from bits 2 and 3 in
        // the other case. Half flags of 0x0142 give 0x9002, and 0x008C give 0x4003.
        flags = uint16_t(0x8000 | ((half.flags & 0x0100) ? 0x1000 : 0) | (half.flags & 0x0003));
    } else {
        flags = uint16_t(((half.flags & 0x0080) ? 0x4000 : 0) | ((half.flags & 0x000C) >> 2));
    }
    if (half.flags & 0x2000)
        flags |= 0x0008;
    if (half.flags & 0x4000)
        flags |= 0x0004;
    // These three bits have the same positions in both layouts and come from the region itself,
    // not from the active half.
    flags |= uint16_t(region.flag & (0x0080 | 0x0040 | 0x0020));
    if (half.flags & 0x0200)
        flags |= 0x0800;
    if (half.flags & 0x0400)
        flags |= 0x0400;
    SetLayoutWord(out, 82, uint16_t(int16_t(flags)));
    SetLayoutWord(out, 84, uint16_t(half.startWith));
    SetLayoutWord(out, 86, uint16_t(region.region));
}

}  // namespace

MeasNumberRegionData::MeasNumberRegionData(uint32_t version, const void* key)
    : FixedSizeEData(kEDataFamilyOther, int16_t(kMeasNumbRegionTag), version, key, kMeasNumbRegionSize)
{
}

// Load sees only the full-size engine buffer, so the caller's own size is noted here for its check
// on older layouts.
bool MeasNumberRegionData::PrepareReadBuffer(EDataBuf& plugIn, EDataBuf& engine)
{
    callerSize = plugIn.size;
    return FixedSizeEData::PrepareReadBuffer(plugIn, engine);
}

bool MeasNumberRegionData::PrepareWriteBuffer(EDataBuf& plugIn, EDataBuf& engine)
{
    // With no caller buffer there is nothing to measure, so the full size is assumed and the
    // older-layout check in Save passes.
    callerSize = plugIn.data ? plugIn.size : kMeasNumbRegionSize;
    return FixedSizeEData::PrepareWriteBuffer(plugIn, engine);
}

bool MeasNumberRegionData::Load(EDataId& at, EDataBuf& engine)
{
    if (!engine.data || engine.size < kMeasNumbRegionSize)
        return false;
    // An older caller's buffer must hold the whole older layout.
    if (at.version < kRegionFullLayoutVersion && callerSize < kOlderRegionBytes)
        return false;
    // A stored record of any other length counts as a failed load, not as a partial one.
    return LoadOtherArrayData(kMeasNumbRegionTag, at.Word(0), 0, engine.data, kMeasNumbRegionSize, nullptr) ==
           kMeasNumbRegionSize;
}

bool MeasNumberRegionData::Save(EDataId& at, EDataBuf& engine)
{
    if (!engine.data || engine.size < kMeasNumbRegionSize)
        return false;
    if (at.version < kRegionFullLayoutVersion && callerSize < kOlderRegionBytes)
        return false;
    SaveOtherArrayData(kMeasNumbRegionTag, at.Word(0), 0, engine.data, kMeasNumbRegionSize, true);
    return true;
}

bool MeasNumberRegionData::Delete(EDataId& at)
{
    DeleteOtherRecords(kMeasNumbRegionTag, at.Word(0), 0, kIncidentAfterLast);
    return true;
}

bool MeasNumberRegionData::Create(EDataId& at, EDataBuf& engine, bool blank)
{
    if (!engine.data || engine.size < kMeasNumbRegionSize)
        return false;
    if (blank)
        engine.Zero();
    if (at.Word(0) == kNoPageOrShapeNumber) {
        const uint16_t number = FindFreeOtherCmper(kMeasNumbRegionTag, 1, kOwnLayoutCmperLimit, false);
        if (number == 0)
            return false;
        at.SetWord(0, number);
    }
    // The region word: one more than the highest of the regions stored.
    int16_t highest = 0;
    // Scans upward from 1 and stops at the first number without a full-size record, so only the
    // unbroken run from 1 is counted. Stored region words 1, 4, 2 give 5, and a document with no
    // regions gives 1.
    for (uint16_t number = 1; number < kOwnLayoutCmperLimit; ++number) {
        MeasNumbRegion stored;
        if (LoadOtherArrayData(kMeasNumbRegionTag, number, 0, &stored, kMeasNumbRegionSize, nullptr) !=
            kMeasNumbRegionSize)
            break;
        if (stored.region > highest)
            highest = stored.region;
    }
    // Overwrites whatever region word the caller supplied, even when the call is not blank.
    SetLayoutWord(engine.data, offsetof(MeasNumbRegion, region), uint16_t(int16_t(highest + 1)));
    return Save(at, engine);
}

bool MeasNumberRegionData::Step(EDataId& at, EDataBuf& engine, bool forward)
{
    return StepByKey(at, engine, forward);
}

bool MeasNumberRegionData::Exists(EDataId& at)
{
    return OtherRecordExists(kMeasNumbRegionTag, at.Word(0), 0);
}

// The size depends on the caller's version alone and is filled in even when the region does not
// exist; the return value tells the two cases apart.
bool MeasNumberRegionData::GetPlugInSize(EDataId& at, int32_t* size)
{
    if (size)
        *size = at.version >= kRegionFullLayoutVersion ? kMeasNumbRegionSize : kOlderRegionBytes;
    return Exists(at);
}

bool MeasNumberRegionData::ToPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    if (id.version >= kRegionFullLayoutVersion || !engine.data || engine.size < kMeasNumbRegionSize)
        return EData::ToPlugInLayout(engine, plugIn);
    if (!plugIn.data || plugIn.size < kOlderRegionBytes)
        return false;
    MeasNumbRegion region;
    // Unpacked into a real region object first, because PackOlderRegion needs GetActiveData to
    // find the half in use.
    std::memcpy(static_cast<void*>(&region), engine.data, kMeasNumbRegionSize);
    PackOlderRegion(region, plugIn.data);
    return true;
}

bool MeasNumberRegionData::FromPlugInLayout(EDataBuf& engine, EDataBuf& plugIn)
{
    if (id.version >= kRegionFullLayoutVersion || !engine.data || engine.size < kMeasNumbRegionSize)
        return EData::FromPlugInLayout(engine, plugIn);
    if (!plugIn.data || plugIn.size < kOlderRegionBytes)
        return false;
    MeasNumbRegion_Pre2010 older;
    // Only the first 88 bytes are the caller's. The members after them keep their constructed
    // values unless the stored region below supplies them, as when a new region is being created.
    std::memcpy(static_cast<void*>(&older), plugIn.data, kOlderRegionBytes);
    MeasNumbRegion stored;
    if (LoadOtherArrayData(kMeasNumbRegionTag, id.Word(0), 0, &stored, kMeasNumbRegionSize, nullptr) ==
        kMeasNumbRegionSize) {
        // What the older layout lacks comes from the stored region.
        older.leftMmBracketChar = stored.scoreData.leftMmBracketChar;
        older.rightMmBracketChar = stored.scoreData.rightMmBracketChar;
        if (stored.scoreData.flags & 0x8000)
            older.flag2 = uint16_t(older.flag2 | 0x0008);
        const bool low = (stored.flag2 & 0x0010) != 0;
        const bool high = (stored.flag2 & 0x0020) != 0;
        // Both bits are cleared first, so the stored region decides them rather than the caller.
        // One is set again only when exactly one of the stored pair is set: 0x0020 alone gives
        // 0x0020, while 0x0030 or neither leaves both clear.
        older.flag = uint16_t(older.flag & ~0x0030u);
        if (!low && high)
            older.flag = uint16_t(older.flag | 0x0020);
        else if (low && !high)
            older.flag = uint16_t(older.flag | 0x0010);
    }
    MeasNumbRegion region;
    // The stored values must be merged in before this conversion, since it builds the full record
    // from the older one and that result replaces the whole engine buffer.
    MeasNumbRegionFromPre2010(older, region);
    std::memcpy(engine.data, &region, kMeasNumbRegionSize);
    return true;
}
