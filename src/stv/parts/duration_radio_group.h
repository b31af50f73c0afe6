// A block of duration radio buttons bound to a duration in VDU: plain
// durations from a base (a breve, 8192) halved per button, each with a
// dotted twin in a second run, optionally mirrored in a number field. The
// group lives in its dialog's data and holds no resources. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// The block the duration and pickup dialogs hold: a breve down to a 64th at
// ids 3 to 10, their dotted forms at 11 to 18.
constexpr int32_t kDurationGroupBase = 8192;
constexpr int kDurationFirstPlain = 3;
constexpr int kDurationLastPlain = 10;
constexpr int kDurationFirstDotted = 11;
constexpr int kDurationLastDotted = 18;

class DurationRadioGroup {
public:
    // Stores the fields; touches no control.
    void Init(HWND dialog, int numberField, int32_t base, int firstPlain, int lastPlain, int firstDotted,
              int lastDotted, bool nearest);
    // 0 for an id outside both runs.
    int32_t GetButtonDuration(int id) const;
    // The button of a duration, 0 when none (exact mode) or for 0. In
    // nearest mode equal distances go to the plain duration.
    int FindButton(int32_t duration) const;
    // Checks the button over the whole run; 0 unchecks the checked one.
    void SelectButton(int id);
    void SetDuration(int32_t duration);
    // The number field's value, else the checked button's duration (0 none).
    int32_t GetDuration() const;
    int GetCheckedButton() const;
    // Buttons of a duration not below the limit are disabled and unchecked.
    void EnableShorterThan(int32_t limit);
    // A button of the group was clicked: the number field follows.
    void OnButtonClicked();
    // The number field changed (EN_CHANGE in the high word): a value below
    // the first full measure checks its button.
    void OnNumberChanged(WPARAM wParam);
    bool IsGroupButton(int id) const { return id >= firstPlain_ && id <= lastDotted_; }
    // Init with the dialogs' block, without a number field.
    void InitStandardButtons(HWND dialog, bool nearest)
    {
        Init(dialog, 0, kDurationGroupBase, kDurationFirstPlain, kDurationLastPlain, kDurationFirstDotted,
             kDurationLastDotted, nearest);
    }

private:
    HWND dialog_ = nullptr;
    int numberField_ = 0;
    int32_t base_ = 8192;
    int firstPlain_ = 0;
    int lastPlain_ = 0;
    int firstDotted_ = 0;
    int lastDotted_ = 0;
    bool nearest_ = false;
};

// The data of a dialog that edits one duration with a group: what
// RunDialogBox hands its procedure.
struct DurationDialogData {
    int32_t duration = 0;
    DurationRadioGroup group;
};
