#include "velmar/shapes/shapedef.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"

namespace {

// Two float words match when equal or within one step of single precision.
constexpr float kFloatTolerance = 1.1920929e-7f;

bool FloatsMatch(float x, float y)
{
    return x == y || (y > x - kFloatTolerance && y < x + kFloatTolerance);
}

bool DataWordsMatch(const PATHDATA& a, const PATHDATA& b)
{
    if (a.floatData != b.floatData)
        return false;
    return a.floatData ? FloatsMatch(a.f, b.f) : a.l == b.l;
}

bool InstructionsMatch(const PATHINST& a, const PATHINST& b)
{
    return a.tag == b.tag && a.revNum == b.revNum && a.numData == b.numData && a.dataOff == b.dataOff &&
           a.flag == b.flag;
}

// An other record of three 32-bit words.
struct ThreeWords {
    int32_t w[3];
};
static_assert(sizeof(ThreeWords) == kOtherRecordSize);

// Copies incidents 0, 1, ... of a list to a free list number of the same
// tag until a read fails; the new number, 0 when the list's first incident is
// missing or no number is free.
int16_t CopyShapeList(uint16_t tag, int16_t list)
{
    if (list <= 0 || !OtherRecordExists(tag, uint16_t(list), 0))
        return 0;
    if (!GetOtherClassicMgr(tag))
        return 0;
    const uint16_t copy = FindFreeOtherCmper(tag, 1, kLastShapeNumber, true);
    if (copy == 0)
        return 0;
    ThreeWords words{};
    for (int16_t incident = 0; incident >= 0 && LoadOtherRecord(tag, uint16_t(list), incident, &words, nullptr);
         ++incident)
        CreateOtherRecord(tag, copy, &words);
    return int16_t(copy);
}

}  // namespace

// ---- SHAPEDEF -------------------------------------------------------------------

void SHAPEDEF::Reset()
{
    shapeKind = 0;
    floatData = 0;
    pathInst.SetCount(0);
    pathData.SetCount(0);
}

bool SHAPEDEF::Load(uint16_t number)
{
    ShapeHeader header;
    if (!LoadShapeHeader(&header, number)) {
        Reset();
        return false;
    }
    return LoadFromRecords(number, header);
}

bool SHAPEDEF::LoadFromRecords(uint16_t, const ShapeHeader& header)
{
    Reset();
    if (header.instructionList == 0)
        return false;
    shapeKind = header.shapeKind;

    const uint16_t list = uint16_t(header.instructionList);
    int32_t total = 0;
    bool ended = false;
    ThreeWords words{};
    for (int16_t incident = 0; incident >= 0 && !ended && LoadOtherRecord(kShapeInstructionTag, list, incident,
                                                                           &words, nullptr);
         ++incident) {
        for (int32_t i = 0; i < 3; ++i) {
            const uint32_t word = uint32_t(words.w[i]);
            if (word == 0) {
                ended = true;
                break;
            }
            const uint16_t tag = uint16_t(word & 0xFFFFu);
            if (tag == kShapeSkippedTag)
                continue;
            PATHINST inst{};
            inst.tag = tag;
            inst.numData = uint8_t((word >> 16) & 0xFFu);
            inst.revNum = uint8_t((word >> 24) & 0x7Fu);
            inst.dataOff = int16_t(total);
            inst.flag = 0;
            pathInst.Add(inst);
            total += inst.numData;
        }
    }
    if (pathInst.IsEmpty()) {
        Reset();
        return false;
    }
    PATHINST end{};
    end.revNum = kShapeInstructionRevision;
    end.dataOff = int16_t(total);
    pathInst.Add(end);
    floatData = 0;

    // Data words are read in list order, three to an incident; a missing
    // incident reads as zero words.
    ThreeWords dataWords{};
    int32_t loadedIncident = -1;
    for (int32_t k = 0; k < total; ++k) {
        const int32_t incident = k / 3;
        if (incident != loadedIncident) {
            std::memset(&dataWords, 0, sizeof(dataWords));
            if (header.dataList != 0 && incident <= 0x7FFF)
                LoadOtherRecord(kShapeDataTag, uint16_t(header.dataList), int16_t(incident), &dataWords, nullptr);
            loadedIncident = incident;
        }
        PATHDATA word{};
        word.l = dataWords.w[k % 3];
        word.f = float(word.l);
        word.floatData = 0;
        pathData.Add(word);
    }
    return true;
}

int32_t SHAPEDEF::CountInstructions() const
{
    const int32_t count = pathInst.GetCount();
    const PATHINST* items = pathInst.GetItems();
    for (int32_t i = 0; i < count; ++i)
        if (items[i].tag == 0)
            return i;
    return count;
}

uint16_t SHAPEDEF::Save(uint16_t number)
{
    ShapeHeader header;
    if (number != 0) {
        // The old lists go; their numbers are used again.
        LoadShapeHeader(&header, number);
        if (header.instructionList > 0)
            DeleteOtherRecords(kShapeInstructionTag, uint16_t(header.instructionList), 0, 0x7FFF);
        if (header.dataList > 0)
            DeleteOtherRecords(kShapeDataTag, uint16_t(header.dataList), 0, 0x7FFF);
    } else {
        number = NewShapeNumber();
        if (number == 0)
            return 0;
    }
    header.shapeKind = int16_t(shapeKind);
    const int32_t count = CountInstructions();
    if (count == 0) {
        header.instructionList = 0;
        header.dataList = 0;
        SaveShapeHeader(header, number);
        return number;
    }
    if (header.instructionList <= 0)
        header.instructionList = int16_t(FindFreeOtherCmper(kShapeInstructionTag, 1, kLastShapeNumber, true));
    if (header.instructionList <= 0)
        return 0;

    const PATHINST* insts = pathInst.GetItems();
    ThreeWords words{};
    int32_t dataWords = 0;
    for (int32_t i = 0; i <= count; ++i) {
        uint32_t word = 0;
        if (i < count) {
            word = uint32_t(insts[i].tag) | (uint32_t(insts[i].numData) << 16) |
                   (uint32_t(kShapeInstructionRevision) << 24);
            dataWords += insts[i].numData;
        }
        words.w[i % 3] = int32_t(word);
        if (i % 3 == 2 || i == count) {
            CreateOtherRecord(kShapeInstructionTag, uint16_t(header.instructionList), &words);
            words = ThreeWords{};
        }
    }

    if (dataWords > pathData.GetCount())
        dataWords = pathData.GetCount();
    if (dataWords == 0) {
        header.dataList = 0;
    } else {
        if (header.dataList <= 0)
            header.dataList = int16_t(FindFreeOtherCmper(kShapeDataTag, 1, kLastShapeNumber, true));
        if (header.dataList <= 0)
            return 0;
        const PATHDATA* items = pathData.GetItems();
        ThreeWords values{};
        for (int32_t k = 0; k < dataWords; ++k) {
            values.w[k % 3] = items[k].l;
            if (k % 3 == 2 || k == dataWords - 1) {
                CreateOtherRecord(kShapeDataTag, uint16_t(header.dataList), &values);
                values = ThreeWords{};
            }
        }
    }
    SaveShapeHeader(header, number);
    return number;
}

bool SHAPEDEF::Equals(const SHAPEDEF& other) const
{
    if (this == &other)
        return true;
    if (shapeKind != other.shapeKind || floatData != other.floatData)
        return false;
    if (pathInst.GetCount() != other.pathInst.GetCount() || pathData.GetCount() != other.pathData.GetCount())
        return false;
    for (int32_t i = 0; i < pathInst.GetCount(); ++i)
        if (!InstructionsMatch(pathInst.GetItems()[i], other.pathInst.GetItems()[i]))
            return false;
    for (int32_t k = 0; k < pathData.GetCount(); ++k)
        if (!DataWordsMatch(pathData.GetItems()[k], other.pathData.GetItems()[k]))
            return false;
    return true;
}

// ---- Records ----------------------------------------------------------------------

bool LoadShapeHeader(ShapeHeader* out, uint16_t number)
{
    if (!out)
        return false;
    *out = ShapeHeader{};
    return LoadOtherRecord(kShapeHeaderTag, number, 0, out, nullptr);
}

bool SaveShapeHeader(const ShapeHeader& header, uint16_t number)
{
    return SaveOtherRecord(kShapeHeaderTag, number, 0, &header);
}

bool ShapeHeaderExists(uint16_t number)
{
    return OtherRecordExists(kShapeHeaderTag, number, 0);
}

bool ShapeExists(uint16_t number)
{
    return ShapeHeaderExists(number);
}

uint16_t NewShapeNumber()
{
    if (!GetOtherClassicMgr(kShapeHeaderTag))
        return 0;
    return FindFreeOtherCmper(kShapeHeaderTag, 1, kLastShapeNumber, true);
}

uint16_t CopyShape(uint16_t from, uint16_t to)
{
    ShapeHeader header;
    if (!LoadShapeHeader(&header, from))
        return 0;
    if (to == 0)
        to = NewShapeNumber();
    if (to == 0)
        return 0;
    header.instructionList = CopyShapeList(kShapeInstructionTag, header.instructionList);
    header.dataList = header.instructionList != 0 ? CopyShapeList(kShapeDataTag, header.dataList) : int16_t(0);
    SaveShapeHeader(header, to);
    return to;
}
