// Conversion steps for the measure expressions of the oldest documents:
// assignments of two-record expressions that point nowhere or twice are
// dropped, every expression span (a shape drawn from one measure to
// another through a chain of records) becomes a smart shape with its centre
// shapes and measure marks, and later small fixes to assignment flags and
// to the entry-attached smart-shape options follow.
//
// Assignments of these layouts are one 12-byte incident each: word 0 the
// expression id, words 1 and 2 the position, word 5 the flag word whose low
// byte is the staff.
#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/mspec.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/util/engine_math.h"

namespace {

// Works on measure assignments, stored as numbered incidents under each measure, together with the
// definition records their ids point to. UpgradeOldMeasureExpressions first reduces every
// two-record expression to one matching pair or removes it; ConvertExpressionSpansToSmartShapes
// then builds a smart shape from each usable span and deletes the old records, made or not. Both
// set a measure layout version when done. Deleting an incident renumbers those after it, and the
// loops here are built around that. The remaining steps rewrite flags, set two options from the
// stored shapes and convert text expressions, whose descriptions must be bracketed before the
// conversion replaces them.
constexpr uint16_t kSpanAssignTag = 177;
constexpr uint16_t kSpanHeadTag = 273;
constexpr uint16_t kSpanTailTag = 270;
constexpr uint16_t kSpanMiddleTag = 269;
constexpr uint16_t kSpanLineTag = 272;
constexpr uint16_t kSpanControlTag = 268;
constexpr uint16_t kSpanMiddleDetailA = 1082;
constexpr uint16_t kSpanMiddleDetailB = 1083;

// The bits 0x8000 and 0x4000 of an assignment's word 5 are read in two ways. The two-record steps
// take them as the tail mark and the two-record mark, the span steps as the span mark and part of
// the two-bit part field. Use each set of names only in its own step.
constexpr uint16_t kTwoRecordExpression = 0x4000;
constexpr uint16_t kDefinitionIsTail = 0x8000;
constexpr uint16_t kSpanAssignment = 0x8000;
constexpr uint16_t kSpanPartMask = 0x6000;
constexpr uint16_t kSpanPartHead = 0x0000;
constexpr uint16_t kSpanPartMiddle = 0x2000;
constexpr uint16_t kSpanPartTail = 0x4000;
constexpr uint16_t kMeasureHasExpressions = 0x0010;
constexpr uint16_t kMeasureHasSpans = 0x4000;
constexpr size_t kMatchingAssignLimit = 128;

// A copy of one assignment and where it was found. The incident is valid only until something
// earlier in the same measure is deleted; AdjustListedIncidents keeps it current.
struct SpanAssignEntry {
    int16_t measure = 0;
    int16_t incident = 0;
    int16_t words[6] = {};
};

// Clears a bit of the measure's flag word once the measure holds no
// assignment at all.
void UpgradeSpanClearFlagWhenEmpty(int16_t measure, uint16_t bit)
{
    // Call this after the delete, or the assignment just dropped still counts and the bit stays.
    if (CountOtherIncidents(kSpanAssignTag, uint16_t(measure)) > 0)
        return;
    int16_t head[6] = {};
    if (!LoadMeasSpecHead(measure, head))
        return;
    head[5] = int16_t(uint16_t(head[5]) & ~bit);
    SaveMeasSpecHead(measure, head);
}

// Entries of the same measure listed above a deleted incident move down.
void AdjustListedIncidents(std::vector<SpanAssignEntry>& list, int16_t measure, int16_t deleted)
{
    for (SpanAssignEntry& entry : list)
        if (entry.measure == measure && entry.incident > deleted)
            --entry.incident;
}

// Every assignment of a two-record expression with the id, in every
// measure.
void DeleteAssignmentsOfOldExpression(uint16_t id)
{
    int16_t head[6] = {};
    // The walk finds the measure manager once: deleting assignments leaves it.
    const MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    for (int16_t m = 1; LoadMeasSpecHead(measureMgr, m, head); ++m) {
        int16_t words[6] = {};
        // The index advances only past an assignment that is kept, because after a delete the next
        // one has moved into the same index.
        for (int16_t i = 0; LoadOtherRecord(kSpanAssignTag, uint16_t(m), i, words, nullptr);) {
            if ((uint16_t(words[5]) & kTwoRecordExpression) != 0 && uint16_t(words[0]) == id) {
                DeleteOtherRecord(kSpanAssignTag, uint16_t(m), i);
                UpgradeSpanClearFlagWhenEmpty(m, kMeasureHasExpressions);
            } else {
                ++i;
            }
        }
    }
}

// Drops each two-record assignment whose definition is missing or names a different measure in
// word 0. Bit 15 of the flag word chooses which of the two definition records is looked up. What
// survives therefore sits in the measure its definition names, which phase two builds on.
void UpgradeOldExpressionPhaseOne()
{
    int16_t head[6] = {};
    // The walk finds the measure manager once: deleting assignments leaves it.
    const MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    for (int16_t m = 1; LoadMeasSpecHead(measureMgr, m, head); ++m) {
        int16_t words[6] = {};
        for (int16_t i = 0; LoadOtherRecord(kSpanAssignTag, uint16_t(m), i, words, nullptr);) {
            const uint16_t flags = uint16_t(words[5]);
            if ((flags & kTwoRecordExpression) == 0) {
                ++i;
                continue;
            }
            const uint16_t tag = (flags & kDefinitionIsTail) != 0 ? kSpanTailTag : kSpanHeadTag;
            int16_t definition[6] = {};
            if (LoadOtherRecord(tag, uint16_t(words[0]), 0, definition, nullptr) && definition[0] == m) {
                ++i;
                continue;
            }
            DeleteOtherRecord(kSpanAssignTag, uint16_t(m), i);
            UpgradeSpanClearFlagWhenEmpty(m, kMeasureHasExpressions);
        }
    }
}

// For each id with a head definition, gathers the remaining assignments, picks one tail and one
// head on the same staff and deletes the surplus. An id without such a pair loses all its
// assignments and its head, tail and line records.
void UpgradeOldExpressionPhaseTwo()
{
    // Ids up to 6 are tried even when no head definition is found. The loop below keeps the last
    // key's number, so it relies on the keys coming in ascending order.
    uint16_t last = 6;
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kSpanHeadTag))
        last = key.cmper;
    // A 32-bit counter, because with last at 65535 a 16-bit one would wrap to 0 and never end the
    // loop.
    for (uint32_t id = 1; id <= last; ++id) {
        int16_t headDef[6] = {};
        if (!LoadOtherRecord(kSpanHeadTag, uint16_t(id), 0, headDef, nullptr))
            continue;
        int16_t tailDef[6] = {};
        bool paired = false;
        if (LoadOtherRecord(kSpanTailTag, uint16_t(id), 0, tailDef, nullptr)) {
            std::vector<SpanAssignEntry> tails;  // flag bit 15 set
            std::vector<SpanAssignEntry> heads;  // flag bit 15 clear
            int16_t measureHead[6] = {};
            const MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
            for (int16_t m = 1; LoadMeasSpecHead(measureMgr, m, measureHead); ++m) {
                SpanAssignEntry entry;
                entry.measure = m;
                // Here nothing is deleted yet, so the index may advance every time and the noted
                // incidents all belong to one unchanged numbering.
                for (int16_t i = 0; LoadOtherRecord(kSpanAssignTag, uint16_t(m), i, entry.words, nullptr); ++i) {
                    const uint16_t flags = uint16_t(entry.words[5]);
                    if ((flags & kTwoRecordExpression) == 0 || uint16_t(entry.words[0]) != id)
                        continue;
                    entry.incident = i;
                    std::vector<SpanAssignEntry>& list = (flags & kDefinitionIsTail) != 0 ? tails : heads;
                    // Each list stops at 128 entries. DeleteAssignmentsOfOldExpression does not
                    // use the lists and walks the records afresh.
                    if (list.size() < kMatchingAssignLimit)
                        list.push_back(entry);
                }
            }
            // After phase one the listed tails are already in the measure of the tail definition,
            // so this takes the first one listed. For the heads it is the staff, the low byte of
            // word 5, that really selects.
            size_t s = 0;
            while (s < tails.size() && tails[s].measure != tailDef[0])
                ++s;
            size_t t = 0;
            if (s < tails.size()) {
                const uint16_t staff = uint16_t(tails[s].words[5]) & 0xFF;
                while (t < heads.size() &&
                       (heads[t].measure != headDef[0] || (uint16_t(heads[t].words[5]) & 0xFF) != staff))
                    ++t;
                paired = t < heads.size();
            }
            if (paired) {
                // Surplus assignments can share a measure with each other and with the chosen
                // pair, so every delete must first be reflected in the lists. With tails at
                // incidents 0, 2 and 4 and the first kept, deleting 2 makes the last one 3, and 3
                // is what the next round deletes.
                if (tails.size() > 1) {
                    for (size_t k = 0; k < tails.size(); ++k) {
                        if (k == s)
                            continue;
                        const SpanAssignEntry gone = tails[k];
                        AdjustListedIncidents(tails, gone.measure, gone.incident);
                        // Heads and tails of a measure share one numbering, so removing a tail can
                        // also move a listed head.
                        AdjustListedIncidents(heads, gone.measure, gone.incident);
                        DeleteOtherRecord(kSpanAssignTag, uint16_t(gone.measure), gone.incident);
                        UpgradeSpanClearFlagWhenEmpty(gone.measure, kMeasureHasExpressions);
                    }
                }
                if (heads.size() >= 2) {
                    for (size_t k = 0; k < heads.size(); ++k) {
                        if (k == t)
                            continue;
                        const SpanAssignEntry gone = heads[k];
                        // The tails list is not read again for this id, so only the heads need
                        // adjusting.
                        AdjustListedIncidents(heads, gone.measure, gone.incident);
                        DeleteOtherRecord(kSpanAssignTag, uint16_t(gone.measure), gone.incident);
                        UpgradeSpanClearFlagWhenEmpty(gone.measure, kMeasureHasExpressions);
                    }
                }
            }
        }
        if (!paired) {
            // Reached when the tail definition is missing as well as when no tail and head agree
            // on the staff.
            DeleteAssignmentsOfOldExpression(uint16_t(id));
            for (const uint16_t tag : {kSpanHeadTag, kSpanTailTag, kSpanLineTag})
                DeleteOtherRecords(tag, uint16_t(id), 0, 0x7FFF);
        }
    }
}

// The span assignment of the id and part in the measure: its incident, -1
// when there is none.
int16_t FindSpanAssignment(int16_t measure, uint16_t id, uint16_t part, int16_t words[6])
{
    for (int16_t i = 0; LoadOtherRecord(kSpanAssignTag, uint16_t(measure), i, words, nullptr); ++i) {
        const uint16_t flags = uint16_t(words[5]);
        if (uint16_t(words[0]) == id && (flags & kSpanAssignment) != 0 && (flags & kSpanPartMask) == part)
            return i;
    }
    // Without this the caller would be left with the last assignment looked at, which belongs to
    // another id or part.
    std::memset(words, 0, 6 * sizeof(int16_t));
    return -1;
}

void DeleteSpanAssignments(int16_t measure, uint16_t id, uint16_t part)
{
    int16_t words[6] = {};
    // The search starts over from incident 0 after each delete, so the renumbering cannot make it
    // skip a duplicate.
    for (int16_t i = FindSpanAssignment(measure, id, part, words); i >= 0;
         i = FindSpanAssignment(measure, id, part, words))
        DeleteOtherRecord(kSpanAssignTag, uint16_t(measure), i);
}

int32_t UpgradeSpanScaled(int32_t value)
{
    // The factor is 2048 / 288, about 7.11: 36 becomes 256, and 24 becomes 171 after rounding from
    // 170.67.
    return RoundHalfAwayToInt32(double(value) * 2048.0 / 288.0);
}

// Fills a ten-byte block of five words: two pairs of offsets, then a flag word. For kinds 0, 1, 8
// and 9, b moves the two ends apart and a shifts both. Kind 1 with a = 0, b = 12, c = 0 gives 256,
// 24, -256, 24; with a = 36 the horizontal values become 512 and 0. A kind not listed in the
// switch leaves all ten bytes zero, the flag word included.
void SetSpanEndpointFromOld(uint8_t adjustment[10], int16_t kind, int16_t a, int16_t b, int16_t c)
{
    std::memset(adjustment, 0, 10);
    int16_t values[5] = {};
    switch (kind) {
    case 0:
    case 1:
    case 8:
    case 9:
        values[4] = int16_t(0x4000);
        // Widening a first keeps the sum in 32 bits; the result is narrowed only after scaling.
        values[0] = int16_t(UpgradeSpanScaled(int32_t(a) + b + 24));
        values[1] = int16_t(c + 24);
        values[2] = int16_t(-UpgradeSpanScaled(int32_t(b) - a + 24));
        values[3] = int16_t(c + 24);
        // Kinds 0 and 8 take the same distances with the opposite vertical sign, so the 24 above
        // becomes -24.
        if (kind == 0 || kind == 8) {
            values[1] = int16_t(-values[1]);
            values[3] = int16_t(-values[3]);
        }
        break;
    case 2:
    case 3:
        values[4] = int16_t(0x4000);
        // Kinds 2 and 3 use the first vertical offset alone: c = 10 gives 44.
        values[1] = int16_t(2 * c + 24);
        break;
    default:
        break;
    }
    std::memcpy(adjustment, values, 10);
}

}  // namespace

void UpgradeOldMeasureExpressions()
{
    StepUpgradeProgress();
    // Phase one has to come first: phase two would otherwise count assignments in the wrong
    // measure as surplus or as candidates for the pair.
    UpgradeOldExpressionPhaseOne();
    UpgradeOldExpressionPhaseTwo();
    SetMeasSpecLayoutVersion(0x03000001);
}

namespace {

void UpgradeSpanPut16(uint8_t* bytes, int32_t offset, int32_t value)
{
    // Keeps the low 16 bits only, which lets callers pass sums and unsigned flag words; memcpy
    // allows offsets that are not aligned.
    const int16_t word = int16_t(value);
    std::memcpy(bytes + offset, &word, sizeof word);
}

void UpgradeSpanPut32(uint8_t* bytes, int32_t offset, int32_t value)
{
    std::memcpy(bytes + offset, &value, sizeof value);
}

// Builds one smart shape with its centre shapes and measure marks from the records of a span. Mind
// the names: the record in t gives the first measure and the one in h the last, while the head
// assignment lies in the first measure and the tail assignment in the last. When a needed record
// or end is missing, or no shape can be stored, nothing is made and DeleteExpressionSpan still
// clears the old data.
void ConvertExpressionSpan(uint16_t id)
{
    int16_t h[6] = {};
    int16_t t[6] = {};
    if (!LoadOtherRecord(kSpanHeadTag, id, 0, h, nullptr) || !LoadOtherRecord(kSpanTailTag, id, 0, t, nullptr))
        return;
    int16_t line[6] = {};
    int16_t control[6] = {};
    // These two loads may fail without ending the conversion; the words concerned then count as
    // zero.
    LoadOtherRecord(kSpanLineTag, id, 0, line, nullptr);
    LoadOtherRecord(kSpanControlTag, id, 0, control, nullptr);
    int16_t head[6] = {};
    int16_t tail[6] = {};
    if (FindSpanAssignment(t[0], id, kSpanPartHead, head) < 0 || FindSpanAssignment(h[0], id, kSpanPartTail, tail) < 0)
        return;
    if (h[0] == 0 || h[0] < t[0])
        return;

    const int16_t kind = h[1];
    SMARTSHAPE shape;
    uint8_t bytes[kSmartShapeBytes];
    // Starts from the bytes of a default shape, so that what is not written below, such as bytes
    // 34-35 and 64-65, keeps its default. The offsets follow the stored layout, where the 32-bit
    // flag begins at byte 2, hence the copying through memcpy.
    std::memcpy(bytes, static_cast<const SmartShapeData*>(&shape), kSmartShapeBytes);
    const uint16_t headFlags = uint16_t(h[5]);
    uint32_t flag = 0;
    std::memcpy(&flag, bytes + 2, sizeof flag);
    // Bits 0x400 and 0x200 follow the old head flags, and setting 0x400 also takes away 0x100.
    if ((headFlags & 0x400) != 0)
        flag = (flag | 0x400u) & ~0x100u;
    else
        flag &= ~0x400u;
    if ((headFlags & 0x200) != 0)
        flag |= 0x200u;
    else
        flag &= ~0x200u;
    flag &= ~(1u << 30);
    flag &= ~3u;
    // SetOptionsSmartShapeFlag passes over any shape whose flag lacks 0x8000.
    flag |= 0x8000u;
    UpgradeSpanPut16(bytes, 0, kind);
    UpgradeSpanPut32(bytes, 2, int32_t(flag));
    const int16_t staff = int16_t(uint16_t(head[5]) & 0xFF);
    auto endFlag = [&](int32_t offset) {
        uint16_t word = 0;
        std::memcpy(&word, bytes + offset, sizeof word);
        // Clears the low ten bits and sets 0x4000; bits 10-13 and 15 stay as the default shape has
        // them.
        word = uint16_t((word & ~0x43FFu) | 0x4000u);
        UpgradeSpanPut16(bytes, offset, word);
    };
    UpgradeSpanPut16(bytes, 6, staff);
    UpgradeSpanPut16(bytes, 8, t[0]);
    // The position is 16 bits in the assignment and 32 in the shape, so it is widened with its
    // sign.
    UpgradeSpanPut32(bytes, 10, head[1]);
    UpgradeSpanPut16(bytes, 14, line[0]);
    UpgradeSpanPut16(bytes, 16, head[2]);
    endFlag(18);
    // The six control words serve three blocks: words 2 and 3 the start at byte 20, words 4 and 5
    // the end at byte 50, words 0 and 1 the block at byte 66.
    SetSpanEndpointFromOld(bytes + 20, kind, control[2], control[3], h[4]);
    UpgradeSpanPut16(bytes, 30, line[1]);
    UpgradeSpanPut16(bytes, 32, line[2]);
    UpgradeSpanPut16(bytes, 36, staff);
    UpgradeSpanPut16(bytes, 38, h[0]);
    UpgradeSpanPut32(bytes, 40, tail[1]);
    UpgradeSpanPut16(bytes, 44, line[3]);
    UpgradeSpanPut16(bytes, 46, tail[2]);
    endFlag(48);
    SetSpanEndpointFromOld(bytes + 50, kind, control[4], control[5], t[4]);
    UpgradeSpanPut16(bytes, 60, line[4]);
    UpgradeSpanPut16(bytes, 62, line[5]);
    SetSpanEndpointFromOld(bytes + 66, kind, control[0], control[1], h[4]);
    std::memcpy(static_cast<SmartShapeData*>(&shape), bytes, kSmartShapeBytes);
    const uint16_t shapeId = NewSmartShapeID();
    // Leaving here keeps centre shapes and marks from being stored for a shape that does not
    // exist.
    if (shapeId == 0 || !shape.Save(shapeId, true, 0))
        return;

    // Counted in 32 bits: the span's end comes from the file and may be the
    // last measure a document can have.
    for (int32_t at = t[0]; at <= h[0]; ++at) {
        const int16_t m = int16_t(at);
        SmartShapeCenterShape centre;
        uint8_t centreBytes[sizeof centre];
        std::memcpy(centreBytes, &centre, sizeof centre);
        int16_t middle[6] = {};
        const bool found = FindSpanAssignment(m, id, kSpanPartMiddle, middle) >= 0;
        bool store = false;
        auto centreFlag = [&]() {
            uint16_t word = 0;
            std::memcpy(&word, centreBytes + 4, sizeof word);
            UpgradeSpanPut16(centreBytes, 4, (word & ~0x03FFu) | 0x4000u);
        };
        // A nonzero word 1 is the second key of the detail records that hold this measure's own
        // offsets. Both vertical offsets are relative to word 2 of the assignment, so it is added
        // to each.
        if (found && middle[1] != 0) {
            int16_t a[5] = {};
            int16_t b[5] = {};
            LoadDetailRecord(kSpanMiddleDetailA, id, uint16_t(middle[1]), 0, a, nullptr);
            LoadDetailRecord(kSpanMiddleDetailB, id, uint16_t(middle[1]), 0, b, nullptr);
            UpgradeSpanPut16(centreBytes, 0, a[0]);
            UpgradeSpanPut16(centreBytes, 2, a[1] + middle[2]);
            centreFlag();
            UpgradeSpanPut16(centreBytes, 6, a[2]);
            UpgradeSpanPut16(centreBytes, 8, a[3] + middle[2]);
            SetSpanEndpointFromOld(centreBytes + 12, kind, b[0], b[1], b[3]);
            store = true;
        } else if (m > t[0] && m < h[0]) {
            const int16_t vertical = found ? middle[2] : head[2];
            UpgradeSpanPut16(centreBytes, 0, 0);
            UpgradeSpanPut16(centreBytes, 2, vertical);
            centreFlag();
            UpgradeSpanPut16(centreBytes, 6, 0);
            UpgradeSpanPut16(centreBytes, 8, vertical);
            SetSpanEndpointFromOld(centreBytes + 12, kind, 0, 0, 0);
            store = true;
        }
        if (store) {
            std::memcpy(&centre, centreBytes, sizeof centre);
            centre.Save(int16_t(shapeId), NewCenterShapeNumber(int16_t(shapeId)));
        }
        SmartShapeMeasMark mark;
        mark.Create(int16_t(shapeId), m);
        mark.Add(int16_t(shapeId), m);
    }
}

// Removes what ConvertExpressionSpan reads, so it must run after it. The definitions are loaded
// first because they alone tell which measures hold the assignments.
void DeleteExpressionSpan(uint16_t id)
{
    int16_t h[6] = {};
    int16_t t[6] = {};
    const bool hasHead = LoadOtherRecord(kSpanHeadTag, id, 0, h, nullptr);
    const bool hasTail = LoadOtherRecord(kSpanTailTag, id, 0, t, nullptr);
    auto dropEnd = [&](int16_t measure, uint16_t part) {
        int16_t words[6] = {};
        const int16_t incident = FindSpanAssignment(measure, id, part, words);
        if (incident < 0)
            return;
        DeleteOtherRecord(kSpanAssignTag, uint16_t(measure), incident);
        UpgradeSpanClearFlagWhenEmpty(measure, kMeasureHasSpans);
        DeleteSpanAssignments(measure, id, part);
    };
    if (hasHead && h[0] != 0)
        dropEnd(h[0], kSpanPartTail);
    if (hasTail && t[0] != 0)
        dropEnd(t[0], kSpanPartHead);
    if (hasHead && hasTail) {
        // Counts in 32 bits so that t[0] + 1 cannot overflow; the two end measures were handled
        // above.
        for (int32_t m = int32_t(t[0]) + 1; m < h[0]; ++m) {
            int16_t middle[6] = {};
            const int16_t incident = FindSpanAssignment(int16_t(m), id, kSpanPartMiddle, middle);
            if (incident < 0)
                continue;
            // The key of the detail records is stored only in this assignment, so they are deleted
            // before it goes.
            if (middle[1] != 0) {
                DeleteDetailRecords(kSpanMiddleDetailA, id, uint16_t(middle[1]), 0, 0x7FFF);
                DeleteDetailRecords(kSpanMiddleDetailB, id, uint16_t(middle[1]), 0, 0x7FFF);
            }
            DeleteOtherRecord(kSpanAssignTag, uint16_t(m), incident);
            UpgradeSpanClearFlagWhenEmpty(int16_t(m), kMeasureHasSpans);
        }
    }
    for (const uint16_t tag : {kSpanHeadTag, kSpanMiddleTag, kSpanTailTag, kSpanLineTag, kSpanControlTag})
        DeleteOtherRecords(tag, id, 0, 0x7FFF);
}

}  // namespace

void ConvertExpressionSpansToSmartShapes()
{
    StepUpgradeProgress();
    // The ids are gathered before the loop starts, since each round deletes records under the very
    // tag they come from.
    for (const uint16_t id : CollectUpgradeOtherCmpers(kSpanHeadTag)) {
        ConvertExpressionSpan(id);
        DeleteExpressionSpan(id);
    }
    SetMeasSpecLayoutVersion(0x03200207);
}

// Settles which of the staff and the bits 0x1600 an assignment keeps, then moves bit 0x0100 to
// 0x0400. Run it once only: 0x0305 becomes 0x0405, and a second pass would turn that into 0x0005,
// losing the moved bit.
void UpgradeMeasExprAssignFlags()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeOtherRecord(kSpanAssignTag, [](const UpgradeOtherKey&, int16_t words[6]) {
        const uint16_t before = uint16_t(words[5]);
        uint16_t f = before;
        // With staff 0 the bits 0x1600 go. With a staff and one of those bits, only 0x1000 can
        // remain of them. With a staff and none of them, the staff is cleared, so 0x0105 becomes
        // 0x0100 here and 0x0400 at the end.
        if ((f & 0xFF) == 0)
            f &= uint16_t(~0x1600u);
        else if ((f & 0x1600) != 0)
            f &= uint16_t(~0x0600u);
        else
            f &= uint16_t(~0x00FFu);
        // The old 0x0400 is cleared first, so that afterwards the bit is set only where 0x0100
        // was.
        f &= uint16_t(~0x0400u);
        if ((f & 0x0100) != 0)
            f = uint16_t((f & ~0x0100u) | 0x0400u);
        words[5] = int16_t(f);
        return f != before;
    });
}

// Walks the entry-attached marks until one leads to a shape that has flag 0x8000 and one of the
// listed types. One such shape is enough to store 0 in both options; with none, or with no marks
// at all, they get 1. Marks or shapes that do not load are passed over.
void SetOptionsSmartShapeFlag()
{
    StepUpgradeProgress();
    int16_t result = 1;
    // NextSmartShapeEntMark moves this pair on to the next mark, so the loop body must not change
    // it.
    int32_t entry = 0;
    int16_t incident = 0;
    while (result != 0 && NextSmartShapeEntMark(&entry, &incident)) {
        SmartShapeEntMark mark;
        if (!mark.Load(entry, incident))
            continue;
        SMARTSHAPE shape;
        if (!shape.Load(uint16_t(mark.shapeNum)))
            continue;
        if ((shape.flag & 0x8000u) == 0)
            continue;
        switch (shape.shapeType) {
        case 0:
        case 1:
        case 8:
        case 9:
        case 15:
        case 16:
            result = 0;
            break;
        default:
            break;
        }
    }
    ChangeOptionStored(65, [&](OptionWords& o) { o.w[5] = result; });
    ChangeOptionStored(67, [&](OptionWords& o) { o.w[3] = result; });
}

void DeleteEmptyMeasExprAssigns()
{
    StepUpgradeProgress();
    for (const uint16_t measure : CollectUpgradeOtherCmpers(kSpanAssignTag)) {
        int16_t words[6] = {};
        for (int16_t i = 0; LoadOtherRecord(kSpanAssignTag, measure, i, words, nullptr);) {
            // An assignment with expression id 0 is dropped, and the index stays put so that the
            // one moving into its place is also checked.
            if (words[0] == 0)
                DeleteOtherRecord(kSpanAssignTag, measure, i);
            else
                ++i;
        }
    }
}

namespace {

constexpr uint16_t kOldTextExprDefTag = 241;
constexpr uint16_t kDescriptionInBrackets = 0x0200;
constexpr size_t kOldDescriptionChars = 96;

// Puts the description in angle brackets and escapes those inside it: a<b becomes <a\<b>, and an
// empty one becomes <>. The result has at most 96 characters, so 96 plain characters are cut to
// the first 94 plus the brackets.
std::string UpgradeBracketTextExprDescription(const std::string& old)
{
    std::string result = "<";
    for (const char c : old.substr(0, kOldDescriptionChars)) {
        if (c == '<' || c == '>')
            result += '\\';
        result += c;
    }
    // The closing bracket lands at index 95 at most, and is never escaped.
    if (result.size() > kOldDescriptionChars - 1)
        result.resize(kOldDescriptionChars - 1);
    // A backslash in last place, whether from the text or from an escape cut in half, would escape
    // the closing bracket, so a space takes its place. The string is never empty here, as it
    // begins with the opening bracket.
    if (result.back() == '\\')
        result.back() = ' ';
    result += '>';
    return result;
}

}  // namespace

// Bracketing is not recorded: bit 0x0200 stays set, so a second run would wrap the text again and
// escape the first brackets. Run it once, and before ConvertTextExpressions, which replaces these
// records.
void MarkTextExpressionDescriptions()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kOldTextExprDefTag)) {
        int16_t words[6] = {};
        if (!LoadOtherRecord(kOldTextExprDefTag, id, 0, words, nullptr) ||
            (uint16_t(words[5]) & kDescriptionInBrackets) == 0)
            continue;
        // Stored descriptions need not end with a terminator.
        char old[kOldDescriptionChars + 1] = {};
        // Incident 0 holds the definition words and the description starts at incident 1. The
        // buffer has one byte more than the longest description, which is kept zero as the
        // terminator.
        LoadOtherString(kOldTextExprDefTag, id, 1, old, uint32_t(sizeof old), nullptr);
        old[kOldDescriptionChars] = 0;
        SaveOtherString(kOldTextExprDefTag, id, 1, UpgradeBracketTextExprDescription(old).c_str());
    }
}

void ConvertTextExpressions()
{
    StepUpgradeProgress();
    // The ids are collected up front because each save replaces records under the tag being
    // walked. A record that does not load is left as it is.
    for (const uint16_t id : CollectUpgradeOtherCmpers(kOldTextExprDefTag)) {
        TextExpressionPre2K4 old;
        if (!old.Load(id))
            continue;
        // The conversion stores the text and the definition words alone; the
        // save then replaces every incidence of the older record, so no tail
        // of the older text run is left to read as a description, even when
        // no text could be made.
        TextExpression current;
        current.FromPre2K4(old);
        current.Save(id);
    }
}
