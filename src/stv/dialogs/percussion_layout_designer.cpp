/*
 * Edits the layouts of one percussion map in a modal dialog, and offers a list dialog to choose,
 * create or edit maps. `layouts` holds the map's entries, `current` the selected index and
 * `values` a working copy of that entry. ShowCurrent copies the entry into `values` and the
 * controls; StoreCurrent reads the controls back through `values` into `layouts`. The preview and
 * its drag use `values`, while the list rows draw from `layouts`. OnOK stores, checks and then
 * saves the map. The list dialog runs the designer inside an undo edit, and SelectPercussionMap
 * returns the choice.
 */
#include "stv/dialogs/percussion_layout_designer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>
#include <unicode/unistr.h>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/percussion/percussion_menus.h"
#include "stv/ui/mouse_drag.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/graphics/gstate.h"
#include "velmar/maps/percussion_layout_check.h"
#include "velmar/maps/percussion_map.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/notehead_options.h"
#include "velmar/maps/loaded_percussion_map.h"
#include "velmar/maps/percussion_maps.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "velmar/view/selection_handles.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

constexpr int kCaptionSize = 128;
constexpr int kPositionOfMiddleLine = 6;
// Positions count half staff spaces, so the staff lines lie at 2, 4, 6, 8 and 10.
// PercussionLedgerLines measures from here, and NoteHeight agrees: position 6 gives top + 5 *
// space - 3 * space, the third line down.
constexpr int kStaffLinesEachSide = 2;

// The preview: the staff with the current note in its four noteheads.
constexpr int32_t kPreviewStaffSpace = 24;
constexpr int kPreviewLeadIn = 12;
// The notehead handle: its x in the lead-in and its selection item key.
constexpr int kPreviewHandleX = 8;
constexpr uint16_t kNoteheadHandleKey = 1;
constexpr int16_t kNoteheadHandleKind = 1;

// The items that only mean something while there is a current layout.
constexpr int kLayoutItems[] = {kDesignerNoteTypeMenu, kDesignerQuarterPick, kDesignerQuarterChar,
                                kDesignerHalfPick,     kDesignerHalfChar,    kDesignerWholePick,
                                kDesignerWholeChar,    kDesignerBrevePick,   kDesignerBreveChar,
                                kDesignerPositionEdit, kDesignerPreview,     kDesignerListenButton,
                                kDesignerDeleteButton};

// The designer the list's row drawing reads: the one running modally.
SCPercussionLayoutDesignerDlg* OpenDesigner = nullptr;

constexpr COLORREF kRowRuleColour = RGB(128, 128, 128);
constexpr int kRowLabelPoints = 9;
constexpr int kScreenDotsPerInch = 96;
// Where the four noteheads of a row start, as parts of their box's width.
constexpr double kRowHeadOffsets[4] = {0.0, 0.225, 0.45, 0.675};
// A music font's em spans four staff spaces.
constexpr int kStaffSpacesPerEm = 4;

// Uses whatever pen is selected in the context. LineTo leaves out the end pixel, so a line drawn
// to a rectangle's right edge stays inside it.
void DrawDesignerLine(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The device height of the preview's reference: ten half spaces below the
// top line of the staff centred in the box.
int PreviewReference(const RECT& box)
{
    return (box.top + box.bottom) / 2 - 2 * kPreviewStaffSpace + 5 * kPreviewStaffSpace;
}

// Five staff lines a staff space apart, centred in the box; answers the top
// line's height.
int DrawStaffLines(HDC dc, const RECT& box, int space)
{
    // With a box 100 high and a space of 24, the top line is at 2 and the others at 26, 50, 74 and
    // 98.
    const int top = (box.top + box.bottom) / 2 - 2 * space;
    for (int line = 0; line < 5; ++line)
        DrawDesignerLine(dc, box.left, top + line * space, box.right, top + line * space);
    return top;
}

// The ledger lines of a note at the position, `reach` either side of x.
void DrawLedgerLines(HDC dc, int top, int space, int x, int reach, int16_t position)
{
    // The count is signed: positive for lines above the staff, negative for lines below. Position
    // 12 gives 1 and a line at top - space; position 0 gives -1 and a line at top + 5 * space, one
    // space under the bottom line.
    const int32_t ledgers = PercussionLedgerLines(position);
    for (int32_t n = 1; n <= (ledgers < 0 ? -ledgers : ledgers); ++n) {
        const int y = ledgers > 0 ? top - n * space : top + (4 + n) * space;
        DrawDesignerLine(dc, x - reach, y, x + reach, y);
    }
}

// The height of a note at the position on a staff whose top line is at
// `top`: page y runs up from the reference, ten half spaces below the top.
int NoteHeight(int top, int space, int16_t position)
{
    return top + 5 * space - PercussionPreviewHeight(position, space);
}

int NoteheadPoints(const FONTSPEC& font)
{
    // A font record without a positive size counts as 24 points, the size at which NoteheadEm
    // returns exactly four staff spaces.
    return font.size > 0 ? font.size : 24;
}

// The em of the notehead font, in pixels, for a staff space: the font's
// point size against the 24 points whose em spans four staff spaces.
int NoteheadEm(const FONTSPEC& font, int space)
{
    // For a staff space of 24, a 24 point font gives an em of 96 pixels and a 12 point font 48.
    // The multiplications come before the division, so that little is lost to rounding.
    return NoteheadPoints(font) * kStaffSpacesPerEm * space / 24;
}

// The em of the notehead font at its own size at scale 100.
int NoteheadEmAtFullScale(const FONTSPEC& font)
{
    // Points become pixels at 96 dots per inch, whatever the staff space is: 24 points give 32
    // pixels.
    return NoteheadPoints(font) * kScreenDotsPerInch / 72;
}

// An empty answer means that the font number has no name or that its face is not installed. The
// callers test for it and fall back to the system font, since CreateFontA would otherwise quietly
// substitute some other face.
std::string InstalledFaceOf(const FONTSPEC& font)
{
    char name[LF_FACESIZE + 1] = {};
    if (!FontNumToName(font.fontId, name, int32_t(sizeof name), nullptr) || !name[0] ||
        !StvFontFamilyInstalled(name))
        return "";
    return name;
}

// The notehead font at the em height; the system font stands in when the
// face is not installed (null answered then).
HFONT MakeNoteheadFont(const std::string& face, int em)
{
    if (face.empty())
        return nullptr;
    // The negative height asks for the em height rather than the cell height, which matches what
    // NoteheadEm and NoteheadEmAtFullScale compute. The caller owns the font and must select it
    // out of the context before deleting it.
    return CreateFontA(-em, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
}

// Draws through the wide call so that a 16-bit character reaches the font whole. What x and y mean
// depends on the text alignment the caller has set: the preview centres on x, the list rows start
// at x, and both put y on the baseline.
void DrawNotehead(HDC dc, int x, int y, uint16_t character)
{
    const WCHAR text[1] = {WCHAR(character)};
    TextOutW(dc, x, y, text, 1);
}

// One staff segment of the preview with the note at the position;
// `character` 0 draws the bare staff.
void DrawDesignerStaff(HDC dc, const RECT& box, int16_t position, uint16_t character)
{
    const int top = DrawStaffLines(dc, box, kPreviewStaffSpace);
    if (character == 0)
        return;
    const int centre = (box.left + box.right) / 2;
    DrawLedgerLines(dc, top, kPreviewStaffSpace, centre, kPreviewStaffSpace, position);
    // With the baseline at the note's height, a music font's notehead, which is drawn around its
    // baseline, sits on the line or space of the position.
    SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    DrawNotehead(dc, centre, NoteHeight(top, kPreviewStaffSpace, position), character);
}

// The preview's picture: a bare lead-in, then the note in its four
// noteheads, each on its own staff segment.
void DrawPreview(HDC dc, const RECT& client, const SCPercussionLayoutDesignerDlg& designer)
{
    const PercussionNoteInfo& values = designer.Current();
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, COLORREF(designer.Settings().noteColour));
    HFONT font = MakeNoteheadFont(designer.NoteheadFace(), NoteheadEm(designer.Settings().noteheadFont,
                                                                      kPreviewStaffSpace));
    // A null font must not be selected, so the system font takes its place. The old font is kept
    // because the new one can be deleted only after it has left the context.
    HGDIOBJ keptFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    RECT lead = client;
    lead.right = client.left + kPreviewLeadIn;
    DrawDesignerStaff(dc, lead, values.hLev, 0);
    // A client 209 wide gives columns of 50, starting at 12, 62, 112 and 162. The last box ends at
    // the client's edge instead of after a full column, so the staff lines reach the edge whatever
    // the division rounds away.
    const int column = (client.right - client.left - 9) / 4;
    const uint16_t heads[4] = {values.closedNoteHead, values.halfNoteHead, values.wholeNoteHead,
                               values.dWholeNoteHead};
    for (int i = 0; i < 4; ++i) {
        RECT box = client;
        box.left = lead.right + i * column;
        box.right = i == 3 ? client.right : box.left + column;
        // A missing notehead becomes a space because DrawDesignerStaff takes 0 as a bare staff and
        // would leave out the ledger lines too.
        DrawDesignerStaff(dc, box, values.hLev, heads[i] ? heads[i] : uint16_t(' '));
    }
    SelectObject(dc, keptFont);
    if (font)
        DeleteObject(font);
}

INT_PTR PreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* designer = static_cast<SCPercussionLayoutDesignerDlg*>(data);
    if (designer && message == WM_LBUTTONDOWN) {
        // The coordinates are packed as signed 16-bit values; going through short keeps negative
        // ones negative.
        designer->PreviewClick(control, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    }
    if (message != WM_PAINT || !designer)
        return DefWindowProcA(control, message, wParam, lParam);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    RECT client{};
    GetClientRect(control, &client);
    // Drawn whole off-screen first, so that a redraw never flickers.
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    // If either the memory context or the bitmap cannot be made, the picture is drawn straight to
    // the screen. Both branches must draw the preview first and the handle second, so that the
    // handle lies on top.
    if (bitmap) {
        HGDIOBJ kept = SelectObject(memory, bitmap);
        DrawPreview(memory, client, *designer);
        designer->DrawNoteheadHandle(control, memory);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        // A bitmap still selected into a context cannot be deleted, so the old one goes back
        // first.
        SelectObject(memory, kept);
        DeleteObject(bitmap);
    } else {
        DrawPreview(dc, client, *designer);
        designer->DrawNoteheadHandle(control, dc);
    }
    if (memory)
        DeleteDC(memory);
    EndPaint(control, &paint);
    return 0;
}

// One row of the layout list: its note type's name, a small staff with the
// note's place, and its four noteheads.
void DrawLayoutRow(const DRAWITEMSTRUCT& item)
{
    HDC dc = item.hDC;
    const RECT row = item.rcItem;
    // A change of selection alone only inverts the row, and a second inversion restores it. This
    // works because a full draw ends by inverting a selected row, so the pixels on screen always
    // match the last known state.
    if (item.itemAction == ODA_SELECT) {
        InvertRect(dc, &row);
        return;
    }
    // SaveDC covers the clip region, text colours, background mode and alignment that the drawing
    // below changes; RestoreDC at the end puts them all back.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, row.left, row.top, row.right, row.bottom);
    FillRect(dc, &row, HBRUSH(GetStockObject(WHITE_BRUSH)));
    HPEN rule = CreatePen(PS_SOLID, 1, kRowRuleColour);
    HGDIOBJ keptPen = SelectObject(dc, rule);
    DrawDesignerLine(dc, row.left, row.bottom - 1, row.right, row.bottom - 1);
    const SCPercussionLayoutDesignerDlg* designer = OpenDesigner;
    if (designer && int32_t(item.itemID) < designer->Layouts().GetCount()) {
        const PercussionNoteInfo& layout = designer->Layouts().GetItems()[item.itemID];
        const int margin = designer->NineWidth();
        // The label takes three fifths of the row and the rest holds the staff and the noteheads.
        // A row from 0 to 500 splits at 300; the staff is then a quarter of the remaining 200, so
        // 50 wide.
        const int split = row.left + (row.right - row.left) * 3 / 5;
        const int middle = (row.top + row.bottom) / 2;
        SetBkMode(dc, TRANSPARENT);
        HFONT labelFont = CreateFontA(-(kRowLabelPoints * kScreenDotsPerInch / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                                      ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      FF_SWISS, "");
        HGDIOBJ keptFont = SelectObject(dc, labelFont);
        SetTextColor(dc, RGB(0, 0, 0));
        const std::string label = designer->NoteTypeLabel(layout.percNoteType);
        RECT text{row.left + margin, row.top, split, row.bottom};
        DrawTextA(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
        DrawDesignerLine(dc, split, row.top, split, row.bottom - 1);
        // The staff and ledger lines are black while the row's rules are grey. This also takes the
        // grey pen out of the context before it is deleted below.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        // The small staff at the list's scale, the note a filled square.
        const int scale = designer->Settings().rowScale > 0 ? designer->Settings().rowScale : 100;
        // At scale 25 the staff space is 6 pixels. Very small scales stop at 2, so that the five
        // lines stay apart.
        const int space = std::max(2, kPreviewStaffSpace * scale / 100);
        const int rest = row.right - split;
        RECT staff{split + margin, row.top, split + margin + rest / 4, row.bottom};
        const int top = DrawStaffLines(dc, staff, space);
        const int x = (staff.left + staff.right) / 2;
        DrawLedgerLines(dc, top, space, x, space, layout.hLev);
        const int y = NoteHeight(top, space, layout.hLev);
        // The right and bottom edges are reckoned from the left and top ones, which keeps the
        // square exactly one space wide for odd sizes: a space of 7 runs from x - 3 to x + 4.
        const RECT square{x - space / 2, y - space / 2, x - space / 2 + space, y - space / 2 + space};
        HBRUSH noteBrush = CreateSolidBrush(COLORREF(designer->Settings().noteColour));
        FillRect(dc, &square, noteBrush);
        DeleteObject(noteBrush);
        // The noteheads at scale 100.
        const FONTSPEC& spec = designer->Settings().noteheadFont;
        HFONT heads = MakeNoteheadFont(designer->NoteheadFace(), NoteheadEmAtFullScale(spec));
        SelectObject(dc, heads ? static_cast<HGDIOBJ>(heads) : GetStockObject(SYSTEM_FONT));
        SetTextColor(dc, COLORREF(designer->Settings().noteColour));
        // Unlike the small staff, the noteheads all sit on the row's middle whatever the position
        // is. They show the shape only, and each starts at its own offset rather than being
        // centred.
        SetTextAlign(dc, TA_LEFT | TA_BASELINE);
        const int headsLeft = staff.right;
        const int headsWidth = row.right - headsLeft;
        const uint16_t characters[4] = {layout.closedNoteHead, layout.halfNoteHead, layout.wholeNoteHead,
                                        layout.dWholeNoteHead};
        for (int i = 0; i < 4; ++i) {
            if (characters[i])
                DrawNotehead(dc, headsLeft + int(headsWidth * kRowHeadOffsets[i]), middle, characters[i]);
        }
        // Both fonts are deleted below, so the context must get its old font back first.
        SelectObject(dc, keptFont);
        if (heads)
            DeleteObject(heads);
        DeleteObject(labelFont);
    }
    SelectObject(dc, keptPen);
    DeleteObject(rule);
    RestoreDC(dc, saved);
    // Comes after RestoreDC, so the clip region and colours of the drawing no longer apply, and
    // last of all, so that the whole finished row is inverted.
    if (item.itemState & ODS_SELECTED)
        InvertRect(dc, &row);
}

// Eight rows fill the list's client height.
int RowHeight(HWND list)
{
    RECT client{};
    if (list)
        ::GetClientRect(list, &client);
    // A client height of 200 gives rows of 25. Without a list the rectangle stays empty and the
    // answer is 1, never 0; the upper limit is the greatest height a list box row can have.
    return std::clamp(int(client.bottom - client.top) / kDesignerVisibleRows, 1, 255);
}

// The width of "9" in the system font: the margin of the row drawing.
int NineWidthOfSystemFont()
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return 0;
    HGDIOBJ kept = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, "9", 1, &size);
    SelectObject(dc, kept);
    DeleteDC(dc);
    return int(size.cx);
}

}  // namespace

int32_t PercussionLedgerLines(int16_t position)
{
    // The division drops the remainder towards zero, so the spaces just outside the staff need no
    // ledger line: position 11 gives 2 and position 1 gives -2. Position 12 gives 3, one more than
    // the two lines on each side of the middle, hence one ledger line.
    const int32_t above = (int32_t(position) - kPositionOfMiddleLine) / 2;
    const int32_t size = above < 0 ? -above : above;
    if (size <= kStaffLinesEachSide)
        return 0;
    return above >= 0 ? size - kStaffLinesEachSide : -(size - kStaffLinesEachSide);
}

int32_t PercussionPreviewHeight(int16_t position, int32_t staffSpace)
{
    // One position is half a staff space: at a space of 24, position 5 lies 60 pixels above the
    // reference. Multiplying first keeps the half for odd spaces, as 2 * 7 / 2 is 7.
    return int32_t(position) * staffSpace / 2;
}

SCPercussionLayoutDesignerDlg::SCPercussionLayoutDesignerDlg(uint16_t id, const PercussionDesignerSettings& given,
                                                             CWnd* parent)
    : SCStavioDialog(kPercussionLayoutDesignerId, parent, true), mapId(id), settings(given), menu(1, 0)
{
}

SCPercussionLayoutDesignerDlg::~SCPercussionLayoutDesignerDlg() = default;

std::string SCPercussionLayoutDesignerDlg::NoteTypeLabel(uint16_t type) const
{
    std::string name;
    icu::UnicodeString itemName;
    icu::UnicodeString keyName;
    GetPercussionNoteTypeName(name, type, NameStaff(), 0, &itemName, &keyName);
    icu::UnicodeString label;
    // The formatter joins the three names into one Unicode label, which is returned as UTF-8. The
    // list rows and the messages of CheckLayouts share this text.
    FormatPercussionNoteTypeLabel(type, name, itemName, keyName, label);
    std::string out;
    label.toUTF8String(out);
    return out;
}

BOOL SCPercussionLayoutDesignerDlg::OnInitDialog()
{
    HWND window = GetSafeHwnd();
    // The character items show their characters in the notehead font.
    noteheadFace = InstalledFaceOf(settings.noteheadFont);
    // The face must be known before this loop, because each character item gets its font from it.
    // Without an installed face they are given a null name and size 0.
    const int characterItems[4] = {kDesignerQuarterChar, kDesignerHalfChar, kDesignerWholeChar, kDesignerBreveChar};
    for (int i = 0; i < 4; ++i)
        characterFonts[i].Create(window, characterItems[i], noteheadFace.empty() ? nullptr : noteheadFace.c_str(),
                                 noteheadFace.empty() ? 0 : NoteheadEmAtFullScale(settings.noteheadFont));
    menu.Bind(window, kDesignerNoteTypeMenu, GetPercussionNoteTypeMenu(), this, NameStaff());
    PercussionMap map;
    // A map id of 0 stands for a new map. Nothing is loaded, and the layouts come from the fresh
    // map object; the id is only replaced by a free one further down, so this test must come
    // before that.
    if (mapId != 0)
        map.Load(mapId);
    layouts.Assign(map.notes);
    nineWidth = NineWidthOfSystemFont();
    CreateDispControl(window, kDesignerPreview, PreviewProc, this);
    handles.Clear(false);
    // The list holds this single handle for the dialog's whole life. Its point is not set here, as
    // PlaceNoteheadHandle computes it before each draw and each hit test.
    if (SELECTIONS* handle = handles.AddItems(1)) {
        handle->itemKind = kNoteheadHandleKind;
        handle->keyLow = kNoteheadHandleKey;
        handle->handleKind = kHandleSquare;
        handle->locked = false;
        handle->valid = true;
    }
    char name[kPercussionMapNameSize] = {};
    if (mapId == 0) {
        // From here on the dialog has a real id, which OnOK saves under and the caller reads back
        // after the dialog has closed.
        mapId = FindFreePercussionMapId();
        MakeDefaultPercussionMapName(mapId, name, int32_t(sizeof name));
    } else {
        LoadPercussionMapName(mapId, name);
    }
    loadedName = name;
    // The caption grows by the name only while it fits.
    char caption[kCaptionSize] = {};
    ::GetWindowTextA(window, caption, kCaptionSize);
    // The 2 is for the separator, and the strict comparison leaves room for the closing null. A
    // caption of 20 characters can take a name of up to 105, since 20 + 2 + 105 is 127.
    if (std::strlen(caption) + 2 + loadedName.size() < size_t(kCaptionSize)) {
        std::strcat(caption, ": ");
        std::strcat(caption, loadedName.c_str());
        ::SetWindowTextA(window, caption);
    }
    LimitItemText(kDesignerNameEdit, kDesignerNameLength);
    SetItemText(kDesignerNameEdit, loadedName.c_str());
    // FillList and ShowCurrent both read `current`, so it is settled first. An empty map keeps -1,
    // which means no selection.
    if (current < 0 && layouts.GetCount() > 0)
        current = 0;
    if (HWND list = GetItem(kDesignerLayoutList))
        ::SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(RowHeight(list), 0));
    FillList();
    ShowCurrent();
    return TRUE;
}

void SCPercussionLayoutDesignerDlg::FillList()
{
    HWND list = GetItem(kDesignerLayoutList);
    if (!list)
        return;
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // The rows carry no text: the row drawing reads each one's layout.
    for (int32_t i = 0; i < layouts.GetCount(); ++i)
        ::SendMessageA(list, LB_ADDSTRING, 0, LPARAM(i));
    ::SendMessageA(list, LB_SETCURSEL, WPARAM(current), 0);
}

void SCPercussionLayoutDesignerDlg::ShowCurrent()
{
    // Without a current layout the controls show a blank record and are disabled. The Add button
    // is not among the disabled items, so an empty map can still be filled.
    const bool has = current >= 0 && current < layouts.GetCount();
    values = has ? layouts.GetItems()[current] : PercussionNoteInfo{};
    menu.SelectNoteType(values.percNoteType);
    SetItemShort(kDesignerPositionEdit, values.hLev);
    ShowCharacter(kDesignerQuarterChar, values.closedNoteHead);
    ShowCharacter(kDesignerHalfChar, values.halfNoteHead);
    ShowCharacter(kDesignerWholeChar, values.wholeNoteHead);
    ShowCharacter(kDesignerBreveChar, values.dWholeNoteHead);
    if (HWND preview = GetItem(kDesignerPreview))
        ::InvalidateRect(preview, nullptr, TRUE);
    for (int item : kLayoutItems)
        EnableItem(item, has);
    // Up is off on the first row and Down on the last, in step with the range check in Move.
    EnableItem(kDesignerUpButton, has && current > 0);
    EnableItem(kDesignerDownButton, has && current < layouts.GetCount() - 1);
}

void SCPercussionLayoutDesignerDlg::StoreCurrent()
{
    // This guard matters after the last layout has been deleted: an edit that loses the focus then
    // has no entry to write to.
    if (current < 0 || current >= layouts.GetCount())
        return;
    const int32_t type = menu.GetSelection();
    // No choice in the menu is stored as type 0, which CheckLayouts refuses on OK.
    values.percNoteType = type > 0 ? uint16_t(type) : 0;
    values.hLev = GetItemShort(kDesignerPositionEdit);
    values.closedNoteHead = ReadCharacter(kDesignerQuarterChar);
    values.halfNoteHead = ReadCharacter(kDesignerHalfChar);
    values.wholeNoteHead = ReadCharacter(kDesignerWholeChar);
    values.dWholeNoteHead = ReadCharacter(kDesignerBreveChar);
    layouts.GetItems()[current] = values;
    if (HWND preview = GetItem(kDesignerPreview))
        ::InvalidateRect(preview, nullptr, TRUE);
    // The row is redrawn from `layouts`, so this must follow the assignment above.
    InvalidateRow(current);
}

void SCPercussionLayoutDesignerDlg::InvalidateRow(int32_t row)
{
    HWND list = GetItem(kDesignerLayoutList);
    if (!list)
        return;
    const int top = int(::SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    const int height = int(::SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    ::GetClientRect(list, &client);
    // With row 3 at the top and a height of 25, row 5 covers 50 to 75. A row that is scrolled out
    // of view misses the client area and is not invalidated.
    const RECT rect{client.left, (row - top) * height, client.right, (row - top + 1) * height};
    RECT shown{};
    // The background need not be erased, because DrawLayoutRow fills the whole row itself.
    if (::IntersectRect(&shown, &rect, &client))
        ::InvalidateRect(list, &rect, FALSE);
}

// Characters up to 0xFF are shown as their 8-bit code; wider ones (a
// stored 16-bit character) as themselves, so that reading keeps them.
void SCPercussionLayoutDesignerDlg::ShowCharacter(int item, uint16_t character)
{
    if (character <= 0xFF) {
        SetItemCharByte(item, uint8_t(character));
        return;
    }
    const WCHAR text[2] = {WCHAR(character), 0};
    ::SetDlgItemTextW(GetSafeHwnd(), item, text);
}

uint16_t SCPercussionLayoutDesignerDlg::ReadCharacter(int item)
{
    WCHAR text[4] = {};
    ::GetDlgItemTextW(GetSafeHwnd(), item, text, 4);
    const uint16_t unit = uint16_t(text[0]);
    uint8_t byte = 0;
    // Some characters of code page 1252 lie above 0xFF in Unicode: byte 0x95 is U+2022. They are
    // read as their byte, like plain characters. Only a character with no such byte, for instance
    // one in the private use area, is returned as the 16-bit unit.
    if (unit <= 0xFF || UnicodeToCp1252(unit, &byte))
        return GetItemCharByte(item);
    return unit;
}

int SCPercussionLayoutDesignerDlg::HandleHeight(HWND control) const
{
    RECT client{};
    ::GetClientRect(control, &client);
    // The same height as NoteHeight gives for the preview's staff space, so the handle stays level
    // with the noteheads.
    return PreviewReference(client) - PercussionPreviewHeight(values.hLev, kPreviewStaffSpace);
}

void SCPercussionLayoutDesignerDlg::PlaceNoteheadHandle(HWND control)
{
    if (handles.GetCount() == 0)
        return;
    SELECTIONS& handle = handles.GetItems()[0];
    handle.point = POINT{kPreviewHandleX, HandleHeight(control)};
    // A background saved at the old place would be put back at the new one.
    handle.DeleteCachedBitmap();
    handle.drawn = false;
}

void SCPercussionLayoutDesignerDlg::DrawNoteheadHandle(HWND control, HDC dc)
{
    if (current < 0 || current >= layouts.GetCount())
        return;
    PlaceNoteheadHandle(control);
    // The preview's handles are in its own client coordinates.
    const int32_t keptX = GlobalGState.GetHardDisplacementX();
    const int32_t keptY = GlobalGState.GetHardDisplacementY();
    // The displacement and the selection list are global and belong to whatever view was active.
    // Both are swapped for the length of the one call and must be put back, or later drawing
    // elsewhere would use this dialog's handle and origin.
    GlobalGState.SetHardDisplacement(0, 0);
    SelectionList* kept = GetSelectionList();
    SetSelectionList(&handles);
    DrawSelections(control, dc, false);
    SetSelectionList(kept);
    GlobalGState.SetHardDisplacement(keptX, keptY);
    // The picture under the handle is redrawn whole on every paint.
    handles.GetItems()[0].DeleteCachedBitmap();
    handles.GetItems()[0].drawn = false;
}

void SCPercussionLayoutDesignerDlg::PreviewClick(HWND control, POINT at)
{
    if (current < 0 || current >= layouts.GetCount())
        return;
    // The position may have changed since the last paint, so the handle is placed anew before it
    // is tested.
    PlaceNoteheadHandle(control);
    if (!handles.HitTestAt(at, 0, 0, true))
        return;
    RECT client{};
    ::GetClientRect(control, &client);
    // The drag state starts at the pressed point, and DragStep adds each movement to it. It lives
    // on the stack, so it is valid only while TrackMouseDrag runs.
    DragState drag{this, control, PreviewReference(client), at.y};
    TrackMouseDrag(control, at, &SCPercussionLayoutDesignerDlg::DragStep, &drag, kMouseDragFree);
    // StoreCurrent takes the position from the edit, not from `values`. It works here because
    // DragStep has written each new position into the edit.
    StoreCurrent();
}

void SCPercussionLayoutDesignerDlg::DragStep(int32_t, int32_t dy, void* context)
{
    auto* drag = static_cast<DragState*>(context);
    drag->y += dy;
    SCPercussionLayoutDesignerDlg& designer = *drag->designer;
    // Page units run up from the reference.
    const int32_t r = drag->reference - drag->y;
    int32_t position = r / (kPreviewStaffSpace / 2);
    if (r > 0 && designer.values.hLev > 0)
        ++position;
    // Most small mouse movements stay within the same half space of 12 pixels; returning here
    // spares the preview a repaint for each of them.
    if (position == designer.values.hLev)
        return;
    designer.values.hLev = int16_t(position);
    ::InvalidateRect(drag->control, nullptr, TRUE);
    designer.SetItemShort(kDesignerPositionEdit, designer.values.hLev);
}

void SCPercussionLayoutDesignerDlg::PickCharacter(int display, uint16_t* character)
{
    // The picker knows the 8-bit code only; a cancelled pick keeps the
    // stored 16-bit character.
    uint32_t chosen = *character & 0xFFu;
    const FONTSPEC& font = settings.noteheadFont;
    // Only the character item is changed here; `character` supplies the start value, and
    // StoreCurrent then reads the item back into `values`. After a cancelled pick the item still
    // shows the old character, so storing changes nothing.
    if (DoSymbolSelectDialogFont(GetSafeHwnd(), &chosen, font.fontId, font.size, font.effects))
        ShowCharacter(display, uint16_t(uint8_t(chosen)));
    StoreCurrent();
}

void SCPercussionLayoutDesignerDlg::Add()
{
    // Runs before the four default noteheads are read just below.
    LoadNoteheadOptions();
    PercussionNoteInfo fresh{};
    fresh.closedNoteHead = symQuartHead;
    fresh.halfNoteHead = symHalfHead;
    fresh.wholeNoteHead = symWholeHead;
    fresh.dWholeNoteHead = symDwholeHead;
    // The new layout goes right below the selected one, or to index 0 when `current` is -1. It
    // becomes the current one, so its note type can be picked at once.
    const int32_t at = current + 1;
    layouts.InsertAt(at, 1, &fresh);
    current = at;
    FillList();
    ShowCurrent();
}

void SCPercussionLayoutDesignerDlg::Delete()
{
    if (current < 0 || current >= layouts.GetCount())
        return;
    layouts.RemoveAt(current);
    // The index stays where it is, which selects the layout that followed the deleted one.
    // Deleting the last of three steps back from 2 to 1, and deleting the only one leaves -1.
    if (current >= layouts.GetCount())
        current = layouts.GetCount() - 1;
    FillList();
    ShowCurrent();
}

void SCPercussionLayoutDesignerDlg::Move(int32_t by)
{
    const int32_t to = current + by;
    // `current` needs its own test: with no selection, -1 + 1 would give 0, which looks like a
    // valid target.
    if (current < 0 || to < 0 || to >= layouts.GetCount())
        return;
    // The entry is copied before it is removed. Inserting at `to` after the removal is right in
    // both directions: moving B down in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
    const PercussionNoteInfo moved = layouts.GetItems()[current];
    layouts.RemoveAt(current);
    layouts.InsertAt(to, 1, &moved);
    current = to;
    FillList();
    ShowCurrent();
}

void SCPercussionLayoutDesignerDlg::Listen()
{
    int16_t channel = 0;
    int16_t key = 0;
    if (!ListenForMidiNote(GetSafeHwnd(), 0, 0, &channel, &key, 0, nullptr, 0))
        return;
    HWND list = GetItem(kDesignerLayoutList);
    if (list) {
        ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        FillList();
        ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
    }
    ::MessageBeep(MB_OK);
}

// The checks run from the plainest to the costliest, and the first failure ends them with a
// message. A false answer makes OnOK return early, which keeps the dialog open with the edits
// intact.
bool SCPercussionLayoutDesignerDlg::CheckLayouts()
{
    HWND window = GetSafeHwnd();
    if (layouts.GetCount() == 0) {
        StvMessageBox(window, MB_OK | MB_ICONINFORMATION, kDesignerEmptyMessage);
        return false;
    }
    for (int32_t i = 0; i < layouts.GetCount(); ++i) {
        if (layouts.GetItems()[i].percNoteType != 0)
            continue;
        // The layout without a type becomes the current one before the message appears, so the
        // user sees which row is meant.
        current = i;
        FillList();
        ShowCurrent();
        StvMessageBox(window, MB_OK | MB_ICONINFORMATION, kDesignerNoTypeMessage);
        return false;
    }
    std::set<uint16_t> seen;
    for (int32_t i = 0; i < layouts.GetCount(); ++i) {
        const uint16_t type = layouts.GetItems()[i].percNoteType;
        // insert reports false in `second` when the type is already in the set, so the second
        // layout of a type is the one that stops the save.
        if (seen.insert(type).second)
            continue;
        StvMessageBox(window, MB_OK | MB_ICONINFORMATION, kDesignerRepeatedTypeMessage, NoteTypeLabel(type).c_str());
        return false;
    }
    const std::vector<uint16_t> lost = CollectUnlaidPercussionNoteTypes(mapId, layouts);
    if (lost.empty())
        return true;
    std::string names;
    for (uint16_t type : lost) {
        if (!names.empty())
            names += ", ";
        names += NoteTypeLabel(type);
    }
    // Note types that would lose their codes are a question and not an error: Yes goes on to the
    // save, where OnOK removes those codes, and No returns to the dialog.
    return StvMessageBox(window, MB_YESNO | MB_ICONQUESTION, kDesignerLoseCodesMessage, names.c_str()) == IDYES;
}

void SCPercussionLayoutDesignerDlg::OnOK()
{
    // Pressing Enter can reach OK without the focus leaving an edit, so its text is stored here
    // before the checks read `layouts`.
    StoreCurrent();
    if (!CheckLayouts())
        return;
    // Runs only after CheckLayouts has agreed, because the user may still answer No there. It
    // takes the same map id and layouts as the check, so what is removed is what the question
    // listed.
    RemoveUnlaidPercussionNoteCodes(mapId, layouts);
    char name[kDesignerNameLength + 1] = {};
    GetItemText(kDesignerNameEdit, name, int16_t(sizeof name));
    PercussionMap map;
    map.mapId = mapId;
    map.SetName(name);
    map.notes.Assign(layouts);
    map.Save(mapId);
    // Comes after the save, so that a map cached earlier is not used in place of the one just
    // written.
    ResetPercussionMapCache();
    SCStavioDialog::OnOK();
}

void SCPercussionLayoutDesignerDlg::OnCancel()
{
    // The focus leaving an edit on the way out stores nothing.
    cancelling = true;
    SCStavioDialog::OnCancel();
}

BOOL SCPercussionLayoutDesignerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_KILLFOCUS) {
        // Leaving an edit is what stores it. The buttons and the list rely on this: by the time
        // their own message arrives, the focus has moved and the old layout has been stored, so
        // they can change `current` at once.
        if (!cancelling && (id == kDesignerPositionEdit || id == kDesignerQuarterChar || id == kDesignerHalfChar ||
                            id == kDesignerWholeChar || id == kDesignerBreveChar))
            StoreCurrent();
        return TRUE;
    }
    if (id == kDesignerNoteTypeMenu && code == 1) {
        StoreCurrent();
        return TRUE;
    }
    if (id == kDesignerLayoutList) {
        if (code == LBN_SELCHANGE) {
            const LRESULT row = ::SendMessageA(GetItem(kDesignerLayoutList), LB_GETCURSEL, 0, 0);
            // LB_ERR means no row is selected and becomes -1, the dialog's own mark for no current
            // layout.
            current = row == LB_ERR ? -1 : int32_t(row);
            ShowCurrent();
        }
        return TRUE;
    }
    // A quick second click arrives as a double click and counts as another click, so rapid presses
    // of Up or Down are not lost.
    if (code != BN_CLICKED && code != BN_DOUBLECLICKED)
        return SCStavioDialog::OnCommand(wParam, lParam);
    switch (id) {
    case kDesignerQuarterPick:
        PickCharacter(kDesignerQuarterChar, &values.closedNoteHead);
        return TRUE;
    case kDesignerHalfPick:
        PickCharacter(kDesignerHalfChar, &values.halfNoteHead);
        return TRUE;
    case kDesignerWholePick:
        PickCharacter(kDesignerWholeChar, &values.wholeNoteHead);
        return TRUE;
    case kDesignerBrevePick:
        PickCharacter(kDesignerBreveChar, &values.dWholeNoteHead);
        return TRUE;
    case kDesignerAddButton:
        Add();
        return TRUE;
    case kDesignerDeleteButton:
        Delete();
        return TRUE;
    case kDesignerUpButton:
        Move(-1);
        return TRUE;
    case kDesignerDownButton:
        Move(1);
        return TRUE;
    case kDesignerListenButton:
        Listen();
        return TRUE;
    default:
        return SCStavioDialog::OnCommand(wParam, lParam);
    }
}

LRESULT SCPercussionLayoutDesignerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM && wParam == kDesignerLayoutList && lParam) {
        DrawLayoutRow(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_MEASUREITEM && wParam == kDesignerLayoutList && lParam) {
        // The system may ask for the height before the list can be found; RowHeight then answers
        // 1, and OnInitDialog sets the real height later.
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = UINT(RowHeight(GetItem(kDesignerLayoutList)));
        return TRUE;
    }
    return SCStavioDialog::WindowProc(message, wParam, lParam);
}

// Returns true only on OK, and only then writes `mapId`. Passing 0 creates a new map, and its id
// comes back through the same pointer. A null pointer is refused before a dialog is made.
bool RunPercussionLayoutDesigner(HWND parent, uint16_t* mapId, const PercussionDesignerSettings& settings)
{
    if (!mapId)
        return false;
    CWnd* owner = parent ? CWnd::FromHandle(parent) : nullptr;
    SCPercussionLayoutDesignerDlg designer(*mapId, settings, owner);
    // The list's rows read this designer while it runs.
    SCPercussionLayoutDesignerDlg* const outer = OpenDesigner;
    // The previous designer is put back afterwards, so a designer run from within another leaves
    // the outer one's rows drawing correctly.
    OpenDesigner = &designer;
    const INT_PTR answer = designer.DoModal();
    OpenDesigner = outer;
    if (answer != IDOK)
        return false;
    *mapId = designer.GetMapId();
    return true;
}

// ---- Drum-library selection ----

DrumLibSelectDialog::DrumLibSelectDialog(HWND parent, const SelectionDialogItem& initial)
    : SelectDialog(parent, kDrumLibSelectTitle, 0, initial, true)
{
}

bool DrumLibSelectDialog::CreateOrEditItem(uint16_t* mapId, bool isNew)
{
    if (!mapId)
        return false;
    // Once the edit has begun, each way out must end it. Both returns below do so, and a new one
    // would have to as well.
    StartUndoEdit(isNew ? 5800 : 5801, 0, 0, nullptr, 0, nullptr);
    if (!isNew) {
        OTHERBLOCK name{};
        if (!LoadOtherRecord(kPercussionMapNameTag, *mapId, 0, &name, nullptr)) {
            // A refused edit leaves no step behind.
            EndUndoEdit(0, 0);
            return false;
        }
    }
    // The designer works on a copy of the id, so a cancelled run leaves the caller's value alone.
    uint16_t id = isNew ? 0 : *mapId;
    const bool stored = RunPercussionLayoutDesigner(window, &id, settings);
    EndUndoEdit(1, 0);
    if (stored) {
        *mapId = id;
        // Set once an existing map has been saved and not cleared here. SelectPercussionMap
        // reports it even if the user then leaves the list without choosing, because the stored
        // map has changed all the same.
        if (!isNew)
            editedExisting = true;
    }
    return stored;
}

void DrumLibSelectDialog::GetGridSize(int16_t* outRows, int16_t* outColumns)
{
    // Stays 0 if no screen context or metrics can be had; the division below then uses 1 instead.
    // A client height of 300 with lines of 16 gives 18 rows, and a very low window still gets one.
    int32_t lineHeight = 0;
    if (HDC dc = GetDC(nullptr)) {
        HGDIOBJ kept = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        TEXTMETRICA metrics{};
        if (GetTextMetricsA(dc, &metrics))
            lineHeight = metrics.tmHeight;
        SelectObject(dc, kept);
        ReleaseDC(nullptr, dc);
    }
    *outRows = int16_t(std::max(1, clientHeight / std::max(1, lineHeight)));
    *outColumns = 1;
}

bool DrumLibSelectDialog::BuildItemList()
{
    // The search starts from 0, and each call moves `id` on to the next map until none is left. No
    // maps at all gives false.
    uint16_t id = 0;
    while (NextPercussionMapId(&id))
        items.Add(SelectionDialogItem{id, kPercussionMapNameTag});
    return items.GetCount() > 0;
}

bool DrumLibSelectDialog::IsItemValid(const SelectionDialogItem& item) const
{
    char name[kPercussionMapNameSize] = {};
    // A map whose name is missing or empty counts as invalid, and DrawItem refuses to draw it by
    // the same test.
    return item.id != kNoSelectionItem && LoadPercussionMapName(item.id, name) > 0;
}

bool DrumLibSelectDialog::DrawItem(HDC dc, int32_t, const SelectionDialogItem& item, const RECT& cell)
{
    char name[kPercussionMapNameSize] = {};
    if (item.id == kNoSelectionItem || LoadPercussionMapName(item.id, name) <= 0)
        return false;
    // A null context asks only whether the item could be drawn, so the name is still checked but
    // nothing is output.
    if (dc) {
        HGDIOBJ kept = labelFont ? SelectObject(dc, labelFont) : nullptr;
        const int keptMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF keptColour = SetTextColor(dc, RGB(0, 0, 0));
        // The name hangs from the cell's top, whatever alignment the
        // graphics state left on the context.
        const UINT keptAlign = SetTextAlign(dc, TA_TOP | TA_LEFT);
        TextOutA(dc, cell.left + 2, cell.top, name, int(std::strlen(name)));
        SetTextAlign(dc, keptAlign);
        SetTextColor(dc, keptColour);
        SetBkMode(dc, keptMode);
        if (kept)
            SelectObject(dc, kept);
    }
    return true;
}

bool DrumLibSelectDialog::EditItem(SelectionDialogItem* item, bool isNew)
{
    if (!item)
        return false;
    // A new item starts from id 0, whatever the passed item holds. The item is replaced only after
    // the designer has saved, so a cancelled edit leaves the list entry as it was.
    uint16_t id = isNew ? 0 : item->id;
    if (!CreateOrEditItem(&id, isNew))
        return false;
    *item = SelectionDialogItem{id, kPercussionMapNameTag};
    return true;
}

namespace {
// When set, this function is called instead of running the dialog, and its answer and id are taken
// as the user's. Null brings the dialog back.
PercussionMapChooser InstalledChooser = nullptr;
}

void SetPercussionMapChooser(PercussionMapChooser chooser)
{
    InstalledChooser = chooser;
}

bool SelectPercussionMap(HWND parent, uint16_t* mapId, bool* edited)
{
    // Cleared before the null test, so the caller gets a defined answer on every path.
    if (edited)
        *edited = false;
    if (!mapId)
        return false;
    // Map id 0 means no map yet and is turned into the dialog's own mark for no selection.
    DrumLibSelectDialog dialog(parent, SelectionDialogItem{*mapId != 0 ? *mapId : kNoSelectionItem,
                                                           kPercussionMapNameTag});
    uint16_t chosen = *mapId;
    bool picked = false;
    if (InstalledChooser) {
        picked = InstalledChooser(dialog, &chosen);
    } else {
        // Closing the dialog with OK is not enough: with no item selected there is no id to hand
        // back, and the call counts as cancelled.
        picked = dialog.Run() && dialog.GetSelection().id != kNoSelectionItem;
        chosen = dialog.GetSelection().id;
    }
    // Reported whether or not a map was picked, so the caller can refresh what it shows of an
    // edited map even after a cancelled choice. `mapId` changes only on a pick.
    if (edited)
        *edited = dialog.editedExisting;
    if (picked)
        *mapId = chosen;
    return picked;
}
