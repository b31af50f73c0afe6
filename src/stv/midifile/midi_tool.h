// MIDITool: the selection-based tool that edits the performance behind the
// notation of one staff at a time: tempo, note start and stop offsets, key
// velocities and continuous data. With its data window closed every command
// works on the score's selected region; with the window open above the music
// view (midi_window.h) it works on the spans or notes chosen in the window.
// What the tool does not handle falls back to the EditSelectTool behaviour.
// The tool state lives for the program run and is not saved. UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "stv/midifile/midi_edit.h"
#include "stv/tools/tool_classes.h"
#include "velmar/entry/tgraf_save.h"
#include "resources/resource_ids.h"

struct EREGION;
struct SELECTIONS;

// The tool's id and its menu commands.
enum : int32_t {
    kMidiToolId = STID_MIDI,
    kMidiCmdClear = 58502,
    kMidiCmdClickCopies = 58503,
    kMidiCmdClickSelects = 58504,
    kMidiCmdAdd = 58549,
    kMidiCmdEditNote = 58551,
    kMidiCmdBeatAccent = 58554,
    kMidiCmdLimit = 58556,
    kMidiCmdScale = 58557,
    kMidiCmdPlayRegion = 58558,
    kMidiCmdRandomize = 58559,
    kMidiCmdRamp = 58560,
    kMidiCmdSet = 58562,
    kMidiCmdMarkedOnly = 58563,
    kMidiCmdTempoDialog = 53129,
};

// Offsets and velocities of notes, as against tempo and continuous data.
inline bool IsMidiNoteView(uint32_t view)
{
    return view == kMidiViewDurations || view == kMidiViewVelocity;
}

// The module state of the tool (the click mode is kept with the other
// tools' modes, page_tool_modes.h).
struct MidiToolState {
    uint32_t view = kMidiViewVelocity;
    int16_t continuousStatus = 0xB0;
    int16_t controller = 64;
    bool markedOnly = false;
    // The spans of the data window: present only while it is open.
    std::optional<std::array<SpanRange, kMaxMidiSpans>> spans;
    uint32_t rememberedView = 0;
    int16_t topStaff = 0;
    int16_t topMeasure = 0;
    int32_t previousTool = 0;
    // The playback-interpretation warning may still be shown in this run.
    bool warningDue = true;
    // What the view drawing saved and gives back afterwards.
    int16_t savedDisplayOption = 0;
    bool savedActiveLayerOnly = false;
};
MidiToolState& GetMidiToolState();
// The start state (tests and a fresh program run).
void ResetMidiToolState();
// The spans of the open data window; null while it is closed.
SpanRange* GetMidiToolSpans();
void AllocateMidiToolSpans();
void FreeMidiToolSpans();

class MIDITool : public EditSelectTool {
public:
    MIDITool(int32_t toolId, int32_t toolMenuId) : EditSelectTool(toolId, toolMenuId) {}

    // Undo or redo while the data window is open: down to the message's
    // level (redo: up to level + 1), the spans cleared and the panes and
    // score views redrawn; true. With the window closed false, so that the
    // program's normal undo runs.
    bool StepUndo(int32_t level, bool redo);

protected:
    bool OnAdjustMenus(HMENU menu) override;
    bool OnBeforeDrawView(int32_t value) override;
    bool OnAfterDrawView(int32_t value) override;
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnLayerChanged(int16_t layer) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    bool OnToolButtonClick(int16_t a, int32_t b) override;
    bool OnRedoCommand(int32_t value) override;
    bool OnViewMoved(bool moved) override;
    bool OnSelectAll() override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;
    bool OnMouseMove(POINT point) override;
    bool OnUndoCommand(int32_t value) override;
    bool OnEndItemRedraw() override;
    bool OnQueryDrawOption() override;

private:
    bool HandleScoreClickWithWindow(const TM_MOUSECLICK_DATA& click);
    bool HandleScoreClick(const TM_MOUSECLICK_DATA& click);
};

// A menu command of the tool; false when it is not one the tool handles.
// `interactive` is true when the user chose it: only then does the
// continuous-data view ask which data it shows.
bool DoMidiToolCommand(int32_t command, bool interactive);
// The check and enable states of the tool's commands in the main window's
// menu.
void UpdateMidiToolMenu();
// The current region's first and last slot both hold the placeholder staff.
bool IsPlaceholderRegion();

// Once a run, on activation: while the playback interpretation is loaded
// and the document's interpretation style is not the one this tool's data
// plays by, dialog 1600 says so (unless the user asked not to be told).
constexpr int32_t kPlaybackStyleTag = 158;
void ShowPlaybackInterpretationWarning();
// Restoring all warnings makes it due again.
void MakePlaybackInterpretationWarningDue();
