// The real MIDI driver loaded on a memory backend whose first input port,
// "Cambrel Keys", stands for a keyboard the test plays: a message injected
// while a listening dialog has input open reaches the driver's input queue
// as a played one would. Load in SetUp, Unload in TearDown.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"

class MemoryKeyboard {
public:
    ::testing::AssertionResult Load()
    {
        char pattern[] = "/tmp/stv-keyboard-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            return ::testing::AssertionFailure() << "no folder for the driver's settings";
        folder_ = made;
        std::ofstream(folder_ + "/STVMIDI.INI")
            << "[MMEDRVR]\nOutName1=Cambrel Synth\nOutBase1=1\nInName1=Cambrel Keys\n";
        std::memcpy(savedFolder_, UserDataFolderPath, sizeof savedFolder_);
        std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", folder_.c_str());
        StvSetManualTimerEvents(TRUE);
        StvUseMemoryMidi("Cambrel Synth", "Cambrel Keys");
        StvMidiBinding::ForgetKillVersion();
        const int32_t loaded = StvMidiBinding::Load("StvMidi", true, nullptr);
        if (loaded != kMidiLoadStarted)
            return ::testing::AssertionFailure() << "the driver answered " << loaded;
        return ::testing::AssertionSuccess();
    }
    void Unload()
    {
        StvMidiBinding::StvStopMIDI();
        StvMidiBinding::Unload();
        StvMidiBinding::ForgetKillVersion();
        StvRunDueTimerEvents();
        StvUseMemoryMidi(nullptr, nullptr);
        StvSetManualTimerEvents(FALSE);
        if (!folder_.empty()) {
            std::memcpy(UserDataFolderPath, savedFolder_, sizeof savedFolder_);
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }
    // A channel message played on the keyboard; false while input is closed.
    static bool Play(uint8_t status, uint8_t data1, uint8_t data2)
    {
        return StvMemoryMidiInject(0, DWORD(status) | DWORD(data1) << 8 | DWORD(data2) << 16) != FALSE;
    }

private:
    std::string folder_;
    char savedFolder_[sizeof UserDataFolderPath] = {};
};
