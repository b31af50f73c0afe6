// The thin layer through which the engine and the application reach the
// platform: texts by string id, message boxes with printf-style texts, debug
// output, menu items of a window, text measuring and drawing for 8-bit and
// UTF-8 text, double-byte text, number formatting, global memory and GDI
// handles, bounded forms of the runtime's string and path functions.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "win32/wintypes.h"

// The wide-text forms on ICU strings are in platform_services_wide.h.

// ---- Resource texts ------------------------------------------------------
// String ids of 4000 and above come from the resource library, lower ids from
// the program's own string table.
constexpr int kFirstResourceLibraryStringId = 4000;

// The text of string `id`, at most size - 2 characters; "<0>" and a missing
// string read as empty; placeholders expanded. Returns the buffer.
char* LoadResString(int id, char* buffer, int size);
// The string of a given module; empty when missing.
void LoadModuleString(HMODULE module, int id, char* buffer, int size);
// The data resource `id` of the resource library; null when missing. `size`
// receives its length when given.
const void* LoadResLibraryData(int id, DWORD* size = nullptr);

// ---- Message boxes -------------------------------------------------------
// The type's low four bits 9 ask for the continue/retry dialog.
constexpr UINT kContinueRetryBoxType = 9;
constexpr int kProgramTitleStringId = 2132;

// A message box whose text is string `formatId` (or, for 0, the first further
// argument) formatted with the further arguments; answers the box's button,
// 0 when there is no text.
int StvMessageBox(HWND owner, UINT type, int formatId, ...);
int StvMessageBoxV(HWND owner, UINT type, int formatId, va_list args);
// An error box titled "Stavio"; a null owner means the window with the focus.
void ShowErrorBox(HWND owner, const char* text);
void ShowOutOfMemory();
void WarningBeep();

// ---- Debug output --------------------------------------------------------
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- Menus of a window (null: the main window) ---------------------------
void CheckWindowMenuItem(HWND window, UINT commandId, bool checked);
void EnableWindowMenuItem(HWND window, UINT commandId, bool enabled);
void EnableWindowMenuItemInt(HWND window, UINT commandId, int enabled);
bool IsWindowMenuItemChecked(HWND window, UINT commandId);
void SetWindowMenuItemText(HWND window, UINT commandId, int stringId);
bool IsMainMenuItemEnabled(UINT commandId);
void SetMainMenuItemText(UINT commandId, int stringId);
void ModifyMainMenuItem(UINT commandId, const char* text);
int CountMenuItems(HMENU menu);

// ---- Numbers and arrays --------------------------------------------------
// Fixed-point text with trailing zeros and a bare point removed.
char* DoubleToText(char* buffer, int size, double value, int digits);
// Sorts with the runtime's quicksort unless the array is already in order.
void SortIfUnsorted(void* array, int count, int elementSize, int (*compare)(const void*, const void*));

// ---- Memory and handles ---------------------------------------------------
HGLOBAL GlobalAllocZeroed(SIZE_T bytes);
HGLOBAL GlobalReAllocZeroed(HGLOBAL block, SIZE_T bytes);
HGLOBAL GlobalFreeSafe(HGLOBAL block);
HGDIOBJ DeleteObjectSafe(HGDIOBJ object);
HDC DeleteDCSafe(HDC dc);

// ---- Runtime wrappers ------------------------------------------------------
char* CopyText(char* destination, const char* source);
char* CopyTextN(char* destination, const char* source, size_t count);
char* ConcatText(char* destination, const char* source);
char* ConcatTextN(char* destination, const char* source, size_t count);
char* TokenizeText(char* text, const char* delimiters);
int FormatText(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));
int FormatTextV(char* buffer, const char* format, va_list args);
// Formats into `size` bytes; a text that does not fit leaves an empty buffer
// and answers -1.
int SafeSprintf(char* buffer, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int SafeVsprintf(char* buffer, size_t size, const char* format, va_list args);
// Windows paths: drive "C:", folder with its separators, name, extension.
void MakePath(char* path, const char* drive, const char* folder, const char* name, const char* extension);
// Answers 0, or an error with an empty path when the path does not fit.
int MakePathBounded(char* path, size_t size, const char* drive, const char* folder, const char* name,
                    const char* extension);
void SplitPathUnbounded(const char* path, char* drive, char* folder, char* name, char* extension);
// Each part into its buffer (null with size 0 to skip); answers 0, or an
// error with every buffer emptied when a part does not fit.
int SplitPath(const char* path, char* drive, size_t driveSize, char* folder, size_t folderSize, char* name,
              size_t nameSize, char* extension, size_t extensionSize);

// ---- Windows ---------------------------------------------------------------
// A transparent, visible, disabled child of the "SelHandle" class covering the
// parent (null: the music view of the current music window).
HWND CreateSelHandleWindow(HWND parent);
