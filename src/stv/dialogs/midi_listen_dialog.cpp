#include "stv/dialogs/midi_listen_dialog.h"

#include "stv/shell/app_globals.h"
#include "stv/shell/midi_driver_errors.h"
#include "stv/shell/music_window.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/engine_errors.h"

namespace {

// The driver's answer when MIDI input could not be started.
constexpr int16_t kMidiListenInputFailedCode = 34;

constexpr int16_t kMidiListenQueue = 0;
constexpr int16_t kMidiListenSyncMode = 1;

// Handed to the dialog; the dialog's user-data word points at it so that
// the caller's procedure keeps the dialog's own user word.
struct TimedMidiDialogContext {
    DLGPROC procedure = nullptr;
    LPARAM data = 0;
    uint8_t timerFired = 0;
};

TimedMidiDialogContext* TimedMidiContextOf(HWND dialog)
{
    return reinterpret_cast<TimedMidiDialogContext*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void EndTimedMidiDialog(HWND dialog, INT_PTR result)
{
    KillTimer(dialog, kTimedMidiDialogTimer);
    EndDialog(dialog, result);
}

INT_PTR CALLBACK TimedMidiDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    TimedMidiDialogContext* context = TimedMidiContextOf(dialog);
    if (message == WM_INITDIALOG) {
        context = reinterpret_cast<TimedMidiDialogContext*>(lParam);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(context));
        if (context->procedure && context->procedure(dialog, message, wParam, context->data) != 0) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (SetTimer(dialog, kTimedMidiDialogTimer, kTimedMidiDialogPeriod, nullptr) == 0) {
            ReportVelmarError(kTimerNotSetError);
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    if (!context)
        return FALSE;
    switch (message) {
    case WM_TIMER:
        context->timerFired = 1;
        if (context->procedure && context->procedure(dialog, message, wParam, lParam) != 0)
            EndTimedMidiDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        if (context->procedure && context->procedure(dialog, message, wParam, lParam) != 0)
            EndTimedMidiDialog(dialog, LOWORD(wParam));
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            EndTimedMidiDialog(dialog, 0);
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return context->procedure ? context->procedure(dialog, message, wParam, lParam) : FALSE;
    default:
        return FALSE;
    }
}

void SetListenToolSuspended(bool suspended)
{
    if (GetMusicWindowItem(kMusicWindowFrameItem))
        GetToolManager().SetSuspended(suspended);
}

}  // namespace

bool OpenMidiListen(int16_t packets, bool suspendTool)
{
    if (suspendTool)
        SetListenToolSuspended(true);
    bool open = StvMidiBinding::StvAllocMIDI(kMidiListenQueue, packets);
    if (open) {
        StvMidiBinding::StvSyncMIDI(kMidiListenSyncMode);
        open = StvMidiBinding::StvStartMIDI(true);
        if (open) {
            StvMidiBinding::StvTimeMIDI(true);
            StvMidiBinding::StvFilterMIDI(kMidiListenKindFilter, kMidiListenSystemFilter);
            return true;
        }
        StvMidiBinding::StvFreeMIDI(kMidiListenQueue);
    }
    ReportMidiDriverError(nullptr, kMidiListenInputFailedCode, 0);
    if (suspendTool)
        SetListenToolSuspended(false);
    return false;
}

void CloseMidiListen(bool resumeTool)
{
    StvMidiBinding::StvStopMIDI();
    StvMidiBinding::StvFreeMIDI(kMidiListenQueue);
    StvMidiBinding::StvFilterMIDI(0, 0);
    if (resumeTool)
        SetListenToolSuspended(false);
}

bool RunTimedMidiDialog(int templateId, DLGPROC procedure, HWND parent, LPARAM data)
{
    if (templateId == 0)
        templateId = kDefaultTimedMidiDialogTemplate;
    if (!OpenMidiListen(kTimedMidiDialogPackets, true))
        return false;
    TimedMidiDialogContext context;
    context.procedure = procedure;
    context.data = data;
    DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(templateId), parent ? parent : MainWindowHandle,
                    TimedMidiDialogProc, LPARAM(&context));
    CloseMidiListen(true);
    return context.timerFired != 0;
}

LPARAM GetTimedMidiDialogData(HWND dialog)
{
    TimedMidiDialogContext* context = dialog ? TimedMidiContextOf(dialog) : nullptr;
    return context ? context->data : 0;
}
