// Painting the three panes of the MIDI tool's data window: the axis with a
// scale for the current view, the ruler with measure brackets, numbers and
// beats, and the graph with the data of the measures the music view drew,
// in step with the music (the measure items of the selection list give
// each measure's edges). Plain GDI on the pane's paint context; the graph
// remembers where it drew each note so that clicks find them again.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32/wintypes.h"

struct MidiEventRecord;
struct TempoDef;

// Where the graph drew a note bar (note durations: from x to right at y) or
// a velocity stem (key velocity: at x from y down to bottom), in graph-pane
// coordinates, and the selection item of the note.
struct MidiHitRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t selectionIndex = 0;
};
// Rebuilt by every paint of the graph in the note views, empty otherwise.
const std::vector<MidiHitRecord>& GetMidiHitRecords();

void DrawMidiGraph(HDC dc, const RECT& paint);
void DrawPitchAxis(HDC dc, const RECT& paint);
void DrawTempoAxis(HDC dc, const RECT& paint);
void DrawValueAxis(HDC dc, const RECT& paint);
void DrawMeasureRuler(HDC dc, const RECT& paint);

// The block of one continuous-data value v from x0 to x1 in a pane of top
// t0 and bottom b; the wheel's blocks grow from the centre line.
RECT CalcValueBlock(int16_t status, int32_t t0, int32_t b, int32_t value, int32_t x0, int32_t x1);

// The hover line at a graph-pane point, drawn (or, drawn again, erased)
// across the axis pane at that height.
void DrawHoverLine(POINT point);

// x in a pane of a music-view x of the measure items.
int32_t MusicViewXToPane(int32_t x);

// The developer's text of the graph (while "Show Data As Text In MIDI
// Window" is on): one line per tempo record and MIDI expression of each
// measure, 14 pixels apart from 14 below the pane's top at the measure's
// left edge.
// The kind of an event in at most size - 1 characters: "CNTL", "PC",
// "PRES", "PW", "TMP" for status 255 of subtype 'Q' (tempo records), else
// "???". The buffer.
char* GetMidiEventKindName(int32_t status, int32_t subtype, char* buffer, int size);
// A line's two parts: the event's measure-and-beat position and its kind
// with its values. Exactly one of event and tempo is given.
struct MidiEventTextLine {
    std::string position;
    std::string value;
};
MidiEventTextLine GetMidiEventText(int16_t staff, int16_t measure, const MidiEventRecord* event,
                                   const TempoDef* tempo);
// Draws the line with its top at y: the position at x, the value after it.
void DrawMidiEventText(HDC dc, int32_t x, int32_t y, int16_t staff, int16_t measure, const MidiEventRecord* event,
                       const TempoDef* tempo);
