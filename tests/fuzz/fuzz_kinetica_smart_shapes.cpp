// The interpretation plug-in's reading of a score's smart shapes as the
// document holds them. Byte 0: bit 0 the two staves are a piano's grand
// staff, bit 1 the upper one's notes are chords; then one 92-byte shape
// record after another (at most 16), each read as shape 1, 2 ... over a
// score of two staves and three measures of quarter notes. A shape leaves
// at most one mark, every mark lies on a staff of the region, a glissando's
// mark names two notes of the model, and every swell lies on a staff of the
// region.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kinetica/model/event_queries.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/passes/smart_shapes.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

constexpr size_t kMaxShapes = 16;
constexpr int16_t kSlots = 2;
constexpr int16_t kMeasures = 3;

void BuildScore(bool piano, bool chords)
{
    kinetica::InterpretationModel& model = kinetica::Model();
    model.Reset(kinetica::kResetCellsToo);
    model.workRegion.start = stvabi::MusicPoint{0, 1, 1, 0};
    model.workRegion.end = stvabi::MusicPoint{0, kSlots, kMeasures, 0};
    model.AllocateCells(kMeasures, kSlots, 1);
    model.ResetNotes(64);
    model.ResetMarks();
    model.ResetSpanList();
    model.ResetDefinitionCache();
    int32_t entry = 0;
    for (int16_t s = 1; s <= kSlots; ++s) {
        for (int16_t m = 1; m <= kMeasures; ++m) {
            kinetica::StaffMeasureCell& cell = model.Cell(model.CellIndex(s, m));
            cell.measure = m;
            cell.staffSlot = s;
            cell.measureLength = 4096;
            if (m == 1) {
                cell.staff.staffNumber = s;
                if (piano) {
                    cell.staff.instrumentBits = kinetica::kWordPiano;
                    cell.staff.attributeFlags = uint16_t(kinetica::kStaffKeyboardLike |
                                                         (s == 1 ? kinetica::kStaffBraceFirst : kinetica::kStaffBraceLast));
                }
            }
            for (kinetica::LayerSpan& layer : cell.layers)
                layer.flags = 1;
            const int16_t size = chords && s == 1 ? 2 : 1;
            for (int16_t beat = 0; beat < 4; ++beat) {
                ++entry;
                for (int16_t k = 0; k < size; ++k) {
                    kinetica::ModelNote& note = model.notes.items[size_t(model.notes.count)];
                    note = kinetica::ModelNote{};
                    note.index = model.notes.count;
                    note.entryNumber = entry;
                    note.frameIndex = beat;
                    note.key = int16_t(60 + beat + 4 * k);
                    note.chordSize = size;
                    note.chordIndex = k;
                    note.duration = note.notatedDuration = 1024;
                    note.position = beat * 1024;
                    note.measure = m;
                    note.staffSlot = s;
                    note.entryFlags = 0xC0000000u;
                    note.noteFlags = 1;
                    if (cell.layers[0].first == 0)
                        cell.layers[0].first = note.index;
                    cell.layers[0].last = note.index;
                    cell.layers[0].flags = 0;
                    ++model.notes.count;
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    BuildScore((data[0] & 1) != 0, (data[0] & 2) != 0);
    kinetica::InterpretationModel& model = kinetica::Model();
    size_t count = (size - 1) / kinetica::kSmartShapeRecordSize;
    if (count > kMaxShapes)
        count = kMaxShapes;
    for (size_t i = 0; i < count; ++i) {
        const int32_t marksBefore = model.marks.count;
        kinetica::InterpretSmartShapeRecord(int16_t(i + 1), data + 1 + i * kinetica::kSmartShapeRecordSize,
                                            kinetica::kSmartShapeRecordSize);
        Require(model.marks.count - marksBefore <= 1);
        // Read once: the same shape again changes nothing.
        const int32_t marksAfter = model.marks.count;
        kinetica::InterpretSmartShapeRecord(int16_t(i + 1), data + 1 + i * kinetica::kSmartShapeRecordSize,
                                            kinetica::kSmartShapeRecordSize);
        Require(model.marks.count == marksAfter || kinetica::FindMarkByKey(int16_t(i + 1)) == 0);
    }
    for (int32_t i = 1; i < model.marks.count; ++i) {
        const kinetica::MarkEvent& mark = model.marks.items[size_t(i)];
        Require(mark.staffSlot >= 1 && mark.staffSlot <= kSlots);
        Require(mark.measure >= 1 && mark.measure <= kMeasures);
        if (mark.passWord & kinetica::kMarkHoldsNoteIndices) {
            Require(mark.position > 0 && mark.position < model.notes.count);
            Require(mark.endPosition > 0 && mark.endPosition < model.notes.count);
        }
    }
    for (int32_t i = 0; i < model.spans.count; ++i)
        Require(model.spans.items[size_t(i)].staffSlot >= 1 && model.spans.items[size_t(i)].staffSlot <= kSlots);
    model.Reset(kinetica::kResetCellsToo);
    return 0;
}
