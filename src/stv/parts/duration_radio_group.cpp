/*
 * Maps a run of radio button ids to durations and back, and keeps the checked button and an
 * optional number field in step. Init must come first, since the other methods work on the dialog
 * and ids it stores. SetDuration writes the field and checks the button FindButton names;
 * afterwards OnButtonClicked carries a click to the field and OnNumberChanged carries typing to
 * the buttons. The scans run from the first plain to the last dotted id, so the dotted run has to
 * follow the plain one without foreign controls between.
 */
#include "stv/parts/duration_radio_group.h"

#include <cstdlib>

#include "velmar/parts/measure_pickup.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"

namespace {

// The nearest-mode candidates, longest first: dotted at even positions,
// plain at odd ones; fixed whatever the group's base.
constexpr int32_t kNearestCandidates[16] = {12288, 8192, 6144, 4096, 3072, 2048, 1536, 1024,
                                            768,   512,  384,  256,  192,  128,  96,   64};

}  // namespace

void DurationRadioGroup::Init(HWND dialog, int numberField, int32_t base, int firstPlain, int lastPlain,
                              int firstDotted, int lastDotted, bool nearest)
{
    dialog_ = dialog;
    numberField_ = numberField;
    base_ = base;
    firstPlain_ = firstPlain;
    lastPlain_ = lastPlain;
    firstDotted_ = firstDotted;
    lastDotted_ = lastDotted;
    nearest_ = nearest;
}

int32_t DurationRadioGroup::GetButtonDuration(int id) const
{
    if (id != 0 && id >= firstPlain_ && id <= lastPlain_)
        return base_ >> (id - firstPlain_);
    if (id != 0 && id >= firstDotted_ && id <= lastDotted_) {
        // With base 8192 and dotted ids from 11, id 13 is 8192 >> 2 = 2048, plus 1024, so 3072.
        const int32_t plain = base_ >> (id - firstDotted_);
        return plain + plain / 2;
    }
    return 0;
}

int DurationRadioGroup::FindButton(int32_t duration) const
{
    if (duration == 0)
        return 0;
    if (nearest_) {
        int best = 7;
        int64_t bestDistance = 0x7FFFFFFF;
        for (int p = 0; p < 16; ++p) {
            const int64_t distance = std::llabs(int64_t(kNearestCandidates[p]) - duration);
            // The second test settles ties for the plain value: 5120 lies 1024 from both 6144 (p =
            // 2) and 4096 (p = 3), and p = 3 wins.
            if (distance < bestDistance || (distance == bestDistance && (p & 1) != 0)) {
                best = p;
                bestDistance = distance;
            }
        }
        // Each dotted and plain pair shares best / 2 as its offset: p = 2 and p = 3 both give
        // offset 1.
        return (best & 1) != 0 ? firstPlain_ + best / 2 : firstDotted_ + best / 2;
    }
    int id = firstPlain_;
    int32_t value = base_;
    // Stops at the longest plain value not above the duration: 3072 passes 8192 and 4096 and stops
    // at 2048, whose dotted form matches.
    while (value > duration && value > 0) {
        ++id;
        value /= 2;
    }
    if (id > lastPlain_)
        return 0;
    if (duration == value)
        return id;
    if (duration == value + value / 2)
        return firstDotted_ + (id - firstPlain_);
    return 0;
}

void DurationRadioGroup::SelectButton(int id)
{
    if (id != 0) {
        // The range covers both runs, so checking a dotted button clears a plain one.
        CheckRadioButton(dialog_, firstPlain_, lastDotted_, id);
        return;
    }
    if (const int checked = GetCheckedButton())
        CheckDlgButton(dialog_, checked, BST_UNCHECKED);
}

void DurationRadioGroup::SetDuration(int32_t duration)
{
    if (numberField_ != 0)
        SetDlgItemLong(dialog_, numberField_, duration);
    SelectButton(FindButton(duration));
}

int32_t DurationRadioGroup::GetDuration() const
{
    // With a field the typed number counts, even if no button stands for it.
    if (numberField_ != 0)
        return GetDlgItemLong(dialog_, numberField_);
    return GetButtonDuration(GetCheckedButton());
}

int DurationRadioGroup::GetCheckedButton() const
{
    for (int id = firstPlain_; id <= lastDotted_; ++id) {
        if (IsDlgButtonChecked(dialog_, id) == BST_CHECKED)
            return id;
    }
    return 0;
}

void DurationRadioGroup::EnableShorterThan(int32_t limit)
{
    for (int id = firstPlain_; id <= lastDotted_; ++id) {
        const bool shorter = GetButtonDuration(id) < limit;
        EnableDlgItemIf(dialog_, id, shorter);
        if (!shorter)
            CheckDlgButton(dialog_, id, BST_UNCHECKED);
    }
}

void DurationRadioGroup::OnButtonClicked()
{
    if (numberField_ != 0)
        SetDlgItemLong(dialog_, numberField_, GetButtonDuration(GetCheckedButton()));
}

void DurationRadioGroup::OnNumberChanged(WPARAM wParam)
{
    if (numberField_ == 0 || HIWORD(wParam) != EN_CHANGE)
        return;
    const int32_t typed = GetDlgItemLong(dialog_, numberField_);
    // A longer value leaves the buttons as they were.
    if (typed < GetFirstFullMeasureDuration())
        SelectButton(FindButton(typed));
}
