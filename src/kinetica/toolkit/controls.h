// How the library's own dialogs reach their controls: every control named by
// a kind taken from its window class, its value and text read and written
// whatever the kind, items of a dialog enabled, shown and focused by id,
// lists and combo boxes filled from "|"-separated string resources, texts
// cut to a pixel width, translucent windows, the controls of one template
// copied into another window, timers and key states. All window calls are
// the ANSI forms. Nothing here keeps state but the timer slots callers own.
#pragma once

#include <cstdint>

#include "kinetica/model/kn_string.h"
#include "kinetica/model/text_utils.h"
#include "win32/wintypes.h"
#include "win32/winuser.h"

namespace kinetica {

// A control's kind as a four-character code, most significant byte first;
// 0 for a class not recognised.
using ControlKind = uint32_t;

constexpr ControlKind FourChar(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

constexpr ControlKind kKindPushButton = FourChar("push");
constexpr ControlKind kKindCheckBox = FourChar("cbox");
constexpr ControlKind kKindRadioButton = FourChar("rdio");
constexpr ControlKind kKindGroupBox = FourChar("grpb");
constexpr ControlKind kKindListBox = FourChar("lbox");
constexpr ControlKind kKindComboBox = FourChar("popb");
constexpr ControlKind kKindTreeView = FourChar("datb");
constexpr ControlKind kKindStaticText = FourChar("stxt");
constexpr ControlKind kKindEditText = FourChar("etxt");
constexpr ControlKind kKindTabs = FourChar("tabs");
constexpr ControlKind kKindSlider = FourChar("sldr");
constexpr ControlKind kKindToolbar = FourChar("tbar");
constexpr ControlKind kKindHeader = FourChar("head");
// Windows the toolkit makes itself: a tree's header carrier, an icon.
constexpr ControlKind kKindHeaderCarrier = FourChar("hdem");
constexpr ControlKind kKindPicture = FourChar("pict");

// The kind of a class name and button style, by the class-name rules.
ControlKind KindOfClass(const char* className, uint32_t style);

// Kinds, values and texts. A missing item makes each by-item operation do
// nothing and answer 0, false or an empty text.
ControlKind ClassifyControl(HWND window);
float GetControlValue(HWND window);
float GetItemValue(int32_t itemId, HWND dialog);
// False for a kind that takes no value; nothing is changed then.
bool SetControlValue(HWND window, float value);
void SetItemNumberText(int32_t itemId, float value, HWND dialog);
KnString GetControlText(HWND window, bool tryJapanese);
void SetControlText(HWND window, const KnString& text);
void SetItemText(int32_t itemId, const KnString& text, HWND dialog);
void SetItemTextPlain(int32_t itemId, const KnString& text, HWND dialog);
int32_t GetItemTextLength(int32_t itemId, HWND dialog);
// At most 127 characters.
KnString GetWindowTextString(HWND window);
void SetWindowTextString(HWND window, const KnString& text);
int32_t IsItemChecked(HWND dialog, int32_t itemId);

// Enabling, showing, focus.
void EnableControl(HWND window, bool on);
void ShowControl(HWND window, bool show);
// Never hides; with `showToo` an enabled item is shown as well.
void EnableItem(int32_t itemId, bool on, HWND dialog, bool showToo);
int32_t ShowItem(int32_t itemId, HWND dialog, bool show, bool enableToo);
// True when the enabled state changed; an enabled window gets the focus.
bool EnableAndFocusWindow(HWND window, bool on);
void EnableAndFocus(HWND window, bool on);
void FocusItem(int32_t itemId, HWND dialog);
void FocusWindow(HWND window);
bool IsWindowFocused(HWND window);

// Sliders, lists, combo boxes.
// False (nothing moved) above the range's maximum or at the current position.
bool SetSliderPosition(HWND slider, int32_t position);
bool SetItemSliderPosition(int32_t itemId, HWND dialog, int32_t position);
int32_t GetItemSliderPosition(int32_t itemId, HWND dialog);
int32_t FillListFromStringParts(int32_t listId, int32_t stringId, HWND dialog, HMODULE module);
void SelectListItem(int32_t listId, HWND dialog, int32_t index);
int16_t GetListSelection(int32_t listId, HWND dialog);
void FillComboFromStringParts(int32_t comboId, int32_t stringId, HWND dialog, HMODULE module);
void ClearCombo(int32_t comboId, HWND dialog);
void AddComboText(int32_t comboId, HWND dialog, const KnString& text);

// String resources in parts: "|"-separated, or "="-separated for Japanese
// text. Part 0 is the whole text, parts count from 1.
int32_t CountTextParts(const KnString& text, char separator);
KnString TextPart(const KnString& text, int32_t part, char separator);
KnString LoadStringPart(int32_t stringId, int32_t part, HMODULE module);
int16_t CountStringParts(int32_t stringId, HMODULE module);
bool LoadStringParts(int32_t stringId, KnStringList& list, HMODULE module);
KnString JoinStringParts(int32_t stringId, HMODULE module);

// Layout and windows.
// Cuts the text to what fits in width - 20 pixels plus "...", then pads it
// with whole blanks up to the width; answers the measured width.
int32_t FitTextToWidth(KnString& text, int32_t width, HWND window);
void SetWindowAlpha(HWND window, float alpha);
int32_t EmbedDialogTemplate(HWND target, int32_t templateId, HMODULE module, int32_t keepFontId);
INT_PTR CALLBACK EmptyDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void GetControlRect(HWND window, RECT& rect);
int32_t GetControlHeight(HWND window);
void GetItemRect(HWND dialog, int32_t itemId, RECT& rect);
HWND GetItemWindow(HWND dialog, int32_t itemId);
HWND GetItemWindow(int32_t itemId, HWND dialog);
int32_t GetControlId(HWND window);
// Zero x and y keep the position, zero width and height the size.
void MoveSizeControl(HWND window, int16_t x, int16_t y, int16_t width, int16_t height);
void MoveSizeItem(HWND dialog, int32_t itemId, int16_t x, int16_t y, int16_t width, int16_t height);

// Timers and keys. A timer slot holds the running timer's id, 0 for none.
// (The Esc key's state, which the progress window polls, is the run's.)
bool StartWindowTimer(UINT_PTR& slot, TIMERPROC callback, UINT periodMs, HWND window);
void StopWindowTimer(UINT_PTR& slot, HWND window);
bool IsShiftKeyDown();
char CharOfVirtualKey(UINT virtualKey);

}  // namespace kinetica
