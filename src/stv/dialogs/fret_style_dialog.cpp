/*
 * Edits fret styles beside a live preview, with m_style as the working copy and m_currentId as its
 * record, 0 while it has none. Changes go from OnCommand into m_style and on to Redraw, and the
 * preview paints from that copy, so they show before they are stored. Two flags keep this in
 * order: m_loading stops fields filled by the program from being read back, and m_initialised
 * holds back redraws until the controls are complete. Painting changes the global graphics state,
 * which is therefore saved on opening and restored on both OK and Cancel.
 */
#include "stv/dialogs/fret_style_dialog.h"

#include <cstring>

#include "stv/dialogs/shape_select_dialog.h"
#include "velmar/options/chord_options.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/util/format_measurement.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "win32/winuser.h"

int FillFretStyleCombo(DlgValueCombo& combo, uint16_t styleId)
{
    combo.Clear();
    // FindFretStyle advances id to the next stored style, starting from 0, and ends the loop when
    // there is none left.
    uint16_t id = 0;
    while (FindFretStyle(id)) {
        const FretStyle style(id);
        char name[kFretStyleNameSize];
        std::memcpy(name, style.rec.name, sizeof name);
        name[sizeof name - 1] = '\0';
        combo.AddItemWithValue(name, id);
    }
    combo.SortItems(1, DlgValueCombo::kSortByText);
    return combo.SelectValue(styleId);
}

namespace {

// The distance fields and the style's distance each shows.
struct FretStyleDistanceField {
    int item;
    FretStyleDistance FretStyleRec::*field;
};

// FillDistances, ReadDistance and the first test in OnCommand all go through this table, so a
// further distance field needs just one entry here to be shown, read and dispatched.
constexpr FretStyleDistanceField kFretStyleDistanceFields[] = {
    {kFretStyleStringGapField, &FretStyleRec::stringGap},
    {kFretStyleFretGapField, &FretStyleRec::fretGap},
    {kFretStyleStringWidthField, &FretStyleRec::stringWidth},
    {kFretStyleFretWidthField, &FretStyleRec::fretWidth},
    {kFretStyleNutWidthField, &FretStyleRec::nutWidth},
    {kFretStyleVertTextField, &FretStyleRec::vertTextOff},
    {kFretStyleHorzTextField, &FretStyleRec::horzTextOff},
    {kFretStyleHorzHandleField, &FretStyleRec::horzHandleOff},
    {kFretStyleVertHandleField, &FretStyleRec::vertHandleOff},
    {kFretStyleWhiteoutField, &FretStyleRec::whiteout},
    {kFretStyleFingNumHorzField, &FretStyleRec::horzFingNumOff},
    {kFretStyleFingNumVertField, &FretStyleRec::vertFingNumOff},
};

// Returns null for an item that is not a distance field; OnCommand uses that as its test for the
// whole group.
const FretStyleDistanceField* FretStyleDistanceOf(int item)
{
    for (const FretStyleDistanceField& entry : kFretStyleDistanceFields)
        if (entry.item == item)
            return &entry;
    return nullptr;
}

// The item shape buttons: the shape each chooses and the dialog's title.
struct FretItemShapeButton {
    int item;
    uint16_t FretStyleRec::*shape;
    int32_t titleId;
};

constexpr FretItemShapeButton kFretItemShapeButtons[] = {
    {kFretItemsFingShape, &FretStyleRec::fingStrShapeID, 64811},
    {kFretItemsOpenShape, &FretStyleRec::openStrShapeID, 64814},
    {kFretItemsMuteShape, &FretStyleRec::muteStrShapeID, 64813},
    {kFretItemsBarreShape, &FretStyleRec::barreShapeID, 64810},
    {kFretItemsCustomShape, &FretStyleRec::customShapeID, 64812},
};

SCFretStyleDlg* FretStyleDialogOf(HWND window)
{
    // The pointer is the one handed to CreateDispControl as this. PreviewProc has to allow for
    // null and then leaves the message to Windows.
    return static_cast<SCFretStyleDlg*>(GetWindowUserWord(window));
}

void FretStylePreviewDragStep(int32_t dx, int32_t dy, void* context)
{
    static_cast<SCFretStyleDlg*>(context)->MovePreviewOrigin(dx, dy);
}

}  // namespace

// ---- SCFretItemsDialog --------------------------------------------------------

SCFretItemsDialog::SCFretItemsDialog(CWnd* parent, const FretStyle& style)
    : SCStavioDialog(kFretItemsDialogTemplate, parent), m_style(style)
{
}

void SCFretItemsDialog::ShowFonts()
{
    HWND dialog = GetSafeHwnd();
    const FONTSPEC fing = m_style.GetFingNumFont();
    const FONTSPEC fret = m_style.GetFretNumFont();
    SetDlgItemFontValues(dialog, kFretItemsFingFontText, fing.fontId, fing.size, fing.effects);
    SetDlgItemFontValues(dialog, kFretItemsFretFontText, fret.fontId, fret.size, fret.effects);
}

BOOL SCFretItemsDialog::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    ShowFonts();
    ::CheckDlgButton(dialog, kFretItemsWhiteCheck, m_style.rec.fingNumWhite ? BST_CHECKED : BST_UNCHECKED);
    for (int item : {kFretItemsHiddenA, kFretItemsHiddenB, kFretItemsHiddenE, kFretItemsHiddenD, kFretItemsHiddenC})
        if (HWND window = ::GetDlgItem(dialog, item))
            ::ShowWindow(window, SW_HIDE);
    return TRUE;
}

void SCFretItemsDialog::OnOK()
{
    // The tick is read only on OK, while shapes and fonts go into m_style as they are chosen.
    // m_style is this dialog's own copy, so Cancel drops all of it.
    m_style.rec.fingNumWhite = IsItemChecked(kFretItemsWhiteCheck) ? 1 : 0;
    SCStavioDialog::OnOK();
}

BOOL SCFretItemsDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    HWND dialog = GetSafeHwnd();
    for (const FretItemShapeButton& button : kFretItemShapeButtons) {
        if (button.item != id)
            continue;
        // The first element carries the shape id in and out. If the call leaves it as it was, the
        // assignment below puts the old shape back.
        uint16_t pair[2] = {m_style.rec.*button.shape, kFretItemShapeKind};
        DoShapeSelectDialog(dialog, button.titleId, kFretItemShapeMode, pair);
        m_style.rec.*button.shape = pair[0];
        return TRUE;
    }
    if (id == kFretItemsFingFontButton) {
        // The font dialog works on a local copy, which reaches the style only when the call
        // reports success. ShowFonts then refreshes both font texts.
        FONTSPEC font = m_style.GetFingNumFont();
        if (RunFontDialogFontSpec(dialog, &font, 0, 0)) {
            m_style.SetFingNumFont(font);
            ShowFonts();
        }
        return TRUE;
    }
    if (id == kFretItemsFretFontButton) {
        FONTSPEC font = m_style.GetFretNumFont();
        if (RunFontDialogFontSpec(dialog, &font, 0, 0)) {
            m_style.SetFretNumFont(font);
            ShowFonts();
        }
        return TRUE;
    }
    return SCStavioDialog::OnCommand(wParam, lParam);
}

// ---- SCFretStyleDlg -------------------------------------------------------------

SCFretStyleDlg::SCFretStyleDlg(CWnd* parent) : SCStavioDialog(kFretStyleDialogTemplate, parent) {}

int32_t SCFretStyleDlg::ZoomPercent()
{
    const int32_t zoom = GetComboNumber(GetSafeHwnd(), kFretStyleZoomCombo);
    // A combo without a positive number counts as 100 percent, so the preview is not drawn at a
    // scale of zero.
    return zoom > 0 ? zoom : 100;
}

BOOL SCFretStyleDlg::OnInitDialog()
{
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    // The caller's id is used only if it was set, is non-zero and still exists; otherwise the
    // default style is opened.
    if (!(m_openOnCallersId && m_currentId != 0 && FretStyleExists(m_currentId)))
        m_currentId = GetDefaultFretStyleID();
    // Scale, displacement and y base are global and get overwritten by the preview. They are read
    // before anything here changes them, for KeepZoomAndRestoreView to put back.
    m_savedScale = GlobalGState.GetScale();
    m_savedDisplacementX = GlobalGState.GetHardDisplacementX();
    m_savedDisplacementY = GlobalGState.GetHardDisplacementY();
    m_savedYBase = GlobalGState.GetDeviceYBase();

    m_unit = int16_t(GetMeasurementUnit());
    FillComboFromResource(dialog, kFretStyleUnitCombo, kFretStyleUnitList);
    SetComboSel(dialog, kFretStyleUnitCombo, m_unit);
    m_names.Attach(dialog, kFretStyleNameCombo);
    FillNameCombo();
    FillComboFromResource(dialog, kFretStyleZoomCombo, kFretStyleZoomList);
    SelectOrInsertComboNumber(dialog, kFretStyleZoomCombo, GetFretStylePreviewZoom());
    // The preview window must exist before LoadControls, which centres the origin in its client
    // area. The unit and zoom combos are set up earlier for the same reason: the distances and the
    // origin depend on them.
    m_preview = CreateDispControl(dialog, kFretStylePreview, PreviewProc, this);
    LoadControls();
    // Redraw does nothing until this is set, so filling the controls causes no painting and the
    // call below requests the first picture.
    m_initialised = 1;
    Redraw();
    return TRUE;
}

void SCFretStyleDlg::KeepZoomAndRestoreView()
{
    // Runs before the base class closes the dialog, because ZoomPercent reads the zoom combo. The
    // zoom is remembered on Cancel as well.
    SetFretStylePreviewZoom(int16_t(ZoomPercent()));
    GlobalGState.SetScale(m_savedScale, true, false);
    GlobalGState.SetHardDisplacement(m_savedDisplacementX, m_savedDisplacementY);
    GlobalGState.SetDeviceYBase(m_savedYBase);
}

void SCFretStyleDlg::OnOK()
{
    KeepZoomAndRestoreView();
    StoreCurrent();
    SCStavioDialog::OnOK();
}

void SCFretStyleDlg::OnCancel()
{
    KeepZoomAndRestoreView();
    SCStavioDialog::OnCancel();
}

void SCFretStyleDlg::StoreCurrent()
{
    // A style without a record gets its id here and keeps it, so later calls save to the same
    // record.
    if (m_currentId == 0)
        m_currentId = NewFretStyleID();
    StartUndoEdit(kFretStyleUndoId, 0, 0, nullptr, 0, nullptr);
    m_style.SaveAs(m_currentId, true);
    EndUndoEdit(0, 0);
}

void SCFretStyleDlg::FillNameCombo()
{
    // A result of 0 from the selection is not taken as proof of an empty list, so the count is
    // checked too. The substitute entry has the value 0, like a style that is not stored.
    if (FillFretStyleCombo(m_names, m_currentId) == 0 && m_names.GetCount() == 0) {
        const int position = m_names.AddStringItemWithValue(kDefaultFretStyleNameId, 0);
        m_names.SetSel(position);
    }
}

void SCFretStyleDlg::LoadControls()
{
    HWND dialog = GetSafeHwnd();
    m_style.Load(m_currentId);
    // Setting an edit field's text sends EN_CHANGE just as typing does. Without the flag,
    // OnCommand would write each value back into the style while it is being loaded.
    m_loading = 1;
    const uint8_t wasInitialised = m_initialised;
    m_initialised = 0;
    char text[kFretStyleNumTextSize] = "";
    m_style.GetFretNumText(text, sizeof text);
    SetDlgItemTextA(dialog, kFretStyleNumTextField, text);
    SetDlgItemUShort(dialog, kFretStyleDefFretsField, m_style.rec.defNumFrets);
    ::CheckDlgButton(dialog, kFretStyleLastFretCheck, m_style.rec.showLastFret ? BST_CHECKED : BST_UNCHECKED);
    FillDistances();
    m_loading = 0;
    // Restored before ResetPreviewOrigin, so that a running dialog is redrawn once with all values
    // in place, while the first load still draws nothing.
    m_initialised = wasInitialised;
    ResetPreviewOrigin();
}

void SCFretStyleDlg::FillDistances()
{
    HWND dialog = GetSafeHwnd();
    // LoadControls calls this with the flag already set, a change of unit with it clear. Restoring
    // the former value instead of writing 0 suits both.
    const uint8_t wasLoading = m_loading;
    m_loading = 1;
    for (const FretStyleDistanceField& entry : kFretStyleDistanceFields)
        SetDlgItemMeasurementFixed(dialog, entry.item, (m_style.rec.*entry.field).Get(), m_unit);
    m_loading = wasLoading;
}

POINT SCFretStyleDlg::ComputePreviewOrigin()
{
    RECT client{};
    if (m_preview)
        ::GetClientRect(m_preview, &client);
    // The scale must be set first, since the conversions below turn the handle offsets into pixels
    // at the current scale.
    GlobalGState.SetScale(float(ZoomPercent()), true, false);
    // Starts at half the width and a sixth of the height: a client area of 300 by 240 gives 150,
    // 40. The vertical offset is subtracted because device y grows downwards.
    POINT origin{(client.left + client.right) / 2, (client.top + client.bottom) / 6};
    origin.x += GlobalGState.Vvpu64ToDevX(m_style.rec.horzHandleOff.Get());
    origin.y -= GlobalGState.Vvpu64ToDevY(m_style.rec.vertHandleOff.Get());
    return origin;
}

void SCFretStyleDlg::ResetPreviewOrigin()
{
    m_origin = ComputePreviewOrigin();
    Redraw();
}

// A drag moves just the origin, in pixels, and leaves the style alone. The next LoadControls puts
// the origin back to its computed place.
void SCFretStyleDlg::MovePreviewOrigin(int32_t dx, int32_t dy)
{
    m_origin.x += dx;
    m_origin.y += dy;
    Redraw();
}

void SCFretStyleDlg::Redraw()
{
    if (m_initialised && m_preview)
        RedrawWindowNow(m_preview, false);
}

void SCFretStyleDlg::ReadDistance(int item)
{
    const FretStyleDistanceField* entry = FretStyleDistanceOf(item);
    // While the program fills the fields their text is rounded for display; reading it back would
    // replace the exact stored distance.
    if (!entry || m_loading)
        return;
    const int32_t value = GetDlgItemMeasurementFixed(GetSafeHwnd(), item, m_unit);
    FretStyleDistance& field = m_style.rec.*entry->field;
    // The origin moves by the difference between the old and the new handle offset, so an earlier
    // drag is kept. If the offset grows from 10 to 16 pixels, the origin goes 6 to the right, or 6
    // up for the vertical field. This has to happen before field.Set replaces the old value.
    if (item == kFretStyleHorzHandleField) {
        m_origin.x -= GlobalGState.Vvpu64ToDevX(field.Get());
        m_origin.x += GlobalGState.Vvpu64ToDevX(value);
    } else if (item == kFretStyleVertHandleField) {
        m_origin.y += GlobalGState.Vvpu64ToDevY(field.Get());
        m_origin.y -= GlobalGState.Vvpu64ToDevY(value);
    }
    field.Set(value);
    Redraw();
}

void SCFretStyleDlg::DeleteCurrent()
{
    if (m_currentId == 0)
        return;
    const uint16_t deleted = m_currentId;
    const uint16_t oldDefault = GetDefaultFretStyleID();
    // Later styles move down one id: the default follows its style, and
    // chords of the deleted style go to the default as it is numbered after
    // the deletion (style 1 when the default itself goes).
    const uint16_t newDefault = oldDefault > deleted ? uint16_t(oldDefault - 1) : oldDefault == deleted ? 1 : oldDefault;
    StartUndoEdit(kFretStyleUndoId, 0, 0, nullptr, 0, nullptr);
    const bool gone = DeleteFretStyle(deleted, newDefault, true);
    EndUndoEdit(0, 0);
    // The default is renumbered only after a deletion that succeeded; otherwise the ids have not
    // moved and the old default still fits.
    if (gone && newDefault != oldDefault)
        SetDefaultFretStyleID(newDefault, true);
    if (FretStyleExists(GetDefaultFretStyleID())) {
        m_currentId = GetDefaultFretStyleID();
    } else {
        SetDefaultFretStyleID(1, true);
        m_currentId = 1;
    }
    FillNameCombo();
    LoadControls();
}

void SCFretStyleDlg::DuplicateCurrent()
{
    // The original is stored first. The working copy then becomes the duplicate through its new
    // name and the id 0, which makes the next StoreCurrent create a record of its own.
    StoreCurrent();
    FillNameCombo();
    char name[kFretStyleNameSize] = "";
    std::memcpy(name, m_style.rec.name, sizeof name);
    name[sizeof name - 1] = '\0';
    AppendFretCopySuffix(name, sizeof name);
    const int position = m_names.AddItemWithValue(name, 0);
    m_names.SetSel(position);
    m_style.SetName(name);
    m_currentId = 0;
}

void SCFretStyleDlg::NewStyle()
{
    StoreCurrent();
    // Clears and rebuilds the list while m_currentId still names the style just stored, so the
    // entry for the new style has to be added afterwards.
    FillNameCombo();
    const int position = m_names.AddStringItemWithValue(kDefaultFretStyleNameId, 0);
    m_names.SetSel(position);
    m_currentId = 0;
    LoadControls();
}

void SCFretStyleDlg::SwitchTo(uint16_t styleId)
{
    // Has to precede the change of m_currentId, or this style would be saved over the chosen one.
    StoreCurrent();
    m_currentId = styleId;
    LoadControls();
    FillNameCombo();
}

void SCFretStyleDlg::EditItems()
{
    // The nested dialog edits its own copy, which replaces m_style as a whole on OK. Nothing is
    // stored until the next StoreCurrent.
    SCFretItemsDialog items(this, m_style);
    if (items.DoModal() != IDOK)
        return;
    m_style = items.GetStyle();
    Redraw();
}

BOOL SCFretStyleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetSafeHwnd();
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (FretStyleDistanceOf(id)) {
        if (code == EN_CHANGE)
            ReadDistance(id);
        return TRUE;
    }
    switch (id) {
    case kFretStyleNameCombo:
        if (code == CBN_SELCHANGE) {
            const uint16_t chosen = uint16_t(m_names.GetSelValue());
            if (chosen != m_currentId)
                SwitchTo(chosen);
        } else if (code == CBN_EDITCHANGE) {
            char name[kFretStyleNameSize] = "";
            GetItemText(kFretStyleNameCombo, name, int16_t(sizeof name));
            m_style.SetName(name);
        }
        return TRUE;
    case kFretStyleDefFretsField:
        if (code == EN_CHANGE && !m_loading) {
            m_style.SetDefNumFrets(GetDlgItemUShort(dialog, id));
            Redraw();
        }
        return TRUE;
    case kFretStyleNumTextField:
        if (code == EN_CHANGE && !m_loading) {
            char text[kFretStyleNumTextSize] = "";
            GetItemText(id, text, int16_t(sizeof text));
            m_style.SetFretNumText(text);
            Redraw();
        }
        return TRUE;
    case kFretStyleUnitCombo:
        if (code == CBN_SELCHANGE) {
            const int position = GetComboSel(dialog, kFretStyleUnitCombo);
            // Position 0 keeps the previous unit. Changing the unit only rewrites the texts from
            // the stored distances, so the style itself stays the same.
            if (position > 0)
                m_unit = int16_t(position);
            FillDistances();
        }
        return TRUE;
    case kFretStyleZoomCombo:
        // No value needs to be passed on, because PaintPreview reads the zoom combo itself on each
        // paint.
        if (code == CBN_SELCHANGE)
            Redraw();
        return TRUE;
    default:
        break;
    }
    if (code != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (id) {
    case kFretStyleDeleteButton: DeleteCurrent(); return TRUE;
    case kFretStyleDuplicateButton: DuplicateCurrent(); return TRUE;
    case kFretStyleNewButton: NewStyle(); return TRUE;
    case kFretStyleItemsButton: EditItems(); return TRUE;
    case kFretStyleDefaultButton:
        // A new style needs its id before it can be made the default.
        StoreCurrent();
        SetDefaultFretStyleID(m_currentId, true);
        return TRUE;
    case kFretStyleLastFretCheck:
        m_style.rec.showLastFret = IsItemChecked(kFretStyleLastFretCheck) ? 1 : 0;
        Redraw();
        return TRUE;
    default: return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

void SCFretStyleDlg::PaintPreview(HWND window)
{
    PAINTSTRUCT paint{};
    // BeginPaint and EndPaint must both run even when the bitmap is unusable; BeginPaint validates
    // the window, and without it WM_PAINT would keep coming.
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    ::GetClientRect(window, &client);
    {
        // The picture is composed off screen and copied in one go, which avoids flicker. The
        // enclosing block destroys the bitmap before EndPaint.
        OffscreenBitmap surface(window, kOffscreenScreenFormat);
        const float zoom = float(ZoomPercent());
        if (surface.IsValid() && surface.BeginDrawing(zoom)) {
            // Set anew for each paint, since this state is shared with all other drawing. The
            // displacement puts the drawing's point 0, 0 at m_origin, where both the diagram and
            // its handle are placed.
            GlobalGState.SetScale(zoom, true, false);
            GlobalGState.SetHardDisplacement(m_origin.x, m_origin.y);
            GlobalGState.SetDeviceYBase(0);
            const FretInstrument instrument(GetDefaultFretInstrumentID());
            m_board.rec.numFrets = m_style.rec.defNumFrets;
            m_board.Draw(0, 0, m_style, instrument, 100.0f, 100.0f);
            // The diagram's handle, as a selected diagram shows it.
            if (EGraphicsContext* context = GlobalGState.GetCurrentContext()) {
                // Three device pixels are converted to drawing units at the current scale, so the
                // handle stays about 6 pixels wide at any zoom.
                const float half = float(GlobalGState.DevToVvpuX(3));
                FRECT handle;
                handle.left = -half;
                handle.top = half;
                handle.right = half;
                handle.bottom = -half;
                context->Rectangle(handle, 1.0f, true, 0);
                context->ReleaseScreenDC();
            }
            surface.ApplyViewportOrigin();
            surface.BlitArea(dc, 0, 0, client.right, client.bottom);
        }
    }
    EndPaint(window, &paint);
}

INT_PTR SCFretStyleDlg::PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    SCFretStyleDlg* dialog = FretStyleDialogOf(window);
    if (!dialog)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        dialog->PaintPreview(window);
        return 0;
    case WM_SETCURSOR:
        // Returning TRUE ends the cursor handling; passing the message on would let the default
        // procedure set another cursor.
        SetCursor(LoadProgramCursor(kHandCursorId));
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        ::SetFocus(window);
        // The casts to int16_t keep the sign of the coordinates: 65531 in the low word means -5.
        // Either button drags, and each step reaches MovePreviewOrigin through
        // FretStylePreviewDragStep.
        const POINT start{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        TrackMouseDrag(window, start, FretStylePreviewDragStep, dialog, kMouseDragFree);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
