/*
 * Holds the arithmetic behind the import setup table and the split-mode change of one setup. The
 * scroll limit bounds the first index shown, the row map starts at that index and spreads each
 * setup over its staff rows, and the first-row test reads that map. Nothing is kept between calls;
 * the functions work on the MidiFile or on the copy they are given.
 */
#include "stv/midifile/track_setup_table.h"

#include <algorithm>
#include <cstring>

#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

int32_t TrackTableScrollLimit(int32_t visibleRows)
{
    return std::max(0, kMidiMaxImportTracks - visibleRows);
}

int32_t ScrollTrackTable(int32_t first, int32_t code, int32_t thumb, int32_t visibleRows)
{
    int32_t next = first;
    switch (code) {
    case SB_LINEUP: next = first - 1; break;
    case SB_LINEDOWN: next = first + 1; break;
    case SB_PAGEUP: next = first - visibleRows; break;
    case SB_PAGEDOWN: next = first + visibleRows; break;
    case SB_THUMBPOSITION: next = thumb; break;
    default: return first;
    }
    return std::clamp(next, 0, TrackTableScrollLimit(visibleRows));
}

int32_t BuildTrackRowMap(const MidiFile& midi, int32_t first, int32_t visibleRows, int16_t* map)
{
    int32_t row = 0;
    for (int32_t index = std::max(first, 0); row < visibleRows && index < kMidiMaxImportTracks; ++index) {
        const MidiImportTrack* setup = midi.GetImportTrack(index);
        // A staff count of 0 still takes one row, so no index drops out of the table.
        const int32_t count = setup ? std::clamp<int32_t>(setup->staffCount, 1, kMidiMaxStavesPerTrack) : 1;
        for (int32_t i = 0; i < count && row < visibleRows; ++i)
            map[row++] = int16_t(index);
    }
    for (int32_t i = row; i < visibleRows; ++i)
        map[i] = -1;
    return row;
}

bool IsFirstRowOfSetup(const int16_t* map, int32_t rows, int32_t row)
{
    if (row < 0 || row >= rows || map[row] < 0)
        return false;
    return row == 0 || map[row - 1] != map[row];
}

void SpaceTrackStaves(MidiFile& midi, int32_t firstDistance, int32_t step)
{
    int32_t current = firstDistance;
    for (int32_t index = 0; index < kMidiMaxImportTracks; ++index) {
        MidiImportTrack* setup = midi.GetImportTrack(index);
        if (!setup || setup->sourceTracks[0] == kImportEmptySource)
            break;
        const int32_t count = std::clamp<int32_t>(setup->staffCount, 1, kMidiMaxStavesPerTrack);
        for (int32_t row = 0; row < count; ++row) {
            setup->staves[row].verticalPosition = int16_t(current);
            // The distance stops moving before it reaches 0. From 0 with step -240 the rows get 0,
            // -240, -480; from -480 with step 240 they get -480, -240, -240.
            if (current + step < 0)
                current += step;
        }
    }
}

int16_t ChooseSplitMode(HWND parent, MidiImportTrack* copy, int16_t mode, SplitModeDialogRunner run, void* user)
{
    if (!copy)
        return 0;
    if (mode == kImportOneStaff) {
        copy->mode = kImportOneStaff;
        copy->staffCount = 1;
        return copy->mode;
    }
    // Choosing the present mode again keeps its ranges and staff count for the dialog to start
    // from. During the dialog copy->mode still holds the old mode, and the runner learns the new
    // one from its argument.
    if (mode != copy->mode) {
        copy->staffCount = 1;
        std::memset(copy->ranges, 0, sizeof copy->ranges);
    }
    if (run && run(parent, mode, copy, user)) {
        copy->mode = mode;
    } else {
        copy->mode = kImportOneStaff;
        copy->staffCount = 1;
    }
    return copy->mode;
}

int32_t CountUsedSources(const MidiImportTrack& setup)
{
    int32_t n = 0;
    while (n < kMidiMaxSourceTracks && setup.sourceTracks[n] != kImportEmptySource)
        ++n;
    return n;
}

bool CheckSourcesForRangeMode(HWND parent, const MidiImportTrack& setup)
{
    if (CountUsedSources(setup) > 0)
        return true;
    StvMessageBox(parent, MB_OK, kNoSourceMessage);
    return false;
}
