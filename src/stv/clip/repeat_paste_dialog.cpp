/*
 * Asks how often to repeat across and down, then pastes the current selection or the drag clip
 * that way. The command hands the program-wide settings to the dialog, whose procedure edits a
 * working copy that is written back on OK only, so accepted choices carry over to the next run. A
 * menu call first writes the selection to a temporary clip, while a drag call goes straight to a
 * scrap clip.
 */
#include "stv/clip/repeat_paste_dialog.h"

#include "stv/clip/clip_commands.h"
#include "stv/clip/scrap_clip.h"
#include "velmar/library/libfile.h"
#include "velmar/view/current_selection.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace {

constexpr int16_t kDragClip = 1;

struct RepeatDialogState {
    RepeatPasteParams working;
    // Filling the edit items at the start is no typing.
    bool ready = false;
};

// Text that does not translate, such as an empty item, gives 1, as does a value below 2. The upper
// bound keeps the cast from wrapping: 40000 comes back as 32767, not as -25536.
int16_t CountOfItem(HWND dialog, int32_t item)
{
    BOOL translated = FALSE;
    const int32_t value = int32_t(GetDlgItemInt(dialog, item, &translated, TRUE));
    if (!translated || value < 2)
        return 1;
    return value > 0x7FFF ? int16_t(0x7FFF) : int16_t(value);
}

INT_PTR RepeatPasteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* state = static_cast<RepeatDialogState*>(userData);
    if (message == WM_INITDIALOG) {
        const RepeatPasteParams& p = state->working;
        // CheckRadioButton takes the lowest and the highest identifier of a group, so filling
        // comes first here (63555 to 63557) but counting comes first for down (50339 to 50340).
        CheckRadioButton(dialog, kRepeatFillAcrossItem, kRepeatCountAcrossItem,
                         p.fillAcross ? kRepeatFillAcrossItem : kRepeatCountAcrossItem);
        CheckRadioButton(dialog, kRepeatCountDownItem, kRepeatFillDownItem,
                         p.fillDown ? kRepeatFillDownItem : kRepeatCountDownItem);
        SetDlgItemInt(dialog, kRepeatCountAcrossEdit, UINT(p.countAcross), TRUE);
        SetDlgItemInt(dialog, kRepeatCountDownEdit, UINT(p.countDown), TRUE);
        // Set only after both edits are filled: SetDlgItemInt raises EN_CHANGE before it returns,
        // and with the flag already up a stored choice of filling would flip to counting as the
        // dialog opens.
        state->ready = true;
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int32_t item = LOWORD(wParam);
    if (HIWORD(wParam) == EN_CHANGE) {
        // Typing a count chooses counting over filling.
        if (state->ready && item == kRepeatCountAcrossEdit)
            CheckRadioButton(dialog, kRepeatFillAcrossItem, kRepeatCountAcrossItem, kRepeatCountAcrossItem);
        if (state->ready && item == kRepeatCountDownEdit)
            CheckRadioButton(dialog, kRepeatCountDownItem, kRepeatFillDownItem, kRepeatCountDownItem);
        return FALSE;
    }
    switch (item) {
    case IDOK: {
        RepeatPasteParams& p = state->working;
        p.fillAcross = IsDlgButtonChecked(dialog, kRepeatFillAcrossItem) == BST_CHECKED ? 1 : 0;
        p.fillDown = IsDlgButtonChecked(dialog, kRepeatFillDownItem) == BST_CHECKED ? 1 : 0;
        p.countAcross = CountOfItem(dialog, kRepeatCountAcrossEdit);
        p.countDown = CountOfItem(dialog, kRepeatCountDownEdit);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool EditRepeatPasteParams(HWND parent, RepeatPasteParams* params)
{
    RepeatDialogState state;
    state.working = *params;
    if (!RunDialogBoxBool(kRepeatPasteDialogId, RepeatPasteDialogProc, parent, &state, nullptr))
        return false;
    *params = state.working;
    return true;
}

int32_t RunRepeatPasteDialog(HWND parent, int32_t fromClick)
{
    EREGION region;
    GetCurERegion(&region, false);
    if (region.IsVelmarRegionEmpty())
        return 0;
    RepeatPasteParams& params = GetRepeatPasteParams();
    if (!EditRepeatPasteParams(parent, &params))
        return 0;
    const ItemSelectionFlags& options = *GetActiveItemSelectionFlags();
    if (fromClick != 0)
        return PasteClipFileRepeated(params, region, 0, options, kDragClip);
    LIBFILE clip;
    int32_t status = clip.CreateTempFile();
    if (status == 0)
        status = CopyRegionToClip(region, kCopyOnly, clip);
    // The last argument matches what scrap clip 0 would get; the drag clip, index 1, gets false.
    if (status == 0)
        status = PasteClipFileRepeatedFrom(params, region, 0, options, clip, true);
    // Runs after a failed copy or paste too, so the temporary file does not stay behind, and the
    // earlier status is still the one returned.
    if (clip.Exists())
        clip.Delete();
    return status;
}
