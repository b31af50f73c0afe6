// The button that pops up a menu of percussion MIDI maps of the library and
// shows the chosen one. Its menu values are library index + 1 (0, the
// button with nothing chosen, stands for index -1); -2 passes through and
// means no input map. A map that is not in the library (-1) is shown by the
// name of the document's map reference, in italics. UI thread only.
#pragma once

#include <cstdint>

#include "stv/ui/usc_menu_popup_menu.h"

class SCPercMIDIMapMenu : public USCMenuPopupMenu {
public:
    // The menu is shared by every port's button, so it carries no lasting
    // check mark: the choice is marked only while the menu is shown.
    SCPercMIDIMapMenu() : USCMenuPopupMenu(true) {}

    // `libraryIndex` -2 no input map, -1 a map outside the library, named
    // by the reference `referenceId`.
    void SelectMap(int32_t libraryIndex, uint16_t referenceId);
    // The library index, -1 or -2.
    int32_t GetSelectedMap() const;

    // A menu value chosen by the user.
    void SetSelection(int32_t value) override;
};

// Fills the shared input map menu with the library's maps (value index + 1)
// when it is empty, and answers it.
SCMenu* FilledPercInputMapMenu();
// Fills the shared menu of percussion MIDI maps with the library's maps
// (value index + 1) when it is empty, and answers it.
SCMenu* FilledPercMidiMapMenu();
