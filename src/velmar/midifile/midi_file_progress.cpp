/*
 * Keeps one import and one export progress object behind pointers that are never null: each starts
 * at a built-in default, and an installed object, not owned here, must outlive its use.
 */
#include "velmar/midifile/midi_file_progress.h"

namespace {

MidiImportProgress g_headlessImport;
MidiExportProgress g_headlessExport;
MidiImportProgress* g_import = &g_headlessImport;
MidiExportProgress* g_export = &g_headlessExport;

}  // namespace

void SetMidiImportProgress(MidiImportProgress* progress)
{
    g_import = progress ? progress : &g_headlessImport;
}

MidiImportProgress& GetMidiImportProgress()
{
    return *g_import;
}

void SetMidiExportProgress(MidiExportProgress* progress)
{
    g_export = progress ? progress : &g_headlessExport;
}

MidiExportProgress& GetMidiExportProgress()
{
    return *g_export;
}
