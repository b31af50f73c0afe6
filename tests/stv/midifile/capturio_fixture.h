// Real-time transcription as the tests drive it: a two-staff score of
// eight 4/4 measures, the run's options set to tapped beats (each tap a
// quarter, the sustain pedal), and packets handed to the run as the driver
// would hand them on, with their driver times in milliseconds.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_run.h"
#include "support/score_building.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/key_spec.h"
#include "velmar/entrydraw/cptr_record.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/options/playback_transport_options.h"
#include "win32/winuser.h"

namespace capturio_fixture {

constexpr int16_t kDocument = 1;
constexpr uint16_t kFont = 1;
// Driver time of the first tap.
constexpr int32_t kFirstTap = 10000;
constexpr int32_t kTapMs = 1000;

inline MIDIPACKET Packet(int32_t time, uint8_t status, uint8_t d0, uint8_t d1, uint16_t channel = 0)
{
    MIDIPACKET p{};
    p.time = time;
    p.status = status;
    p.data[0] = d0;
    p.data[1] = d1;
    p.dataBytes = 2;
    p.virtChannel = channel;
    return p;
}
inline MIDIPACKET Tap(int32_t beat)
{
    return Packet(kFirstTap + beat * kTapMs, 0xB0, 64, 127);
}
// A note-on or note-off at a time in beats (quarters) after the first tap.
inline MIDIPACKET On(double beats, uint8_t key)
{
    return Packet(kFirstTap + int32_t(beats * kTapMs), 0x90, key, 90);
}
inline MIDIPACKET Off(double beats, uint8_t key)
{
    return Packet(kFirstTap + int32_t(beats * kTapMs), 0x80, key, 0);
}

// A note of the stored music: where, how long, its key and its ties.
struct Written {
    int32_t start;
    int32_t end;
    int16_t key;
    bool tiedOn;
    bool tiedFrom;
    bool operator==(const Written&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Written& w)
{
    return out << "{" << w.start << ", " << w.end << ", " << w.key << (w.tiedOn ? ", tie" : "")
               << (w.tiedFrom ? ", from" : "") << "}";
}

inline std::vector<Written> WrittenNotes(int16_t staff, int16_t measure, int16_t layer = 0)
{
    TGRAF frame;
    if (!frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, false, false, nullptr))
        return {};
    CptrList list;
    list.SetCount(2048, true);
    const KeySpec key(staff, measure);
    frame.EntriesToEvents(list, false, &key);
    std::vector<Written> notes;
    for (int32_t i = 0; i < list.GetCount() && !list.At(i)->IsTerminator(); ++i) {
        const CPTRRECORD& r = *list.At(i);
        notes.push_back({r.start, r.end, r.key, (r.noteWord & kNoteTieStart) != 0, (r.noteWord & kNoteTieEnd) != 0});
    }
    return notes;
}

class CapturioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenFreshDocuments({kDocument}));
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(kFont));
        GetQuantizeSettings() = QuantizeSettings();
        GetCaptureOptions() = CaptureOptions();
        CaptureOptions& options = GetCaptureOptions();
        options.clickBeats = false;
        options.playStaves = false;
        options.beatSource = kCaptureBeatsTappedOrClick;
        options.showWindow = false;
        GetCaptoContDataOptions().Clear();
        SetTranscriptionRecordMode(kCaptureModeOneStaff);
        SetCaptureTarget(1, 0);
        PlaybackStartPosition = MeasPos(1, 0);
        PlaybackStartPass = 1;
        StvClearBeepLog();
        StvClearMessageBoxScript();
        boxesBefore = StvMessageBoxLogCount();
    }
    void TearDown() override
    {
        if (GetCapturioRun().window)
            SendMessageA(GetCapturioRun().window, WM_COMMAND, IDCANCEL, 0);
        GetCapturioRun() = CapturioRun();
        SetCaptureTarget(0, -1);
        GetCaptureOptions() = CaptureOptions();
        GetQuantizeSettings() = QuantizeSettings();
        SetTranscriptionRecordMode(kCaptureModeOneStaff);
        CloseFreshDocuments({kDocument});
    }

    // Starts a run; true when it captures.
    bool Start()
    {
        StartCapturioRun(false);
        return GetCapturioRun().capturing && GetCapturioRun().window != nullptr;
    }
    static void Feed(const std::vector<MIDIPACKET>& packets)
    {
        for (const MIDIPACKET& p : packets)
            OfferCapturedPacket(p);
    }
    // Taps from beat `first` to beat `last`.
    static void Taps(int32_t first, int32_t last)
    {
        for (int32_t b = first; b <= last; ++b)
            OfferCapturedPacket(Tap(b));
    }
    // The messages the program's loop would have handled, then one timer
    // step: a step yields to waiting messages.
    static void Tick()
    {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        if (GetCapturioRun().window)
            SendMessageA(GetCapturioRun().window, WM_TIMER, kCaptureTimerId, 0);
    }
    static void Stop() { SendMessageA(GetCapturioRun().window, WM_COMMAND, IDCANCEL, 0); }
    // The text of the last message box shown since the test began; empty
    // when none was.
    std::string LastBox() const
    {
        const int count = StvMessageBoxLogCount();
        if (count <= boxesBefore)
            return {};
        StvMessageBoxRecord record{};
        StvGetMessageBoxLog(count - 1, &record);
        return record.text;
    }

    int boxesBefore = 0;
};

}  // namespace capturio_fixture
