/*
 * Edits which steps of a key are diatonic, and saves the accidental tables and refreshes the items
 * of other key dialogs. One KeyMapEditorData, owned by EditKeyMap, is shared by the dialog
 * callback and its two drawn controls: clicks and scrolling change the map or the step count, the
 * diatonic total is refreshed, and the controls repaint from the same data. The map is allocated
 * in WM_INITDIALOG and freed by EndKeyMapEditor. The caller's format changes only when the run
 * ends with OK.
 */
#include "stv/dialogs/key_map_editor.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "velmar/db/record_access_other.h"
#include "velmar/db/detail_array_storage.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/key_spec.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

namespace {

// A cell of the step grid in dialog units: its place and its size.
constexpr int32_t kKeyMapCellStepX = 10;
// An 8-unit cell in an 18-unit row leaves 10 units below it, where PaintKeyMapGrid writes the step
// number.
constexpr int32_t kKeyMapCellStepY = 18;
constexpr int32_t kKeyMapCellSize = 8;
constexpr int16_t kKeyMapPageSteps = 3;
// The bar of a key attribute dialog counts from this value down.
constexpr int16_t kKeyAttributeBarOrigin = 127;
// 512 is 0x0200, so key words with a high byte of 0 or 1 lie below it.
constexpr uint16_t kKeyAttributeFirstCustomWord = 512;

KeyMapEditorData* KeyMapDataOf(HWND dialog)
{
    return static_cast<KeyMapEditorData*>(GetDialogUserData(dialog));
}

// MapDialogRect needs the dialog whose font defines the units, so the grid's parent is used.
// Without a parent the numbers come back unconverted.
RECT KeyMapDialogUnits(HWND grid, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    RECT rect{left, top, right, bottom};
    if (HWND dialog = GetParent(grid))
        MapDialogRect(dialog, &rect);
    return rect;
}

void KeyMapRepaint(HWND window)
{
    if (window)
        RedrawWindowNow(window, true);
}

void ShowKeyMapCounts(const KeyMapEditorData& data)
{
    SetDlgItemShort(data.dialog, kKeyMapStepCountItem, data.stepCount);
    SetDlgItemShort(data.dialog, kKeyMapDiatonicCountItem, data.diatonicCount);
}

// Used after a change to the words themselves. Renumbering also resets the steps past the count,
// which is why scrolling does not come through here.
void RecountKeyMap(KeyMapEditorData& data)
{
    data.diatonicCount = RenumberKeyMap(data.map, data.stepCount);
    ShowKeyMapCounts(data);
    KeyMapRepaint(data.grid);
    if (data.keyboardView)
        KeyMapRepaint(data.keyboard);
}

void LoadKeyMapOfMode(KeyMapEditorData& data)
{
    std::fill(data.map, data.map + kKeyMapEditorItems, 0u);
    // A count of 0 turns every word into a diatonic one, so an entry that LoadKeyMap does not
    // write shows as diatonic.
    RenumberKeyMap(data.map, 0);
    int16_t semitones = kDefaultKeySemitones;
    int16_t scaleSteps = kDefaultKeyScaleSteps;
    GetKeyFormatSteps(uint16_t(data.key), &semitones, &scaleSteps);
    // Keeps the count within the scroll bar's range, with at least one step. The diatonic count is
    // not taken from scaleSteps but counted from the loaded map below.
    data.stepCount = std::clamp<int16_t>(semitones, 1, kKeyMapMaxSteps);
    LoadKeyMap(uint16_t(data.key), data.stepCount, data.map);
    data.diatonicCount = RenumberKeyMap(data.map, data.stepCount);
}

void PaintKeyMapGrid(HWND control, const KeyMapEditorData& data)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    if (dc) {
        RECT client{};
        GetClientRect(control, &client);
        FillRect(dc, &client, data.windowBrush);
        SetBkMode(dc, TRANSPARENT);
        for (int32_t i = 0; i < data.stepCount; ++i) {
            RECT cell{};
            GetKeyMapCellRect(control, i, &cell);
            FrameRect(dc, &cell, data.textBrush);
            // Each rectangle lies one pixel inside the last: two frames make a border two pixels
            // thick, and a chromatic step gets a filled square within it. A diatonic cell stays
            // empty.
            RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
            FrameRect(dc, &inner, data.textBrush);
            RECT fill{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
            FillRect(dc, &fill, data.windowBrush);
            if (!(data.map[i] & kKeyMapDiatonicBit)) {
                RECT mark{fill.left + 1, fill.top + 1, fill.right - 1, fill.bottom - 1};
                FillRect(dc, &mark, data.textBrush);
            }
            char number[8];
            std::snprintf(number, sizeof number, "%02d", int(i));
            TextOutA(dc, cell.left, cell.bottom + 1, number, 2);
        }
    }
    EndPaint(control, &paint);
}

// Diatonic steps are outlined keys laid side by side, and chromatic steps are bars centred on the
// boundary between keys. With keys 8 wide, diatonic, chromatic, diatonic gives a key at 0 to 8, a
// bar at 6 to 10 and a key at 8 to 16. The second key is only framed, so it does not paint over
// the bar.
void PaintKeyMapKeyboard(HWND control, const KeyMapEditorData& data)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(control, &paint);
    if (dc) {
        RECT client{};
        GetClientRect(control, &client);
        FillRect(dc, &client, data.windowBrush);
        if (data.keyboardView) {
            TEXTMETRICA metrics{};
            GetTextMetricsA(dc, &metrics);
            // The minimum of 4 keeps keyWidth / 4 at 1 or more, so a bar cannot shrink to nothing.
            const int32_t keyWidth = std::max<int32_t>(metrics.tmAveCharWidth, 4);
            const int32_t height = client.bottom - client.top;
            int32_t boundary = client.left;
            bool previousChromatic = false;
            for (int32_t i = 0; i < data.stepCount; ++i) {
                if (data.map[i] & kKeyMapDiatonicBit) {
                    RECT key{boundary, client.top, boundary + keyWidth, client.bottom};
                    FrameRect(dc, &key, data.textBrush);
                    boundary += keyWidth;
                    previousChromatic = false;
                } else {
                    // Two chromatic steps in a row stand a key apart.
                    if (previousChromatic)
                        boundary += keyWidth;
                    RECT bar{boundary - keyWidth / 4, client.top, boundary + keyWidth / 4, client.top + height * 2 / 3};
                    FillRect(dc, &bar, data.textBrush);
                    previousChromatic = true;
                }
            }
        }
    }
    EndPaint(control, &paint);
}

INT_PTR KeyMapGridProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<KeyMapEditorData*>(userData);
    if (!data)
        return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        PaintKeyMapGrid(control, *data);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erasing as done, because painting fills the whole client area itself; a
        // separate erase would only add flicker.
        return 1;
    case WM_NCHITTEST:
        // Reporting client area everywhere lets mouse presses arrive as WM_LBUTTONDOWN with client
        // coordinates.
        return HTCLIENT;
    case WM_LBUTTONDOWN: {
        const POINT point{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
        const int32_t cell = KeyMapCellAt(*data, point);
        if (cell >= 0) {
            // Flips only the diatonic bit, so the old number stays in the word. The recount then
            // gives the diatonic steps fresh numbers in order.
            data->map[cell] ^= kKeyMapDiatonicBit;
            RecountKeyMap(*data);
        }
        return 0;
    }
    default:
        return DefWindowProcA(control, message, wParam, lParam);
    }
}

INT_PTR KeyMapKeyboardProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<KeyMapEditorData*>(userData);
    if (message == WM_PAINT && data) {
        PaintKeyMapKeyboard(control, *data);
        return 0;
    }
    return DefWindowProcA(control, message, wParam, lParam);
}

void EndKeyMapEditor(HWND dialog, KeyMapEditorData& data, bool ok)
{
    delete[] data.map;
    // EditKeyMap deletes the same pointer once the dialog has returned, so it must be null by then
    // to avoid a second free.
    data.map = nullptr;
    if (data.textBrush)
        DeleteObject(data.textBrush);
    if (data.windowBrush)
        DeleteObject(data.windowBrush);
    data.textBrush = data.windowBrush = nullptr;
    EndDialogBool(dialog, ok ? 1 : 0);
}

// Turns a scroll code into a new step count and clamps it, so a page left from 2 gives -1 and ends
// at 1. An unlisted code, or a count that stays the same, returns before anything is redrawn.
void KeyMapStepScrolled(KeyMapEditorData& data, int code, int thumb)
{
    int16_t count = data.stepCount;
    switch (code) {
    case SB_LINEUP:  // line left
        --count;
        break;
    case SB_LINEDOWN:  // line right
        ++count;
        break;
    case SB_PAGEUP:  // page left
        count = int16_t(count - kKeyMapPageSteps);
        break;
    case SB_PAGEDOWN:  // page right
        count = int16_t(count + kKeyMapPageSteps);
        break;
    case SB_THUMBTRACK:
        count = int16_t(thumb);
        break;
    case SB_TOP:  // the left end
        count = 1;
        break;
    case SB_BOTTOM:  // the right end
        count = kKeyMapMaxSteps;
        break;
    default:
        return;
    }
    count = std::clamp<int16_t>(count, 1, kKeyMapMaxSteps);
    if (count == data.stepCount)
        return;
    data.stepCount = count;
    SetScrollPos(data.stepBar, SB_CTL, count, TRUE);
    // Steps past the count are hidden, not changed: raising the count again
    // shows them as they were.
    data.diatonicCount = 0;
    // Counts without RenumberKeyMap, which would overwrite the hidden words. Numbers in steps that
    // come into view may therefore be out of date until the next recount or OK.
    for (int16_t i = 0; i < count; ++i)
        if (data.map[i] & kKeyMapDiatonicBit)
            ++data.diatonicCount;
    ShowKeyMapCounts(data);
    KeyMapRepaint(data.grid);
    if (data.keyboardView)
        KeyMapRepaint(data.keyboard);
}

INT_PTR KeyMapEditorCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<KeyMapEditorData*>(userData);
    // A message that comes without user data falls back to the pointer kept with the dialog.
    if (!data)
        data = KeyMapDataOf(dialog);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        data->dialog = dialog;
        // A failed allocation ends the dialog with 0, before the brushes or controls exist.
        data->map = new (std::nothrow) uint32_t[kKeyMapEditorItems];
        if (!data->map) {
            EndDialogBool(dialog, 0);
            return TRUE;
        }
        LoadKeyMapOfMode(*data);
        data->stepBar = GetDlgItem(dialog, kKeyMapStepBar);
        SetScrollRange(data->stepBar, SB_CTL, 1, kKeyMapMaxSteps, FALSE);
        SetScrollPos(data->stepBar, SB_CTL, data->stepCount, TRUE);
        ShowKeyMapCounts(*data);
        data->keyboardView = 1;
        CheckDlgButton(dialog, kKeyMapKeyboardBox, BST_CHECKED);
        data->textBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        data->windowBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        // The controls come last because their painting reads the map, the step count, the
        // keyboard switch and both brushes.
        data->grid = CreateDispControl(dialog, kKeyMapGridItem, KeyMapGridProc, data);
        data->keyboard = CreateDispControl(dialog, kKeyMapKeyboardItem, KeyMapKeyboardProc, data);
        return TRUE;
    }
    if (message == WM_HSCROLL) {
        if (reinterpret_cast<HWND>(lParam) == data->stepBar)
            KeyMapStepScrolled(*data, LOWORD(wParam), int16_t(HIWORD(wParam)));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: {
        // Renumbers first, since scrolling may have brought in steps with old numbers. Only the
        // visible steps are saved, four bytes each: 12 steps make 48 bytes.
        data->diatonicCount = RenumberKeyMap(data->map, data->stepCount);
        data->format.semiTones = data->stepCount;
        data->format.scaleTones = data->diatonicCount;
        SaveOtherArrayData(kKeyMapTag, KeyRecordsId(uint16_t(data->key)), 0, data->map,
                           int32_t(data->stepCount) * int32_t(sizeof(uint32_t)), true);
        EndKeyMapEditor(dialog, *data, true);
        return TRUE;
    }
    case IDCANCEL:
        EndKeyMapEditor(dialog, *data, false);
        return TRUE;
    case kKeyMapAllDiatonicItem:
        // The count of 0 makes all words diatonic, and the recount then numbers the visible ones,
        // so 12 steps show 12 diatonic.
        RenumberKeyMap(data->map, 0);
        RecountKeyMap(*data);
        return TRUE;
    case kKeyMapDefaultItem:
        // Removes the saved map before the reload, so that the reload runs without it. The zeros
        // in the format last until OK, which fills in the current counts.
        DeleteOtherRecords(kKeyMapTag, KeyRecordsId(uint16_t(data->key)), 0, 0x7FFF);
        data->format.semiTones = 0;
        data->format.scaleTones = 0;
        LoadKeyMapOfMode(*data);
        SetScrollPos(data->stepBar, SB_CTL, data->stepCount, TRUE);
        RecountKeyMap(*data);
        return TRUE;
    case kKeyMapKeyboardBox:
        data->keyboardView = data->keyboardView ? 0 : 1;
        // Repaints whichever way the switch went: when the view is off, painting only fills the
        // background, which clears the old picture.
        KeyMapRepaint(data->keyboard);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

// A linear key word carries its accidental count in the low byte, so dropping that byte lets all
// counts of one format share their records: a linear 0x0203 gives 2. Nonlinear words are ids as
// they stand.
uint16_t KeyRecordsId(uint16_t key)
{
    return key >= kFirstNonlinearKeyWord ? key : uint16_t(key >> 8);
}

bool LoadKeyFormatOfKey(uint16_t key, KeyFormat* format)
{
    return format && format->Load(KeyRecordsId(key), 0);
}

// Deletes the key's old formats before saving, so the one written at 0 is the only one left. A
// negative result from Save counts as failure.
bool SaveKeyFormatOfKey(uint16_t key, const KeyFormat& format)
{
    const uint16_t id = KeyRecordsId(key);
    KeyFormat::DeleteAll(id);
    return format.Save(id, 0) >= 0;
}

// Works on a copy of the format and hands it back only after OK; a null format is allowed, and the
// map is then still saved by the dialog.
bool EditKeyMap(uint16_t key, KeyFormat* format, HWND parent)
{
    KeyMapEditorData data;
    data.key = int16_t(key);
    if (format)
        data.format = *format;
    const bool ok = RunDialogBoxBool(kKeyMapEditorDialogId, KeyMapEditorCallback, parent, &data, nullptr);
    // A run that failed before its end frees what it made.
    delete[] data.map;
    if (ok && format)
        *format = data.format;
    return ok;
}

// Numbers the diatonic steps from 0 in order and returns how many there are. With steps 0, 2 and 4
// of five diatonic they get 0, 1 and 2, and the result is 3. Chromatic words within the count stay
// untouched, while words past it are reset to diatonic with number 0. The map must hold
// kKeyMapEditorItems words, because the reset runs to the end.
int16_t RenumberKeyMap(uint32_t* map, int16_t count)
{
    if (!map)
        return 0;
    int16_t diatonic = 0;
    const int16_t limit = std::clamp<int16_t>(count, 0, kKeyMapEditorItems);
    for (int16_t i = 0; i < limit; ++i)
        if (map[i] & kKeyMapDiatonicBit)
            map[i] = kKeyMapDiatonicBit | uint32_t(diatonic++);
    for (int32_t i = limit; i < kKeyMapEditorItems; ++i)
        map[i] = kKeyMapDiatonicBit;
    return diatonic;
}

bool GetKeyMapCellRect(HWND grid, int32_t index, RECT* rect)
{
    if (index < 0 || index >= kKeyMapMaxSteps || !rect)
        return false;
    const int32_t x = (index % kKeyMapGridColumns) * kKeyMapCellStepX;
    const int32_t y = (index / kKeyMapGridColumns) * kKeyMapCellStepY;
    *rect = KeyMapDialogUnits(grid, x, y, x + kKeyMapCellSize, y + kKeyMapCellSize);
    return true;
}

// Tests only the visible steps, so a click cannot change a hidden one. A point in a gap between
// cells gives -1.
int32_t KeyMapCellAt(const KeyMapEditorData& data, POINT point)
{
    for (int32_t i = 0; i < data.stepCount; ++i) {
        RECT cell{};
        if (GetKeyMapCellRect(data.grid, i, &cell) && PtInRect(&cell, point))
            return i;
    }
    return -1;
}

// The tables come in by step and then clef but are stored as one array per clef, so each pass
// gathers a column. With a limit of 7 a clef's array takes 14 bytes. A null table is skipped, and
// flats are saved for linear keys only.
void SaveAccidentalAmounts(uint16_t key, int16_t limit, const int16_t (*flatRows)[kKeyClefCount],
                           const int16_t (*sharpRows)[kKeyClefCount])
{
    const uint16_t id = KeyRecordsId(key);
    const int16_t rows = std::max<int16_t>(limit, 0);
    int16_t column[kMaxKeyFormatSemitones + 1] = {};
    // Keeps the copy within the column buffer when the limit is larger than the buffer allows.
    const int16_t saved = std::min<int16_t>(rows, kMaxKeyFormatSemitones);
    for (uint16_t clef = 0; clef < kKeyClefCount; ++clef) {
        if (sharpRows) {
            for (int16_t r = 0; r < saved; ++r)
                column[r] = sharpRows[r][clef];
            SaveDetailArrayData(kClefOctaveSharpsTag, id, clef, 0, column, int32_t(saved) * 2, true);
        }
        if (flatRows && IsLinearKeyWord(key)) {
            for (int16_t r = 0; r < saved; ++r)
                column[r] = flatRows[r][clef];
            SaveDetailArrayData(kClefOctaveFlatsTag, id, clef, 0, column, int32_t(saved) * 2, true);
        }
    }
    KeyAttributes attributes;
    attributes.Load(id, 0);
    // Marks the key as having clef octaves, and writes the attributes only when the flag was not
    // set yet.
    if (!(attributes.formatFlags & kKeyFormatHasClefOctaves)) {
        attributes.formatFlags = uint16_t(attributes.formatFlags | kKeyFormatHasClefOctaves);
        attributes.Save(id, 0);
    }
}

// Each array is stored with limit + 1 entries and a closing zero: a limit of 7 copies 8 words and
// saves 9, or 18 bytes. A source that is not null must hold at least those limit + 1 entries.
void SaveAccidentalOrder(uint16_t key, int16_t limit, const int16_t* sharpOrder, const int16_t* sharpAmounts,
                         const int16_t* flatOrder, const int16_t* flatAmounts)
{
    const uint16_t id = KeyRecordsId(key);
    const int16_t rows = std::clamp<int16_t>(int16_t(limit + 1), 0, kMaxKeyFormatSemitones);
    int16_t words[kMaxKeyFormatSemitones + 1] = {};
    auto save = [&](uint16_t tag, const int16_t* source) {
        if (!source)
            return;
        std::copy(source, source + rows, words);
        // The buffer is reused from one array to the next, so the closing zero is set anew each
        // time.
        words[rows] = 0;
        SaveOtherArrayData(tag, id, 0, words, int32_t(rows + 1) * 2, true);
    };
    save(kAcciOrderSharpsTag, sharpOrder);
    save(kAcciAmountSharpsTag, sharpAmounts);
    if (IsLinearKeyWord(key)) {
        save(kAcciOrderFlatsTag, flatOrder);
        save(kAcciAmountFlatsTag, flatAmounts);
    }
}

// Keeps the amount within -limit to limit: at 7 of 7 item 4 is off and item 3 on, at -7 the
// reverse. A nonlinear key turns both off.
void EnableAccidentalAmountItems(HWND dialog, int16_t value, int16_t limit, uint16_t key)
{
    const bool linear = IsLinearKeyWord(key);
    EnableDlgItemIf(dialog, 3, linear && -limit < value);
    EnableDlgItemIf(dialog, 4, linear && value < limit);
}

void EnableAccidentalOrderItems(HWND dialog, int16_t position, int16_t count, int16_t limit, uint16_t key)
{
    const int16_t magnitude = count < 0 ? int16_t(-count) : count;
    EnableDlgItemIf(dialog, 4, position > 0);
    EnableDlgItemIf(dialog, 5, position < 7);
    // A linear key may go on below 1 into negative counts until the limit: with a limit of 7, -6
    // leaves the item on and -7 turns it off. For other keys a count of 1 already turns it off.
    EnableDlgItemIf(dialog, 6, count > 1 || (IsLinearKeyWord(key) && magnitude < limit));
    EnableDlgItemIf(dialog, 7, count < limit);
}

void ShowKeyNumbers(HWND dialog, uint16_t key)
{
    const KeySpec spec(key);
    SetDlgItemShort(dialog, 30, int16_t(spec.tonicStep));
    SetDlgItemShort(dialog, 40, spec.FindTableEntryValue(int16_t(spec.tonicStep)));
    int16_t count = 0;
    SplitLinearKeyWord(key, &count);
    // A linear key shows the count held in its word, any other key the count worked out by
    // KeySpec.
    SetDlgItemShort(dialog, 50, IsLinearKeyWord(key) ? count : spec.accidentalCount);
    const bool custom = key >= kKeyAttributeFirstCustomWord;
    for (const int item : {120, 130, 140})
        EnableDlgItemIf(dialog, item, custom);
}

// Takes over a new accidental count and refreshes bar, preview and numbers. It returns false, with
// nothing changed, for the same count or for one that a built-in linear key does not allow.
bool ScrollKeyAttributeCount(HWND dialog, KeyAttributeState& state, int16_t count)
{
    if (count == state.count)
        return false;
    const bool builtIn = IsLinearKeyWord(state.key) && KeyWordHighByte(state.key) < kLinearKeyFormatLimit &&
                         state.key < kKeyAttributeFirstCustomWord;
    if (builtIn && (count > kDefaultKeyScaleSteps || count < -kDefaultKeyScaleSteps))
        return false;
    state.count = count;
    // Only the low byte changes, holding the count in two's complement: high byte 1 with a count
    // of -3 gives 0x01FD.
    state.key = uint16_t((KeyWordHighByte(state.key) << 8) | uint8_t(count));
    if (state.scrollBar)
        SetScrollPos(state.scrollBar, SB_CTL, kKeyAttributeBarOrigin - count, TRUE);
    // The bar runs backwards, so a count of 7 stands at 120 and -3 at 130.
    KeyMapRepaint(state.preview);
    ShowKeyNumbers(dialog, state.key);
    return true;
}
