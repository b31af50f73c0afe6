// SCPlaybackSettings: the modal dialog in which the user sets where playback
// starts and ends and with which pass of repeated measures, the base key
// velocity, the swing, the playback interpretation style and a few playback
// switches. Its values are document options, the document's playback
// options record and its interpretation style record; nothing is stored
// before every field has passed its check. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "stv/ui/sc_stavio_dialog.h"
#include "velmar/records/measure_position.h"
#include "resources/resource_ids.h"

constexpr UINT kPlaybackSettingsDialog = 57335;
enum : int {
    kSettingsStartAtMeasure = 57246,
    kSettingsStartLeftmost = 57247,
    kSettingsStartCounter = 57240,
    kSettingsStartField = 57245,
    kSettingsStartSpin = 57251,
    kSettingsStartPass = 57001,
    kSettingsToEnd = 57244,
    kSettingsStopAt = 57249,
    kSettingsEndField = 57248,
    kSettingsEndSpin = 57241,
    kSettingsEndPass = 57002,
    kSettingsVelocity = 57252,
    kSettingsVelocitySpin = 57243,
    kSettingsStyle = 57242,
    kSettingsStyleButton = 1460,
    kSettingsSwing = 57315,
    kSettingsSwingPresets = 57316,
    kSettingsDialogOption = 57077,
    kSettingsExportFromStart = 57076,
    kSettingsTimeCode = 50070,
    kSettingsClockTime = 50071,
    kSettingsListen = 57239,
    kSettingsSwitches = 57250,
};
// The swing presets' commands: none, then 768, 1024, 1280 and 1536 VDU.
constexpr int kSwingPresetFirstCommand = ID_SWING_NONE;
constexpr int kSwingPresetLastCommand = ID_SWING_DOTTED_1536;
// The undoable step of the dialog's changes.
constexpr int32_t kPlaybackSettingsUndoId = 5705;
// The messages of a start that does not lie before the end.
constexpr int kStartAfterEndByTimeString = 7349;
constexpr int kStartAfterEndString = 7345;
constexpr int kSwingLabelString = 7744;
// The names of the interpretation styles, one per combo item.
constexpr int kPlaybackStyleFirstString = 7318;
constexpr int32_t kPlaybackStyleCount = 18;
// The interpretation plug-in's slot, style record and commands.
constexpr int32_t kPlaybackStyleRecordTag = 158;
constexpr int32_t kPlaybackStyleRecordBytes = 36;
constexpr int16_t kInterpretationSettingsCommand = 2;
constexpr int16_t kInterpretationApplyCommand = 3;
// The style whose settings the plug-in asks for itself.
constexpr int16_t kCustomPlaybackStyle = 9;

// The style id of a combo index (0..17) and the first index of a style id
// (18 when none holds it).
int16_t PlaybackStyleOfIndex(int32_t index);
int32_t PlaybackStyleIndexOf(int16_t style);
// The swing a style presets (VDU) and whether it lets the swing be set; a
// style that lets it be set without a preset answers -1.
int16_t PlaybackStyleSwing(int16_t style, bool* swingSettable);

// The stored end: measure 0x7FFF or 0 means the end of the piece (the
// measure after the last one, or 0x7FFF without measures) with play-to-end
// set; any other position clears play-to-end.
void SetPlaybackEndPosition(const MeasPos& position);

class COXBitmapButton;
class SwingPresetButton;

class SCPlaybackSettings : public SCStavioDialog {
public:
    explicit SCPlaybackSettings(CWnd* parent = nullptr);
    ~SCPlaybackSettings() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The controls that follow the current document: the two switches and
    // the interpretation style.
    void RefreshDocumentControls();
    int32_t GetStyleIndex() const { return styleIndex; }
    // Pops the swing presets under their button and writes the one chosen.
    void ShowSwingPresets();
    // The presets' drop-down button while the dialog's window exists.
    const COXBitmapButton* GetSwingPresetButton() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnStyleChosen();
    // Enables the swing field and its presets by style and writes the
    // preset when `writePreset`.
    void ShowSwingForStyle(int16_t style, int16_t preset, bool writePreset);
    void SetSwing(int16_t vdu);
    void FillPasses(int passItem, int fieldItem, bool isEnd);
    MeasPos ReadPosition(int item);
    void ShowPosition(int item, const MeasPos& position);
    int16_t ReadPass(int item);
    void SelectPass(int item, int16_t pass);
    // The field refused: the focus on it, its text selected.
    void Refuse(int item);
    bool IsChecked(int item);

    int32_t styleIndex = 2;
    std::unique_ptr<SwingPresetButton> swingPresets;
};

// Runs the dialog on the current document; true when the user confirmed.
bool RunPlaybackSettingsDialog(HWND parent);
