/*
 * Shows a note type on a button and lends the shared menu the names a staff's map uses. Bind
 * replaces item texts and remembers the old ones, and the destructor puts them back, so the menu
 * must outlive the button.
 */
#include "stv/percussion/sc_perc_note_type_menu.h"

#include <string>

#include "stv/ui/sc_menu.h"
#include "velmar/maps/percussion_midi_maps.h"
#include "velmar/maps/percussion_note_types.h"
#include "win32/winuser.h"

SCPercNoteTypeMenu::SCPercNoteTypeMenu(int32_t kind, int32_t noneValue)
    : USCMenuPopupMenu(false), kind(kind), noneValue(noneValue)
{
}

SCPercNoteTypeMenu::~SCPercNoteTypeMenu()
{
    // With kind 0 the new labels stay in the menu.
    if (source && kind != 0)
        for (const auto& [code, text] : savedTexts)
            source->ModifyItemText(code, text);
    savedTexts.clear();
}

void SCPercNoteTypeMenu::Bind(HWND dialog, int32_t controlId, SCMenu* menu, CWnd* parent, int16_t staff)
{
    Attach(dialog, controlId, menu, parent, false);
    source = menu;
    dialogWindow = dialog;
    control = controlId;
    // Without one common map for the staff's layers there is no single set of names to show.
    if (!menu || staff == -1 || !InstrumentLayersShareOneMap(staff, nullptr))
        return;
    for (uint16_t code = kFirstUserPercussionNoteType; code <= PercussionNoteTypeMax; ++code) {
        const Tutorix::CharString old = menu->GetItemText(code);
        std::string unused;
        icu::UnicodeString itemName;
        icu::UnicodeString keyName;
        GetPercussionNoteTypeName(unused, code, staff, 0, &itemName, &keyName);
        icu::UnicodeString label;
        // Codes that yield no label keep their text and are not saved.
        if (!FormatPercussionNoteTypeLabel(code, old.GetText(), itemName, keyName, label))
            continue;
        // emplace keeps an entry already there, so the first saved text survives a second Bind.
        savedTexts.emplace(code, old);
        menu->ModifyItemTextW(code, label);
    }
}

void SCPercNoteTypeMenu::SetSelection(int32_t code)
{
    // Clears the italics a previous code without a menu item may have left.
    SetItalic(false);
    USCMenuPopupMenu::SetSelection(code);
    if (code == noneValue || !source)
        return;
    const Tutorix::CharString text = source->GetItemText(UINT(code));
    // The base has already shown a code that the menu has a text for; the rest handles codes it
    // lacks.
    if (text.GetText()[0] != 0)
        return;
    std::string name;
    GetPercussionNoteTypeName(name, uint16_t(code), -1, 0, nullptr, nullptr);
    SetItalic(true);
    SetDlgItemTextA(dialogWindow, control, name.c_str());
}
