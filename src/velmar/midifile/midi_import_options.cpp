#include "velmar/midifile/midi_import_options.h"

MidiImportOptions& GetMidiImportOptions()
{
    static MidiImportOptions options;
    return options;
}
