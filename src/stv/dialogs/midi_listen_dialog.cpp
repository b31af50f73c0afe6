/*
 * Runs modal dialogs that poll MIDI input from a timer until the wanted notes or messages arrive.
 * A listener fills a request on its own stack and hands it, with a small procedure, to
 * RunTimedMidiDialog, which opens the input, runs the dialog and closes the input again. One outer
 * dialog procedure forwards ticks and commands to the small one and ends the dialog when it
 * answers nonzero. The result travels back in the request, because the runner's own answer tells
 * only whether a tick came. Two further functions move a MIDI message between a record and dialog
 * fields.
 */
#include "stv/dialogs/midi_listen_dialog.h"

#include <algorithm>

#include "velmar/util/app_globals.h"
#include "velmar/playback/midi_driver_errors.h"
#include "velmar/playback/midi_event_record.h"
#include "velmar/playback/midi_logger.h"
#include "velmar/util/music_window.h"
#include "velmar/dialogs/dialog_items.h"
#include "stv/ui/note_name_fields.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/engine_errors.h"

namespace {

// The driver's answer when MIDI input could not be started.
constexpr int16_t kMidiListenInputFailedCode = 34;

// Allocating, freeing and sending the tap click must all name this same queue.
constexpr int16_t kMidiListenQueue = 0;
constexpr int16_t kMidiListenSyncMode = 1;

// Handed to the dialog; the dialog's user-data word points at it so that
// the caller's procedure keeps the dialog's own user word.
struct TimedMidiDialogContext {
    // A nonzero answer to the opening message, a tick or a command ends the dialog; the answer to
    // a mouse click is only passed back to Windows.
    DLGPROC procedure = nullptr;
    LPARAM data = 0;
    uint8_t timerFired = 0;
};

TimedMidiDialogContext* TimedMidiContextOf(HWND dialog)
{
    return reinterpret_cast<TimedMidiDialogContext*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// KillTimer does not take back a tick that is already queued, so a listener's procedure may still
// be asked once more after it has finished.
void EndTimedMidiDialog(HWND dialog, INT_PTR result)
{
    KillTimer(dialog, kTimedMidiDialogTimer);
    EndDialog(dialog, result);
}

// Owns the timer and the ending of the dialog, so the caller's procedure never calls EndDialog
// itself but answers nonzero instead.
INT_PTR CALLBACK TimedMidiDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    TimedMidiDialogContext* context = TimedMidiContextOf(dialog);
    if (message == WM_INITDIALOG) {
        context = reinterpret_cast<TimedMidiDialogContext*>(lParam);
        // Stored before the caller's procedure runs, so that GetTimedMidiDialogData already works
        // while that procedure handles WM_INITDIALOG.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(context));
        // The caller's procedure receives its own data as lParam, not the context. If it ends the
        // dialog here, no timer was started and timerFired stays 0, so RunTimedMidiDialog answers
        // false.
        if (context->procedure && context->procedure(dialog, message, wParam, context->data) != 0) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        if (SetTimer(dialog, kTimedMidiDialogTimer, kTimedMidiDialogPeriod, nullptr) == 0) {
            ReportVelmarError(kTimerNotSetError);
            EndDialog(dialog, 0);
        }
        // TRUE lets Windows give the focus to the first control.
        return TRUE;
    }
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG, when the user-data
    // word is still null.
    if (!context)
        return FALSE;
    switch (message) {
    case WM_TIMER:
        // Set before the procedure is asked, so even a first tick that ends the dialog counts.
        context->timerFired = 1;
        if (context->procedure && context->procedure(dialog, message, wParam, lParam) != 0)
            EndTimedMidiDialog(dialog, 1);
        return TRUE;
    case WM_COMMAND:
        // Control notifications arrive here too; the procedure must answer 0 to those that should
        // leave the dialog open.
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

// Does nothing when the music window has no frame item.
void SetListenToolSuspended(bool suspended)
{
    if (GetMusicWindowItem(kMusicWindowFrameItem))
        GetToolManager().SetSuspended(suspended);
}

}  // namespace

// Takes the steps in order: allocate the queue, set the sync mode, start input, start the time,
// set the filters. A failure at allocating or starting undoes what was done, reports the error and
// resumes the tool, so a caller that gets false must not call CloseMidiListen.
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
        // Reached only when the queue was allocated but input did not start; after a failed
        // allocation there is nothing to free.
        StvMidiBinding::StvFreeMIDI(kMidiListenQueue);
    }
    ReportMidiDriverError(nullptr, kMidiListenInputFailedCode, 0);
    if (suspendTool)
        SetListenToolSuspended(false);
    return false;
}

// The counterpart of a successful OpenMidiListen. Input stops before its queue is freed, and both
// filters go back to 0. Pass the same flag as on opening, or the tool stays suspended or is
// resumed without having been suspended.
void CloseMidiListen(bool resumeTool)
{
    StvMidiBinding::StvStopMIDI();
    StvMidiBinding::StvFreeMIDI(kMidiListenQueue);
    StvMidiBinding::StvFilterMIDI(0, 0);
    if (resumeTool)
        SetListenToolSuspended(false);
}

// Answers true once a tick has come, even if the user then cancelled, so callers judge success by
// their own request. False means that the input did not open or that the dialog ended before its
// first tick.
bool RunTimedMidiDialog(int templateId, DLGPROC procedure, HWND parent, LPARAM data)
{
    if (templateId == 0)
        templateId = kDefaultTimedMidiDialogTemplate;
    if (!OpenMidiListen(kTimedMidiDialogPackets, true))
        return false;
    // The context may live on this stack because DialogBoxParamA returns only after the dialog has
    // ended.
    TimedMidiDialogContext context;
    context.procedure = procedure;
    context.data = data;
    DialogBoxParamA(ResourceLibraryHandle, MAKEINTRESOURCEA(templateId), parent ? parent : MainWindowHandle,
                    TimedMidiDialogProc, LPARAM(&context));
    CloseMidiListen(true);
    return context.timerFired != 0;
}

// Valid only for dialogs run by RunTimedMidiDialog, since the user-data word is read as its
// context. Answers 0 for a null window or before WM_INITDIALOG.
LPARAM GetTimedMidiDialogData(HWND dialog)
{
    TimedMidiDialogContext* context = dialog ? TimedMidiContextOf(dialog) : nullptr;
    return context ? context->data : 0;
}

namespace {

// What ListenForMidiNote hands its dialog: where the key goes.
struct MidiNoteListenRequest {
    HWND parent = nullptr;
    int channelItem = 0;
    int keyItem = 0;
    int velocityItem = 0;
    int16_t* outChannel = nullptr;
    int16_t* outKey = nullptr;
    int16_t* outVelocity = nullptr;
    // Both stops later ticks from taking another note and tells ListenForMidiNote that it
    // succeeded.
    uint8_t received = 0;
};

// Takes one packet per tick; a packet that is no played note is dropped and the next tick looks
// again. WM_INITDIALOG falls through to FALSE, which lets the timer start.
INT_PTR CALLBACK MidiNoteListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    auto* request = reinterpret_cast<MidiNoteListenRequest*>(GetTimedMidiDialogData(dialog));
    // Only Cancel ends the dialog; other commands leave it listening.
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message != WM_TIMER || !request)
        return FALSE;
    // The dialog is ending already: later ticks read nothing more.
    if (request->received)
        return TRUE;
    MIDIPACKET packet{};
    if (!StvMidiBinding::StvRcv(&packet, false))
        return FALSE;
    // The mask removes the channel bits, so 0x93 passes as a note-on. A note-on with velocity 0 is
    // MIDI's other form of note-off and is passed over.
    if ((packet.status & 0xF0) != 0x90 || packet.data[1] == 0)
        return FALSE;
    const int16_t channel = int16_t(packet.virtChannel);
    const int16_t key = int16_t(packet.data[0]);
    const int16_t velocity = int16_t(packet.data[1]);
    if (request->outChannel)
        *request->outChannel = channel;
    if (request->outKey)
        *request->outKey = key;
    if (request->outVelocity)
        *request->outVelocity = velocity;
    if (request->parent) {
        // Channels count from 0 in the packet and from 1 in the field: channel 0 shows as 1. An
        // item number of 0 means no field.
        if (request->channelItem != 0)
            SetDlgItemShort(request->parent, request->channelItem, int16_t(channel + 1));
        if (request->keyItem != 0)
            SetDlgItemNoteName(request->parent, request->keyItem, key);
        if (request->velocityItem != 0)
            SetDlgItemShort(request->parent, request->velocityItem, velocity);
    }
    request->received = 1;
    return TRUE;
}

}  // namespace

// A cancelled dialog leaves the fields and the output words as they were. Null outputs and item
// numbers of 0 are skipped, and template 0 selects the default one.
bool ListenForMidiNote(HWND parent, int channelItem, int keyItem, int16_t* outChannel, int16_t* outKey,
                       int velocityItem, int16_t* outVelocity, int templateId)
{
    MidiNoteListenRequest request;
    request.parent = parent;
    request.channelItem = channelItem;
    request.keyItem = keyItem;
    request.velocityItem = velocityItem;
    request.outChannel = outChannel;
    request.outKey = outKey;
    request.outVelocity = outVelocity;
    RunTimedMidiDialog(templateId, MidiNoteListenProc, parent, LPARAM(&request));
    return request.received != 0;
}

namespace {

// From here up to 0xFF lie the one-byte real-time messages, such as clock and active sensing,
// which a device may send without any key being touched.
constexpr uint8_t kFirstRealTimeStatus = 0xF8;

struct MidiMessageListenRequest {
    ListenedMidiEvent event;
    uint8_t received = 0;
};

// Takes the first message below the real-time range, note-offs included. Unlike the single-note
// procedure it keeps reading within one tick, so a stream of clock messages does not delay the one
// awaited.
INT_PTR CALLBACK MidiMessageListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    auto* request = reinterpret_cast<MidiMessageListenRequest*>(GetTimedMidiDialogData(dialog));
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message != WM_TIMER || !request)
        return FALSE;
    if (request->received)
        return TRUE;
    MIDIPACKET packet{};
    while (StvMidiBinding::StvRcv(&packet, false)) {
        if (packet.status >= kFirstRealTimeStatus)
            continue;
        request->event.channel = int16_t(packet.virtChannel);
        request->event.status = packet.status;
        request->event.data1 = packet.data[0];
        request->event.data2 = packet.data[1];
        request->received = 1;
        return TRUE;
    }
    return FALSE;
}

// Two note-ons of velocity above 0, for the range and the distance dialogs.
struct TwoKeysListenRequest {
    int16_t channel = 0;
    int16_t keys[2] = {};
    int16_t count = 0;
};

// Keys may arrive in one tick or across several, since the count lives in the request. The loop
// tests the count before receiving, so a late tick neither reads a packet nor writes past the two
// keys.
INT_PTR CALLBACK TwoKeysListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    auto* request = reinterpret_cast<TwoKeysListenRequest*>(GetTimedMidiDialogData(dialog));
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message != WM_TIMER || !request)
        return FALSE;
    MIDIPACKET packet{};
    while (request->count < 2 && StvMidiBinding::StvRcv(&packet, false)) {
        if ((packet.status & 0xF0) != 0x90 || packet.data[1] == 0)
            continue;
        // The channel is that of the first key; the second may come from another.
        if (request->count == 0)
            request->channel = int16_t(packet.virtChannel);
        request->keys[request->count++] = int16_t(packet.data[0]);
    }
    return request->count >= 2 ? TRUE : FALSE;
}

}  // namespace

bool DoListenToMidiDialog(HWND owner, ListenedMidiEvent* event)
{
    MidiMessageListenRequest request;
    // The procedure writes only channel, status and the two data bytes, so starting from the
    // caller's event keeps its value5 and value7. The caller's event changes only on success.
    if (event)
        request.event = *event;
    RunTimedMidiDialog(kDefaultTimedMidiDialogTemplate, MidiMessageListenProc, owner, LPARAM(&request));
    if (!request.received)
        return false;
    if (event)
        *event = request.event;
    return true;
}

// Works on a copy, so the fields can be filled even when the caller passes no event. On cancel
// neither the event nor the fields change.
bool ListenMidiMessageIntoItems(HWND parent, ListenedMidiEvent* event, int channelItem, int statusItem, int data1Item,
                                int data2Item)
{
    ListenedMidiEvent received = event ? *event : ListenedMidiEvent();
    if (!DoListenToMidiDialog(parent, &received))
        return false;
    if (event)
        *event = received;
    ShowMidiMessageInItems(parent, received, 0, 0, channelItem, statusItem, data1Item, data2Item);
    return true;
}

// Items numbered 0 are skipped, which lets callers show just a part of the event. The channel is
// shown counted from 1, status and data bytes in hexadecimal.
void ShowMidiMessageInItems(HWND dialog, const ListenedMidiEvent& event, int value5Item, int value7Item,
                            int channelItem, int statusItem, int data1Item, int data2Item)
{
    if (value5Item != 0)
        SetDlgItemUShort(dialog, value5Item, event.value5);
    if (value7Item != 0)
        SetDlgItemUShort(dialog, value7Item, event.value7);
    if (channelItem != 0)
        SetDlgItemUShort(dialog, channelItem, uint16_t(event.channel + 1));
    if (statusItem != 0)
        SetDlgItemHex(dialog, statusItem, event.status, 2);
    if (data1Item != 0)
        SetDlgItemHex(dialog, data1Item, event.data1, 2);
    if (data2Item != 0)
        SetDlgItemHex(dialog, data2Item, event.data2, 2);
}

// The reverse of ShowMidiMessageInItems: members whose item is 0 keep their values, so an event
// can be updated in part.
void ReadMidiMessageFromItems(HWND dialog, ListenedMidiEvent* event, int value5Item, int value7Item,
                              int channelItem, int statusItem, int data1Item, int data2Item)
{
    if (!event)
        return;
    if (value5Item != 0)
        event->value5 = GetDlgItemUShort(dialog, value5Item);
    // Never below 1: an entered 0 is stored as 1.
    if (value7Item != 0)
        event->value7 = std::max<uint16_t>(GetDlgItemUShort(dialog, value7Item), 1);
    if (channelItem != 0)
        event->channel = GetDlgItemOneBasedOrNone(dialog, channelItem, true);
    // The cast keeps the low byte, so an entry of 0x190 becomes 0x90.
    if (statusItem != 0)
        event->status = uint8_t(GetDlgItemHexOrDecimal(dialog, statusItem));
    if (data1Item != 0)
        event->data1 = uint8_t(GetDlgItemHexOrDecimal(dialog, data1Item));
    if (data2Item != 0)
        event->data2 = uint8_t(GetDlgItemHexOrDecimal(dialog, data2Item));
}

// The keys are shown in the order they were played, not sorted by pitch. Cancelling after one key
// leaves the count at 1, and no field is touched.
bool ListenForMidiKeyRange(HWND parent, int channelItem, int firstKeyItem, int secondKeyItem)
{
    TwoKeysListenRequest request;
    RunTimedMidiDialog(kNoteRangeListenTemplate, TwoKeysListenProc, parent, LPARAM(&request));
    if (request.count < 2)
        return false;
    if (channelItem != 0)
        SetDlgItemShort(parent, channelItem, int16_t(request.channel + 1));
    if (firstKeyItem != 0)
        SetDlgItemNoteName(parent, firstKeyItem, request.keys[0]);
    if (secondKeyItem != 0)
        SetDlgItemNoteName(parent, secondKeyItem, request.keys[1]);
    return true;
}

bool ListenForMidiInterval(HWND parent, int item)
{
    TwoKeysListenRequest request;
    RunTimedMidiDialog(kValueListenTemplate, TwoKeysListenProc, parent, LPARAM(&request));
    if (request.count < 2)
        return false;
    // The order of the keys does not matter: 60 then 67 and 67 then 60 both give 7, and the same
    // key twice gives 0.
    const int32_t distance = request.keys[1] - request.keys[0];
    SetDlgItemShort(parent, item, int16_t(distance < 0 ? -distance : distance));
    return true;
}

namespace {

// The quickest tempo a tap may give; sooner taps are taken as bounces.
constexpr int32_t kTapTempoFastest = 500;
// Stands in when the driver reports a resolution of 0, which would otherwise turn every tempo into
// 0.
constexpr uint32_t kDefaultMidiUnitsPerSecond = 1000;

struct TapTempoState {
    HWND parent = nullptr;
    int item = 0;
    int16_t tempo = 0;
    // The tempo found in the parent's field, given back when the dialog is not confirmed.
    int16_t startTempo = 0;
    int32_t lastTap = 0;
    int32_t unitsPerMinute = 0;
    // At least 1, which also keeps the tempo division from dividing by 0.
    int32_t shortestInterval = 1;
    bool firstTap = true;
    bool confirmed = false;
};

// Sends a note-on on channel 0 through the queue that the running dialog has open, so it is of use
// only between OpenMidiListen and CloseMidiListen.
void SendTapTempoClick()
{
    MIDIPACKET packet{};
    packet.time = StvMidiBinding::StvTimeMIDI(false);
    packet.virtChannel = 0;
    packet.status = 0x90;
    packet.dataBytes = 2;
    packet.data[0] = kTapTempoClickKey;
    packet.data[1] = kTapTempoClickVelocity;
    StvMidiBinding::StvXmit(kMidiListenQueue, &packet);
}

// Each accepted tap after the first gives a tempo from its distance to the tap before. Ticks
// always answer FALSE, so only OK, Cancel or Escape ends the dialog.
INT_PTR CALLBACK TapTempoProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<TapTempoState*>(message == WM_INITDIALOG ? lParam : GetTimedMidiDialogData(dialog));
    if (!state)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        state->firstTap = true;
        uint32_t perSecond = StvMidiBinding::StvResoMIDI();
        if (perSecond == 0)
            perSecond = kDefaultMidiUnitsPerSecond;
        state->unitsPerMinute = int32_t(60 * perSecond);
        // With 1000 units a second a minute has 60000 units, and 60000 / 500 makes 120 the
        // shortest interval.
        state->shortestInterval = state->unitsPerMinute / kTapTempoFastest;
        if (state->shortestInterval < 1)
            state->shortestInterval = 1;
        SetDlgItemShort(dialog, kTapTempoValueItem, state->tempo);
        // A nonzero answer here would end the dialog before its timer starts.
        return FALSE;
    }
    case WM_TIMER: {
        MIDIPACKET packet{};
        if (!StvMidiBinding::StvRcv(&packet, false))
            return FALSE;
        if ((packet.status & 0xF0) != 0x90 || packet.data[1] == 0)
            return FALSE;
        // The first tap only sets the starting time; there is no interval to measure yet.
        if (state->firstTap) {
            state->firstTap = false;
            state->lastTap = packet.time;
            return FALSE;
        }
        // Measured between the packets' own times, so the timer's period does not blur the tempo.
        const int32_t interval = packet.time - state->lastTap;
        // A tap that comes too soon does not move lastTap, so the next one is still measured from
        // the last accepted tap. A negative interval is dropped here as well.
        if (interval < state->shortestInterval)
            return FALSE;
        // The division truncates: at 60000 units a minute, an interval of 500 gives 120 and one of
        // 700 gives 85.
        state->tempo = int16_t(state->unitsPerMinute / interval);
        SetDlgItemShort(dialog, kTapTempoValueItem, state->tempo);
        state->lastTap = packet.time;
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kTapTempoClickCommand:
            SendTapTempoClick();
            return FALSE;
        case IDOK:
            if (state->parent && state->item != 0)
                SetDlgItemShort(state->parent, state->item, state->tempo);
            state->confirmed = true;
            return TRUE;
        case IDCANCEL:
            state->tempo = state->startTempo;
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// The logger is part of the request so that it lasts from tick to tick, as an event may need
// several packets.
struct LoggedEventRequest {
    UMidiLogger logger;
    MidiEventRecord event;
    uint8_t received = 0;
};

INT_PTR CALLBACK LoggedEventListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    auto* request = reinterpret_cast<LoggedEventRequest*>(GetTimedMidiDialogData(dialog));
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message != WM_TIMER || !request)
        return FALSE;
    if (request->received)
        return TRUE;
    MIDIPACKET packet{};
    while (StvMidiBinding::StvRcv(&packet, false)) {
        MidiEventRecord event;
        event.SetFromPacket(packet.time, &packet);
        // The logger decides when an event is accepted; until then packets keep being fed to it.
        // Packets behind the accepted one are not read.
        if (request->logger.AddEvent(event)) {
            request->event = event;
            request->received = 1;
            return TRUE;
        }
    }
    return FALSE;
}

}  // namespace

// Answers the tapped tempo after OK and otherwise the starting one, which is 0 without a parent or
// item. OK without any measured interval gives back the starting tempo too.
int16_t TapTempoDialog(HWND parent, int item)
{
    TapTempoState state;
    state.parent = parent;
    state.item = item;
    state.tempo = (parent && item != 0) ? GetDlgItemShort(parent, item) : 0;
    state.startTempo = state.tempo;
    RunTimedMidiDialog(kTapTempoTemplate, TapTempoProc, parent, LPARAM(&state));
    // Escape ends the dialog without a command: nothing was confirmed.
    return state.confirmed ? state.tempo : state.startTempo;
}

// The caller's event is written only when the logger accepted one; a null event just asks whether
// that happened.
bool ListenForLoggedMidiEvent(HWND parent, MidiEventRecord* event)
{
    LoggedEventRequest request;
    RunTimedMidiDialog(kDefaultTimedMidiDialogTemplate, LoggedEventListenProc, parent, LPARAM(&request));
    if (!request.received)
        return false;
    if (event)
        *event = request.event;
    return true;
}
