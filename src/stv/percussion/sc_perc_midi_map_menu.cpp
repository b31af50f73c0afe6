/*
 * Converts between library indexes and the menu values of the button, and fills the shared map
 * menus from the library. Both ways of selecting, by program and by user, end in SelectMap, which
 * also sets the button's text style.
 */
#include "stv/percussion/sc_perc_midi_map_menu.h"

#include <vector>

#include "stv/percussion/percussion_menus.h"
#include "stv/ui/sc_menu.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/playback/percussion_input_maps.h"
#include "velmar/util/dialog_items_wide.h"
#include "win32/winuser.h"

void SCPercMIDIMapMenu::SelectMap(int32_t libraryIndex, uint16_t referenceId)
{
    // Calls the base by name: the override below leads back here, so a virtual call would never
    // end. Library index 2 becomes menu value 3.
    USCMenuPopupMenu::SetSelection(libraryIndex == kNoPercussionInputMap ? kNoPercussionInputMap : libraryIndex + 1);
    if (libraryIndex != -1) {
        SetItalic(false);
        return;
    }
    PercMapRefData reference;
    // An unreadable reference leaves the name empty, so the button shows no text.
    if (!reference.Load(referenceId))
        reference.name.remove();
    SetItalic(true);
    if (HWND parent = ::GetParent(m_hWnd))
        SetDlgItemUnicode(parent, ::GetDlgCtrlID(m_hWnd), reference.name);
}

int32_t SCPercMIDIMapMenu::GetSelectedMap() const
{
    const int32_t value = GetSelection();
    return value == kNoPercussionInputMap ? kNoPercussionInputMap : value - 1;
}

void SCPercMIDIMapMenu::SetSelection(int32_t value)
{
    SelectMap(value == kNoPercussionInputMap ? kNoPercussionInputMap : value - 1, 0);
}

namespace {

SCMenu* FilledWithLibrary(SCMenu* menu)
{
    // A menu that already has items is returned as it is; a changed library shows up only after
    // the shared menu has been discarded.
    if (!menu || menu->GetItemCount() > 0)
        return menu;
    const std::vector<PercussionMIDIMap>& library = PercussionMIDIMapLibrary();
    for (size_t i = 0; i < library.size(); ++i)
        menu->AppendItemW(UINT(i + 1), library[i].name);
    return menu;
}

}  // namespace

SCMenu* FilledPercInputMapMenu()
{
    return FilledWithLibrary(GetPercInputMapMenu());
}

SCMenu* FilledPercMidiMapMenu()
{
    return FilledWithLibrary(GetPercMidiMapMenu());
}
