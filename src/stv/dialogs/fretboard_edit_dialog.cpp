/*
 * Runs the editor in which the user changes one fret group, slot by slot, on a copy held by the
 * dialog. SetChord loads the group before the dialog opens, OnInitDialog builds the controls, and
 * from then on OnCommand and the two window procedures change the group and ask for redraws. The
 * pane and the previews both draw through the shared GlobalGState, so the pane sets its own zoom
 * and pan again before it paints or interprets a mouse point. The view found at opening is put
 * back on closing by OK or Cancel. The edited group is saved only by OnOK.
 */
#include "stv/dialogs/fretboard_edit_dialog.h"

#include "stv/dialogs/fret_style_dialog.h"
#include "velmar/playback/staff_playback_value.h"
#include "velmar/playback/velmar_midi_player.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_document_options.h"
#include "stv/ui/dialog_expand.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/chords/fret_style.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/placed/offscreen_bitmap.h"
#include "velmar/shapes/poly_curve.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/layers.h"
#include "win32/winuser.h"

namespace {

// The command of each tool, in tool order.
constexpr int kFretEditToolCommands[kFretToolCount] = {
    kFretEditHandTool,    kFretEditEraserTool,  kFretEditFinger1Tool, kFretEditFinger1Tool + 1,
    kFretEditFinger1Tool + 2, kFretEditFinger4Tool, kFretEditThumbTool, kFretEditBarreTool,
    kFretEditDotTool,     kFretEditOpenTool,    kFretEditMutedTool,   kFretEditCustomTool,
};

// The pointer is the one handed to CreateDispControl as context; both window procedures test it
// for null before using it.
SCFretEditDlg* FretEditDialogOf(HWND window)
{
    return static_cast<SCFretEditDlg*>(GetWindowUserWord(window));
}

void FretEditPanStep(int32_t dx, int32_t dy, void* context);
void FretEditBarreStep(int32_t dx, int32_t dy, void* context);

}  // namespace

// The position in the command table is the tool number, so the table order must match the
// kFretTool constants. Command 61074, kFretEditFinger1Tool + 1, is found at index 3 and gives tool
// 3.
int32_t FretEditToolOfCommand(int command)
{
    for (int32_t tool = 0; tool < kFretToolCount; ++tool)
        if (kFretEditToolCommands[tool] == command)
            return tool;
    return -1;
}

// A tool outside the table gives 0 instead of reading past its end.
int FretEditCommandOfTool(int32_t tool)
{
    return tool >= 0 && tool < kFretToolCount ? kFretEditToolCommands[tool] : 0;
}

SCFretEditDlg::SCFretEditDlg(CWnd* parent) : SCStavioDialog(kFretboardEditDialogTemplate, parent) {}

// The player is shared and reached through GetInstance, so this ends it however the dialog was
// closed, and also when it was never opened.
SCFretEditDlg::~SCFretEditDlg()
{
    VelmarMidiPlayer::DestroyInstance();
}

// Must run before the dialog opens: it sets the flag that OnInitDialog tests. The style starts as
// the chord's own, and the key code goes along because the group is loaded for a chord in a key.
void SCFretEditDlg::SetChord(const ChordAssign& chord, uint16_t keyCode)
{
    m_ready = 1;
    m_chord = chord;
    m_styleId = chord.fbStyleID;
    const KeySpec keySpec(keyCode);
    m_group.LoadForChord(chord, true, keySpec);
}

BOOL SCFretEditDlg::OnInitDialog()
{
    if (!m_ready)
        return FALSE;
    SCStavioDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    // Taken before anything below touches the view; SelectRoot already sets the scale, so a later
    // copy would save the dialog's zoom instead of the caller's.
    m_savedScale = GlobalGState.GetScale();
    m_savedDisplacementX = GlobalGState.GetHardDisplacementX();
    m_savedDisplacementY = GlobalGState.GetHardDisplacementY();
    m_savedYBase = GlobalGState.GetDeviceYBase();

    char name[kFretGroupNameSize] = "";
    m_group.GetName(name, sizeof name);
    SetItemText(kFretEditNameField, name);
    m_styles.Attach(dialog, kFretEditStyleCombo);
    FillFretStyleCombo(m_styles, m_styleId);
    m_instruments.Attach(dialog, kFretEditInstrumentCombo, m_group.rec.fretInstID);

    SelectTool(GetFretEditOption304());

    for (int32_t tool = 0; tool < kFretToolCount; ++tool)
        StvSetButtonBitmap(::GetDlgItem(dialog, kFretEditToolCommands[tool]), kFretEditToolCommands[tool]);
    for (int32_t slot = 0; slot < kFretGroupSlots; ++slot)
        UpdateRootButton(slot);

    // The control id carries the slot: slot 3 becomes 61323, and PreviewProc subtracts the base to
    // get 3 back. The dialog pointer travels with each control.
    for (int32_t slot = 0; slot < kFretGroupSlots; ++slot)
        m_previews[slot] = CreateDispControl(dialog, kFretEditPreviewBase + slot, PreviewProc, this);
    m_pane = CreateDispControl(dialog, kFretEditPane, PaneProc, this);

    // Filled before SelectRoot is called, because ZoomPercent reads the zoom straight from this
    // combo and no member holds it.
    FillComboFromResource(dialog, kFretEditZoomCombo, kFretEditZoomList);
    SelectOrInsertComboNumber(dialog, kFretEditZoomCombo, GetFretEditPreviewZoom());

    // The stored option is 1 for the short form while m_expandState is 1 for the long one, so the
    // value is inverted here and inverted back in CloseKeepingSettings.
    const uint8_t shortForm = GetFretEditOption303() != 0 ? 1 : 0;
    SetDialogExpandState(dialog, kDialogExpandButton + shortForm, false);
    m_expandState = shortForm ? 0 : 1;

    // Comes last because it needs the zoom combo, the pane and the previews to exist. The slot
    // passed is already current, so this only fills the fields and centres the view.
    SelectRoot(m_group.currentSlot);
    VelmarMidiPlayer::GetInstance();
    return TRUE;
}

// The tool buttons act as one group: the chosen one is pressed and the others released. A number
// out of range, such as a remembered setting that no longer fits, falls back to the dot tool.
void SCFretEditDlg::SelectTool(int32_t tool)
{
    if (tool < 0 || tool >= kFretToolCount)
        tool = kFretToolDot;
    HWND dialog = GetSafeHwnd();
    for (int32_t k = 0; k < kFretToolCount; ++k)
        StvSetButtonPressed(::GetDlgItem(dialog, kFretEditToolCommands[k]), k == tool);
    m_tool = tool;
}

// A reading of zero or less counts as 100, so the scale passed on is always positive.
int32_t SCFretEditDlg::ZoomPercent()
{
    const int32_t zoom = GetComboNumber(GetSafeHwnd(), kFretEditZoomCombo);
    return zoom > 0 ? zoom : 100;
}

// Call this before drawing in the pane or converting a mouse position; both must use the same
// scale and displacement, or a click would land beside the item it appears to hit.
void SCFretEditDlg::ApplyPaneView()
{
    GlobalGState.SetScale(float(ZoomPercent()), true, false);
    GlobalGState.SetHardDisplacement(m_pan.x, m_pan.y);
    GlobalGState.SetDeviceYBase(0);
}

// Passing -1 keeps the slot and leaves the fields alone, only recentring and redrawing the pane.
// Another invalid slot also keeps the current one but refreshes its fields.
void SCFretEditDlg::SelectRoot(int32_t slot)
{
    GlobalGState.SetScale(float(ZoomPercent()), true, false);
    if (m_pane) {
        RECT client{};
        ::GetClientRect(m_pane, &client);
        // Puts the origin at mid-width and a sixth of the way down: a client area of 400 by 300
        // gives (200, 50). Any panning done by the user is dropped here.
        m_pan = POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 6};
    }
    if (slot != -1) {
        HWND dialog = GetSafeHwnd();
        // The current slot must change before the fields are filled. Setting their text raises
        // EN_CHANGE, and OnCommand writes the value into the current slot; in the other order the
        // new root's numbers would overwrite the previous root's diagram.
        const int32_t previous = m_group.currentSlot;
        if (slot >= 0 && slot < kFretGroupSlots)
            m_group.currentSlot = int16_t(slot);
        const int32_t current = m_group.currentSlot;
        if (current >= 0 && current < kFretGroupSlots) {
            Fretboard& board = m_group.Slot(current);
            const uint16_t rows = board.rec.numFrets;
            const uint16_t fretNum = board.rec.fretNum;
            const bool notAtNut = board.IsNotAtNut();
            SetDlgItemUShort(dialog, kFretEditRowsField, rows);
            SetDlgItemUShort(dialog, kFretEditFretNumField, fretNum);
            ::CheckDlgButton(dialog, kFretEditNotAtNutCheck, notAtNut ? BST_CHECKED : BST_UNCHECKED);
        }
        ::CheckDlgButton(dialog, kFretEditMultiItemsCheck, GetMultiItemsPerString() ? BST_CHECKED : BST_UNCHECKED);
        RedrawPreview(previous);
        RedrawPreview(current);
    }
    RefreshFretNumField();
    RedrawPane();
}

// The fret number can be typed only while the diagram is marked as not at the nut, so this has to
// follow each change of slot or of that mark. The template's placeholder item is destroyed on the
// first call, and later calls find none.
void SCFretEditDlg::RefreshFretNumField()
{
    HWND dialog = GetSafeHwnd();
    const int32_t slot = m_group.currentSlot;
    const bool notAtNut = slot >= 0 && slot < kFretGroupSlots && m_group.Slot(slot).IsNotAtNut();
    EnableItem(kFretEditFretNumField, notAtNut);
    if (HWND placeholder = ::GetDlgItem(dialog, kFretEditTemplateItem))
        ::DestroyWindow(placeholder);
}

void SCFretEditDlg::UpdateRootButton(int32_t slot)
{
    if (slot < 0 || slot >= kFretGroupSlots)
        return;
    const bool defined = m_group.Slot(slot).IsEdited();
    StvSetButtonBitmap(::GetDlgItem(GetSafeHwnd(), kFretEditRootButtonBase + slot),
                       defined ? kFretEditDefinedBitmap : kFretEditUndefinedBitmap);
}

// The handle is null until OnInitDialog creates the pane, so notifications raised while the
// controls are being filled cause no drawing.
void SCFretEditDlg::RedrawPane()
{
    if (m_pane)
        RedrawWindowNow(m_pane, false);
}

void SCFretEditDlg::RedrawPreview(int32_t slot)
{
    if (slot >= 0 && slot < kFretGroupSlots && m_previews[slot])
        RedrawWindowNow(m_previews[slot], false);
}

void SCFretEditDlg::RedrawAllPreviews()
{
    for (int32_t slot = 0; slot < kFretGroupSlots; ++slot)
        RedrawPreview(slot);
}

// For changes to the current slot's diagram; the root button is included so that its bitmap keeps
// agreeing with IsEdited.
void SCFretEditDlg::RedrawCurrent()
{
    RedrawPane();
    RedrawPreview(m_group.currentSlot);
    UpdateRootButton(m_group.currentSlot);
}

// BeginPaint and EndPaint run even when the bitmap cannot be made; without them the area would
// stay invalid and WM_PAINT would keep coming. The inner block destroys the bitmap before painting
// ends.
void SCFretEditDlg::PaintPane(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    ::GetClientRect(window, &client);
    {
        OffscreenBitmap surface(window, kOffscreenScreenFormat);
        if (surface.IsValid() && surface.BeginDrawing(float(ZoomPercent()))) {
            ApplyPaneView();
            m_group.DrawCurrentSlot(m_styleId);
            // Drawn into the same bitmap as the diagram, so each drag step repaints the whole and
            // no earlier crescent has to be erased.
            if (m_dragging)
                DrawBarrePreview();
            if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
                context->ReleaseScreenDC();
            surface.ApplyViewportOrigin();
            surface.BlitArea(dc, 0, 0, client.right, client.bottom);
        }
    }
    EndPaint(window, &paint);
}

// Builds the crescent from two Bezier curves, out along the higher arc and back along the lower
// one. Only the pointer's x counts: both ends lie at the height of the drag's start. Dragging to
// the left makes the width negative and simply mirrors the shape.
void SCFretEditDlg::DrawBarrePreview()
{
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return;
    const FretStyle style(m_styleId);
    const double xs = GlobalGState.DevToVvpuX(m_dragStart.x);
    const double xc = GlobalGState.DevToVvpuX(m_dragPoint.x);
    const double ys = GlobalGState.DevToVvpuY(-m_dragStart.y);
    const double d = xc - xs;
    const double q = d / 4;
    // With a fret gap of 240, h is 168 and t is 70, so the control points lie 168 and 98 from the
    // base line. A curve reaches three quarters of that, giving 126 and 73.5 at the middle.
    const double h = VvpuFrom64(style.rec.fretGap.Get() * 7 / 10);
    const double t = VvpuFrom64(style.rec.fretGap.Get() * 7 / 24);
    ePolyCurve crescent;
    crescent.Begin(DPOINT{xs, ys});
    crescent.CurveTo(DPOINT{xs + q, ys + h}, DPOINT{xs + q + d / 2, ys + h}, DPOINT{xs + d, ys});
    crescent.CurveTo(DPOINT{xs + d - q, ys + h - t}, DPOINT{xs + q, ys + h - t}, DPOINT{xs, ys});
    context->PolyCurve(crescent, true, true, 0);
}

void SCFretEditDlg::PaneButtonDown(POINT mouse, bool right)
{
    ApplyPaneView();
    // Makes the point relative to the panned origin, which ApplyPaneView has just set: with a pan
    // of (200, 50), a click at (230, 90) becomes (30, 40).
    const POINT point{mouse.x - GlobalGState.GetHardDisplacementX(), mouse.y - GlobalGState.GetHardDisplacementY()};
    // These tools act once on the press. The hand and the barre need a drag, and the right button
    // pans whatever tool is selected.
    if (!right && m_tool != kFretToolHand && m_tool != kFretToolBarre) {
        if (m_group.ApplyToolToCurrent(point, m_tool, m_styleId))
            RedrawCurrent();
        return;
    }
    PaneMouse(mouse, point, right);
}

// Takes both forms of the position: the window position starts the mouse tracking, while the
// panned one is used for hit testing and for the barre's ends.
void SCFretEditDlg::PaneMouse(POINT mouse, POINT point, bool pan)
{
    if (m_tool != kFretToolBarre || pan) {
        HCURSOR previous = SetWindowCursor(m_pane, LoadProgramCursor(kHandCursorId));
        TrackMouseDrag(m_pane, mouse, FretEditPanStep, this, kMouseDragFree);
        SetWindowCursor(m_pane, previous);
        return;
    }
    // Pressing on an existing barre removes it and ends there, so the same press never starts a
    // new one.
    if (m_group.RemoveBarreAtCurrent(point, m_styleId)) {
        RedrawCurrent();
        return;
    }
    if (!m_group.HitTestCurrent(point, m_styleId))
        return;
    m_dragStart = point;
    m_dragPoint = point;
    // Set only while the drag is tracked, since PaintPane shows the crescent on this flag. The
    // code after TrackMouseDrag relies on the drag being over, with m_dragPoint at its last
    // position.
    m_dragging = 1;
    TrackMouseDrag(m_pane, mouse, FretEditBarreStep, this, kMouseDragFree);
    m_dragging = 0;
    // Repaints during the drag may have left another view in the shared state, and the barre's
    // ends must be interpreted under the pane's own.
    ApplyPaneView();
    m_group.AddBarreByDragToCurrent(m_dragStart, m_dragPoint, m_styleId);
    RedrawCurrent();
}

namespace {

// TrackMouseDrag takes a plain function and a context pointer, so this passes each step on to the
// dialog given as context.
void FretEditPanStep(int32_t dx, int32_t dy, void* context)
{
    auto* dialog = static_cast<SCFretEditDlg*>(context);
    dialog->PanBy(dx, dy);
}

void FretEditBarreStep(int32_t dx, int32_t dy, void* context)
{
    auto* dialog = static_cast<SCFretEditDlg*>(context);
    dialog->DragBarreBy(dx, dy);
}

}  // namespace

void SCFretEditDlg::PanBy(int32_t dx, int32_t dy)
{
    m_pan.x += dx;
    m_pan.y += dy;
    RedrawPane();
}

// Steps are relative to the previous one and add up: from (30, 40), steps of (5, 0) and (7, -1)
// lead to (42, 39).
void SCFretEditDlg::DragBarreBy(int32_t dx, int32_t dy)
{
    m_dragPoint.x += dx;
    m_dragPoint.y += dy;
    RedrawPane();
}

// Interleaves key and velocity for the player: keys 60 and 64 at velocity 80 become 60, 80, 64,
// 80. The masks keep each byte within MIDI's seven data bits.
void SCFretEditDlg::Play()
{
    int16_t keys[kFretEditMaxKeys] = {};
    const int32_t count = m_group.GetCurrentPitches(keys, kFretEditMaxKeys, 0);
    uint8_t pairs[2 * kFretEditMaxKeys] = {};
    const uint8_t velocity = uint8_t(GetDefaultPlaybackVelocity() & 0x7F);
    for (int32_t i = 0; i < count; ++i) {
        pairs[2 * i] = uint8_t(keys[i] & 0x7F);
        pairs[2 * i + 1] = velocity;
    }
    VelmarMidiPlayer::GetInstance()->PlayEntry(GetStaffPlaybackValue(1, GetCurrentLayer()), count, pairs);
}

// Shared by OK and Cancel, and called before the base class closes the dialog because the zoom is
// still read from its combo.
void SCFretEditDlg::CloseKeepingSettings()
{
    SetFretEditOption304(m_tool);
    SetFretEditPreviewZoom(int16_t(ZoomPercent()));
    SetFretEditOption303(m_expandState ? 0 : 1);
    GlobalGState.SetScale(m_savedScale, true, false);
    GlobalGState.SetHardDisplacement(m_savedDisplacementX, m_savedDisplacementY);
    GlobalGState.SetDeviceYBase(m_savedYBase);
}

// The group and, if fretboards were hidden, the document option are written between StartUndoEdit
// and EndUndoEdit. The tool, zoom and form settings are stored after it and stay outside that
// bracket.
void SCFretEditDlg::OnOK()
{
    StartUndoEdit(kFretEditUndoId, 0, 0, nullptr, 0, nullptr);
    m_group.Save();
    if (!GetShowFretboards()) {
        SetShowFretboards(true);
        SaveDocumentOptions();
    }
    EndUndoEdit(0, 0);
    CloseKeepingSettings();
    SCStavioDialog::OnOK();
}

void SCFretEditDlg::OnCancel()
{
    CloseKeepingSettings();
    SCStavioDialog::OnCancel();
}

// Works in two stages: first the controls told apart by id, some of which answer to EN_CHANGE or
// CBN_SELCHANGE, then plain button clicks. What neither stage knows goes to the base class.
BOOL SCFretEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    HWND dialog = GetSafeHwnd();
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    const int32_t slot = m_group.currentSlot;
    const bool slotValid = slot >= 0 && slot < kFretGroupSlots;

    if (id >= kFretEditRootButtonBase && id < kFretEditRootButtonBase + kFretGroupSlots) {
        if (code == BN_CLICKED) {
            // A click here only flips the slot's edited mark; choosing the slot to work on is done
            // by clicking its preview.
            const int32_t root = id - kFretEditRootButtonBase;
            Fretboard& board = m_group.Slot(root);
            board.SetEdited(!board.IsEdited());
            UpdateRootButton(root);
        }
        return TRUE;
    }
    const int32_t tool = FretEditToolOfCommand(id);
    if (tool >= 0) {
        if (code == BN_CLICKED)
            SelectTool(tool);
        return TRUE;
    }
    switch (id) {
    case kFretEditNameField:
        if (code == EN_CHANGE) {
            char name[kFretGroupNameSize] = "";
            GetItemText(kFretEditNameField, name, int16_t(sizeof name));
            m_group.SetName(name);
        }
        return TRUE;
    case kFretEditRowsField:
    case kFretEditFretNumField:
        if (code == EN_CHANGE && slotValid) {
            // The row count is capped at kMaxFrets in the board only; the field keeps the typed
            // text until the slot is selected again.
            const uint16_t value = GetDlgItemUShort(dialog, id);
            Fretboard& board = m_group.Slot(slot);
            if (id == kFretEditRowsField)
                board.rec.numFrets = value > kMaxFrets ? uint16_t(kMaxFrets) : value;
            else
                board.rec.fretNum = value;
            RedrawPane();
            RedrawPreview(slot);
            RefreshFretNumField();
        }
        return TRUE;
    case kFretEditInstrumentCombo:
        if (code == CBN_SELCHANGE) {
            m_instruments.ReadSelection();
            m_group.SetInstrument(m_instruments.GetValue(), true);
            RedrawPane();
            RedrawAllPreviews();
        }
        return TRUE;
    case kFretEditZoomCombo:
        if (code == CBN_SELCHANGE) {
            ApplyPaneView();
            RedrawPane();
        }
        return TRUE;
    case kFretEditStyleCombo:
        if (code == CBN_SELCHANGE) {
            // Held in the dialog, not in the group; the caller can read it through GetStyleId.
            m_styleId = uint16_t(m_styles.GetSelValue());
            RedrawPane();
            RedrawAllPreviews();
        }
        return TRUE;
    default:
        break;
    }
    if (code != BN_CLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (id) {
    case kFretEditClearButton:
        if (slotValid) {
            m_group.Slot(slot).Clear();
            RedrawCurrent();
        }
        return TRUE;
    case kFretEditResetButton:
        m_group.ResetUndefinedSlots();
        RedrawPane();
        RedrawAllPreviews();
        // The current slot may be among those reset, so its fields are read again; this also
        // recentres the pane.
        SelectRoot(m_group.currentSlot);
        return TRUE;
    case kFretEditInstrumentsButton:
        // The player's timer is halted while the instruments are edited and restarted only after
        // the group has its instrument and the diagrams are redrawn.
        VelmarMidiPlayer::GetInstance()->StopTimer();
        m_instruments.EditInstruments();
        m_group.SetInstrument(m_instruments.GetValue(), true);
        RedrawPane();
        RedrawAllPreviews();
        VelmarMidiPlayer::GetInstance()->StartTimer();
        return TRUE;
    case kFretEditFillButton:
        m_group.FillUndefinedSlots();
        RedrawPane();
        RedrawAllPreviews();
        return TRUE;
    case kFretEditMultiItemsCheck:
        // Takes effect at once, not on OK, and Cancel does not put it back.
        SetMultiItemsPerString(IsItemChecked(kFretEditMultiItemsCheck), true);
        return TRUE;
    case kFretEditPlayButton:
        Play();
        return TRUE;
    case kFretEditNotAtNutCheck:
        if (slotValid) {
            m_group.Slot(slot).SetNotAtNut(IsItemChecked(kFretEditNotAtNutCheck));
            RedrawPane();
            RedrawPreview(slot);
            RefreshFretNumField();
        }
        return TRUE;
    case kFretEditAllDefinedButton:
    case kFretEditNoneDefinedButton:
        // Both buttons share this loop, the comparison giving true for one and false for the
        // other. Only the marks change, so the buttons are refreshed but no diagram is redrawn.
        for (int32_t root = 0; root < kFretGroupSlots; ++root) {
            m_group.Slot(root).SetEdited(id == kFretEditAllDefinedButton);
            UpdateRootButton(root);
        }
        return TRUE;
    case kDialogExpandButton:
    case kDialogShrinkButton:
        SetDialogExpandState(dialog, id, true);
        m_expandState = m_expandState ? 0 : 1;
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

INT_PTR SCFretEditDlg::PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    SCFretEditDlg* dialog = FretEditDialogOf(window);
    const int32_t slot = ::GetDlgCtrlID(window) - kFretEditPreviewBase;
    if (!dialog || slot < 0 || slot >= kFretGroupSlots)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        ::GetClientRect(window, &client);
        {
            OffscreenBitmap surface(window, kOffscreenScreenFormat);
            // Uses a fixed scale, since DrawSlotFitted is given the client area to fit; the zoom
            // combo concerns the pane alone.
            if (surface.IsValid() && surface.BeginDrawing(100.0f)) {
                dialog->m_group.DrawSlotFitted(client, dialog->m_styleId, slot);
                if (EGraphicsContext* context = GlobalGState.GetCurrentContext())
                    context->ReleaseScreenDC();
                surface.ApplyViewportOrigin();
                surface.BlitArea(dc, 0, 0, client.right, client.bottom);
            }
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        dialog->SelectRoot(slot);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

INT_PTR SCFretEditDlg::PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    SCFretEditDlg* dialog = FretEditDialogOf(window);
    if (!dialog)
        return DefWindowProcA(window, message, wParam, lParam);
    // The casts to int16_t keep the sign, because a position can be left of or above the window:
    // 0xFFFB is read as -5, not 65531.
    const POINT mouse{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    switch (message) {
    case WM_PAINT:
        dialog->PaintPane(window);
        return 0;
    case WM_LBUTTONDOWN:
        dialog->PaneButtonDown(mouse, false);
        return 0;
    case WM_RBUTTONDOWN:
        dialog->PaneButtonDown(mouse, true);
        return 0;
    // Returning TRUE stops Windows from putting the default cursor back over the hand.
    case WM_SETCURSOR:
        if (dialog->m_tool == kFretToolHand) {
            SetCursor(LoadProgramCursor(kHandCursorId));
            return TRUE;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
