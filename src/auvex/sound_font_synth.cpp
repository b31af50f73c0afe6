/*
 * Turns time-stamped MIDI messages into audio by driving a SynthEngine. QueueMessage packs and
 * stamps a message; RenderLocked later cuts a block at those stamps, rendering up to each message
 * and passing it to DispatchMessage or to an outside instrument. Bank choices and parameter
 * numbers collect in fields of the object until a program change or a data entry uses them.
 * Initialise has to build the engine first; until then rendering, dispatch and bank calls return
 * without acting. The lock is recursive because locked methods call one another, as Initialise
 * calls Enable.
 */
#include "auvex/sound_font_synth.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "zalib/audio_buffer_set.h"
#include "zalib/sound_out.h"
#include "zalib/system_helpers.h"
#include "zalib/za_file.h"

namespace {

// The buses hold a tenth of a second.
constexpr float kBusSeconds = 0.1f;
// Voice limits by processor speed (MHz).
constexpr int32_t kSlowProcessor = 300;
constexpr int32_t kMiddleProcessor = 800;
constexpr int32_t kSlowLimit = 24;
constexpr int32_t kMiddleLimit = 32;
constexpr int32_t kFastLimit = 48;
// A block that took more than this share of its playing time lowers the limit.
constexpr int32_t kSlowBlockPerMille = 800;
// The limit falls faster than it recovers: one slow block takes 48 to 46, and two good blocks with
// every allowed zone sounding bring it back.
constexpr int32_t kLimitDown = -2;
constexpr int32_t kLimitUp = 1;
constexpr int32_t kCentre = 64;
constexpr int32_t kDataIncrementCeiling = 8192;
constexpr int32_t kNoNumber = -1;

// Upper seven bits of a 14-bit value. For the unset number -1 this gives 127, not 0.
int32_t Msb(int32_t x)
{
    return (x >> 7) & 0x7F;
}

int32_t RoundHalfAway(double x)
{
    return int32_t(std::lround(x));
}

// Keeps the low 32 bits of the clock, so the value wraps after about 49.7 days; elapsed time is
// therefore taken with TimeDifference rather than a plain comparison.
int32_t NowMs()
{
    return int32_t(uint32_t(uint64_t(zaLib::GetPerformanceCounterMs())));
}

}  // namespace

// The output may call OnOutputBlock from here on, before Initialise has run; such a block finds no
// engine and is zeroed. The callback holds `this`, so the destructor must remove the same pair.
SoundFontSynth::SoundFontSynth(zaLib::SoundOut* out) : output(out)
{
    ResetTables();
    if (output != nullptr) {
        rate = output->GetSampleRate();
        output->renderClients.Add(&SoundFontSynth::OnOutputBlock, this);
    }
}

SoundFontSynth::~SoundFontSynth()
{
    Enable(false);
    if (output != nullptr) {
        output->Close();
        output->renderClients.Remove(&SoundFontSynth::OnOutputBlock, this);
    }
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    engine.reset();
}

void SoundFontSynth::ResetTables()
{
    std::fill(std::begin(slotTable), std::end(slotTable), kNotSet);
    std::fill(std::begin(bankTable), std::end(bankTable), kNotSet);
}

bool SoundFontSynth::Initialise(float sampleRate, zaLib::zaFile* bankFile)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    queue.Flush();
    // The old engine goes before the output is reopened, so when Open fails the object is left
    // without an engine and `rate` keeps its former value.
    engine.reset();
    if (output != nullptr) {
        output->Close();
        if (output->Open(sampleRate) != 1)
            return false;
    }
    rate = sampleRate;
    // Without an output object the synthesiser renders only when pulled.
    if (output != nullptr && !Enable(false))
        return false;
    ResetTables();
    // The bus length is in frames: at 44100 Hz it is 4410.
    engine = std::make_unique<SynthEngine>(rate, int32_t(rate * kBusSeconds));
    const int32_t mhz = zaLib::GetProcessorSpeedMHz();
    engine->SetVoiceLimit(mhz <= kSlowProcessor ? kSlowLimit : mhz <= kMiddleProcessor ? kMiddleLimit : kFastLimit);
    if (bankFile != nullptr && engine->LoadBank(0, *bankFile)) {
        // Puts each channel on program 0 of slot 0, so notes can sound before the first program
        // change arrives.
        for (int32_t c = 0; c < SynthEngine::kChannels; ++c)
            engine->ProgramChange(c, 0, 0, SynthEngine::kAutomatic);
    }
    return true;
}

bool SoundFontSynth::Enable(bool on)
{
    if (output == nullptr)
        return false;
    // Already in the wanted state: the queue and the sounding notes are left alone.
    if (output->IsRunning() == on)
        return true;
    {
        // The inner scope gives the lock back before Start or Stop is called. Initialise still
        // holds its own lock during that call.
        std::lock_guard<std::recursive_mutex> hold(engineLock);
        queue.Flush();
        if (engine)
            engine->SilenceAll();
    }
    return on ? output->Start() : output->Stop();
}

bool SoundFontSynth::QueueMessage(int32_t time, int32_t status, int32_t channel, int32_t data1, int32_t data2)
{
    const int32_t latency = output != nullptr ? output->GetLatency() : 0;
    // Added as unsigned, because the clock wraps and signed overflow would be undefined. The
    // latency moves the message later, so time 1000 with a latency of 50 is stamped 1050.
    const int32_t stamp = int32_t(uint32_t(time) + uint32_t(latency));
    return queue.Push(stamp, Pack(status, channel, data1, data2));
}

void SoundFontSynth::Flush()
{
    // Rendering holds this lock between Peek and Pop, so a flush cannot empty the queue between
    // the two.
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    queue.Flush();
}

void SoundFontSynth::Render(AudioBufferSet& block)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    RenderLocked(block);
}

// Apart from n > 0 nothing is checked here: the caller keeps offset + n within the block. Outside
// instruments take no part.
void SoundFontSynth::RenderFrames(AudioBufferSet& block, int32_t offset, int32_t n)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    if (engine && n > 0)
        engine->RenderChunk(block, offset, n);
}

namespace {

// Two copies, so that a change never writes the one a block is reading.
SynthOutsideInstruments outsideCopies[2];
std::atomic<const SynthOutsideInstruments*> outsideInUse{nullptr};
std::atomic<int32_t> outsideNext{0};

}  // namespace

void SoundFontSynth::SetOutsideInstruments(const SynthOutsideInstruments* outside)
{
    if (!outside || (outside->channels[0] == 0 && outside->channels[1] == 0)) {
        outsideInUse.store(nullptr);
        return;
    }
    // fetch_xor returns the old index and flips it, so successive calls fill copy 0, 1, 0 and so
    // on.
    const int32_t next = outsideNext.fetch_xor(1);
    outsideCopies[next] = *outside;
    outsideInUse.store(&outsideCopies[next]);
}

void SoundFontSynth::RenderStretch(AudioBufferSet& block, int32_t offset, int32_t n,
                                   const SynthOutsideInstruments* outside)
{
    engine->RenderChunk(block, offset, n);
    if (outside && outside->render)
        outside->render(outside->context, block.Channel(0).GetData() + offset, block.Channel(1).GetData() + offset, n);
}

// Render leaves `outside` null, so in pull mode the engine receives the messages of all channels;
// only OnOutputBlock passes outside instruments.
void SoundFontSynth::RenderLocked(AudioBufferSet& block, const SynthOutsideInstruments* outside)
{
    if (!engine || block.GetChannelCount() < 2)
        return;
    const int32_t frames = std::min(block.validFrames, block.GetFrameCapacity());
    // Returning before the loop leaves the queued messages for a later block.
    if (frames <= 0)
        return;
    const double blockRate = block.sampleRate > 0.0f ? double(block.sampleRate) : double(rate);
    const int32_t start = block.timeStamp;
    // The block's end on the message clock: 441 frames at 44100 Hz starting at 1000 end at 1010. A
    // message stamped exactly 1010 is still taken, after the last frame.
    const int32_t end = int32_t(uint32_t(start) + uint32_t(RoundHalfAway(double(frames) * 1000.0 / blockRate)));
    int32_t t = start;
    int32_t done = 0;
    TimedMidiMessage m;
    while (queue.Peek(m) && TimeAtOrBefore(m.time, end)) {
        queue.Pop();
        const int32_t ahead = TimeDifference(m.time, t);
        // In that block a message at 1004 is 4 ms ahead: 176.4 rounds to 176 frames, rendered
        // before it applies. A late message has ahead <= 0 and applies at the current frame,
        // without moving `t` back.
        if (ahead > 0) {
            // Held to the frames left, since rounding could otherwise run past the end of the
            // block.
            const int32_t n = std::min(RoundHalfAway(double(ahead) * blockRate / 1000.0), frames - done);
            if (n > 0) {
                RenderStretch(block, done, n, outside);
                done += n;
            }
            t = m.time;
        }
        const int32_t channel = int32_t((m.message >> 8) & 0xFF);
        if (outside && outside->message && outside->Plays(channel)) {
            outside->message(outside->context, int32_t(m.message & 0xF0), channel, int32_t((m.message >> 16) & 0xFF),
                             int32_t((m.message >> 24) & 0xFF));
            // The engine never sees this message, so the bank tables and parameter numbers here
            // stay as they were.
            continue;
        }
        DispatchMessage(m.message);
    }
    // The last stretch takes whatever remains, which also absorbs the rounding of the earlier
    // ones.
    if (done < frames)
        RenderStretch(block, done, frames - done, outside);
}

int32_t SoundFontSynth::OnOutputBlock(uintptr_t event, void* context)
{
    auto* self = static_cast<SoundFontSynth*>(context);
    auto* block = reinterpret_cast<AudioBufferSet*>(event);
    if (self == nullptr || block == nullptr)
        return 0;
    std::unique_lock<std::recursive_mutex> hold(self->engineLock, std::try_to_lock);
    if (!hold.owns_lock() || !self->engine) {
        // A bank change or re-initialisation holds the engine: this block
        // plays silence rather than wait on the sound thread.
        if (block->GetChannelCount() >= 2)
            block->ZeroAll();
        return 0;
    }
    const int32_t t0 = NowMs();
    self->RenderLocked(*block, outsideInUse.load());
    const int32_t elapsed = TimeDifference(NowMs(), t0);
    const double playing = double(block->sampleRate) * double(elapsed);
    // Both sides are scaled by the sample rate to avoid a division. With 4410 frames at 44100 Hz
    // (100 ms), 80 ms gives 3528000 on each side and counts as fast enough; 81 ms lowers the
    // limit.
    if (double(block->validFrames) * kSlowBlockPerMille < playing)
        self->AdjustVoiceLimit(kLimitDown);
    else
        self->AdjustVoiceLimit(kLimitUp);
    return 0;
}

void SoundFontSynth::AdjustVoiceLimit(int32_t delta)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    if (!engine)
        return;
    if (delta < 0 || engine->GetVoiceLimit() == engine->CountSoundingZones()) {
        engine->SetVoiceLimit(engine->GetVoiceLimit() + delta);
        // Has to follow SetVoiceLimit, so that room is made under the new limit.
        engine->MakeRoom(0);
    }
}

// Unpacks the byte order Pack writes. The status must have its low four bits clear, as Pack leaves
// them: 0x91 would match no case.
void SoundFontSynth::DispatchMessage(uint32_t message)
{
    if (!engine)
        return;
    const int32_t status = int32_t(message & 0xFF);
    const int32_t c = int32_t((message >> 8) & 0xFF);
    const int32_t d1 = int32_t((message >> 16) & 0xFF);
    const int32_t d2 = int32_t((message >> 24) & 0xFF);
    const size_t row = size_t(SynthEngine::Reduce(c));
    constexpr int32_t kReleaseVelocity = 64;
    constexpr int32_t kBendCentre = 8192;
    switch (status) {
    case 0x90:
        // In MIDI a note-on with velocity 0 is a note-off; it carries no release velocity, so the
        // middle value stands in.
        if (d2 > 0)
            engine->NoteOn(c, d1, d2);
        else
            engine->NoteOff(c, d1, kReleaseVelocity);
        break;
    case 0x80:
        engine->NoteOff(c, d1, d2);
        break;
    case 0xB0:
        Controller(c, d1, d2);
        break;
    case 0xC0:
        // Bank and slot choices take effect only here; changing the tables does not alter the
        // channel's present program.
        engine->ProgramChange(c, d1, slotTable[row], bankTable[row]);
        break;
    case 0xA0:
        engine->SetKeyPressure(c, d1, d2);
        break;
    case 0xD0:
        engine->SetPressure(c, d1);
        break;
    case 0xE0:
        // Data bytes 0 and 64 give 8192 - 8192 = 0, no bend; the range is -8192 to 8191.
        engine->SetBend(c, ((d2 & 0x7F) << 7 | (d1 & 0x7F)) - kBendCentre);
        break;
    default:
        break;
    }
}

void SoundFontSynth::Controller(int32_t c, int32_t controller, int32_t value)
{
    const size_t row = size_t(SynthEngine::Reduce(c));
    bool dataChanged = false;
    // Every controller is kept for the modulators that read it (volume,
    // pan, expression, the sends and the modulation wheel by default).
    engine->SetController(c, controller, value);
    switch (controller) {
    case 0:
        bankSelectMsb = value;
        break;
    case 6:
        dataEntry = value << 7;
        dataChanged = true;
        break;
    case 12:
        engine->SetReverb(0, value);
        break;
    case 14:
        engine->SetChorus(0, value);
        break;
    // Controller 32 completes the choice begun by controller 0: 122 then 3 selects slot 3, 120
    // then any value selects the percussion bank, and any other pair sets the bank to the second
    // value. The first value is then cleared, so a following 32 on its own sets a plain bank.
    case 32: {
        constexpr int32_t kPercussionSelect = 120;
        constexpr int32_t kSlotSelect = 122;
        if (bankSelectMsb == kPercussionSelect)
            bankTable[row] = SynthEngine::kPercussionBank;
        else if (bankSelectMsb == kSlotSelect)
            slotTable[row] = value;
        else
            bankTable[row] = value;
        bankSelectMsb = 0;
        break;
    }
    case 38:
        // Replaces the low seven bits only: 6 with 2, then 38 with 5, gives 2 * 128 + 5 = 261.
        // Each of the two applies the parameter, first with the low half at zero.
        dataEntry = Msb(dataEntry) << 7 | value;
        dataChanged = true;
        break;
    case 64:
        engine->SetSustain(c, value > kCentre);
        break;
    case 96:
        dataEntry = std::min(dataEntry + 1, kDataIncrementCeiling);
        dataChanged = true;
        break;
    case 97:
        dataEntry = std::max(dataEntry - 1, 0);
        dataChanged = true;
        break;
    case 98:
        // The high half (99) must come first, since it clears the low half. Choosing either kind
        // of number unsets the other, so a data entry reaches at most one parameter.
        nrpn = Msb(nrpn) << 7 | value;
        rpn = kNoNumber;
        break;
    case 99:
        nrpn = value << 7;
        rpn = kNoNumber;
        break;
    case 100:
        // With 101 and 100 both at 127 the number is 16383, which matches no case, so later data
        // entries change nothing.
        rpn = Msb(rpn) << 7 | value;
        nrpn = kNoNumber;
        break;
    case 101:
        rpn = value << 7;
        nrpn = kNoNumber;
        break;
    case 121:
        engine->ResetControllers(c);
        rpn = nrpn = kNoNumber;
        break;
    case 123:
        engine->AllNotesOff(c);
        break;
    default:
        break;
    }
    if (dataChanged) {
        ApplyRpn(c, rpn, dataEntry);
        ApplyNrpn(c, nrpn, dataEntry);
    }
}

void SoundFontSynth::ApplyRpn(int32_t c, int32_t number, int32_t v)
{
    switch (number) {
    case 0:
        // Semitones in the high half, cents in the low: 2 and 50 give 250.
        engine->SetBendRange(c, Msb(v) * 100 + (v & 0x7F));
        break;
    case 1:
        engine->SetTuning(c, (v * 100 - 815104) / 8192);
        // 815104 is 8192 * 100 less half the divisor. The centre 8192 gives 4096 / 8192 = 0, and
        // 12288 gives 50.
        break;
    case 2:
        // Whole semitones around 64: 64 gives 0 and 65 gives 100. The low half is ignored.
        engine->SetTuning(c, Msb(v) * 100 - 6400);
        break;
    default:
        break;
    }
}

void SoundFontSynth::ApplyNrpn(int32_t c, int32_t number, int32_t v)
{
    const size_t row = size_t(SynthEngine::Reduce(c));
    switch (number) {
    case 0:
        // Clears the slot and bank choices of all channels, not just the one addressed.
        ResetTables();
        break;
    case 1:
        // Takes the full 14-bit value, so slot 3 needs data entry 0 and 3; a high half of 3 alone
        // would give 384.
        slotTable[row] = v;
        break;
    case 2:
        bankTable[row] = v;
        break;
    case 3:
        for (int32_t ch = 0; ch < SynthEngine::kChannels; ++ch)
            engine->SetTuning(ch, v - 8192);
        break;
    case 4:
        engine->SetReverb(1, v);
        break;
    case 6:
        engine->SetReverb(0, v);
        break;
    case 7:
        engine->SetChorus(1, v);
        break;
    case 8:
        engine->SetChorus(2, v);
        break;
    case 9:
        engine->SetChorus(3, v);
        break;
    case 10:
        engine->SetChorus(0, v);
        break;
    default:
        break;
    }
}

int32_t SoundFontSynth::LoadBank(int32_t slot, zaLib::zaFile& file)
{
    constexpr int32_t kLoaded = 0, kMissing = 1, kFailed = 2;
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    if (!engine || slot < 0 || slot >= SynthEngine::kSlots)
        return kFailed;
    if (!file.IsValid() || !file.IsFile() || file.IsFolder())
        return kMissing;
    return engine->LoadBank(slot, file) ? kLoaded : kFailed;
}

bool SoundFontSynth::UnloadBank(int32_t slot)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    return engine && engine->UnloadBank(slot);
}

// Even a name lookup holds the engine lock, so a device block that begins meanwhile plays silence.
bool SoundFontSynth::GetBankName(int32_t slot, std::string& name)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    if (!engine || slot < 0 || slot >= SynthEngine::kSlots)
        return false;
    return engine->GetBank(slot).GetBankName(name);
}

bool SoundFontSynth::GetPresetName(int32_t slot, int32_t bank, int32_t program, std::string& name)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    if (!engine || slot < 0 || slot >= SynthEngine::kSlots)
        return false;
    return engine->GetBank(slot).GetPresetName(bank, program, name);
}

bool SoundFontSynth::GetKeyDescription(int32_t slot, int32_t bank, int32_t program, int32_t key, std::string& text)
{
    std::lock_guard<std::recursive_mutex> hold(engineLock);
    if (!engine || slot < 0 || slot >= SynthEngine::kSlots)
        return false;
    return engine->GetBank(slot).GetKeyDescription(bank, program, key, text);
}
