// A stand-in for the program as Kinetica sees it: the `SX_` functions,
// exported from the test executable and found by name exactly as in the
// program, over records kept by tag and key, staves by slot, frame holders,
// scripted dialogs and a log of the edits and deletions asked for.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "stv/plugins/plugin_interface.h"

namespace fake_sx_host {

using Key = std::array<uint8_t, 8>;

struct Frame {
    std::vector<stvabi::EXENTRY> entries;
    int16_t sharedWord = 0;
    bool failsToLoad = false;
};

struct Host {
    std::map<std::pair<uint32_t, Key>, std::vector<uint8_t>> records;
    std::vector<int16_t> staves;  // staff number of slot i + 1
    stvabi::STVREGION selection{};
    stvabi::STVREGION whole{};
    bool hasDocument = true;
    // (measure, staff) -> layer frame numbers.
    std::map<std::pair<int16_t, int16_t>, std::array<int16_t, 4>> frameHolders;
    std::vector<std::string> log;
    std::vector<uint32_t> loadVersions;  // the version of every SX_LoadEData
    std::vector<uint32_t> loadTags;      // and its tag
    std::vector<std::string> alerts;
    // Scripted message box: the button pressed and the check box.
    int32_t messageButton = 3;
    bool messageBoxTicked = false;
    int32_t messagesShown = 0;
    // Controls set on the dialogs: (item, number) pairs and texts.
    std::vector<std::pair<int32_t, int32_t>> numbers;
    std::vector<std::pair<int32_t, std::string>> texts;
    // A load of 'O',4,'I','X' fails but fills the record's first byte.
    bool articulationFailsButFills = false;
    // What SX_SaveTGF was given.
    std::vector<stvabi::EXENTRY> savedEntries;
    // Documents SX_OpenDocument can open, by path: their records. The
    // current document's records are `records`; the other open ones are
    // parked by number.
    using Records = std::map<std::pair<uint32_t, Key>, std::vector<uint8_t>>;
    std::map<std::string, Records> documentFiles;
    int16_t currentDocument = 1;
    std::map<int16_t, Records> parkedDocuments;
    // What SX_GetStavioPath answers for kind 15 (none when empty).
    std::string dataFolder;
    // Saves of these tags fail (the disk is full).
    std::vector<uint32_t> failingSaves;
    // The order of MIDI expressions created, as (staff, measure, data).
    std::vector<std::vector<uint8_t>> createdMidi;
    // Entry frames by (slot, measure, layer), loaded by SX_LoadTGF and
    // written back by SX_SaveTGF; a slot measure without one loads empty.
    std::map<std::tuple<int16_t, int16_t, int16_t>, Frame> frames;
    int32_t framesSaved = 0;
    // SX_InsertEXENTRY or SX_SaveTGF fail; a stored frame gives its new
    // entries the numbers after this one.
    bool entryInsertsFail = false;
    bool frameSavesFail = false;
    int32_t lastEntryNumber = 1000;
    // SX_NoteToMidi: by the major scale of the key (the program's way) when
    // set; else middle C plus the displacement and the key's low bits.
    bool noteToMidiByScale = false;
    // Keys by (measure, staff) and measure lengths by (staff, measure);
    // 0 and 4096 when not given.
    std::map<std::pair<int16_t, int16_t>, int16_t> keys;
    std::map<std::pair<int16_t, int16_t>, int32_t> measureLengths;
    // What SX_GetStavioPath answers for kind 12, the program's path (none
    // when empty).
    std::string programPath;
    // Sample players by (slot, position): a sampler's library number, the
    // channel it plays (from 1) and its patch; a player's kind, channel
    // (from 0) and four names.
    struct SamplerAnswer {
        int16_t library = 0;
        int16_t channel = 0;
        std::string patch;
    };
    struct PlayerAnswer {
        int16_t kind = 3;
        int16_t channel = 0;
        std::array<std::string, 4> names;
    };
    std::map<std::pair<int16_t, int16_t>, SamplerAnswer> samplers;
    std::map<std::pair<int16_t, int16_t>, PlayerAnswer> players;
    // SX_FontNumToName: the names of the document's fonts by number (an
    // empty name for others).
    std::map<int16_t, std::string> fontNames;
};

// Clears the host: a document of `staves` staves (numbers 1, 2 ...) and
// `measures` measures, selection empty.
Host& Reset(int16_t staves, int16_t measures);
Host& Get();

Key OtherKey(int16_t cmper, int16_t incident);
Key DetailKey(int16_t cmper1, int16_t cmper2, int16_t incident);
void PutRecord(uint32_t tag, const Key& key, std::vector<uint8_t> bytes);
bool HasRecord(uint32_t tag, const Key& key);
std::vector<uint8_t> GetRecord(uint32_t tag, const Key& key);
// Counts the log lines starting with `prefix`.
int32_t CountLog(const std::string& prefix);
// The staff's channel (from 0), through its playback and channel records.
void SetStaffChannel(int16_t staff, int16_t channel);
// Gives the frame an entry array in low memory (as the host's are), freed
// by SX_FreeTGF; entries zeroed.
stvabi::EXENTRY* NewLowEntries(stvabi::TGF& tgf, int16_t count);
// A staff record in the program's layout with its notation style (the
// clef), flag word A and transposition word, and a full name (none when
// empty) in its own text block.
void SetStaff(int16_t staff, const std::string& name, int16_t style, uint16_t flags, uint16_t transposition);
// A staff group of the list 0 from the first to the last staff, with its
// bracket kind and name (none when empty).
void AddStaffGroup(int16_t number, int16_t firstStaff, int16_t lastStaff, int16_t kind, const std::string& name);
// A measure record with its time signature and composite flag byte.
void SetTimeSignature(int16_t measure, int16_t beats, int16_t unit, uint8_t compositeFlags = 0);
// An entry of a frame: a note entry with its slots' displacements, or a
// rest (none).
stvabi::EXENTRY Entry(int32_t number, int32_t position, int16_t duration, std::vector<int16_t> displacements,
                      uint32_t extraFlags = 0);
// A style record naming `style`, swing -1 and the option bits.
void PutStyleRecord(int16_t style, uint32_t options);

}  // namespace fake_sx_host
