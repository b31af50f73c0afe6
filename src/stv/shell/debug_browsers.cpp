/*
 * Runs modal debugging dialogs: prompts for a number or a text, and browsers for other records,
 * entries and beat-chart elements. Each entry function keeps the dialog's state on its own stack
 * and passes the address along; the dialog procedure stores it in the dialog's user word at
 * WM_INITDIALOG and works on it until EndDialog. Only the other-record browser writes records,
 * each write inside its own undo edit, and its `changed` flag tells the caller to refresh the
 * view. The browsers' numbers pass through FormatDebugNumber and ParseDebugNumber, so a field can
 * be read back as it was shown.
 */
#include "stv/shell/debug_browsers.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmar/options/document_options.h"
#include "velmar/util/app_globals.h"
#include "stv/shell/view_refresh.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/records/entryrec.h"
#include "velmar/db/debug_dumps.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"
#include "velmar/records/entry_flags.h"

namespace {

// The data fields are addressed as kOtherFirstDataItem + i, so their item numbers in the dialog
// must be consecutive.
constexpr int kOtherDataWords = 6;
// The +1 button stops here, which keeps the entry number from overflowing.
constexpr int32_t kLargestEntryNumber = 0x7FFFFFFF;

// Takes at most 255 characters; an item that cannot be read gives an empty string.
std::string ItemText(HWND dialog, int item)
{
    char text[256] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return text;
}

void SetItemText(HWND dialog, int item, const char* text)
{
    SetDlgItemTextA(dialog, item, text);
}

void SetItemNumber(HWND dialog, int item, int32_t value, bool hex)
{
    char text[24];
    FormatDebugNumber(text, sizeof text, value, hex);
    SetItemText(dialog, item, text);
}

// The fallback stands for empty text as well as for text that is no number. The base comes from
// the text's own prefix, not from the display choice.
int32_t ItemNumber(HWND dialog, int item, int32_t fallback)
{
    int32_t value = fallback;
    return ParseDebugNumber(ItemText(dialog, item).c_str(), &value) ? value : fallback;
}

// ---- Prompts --------------------------------------------------------------------

struct NumberPrompt {
    int32_t initial;
    // Starts equal to `initial`, and only OK replaces it.
    int32_t answer;
};

// Serves both character widths: a non-null `textW` selects the wide calls, otherwise `title` and
// `text` are used.
struct TextPrompt {
    const char* title;
    // The caller's buffer, which supplies the first text and receives the answer on OK.
    char* text;
    const WCHAR* titleW;
    WCHAR* textW;
    // Counted in characters of the buffer in use, with the terminator included.
    int size;
};

void ShowPrompt(HWND dialog, const NumberPrompt& prompt)
{
    // Zero and negative numbers show as an empty field, so an initial -3 is not visible to the
    // user.
    if (prompt.initial > 0)
        SetDlgItemInt(dialog, kPromptEditItem, UINT(prompt.initial), TRUE);
    else
        SetItemText(dialog, kPromptEditItem, "");
}

void TakeAnswer(HWND dialog, NumberPrompt& prompt)
{
    BOOL translated = FALSE;
    // GetDlgItemInt returns 0 for text it cannot read, so OK on an empty field answers 0, not the
    // initial number.
    prompt.answer = int32_t(GetDlgItemInt(dialog, kPromptEditItem, &translated, TRUE));
}

void ShowPrompt(HWND dialog, const TextPrompt& prompt)
{
    if (prompt.textW) {
        SetWindowTextW(dialog, prompt.titleW ? prompt.titleW : u"");
        SetDlgItemTextW(dialog, kPromptEditItem, prompt.textW);
    } else {
        SetWindowTextA(dialog, prompt.title ? prompt.title : "");
        SetDlgItemTextA(dialog, kPromptEditItem, prompt.text);
    }
}

// The Windows calls cut the text to size - 1 characters and end it with a zero.
void TakeAnswer(HWND dialog, TextPrompt& prompt)
{
    if (prompt.textW)
        GetDlgItemTextW(dialog, kPromptEditItem, prompt.textW, prompt.size);
    else
        GetDlgItemTextA(dialog, kPromptEditItem, prompt.text, prompt.size);
}

// One edit field with OK and Cancel. The prompt rides in the dialog's user
// word from WM_INITDIALOG on; OK takes the answer into it, Cancel leaves it
// as it was. The user word is the same slot whether an ANSI or a wide
// dialog runs the prompt.
template <typename Prompt>
INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_INITDIALOG has stored the state, hence the test of
    // `prompt` under OK.
    auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        prompt = reinterpret_cast<Prompt*>(lParam);
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        ShowPrompt(dialog, *prompt);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && prompt) {
            TakeAnswer(dialog, *prompt);
            // This code becomes the return value of the DialogBoxParam call, which the Ask
            // functions compare with IDOK.
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// ---- Other-record browser -----------------------------------------------------

struct OtherBrowser {
    OtherBrowserDisplay display;  // as the fields show it now
    bool haveRecord = false;      // a record is shown
    // The key under which `shown` was loaded. The key fields of the dialog may already hold
    // something else that was typed; SaveShownRecord and DeleteShownRecord go by this key, not by
    // the fields.
    uint16_t tag = 0;
    uint16_t cmper = 0;
    int16_t incident = 0;
    OTHERBLOCK shown{};           // the data as loaded
    // Set once a write or deletion has succeeded and not cleared again, so that closing with
    // Cancel still refreshes the view.
    bool changed = false;
};

// The display choices between two openings of the browser. The dialog works on a copy, which is
// stored back here after OK and Cancel alike.
OtherBrowserDisplay savedDisplay;

// As a code, the old form of the tag is shown as two characters, high byte first: 0x4142 shows as
// "AB".
void FormatTag(char* out, int size, uint16_t tag, bool asCode, bool hex)
{
    if (asCode) {
        const uint16_t code = uint16_t(NewOtherTagToOld(tag));
        std::snprintf(out, size_t(size), "%c%c", char(code >> 8), char(code & 0xFF));
    } else {
        FormatDebugNumber(out, size, tag, hex);
    }
}

// The inverse of FormatTag, reading by the display choice now in force. Text that cannot be read
// gives tag 0.
uint16_t ReadTag(HWND dialog, const OtherBrowser& b)
{
    const std::string text = ItemText(dialog, kOtherTagItem);
    if (b.display.tagAsCode) {
        if (text.size() < 2)
            return 0;
        // The uint8_t casts keep a character above 0x7F from being sign-extended over the high
        // byte. "AB" gives 0x4142.
        const int16_t code = int16_t((uint8_t(text[0]) << 8) | uint8_t(text[1]));
        return OldOtherTagToNew(code);
    }
    int32_t value = 0;
    return ParseDebugNumber(text.c_str(), &value) ? uint16_t(value) : 0;
}

void FormatWordAsChars(char* out, int size, uint16_t word)
{
    // A zero byte shows as a blank; the field reads back as shown unless edited.
    const char high = char(word >> 8) ? char(word >> 8) : ' ';
    const char low = char(word & 0xFF) ? char(word & 0xFF) : ' ';
    std::snprintf(out, size_t(size), "%c%c", high, low);
}

// The choice of characters wins over hexadecimal, which then applies only to the key and the
// count.
void ShowData(HWND dialog, const OtherBrowser& b, const OTHERBLOCK& data)
{
    for (int i = 0; i < kOtherDataWords; ++i) {
        char text[24];
        if (b.display.dataAsChars)
            FormatWordAsChars(text, sizeof text, uint16_t(data.words[i]));
        else
            FormatDebugNumber(text, sizeof text, data.words[i], b.display.hex);
        SetItemText(dialog, kOtherFirstDataItem + i, text);
    }
}

// Reads the fields in the form set in b.display, so it must run before that form is changed.
OTHERBLOCK ReadData(HWND dialog, const OtherBrowser& b)
{
    OTHERBLOCK data{};
    for (int i = 0; i < kOtherDataWords; ++i) {
        const std::string text = ItemText(dialog, kOtherFirstDataItem + i);
        if (b.display.dataAsChars) {
            char unchanged[8];
            FormatWordAsChars(unchanged, sizeof unchanged, uint16_t(b.shown.words[i]));
            // Blanks shown for zero bytes cannot be told from real blanks. The word 0x4100 shows
            // as "A ", which read literally would give 0x4120; text that still looks as loaded
            // therefore returns the loaded word.
            if (b.haveRecord && text == unchanged) {
                data.words[i] = b.shown.words[i];
            } else {
                // Missing characters become zero bytes: "A" gives 0x4100 and an empty field gives
                // 0.
                const uint8_t high = text.size() > 0 ? uint8_t(text[0]) : 0;
                const uint8_t low = text.size() > 1 ? uint8_t(text[1]) : 0;
                data.words[i] = int16_t((high << 8) | low);
            }
        } else {
            // The cut to 16 bits turns a hexadecimal pattern back into its signed word: "$FFFF"
            // parses as 65535 and is stored as -1.
            data.words[i] = int16_t(ItemNumber(dialog, kOtherFirstDataItem + i, 0));
        }
    }
    return data;
}

// Takes the key as arguments rather than from `b`, because ChangeDisplay passes a typed key that
// has not been loaded.
void ShowKey(HWND dialog, const OtherBrowser& b, uint16_t tag, uint16_t cmper, int16_t incident)
{
    char text[24];
    FormatTag(text, sizeof text, tag, b.display.tagAsCode, b.display.hex);
    SetItemText(dialog, kOtherTagItem, text);
    SetItemNumber(dialog, kOtherCmperItem, cmper, b.display.hex);
    SetItemNumber(dialog, kOtherIncidentItem, incident, b.display.hex);
}

// Shows the record of the key; false (fields kept) when there is none.
bool ShowRecord(HWND dialog, OtherBrowser& b, uint16_t tag, uint16_t cmper, int16_t incident)
{
    OTHERBLOCK data{};
    int16_t count = 0;
    // Nothing in `b` changes before the load has succeeded, so after a failed search the old
    // record is still the one shown and saved.
    if (!LoadOtherRecord(tag, cmper, incident, &data, &count))
        return false;
    b.haveRecord = true;
    b.tag = tag;
    b.cmper = cmper;
    b.incident = incident;
    b.shown = data;
    ShowKey(dialog, b, tag, cmper, incident);
    SetItemNumber(dialog, kOtherCountItem, count, b.display.hex);
    ShowData(dialog, b, data);
    return true;
}

// The record after (tag, cmper, incident), across tags; false at the end.
bool ShowNextRecord(HWND dialog, OtherBrowser& b, uint16_t tag, uint16_t cmper, int16_t incident)
{
    OtherSearchRecord search{};
    search.tag = tag;
    search.cmper = cmper;
    const int16_t found = FindNextOtherAcrossTags(search, incident);
    // The tag and cmper are taken from `search` after the call, since the record found may belong
    // to another key than the one asked for. A negative incident means that nothing follows.
    return found >= 0 && ShowRecord(dialog, b, search.tag, search.cmper, found);
}

// Writes the fields into the shown record when they differ from it.
void SaveShownRecord(HWND dialog, OtherBrowser& b)
{
    if (!b.haveRecord)
        return;
    OTHERBLOCK data = ReadData(dialog, b);
    // An unedited record starts no undo edit and does not set `changed`; without this test, merely
    // paging through records would write each one.
    if (std::memcmp(&data, &b.shown, sizeof data) == 0)
        return;
    StartUndoEdit(kBrowserUndoId, 0, 0, nullptr, 0, nullptr);
    const bool saved = SaveOtherRecord(b.tag, b.cmper, b.incident, &data);
    // Runs whether or not the save succeeded, so that the undo edit is closed in both cases.
    EndUndoEdit(0, 0);
    if (saved) {
        // Makes the saved data the new base for comparison, so the next call writes only what was
        // edited since.
        b.shown = data;
        b.changed = true;
    }
}

// Falls back to the record after the typed key when there is no exact match, so a rough key is
// enough to get near. Unlike Next and Previous, it does not save edits to the shown record first.
void LoadTypedRecord(HWND dialog, OtherBrowser& b)
{
    const uint16_t tag = ReadTag(dialog, b);
    const uint16_t cmper = uint16_t(ItemNumber(dialog, kOtherCmperItem, 0));
    const int16_t incident = int16_t(ItemNumber(dialog, kOtherIncidentItem, 0));
    if (!ShowRecord(dialog, b, tag, cmper, incident))
        ShowNextRecord(dialog, b, tag, cmper, incident);
}

void ShowPreviousRecord(HWND dialog, OtherBrowser& b)
{
    OtherRecKey key(b.tag, b.cmper, int16_t(CurrentPartID), b.incident);
    // With no record shown, for example after a deletion that left nothing to show, the search
    // starts from a cleared key instead of the old one.
    if (!b.haveRecord)
        key.Clear();
    if (key.PreviousRecord())
        ShowRecord(dialog, b, key.tag, key.cmp1, key.incident);
}

// Writes the fields under the typed key, even when another record is shown. Showing that key
// afterwards brings the stored key, the comparison data and the count in line with what was saved.
void StoreTypedRecord(HWND dialog, OtherBrowser& b)
{
    const uint16_t tag = ReadTag(dialog, b);
    const uint16_t cmper = uint16_t(ItemNumber(dialog, kOtherCmperItem, 0));
    const int16_t incident = int16_t(ItemNumber(dialog, kOtherIncidentItem, 0));
    const OTHERBLOCK data = ReadData(dialog, b);
    StartUndoEdit(kBrowserUndoId, 0, 0, nullptr, 0, nullptr);
    const bool saved = SaveOtherRecord(tag, cmper, incident, &data);
    EndUndoEdit(0, 0);
    if (saved) {
        b.changed = true;
        ShowRecord(dialog, b, tag, cmper, incident);
    }
}

void DeleteShownRecord(HWND dialog, OtherBrowser& b)
{
    if (!b.haveRecord)
        return;
    StartUndoEdit(kBrowserUndoId, 0, 0, nullptr, 0, nullptr);
    const bool deleted = DeleteOtherRecord(b.tag, b.cmper, b.incident);
    EndUndoEdit(0, 0);
    if (!deleted)
        return;
    b.changed = true;
    // Cleared before the search for a successor: if none is found, the fields still hold the
    // deleted data, and Next, Previous or OK would otherwise be able to write it back. With
    // incidents 0 to 2, deleting 1 shows the former 2, now 1.
    b.haveRecord = false;
    // Later incidents moved down into the deleted one's place.
    if (!ShowRecord(dialog, b, b.tag, b.cmper, b.incident))
        ShowNextRecord(dialog, b, b.tag, b.cmper, b.incident);
}

void SetDisplayButtons(HWND dialog, const OtherBrowserDisplay& display)
{
    // CheckRadioButton clears every button between the first and last number, so each pair needs
    // item numbers with no other radio button between them.
    CheckRadioButton(dialog, kOtherTagAsCodeRadio, kOtherTagAsNumberRadio,
                     display.tagAsCode ? kOtherTagAsCodeRadio : kOtherTagAsNumberRadio);
    CheckRadioButton(dialog, kOtherDecimalRadio, kOtherHexRadio, display.hex ? kOtherHexRadio : kOtherDecimalRadio);
    CheckDlgButton(dialog, kOtherDataAsCharsCheck, display.dataAsChars ? BST_CHECKED : BST_UNCHECKED);
}

// A display choice changed: the fields are read in the old form and shown
// again in the new one.
void ChangeDisplay(HWND dialog, OtherBrowser& b, const OtherBrowserDisplay& next)
{
    const uint16_t tag = ReadTag(dialog, b);
    const int32_t cmper = ItemNumber(dialog, kOtherCmperItem, 0);
    const int32_t count = ItemNumber(dialog, kOtherCountItem, 0);
    const int32_t incident = ItemNumber(dialog, kOtherIncidentItem, 0);
    const OTHERBLOCK data = ReadData(dialog, b);
    // Must follow the reads above, which depend on the old form: "AB" read as a number would give
    // tag 0. The fields are carried over as typed, so unsaved edits survive the switch.
    b.display = next;
    SetDisplayButtons(dialog, next);
    ShowKey(dialog, b, tag, uint16_t(cmper), int16_t(incident));
    SetItemNumber(dialog, kOtherCountItem, count, next.hex);
    ShowData(dialog, b, data);
}

INT_PTR CALLBACK OtherBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* b = reinterpret_cast<OtherBrowser*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        b = reinterpret_cast<OtherBrowser*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetDisplayButtons(dialog, b->display);
        // Key 0, 0 with an incident before the first makes the search begin at the first record
        // there is.
        ShowNextRecord(dialog, *b, 0, 0, kIncidentBeforeFirst);
        return TRUE;
    }
    // Other notifications, such as those an edit field sends while it is typed in, are ignored.
    if (message != WM_COMMAND || !b || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kOtherLoadButton:
        LoadTypedRecord(dialog, *b);
        return TRUE;
    case kOtherNextButton:
        // Edits are saved before moving on, as with Previous and OK; the dialog has no question
        // about unsaved changes.
        SaveShownRecord(dialog, *b);
        if (b->haveRecord)
            ShowNextRecord(dialog, *b, b->tag, b->cmper, b->incident);
        else
            ShowNextRecord(dialog, *b, 0, 0, kIncidentBeforeFirst);
        return TRUE;
    case kOtherPrevButton:
        SaveShownRecord(dialog, *b);
        ShowPreviousRecord(dialog, *b);
        return TRUE;
    case kOtherSaveButton:
        // A negative key state means that Shift is down: Shift with Save dumps the records as text
        // and stores nothing.
        if (GetKeyState(VK_SHIFT) < 0)
            DumpRecordText();
        else
            StoreTypedRecord(dialog, *b);
        return TRUE;
    case kOtherDeleteButton:
        DeleteShownRecord(dialog, *b);
        return TRUE;
    case kOtherTagAsCodeRadio:
    case kOtherTagAsNumberRadio:
    case kOtherDecimalRadio:
    case kOtherHexRadio:
    case kOtherDataAsCharsCheck: {
        // Changed as a copy, because ChangeDisplay still needs the old choices in `b` to read the
        // fields.
        OtherBrowserDisplay next = b->display;
        const int item = LOWORD(wParam);
        if (item == kOtherTagAsCodeRadio || item == kOtherTagAsNumberRadio)
            next.tagAsCode = item == kOtherTagAsCodeRadio;
        else if (item == kOtherDecimalRadio || item == kOtherHexRadio)
            next.hex = item == kOtherHexRadio;
        else
            next.dataAsChars = IsDlgItemChecked(dialog, kOtherDataAsCharsCheck);
        ChangeDisplay(dialog, *b, next);
        return TRUE;
    }
    case IDOK:
        SaveShownRecord(dialog, *b);
        EndDialog(dialog, IDOK);
        return TRUE;
    // Drops only what is still unsaved in the fields; records written earlier in the dialog stay
    // written.
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Entry browser --------------------------------------------------------------

struct EntryBrowser {
    // May name an entry that does not exist; the fields other than the number are then blank.
    int32_t entry = 0;
};

// The number is kept even when no such entry loads, so that the +1 and -1 buttons can step across
// gaps.
void ShowEntry(HWND dialog, EntryBrowser& b, int32_t entry)
{
    b.entry = entry;
    SetItemNumber(dialog, kEntryNumberItem, entry, false);
    ENTRYREC record;
    if (entry > 0 && LoadEntry(entry, &record)) {
        SetItemNumber(dialog, kEntryPrevItem, record.prevEntry, false);
        SetItemNumber(dialog, kEntryNextItem, record.nextEntry, false);
        CheckDlgButton(dialog, kEntryTopFlagCheck, (record.flags & kEntryValid) ? BST_CHECKED : BST_UNCHECKED);
    } else {
        SetItemText(dialog, kEntryPrevItem, "");
        SetItemText(dialog, kEntryNextItem, "");
        CheckDlgButton(dialog, kEntryTopFlagCheck, BST_UNCHECKED);
    }
}

INT_PTR CALLBACK EntryBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* b = reinterpret_cast<EntryBrowser*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        b = reinterpret_cast<EntryBrowser*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        ShowEntry(dialog, *b, b->entry);
        return TRUE;
    }
    // The click test comes further down here, since leaving the number field must be handled as
    // well.
    if (message != WM_COMMAND || !b)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == kEntryNumberItem && HIWORD(wParam) == EN_KILLFOCUS) {
        // Text that is no number falls back to the current entry, which also restores the field.
        ShowEntry(dialog, *b, ItemNumber(dialog, kEntryNumberItem, b->entry));
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    ENTRYREC record;
    // Loaded afresh for each click; `record` is filled only when `exists` is true, so the link
    // buttons test that first.
    const bool exists = b->entry > 0 && LoadEntry(b->entry, &record);
    switch (item) {
    case kEntryPrevLinkButton:
        if (exists)
            ShowEntry(dialog, *b, record.prevEntry);
        return TRUE;
    case kEntryNextLinkButton:
        if (exists)
            ShowEntry(dialog, *b, record.nextEntry);
        return TRUE;
    case kEntryMinusOneButton:
        // Stops at 0, which also catches a negative number that was typed.
        ShowEntry(dialog, *b, b->entry > 0 ? b->entry - 1 : 0);
        return TRUE;
    case kEntryPlusOneButton:
        ShowEntry(dialog, *b, b->entry < kLargestEntryNumber ? b->entry + 1 : kLargestEntryNumber);
        return TRUE;
    case kEntryShowButton:
        ShowEntry(dialog, *b, ItemNumber(dialog, kEntryNumberItem, b->entry));
        return TRUE;
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, item);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Beat-chart browser -------------------------------------------------------------

struct BeatChartBrowser {
    // Set once before the dialog opens; the buttons change only the index.
    int16_t measure = 0;
    int32_t index = 0;
};

void ShowBeatChartElement(HWND dialog, BeatChartBrowser& b)
{
    const int32_t count = GetBeatChartCount(b.measure);
    // The buttons may step one past either end, and the index is brought back here. With 5
    // elements, Next at 4 gives 5 and returns to 4; Previous at 0 gives -1 and returns to 0. An
    // empty chart uses index 0.
    if (b.index >= count)
        b.index = count > 0 ? count - 1 : 0;
    if (b.index < 0)
        b.index = 0;
    BEATCHARTSTUFF element;
    // Without an element array the fields show the measure's header instead.
    if (const BEATCHARTSTUFF* items = GetBeatChartItems(b.measure))
        element = items[b.index];
    else
        GetBeatChartHeader(b.measure, &element);
    SetItemNumber(dialog, kBeatChartIndexItem, b.index, false);
    SetItemNumber(dialog, kBeatChartDuraItem, element.dura, false);
    SetItemNumber(dialog, kBeatChartPosiItem, element.posi, false);
    SetItemNumber(dialog, kBeatChartNextPosiItem, element.nextPosi, false);
    SetItemNumber(dialog, kBeatChartMinPosItem, element.minPos, false);
}

INT_PTR CALLBACK BeatChartBrowserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* b = reinterpret_cast<BeatChartBrowser*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        b = reinterpret_cast<BeatChartBrowser*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        ShowBeatChartElement(dialog, *b);
        return TRUE;
    }
    if (message != WM_COMMAND || !b || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kBeatChartPrevButton:
        // No bounds test is needed here, as ShowBeatChartElement corrects the index before using
        // it.
        --b->index;
        ShowBeatChartElement(dialog, *b);
        return TRUE;
    case kBeatChartNextButton:
        ++b->index;
        ShowBeatChartElement(dialog, *b);
        return TRUE;
    case IDOK:
    case IDCANCEL:
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns only after the dialog has closed, which is why `state` may live on the caller's stack.
// If the dialog cannot be made the result is 0 or -1, so the callers that compare with IDOK treat
// that like Cancel.
INT_PTR RunDialog(int id, DLGPROC proc, void* state)
{
    return DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(id), MainWindowHandle, proc,
                           reinterpret_cast<LPARAM>(state));
}

}  // namespace

// Cancel returns `initial`, so the caller cannot tell it from OK on an unchanged number.
int32_t AskDebugNumber(int32_t initial)
{
    NumberPrompt prompt{initial, initial};
    return RunDialog(kNumberPromptDialog, PromptProc<NumberPrompt>, &prompt) == IDOK ? prompt.answer : initial;
}

// Returns false, leaving the buffer as it was, on Cancel, and opens no dialog for a null buffer or
// a size below 1.
bool AskDebugText(const char* title, char* text, int size)
{
    if (!text || size <= 0)
        return false;
    TextPrompt prompt{title, text, nullptr, nullptr, size};
    return RunDialog(kTextPromptDialog, PromptProc<TextPrompt>, &prompt) == IDOK;
}

bool AskDebugTextW(const WCHAR* title, WCHAR* text, int size)
{
    if (!text || size <= 0)
        return false;
    TextPrompt prompt{nullptr, nullptr, title, text, size};
    // Does not go through RunDialog, which makes the dialog with the ANSI call. Template and
    // procedure are shared; the non-null `textW` selects the wide text calls.
    return DialogBoxParamW(ResourceLibraryHandle, MAKEINTRESOURCEW(kTextPromptDialog), MainWindowHandle,
                           PromptProc<TextPrompt>, reinterpret_cast<LPARAM>(&prompt)) == IDOK;
}

void ShowOtherRecordBrowser()
{
    OtherBrowser browser;
    browser.display = savedDisplay;
    // The options are saved before the browser opens and loaded again after it closes, on Cancel
    // too, since records may have been written before that.
    SaveDocumentOptions();
    RunDialog(kOtherBrowserDialog, OtherBrowserProc, &browser);
    savedDisplay = browser.display;
    LoadDocumentOptions();
    // Without a write the beat-chart cache and the view are left alone.
    if (browser.changed) {
        InvalidateBeatChartCache();
        RefreshViewAfterChange(kRefreshEverything);
    }
}

void ShowEntryBrowser()
{
    EntryBrowser browser;
    RunDialog(kEntryBrowserDialog, EntryBrowserProc, &browser);
}

void ShowBeatChartBrowser()
{
    BeatChartBrowser browser;
    // The browser looks at the measure whose beat chart is in the cache now, and offers no way to
    // pick another.
    browser.measure = GetCachedBeatChartMeasure();
    RunDialog(kBeatChartBrowserDialog, BeatChartBrowserProc, &browser);
}

// Accepts decimal with an optional sign, or hexadecimal after "$" or "0x", with blanks around it:
// "-12", "$1F" and "0x1F" give -12, 31 and 31. `out` is written only on success, so callers can
// preset a default.
bool ParseDebugNumber(const char* text, int32_t* out)
{
    if (!text || !out)
        return false;
    while (*text == ' ' || *text == '\t')
        ++text;
    int base = 10;
    if (text[0] == '$') {
        base = 16;
        ++text;
    } else if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    // strtoull would take a sign and wrap the value round, so "$-1" is refused here, as is a
    // prefix with no digits.
    if (!*text || (base == 16 && (*text == '-' || *text == '+')))
        return false;
    char* end = nullptr;
    // The conversion functions set errno on overflow but do not clear it, so an old value would
    // make a good number fail.
    errno = 0;
    // A hexadecimal value too large for long long turns negative in the cast and is refused by the
    // range test below.
    const long long value = base == 16 ? (long long)std::strtoull(text, &end, 16) : std::strtoll(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // Refuses whatever is left after the number and its trailing blanks, as in "12abc"; text
    // without digits also stops here.
    if (errno != 0 || !end || *end)
        return false;
    // Hexadecimal numbers name bit patterns: up to 32 bits, taken as signed.
    if (base == 16 ? (value < 0 || value > 0xFFFFFFFFLL) : (value < INT32_MIN || value > INT32_MAX))
        return false;
    *out = int32_t(uint32_t(value));
    return true;
}

void FormatDebugNumber(char* out, int size, int32_t value, bool hex)
{
    if (!out || size <= 0)
        return;
    // Negative values that fit in 16 bits show as four digits, the way a record word looks: -1
    // gives "$FFFF", while -40000 gives "$FFFF63C0". Parsing "$FFFF" gives 65535, so the reader of
    // a 16-bit field has to cut it back to its size.
    if (hex)
        std::snprintf(out, size_t(size), "$%X", unsigned(value < 0 && value >= INT16_MIN ? uint16_t(value) : uint32_t(value)));
    else
        std::snprintf(out, size_t(size), "%ld", long(value));
}

// Gives direct access to the stored choices. They take effect when the browser is next opened, and
// a browser that is open overwrites them as it closes.
OtherBrowserDisplay& GetOtherBrowserDisplay()
{
    return savedDisplay;
}
