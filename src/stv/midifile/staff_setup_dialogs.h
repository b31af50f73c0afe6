// The dialogs over the staff setups of a MIDI import: the scrolling table
// of every setup (57383), the dialog of one setup (57377) with the four
// split-mode dialogs (57380 key ranges, 57379 distribution, 57376 hands,
// 57378 ranges per source), the even spacing of the staves (57381) and the
// channels a track uses (57382). Each works on a copy and writes back only
// on OK. UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/midifile/midi_file.h"
#include "velmar/midifile/midi_import_options.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kTrackSetupTableDialog = IDD_TRACK_SETUP_TABLE;
constexpr int kStaffSetupDialog = IDD_STAFF_SETUP;
constexpr int kHandsModeDialog = IDD_HANDS_MODE;
constexpr int kSourceRangesModeDialog = IDD_SOURCE_RANGES_MODE;
constexpr int kDistributedModeDialog = IDD_DISTRIBUTED_MODE;
constexpr int kKeyRangesModeDialog = IDD_KEY_RANGES_MODE;
constexpr int kStaffSpacingDialog = IDD_STAFF_SPACING;
constexpr int kChannelUsageDialog = IDD_CHANNEL_USAGE;

constexpr int kSplitModeNameString = IDS_SPLIT_MODE_NAME;  // + split mode
constexpr int kKeyNameString = IDS_KEY_NAME;        // + transposition table row
constexpr int kSourceLabelString = IDS_SOURCE_LABEL;   // a source's track and channel
constexpr int kAllChannelsSourceString = IDS_ALL_CHANNELS_SOURCE;

// The table.
enum : int {
    kTableTrackCountItem = 4,
    kTableLoadButton = 5,
    kTableSaveButton = 6,
    kTableSpacingButton = 7,
    kTableChannelsButton = 8,
    kTableScrollBar = 20,
    kTableFirstColumn = 30,
    kTableColumnCount = 8,
    kTableHiddenItem = 38,
    kTableAutoSetupButton = 40,
    kTableAutoSetupByChannelButton = 50,
};
// The setup dialog.
enum : int {
    kSetupIndexItem = 10,
    kSetupFirstTrackItem = 20,    // tracks 20, 22, 24, 26; channels one above
    kSetupFirstModeRadio = 30,
    kSetupFirstNameItem = 40,
    kSetupFirstKeyCheck = 50,
    kSetupFirstClefItem = 60,
    kSetupFirstDistanceItem = 70,
    kSetupFirstClefButton = 80,
};
// The split-mode dialogs.
enum : int {
    kRangeFirstHighItem = 11,   // pair i: 11 + i and 21 + i
    kRangeFirstLowItem = 21,
    kRangeFirstListenButton = 31,
    kRangeCountItem = 40,
    kRangeFirstLabel = 51,
    kDistributionCountItem = 10,
    kDistributionDigitsItem = 20,
    kHandsFirstKeyItem = 10,
    kHandsSecondKeyItem = 11,
    kHandsSpanItem = 12,
    kHandsFirstListenButton = 20,
    kHandsSecondListenButton = 21,
    kHandsSpanListenButton = 22,
};
// The spacing and channel-usage dialogs.
enum : int {
    kSpacingFirstItem = 10,
    kSpacingStepItem = 11,
    kChannelsTrackItem = 10,
    kChannelsFirstLabel = 20,
    kChannelsShowButton = 30,
    kChannelsFirstCell = 31,    // + channel + 16 x row
};
constexpr int32_t kTableSpacingFirstDistance = 0;
constexpr int32_t kTableSpacingStep = -240;
constexpr int16_t kLargestImportClef = 17;

// The table over the file's setups; true on OK.
bool RunMidiTrackSetupDialog(HWND parent, MidiFile& midi, int32_t trackCount, const MidiAutoSetupParams& params);
// One setup's dialog over a working copy; true on OK (the copy then holds
// the user's choices).
bool RunStaffSetupDialog(HWND parent, MidiImportTrack* copy, int32_t staffIndex, int32_t trackCount);
// The dialog of split mode 1 to 4 over the copy; true on OK.
bool RunSplitModeDialog(HWND parent, int16_t mode, MidiImportTrack* copy);
bool RunStaffSpacingDialog(HWND parent, int32_t* firstDistance, int32_t* step);
void RunChannelUsageDialog(MidiFile& midi, HWND parent, int32_t trackCount);

// The line column `column` (0 to 7, items 30 to 37) shows on row `row` of
// the row map: the staff number, sources and split mode on a setup's first
// row only; name, key, clef and distance on each of its staff rows.
std::string TrackTableCellText(const MidiFile& midi, const int16_t* map, int32_t rows, int32_t row, int32_t column);
// A typed clef number as a setup row keeps it: 0 to 17, larger ones 17,
// values with bit 15 set 0.
int16_t LimitImportClef(int32_t typed);
// The channels of a track by kind, as dialog 57382 shows them: rows 0 note
// on and off, 1 controllers, 2 program changes, 3 pitch bends.
void SweepChannelUsage(MidiFile& midi, int32_t track, bool used[4][16]);
