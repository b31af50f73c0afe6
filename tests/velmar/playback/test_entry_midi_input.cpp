// Note entry's MIDI keyboard input: the driver is started with input queue
// 0, sync mode 1 and the entry filter, and a start that fails leaves no
// queue, the filter cleared and the user told.
#include <gtest/gtest.h>

#include <vector>

#include "velmar/playback/fake_midi_procs.h"
#include "velmar/playback/entry_midi_input.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

namespace entry_midi_input_test {

namespace {

// What the fake driver was told, plus the answer it gives to a start. The slots are lambdas
// without captures, so they can reach this only through Log().
struct DriverLog {
    std::vector<int16_t> allocated;  // queues held
    std::vector<std::pair<int16_t, int16_t>> filters;
    int16_t sync = -1;
    // Returned by the fake StvStartMIDI; a test sets it to false before the start to play a driver
    // that refuses.
    bool startAnswer = true;
    int stops = 0;
};

DriverLog& Log()
{
    static DriverLog log;
    return log;
}

class EntryMidiInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadResourceLibrary());
        StvClearMessageBoxLog();
        StvClearMessageBoxScript();
        // The log is a function static and outlives each test, so queues, filters and stops from
        // the previous one must be wiped here.
        Log() = DriverLog();
        StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
        procs.StvAllocMIDI = [](int16_t queue, int16_t count) {
            // Checked inside the slot, so an allocation of another size fails whichever test
            // caused it.
            EXPECT_EQ(count, 512);
            Log().allocated.push_back(queue);
            return true;
        };
        procs.StvFreeMIDI = [](int16_t queue) {
            // Removes every entry equal to the queue number, so an empty list means that no queue
            // is held, not that allocations and frees were equal in number.
            std::erase(Log().allocated, queue);
            return true;
        };
        procs.StvSyncMIDI = [](int16_t mode) -> int16_t {
            Log().sync = mode;
            return 0;
        };
        procs.StvFilterMIDI = [](int16_t kinds, int16_t system) -> int16_t {
            Log().filters.emplace_back(kinds, system);
            return 0;
        };
        procs.StvStartMIDI = [](bool) { return Log().startAnswer; };
        procs.StvStopMIDI = []() {
            ++Log().stops;
            return true;
        };
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), procs));
    }
    void TearDown() override
    {
        StvMidiBinding::Detach();
        FreeResourceLibrary();
    }
};

}  // namespace

TEST_F(EntryMidiInput, AStartHoldsQueueZeroAndTheEntryFilterUntilTheStop)
{
    EntryMidiInputState state;
    // A note left over from earlier input; the check for empty heldNotes below shows that the
    // start discards it.
    state.heldNotes.push_back({60, 90});
    EXPECT_TRUE(StartEntryMidiInput(state));
    EXPECT_TRUE(state.running);
    EXPECT_EQ(Log().allocated, std::vector<int16_t>{0});
    EXPECT_EQ(Log().sync, 1);
    // Must stop the test when empty, since back() on an empty vector is undefined.
    ASSERT_FALSE(Log().filters.empty());
    EXPECT_EQ(Log().filters.back(), (std::pair<int16_t, int16_t>{128, 256}));
    ASSERT_TRUE(state.heldKeys);
    EXPECT_EQ(state.heldKeys->GetBitCount(), 128);
    EXPECT_TRUE(state.heldNotes.empty());

    StopEntryMidiInput(state);
    EXPECT_FALSE(state.running);
    EXPECT_EQ(Log().stops, 1);
    EXPECT_TRUE(Log().allocated.empty());
    EXPECT_EQ(Log().filters.back(), (std::pair<int16_t, int16_t>{0, 0}));
    EXPECT_FALSE(state.heldKeys);
    // A second stop does nothing.
    StopEntryMidiInput(state);
    EXPECT_EQ(Log().stops, 1);
}

TEST_F(EntryMidiInput, AFailedStartLeavesNoQueueAndReportsTheDriverError)
{
    Log().startAnswer = false;
    EntryMidiInputState state;
    EXPECT_FALSE(StartEntryMidiInput(state));
    EXPECT_FALSE(state.running);
    EXPECT_TRUE(Log().allocated.empty());
    // Only the last filter call counts: whatever was set on the way to the failed start, it has to
    // end cleared.
    EXPECT_EQ(Log().filters.back(), (std::pair<int16_t, int16_t>{0, 0}));
    EXPECT_FALSE(state.heldKeys);
    // SetUp emptied the message box log, so the one entry belongs to this start.
    EXPECT_EQ(StvMessageBoxLogCount(), 1);
}

}  // namespace entry_midi_input_test
