/*
 * Edits one entry of the stem-connection table at a time, through fields or by dragging stems in a
 * painted preview. Init copies the document's table into the dialog's own array, and StoreEntry
 * and ShowEntry carry the current entry between fields and array. Actions that change the entry or
 * move to another store the fields first, because the fields may be newer than the array. Painting
 * records where the two stems lie, and a later mouse press is tested against those rectangles.
 */
#include "stv/dialogs/stem_connection_editor.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "stv/dialogs/stem_connection_table.h"
#include "stv/dialogs/symbol_grids.h"
#include "stv/dialogs/symbol_select.h"
#include "stv/ui/font_dialog_fields.h"
#include "stv/ui/mouse_drag.h"
#include "stv/ui/spin_control.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/format_measurement.h"
#include "win32/windows.h"

namespace {


// The edited entry's font with the size and effects of the first default
// font (the document's music font).
FONTSPEC EntryFont(const StemConnection& entry)
{
    FONTSPEC font{};
    font.SetFromDefault(0);
    // Font 0 stands for the default font, so the id from SetFromDefault is kept; another id
    // replaces it and leaves size and effects alone.
    if (entry.font != 0)
        font.fontId = entry.font;
    return font;
}

// The state of one dialog run, handed to the dialog and preview procedures as user data. From Init
// on, index stays within 0 to kStemConnectionCount - 1, so entries[index] is used without further
// checks.
struct StemConnectionEditor {
    HWND dialog = nullptr;
    StemConnection entries[kStemConnectionCount] = {};
    int16_t index = 0;
    int32_t requestedIndex = 0;
    bool isNew = false;
    // Set before the dialog ends, so that a field losing focus during the close no longer stores
    // or redraws.
    bool closing = false;
    USpinControl spin;
    StemConnectionPreviewView view;

    StemConnection& Entry() { return entries[index]; }

    void Redraw() const
    {
        HWND preview = GetDlgItem(dialog, kStemEditorPreview);
        if (preview)
            InvalidateRect(preview, nullptr, TRUE);
    }

    void ShowFont() const
    {
        char text[160] = {};
        const FONTSPEC font = EntryFont(entries[index]);
        font.Describe(text, int32_t(sizeof text), true, true);
        SetDlgItemTextA(dialog, kStemEditorFontText, text);
    }

    // The order of values is up vertical, down vertical, up horizontal, down horizontal;
    // StoreEntry, DragStep and DragStemConnection rely on the same order.
    void ShowEntry() const
    {
        const StemConnection& entry = entries[index];
        const int32_t unit = GetMeasurementUnit();
        SetDlgItemInt(dialog, kStemEditorIndex, UINT(index + 1), FALSE);
        SetDlgItemCharByte(dialog, kStemEditorCharacter, uint8_t(entry.character & 0xFF));
        SetDlgItemMeasurementFixed(dialog, kStemEditorUpVertical, entry.values[0], unit);
        SetDlgItemMeasurementFixed(dialog, kStemEditorDownVertical, entry.values[1], unit);
        SetDlgItemMeasurementFixed(dialog, kStemEditorUpHorizontal, entry.values[2], unit);
        SetDlgItemMeasurementFixed(dialog, kStemEditorDownHorizontal, entry.values[3], unit);
        ShowFont();
    }

    // Overwrites the character and the four offsets but not the font, which the dialog only
    // displays as text. It has to run before index changes. After the entry is changed in code the
    // fields must be refreshed, or the next call here brings the old contents back.
    void StoreEntry()
    {
        StemConnection& entry = entries[index];
        const int32_t unit = GetMeasurementUnit();
        uint8_t character[2] = {};
        entry.character = GetDlgItemChar(dialog, kStemEditorCharacter, character);
        entry.values[0] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorUpVertical, unit);
        entry.values[1] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorDownVertical, unit);
        entry.values[2] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorUpHorizontal, unit);
        entry.values[3] = GetDlgItemMeasurementFixedShort(dialog, kStemEditorDownHorizontal, unit);
    }

    // The entry the spin value names becomes the edited one.
    void SwitchToSpinValue()
    {
        StoreEntry();
        // Spin values are one-based: 3 gives index 2. The clamp keeps the index inside the array.
        index = int16_t(std::clamp(spin.GetValue() - 1, 0, kStemConnectionCount - 1));
        ShowEntry();
        Redraw();
    }

    static INT_PTR PreviewProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* data)
    {
        auto* editor = static_cast<StemConnectionEditor*>(data);
        if (!editor)
            return DefWindowProcA(control, message, wParam, lParam);
        if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
            editor->StartDrag(control, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, message == WM_RBUTTONDOWN);
            return 0;
        }
        if (message != WM_PAINT)
            return DefWindowProcA(control, message, wParam, lParam);
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(control, &paint);
        if (dc) {
            RECT client{};
            GetClientRect(control, &client);
            // Painting and DragStep use the same zoom constant, so a dragged stem keeps pace with
            // the mouse.
            PaintStemConnectionPreview(dc, client, editor->Entry(), kStemConnectionPreviewZoom, &editor->view);
        }
        EndPaint(control, &paint);
        return 0;
    }

    // What a drag moves: the view, or one stem's connection point.
    enum class Dragged { kView, kUpStem, kDownStem };
    Dragged dragged = Dragged::kView;

    static void DragStep(int32_t dx, int32_t dy, void* context)
    {
        auto* editor = static_cast<StemConnectionEditor*>(context);
        if (editor->dragged == Dragged::kView) {
            editor->view.offset.x += dx;
            editor->view.offset.y += dy;
        } else {
            const bool up = editor->dragged == Dragged::kUpStem;
            DragStemConnection(editor->Entry(), up, dx, dy, kStemConnectionPreviewZoom);
            const int32_t unit = GetMeasurementUnit();
            const StemConnection& entry = editor->Entry();
            // The dragged stem's fields follow at each step; otherwise the next StoreEntry would
            // read back the offsets from before the drag.
            SetDlgItemMeasurementFixed(editor->dialog, up ? kStemEditorUpVertical : kStemEditorDownVertical,
                                       entry.values[up ? 0 : 1], unit);
            SetDlgItemMeasurementFixed(editor->dialog, up ? kStemEditorUpHorizontal : kStemEditorDownHorizontal,
                                       entry.values[up ? 2 : 3], unit);
        }
        editor->Redraw();
    }

    // Starts a pan, or a drag of the stem under the mouse. Where both rectangles cover the point
    // the up-stem wins; a left press outside both only stores the fields.
    void StartDrag(HWND control, POINT at, bool pan)
    {
        StoreEntry();
        if (pan)
            dragged = Dragged::kView;
        else if (PtInRect(&view.upHandle, at))
            dragged = Dragged::kUpStem;
        else if (PtInRect(&view.downHandle, at))
            dragged = Dragged::kDownStem;
        else
            return;
        HCURSOR kept = pan ? SetCursor(LoadProgramCursor(kHandCursorId)) : nullptr;
        TrackMouseDrag(control, at, &StemConnectionEditor::DragStep, this, kMouseDragShiftConstrains);
        if (kept)
            SetCursor(kept);
        Redraw();
    }

    void Init()
    {
        std::copy(std::begin(GetMusicCharsPrefs().stemConnections), std::end(GetMusicCharsPrefs().stemConnections),
                  entries);
        index = int16_t(requestedIndex >= 0 && requestedIndex < kStemConnectionCount ? requestedIndex : 0);
        if (isNew)
            entries[index] = StemConnection{0, kNewStemConnectionCharacter, {0, 0, 0, 0}};
        ShowEntry();
        CreateDispControl(dialog, kStemEditorPreview, PreviewProc, this);
        const int32_t count = StemConnectionCount(entries, kStemConnectionCount);
        // The range reaches at least to the entry being edited: with a count of 0 and index 0 it
        // is 1 to 1 rather than empty.
        spin.Attach(dialog, kStemEditorIndexSpin, 1, std::max(count, index + 1), index + 1);
    }

    // Passes a typed entry number through the spin control and writes the value it holds
    // afterwards back to the field. Text that cannot be read as a number falls back to the current
    // spin value.
    void IndexTyped()
    {
        BOOL read = FALSE;
        const UINT typed = GetDlgItemInt(dialog, kStemEditorIndex, &read, FALSE);
        // The cap is applied while the value is still unsigned: 4000000000 becomes 32767, whereas
        // converting it directly would give a negative number.
        const bool moved = spin.SetValue(read ? int32_t(std::min<UINT>(typed, 0x7FFF)) : spin.GetValue());
        SetDlgItemInt(dialog, kStemEditorIndex, UINT(spin.GetValue()), FALSE);
        if (moved || spin.GetValue() - 1 != index)
            SwitchToSpinValue();
    }

    void ChooseCharacter()
    {
        // Stored first so that the picker opens on the character now in the field; cancelling the
        // picker still leaves the stored fields in the array.
        StoreEntry();
        const FONTSPEC font = EntryFont(Entry());
        uint32_t character = Entry().character & 0xFF;
        if (!DoSymbolSelectDialogFont(dialog, &character, font.fontId, font.size, font.effects))
            return;
        Entry().character = uint16_t(character & 0xFF);
        SetDlgItemCharByte(dialog, kStemEditorCharacter, uint8_t(Entry().character));
        Redraw();
    }

    void ChooseFont()
    {
        StoreEntry();
        FONTSPEC font = EntryFont(Entry());
        if (!RunFontDialogFields(dialog, &font.fontId, &font.size, &font.effects, nullptr, false, false))
            return;
        // Only the font is the entry's: the size and effects are the
        // document's music font's.
        Entry().font = font.fontId;
        ShowFont();
        Redraw();
    }

    INT_PTR Command(int id, int code)
    {
        switch (id) {
        // The whole array is copied, so changes to entries visited earlier through the spin
        // buttons are kept along with the one shown.
        case IDOK:
            StoreEntry();
            std::copy(std::begin(entries), std::end(entries), GetMusicCharsPrefs().stemConnections);
            closing = true;
            EndDialogBool(dialog, 1);
            return TRUE;
        case IDCANCEL:
            closing = true;
            EndDialogBool(dialog, 0);
            return TRUE;
        case kStemEditorIndex:
            if (code == EN_KILLFOCUS && !closing)
                IndexTyped();
            return TRUE;
        case kStemEditorCharacterButton:
            if (code == BN_CLICKED)
                ChooseCharacter();
            return TRUE;
        case kStemEditorFontButton:
            if (code == BN_CLICKED)
                ChooseFont();
            return TRUE;
        case kStemEditorCharacter:
        case kStemEditorUpHorizontal:
        case kStemEditorUpVertical:
        case kStemEditorDownHorizontal:
        case kStemEditorDownVertical:
            if (code == EN_KILLFOCUS && !closing) {
                StoreEntry();
                Redraw();
            }
            return TRUE;
        case kStemEditorReset:
            if (code == BN_CLICKED) {
                // Storing first keeps a character just typed, since ShowEntry below rewrites that
                // field too.
                StoreEntry();
                ClearStemConnectionOffsets(Entry());
                ShowEntry();
                Redraw();
            }
            return TRUE;
        default: return FALSE;
        }
    }
};

// Init must have run before the other branches are of use, as it sets the window handle and
// attaches the spin control. Messages other than initialisation and commands are offered to the
// spin control.
INT_PTR StemConnectionEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* editor = static_cast<StemConnectionEditor*>(userData);
    if (!editor)
        return FALSE;
    if (message == WM_INITDIALOG) {
        editor->dialog = dialog;
        editor->Init();
        return TRUE;
    }
    if (message == WM_COMMAND)
        return editor->Command(LOWORD(wParam), HIWORD(wParam));
    switch (editor->spin.HandleMessage(dialog, message, wParam, lParam)) {
    case kSpinConsumed: return TRUE;
    case kSpinValueMoved: editor->SwitchToSpinValue(); return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// Turns a pixel movement into offset units and adds it to one stem's pair of values. At 1600
// percent a pixel is 3 * 64 * 100 / 1600 = 12 units, so a dx of 5 adds 60 to the horizontal
// offset. The zoom is a divisor, so zero or less changes nothing.
void DragStemConnection(StemConnection& entry, bool upStem, int32_t dx, int32_t dy, float zoom)
{
    if (zoom <= 0.0f)
        return;
    // 3 VVPU a pixel at 100 percent; the offsets are 1/64 VVPU.
    auto toValue = [zoom](int32_t pixels) { return int32_t(std::lround(pixels * 3.0 * 64.0 * 100.0 / zoom)); };
    int16_t& horizontal = entry.values[upStem ? 2 : 3];
    int16_t& vertical = entry.values[upStem ? 0 : 1];
    // The sum is formed in 32 bits and clamped to the 16-bit range, so a long drag stops at the
    // limit instead of wrapping round.
    horizontal = int16_t(std::clamp(horizontal + toValue(dx), -32768, 32767));
    // Pixel rows count downwards but offsets upwards, hence the minus: a dy of -10 at 1600 percent
    // adds 120.
    vertical = int16_t(std::clamp(vertical - toValue(dy), -32768, 32767));
}

void PaintStemConnectionPreview(HDC target, const RECT& client, const StemConnection& entry, float zoom,
                                StemConnectionPreviewView* view)
{
    // Cleared before any early return, so a paint that draws nothing leaves no old rectangle for
    // StartDrag to hit.
    if (view)
        view->upHandle = view->downHandle = RECT{0, 0, 0, 0};
    const int32_t width = client.right - client.left;
    const int32_t height = client.bottom - client.top;
    if (!target || width <= 0 || height <= 0)
        return;
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = dc ? CreateCompatibleBitmap(target, width, height) : nullptr;
    if (!bitmap) {
        if (dc)
            DeleteDC(dc);
        return;
    }
    HGDIOBJ keptBitmap = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    if (entry.character != 0 && GlobalGState.BeginOutputToDC(dc, zoom, kOutputScreen, false)) {
        const FONTSPEC font = EntryFont(entry);
        EGraphicsContext* context = GlobalGState.GetCurrentContext();
        SetDrawFont(font);
        const int32_t characterWidth =
            context ? GlobalGState.VvpuToDevX(context->CharWidthVVPU64(entry.character & 0xFF) / 64) : 0;
        const int32_t margin = width * kStemConnectionPreviewMargin / 100;
        const POINT offset = view ? view->offset : POINT{0, 0};
        // With a width of 200 the margin is 30; a character 40 wide then starts at 30 + (200 - 60
        // - 40) / 2 = 80, before the pan offset is added.
        const int32_t x = margin + (width - 2 * margin - characterWidth) / 2 + offset.x;
        const int32_t baseline = height / 2 + offset.y;
        DrawCharacterAt(font, uint8_t(entry.character & 0xFF), x, baseline);
        // Offsets are 1/64 VVPU, positive up and right.
        auto toX = [](int32_t value64) { return int32_t(std::lround(GlobalGState.VvpuToDevXd(value64 / 64.0))); };
        auto toY = [](int32_t value64) { return int32_t(std::lround(GlobalGState.VvpuToDevYd(value64 / 64.0))); };
        const int32_t stem = toY(kStemConnectionPreviewStem * 64);
        const int32_t penWidth = std::max(1, toX(DocStemBeamOptions.stemLineWidth));
        // The up-stem belongs to the character's right edge and the down-stem to its left, each
        // moved inwards by half the pen. With x 80, character width 40, pen 4 and no offsets, upX
        // is 118 and downX is 82.
        const int32_t upX = x + characterWidth + toX(entry.values[2]) - penWidth / 2;
        const int32_t upY = baseline - toY(entry.values[0]);
        const int32_t downX = x + toX(entry.values[3]) + penWidth / 2;
        const int32_t downY = baseline - toY(entry.values[1]);
        // The positions are all in pixels by now, so the stems can be drawn with plain GDI after
        // the output has ended.
        GlobalGState.EndOutput();
        if (view) {
            const int32_t grow = std::max(1, ScreenPixelsPerInch() / 12);
            // Each rectangle covers its whole stem, not just the connection point. With upX 118, a
            // pen of 4 and 96 pixels per inch, grow is 8 and the up handle spans 106 to 130
            // across.
            view->upHandle = RECT{upX - penWidth - grow, upY - stem - grow, upX + penWidth + grow, upY + grow};
            view->downHandle =
                RECT{downX - penWidth - grow, downY - grow, downX + penWidth + grow, downY + stem + grow};
        }
        HPEN pen = CreatePen(PS_SOLID, penWidth, RGB(0, 0, 0));
        HGDIOBJ keptPen = pen ? SelectObject(dc, pen) : nullptr;
        MoveToEx(dc, upX, upY, nullptr);
        LineTo(dc, upX, upY - stem);
        MoveToEx(dc, downX, downY, nullptr);
        LineTo(dc, downX, downY + stem);
        // The pen has to leave the DC before it is deleted; the same holds for the bitmap below.
        if (keptPen)
            SelectObject(dc, keptPen);
        if (pen)
            DeleteObject(pen);
    }
    BitBlt(target, client.left, client.top, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, keptBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

// Runs the dialog with its state on the heap, freed on return. False covers a failed allocation as
// well as Cancel; the table is unchanged in both cases.
bool RunStemConnectionEditor(HWND parent, int32_t index, bool isNew)
{
    std::unique_ptr<StemConnectionEditor> editor(new (std::nothrow) StemConnectionEditor);
    if (!editor)
        return false;
    editor->requestedIndex = index;
    editor->isNew = isNew;
    MusicCharsPrefs& prefs = GetMusicCharsPrefs();
    const uint8_t keptFlag = prefs.stemConnectionsOn;
    // Switched on while the dialog runs and put back after OK and Cancel alike, so OK changes the
    // table but not this flag.
    prefs.stemConnectionsOn = 1;
    const bool ok = RunDialogBoxBool(kStemConnectionEditorDialog, StemConnectionEditorProc, parent, editor.get(),
                                     nullptr);
    prefs.stemConnectionsOn = keptFlag;
    return ok;
}
