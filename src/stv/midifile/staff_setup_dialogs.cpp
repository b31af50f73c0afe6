/*
 * Runs the dialogs that set up how MIDI tracks become staves: a scrolling table of setups, a setup
 * dialog for one of them, split-mode dialogs, and small ones for staff spacing and channel usage.
 * A click on a table row copies that row's MidiImportTrack, has the setup dialog edit the copy and
 * stores it back on OK; choosing a mode there can open a split-mode dialog on the same copy. The
 * table paints from a row map that must be rebuilt whenever the scroll position or a setup
 * changes. Dialog procedures get their state through a user data pointer, and their Run functions
 * answer true for OK.
 */
#include "stv/midifile/staff_setup_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/midifile/track_setup_table.h"
#include "stv/ui/note_name_fields.h"
#include "velmar/records/staff_spec.h"
#include "velmar/midifile/track_setup_file.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/platform_services.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// Four pairs fill bytes 0 to 7 of a setup's ranges, the same bytes the distribution digits and the
// hand-split words use; what they mean depends on the mode.
constexpr int32_t kMaxRangePairs = 4;
// Both limits are inclusive: a typed span of 5 or 23 is stored, while 4 or 24 leaves the stored
// span as it was.
constexpr int16_t kSmallestHandSpan = 5;
constexpr int16_t kLargestHandSpan = 23;
constexpr int32_t kColumnTextX = 3;
// Size of the table's row map, and so also the cap on the visible rows; the two must stay equal,
// or the map could be filled past its end.
constexpr int32_t kMaxTableRows = 256;

// An item that yields no note answers the fallback. Callers pass the value already stored, so an
// unreadable field keeps its old key.
int32_t ReadNote(HWND dialog, int item, int32_t fallback)
{
    int32_t key = fallback;
    return GetDlgItemNoteName(dialog, item, &key) ? key : fallback;
}

// The offset counts bytes, not words: the hand split keeps its first key at 0, its second at 2 and
// its span at 4. Copying with memcpy avoids reading a byte array through an int16_t pointer, which
// alignment and aliasing rules forbid.
int16_t Word(const MidiImportTrack& setup, int32_t offset)
{
    int16_t value = 0;
    std::memcpy(&value, setup.ranges + offset, sizeof value);
    return value;
}

// Counterpart of Word, with the same byte offsets; storing at an odd offset would overwrite halves
// of two neighbouring values.
void SetWord(MidiImportTrack& setup, int32_t offset, int16_t value)
{
    std::memcpy(setup.ranges + offset, &value, sizeof value);
}

// ---- The split-mode dialogs ---------------------------------------------

struct SplitModeData {
    // The caller's setup, which the dialog procedure writes to only on OK, so Cancel leaves it as
    // it was.
    MidiImportTrack* copy = nullptr;
    int16_t mode = 0;
    int32_t pairs = 0;  // the pairs shown (modes 1 and 4)
};

// Pair i of modes 1 and 4: its first key in byte 1 + 2i, its second in 2i.
void ShowRangePairs(HWND dialog, const MidiImportTrack& setup, int32_t pairs)
{
    // The walk covers all four rows, not just the used ones, so fields beyond the shown pairs are
    // blanked.
    for (int32_t i = 0; i < kMaxRangePairs; ++i) {
        if (i < pairs) {
            SetDlgItemNoteName(dialog, kRangeFirstHighItem + i, setup.ranges[1 + 2 * i]);
            SetDlgItemNoteName(dialog, kRangeFirstLowItem + i, setup.ranges[2 * i]);
        } else {
            ClearDlgItemText(dialog, kRangeFirstHighItem + i);
            ClearDlgItemText(dialog, kRangeFirstLowItem + i);
        }
    }
}

void StoreRangePairs(HWND dialog, MidiImportTrack& setup, int32_t pairs)
{
    // Reads just the pairs in use; the bytes of higher pairs keep their values and return when the
    // count is raised again.
    for (int32_t i = 0; i < pairs; ++i) {
        // The mask holds a key within MIDI's seven bits, 0 to 127; a key of 128 would be stored as
        // 0.
        setup.ranges[1 + 2 * i] = uint8_t(ReadNote(dialog, kRangeFirstHighItem + i, setup.ranges[1 + 2 * i]) & 0x7F);
        setup.ranges[2 * i] = uint8_t(ReadNote(dialog, kRangeFirstLowItem + i, setup.ranges[2 * i]) & 0x7F);
    }
}

bool ListenForRangePair(HWND dialog, int id)
{
    if (id < kRangeFirstListenButton || id >= kRangeFirstListenButton + kMaxRangePairs)
        return false;
    // The two note items are found by distance, 20 and 10 below the button's own id. Renumbering
    // the buttons or the note items in the dialog template has to keep these distances.
    ListenForMidiKeyRange(dialog, 0, id - 20, id - 10);
    return true;
}

// Fills the items from the setup when the dialog opens and reads them back on OK, by mode. The
// user data is dereferenced before the message is examined, so the procedure must never run
// without it.
INT_PTR SplitModeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<SplitModeData*>(userData);
    MidiImportTrack& setup = *data->copy;
    if (message == WM_INITDIALOG) {
        switch (data->mode) {
        case kImportKeyRanges:
            // In this mode the staff count is also the number of key ranges, one staff per range.
            // A stored count of 0 shows one pair, a count of 6 shows four.
            data->pairs = std::clamp<int32_t>(setup.staffCount, 1, kMaxRangePairs);
            SetDlgItemShort(dialog, kRangeCountItem, int16_t(data->pairs));
            ShowRangePairs(dialog, setup, data->pairs);
            break;
        case kImportDistributed: {
            SetDlgItemShort(dialog, kDistributionCountItem,
                            int16_t(std::clamp<int32_t>(setup.staffCount, 1, kMidiMaxStavesPerTrack)));
            // One byte more than the eight digits, so the text stays terminated. Each entry has to
            // fit one character, hence the cap: an entry of 12 is shown as 9.
            char digits[9] = {};
            for (int i = 0; i < 8; ++i)
                digits[i] = char('0' + std::min<int>(setup.ranges[i], 9));
            SetDlgItemTextA(dialog, kDistributionDigitsItem, digits);
            break;
        }
        case kImportHands:
            SetDlgItemNoteName(dialog, kHandsFirstKeyItem, Word(setup, 0));
            SetDlgItemNoteName(dialog, kHandsSecondKeyItem, Word(setup, 2));
            SetDlgItemShort(dialog, kHandsSpanItem, Word(setup, 4));
            break;
        case kImportOneStaffTrackRanges: {
            // Here a pair belongs to a source track, not to a staff, so the number of pairs comes
            // from the sources. It is kept in the data because OK uses it again.
            data->pairs = CountUsedSources(setup);
            char format[128] = "";
            // The resource string serves as the printf format and must take two ints, the source
            // track and then the channel counted from 1.
            LoadResString(kSourceLabelString, format, int(sizeof format));
            for (int32_t i = 0; i < kMaxRangePairs; ++i) {
                if (i >= data->pairs) {
                    ShowDlgItemIf(dialog, kRangeFirstLabel + i, false);
                    continue;
                }
                char label[160] = "";
                std::snprintf(label, sizeof label, format, int(setup.sourceTracks[i]),
                              int(setup.channelFilters[i]) + 1);
                SetDlgItemTextA(dialog, kRangeFirstLabel + i, label);
            }
            ShowRangePairs(dialog, setup, data->pairs);
            break;
        }
        default: break;
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    if (id == IDOK) {
        switch (data->mode) {
        case kImportKeyRanges:
            // The count is read again here, as it may have been typed after the pairs were shown.
            // Raising it from 2 to 3 also reads the third pair, whose fields began blank; where no
            // note can be read, the stored key stays.
            data->pairs = std::clamp<int32_t>(GetDlgItemShort(dialog, kRangeCountItem), 1, kMaxRangePairs);
            StoreRangePairs(dialog, setup, data->pairs);
            setup.staffCount = int16_t(data->pairs);
            break;
        case kImportDistributed: {
            setup.staffCount =
                int16_t(std::clamp<int32_t>(GetDlgItemShort(dialog, kDistributionCountItem), 1, kMidiMaxStavesPerTrack));
            char digits[16] = {};
            GetDlgItemTextA(dialog, kDistributionDigitsItem, digits, int(sizeof digits));
            // Characters past the end of the text count as 0.
            bool ended = false;
            for (int i = 0; i < 8; ++i) {
                ended = ended || digits[i] == '\0';
                const char c = ended ? '\0' : digits[i];
                // Position decides which entry a digit sets: "32" gives 3, 2 and six zeros, and
                // "3x2" gives 3, 0, 2 and five zeros, as a character that is no digit counts as 0
                // without shifting the rest.
                setup.ranges[i] = c >= '0' && c <= '9' ? uint8_t(c - '0') : 0;
            }
            break;
        }
        case kImportHands: {
            SetWord(setup, 0, int16_t(ReadNote(dialog, kHandsFirstKeyItem, Word(setup, 0))));
            SetWord(setup, 2, int16_t(ReadNote(dialog, kHandsSecondKeyItem, Word(setup, 2))));
            const int16_t span = GetDlgItemShort(dialog, kHandsSpanItem);
            // A span out of range does not hold the dialog open: the keys and the staff count are
            // still stored, and the old span remains.
            if (span >= kSmallestHandSpan && span <= kLargestHandSpan)
                SetWord(setup, 4, span);
            // A hand split makes two staves whatever the count was before.
            setup.staffCount = 2;
            break;
        }
        case kImportOneStaffTrackRanges:
            StoreRangePairs(dialog, setup, data->pairs);
            // All sources go to one staff, each through its own key range, so the count drops to
            // 1.
            setup.staffCount = 1;
            break;
        default: break;
        }
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    // Reached only for commands other than OK and Cancel. The mode is tested before the button id,
    // so a range listen button is acted on just in the two modes that show pairs.
    if ((data->mode == kImportKeyRanges || data->mode == kImportOneStaffTrackRanges) && ListenForRangePair(dialog, id))
        return TRUE;
    if (data->mode == kImportHands) {
        if (id == kHandsFirstListenButton || id == kHandsSecondListenButton) {
            ListenForMidiNote(dialog, 0, id == kHandsFirstListenButton ? kHandsFirstKeyItem : kHandsSecondKeyItem,
                              nullptr, nullptr, 0, nullptr, 0);
            return TRUE;
        }
        if (id == kHandsSpanListenButton) {
            ListenForMidiInterval(dialog, kHandsSpanItem);
            return TRUE;
        }
    }
    return FALSE;
}

// Answers 0 for a mode that has no dialog of its own, which RunSplitModeDialog turns into false.
int SplitModeTemplate(int16_t mode)
{
    switch (mode) {
    case kImportKeyRanges: return kKeyRangesModeDialog;
    case kImportDistributed: return kDistributedModeDialog;
    case kImportHands: return kHandsModeDialog;
    case kImportOneStaffTrackRanges: return kSourceRangesModeDialog;
    default: return 0;
    }
}

// Gives RunSplitModeDialog the signature ChooseSplitMode wants for its callback; the context
// pointer is not needed, as the setup arrives as an argument.
bool RunSplitModeFromSetup(HWND parent, int16_t mode, MidiImportTrack* copy, void*)
{
    return RunSplitModeDialog(parent, mode, copy);
}

// ---- The setup dialog ---------------------------------------------------

struct StaffSetupData {
    // Edited in place while the dialog is open. Clicking a mode already writes the typed sources
    // and rows into it, and Cancel does not take that back, so the caller must pass a copy it can
    // throw away.
    MidiImportTrack* copy = nullptr;
    int32_t staffIndex = 0;
    int32_t trackCount = 0;
};

// The clamp makes the result usable as a bound for the staves array: a staff count of 0 still
// gives one row, and a count too large stops at the array's limit.
int32_t RowCount(const MidiImportTrack& setup)
{
    return std::clamp<int32_t>(setup.staffCount, 1, kMidiMaxStavesPerTrack);
}

void ShowSetupRows(HWND dialog, const MidiImportTrack& setup)
{
    const int32_t rows = RowCount(setup);
    for (int32_t i = 0; i < kMidiMaxStavesPerTrack; ++i) {
        if (i >= rows) {
            for (int first : {kSetupFirstNameItem, kSetupFirstClefItem, kSetupFirstDistanceItem})
                ClearDlgItemText(dialog, first + i);
            CheckDlgButton(dialog, kSetupFirstKeyCheck + i, BST_UNCHECKED);
            continue;
        }
        const MidiImportStaff& staff = setup.staves[i];
        // A stored name may fill all its characters without a terminator; the extra zeroed byte
        // ends the text in that case.
        char name[kMidiTrackNameChars + 1] = {};
        std::memcpy(name, staff.name, kMidiTrackNameChars);
        SetDlgItemTextA(dialog, kSetupFirstNameItem + i, name);
        // The check says only whether the staff transposes at all; which transposition it is
        // appears in the table's key column.
        CheckDlgButton(dialog, kSetupFirstKeyCheck + i, staff.transposition != 0 ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemShort(dialog, kSetupFirstClefItem + i, staff.clef);
        SetDlgItemMeasurementShort(dialog, kSetupFirstDistanceItem + i, staff.verticalPosition, 0);
    }
}

void ShowSetup(HWND dialog, const StaffSetupData& data)
{
    const MidiImportTrack& setup = *data.copy;
    // The index counts from 0, the dialog from 1.
    SetDlgItemLong(dialog, kSetupIndexItem, data.staffIndex + 1);
    const int32_t used = CountUsedSources(setup);
    for (int32_t i = 0; i < kMidiMaxSourceTracks; ++i) {
        // Track and channel items alternate in the id order: source 0 uses the first id and the
        // one after it, source 2 the ids 4 and 5 above the first.
        const int trackItem = kSetupFirstTrackItem + 2 * i;
        if (i >= used) {
            ClearDlgItemText(dialog, trackItem);
            ClearDlgItemText(dialog, trackItem + 1);
            continue;
        }
        SetDlgItemShort(dialog, trackItem, setup.sourceTracks[i]);
        // An empty channel field stands for every channel, which ReadSources understands on the
        // way back. Stored channels run from 0, so channel 0 is shown as 1.
        if (setup.channelFilters[i] == kImportAllChannels)
            ClearDlgItemText(dialog, trackItem + 1);
        else
            SetDlgItemShort(dialog, trackItem + 1, int16_t(setup.channelFilters[i] + 1));
    }
    // Clamped so that exactly one radio button of the group is checked, even when the stored mode
    // is out of range.
    const int16_t mode = std::clamp<int16_t>(setup.mode, kImportOneStaff, kImportOneStaffTrackRanges);
    CheckRadioButton(dialog, kSetupFirstModeRadio, kSetupFirstModeRadio + 4, kSetupFirstModeRadio + mode);
    ShowSetupRows(dialog, setup);
}

// Tracks past the file's last are the last; a channel of 0 or none is
// every channel, one above 16 is 16. The list ends at the first empty track.
void ReadSources(HWND dialog, MidiImportTrack& setup, int32_t trackCount)
{
    bool ended = false;
    for (int32_t i = 0; i < kMidiMaxSourceTracks; ++i) {
        const int trackItem = kSetupFirstTrackItem + 2 * i;
        // Once one track field is empty, the later ones are cleared too, even if something was
        // typed in them; the used sources therefore stand without gaps at the front.
        ended = ended || IsDlgItemTextEmpty(dialog, trackItem);
        if (ended) {
            setup.sourceTracks[i] = kImportEmptySource;
            setup.channelFilters[i] = kImportAllChannels;
            continue;
        }
        // Tracks are numbered from 0. With five tracks, a typed 9 becomes 4 and a negative number
        // becomes 0; the inner maximum keeps the range valid when there are no tracks.
        const int32_t track = std::clamp<int32_t>(GetDlgItemShort(dialog, trackItem), 0, std::max(trackCount - 1, 0));
        setup.sourceTracks[i] = uint8_t(track);
        const int32_t channel = std::min<int32_t>(GetDlgItemUShort(dialog, trackItem + 1), 16);
        // A typed 3 is stored as 2, and a typed 40 is first limited to 16 and stored as 15.
        setup.channelFilters[i] = channel == 0 ? kImportAllChannels : uint8_t(channel - 1);
    }
}

void ReadRows(HWND dialog, MidiImportTrack& setup)
{
    // Reads as many rows as the setup's present staff count, so it has to run before anything
    // changes that count; otherwise blank rows would be read as staves. The transposition is not
    // read, as the dialog cannot change it.
    const int32_t rows = RowCount(setup);
    for (int32_t i = 0; i < rows; ++i) {
        MidiImportStaff& staff = setup.staves[i];
        // Clearing the whole field first leaves no remains of a longer old name behind a shorter
        // new one.
        std::memset(staff.name, 0, sizeof staff.name);
        GetDlgItemTextA(dialog, kSetupFirstNameItem + i, staff.name, int(sizeof staff.name));
        // Ends the name inside its field, so at most kMidiTrackNameChars - 1 characters are kept.
        staff.name[kMidiTrackNameChars - 1] = '\0';
        // The number travels as 16 unsigned bits, so a typed -1 arrives as 65535 and is turned
        // into clef 0.
        staff.clef = LimitImportClef(int32_t(uint16_t(GetDlgItemUShort(dialog, kSetupFirstClefItem + i))));
        staff.verticalPosition = GetDlgItemMeasurementShort(dialog, kSetupFirstDistanceItem + i, 0);
    }
}

INT_PTR StaffSetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<StaffSetupData*>(userData);
    MidiImportTrack& setup = *data->copy;
    if (message == WM_INITDIALOG) {
        ShowSetup(dialog, *data);
        HideDlgItem(dialog, 78);
        for (int i = 0; i < kMidiMaxStavesPerTrack; ++i) {
            HideDlgItem(dialog, 90 + i);
            HideDlgItem(dialog, 100 + i);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        ReadSources(dialog, setup, data->trackCount);
        ReadRows(dialog, setup);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    if (id >= kSetupFirstModeRadio && id <= kSetupFirstModeRadio + int(kImportOneStaffTrackRanges)) {
        // Typed sources and rows go into the setup before the split mode is chosen: the range
        // mode's check and labels use the sources, and ShowSetupRows below would otherwise
        // overwrite the typed rows with old values.
        ReadSources(dialog, setup, data->trackCount);
        ReadRows(dialog, setup);
        CheckRadioButton(dialog, kSetupFirstModeRadio, kSetupFirstModeRadio + 4, id);
        // The radio buttons must stand in the order of the mode values, since the mode is the
        // button's distance from the first one.
        const int16_t mode = ChooseSplitMode(dialog, &setup, int16_t(id - kSetupFirstModeRadio), RunSplitModeFromSetup,
                                             nullptr);
        // The buttons follow the mode the chooser answers, which need not be the one clicked.
        CheckRadioButton(dialog, kSetupFirstModeRadio, kSetupFirstModeRadio + 4, kSetupFirstModeRadio + mode);
        // The split-mode dialogs set the staff count, so rows may have to appear or be blanked.
        ShowSetupRows(dialog, setup);
        return TRUE;
    }
    // The key and clef choosers change nothing; the items show the row's
    // own values again.
    if (id >= kSetupFirstKeyCheck && id < kSetupFirstKeyCheck + kMidiMaxStavesPerTrack) {
        const int32_t row = id - kSetupFirstKeyCheck;
        CheckDlgButton(dialog, id, setup.staves[row].transposition != 0 ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (id >= kSetupFirstClefButton && id < kSetupFirstClefButton + kMidiMaxStavesPerTrack) {
        const int32_t row = id - kSetupFirstClefButton;
        SetDlgItemShort(dialog, kSetupFirstClefItem + row, setup.staves[row].clef);
        return TRUE;
    }
    return FALSE;
}

// ---- The spacing and channel dialogs ------------------------------------

struct SpacingData {
    // Holds the two distances while the dialog is open, changed only on OK.
    int32_t first = 0;
    int32_t step = 0;
};

INT_PTR StaffSpacingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<SpacingData*>(userData);
    if (message == WM_INITDIALOG) {
        SetDlgItemMeasurementLong(dialog, kSpacingFirstItem, data->first, 0);
        SetDlgItemMeasurementLong(dialog, kSpacingStepItem, data->step, 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Both fields are read back as measurements, the counterpart of how they were shown, so
        // the dialog's text and the stored numbers convert the same way.
        data->first = GetDlgItemMeasurementLong(dialog, kSpacingFirstItem, 0);
        data->step = GetDlgItemMeasurementLong(dialog, kSpacingStepItem, 0);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

struct ChannelUsageData {
    MidiFile* midi = nullptr;
    int32_t trackCount = 0;
};

// Clears the whole grid before looking at the track number, so a number outside the file's tracks
// leaves an empty grid, not the marks of the last track shown.
void ShowChannelUsage(HWND dialog, const ChannelUsageData& data)
{
    for (int item = kChannelsFirstLabel; item < kChannelsFirstLabel + 4; ++item)
        ClearDlgItemText(dialog, item);
    for (int cell = 0; cell < 64; ++cell)
        ClearDlgItemText(dialog, kChannelsFirstCell + cell);
    const int32_t track = GetDlgItemShort(dialog, kChannelsTrackItem);
    // Track numbers count from 1 here, and the number is handed to the sweep as typed.
    if (track > 0 && track <= data.trackCount) {
        bool used[4][16] = {};
        {
            // The block limits the busy cursor's lifetime to the sweep.
            StWaitAndSpinCursor busy;
            SweepChannelUsage(*data.midi, track, used);
        }
        for (int row = 0; row < 4; ++row) {
            for (int channel = 0; channel < 16; ++channel) {
                if (used[row][channel])
                    SetDlgItemTextA(dialog, kChannelsFirstCell + channel + 16 * row, "X");
            }
        }
    }
    // The range from 0 to -1 is the whole text in Windows edit controls, so the next number typed
    // replaces this one.
    SelectDlgItemText(dialog, kChannelsTrackItem, 0, -1);
}

INT_PTR ChannelUsageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<ChannelUsageData*>(userData);
    if (message == WM_INITDIALOG) {
        // Only the number is preset; the grid is filled when the show button is pressed.
        SetDlgItemShort(dialog, kChannelsTrackItem, 1);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kChannelsShowButton:
        ShowChannelUsage(dialog, *data);
        return TRUE;
    case IDOK:
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- The table ----------------------------------------------------------

struct TrackTableState;

// What a column's control receives as its data: the way back to the shared table state, and which
// column to draw.
struct TableColumn {
    TrackTableState* table = nullptr;
    int32_t index = 0;
};

// State shared by the table dialog and its column controls. The controls keep pointers into the
// columns array, so the object must stay in place for as long as the dialog is open.
struct TrackTableState {
    HWND dialog = nullptr;
    MidiFile* midi = nullptr;
    int32_t trackCount = 0;
    // Kept for the automatic setup; the import's own setup uses the same
    // fixed parameters (GetImportAutoSetupParams).
    MidiAutoSetupParams params;
    TableColumn columns[kTableColumnCount];
    // Never below 1, as mouse positions and the window height are divided by it.
    int32_t rowHeight = 1;
    int32_t visibleRows = 0;
    int32_t firstShown = 0;
    int32_t rowsMapped = 0;
    // For each visible row the index of the setup shown there, negative where there is none. A
    // setup with several staves takes several rows in succession, all with the same index.
    int16_t rowMap[kMaxTableRows] = {};
};

// Painting and clicks trust the map as it stands, so this has to run after each change of the
// scroll position or of a setup, and before the repaint.
void RebuildRowMap(TrackTableState& table)
{
    table.rowsMapped = BuildTrackRowMap(*table.midi, table.firstShown, table.visibleRows, table.rowMap);
}

void RepaintColumns(TrackTableState& table)
{
    for (int32_t i = 0; i < kTableColumnCount; ++i)
        InvalidateDlgItem(table.dialog, kTableFirstColumn + i, true, true);
}

// Joins one piece per used source. Track 2 with channel filter 0 reads "2:1 ", while a source
// taking every channel uses the resource string, which must be a format for one int.
std::string SourcesText(const MidiImportTrack& setup)
{
    std::string text;
    char allChannels[64] = "";
    LoadResString(kAllChannelsSourceString, allChannels, int(sizeof allChannels));
    const int32_t used = CountUsedSources(setup);
    for (int32_t i = 0; i < used; ++i) {
        char piece[96] = "";
        if (setup.channelFilters[i] == kImportAllChannels)
            std::snprintf(piece, sizeof piece, allChannels, int(setup.sourceTracks[i]));
        else
            std::snprintf(piece, sizeof piece, "%d:%d ", int(setup.sourceTracks[i]), int(setup.channelFilters[i]) + 1);
        text += piece;
    }
    return text;
}

// The staff's key word is its transposition word: named by its row of the
// built-in transposition table (12: none matches).
std::string KeyText(int16_t key)
{
    char text[64] = "";
    // The key names have to stand in the string table in the order of the transposition table,
    // with a string at position 12 for words that match no row.
    LoadResString(kKeyNameString + TranspositionWord::TableIndex(uint16_t(key)), text, int(sizeof text));
    return text;
}

// The line of column `column` on row `row` (a staff row `staffRow` of the
// setup); empty where the column shows nothing.
std::string CellText(const MidiImportTrack& setup, int32_t index, int32_t column, int32_t staffRow)
{
    char text[128] = "";
    // Columns 0 to 2 describe the setup as a whole and are written once, beside its first staff;
    // the remaining ones differ from staff to staff.
    const bool firstRow = staffRow == 0;
    switch (column) {
    case 0:
        if (firstRow)
            std::snprintf(text, sizeof text, "%d", int(index + 1));
        return text;
    case 1: return firstRow ? SourcesText(setup) : std::string();
    case 2:
        if (firstRow)
            LoadResString(kSplitModeNameString + std::clamp<int16_t>(setup.mode, 0, 4), text, int(sizeof text));
        return text;
    default: break;
    }
    // Keeps the staves array from being indexed by a row the setup does not have.
    if (staffRow >= RowCount(setup))
        return std::string();
    const MidiImportStaff& staff = setup.staves[staffRow];
    switch (column) {
    // The length is bounded because a name that fills its field has no terminator.
    case 3: return std::string(staff.name, strnlen(staff.name, kMidiTrackNameChars));
    case 4: return staff.transposition != 0 ? KeyText(staff.transposition) : std::string();
    case 5:
        std::snprintf(text, sizeof text, "%d", int(staff.clef));
        return text;
    case 6: {
        std::string distance;
        // The distance is written in the measurement unit currently set.
        FormatMeasurement(GetMeasurementUnit(), &distance, staff.verticalPosition, 5, false);
        return distance;
    }
    default: return std::string();
    }
}

void PaintColumn(HWND control, TableColumn& column)
{
    TrackTableState& table = *column.table;
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint must enclose the drawing: they mark the area as painted, and without
    // them Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(control, &paint);
    RECT client{};
    GetClientRect(control, &client);
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    for (int32_t row = 0; row < table.rowsMapped; ++row) {
        const std::string text = TrackTableCellText(*table.midi, table.rowMap, table.rowsMapped, row, column.index);
        if (!text.empty()) {
            // Rows are stacked without gaps: at a height of 16, row 2 covers 32 to 48.
            RECT line = {kColumnTextX, row * table.rowHeight, client.right, (row + 1) * table.rowHeight};
            // DT_NOPREFIX shows an ampersand in a track name as it is, where DrawText would
            // otherwise underline the next character.
            DrawTextA(dc, text.c_str(), int(text.size()), &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
    EndPaint(control, &paint);
}

void EditSetupOfRow(TrackTableState& table, int32_t row)
{
    // Clicks above the first row, below the last or on a row without a setup do nothing.
    if (row < 0 || row >= table.rowsMapped || table.rowMap[row] < 0)
        return;
    const int16_t index = table.rowMap[row];
    MidiImportTrack* stored = table.midi->GetOrCreateImportTrack(index);
    if (!stored)
        return;
    // The dialog works on a copy because it writes to its setup even before OK; the stored setup
    // changes only once the dialog has answered true.
    MidiImportTrack copy;
    copy.AssignAll(*stored);
    if (!RunStaffSetupDialog(table.dialog, &copy, index, table.trackCount))
        return;
    stored->AssignAll(copy);
    // A different staff count moves the rows below, so the whole map is made anew and not just the
    // edited row.
    RebuildRowMap(table);
    RepaintColumns(table);
}

INT_PTR TableColumnProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* column = static_cast<TableColumn*>(data);
    // Without its column data the control falls back to the default window behaviour.
    if (!column || !column->table)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintColumn(control, *column);
        return 0;
    case WM_LBUTTONDOWN:
        // The mouse position is a signed 16-bit value in the high word; at a row height of 16, y =
        // 37 opens row 2.
        EditSetupOfRow(*column->table, int32_t(int16_t(HIWORD(lParam))) / std::max(column->table->rowHeight, 1));
        return 0;
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

void OpenTable(HWND dialog, TrackTableState& table)
{
    table.dialog = dialog;
    SetDlgItemLong(dialog, kTableTrackCountItem, table.trackCount);
    for (int32_t i = 0; i < kTableColumnCount; ++i) {
        // Filled in before the control is made, so that any message it gets while being created
        // finds its table and column.
        table.columns[i].table = &table;
        table.columns[i].index = i;
        CreateDispControl(dialog, kTableFirstColumn + i, TableColumnProc, &table.columns[i]);
    }
    HWND first = GetDlgItem(dialog, kTableFirstColumn);
    // Measured on the first column and used for all of them, which keeps the rows of neighbouring
    // columns level.
    table.rowHeight = std::max(GetWindowLineHeight(first), 1);
    RECT client{};
    GetClientRect(first, &client);
    // Only whole rows count: a height of 200 with lines of 16 gives 12 rows.
    table.visibleRows = std::clamp<int32_t>((client.bottom - client.top) / table.rowHeight, 0, kMaxTableRows);
    table.firstShown = 0;
    RebuildRowMap(table);
    HideDlgItem(dialog, kTableHiddenItem);
    SetScrollRange(GetDlgItem(dialog, kTableScrollBar), SB_CTL, 0, TrackTableScrollLimit(table.visibleRows), FALSE);
    SetScrollPos(GetDlgItem(dialog, kTableScrollBar), SB_CTL, 0, TRUE);
}

void ScrollTable(TrackTableState& table, int32_t code, int32_t thumb)
{
    const int32_t next = ScrollTrackTable(table.firstShown, code, thumb, table.visibleRows);
    // At either end of the range the position may not move; leaving here saves rebuilding and
    // repainting.
    if (next == table.firstShown)
        return;
    table.firstShown = next;
    SetScrollPos(GetDlgItem(table.dialog, kTableScrollBar), SB_CTL, next, TRUE);
    RebuildRowMap(table);
    RepaintColumns(table);
}

void RefreshTable(TrackTableState& table)
{
    RebuildRowMap(table);
    RepaintColumns(table);
}

INT_PTR TrackTableDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* table = static_cast<TrackTableState*>(userData);
    if (message == WM_INITDIALOG) {
        OpenTable(dialog, *table);
        return TRUE;
    }
    if (message == WM_VSCROLL) {
        // Windows passes the scroll code in the low word and the thumb position in the high word,
        // so the position is limited to 16 bits.
        ScrollTable(*table, LOWORD(wParam), int16_t(HIWORD(wParam)));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    switch (id) {
    case IDOK:
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        // Cancel answers false but does not undo anything: loading, spacing, automatic setup and
        // row edits have by then been written to the MIDI file object.
        EndDialogBool(dialog, 0);
        return TRUE;
    case kTableLoadButton:
        LoadTrackSetupFile(dialog, *table->midi);
        RefreshTable(*table);
        return TRUE;
    case kTableSaveButton:
        SaveTrackSetupFile(dialog, *table->midi);
        return TRUE;
    case kTableSpacingButton: {
        // The spacing dialog starts from fixed defaults, not from the distances the staves have
        // now.
        int32_t first = kTableSpacingFirstDistance;
        int32_t step = kTableSpacingStep;
        if (RunStaffSpacingDialog(dialog, &first, &step)) {
            SpaceTrackStaves(*table->midi, first, step);
            RefreshTable(*table);
        }
        return TRUE;
    }
    case kTableChannelsButton:
        RunChannelUsageDialog(*table->midi, dialog, table->trackCount);
        return TRUE;
    case kTableAutoSetupButton:
    case kTableAutoSetupByChannelButton:
        // Both buttons share this call and differ only in the flag that selects the setup by
        // channel.
        table->midi->AutoSetupTracks(table->trackCount, id == kTableAutoSetupByChannelButton, true);
        RefreshTable(*table);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// Works from the map alone, without a window. A row outside the map, a negative entry or a missing
// setup gives an empty text.
std::string TrackTableCellText(const MidiFile& midi, const int16_t* map, int32_t rows, int32_t row, int32_t column)
{
    if (!map || row < 0 || row >= rows || map[row] < 0)
        return std::string();
    const int16_t index = map[row];
    const MidiImportTrack* setup = midi.GetImportTrack(index);
    if (!setup)
        return std::string();
    // A setup's rows follow each other, at most eight of them.
    int32_t staffRow = 0;
    // The staff number is found by counting back over equal indices: in the map 0, 0, 1, row 1 is
    // staff 1 of setup 0 and row 2 is staff 0 of setup 1. This holds only if a setup's rows on the
    // map begin with its first staff.
    while (row - staffRow > 0 && map[row - staffRow - 1] == index)
        ++staffRow;
    return CellText(*setup, index, column, staffRow);
}

int16_t LimitImportClef(int32_t typed)
{
    // Bit 15 set means a negative 16-bit number was typed; it becomes 0, while too large a
    // positive one is cut to the largest clef.
    if (typed & 0x8000)
        return 0;
    return int16_t(std::min<int32_t>(typed, kLargestImportClef));
}

// Only sets marks and never clears them, so the caller must hand in a zeroed array. When the sweep
// fails, the array is left as it was.
void SweepChannelUsage(MidiFile& midi, int32_t track, bool used[4][16])
{
    MidiTrackChannelSweeper sweeper;
    if (!midi.SweepTrack(sweeper, track))
        return;
    // The sweeper's kinds: note on, note off, key pressure, controller,
    // program, channel pressure, pitch wheel.
    constexpr int kRowOfKind[7] = {0, 0, -1, 1, 2, -1, 3};
    for (int kind = 0; kind < 7; ++kind) {
        if (kRowOfKind[kind] < 0)
            continue;
        for (int channel = 0; channel < 16; ++channel) {
            if (sweeper.counts[kind][channel] > 0)
                used[kRowOfKind[kind]][channel] = true;
        }
    }
}

// True only after OK. The dialog stores ranges and staff count in the copy but not the mode
// itself, which remains the caller's task.
bool RunSplitModeDialog(HWND parent, int16_t mode, MidiImportTrack* copy)
{
    const int templateId = SplitModeTemplate(mode);
    if (!copy || templateId == 0)
        return false;
    // The range mode needs usable sources, as its dialog shows one key range per source, so they
    // are checked before the dialog opens.
    if (mode == kImportOneStaffTrackRanges && !CheckSourcesForRangeMode(parent, *copy))
        return false;
    SplitModeData data;
    data.copy = copy;
    data.mode = mode;
    return RunDialogBoxBool(templateId, SplitModeDialogProc, parent, &data, nullptr);
}

// A false answer does not mean an unchanged copy, since a click on a mode writes to it at once;
// the copy should be used only after true.
bool RunStaffSetupDialog(HWND parent, MidiImportTrack* copy, int32_t staffIndex, int32_t trackCount)
{
    if (!copy)
        return false;
    StaffSetupData data;
    data.copy = copy;
    data.staffIndex = staffIndex;
    data.trackCount = trackCount;
    return RunDialogBoxBool(kStaffSetupDialog, StaffSetupDialogProc, parent, &data, nullptr);
}

bool RunStaffSpacingDialog(HWND parent, int32_t* firstDistance, int32_t* step)
{
    if (!firstDistance || !step)
        return false;
    // The dialog edits local values, so the caller's two distances change together on OK and not
    // at all on Cancel.
    SpacingData data;
    data.first = *firstDistance;
    data.step = *step;
    if (!RunDialogBoxBool(kStaffSpacingDialog, StaffSpacingDialogProc, parent, &data, nullptr))
        return false;
    *firstDistance = data.first;
    *step = data.step;
    return true;
}

void RunChannelUsageDialog(MidiFile& midi, HWND parent, int32_t trackCount)
{
    ChannelUsageData data;
    data.midi = &midi;
    data.trackCount = trackCount;
    // The answer is ignored because the dialog only displays; OK and Cancel both just close it.
    RunDialogBoxBool(kChannelUsageDialog, ChannelUsageDialogProc, parent, &data, nullptr);
}

bool RunMidiTrackSetupDialog(HWND parent, MidiFile& midi, int32_t trackCount, const MidiAutoSetupParams& params)
{
    // Lives on this function's stack and is shared with the column controls by pointer, so it has
    // to outlast the dialog run below.
    TrackTableState table;
    table.midi = &midi;
    table.trackCount = trackCount;
    table.params = params;
    return RunDialogBoxBool(kTrackSetupTableDialog, TrackTableDialogProc, parent, &table, nullptr);
}
