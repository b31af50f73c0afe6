// The program's options for reading standard MIDI files into a document:
// how the file's tracks become staves, where time signatures and keys come
// from, and what besides the notes is taken over. Kept with the program's
// settings and edited by the import dialogs; every import reads them as
// they stand. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/timesig.h"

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
    // Whether an import first runs its options step, and the two switches
    // the import reads after it and when the music goes into the document.
    uint8_t runOptionsStep = 1;
    uint8_t secondSwitch = 1;
    uint8_t importIntoDocument = 1;
    // The capture switches of pasted MIDI (the paste options dialog).
    uint8_t tdialCap = 0;
    uint8_t mexprCap = 0;
};

// The program's import options, with their defaults until changed.
MidiImportOptions& GetMidiImportOptions();

// The parameters of the automatic staff setup: a key flag and key, then two
// values; fixed for every import.
struct MidiAutoSetupParams {
    uint8_t keyFlag = 0;
    int16_t key = 0;
    int16_t value1 = 0;
    int16_t value2 = 0;
};

// Where the options that persist sit in the program options array.
enum : int32_t {
    kImportKeyChoiceSlot = 9,
    kImportTimeSigChoiceSlot = 10,
    kImportRunOptionsStepSlot = 255,
    kImportStoredTimeSigSlot = 256,  // beats, beat duration, flags in 256 to 258
    kImportStoredKeySlot = 259,
    kImportSecondSwitchSlot = 287,
    kImportIntoDocumentSlot = 288,
};

uint8_t GetImportRunOptionsStep();
void SetImportRunOptionsStep(uint8_t on);
uint8_t GetImportSecondSwitch();
void SetImportSecondSwitch(uint8_t on);
uint8_t GetImportIntoDocumentSwitch();
void SetImportIntoDocumentSwitch(uint8_t on);
// 110 from the file ... 140 the stored key.
int32_t GetImportKeyChoice();
void SetImportKeyChoice(int32_t choice);
// 150 from the file, 160 the stored time signature.
int32_t GetImportTimeSigChoice();
void SetImportTimeSigChoice(int32_t choice);
int16_t GetImportStoredKey();
void SetImportStoredKey(int16_t key);
TIMESIG GetImportStoredTimeSig();
void SetImportStoredTimeSig(const TIMESIG& timeSig);
// 0 when `flag` is set, else the stored mode (0 automatic, 1 automatic per
// channel, 2 keep the table, 3 the staff setup table).
int16_t GetStaffSetupMode(bool flag);
void SetStaffSetupMode(int16_t mode);
// Fills the key flag and key (1 and 9); answers the flag.
uint8_t GetImportAutoSetupKey(MidiAutoSetupParams* params);
int16_t GetImportAutoSetupValue1();
int16_t GetImportAutoSetupValue2();
// The whole parameter record.
MidiAutoSetupParams GetImportAutoSetupParams();

// The options step: sets the dialog capture switch and answers true; the
// import goes on with the options as they stand.
bool RunImportOptionsStep();

// The options that persist, into and out of the program options array
// (at least 470 values).
void StoreMidiImportOptions(int32_t* array);
void LoadMidiImportOptions(const int32_t* array);
