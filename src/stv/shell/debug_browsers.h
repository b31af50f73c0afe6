// The developer dialogs: the other-record browser (134), the entry browser
// (145), the beat-chart browser (367), the number prompt (50174) and the text
// prompts (50175). Their templates live in the resource library.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

// Redraws the current views whatever their view mode.
constexpr int32_t kRefreshEverything = 0xFFFF;

// Dialog ids and the items the code addresses.
enum : int {
    kOtherBrowserDialog = 134,
    kEntryBrowserDialog = 145,
    kBeatChartBrowserDialog = 367,
    kNumberPromptDialog = 50174,
    kTextPromptDialog = 50175,
    kPromptEditItem = 3,
};

// Other-record browser items.
enum : int {
    kOtherPrevButton = 122,
    kOtherNextButton = 123,
    kOtherLoadButton = 124,
    kOtherSaveButton = 125,  // with Shift: the record dump
    kOtherDeleteButton = 126,
    kOtherTagItem = 103,
    kOtherCmperItem = 104,
    kOtherCountItem = 107,
    kOtherIncidentItem = 108,
    kOtherTagAsCodeRadio = 111,
    kOtherTagAsNumberRadio = 112,
    kOtherDecimalRadio = 113,
    kOtherHexRadio = 114,
    kOtherDataAsCharsCheck = 115,
    kOtherFirstDataItem = 116,  // to 121
};

// Entry browser items.
enum : int {
    kEntryPrevLinkButton = 101,
    kEntryNextLinkButton = 102,
    kEntryMinusOneButton = 103,
    kEntryPlusOneButton = 104,
    kEntryTopFlagCheck = 105,
    kEntryNumberItem = 106,
    kEntryPrevItem = 107,
    kEntryNextItem = 108,
    kEntryShowButton = 109,
};

// Beat-chart browser items.
enum : int {
    kBeatChartDuraItem = 9,
    kBeatChartPosiItem = 11,
    kBeatChartNextPosiItem = 13,
    kBeatChartMinPosItem = 15,
    kBeatChartIndexItem = 18,
    kBeatChartPrevButton = 32,
    kBeatChartNextButton = 33,
};

// The undo text of changes made in the other-record browser.
constexpr int32_t kBrowserUndoId = IDS_BROWSER_UNDO;

// The number prompt: the edit field shows the initial value when it is above
// 0 (else nothing); OK answers the number typed, cancel the initial value.
int32_t AskDebugNumber(int32_t initial);
// The text prompts: the title as caption, the edit field holding the text;
// OK copies the edited text back (cut to `size`) and answers true.
bool AskDebugText(const char* title, char* text, int size);
bool AskDebugTextW(const WCHAR* title, WCHAR* text, int size);

// The browsers (modal; owner: the main window).
void ShowOtherRecordBrowser();
void ShowEntryBrowser();
void ShowBeatChartBrowser();

// Typed numbers: hexadecimal after "$" or "0x", else decimal; false for text
// that is no number.
bool ParseDebugNumber(const char* text, int32_t* out);
// A number as shown: decimal, or hexadecimal with a leading "$".
void FormatDebugNumber(char* out, int size, int32_t value, bool hex);

// Whether the browser last showed hexadecimal numbers, the tag as its
// two-character code and the data words as characters (kept between runs).
struct OtherBrowserDisplay {
    bool hex = false;
    bool tagAsCode = false;
    bool dataAsChars = false;
};
OtherBrowserDisplay& GetOtherBrowserDisplay();
