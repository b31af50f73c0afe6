// The program's options for reading standard MIDI files into a document:
// how the file's tracks become staves, where time signatures and keys come
// from, and what besides the notes is taken over. Kept with the program's
// settings and edited by the import dialogs; every import reads them as
// they stand. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/layout/timesig.h"

// How the tracks are set up as staves.
enum : int16_t {
    kMidiSetupAutomatic = 0,
    kMidiSetupPerChannel = 1,  // automatic, one import track per channel
    kMidiSetupKeepTable = 2,   // the import track table as it stands (then mode 3)
    kMidiSetupDialog = 3,      // the track set-up dialog; automatic when cancelled
};
// Where the time signatures come from.
enum : int16_t {
    kMidiTimeSigFromFile = 150,
    kMidiTimeSigFixed = 160,
};
// Where the keys come from.
enum : int16_t {
    kMidiKeyFromFile = 110,
    kMidiKeyAnalysed = 120,
    kMidiKeyAnalysedConfirmed = 130,
    kMidiKeyFixed = 140,
};

struct MidiImportOptions {
    MidiImportOptions() { TIMESIG::SetDefault(&fixedTimeSig); }

    int16_t trackSetupMode = kMidiSetupAutomatic;
    int16_t timeSigMode = kMidiTimeSigFromFile;
    TIMESIG fixedTimeSig;  // with kMidiTimeSigFixed; 4/4 until set
    int16_t keyMode = kMidiKeyFromFile;
    int16_t fixedKey = 0;  // key code with kMidiKeyFixed: low byte sharps or flats, high byte mode
    bool createInstruments = true;
    bool nameInstrumentsByPatch = false;
    // Set by no dialog: the tempo is imported whatever importTempo says and,
    // with createInstruments, the document's instruments are replaced.
    bool forceTempoImport = false;
    bool importTempo = true;
    bool importControllerData = true;
    bool importLyrics = true;
    bool importMarkers = true;
};

// The program's import options, with their defaults until changed.
MidiImportOptions& GetMidiImportOptions();
