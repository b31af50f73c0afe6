/*
 * Runs four dialogs that edit MIDI settings held in program option slots and, for most of the
 * click messages, in ClickSettings. Their procedures fill the items on WM_INITDIALOG and write the
 * settings back on IDOK. The click and filter dialogs also open a timed listening dialog, whose
 * procedure polls StvMidiBinding::StvRcv on WM_TIMER; what it hears goes into the dialog's items,
 * so it is stored when the user then confirms with OK. The public getters read the same slots that
 * the key zone and filter dialogs write, so slot layouts must change on both sides together.
 */
#include "stv/pagetools/midi_option_dialogs.h"

#include <algorithm>

#include "stv/dialogs/midi_listen_dialog.h"
#include "stv/ui/note_name_fields.h"
#include "velmar/util/dialog_number_fields.h"
#include "velmar/options/click_settings.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"

namespace {

// The click kind and configuration dialog 317 edits: the second kind in the
// message configuration.
constexpr int kEditedClickKind = 1;
constexpr int kMessageClickConfig = 1;
// In MIDI the status bytes from 0xF8 up are the system real-time messages, such as the timing
// clock and active sensing.
constexpr uint8_t kFirstRealTimeStatus = 0xF8;
constexpr int32_t kLargestMidiByte = 127;

void CheckIf(HWND dialog, int item, bool on)
{
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

uint8_t ReadByteItem(HWND dialog, int item)
{
    // Keeps the low eight bits instead of clamping, so a value of 256 becomes 0 and 0x1FF becomes
    // 0xFF.
    return uint8_t(GetDlgItemHexOrDecimal(dialog, item) & 0xFF);
}

// ---- Dialog 316: the stored message -------------------------------------

INT_PTR MidiMessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        SetDlgItemHex(dialog, kMessageStatusItem, uint8_t(GetProgramOptionValue(kStoredMessageStatusSlot)), 2);
        SetDlgItemHex(dialog, kMessageData1Item, uint8_t(GetProgramOptionValue(kStoredMessageData1Slot)), 2);
        SetDlgItemHex(dialog, kMessageData2Item, uint8_t(GetProgramOptionValue(kStoredMessageData2Slot)), 2);
        CheckIf(dialog, kMessageFlagACheck, GetProgramOption(kStoredMessageFlagASlot) != 0);
        CheckIf(dialog, kMessageFlagBCheck, GetProgramOption(kStoredMessageFlagBSlot) != 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        SetProgramOptionValue(kStoredMessageStatusSlot, ReadByteItem(dialog, kMessageStatusItem));
        SetProgramOptionValue(kStoredMessageData1Slot, ReadByteItem(dialog, kMessageData1Item));
        SetProgramOptionValue(kStoredMessageData2Slot, ReadByteItem(dialog, kMessageData2Item));
        SetProgramOptionValue(kStoredMessageFlagASlot, IsDlgItemChecked(dialog, kMessageFlagACheck) ? 1 : 0);
        SetProgramOptionValue(kStoredMessageFlagBSlot, IsDlgItemChecked(dialog, kMessageFlagBCheck) ? 1 : 0);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    case kMessageListenButton:
        ListenMidiMessageIntoItems(dialog, nullptr, 0, kMessageStatusItem, kMessageData1Item, kMessageData2Item);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Dialog 322: the key zones ------------------------------------------

int ZoneItem(int32_t zone, int offset)
{
    // Each zone owns a block of ten ids: offset 0 is its listen button, 1 the channel, 2 the low
    // key and 3 the high key. The high key of zone 2 is therefore kKeyZoneFirstButton + 23, and
    // the dialog template has to keep that spacing.
    return kKeyZoneFirstButton + 10 * zone + offset;
}

INT_PTR KeyZoneDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        for (int32_t zone = 0; zone < kKeyZoneCount; ++zone) {
            const KeyZone stored = GetKeyZone(zone);
            SetDlgItemShort(dialog, ZoneItem(zone, 1), stored.channel);
            // Read back as 0..65535.
            SetDialogWholeNumberRange(dialog, ZoneItem(zone, 1), 0, UINT16_MAX);
            SetDlgItemNoteName(dialog, ZoneItem(zone, 2), stored.lowKey);
            SetDlgItemNoteName(dialog, ZoneItem(zone, 3), stored.highKey);
        }
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        for (int32_t zone = 0; zone < kKeyZoneCount; ++zone) {
            // Four slots in a row belong to a zone: channel, low key, high key and one that OK
            // sets to 0. Zone 2 starts at kKeyZoneFirstSlot + 8, and GetKeyZone counts the same
            // way.
            const int32_t slot = kKeyZoneFirstSlot + 4 * zone;
            SetProgramOptionValue(slot, int16_t(GetDlgItemUShort(dialog, ZoneItem(zone, 1))));
            int32_t key = 0;
            // When the note name is not accepted the slot keeps its earlier key; the loop goes on
            // and the dialog still closes with 1.
            if (GetDlgItemNoteName(dialog, ZoneItem(zone, 2), &key))
                SetProgramOptionValue(slot + 1, int16_t(key));
            if (GetDlgItemNoteName(dialog, ZoneItem(zone, 3), &key))
                SetProgramOptionValue(slot + 2, int16_t(key));
            SetProgramOptionValue(slot + 3, 0);
        }
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    // Only the listen buttons matter here. The button of zone 1 has the id kKeyZoneFirstButton +
    // 10 and hands over the three ids after it, the channel, low key and high key fields of the
    // same zone.
    for (int32_t zone = 0; zone < kKeyZoneCount; ++zone) {
        if (id == ZoneItem(zone, 0)) {
            ListenForMidiKeyRange(dialog, id + 1, id + 2, id + 3);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- Dialog 317: the click messages -------------------------------------

// What the click dialog's listening keeps: up to two messages.
struct ClickListenState {
    // Both the number of events kept and the index of the next free entry, so it must not pass 2.
    int16_t count = 0;
    ListenedMidiEvent events[2];
};

INT_PTR CALLBACK ClickListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // The state lives on the stack of ListenForClickMessages, which reads it once the listening
    // dialog has returned; the timer branch does nothing while no state is attached.
    auto* state = reinterpret_cast<ClickListenState*>(GetTimedMidiDialogData(dialog));
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message != WM_TIMER || !state)
        return FALSE;
    MIDIPACKET packet{};
    // The count is tested before StvRcv, so no further packet is fetched once two events are kept,
    // and the index below stays 0 or 1. Packets that arrive in one timer tick are handled
    // together.
    while (state->count < 2 && StvMidiBinding::StvRcv(&packet, false)) {
        // Real-time messages may arrive at any moment, even between a note on and its note off,
        // and would otherwise use up the two places.
        if (packet.status >= kFirstRealTimeStatus)
            continue;
        ListenedMidiEvent& event = state->events[state->count++];
        event.channel = int16_t(packet.virtChannel);
        event.status = packet.status;
        event.data1 = packet.data[0];
        event.data2 = packet.data[1];
    }
    return state->count >= 2 ? TRUE : FALSE;
}

// The two data items are found by adding 10 and 20 to the status item's id, so the note-on and
// note-off rows of the dialog must both keep this spacing.
void ShowClickMessage(HWND dialog, const ListenedMidiEvent& event, int statusItem)
{
    // Channels are counted from 0 in the event and from 1 on screen. Both rows share this one
    // item, so after two heard events it shows the channel of the second.
    SetDlgItemUShort(dialog, kClickChannelItem, uint16_t(event.channel + 1));
    SetDlgItemHex(dialog, statusItem, event.status, 2);
    SetDlgItemHex(dialog, statusItem + 10, event.data1, 2);
    SetDlgItemHex(dialog, statusItem + 20, event.data2, 2);
}

void ListenForClickMessages(HWND dialog)
{
    ClickListenState state;
    RunTimedMidiDialog(kDefaultTimedMidiDialogTemplate, ClickListenProc, dialog, LPARAM(&state));
    // Listening that heard nothing leaves the items as they were.
    if (state.count == 0)
        return;
    ShowClickMessage(dialog, state.events[0], kClickNoteOnStatusItem);
    ShowClickMessage(dialog, state.count > 1 ? state.events[1] : ListenedMidiEvent(), kClickNoteOffStatusItem);
}

// Remembers which radio button of the pair is chosen between messages; it lives on the stack of
// RunClickMessageDialog.
struct ClickMessageDialogData {
    int chosenRadio = kClickChoiceFirstRadio;
};

INT_PTR ClickMessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data)
{
    auto* state = static_cast<ClickMessageDialogData*>(data);
    if (message == WM_INITDIALOG) {
        state->chosenRadio = GetProgramOption(kClickChoiceSlot) != 0 ? kClickChoiceSecondRadio : kClickChoiceFirstRadio;
        // Channel 0 is shown as 1, and the cast to 16 bits makes a stored 0xFFFF appear as 0.
        SetDlgItemUShort(dialog, kClickChannelItem,
                         uint16_t(ClickSettings::GetChannel(kEditedClickKind, kMessageClickConfig) + 1));
        uint8_t status = 0, first = 0, second = 0;
        ClickSettings::GetNoteOn(kEditedClickKind, kMessageClickConfig, &status, &first, &second);
        SetDlgItemHex(dialog, kClickNoteOnStatusItem, status, 2);
        SetDlgItemHex(dialog, kClickNoteOnData1Item, first, 2);
        SetDlgItemHex(dialog, kClickNoteOnData2Item, second, 2);
        ClickSettings::GetNoteOff(kEditedClickKind, kMessageClickConfig, &status, &first, &second);
        SetDlgItemHex(dialog, kClickNoteOffStatusItem, status, 2);
        SetDlgItemHex(dialog, kClickNoteOffData1Item, first, 2);
        SetDlgItemHex(dialog, kClickNoteOffData2Item, second, 2);
        CheckDlgButton(dialog, state->chosenRadio, BST_CHECKED);
        SetDlgItemShort(dialog, kClickDurationItem,
                        int16_t(ClickSettings::GetDuration(kEditedClickKind, kMessageClickConfig)));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case kClickChoiceFirstRadio:
    case kClickChoiceSecondRadio:
        // The earlier choice goes in and the new one comes back, and IDOK stores that remembered
        // value without asking the buttons again.
        state->chosenRadio = SelectRadioOfPair(dialog, LOWORD(wParam), state->chosenRadio);
        return TRUE;
    case kClickListenButton:
        ListenForClickMessages(dialog);
        return TRUE;
    case IDOK: {
        // The limit works upwards only: 199 becomes 127, while a negative answer passes the signed
        // comparison and is cast for storing, -1 becoming 0xFFFF.
        const int16_t channel = std::min<int16_t>(GetDlgItemOneBasedOrNone(dialog, kClickChannelItem, true),
                                                  int16_t(kLargestMidiByte));
        ClickSettings::SetChannel(kEditedClickKind, kMessageClickConfig, uint16_t(channel));
        ClickSettings::SetNoteOn(kEditedClickKind, kMessageClickConfig, ReadByteItem(dialog, kClickNoteOnStatusItem),
                                 ReadByteItem(dialog, kClickNoteOnData1Item),
                                 ReadByteItem(dialog, kClickNoteOnData2Item));
        const uint8_t offStatus = ReadByteItem(dialog, kClickNoteOffStatusItem);
        ClickSettings::SetNoteOff(kEditedClickKind, kMessageClickConfig, offStatus,
                                  ReadByteItem(dialog, kClickNoteOffData1Item),
                                  ReadByteItem(dialog, kClickNoteOffData2Item));
        // A MIDI status byte has its top bit set, so the typed status doubles as a switch: 0x80
        // turns the sending of note-offs on, and 0 turns it off.
        ClickSettings::SetSendsNoteOff((offStatus & 0x80) != 0);
        ClickSettings::SetDuration(kEditedClickKind, kMessageClickConfig,
                                   uint16_t(GetDlgItemShort(dialog, kClickDurationItem)));
        SetProgramOptionValue(kClickChoiceSlot, state->chosenRadio == kClickChoiceSecondRadio ? 1 : 0);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- Dialog 319: the MIDI data filter -----------------------------------

int32_t KindSlot(uint8_t statusKind)
{
    // The upper four bits of a status select one of eight slots: 0x80 gives 0, 0xB0 gives 11 & 7 =
    // 3 and 0xF0 gives 7. The channel bits drop out, so 0x93 and 0x90 share a slot.
    return kFilterFirstKindSlot + ((statusKind >> 4) & 7);
}

void EnableControllerItems(HWND dialog, bool enable)
{
    EnableDlgItemIf(dialog, kFilterAllControllersRadio, enable);
    EnableDlgItemIf(dialog, kFilterListedControllersRadio, enable);
    // One run from the first edit to the last combo: the combo ids must follow the edit ids, and
    // any id between the two blocks is switched as well.
    for (int item = kFilterFirstControllerEdit; item < kFilterFirstControllerCombo + kFilterControllerCount; ++item)
        EnableDlgItemIf(dialog, item, enable);
}

void ShowMidiFilter(MidiFilterDialogState& state)
{
    HWND dialog = state.dialog;
    // One check box stands for two slots, note off and note on; either of them being set checks
    // it, and StoreMidiFilter writes both alike.
    CheckIf(dialog, kFilterNotesCheck, GetMidiFilterWord(0x80) != 0 || GetMidiFilterWord(0x90) != 0);
    const int16_t mode = GetMidiFilterWord(0xB0);
    if (mode != kFilterNoControllers) {
        CheckDlgButton(dialog, kFilterControllersCheck, BST_CHECKED);
        CheckDlgButton(dialog, mode == kFilterAllControllers ? kFilterAllControllersRadio : kFilterListedControllersRadio,
                       BST_CHECKED);
        for (int32_t i = 0; i < kFilterControllerCount; ++i) {
            const int16_t number = int16_t(GetMidiFilterController(i) & 0xFF);
            SetDlgItemShort(dialog, kFilterFirstControllerEdit + i, number);
            // The combo has to be set here explicitly, because MidiFilterDialogProc does not
            // follow an edit that changes without having the focus.
            state.combos[i].SetValue(number);
        }
    } else {
        // A radio button is chosen even while the group is disabled, so that checking the
        // controllers box later finds a definite choice; StoreMidiFilter would take an unchecked
        // "all" button for the listed mode.
        CheckRadioButton(dialog, kFilterAllControllersRadio, kFilterListedControllersRadio, kFilterAllControllersRadio);
        EnableControllerItems(dialog, false);
    }
    CheckIf(dialog, kFilterProgramCheck, GetMidiFilterWord(0xC0) != 0);
    CheckIf(dialog, kFilterPitchWheelCheck, GetMidiFilterWord(0xE0) != 0);
}

void StoreMidiFilter(HWND dialog)
{
    const int16_t notes = IsDlgItemChecked(dialog, kFilterNotesCheck) ? 1 : 0;
    SetProgramOptionValue(KindSlot(0x80), notes);
    SetProgramOptionValue(KindSlot(0x90), notes);
    // This kind and the 0xD0 and 0xF0 kinds have no check box in the dialog, so OK sets their
    // slots to 0 whatever they held before.
    SetProgramOptionValue(KindSlot(0xA0), 0);
    const bool controllers = IsDlgItemChecked(dialog, kFilterControllersCheck);
    int16_t mode = kFilterNoControllers;
    if (controllers)
        mode = IsDlgItemChecked(dialog, kFilterAllControllersRadio) ? kFilterAllControllers : kFilterListedControllers;
    SetProgramOptionValue(KindSlot(0xB0), mode);
    // With controllers switched off the number slots are left alone, so the earlier list is still
    // stored. In the "all" mode the numbers are written too, although the mode does not select by
    // them.
    if (controllers) {
        for (int32_t i = 0; i < kFilterControllerCount; ++i) {
            // Read as unsigned, so only the upper limit needs enforcing: a typed 200 is stored as
            // 127.
            const int32_t typed = GetDlgItemUShort(dialog, kFilterFirstControllerEdit + i);
            SetProgramOptionValue(kFilterFirstControllerSlot + i, std::min(typed, kLargestMidiByte));
        }
    }
    SetProgramOptionValue(KindSlot(0xC0), IsDlgItemChecked(dialog, kFilterProgramCheck) ? 1 : 0);
    SetProgramOptionValue(KindSlot(0xD0), 0);
    SetProgramOptionValue(KindSlot(0xE0), IsDlgItemChecked(dialog, kFilterPitchWheelCheck) ? 1 : 0);
    SetProgramOptionValue(KindSlot(0xF0), 0);
}

// A controller heard while listening: the first time it takes a free slot;
// one more than the four slots hold means every controller.
void HearController(MidiFilterDialogState& state, uint8_t number)
{
    HWND dialog = state.dialog;
    // ListenForMidiFilter has cleared this box, so the branch runs for the first controller heard
    // and switches the whole group on in the listed mode.
    if (!IsDlgItemChecked(dialog, kFilterControllersCheck)) {
        CheckDlgButton(dialog, kFilterControllersCheck, BST_CHECKED);
        EnableControllerItems(dialog, true);
        CheckDlgButton(dialog, kFilterListedControllersRadio, BST_CHECKED);
    }
    // The search for a known number must finish before a free slot is taken, or a controller that
    // sends a stream of values would fill all the slots.
    for (int32_t i = 0; i < kFilterControllerCount; ++i) {
        if (state.heard[i] == number)
            return;
    }
    for (int32_t i = 0; i < kFilterControllerCount; ++i) {
        // 0 marks a free slot. Controllers 1, 7, 10 and 11 fill the four in that order, and a
        // following 64 finds none and drops to the lines below.
        if (state.heard[i] == 0) {
            state.heard[i] = number;
            SetDlgItemShort(dialog, kFilterFirstControllerEdit + i, number);
            state.combos[i].SetValue(number);
            return;
        }
    }
    // CheckDlgButton changes one button and does not clear its partner, so both are set.
    CheckDlgButton(dialog, kFilterAllControllersRadio, BST_CHECKED);
    CheckDlgButton(dialog, kFilterListedControllersRadio, BST_UNCHECKED);
}

// Two dialogs are in play: the parameter is the listening dialog, while state->dialog is the
// filter dialog whose items are changed. A timer tick is answered with FALSE however much was
// heard, so only Cancel gets TRUE.
INT_PTR CALLBACK MidiFilterListenProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    auto* state = reinterpret_cast<MidiFilterDialogState*>(GetTimedMidiDialogData(dialog));
    if (message == WM_COMMAND)
        return LOWORD(wParam) == IDCANCEL ? TRUE : FALSE;
    if (message != WM_TIMER || !state)
        return FALSE;
    MIDIPACKET packet{};
    while (StvMidiBinding::StvRcv(&packet, false)) {
        // The mask removes the channel, so a note on any channel counts. Kinds without an item in
        // the dialog, such as the pressure messages and the system messages, fall to the default.
        switch (packet.status & 0xF0) {
        case 0x80:
        case 0x90: CheckDlgButton(state->dialog, kFilterNotesCheck, BST_CHECKED); break;
        case 0xB0: HearController(*state, packet.data[0]); break;
        case 0xC0: CheckDlgButton(state->dialog, kFilterProgramCheck, BST_CHECKED); break;
        case 0xE0: CheckDlgButton(state->dialog, kFilterPitchWheelCheck, BST_CHECKED); break;
        default: break;
        }
    }
    return FALSE;
}

void ListenForMidiFilter(MidiFilterDialogState& state)
{
    HWND dialog = state.dialog;
    // Everything is cleared first so that the result shows what was heard in this session and
    // nothing from the earlier settings.
    for (int item : {kFilterNotesCheck, kFilterProgramCheck, kFilterPitchWheelCheck, kFilterControllersCheck,
                     kFilterAllControllersRadio, kFilterListedControllersRadio})
        CheckDlgButton(dialog, item, BST_UNCHECKED);
    EnableControllerItems(dialog, false);
    for (int32_t i = 0; i < kFilterControllerCount; ++i) {
        SetDlgItemShort(dialog, kFilterFirstControllerEdit + i, 0);
        // Forgets the numbers of an earlier session, which HearController would otherwise treat as
        // already listed.
        state.heard[i] = 0;
    }
    RunTimedMidiDialog(kMidiFilterListenTemplate, MidiFilterListenProc, dialog, LPARAM(&state));
    // Without any controller heard neither radio button is set, so one is chosen here. The
    // controllers box stays unchecked, and OK then stores kFilterNoControllers.
    if (!IsDlgItemChecked(dialog, kFilterAllControllersRadio) && !IsDlgItemChecked(dialog, kFilterListedControllersRadio))
        CheckDlgButton(dialog, kFilterAllControllersRadio, BST_CHECKED);
}

INT_PTR MidiFilterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    auto* state = static_cast<MidiFilterDialogState*>(data);
    if (message == WM_INITDIALOG) {
        // The combos are bound and the dialog handle is kept before ShowMidiFilter runs, since it
        // sets combo values and takes the handle from the state.
        for (int32_t i = 0; i < kFilterControllerCount; ++i)
            state->combos[i].Bind(dialog, kFilterFirstControllerCombo + i, kFilterFirstControllerEdit + i);
        state->dialog = dialog;
        std::fill(std::begin(state->heard), std::end(state->heard), int16_t(0));
        ShowMidiFilter(*state);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id >= kFilterFirstControllerEdit && id < kFilterFirstControllerEdit + kFilterControllerCount) {
        // Only the user's typing moves the combo; the dialog's own writes
        // come while the edit has no focus.
        if (code == EN_CHANGE && GetFocus() == reinterpret_cast<HWND>(lParam) && lParam != 0)
            state->combos[id - kFilterFirstControllerEdit].Read();
        return TRUE;
    }
    // The opposite direction: a pick in the list goes to the edit, which is what StoreMidiFilter
    // reads. The focus is not in the edit then, so its change notification does not come back to
    // the combo.
    if (id >= kFilterFirstControllerCombo && id < kFilterFirstControllerCombo + kFilterControllerCount) {
        if (code == CBN_SELCHANGE)
            state->combos[id - kFilterFirstControllerCombo].Write();
        return TRUE;
    }
    switch (id) {
    case kFilterControllersCheck:
        EnableControllerItems(dialog, IsDlgItemChecked(dialog, kFilterControllersCheck));
        return TRUE;
    case kFilterListenButton:
        ListenForMidiFilter(*state);
        return TRUE;
    case IDOK:
        StoreMidiFilter(dialog);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

KeyZone GetKeyZone(int32_t zone)
{
    KeyZone stored;
    // A zone outside the range answers a default-constructed KeyZone and reads no slot.
    if (zone < 0 || zone >= kKeyZoneCount)
        return stored;
    const int32_t slot = kKeyZoneFirstSlot + 4 * zone;
    stored.channel = int16_t(GetProgramOptionValue(slot));
    stored.lowKey = int16_t(GetProgramOptionValue(slot + 1));
    stored.highKey = int16_t(GetProgramOptionValue(slot + 2));
    return stored;
}

// Any status byte of the kind will do, as KindSlot ignores the channel: 0x95 answers the note-on
// slot.
int16_t GetMidiFilterWord(uint8_t statusKind)
{
    return int16_t(GetProgramOptionValue(KindSlot(statusKind)));
}

int16_t GetMidiFilterController(int32_t index)
{
    // An index outside the list answers 0, which is also a valid controller number, so callers
    // should stay within kFilterControllerCount.
    if (index < 0 || index >= kFilterControllerCount)
        return 0;
    return int16_t(GetProgramOptionValue(kFilterFirstControllerSlot + index));
}

bool RunMidiMessageDialog(HWND owner)
{
    // No data is passed, because the dialog's items hold the edited values until OK.
    return RunDialogBoxBool(kMidiMessageDialog, MidiMessageDialogProc, owner, nullptr, nullptr);
}

bool RunKeyZoneDialog(HWND owner)
{
    return RunDialogBoxBool(kKeyZoneDialog, KeyZoneDialogProc, owner, nullptr, nullptr);
}

bool RunClickMessageDialog(HWND owner)
{
    ClickMessageDialogData data;
    return RunDialogBoxBool(kClickMessageDialog, ClickMessageDialogProc, owner, &data, nullptr);
}

bool RunMidiFilterDialog(HWND owner)
{
    // Must outlive the dialog: its procedure and the listening procedure both work on this one
    // object through a pointer.
    MidiFilterDialogState state;
    return RunDialogBoxBool(kMidiFilterDialog, MidiFilterDialogProc, owner, &state, nullptr);
}
