/*
 * Runs the dialogs that edit the position of a staff name, a group name or a measure number with a
 * live preview. An entry function copies the caller's position into a stuff record, opens the
 * dialog on it and copies values back only after OK. Meanwhile the controls hold the current
 * values: a drag in the preview writes to the offset fields, and painting reads them back. The
 * preview procedure picks the painter by the record's kind. Names are laid out into a text block
 * beforehand and only moved while painting; a measure number is measured and drawn afresh each
 * time.
 */
#include "stv/pagetools/name_position_dialogs.h"

#include <cstring>

#include "stv/dialogs/staff_sample.h"
#include "stv/pagetools/custom_line_text_position.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/entrydraw/entry_draw_scopes.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/measuredraw/group_drawer.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/measuredraw/staff_names.h"
#include "velmar/records/staff_spec.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/text/measure_number_drawing.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace {

constexpr int32_t kStaffNameBuffer = 97;
// The measure-number dialog fills its justification combo from the three-entry alignment list, so
// its last valid row is 3 where the name dialogs have 5.
constexpr int32_t kLastMeasureNumberCombo = 3;

int32_t AlignmentFromCombo(HWND dialog)
{
    // Combo rows count from 1 and alignments from 0: row 3 gives 2. A selection outside rows 1 to
    // 3 falls back to 0.
    const int sel = GetComboSel(dialog, kNamePositionAlignmentCombo);
    return sel >= 1 && sel <= 3 ? sel - 1 : 0;
}

int32_t JustificationFromCombo(HWND dialog, int last = 5)
{
    // `last` is the highest row of the list, not the highest value: with the default 5 the result
    // runs from 0 to 4.
    const int sel = GetComboSel(dialog, kNamePositionJustifyCombo);
    return sel >= 1 && sel <= last ? sel - 1 : 0;
}

int AlignmentComboSel(int32_t alignment)
{
    // The inverse of AlignmentFromCombo: 2 gives row 3, and a stored value outside 0 to 2 shows as
    // row 1.
    return alignment == 1 || alignment == 2 ? alignment + 1 : 1;
}

int JustifyComboSel(int32_t justification, int32_t last)
{
    // Here `last` is the highest value, one less than the row JustificationFromCombo takes: the
    // name dialogs pass 4 for their 5 rows, the measure-number dialog 2 for its 3.
    return justification >= 1 && justification <= last ? justification + 1 : 1;
}

// What every position dialog of this file sets up first: the title, the
// preview in place of item 5, the offsets and the alignment combo.
void OpenPositionDialog(HWND dialog, XYPOSSTUFF& stuff, int32_t alignment, int32_t justifyList);

// The origin of a preview and its scale, kept for the painting and put back
// afterwards.
class PreviewFrame {
public:
    PreviewFrame()
    {
        scales.CaptureWithScale(100.0f, true);
        keptX = GlobalGState.GetHardDisplacementX();
        keptY = GlobalGState.GetHardDisplacementY();
        keptBase = GlobalGState.GetDeviceYBase();
    }
    // Runs on every way out of a painter, including the early return when there is no device
    // context, so later drawing through the shared GlobalGState does not inherit the preview's
    // origin.
    ~PreviewFrame()
    {
        GlobalGState.SetDeviceYBase(keptBase);
        GlobalGState.SetHardDisplacement(keptX, keptY);
        scales.Restore();
    }
    PreviewFrame(const PreviewFrame&) = delete;
    PreviewFrame& operator=(const PreviewFrame&) = delete;

    // Page (0, 0) lies at the device point.
    void SetOrigin(int32_t x, int32_t y)
    {
        GlobalGState.SetHardDisplacement(x, 0);
        GlobalGState.SetDeviceYBase(y);
    }

private:
    GSTATE_SCALES scales;
    int32_t keptX = 0;
    int32_t keptY = 0;
    int32_t keptBase = 0;
};

void DrawDeviceLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Lays the name out into stuff.block with the position given, so the choices in the controls show
// before anything is stored. A staff of 0 is laid out as staff 1, as the painter does for its
// sample.
void LayoutName(STAFFNAMESTUFF& stuff, const NAMEPOS& position)
{
    bool hidden = false;
    bool modified = false;
    LayoutStaffNameBlock(&stuff.block, stuff.staff ? stuff.staff : 1, 0, 0, stuff.abbreviated,
                         uint16_t(stuff.nameText), &hidden, &modified, true, position);
}

// The name position the controls describe.
NAMEPOS PositionFromControls(HWND dialog, STAFFNAMESTUFF& stuff)
{
    // Only the offsets are written to `stuff` here; the justification, alignment and flag go into
    // the returned value alone.
    ReadTextPositionOffsets(dialog, stuff);
    NAMEPOS position;
    position.SetOffsets(int16_t(stuff.horizontal), int16_t(stuff.vertical));
    position.SetJustifyBits(JustificationFromCombo(dialog));
    position.SetAlignBits(AlignmentFromCombo(dialog));
    position.SetFlag15(IsDlgItemChecked(dialog, kNamePositionFlagBox));
    return position;
}

// Needed when the justification, alignment or flag changes, since these go into the layout of the
// block. A changed offset needs just a redraw, because painting moves the finished block.
void RefreshPreview(HWND dialog, STAFFNAMESTUFF& stuff)
{
    LayoutName(stuff, PositionFromControls(dialog, stuff));
    if (stuff.preview)
        RedrawWindowNow(stuff.preview, true);
}

void PaintStaffNamePreview(HWND control, STAFFNAMESTUFF& stuff)
{
    // The control's parent is the dialog. The offsets are read at each painting, which is why a
    // drag or an edited field only has to ask for a redraw.
    ReadTextPositionOffsets(GetParent(control), stuff);
    PreviewFrame frame;
    RECT client{};
    GetClientRect(control, &client);
    const int32_t x = (client.left + client.right) / 2;
    HDC dc = GetDC(control);
    const RECT staffHalf{x, client.top, client.right, client.bottom};
    const int32_t topLine = DrawStaffSample(dc, staffHalf, stuff.staff ? stuff.staff : 1, 100);
    if (dc) {
        DrawDeviceLine(dc, x, client.top, x, client.bottom - 1);
        ReleaseDC(control, dc);
    }
    // The origin can be set only now, because DrawStaffSample returns the device height of the top
    // line. Offsets (0, 0) then refer to the point where that line meets the vertical line in the
    // middle.
    frame.SetOrigin(x, topLine);
    stuff.block.MoveTo(TextBlockPoint{stuff.horizontal, stuff.vertical});
    stuff.block.DrawTextBlockAt(0, nullptr, 0, 0);
}

void PaintGroupNamePreview(HWND control, GROUPNAMESTUFF& stuff)
{
    ReadTextPositionOffsets(GetParent(control), stuff);
    PreviewFrame frame;
    RECT client{};
    GetClientRect(control, &client);
    const int32_t x = (client.left + client.right) / 2;
    // The preview of a group name has two sample staves, one above and one below the middle, and
    // its origin is the dividing line itself and not a staff line.
    const int32_t mid = (client.top + client.bottom) / 2;
    HDC dc = GetDC(control);
    DrawStaffSample(dc, RECT{x, client.top, client.right, mid}, 1, 100);
    DrawStaffSample(dc, RECT{x, mid, client.right, client.bottom}, 1, 100);
    if (dc) {
        DrawDeviceLine(dc, x, client.top, x, client.bottom - 1);
        DrawDeviceLine(dc, client.left, mid, client.right, mid);
        ReleaseDC(control, dc);
    }
    frame.SetOrigin(x, mid);
    stuff.block.MoveTo(TextBlockPoint{stuff.horizontal, stuff.vertical});
    stuff.block.DrawTextBlockAt(0, nullptr, 0, 0);
}

// One call serves both uses, so the measured and the drawn number share region, measure and style:
// with measureOnly set it just gives the width, otherwise it draws at (x, y). No font is passed,
// so the painter sets the draw font first.
int32_t MeasureNumberWidth(const MEASNUMSTUFF& stuff, bool measureOnly, int32_t x, int32_t y)
{
    return DrawMeasureNumber(stuff.region, 0, stuff.previewMeasure, false, false, false, false, x, y, false, false,
                             true, measureOnly, stuff.style, stuff.styleFlag, nullptr, nullptr);
}

void PaintMeasureNumberPreview(HWND control, MEASNUMSTUFF& stuff)
{
    HWND dialog = GetParent(control);
    ReadTextPositionOffsets(dialog, stuff);
    PreviewFrame frame;
    RECT client{};
    GetClientRect(control, &client);
    HDC dc = GetDC(control);
    if (!dc)
        return;
    // LOGPIXELSX is the number of pixels per logical inch, so the margin is half an inch: 48
    // pixels at 96.
    const int32_t margin = GetDeviceCaps(dc, LOGPIXELSX) / 2;
    const int32_t space = GlobalGState.VvpuToDevY(kStaffSampleSpaceVvpu);
    // Starting two spaces above the middle puts the third of the five lines at the centre: in a
    // client area from 0 to 100 with a space of 8 the lines lie at 34, 42, 50, 58 and 66.
    const int32_t topLine = (client.top + client.bottom) / 2 - 2 * space;
    for (int32_t i = 0; i < 5; ++i)
        DrawDeviceLine(dc, client.left, topLine + i * space, client.right, topLine + i * space);
    DrawDeviceLine(dc, client.left + margin, topLine, client.left + margin, topLine + 4 * space);
    DrawDeviceLine(dc, client.right - margin, topLine, client.right - margin, topLine + 4 * space);
    ReleaseDC(control, dc);
    EntryDrawFontScope keptFont;
    SetDrawFont(stuff.font);
    // The combos are read while painting, so RefreshNumberPreview has nothing to do but redraw. A
    // cancel still leaves the caller's values alone, because EditMeasureNumberPosition copies back
    // only after OK.
    stuff.alignment = AlignmentFromCombo(dialog);
    stuff.justification = JustificationFromCombo(dialog, kLastMeasureNumberCombo);
    // The width comes first because a right-justified or centred number starts to the left of its
    // anchor. It is converted to device units to match the client rectangle.
    const int32_t width = GlobalGState.VvpuToDevX(MeasureNumberWidth(stuff, true, 0, 0));
    frame.SetOrigin(MeasureNumberPreviewX(client, margin, width, stuff.alignment, stuff.justification), topLine);
    MeasureNumberWidth(stuff, false, stuff.horizontal, stuff.vertical);
}

// The casts are unchecked, so `kind` has to match the real type of the record; the entry functions
// set it before their dialog opens.
void PaintPreview(HWND control, XYPOSSTUFF& stuff)
{
    switch (stuff.kind) {
    case kStaffNameStuffKind:
        PaintStaffNamePreview(control, static_cast<STAFFNAMESTUFF&>(stuff));
        break;
    case kGroupNameStuffKind:
        PaintGroupNamePreview(control, static_cast<GROUPNAMESTUFF&>(stuff));
        break;
    case kMeasureNumberStuffKind:
        PaintMeasureNumberPreview(control, static_cast<MEASNUMSTUFF&>(stuff));
        break;
    default:
        break;
    }
}

struct NameDrag {
    HWND dialog = nullptr;
    HWND control = nullptr;
};

// dx and dy are added to what the fields show, so they count as steps since the last call and not
// as distances from the start: a field at 12 followed by steps of 3 and 4 ends at 19.
void NameDragStep(int32_t dx, int32_t dy, void* context)
{
    auto* drag = static_cast<NameDrag*>(context);
    SetDlgItemMeasurementLong(drag->dialog, kTextPositionHorizontal,
                              GetDlgItemMeasurementLong(drag->dialog, kTextPositionHorizontal, 0) + dx, 0);
    SetDlgItemMeasurementLong(drag->dialog, kTextPositionVertical,
                              GetDlgItemMeasurementLong(drag->dialog, kTextPositionVertical, 0) + dy, 0);
    RedrawWindowNow(drag->control, true);
}

INT_PTR NamePreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* stuff = static_cast<XYPOSSTUFF*>(userData);
    if (!stuff)
        return DefWindowProcA(control, message, wParam, lParam);
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc) {
            // Each painting starts from a clean face: a moved text leaves no trace.
            RECT client{};
            GetClientRect(control, &client);
            FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        }
        // The painters draw through GlobalGState, so its output is directed to this device context
        // for the time of the painting. EndOutput runs only when BeginOutputToDC succeeded.
        if (dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
            PaintPreview(control, *stuff);
            GlobalGState.EndOutput();
        }
        EndPaint(control, &paint);
        // Validating the whole client area drops any update region that arose while painting,
        // which would otherwise bring another WM_PAINT.
        ValidateRect(control, nullptr);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        NameDrag drag{GetParent(control), control};
        TrackMouseDrag(control, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, NameDragStep, &drag,
                       kMouseDragShiftConstrains);
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

void OpenPositionDialog(HWND dialog, XYPOSSTUFF& stuff, int32_t alignment, int32_t justifyList)
{
    char title[128] = "";
    if (LoadResString(int(stuff.title), title, int(sizeof title)))
        SetWindowTextA(dialog, title);
    // The preview is given a pointer to `stuff`, which therefore has to outlive the dialog; the
    // entry functions hold it on their own stack while RunDialogBoxBool runs.
    stuff.preview = CreateDispControl(dialog, kTextPositionPreview, NamePreviewProc, &stuff);
    SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, stuff.horizontal, 0);
    SetDlgItemMeasurementLong(dialog, kTextPositionVertical, stuff.vertical, 0);
    FillComboFromResource(dialog, kNamePositionAlignmentCombo, kNameAlignmentList);
    FillComboFromResource(dialog, kNamePositionJustifyCombo, justifyList);
    // The lists must be filled before a row can be selected. The justification row is left to the
    // caller, because its range of values differs between the dialogs.
    SetComboSel(dialog, kNamePositionAlignmentCombo, AlignmentComboSel(alignment));
}

void RedrawPreview(const XYPOSSTUFF& stuff)
{
    if (stuff.preview)
        RedrawWindowNow(stuff.preview, true);
}

// Another side starts the text again at that side, justified to it; the
// same side keeps the offset. Either way the preview follows.
template <class Stuff>
void ChooseAlignment(HWND dialog, Stuff& stuff, void (*refresh)(HWND, Stuff&))
{
    const int32_t alignment = AlignmentFromCombo(dialog);
    if (alignment != stuff.alignment) {
        stuff.alignment = alignment;
        stuff.horizontal = 0;
        SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, 0, 0);
    }
    // With row 3 chosen the alignment is 2, and selecting row 2 + 1 = 3 here makes the
    // justification 2 as well. Windows sends no CBN_SELCHANGE for a selection made by the program,
    // so the refresh is called directly.
    SetComboSel(dialog, kNamePositionJustifyCombo, alignment + 1);
    refresh(dialog, stuff);
}

// The commands that the three dialogs answer alike; false for the others.
template <class Stuff>
bool HandleSharedCommand(HWND dialog, Stuff& stuff, int item, int code, void (*refresh)(HWND, Stuff&))
{
    switch (item) {
    case kNamePositionAlignmentCombo:
        if (code == CBN_SELCHANGE)
            ChooseAlignment(dialog, stuff, refresh);
        return true;
    case kNamePositionJustifyCombo:
        if (code == CBN_SELCHANGE)
            refresh(dialog, stuff);
        return true;
    case kTextPositionHorizontal:
    case kTextPositionVertical:
        // The offsets are taken over once the field is left, not at each typed character. A redraw
        // is enough, since painting reads both fields.
        if (code == EN_KILLFOCUS)
            RedrawPreview(stuff);
        return true;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return true;
    default:
        return false;
    }
}

void LayoutGroupName(GROUPNAMESTUFF& stuff)
{
    stuff.block.Reset();
    DrawGroupNameBlock(&stuff.block, stuff.groupId, stuff.working, 0, 0, 0, stuff.abbreviated, true);
}

// The edited kind's offsets, justification, alignment and flag into a group.
void WriteGroupName(GroupSpec& group, bool abbreviated, int32_t h, int32_t v, int32_t justification,
                    int32_t alignment, bool flag)
{
    // One group record holds separate positions for the full and the abbreviated name, and only
    // the edited one is written. EditGroupNamePosition reads the same fields back, so both places
    // must keep the same pairing.
    if (abbreviated) {
        group.abrvNameXadj = int16_t(h);
        group.abrvNameYadj = int16_t(v);
        group.SetNameWordBits3to5(justification);
        group.SetFlagField2(alignment);
        group.SetFlagBit14(flag);
    } else {
        group.fullNameXadj = int16_t(h);
        group.fullNameYadj = int16_t(v);
        group.SetNameWordBits0to2(justification);
        group.SetFlagField0(alignment);
        group.SetFlagBit15(flag);
    }
}

void RefreshGroupPreview(HWND dialog, GROUPNAMESTUFF& stuff)
{
    ReadTextPositionOffsets(dialog, stuff);
    // The changes go to the working copy, so the caller's group stays as it was until OK. The
    // layout is made from that copy, which is why it is written before LayoutGroupName.
    WriteGroupName(stuff.working, stuff.abbreviated, stuff.horizontal, stuff.vertical, JustificationFromCombo(dialog),
                   AlignmentFromCombo(dialog), IsDlgItemChecked(dialog, kNamePositionFlagBox));
    LayoutGroupName(stuff);
    RedrawPreview(stuff);
}

void RefreshNumberPreview(HWND, MEASNUMSTUFF& stuff)
{
    RedrawPreview(stuff);
}

// The staff-name and group-name dialogs differ only in their records and
// previews.
template <class Stuff>
INT_PTR NamePositionProcOf(HWND dialog, UINT message, WPARAM wParam, void* userData, void (*refresh)(HWND, Stuff&))
{
    auto* stuff = static_cast<Stuff*>(userData);
    if (!stuff)
        return FALSE;
    if (message == WM_INITDIALOG) {
        OpenPositionDialog(dialog, *stuff, stuff->alignment, kNameJustifyList);
        SetComboSel(dialog, kNamePositionJustifyCombo, JustifyComboSel(stuff->justification, 4));
        CheckDlgButton(dialog, kNamePositionFlagBox, stuff->nameFlag ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == IDOK) {
        // The record is brought up to date before the dialog ends, since the entry function reads
        // the results from it once the controls are gone.
        ReadTextPositionOffsets(dialog, *stuff);
        stuff->alignment = AlignmentFromCombo(dialog);
        stuff->justification = JustificationFromCombo(dialog);
        stuff->nameFlag = IsDlgItemChecked(dialog, kNamePositionFlagBox);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    if (item == kNamePositionFlagBox) {
        refresh(dialog, *stuff);
        return TRUE;
    }
    return HandleSharedCommand(dialog, *stuff, item, code, refresh) ? TRUE : FALSE;
}

}  // namespace

int32_t MeasureNumberPreviewX(const RECT& client, int32_t margin, int32_t width, int32_t alignment,
                              int32_t justification)
{
    // The alignment picks the anchor, and the justification then shifts the text to the left of
    // it. In a client area from 0 to 200 with a margin of 20 and a width of 30, alignment 1 with
    // justification 1 gives 180 - 30 = 150, and 2 with 2 gives 100 - 15 = 85. Other values leave
    // the number starting at the left margin.
    int32_t x = client.left + margin;
    if (alignment == 1)
        x = client.right - margin;
    else if (alignment == 2)
        x = (client.left + client.right) / 2;
    if (justification == 1)
        x -= width;
    else if (justification == 2)
        x -= width / 2;
    return x;
}

INT_PTR StaffNamePositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    return NamePositionProcOf<STAFFNAMESTUFF>(dialog, message, wParam, userData, RefreshPreview);
}

INT_PTR GroupNamePositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    return NamePositionProcOf<GROUPNAMESTUFF>(dialog, message, wParam, userData, RefreshGroupPreview);
}

INT_PTR MeasureNumberPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* stuff = static_cast<MEASNUMSTUFF*>(userData);
    if (!stuff)
        return FALSE;
    if (message == WM_INITDIALOG) {
        OpenPositionDialog(dialog, *stuff, stuff->alignment, kNameAlignmentList);
        SetComboSel(dialog, kNamePositionJustifyCombo, JustifyComboSel(stuff->justification, 2));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (item == IDOK) {
        ReadTextPositionOffsets(dialog, *stuff);
        stuff->alignment = AlignmentFromCombo(dialog);
        stuff->justification = JustificationFromCombo(dialog, kLastMeasureNumberCombo);
        EndDialogBool(dialog, true);
        return TRUE;
    }
    return HandleSharedCommand(dialog, *stuff, item, code, RefreshNumberPreview) ? TRUE : FALSE;
}

bool RunStaffNamePositionDialog(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff,
                                uint32_t title)
{
    STAFFNAMESTUFF stuff;
    stuff.kind = kStaffNameStuffKind;
    int16_t h = 0;
    int16_t v = 0;
    position.GetOffsets(&h, &v);
    stuff.horizontal = h;
    stuff.vertical = v;
    stuff.justification = position.GetJustifyBits();
    stuff.alignment = position.GetAlignBits();
    stuff.nameFlag = position.GetFlag15();
    stuff.nameText = nameText;
    stuff.staff = staff;
    stuff.abbreviated = abbreviated;
    stuff.title = title;
    // The block has to be laid out once before the dialog opens, because the first painting only
    // moves and draws it.
    LayoutName(stuff, position);
    if (!RunDialogBoxBool(kTextPositionDialogId, StaffNamePositionProc, parent, &stuff, nullptr))
        return false;
    position.SetOffsets(int16_t(stuff.horizontal), int16_t(stuff.vertical));
    position.SetJustifyBits(stuff.justification);
    position.SetAlignBits(stuff.alignment);
    position.SetFlag15(stuff.nameFlag);
    return true;
}

bool EditStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff)
{
    return RunStaffNamePositionDialog(parent, abbreviated, position, nameText, staff,
                                      abbreviated ? kStaffAbbrNameTitle : kStaffNameTitle);
}

int16_t ChooseDefaultNamePreviewStaff(bool abbreviated)
{
    IULIST list(0);
    int16_t best = 0;
    int32_t longest = 0;
    // Slots are walked from 1 until one has no staff. The strict comparison keeps the first of
    // equally long names: lengths 5, 9, 9 choose the second staff. A name of length 0 is not
    // chosen.
    for (int32_t slot = 1;; ++slot) {
        const int16_t staff = list.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        char name[kStaffNameBuffer] = "";
        const int32_t length = GetStaffNameAt(staff, 1, name, kStaffNameBuffer, !abbreviated);
        if (length > longest) {
            longest = length;
            best = staff;
        }
    }
    // When no staff has a name, the staff from the other lookup is taken, and staff 1 when that
    // gives 0 as well, so the result is not 0.
    if (best == 0)
        best = GetInstFromSlot(0, 1);
    return best ? best : 1;
}

bool EditDefaultStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position)
{
    const int16_t staff = ChooseDefaultNamePreviewStaff(abbreviated);
    const StaffSpec spec(staff);
    return RunStaffNamePositionDialog(parent, abbreviated, position, int16_t(spec.GetNameBlock(abbreviated)), staff,
                                      abbreviated ? kDefaultStaffAbbrNameTitle : kDefaultStaffNameTitle);
}

bool EditGroupNamePosition(HWND parent, int16_t groupId, bool abbreviated, GroupSpec* group)
{
    GROUPNAMESTUFF stuff;
    stuff.kind = kGroupNameStuffKind;
    stuff.abbreviated = abbreviated;
    stuff.groupId = groupId;
    // A reference, not a copy: after OK on changed values the document default itself is written
    // through it.
    GroupNamePos& fallback = abbreviated ? DefaultGroupAbbrNamePos : DefaultGroupFullNamePos;
    int16_t h = 0;
    int16_t v = 0;
    fallback.GetOffsets(&h, &v);
    stuff.horizontal = h;
    stuff.vertical = v;
    stuff.justification = fallback.GetJustifyBits();
    stuff.alignment = fallback.GetAlignBits();
    stuff.nameFlag = fallback.GetFlagBit15();
    stuff.title = abbreviated ? kDefaultGroupAbbrNameTitle : kDefaultGroupNameTitle;
    WriteGroupName(stuff.working, abbreviated, h, v, stuff.justification, stuff.alignment, stuff.nameFlag);
    const bool ownGroup = groupId != 0 && group;
    if (ownGroup) {
        // The name ids are taken even when the group goes by the default position, so that the
        // preview can show this group's own text.
        stuff.working.fullNameID = group->fullNameID;
        stuff.working.abrvNameID = group->abrvNameID;
        const bool ownPosition = abbreviated ? group->GetNameWordBit14() : group->GetNameWordBit13();
        if (ownPosition) {
            stuff.working.Assign(*group);
            if (abbreviated) {
                stuff.horizontal = group->abrvNameXadj;
                stuff.vertical = group->abrvNameYadj;
                stuff.justification = group->GetNameWordBits3to5();
                stuff.alignment = group->GetFlagField2();
                stuff.nameFlag = group->GetFlagBit14();
            } else {
                stuff.horizontal = group->fullNameXadj;
                stuff.vertical = group->fullNameYadj;
                stuff.justification = group->GetNameWordBits0to2();
                stuff.alignment = group->GetFlagField0();
                stuff.nameFlag = group->GetFlagBit15();
            }
        }
        stuff.title = abbreviated ? kGroupAbbrNameTitle : kGroupNameTitle;
    }
    // The working group always has a position of its own: the preview lays
    // the name out from the values shown, not from the document default.
    if (abbreviated)
        stuff.working.SetNameWordBit14(true);
    else
        stuff.working.SetNameWordBit13(true);
    LayoutGroupName(stuff);
    // These are the values after the choice between default and own position; they are compared
    // with the result to tell a real change from a plain OK.
    const int32_t shownHorizontal = stuff.horizontal, shownVertical = stuff.vertical;
    const int32_t shownJustification = stuff.justification, shownAlignment = stuff.alignment;
    const bool shownFlag = stuff.nameFlag;
    if (!RunDialogBoxBool(kTextPositionDialogId, GroupNamePositionProc, parent, &stuff, nullptr))
        return false;
    // OK on the position as shown writes nothing: a group that goes by the
    // default position keeps going by it.
    if (stuff.horizontal == shownHorizontal && stuff.vertical == shownVertical &&
        stuff.justification == shownJustification && stuff.alignment == shownAlignment && stuff.nameFlag == shownFlag)
        return true;
    // For a group of its own the position is stored there and the bit for an own position is set,
    // so that the group stops following the default. Otherwise the shared default changes, and
    // with it the groups that go by it.
    if (ownGroup) {
        WriteGroupName(*group, abbreviated, stuff.horizontal, stuff.vertical, stuff.justification, stuff.alignment,
                       stuff.nameFlag);
        if (abbreviated)
            group->SetNameWordBit14(true);
        else
            group->SetNameWordBit13(true);
    } else {
        fallback.SetOffsets(int16_t(stuff.horizontal), int16_t(stuff.vertical));
        fallback.SetJustifyBits(stuff.justification);
        fallback.SetAlignBits(stuff.alignment);
        fallback.SetFlagBit15(stuff.nameFlag);
    }
    return true;
}

bool EditMeasureNumberPosition(HWND parent, const MeasNumbRegion& region, int16_t previewMeasure, int32_t* horizontal,
                               int32_t* vertical, const FONTSPEC& font, int32_t style, bool styleFlag,
                               int32_t* alignment, int32_t* justification)
{
    if (!horizontal || !vertical || !alignment || !justification)
        return false;
    MEASNUMSTUFF stuff;
    stuff.kind = kMeasureNumberStuffKind;
    stuff.title = kMeasureNumberPositionTitle;
    stuff.region = region;
    stuff.previewMeasure = previewMeasure;
    stuff.horizontal = *horizontal;
    stuff.vertical = *vertical;
    stuff.font = font;
    stuff.style = style;
    stuff.styleFlag = styleFlag;
    stuff.alignment = *alignment;
    stuff.justification = *justification;
    // No layout step is needed before the dialog, because the painter measures and draws the
    // number directly from these values.
    if (!RunDialogBoxBool(kMeasureNumberPositionDialogId, MeasureNumberPositionProc, parent, &stuff, nullptr))
        return false;
    *horizontal = stuff.horizontal;
    *vertical = stuff.vertical;
    *alignment = stuff.alignment;
    *justification = stuff.justification;
    return true;
}
