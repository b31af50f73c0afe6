// UMidiPatchGroup: the group of dialog controls that together edit one MIDI
// patch: a list of patch kinds, edit fields for bank MSB, bank LSB and
// program, and a list of the 128 General MIDI names. It keeps them
// consistent while the user edits: choosing a kind enables exactly the bank
// fields that kind sends, choosing a named patch fills in the numbers and
// typing numbers selects the matching name. The group owns no window; the
// dialog hands it the notifications of its controls. Every control id may be
// 0 (the dialog has no such control); while the dialog is null every
// operation does nothing. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/dlg_combo.h"
#include "velmar/records/patch_spec.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// The kind names: consecutive strings from this id, one per kind.
constexpr int kPatchKindFirstString = IDS_PATCH_KIND_FIRST;
// The General MIDI names list (129 entries: the 128 programs and "other").
constexpr int kGeneralMidiPatchList = 1108;
// The General MIDI name of program p is this string + p.
constexpr int kGeneralMidiFirstNameString = IDS_GM_PATCH_NAME_FIRST;
// The patch list's item text from the 1-based number and the name.
constexpr int kGeneralMidiItemFormatString = IDS_PATCH_ITEM_FORMAT;
// The patch list's item for a patch that is not a plain General MIDI program.
constexpr int kPatchListOtherItem = 129;

// The ten controls in the order dialogs list them.
constexpr int32_t kMidiPatchGroupItems = 10;

// The text of program p (0-127) in the patch lists and menus: its number
// from 1 and its General MIDI name.
void FormatGeneralMidiItem(int program, char* text, int size);
// Fills a combo box with the General MIDI names, each numbered from 1,
// behind which stands the entry for any other patch.
void FillGeneralMidiPatchCombo(HWND combo);

class UMidiPatchGroup {
public:
    UMidiPatchGroup() = default;
    virtual ~UMidiPatchGroup() = default;

    // Stores the ids, fills the kind list, fills and labels the patch list
    // and hides the item to hide (then forgets it).
    virtual void Init(HWND dialog, HWND owner, int32_t kindListId, int32_t kindLabelId, int32_t msbFieldId,
                      int32_t msbLabelId, int32_t lsbFieldId, int32_t lsbLabelId, int32_t programFieldId,
                      int32_t programLabelId, int32_t patchListId, int32_t patchLabelId, int32_t hideId = 0);
    virtual void OnHook(int32_t /*value*/) {}
    // A command notification of one of the dialog's controls; true when it
    // was the group's.
    virtual bool HandleControl(int32_t item, int32_t code);

    // Binds by an array in the order kind list, kind label, MSB field, MSB
    // label, LSB field, LSB label, program field, program label, patch list,
    // patch label; the reference value is the caller's to keep.
    void Setup(HWND dialog, const int32_t (&itemIds)[kMidiPatchGroupItems], int16_t referenceValue);
    // The dialog's command form: (item, notification code, item, 0).
    bool HandleCommand(int32_t item, int32_t code, int32_t sourceItem, int32_t extra);

    // Shows the patch in the controls and selects the matching name.
    void SetPatch(const PatchSpec& patch);
    // Reads the controls, normalised to the kind (dropped bank bytes are 0).
    void GetPatch(PatchSpec& out) const;
    PatchSpec GetPatch() const;
    // Enables the fields of the selected kind, names the LSB field and
    // enables the rest of the group.
    void Refill();
    void DisableAll();
    void ShowAll();
    void HideAll();

    // The patch list item that stands for a patch (1-based).
    static int PatchListItemFor(const PatchSpec& patch);

    HWND dialog = nullptr;
    int32_t kindList = 0;
    int32_t kindLabel = 0;
    int32_t msbField = 0;
    int32_t msbLabel = 0;
    int32_t lsbField = 0;
    int32_t lsbLabel = 0;
    int32_t programField = 0;
    int32_t programLabel = 0;
    int32_t itemToHide = 0;
    int32_t patchList = 0;
    int32_t patchLabel = 0;
    DlgCombo patchListCombo;
    int16_t referenceValue = -1;

private:
    void SelectMatchingPatchListItem(const PatchSpec& patch);
    void SetAll(bool show, bool enable, bool touchShow);
};
