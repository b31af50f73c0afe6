// The SoundFont bank of the software synthesiser: read from the driver's
// INI file in the user's data folder on every query, with the bank beside
// the program as the default, chosen in an open-file dialog and kept in the
// INI file. End to end: a bank written here is chosen, the driver loaded
// afresh plays a note through its synthesiser port with it, and what the
// output device played, written as a WAV file, is not silent for sox.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stv/dialogs/soft_synth_path.h"
#include "stv/shell/document_commands.h"
#include "support/outside_tools.h"
#include "support/sound_font_builder.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/settings/folder_paths.h"
#include "win32/commdlg.h"
#include "win32/dsound.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"
#include "zalib/za_file.h"

namespace sound_font_path_test {

// Tests where the synthesiser finds its bank, and then that a chosen bank can be heard. The
// fixture points the global user data folder at a fresh temporary one, so the INI file each test
// writes or reads is its own, and puts the folder back afterwards. Bank choices go through
// scripted answers to the open-file dialog. The last test builds a bank, selects it by menu
// command, sends a timed note through the driver, and measures the captured sound with an outside
// tool.
class SoundFontPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before anything can fail, because TearDown copies it back even when an assertion
        // ends SetUp early.
        std::memcpy(keptFolder, UserDataFolderPath, sizeof keptFolder);
        char pattern[] = "/tmp/stv_sound_font_XXXXXX";
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // array and not a literal.
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", folder.c_str());
        StvClearOpenFileScript();
        StvClearOpenFileLog();
    }
    void TearDown() override
    {
        StvClearOpenFileScript();
        std::memcpy(UserDataFolderPath, keptFolder, sizeof keptFolder);
        // With an error code remove_all reports failure instead of throwing, so a leftover file
        // cannot break the teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next query. Each call replaces the whole file.
    void WriteIni(const std::string& text) { std::ofstream(Ini()) << text; }
    std::string Ini() const { return folder + "/STVMIDI.INI"; }
    std::string IniValue() const
    {
        char value[2048] = "";
        GetPrivateProfileStringA("SSYNTHDRVR", "SoundFontPath", "", value, sizeof value, Ini().c_str());
        return value;
    }

    std::string folder;
    char keptFolder[kFolderPathSize] = {};
};

TEST_F(SoundFontPath, NoIniFileNoKeyOrAnEmptyValueGiveTheBankBesideTheProgram)
{
    const std::string fallback = DefaultSoundFontPath().GetText();
    const std::string tail = "\\synthgms.sf2";
    ASSERT_GT(fallback.size(), tail.size());
    EXPECT_EQ(fallback.substr(fallback.size() - tail.size()), tail);
    EXPECT_EQ(std::string(GetSoundFontPath().GetText()), fallback) << "no INI file";
    WriteIni("[SSYNTHDRVR]\nOutputSource=1\n");
    EXPECT_EQ(std::string(GetSoundFontPath().GetText()), fallback) << "no key";
    WriteIni("[SSYNTHDRVR]\nSoundFontPath=\n");
    EXPECT_EQ(std::string(GetSoundFontPath().GetText()), fallback) << "an empty value";
    WriteIni("[SSYNTHDRVR]\nSoundFontPath=" + folder + "/bank.sf2\n");
    zaLib::CharString copy;
    CopySoundFontPath(copy);
    EXPECT_EQ(std::string(copy.GetText()), folder + "/bank.sf2");
    // A path from the INI file is returned whether or not the file exists; SoundFontFileExists is
    // the separate check and turns true once the file is created.
    EXPECT_FALSE(SoundFontFileExists());
    std::ofstream(folder + "/bank.sf2") << "RIFF";
    EXPECT_TRUE(SoundFontFileExists());
    zaLib::CharString normalised;
    GetSoundFontPathString(normalised);
    EXPECT_NE(std::string(normalised.GetText()).find("bank.sf2"), std::string::npos);
}

TEST_F(SoundFontPath, AValueOf1023CharactersIsTakenWholeALongerOneIsCut)
{
    // One slash and 1022 letters make 1023 characters, which with the terminator fill 1024 bytes.
    // Adding xyz gives 1026, and the last three are dropped.
    const std::string exact = "/" + std::string(1022, 'b');
    WriteIni("[SSYNTHDRVR]\nSoundFontPath=" + exact + "\n");
    EXPECT_EQ(std::string(GetSoundFontPath().GetText()), exact);
    WriteIni("[SSYNTHDRVR]\nSoundFontPath=" + exact + "xyz\n");
    EXPECT_EQ(std::string(GetSoundFontPath().GetText()), exact);
}

TEST_F(SoundFontPath, TheChosenBankIsKeptInTheIniFileAndACancelLeavesThePath)
{
    const std::string bank = folder + "/chosen.sf2";
    std::ofstream(bank) << "RIFF";
    // A null answer stands for the user cancelling the dialog.
    StvPushOpenFileAnswer(nullptr);
    EXPECT_FALSE(ChooseSoundFontFile());
    EXPECT_EQ(std::string(CurrentSoundFontPath.GetText()), std::string(DefaultSoundFontPath().GetText()));
    EXPECT_FALSE(std::filesystem::exists(Ini())) << "a cancel writes nothing";
    StvOpenFileRecord shown{};
    ASSERT_TRUE(StvGetOpenFileLog(0, &shown));
    EXPECT_STREQ(shown.filter, "SoundFont|*.SF2|All|*.*");
    EXPECT_EQ(shown.filterIndex, 1u);
    EXPECT_STREQ(shown.startFile, "Select A SoundFont");
    // The mask leaves other flags free and requires these three to be set.
    EXPECT_EQ(shown.flags & (OFN_DONTADDTORECENT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST),
              DWORD(OFN_DONTADDTORECENT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    EXPECT_EQ(shown.maxFile, 1024u);

    StvPushOpenFileAnswer(bank.c_str());
    EXPECT_TRUE(ChooseSoundFontFile());
    EXPECT_EQ(std::string(CurrentSoundFontPath.GetText()), bank);
    EXPECT_EQ(IniValue(), bank);
    EXPECT_EQ(std::string(GetSoundFontPath().GetText()), bank) << "the next query keeps the choice";
}

// The synthesiser library's clock: the performance counter in milliseconds.
int32_t LibraryClockMs()
{
    LARGE_INTEGER count{}, frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    // Ticks per millisecond are worked out first: at 10,000,000 ticks a second that is 10,000, so
    // a count of 123,456,789 gives 12,345 ms. The cast to 32 bits makes the value wrap after about
    // 49.7 days.
    return int32_t(uint32_t(uint64_t(count.QuadPart) / (uint64_t(frequency.QuadPart) / 1000u)));
}

// Writes 16-bit PCM with a 44-byte header. The samples are interleaved, so their number already
// includes every channel.
void WriteWave(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate)
{
    std::ofstream out(path, std::ios::binary);
    auto put = [&](uint32_t v, int bytes) {
        // Lowest byte first, as WAV requires, whatever the byte order of the machine.
        for (int i = 0; i < bytes; ++i)
            out.put(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t data = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 44 - 8 = 36, plus the data. For 1000 samples that
    // is 36 + 2000 = 2036.
    put(36 + data, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(uint32_t(channels), 2);
    put(uint32_t(rate), 4);
    // Bytes per second: 44100 frames of two channels and two bytes make 176400, with the block
    // size on the next line being 4.
    put(uint32_t(rate * channels * 2), 4);
    put(uint32_t(channels * 2), 2);
    put(16, 2);
    out.write("data", 4);
    put(data, 4);
    for (int16_t s : samples)
        put(uint16_t(s), 2);
}

TEST_F(SoundFontPath, AChosenBankPlaysANoteThroughTheDriversSynthesiserIntoAWaveThatIsNotSilent)
{
    const std::string bank = folder + "/sine.sf2";
    {
        zaLib::zaFile file(bank.c_str());
        ASSERT_TRUE(file.Create());
        sound_font_builder::WriteBank(file, sound_font_builder::SineBank());
        file.Close();
    }
    // Port 1 is the synthesiser and ports 2 to 8 are named as unused. This must be written before
    // the bank is chosen, since WriteIni would otherwise erase the choice.
    std::string ports = "[MMEDRVR]\nOutName1=Tutorix SoftSynth 1\nOutBase1=1\n";
    for (int port = 2; port <= 8; ++port)
        ports += "OutName" + std::to_string(port) + "=(none)\n";
    WriteIni(ports);
    // MIDI > SoundFont, as a person picks the bank.
    StvPushOpenFileAnswer(bank.c_str());
    ASSERT_TRUE(DispatchDocumentCommand(kSoundFontCommand));
    EXPECT_EQ(IniValue(), bank);
    EXPECT_EQ(std::string(GetSoundFontPath().GetText()), bank);

    constexpr const char* kSpeakers = "Desk Speakers";
    StvUseMemoryMidi("Loop Out A", "");
    StvUseTestSoundDevices(kSpeakers, "");
    ASSERT_EQ(StvMidiBinding::Load("StvMidi", false, nullptr), -1);
    ASSERT_TRUE(StvMidiBinding::StvStartMIDI(false));
    ASSERT_TRUE(StvTestSoundWaitPlaying(kSpeakers, 10000));
    StvTestSoundAdvance(0);
    // Events are stamped on the library's clock and lie ahead of it: the note starts 150 ms from
    // the reading and ends at 750 ms, so it lasts 600 ms.
    const int32_t now = LibraryClockMs() + 100;
    MIDIPACKET on{};
    on.status = 0x90;
    on.time = now + 50;
    on.dataBytes = 2;
    on.data[0] = 69;
    on.data[1] = 110;
    on.virtChannel = 0;
    EXPECT_TRUE(StvMidiBinding::StvXmit(-1, &on));
    MIDIPACKET off = on;
    off.status = 0x80;
    off.time = now + 650;
    off.data[1] = 0;
    EXPECT_TRUE(StvMidiBinding::StvXmit(-1, &off));
    // Fifteen steps of 100 ms carry playback to 1500 ms, well past the end of the note at 750 ms.
    for (int ms = 0; ms < 1500; ms += 100)
        StvTestSoundAdvance(100);
    StvMidiBinding::Unload();

    // Room for 352,800 samples, which is four seconds of stereo at 44100 Hz.
    std::vector<int16_t> played(size_t(44100) * 2 * 4);
    int channels = 0;
    int rate = 0;
    const int frames = StvTestSoundPlayed(kSpeakers, played.data(), int(played.size()), &channels, &rate);
    StvUseMemoryMidi(nullptr, nullptr);
    StvUseTestSoundDevices(nullptr, nullptr);
    ASSERT_GT(frames, 0);
    ASSERT_GT(channels, 0);
    // The count returned is in frames, so it is multiplied by the channels to drop the unused end
    // of the buffer.
    played.resize(size_t(frames) * size_t(channels));
    const std::string wave = "sound-font-note.wav";
    WriteWave(wave, played, channels, rate);
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed; the outside check of " << wave << " is left out";
    // sox prints its statistics on the error stream, hence the redirection into the captured
    // output.
    const std::string stat = CommandOutput("sox '" + wave + "' -n stat 2>&1");
    const size_t at = stat.find("Maximum amplitude:");
    ASSERT_NE(at, std::string::npos) << stat;
    // 18 is the length of the label searched for, and atof skips the blanks that follow it. Full
    // scale is 1.0, so the note must reach more than a twentieth of it.
    EXPECT_GT(std::atof(stat.c_str() + at + 18), 0.05) << stat;
}

}  // namespace sound_font_path_test
