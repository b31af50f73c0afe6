/*
 * Edits the line layout of one staff on a working StaffSpec and shows the outcome in a preview.
 * DialogProc turns control messages into calls that store fields in that spec, and a changed value
 * makes the preview repaint. A repaint goes from PreviewProc through Paint to DrawPreview, which
 * also rebuilds the handles that the next click is tested against. The layout is held twice and
 * both forms must move together: in the spec, and in m_custom, m_lineCount and m_lineMask, which
 * the fields and handles are shown from. Init must run first because it stores the window that the
 * field methods use.
 */
#include "stv/dialogs/custom_staff_dialog.h"

#include <algorithm>
#include <cstring>

#include "velmar/entry/entry_reduction.h"
#include "velmar/records/entryrec.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/entrydraw/entry_draw_scopes.h"
#include "velmar/records/key_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/default_font_table.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/pitch_words.h"
#include "velmar/view/view_position.h"
#include "velmar/entrydraw/entry_rests.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/repeat_bars.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"
#include "velmar/records/staff_flags.h"

namespace {

// Each box's label in the template names its dot.
constexpr StaffAttrFlagBox kDotBoxes[] = {
    {kCustomStaffUpperDotCheck, &StaffRecord::flagsA, kStaffAUpperDotHidden, true},
    {kCustomStaffLowerDotCheck, &StaffRecord::flagsA, kStaffALowerDotHidden, true},
};

// Where the preview puts things, as parts of its width.
constexpr double kPreviewRestX[4] = {0.3, 0.4, 0.5, 0.6};
// Breve, whole, half and quarter, each half the one before. Entry i is drawn at kPreviewRestX[i],
// so the two arrays must keep the same length and order.
constexpr int32_t kPreviewRestDurations[4] = {8192, 4096, 2048, 1024};
// From left to right the preview holds the marker at 0.05, the line handles at 0.15, the rests
// from 0.3 to 0.6, this barline, the notes and the repeat bar at 0.95. A changed part must still
// leave its neighbours room.
constexpr double kPreviewBarlineX = 0.73;
constexpr double kPreviewNotesX = 0.8;
constexpr int32_t kPreviewNoteDistance = 24;
constexpr int32_t kPreviewQuarter = 1024;
// The font of noteheads in the default-font table.
constexpr int32_t kPreviewNoteFontKind = 24;
constexpr double kPreviewRepeatX = 0.95;
constexpr double kPreviewHandleX = 0.15;
constexpr double kPreviewMarkerX = 0.05;
// The font of rests in the default-font table.
constexpr int32_t kPreviewRestFontKind = 22;
// Handle styles: line handles of a custom or a standard staff, the marker.
constexpr int16_t kCustomLineHandleStyle = 0;
constexpr int16_t kStandardLineHandleStyle = 1;
constexpr int16_t kMarkerHandleStyle = 3;
// A rest at position 0 of the old layout's tables: byte values as stored.
constexpr int32_t kSignedByteLowest = -128;
constexpr int32_t kSignedByteHighest = 127;

// The record packs two signed positions into one word. The cast to int8_t brings the sign back:
// 0x02FC gives -4 here and 2 from HighByte.
int8_t LowByte(uint16_t word) { return int8_t(word & 0xFF); }
int8_t HighByte(uint16_t word) { return int8_t(word >> 8); }
// The value goes through uint8_t first so that a negative one does not spread its sign bits over
// the other half. Storing -4 in 0x0200 gives 0x02FC; without that cast the 02 would be lost.
uint16_t WithLowByte(uint16_t word, int8_t value) { return uint16_t((word & 0xFF00) | uint8_t(value)); }
uint16_t WithHighByte(uint16_t word, int8_t value) { return uint16_t((word & 0x00FF) | (uint16_t(uint8_t(value)) << 8)); }

// The product is cut towards zero, so a width of 1001 and a part of 0.73 give 730.
int32_t PartOf(int32_t width, double part) { return int32_t(double(width) * part); }

// Two quarter notes a staff step apart, laid out and drawn as a frame of
// entries on the staff whose reference line is at `reference`.
void DrawPreviewNotes(int32_t x, int32_t reference, int32_t step)
{
    // The frame exists only for this call. Its entries are filled by hand with what DrawFrame is
    // to lay out, and kEntryDrawNoStore is passed with it.
    EntryDrawCtx context;
    TGRAF& frame = context.GetCurrentFrame();
    frame.SetEntryCount(2);
    for (int32_t n = 0; n < 2; ++n) {
        TENTRY* e = frame.GetEntry(n);
        e->entryNumber = n + 1;
        e->flags = kEntryValid | kEntryIsNote | kEntryBeamBreak;
        e->notatedDuration = kPreviewQuarter;
        e->actualDuration = kPreviewQuarter;
        e->elapsed = n * kPreviewQuarter;
        e->xPos = n * kPreviewNoteDistance;
        e->staffRefY = reference;
        e->middleY = reference - 2 * step;
        e->font = DefaultFonts[kPreviewNoteFontKind];
        e->noteCount = 1;
        // Heights count from the reference line, upwards positive. With a line distance of 24 the
        // first note lies at -48, the middle line of five, and the second at -36, half a space
        // higher. The displacements -4 and -3 in the pitch words below say the same in staff
        // steps, so the two must change together.
        e->noteY[0] = -2 * step + n * step / 2;
        e->notes[0].pitchWord = DisplacementToPitchWord(int16_t(-4 + n), 0);
        e->notes[0].noteWord = kNoteInUse | (uint32_t(1) << 16);
    }
    // The draw flags and the measure origin are global, so both are kept and put back after
    // DrawFrame. Otherwise later drawing would inherit the preview's values.
    const uint16_t keptFlags = SetDrawFlags(uint16_t(GetDrawFlags() | kGlobalDrawEntries));
    const int32_t keptOrigin = GlobalGState.measureOrigin;
    GlobalGState.measureOrigin = x;
    TIMESIG timeSig;
    TIMESIG::SetDefault(&timeSig);
    const KeySpec keySpec(0);
    context.DrawFrame(kEntryDrawNoStore, ViewPosition(), timeSig, keySpec, nullptr);
    GlobalGState.measureOrigin = keptOrigin;
    SetDrawFlags(keptFlags);
}

}  // namespace

// The span points at a constant array with static lifetime, so callers may keep it.
std::span<const StaffAttrFlagBox> CustomStaffDotBoxes()
{
    return kDotBoxes;
}

// m_spec is a copy, so nothing done in the dialog reaches the caller's spec. The line members keep
// their five-line defaults until Init reads them from the copy.
CustomStaffDialog::CustomStaffDialog(const StaffSpec& spec, int32_t unit) : m_spec(spec), m_unit(unit) {}

void CustomStaffDialog::Init(HWND dialog)
{
    m_dialog = dialog;
    m_custom = m_spec.IsCustomLines() ? 1 : 0;
    // A custom staff has no line count of its own, so 5 stands in the count field and is what a
    // switch to standard would use. ApplyPreset derives these three members in the same way.
    m_lineCount = m_custom ? 5 : m_spec.GetStaffLines();
    m_lineMask = m_custom ? m_spec.GetCustomLineMask() : kCustomStaffStandardMask;
    FillComboFromResource(dialog, kCustomStaffUnitCombo, kCustomStaffUnitList);
    SetComboSel(dialog, kCustomStaffUnitCombo, m_unit);
    FillComboFromResource(dialog, kCustomStaffPresetCombo, kCustomStaffPresetList);
    SetComboSel(dialog, kCustomStaffPresetCombo, 1);
    m_preview = CreateDispControl(dialog, kCustomStaffPreviewItem, PreviewProc, this);
    ShowFields();
}

void CustomStaffDialog::ShowFields()
{
    // Shows the working state without reading any control, so text not yet stored by FieldChanged
    // is overwritten. Callers that must keep typed values run ReadAll first, as SetUnit does.
    const StaffRecord& r = m_spec.record;
    SetDlgItemShort(m_dialog, kCustomStaffBreveRestField, LowByte(r.restStepsLong));
    SetDlgItemShort(m_dialog, kCustomStaffWholeRestField, HighByte(r.restStepsLong));
    SetDlgItemShort(m_dialog, kCustomStaffHalfRestField, LowByte(r.restStepsShort));
    SetDlgItemShort(m_dialog, kCustomStaffQuarterRestField, HighByte(r.restStepsShort));
    SetDlgItemMeasurementFixed(m_dialog, kCustomStaffSpacingField, m_spec.LineSpacingVvpu64(), m_unit);
    SetDlgItemMeasurementShort(m_dialog, kCustomStaffTopBarlineField, r.topBarlineOffset, m_unit);
    SetDlgItemMeasurementShort(m_dialog, kCustomStaffBottomBarlineField, r.bottomBarlineOffset, m_unit);
    SetDlgItemShort(m_dialog, kCustomStaffLineCountField, m_lineCount);
    SetDlgItemShort(m_dialog, kCustomStaffRefLineField, r.refLineStep);
    for (const StaffAttrFlagBox& box : kDotBoxes)
        ::CheckDlgButton(m_dialog, box.item, BoxShowsChecked(box, r) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemShort(m_dialog, kCustomStaffUpperDotField, HighByte(r.repeatDotSteps));
    SetDlgItemShort(m_dialog, kCustomStaffLowerDotField, LowByte(r.repeatDotSteps));
    ::CheckRadioButton(m_dialog, kCustomStaffCustomRadio, kCustomStaffStandardRadio,
                     m_custom ? kCustomStaffCustomRadio : kCustomStaffStandardRadio);
}

// Holds the field to what a signed byte can store and writes the result back, so the user sees the
// value kept: 200 becomes 127 and -300 becomes -128. This makes the int8_t casts in FieldChanged
// lossless.
int32_t CustomStaffDialog::ReadClampedByte(int item)
{
    const int32_t value = std::clamp<int32_t>(GetDlgItemLong(m_dialog, item), kSignedByteLowest, kSignedByteHighest);
    SetDlgItemShort(m_dialog, item, int16_t(value));
    return value;
}

void CustomStaffDialog::FieldChanged(int item, bool redraw)
{
    StaffRecord& r = m_spec.record;
    // The record is copied before the edit so that the end of the method can tell a real change
    // from a field that was merely left. The line count is compared separately because a custom
    // staff keeps it only in m_lineCount.
    const StaffRecord before = r;
    const int16_t countBefore = m_lineCount;
    switch (item) {
    case kCustomStaffLineCountField: {
        int16_t count = GetDlgItemShort(m_dialog, item);
        if (count >= kCustomStaffMostLines)
            count = kCustomStaffMostLines;
        m_lineCount = count;
        // While the staff is custom the count is only remembered for SetCustom. The spec keeps its
        // chosen lines.
        if (!m_custom)
            m_spec.SetLineCount(count);
        SetDlgItemShort(m_dialog, item, count);
        break;
    }
    case kCustomStaffSpacingField: {
        const int32_t typed = GetDlgItemMeasurementFixed(m_dialog, item, m_unit);
        // The spacing is quantised only when the typed value differs from the stored one, so
        // passing through the field leaves the record as it was. A new value is always stored as a
        // multiple of 64.
        if (typed != r.lineSpacing)
            r.lineSpacing = QuantiseLineSpacing(typed) * 64;
        SetDlgItemMeasurementFixed(m_dialog, item, m_spec.LineSpacingVvpu64(), m_unit);
        break;
    }
    case kCustomStaffTopBarlineField:
        r.topBarlineOffset = GetDlgItemMeasurementShort(m_dialog, item, m_unit);
        SetDlgItemMeasurementShort(m_dialog, item, r.topBarlineOffset, m_unit);
        break;
    case kCustomStaffBottomBarlineField:
        r.bottomBarlineOffset = GetDlgItemMeasurementShort(m_dialog, item, m_unit);
        SetDlgItemMeasurementShort(m_dialog, item, r.bottomBarlineOffset, m_unit);
        break;
    case kCustomStaffBreveRestField:
        r.restStepsLong = WithLowByte(r.restStepsLong, int8_t(ReadClampedByte(item)));
        break;
    case kCustomStaffWholeRestField:
        r.restStepsLong = WithHighByte(r.restStepsLong, int8_t(ReadClampedByte(item)));
        break;
    case kCustomStaffHalfRestField:
        r.restStepsShort = WithLowByte(r.restStepsShort, int8_t(ReadClampedByte(item)));
        break;
    case kCustomStaffQuarterRestField:
        r.restStepsShort = WithHighByte(r.restStepsShort, int8_t(ReadClampedByte(item)));
        break;
    case kCustomStaffUpperDotField:
        r.repeatDotSteps = WithHighByte(r.repeatDotSteps, int8_t(ReadClampedByte(item)));
        break;
    case kCustomStaffLowerDotField:
        r.repeatDotSteps = WithLowByte(r.repeatDotSteps, int8_t(ReadClampedByte(item)));
        break;
    case kCustomStaffRefLineField:
        r.refLineStep = GetDlgItemShort(m_dialog, item);
        SetDlgItemShort(m_dialog, item, r.refLineStep);
        break;
    default:
        // DialogProc forwards every item it does not handle itself, so unknown ones must end here
        // without a redraw.
        return;
    }
    const bool changed = countBefore != m_lineCount || std::memcmp(&before, &r, sizeof r) != 0;
    if (redraw && changed)
        Redraw();
}

void CustomStaffDialog::ReadAll()
{
    // Runs each field through FieldChanged with redraw off, so a caller that needs a new preview
    // asks for it once afterwards.
    for (int item : {kCustomStaffLineCountField, kCustomStaffSpacingField, kCustomStaffTopBarlineField,
                     kCustomStaffBottomBarlineField, kCustomStaffBreveRestField, kCustomStaffWholeRestField,
                     kCustomStaffHalfRestField, kCustomStaffQuarterRestField, kCustomStaffRefLineField,
                     kCustomStaffUpperDotField, kCustomStaffLowerDotField})
        FieldChanged(item, false);
    for (const StaffAttrFlagBox& box : kDotBoxes)
        StoreBoxInto(box, IsDlgButtonChecked(m_dialog, box.item) == BST_CHECKED, &m_spec.record);
}

void CustomStaffDialog::SetUnit(int32_t unit)
{
    // The order matters: the text on screen is still in the old unit. Changing m_unit first would
    // read the same digits as a different length.
    ReadAll();
    m_unit = unit;
    ShowFields();
}

void CustomStaffDialog::DrawPreview(int32_t width, int32_t height)
{
    GState& gs = GlobalGState;
    // With no displacement and a y base of 0, the top edge of the preview is y 0 and everything
    // below it is negative.
    gs.SetHardDisplacement(0, 0);
    gs.SetDeviceYBase(0);
    const int32_t widthVvpu = gs.DevToVvpuX(width);
    // The horizontal conversion is used for the height too, because a plain positive length is
    // wanted here and not a position.
    const int32_t heightVvpu = gs.DevToVvpuX(height);
    const int32_t step = m_spec.LineSpacingSteps();
    // Puts the middle of a five-line staff at half the height, as the reference line is its top
    // line. For a height of 400 and a line distance of 24 the reference is 48 - 200 = -152, and
    // the third line lies at -200.
    const int32_t reference = 2 * step - heightVvpu / 2;
    m_originX = 0;
    m_originY = reference;
    m_width = widthVvpu;

    m_spec.DrawStaffLines(0, reference, widthVvpu, 100);

    if (EGraphicsContext* context = gs.GetCurrentContext()) {
        EntryDrawFontScope font;
        SetDrawFontOfKind(kPreviewRestFontKind);
        for (int i = 0; i < 4; ++i) {
            const int32_t duration = kPreviewRestDurations[i];
            const uint16_t character = RestCharForIndex(RestDurationIndex(duration));
            // Rest positions count half spaces. Multiplying before halving keeps odd positions
            // exact where it can: -3 at a distance of 24 gives -36, while halving the -3 first
            // would give -24.
            const int32_t y = reference + m_spec.GetRestPosition(duration) * step / 2;
            context->DrawCharColored(character, float(PartOf(widthVvpu, kPreviewRestX[i])), float(y), true, 0, 0.0f);
        }
    }

    // The barline positions come in 1/64 units, and the drawing calls below take whole ones.
    const int32_t top = m_spec.TopBarlinePos(reference, 100) / 64;
    const int32_t bottom = m_spec.BottomBarlinePos(reference, 100) / 64;
    DrawBarlineVvpu(kBarlineKindNormal, 0, top, bottom, PartOf(widthVvpu, kPreviewBarlineX), false);
    const int32_t repeatX = PartOf(widthVvpu, kPreviewRepeatX);
    const int32_t barWidth = DrawBackwardRepeatBarAtVvpu(top, bottom, repeatX, true, false);
    // The comparison with the full mask matters: a test for any set bit would drop both dots when
    // only one is hidden. With one hidden, DrawRepeatDots still runs and gets the spec.
    const bool bothDotsHidden = (m_spec.record.flagsA & kStaffARepeatDotsHidden) == kStaffARepeatDotsHidden;
    if (!bothDotsHidden)
        DrawRepeatDots(m_spec, repeatX, barWidth, barWidth, m_spec.TopLinePos(reference), 100, true, true);

    DrawPreviewNotes(PartOf(widthVvpu, kPreviewNotesX), reference, step);

    // The handles: one a line position, and the marker.
    SelectionList* kept = GetSelectionList();
    // m_handles is made the current selection list while the handles are laid out, and the former
    // list is put back at the end. An early return between the two would leave the dialog's list
    // current.
    SetSelectionList(&m_handles);
    m_handles.Clear(false);
    SELECTIONS* handles = m_handles.AddItems(kCustomStaffHandleCount);
    if (handles) {
        const int32_t handleX = PartOf(widthVvpu, kPreviewHandleX);
        for (int32_t i = 0; i < kCustomStaffLinePositions; ++i) {
            SELECTIONS& handle = handles[i];
            handle.itemKind = 1;
            // The key is the line position, which is how ClickPreview gets from a hit handle to
            // its mask bit.
            handle.keyLow = uint16_t(i);
            // A custom staff marks the positions set in the mask. A standard one marks m_lineCount
            // positions from the reference on, so three lines mark the reference position and the
            // two after it.
            handle.marked = m_custom ? (m_lineMask & (1u << i)) != 0
                                     : i >= kCustomLineReference && i < kCustomLineReference + m_lineCount;
            const int16_t style = m_custom ? kCustomLineHandleStyle : kStandardLineHandleStyle;
            handle.extraKeyWords[0] = style;
            handle.extraKeyWords[1] = style;
            // Positions before the reference lie above it and later ones below. At a distance of
            // 24, two positions after the reference is 48 lower.
            handle.SetPosition(handleX, reference - (i - kCustomLineReference) * step, 0, 0);
        }
        SELECTIONS& marker = handles[kCustomStaffLinePositions];
        marker.itemKind = 1;
        // The marker's key is one past the last line position, so the range check in ClickPreview
        // turns it away.
        marker.keyLow = uint16_t(kCustomStaffLinePositions);
        marker.extraKeyWords[0] = kMarkerHandleStyle;
        marker.extraKeyWords[1] = kMarkerHandleStyle;
        marker.locked = true;
        marker.SetPosition(PartOf(widthVvpu, kPreviewMarkerX), reference, 0, 0);
    }
    SetSelectionList(kept);
}

bool CustomStaffDialog::ClickPreview(POINT point)
{
    SELECTIONS* hit = m_handles.HitTestAt(point, 0, 0, true);
    if (!hit)
        return false;
    const int32_t position = hit->keyLow;
    if (position < 0 || position >= kCustomStaffLinePositions)
        return false;
    hit->marked = !hit->marked;
    // The bit follows the handle's new mark. Switching position 13 off in 0xF800 leaves 0xD800.
    if (hit->marked)
        m_lineMask |= 1u << position;
    else
        m_lineMask &= ~(1u << position);
    m_spec.SetCustomLineMask(m_lineMask);
    m_custom = 1;
    // A repaint clears and refills m_handles, so hit must not be used after this call.
    Redraw();
    return true;
}

void CustomStaffDialog::Redraw()
{
    if (m_preview)
        RedrawWindowNow(m_preview, false);
}

void CustomStaffDialog::Paint(HWND window, HDC target)
{
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = CreateCompatibleDC(target);
    // The bitmap is made to match the target. A new memory DC holds a monochrome bitmap, and one
    // made to match that would lose the colours.
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, client.right, client.bottom) : nullptr;
    if (!bitmap) {
        if (dc)
            DeleteDC(dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // A new bitmap has undefined contents, so it is whitened before anything is drawn.
    PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    if (GlobalGState.BeginOutputToDC(dc, m_scale, kOutputScreen, false)) {
        DrawPreview(client.right, client.bottom);
        GlobalGState.EndOutput();
    }
    // The handles come after DrawPreview, which has just placed them, and so lie on top of the
    // staff. The finished picture then reaches the window in one copy, without flicker.
    m_handles.Draw(window, dc, false);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

INT_PTR CustomStaffDialog::PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* self = static_cast<CustomStaffDialog*>(data);
    if (self && message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (dc)
            self->Paint(window, dc);
        // EndPaint runs even when no DC was obtained, to close the BeginPaint call.
        EndPaint(window, &paint);
        return 0;
    }
    if (self && message == WM_LBUTTONDOWN) {
        // The coordinates are signed 16-bit halves of lParam, hence the casts before they widen to
        // LONG.
        self->ClickPreview(POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void CustomStaffDialog::SetCustom(bool custom)
{
    // Choosing the current kind again must do nothing, or the loop below would replace lines
    // picked one by one with a plain run of them.
    if (custom == (m_custom != 0))
        return;
    if (custom) {
        m_lineMask = 0;
        // Builds one bit for each line from the reference position down, stopping at the last
        // position. With the reference at 11, five lines give 0xF800, and a count of 100 sets bits
        // 11 to 26 only.
        for (int32_t i = 0; i < m_lineCount && kCustomLineReference + i < kCustomStaffLinePositions; ++i)
            m_lineMask |= 1u << (kCustomLineReference + i);
        m_spec.SetCustomLineMask(m_lineMask);
    } else {
        m_spec.SetLineCount(m_lineCount);
    }
    m_custom = custom ? 1 : 0;
    Redraw();
}

void CustomStaffDialog::ApplyPreset(int32_t preset)
{
    // Entry 0 of the combo is no preset, and a negative index for no selection is ignored too.
    if (preset < 1)
        return;
    m_spec.SetLinePreset(preset - 1);
    m_custom = m_spec.IsCustomLines() ? 1 : 0;
    m_lineCount = m_custom ? 5 : m_spec.GetStaffLines();
    m_lineMask = m_custom ? m_spec.GetCustomLineMask() : kCustomStaffStandardMask;
    ShowFields();
    Redraw();
}

INT_PTR CustomStaffDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* self = static_cast<CustomStaffDialog*>(data);
    if (!self)
        return FALSE;
    if (message == WM_INITDIALOG) {
        self->Init(dialog);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    switch (item) {
    case IDOK:
        // OK can come from the Enter key while a field still has the focus, before its
        // EN_KILLFOCUS, so all fields are read once more.
        self->ReadAll();
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kCustomStaffCustomRadio:
    case kCustomStaffStandardRadio:
        if (code == BN_CLICKED) {
            // The count field is stored first because SetCustom builds either kind of staff from
            // m_lineCount.
            self->FieldChanged(kCustomStaffLineCountField, false);
            self->SetCustom(item == kCustomStaffCustomRadio);
        }
        return TRUE;
    case kCustomStaffUnitCombo:
        if (code == CBN_SELCHANGE)
            self->SetUnit(GetComboSel(dialog, kCustomStaffUnitCombo));
        return TRUE;
    case kCustomStaffPresetCombo:
        if (code == CBN_SELCHANGE)
            self->ApplyPreset(GetComboSel(dialog, kCustomStaffPresetCombo));
        return TRUE;
    case kCustomStaffUpperDotCheck:
    case kCustomStaffLowerDotCheck:
        if (code == BN_CLICKED) {
            // ReadAll is what stores the boxes' flags. The redraw is asked for outright, since
            // ReadAll does none.
            self->ReadAll();
            self->Redraw();
        }
        return TRUE;
    default:
        // Leaving a field stores it.
        if (code == EN_KILLFOCUS)
            self->FieldChanged(item, true);
        return FALSE;
    }
}

bool EditCustomStaff(HWND parent, StaffSpec& spec, int32_t unit)
{
    // The object lives on this stack frame and is handed to both window procedures, which works
    // because the call below returns only when the dialog has ended.
    CustomStaffDialog custom(spec, unit);
    if (!RunDialogBoxBool(kCustomStaffDialogTemplate, CustomStaffDialog::DialogProc, parent, &custom, nullptr))
        return false;
    spec = custom.GetSpec();
    return true;
}
