/*
 * Pops up the mixer controls' menus and carries out what is chosen in them: an on/off menu, or a
 * choice of patch, MIDI channel or reverb room. The control's type picks the menu, and its row
 * says what it acts on, a negative row meaning the master controls. Current values are read from
 * the shared InstrumentListModel to set the check marks, and the choice is written back there once
 * Track returns. The choice menus start from a resource submenu and fill it at run time, so their
 * command numbers are mapped back to values here. A false result from a menu function means no
 * menu was shown, and focus then stays where it was.
 */
#include "stv/mixer/strip_menus.h"

#include <cstdio>

#include "stv/mixer/bit_controls.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/mixer/track_layout.h"
#include "stv/ui/context_popup_menu.h"
#include "velmar/mixer/instrument_list_model.h"
#include "velmar/playback/midi_naming.h"
#include "velmar/records/patch_spec.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

// Named, so that its helpers keep to themselves when sources are compiled
// together.
namespace strip_menus {

constexpr int32_t kChoiceSubmenu = 75;
constexpr int32_t kEnableSubmenu = 76;
constexpr int32_t kOffCommand = CTX_MIXER_OFF;
constexpr int32_t kOnCommand = CTX_MIXER_ON;
constexpr int32_t kInstrumentCommand = 1;
constexpr int32_t kDriverSetupCommand = 2;
// Patch commands run from 4 to 131, clear of the two fixed commands above them in the menu.
// Program 0 is command 4 and is labelled with number 1.
constexpr int32_t kFirstPatchCommand = 4;
constexpr int kInstrumentItemString = IDS_INSTRUMENT_ITEM;
constexpr int kDriverSetupItemString = IDS_DRIVER_SETUP_ITEM;
constexpr int kPatchItemFormatString = IDS_PATCH_ITEM_FORMAT;
// The room names must have consecutive string ids: room 0 is 8335 and room 5 is 8340.
constexpr int kFirstRoomString = 8335;
constexpr int32_t kRooms = 6;
constexpr int32_t kPatches = 128;
constexpr int32_t kChannelsPerPort = 16;
// The patch items stand in columns of this many.
constexpr int32_t kItemsPerColumn = 33;

// The on/off setting behind a control: 1 on, 0 off, -2 mixed, -1 none.
int16_t ReadSetting(const CBitCtrlBase& control)
{
    const InstrumentListModel& model = GetInstrumentListModel();
    const int32_t type = control.ControlType();
    if (control.row < 0) {
        switch (type) {
        case kMixerReverbRoomLabel:
        case kMixerReverbDial:
            return model.IsMasterReverbEnabled() ? 1 : 0;
        case kMixerMasterFader:
        case kMixerMasterVolumeIndicator:
            return model.IsMasterVolumeEnabled() ? 1 : 0;
        default:
            return -1;
        }
    }
    switch (type) {
    case kMixerRowVolumeFader:
    case kMixerVolumeIndicator:
    case kMixerPaneVolumeIndicator:
    case kMixerPaneVelocityIndicator:
        return model.IsRowVolumeEnabled(control.row);
    case kMixerPanDial:
        return model.IsRowControllerEnabled(control.row, kPanController);
    default:
        return -1;
    }
}

// Call this only when ReadSetting gave something other than -1. The else branches take any
// remaining type as volume, so an unsupported control would switch the volume instead.
void WriteSetting(const CBitCtrlBase& control, bool on)
{
    InstrumentListModel& model = GetInstrumentListModel();
    const int32_t type = control.ControlType();
    if (control.row < 0) {
        if (type == kMixerReverbRoomLabel || type == kMixerReverbDial)
            model.SetMasterReverbEnabled(on);
        else
            model.SetMasterVolumeEnabled(on);
        return;
    }
    model.SetRowControllerEnabled(control.row, type == kMixerPanDial ? kPanController : kVolumeController, on);
}

std::string Text(int id)
{
    // Zeroed first, so that a load that writes nothing yields an empty string.
    char text[256] = {};
    LoadResString(id, text, int(sizeof text));
    return text;
}

// Below the control, where the menu does not hide it.
POINT BelowControl(HWND window)
{
    // A client rectangle starts at 0, 0, so its bottom is the height and the point is in the
    // window's own client coordinates.
    RECT box{};
    ::GetClientRect(window, &box);
    return POINT{0, box.bottom};
}

bool RunPatchMenu(const CBitCtrlBase& control, HWND window)
{
    InstrumentListModel& model = GetInstrumentListModel();
    PatchSpec patch;
    // A row whose instruments have different patches offers none.
    if (control.row < 0 || model.GetRowPatch(control.row, &patch) != 0)
        return false;
    ContextPopupMenu menu;
    if (!menu.Init(window, BelowControl(window), kChoiceSubmenu))
        return false;
    HMENU popup = menu.GetSubMenu();
    // The submenu's first resource item goes before the real items are added, otherwise it would
    // head the list.
    DeleteMenu(popup, 0, MF_BYPOSITION);
    menu.AppendItem(kInstrumentCommand, Text(kInstrumentItemString).c_str());
    menu.AppendItem(kDriverSetupCommand, Text(kDriverSetupItemString).c_str());
    // This resource text serves as the printf format, so it must take an int and then a string, in
    // that order.
    const std::string format = Text(kPatchItemFormatString);
    for (int32_t p = 0; p < kPatches; ++p) {
        char name[64] = {};
        GetGMPatchName(uint8_t(p), name, int16_t(sizeof name));
        char item[96] = {};
        std::snprintf(item, sizeof item, format.c_str(), p + 1, name);
        const int count = menu.AppendItem(kFirstPatchCommand + p, item);
        // The item that brings the count to 34 starts the second column, since (34 - 1) % 33 is 0.
        // The first item also gives 0, which is why a count of 1 is excluded.
        if (count > 1 && (count - 1) % kItemsPerColumn == 0)
            ModifyMenuA(popup, UINT(kFirstPatchCommand + p), MF_BYCOMMAND | MF_STRING | MF_MENUBREAK,
                        UINT_PTR(kFirstPatchCommand + p), item);
    }
    menu.CheckItem(kFirstPatchCommand + patch.GetProgram(), true);
    const int32_t chosen = menu.Track(0);
    if (chosen >= kFirstPatchCommand && chosen < kFirstPatchCommand + kPatches) {
        // Only the program changes in the local patch; the rest goes back to the row as it was
        // read.
        patch.SetProgram(uint8_t(chosen - kFirstPatchCommand));
        model.SetRowPatch(control.row, patch);
    } else if (chosen == kInstrumentCommand) {
        if (UInstrumentListWindow* list = GetInstrumentList())
            list->OpenInstrumentDialog(model.GetRowInstrument(control.row));
    } else if (chosen == kDriverSetupCommand) {
        StvMidiBinding::StvConfigMIDIDriver(MainWindowHandle, 0);
    }
    ReturnFocusToMainWindow();
    return true;
}

// One popup per output port of the driver with a base channel, holding the
// port's 16 channels; a port without one is listed greyed.
bool RunChannelMenu(const CBitCtrlBase& control, HWND window)
{
    InstrumentListModel& model = GetInstrumentListModel();
    if (control.row < 0)
        return false;
    const int16_t channel = model.GetRowChannel(control.row);
    // Neither value is a channel that could be checked in the menu, so such a row gets none.
    if (channel == -1 || channel == -2)
        return false;
    ContextPopupMenu menu;
    if (!menu.Init(window, BelowControl(window), kChoiceSubmenu))
        return false;
    HMENU popup = menu.GetSubMenu();
    DeleteMenu(popup, 0, MF_BYPOSITION);
    const int32_t devices = StvMidiBinding::StvCountMIDIDevices();
    for (int32_t d = 0; d < devices; ++d) {
        MIDIDEVICEINFO info{};
        StvMidiBinding::StvGetMIDIDeviceInfo(d, &info);
        // Ends the name inside its array even if the driver filled every byte, because the menu
        // calls read up to the terminator.
        info.portName[sizeof info.portName - 1] = 0;
        if (info.baseChannel < 0) {
            AppendMenuA(popup, MF_STRING | MF_GRAYED, 0, info.portName);
            continue;
        }
        // Once appended below, this menu belongs to the popup and is destroyed along with it, so
        // it has no cleanup of its own.
        HMENU channels = CreatePopupMenu();
        bool current = false;
        for (int32_t j = 0; j < kChannelsPerPort; ++j) {
            char text[8] = {};
            std::snprintf(text, sizeof text, "%d", j + 1);
            const bool here = info.baseChannel + j == channel;
            // Commands are the channel plus one, because 0 is what comes back when nothing is
            // chosen. With a base channel of 16, the item labelled 3 is channel 18 and command 19,
            // and 18 is stored again after Track.
            AppendMenuA(channels, MF_STRING | (here ? MF_CHECKED : 0), UINT_PTR(info.baseChannel + j + 1), text);
            current = current || here;
        }
        // The port's own entry is checked too, so the current channel's port shows before its
        // submenu is opened.
        AppendMenuA(popup, MF_POPUP | (current ? MF_CHECKED : 0), reinterpret_cast<UINT_PTR>(channels),
                    info.portName);
    }
    const int32_t chosen = menu.Track(0);
    if (chosen > 0)
        model.SetRowChannel(control.row, int16_t(chosen - 1));
    ReturnFocusToMainWindow();
    return true;
}

bool RunReverbRoomMenu(HWND window)
{
    InstrumentListModel& model = GetInstrumentListModel();
    ContextPopupMenu menu;
    if (!menu.Init(window, BelowControl(window), kChoiceSubmenu))
        return false;
    DeleteMenu(menu.GetSubMenu(), 0, MF_BYPOSITION);
    for (int32_t room = 0; room < kRooms; ++room)
        menu.AppendItem(room + 1, Text(kFirstRoomString + room).c_str());
    // A room outside 0 to 5 leaves every item unchecked, and a room can still be chosen.
    const int16_t room = model.GetMasterReverbRoom();
    if (room >= 0 && room < kRooms)
        menu.CheckItem(room + 1, true);
    const int32_t chosen = menu.Track(0);
    if (chosen >= 1 && chosen <= kRooms)
        model.SetMasterReverbRoom(int16_t(chosen - 1));
    ReturnFocusToMainWindow();
    return true;
}

}  // namespace strip_menus

bool RunStripEnableMenu(CBitCtrlBase& control, HWND window, POINT point)
{
    using namespace strip_menus;
    const int16_t setting = ReadSetting(control);
    if (setting == -1)
        return false;
    ContextPopupMenu menu;
    if (!menu.Init(window, point, kEnableSubmenu))
        return false;
    // A mixed setting, -2, matches neither test, so both items stay unchecked.
    menu.CheckItem(kOnCommand, setting == 1);
    menu.CheckItem(kOffCommand, setting == 0);
    // The result needs no test here, as any value other than the two commands is turned away by
    // the callee.
    DoStripEnableCommand(control, menu.Track(0));
    ReturnFocusToMainWindow();
    return true;
}

// Applies an on or off command without needing the menu, reading the setting afresh. True means
// the command was one of the two, even if nothing was written. A setting already as wanted is left
// alone, while a mixed one (-2) differs from both 1 and 0, so either command writes it.
bool DoStripEnableCommand(CBitCtrlBase& control, int32_t command)
{
    using namespace strip_menus;
    if (command != kOnCommand && command != kOffCommand)
        return false;
    const int16_t setting = ReadSetting(control);
    const int16_t wanted = command == kOnCommand ? 1 : 0;
    if (setting != -1 && wanted != setting)
        WriteSetting(control, wanted == 1);
    return true;
}

// The reverb room menu gets no control because the room is a single master value; the other two
// work on the control's row and refuse a negative one.
bool RunStripChoiceMenu(CBitCtrlBase& control, HWND window)
{
    using namespace strip_menus;
    switch (control.ControlType()) {
    case kMixerPatchButton:
        return RunPatchMenu(control, window);
    case kMixerChannelButton:
        return RunChannelMenu(control, window);
    case kMixerReverbRoomButton:
        return RunReverbRoomMenu(window);
    default:
        return false;
    }
}
