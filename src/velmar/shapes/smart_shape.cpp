/*
 * Loads, edits and stores smart shape records: lines, slurs, hairpins and bends with a left and a
 * right end, kept as eight 12-byte incidents under one tag. Edits change the object in memory and
 * reach the document when Save runs, except that ResetAdjustments also rewrites stored centre
 * shapes. In a part, Save compares the new record with the stored one and marks the groups that
 * differ as the part's own before it writes. Kind tests go through GetShapeType, so a record
 * without its type-valid flag behaves as having no type. The upgrade functions at the end read two
 * shorter record forms and store them again at full length.
 */
#include "velmar/entry/smart_shape.h"

#include <bit>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/shapes/custom_line.h"

// Read by InitForType when a crescendo or decrescendo is set up; changing it later leaves existing
// hairpins as they are.
bool HairpinsLevelOption = false;
int16_t BendCurveLineStyle = 0;

namespace {

uint16_t SmartShapeSwap16(uint16_t v)
{
    // The shift left is done in int, so the cast is what drops the bits above 16: 0x1234 gives
    // 0x3412.
    return uint16_t((v >> 8) | (v << 8));
}

void SmartShapeSwapWord(int16_t& v)
{
    v = int16_t(SmartShapeSwap16(uint16_t(v)));
}

void SmartShapeSwapWord(uint16_t& v)
{
    v = SmartShapeSwap16(v);
}

uint32_t SmartShapeSwap32(uint32_t v)
{
    // Reverses all four bytes, so 0x11223344 becomes 0x44332211; applying it twice restores the
    // value.
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// The record's incidents: bytes 84-91 and four zero bytes make the eighth.
void SmartShapeToIncidents(const SmartShapeData& data, OTHERBLOCK blocks[kSmartShapeIncidents])
{
    // Save passes an uninitialised array, so without this the four bytes after the record would be
    // stored with whatever was on the stack.
    std::memset(blocks, 0, sizeof(OTHERBLOCK) * kSmartShapeIncidents);
    std::memcpy(blocks, &data, sizeof(SmartShapeData));
}

// The mask of an end group that a part keeps for itself: never where the end
// is attached; the horizontal end offset of a measure-attached shape follows
// the score.
void UnlinkSmartShapeEndGroup(SsTermSeg& mask, bool measureAttached)
{
    mask.endPt = SsEndPt();
    // For a measure-attached shape the mask ends as x 0 and y -1: the part may move the end
    // vertically while the horizontal offset still comes from the score.
    mask.endPtAdj.xoffset = measureAttached ? int16_t(0) : int16_t(-1);
    mask.endPtAdj.yoffset = -1;
    mask.endPtAdj.flag = 0xFFFF;
    std::memset(static_cast<void*>(&mask.ctlPtAdj), 0xFF, sizeof(mask.ctlPtAdj));
    std::memset(static_cast<void*>(&mask.breakAdj), 0xFF, sizeof(mask.breakAdj));
}

// Clears a group; true when it was not already zero.
template <typename Group>
bool ClearSmartShapeGroup(Group& group)
{
    // Compares before clearing, because the result tells the caller whether anything needs saving.
    // A default-constructed group stands for no adjustment.
    const bool changed = !(group == Group());
    group = Group();
    return changed;
}

bool ClearSmartShapeEndAdjustments(SsTermSeg& end)
{
    bool changed = ClearSmartShapeGroup(end.endPtAdj);
    // The clearing call stands left of the || on purpose; with changed first, short-circuiting
    // would skip this group once an earlier one had changed.
    changed = ClearSmartShapeGroup(end.ctlPtAdj) || changed;
    changed = ClearSmartShapeGroup(end.breakAdj) || changed;
    return changed;
}

}  // namespace

// ---- Groups -----------------------------------------------------------------

void SsEndPt::SwapBytes()
{
    SmartShapeSwapWord(inst);
    SmartShapeSwapWord(meas);
    davOrEntry = int32_t(SmartShapeSwap32(uint32_t(davOrEntry)));
}

void SsEndPtAdj::SwapBytes()
{
    SmartShapeSwapWord(xoffset);
    SmartShapeSwapWord(yoffset);
    SmartShapeSwapWord(flag);
}

void SsCtlPtAdj::SwapBytes()
{
    SmartShapeSwapWord(x1offset);
    SmartShapeSwapWord(y1offset);
    SmartShapeSwapWord(x2offset);
    SmartShapeSwapWord(y2offset);
    SmartShapeSwapWord(flag);
}

void SsTermSeg::SwapBytes()
{
    endPt.SwapBytes();
    endPtAdj.SwapBytes();
    ctlPtAdj.SwapBytes();
    breakAdj.SwapBytes();
}

// Tells whether an end can go on following the score, and uses the same split as
// UnlinkSmartShapeEndGroup. For a measure-attached shape with the same y offset, x offsets of 10
// and 25 still count as the same, since that mask never covers x. Otherwise the entry and the
// whole end adjustment must match.
bool SsTermSeg::SameForPartSharing(const SsTermSeg& other, bool measureAttached) const
{
    if (measureAttached) {
        if (endPtAdj.yoffset != other.endPtAdj.yoffset)
            return false;
    } else if (endPt.davOrEntry != other.endPt.davOrEntry || !(endPtAdj == other.endPtAdj)) {
        return false;
    }
    return ctlPtAdj == other.ctlPtAdj && breakAdj == other.breakAdj;
}

// ---- Construction -------------------------------------------------------------

SMARTSHAPE::SMARTSHAPE(int16_t type, int16_t lineStyleId)
{
    InitForType(type, lineStyleId);
}

// A failed load leaves the shape cleared with loaded at 0, which is how a caller of this
// constructor can tell.
SMARTSHAPE::SMARTSHAPE(uint16_t id)
{
    Load(id);
}

void SMARTSHAPE::Clear()
{
    // The assignment resets the stored fields alone, so the two bookkeeping members, which are not
    // part of the record, need their own reset.
    static_cast<SmartShapeData&>(*this) = SmartShapeData();
    loaded = 0;
    loadedId = 0;
}

// Resets the record to the defaults of a type. loaded and loadedId are left untouched, so a shape
// that was loaded before still refers to its old id.
void SMARTSHAPE::InitForType(int16_t type, int16_t lineStyleId)
{
    static_cast<SmartShapeData&>(*this) = SmartShapeData();
    flag = kSmartShapeTypeValid | kSmartShapeBreakAtMeasureEdge;
    shapeType = type;
    switch (type) {
    case kSmartShapeSlurDown:
    case kSmartShapeSlurUp:
    case kSmartShapeDashedSlurDown:
    case kSmartShapeDashedSlurUp:
    case kSmartShapeSlurAuto:
    case kSmartShapeDashedSlurAuto:
        flag |= kSmartShapeSlantedChord;
        break;
    case kSmartShapeDecrescendo:
    case kSmartShapeCrescendo:
        if (HairpinsLevelOption)
            flag |= kSmartShapeLevel;
        break;
    case kSmartShapeGlissando:
    case kSmartShapeTabSlide:
    case kSmartShapeCustomLine: {
        CustomLine line;
        // The level flag comes from the custom line itself. If the line cannot be loaded, the
        // shape is simply not level.
        if (line.Load(uint16_t(lineStyleId)) && (line.flag & kCustomLineLevel))
            flag |= kSmartShapeLevel;
        break;
    }
    default:
        // Reached by types not named in the cases above. Types 38 and 39, for instance, fall in 30
        // to 39 and become level.
        if ((type >= 4 && type <= 7) || (type >= 12 && type <= 14) || (type >= 17 && type <= 23) ||
            (type >= 30 && type <= 39))
            flag |= kSmartShapeLevel;
        break;
    }
    const bool keepsLineStyle = type == kSmartShapeGlissando || type == kSmartShapeTabSlide ||
                                type == kSmartShapeBendCurved || type == kSmartShapeCustomLine;
    // Other types drop the id passed in and store 0. A curved bend keeps its id although its line
    // is not looked up for the level flag.
    ssLineStyleID = keepsLineStyle ? lineStyleId : int16_t(0);
    // Must follow the switch, because the break mode depends on whether the level flag was set
    // there: level shapes end with mode bits 0, the others with 1.
    flag &= ~kSmartShapeBreakModeMask;
    if (!(flag & kSmartShapeLevel))
        flag |= 1;
}

// ---- Storage -------------------------------------------------------------------

bool SMARTSHAPE::Load(uint16_t id)
{
    SmartShapeData data;
    if (id == 0 || LoadOtherArrayData(kSmartShapeTag, id, 0, &data, kSmartShapeBytes, nullptr) != kSmartShapeBytes) {
        Clear();
        return false;
    }
    static_cast<SmartShapeData&>(*this) = data;
    loaded = 1;
    loadedId = id;
    return true;
}

// Reads the 76-byte form over the front of the record. Unlike Load, a failure leaves the object as
// it was, and on success the fields past those bytes keep their previous values, apart from flag2,
// which is zeroed here.
bool SMARTSHAPE::LoadForm76(uint16_t id)
{
    unsigned char bytes[kSmartShapeForm76Bytes];
    if (id == 0 || LoadOtherArrayData(kSmartShapeTag, id, 0, bytes, kSmartShapeForm76Bytes, nullptr) !=
                       kSmartShapeForm76Bytes)
        return false;
    std::memcpy(static_cast<void*>(static_cast<SmartShapeData*>(this)), bytes, sizeof(bytes));
    flag2 = 0;
    loaded = 1;
    loadedId = id;
    return true;
}

// Works like LoadForm76 for the 84-byte form, but resets nothing itself; the caller must set the
// fields that lie beyond the bytes read.
bool SMARTSHAPE::LoadForm84(uint16_t id)
{
    unsigned char bytes[kSmartShapeForm84Bytes];
    if (id == 0 || LoadOtherArrayData(kSmartShapeTag, id, 0, bytes, kSmartShapeForm84Bytes, nullptr) !=
                       kSmartShapeForm84Bytes)
        return false;
    std::memcpy(static_cast<void*>(static_cast<SmartShapeData*>(this)), bytes, sizeof(bytes));
    loaded = 1;
    loadedId = id;
    return true;
}

// Returns the result of writing the record; id 0 or a missing manager for the tag fails before
// anything is touched. mode matters only when the score is saved with applyToParts, where it is
// passed on to the mask update.
bool SMARTSHAPE::Save(uint16_t id, bool applyToParts, int32_t mode) const
{
    if (id == 0 || !GetOtherClassicMgr(kSmartShapeTag))
        return false;
    const SMARTSHAPE record = *this;
    const int16_t part = GetCurrentRecordPartID();
    // A part edit unlinks just the groups it changed. With applyToParts set, a save from a part
    // leaves the masks alone.
    if (part != 0 && !applyToParts) {
        SMARTSHAPE before;
        OtherCmperMapPartialSharedMgr* mgr = GetSmartShapePartialManager();
        // The stored record has to be read before the write at the end, or old and new would
        // compare equal and nothing would be unlinked. A shape with no stored record gets no
        // masks.
        if (mgr && before.Load(id)) {
            OTHERBLOCK masks[kSmartShapeIncidents] = {};
            // Starts from the masks already stored, so groups unlinked by earlier edits stay
            // unlinked; with none stored, everything starts as shared.
            if (mgr->LoadUnlinkMasks(id, part, 0, kSmartShapeIncidents, masks, nullptr) <= 0)
                std::memset(masks, 0, sizeof(masks));
            SmartShapeData mask;
            std::memcpy(&mask, masks, sizeof(mask));
            const bool measureAttached = record.CheckAttachFlags();
            auto unlinkBoth = [&] {
                UnlinkSmartShapeEndGroup(mask.startTermSeg, measureAttached);
                UnlinkSmartShapeEndGroup(mask.endTermSeg, measureAttached);
                std::memset(static_cast<void*>(&mask.fullCtlPtAdj), 0xFF, sizeof(mask.fullCtlPtAdj));
            };
            // End adjustments and control points depend on the type, so a slur flipped in one part
            // takes both end groups and the full control points with it, even if their values are
            // unchanged.
            if (record.shapeType != before.shapeType) {
                mask.shapeType = -1;
                unlinkBoth();
            }
            if (!record.startTermSeg.SameForPartSharing(before.startTermSeg, measureAttached))
                UnlinkSmartShapeEndGroup(mask.startTermSeg, measureAttached);
            if (!record.endTermSeg.SameForPartSharing(before.endTermSeg, measureAttached))
                UnlinkSmartShapeEndGroup(mask.endTermSeg, measureAttached);
            if (!(record.fullCtlPtAdj == before.fullCtlPtAdj))
                std::memset(static_cast<void*>(&mask.fullCtlPtAdj), 0xFF, sizeof(mask.fullCtlPtAdj));
            // The exclusive or leaves the bits that differ, and one differing bit unlinks the
            // whole collision field. Differences in the remaining bits of flag set no mask.
            if ((record.flag ^ before.flag) & kSmartShapeCollisionAvoidMask)
                mask.flag |= kSmartShapeCollisionAvoidMask;
            // A change of bend direction is treated like a change of type: the ends and control
            // points become the part's own too.
            if ((record.flag2 ^ before.flag2) & kSmartShapeBendDirectionMask) {
                mask.flag2 = uint16_t(mask.flag2 | kSmartShapeBendDirectionMask);
                unlinkBoth();
            }
            if ((record.flag2 ^ before.flag2) & kSmartShapeHidden)
                mask.flag2 = uint16_t(mask.flag2 | kSmartShapeHidden);
            SmartShapeToIncidents(mask, masks);
            mgr->SaveUnlinkMasks(OtherRecKey(kSmartShapeTag, id, part, 0), kSmartShapeIncidents, masks,
                                 mgr->GetUndoList());
        }
    }
    // Runs before the write below, while the stored record is still the old one.
    if (part == 0 && applyToParts)
        UpdateSmartShapePartMasks(0, id, record.CheckAttachFlags(), mode);
    OTHERBLOCK blocks[kSmartShapeIncidents];
    SmartShapeToIncidents(record, blocks);
    return SaveOtherRecords(kSmartShapeTag, id, 0, kSmartShapeIncidents, blocks);
}

// Steps to the next shape id after the one given; 0 starts from the beginning. When no shape
// follows, the result is false and the id keeps its value, so a loop can carry nothing but the id
// and may save the record it is on.
bool FindSmartShape(uint16_t* id)
{
    if (!id)
        return false;
    // The highest incident number puts the key behind all eight incidents of this id, so Next
    // lands on another shape rather than on the same one.
    OtherRecKey key(kSmartShapeTag, *id, GetCurrentRecordPartID(), 0x7FFF);
    if (*id == 0)
        key = OtherRecKey();
    if (!key.Next(kSmartShapeTag) || key.tag != kSmartShapeTag)
        return false;
    *id = key.cmp1;
    return true;
}

bool FindPreviousSmartShape(uint16_t* id)
{
    if (!id || *id == 0)
        return false;
    // Incident 0 is the front of the record, so Previous leaves this shape at once. Id 0 is
    // refused above because nothing comes before it.
    OtherRecKey key(kSmartShapeTag, *id, GetCurrentRecordPartID(), 0);
    if (!key.Previous(kSmartShapeTag) || key.tag != kSmartShapeTag)
        return false;
    *id = key.cmp1;
    return true;
}

bool SmartShapeExists(uint16_t id)
{
    return OtherRecordExists(kSmartShapeTag, id, 0);
}

// Returns the new id, or 0 when the source is missing, no id is available or the copy fails.
uint16_t CopySmartShapeToNewId(uint16_t id)
{
    if (!SmartShapeExists(id))
        return 0;
    const uint16_t newId = NewSmartShapeID();
    if (newId == 0 || !CopyOtherCmper(kSmartShapeTag, id, newId))
        return 0;
    return newId;
}

// Gives the staff of the left end, or 0 when the shape cannot be loaded.
int16_t GetSmartShapeStaff(uint16_t id)
{
    SMARTSHAPE shape;
    return shape.Load(id) ? shape.startTermSeg.endPt.inst : int16_t(0);
}

// ---- Ends --------------------------------------------------------------------------

namespace {
// Each output pointer may be null, so callers ask for just the fields they need.
void ReadSmartShapeEnd(const SsEndPt& end, int16_t note, int16_t* staff, int16_t* measure, int32_t* entryNumber,
                       int16_t* noteId)
{
    if (staff)
        *staff = end.inst;
    if (measure)
        *measure = end.meas;
    if (entryNumber)
        *entryNumber = end.davOrEntry;
    if (noteId)
        *noteId = note;
}
}  // namespace

void SMARTSHAPE::GetLeftEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* noteId) const
{
    ReadSmartShapeEnd(startTermSeg.endPt, startNoteID, staff, measure, entryNumber, noteId);
}

void SMARTSHAPE::GetRightEndpoint(int16_t* staff, int16_t* measure, int32_t* entryNumber, int16_t* noteId) const
{
    ReadSmartShapeEnd(endTermSeg.endPt, endNoteID, staff, measure, entryNumber, noteId);
}

// Sets position and note id together; the lyric number and tag of the end stay as they were.
void SMARTSHAPE::SetLeftEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t noteId)
{
    startTermSeg.endPt = {staff, measure, entryNumber};
    startNoteID = noteId;
}

void SMARTSHAPE::SetRightEndpoint(int16_t staff, int16_t measure, int32_t entryNumber, int16_t noteId)
{
    endTermSeg.endPt = {staff, measure, entryNumber};
    endNoteID = noteId;
}

ShapeEndPoint SMARTSHAPE::LeftEndpoint() const
{
    const SsEndPt& e = startTermSeg.endPt;
    return {e.inst, e.meas, e.davOrEntry, startNoteID};
}

ShapeEndPoint SMARTSHAPE::RightEndpoint() const
{
    const SsEndPt& e = endTermSeg.endPt;
    return {e.inst, e.meas, e.davOrEntry, endNoteID};
}

void SMARTSHAPE::SetLeftEndpoint(const ShapeEndPoint& end)
{
    SetLeftEndpoint(end.staff, end.measure, end.entryNumber, end.noteId);
}

void SMARTSHAPE::SetRightEndpoint(const ShapeEndPoint& end)
{
    SetRightEndpoint(end.staff, end.measure, end.entryNumber, end.noteId);
}

void SMARTSHAPE::GetLeftEndpointEx(SsEndPt* end, int16_t* lyricNum, uint16_t* lyricTag) const
{
    if (end)
        *end = startTermSeg.endPt;
    if (lyricNum)
        *lyricNum = startLyricNum;
    // A tag has meaning only together with a lyric number, so with number 0 the tag is reported as
    // 0 even if a value is stored.
    if (lyricTag)
        *lyricTag = startLyricNum == 0 ? uint16_t(0) : startLyricTag;
}

void SMARTSHAPE::GetRightEndpointEx(SsEndPt* end, int16_t* lyricNum, uint16_t* lyricTag) const
{
    if (end)
        *end = endTermSeg.endPt;
    if (lyricNum)
        *lyricNum = endLyricNum;
    if (lyricTag)
        *lyricTag = endLyricNum == 0 ? uint16_t(0) : endLyricTag;
}

// Counterpart of SetLeftEndpoint for ends tied to lyrics: it writes the position and the lyric
// fields and leaves the note id alone.
void SMARTSHAPE::SetLeftEndpointEx(const SsEndPt& end, int16_t lyricNum, uint16_t lyricTag)
{
    startTermSeg.endPt = end;
    startLyricNum = lyricNum;
    startLyricTag = lyricTag;
}

void SMARTSHAPE::SetRightEndpointEx(const SsEndPt& end, int16_t lyricNum, uint16_t lyricTag)
{
    endTermSeg.endPt = end;
    endLyricNum = lyricNum;
    endLyricTag = lyricTag;
}

// ---- Kind ------------------------------------------------------------------------------

int16_t SMARTSHAPE::GetShapeType() const
{
    return (flag & kSmartShapeTypeValid) ? shapeType : int16_t(-1);
}

bool SMARTSHAPE::IsSlurType(int16_t type)
{
    switch (type) {
    case kSmartShapeSlurDown:
    case kSmartShapeSlurUp:
    case kSmartShapeDashedSlurDown:
    case kSmartShapeDashedSlurUp:
    case kSmartShapeSlurAuto:
    case kSmartShapeDashedSlurAuto:
        return true;
    default:
        return false;
    }
}

bool SMARTSHAPE::IsSlur() const
{
    return IsSlurType(GetShapeType());
}

bool SMARTSHAPE::IsType38Or39() const
{
    const int16_t type = GetShapeType();
    return type == kSmartShapeLyricHyphen || type == kSmartShapeWordExtension;
}

// Accepts types 6 to 39 except those listed: 10 passes, 14 does not, and -1 for an invalid type
// fails the range test.
bool SMARTSHAPE::IsPlainLineKind() const
{
    const int16_t type = GetShapeType();
    if (type < 6 || type > 39)
        return false;
    switch (type) {
    case 8: case 9: case 14: case 15: case 16: case 17: case 20: case 21: case 24: case 27: case 28:
        return false;
    default:
        return true;
    }
}

// True for a measure-attached shape. Types 38 and 39 are excluded even when they are not
// entry-attached. Save relies on this to choose which offsets a part shares.
bool SMARTSHAPE::CheckAttachFlags() const
{
    return !IsEntryAttached() && !IsType38Or39();
}

void SMARTSHAPE::GetOctaveKind(int32_t* kind) const
{
    if (!kind)
        return;
    switch (GetShapeType()) {
    case 4: *kind = 1; break;
    case 21: *kind = 2; break;
    case 20: *kind = 3; break;
    default: *kind = 0; break;
    }
}

// Writes -1 for down, 1 for up and 0 for automatic.
void SMARTSHAPE::GetSlurDirection(int32_t* direction) const
{
    if (!direction)
        return;
    switch (GetShapeType()) {
    case kSmartShapeSlurDown:
    case kSmartShapeDashedSlurDown:
        *direction = -1;
        break;
    case kSmartShapeSlurUp:
    case kSmartShapeDashedSlurUp:
        *direction = 1;
        break;
    case kSmartShapeSlurAuto:
    case kSmartShapeDashedSlurAuto:
        *direction = 0;
        break;
    // For a type that is not a slur the output is not written, so the caller must initialise it,
    // as GetDirection and ResetAdjustments do with 0.
    default:
        break;
    }
}

// Unlike GetSlurDirection this writes a value whatever the type, with 0 when neither direction is
// set; the caller checks that the shape is a bend.
void SMARTSHAPE::GetBendDirection(int32_t* direction) const
{
    if (!direction)
        return;
    switch (flag2 & kSmartShapeBendDirectionMask) {
    case kSmartShapeBendDown: *direction = -1; break;
    case kSmartShapeBendUp: *direction = 1; break;
    default: *direction = 0; break;
    }
}

// Combines both sources: bends keep their direction in flag2, slurs express it through their type.
// 0 means automatic, no direction, or not entry-attached.
int32_t SMARTSHAPE::GetDirection() const
{
    if (!IsEntryAttached())
        return 0;
    int32_t direction = 0;
    const int16_t type = GetShapeType();
    if (type == kSmartShapeBendAngled || type == kSmartShapeBendCurved)
        GetBendDirection(&direction);
    else if (IsSlur())
        GetSlurDirection(&direction);
    return direction;
}

bool SMARTSHAPE::HasDirectionChoice() const
{
    return IsEntryAttached() && (IsSlur() || GetShapeType() == kSmartShapeBendAngled);
}

// ---- Edits ----------------------------------------------------------------------------------

void SMARTSHAPE::SetSlurDirection(int32_t direction)
{
    const int16_t type = GetShapeType();
    const bool dashed =
        type == kSmartShapeDashedSlurDown || type == kSmartShapeDashedSlurUp || type == kSmartShapeDashedSlurAuto;
    switch (direction) {
    case -1: shapeType = dashed ? kSmartShapeDashedSlurDown : kSmartShapeSlurDown; break;
    case 1: shapeType = dashed ? kSmartShapeDashedSlurUp : kSmartShapeSlurUp; break;
    case 0: shapeType = dashed ? kSmartShapeDashedSlurAuto : kSmartShapeSlurAuto; break;
    default: return;
    }
    flag |= kSmartShapeTypeValid;
}

void SMARTSHAPE::SetBendDirection(int32_t direction)
{
    uint16_t bits = 0;
    if (direction == 1)
        bits = kSmartShapeBendUp;
    else if (direction == -1)
        bits = kSmartShapeBendDown;
    // Both direction bits are cleared before the new one is set, so up and down never stand
    // together; a value other than 1 or -1 leaves neither.
    flag2 = uint16_t((flag2 & ~kSmartShapeBendDirectionMask) | bits);
}

void SMARTSHAPE::SetHidden(bool hidden)
{
    flag2 = hidden ? uint16_t(flag2 | kSmartShapeHidden) : uint16_t(flag2 & ~kSmartShapeHidden);
}

// Returns true when something changed. The shape itself still has to be saved by the caller,
// whereas altered centre shapes are stored here straight away.
bool SMARTSHAPE::ResetAdjustments()
{
    bool changed = false;
    // Among shapes not attached to entries, types 38 and 39 alone are reset, and just at their two
    // ends; measure-attached shapes are refused.
    if (!IsEntryAttached()) {
        if (!IsType38Or39())
            return false;
        changed = ClearSmartShapeEndAdjustments(startTermSeg);
        changed = ClearSmartShapeEndAdjustments(endTermSeg) || changed;
        return changed;
    }
    if (!IsSlur() || IsNoteAttached())
        return false;
    changed = ClearSmartShapeEndAdjustments(startTermSeg);
    changed = ClearSmartShapeEndAdjustments(endTermSeg) || changed;
    changed = ClearSmartShapeGroup(fullCtlPtAdj) || changed;
    int32_t direction = 0;
    GetSlurDirection(&direction);
    // Back to automatic: an upward dashed slur becomes an automatic dashed slur. This counts as a
    // change even if all offsets were already zero.
    if (direction != 0) {
        SetSlurDirection(0);
        changed = true;
    }
    // Centre shapes are stored under the shape's id, so a shape that was never loaded has none to
    // reach.
    if (loadedId != 0) {
        int16_t number = 0;
        while (FindNextCenterShape(int16_t(loadedId), &number)) {
            SmartShapeCenterShape centre;
            // Centre shapes that are already empty are skipped, which avoids needless writes and
            // keeps the result honest.
            if (centre.Load(int16_t(loadedId), number) && !(centre == SmartShapeCenterShape())) {
                centre.Clear();
                centre.Save(int16_t(loadedId), number);
                changed = true;
            }
        }
    }
    return changed;
}

bool SMARTSHAPE::HasAdjustments() const
{
    return startTermSeg.HasAdjustments() || endTermSeg.HasAdjustments();
}

// Exchanges where the ends sit. Control points and break adjustments were made for the old
// direction of travel, so they are cleared rather than swapped.
void SMARTSHAPE::SwapEnds()
{
    std::swap(startTermSeg.endPt, endTermSeg.endPt);
    const bool entryAttached = IsEntryAttached();
    // Offsets measured from a measure position move with their end; those of entry-attached shapes
    // are zeroed in the loop below.
    if (!entryAttached)
        std::swap(startTermSeg.endPtAdj, endTermSeg.endPtAdj);
    fullCtlPtAdj = SsCtlPtAdj();
    for (SsTermSeg* end : {&startTermSeg, &endTermSeg}) {
        end->ctlPtAdj = SsCtlPtAdj();
        end->breakAdj = SsEndPtAdj();
        if (entryAttached)
            end->endPtAdj = SsEndPtAdj();
    }
}

// Gives the right end the height of the left one, so left 12 and right 30 become 12 and 12.
// Entry-attached shapes are left alone.
void SMARTSHAPE::MakeLevel()
{
    if (IsEntryAttached())
        return;
    endTermSeg.endPtAdj.yoffset = startTermSeg.endPtAdj.yoffset;
    // Drops the user-set, side and point bits of the right end's break adjustment and keeps its
    // offsets and other flag bits.
    endTermSeg.breakAdj.flag =
        uint16_t(endTermSeg.breakAdj.flag & ~(kSmartShapeAdjUserSet | kSmartShapeAdjSideMask | kSmartShapeAdjPointMask));
}

// ---- Byte order ---------------------------------------------------------------------------------

void SMARTSHAPE::SwapBytes()
{
    SmartShapeSwapWord(shapeType);
    flag = SmartShapeSwap32(flag);
    startTermSeg.SwapBytes();
    endTermSeg.SwapBytes();
    fullCtlPtAdj.SwapBytes();
    SmartShapeSwapWord(startNoteID);
    SmartShapeSwapWord(endNoteID);
    SmartShapeSwapWord(ssLineStyleID);
    SmartShapeSwapWord(flag2);
    SmartShapeSwapWord(startLyricNum);
    SmartShapeSwapWord(endLyricNum);
    SmartShapeSwapWord(startLyricTag);
    SmartShapeSwapWord(endLyricTag);
}

void SMARTSHAPE::ConvertDavOrEntry(bool toStored)
{
    (void)toStored;
    // The stored order is low word first; the same on either way through a
    // little-endian machine, a word exchange on a big-endian one.
    if constexpr (std::endian::native == std::endian::big) {
        for (SsTermSeg* end : {&startTermSeg, &endTermSeg}) {
            // Exchanges the two 16-bit halves, so 0x00012345 becomes 0x23450001. The exchange
            // undoes itself, which is why toStored has no influence.
            const uint32_t v = uint32_t(end->endPt.davOrEntry);
            end->endPt.davOrEntry = int32_t((v >> 16) | (v << 16));
        }
    }
}

// ---- Older forms ---------------------------------------------------------------------------------

void UpgradeSmartShapesFromForm76()
{
    uint16_t id = 0;
    while (FindSmartShape(&id)) {
        SMARTSHAPE shape;
        if (!shape.LoadForm76(id))
            continue;
        shape.startNoteID = 0;
        shape.endNoteID = 0;
        shape.ssLineStyleID = 0;
        shape.Save(id, false, 0);
    }
}

// Same walk for the 84-byte form. Here the lyric numbers and tags are the fields to zero before
// the record is written back.
void UpgradeSmartShapesFromForm84()
{
    uint16_t id = 0;
    while (FindSmartShape(&id)) {
        SMARTSHAPE shape;
        if (!shape.LoadForm84(id))
            continue;
        shape.startLyricNum = 0;
        shape.endLyricNum = 0;
        shape.startLyricTag = 0;
        shape.endLyricTag = 0;
        shape.Save(id, false, 0);
    }
}
