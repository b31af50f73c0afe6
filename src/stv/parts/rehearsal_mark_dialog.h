// The value a rehearsal mark shows: automatic (counted from the marks
// before it) or a fixed value that restarts the sequence there, typed in
// the mark's sequence style or stepped with the arrows beside the text. And
// the small dialog that edits an expression's playback number and its three
// byte values. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/sc_stavio_dialog.h"
#include "resources/resource_ids.h"

constexpr UINT kRehearsalMarkValueTemplate = IDD_REHEARSAL_MARK_VALUE;
enum : int {
    kRehearsalMarkAutomaticRadio = 50467,
    kRehearsalMarkValueText = 50468,
    kRehearsalMarkFixedRadio = 50469,
    kRehearsalMarkValueSpin = 50470,
};
// The most characters the value text takes.
constexpr int16_t kRehearsalMarkValueChars = 5;
// The highest sequence value a mark can be given.
constexpr int16_t kRehearsalMarkHighestValue = 0x7FFF;

class RehearsalMarkSetDialog : public SCStavioDialog {
public:
    // `setValue` 0 stands for automatic; `automaticValue` is shown while the
    // mark has no fixed value.
    RehearsalMarkSetDialog(int16_t setValue, int16_t automaticValue, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The fixed value after OK, 0 for automatic.
    int16_t setValue = 0;
    int16_t automaticValue = 1;
    // The sequence style of the mark's definition, 1 to 6.
    int32_t style = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnModeClicked();
    void OnSpin(int position);
    void OnEditKillFocus();
    int32_t ReadValueText();
    void ShowValue(int32_t value);
};

// The expression tool's answer for a rehearsal mark: runs the dialog with
// the mark's fixed value (0 automatic) in *offset; true after OK, with the
// chosen value in *offset.
bool RunRehearsalMarkSetDialog(int16_t* offset, int32_t automaticValue, int16_t style);

// The playback data of an expression: word 0 an unsigned number, words 1
// to 3 one byte value each, words 4 and 5 untouched.
constexpr int32_t kPlaybackBytesDialogId = IDD_PLAYBACK_BYTES;
enum : int {
    kPlaybackBytesNumberField = 10,
    kPlaybackBytesFirstByteField = 11,
};
constexpr int32_t kPlaybackBytesWords = 6;
// Edits a copy of the six words and writes them back only after OK;
// answers whether OK was pressed.
bool DoPlaybackBytesDialog(HWND parent, uint16_t data[kPlaybackBytesWords]);
