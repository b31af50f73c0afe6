/*
 * Paints the MIDI tool's graph pane, the value axis beside it and the measure ruler. DrawMidiGraph
 * picks one graph by the tool's current view; each graph walks the selection list, where a measure
 * item sets up the geometry for what follows, and turns stored positions into pane x through
 * GraphMeasure. The duration and velocity graphs also fill a shared list of hit records, which is
 * rebuilt at every paint and read through GetMidiHitRecords. Graph and axis functions repeat the
 * same scales (2 pixels per key or beat per minute, value parts of 128), so a scale must be
 * changed in both.
 */
#include "stv/midifile/midi_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/midifile/midi_tool.h"
#include "stv/midifile/midi_window.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/note_keys.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/measure_position_text.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/midifile/midi_window_options.h"
#include "velmar/records/tempo_records.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/records/patch_spec.h"
#include "velmar/entry/performance_data.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/pitch_name.h"
#include "velmar/view/selection_list.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr COLORREF kMarkedColour = RGB(255, 0, 0);

// The lines drawn by the last paint, each with the selection index of its note. The tempo and
// continuous graphs add none, so the list is empty after they are drawn.
std::vector<MidiHitRecord> hitRecords;

// One measure of the graph: its edges in the pane and how positions are
// placed over its width.
struct GraphMeasure {
    int16_t measure = 0;
    int16_t staff = 0;
    int32_t left = 0;
    int32_t right = 0;
    int16_t mode = 1;
    TIMESIG timeSig;

    // Takes over a measure item: key high is the measure, key low the staff. False for other
    // items, which leaves the values of the measure read before in place. A measure whose spec
    // does not load is placed with mode 1.
    bool Read(const SELECTIONS& item)
    {
        MEASURESELECTION edges;
        if (!item.valid || item.itemKind != kSpecialMeasure || !item.CopyAuxDataTo(edges))
            return false;
        measure = int16_t(item.keyHigh);
        staff = int16_t(item.keyLow);
        left = MusicViewXToPane(edges.leftX);
        right = MusicViewXToPane(edges.rightX);
        MSPEC spec;
        mode = spec.Load(measure) ? int16_t(spec.record.auxflag & kAuxflagModeMask) : int16_t(1);
        timeSig.SetForStaffMeasure(staff, measure);
        return true;
    }
    // Pane x of a moment in the measure. The conversion works from the measure's left edge over
    // its width, so `left` is added afterwards; PositionAt takes it off again first.
    int32_t Place(int32_t position) const
    {
        return left + VduToMeasPosCore(measure, position, mode, right - left, timeSig.GetMeasureDuration(), 0,
                                       kMeasPosMusicArea);
    }
    // The inverse of Place: the moment drawn at pane x.
    int32_t PositionAt(int32_t x) const
    {
        return MeasPosToVduCore(right - left, x - left, measure, kMeasPosMusicArea, mode,
                                timeSig.GetMeasureDuration(), 0, 0);
    }
};

void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// A one-pixel dotted line of the colour; a solid black pen afterwards.
void DrawDottedLine(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF colour)
{
    HPEN dotted = CreatePen(PS_DOT, 1, colour);
    SelectObject(dc, dotted);
    Line(dc, x0, y0, x1, y1);
    // The dotted pen must be out of the device context before it is deleted, and the other drawing
    // code here counts on finding a solid black pen.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(dotted);
}

// The y of the highest value. The half text height above it corresponds to the room DrawValueAxis
// leaves for its top label, so this and its `t` belong together.
int32_t PaneTop(const RECT& paint)
{
    return paint.top + GetRulerTextHeight() / 2;
}

// Fills the note only for items that are neither a measure nor the end of the list and that carry
// note data; the callers skip the others.
bool NoteOf(const SELECTIONS& item, NoteSelectStuff* note)
{
    return item.valid && item.itemKind != kSpecialMeasure && item.itemKind != 0 && item.CopyAuxDataTo(*note);
}

// Draws the tempo as a staircase: each record ends the level before it with a horizontal line and
// steps to its own. The previous values live outside the measure loop, so a level carries on
// through measures without records.
void DrawTempoGraph(HDC dc, const RECT& paint)
{
    const int32_t b = paint.bottom;
    const int32_t scroll = GetTempoScroll();
    bool hasX = false, hasLevel = false;
    int32_t previousX = 0, previousLevel = 0;
    uint16_t previousFlags = 0;
    GraphMeasure m;
    for (const SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (!m.Read(*item))
            continue;
        // Incidents count up from 0 until a load fails, which ends the measure's records.
        TempoDef record;
        for (int16_t incident = 0; LoadTempoRecord(&record, m.measure, incident); ++incident) {
            const int32_t x = m.Place(record.eldur);
            const bool perMille = (record.flags & kTempoDefRelative) != 0;
            int32_t y = 0;
            bool level = false;
            if (!perMille) {
                // The rate comes in hundredths. A rate of 12000 is 120, which lies exactly on the
                // scroll line; 130 lies 20 pixels above it, as on DrawTempoAxis.
                const int32_t bpm = int32_t(std::lround(double(TempoRecordBeatRate(record, m.timeSig)) / 100.0));
                y = scroll - 2 * bpm + 240;
                level = true;
            } else if (hasLevel) {
                // Taken as per mille of the level before it.
                y = b - int32_t(std::lround(double(previousLevel) * record.ratio / 1000.0));
                level = true;
            }
            if (hasLevel) {
                const int32_t from = hasX ? previousX : m.left;
                const int32_t levelY = b - previousLevel;
                // The line's style belongs to the record that began the level, so the stretch
                // after a relative record is dotted.
                if (previousFlags & kTempoDefRelative)
                    DrawDottedLine(dc, from, levelY, x, levelY, RGB(0, 0, 0));
                else
                    Line(dc, from, levelY, x, levelY);
                if (level)
                    Line(dc, x, levelY, x, y);
            }
            // A relative record also gets a small cross at a tenth of its ratio above the bottom:
            // 1000 per mille sits 100 pixels up. It is drawn even when no level precedes the
            // record.
            if (perMille) {
                const int32_t mark = b - int32_t(std::lround(double(record.ratio) * 100.0 / 1000.0));
                Line(dc, x - 2, mark - 2, x + 2, mark + 2);
                Line(dc, x - 2, mark + 2, x + 2, mark - 2);
            }
            previousX = x;
            hasX = true;
            // A relative record before any absolute one has nothing to scale and sets no level.
            // Levels are kept as pixels above the bottom edge, so 500 per mille of a level 200
            // pixels up gives 100.
            if (level) {
                previousLevel = b - y;
                hasLevel = true;
            }
            previousFlags = record.flags;
        }
    }
    // After the last record its level runs on to the pane's right edge.
    if (hasLevel)
        Line(dc, previousX, b - previousLevel, paint.right, b - previousLevel);
    InvertSpan(-1);
}

// Draws each note as a horizontal bar at its key's height. Dotted verticals mark the written start
// and end, while the bar runs between the played ones. It walks by index, not with NextSelection,
// because the hit records need the index.
void DrawDurationGraph(HDC dc, const RECT& paint)
{
    const int32_t top = paint.top;
    const int32_t b = paint.bottom;
    const int32_t scroll = GetPitchScroll();
    const bool markedOnly = GetMidiToolState().markedOnly;
    GraphMeasure m;
    bool haveMeasure = false;
    KeySpec key;
    for (int32_t i = 0;; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0)
            break;
        if (item->itemKind == kSpecialMeasure) {
            // If a measure cannot be read, its notes are skipped until the next readable measure,
            // since they would have no geometry or key.
            haveMeasure = m.Read(*item);
            if (haveMeasure)
                key.LoadForStaffMeas(m.staff, m.measure);
            continue;
        }
        NoteSelectStuff note;
        if (!haveMeasure || !NoteOf(*item, &note))
            continue;
        const bool shown = !markedOnly || item->marked;
        const int32_t handleX = MusicViewXToPane(item->point.x);
        // The note's start is recovered from the x of its handle; the duration is then added in
        // the measure's own units, not in pixels.
        const int32_t start = m.PositionAt(handleX);
        const int32_t end = start + note.duration;
        int32_t startX = m.Place(start);
        int32_t endX = m.Place(end);
        if (shown) {
            DrawDottedLine(dc, startX, b, startX, top, RGB(0, 0, 0));
            DrawDottedLine(dc, endX, b, endX, top, RGB(0, 0, 0));
        }
        const int32_t entryNumber = int32_t(item->GetKey());
        PerformanceData record;
        if (FindNotePerformanceData(&record, entryNumber, note.GetNoteIndex()) >= 0 &&
            (record.startOffset != 0 || record.endOffset != 0)) {
            // The offsets move the bar's ends only, after the verticals are drawn. With a start
            // offset of 20 and a stop offset of -30, the bar begins 20 units after the first
            // vertical and ends 30 before the second.
            startX = m.Place(start + record.startOffset);
            endX = m.Place(end + record.endOffset);
        }
        const int32_t midiKey = NoteToMidiKey(&key, note.note, PitchContext(&key, false, entryNumber));
        // Key 60 lies on the scroll line and each key takes 2 pixels: key 72 is 24 pixels higher,
        // one octave of the keyboard in DrawPianoKeyboard.
        const int32_t y = scroll - 2 * midiKey + 120;
        if (!shown)
            continue;
        if (item->marked)
            DrawDottedLine(dc, startX, y, endX, y, kMarkedColour);
        else
            Line(dc, startX, y, endX, y);
        // The index leads back to the selection item. The bar lies at one y, so the fourth value
        // is 0 here, where the velocity graph puts the foot of its line.
        hitRecords.push_back({startX, y, endX, 0, i});
    }
}

// Draws a vertical line per note, from its velocity down to the pane's bottom.
void DrawVelocityGraph(HDC dc, const RECT& paint)
{
    const int32_t t0 = PaneTop(paint);
    const int32_t b = paint.bottom;
    const bool markedOnly = GetMidiToolState().markedOnly;
    uint32_t previousEntry = 0;
    bool previousWasNote = false;
    int32_t chordOffset = 0;
    for (int32_t i = 0;; ++i) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!item || item->itemKind == 0)
            break;
        NoteSelectStuff note;
        if (!NoteOf(*item, &note)) {
            // A measure item ends the run of chord notes, so the next note starts without an
            // offset.
            previousWasNote = false;
            continue;
        }
        // The notes of a chord stand side by side, 2 pixels apart.
        chordOffset = previousWasNote && item->GetKey() == previousEntry ? chordOffset + 2 : 0;
        // The run is tracked before unmarked notes are skipped, so a chord's marked notes keep
        // their x when only marked ones are shown.
        previousEntry = item->GetKey();
        previousWasNote = true;
        PerformanceData record;
        // Performance data holds the velocity relative to the base; a note without a record plays
        // at the base itself. The sum can leave the MIDI range, hence the clamp.
        int32_t velocity = BaseKeyVelocity;
        if (FindNotePerformanceData(&record, int32_t(item->GetKey()), note.GetNoteIndex()) >= 0)
            velocity += record.velocityOffset;
        velocity = std::clamp(velocity, 0, 127);
        if (markedOnly && !item->marked)
            continue;
        const int32_t x = MusicViewXToPane(item->point.x) + chordOffset;
        // Velocity 127 reaches t0 and 0 the bottom. With t0 10 and b 264, velocity 64 gives 10 +
        // 254 * 63 / 127 = 136.
        const int32_t y = t0 + (b - t0) * (127 - velocity) / 127;
        if (item->marked)
            DrawDottedLine(dc, x, y, x, b, kMarkedColour);
        else
            Line(dc, x, y, x, b);
        hitRecords.push_back({x, y, x, b, i});
    }
}

void DrawBankMarker(HDC dc, const RECT& block)
{
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, block.left, block.top, "B", 1);
    Line(dc, block.left, block.bottom, block.left, block.top);
}

// Draws the value in force over time as filled blocks. A block can be drawn only when its end is
// known, so each event draws the block of the value before it, and the measure's right edge closes
// the last one.
void DrawContinuousGraph(HDC dc, const RECT& paint)
{
    const MidiToolState& state = GetMidiToolState();
    const int16_t status = state.continuousStatus;
    const int32_t t0 = PaneTop(paint);
    const int32_t b = paint.bottom;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // Except for pitch wheel, a value of 0 counts as in force from the start. For pitch wheel 0 is
    // the lowest bend, a full block below the centre, so nothing is drawn until a first event.
    bool held = status != 0xE0;
    int32_t heldValue = 0;
    bool heldBank = false;
    GraphMeasure m;
    for (const SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (!m.Read(*item))
            continue;
        bool hasX = false;
        int32_t previousX = m.left;
        bool anyOfStatus = false;
        MidiEventRecord event;
        for (int16_t incident = 0; LoadMidiExpression(&event, m.staff, m.measure, incident); ++incident) {
            // The low four bits are the channel and are ignored, so events of all channels share
            // the graph.
            if ((event.status & 0xF0) != uint16_t(status))
                continue;
            anyOfStatus = true;
            if (status == 0xB0 && event.data1 != state.controller)
                continue;
            // Channel pressure has its value in the first data byte. Controllers have it in the
            // second, and for pitch wheel the second is the high part, enough for a scale of 0 to
            // 127.
            int32_t value = event.data1;
            bool bank = false;
            if (status == 0xB0 || status == 0xE0) {
                value = event.data2;
            } else if (status == 0xC0) {
                PatchSpec patch;
                // A program change keeps a patch kind and bank besides the program, spread over
                // both data bytes; PatchSpec takes them apart. A kind other than 0 asks for the
                // bank marker.
                patch.kindProgram = event.data1;
                patch.bank = event.data2;
                value = patch.GetProgram();
                bank = patch.GetKind() != 0;
            }
            const int32_t x = m.Place(event.time);
            if (held) {
                const RECT block = CalcValueBlock(status, t0, b, heldValue, hasX ? previousX : m.left, x);
                Rectangle(dc, block.left, block.top, block.right, block.bottom);
                if (heldBank)
                    DrawBankMarker(dc, block);
            }
            previousX = x;
            hasX = true;
            held = true;
            heldValue = value;
            heldBank = bank;
        }
        if (!anyOfStatus)
            previousX = m.left;
        // The value is still held after this, so the next measure opens with it at its own left
        // edge.
        if (held) {
            const RECT block = CalcValueBlock(status, t0, b, heldValue, previousX, m.right);
            Rectangle(dc, block.left, block.top, block.right, block.bottom);
        }
        heldBank = false;
    }
    // The black brush was chosen to fill the rectangles; the caller's brush goes back.
    SelectObject(dc, oldBrush);
    InvertSpan(-1);
}

// The height of a label's text.
SIZE TextSize(HDC dc, const char* text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
    return size;
}

void DrawPianoKeyboard(HDC dc, int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t scroll)
{
    // Key 60 (a C) has its lower edge at the scroll line; an octave is 24
    // pixels, whites of 3, 4, 3, 3, 4, 4 and 3 from C up.
    static constexpr int32_t kWhite[7] = {3, 4, 3, 3, 4, 4, 3};
    // Black keys at the boundaries above C, D, F, G and A.
    static constexpr bool kBlackAbove[7] = {true, true, false, true, true, true, false};
    // Black keys cover two thirds of the width, while the lines between whites cross all of it.
    const int32_t blackRight = left + (right - left) * 2 / 3;
    Line(dc, left, top, left, bottom);
    // Starts six octaves below the C on the scroll line and moves up until an octave would lie
    // wholly above the pane; those still below the bottom are passed over.
    for (int32_t octaveBase = scroll + 24 * 6; octaveBase > top - 24; octaveBase -= 24) {
        if (octaveBase - 24 > bottom)
            continue;
        int32_t y = octaveBase;
        for (int k = 0; k < 7; ++k) {
            Line(dc, left, y, right, y);
            y -= kWhite[k];
            // After the step y is the boundary above white key k. With the octave's base at 200, C
            // ends at 197, and lines at 196 and 198 outline the black key above it.
            if (kBlackAbove[k]) {
                Line(dc, left, y - 1, blackRight, y - 1);
                Line(dc, left, y + 1, blackRight, y + 1);
            }
        }
    }
}

}  // namespace

// The reference stays valid, but its contents last only until the next DrawMidiGraph, and the
// indices fit only the selection list as it was then.
const std::vector<MidiHitRecord>& GetMidiHitRecords()
{
    return hitRecords;
}

int32_t MusicViewXToPane(int32_t x)
{
    return x + GlobalGState.GetHardDisplacementX() - GetGraphOffset();
}

// With t0 10 and b 138 a value step is one pixel: controller value 100 fills from 38 down to 138.
// Pitch wheel blocks grow from the centre at 74 instead, so 96 fills 42 to 75 and 32 fills 74 to
// 107. The added 1 keeps the centre value 64 visible as a block one pixel high.
RECT CalcValueBlock(int16_t status, int32_t t0, int32_t b, int32_t value, int32_t x0, int32_t x1)
{
    RECT block{x0, 0, x1, b};
    const int32_t y = b - value * (b - t0) / 128;
    if (status != 0xE0) {
        block.top = y;
        return block;
    }
    const int32_t centre = b - 64 * (b - t0) / 128;
    if (value < 64) {
        block.top = centre;
        block.bottom = y + 1;
    } else {
        block.top = y;
        block.bottom = centre + 1;
    }
    return block;
}

namespace {

// Lines 14 pixels apart in every measure the graph shows.
constexpr int32_t kEventTextLine = 14;

// Lists each measure's events at its left edge. The tempo records come first and the staff's MIDI
// events continue down the same column, since y is not reset between the loops.
void DrawEventTexts(HDC dc, const RECT& paint)
{
    GraphMeasure m;
    for (const SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (!m.Read(*item))
            continue;
        int32_t y = paint.top + kEventTextLine;
        TempoDef tempo;
        for (int16_t incident = 0; LoadTempoRecord(&tempo, m.measure, incident); ++incident, y += kEventTextLine)
            DrawMidiEventText(dc, m.left, y, m.staff, m.measure, nullptr, &tempo);
        MidiEventRecord event;
        for (int16_t incident = 0; LoadMidiExpression(&event, m.staff, m.measure, incident);
             ++incident, y += kEventTextLine)
            DrawMidiEventText(dc, m.left, y, m.staff, m.measure, &event, nullptr);
    }
}

}  // namespace

void DrawMidiGraph(HDC dc, const RECT& paint)
{
    // Cleared before the view is chosen, so that a change of view leaves no hit records of lines
    // no longer on the pane.
    hitRecords.clear();
    SelectObject(dc, GetStockObject(BLACK_PEN));
    switch (GetMidiToolState().view) {
    case kMidiViewTempo:
        DrawTempoGraph(dc, paint);
        break;
    case kMidiViewDurations:
        DrawDurationGraph(dc, paint);
        break;
    case kMidiViewContinuous:
        DrawContinuousGraph(dc, paint);
        break;
    case kMidiViewVelocity:
        DrawVelocityGraph(dc, paint);
        break;
    default:
        break;
    }
    // The texts are drawn last, over whichever graph was painted.
    if (MidiShowDataAsText)
        DrawEventTexts(dc, paint);
}

char* GetMidiEventKindName(int32_t status, int32_t subtype, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    const char* name = "???";
    switch (status) {
    case 0xB0:
        name = "CNTL";
        break;
    case 0xC0:
        name = "PC";
        break;
    case 0xD0:
        name = "PRES";
        break;
    case 0xE0:
        name = "PW";
        break;
    case 255:
        if (subtype == 'Q')
            name = "TMP";
        break;
    default:
        break;
    }
    // Writes at most 12 bytes with the ending zero, fewer if the buffer is smaller, in which case
    // the name is cut.
    std::snprintf(buffer, size_t(std::min(size, 12)), "%s", name);
    return buffer;
}

// Gives the two halves of an event's line. Callers pass either an event or a tempo record; if both
// come, the position is the event's and the value the tempo's. With neither, the position is 0 and
// the value empty.
MidiEventTextLine GetMidiEventText(int16_t staff, int16_t measure, const MidiEventRecord* event,
                                   const TempoDef* tempo)
{
    MidiEventTextLine line;
    char text[96] = "";
    FormatMeasurePosition(staff, measure, event ? event->time : tempo ? tempo->eldur : 0, text, int(sizeof text));
    line.position = text;
    char kind[12] = "";
    // The buffer is used again for the value; the position already has its own copy.
    text[0] = '\0';
    if (tempo) {
        GetMidiEventKindName(255, 'Q', kind, int(sizeof kind));
        TIMESIG timeSig;
        timeSig.SetForStaffMeasure(staff, measure);
        char rate[40] = "";
        // The rate is in hundredths: 12050 is written as 120.5 beats, then given the locale's
        // decimal point.
        DoubleToText(rate, int(sizeof rate), double(TempoRecordBeatRate(*tempo, timeSig)) / 100.0, 2);
        LocalizeDecimalPoint(rate);
        std::snprintf(text, sizeof text, " %s (%s)", kind, rate);
    } else if (event) {
        const int32_t status = event->status & 0xF0;
        GetMidiEventKindName(status, 0, kind, int(sizeof kind));
        if (status == 0xC0) {
            PatchSpec patch;
            patch.kindProgram = event->data1;
            patch.bank = event->data2;
            std::snprintf(text, sizeof text, " %s (PT%d:MSB%d:LSB%d:PC%d)", kind, int(patch.GetKind()),
                          int(patch.GetBankMSB()), int(patch.GetBankLSB()), int(patch.GetProgram()));
        } else if (status == 0xE0) {
            // The two 7-bit halves make one number with its rest position at 0: MSB 64 and LSB 0
            // give 0, while 127 and 127 give 16383 - 8192 = 8191.
            std::snprintf(text, sizeof text, " %s (LSB%d:MSB%d:=%d)", kind, int(event->data1), int(event->data2),
                          int(event->data2) * 128 + int(event->data1) - 8192);
        } else {
            // Shows the whole status byte, so the channel can be read from it although the kind
            // name ignores it.
            std::snprintf(text, sizeof text, " %s (%d:%d:%d)", kind, int(event->status & 0xFF), int(event->data1),
                          int(event->data2));
        }
    }
    line.value = text;
    return line;
}

void DrawMidiEventText(HDC dc, int32_t x, int32_t y, int16_t staff, int16_t measure, const MidiEventRecord* event,
                       const TempoDef* tempo)
{
    const MidiEventTextLine line = GetMidiEventText(staff, measure, event, tempo);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, line.position.c_str(), int(line.position.size()));
    // The value starts where the position text ends, so the position's width is measured in the
    // font just used.
    const SIZE advance = TextSize(dc, line.position.c_str());
    TextOutA(dc, x + advance.cx, y, line.value.c_str(), int(line.value.size()));
    SetBkMode(dc, oldMode);
}

// Labels the Cs and draws a keyboard beside them, on the scale of the duration graph.
void DrawPitchAxis(HDC dc, const RECT& paint)
{
    SetBkMode(dc, TRANSPARENT);
    const SIZE widest = TextSize(dc, "C-2");
    const int32_t cy = widest.cy;
    const int32_t scroll = GetPitchScroll();
    const bool names = GetShowPitchNames() != 0;
    const auto label = [&](int32_t key, int32_t top) {
        char text[10] = "";
        FormatPitchName(key, text, int32_t(sizeof text), names);
        TextOutA(dc, 1, top, text, int(std::strlen(text)));
    };
    // Key 60 is centred on the scroll line, and each octave up is 24 pixels higher. This loop goes
    // up and the next goes down from key 48; both stop at the pane's edge or the end of the MIDI
    // key range.
    for (int32_t key = 60, top = scroll - cy / 2; top >= paint.top - cy && key <= 127; key += 12, top -= 24)
        label(key, top);
    for (int32_t key = 48, top = scroll - cy / 2 + 24; top < paint.bottom && key >= 0; key -= 12, top += 24)
        label(key, top);
    // The keyboard begins 3 pixels right of the widest label.
    DrawPianoKeyboard(dc, widest.cx + 3, paint.right, paint.top, paint.bottom, scroll);
}

// Puts 120 on the scroll line at 2 pixels per beat, matching DrawTempoGraph, so 20 beats take 40
// pixels.
void DrawTempoAxis(HDC dc, const RECT& paint)
{
    SetBkMode(dc, TRANSPARENT);
    const SIZE widest = TextSize(dc, "500");
    const int32_t cy = widest.cy;
    const int32_t w = widest.cx + 3;
    const int32_t width = paint.right - w;
    const int32_t scroll = GetTempoScroll();
    const auto label = [&](int32_t value, int32_t top) {
        char text[12];
        std::snprintf(text, sizeof text, "%d", int(value));
        TextOutA(dc, 1, top, text, int(std::strlen(text)));
    };
    // No upper value ends this loop, only the top edge; downwards the labels also stop at 0.
    for (int32_t value = 120, top = scroll - cy / 2; top >= paint.top - cy; value += 20, top -= 40)
        label(value, top);
    for (int32_t value = 100, top = scroll - cy / 2 + 40; top < paint.bottom && value >= 0; value -= 20, top += 40)
        label(value, top);
    // Multiples of 20 get a full tick, other tens half of one and the remaining fives a quarter:
    // 120, 130 and 125 in that order.
    const auto tick = [&](int32_t value, int32_t y) {
        const int32_t from = value % 20 == 0 ? w : value % 20 == 10 ? w + width / 2 : w + 3 * width / 4;
        Line(dc, from, y, paint.right, y);
    };
    for (int32_t value = 120, y = scroll; y >= paint.top - cy; value += 5, y -= 10)
        tick(value, y);
    for (int32_t value = 115, y = scroll + 10; y < paint.bottom && value >= 0; value -= 5, y += 10)
        tick(value, y);
}

void DrawValueAxis(HDC dc, const RECT& paint)
{
    SetBkMode(dc, TRANSPARENT);
    const MidiToolState& state = GetMidiToolState();
    const bool velocityView = state.view == kMidiViewVelocity;
    // The velocity view borrows the controller status so that it gets the plain scale of 0 to 127.
    const int16_t status = velocityView ? int16_t(0xB0) : state.continuousStatus;
    int32_t scale = 1, offset = 0;
    // Programs are stored from 0 but shown from 1; the pitch wheel's 128 steps stand for 128 units
    // each, from -8192.
    if (status == 0xC0 && !velocityView)
        offset = 1;
    if (status == 0xE0 && !velocityView) {
        scale = 128;
        offset = -8192;
    }
    // The graph's top and bottom in this pane.
    int32_t b = paint.bottom;
    int32_t graphTop = paint.top;
    HWND window = GetMidiWindowChild(kMidiWindowItem);
    HWND axis = window ? GetDlgItem(window, kMidiAxisPane) : nullptr;
    HWND graph = window ? GetDlgItem(window, kMidiGraphPane) : nullptr;
    // The axis pane need not share the graph pane's top and bottom, so the graph's edges are
    // carried through screen coordinates into this pane. Without both windows the paint rectangle
    // serves instead.
    if (axis && graph) {
        RECT place{0, 0, 0, 0};
        GetWindowRect(graph, &place);
        POINT corner{place.left, place.top};
        POINT end{place.right, place.bottom};
        ScreenToClient(axis, &corner);
        ScreenToClient(axis, &end);
        graphTop = corner.y;
        b = end.y;
    }
    const SIZE widest = TextSize(dc, scale == 128 ? "-8192" : "127");
    const int32_t cy = widest.cy;
    const int32_t t = graphTop + cy / 2;
    const int32_t h = b - t;
    const int32_t w = widest.cx + 3;
    const int32_t width = paint.right - w;
    int32_t labelStep = 128;
    // Takes the smallest step whose labels do not overlap. With a height of 100 and text 13 high,
    // 8 gives 6 pixels and 16 gives 12, so 32 with 25 is used.
    for (int32_t step : {8, 16, 32, 64, 128}) {
        if (h * step / 128 > cy) {
            labelStep = step;
            break;
        }
    }
    for (int32_t v = 0; v <= 128; v += labelStep) {
        char text[12];
        // 128 is one past the highest value, so the top label is lowered by 1: it reads 127 for
        // controllers, 128 for programs and 8191 for pitch wheel.
        const int32_t shown = scale * v + offset - (v == 128 ? 1 : 0);
        std::snprintf(text, sizeof text, "%d", int(shown));
        TextOutA(dc, 1, (b - cy / 2) - h * v / 128, text, int(std::strlen(text)));
    }
    int32_t tickStep = 128;
    // Ticks may stand as close as 2 pixels. At a height of 50, step 4 gives only 1 pixel and step
    // 8 gives 3, so 8 is used.
    for (int32_t step = 4; step <= 128; step *= 2) {
        if (h * step / 128 >= 2) {
            tickStep = step;
            break;
        }
    }
    for (int32_t v = 0; v <= 128; v += tickStep) {
        const int32_t y = b - h * v / 128;
        // The tick's length shows its rank: full at multiples of 16, half at the eights between, a
        // quarter at the fours.
        const int32_t from = v % 16 == 0 ? w : v % 16 == 8 ? w + width / 2 : w + 3 * width / 4;
        Line(dc, from, y, paint.right, y);
    }
}

void DrawMeasureRuler(HDC dc, const RECT&)
{
    SetBkMode(dc, TRANSPARENT);
    GraphMeasure m;
    for (const SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (!m.Read(*item))
            continue;
        const int32_t x0 = m.left, x1 = m.right;
        // Three lines side by side, each starting a pixel lower and one pixel further out, make a
        // small wedge outside each edge of the measure.
        for (int32_t k = 0; k < 3; ++k) {
            Line(dc, x0 - k, 2 + k, x0 - k, 8);
            Line(dc, x1 + k, 2 + k, x1 + k, 8);
        }
        Line(dc, x0, 7, x1, 7);
        char text[8];
        std::snprintf(text, sizeof text, "%d", int(m.measure));
        const SIZE size = TextSize(dc, text);
        TextOutA(dc, (x0 + x1) / 2 - size.cx / 2, 11, text, int(std::strlen(text)));
        MSPEC spec;
        // Without a spec the measure keeps its edges and number but gets no beat marks. These
        // start at beat 2, as beat 1 is the left edge.
        if (!spec.Load(m.measure))
            continue;
        // Counted in 32 bits: a file can give a measure 32767 beats, where a
        // 16-bit count would wrap and the ruler never end.
        for (int32_t beat = 2; beat <= m.timeSig.GetBeatCount(); ++beat) {
            const int32_t x = m.Place(m.timeSig.GetVduOfBeat(beat));
            Line(dc, x, 2, x, 8);
            Line(dc, x - 1, 6, x + 2, 6);
        }
    }
}

// Carries the pointer's height from the graph over to the axis pane as a dotted line. It inverts
// the pixels, so a second call with the same point removes the line, provided the axis was not
// repainted in between.
void DrawHoverLine(POINT point)
{
    HWND window = GetMidiWindowChild(kMidiWindowItem);
    HWND graph = window ? GetDlgItem(window, kMidiGraphPane) : nullptr;
    HWND axis = window ? GetDlgItem(window, kMidiAxisPane) : nullptr;
    if (!graph || !axis)
        return;
    // The point is in the graph's client coordinates, so it goes through the screen to reach those
    // of the axis.
    POINT at = point;
    ClientToScreen(graph, &at);
    ScreenToClient(axis, &at);
    RECT client{0, 0, 0, 0};
    GetClientRect(axis, &client);
    HDC dc = GetDC(axis);
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldRop = SetROP2(dc, R2_NOT);
    // A transparent background leaves the gaps between the dots alone; an opaque one would be
    // drawn through the inverting mode as well.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    Line(dc, 0, at.y, client.right, at.y);
    SetBkMode(dc, oldMode);
    SetROP2(dc, oldRop);
    // The dotted pen is taken out before it is deleted, and the context is released only after its
    // old state is back.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(axis, dc);
}
