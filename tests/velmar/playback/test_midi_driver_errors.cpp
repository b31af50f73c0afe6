/*
 * Checks which driver error codes produce a message box and what its text says. The fixture loads
 * the resource library for each test and clears the message box log, from which the tests read the
 * last text. The codes are reported directly, come from a failed load of a broken file, or arise
 * from a wait that a fake driver gives up.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/scratch_folder.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/app_globals.h"
#include "velmar/playback/midi_driver_errors.h"
#include "velmar/playback/fake_midi_procs.h"
#include "win32/windows.h"

namespace midi_driver_errors_test {

class MidiDriverErrorMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global handle is replaced for the length of a test and put back in TearDown, so
        // other tests keep the library they had.
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        StvClearMessageBoxLog();
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
    }
    // Gives an empty string when no record can be read, so a search for part of a message then
    // fails instead of reading an unset record.
    static std::string LastText()
    {
        StvMessageBoxRecord record{};
        if (!StvGetMessageBoxLog(StvMessageBoxLogCount() - 1, &record))
            return "";
        return record.text;
    }
    HMODULE keptLibrary = nullptr;
};

// Most codes are recognised by a phrase of their own. Code 35 gets the general text, which names
// the number and the driver.
TEST_F(MidiDriverErrorMessages, EachCodeHasItsOwnText)
{
    struct Case {
        int16_t code;
        const char* part;
    } const cases[] = {{32, "incomplete"}, {33, "already running"}, {34, "gave up"}, {36, "could not open"},
                       {39, "too old"},    {41, "could not be loaded"}, {35, "error 35 occurred with the driver StvMidi"}};
    for (const Case& c : cases) {
        EXPECT_TRUE(ReportMidiDriverError("StvMidi", c.code, 2));
        EXPECT_NE(LastText().find(c.part), std::string::npos) << c.code << ": " << LastText();
    }
}

// A driver file that is there but no library: the message names the file
// and says why in the program's words, with the system loader's as detail,
// and that playback stays silent.
TEST_F(MidiDriverErrorMessages, ADriverFileThatIsNoLibraryIsNamedWithWhy)
{
    stvtest::ScratchFolder folder("midi_driver");
    ASSERT_FALSE(folder.Path().empty());
    // The stream is a temporary and is closed at the end of the statement, so the contents are on
    // disk before the load begins.
    std::ofstream(folder / "Broken.so", std::ios::binary) << "not a driver";
    DWORD systemError = 0;
    // The load gets the path without its extension and still has to reach Broken.so; the report
    // below gets the full file name.
    EXPECT_EQ(StvMidiBinding::Load((folder / "Broken").c_str(), false, &systemError), kMidiLoadNoLibrary);
    EXPECT_TRUE(ReportMidiDriverError((folder / "Broken.so").c_str(), kMidiLoadNoLibrary, systemError));
    const std::string text = LastText();
    EXPECT_NE(text.find("The MIDI driver " + (folder / "Broken.so") + " could not be loaded: the file is not a library "
                        "(the system said: "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Playback stays silent."), std::string::npos) << text;
    // The system's text stands inside the sentence, so a full stop of its own must not be followed
    // by a second one.
    EXPECT_EQ(text.find(".."), std::string::npos) << text;
}

// For both codes the report returns false and opens no box; -1 stands for a driver that has
// started.
TEST_F(MidiDriverErrorMessages, StartedAndCode37AreNotReported)
{
    EXPECT_FALSE(ReportMidiDriverError("StvMidi", -1, 0));
    EXPECT_FALSE(ReportMidiDriverError("StvMidi", 37, 0));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
}

TEST_F(MidiDriverErrorMessages, AWaitTheDriverGaveUpOnIsReported)
{
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    // A driver whose output never runs empty, so each wait for it ends without success.
    procs.StvXmitEmpty = [](bool) { return false; };
    ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    // Without waiting, false is an ordinary answer and is not reported. Only the call that asks to
    // wait adds a message, the one for code 34 above.
    EXPECT_FALSE(StvMidiBinding::StvXmitEmpty(false));
    EXPECT_EQ(StvMessageBoxLogCount(), 0);
    EXPECT_FALSE(StvMidiBinding::StvXmitEmpty(true));
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
    EXPECT_NE(LastText().find("gave up"), std::string::npos);
    // The binding is static and would otherwise keep the fake driver for later tests.
    StvMidiBinding::Detach();
}

}  // namespace midi_driver_errors_test
