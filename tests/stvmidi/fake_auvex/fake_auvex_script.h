// The scripted answers of the fake Auvex library the driver tests load, and
// the record of what it was asked. The test program owns the one script and
// exports FakeAuvexHostScript(); the fake library finds it by name on the
// running program, so the script outlives every load of the library.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fake_auvex {

struct RecognisedEvent {
    int32_t timeStamp;
    int32_t message;
};

struct SentSynthMessage {
    int32_t timeStamp;
    uint32_t message;
};

struct Script {
    // Every call in order: "InitPitchRec 44100", "SetPRec 0 1", "GetPRec 9",
    // "FreePitchRec", "InitSoftSynth <bank> 44100", "SetSynth 0 1",
    // "LoadBank 0 <path>", "Flush", "FreeSoftSynth", and "unload" when the
    // library's last reference goes.
    std::vector<std::string> calls;

    // Pitch recognition.
    bool refuseInitPitchRec = false;
    std::function<void()> duringFreePitchRec;     // run inside AUVEX_FreePitchRec
    std::map<uint32_t, int32_t> precValues;        // what GetPRec reads
    std::set<uint32_t> precRefusedSets;            // SetPRec answers 0 for these ids
    std::deque<RecognisedEvent> events;
    int32_t systemTime = 0;
    std::vector<std::string> captureSources;
    std::string micSourceName;
    std::string micSourceNameSet;                  // the text of the last block handed in

    // Synthesiser.
    bool refuseInitSoftSynth = false;
    std::map<uint32_t, int32_t> synthValues;
    std::set<uint32_t> synthRefusedSets;
    std::vector<std::string> outputDevices;
    std::vector<SentSynthMessage> sent;
    int32_t sendAnswer = 1;
    int32_t loadBankAnswer = 1;
};

}  // namespace fake_auvex

extern "C" fake_auvex::Script* FakeAuvexHostScript();
