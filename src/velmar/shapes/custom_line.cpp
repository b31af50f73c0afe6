/*
 * Loads, saves, edits and compares custom line definitions and keeps the records that depend on
 * them in step. A definition is one block of 16-bit words stored under kCustomLineTag and its id,
 * and the getters and setters pack line form, end point and text values into it. Texts live in
 * records of their own, referred to by id, so copying a line duplicates them, deleting removes
 * them and swapping leaves them alone. Smart shapes refer to lines through ssLineStyleID, which
 * the replace and swap operations rewrite. Id 0 means no line.
 */
#include "velmar/shapes/custom_line.h"

#include <cstring>

#include "velmar/db/caret_text_block.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/text_tag_list.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/util/zalib/char_string.h"

namespace {

constexpr int32_t kCustomLineBytes = int32_t(sizeof(CustomLineData));

// An unknown kind falls back to 0, so the text accessors never index outside their words.
int32_t CustomLineTextKind(int32_t kind)
{
    return kind >= 0 && kind < kCustomLineTextKinds ? kind : 0;
}

// Treats the id fields from leftStartTextID on as an array indexed by kind, so their order and
// adjacency in CustomLineData must not change.
int16_t* CustomLineTextIds(CustomLineData& line)
{
    return &line.leftStartTextID;
}

const int16_t* CustomLineTextIds(const CustomLineData& line)
{
    return &line.leftStartTextID;
}

// Two words per kind, horizontal then vertical, under the same layout condition as the ids.
int16_t* CustomLineTextOffsets(CustomLineData& line)
{
    return &line.leftStartTextHoriz;
}

const int16_t* CustomLineTextOffsets(const CustomLineData& line)
{
    return &line.leftStartTextHoriz;
}

bool CustomLineWordsEqual(const void* a, const void* b, size_t offset, size_t bytes)
{
    return std::memcmp(static_cast<const unsigned char*>(a) + offset, static_cast<const unsigned char*>(b) + offset,
                       bytes) == 0;
}

}  // namespace

// Without a stored record the defaults set here remain, and the constructor gives no sign of it;
// call Load to learn whether the line exists.
CustomLine::CustomLine(uint16_t id)
{
    static_cast<CustomLineData&>(*this) = CustomLineData();
    lineTypeInfo = 0;
    Load(id);
}

bool CustomLine::Load(uint16_t id)
{
    // Reading into a zeroed scratch block leaves this object untouched on failure.
    CustomLineData data;
    std::memset(static_cast<void*>(&data), 0, sizeof(data));
    if (id == 0 || LoadOtherArrayData(kCustomLineTag, id, 0, &data, kCustomLineBytes, nullptr) <= 0)
        return false;
    static_cast<CustomLineData&>(*this) = data;
    return true;
}

void CustomLine::Save(uint16_t id) const
{
    if (id == 0)
        return;
    SaveOtherArrayData(kCustomLineTag, id, 0, static_cast<const CustomLineData*>(this), kCustomLineBytes, true);
}

// Texts are compared by content, not by id, so a line and its copy with duplicated texts can be
// equal.
bool CustomLine::Equals(const CustomLine& other) const
{
    // End styles and their data (words 7-12), the line form (words 0-6), the
    // flag, text offsets and line adjustments (word 13 and words 19-33).
    if (!CustomLineWordsEqual(this, &other, 14, 12) || lineType != other.lineType ||
        !CustomLineWordsEqual(this, &other, 2, 12) || flag != other.flag ||
        !CustomLineWordsEqual(this, &other, 38, 30))
        return false;
    const int16_t* mine = CustomLineTextIds(*this);
    const int16_t* theirs = CustomLineTextIds(other);
    for (int32_t kind = 0; kind < kCustomLineTextKinds; ++kind) {
        // No text on either side counts as equal; beyond this point a text that cannot be read
        // makes the lines differ.
        if (mine[kind] <= 0 && theirs[kind] <= 0)
            continue;
        zaLib::CharString a;
        zaLib::CharString b;
        if (!GetTextAsString(kTextTagSmartShape, uint16_t(mine[kind]), a) ||
            !GetTextAsString(kTextTagSmartShape, uint16_t(theirs[kind]), b) || !CharStringsEqual(a, b))
            return false;
    }
    return true;
}

// Swaps within each 16-bit word only, 0x1234 to 0x3412, so values split over two words keep their
// word order. A second call restores the data.
void CustomLine::SwapBytes()
{
    auto* words = reinterpret_cast<uint16_t*>(static_cast<CustomLineData*>(this));
    for (size_t i = 0; i < sizeof(CustomLineData) / 2; ++i)
        words[i] = uint16_t((words[i] >> 8) | (words[i] << 8));
}

void CustomLine::SetSolid(int16_t width)
{
    lineType = kCustomLineSolid;
    lineTypeInfo = width;
    // The line forms share these words with different meanings. Clearing the unused ones matters
    // because Equals compares them whatever the form.
    fontIDLength = fontSizeSpace = efx = baselineAdjustHi = baselineAdjustLo = 0;
}

void CustomLine::SetDashed(const DashedLineInfo& info)
{
    lineType = kCustomLineDashed;
    lineTypeInfo = info.width;
    fontIDLength = info.dashLength;
    fontSizeSpace = info.dashGap;
    efx = baselineAdjustHi = baselineAdjustLo = 0;
}

// Does not check lineType: the values mean dashes only when the line is dashed. GetCharacter has
// the same condition.
DashedLineInfo CustomLine::GetDashed() const
{
    return {lineTypeInfo, fontIDLength, fontSizeSpace};
}

void CustomLine::SetCharacter(const CharacterLineInfo& info)
{
    lineType = kCustomLineCharacter;
    lineTypeInfo = info.character;
    fontIDLength = info.fontId;
    fontSizeSpace = info.fontSize;
    efx = info.fontEffects;
    // A 32-bit value split into two words: -2 is stored as -1 (0xFFFF) and -2 (0xFFFE).
    baselineAdjustHi = int16_t(uint32_t(info.baselineAdjust) >> 16);
    baselineAdjustLo = int16_t(uint32_t(info.baselineAdjust) & 0xFFFF);
}

CharacterLineInfo CustomLine::GetCharacter() const
{
    CharacterLineInfo info;
    info.character = lineTypeInfo;
    info.fontId = fontIDLength;
    info.fontSize = fontSizeSpace;
    info.fontEffects = efx;
    // Going through uint16_t prevents sign extension: a low word of 0x8000 would otherwise fill
    // the upper half with ones and destroy the high word.
    info.baselineAdjust = int32_t((uint32_t(uint16_t(baselineAdjustHi)) << 16) | uint16_t(baselineAdjustLo));
    return info;
}

void CustomLine::SetEndPointStyle(bool start, uint16_t style)
{
    (start ? endPointStyleStart : endPointStyleEnd) = int16_t(style);
    // Only the style without an end clears the data; after any other change the old data remains
    // until SetEndPointData is called.
    if (style == kCustomLineEndNone)
        SetEndPointData(start, 0);
}

int32_t CustomLine::GetEndPointData(bool start) const
{
    const int16_t lo = start ? startArrowDataLo : endArrowDataLo;
    const int16_t hi = start ? startArrowDataHi : endArrowDataHi;
    return int32_t((uint32_t(uint16_t(hi)) << 16) | uint16_t(lo));
}

void CustomLine::SetEndPointData(bool start, int32_t data)
{
    (start ? startArrowDataLo : endArrowDataLo) = int16_t(uint32_t(data) & 0xFFFF);
    (start ? startArrowDataHi : endArrowDataHi) = int16_t(uint32_t(data) >> 16);
}

// Gives 0 unless the end is a shape arrow, as only then is the low data word read as a shape id.
uint16_t CustomLine::GetArrowheadShape(bool start) const
{
    if (GetEndPointStyle(start) != kCustomLineEndShapeArrow)
        return 0;
    return uint16_t(start ? startArrowDataLo : endArrowDataLo);
}

uint16_t CustomLine::GetTextRef(int32_t kind) const
{
    return uint16_t(CustomLineTextIds(*this)[CustomLineTextKind(kind)]);
}

void CustomLine::SetTextRef(int32_t kind, uint16_t id)
{
    CustomLineTextIds(*this)[CustomLineTextKind(kind)] = int16_t(id);
}

TextOffset CustomLine::GetTextOffset(int32_t kind) const
{
    const int16_t* pair = CustomLineTextOffsets(*this) + 2 * CustomLineTextKind(kind);
    return {pair[0], pair[1]};
}

void CustomLine::SetTextOffset(int32_t kind, const TextOffset& offset)
{
    int16_t* pair = CustomLineTextOffsets(*this) + 2 * CustomLineTextKind(kind);
    pair[0] = int16_t(offset.horizontal);
    pair[1] = int16_t(offset.vertical);
}

// ---- Document operations ------------------------------------------------------------

uint16_t NewCustomLineID()
{
    return FindFreeOtherCmper(kCustomLineTag, 1, 0xFFFF, true);
}

// Steps through the lines: start with *id = 0 and call until it returns false. *id is written only
// on success.
bool FindCustomLine(uint16_t* id)
{
    if (!id)
        return false;
    OtherRecKey key;
    // The highest part number under the current id puts the key behind that line's records, so
    // Next moves on to another line.
    if (*id != 0)
        key = OtherRecKey(kCustomLineTag, *id, GetCurrentRecordPartID(), 0x7FFF);
    if (!key.Next(kCustomLineTag) || key.tag != kCustomLineTag)
        return false;
    // Lines are numbered from 1: records under number 0 are no line, and
    // answering 0 would send a walk back to its start for ever.
    while (key.cmp1 == 0) {
        key = OtherRecKey(kCustomLineTag, 0, key.partId, 0x7FFF);
        if (!key.Next(kCustomLineTag) || key.tag != kCustomLineTag)
            return false;
    }
    *id = key.cmp1;
    return true;
}

bool CustomLineExists(uint16_t id)
{
    CustomLine scratch;
    return scratch.Load(id);
}

// Texts go first, while their ids are at hand in the loaded line. Shapes using this id are not
// changed; ReplaceSmartShapeLineStyle can redirect them.
void DeleteCustomLine(uint16_t id)
{
    CustomLine line;
    if (!line.Load(id))
        return;
    for (int32_t kind = 0; kind < kCustomLineTextKinds; ++kind) {
        const uint16_t text = line.GetTextRef(kind);
        if (text != 0)
            DeleteText(kTextTagSmartShape, text);
    }
    DeleteOtherRecords(kCustomLineTag, id, 0, 0x7FFF);
}

// A non-zero *destination chooses the target id; zero or a null pointer takes a free one, reported
// back when there is a pointer.
bool CopyCustomLine(uint16_t source, uint16_t* destination)
{
    CustomLine line;
    if (!line.Load(source))
        return false;
    uint16_t to = destination ? *destination : uint16_t(0);
    if (to == 0)
        to = NewCustomLineID();
    // No free id: give up before any text has been duplicated.
    if (to == 0)
        return false;
    // Each line needs texts of its own, because DeleteCustomLine deletes those its line refers to.
    for (int32_t kind = 0; kind < kCustomLineTextKinds; ++kind) {
        const uint16_t text = line.GetTextRef(kind);
        if (text != 0 && TextExists(kTextTagSmartShape, text))
            line.SetTextRef(kind, DuplicateText(kTextTagSmartShape, text));
    }
    line.Save(to);
    if (destination)
        *destination = to;
    return true;
}

void ReplaceSmartShapeLineStyle(uint16_t from, uint16_t to)
{
    uint16_t id = 0;
    while (FindSmartShape(&id)) {
        SMARTSHAPE shape;
        // The field is signed, so the cast is needed for high ids: 40000 is stored as -25536.
        if (shape.Load(id) && uint16_t(shape.ssLineStyleID) == from) {
            shape.ssLineStyleID = int16_t(to);
            shape.Save(id, false, 0);
        }
    }
}

void SwapCustomLines(uint16_t a, uint16_t b)
{
    if (a == b || a == 0 || b == 0)
        return;
    CustomLine lineA;
    CustomLine lineB;
    // Both lines are loaded before either is saved, since the first save overwrites the other's
    // record. When only one exists, the swap becomes a move.
    const bool hasA = lineA.Load(a);
    const bool hasB = lineB.Load(b);
    if (!hasA && !hasB)
        return;
    // An emptied id loses only its own records: its texts now belong to the
    // definition that moved to the other id.
    if (hasA)
        lineA.Save(b);
    else
        DeleteOtherRecords(kCustomLineTag, b, 0, 0x7FFF);
    if (hasB)
        lineB.Save(a);
    else
        DeleteOtherRecords(kCustomLineTag, a, 0, 0x7FFF);
    // The shapes follow in one pass, each reference exchanged once: no
    // temporary id that some shape or line might already use.
    uint16_t id = 0;
    while (FindSmartShape(&id)) {
        SMARTSHAPE shape;
        if (!shape.Load(id))
            continue;
        const uint16_t style = uint16_t(shape.ssLineStyleID);
        if (style != a && style != b)
            continue;
        shape.ssLineStyleID = int16_t(style == a ? b : a);
        shape.Save(id, false, 0);
    }
}
