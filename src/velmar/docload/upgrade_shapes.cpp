// Conversion of designed shapes and shape expression definitions of files
// before the 3.0 layout: instruction and data lists move to their current
// tags, and the path data of shape expressions moves into shapes of their
// own.
#include <cstring>
#include <vector>

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/shapes/shapedef.h"

namespace {

// Gives older shapes and shape expression definitions lists under the current tags.
// UpgradeShapeRecordsPre30 copies each shape's instruction and data lists to fresh numbers, then
// drops the old tags; UpgradeShapeExprDefsPre30 gives shape expressions shapes of their own and
// rewrites some opcodes. The second step reads lists under the current instruction tag, so it must
// follow the first. In a shape header, word 0 is the instruction list's number and word 1 the data
// list's.
constexpr uint16_t kUpgradeOldInstructionTag = 265;
constexpr uint16_t kUpgradeOldDataTag = 264;
constexpr uint16_t kUpgradeShapeExprTag = 235;
// Set in the first word of an instruction list once it is rewritten; UpgradeShapeExprDefsPre30
// clears it again at its end.
constexpr uint32_t kUpgradeShapeConverted = 0x80000000u;

// Appends every incident of (tag, cmper) to (toTag, toCmper).
void UpgradeAppendShapeList(uint16_t tag, uint16_t cmper, int16_t firstIncident, uint16_t toTag, uint16_t toCmper)
{
    // firstIncident lets UpgradeShapeExprDef skip incident 0, which holds the definition and no
    // path data.
    const int16_t count = CountOtherIncidents(tag, cmper);
    for (int16_t i = firstIncident; i < count; ++i) {
        uint8_t record[kOtherRecordSize] = {};
        if (LoadOtherRecord(tag, cmper, i, record, nullptr))
            CreateOtherRecord(toTag, toCmper, record);
    }
}

uint32_t UpgradeShapeOpcode(uint32_t word)
{
    // The top bit that marks a converted list lies outside the opcode: 0x8200776F still gives
    // 0x776F.
    return word & 0xFFFF;
}

}  // namespace

void MakeDefaultRectShape(int16_t header[6])
{
    const int32_t top = header[2];
    const int32_t left = header[3];
    const int32_t bottom = header[4];
    const int32_t right = header[5];
    // Top must be greater than bottom: top 100, left 0, bottom 0, right 200 passes and makes the
    // last data record 200, -100, 0. Otherwise the header stays as it was.
    if (header[0] != 0 || left >= right || bottom >= top)
        return;
    const uint16_t instructions = FreeUpgradeOtherCmper(kShapeInstructionTag);
    const uint32_t program[2][3] = {{0x020B736Fu, 0x02016C77u, 0x02027265u}, {0x02007374u, 0, 0}};
    for (const auto& incidence : program)
        CreateOtherRecord(kShapeInstructionTag, instructions, incidence);
    const uint16_t data = FreeUpgradeOtherCmper(kShapeDataTag);
    const int32_t values[5][3] = {{left, top, 0x7FFFFFFF},
                                  {int32_t(0x80000000u), int32_t(0x80000000u), 0x7FFFFFFF},
                                  {1000, 1000, 0},
                                  {0, 0, 0},
                                  {right - left, bottom - top, 0}};
    for (const auto& incidence : values)
        CreateOtherRecord(kShapeDataTag, data, incidence);
    header[0] = int16_t(instructions);
    header[1] = int16_t(data);
}

// Must not run twice: the old tags are then empty, so every shape would lose its lists to the
// default rectangle or to 0.
void UpgradeShapeRecordsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t shape : CollectUpgradeOtherCmpers(kShapeHeaderTag)) {
        int16_t header[6] = {};
        if (!LoadOtherRecord(kShapeHeaderTag, shape, 0, header, nullptr))
            continue;
        uint32_t firstIncidence[3] = {};
        if (header[0] != 0 &&
            LoadOtherRecord(kUpgradeOldInstructionTag, uint16_t(header[0]), 0, firstIncidence, nullptr) &&
            firstIncidence[0] != 0) {
            const uint16_t instructions = FreeUpgradeOtherCmper(kShapeInstructionTag);
            // Copied rather than moved, since another header may name the same old list; the old
            // tags go only after the last shape.
            UpgradeAppendShapeList(kUpgradeOldInstructionTag, uint16_t(header[0]), 0, kShapeInstructionTag, instructions);
            header[0] = int16_t(instructions);
            if (header[1] != 0 && OtherRecordExists(kUpgradeOldDataTag, uint16_t(header[1]), 0)) {
                const uint16_t data = FreeUpgradeOtherCmper(kShapeDataTag);
                UpgradeAppendShapeList(kUpgradeOldDataTag, uint16_t(header[1]), 0, kShapeDataTag, data);
                header[1] = int16_t(data);
            } else {
                header[1] = 0;
            }
        } else {
            // MakeDefaultRectShape leaves a header alone when word 0 is set, so the stale numbers
            // go first. For an empty area both words stay 0.
            header[0] = 0;
            header[1] = 0;
            MakeDefaultRectShape(header);
        }
        SaveOtherRecord(kShapeHeaderTag, shape, 0, header);
    }
    DeleteAllOtherRecordsOfTag(kUpgradeOldInstructionTag);
    DeleteAllOtherRecordsOfTag(kUpgradeOldDataTag);
}

void UpgradeShapeRefDetails()
{
    StepUpgradeProgress();
    for (const uint16_t tag : {uint16_t(1068), uint16_t(1067)}) {
        ChangeEveryUpgradeDetailRecord(tag, [](const UpgradeDetailKey&, int16_t* w) {
            w[1] = 0;
            w[4] = 0;
            if (!OtherRecordExists(kShapeHeaderTag, uint16_t(w[0]), 0))
                w[0] = 0;
            return true;
        });
    }
}

bool ShapeExprDefHeadEqual(const int16_t a[6], const int16_t b[6])
{
    // Word 1 is not compared, so a difference there alone causes no rewrite.
    return a[0] == b[0] && a[2] == b[2] && a[3] == b[3] && a[4] == b[4] && a[5] == b[5];
}

// Word 0 of d is the shape number, word 5 the flags. Bit 0x0200 skips the conversion, 0x0800 says
// the expression has its own shape already, and the bits of 0xC400 ask for instruction changes and
// are cleared afterwards.
void UpgradeShapeExprDef(int16_t d[6], uint16_t id, bool fromLibrary)
{
    int16_t kept[6];
    std::memcpy(kept, d, sizeof(kept));
    if ((uint16_t(d[5]) & 0x0200) == 0) {
        int16_t header[6] = {};
        if (!LoadOtherRecord(kShapeHeaderTag, uint16_t(d[0]), 0, header, nullptr))
            d[0] = 0;
        if (d[0] != 0 && (uint16_t(d[5]) & 0x0800) == 0) {
            uint32_t firstIncidence[3] = {};
            if (LoadOtherRecord(kShapeInstructionTag, uint16_t(header[0]), 0, firstIncidence, nullptr) &&
                firstIncidence[0] != 0) {
                const uint16_t shape = FindFreeOtherCmper(kShapeHeaderTag, 1, 32767, true);
                const uint16_t instructions = FreeUpgradeOtherCmper(kShapeInstructionTag);
                // The expression gets its own list, so the opcode changes below do not reach the
                // shape it used before.
                UpgradeAppendShapeList(kShapeInstructionTag, uint16_t(header[0]), 0, kShapeInstructionTag, instructions);
                uint16_t data = 0;
                if (OtherRecordExists(kUpgradeShapeExprTag, id, 1)) {
                    data = FreeUpgradeOtherCmper(kShapeDataTag);
                    UpgradeAppendShapeList(kUpgradeShapeExprTag, id, 1, kShapeDataTag, data);
                }
                header[0] = int16_t(instructions);
                header[1] = int16_t(data);
                if (OtherRecordExists(kShapeHeaderTag, shape, 0))
                    SaveOtherRecord(kShapeHeaderTag, shape, 0, header);
                else
                    CreateOtherRecord(kShapeHeaderTag, shape, header);
                d[0] = int16_t(shape);
            }
            // All incidents go, path data included, so the copy above has to come first; only the
            // six words of d are stored again.
            DeleteOtherRecords(kUpgradeShapeExprTag, id, 0, 0x7FFF);
            CreateOtherRecord(kUpgradeShapeExprTag, id, d);
            std::memcpy(kept, d, sizeof(kept));
        }
        const uint16_t flags = uint16_t(d[5]);
        d[5] = int16_t(flags | 0x0800);
        if (flags & 0xC400) {
            int16_t shapeHeader[6] = {};
            LoadOtherRecord(kShapeHeaderTag, uint16_t(d[0]), 0, shapeHeader, nullptr);
            const uint16_t list = uint16_t(shapeHeader[0]);
            bool curveSeen = false;
            for (int16_t i = 0;; ++i) {
                uint32_t words[3] = {};
                if (!LoadOtherRecord(kShapeInstructionTag, list, i, words, nullptr))
                    break;
                if (i == 0) {
                    // Several definitions may lead to one list. The mark keeps it from being
                    // converted, and given the prefix, twice; a library definition neither tests
                    // nor sets it.
                    if (!fromLibrary && (words[0] & kUpgradeShapeConverted))
                        break;
                    if (flags & 0x8000) {
                        const uint32_t prefix[3] = {0x0200776Fu, 0x02006E75u, 0x02006E75u};
                        // The old first record moves to incident 1 and is handled on the next
                        // turn, while words now holds the prefix that is saved at 0.
                        InsertOtherRecord(kShapeInstructionTag, list, 0, prefix);
                        std::memcpy(words, prefix, sizeof(words));
                    }
                    if (!fromLibrary)
                        words[0] |= kUpgradeShapeConverted;
                }
                for (uint32_t& word : words) {
                    if (word == 0)
                        break;
                    const uint32_t opcode = UpgradeShapeOpcode(word);
                    if (opcode == 0x6376 && (flags & 0x4000)) {
                        word = (word & 0xFFFF0000u) | 0x736C;
                        curveSeen = true;
                    } else if (opcode == 0x7374 && (curveSeen || (flags & 0x0400))) {
                        word = (word & 0xFFFF0000u) | 0x6673;
                    }
                }
                SaveOtherRecord(kShapeInstructionTag, list, i, words);
            }
        }
        d[5] = int16_t(uint16_t(d[5]) & ~0xC400u);
    }
    if (!ShapeExprDefHeadEqual(d, kept)) {
        DeleteOtherRecords(kUpgradeShapeExprTag, id, 0, 0x7FFF);
        CreateOtherRecord(kUpgradeShapeExprTag, id, d);
    }
}

void UpgradeShapeExprDefsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kUpgradeShapeExprTag)) {
        int16_t definition[6] = {};
        if (LoadOtherRecord(kUpgradeShapeExprTag, id, 0, definition, nullptr))
            UpgradeShapeExprDef(definition, id, false);
    }
    // Marks are cleared only after the last definition, as clearing one earlier would let a shared
    // list be converted again. 0x8200776F returns to 0x0200776F.
    for (const uint16_t list : CollectUpgradeOtherCmpers(kShapeInstructionTag)) {
        uint32_t words[3] = {};
        if (LoadOtherRecord(kShapeInstructionTag, list, 0, words, nullptr) && (words[0] & kUpgradeShapeConverted)) {
            words[0] &= ~kUpgradeShapeConverted;
            SaveOtherRecord(kShapeInstructionTag, list, 0, words);
        }
    }
}

void LoadAllShapes()
{
    StepUpgradeProgress();
    for (const uint16_t shape : CollectUpgradeOtherCmpers(kShapeHeaderTag)) {
        // Nothing is kept or saved here; only what Load itself does has an effect.
        SHAPEDEF definition;
        definition.Load(shape);
    }
}
