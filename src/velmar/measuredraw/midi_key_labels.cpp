/*
 * Places parenthesised key numbers beside the percussion notes of one staff measure. Drawing first
 * gathers the notes of all layers into one ordered collection, then walks it moment by moment, so
 * that notes of different layers at the same elapsed position share one stack below and one above.
 * The layers must be drawn first, because the stacks are placed from stored note positions and the
 * rectangles of the entry reports. Drawing does not read the label switch, so that decision stays
 * with the caller.
 */
#include "velmar/measuredraw/midi_key_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "velmar/reports/staff_tracker.h"
#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entry/note_keys.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/records/fontspec.h"
#include "velmar/records/entry_flags.h"

namespace {

bool gMidiKeyLabelsOn = false;
int16_t gMidiKeyLabelFont = 0;

constexpr int32_t kMidiLabelPercussionKind = 5;
constexpr int16_t kMidiLabelPointSize = 9;
// Note-word bits of a note drawn apart from its chord: its label spans its
// own notehead instead of the entry.
constexpr uint32_t kMidiLabelOwnSpan = 0x04000000 | 0x08000000;
constexpr int32_t kMidiLabelSelectedColour = 18;

int32_t MidiLabelToVvpu(int32_t value64)
{
    // The floating-point division keeps the fraction for the rounding: 96 gives 1.5 and then 2,
    // where an integer division would cut it to 1.
    return RoundHalfAway(value64 / 64.0);
}

// A report rectangle (1/64 VVPU at the drawing scale) in whole VVPU at 100
// percent.
ERECT MidiLabelRectAt100(ERECT rect)
{
    if (rect.IsEmpty())
        return rect;
    rect.Scale(100.0f, GlobalGState.GetScale());
    return ERECT(MidiLabelToVvpu(rect.left), MidiLabelToVvpu(rect.top), MidiLabelToVvpu(rect.right),
                 MidiLabelToVvpu(rect.bottom));
}

// The highest and lowest note of the entry (whole VVPU, at 100 percent).
void MidiLabelNoteSpan(const TENTRY& entry, int32_t* highest, int32_t* lowest)
{
    *highest = INT32_MIN;
    *lowest = INT32_MAX;
    for (int16_t i = 0; i < entry.noteCount; ++i) {
        const int32_t y = MidiLabelNoteY(entry, i);
        *highest = std::max(*highest, y);
        *lowest = std::min(*lowest, y);
    }
    // Note positions are held at the drawing scale: at 50 percent a y of 40 becomes 80, which can
    // then be compared with a rectangle from MidiLabelRectAt100. A scale of 0 is left out because
    // it would be the divisor.
    const float scale = GlobalGState.GetScale();
    if (entry.noteCount > 0 && scale != 0.0f && scale != 100.0f) {
        *highest = RoundHalfAway(*highest * 100.0 / scale);
        *lowest = RoundHalfAway(*lowest * 100.0 / scale);
    }
}

}  // namespace

bool AreMidiKeyLabelsShown(bool raw)
{
    if (raw)
        return gMidiKeyLabelsOn;
    return gMidiKeyLabelsOn && (GlobalGState.flagWord & kGStateShowHidden) != 0;
}

void SetMidiKeyLabelsShown(bool on)
{
    gMidiKeyLabelsOn = on;
}

int16_t GetMidiKeyLabelFont()
{
    return gMidiKeyLabelFont;
}

void SetMidiKeyLabelFont(int16_t font)
{
    gMidiKeyLabelFont = font;
}

bool MidiLabelKey::Less(const MidiLabelKey& a, const MidiLabelKey& b)
{
    // The elapsed position must come first: it keeps the keys of one moment adjacent, which the
    // group search in DrawNoteMidiKeyLabels relies on. With y next, a group runs from its lowest
    // note to its highest.
    if (a.elapsed != b.elapsed)
        return a.elapsed < b.elapsed;
    if (a.y != b.y)
        return a.y < b.y;
    if (a.layer != b.layer)
        return a.layer < b.layer;
    return a.note < b.note;
}

int16_t MidiLabelNoteY(const TENTRY& entry, int16_t index)
{
    if (index < 0 || index >= kMaxEntryNotes)
        return 0;
    return int16_t(MidiLabelToVvpu(entry.noteY[index]));
}

bool MidiLabelKey::IsLowerNote() const
{
    if (!source)
        return false;
    int32_t highest = INT32_MIN;
    int32_t lowest = INT32_MAX;
    for (int16_t i = 0; i < source->noteCount; ++i) {
        const int32_t noteY = MidiLabelNoteY(*source, i);
        highest = std::max(highest, noteY);
        lowest = std::min(lowest, noteY);
    }
    if (source->noteCount <= 0)
        return false;
    // Notes at 0, 10 and 20 have the middle 10, so two count as lower and one as upper. A single
    // note equals its own middle and counts as lower.
    const int32_t middle = RoundHalfAway((highest + lowest) / 2.0);
    return y <= middle;
}

void DrawNoteMidiKeyLabels(EntryDrawCtx& context, int16_t staff, int16_t measure, const KeySpec& keySpec,
                           const IMTREPORTLIST* trackers)
{
    // A multiset, because Less ignores the entry index: two entries of a layer can yield equal
    // keys, and a set would drop one of their labels.
    std::multiset<MidiLabelKey> keys;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        TGRAF& frame = context.frames[layer];
        for (int32_t e = 0; e < frame.GetEntryCount(); ++e) {
            const TENTRY* entry = frame.GetEntry(e);
            if (!entry || entry->notationKind != kMidiLabelPercussionKind || (entry->flags & kEntryIsNote) == 0)
                continue;
            for (int16_t n = 0; n < entry->noteCount && n < kMaxEntryNotes; ++n) {
                MidiLabelKey key;
                key.elapsed = entry->elapsed;
                key.y = MidiLabelNoteY(*entry, n);
                key.layer = layer;
                key.entry = int16_t(e);
                key.note = n;
                key.source = entry;
                keys.insert(key);
            }
        }
    }
    // The early returns stand before the font, colour and bounds merging are touched, so they have
    // nothing to put back.
    if (keys.empty() || !trackers)
        return;
    EGraphicsContext* gc = GlobalGState.GetCurrentContext();
    if (!gc)
        return;

    FONTSPEC savedFont{0, 0, 0};
    savedFont.SaveCurrent();
    FONTSPEC labelFont{GetMidiKeyLabelFont(), kMidiLabelPointSize, 0};
    SetDrawFont(labelFont);
    COLORREF savedColour = 0;
    GetDrawColor(&savedColour);
    SuspendBoundsMerge();
    // Read after SetDrawFont, so that the line height belongs to the label font. Without a usable
    // height it is 9 * 4 = 36.
    const REALISEDFONTMETRICS* metrics = gc->GetRealizedFont();
    const int32_t lineHeight = metrics && metrics->height > 0 ? metrics->height : kMidiLabelPointSize * 4;

    int32_t k = 0, up = 0, lower = 0;
    int32_t bottom = 0, top = 0;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const MidiLabelKey& key = *it;
        const bool groupStart = it == keys.begin() || std::prev(it)->elapsed != key.elapsed;
        auto groupEnd = it;
        if (groupStart) {
            lower = 0;
            k = 0;
            up = 0;
            for (groupEnd = it; groupEnd != keys.end() && groupEnd->elapsed == key.elapsed; ++groupEnd) {
                // Each note is judged within its own entry, but the count serves the whole group:
                // its first `lower` keys go below, whichever entries they come from.
                if (groupEnd->IsLowerNote())
                    ++lower;
            }
        }
        if (groupStart) {
            // The group's lowest point from its first entry, its highest from
            // its last, each the outer of the drawn bounds and the notes.
            int32_t highest = 0, lowest = 0;
            const ENTREPORT* firstReport = trackers->FindEntryReport(staff, measure, key.source->entryNumber);
            const ERECT firstRect = firstReport ? MidiLabelRectAt100(firstReport->GetRectCopy()) : ERECT();
            MidiLabelNoteSpan(*key.source, &highest, &lowest);
            // An empty rectangle is left out of the comparison, and the notes alone set the limit.
            bottom = firstRect.IsEmpty() ? lowest : std::min(firstRect.bottom, lowest);
            const MidiLabelKey& lastKey = *std::prev(groupEnd);
            const ENTREPORT* lastReport = trackers->FindEntryReport(staff, measure, lastKey.source->entryNumber);
            MidiLabelNoteSpan(*lastKey.source, &highest, &lowest);
            const ERECT lastRect = lastReport ? MidiLabelRectAt100(lastReport->GetRectCopy()) : ERECT();
            top = lastRect.IsEmpty() ? highest : std::max(lastRect.top, highest);
        }
        const ENTREPORT* report = trackers->FindEntryReport(staff, measure, key.source->entryNumber);
        if (!report) {
            // A note without a report still uses up its place in the order: below the chord its
            // line stays blank, while above it `up` does not advance and no gap appears.
            ++k;
            continue;
        }
        const ENOTE& note = key.source->notes[key.note];
        ERECT span = MidiLabelRectAt100(report->GetRectCopy());
        if ((note.noteWord & kMidiLabelOwnSpan) != 0) {
            // The note's id sits in bits 16 to 20: a word of 0x04030000 gives 3. If the report
            // does not know the id, the note's index is used.
            const int16_t id = int16_t((note.noteWord >> 16) & 0x1F);
            const int16_t index = report->FindNoteById(id);
            const ERECT own = MidiLabelRectAt100(report->NoteAt(index >= 0 ? index : key.note).GetRectCopy());
            if (!own.IsEmpty())
                span = own;
        }
        const PitchContext pitch(&keySpec, *key.source);
        char text[16];
        std::snprintf(text, sizeof text, "(%d)", int(NoteToMidiKey(&keySpec, note, pitch)));
        if (key.source->IsNoteSelected(key.note)) {
            if (GetColorDisplay())
                SetElementColor(kMidiLabelSelectedColour, false, 0);
        } else {
            SetElementColor(6, false, uint16_t(key.layer));
        }
        FRECT box;
        if (k < lower) {
            // y grows upward and the lowest note gets the farthest line. With bottom 100, line
            // height 36 and two lower notes, the boxes run from 28 down to -8, then from 64 down
            // to 28, leaving one line free under the chord.
            const float upper = float(bottom - (lower - k) * lineHeight);
            box = FRECT(float(span.left), upper, float(span.right), upper - float(lineHeight));
        } else {
            // The upper stack grows away from the chord, also after one free line: with top 200
            // and line height 36 the first box spans 236 to 272, the next 272 to 308.
            const float base = float(top + (up + 1) * lineHeight);
            box = FRECT(float(span.left), base + float(lineHeight), float(span.right), base);
            ++up;
        }
        gc->DrawStringInRect(text, int32_t(std::strlen(text)), box, 1, 2, 0, 0);
        ++k;
    }

    // Pairs with SuspendBoundsMerge above; a return added inside the loop would skip this and the
    // restoring of the font.
    ResumeBoundsMerge();
    if (GetColorDisplay())
        SetDrawColor(savedColour);
    savedFont.RestoreCurrent();
}
