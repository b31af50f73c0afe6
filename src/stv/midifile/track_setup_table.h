// The working rules of the staff setup table of a MIDI import and of its
// one-setup dialog: which staff index each visible row shows, how far the
// table scrolls, the even spacing of the staves and the change of a
// setup's split mode. The dialogs run these over the MidiFile's setups.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/midifile/midi_file.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kNoSourceMessage = IDS_NO_SOURCE_MESSAGE;

// How far the table scrolls: 128 minus the visible rows, never below 0 (a
// very tall table shows every index without scrolling).
int32_t TrackTableScrollLimit(int32_t visibleRows);
// A scroll code (SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN,
// SB_THUMBPOSITION) applied to the first staff index shown, clamped to
// 0 .. the limit; thumb tracking and other codes leave it.
int32_t ScrollTrackTable(int32_t first, int32_t code, int32_t thumb, int32_t visibleRows);
// Row i of the table shows staff index map[i] (-1: no staff): from the
// first index shown, each index takes its setup's staff count of rows (1
// without a setup), until the visible rows or index 127 are used up. The
// number of rows filled.
int32_t BuildTrackRowMap(const MidiFile& midi, int32_t first, int32_t visibleRows, int16_t* map);
// Whether row `row` is the first row of its staff index (the rows that
// show the index, sources and split mode).
bool IsFirstRowOfSetup(const int16_t* map, int32_t rows, int32_t row);

// Every staff row of the setups from index 0 while a setup exists and its
// first source is used gets the current distance; after each row the
// distance moves by `step` while the moved distance would stay negative.
void SpaceTrackStaves(MidiFile& midi, int32_t firstDistance, int32_t step);

// Runs the dialog of one split mode over the copy; true on OK.
using SplitModeDialogRunner = bool (*)(HWND parent, int16_t mode, MidiImportTrack* copy, void* user);
// A split-mode radio chosen: a new mode other than 0 resets the staff count
// to 1 and the parameters before its dialog; OK keeps the mode, a cancel
// leaves mode 0 with one staff. Mode 0 is stored without a dialog. Answers
// the mode the setup has afterwards.
int16_t ChooseSplitMode(HWND parent, MidiImportTrack* copy, int16_t mode, SplitModeDialogRunner run, void* user);
// The used sources of a setup (before the first empty one).
int32_t CountUsedSources(const MidiImportTrack& setup);
// The ranges-per-source dialog needs a source: without one it shows message
// 7041 and answers false.
bool CheckSourcesForRangeMode(HWND parent, const MidiImportTrack& setup);
