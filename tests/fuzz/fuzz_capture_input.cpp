// Real-time transcription on any MIDI input: a scratch score of two staves
// and four measures records the packets a keyboard could send (tapped
// beats, notes, controllers, tempo metas, stray bytes) and writes its
// measures, ending with the flush of a Stop. Byte 0 chooses the options
// (bit 0 the click instead of taps, bit 1 ties over the barline, bits 2-3
// the record mode one staff, fixed split, floating split, by channel, bit 4
// every continuous kind, bit 5 the meter keys, bit 6 the measures written as
// in playback sync, where tempo metas become tempo records); then each five
// bytes are a packet: its delay in 50 ms steps (low nibble), status, two
// data bytes and a virtual channel (a tempo meta's three value bytes after
// its length are the first data byte again, the channel byte being the
// last). With bit 7 of byte 0 the triggers and meter keys are instead read
// back as the settings file gives them to the program options: 31 16-bit
// values (little-endian) follow byte 0, six for each of the start trigger,
// the tap trigger and the three meter keys, then the meter-key switch; what
// is read must start and beat a run and come back the same when stored and
// read again. Ten more 16-bit values, when there, are the run's other
// options as stored: click beats, play along, click tempo, beat source, own
// tempo, start mode, ties over the barline, record channel, the capture
// window and following the music; what is read must be a value the run
// knows and come back the same too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "velmar/db/record_access_other.h"
#include "stv/midifile/capturio_options.h"
#include "stv/midifile/capturio_run.h"
#include "velmar/records/key_spec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/options/quantize_settings.h"
#include "velmar/options/transcription_record_mode.h"
#include "velmar/mixer/staff_layer_inputs.h"

namespace {

constexpr int kMaxPackets = 64;
constexpr size_t kStoredTriggerValues = kCaptureTriggerRecords * kCaptureTriggerEntries + 1;
constexpr int32_t kRunOptionSlots[] = {
    kOptionCaptureClickBeats, kOptionCapturePlayStaves, kOptionCaptureClickTempo, kOptionCaptureBeatSource,
    kOptionCaptureUseOwnTempo, kOptionCaptureStartMode,  kOptionCaptureTieOver,    kOptionCaptureRecordChannel,
    kOptionShowCaptureWindow, kOptionCaptureFollowMusic,
};
constexpr size_t kStoredRunValues = sizeof kRunOptionSlots / sizeof kRunOptionSlots[0];

// The stored trigger values into the options; the offset of the packets.
size_t ReadStoredTriggers(const uint8_t* data, size_t size)
{
    if (size < 1 + 2 * kStoredTriggerValues)
        return size;
    std::vector<int32_t> array(470, 0);
    size_t at = 1;
    auto next = [&] {
        const int32_t value = int16_t(uint16_t(data[at] | (data[at + 1] << 8)));
        at += 2;
        return value;
    };
    for (int record = 0; record < kCaptureTriggerRecords; ++record)
        for (int entry = 0; entry < kCaptureTriggerEntries; ++entry)
            array[size_t(kCaptureTriggerSlots[record][entry])] = next();
    array[size_t(kOptionCaptureMeterKeysOn)] = next();
    LoadCaptureTriggerOptions(array.data());
    const CaptureOptions& options = GetCaptureOptions();
    if (options.startTrigger.status < 0x80 || options.tapTrigger.status < 0x80 ||
        options.tapTrigger.beatLength <= 0 || options.tapTrigger.subdivision < 0)
        __builtin_trap();
    const CaptureOptions read = options;
    std::vector<int32_t> stored(470, 0);
    StoreCaptureTriggerOptions(stored.data());
    LoadCaptureTriggerOptions(stored.data());
    bool same = options.startTrigger == read.startTrigger && options.tapTrigger == read.tapTrigger &&
                options.meterKeysOn == read.meterKeysOn;
    for (int k = 0; k < kCaptureMeterKeys; ++k)
        same = same && options.meterKeys[k] == read.meterKeys[k];
    if (!same)
        __builtin_trap();
    if (size < at + 2 * kStoredRunValues)
        return at;
    for (int32_t slot : kRunOptionSlots)
        array[size_t(slot)] = next();
    LoadCaptureRunOptions(array.data());
    if (options.beatSource < kCaptureBeatsTappedOrClick || options.beatSource > kCaptureBeatsFollowPlayback ||
        options.startMode < 0 || options.startMode > 3 || options.recordChannel < 0 || options.recordChannel > 128 ||
        options.clickTempo < 1)
        __builtin_trap();
    const CaptureOptions loaded = options;
    StoreCaptureRunOptions(stored.data());
    LoadCaptureRunOptions(stored.data());
    if (options.clickBeats != loaded.clickBeats || options.playStaves != loaded.playStaves ||
        options.clickTempo != loaded.clickTempo || options.beatSource != loaded.beatSource ||
        options.useOwnTempo != loaded.useOwnTempo || options.startMode != loaded.startMode ||
        options.tieOver != loaded.tieOver || options.recordChannel != loaded.recordChannel ||
        options.showWindow != loaded.showWindow || options.followMusic != loaded.followMusic)
        __builtin_trap();
    return at;
}

// The score stands for one the user opened: made, as a read is, with undo
// recording off, so that no history of its set-up is kept.
void MakeCaptureScore()
{
    const stv_fuzz::UndoRecordingOff undoOff;
    for (int16_t staff = 1; staff <= 2; ++staff) {
        StaffRecord record;
        record.Save(staff);
        INSTUSED slot;
        slot.inst = staff;
        slot.separ = -300 * (staff - 1);
        CreateOtherRecords(kInstUsedTag, kScoreIUList, 2, &slot);
        // Recording by channel: staff 1 layer 1 on channel 1, staff 2 layer 2 on channel 2.
        WriteStaffLayerInput(staff, staff, INPUTCHANNELINFO(int16_t(staff - 1), true));
    }
    CopyInstListToReservedList(kScoreIUList);
    for (int m = 0; m < 4; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        spec.record.beats = 4;
        spec.record.divBeat = 1024;
        spec.Append();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    stv_fuzz::ScratchDocument document;
    if (!document.IsOpen())
        return 0;
    MakeCaptureScore();
    GetQuantizeSettings() = QuantizeSettings();
    CaptureOptions& options = GetCaptureOptions();
    options = CaptureOptions();
    options.clickBeats = (data[0] & 1) != 0;
    options.tieOver = (data[0] & 2) != 0;
    options.meterKeysOn = (data[0] & 0x20) != 0;
    options.meterKeys[0] = CaptureTrigger{0, 0x90, 21, 1, 1536, 512, 0};
    options.meterKeys[1] = CaptureTrigger{0, 0x90, 22, 1, 0, 0, 0};
    const int32_t modes[] = {0, 1, 3, 6};
    SetTranscriptionRecordMode(modes[(data[0] >> 2) & 3]);
    GetCaptoContDataOptions().SetFlags((data[0] & 0x10) ? 0x3F : 0);
    const size_t packets = (data[0] & 0x80) ? ReadStoredTriggers(data, size) : 1;
    SetCaptureTarget(1, 0);
    if (HasCaptureTarget(false) && AllocateCaptureBuffers()) {
        KeySpec& key = GetCaptureKeySpec();
        TIMESIG& timeSig = GetCaptureTimeSig();
        if (BeginCapture(false, key, timeSig)) {
            CapturioRun& run = GetCapturioRun();
            const int32_t driverState = run.driverState;
            if (data[0] & 0x40)
                run.driverState = kCapturePlaybackSync;
            int32_t time = 1000;
            for (size_t at = packets, n = 0; at + 5 <= size && n < kMaxPackets; at += 5, ++n) {
                time += (data[at] & 0x0F) * 50;
                MIDIPACKET packet{};
                packet.time = time;
                packet.status = data[at + 1];
                packet.data[0] = data[at + 2];
                packet.data[1] = data[at + 3];
                packet.data[2] = data[at + 2];
                packet.data[3] = data[at + 3];
                packet.data[4] = data[at + 4];
                packet.dataBytes = 2;
                packet.virtChannel = data[at + 4];
                OfferCapturedPacket(packet);
                while (PlaceCapturedEvents(&run.measureDuration, false)) {
                }
            }
            CaptureTick(true, key, timeSig);
            // The run ends without the closing tempo question.
            run.driverState = driverState;
            EndCapture();
        }
        FreeCaptureBuffers();
    }
    GetCapturioRun() = CapturioRun();
    SetCaptureTarget(0, -1);
    SetTranscriptionRecordMode(0);
    options = CaptureOptions();
    return 0;
}
