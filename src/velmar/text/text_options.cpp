#include "velmar/text/text_options.h"

#include "velmar/chords/chord_playback_switch.h"

TextCaretOptions DocumentTextCaretOptions;
TextBlockDefaults DocumentTextBlockDefaults;

void ResetTextDocumentOptions()
{
    DocumentTextCaretOptions = TextCaretOptions{};
    DocumentTextBlockDefaults = TextBlockDefaults{};
    // Chord symbols play in a document that does not say otherwise.
    SetChordPlayback(1);
}
