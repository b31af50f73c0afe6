// The exports through which a plug-in shows its own dialogs with the
// program's dialog framework, reads and writes their controls, runs timers
// and shows alert boxes. Dialog templates and strings come from the
// plug-in's own module. Every export runs inside the call-state guard.
#pragma once

#include <cstdint>

#include "velmar/plugins/host_api.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "win32/wintypes.h"

// How SX_GetDlgCntlVal and SX_SetDlgCntlVal see a dialog item.
enum class PlugInControlKind { Unknown, PushButton, CheckBox, RadioButton, ThreeState, ComboBox, Edit, Static };
PlugInControlKind GetPlugInControlKind(HWND dialog, int32_t item);
// A text as a signed whole number: leading blanks, an optional minus sign,
// digits. Whole: the digits must end the text or be followed by a blank;
// otherwise the leading number counts. False when there is no number.
bool ParsePlugInNumber(const char* text, bool whole, int32_t* value);

extern "C" {
// Mode (low four bits) 1 or 3: modal, answers the dialog's result; 2: a
// hidden modeless dialog; any other: a shown modeless one; modeless modes
// answer the window (0 when it could not be made).
STVHOST_API int32_t SX_Dialog(int16_t dialogId, PlugInDialogProcedure procedure, HWND parent, int16_t mode,
                              LONG_PTR userData, uint32_t version);
STVHOST_API void SX_EndDialog(HWND dialog, uint32_t version);
STVHOST_API void SX_SetTimer(HWND dialog, int16_t timerId, int32_t periodMs, uint32_t version);
STVHOST_API void SX_KillTimer(HWND dialog, int16_t timerId, uint32_t version);
STVHOST_API int32_t SX_GetDlgCntlVal(HWND dialog, int32_t item, char* text, int16_t capacity, uint32_t version);
STVHOST_API void SX_SetDlgCntlVal(HWND dialog, int32_t item, const char* text, int32_t number, uint32_t version);
STVHOST_API HWND SX_GetDlgCntl(HWND dialog, int32_t item, uint32_t version);
STVHOST_API int32_t SX_GetDlgItemVal(HWND dialog, int32_t item, int16_t kind, uint32_t version);
STVHOST_API void SX_SetDlgItemVal(HWND dialog, int32_t item, int16_t kind, int32_t value, uint32_t version);
STVHOST_API void SX_GetDlgString(HWND dialog, int32_t item, char* text, int16_t capacity, uint32_t version);
STVHOST_API void SX_SetDlgString(HWND dialog, int32_t item, const char* text, uint32_t version);
STVHOST_API void SX_GetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double* value, uint32_t version);
STVHOST_API void SX_SetDlgItemUser(HWND dialog, int32_t item, int16_t unit, double value, uint32_t version);
STVHOST_API void SX_EnableDlgItem(HWND dialog, int32_t item, int16_t enable, uint32_t version);
STVHOST_API void SX_ShowHideDlgItem(HWND dialog, int32_t item, int16_t show, uint32_t version);
STVHOST_API void SX_SetDlgFocus(HWND dialog, int32_t item, uint32_t version);
// The text of the string id (in the calling plug-in's strings) or the text
// given, shown verbatim; the button pressed, 0 when nothing was shown.
STVHOST_API int16_t SX_AlertMessage(HWND owner, int16_t style, int16_t stringId, const char* text,
                                    uint32_t version);
}
