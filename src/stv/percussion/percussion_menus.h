// The percussion menus the dialogs share: the note-type menu, built from
// the note-type library's group tree after every library load, and three
// menus (map files, MIDI maps, input maps) created on first request and
// discarded when the percussion MIDI maps are reset; with them the two
// lists naming the map files (display names and paths, index 0 = no file).
// UI thread only.
#pragma once

#include <vector>

#include "velmar/util/tutorix/char_string.h"

class SCMenu;

// Refills the shared note-type menu: each root group as a submenu, child
// groups before the group's own note types (command id = code, text =
// name). A group already on the path is skipped, so a looping tree ends.
void BuildPercussionNoteTypeMenu();
SCMenu* GetPercussionNoteTypeMenu();
SCMenu* GetMapFileMenu();
SCMenu* GetPercMidiMapMenu();
SCMenu* GetPercInputMapMenu();
void CopyMapFileNames(std::vector<Tutorix::CharString>& out);
// Fills the two lists and the map file menu afresh from the MIDI name
// documents (".midnam") in the percussion map folder and its sub-folders,
// by path: entry 0 is "no file" (an empty path), each file is shown by its
// path below the folder without the extension. Menu values are index + 1.
void RefreshMapFileLists();
void CopyMapFilePaths(std::vector<Tutorix::CharString>& out);
// Deletes the three menus that exist and empties both lists; answers
// whether any menu existed.
bool DiscardSharedPercussionMenus();
// Lets the library loader rebuild the note-type menu and the MIDI map reset
// discard the shared menus.
void InstallSharedPercussionMenus();
