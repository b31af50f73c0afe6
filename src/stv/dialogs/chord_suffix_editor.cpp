/*
 * Runs the chord suffix editor, its preview and the dialog for a suffix's playback keys.
 * ChordSuffixEditor works on an array of elements and shows one at a time: LoadElement fills the
 * controls, StoreSuffixElement reads them back, and Step stores the old element before loading its
 * neighbour. The preview draws from the elements, so a store has to come before a repaint;
 * dragging writes the element and the offset fields together. The keys dialog edits an array of
 * steps above or below a root, typed in or heard over MIDI in two listening dialogs, one for the
 * root and one for the chord.
 */
#include "stv/dialogs/chord_suffix_editor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/dialogs/symbol_select.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/font_dialog_fields.h"
#include "velmar/chords/chord_key_buffer.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/other_short_array.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/gstate.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/options/default_fonts.h"
#include "win32/windows.h"

namespace {

// The document font-table entry of chord suffixes.
constexpr int32_t kSuffixEditorFontEntry = 14;
// Half the side of the preview's handle, device units.
constexpr int32_t kSuffixHandleHalf = 4;

ChordSuffixEditor* SuffixEditorOf(HWND dialog)
{
    return static_cast<ChordSuffixEditor*>(GetDialogUserData(dialog));
}

// Null while the window has no editor attached; SuffixPreviewProc then leaves the message to the
// default handling.
ChordSuffixEditor* SuffixEditorOfPreview(HWND preview)
{
    return static_cast<ChordSuffixEditor*>(GetWindowUserWord(preview));
}

void SelectSuffixSymbolText(HWND dialog)
{
    SendDlgItemMessageA(dialog, kSuffixSymbolField, EM_SETSEL, 0, -1);
}

void SetSuffixPrefixRadiosEnabled(HWND dialog, bool enable)
{
    for (int item : {kSuffixSharpRadio, kSuffixFlatRadio, kSuffixPlusRadio, kSuffixMinusRadio})
        EnableDlgItemIf(dialog, item, enable);
}

void UncheckSuffixPrefixRadios(HWND dialog)
{
    for (int item : {kSuffixSharpRadio, kSuffixFlatRadio, kSuffixPlusRadio, kSuffixMinusRadio})
        CheckDlgButton(dialog, item, BST_UNCHECKED);
}

void ShowSuffixElementFont(HWND dialog, const CHSUFFIX& element)
{
    SetDlgItemFontValues(dialog, kSuffixFontText, element.FontId(), element.FontSize(), element.efx);
}

// The whole suffix measured at 100 percent on the screen context.
int32_t MeasureSuffixEditorWidth(const CHSUFFIX* elements, int32_t count)
{
    // The fifth argument is false here and true in DrawSuffixPreview, which makes this a measuring
    // pass. EndOutput is called only if BeginOutput succeeded, so that the pair stays balanced.
    const bool begun = GlobalGState.BeginOutput(100.0f, kOutputScreen, false);
    const int32_t width = DrawChordSuffixElements(elements, count, 0, 0, false, nullptr, false);
    if (begun)
        GlobalGState.EndOutput();
    return width;
}

// Moves the shared graphics state so that page point 0, 0 falls on the preview's origin. The three
// values are global, which is why EditChordSuffix saves them before the dialog and puts them back
// afterwards.
void SetSuffixPreviewOrigin(HWND window)
{
    const POINT origin = SuffixPreviewOrigin(window);
    GlobalGState.xDisplacement = origin.x;
    GlobalGState.yDisplacement = origin.y;
    GlobalGState.yBase = 0;
}

// A dotted one-pixel line pair through the element's place: the vertical
// over the client height, the horizontal over the client width.
void DrawSuffixCrosshair(HWND window, HDC dc, const CHSUFFIX& element, bool inverted)
{
    // Needs output begun and the preview origin set, because the element's place is converted
    // through the shared graphics state.
    RECT client{};
    GetClientRect(window, &client);
    POINT place{};
    GlobalGState.PagePointToDev(POINT{element.xdisp, element.ydisp}, place);
    HPEN pen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // R2_NOT inverts the pixels, so drawing the same lines a second time restores what was
    // beneath. Dragging relies on this to move the cross without a repaint.
    const int oldRop = SetROP2(dc, inverted ? R2_NOT : R2_COPYPEN);
    MoveToEx(dc, place.x, client.top, nullptr);
    LineTo(dc, place.x, client.bottom);
    MoveToEx(dc, client.left, place.y, nullptr);
    LineTo(dc, client.right, place.y);
    SetROP2(dc, oldRop);
    SetBkMode(dc, oldMode);
    // The old pen goes back in first, as a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Draws the crosshair on the preview's own device context.
void DrawSuffixCrosshairNow(HWND window, const CHSUFFIX& element, bool inverted)
{
    // For drawing outside WM_PAINT; the context is released whether or not output could be begun.
    HDC dc = GetDC(window);
    if (!dc)
        return;
    if (GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false)) {
        SetSuffixPreviewOrigin(window);
        DrawSuffixCrosshair(window, dc, element, inverted);
        GlobalGState.EndOutput();
    }
    ReleaseDC(window, dc);
}

// Keeps the current element's place in device units for the hit test. It is right only while the
// preview origin is set, and goes stale when the element moves.
void PlaceSuffixHandle(ChordSuffixEditor& editor)
{
    const CHSUFFIX& element = editor.Current();
    GlobalGState.PagePointToDev(POINT{element.xdisp, element.ydisp}, editor.handle);
}

void DrawSuffixPreview(HWND window, HDC dc, ChordSuffixEditor& editor)
{
    if (!GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
        return;
    SetSuffixPreviewOrigin(window);
    DrawChordSuffixElements(editor.elements, editor.count, 0, 0, true, nullptr, false);
    // The crosshair marks the first element, the handle drawn below it the current one.
    if (editor.count > 0)
        DrawSuffixCrosshair(window, dc, editor.elements[0], false);
    PlaceSuffixHandle(editor);
    // The right and bottom edges of a RECT are not painted, hence the extra 1: a handle at 100, 50
    // covers 96 to 104 across and 46 to 54 down, the same 9 by 9 pixels that HitsSuffixHandle
    // accepts.
    const RECT box{editor.handle.x - kSuffixHandleHalf, editor.handle.y - kSuffixHandleHalf,
                   editor.handle.x + kSuffixHandleHalf + 1, editor.handle.y + kSuffixHandleHalf + 1};
    if (editor.handleStyle == 0)
        FillRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
    else
        FrameRect(dc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
    GlobalGState.EndOutput();
}

void RepaintSuffixPreview(ChordSuffixEditor& editor)
{
    if (editor.preview)
        RedrawWindowNow(editor.preview, true);
}

// One drag step: the pointer moved by (dx, dy) device units.
void DragSuffixElement(ChordSuffixEditor& editor, HWND dialog, int32_t dx, int32_t dy)
{
    const bool live = IsDlgItemChecked(dialog, kSuffixLiveDragCheck);
    CHSUFFIX& element = editor.Current();
    HDC dc = GetDC(editor.preview);
    const bool begun = dc && GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false);
    if (begun)
        SetSuffixPreviewOrigin(editor.preview);
    // Erases the inverted crosshair at the old place; the matching call after the move draws it at
    // the new one. Both depend on one having been drawn when the button went down.
    if (!live && dc)
        DrawSuffixCrosshair(editor.preview, dc, element, true);
    // Device y grows downward, element offsets upward; the offsets land on
    // whole device pixels.
    int32_t x = element.xdisp + GlobalGState.DevToVvpuX(dx);
    // Were a pixel worth 4 units, an element at 40, 40 dragged by 3 pixels right and 3 down would
    // go to 52, 28.
    int32_t y = element.ydisp - GlobalGState.DevToVvpuY(dy);
    x = GlobalGState.DevToVvpuX(GlobalGState.VvpuToDevX(x));
    y = GlobalGState.DevToVvpuY(GlobalGState.VvpuToDevY(y));
    // Clamped before narrowing, so a drag past the 16-bit range stops at its end instead of
    // jumping to the other side.
    element.xdisp = int16_t(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX));
    element.ydisp = int16_t(std::clamp<int32_t>(y, INT16_MIN, INT16_MAX));
    if (!live && dc)
        DrawSuffixCrosshair(editor.preview, dc, element, true);
    if (begun)
        GlobalGState.EndOutput();
    if (dc)
        ReleaseDC(editor.preview, dc);
    // The fields must follow the element, because StoreSuffixElement reads the offsets back from
    // them; with old text there, the next store would undo the drag.
    SetDlgItemMeasurementLong(dialog, kSuffixXField, element.xdisp, kUnitCurrent);
    SetDlgItemMeasurementLong(dialog, kSuffixYField, element.ydisp, kUnitCurrent);
    // Without live dragging only the crosshair moves, and the elements are redrawn when the drag
    // ends.
    if (live)
        RepaintSuffixPreview(editor);
}

bool HitsSuffixHandle(const ChordSuffixEditor& editor, POINT point)
{
    return std::abs(point.x - editor.handle.x) <= kSuffixHandleHalf &&
           std::abs(point.y - editor.handle.y) <= kSuffixHandleHalf;
}

INT_PTR ChordSuffixEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    ChordSuffixEditor* editor = SuffixEditorOf(dialog);
    if (message == WM_INITDIALOG) {
        // The editor comes in through lParam with this message; later messages find it in the
        // dialog's user data.
        editor = reinterpret_cast<ChordSuffixEditor*>(lParam);
        editor->preview = CreateDispControl(dialog, kSuffixPreviewItem, SuffixPreviewProc, editor);
        if (editor->preview)
            SetSuffixPreviewOrigin(editor->preview);
        // A ticked box means the filled handle, style 0. Both are set here because ticking a box
        // from code sends no click.
        CheckDlgButton(dialog, kSuffixHandleStyleCheck, BST_CHECKED);
        editor->handleStyle = 0;
        editor->current = 0;
        editor->LoadElement(dialog);
        SelectSuffixSymbolText(dialog);
        return TRUE;
    }
    if (!editor || message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    const int notification = HIWORD(wParam);
    switch (item) {
    case IDOK:
        // The dialog shows one element at a time, so the last one edited still has to be stored;
        // the others were stored when Step left them.
        StoreSuffixElement(dialog, editor->Current(), true);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kSuffixSymbolField:
        // Setting the text from code sends EN_CHANGE too. While LoadElement fills the controls
        // this must be ignored, or a half-filled dialog would be written into the element.
        if (notification == EN_CHANGE && !editor->initialising) {
            StoreSuffixElement(dialog, editor->Current(), false);
            RepaintSuffixPreview(*editor);
        }
        return TRUE;
    case kSuffixXField:
    case kSuffixYField:
        // Offsets are taken when the field loses the focus, not at each keystroke, so a half-typed
        // number does not move the element.
        if (notification == EN_KILLFOCUS && !editor->initialising) {
            StoreSuffixElement(dialog, editor->Current(), false);
            RepaintSuffixPreview(*editor);
        }
        return TRUE;
    default:
        break;
    }
    // The remaining controls act on a click alone.
    if (notification != BN_CLICKED)
        return FALSE;
    switch (item) {
    case kSuffixCharButton: {
        // A number has no character to pick, so the choice is not offered while the number box is
        // ticked.
        if (IsDlgItemChecked(dialog, kSuffixNumberCheck)) {
            SelectSuffixSymbolText(dialog);
            return TRUE;
        }
        char text[8] = "";
        GetDlgItemTextA(dialog, kSuffixSymbolField, text, int(sizeof text));
        const uint32_t before = uint8_t(text[0]);
        uint32_t character = before;
        const CHSUFFIX& element = editor->Current();
        // Cancelling or picking the same character leaves the field alone. The symbol is shown in
        // the element's own font.
        if (DoSymbolSelectDialogFont(dialog, &character, element.FontId(), element.FontSize(), element.efx) &&
            character != before) {
            const char chosen[2] = {char(character & 0xFF), 0};
            SetDlgItemTextA(dialog, kSuffixSymbolField, chosen);
            editor->Refresh(dialog);
        }
        return TRUE;
    }
    case kSuffixPrefixCheck: {
        const bool on = IsDlgItemChecked(dialog, kSuffixPrefixCheck);
        SetSuffixPrefixRadiosEnabled(dialog, on);
        // Unticking leaves prefixRadio as it was, so ticking again returns to the same prefix.
        // With prefixRadio at 0 no radio is chosen yet, and the element stays without a prefix
        // until one is clicked.
        if (on && editor->prefixRadio != 0)
            CheckRadioButton(dialog, kSuffixSharpRadio, kSuffixMinusRadio, editor->prefixRadio);
        editor->Refresh(dialog);
        return TRUE;
    }
    case kSuffixSharpRadio:
    case kSuffixFlatRadio:
    case kSuffixPlusRadio:
    case kSuffixMinusRadio:
        CheckRadioButton(dialog, kSuffixSharpRadio, kSuffixMinusRadio, item);
        editor->prefixRadio = int16_t(item);
        editor->Refresh(dialog);
        return TRUE;
    case kSuffixPreviousButton:
    case kSuffixNextButton:
        editor->Step(dialog, item == kSuffixNextButton);
        return TRUE;
    case kSuffixNumberCheck:
    case kSuffixXRefresh:
    case kSuffixYRefresh:
    case kSuffixLiveDragCheck:
        editor->Refresh(dialog);
        return TRUE;
    case kSuffixHandleStyleCheck:
        editor->handleStyle = IsDlgItemChecked(dialog, kSuffixHandleStyleCheck) ? 0 : 1;
        editor->Refresh(dialog);
        return TRUE;
    case kSuffixKeysButton:
        // The keys are saved by that dialog's own OK, not kept in the editor's copy, so Cancel in
        // the editor does not take them back.
        EditChordSuffixPlaybackKeys(dialog, editor->suffixId);
        editor->Refresh(dialog);
        return TRUE;
    case kSuffixFontButton: {
        // Stores the typed values first so that the element is up to date before its font changes;
        // a cancelled font dialog leaves the font alone.
        StoreSuffixElement(dialog, editor->Current(), false);
        CHSUFFIX& element = editor->Current();
        int16_t font = element.FontId();
        int16_t size = element.FontSize();
        uint16_t effects = element.efx;
        if (RunFontDialogFields(dialog, &font, &size, &effects, 0, 0))
            element.SetFont(font, size, effects);
        editor->Refresh(dialog);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- Playback keys --------------------------------------------------------

struct SuffixKeysState {
    // The caller's array, not owned. It is edited in place even before OK, so after Cancel its
    // contents may differ from what was passed in.
    int16_t* keys = nullptr;
    // Index of the key in the first visible field.
    int16_t top = 0;
    // MIDI key of the root, 0 to 127, with 0 also meaning that none has been heard.
    int16_t baseKey = 0;
    int32_t count = 0;
    // Tells a listening dialog that heard what it waited for from one that was cancelled.
    bool listened = false;
};

SuffixKeysState* SuffixKeysOf(HWND dialog)
{
    return static_cast<SuffixKeysState*>(GetDialogUserData(dialog));
}

// With top at 3 the first field shows keys[3] under the number 4. Rows past the end of the array
// are blank, and each scroll button is enabled only while there is something further that way.
void ShowSuffixKeys(HWND dialog, const SuffixKeysState& state)
{
    for (int32_t i = 0; i < kSuffixKeysVisible; ++i) {
        const int32_t index = state.top + i;
        if (index < state.count)
            SetDlgItemShort(dialog, kSuffixKeysFirstField + i, state.keys[index]);
        else
            SetDlgItemTextA(dialog, kSuffixKeysFirstField + i, "");
        SetDlgItemLong(dialog, kSuffixKeysFirstNumber + i, index + 1);
    }
    EnableDlgItemIf(dialog, kSuffixKeysScrollUp, state.top > 0);
    EnableDlgItemIf(dialog, kSuffixKeysScrollDown, state.top < state.count - kSuffixKeysVisible);
}

// Uses top to decide which key a field belongs to, so it has to run before top changes; otherwise
// the typed values would land under the neighbouring keys.
void ReadSuffixKeyFields(HWND dialog, SuffixKeysState& state)
{
    for (int32_t i = 0; i < kSuffixKeysVisible; ++i)
        if (state.top + i < state.count)
            state.keys[state.top + i] = GetDlgItemShort(dialog, kSuffixKeysFirstField + i);
}

// The root: the first key played (note-on with a velocity) ends the dialog.
INT_PTR CALLBACK SuffixRootListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return FALSE;
    auto* state = reinterpret_cast<SuffixKeysState*>(GetTimedMidiDialogData(dialog));
    if (!state)
        return FALSE;
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message != WM_TIMER)
        return FALSE;
    (void)lParam;
    MIDIPACKET packet{};
    // Takes at most one packet per timer message.
    if (!StvMidiBinding::StvRcv(&packet, false))
        return FALSE;
    // The mask drops the channel, so a key on any channel counts. A note-on with velocity 0 is
    // MIDI's other form of note-off and is passed over.
    if ((packet.status & 0xF0) == MIDI_KEYON && packet.data[1] > 0) {
        state->baseKey = int16_t(packet.data[0] & 0x7F);
        state->listened = true;
        return TRUE;
    }
    return FALSE;
}

// The chord over the root: keys are collected until the chord is complete.
INT_PTR CALLBACK SuffixChordListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return FALSE;
    auto* state = reinterpret_cast<SuffixKeysState*>(GetTimedMidiDialogData(dialog));
    if (!state)
        return FALSE;
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    // Each timer message adds what has arrived to the shared chord buffer; the keys array stays
    // untouched until the chord is complete.
    if (message != WM_TIMER || !ReadSuffixKeys(state->baseKey, state->count))
        return FALSE;
    const ChordKeyBuffer& buffer = GetChordKeyBuffer();
    // Bounded by both arrays, so neither is overrun when their sizes differ.
    const int32_t copied = std::min(state->count, kChordKeyBufferSize);
    std::copy(buffer.keys, buffer.keys + copied, state->keys);
    state->listened = true;
    return TRUE;
}

// The root comes first because the chord keys are stored as distances from it. If the root is
// cancelled or not heard, the chord is not asked for, and a cancelled chord leaves the keys as
// they were.
void ListenForSuffixKeys(HWND dialog, SuffixKeysState& state)
{
    state.baseKey = 0;
    state.listened = false;
    if (!RunTimedMidiDialog(kSuffixRootListenTemplate, SuffixRootListenProc, dialog, LPARAM(&state)) ||
        !state.listened || state.baseKey == 0)
        return;
    // Empties the shared buffer, which would otherwise still hold the keys of the chord heard
    // before.
    ResetMidiChordBuffer();
    state.listened = false;
    RunTimedMidiDialog(kSuffixChordListenTemplate, SuffixChordListenProc, dialog, LPARAM(&state));
}

INT_PTR SuffixPlaybackKeysProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    SuffixKeysState* state = SuffixKeysOf(dialog);
    if (message == WM_INITDIALOG) {
        state = reinterpret_cast<SuffixKeysState*>(lParam);
        // The first zero ends the list, so whatever follows it is cleared: 4, 7, 0, 9 becomes 4,
        // 7, 0, 0.
        bool ended = false;
        for (int32_t i = 0; i < state->count; ++i) {
            if (ended)
                state->keys[i] = 0;
            else if (state->keys[i] == 0)
                ended = true;
        }
        state->top = 0;
        ShowSuffixKeys(dialog, *state);
        return TRUE;
    }
    if (!state || message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // Only the visible fields need reading here, because scrolling stores them before it moves
        // on.
        ReadSuffixKeyFields(dialog, *state);
        EndDialogBool(dialog, true);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, false);
        return TRUE;
    case kSuffixKeysClear:
        std::fill(state->keys, state->keys + state->count, int16_t(0));
        state->top = 0;
        ShowSuffixKeys(dialog, *state);
        return TRUE;
    case kSuffixKeysScrollUp:
        ReadSuffixKeyFields(dialog, *state);
        if (state->top > 0)
            --state->top;
        ShowSuffixKeys(dialog, *state);
        return TRUE;
    case kSuffixKeysScrollDown:
        ReadSuffixKeyFields(dialog, *state);
        if (state->top < state->count - kSuffixKeysVisible)
            ++state->top;
        ShowSuffixKeys(dialog, *state);
        return TRUE;
    case kSuffixKeysListen:
        ListenForSuffixKeys(dialog, *state);
        ShowSuffixKeys(dialog, *state);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// ---- The editor -------------------------------------------------------------

void ChordSuffixEditor::LoadElement(HWND dialog)
{
    // Held at 1 until the controls are filled, so the change messages they send do not store
    // anything back into the element.
    initialising = 1;
    CHSUFFIX& element = Current();
    // A symbol of 0 marks an empty element, which has no font of its own yet and takes the default
    // suffix font.
    if (element.symbol == 0) {
        int16_t font = 0;
        int16_t size = 0;
        uint16_t effects = 0;
        GetDefaultFontSpec(kSuffixEditorFontEntry, &font, &size, &effects);
        element.SetFont(font, size, effects);
    }
    ShowSuffixElementFont(dialog, element);
    if (element.IsNumber()) {
        CheckDlgButton(dialog, kSuffixNumberCheck, BST_CHECKED);
        SetDlgItemShort(dialog, kSuffixSymbolField, int16_t(element.symbol));
    } else {
        CheckDlgButton(dialog, kSuffixNumberCheck, BST_UNCHECKED);
        const char text[2] = {char(element.symbol & 0xFF), 0};
        SetDlgItemTextA(dialog, kSuffixSymbolField, text);
    }
    EnableDlgItemIf(dialog, kSuffixCharButton, !element.IsNumber());
    if ((element.flag & kChordSuffixAnyPrefix) != 0) {
        CheckDlgButton(dialog, kSuffixPrefixCheck, BST_CHECKED);
        SetSuffixPrefixRadiosEnabled(dialog, true);
        UncheckSuffixPrefixRadios(dialog);
        // One radio can show one prefix, so with several bits set the order decides: flat, sharp,
        // minus, then plus. The next store keeps only the one shown.
        if (element.flag & kChordSuffixFlatPrefix)
            prefixRadio = kSuffixFlatRadio;
        else if (element.flag & kChordSuffixSharpPrefix)
            prefixRadio = kSuffixSharpRadio;
        else if (element.flag & kChordSuffixMinusPrefix)
            prefixRadio = kSuffixMinusRadio;
        else
            prefixRadio = kSuffixPlusRadio;
        CheckDlgButton(dialog, prefixRadio, BST_CHECKED);
    } else {
        CheckDlgButton(dialog, kSuffixPrefixCheck, BST_UNCHECKED);
        UncheckSuffixPrefixRadios(dialog);
        SetSuffixPrefixRadiosEnabled(dialog, false);
        prefixRadio = 0;
    }
    SetDlgItemMeasurementLong(dialog, kSuffixXField, element.xdisp, kUnitCurrent);
    SetDlgItemMeasurementLong(dialog, kSuffixYField, element.ydisp, kUnitCurrent);
    // With 5 elements, Previous is off at index 0 and Next is off at index 4.
    EnableDlgItemIf(dialog, kSuffixPreviousButton, current > 0);
    EnableDlgItemIf(dialog, kSuffixNextButton, current < count - 1);
    initialising = 0;
}

// Brings element, preview and controls into line after a control has changed. The store comes
// before the repaint because the preview draws from the element, not from the fields.
void ChordSuffixEditor::Refresh(HWND dialog)
{
    EnableDlgItemIf(dialog, kSuffixCharButton, !IsDlgItemChecked(dialog, kSuffixNumberCheck));
    StoreSuffixElement(dialog, Current(), false);
    RepaintSuffixPreview(*this);
    SelectSuffixSymbolText(dialog);
    ShowSuffixElementFont(dialog, Current());
}

void ChordSuffixEditor::Step(HWND dialog, bool next)
{
    // Must run before current changes, or the values on screen would go into the neighbour. At
    // either end of the array the same element is simply stored and loaded again.
    StoreSuffixElement(dialog, Current(), true);
    if (!next && current > 0) {
        --current;
    } else if (next && current < count - 1) {
        ++current;
        // A new element starts right after the others.
        if (Current().symbol == 0)
            Current().xdisp = int16_t(std::clamp<int32_t>(MeasureSuffixEditorWidth(elements, count), INT16_MIN,
                                                          INT16_MAX));
    }
    LoadElement(dialog);
    RepaintSuffixPreview(*this);
    SelectSuffixSymbolText(dialog);
}

// The controls are the source here: symbol, number flag, prefix and offsets of the element are
// overwritten, while its font is left alone.
void StoreSuffixElement(HWND dialog, CHSUFFIX& element, bool clearEmpty)
{
    if (IsDlgItemChecked(dialog, kSuffixNumberCheck)) {
        // With the number box ticked, typing 11 stores the value 11. Without it only the first
        // character counts, so the same text stores 49, the code of "1".
        element.symbol = uint16_t(GetDlgItemShort(dialog, kSuffixSymbolField));
        element.flag = uint16_t(element.flag | kChordSuffixNumber);
    } else {
        element.flag = uint16_t(element.flag & ~kChordSuffixNumber);
        char text[8] = "";
        GetDlgItemTextA(dialog, kSuffixSymbolField, text, int(sizeof text));
        element.symbol = uint8_t(text[0]);
    }
    // All prefix bits go first, so the former prefix does not remain beside the new one. If the
    // box is ticked but no radio is, the element ends up without a prefix.
    element.flag = uint16_t(element.flag & ~kChordSuffixAnyPrefix);
    if (IsDlgItemChecked(dialog, kSuffixPrefixCheck)) {
        if (IsDlgItemChecked(dialog, kSuffixFlatRadio))
            element.SetFlatPrefix(true);
        else if (IsDlgItemChecked(dialog, kSuffixSharpRadio))
            element.SetSharpPrefix(true);
        else if (IsDlgItemChecked(dialog, kSuffixPlusRadio))
            element.SetPlusPrefix(true);
        else if (IsDlgItemChecked(dialog, kSuffixMinusRadio))
            element.SetMinusPrefix(true);
    }
    element.xdisp = int16_t(std::clamp<int32_t>(GetDlgItemMeasurementLong(dialog, kSuffixXField, kUnitCurrent), INT16_MIN, INT16_MAX));
    element.ydisp = int16_t(std::clamp<int32_t>(GetDlgItemMeasurementLong(dialog, kSuffixYField, kUnitCurrent), INT16_MIN, INT16_MAX));
    // Resets font, flags and offsets as well as the symbol. This is asked for only when the
    // element is left, because the field may be empty for a moment while the user is retyping it.
    if (clearEmpty && element.symbol == 0)
        element = CHSUFFIX();
}

bool EditChordSuffix(HWND parent, uint16_t suffixId, CHSUFFIX* elements, int32_t count)
{
    if (!elements || count <= 0)
        return false;
    // The editor works on a copy so that Cancel keeps none of its edits.
    std::vector<CHSUFFIX> copy(elements, elements + count);
    ChordSuffixEditor editor;
    editor.suffixId = suffixId;
    editor.elements = copy.data();
    editor.count = count;
    // The preview changes these shared values while the dialog runs, so they are put back on OK
    // and on Cancel alike.
    const int32_t keptX = GlobalGState.xDisplacement;
    const int32_t keptY = GlobalGState.yDisplacement;
    const int32_t keptBase = GlobalGState.yBase;
    const bool ok = RunDialogBoxBool(kChordSuffixEditorTemplate, ChordSuffixEditorProc, parent, &editor, nullptr);
    GlobalGState.xDisplacement = keptX;
    GlobalGState.yDisplacement = keptY;
    GlobalGState.yBase = keptBase;
    // The whole array is copied back, not just the element shown last.
    if (ok)
        std::copy(copy.begin(), copy.end(), elements);
    return ok;
}

// Opens the keys dialog on the caller's array; false for a null array, a count of zero or less, or
// Cancel.
bool EditSuffixPlaybackKeys(HWND parent, int16_t* keys, int32_t count)
{
    if (!keys || count <= 0)
        return false;
    SuffixKeysState state;
    state.keys = keys;
    state.count = count;
    return RunDialogBoxBool(kSuffixPlaybackKeysTemplate, SuffixPlaybackKeysProc, parent, &state, nullptr);
}

bool EditChordSuffixPlaybackKeys(HWND parent, uint16_t suffixId)
{
    // Starts zeroed, so that slots the load does not fill read as the end of the list. Being
    // local, it also keeps a cancelled edit away from the stored keys.
    int16_t keys[kSuffixPlaybackKeyCount] = {};
    LoadOtherShortArray(kChordSuffixPlaybackTag, suffixId, 0, keys, kSuffixPlaybackKeyCount);
    if (!EditSuffixPlaybackKeys(parent, keys, kSuffixPlaybackKeyCount))
        return false;
    // Only the keys before the first zero are saved: 4, 7, 10, 0 gives 3 keys and 6 bytes.
    int32_t used = 0;
    while (used < kSuffixPlaybackKeyCount && keys[used] != 0)
        ++used;
    // The save sits inside an undo edit of its own, opened only after OK, so Cancel starts none.
    StartUndoEdit(kSuffixPlaybackKeysUndoId, 0, 0, nullptr, 0, nullptr);
    SaveOtherArrayData(kChordSuffixPlaybackTag, suffixId, 0, keys, used * int32_t(sizeof(int16_t)), true);
    EndUndoEdit(0, 0);
    return true;
}

// Collects chord keys into the shared buffer over repeated calls and answers true once the chord
// is complete. The caller must have emptied the buffer and must know the root.
bool ReadSuffixKeys(int16_t baseKey, int32_t keyCount)
{
    ChordKeyBuffer& buffer = GetChordKeyBuffer();
    const int32_t limit = std::clamp<int32_t>(keyCount, 0, kChordKeyBufferSize);
    bool complete = false;
    MIDIPACKET packet{};
    // Takes all packets waiting, but stops at the one that completes the chord and leaves later
    // ones in the queue.
    while (!complete && StvMidiBinding::StvRcv(&packet, false)) {
        const uint8_t kind = packet.status & 0xF0;
        if (kind == MIDI_KEYON && packet.data[1] > 0) {
            const int16_t midiKey = int16_t(packet.data[0] & 0x7F);
            // The root may still be played along with the chord; it is not a key of its own.
            if (midiKey == baseKey)
                continue;
            // Signed distance from the root: with root 60, key 64 gives 4 and key 55 gives -5.
            const int16_t step = int16_t(midiKey - baseKey);
            bool held = false;
            // A key struck again is already in the buffer and must not use up a second slot.
            for (int32_t i = 0; i < buffer.count && !held; ++i)
                held = buffer.keys[i] == step;
            if (!held && buffer.count < limit) {
                // The waiting time counts from the first key, so later keys do not extend it.
                if (buffer.count == 0)
                    buffer.firstKeyTime = packet.time;
                buffer.keys[buffer.count] = step;
                ++buffer.count;
            }
            if (buffer.count >= limit)
                complete = true;
        } else if (kind == MIDI_CONTROLLER || kind == MIDI_PITCHWHEEL) {
            // Moving a controller or the pitch wheel ends the chord at once, which lets the player
            // finish with fewer keys than the limit.
            complete = true;
        }
    }
    // With fewer keys than the limit the chord ends by time: if the first key came at 5000 and
    // StvResoMIDI gives 1000, it is complete from 6001 on. Subtracting in 64 bits keeps a first
    // time later than the clock negative instead of huge.
    if (!complete && buffer.count >= 1) {
        const int64_t held = int64_t(StvMidiBinding::StvTimeMIDI(false)) - int64_t(buffer.firstKeyTime);
        if (held > int64_t(StvMidiBinding::StvResoMIDI()))
            complete = true;
    }
    return complete;
}

// ---- The preview --------------------------------------------------------------

POINT SuffixPreviewOrigin(HWND window)
{
    // A quarter of the way across and half the way down: a client area of 200 by 100 gives 50, 50.
    // That leaves more room to the right, where the suffix extends.
    RECT client{};
    GetClientRect(window, &client);
    return POINT{(client.right - client.left) / 4, (client.bottom - client.top) / 2};
}

INT_PTR SuffixPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void*)
{
    ChordSuffixEditor* editor = SuffixEditorOfPreview(window);
    if (!editor)
        return DefWindowProcA(window, message, wParam, lParam);
    HWND dialog = GetParent(window);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (dc)
            DrawSuffixPreview(window, dc, *editor);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The handle's place is worked out afresh before the hit test, since the element may have
        // moved since the last paint.
        SetSuffixPreviewOrigin(window);
        const bool begun = GlobalGState.BeginOutput(100.0f, kOutputScreen, false);
        SetSuffixPreviewOrigin(window);
        PlaceSuffixHandle(*editor);
        if (begun)
            GlobalGState.EndOutput();
        const POINT click{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!HitsSuffixHandle(*editor, click))
            return 0;
        // Typed values that are not stored yet go in first, so the drag starts from what the
        // fields show.
        StoreSuffixElement(dialog, editor->Current(), false);
        // Puts up the inverted crosshair that the first drag step will erase.
        if (!IsDlgItemChecked(dialog, kSuffixLiveDragCheck))
            DrawSuffixCrosshairNow(window, editor->Current(), true);
        editor->dragging = 1;
        editor->dragStart = click;
        editor->dragLast = click;
        // Capture keeps the mouse messages coming when the pointer leaves the preview during the
        // drag.
        SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!editor->dragging)
            return 0;
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Shift keeps the drag on the axis it moved most along.
        if (wParam & MK_SHIFT) {
            // From a start at 10, 10 a pointer at 30, 15 counts as 30, 10. Equal distances go to
            // the horizontal.
            if (std::abs(point.x - editor->dragStart.x) >= std::abs(point.y - editor->dragStart.y))
                point.y = editor->dragStart.y;
            else
                point.x = editor->dragStart.x;
        }
        const int32_t dx = point.x - editor->dragLast.x;
        const int32_t dy = point.y - editor->dragLast.y;
        // Remembers the point after the Shift rule, so the steps add up to the constrained place;
        // pressing Shift midway brings the element back onto the axis.
        editor->dragLast = point;
        if (dx != 0 || dy != 0)
            DragSuffixElement(*editor, dialog, dx, dy);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (!editor->dragging)
            return 0;
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this same procedure;
        // that nested call then returns at once instead of ending the drag twice.
        editor->dragging = 0;
        if (message == WM_LBUTTONUP)
            ReleaseCapture();
        // Without live dragging this repaint removes the inverted lines and shows the element at
        // its new place.
        if (!IsDlgItemChecked(dialog, kSuffixLiveDragCheck))
            RepaintSuffixPreview(*editor);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
