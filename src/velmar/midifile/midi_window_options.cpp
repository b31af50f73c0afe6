/*
 * Defines the MIDI window's text switch; graphs are the default.
 */
#include "velmar/midifile/midi_window_options.h"

bool MidiShowDataAsText = false;
