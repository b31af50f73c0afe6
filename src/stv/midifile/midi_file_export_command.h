// The File menu's MIDI export: the current score's performance written as a
// standard MIDI file (format 1, a track a staff, the same file the command
// line's --export-midi writes) under the name chosen in the Save dialog. UI
// thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr uint32_t kExportMidiFileCommand = ID_FILE_EXPORT_MIDI_FILE;

// Asks for the file's name (the score's title with ".mid" to start with) and
// exports. 0 when written, the Save dialog's cancel and an export the user
// cancelled give -20, other failures the export's engine error code, which
// the export has already shown; -1 without a current score.
int32_t RunExportMidiFileCommand(HWND owner);
