#include "kinetica/passes/hairpins.h"

#include "kinetica/model/event_lists.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/model/note_queries.h"
#include "kinetica/model/pitch_services.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr int32_t kSwellAboveTenths = 10;
constexpr int32_t kLongSwellFrom = 3072;
constexpr int32_t kSwungSwellAbove = 511;
constexpr int32_t kFallEndsBefore = 16;

// One run of tied notes being gathered.
struct NoteChain {
    bool open = false;
    int32_t first = 0;
    int32_t length = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
};

int32_t TempoOrDefault(int16_t measure, int32_t position)
{
    const int32_t tempo = TempoCountAt(measure, position, false);
    return tempo > 0 ? tempo : kDefaultEighthsPerMinute;
}

// Tenths of a second of a length at the mean of two tempos.
int32_t Tenths(int32_t length, int32_t tempo)
{
    return int32_t(double(length) * 600.0 / (double(tempo) * 512.0) + 0.5);
}

void InsertSwellSpan(int16_t slot, int16_t measure, int32_t position, int32_t endPosition, uint32_t flags)
{
    SpanEvent swell;
    swell.staffSlot = slot;
    swell.measure = swell.endMeasure = measure;
    swell.position = position;
    swell.endPosition = endPosition;
    swell.flags = int32_t(flags);
    CarryEndIntoMeasure(swell);
    InsertSpan(Model(), swell);
}

bool SwellChain(SpanEvent& span, const NoteChain& chain)
{
    const InterpretationModel& model = Model();
    const ModelNote head = model.notes.items[size_t(chain.first)];
    const int32_t tempo = (TempoOrDefault(head.measure, head.position) +
                           TempoOrDefault(chain.endMeasure, chain.endPosition)) / 2;
    if (Tenths(chain.length, tempo) <= kSwellAboveTenths && !(head.noteFlags & kNoteNearestMark))
        return false;
    const int32_t e = chain.length;
    const bool endsWithSpan = chain.endMeasure == span.endMeasure && chain.endPosition == span.endPosition;
    const bool afterStart = PointBefore(span.measure, span.position, head.measure, head.position);
    if (endsWithSpan && afterStart && (RunSet().settings.optionBits & kOptionDiminuendoOnLongEndings)) {
        InsertSwellSpan(head.staffSlot, head.measure, head.position, head.position + e - 1, kSwellEndingFall);
    } else {
        int32_t rise = e / 2;
        if (RunSwing() > kSwungSwellAbove)
            rise = e * (62 + int32_t(RandomOffset(-7))) / 100;
        else if (e > kLongSwellFrom - 1)
            rise = e * (38 + int32_t(RandomOffset(-5))) / 100;
        const uint32_t accent = (head.noteFlags & 0x1000) ? kSwellOfControllerAccent : 0;
        InsertSwellSpan(head.staffSlot, head.measure, head.position, head.position + rise, kSwellRise | accent);
        InsertSwellSpan(head.staffSlot, head.measure, head.position + rise, head.position + e - kFallEndsBefore,
                        kSwellFall | accent);
    }
    span.flags |= kSpanHasSwells;
    return true;
}

}  // namespace

bool AddLongNoteSwells(SpanEvent& span)
{
    InterpretationModel& model = Model();
    bool added = false;
    NoteChain chain;
    for (int16_t m = span.measure; m <= span.endMeasure; ++m) {
        const int32_t cellIndex = model.CellIndex(span.staffSlot, m);
        if (cellIndex <= 0)
            continue;
        const StaffMeasureCell cell = model.Cell(cellIndex);
        const bool covered = (cell.cellFlags & kCellUnderHairpin) != 0;
        const LayerSpan& layer = cell.layers[0];
        if (layer.first <= 0 || (layer.flags & 1))
            continue;
        for (int32_t i = layer.first; i <= layer.last && i < model.notes.count; ++i) {
            const ModelNote note = model.notes.items[size_t(i)];
            if (note.chordIndex != 0 || (note.noteFlags & kNoteOrnamentPart))
                continue;
            if (PointBefore(note.measure, note.position, span.measure, span.position))
                continue;
            if (!PointBefore(note.measure, note.position, span.endMeasure, span.endPosition))
                break;
            if (!chain.open && covered)
                continue;
            if (!(note.noteFlags & (kNoteWritten | 0x1000))) {
                chain.open = false;
                continue;
            }
            if (!chain.open) {
                chain = NoteChain{};
                chain.open = true;
                chain.first = i;
            }
            chain.length += note.duration;
            chain.endMeasure = note.measure;
            chain.endPosition = note.position + note.duration;
            if (!(note.noteFlags & kNoteTiedForward)) {
                chain.open = false;
                added = SwellChain(span, chain) || added;
            }
        }
    }
    return added;
}

}  // namespace kinetica
