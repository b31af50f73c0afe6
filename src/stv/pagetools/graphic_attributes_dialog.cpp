/*
 * Edits how a placed graphic is attached, to pages or to a measure, along with its size and file.
 * EditGraphicAttributes copies the graphic's record and key into a GraphicAttributesRecord, which
 * the dialog procedure receives as user data. InitGraphicAttributes turns that copy into controls,
 * UpdateGraphicAttrItems keeps the controls consistent as they change, and AcceptGraphicAttributes
 * turns them back into a record and key on OK. The result is then attached to the graphic and, if
 * asked for, redrawn. File and embedding choices go to the graphic itself while the dialog is
 * still open.
 */
#include "stv/pagetools/graphic_attributes_dialog.h"

#include <cmath>
#include <cstring>

#include "stv/ui/dlg_value_combo.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/util/platform_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kKeptOpenStringId = IDS_KEPT_OPEN;

// The dialog's working state. The values and key are copies that change only when OK passes its
// checks, while graphic and frame point at objects owned elsewhere. The combos can be read only
// after InitGraphicAttributes has attached them. A null frame means that nothing is hidden before
// the change.
struct GraphicAttributesRecord {
    GraphicRecord values;
    GraphicID key;
    DlgValueCombo horz, vert, reference, rightHorz, staff;
    XGraphic* graphic = nullptr;
    GraphicFrame* frame = nullptr;
    bool changedFile = false;
};

// All pages and a page range share one stored kind and differ only in their bounds: first 1 with
// last 0 is all pages, while first 3 with last 0 is a range without an end. An unknown kind is
// shown as one page.
int RangeItemFor(uint16_t kind, int16_t first, int16_t last)
{
    switch (kind) {
    case kGraphicRangeOnePage:
        return kGraphicRangeItemOnePage;
    case kGraphicRangeEveryPage:
        return first == 1 && last == 0 ? kGraphicRangeItemAllPages : kGraphicRangeItemPageRange;
    case kGraphicRangeSideSet:
        return kGraphicRangeItemRightPages;
    case kGraphicRangeSideClear:
        return kGraphicRangeItemLeftPages;
    default:
        return kGraphicRangeItemOnePage;
    }
}

// Embedding takes precedence over a file path. With neither, the path item is emptied, so no
// earlier path stays on show.
void ShowGraphicFileInfo(HWND dialog, GraphicAttributesRecord& data)
{
    char text[261] = "";
    if (data.graphic->IsEmbedded()) {
        LoadResString(kKeptOpenStringId, text, int(sizeof text));
    } else if (data.graphic->GetFile()) {
        data.graphic->GetFilePath(text, int(sizeof text), false, false);
    }
    SetDlgItemTextA(dialog, kGraphicAttrFilePath, text);
    char kind[256] = "";
    data.graphic->GetKindText(kind, int(sizeof kind));
    SetDlgItemTextA(dialog, kGraphicAttrKind, kind);
}

// Derives everything from the controls rather than from the record, so it has to run after the
// controls are filled and again after a choice that affects others. Besides enabling items it
// corrects page and measure numbers that are out of order.
void UpdateGraphicAttrItems(HWND dialog, GraphicAttributesRecord& data)
{
    const bool page = IsDlgItemChecked(dialog, kGraphicAttrPages);
    const int rangeItem = GetComboSel(dialog, kGraphicAttrRange);
    const bool range = page && rangeItem >= kGraphicRangeItemPageRange;
    const bool all = page && rangeItem == kGraphicRangeItemAllPages;
    for (const int item : {kGraphicAttrHorzAlign, kGraphicAttrVertAlign, kGraphicAttrReference, kGraphicAttrRange,
                           kGraphicAttrRightPages, kGraphicAttrNoPageScaling})
        EnableDlgItemIf(dialog, item, page);
    EnableDlgItemIf(dialog, kGraphicAttrMeasureNumber, !page);
    EnableDlgItemIf(dialog, kGraphicAttrStaff, !page);
    EnableDlgItemIf(dialog, kGraphicAttrFirstPage, !all);
    EnableDlgItemIf(dialog, kGraphicAttrLastPage, range);
    const bool right = page && IsDlgItemChecked(dialog, kGraphicAttrRightPages);
    for (const int item : {kGraphicAttrRightHorzAlign, kGraphicAttrRightHorzOffset, kGraphicAttrRightVertOffset})
        EnableDlgItemIf(dialog, item, right);
    const bool missing = data.graphic->IsFileMissing();
    const bool notKept = IsDlgItemChecked(dialog, kGraphicAttrNotKeptOpen);
    EnableDlgItemIf(dialog, kGraphicAttrNotKeptOpen, missing);
    EnableDlgItemIf(dialog, kGraphicAttrMissing, notKept && missing);
    for (const int item : {kGraphicAttrChooseFile, kGraphicAttrFilePath, kGraphicAttrFileLabel})
        EnableDlgItemIf(dialog, item, notKept);
    if (page) {
        const int16_t first = GetDlgItemShort(dialog, kGraphicAttrFirstPage);
        // The typed number is tested after conversion, because a positive number on screen may
        // still convert to zero or less.
        if (AdjustPageNumberForBlankPages(first, 0, true) <= 0)
            SetDlgItemShort(dialog, kGraphicAttrFirstPage, 1);
        if (range) {
            // Read again, since the first page may just have been set to 1. A last page of 0 means
            // no end and is left alone; with first 5 and last 3, the last becomes 5.
            const int16_t shownFirst = GetDlgItemShort(dialog, kGraphicAttrFirstPage);
            const int16_t last = GetDlgItemShort(dialog, kGraphicAttrLastPage);
            if (last != 0 && last < shownFirst)
                SetDlgItemShort(dialog, kGraphicAttrLastPage, shownFirst);
        }
    } else if (GetDlgItemShort(dialog, kGraphicAttrMeasureNumber) <= 0) {
        SetDlgItemShort(dialog, kGraphicAttrMeasureNumber, 1);
    }
}

void InitGraphicAttributes(HWND dialog, GraphicAttributesRecord& data)
{
    const GraphicRecord& v = data.values;
    ShowGraphicFileInfo(dialog, data);
    FillComboFromResource(dialog, kGraphicAttrRange, 1072);
    data.horz.Attach(dialog, kGraphicAttrHorzAlign, 1085);
    data.rightHorz.Attach(dialog, kGraphicAttrRightHorzAlign, 1085);
    data.vert.Attach(dialog, kGraphicAttrVertAlign, 1086);
    data.reference.Attach(dialog, kGraphicAttrReference, 1087);
    // Both horizontal combos carry the same values, because the placement for right pages uses the
    // same low three bits as the main one.
    for (DlgValueCombo* combo : {&data.horz, &data.rightHorz}) {
        combo->SetItemValue(1, kGraphicOriginLeft);
        combo->SetItemValue(2, kGraphicCentred);
        combo->SetItemValue(3, kGraphicRightAtOrigin);
    }
    data.vert.SetItemValue(1, kGraphicOriginTop);
    data.vert.SetItemValue(2, kGraphicOriginMiddle);
    data.vert.SetItemValue(3, 0x10);
    data.reference.SetItemValue(1, kGraphicNewPlacement);
    data.reference.SetItemValue(2, kGraphicWholePage);
    // The staff list follows the view: the active list in a nonzero view mode, otherwise the page
    // view's own.
    data.staff.AttachStaffList(dialog, kGraphicAttrStaff,
                               uint16_t(GetCurrentViewMode() != 0 ? GetActiveIUListID() : GetPageViewIUListID()),
                               false);
    CheckDlgButton(dialog, kGraphicAttrNoPageScaling, (v.placement & kGraphicNoPageScaling) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kGraphicAttrNotKeptOpen, data.graphic->IsEmbedded() ? BST_UNCHECKED : BST_CHECKED);
    if (data.key.recordType == kPageGraphicType) {
        // The placement word packs three choices: horizontal in bits 0-2, vertical in bits 3-5 and
        // reference in bits 6-7. For example, 0x51 splits into 0x01, 0x10 and 0x40, and each combo
        // selects its own part.
        data.horz.SelectValue(v.placement & 0x7);
        data.vert.SelectValue(v.placement & 0x38);
        data.reference.SelectValue(v.placement & 0xC0);
        CheckDlgButton(dialog, kGraphicAttrPages, BST_CHECKED);
        CheckDlgButton(dialog, kGraphicAttrMeasure, BST_UNCHECKED);
        // A stored first page of 0 is treated as 1, both in the field and when the range item is
        // chosen. Page numbers are converted for display here and converted back in
        // AcceptGraphicAttributes.
        const int16_t first = v.firstPage != 0 ? v.firstPage : int16_t(1);
        SetDlgItemShort(dialog, kGraphicAttrFirstPage, AdjustPageNumberForBlankPages(first, 1, false));
        const uint16_t kind = uint16_t(v.flags & kGraphicRangeMask);
        if (kind == kGraphicRangeOnePage)
            SetDlgItemTextA(dialog, kGraphicAttrLastPage, "");
        else
            SetDlgItemShort(dialog, kGraphicAttrLastPage,
                            v.lastPage != 0 ? AdjustPageNumberForBlankPages(v.lastPage, 1, false) : int16_t(0));
        SetComboSel(dialog, kGraphicAttrRange, RangeItemFor(kind, first, v.lastPage));
        // The measure side gets usable starting values too, so that switching to it does not begin
        // with empty fields.
        data.staff.SelectStaff(1);
        SetDlgItemShort(dialog, kGraphicAttrMeasureNumber, 1);
        // The right pages count as separate only if their placement is set and something differs
        // from the main one. Identical values therefore show the box unchecked, and the right-page
        // items then repeat the main placement.
        const bool separate = v.alternatePlacement != 0 &&
                              (v.alternatePlacement != v.placement || v.alternateX != v.x || v.alternateY != v.y);
        CheckDlgButton(dialog, kGraphicAttrRightPages, separate ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemMeasurementShort(dialog, kGraphicAttrRightHorzOffset, separate ? v.alternateX : v.x, 0);
        SetDlgItemMeasurementShort(dialog, kGraphicAttrRightVertOffset, separate ? v.alternateY : v.y, 0);
        data.rightHorz.SelectValue((separate ? v.alternatePlacement : v.placement) & 0x7);
    } else {
        CheckDlgButton(dialog, kGraphicAttrPages, BST_UNCHECKED);
        CheckDlgButton(dialog, kGraphicAttrMeasure, BST_CHECKED);
        // For a measure graphic key1 is the staff and key2 the measure, the same order in which
        // AcceptGraphicAttributes builds the key.
        data.staff.SelectStaff(data.key.key1);
        SetDlgItemShort(dialog, kGraphicAttrMeasureNumber, data.key.key2);
        SetComboSel(dialog, kGraphicAttrRange, kGraphicRangeItemOnePage);
        data.horz.SelectValue(kGraphicOriginLeft);
        data.vert.SelectValue(kGraphicOriginTop);
        data.reference.SelectValue(kGraphicNewPlacement);
        data.rightHorz.SelectValue(kGraphicOriginLeft);
        SetDlgItemShort(dialog, kGraphicAttrFirstPage, 1);
        SetDlgItemMeasurementShort(dialog, kGraphicAttrRightHorzOffset, v.x, 0);
        SetDlgItemMeasurementShort(dialog, kGraphicAttrRightVertOffset, v.y, 0);
    }
    SetDlgItemMeasurementShort(dialog, kGraphicAttrHorzOffset, v.x, 0);
    SetDlgItemMeasurementShort(dialog, kGraphicAttrVertOffset, v.y, 0);
    SetDlgItemMeasurementShort(dialog, kGraphicAttrWidth, v.width, 0);
    SetDlgItemMeasurementShort(dialog, kGraphicAttrHeight, v.height, 0);
    SetDlgItemShort(dialog, kGraphicAttrWidthPercent, GraphicSizePercent(v.width, v.naturalWidth));
    SetDlgItemShort(dialog, kGraphicAttrHeightPercent, GraphicSizePercent(v.height, v.naturalHeight));
    // Has to come last, as it reads the check boxes, the range and the numbers set above.
    UpdateGraphicAttrItems(dialog, data);
}

// True when the dialog may close.
bool AcceptGraphicAttributes(HWND dialog, GraphicAttributesRecord& data)
{
    // Everything is gathered in local copies, so a failed check leaves the working record and key
    // as they were and the user can correct the field.
    GraphicRecord v = data.values;
    v.x = GetDlgItemMeasurementShort(dialog, kGraphicAttrHorzOffset, 0);
    v.y = GetDlgItemMeasurementShort(dialog, kGraphicAttrVertOffset, 0);
    v.flags = uint16_t((v.flags & ~kGraphicRangeMask) | kGraphicRangeOnePage);
    // A measure graphic keeps both words at 0; only the page branch fills them in.
    v.placement = 0;
    v.alternatePlacement = 0;
    // The size is computed from the natural size and the percent, so it does not build on an
    // earlier scaled size.
    v.width = GraphicSizeFromPercent(v.naturalWidth, GetDlgItemShort(dialog, kGraphicAttrWidthPercent));
    v.height = GraphicSizeFromPercent(v.naturalHeight, GetDlgItemShort(dialog, kGraphicAttrHeightPercent));
    GraphicID key = data.key;
    if (IsDlgItemChecked(dialog, kGraphicAttrPages)) {
        v.firstPage = AdjustPageNumberForBlankPages(GetDlgItemShort(dialog, kGraphicAttrFirstPage), 0, true);
        const int16_t last = GetDlgItemShort(dialog, kGraphicAttrLastPage);
        v.lastPage = last != 0 ? AdjustPageNumberForBlankPages(last, 0, false) : int16_t(0);
        // Only a one-page graphic carries its page in the key; for the other ranges the key page
        // stays 0 and the record alone tells the pages.
        int16_t keyPage = 0;
        auto setKind = [&](uint16_t kind) { v.flags = uint16_t((v.flags & ~kGraphicRangeMask) | kind); };
        switch (GetComboSel(dialog, kGraphicAttrRange)) {
        case kGraphicRangeItemAllPages:
            setKind(kGraphicRangeEveryPage);
            // These exact bounds are what RangeItemFor recognises as all pages when the dialog is
            // opened again.
            v.firstPage = 1;
            v.lastPage = 0;
            break;
        case kGraphicRangeItemPageRange:
            setKind(kGraphicRangeEveryPage);
            break;
        case kGraphicRangeItemLeftPages:
            setKind(kGraphicRangeSideClear);
            break;
        case kGraphicRangeItemRightPages:
            setKind(kGraphicRangeSideSet);
            break;
        default:
            setKind(kGraphicRangeOnePage);
            // A single page is its own end, whatever the last-page field holds.
            v.lastPage = v.firstPage;
            keyPage = v.firstPage;
            break;
        }
        v.placement = uint16_t(data.horz.GetSelValue() | data.vert.GetSelValue() | data.reference.GetSelValue());
        if (IsDlgItemChecked(dialog, kGraphicAttrNoPageScaling))
            v.placement = uint16_t(v.placement | kGraphicNoPageScaling);
        if (IsDlgItemChecked(dialog, kGraphicAttrRightPages)) {
            // Only the horizontal bits differ from the main placement; vertical, reference and
            // scaling bits are carried over. With a main placement of 0x51 and a right-page value
            // of 2, the result is 0x52.
            v.alternatePlacement = uint16_t((v.placement & ~0x7u) | uint16_t(data.rightHorz.GetSelValue()));
            v.alternateX = GetDlgItemMeasurementShort(dialog, kGraphicAttrRightHorzOffset, 0);
            v.alternateY = GetDlgItemMeasurementShort(dialog, kGraphicAttrRightVertOffset, 0);
        }
        // The limit is the largest page count among the parts, not that of the part being viewed.
        // It applies to the first page only; the last page just must not precede it, with 0
        // standing for no end.
        const int16_t pages = GetMaxPageCountOfParts();
        if (!RequireDlgItemValid(dialog, kGraphicAttrFirstPage, v.firstPage >= 1 && v.firstPage <= pages))
            return false;
        if (!RequireDlgItemValid(dialog, kGraphicAttrLastPage, v.lastPage == 0 || v.lastPage >= v.firstPage))
            return false;
        if (!RequireDlgItemValid(dialog, kGraphicAttrWidthPercent, v.width > 0))
            return false;
        if (!RequireDlgItemValid(dialog, kGraphicAttrHeightPercent, v.height > 0))
            return false;
        key = GraphicID(data.key.document, kPageGraphicType, keyPage, -2, -1);
    } else {
        const int16_t measure = GetDlgItemShort(dialog, kGraphicAttrMeasureNumber);
        if (!RequireDlgItemValid(dialog, kGraphicAttrMeasureNumber, measure >= 1 && measure <= GetMeasureCount()))
            return false;
        // The page bounds are cleared, because a measure graphic is located by the staff and
        // measure in its key.
        v.firstPage = 0;
        v.lastPage = 0;
        key = GraphicID(data.key.document, kMeasureGraphicType, int16_t(data.staff.GetSelStaff()), measure, -1);
    }
    // Record and key are replaced together, after the last check, so they always describe the same
    // kind of attachment.
    data.values = v;
    data.key = key;
    return true;
}

// A combo's choice that the stored word does not hold resets its offset.
void ResetOffsetUnlessStored(HWND dialog, const DlgValueCombo& combo, uint16_t stored, int offsetItem)
{
    const int32_t chosen = combo.GetSelValue();
    // A stored value of 1 and a choice of 2 share no bit, so the offset goes to 0, while choosing
    // 1 again keeps it. A choice of 0 has no bit to test and is treated as not stored.
    if ((stored & uint16_t(chosen)) == 0 || chosen == 0)
        SetDlgItemMeasurementShort(dialog, offsetItem, 0, 0);
}

// The size item is written only when the computed size differs from the one shown, so an unchanged
// percent leaves it alone.
void FollowPercent(HWND dialog, int percentItem, int sizeItem, int16_t natural)
{
    const int16_t size = GraphicSizeFromPercent(natural, GetDlgItemShort(dialog, percentItem));
    if (GetDlgItemMeasurementShort(dialog, sizeItem, 0) != size)
        SetDlgItemMeasurementShort(dialog, sizeItem, size, 0);
}

INT_PTR GraphicAttributesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<GraphicAttributesRecord*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        InitGraphicAttributes(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    switch (item) {
    case IDOK:
        // When a check fails the dialog stays open, and the message still counts as handled.
        if (AcceptGraphicAttributes(dialog, *data))
            EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kGraphicAttrPages:
    case kGraphicAttrMeasure:
        // An offset from one kind of attachment is not carried over to the other, so both start
        // again at 0. The two buttons are then set as a pair, which keeps exactly one of them
        // checked.
        SetDlgItemMeasurementShort(dialog, kGraphicAttrHorzOffset, 0, 0);
        SetDlgItemMeasurementShort(dialog, kGraphicAttrVertOffset, 0, 0);
        CheckDlgButton(dialog, kGraphicAttrPages, item == kGraphicAttrPages ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kGraphicAttrMeasure, item == kGraphicAttrMeasure ? BST_CHECKED : BST_UNCHECKED);
        UpdateGraphicAttrItems(dialog, *data);
        return TRUE;
    case kGraphicAttrRange:
        if (notification == CBN_SELCHANGE)
            UpdateGraphicAttrItems(dialog, *data);
        return TRUE;
    case kGraphicAttrHorzAlign:
        // The comparison is with the placement the dialog was opened with, not with the previous
        // choice, so returning to the original alignment does not bring back an offset already
        // reset.
        ResetOffsetUnlessStored(dialog, data->horz, data->values.placement, kGraphicAttrHorzOffset);
        return TRUE;
    case kGraphicAttrVertAlign:
        ResetOffsetUnlessStored(dialog, data->vert, data->values.placement, kGraphicAttrVertOffset);
        return TRUE;
    case kGraphicAttrRightHorzAlign:
        ResetOffsetUnlessStored(dialog, data->rightHorz, data->values.alternatePlacement, kGraphicAttrRightHorzOffset);
        return TRUE;
    case kGraphicAttrWidthPercent:
        FollowPercent(dialog, kGraphicAttrWidthPercent, kGraphicAttrWidth, data->values.naturalWidth);
        return TRUE;
    case kGraphicAttrHeightPercent:
        FollowPercent(dialog, kGraphicAttrHeightPercent, kGraphicAttrHeight, data->values.naturalHeight);
        return TRUE;
    case kGraphicAttrNoPageScaling:
    case kGraphicAttrRightPages:
        UpdateGraphicAttrItems(dialog, *data);
        return TRUE;
    case kGraphicAttrChooseFile:
        if (data->graphic->LocateFile(dialog, false)) {
            // Only noted here; the caller learns of it through changedFile, and only after OK.
            data->changedFile = true;
            ShowGraphicFileInfo(dialog, *data);
        }
        return TRUE;
    case kGraphicAttrNotKeptOpen: {
        // The box has already changed when this arrives, so its state is the one the user wants.
        // The box says "not kept", hence the negation for SetEmbedded.
        const bool notKept = IsDlgItemChecked(dialog, kGraphicAttrNotKeptOpen);
        if (data->graphic->SetEmbedded(dialog, !notKept, false)) {
            ShowGraphicFileInfo(dialog, *data);
            UpdateGraphicAttrItems(dialog, *data);
        } else {
            // The change did not take place, so the box goes back to its earlier state.
            CheckDlgButton(dialog, kGraphicAttrNotKeptOpen, notKept ? BST_UNCHECKED : BST_CHECKED);
        }
        return TRUE;
    }
    case kGraphicAttrStaff:
    case kGraphicAttrReference:
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// The division drops the fraction: a size of 100 with a natural size of 300 gives 33. A natural
// size of 0 gives 100, which also avoids dividing by zero.
int16_t GraphicSizePercent(int16_t size, int16_t natural)
{
    if (natural == 0)
        return 100;
    return int16_t(int32_t(size) * 100 / int32_t(natural));
}

// Rounds to the nearest whole unit, with halves away from zero: 25 at 50 percent is 12.5 and gives
// 13, and -25 gives -13. Because GraphicSizePercent drops fractions, the two are not exact
// inverses: 100 of 300 becomes 33 percent, which gives 99.
int16_t GraphicSizeFromPercent(int16_t natural, int16_t percent)
{
    const double value = double(natural) * double(percent) / 100.0;
    return int16_t(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5));
}

// Returns true only when the dialog was confirmed and the result attached. The changedFile pointer
// may be null; otherwise it is cleared first, so it is false on every early return.
bool EditGraphicAttributes(XGraphic& graphic, bool* changedFile, HWND parent, bool redraw)
{
    if (changedFile)
        *changedFile = false;
    // The working key is copied from the id, so a graphic without one cannot be edited.
    if (!graphic.id)
        return false;
    GraphicAttributesRecord data;
    data.values = graphic.record;
    data.key = *graphic.id;
    data.graphic = &graphic;
    data.frame = redraw ? graphic.frame.get() : nullptr;
    if (!RunDialogBoxBool(kGraphicAttributesDialogId, GraphicAttributesProc, parent, &data, nullptr))
        return false;
    // Hidden before Attach, while the graphic still has its old record and key.
    if (data.frame)
        data.frame->Hide(true);
    if (changedFile)
        *changedFile = data.changedFile;
    const GraphicID oldKey = *graphic.id;
    // A new key is passed only if the attachment really moved, for instance from a page to a
    // measure; otherwise the graphic keeps its key and only the record is replaced.
    if (data.key.SameKey(oldKey))
        graphic.Attach(data.values, nullptr, false, nullptr, true, 0, 0, 0);
    else
        graphic.Attach(data.values, &data.key, false, nullptr, true, 0, 0, 0);
    // Visibility is tested after attaching, because the new pages or measure may lie outside what
    // is shown. An existing frame is refreshed; without one the graphic is drawn directly.
    if (redraw && IsGraphicShown(graphic)) {
        if (graphic.frame)
            graphic.frame->Refresh(true, true);
        else
            graphic.Draw(graphic.owner, 0, 0, 0, 0);
    }
    return true;
}
