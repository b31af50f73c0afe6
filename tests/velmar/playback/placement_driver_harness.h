// The real driver library as packet placement meets it: loaded through the
// binding, its timer run by the test on a test clock, its one output a
// memory port that records what it sends, and a run's play state with
// routes, channels and staves set up by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../db/record_access_document.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/playback/packet_placement.h"
#include "velmar/playback/play_queue.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/play_state.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/playback/time_map_store.h"
#include "win32/mmsystem.h"
#include "win32/winbase.h"

namespace placement_driver_harness {

constexpr LONGLONG kHarnessTicksPerMs = 10'000;
constexpr int32_t kHarnessClockBaseMs = 7'000'000;

inline void SetHarnessClockMs(int32_t ms)
{
    StvSetTestClock(LONGLONG(kHarnessClockBaseMs + ms) * kHarnessTicksPerMs);
}

// One message the memory port sent: its three bytes.
struct PortMessage {
    uint8_t status = 0;
    uint8_t data0 = 0;
    uint8_t data1 = 0;
    bool operator==(const PortMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PortMessage& m)
{
    return out << std::hex << int(m.status) << ' ' << int(m.data0) << ' ' << int(m.data1) << std::dec;
}

inline std::vector<PortMessage> PortMessages()
{
    std::vector<PortMessage> sent;
    StvMidiSentMessage message{};
    for (int k = 0; StvMemoryMidiSent(k, &message); ++k)
        sent.push_back(PortMessage{message.bytes[0], message.length > 1 ? message.bytes[1] : uint8_t(0),
                                   message.length > 2 ? message.bytes[2] : uint8_t(0)});
    return sent;
}

inline int16_t QueueCount(int16_t queue)
{
    int16_t capacity = 0;
    int16_t count = 0;
    StvMidiBinding::StvReportMQ(queue, &capacity, &count);
    return count;
}

inline int16_t QueueCapacity(int16_t queue)
{
    int16_t capacity = 0;
    int16_t count = 0;
    StvMidiBinding::StvReportMQ(queue, &capacity, &count);
    return capacity;
}

// A play packet on route 0, staff index 0.
// Routes 0..127 on channels 0..127 with velocity 100, and one staff (staff
// 1) that plays every layer.
inline void SetUpOneStaffPlayState()
{
    PlayState& state = GetPlayState();
    state.Clear();
    ASSERT_TRUE(state.routes.SetCount(kPlayRouteCount));
    ASSERT_TRUE(state.channels.SetCount(kPlayChannelCount));
    ASSERT_TRUE(state.staves.SetCount(1));
    for (int32_t r = 0; r < kPlayRouteCount; ++r) {
        OUTPUTROUTESTATE route;
        route.channel = int16_t(r);
        route.velocity = 100;
        state.routes.GetItems()[r] = route;
    }
    for (int32_t c = 0; c < kPlayChannelCount; ++c)
        state.channels.GetItems()[c] = MIDICHANNELSTATE();
    state.staffNumbers.Add(1);
    PLAY_SPEC_INDEX index;
    index.kind = kPlaySpecStaffSlot;
    index.element = state.staffSpecs.Add(SC_StaffPlaySpec());
    state.specIndex.Add(index);
    for (int16_t layer = 0; layer <= 5; ++layer)
        state.StaffSpecAt(0).SetPlay(layer, true);
}

inline PLAYPACKET HarnessPacket(int32_t time, uint8_t kind, int16_t d0 = 0, int16_t d1 = 0, int16_t d2 = 0,
                                int16_t d3 = 0, uint16_t flags = 0)
{
    PLAYPACKET packet;
    packet.time = time;
    packet.staffIndex = 0;
    packet.staff = 1;
    packet.layer = -1;
    packet.route = 0;
    packet.kind = kind;
    packet.count = 4;
    packet.data[0] = d0;
    packet.data[1] = d1;
    packet.data[2] = d2;
    packet.data[3] = d3;
    packet.flags = flags;
    return packet;
}

// The driver started on a memory port "Harness Out" (virtual channels 0-15),
// queues 2 and 6 allocated, the play state of one staff and 128 routes
// (route r on channel r, velocity 100), placement at time and position 0 at
// tempo 1.0.
class PlacementDriverTest : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        StvSetManualTimerEvents(TRUE);
        StvUseMemoryMidi("Harness Out", "");
        char pattern[] = "/tmp/placement_driver_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder = made;
        std::ofstream(folder + "/STVMIDI.INI") << "[MMEDRVR]\nOutName1=Harness Out\nOutBase1=1\n";
        std::memcpy(savedFolder, UserDataFolderPath, sizeof savedFolder);
        std::snprintf(UserDataFolderPath, sizeof UserDataFolderPath, "%s", folder.c_str());
        SetHarnessClockMs(0);
        StvMidiBinding::ForgetKillVersion();
        ASSERT_EQ(StvMidiBinding::Load("StvMidi", true, nullptr), kMidiLoadStarted);
        ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(kPlacementQueue, QueueSize()));
        ASSERT_TRUE(StvMidiBinding::StvAllocMIDI(kTapBeatsQueue, 32));
        StvMidiBinding::StvSyncMIDI(1);
        ASSERT_TRUE(StvMidiBinding::StvStartMIDI(true));
        StvMidiBinding::StvTimeMIDI(true);
        StvMemoryMidiClearSent();

        ClearPlayQueue();
        SetUpOneStaffPlayState();

        PlacementState& placement = GetPlacementState();
        placement = PlacementState();
        ResetPlacementTimes();
        SetPlacementTempoRate(0x10000, 65536.0);
        placement.syncMode = 0;
        GetTimeMap().Clear();
        GetTimeMap().ClearCaches();
    }
    void TearDown() override
    {
        GetPlacementState() = PlacementState();
        GetPlacementTempo() = PlacementTempo();
        ClearPlayQueue();
        GetPlayState().Clear();
        GetTimeMap().Clear();
        GetTimeMap().ClearCaches();
        StvMidiBinding::StvStopMIDI();
        StvMidiBinding::Unload();
        StvMidiBinding::ForgetKillVersion();
        StvRunDueTimerEvents();
        std::memcpy(UserDataFolderPath, savedFolder, sizeof savedFolder);
        StvUseMemoryMidi(nullptr, nullptr);
        StvClearTestClock();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        RecordAccessDocument::TearDown();
    }
    virtual int16_t QueueSize() const { return 64; }

    static void Queue(const PLAYPACKET& packet) { ASSERT_TRUE(QueuePlayPacket(&packet, false)); }
    // Lets the driver's clock reach `ms` and runs its timer: placement, then
    // the drain to the port.
    static void RunDriverTo(int32_t ms)
    {
        SetHarnessClockMs(ms);
        StvRunDueTimerEvents();
    }

    std::string folder;
    char savedFolder[kFolderPathSize] = {};
};

}  // namespace placement_driver_harness
