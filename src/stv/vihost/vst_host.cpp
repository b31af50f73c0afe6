/*
 * Hosts the plug-ins of the instrument, insert and master slots and renders them into audio
 * blocks. A load opens a plug-in and gives it an id, by which other calls find it; MIDI messages
 * are stamped with a sample position and queued until the block that covers it. Each block runs
 * every open instrument through its insert, sums the slots, passes the sum through the masters and
 * clamps it. One engine serves the audio callback and a second one the port instruments. The slot
 * lock keeps loads and unloads out of a live block, the gain lock does so for gain changes.
 */
#include "stv/vihost/vst_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "stv/dialogs/vst_setup_dialog.h"
#include "velmar/vihost/audio_file_schema.h"
#include "velmar/vihost/midi_message.h"
#include "zalib/audio_buffer_set.h"

namespace {

// Program-wide: the first plug-in started gets 1.
int32_t nextPluginId = 1;

// Counted in messages, while the next one counts 32-bit words: a short message takes two of those,
// so 4000 words hold 2000 messages.
constexpr int32_t kSysExCaptureRoom = 100;
constexpr int32_t kWordCaptureRoom = 4000;

// Clamps the samples to [-1, 1]; true when one lay beyond.
bool Clamp(float* samples, int32_t frames)
{
    bool clipped = false;
    for (int32_t i = 0; i < frames; ++i) {
        // A sample at exactly 1.0 passes unmarked; 1.2 becomes 1.0 and counts as clipped.
        if (samples[i] > 1.0f) {
            samples[i] = 1.0f;
            clipped = true;
        } else if (samples[i] < -1.0f) {
            samples[i] = -1.0f;
            clipped = true;
        }
    }
    return clipped;
}

// Whether the port instruments' engine was made: the exit handlers leave
// one that never was alone.
bool portEngineMade = false;

// Registered once per load, so it can run several times at exit. Asking for the port engine would
// create it, hence the check of the flag first.
void UnloadEveryEnginesPlugins()
{
    GetVstEngine()->UnloadAllPlugins();
    if (portEngineMade)
        GetPortInstrumentEngine()->UnloadAllPlugins();
}

// Releases the lock on every way out of a scope, exceptions included: a master effect's failure
// leaves RenderBlock that way.
class LockHold {
public:
    explicit LockHold(zaLib::RecursiveLock& l) : lock(l) { lock.Lock(); }
    ~LockHold() { lock.Unlock(); }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    zaLib::RecursiveLock& lock;
};

}  // namespace

CVSTHost::CVSTHost()
{
    timeInfo.sampleRate = 44100.0;
    timeInfo.tempo = 120.0;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.smpteFrameRate = 1;
    for (float& gain : slotGains)
        gain = 1.0f;
    InitializeCriticalSection(&captureLock);
    // Either capture store may be null when memory is short; CaptureMidiMessage checks each before
    // writing.
    sysExCapture = new (std::nothrow) MidiMessage[kSysExCaptureRoom];
    wordCapture = static_cast<int32_t*>(std::calloc(kWordCaptureRoom, sizeof(int32_t)));
    // Made up front, so that rendering allocates only when a piece is longer than this.
    EnsureBuffers(kVstEngineBufferFrames);
}

CVSTHost::~CVSTHost()
{
    // The plug-ins go first, while the buffers and the capture lock still exist.
    UnloadAllPlugins();
    std::free(wordCapture);
    // Only the first capturedSysEx entries were assigned, so only those are released before the
    // array goes.
    if (sysExCapture)
        for (int32_t i = 0; i < capturedSysEx; ++i)
            sysExCapture[i].Release();
    delete[] sysExCapture;
    for (int32_t c = 0; c < 2; ++c) {
        std::free(mix[c]);
        std::free(silence[c]);
    }
    DeleteCriticalSection(&captureLock);
}

// Gives the new plug-in's id, or -1 when the library does not load. The slot lock is held from the
// load to the end of the start, so RenderBlock cannot meet a half-started plug-in.
int32_t CVSTHost::LoadInto(CPlugin& plugin, const char* path)
{
    LockHold hold(slotLock);
    if (!plugin.Load(path))
        return -1;
    // The plug-ins close at exit before anything of their libraries ends:
    // exit handlers run in the reverse order of their making, so one made
    // after each load runs before the statics that library made at its load
    // and before the module table lets the libraries go.
    std::atexit(UnloadEveryEnginesPlugins);
    return StartPlugin(plugin);
}

int32_t CVSTHost::StartPlugin(CPlugin& plugin)
{
    // Opened, told its rate and block size while still off, then switched
    // on (unless every plug-in is suspended now).
    plugin.Dispatch(effOpen);
    plugin.Dispatch(effSetSampleRate, 0, 0, nullptr, sampleRate);
    plugin.Dispatch(effSetBlockSize, 0, blockSize);
    plugin.SetActive(!suspended);
    // Ids count up across both engines and are not handed out again after an unload, so an old id
    // does not find a newer plug-in.
    plugin.SetId(nextPluginId++);
    // One bit for each MIDI channel: all sixteen are let through.
    plugin.SetChannelMask(0xFFFF);
    RecomputeLatency();
    return plugin.GetId();
}

// Has to follow each load and unload, since the slot that set the maximum may be new or gone.
// Latencies of 0, 256 and 64 give 256; no plug-ins give 0.
void CVSTHost::RecomputeLatency()
{
    int32_t largest = 0;
    ForEachSlot([&](CPlugin& p) { largest = std::max(largest, p.GetLatency()); });
    largestLatency = largest;
}

int32_t CVSTHost::LoadInstrumentPlugin(int32_t slot, const char* path)
{
    if (slot < 0 || slot >= kVstInstrumentSlots)
        return -1;
    return LoadInto(instruments[slot], path);
}

// Inserts are numbered like the instruments: insert i processes the sound of instrument i, hence
// the same range check.
int32_t CVSTHost::LoadInsertPlugin(int32_t slot, const char* path)
{
    if (slot < 0 || slot >= kVstInstrumentSlots)
        return -1;
    return LoadInto(inserts[slot], path);
}

int32_t CVSTHost::LoadMasterPlugin(int32_t slot, const char* path)
{
    if (slot < 0 || slot >= kVstMasterSlots)
        return -1;
    return LoadInto(masters[slot], path);
}

bool CVSTHost::UnloadPlugin(int32_t id)
{
    // Waits for a live block in progress, so a plug-in is not unloaded while RenderBlock uses it.
    LockHold hold(slotLock);
    CPlugin* plugin = FindPlugin(id);
    if (!plugin)
        return false;
    plugin->Unload();
    RecomputeLatency();
    return true;
}

void CVSTHost::UnloadAllPlugins()
{
    LockHold hold(slotLock);
    ForEachSlot([](CPlugin& p) { p.Unload(); });
    RecomputeLatency();
}

CPlugin* CVSTHost::FindPlugin(int32_t id)
{
    // Empty slots carry the id -1, so a search for a negative id would otherwise return an empty
    // slot.
    if (id < 0)
        return nullptr;
    CPlugin* found = nullptr;
    ForEachSlot([&](CPlugin& p) {
        // ForEachSlot visits all slots without stopping early; testing found first keeps the first
        // match.
        if (!found && p.GetId() == id)
            found = &p;
    });
    return found;
}

CPlugin* CVSTHost::FindPluginByEffect(const AEffect* effect)
{
    // An empty slot has no effect either, so a null search would match it.
    if (!effect)
        return nullptr;
    CPlugin* found = nullptr;
    ForEachSlot([&](CPlugin& p) {
        if (!found && p.GetEffect() == effect)
            found = &p;
    });
    return found;
}

// Tells which kind of slot holds the id; each output pointer may be null. For a master the slot
// output stays -1, as it does when nothing is found, so the return value and the master flag must
// be read with it.
bool CVSTHost::LocatePlugin(int32_t id, int32_t* slot, bool* insert, bool* master)
{
    int32_t index = -1;
    bool isInsert = false, isMaster = false, found = false;
    for (int32_t i = 0; i < kVstInstrumentSlots && !found && id >= 0; ++i) {
        if (instruments[i].GetId() == id) {
            index = i;
            found = true;
        } else if (inserts[i].GetId() == id) {
            index = i;
            isInsert = found = true;
        }
    }
    for (int32_t m = 0; m < kVstMasterSlots && !found && id >= 0; ++m)
        if (masters[m].GetId() == id)
            isMaster = found = true;
    if (slot)
        *slot = index;
    if (insert)
        *insert = isInsert;
    if (master)
        *master = isMaster;
    return found;
}

bool CVSTHost::IsSlotLoaded(int32_t slot, bool insert)
{
    if (slot < 0 || slot >= kVstInstrumentSlots)
        return false;
    return (insert ? inserts[slot] : instruments[slot]).GetId() >= 0;
}

bool CVSTHost::IsMasterSlotLoaded(int32_t slot)
{
    return slot >= 0 && slot < kVstMasterSlots && masters[slot].GetId() >= 0;
}

void CVSTHost::CloseAllEditors()
{
    ForEachSlot([](CPlugin& p) { p.CloseEditor(); });
}

bool CVSTHost::ToggleEditor(int32_t id, bool show, HWND parent, const char* title, bool presetsMenu)
{
    CPlugin* plugin = FindPlugin(id);
    return plugin && plugin->ToggleEditor(show, parent, title, presetsMenu);
}

bool CVSTHost::SelectInstrumentProgram(int32_t slot, const char* name)
{
    return slot >= 0 && slot < kVstInstrumentSlots && instruments[slot].SelectProgramByName(name);
}

bool CVSTHost::SelectInsertProgram(int32_t slot, const char* name)
{
    return slot >= 0 && slot < kVstInstrumentSlots && inserts[slot].SelectProgramByName(name);
}

bool CVSTHost::SelectMasterProgram(int32_t slot, const char* name)
{
    return slot >= 0 && slot < kVstMasterSlots && masters[slot].SelectProgramByName(name);
}

void CVSTHost::SuspendAll()
{
    // Set before the plug-ins are switched off and kept afterwards: StartPlugin reads it, so a
    // plug-in loaded during the suspension stays off until ResumeAll.
    suspended = 1;
    ForEachSlot([](CPlugin& p) { p.SetActive(false); });
}

void CVSTHost::ResumeAll()
{
    suspended = 0;
    ForEachSlot([](CPlugin& p) { p.SetActive(true); });
}

// The rate is stored for plug-ins loaded later and in the time info, then sent to the loaded ones
// while each is inactive. An unchanged rate returns early and spares them the interruption.
void CVSTHost::SetSampleRate(float rate)
{
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    timeInfo.sampleRate = rate;
    ForEachSlot([&](CPlugin& p) { p.DispatchWhileInactive(effSetSampleRate, 0, rate); });
}

void CVSTHost::SetBlockSize(int32_t frames)
{
    if (frames == blockSize)
        return;
    blockSize = frames;
    ForEachSlot([&](CPlugin& p) { p.DispatchWhileInactive(effSetBlockSize, frames, 0.0f); });
}

bool CVSTHost::QueueMidiEvent(int32_t id, int32_t status, int32_t data1, int32_t data2, int32_t timeMs, int32_t)
{
    // An unknown id gives a null plug-in, which the callee answers with false.
    return QueuePluginMidiEvent(FindPlugin(id), status, data1, data2, timeMs);
}

// Turns milliseconds into the sample position at which an event is due; negative times count as 0.
// At 44.1 samples per ms, 1000 ms is sample 44100 offline, where counting starts at 0. Live, with
// MIDI zero at sample 88200, it is 88200 + 44100 + 10 = 132310.
uint32_t CVSTHost::StampFor(int32_t timeMs) const
{
    const double ms = timeMs < 0 ? 0.0 : double(timeMs);
    const SampleClock& clock = GetSampleClock();
    const double stamp = offline ? ms * clock.samplesPerMs : double(clock.midiZero) + ms * clock.samplesPerMs + 10.0;
    // Through int64_t, so that a sum beyond 32 bits wraps like the sample count instead of being
    // an out-of-range conversion from double.
    return uint32_t(int64_t(stamp));
}

bool CVSTHost::QueuePluginMidiEvent(CPlugin* plugin, int32_t status, int32_t data1, int32_t data2, int32_t timeMs)
{
    if (!plugin)
        return false;
    return plugin->EnqueueMidi(status, data1, data2, StampFor(timeMs), GetMillisecondClock(), largestLatency);
}

// Grows the mix and silence buffers, never shrinks them. Their contents are not carried over: the
// mix is refilled for each piece, and silence must hold zeros, which calloc provides.
bool CVSTHost::EnsureBuffers(int32_t frames)
{
    // Checking mix[0] stands for all four buffers, because a failed allocation below frees and
    // clears them together.
    if (frames <= bufferFrames && mix[0])
        return true;
    for (int32_t c = 0; c < 2; ++c) {
        std::free(mix[c]);
        std::free(silence[c]);
        mix[c] = static_cast<float*>(std::calloc(size_t(frames), sizeof(float)));
        silence[c] = static_cast<float*>(std::calloc(size_t(frames), sizeof(float)));
    }
    if (!mix[0] || !mix[1] || !silence[0] || !silence[1]) {
        for (int32_t c = 0; c < 2; ++c) {
            std::free(mix[c]);
            std::free(silence[c]);
            mix[c] = silence[c] = nullptr;
        }
        // With a size of 0 the next call tries the allocation again.
        bufferFrames = 0;
        return false;
    }
    bufferFrames = frames;
    return true;
}

void CVSTHost::RenderBlock(uint32_t start, AudioBufferSet& out)
{
    // Slots before gains: code that needs both locks must take them in this order, or two threads
    // can block each other.
    LockHold slots(slotLock);
    LockHold gains(gainLock);
    // Leaves out untouched while an offline render has the plug-ins.
    if (offline)
        return;
    RenderUnlocked(start, out);
}

// Takes neither lock and does not look at the offline state, so the caller must keep slots and
// gains unchanged while it runs.
void CVSTHost::RenderOfflineBlock(uint32_t start, AudioBufferSet& out)
{
    RenderUnlocked(start, out);
}

// A validFrames of 0 or less means the buffer's whole capacity. With pieces of N frames, a block
// of 2N + 10 frames becomes three pieces, starting at start, start + N and start + 2N, the last
// one 10 frames long.
void CVSTHost::RenderUnlocked(uint32_t start, AudioBufferSet& out)
{
    const int32_t frames = out.validFrames > 0 ? std::min(out.validFrames, out.GetFrameCapacity())
                                               : out.GetFrameCapacity();
    // The plug-ins' buffers hold kPluginBufferFrames: a longer block is
    // rendered piece by piece, each piece with its own events.
    for (int32_t offset = 0; offset < frames; offset += kPluginBufferFrames)
        RenderPiece(start + uint32_t(offset), out, offset, std::min(kPluginBufferFrames, frames - offset));
}

// Gives the plug-in whose outputs hold the slot's finished sound. Its test must match the one
// RenderPiece uses to run the insert, or the mix would read buffers that were not filled for this
// piece.
CPlugin& CVSTHost::ChainEnd(int32_t slot)
{
    if (!insertBypass[slot] && inserts[slot].GetEffect() && inserts[slot].GetId() != -1)
        return inserts[slot];
    return instruments[slot];
}

// Works in two passes: the first renders each slot and applies its gain inside the plug-in's own
// output buffers, the second sums those buffers into the mix. The offset applies to out alone; the
// mix and the plug-ins' buffers are used from their first frame.
void CVSTHost::RenderPiece(uint32_t start, AudioBufferSet& out, int32_t offset, int32_t frames)
{
    const int32_t channels = out.GetChannelCount();
    auto clearOut = [&] {
        for (int32_t c = 0; c < channels; ++c)
            std::fill_n(out.Channel(c).GetData() + offset, frames, 0.0f);
    };
    // Without buffers the piece is silent, and no plug-in is run.
    if (!EnsureBuffers(frames)) {
        clearOut();
        return;
    }
    int32_t active = 0;
    for (int32_t i = 0; i < kVstInstrumentSlots; ++i) {
        CPlugin& instrument = instruments[i];
        if (!instrument.GetEffect() || instrument.GetId() == -1 || !instrument.IsOpen())
            continue;
        try {
            // Collects the events due in the frames from start on; a later piece of the same block
            // asks with its own start.
            VstEvents* events = instrument.CreateMIDIEvents(frames, start);
            PassThruEffect(&instrument, silence, frames, channels, events, 1);
            CPlugin* current = &instrument;
            if (!insertBypass[i] && inserts[i].GetEffect() && inserts[i].GetId() != -1) {
                // The insert reads no more channels than the instrument has
                // buffers; its further inputs read silence.
                DoVSTEffect(inserts[i], instrument.GetOutputs(), frames,
                            std::min(channels, instrument.GetOutputCount()));
                current = &inserts[i];
            }
            // Gain and clamp cover just the channels both sides have: with four plug-in outputs
            // and a stereo block, the first two.
            const int32_t n = std::min(current->GetOutputCount(), channels);
            bool clipped = false;
            for (int32_t c = 0; c < n; ++c) {
                float* samples = current->GetOutputs()[c];
                for (int32_t f = 0; f < frames; ++f)
                    samples[f] *= slotGains[i];
                // Clamp must stand first: the other way round, the short circuit would skip the
                // clamping of every channel after the first clipped one.
                clipped = Clamp(samples, frames) || clipped;
            }
            if (clipped) {
                // Stays set until ResetSlotClip or ResetClips, so a brief peak is not lost to a
                // later quiet block.
                slotClipped[i] = 1;
                if (showsClipLights)
                    GetSetUpDialog().SetSlotClipLight(i, true);
            }
        } catch (...) {
            // The plug-in's failure ends its part of this block only.
        }
        ++active;
    }
    // Counts open instruments, not sounding ones: a silent instrument still lets the masters run,
    // while with none open they are skipped.
    if (active == 0) {
        clearOut();
        for (CPlugin& p : instruments)
            p.ReleaseEventBlock();
        return;
    }
    // Cleared because the slots are added into it.
    std::fill_n(mix[0], frames, 0.0f);
    std::fill_n(mix[1], frames, 0.0f);
    for (int32_t i = 0; i < kVstInstrumentSlots; ++i) {
        CPlugin& instrument = instruments[i];
        if (!instrument.GetEffect() || instrument.GetId() == -1 || !instrument.IsOpen())
            continue;
        CPlugin& current = ChainEnd(i);
        // The process lock is held while the buffers are read, so that the plug-in is not
        // processing into them meanwhile.
        current.EnterProcess();
        const int32_t outs = std::min(current.GetOutputCount(), 2);
        for (int32_t c = 0; c < outs; ++c) {
            const float* samples = current.GetOutputs()[c];
            for (int32_t f = 0; f < frames; ++f)
                mix[c][f] += samples[f];
        }
        current.LeaveProcess();
    }
    // The masters work in series on the same two buffers, each reading what the one before it
    // left, so the slot order shapes the sound.
    for (int32_t m = 0; m < kVstMasterSlots; ++m)
        if (!masterBypass[m] && masters[m].GetEffect() && masters[m].GetId() != -1)
            DoVSTEffect(masters[m], mix, frames, std::min(channels, 2));
    bool clipped = false;
    for (int32_t c = 0; c < 2; ++c) {
        // Slots that were each within range can exceed it together: two at 0.8 with a master gain
        // of 1 make 1.6, which is clamped to 1.0 and marked as clipped.
        for (int32_t f = 0; f < frames; ++f)
            mix[c][f] *= masterGain;
        clipped = Clamp(mix[c], frames) || clipped;
    }
    if (clipped) {
        masterClipped = 1;
        if (showsClipLights)
            GetSetUpDialog().SetMasterClipLight(true);
    }
    // Output channels beyond the second repeat the first mix channel.
    for (int32_t c = 0; c < channels; ++c)
        std::copy_n(mix[c < 2 ? c : 0], frames, out.Channel(c).GetData() + offset);
    // The event blocks are let go only now, as the lists handed to the plug-ins pointed into them.
    for (CPlugin& p : instruments)
        p.ReleaseEventBlock();
}

// Hands an instrument its events, wires its inputs and runs it for one piece. Bit 0 of flags
// permits the replacing call where the plug-in offers it. A failure while processing is thrown on
// to RenderPiece once the lock and the list are released.
void CVSTHost::PassThruEffect(CPlugin* plugin, float** in, int32_t frames, int32_t channels, VstEvents* events,
                              int32_t flags)
{
    if (!plugin->IsOpen()) {
        OutputDebugStringA("CVSTHost::PassThruEffect() - plug-in is not open");
        return;
    }
    // The events of channels the plug-in does not take are left out.
    VstEvents* filtered = nullptr;
    if (events && events->numEvents > 0) {
        // One bit per channel: with mask 0x0001, status 0x90 (channel 0) is kept and 0x93 (channel
        // 3) is dropped. SysEx belongs to no channel and passes.
        const uint16_t mask = plugin->GetChannelMask();
        // Counted first to size the list. This test and the one in the filling loop must stay the
        // same, or the list could overflow.
        int32_t kept = 0;
        VstEvent* const* list = VstEventList(events);
        for (int32_t e = 0; e < events->numEvents; ++e)
            if (list[e]->type == kVstSysExType ||
                (mask >> (uint8_t(reinterpret_cast<VstMidiEvent*>(list[e])->midiData[0]) & 0x0F) & 1))
                ++kept;
        if (kept > 0) {
            filtered = static_cast<VstEvents*>(
                std::calloc(1, kVstEventsHeadBytes + size_t(kept + 1) * sizeof(VstEvent*)));
            // If the allocation fails, the plug-in gets an empty event list and still renders. The
            // zeroed block lets numEvents serve as the write index from 0.
            if (filtered) {
                VstEvent** target = VstEventList(filtered);
                for (int32_t e = 0; e < events->numEvents; ++e)
                    if (list[e]->type == kVstSysExType ||
                        (mask >> (uint8_t(reinterpret_cast<VstMidiEvent*>(list[e])->midiData[0]) & 0x0F) & 1))
                        target[filtered->numEvents++] = list[e];
            }
        }
    }
    plugin->EnterProcess();
    // Events have to arrive before the process call for the same frames. A plug-in that takes MIDI
    // gets the call for each piece, with an empty list when nothing is due.
    if (plugin->WantsMidi()) {
        VstEvents empty{};
        try {
            plugin->Dispatch(effProcessEvents, 0, 0, filtered ? filtered : &empty);
        } catch (...) {
            // A plug-in that fails on its events still renders the block.
        }
    }
    // Inputs beyond the second read the first channel again.
    for (int32_t k = 0; k < channels && k < plugin->GetInputCount(); ++k)
        plugin->GetInputs()[k] = in[k < 2 ? k : 0];
    // Process adds to what the outputs hold, while ProcessReplacing overwrites it, so the outputs
    // must start at zero.
    for (int32_t k = 0; k < plugin->GetOutputCount(); ++k)
        std::copy_n(silence[0], frames, plugin->GetOutputs()[k]);
    const AEffect* effect = plugin->GetEffect();
    try {
        if ((flags & 1) && (effect->flags & effFlagsCanReplacing))
            plugin->ProcessReplacing(plugin->GetInputs(), plugin->GetOutputs(), frames);
        else
            plugin->Process(plugin->GetInputs(), plugin->GetOutputs(), frames);
    } catch (...) {
        plugin->LeaveProcess();
        std::free(filtered);
        throw;
    }
    plugin->LeaveProcess();
    std::free(filtered);
}

// Runs an effect in place: its inputs point straight at the given buffers, it renders into its own
// outputs, and the result is copied back. False means that it was not open or that a buffer was
// missing.
bool CVSTHost::DoVSTEffect(CPlugin& plugin, float** buffers, int32_t frames, int32_t channels)
{
    if (!plugin.IsOpen()) {
        OutputDebugStringA("CVSTHost::DoVSTEffect() - plug-in is not open");
        return false;
    }
    plugin.EnterProcess();
    for (int32_t k = 0; k < channels && k < plugin.GetInputCount(); ++k)
        plugin.GetInputs()[k] = buffers[k];
    // An effect with more inputs than the chain has channels reads silence.
    for (int32_t k = channels; k < plugin.GetInputCount(); ++k)
        plugin.GetInputs()[k] = silence[0];
    for (int32_t k = 0; k < plugin.GetOutputCount(); ++k)
        std::copy_n(silence[0], frames, plugin.GetOutputs()[k]);
    try {
        if (plugin.GetEffect()->flags & effFlagsCanReplacing)
            plugin.ProcessReplacing(plugin.GetInputs(), plugin.GetOutputs(), frames);
        else
            plugin.Process(plugin.GetInputs(), plugin.GetOutputs(), frames);
    } catch (...) {
        // The process lock never stays taken past a failed call.
        plugin.LeaveProcess();
        throw;
    }
    plugin.LeaveProcess();
    // A channel the effect has no output for keeps its unprocessed sound. For an insert the
    // buffers are the instrument's outputs, so these receive the result too; the slot gain is
    // applied afterwards to the insert's copy alone.
    for (int32_t k = 0; k < std::min(plugin.GetOutputCount(), channels); ++k) {
        if (!plugin.GetOutputs()[k] || !buffers[k])
            return false;
        std::copy_n(plugin.GetOutputs()[k], frames, buffers[k]);
    }
    return true;
}

// Looks at what the last mixed piece left, after master gain and clamping. The comparison with
// zero is exact, so the faintest tail still counts as signal.
bool CVSTHost::HasSignal(int32_t frames, int32_t channel) const
{
    if (channel < 0 || channel > 1 || !mix[channel])
        return false;
    const int32_t n = std::min(frames, bufferFrames);
    return std::any_of(mix[channel], mix[channel] + n, [](float x) { return x != 0.0f; });
}

// Compares the loaded instruments' last queued stamps; 0 when no instrument is loaded.
uint32_t CVSTHost::LatestPendingStamp()
{
    uint32_t latest = 0;
    for (CPlugin& p : instruments)
        if (p.GetEffect() && p.GetId() != -1)
            latest = std::max(latest, uint32_t(p.LastQueuedStamp()));
    return latest;
}

// Writes interleaved samples, so out needs room for frames x channels values.
void CVSTHost::ToPcm16(float* const* buffers, int16_t* out, int32_t frames, int32_t channels)
{
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < channels; ++c) {
            const float x = buffers[c][f];
            // Clamps to [-1, 1] without a branch: 0.5 gives (1.5 - 0.5) / 2 = 0.5, and 3 gives (4
            // - 2) / 2 = 1. The scaling then takes 1 to 32767 and -1 to -32768 after truncation.
            const float clamped = (std::fabs(x + 1.0f) - std::fabs(x - 1.0f)) / 2.0f;
            *out++ = int16_t(clamped * 32767.506f - 0.5f);
        }
}

// Stores the position only; the musical and SMPTE positions follow at the next UpdateTimeInfo,
// which StampTimeInfo calls.
uint32_t CVSTHost::SetSamplePosition(uint32_t samples)
{
    timeInfo.samplePos = double(samples);
    return samples;
}

void CVSTHost::StampTimeInfo()
{
    timeInfo.nanoSeconds = double(GetMillisecondClock()) * 1000000.0;
    UpdateTimeInfo();
}

void CVSTHost::UpdateTimeInfo()
{
    // Avoids dividing by zero; the derived fields keep their former values.
    if (timeInfo.sampleRate <= 0.0)
        return;
    const double seconds = timeInfo.samplePos / timeInfo.sampleRate;
    // At 44100 Hz and tempo 120, sample 88200 is 2 seconds, which is 4 quarter notes.
    timeInfo.ppqPos = seconds * timeInfo.tempo / 60.0;
    // Counts eightieths of a frame within the current second: at 2.5 s and 25 frames per second,
    // 0.5 x 25 x 80 = 1000.
    timeInfo.smpteOffset =
        int32_t((seconds - std::floor(seconds)) * VstSmpteFramesPerSecond(timeInfo.smpteFrameRate) * 80.0);
}

intptr_t CVSTHost::Dispatch(CPlugin* plugin, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    return plugin ? plugin->Dispatch(opcode, index, value, ptr, opt) : 0;
}

void CVSTHost::SetParameter(CPlugin* plugin, int32_t index, float value)
{
    if (plugin)
        plugin->SetParameter(index, value);
}

float CVSTHost::GetParameter(CPlugin* plugin, int32_t index)
{
    return plugin ? plugin->GetParameter(index) : 0.0f;
}

void CVSTHost::SetSlotGain(int32_t slot, float gain)
{
    // RenderBlock holds this lock for its whole block, so a change waits for the block's end and
    // does not fall inside it.
    LockHold hold(gainLock);
    if (slot >= 0 && slot < kVstInstrumentSlots)
        slotGains[slot] = gain;
}

float CVSTHost::GetSlotGain(int32_t slot)
{
    LockHold hold(gainLock);
    return slot >= 0 && slot < kVstInstrumentSlots ? slotGains[slot] : 0.0f;
}

void CVSTHost::SetMasterGain(float gain)
{
    LockHold hold(gainLock);
    masterGain = gain;
}

float CVSTHost::GetMasterGain()
{
    LockHold hold(gainLock);
    return masterGain;
}

void CVSTHost::SetInsertBypass(int32_t slot, bool on)
{
    if (slot >= 0 && slot < kVstInstrumentSlots)
        insertBypass[slot] = on ? 1 : 0;
}

void CVSTHost::SetMasterBypass(int32_t slot, bool on)
{
    if (slot >= 0 && slot < kVstMasterSlots)
        masterBypass[slot] = on ? 1 : 0;
}

bool CVSTHost::GetInsertBypass(int32_t slot) const
{
    // A slot out of range reads as bypassed, which tells callers that nothing is processed there.
    return slot < 0 || slot >= kVstInstrumentSlots || insertBypass[slot] != 0;
}

bool CVSTHost::GetMasterBypass(int32_t slot) const
{
    return slot < 0 || slot >= kVstMasterSlots || masterBypass[slot] != 0;
}

bool CVSTHost::ResetSlotClip(int32_t slot)
{
    if (slot < 0 || slot >= kVstInstrumentSlots)
        return false;
    slotClipped[slot] = 0;
    return true;
}

bool CVSTHost::IsSlotClipped(int32_t slot) const
{
    return slot >= 0 && slot < kVstInstrumentSlots && slotClipped[slot] != 0;
}

void CVSTHost::ResetClips()
{
    std::fill(std::begin(slotClipped), std::end(slotClipped), uint8_t(0));
    masterClipped = 0;
}

// Sorts messages into two stores: SysEx whole, short messages as a pair of words, the message and
// its time. Statuses above 0xF0 are ignored, and a message that finds its store full is dropped.
void CVSTHost::CaptureMidiMessage(const MidiMessage& message)
{
    const uint8_t* bytes = message.Bytes();
    if (!bytes || bytes[0] > 0xF0)
        return;
    EnterCriticalSection(&captureLock);
    if (bytes[0] == 0xF0) {
        if (sysExCapture && capturedSysEx < kSysExCaptureRoom)
            sysExCapture[capturedSysEx++].Assign(message);
    } else if (wordCapture && capturedWords + 2 <= kWordCaptureRoom) {
        // The check for two free words above keeps the pairs whole; BuildCapturedEvents reads them
        // by twos.
        wordCapture[capturedWords++] = message.Word();
        wordCapture[capturedWords++] = message.GetTime();
    }
    LeaveCriticalSection(&captureLock);
}

// Packs captured messages into one zeroed calloc block: the header, the pointer list, then the
// event records, so a single free releases it all. wordCount counts words, so 6 give 3 events.
// Null means that there was nothing to pack or no memory.
VstEvents* CVSTHost::BuildCapturedEvents(int32_t length, int32_t startTime, int32_t wordCount, int32_t sysExCount)
{
    wordCount = std::clamp(wordCount, 0, capturedWords);
    sysExCount = std::clamp(sysExCount, 0, capturedSysEx);
    const int32_t shortCount = wordCount / 2;
    const int32_t total = shortCount + sysExCount;
    if (total == 0)
        return nullptr;
    const size_t head = kVstEventsHeadBytes + size_t(total + 1) * sizeof(VstEvent*);
    const size_t bytes = head + size_t(shortCount) * sizeof(VstMidiEvent) + size_t(sysExCount) * sizeof(VstMidiSysexEvent);
    auto* block = static_cast<VstEvents*>(std::calloc(1, bytes));
    if (!block)
        return nullptr;
    VstEvent** list = VstEventList(block);
    char* records = reinterpret_cast<char*>(block) + head;
    for (int32_t i = 0; i < shortCount; ++i) {
        auto* event = reinterpret_cast<VstMidiEvent*>(records);
        records += sizeof(VstMidiEvent);
        event->type = kVstMidiType;
        event->byteSize = sizeof(VstMidiEvent);
        // Counts 44 samples per millisecond from startTime: 10 ms later is frame 440, which in a
        // block of 256 frames is moved to 255. The subtraction is turned unsigned, so a message 1
        // ms before startTime becomes a huge value and lands on the last frame as well.
        const uint32_t delta = uint32_t(wordCapture[2 * i + 1] - startTime) * 44u;
        event->deltaFrames = delta > uint32_t(length) ? length - 1 : int32_t(delta);
        std::memcpy(event->midiData, &wordCapture[2 * i], 4);
        list[block->numEvents++] = reinterpret_cast<VstEvent*>(event);
    }
    for (int32_t i = 0; i < sysExCount; ++i) {
        auto* event = reinterpret_cast<VstMidiSysexEvent*>(records);
        records += sizeof(VstMidiSysexEvent);
        event->type = kVstSysExType;
        event->byteSize = sizeof(VstMidiSysexEvent);
        event->deltaFrames = sysExCapture[i].GetTime() - startTime;
        event->dumpBytes = sysExCapture[i].Length();
        // Points into the captured message without copying, so the captured SysEx must stay
        // unchanged as long as the block is used.
        event->sysexDump = const_cast<char*>(reinterpret_cast<const char*>(sysExCapture[i].Bytes()));
        list[block->numEvents++] = reinterpret_cast<VstEvent*>(event);
    }
    return block;
}

CVSTHost* GetVstEngine()
{
    static CVSTHost engine;
    return &engine;
}

CVSTHost* GetPortInstrumentEngine()
{
    // The initialiser runs once, so the clip lights are off and the flag for the exit handlers is
    // set before a caller gets the engine.
    static CVSTHost* const engine = [] {
        static CVSTHost made;
        made.SetShowsClipLights(false);
        portEngineMade = true;
        return &made;
    }();
    return engine;
}

bool IsVstOfflineRendering()
{
    return GetVstEngine()->IsOffline();
}

bool QueueVstMidiEvent(int32_t id, int32_t status, int32_t data1, int32_t data2, int32_t timeMs, int32_t further)
{
    return GetVstEngine()->QueueMidiEvent(id, status, data1, data2, timeMs, further);
}

void UnloadAllVstPlugins()
{
    GetVstEngine()->UnloadAllPlugins();
}

void UnloadVstPlugin(int32_t id)
{
    GetVstEngine()->UnloadPlugin(id);
}

void AudioEngineBlockCallback(uint32_t startSample, AudioBufferSet& out)
{
    SampleClock& clock = GetSampleClock();
    // While hold is set the stored count stands still, and with it the point SetMidiZero would
    // take; the resync below goes on.
    if (!clock.hold)
        clock.currentSampleCount = startSample;
    clock.Resync(startSample);
    CVSTHost* engine = GetVstEngine();
    if (engine->IsOffline()) {
        // An offline render has the plug-ins, so the device gets silence, without the clip player.
        out.ZeroAll();
        return;
    }
    try {
        engine->RenderBlock(startSample, out);
    } catch (...) {
        // A master effect's failure leaves the render; it must not reach the
        // audio driver's thread, which then plays silence for the block.
        out.ZeroAll();
        return;
    }
    // Has to come after the engine, whose rendering overwrites the block and would wipe out the
    // player's sound.
    if (AudioFileSchema* player = GetClipPlayer())
        player->Render(out);
}
