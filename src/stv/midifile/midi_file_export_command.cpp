#include "stv/midifile/midi_file_export_command.h"

#include <cstdio>
#include <cstring>

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/midifile/midi_export.h"
#include "velmar/util/velmarfile.h"
#include "win32/commdlg.h"

int32_t RunExportMidiFileCommand(HWND owner)
{
    const int16_t document = CurrentDocumentNumber;
    EDOCREC row;
    if (document <= 0 || !GetDocumentRecord(row, document) || !row.inUse)
        return -1;
    // The score's title without its extension names the file to start with.
    char path[kVelmarPathSize] = {};
    std::snprintf(path, sizeof path, "%s", row.title);
    if (char* dot = std::strrchr(path, '.'))
        *dot = '\0';
    std::strncat(path, ".mid", sizeof path - std::strlen(path) - 1);
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = path;
    dialog.nMaxFile = sizeof path;
    dialog.lpstrFilter = "Standard MIDI files (*.mid)\0*.mid\0All files\0*\0";
    dialog.lpstrDefExt = "mid";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetSaveFileNameA(&dialog))
        return kMidiExportCancelled;
    // The score as written, a track a staff, as --export-midi writes it: the
    // synthesiser set-up of the set-up export belongs to our own renderer
    // (the audio export), not to a file other programs play.
    return ExportMidiFile(path, kMidiExportFormatOne, nullptr, 0, 0);
}
