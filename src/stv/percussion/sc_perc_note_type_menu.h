// The button that pops up the shared percussion note-type menu. Bound for a
// staff whose layers are all played through one percussion MIDI map, it
// relabels the user note types in the menu with that map's names for them
// while it lives; a note type the menu has no text for is shown by its
// library name in italics. UI thread only.
#pragma once

#include <cstdint>
#include <map>

#include "stv/ui/usc_menu_popup_menu.h"
#include "velmar/util/tutorix/char_string.h"

class SCPercNoteTypeMenu : public USCMenuPopupMenu {
public:
    // `kind` 0 leaves the menu's texts alone when the button goes.
    explicit SCPercNoteTypeMenu(int32_t kind = 1, int32_t noneValue = 0);
    ~SCPercNoteTypeMenu() override;

    // Binds like the base; with a staff (not -1) whose layers share one
    // map, relabels the user note types that map names.
    void Bind(HWND dialog, int32_t controlId, SCMenu* source, CWnd* parent, int16_t staff);
    void SelectNoteType(int32_t code) { SetSelection(code); }
    void SetSelection(int32_t code) override;

    const std::map<uint16_t, Tutorix::CharString>& SavedTexts() const { return savedTexts; }

private:
    SCMenu* source = nullptr;
    HWND dialogWindow = nullptr;
    int32_t control = 0;
    int32_t kind;
    int32_t noneValue;
    std::map<uint16_t, Tutorix::CharString> savedTexts;
};
