#include "velmar/shapes/shapedef.h"

#include <cstring>

#include <algorithm>
#include <climits>
#include <vector>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/records/articulation_def.h"
#include "velmar/shapes/shape_path_tags.h"
#include "velmar/util/eangle.h"
#include "velmar/util/stvlist.h"
#include "velmar/util/engine_math.h"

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

// By value: the points are fields of a packed record, not aligned for a
// reference.
bool ShapePointsMatch(DPOINT a, DPOINT b)
{
    return FloatsMatch(float(a.x), float(b.x)) && FloatsMatch(float(a.y), float(b.y));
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

// One instruction as the instruction list stores it: a word of its tag (low
// 16 bits), its count of data words and its revision.
struct StoredInstruction {
    uint16_t tag;
    uint8_t numData;
    uint8_t revNum;
};

// Each stored instruction of a list's records in order, three words to an
// incident, up to the first zero word; skipped instructions are passed over.
// visit answers false to stop.
template <typename Visit>
void ForEachStoredInstruction(const STVLIST<OTHERBLOCK>& records, Visit visit)
{
    for (int32_t incident = 0; incident < records.GetCount(); ++incident) {
        ThreeWords words{};
        std::memcpy(&words, &records.GetItems()[incident], sizeof words);
        for (int32_t i = 0; i < 3; ++i) {
            const uint32_t word = uint32_t(words.w[i]);
            if (word == 0)
                return;
            const uint16_t tag = uint16_t(word & 0xFFFFu);
            if (tag == kShapeSkippedTag)
                continue;
            if (!visit(StoredInstruction{tag, uint8_t((word >> 16) & 0xFFu), uint8_t((word >> 24) & 0x7Fu)}))
                return;
        }
    }
}

// The records go to the end of the list in runs the store counts in one
// call: the list ends as creating them one after another would leave it.
void CreateListRecords(uint16_t tag, uint16_t list, const std::vector<ThreeWords>& records)
{
    constexpr size_t kRun = 0x4000;
    for (size_t done = 0; done < records.size();) {
        const size_t run = std::min(records.size() - done, kRun);
        CreateOtherRecords(tag, list, int16_t(run), &records[done]);
        done += run;
    }
}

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

// The highest data-word index an instruction can address.
constexpr int32_t kShapeMaxDataWords = 0x7FFF;
// An old dash step (percent of 1/64 VVPU).
int32_t ShapeUpgradeStep(int32_t value, int32_t numerator)
{
    return RoundHalfAwayToInt32(double(value) * numerator / 100.0);
}

// The records Save writes for the first `count` instructions of a shape
// (count > 0): the instruction words, three to a record and ending in a zero
// word, and the data words, three to a record with the last one padded with
// zeros. The data records are made before the instructions are walked: the
// walk turns the angle word of each group into the slope form in these
// records, never in the shape's own list. Answers the number of data words.
int32_t ListRecordsAsSaved(const SHAPEDEF& shape, int32_t count, std::vector<ThreeWords>& records,
                           std::vector<ThreeWords>& dataRecords)
{
    const PATHINST* insts = shape.GetInstructions();
    int32_t dataWords = shape.DataCountThrough(-1);
    if (dataWords > shape.GetDataCount())
        dataWords = shape.GetDataCount();
    dataRecords.clear();
    if (dataWords > 0) {
        const PATHDATA* items = shape.GetData();
        dataRecords.assign(size_t((dataWords + 2) / 3), ThreeWords{});
        for (int32_t k = 0; k < dataWords; ++k)
            dataRecords[size_t(k / 3)].w[k % 3] = items[k].l;
    }
    ThreeWords words{};
    records.clear();
    records.reserve(size_t(count / 3 + 1));
    for (int32_t i = 0; i <= count; ++i) {
        uint32_t word = 0;
        if (i < count) {
            word = uint32_t(insts[i].tag) | (uint32_t(insts[i].numData) << 16) |
                   (uint32_t(kShapeInstructionRevision) << 24);
            const int32_t angleItem = insts[i].dataOff + kStartObjectAngleWord;
            // An angle word past the stored words is never written, so it
            // needs no conversion. Two groups naming the same word convert
            // it twice, one after the other.
            if (IsShapeGroupStart(insts[i].tag) && insts[i].numData > kStartObjectAngleWord && angleItem >= 0 &&
                angleItem < dataWords) {
                int32_t& stored = dataRecords[size_t(angleItem / 3)].w[angleItem % 3];
                EANGLE angle = EANGLE::FromRaw(stored);
                angle.ToSlopeForm();
                stored = angle.GetRaw();
            }
        }
        words.w[i % 3] = int32_t(word);
        if (i % 3 == 2 || i == count) {
            records.push_back(words);
            words = ThreeWords{};
        }
    }
    return dataWords;
}

// True when every incident of the list, read for the current part, is one
// of `records` in order and no other incident is there.
bool ListHolds(uint16_t tag, uint16_t list, const std::vector<ThreeWords>& records)
{
    STVLIST<OTHERBLOCK> stored;
    LoadAllOtherRecords(tag, list, stored);
    if (size_t(stored.GetCount()) != records.size())
        return false;
    return records.empty() || std::memcmp(stored.GetItems(), records.data(), records.size() * sizeof(ThreeWords)) == 0;
}

}  // namespace

// ---- The opcode table ---------------------------------------------------------------

const ShapeOpcodeInfo kShapeOpcodes[kShapeOpcodeCount] = {
    {0, ShapePathTag('c', 'p'), 0},  {1, ShapePathTag('c', 'v'), 6},  {2, ShapePathTag('d', 'c'), 1},
    {3, ShapePathTag('f', 'l'), 0},  {4, ShapePathTag('f', 's'), 0},  {5, ShapePathTag('g', 'o'), 0},
    {6, ShapePathTag('g', 's'), 0},  {7, ShapePathTag('l', 'w'), 1},  {8, ShapePathTag('v', 'm'), 1},
    {9, ShapePathTag('r', 'l'), 2},  {10, ShapePathTag('r', 'm'), 2}, {11, ShapePathTag('s', 'd'), 2},
    {12, ShapePathTag('s', 'f'), 3}, {13, ShapePathTag('s', 'l'), 6}, {14, ShapePathTag('t', 'i'), 8},
    {15, ShapePathTag('s', 'o'), 11}, {16, ShapePathTag('s', 't'), 0}, {17, ShapePathTag('s', 'g'), 1},
    {18, ShapePathTag('e', 'l'), 2}, {19, ShapePathTag('r', 'e'), 2}, {20, ShapePathTag('x', 'g'), 3},
    {21, ShapePathTag('w', 'o'), 0}, {22, ShapePathTag('b', 'l'), 0}, {23, ShapePathTag('s', 'r'), 11},
    {24, ShapePathTag('e', 'r'), 0}, {25, ShapePathTag('c', 'c'), 5}, {26, ShapePathTag('b', 'r'), 1},
    {27, ShapePathTag('t', 'b'), 5}, {28, ShapePathTag('s', 'a'), 4}, {29, ShapePathTag('a', 'h'), 1},
};

const ShapeOpcodeInfo* FindShapeOpcode(uint16_t tag)
{
    for (const ShapeOpcodeInfo& info : kShapeOpcodes)
        if (info.tag == tag)
            return &info;
    return nullptr;
}

// ---- SHAPEDEF -------------------------------------------------------------------

SHAPEDEF& SHAPEDEF::operator=(const SHAPEDEF& other)
{
    if (this == &other)
        return *this;
    static_cast<ShapeDefFields&>(*this) = other;
    pathInst = other.pathInst;
    pathData = other.pathData;
    return *this;
}

void SHAPEDEF::Reset()
{
    static_cast<ShapeDefFields&>(*this) = ShapeDefFields{};
    ClearLists();
}

void SHAPEDEF::ClearLists()
{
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

bool SHAPEDEF::LoadFromRecords(uint16_t number, ShapeHeader& header)
{
    Reset();
    if (header.instructionList == 0)
        return false;
    shapeKind = header.shapeKind;

    const uint16_t list = uint16_t(header.instructionList);
    int32_t total = 0;
    int32_t lowestRevision = kShapeInstructionRevision;
    bool tooLong = false;
    // Each list is read whole, in one search of the record list; its
    // incidents are taken in order as reading them one by one would.
    STVLIST<OTHERBLOCK> records;
    LoadAllOtherRecords(kShapeInstructionTag, list, records);
    // The instructions and the data words are gathered first and go into
    // their lists in one append each.
    std::vector<PATHINST> instructions;
    instructions.reserve(size_t(records.GetCount()) * 3);
    ForEachStoredInstruction(records, [&](const StoredInstruction& stored) {
        PATHINST inst{};
        inst.tag = stored.tag;
        inst.numData = stored.numData;
        inst.revNum = stored.revNum;
        inst.dataOff = int16_t(total);
        inst.flag = 0;
        instructions.push_back(inst);
        total += inst.numData;
        if (inst.revNum < lowestRevision)
            lowestRevision = inst.revNum;
        // Beyond what a 16-bit data offset can address: refused rather
        // than read with offsets that wrap.
        tooLong = total > kShapeMaxDataWords;
        return !tooLong;
    });
    if (tooLong) {
        Reset();
        return false;
    }
    if (instructions.empty()) {
        Reset();
        return false;
    }
    // The lists are empty here: sized once as one append would size them
    // and filled in place (their items are plain bytes), not item by item.
    if (pathInst.SetCount(int32_t(instructions.size())))
        std::memcpy(pathInst.GetItems(), instructions.data(), instructions.size() * sizeof(PATHINST));
    PATHINST end{};
    end.revNum = kShapeInstructionRevision;
    end.dataOff = int16_t(total);
    pathInst.Add(end);
    floatData = 0;

    // Data words are read in list order, three to an incident; a missing
    // incident reads as zero words.
    records.SetCount(0);
    if (header.dataList != 0 && total > 0)
        LoadAllOtherRecords(kShapeDataTag, uint16_t(header.dataList), records);
    if (total > 0 && pathData.SetCount(total)) {
        PATHDATA* data = pathData.GetItems();
        ThreeWords dataWords{};
        int32_t loadedIncident = -1;
        for (int32_t k = 0; k < total; ++k) {
            const int32_t incident = k / 3;
            if (incident != loadedIncident) {
                std::memset(&dataWords, 0, sizeof(dataWords));
                if (incident < records.GetCount())
                    std::memcpy(&dataWords, &records.GetItems()[incident], sizeof dataWords);
                loadedIncident = incident;
            }
            PATHDATA word{};
            word.l = dataWords.w[k % 3];
            word.f = float(word.l);
            word.floatData = 0;
            data[k] = word;
        }
    }
    if (lowestRevision < kShapeInstructionRevision) {
        // Older definitions are stored in the current form at once.
        Upgrade();
        Save(number);
        LoadShapeHeader(&header, number);
    }
    return true;
}

bool SHAPEDEF::Upgrade()
{
    bool groupAdded = false;
    for (int32_t i = 0; i < CountInstructions(); ++i) {
        if (i == 0 && !IsShapeGroupStart(pathInst.GetItems()[0].tag)) {
            const int32_t words[8] = {0, 0, 0, 0, 0, 0, 1000, 1000};
            PATHINST start{};
            start.tag = kPathStartObject;
            start.revNum = kShapeInstructionRevision;
            start.numData = uint8_t(kStartObjectWords);
            if (InsertInstruction(0, &start) != 0)
                break;
            for (int32_t k = 0; k < 8; ++k)
                SetWordL(pathInst.GetItems()[0].dataOff + k, words[k]);
            startPoint = DPOINT{};
            groupAdded = true;
            continue;
        }
        PATHINST& inst = pathInst.GetItems()[i];
        if (inst.revNum >= kShapeInstructionRevision)
            continue;
        PATHDATA* w = inst.numData > 0 ? pathData.GetItems() + inst.dataOff : nullptr;
        if (inst.tag == kPathGoToStart) {
            inst.tag = kPathGoToOrigin;
        } else if (inst.tag == kPathDash && inst.numData >= 2) {
            int32_t length = 18, gap = -1;
            if (w[1].l >= 0) {
                length = ShapeUpgradeStep(w[0].l, 4);
                gap = ShapeUpgradeStep(w[1].l, 4);
                if (length == 0 || gap == 0) {
                    length = 18;
                    gap = 0;
                }
            }
            SetWordL(inst.dataOff, length);
            SetWordL(inst.dataOff + 1, gap);
        } else if (inst.tag == kShapeOldLineWidthTag) {
            inst.tag = kPathLineWidth;
            for (int32_t k = 0; k < inst.numData; ++k)
                SetWordL(inst.dataOff + k, ShapeUpgradeStep(w[k].l, 256));
        }
        pathInst.GetItems()[i].revNum = kShapeInstructionRevision;
    }
    Draw(0, 0, false);
    if (groupAdded)
        SetGroupBounds(0, boundRect);
    return groupAdded;
}

int32_t SHAPEDEF::DataCountThrough(int32_t i) const
{
    const int32_t count = CountInstructions();
    const int32_t last = i < 0 || i >= count ? count - 1 : i;
    int32_t total = 0;
    for (int32_t k = 0; k <= last; ++k)
        total += pathInst.GetItems()[k].numData;
    return total;
}

void SHAPEDEF::GetCurve(const PATHDATA* words, FBezier& out) const
{
    DPOINT p[4];
    for (int32_t k = 1; k < 4 && words; ++k) {
        const PATHDATA& x = words[2 * (k - 1)];
        const PATHDATA& y = words[2 * (k - 1) + 1];
        p[k] = floatData ? DPOINT{double(x.f), double(y.f)} : DPOINT{double(x.l), double(y.l)};
    }
    out.SetPoints(p, 1);
}

bool SHAPEDEF::GetGroupBounds(int32_t index, ERECT& out64) const
{
    const PATHINST* inst = GetInstruction(index);
    if (!inst || inst->numData < kStartObjectBoxWord + 4 || inst->dataOff + kStartObjectBoxWord + 4 > GetDataCount())
        return false;
    int32_t v[4];
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t w = pathData.GetItems()[inst->dataOff + kStartObjectBoxWord + k].l;
        v[k] = w == INT_MAX || w == INT_MIN ? w : w * 64;
    }
    out64 = ERECT(v[0], v[1], v[2], v[3]);
    return true;
}

bool SHAPEDEF::SetListSizes(int32_t instructions, int32_t dataWords)
{
    const int32_t oldInstructions = pathInst.GetCount();
    const int32_t oldWords = pathData.GetCount();
    if (!pathInst.SetCount(instructions) || !pathData.SetCount(dataWords))
        return false;
    // New elements start as zeros, never as whatever the storage held.
    for (int32_t i = oldInstructions; i < instructions; ++i)
        pathInst.GetItems()[i] = PATHINST{};
    for (int32_t k = oldWords; k < dataWords; ++k)
        pathData.GetItems()[k] = PATHDATA{0.0f, 0, 0};
    return true;
}

bool SHAPEDEF::SetLists(const PATHINST* instructions, int32_t instructionCount, const PATHDATA* words,
                        int32_t wordCount)
{
    bool ok = true;
    if (instructions && instructionCount > 0)
        ok = pathInst.InsertAt(0, instructionCount, instructions);
    if (words && wordCount > 0)
        ok = pathData.InsertAt(0, wordCount, words) && ok;
    return ok;
}

void SHAPEDEF::WordsFromRecord(const int32_t record[3], PATHDATA out[4])
{
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t v = k < 3 ? record[k] : 0;
        out[k] = PATHDATA{float(v), v, 0};
    }
}

void SHAPEDEF::RecordFromWords(const PATHDATA words[4], int32_t record[3])
{
    for (int32_t k = 0; k < 3; ++k)
        record[k] = words[k].l;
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

    std::vector<ThreeWords> records;
    std::vector<ThreeWords> dataRecords;
    const int32_t dataWords = ListRecordsAsSaved(*this, count, records, dataRecords);
    CreateListRecords(kShapeInstructionTag, uint16_t(header.instructionList), records);

    if (dataWords == 0) {
        header.dataList = 0;
    } else {
        if (header.dataList <= 0)
            header.dataList = int16_t(FindFreeOtherCmper(kShapeDataTag, 1, kLastShapeNumber, true));
        if (header.dataList <= 0)
            return 0;
        CreateListRecords(kShapeDataTag, uint16_t(header.dataList), dataRecords);
    }
    SaveShapeHeader(header, number);
    return number;
}

bool StoredAsSaveWouldStoreIt(const SHAPEDEF& shape, uint16_t number)
{
    if (number == 0)
        return false;
    ShapeHeader header;
    if (!LoadShapeHeader(&header, number))
        return false;
    // Save keeps the header's list numbers only when they are above 0, and
    // a definition without instructions gets lists 0.
    const int32_t count = shape.CountInstructions();
    if (count == 0 || header.instructionList <= 0 || header.shapeKind != int16_t(shape.shapeKind))
        return false;
    std::vector<ThreeWords> records;
    std::vector<ThreeWords> dataRecords;
    const int32_t dataWords = ListRecordsAsSaved(shape, count, records, dataRecords);
    if (dataWords == 0 ? header.dataList != 0 : header.dataList <= 0)
        return false;
    if (!ListHolds(kShapeInstructionTag, uint16_t(header.instructionList), records))
        return false;
    return dataWords == 0 || ListHolds(kShapeDataTag, uint16_t(header.dataList), dataRecords);
}

bool SHAPEDEF::Equals(const SHAPEDEF& other) const
{
    if (this == &other)
        return true;
    if (shapeKind != other.shapeKind || floatData != other.floatData)
        return false;
    // The renderer's current points are not compared; where it drew is.
    if (!ShapePointsMatch(startPoint, other.startPoint) || !ShapePointsMatch(startObject, other.startObject) ||
        !ShapePointsMatch(objectOrigin, other.objectOrigin))
        return false;
    if (!(boundRect == other.boundRect) || !FloatsMatch(horzPerc, other.horzPerc) ||
        !FloatsMatch(vertPerc, other.vertPerc))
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

StoredSetFontsRead ReadStoredSetFonts(uint16_t number, std::vector<std::array<int32_t, 3>>& fonts)
{
    // The instruction list is read as LoadFromRecords reads it; only the
    // data words of set-font instructions are taken from the data list.
    fonts.clear();
    ShapeHeader header;
    if (!LoadShapeHeader(&header, number) || header.instructionList == 0)
        return StoredSetFontsRead::kNotLoaded;
    STVLIST<OTHERBLOCK> records;
    LoadAllOtherRecords(kShapeInstructionTag, uint16_t(header.instructionList), records);
    // Each set-font instruction's entry holds its data offset until the
    // words are read.
    int32_t total = 0;
    int32_t count = 0;
    int32_t lowestRevision = kShapeInstructionRevision;
    bool counted = true;
    bool tooLong = false;
    ForEachStoredInstruction(records, [&](const StoredInstruction& stored) {
        // An instruction of tag 0 ends the list as a loaded shape counts
        // it; the words after it still count for the checks.
        if (stored.tag == 0)
            counted = false;
        if (counted && stored.tag == kPathSetFont && stored.numData >= 3)
            fonts.push_back({total, 0, 0});
        ++count;
        total += stored.numData;
        if (stored.revNum < lowestRevision)
            lowestRevision = stored.revNum;
        tooLong = total > kShapeMaxDataWords;
        return !tooLong;
    });
    if (tooLong) {
        fonts.clear();
        return StoredSetFontsRead::kNotLoaded;
    }
    if (count == 0 || lowestRevision < kShapeInstructionRevision) {
        fonts.clear();
        return count == 0 ? StoredSetFontsRead::kNotLoaded : StoredSetFontsRead::kNeedsLoad;
    }
    if (fonts.empty())
        return StoredSetFontsRead::kRead;
    // Every set-font instruction counted here has at least three words, so
    // the data list is not empty; a missing incident reads as zero words.
    records.SetCount(0);
    if (header.dataList != 0)
        LoadAllOtherRecords(kShapeDataTag, uint16_t(header.dataList), records);
    const auto dataWord = [&](int32_t k) {
        const int32_t incident = k / 3;
        if (incident >= records.GetCount())
            return int32_t(0);
        ThreeWords words{};
        std::memcpy(&words, &records.GetItems()[incident], sizeof words);
        return words.w[k % 3];
    };
    size_t kept = 0;
    for (size_t i = 0; i < fonts.size(); ++i) {
        const int32_t offset = fonts[i][0];
        if (offset + 3 > total)
            continue;
        fonts[kept++] = {dataWord(offset), dataWord(offset + 1), dataWord(offset + 2)};
    }
    fonts.resize(kept);
    return StoredSetFontsRead::kRead;
}

bool SaveShapeHeader(const ShapeHeader& header, uint16_t number)
{
    return SaveOtherRecord(kShapeHeaderTag, number, 0, &header);
}

bool ShapeHeaderExists(uint16_t number)
{
    return OtherRecordExists(kShapeHeaderTag, number, 0);
}

bool DeleteShapeHeader(uint16_t number)
{
    return DeleteOtherRecord(kShapeHeaderTag, number, 0);
}

bool MoveShapeHeader(uint16_t from, uint16_t to)
{
    ShapeHeader header;
    if (!LoadShapeHeader(&header, from))
        return false;
    if (!SaveShapeHeader(header, to))
        return false;
    return DeleteShapeHeader(from);
}

bool FindShapeHeader(uint16_t& number)
{
    STVLIST<uint16_t> used;
    if (number >= kLastShapeNumber || !CollectOtherCmpers(kShapeHeaderTag, uint16_t(number + 1), kLastShapeNumber, used))
        return false;
    for (int32_t i = 0; i < used.GetCount(); ++i) {
        const uint16_t found = used.GetItems()[i];
        if (found > number && ShapeHeaderExists(found)) {
            number = found;
            return true;
        }
    }
    return false;
}

void DeleteShape(uint16_t number)
{
    ShapeHeader header;
    if (!LoadShapeHeader(&header, number))
        return;
    if (header.instructionList > 0)
        DeleteOtherRecords(kShapeInstructionTag, uint16_t(header.instructionList), 0, 0x7FFF);
    if (header.dataList > 0)
        DeleteOtherRecords(kShapeDataTag, uint16_t(header.dataList), 0, 0x7FFF);
    DeleteShapeHeader(number);
}

void DeleteShapeAndCompact(uint16_t number)
{
    ShiftShapeReferences(uint16_t(number + 1), -1);
    DeleteShape(number);
    for (uint32_t k = uint32_t(number) + 1; k <= kLastShapeNumber && ShapeHeaderExists(uint16_t(k)); ++k)
        MoveShapeHeader(uint16_t(k), uint16_t(k - 1));
}

bool ReplaceShape(uint16_t source, uint16_t destination)
{
    DeleteShape(destination);
    return CopyShape(source, destination) != 0;
}

void SwapShapes(uint16_t a, uint16_t b)
{
    if (a == b)
        return;
    ShapeHeader headerA, headerB;
    const bool hasA = LoadShapeHeader(&headerA, a);
    const bool hasB = LoadShapeHeader(&headerB, b);
    if (hasA)
        SaveShapeHeader(headerA, b);
    else
        DeleteShapeHeader(b);
    if (hasB)
        SaveShapeHeader(headerB, a);
    else
        DeleteShapeHeader(a);
    // The temporary number is one no definition uses, from the top down, so
    // that it cannot meet a or b.
    uint16_t temporary = kLastShapeNumber;
    while (temporary > 0 && (temporary == a || temporary == b || ShapeHeaderExists(temporary)))
        --temporary;
    if (temporary == 0)
        return;
    ReplaceShapeReferences(b, temporary);
    ReplaceShapeReferences(a, b);
    ReplaceShapeReferences(temporary, a);
}

// ---- References -------------------------------------------------------------------

namespace {

// Applies a change to every shape number an articulation definition draws.
template <typename Change>
void ForEachArticShapeReference(Change change)
{
    uint16_t id = 0;
    while (NextArticDefId(id)) {
        ArticDef def;
        if (!def.Load(id))
            continue;
        const uint16_t main = change(def.mainShape);
        const uint16_t flip = change(def.flipShape);
        if (main != def.mainShape || flip != def.flipShape) {
            def.mainShape = main;
            def.flipShape = flip;
            def.Save(id);
        }
    }
}

// And to every shape a clef definition of the document options draws.
template <typename Change>
void ForEachClefShapeReference(Change change)
{
    for (int32_t clef = 0; clef < kClefDefinitionCount; ++clef) {
        const ClefDef& def = ClefDefData[clef];
        if (!(def.flag & kClefDefShape) || def.shapeID <= 0)
            continue;
        const uint16_t moved = change(uint16_t(def.shapeID));
        if (moved != uint16_t(def.shapeID))
            if (ClefDef* changed = GetClefDefToChange(clef))
                changed->shapeID = int16_t(moved);
    }
}

}  // namespace

void ReplaceShapeReferences(uint16_t from, uint16_t to)
{
    if (from == 0 || from == to)
        return;
    const auto change = [&](uint16_t shape) { return shape == from ? to : shape; };
    ForEachArticShapeReference(change);
    ForEachClefShapeReference(change);
}

void ShiftShapeReferences(uint16_t first, int32_t delta)
{
    if (delta == 0)
        return;
    const auto change = [&](uint16_t shape) {
        if (shape == 0 || shape < first)
            return shape;
        const int32_t moved = int32_t(shape) + delta;
        return moved < 1 || moved > kLastShapeNumber ? shape : uint16_t(moved);
    };
    ForEachArticShapeReference(change);
    ForEachClefShapeReference(change);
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

namespace {

// Articulation definitions whose symbol is a shape copy and compare it here:
// installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_articShapeHooksInstalled = [] {
    ArticShapeHooks hooks;
    hooks.copyShape = [](uint16_t shape) -> uint16_t { return ShapeHeaderExists(shape) ? CopyShape(shape, 0) : 0; };
    hooks.sameShapes = [](uint16_t a, uint16_t b) {
        SHAPEDEF first;
        SHAPEDEF second;
        first.Load(a);
        second.Load(b);
        return !first.Differs(second);
    };
    SetArticShapeHooks(hooks);
    return true;
}();

}  // namespace
