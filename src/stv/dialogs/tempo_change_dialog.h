// The tempo change dialog: a list of tempo changes of one measure, each at
// a position (in beats or VDU) with an absolute tempo (beats per minute of
// the measure's first beat) or a percentage, and the measures the list is
// meant for. Its swing dialog fills the list with a pattern of three
// percentage changes per pair of notes.
//
// Whoever runs it hands in the record below; the list is edited in place,
// the measure range written only on OK. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/tempo_records.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The tempo dialog's template and those of its swing and duration dialogs.
constexpr int32_t kTempoChangeDialogId = IDD_TEMPO_CHANGE;
constexpr int32_t kSwingDialogId = IDD_SWING;
constexpr int32_t kPositionUnitList = 1012;

// Controls of the tempo change dialog.
enum : int {
    kTempoSwingButton = 3,
    kTempoAbsoluteRadio = 4,
    kTempoPercentRadio = 5,
    kTempoRateField = 6,
    kTempoPercentField = 7,
    kTempoRangeRadio = 8,
    kTempoRangeFirstField = 9,
    kTempoRangeLastField = 11,
    kTempoToEndRadio = 12,
    kTempoToEndFirstField = 13,
    kTempoUnitCombo = 14,
    kTempoPositionField = 15,
    kTempoIndexText = 16,
    kTempoItemUpDown = 17,
};
// Controls of the swing dialog.
enum : int {
    kSwingRatioField = 10,
    kSwingNoteValueField = 20,
    kSwingPickValueButton = 30,
};

constexpr int16_t kSwingDefaultRatio = 200;
constexpr int32_t kSwingDefaultNoteValue = 512;

struct TempoChangeDialog {
    int16_t staff = 0;
    int16_t measure = 0;
    STVLIST<TempoValue>* tempos = nullptr;
    int16_t* firstMeasure = nullptr;
    int16_t* lastMeasure = nullptr;
    int16_t shownIndex = 0;

    void Init(HWND window);
    // Shows item `index` (storing the one shown first; the list grows to
    // hold it); the radio of its kind.
    int ShowItem(HWND window, int16_t index);
    void StoreItem(HWND window);
    // Stores, then checks and hands back the measures; false (a beep, the
    // focus on the item at fault) keeps the dialog open.
    bool Apply(HWND window);
    int32_t GetPosition(HWND window) const;
    void ShowPosition(HWND window, int32_t position) const;
};

INT_PTR TempoChangeDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Runs the dialog on the record; true on OK.
bool RunTempoChangeDialog(HWND parent, TempoChangeDialog* dialog);

void EnableTempoValueFields(HWND window, int radio);
void EnableMeasureRangeFields(HWND window, int radio);

// Playback time units per second: the MIDI driver's, else 1000.
uint32_t GetPlaybackTimeBase();
// The beat rate x 100 of a tempo in the measure's time signature, and back.
int32_t TempoToBeatRateOfMeasure(int16_t measure, int32_t value);
int32_t BeatRateToTempoOfMeasure(int16_t measure, int32_t rate);

// The remembered position unit: the 1-based entry of combo 14 (1 beats).
int16_t GetTempoPositionUnit();
void SetTempoPositionUnit(int16_t unit);

bool RunSwingDialog(HWND parent, int16_t measure, STVLIST<TempoValue>* tempos);
INT_PTR SwingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Three percentage changes for each pair of notes of value b across the
// measure; false (the list unchanged) when the measure does not load or
// the values would divide by zero.
bool GenerateSwingTempos(int16_t measure, STVLIST<TempoValue>* tempos, int32_t noteValue, int32_t ratio);

// The Tempo Changes command (and the MIDI tool's tempo dialog command): the
// dialog on the tempo changes of the selection's first measure, for the
// selected measures; on OK every measure of the range it gives holds the
// list (items without a tempo dropped), as one undo step. Needs a
// selection.
bool CanRunTempoChangesCommand();
void RunTempoChangesCommand();
// The same dialog on the tempo changes of `measure` (of `staff`), for the
// measures `measure` through `lastMeasure` unless the dialog is given
// others; whether the user confirmed it.
bool EditTempoChanges(int16_t staff, int16_t measure, int16_t lastMeasure);
