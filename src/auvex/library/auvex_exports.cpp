// The Auvex library's exported functions: each traces the call, checks its
// arguments, calls the object behind the handle and turns the answer into an
// AUVEX_ result code. The library keeps no instance of its own: every
// service is a heap object behind the handle it hands out.
#include "auvex/auvex_api.h"
#include "auvex/library/auvex_trace.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "auvex/pitch_rec_host.h"
#include "auvex/pitch_rec_instrument_table.h"
#include "auvex/sound_font_synth.h"
#include "auvex/sound_in_file.h"
#include "velmar/util/zalib/ptr_array.h"
#include "win32/winbase.h"
#include "zalib/audio_buffer_set.h"
#include "zalib/sound_out.h"
#include "zalib/sound_in_dx.h"
#include "zalib/sound_out_dx.h"
#include "zalib/system_helpers.h"
#include "zalib/za_file.h"

// The synthesiser handle: the synthesiser and the output device it owns.
struct AuvexSoftSynthHost {
    // Built on the device in output, so it must be destroyed first; both are deleted by
    // AUVEX_FreeSoftSynth.
    SoundFontSynth* synth = nullptr;
    zaLib::SoundOut* output = nullptr;
};

// The pitch-recognition handle: the host and its input device; the device is
// the handle's only when the library made it (AUVEX_InitPitchRec).
struct AuvexPitchRecHost {
    PitchRecHost* host = nullptr;
    zaLib::SoundIn* input = nullptr;
    bool ownsInput = false;
};

namespace {

using namespace AuvexTrace;

// Indexed by parameter id, so the entries must stay in the order of the AUVEX_SOFTSYNTH_ id
// values; the names serve the trace only.
const char* const kSynthParameterNames[] = {"AUVEX_SOFTSYNTH_ENABLE",   "AUVEX_SOFTSYNTH_VOLUME",
                                            "AUVEX_SOFTSYNTH_MASTERVOLUME", "AUVEX_SOFTSYNTH_SOURCE",
                                            "AUVEX_SOFTSYNTH_LATENCY",  "AUVEX_SOFTSYNTH_SOURCENAME"};

std::string SynthParameterName(uint32_t id)
{
    return id < std::size(kSynthParameterNames) ? kSynthParameterNames[id] : std::to_string(id);
}

// A moveable, zero-filled, shareable block holding the names one after
// another, each with its NUL, and one more NUL; NULL for no names.
HGLOBAL AllocNameBlock(const std::vector<std::string>& names, const char* traceLabel, int traceLevel)
{
    if (names.empty())
        return nullptr;
    // Starts at 1 for the closing NUL. The names "ab" and "c" need 1 + 3 + 2 = 6 bytes: a, b, NUL,
    // c, NUL, NUL.
    size_t bytes = 1;
    for (const std::string& n : names)
        bytes += n.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, bytes);
    if (!block)
        return nullptr;
    char* at = static_cast<char*>(GlobalLock(block));
    if (!at) {
        GlobalFree(block);
        return nullptr;
    }
    // Each copy takes the name's own NUL along. The closing NUL is not written here; it is the
    // byte left over from GMEM_ZEROINIT, so that flag can't be dropped.
    for (size_t i = 0; i < names.size(); ++i) {
        std::memcpy(at, names[i].c_str(), names[i].size() + 1);
        at += names[i].size() + 1;
        TraceLine(traceLevel, std::string(traceLabel) + "[" + std::to_string(i) + "] = " + names[i] + "\n");
    }
    // Unlocked but not freed: the block now belongs to whoever receives the handle.
    GlobalUnlock(block);
    return block;
}

// Asks the device for its list on each call. A null entry becomes an empty name instead of being
// skipped, so positions in the result match positions in the device list, which
// AUVEX_SOFTSYNTH_SOURCE relies on for its index.
std::vector<std::string> DeviceNames(zaLib::SoundOut& output)
{
    PtrArray list(true);
    output.GetDeviceList(list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.emplace_back(list.At(i) ? list.At(i)->GetText() : "");
    return names;
}

// The text of a caller's global-memory block; false for a zero handle.
bool NameOfBlock(int32_t value, std::string& name)
{
    HGLOBAL block = AuvexHandleOfValue(value);
    if (!block)
        return false;
    const char* text = static_cast<const char*>(GlobalLock(block));
    if (!text)
        return false;
    // The block need not end in a NUL: strnlen stops at its size, so the read stays inside the
    // memory. The text is copied out before the unlock, and the block stays the caller's.
    name.assign(text, strnlen(text, GlobalSize(block)));
    GlobalUnlock(block);
    return true;
}

// Returns one name in the caller's block (reallocated) or a new one; the
// handle goes back through *value.
bool NameIntoBlock(const std::string& name, int32_t* value)
{
    // The number behind value is read before it is written: it must be zero or a valid block
    // handle on entry, since any other number would be taken for a handle to resize.
    HGLOBAL block = AuvexHandleOfValue(*value);
    if (block)
        block = GlobalReAlloc(block, name.size() + 1, GMEM_MOVEABLE);
    else
        block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, name.size() + 1);
    // A failed resize leaves the caller's old block and the number behind value as they were.
    if (!block)
        return false;
    char* text = static_cast<char*>(GlobalLock(block));
    if (!text)
        return false;
    std::memcpy(text, name.c_str(), name.size() + 1);
    GlobalUnlock(block);
    *value = AuvexHandleValue(block);
    return true;
}

// Takes ownership of output whatever happens: on success it goes into the handle, on failure it is
// deleted here. Both init exports can therefore return the result directly. A null path is allowed
// and initialises the synthesiser without a bank file.
AUVEX_SYNTHHANDLE MakeSoftSynth(const char* path, int32_t sampleRate, zaLib::SoundOut* output)
{
    TraceArg(3, "sndFontPath", path ? path : "");
    TraceArg(3, "sampleRate", std::to_string(sampleRate));
    auto* host = new (std::nothrow) AuvexSoftSynthHost;
    SoundFontSynth* synth = host ? new (std::nothrow) SoundFontSynth(output) : nullptr;
    bool made = synth != nullptr && sampleRate > 0;
    if (made) {
        host->synth = synth;
        host->output = output;
        if (path) {
            // bank is a local that ends with this block, so the synthesiser must not hold on to
            // the pointer after Initialise returns.
            zaLib::zaFile bank(path);
            made = synth->Initialise(float(sampleRate), &bank);
        } else {
            made = synth->Initialise(float(sampleRate), nullptr);
        }
    }
    if (!made) {
        // The synthesiser goes first because it was constructed with output. If one of the
        // allocations failed, its pointer is null and delete does nothing.
        delete synth;
        delete host;
        delete output;
        TraceLine(1, std::to_string(ClockNow()) + "\tInitialize failed\n");
        return nullptr;
    }
    TraceLine(3, std::to_string(ClockNow()) + "\tInitialize successful\n");
    return host;
}

}  // namespace

// ---- Clock, trace and devices ----------------------------------------------

AUVEX_API int32_t AUVEX_GetSystemTime()
{
    return ClockNow();
}

AUVEX_API int32_t AUVEX_SetDebugLevel(int32_t level)
{
    // Takes no handle: g_traceLevel is one shared value, so a change made for one synthesiser or
    // recogniser holds for the others too. The level isn't range-checked.
    g_traceLevel = level;
    return AUVEX_SUCCESS;
}

AUVEX_API void* AUVEX_GetSoundOutInstance()
{
    return new (std::nothrow) zaLib::SoundOutDx(GetModuleHandleA(nullptr));
}

// ---- Software synthesiser ----------------------------------------------------

AUVEX_API AUVEX_SYNTHHANDLE AUVEX_InitSoftSynth(const char* bankPath, int32_t sampleRate)
{
    TraceEntry(3, "AUVEX_InitSoftSynth");
    // No bank file (a folder does not count): nothing is made.
    zaLib::zaFile bank(bankPath ? bankPath : "");
    // Tested before the output device is created, so this exit has nothing to release.
    // AUVEX_InitSoftSynthCustom has no such test and accepts a null path.
    if (!bankPath || !bank.IsValid() || !bank.IsFile() || bank.IsFolder()) {
        TraceArg(3, "sndFontPath", bankPath ? bankPath : "");
        TraceLine(1, std::to_string(ClockNow()) + "\tInitialize failed\n");
        return nullptr;
    }
    auto* output = new (std::nothrow) zaLib::SoundOutDx(GetModuleHandleA(nullptr));
    if (!output) {
        TraceLine(1, std::to_string(ClockNow()) + "\tInitialize failed\n");
        return nullptr;
    }
    return MakeSoftSynth(bankPath, sampleRate, output);
}

// The device passed in changes hands: MakeSoftSynth deletes it when initialisation fails, and
// AUVEX_FreeSoftSynth deletes it later, so the caller must not delete it after this call. It must
// really point to a zaLib::SoundOut, as the cast from void* checks nothing.
AUVEX_API AUVEX_SYNTHHANDLE AUVEX_InitSoftSynthCustom(const char* bankPath, int32_t sampleRate, void* output)
{
    TraceEntry(3, "AUVEX_InitSoftSynth");
    // Without a device the synthesiser only renders when asked.
    zaLib::SoundOut* device = output ? static_cast<zaLib::SoundOut*>(output) : new (std::nothrow) zaLib::SoundOut(nullptr);
    if (!device) {
        TraceLine(1, std::to_string(ClockNow()) + "\tInitialize failed\n");
        return nullptr;
    }
    return MakeSoftSynth(bankPath, sampleRate, device);
}

AUVEX_API int32_t AUVEX_FreeSoftSynth(AUVEX_SYNTHHANDLE synth)
{
    TraceEntry(3, "AUVEX_FreeSoftSynth");
    if (!synth)
        return Invalid();
    delete synth->synth;
    delete synth->output;
    delete synth;
    return TraceResult(3, AUVEX_SUCCESS);
}

// Gives one of three answers: Invalid() for a missing handle or an id outside the switch,
// AUVEX_CANCEL when the setting isn't taken, AUVEX_SUCCESS otherwise. What value means depends on
// id: a flag, a level, an index or a global-memory handle.
AUVEX_API int32_t AUVEX_SetSoftSynthParameter(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t value)
{
    TraceEntry(3, "AUVEX_SetSoftSynthParameter");
    TraceArg(3, "param", SynthParameterName(id));
    TraceArg(3, "value", std::to_string(value));
    if (!synth || !synth->output)
        return Invalid();
    zaLib::SoundOut& out = *synth->output;
    bool done = false;
    switch (id) {
    case AUVEX_SOFTSYNTH_ENABLE:
        done = synth->synth->Enable(value != 0);
        break;
    case AUVEX_SOFTSYNTH_VOLUME:
        // 256 maps to 1.0, so 128 gives 0.5 and 64 gives 0.25. The value goes on unclamped: 512
        // reaches the device as 2.0.
        done = out.SetVolume(float(value) / 256.0f);
        break;
    case AUVEX_SOFTSYNTH_MASTERVOLUME:
        return TraceResult(2, AUVEX_CANCEL);
    case AUVEX_SOFTSYNTH_SOURCE: {
        const std::vector<std::string> names = DeviceNames(out);
        // The device is chosen by name, so an index from AUVEX_GetSoftSynthSources stays right
        // only while the device list is unchanged. A negative or too large index gives
        // AUVEX_CANCEL.
        done = value >= 0 && size_t(value) < names.size() && out.SelectDevice(names[size_t(value)].c_str());
        break;
    }
    case AUVEX_SOFTSYNTH_LATENCY:
        done = out.SetLatency(value);
        break;
    case AUVEX_SOFTSYNTH_SOURCENAME: {
        std::string name;
        done = NameOfBlock(value, name) && out.SelectDevice(name.c_str());
        break;
    }
    default:
        return Invalid();
    }
    return TraceResult(3, done ? AUVEX_SUCCESS : AUVEX_CANCEL);
}

AUVEX_API int32_t AUVEX_GetSoftSynthParameter(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t* value)
{
    TraceEntry(3, "AUVEX_GetSoftSynthParameter");
    TraceArg(3, "param", SynthParameterName(id));
    if (!synth || !synth->output || !value)
        return Invalid();
    zaLib::SoundOut& out = *synth->output;
    switch (id) {
    case AUVEX_SOFTSYNTH_VOLUME:
        *value = int32_t(out.GetVolume() * 256.0f);
        break;
    case AUVEX_SOFTSYNTH_MASTERVOLUME:
        *value = 0;
        TraceLine(3, "pValue = 0\n");
        return TraceResult(2, AUVEX_CANCEL);
    case AUVEX_SOFTSYNTH_SOURCE: {
        zaLib::CharString current;
        out.GetDeviceName(current);
        const std::vector<std::string> names = DeviceNames(out);
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == current.GetText()) {
                *value = int32_t(i);
                break;
            }
        }
        break;
    }
    case AUVEX_SOFTSYNTH_LATENCY:
        *value = out.GetLatency();
        break;
    // Here value is also an input: zero asks for a new block, a handle has its block resized. The
    // number traced below is then the handle, not the text.
    case AUVEX_SOFTSYNTH_SOURCENAME: {
        zaLib::CharString current;
        out.GetDeviceName(current);
        if (!NameIntoBlock(current.GetText(), value))
            return TraceResult(3, AUVEX_CANCEL);
        break;
    }
    default:  // the enable switch is write-only
        return Invalid();
    }
    TraceLine(3, "pValue = " + std::to_string(*value) + "\n");
    return TraceResult(3, AUVEX_SUCCESS);
}

// With no devices the call still succeeds: the count is 0 and the handle NULL. Otherwise the
// caller receives the block and has to free it with GlobalFree.
AUVEX_API int32_t AUVEX_GetSoftSynthSources(AUVEX_SYNTHHANDLE synth, int32_t* count, HGLOBAL* names)
{
    TraceEntry(2, "AUVEX_GetSoftSynthSources");
    if (!synth || !synth->output || !count || !names)
        return Invalid();
    const std::vector<std::string> list = DeviceNames(*synth->output);
    *count = int32_t(list.size());
    TraceLine(2, "pNumSrc = " + std::to_string(*count) + "\n");
    *names = AllocNameBlock(list, "Source", 2);
    return TraceResult(3, AUVEX_SUCCESS);
}

AUVEX_API int32_t AUVEX_GetSoftSynthBankInfo(AUVEX_SYNTHHANDLE synth, int32_t slot, int32_t bank, int32_t* count,
                                             HGLOBAL* names)
{
    TraceEntry(2, "AUVEX_GetSoftSynthBankInfo");
    TraceArg(2, "lSlotNum", std::to_string(slot));
    TraceArg(2, "lBankNum", std::to_string(bank));
    if (!synth || !count || !names)
        return Invalid();
    // Out-of-range numbers are not refused but replaced by 0, so slot 200 answers for slot 0. 128
    // itself is let through in both tests.
    if (slot < 0 || slot > 128)
        slot = 0;
    if (bank < 0 || bank > 128)
        bank = 0;
    std::string bankName;
    if (!synth->synth->GetBankName(slot, bankName) || bankName.empty())
        return TraceResult(1, AUVEX_CANCEL);
    // Entry 0 is the bank name and program p sits at p + 1, so the list has 129 entries: program 0
    // is entry 1, program 127 is entry 128. Programs that aren't found get a placeholder to keep
    // the later ones in position.
    std::vector<std::string> list{bankName};
    bool any = false;
    for (int32_t program = 0; program < 128; ++program) {
        std::string name;
        const bool found = synth->synth->GetPresetName(slot, bank, program, name);
        any = any || found;
        list.push_back(found ? name : "N/A");
    }
    // A bank with no preset at all counts as a failure; count and names are left untouched.
    if (!any)
        return TraceResult(1, AUVEX_CANCEL);
    *count = int32_t(list.size());
    *names = AllocNameBlock(list, "BankInfo", 2);
    return TraceResult(3, AUVEX_SUCCESS);
}

AUVEX_API int32_t AUVEX_GetSoftSynthPatchInfo(AUVEX_SYNTHHANDLE synth, int32_t slot, int32_t bank, int32_t preset,
                                              int32_t* count, HGLOBAL* names)
{
    TraceEntry(2, "AUVEX_GetSoftSynthPatchInfo");
    TraceArg(2, "lSlotNum", std::to_string(slot));
    TraceArg(2, "lBankNum", std::to_string(bank));
    TraceArg(2, "lPresetNum", std::to_string(preset));
    if (!synth || !count || !names)
        return Invalid();
    if (preset < 0 || preset > 127)
        preset = 0;
    if (slot < 0 || slot > 128)
        slot = 0;
    if (bank < 0 || bank > 128)
        bank = 0;
    // Unlike the bank list there is no heading entry: the position is the key, 0 to 127, and the
    // count is 128 whenever the call succeeds.
    std::vector<std::string> list;
    bool any = false;
    for (int32_t key = 0; key < 128; ++key) {
        std::string text;
        const bool found = synth->synth->GetKeyDescription(slot, bank, preset, key, text);
        any = any || found;
        list.push_back(found ? text : "N/A");
    }
    if (!any)
        return TraceResult(1, AUVEX_CANCEL);
    *count = int32_t(list.size());
    *names = AllocNameBlock(list, "PatchInfo", 2);
    return TraceResult(3, AUVEX_SUCCESS);
}

// Sets the instruments on the SoundFontSynth class through a static call, so no handle is needed.
// A null pointer is passed on as null. Otherwise both callbacks must be given: with one missing
// the call returns -1 and what was set before stays.
AUVEX_API int32_t AUVEX_SetOutsideInstruments(const AUVEX_OUTSIDE_INSTRUMENTS* outside)
{
    if (!outside) {
        SoundFontSynth::SetOutsideInstruments(nullptr);
        return AUVEX_SUCCESS;
    }
    if (!outside->message || !outside->render)
        return -1;
    SynthOutsideInstruments copy;
    copy.channels[0] = outside->channels[0];
    copy.channels[1] = outside->channels[1];
    copy.context = outside->context;
    copy.message = outside->message;
    copy.render = outside->render;
    SoundFontSynth::SetOutsideInstruments(&copy);
    return AUVEX_SUCCESS;
}

AUVEX_API int32_t AUVEX_SendSoftSynthMessage(AUVEX_SYNTHHANDLE synth, int32_t timeStamp, uint32_t message)
{
    TraceEntry(2, "AUVEX_SendSoftSynthMessage");
    TraceArg(2, "ulTimeStamp", std::to_string(uint32_t(timeStamp)));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", message);
    TraceLine(2, std::string("\t\tulMsg = 0x") + hex + "\n");
    if (!synth || !synth->output)
        return Invalid();
    // Time 0 is "now"; the synthesiser adds the latency once more, so such a
    // message sounds two latencies from now.
    if (timeStamp == 0)
        timeStamp = ClockNow() + synth->output->GetLatency();
    // From the top, the bytes are port, status, data 1 and data 2. For 0x01903C64 the port is 1,
    // the status byte 0x90 and the data 60 and 100; the channel is 1 * 16 + 0 = 16.
    const int32_t port = int32_t(message >> 24);
    const int32_t statusByte = int32_t((message >> 16) & 0xFF);
    const int32_t channel = port * 16 + (statusByte & 0x0F);
    // The low four bits of the status byte are already part of channel, so only the kind of
    // message is passed on: 0x93 on port 0 goes in as 0x90 with channel 3.
    const bool queued = synth->synth->QueueMessage(timeStamp, statusByte & 0xF0, channel, int32_t((message >> 8) & 0xFF),
                                                   int32_t(message & 0xFF));
    return queued ? TraceResult(3, AUVEX_SUCCESS) : TraceResult(1, AUVEX_CANCEL);
}

// Renders into a block of its own and then copies, so the caller's arrays are written only once
// rendering is done. On success the answer is the number of frames and not AUVEX_SUCCESS.
// timeStamp is passed on as given, without the special case for 0 in AUVEX_SendSoftSynthMessage.
AUVEX_API int32_t AUVEX_GetSoftSynthBuffer(AUVEX_SYNTHHANDLE synth, int32_t timeStamp, float** channels,
                                           int32_t numChannels, int32_t numFrames)
{
    TraceEntry(2, "AUVEX_GetSoftSynthBuffer");
    TraceArg(2, "ulTimeStamp", std::to_string(uint32_t(timeStamp)));
    TraceArg(2, "lNumChannels", std::to_string(numChannels));
    TraceArg(2, "lNumFrames", std::to_string(numFrames));
    // The synthesiser always writes left and right: fewer channels, or no
    // frames, cannot be rendered into.
    if (!synth || !synth->output || !channels || numChannels < 2 || numFrames <= 0)
        return Invalid();
    // Every pointer is checked before anything is rendered, because the copy below writes
    // numFrames floats through each of them.
    for (int32_t c = 0; c < numChannels; ++c)
        if (!channels[c])
            return Invalid();
    AudioBufferSet block(numFrames, numChannels, synth->synth->GetSampleRate());
    block.timeStamp = timeStamp;
    block.validFrames = numFrames;
    synth->synth->Render(block);
    for (int32_t c = 0; c < numChannels; ++c)
        std::memcpy(channels[c], block.GetChannel(c).GetData(), sizeof(float) * size_t(numFrames));
    return numFrames;
}

AUVEX_API int32_t AUVEX_LoadSoftSynthBank(AUVEX_SYNTHHANDLE synth, int32_t slot, const char* path)
{
    TraceEntry(3, "AUVEX_LoadSoftSynthBank");
    TraceArg(3, "lSlotNum", std::to_string(slot));
    TraceArg(3, "sndFontPath", path ? path : "");
    if (!synth)
        return Invalid();
    // Must be tested before the general test for negative slots, which would take -255 as a single
    // slot. The results of the single unloads are ignored, so a slot that can't be unloaded
    // neither stops the loop nor changes the answer.
    if (slot == -255) {
        TraceLine(3, std::to_string(ClockNow()) + "\tUnloading all SoundFont banks\n");
        for (int32_t s = 0; s < 128; ++s)
            synth->synth->UnloadBank(s);
        return TraceResult(3, AUVEX_SUCCESS);
    }
    if (slot < 0) {
        TraceLine(3, std::to_string(ClockNow()) + "\tUnloading SoundFont bank\n");
        return TraceResult(1, synth->synth->UnloadBank(slot) ? AUVEX_SUCCESS : AUVEX_CANCEL);
    }
    TraceLine(3, std::to_string(ClockNow()) + "\tLoading SoundFont bank\n");
    if (!path)
        return TraceResult(1, AUVEX_CANNOT_OPEN_SNDFONT);
    zaLib::zaFile file(path);
    return synth->synth->LoadBank(slot, file) == 0 ? TraceResult(3, AUVEX_SUCCESS)
                                                   : TraceResult(1, AUVEX_CANNOT_OPEN_SNDFONT);
}

AUVEX_API int32_t AUVEX_FlushSoftSynthMIDIQueue(AUVEX_SYNTHHANDLE synth)
{
    if (!synth)
        return Invalid();
    synth->synth->Flush();
    return TraceResult(3, AUVEX_SUCCESS);
}

// ---- Pitch recognition -----------------------------------------------------

namespace {

// The position is the parameter id, as in kSynthParameterNames: a new id needs its name at the
// matching place or the trace shows the wrong one.
const char* const kPRecParameterNames[] = {
    "AUVEX_PREC_ENABLE",           "AUVEX_PREC_MICVOLUME",        "AUVEX_PREC_MICPLAYTHRU",
    "AUVEX_PREC_MICSOURCE",        "AUVEX_PREC_AFREQUENCY",       "AUVEX_PREC_VOICEMODE",
    "AUVEX_PREC_PITCHBEND",        "AUVEX_PREC_NOTEOFFTHRESHOLD", "AUVEX_PREC_WAVETYPE",
    "AUVEX_PREC_METERLEVEL",       "AUVEX_PREC_HASMICPLAYTHRU",   "AUVEX_PREC_INSTRUMENTTYPE",
    "AUVEX_PREC_INSTRUMENTNAME",   "AUVEX_PREC_MICSOURCENAME",    "AUVEX_PREC_AUDIORECORDFILE",
    "AUVEX_PREC_AUDIORECORDENABLE", "AUVEX_PREC_MIDIRECORDFILE",  "AUVEX_PREC_MIDIRECORDENABLE",
    "AUVEX_PREC_PITCHBENDRANGE",   "AUVEX_PREC_BUSY",             "AUVEX_PREC_MICBUSY"};

std::string PRecParameterName(uint32_t id)
{
    return id < std::size(kPRecParameterNames) ? kPRecParameterNames[id] : std::to_string(id);
}

std::vector<std::string> InputNames(zaLib::SoundIn& input)
{
    PtrArray list(true);
    input.GetDeviceList(list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i)
        names.emplace_back(list.At(i) ? list.At(i)->GetText() : "");
    return names;
}

// A null input is allowed and leads to the failure exit, so AUVEX_InitPitchRec need not test its
// allocation. On failure the input is deleted only if ownsInput is set; a caller's own device
// survives.
AUVEX_PRECHANDLE MakePitchRec(int32_t sampleRate, zaLib::SoundIn* input, bool ownsInput)
{
    TraceArg(3, "sampleRate", std::to_string(sampleRate));
    auto* handle = new (std::nothrow) AuvexPitchRecHost;
    PitchRecHost* host = handle && input ? new (std::nothrow) PitchRecHost(input) : nullptr;
    if (!host || !host->Initialize(float(sampleRate))) {
        delete host;
        delete handle;
        if (ownsInput)
            delete input;
        TraceLine(1, std::to_string(ClockNow()) + "\tInitialize failed\n");
        return nullptr;
    }
    host->SelectMethod(PitchRecMethods::kWaveIn2);
    handle->host = host;
    handle->input = input;
    handle->ownsInput = ownsInput;
    TraceLine(3, std::to_string(ClockNow()) + "\tInitialize successful\n");
    return handle;
}

// A file object for the path text in the caller's block; false for a zero handle.
bool FileOfBlock(int32_t value, zaLib::zaFile& file)
{
    std::string path;
    if (!NameOfBlock(value, path))
        return false;
    file = zaLib::zaFile(path.c_str());
    return file.IsValid();
}

}  // namespace

// Without a path the input is a SoundInDx; with one it is a SoundInFile over that file, and a
// missing file or a folder gives null. The cast to SoundIn* before the pointer becomes void* is
// needed because AUVEX_InitPitchRecCustom casts it back to exactly that type.
AUVEX_API void* AUVEX_GetSoundInInstance(const char* wavePath)
{
    if (!wavePath)
        return static_cast<zaLib::SoundIn*>(new (std::nothrow) zaLib::SoundInDx(GetModuleHandleA(nullptr)));
    zaLib::zaFile file(wavePath);
    if (!file.IsValid() || !file.IsFile() || file.IsFolder())
        return nullptr;
    return static_cast<zaLib::SoundIn*>(new (std::nothrow) zaLib::SoundInFile(GetModuleHandleA(nullptr), file));
}

AUVEX_API AUVEX_PRECHANDLE AUVEX_InitPitchRec(int32_t sampleRate)
{
    TraceEntry(3, "AUVEX_InitPitchRec");
    auto* input = new (std::nothrow) zaLib::SoundInDx(GetModuleHandleA(nullptr));
    return MakePitchRec(sampleRate, input, true);
}

// The input stays the caller's: neither a failed start nor AUVEX_FreePitchRec deletes it. It must
// outlive the handle, whose host is built on it.
AUVEX_API AUVEX_PRECHANDLE AUVEX_InitPitchRecCustom(int32_t sampleRate, void* input)
{
    TraceEntry(3, "AUVEX_InitPitchRec");
    return MakePitchRec(sampleRate, static_cast<zaLib::SoundIn*>(input), false);
}

AUVEX_API int32_t AUVEX_FreePitchRec(AUVEX_PRECHANDLE handle)
{
    TraceEntry(3, "AUVEX_FreePitchRec");
    if (!handle)
        return Invalid();
    delete handle->host;
    if (handle->ownsInput)
        delete handle->input;
    delete handle;
    return TraceResult(3, AUVEX_SUCCESS);
}

AUVEX_API int32_t AUVEX_SetPRecParameter(AUVEX_PRECHANDLE handle, uint32_t id, int32_t value)
{
    TraceEntry(3, "AUVEX_SetPRecParameter");
    TraceArg(3, "param", PRecParameterName(id));
    TraceArg(3, "value", std::to_string(value));
    if (!handle || !handle->host || !handle->input)
        return Invalid();
    PitchRecHost& host = *handle->host;
    zaLib::SoundIn& input = *handle->input;
    bool done = true;
    switch (id) {
    case AUVEX_PREC_ENABLE:
        // Both the host and the device are switched, the host first. Only the host's answer
        // decides the result code; the device is started or stopped whatever that answer is.
        done = host.SetEnabled(value != 0);
        if (value != 0)
            input.Start();
        else
            input.Stop();
        break;
    case AUVEX_PREC_MICVOLUME:
        done = input.SetInputVolume(float(value) / 256.0f);
        break;
    case AUVEX_PREC_MICPLAYTHRU:
        done = input.SetMixerSwitch(value);
        break;
    case AUVEX_PREC_MICSOURCE: {
        const std::vector<std::string> names = InputNames(input);
        done = value >= 0 && size_t(value) < names.size() &&
               input.SelectDevice(zaLib::CharString(names[size_t(value)].c_str()));
        break;
    }
    case AUVEX_PREC_AFREQUENCY:
        host.SetReferenceA(float(value));
        break;
    case AUVEX_PREC_VOICEMODE:
        host.SetVoiceMode(value != 0);
        break;
    case AUVEX_PREC_PITCHBEND:
        host.SetPitchBendFlag(value != 0);
        break;
    // These two ids are accepted and ignored: nothing is stored and the answer is still
    // AUVEX_SUCCESS.
    case AUVEX_PREC_NOTEOFFTHRESHOLD:
    case AUVEX_PREC_WAVETYPE:
        break;
    case AUVEX_PREC_INSTRUMENTTYPE: {
        TraceArg(3, "Instrument", std::to_string(value));
        // record ends with this case, so the host must take what it needs from it during
        // ChooseInstrument.
        InstrumentRecord record;
        if (PitchRecInstruments::BuildInstrumentRecord(value, record))
            host.ChooseInstrument(&record);
        break;
    }
    case AUVEX_PREC_INSTRUMENTNAME:
        done = false;
        break;
    case AUVEX_PREC_MICSOURCENAME: {
        std::string name;
        done = NameOfBlock(value, name) && input.SelectDevice(zaLib::CharString(name.c_str()));
        break;
    }
    case AUVEX_PREC_AUDIORECORDFILE:
    case AUVEX_PREC_MIDIRECORDFILE: {
        zaLib::zaFile file;
        // Zero, or a block that gives no valid path, leaves named false, and the host then gets a
        // null pointer in place of a file. The file object is local to this case.
        const bool named = value != 0 && FileOfBlock(value, file);
        done = id == AUVEX_PREC_AUDIORECORDFILE ? host.SetAudioRecordFile(named ? &file : nullptr)
                                                : host.SetMidiRecordFile(named ? &file : nullptr);
        break;
    }
    case AUVEX_PREC_AUDIORECORDENABLE:
        done = host.SetAudioRecording(value != 0);
        break;
    case AUVEX_PREC_MIDIRECORDENABLE:
        done = host.SetMidiRecording(value != 0);
        break;
    case AUVEX_PREC_PITCHBENDRANGE:
        done = host.SetPitchBendRange(value);
        break;
    default:
        return Invalid();
    }
    return TraceResult(3, done ? AUVEX_SUCCESS : AUVEX_CANCEL);
}

// The readable ids are not the same set as the settable ones: the meter level and the busy states
// can only be read, while voice mode, the A frequency and the recording settings end in Invalid()
// here.
AUVEX_API int32_t AUVEX_GetPRecParameter(AUVEX_PRECHANDLE handle, uint32_t id, int32_t* value)
{
    TraceEntry(3, "AUVEX_GetPRecParameter");
    TraceArg(3, "param", PRecParameterName(id));
    if (!handle || !handle->host || !handle->input || !value)
        return Invalid();
    PitchRecHost& host = *handle->host;
    zaLib::SoundIn& input = *handle->input;
    switch (id) {
    case AUVEX_PREC_ENABLE:
        *value = host.IsEnabled() ? 1 : 0;
        break;
    case AUVEX_PREC_MICVOLUME:
        *value = int32_t(input.GetInputVolume() * 256.0f);
        break;
    case AUVEX_PREC_MICPLAYTHRU:
        *value = input.GetMixerSwitch();
        break;
    case AUVEX_PREC_MICSOURCE: {
        zaLib::CharString current;
        input.GetDeviceName(current);
        const std::vector<std::string> names = InputNames(input);
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == current.GetText()) {
                *value = int32_t(i);
                break;
            }
        }
        break;
    }
    case AUVEX_PREC_METERLEVEL:
        *value = input.GetLevel();
        break;
    case AUVEX_PREC_HASMICPLAYTHRU:
        *value = input.HasMixerSwitch() ? 1 : 0;
        break;
    case AUVEX_PREC_MICSOURCENAME: {
        zaLib::CharString current;
        input.GetDeviceName(current);
        if (!NameIntoBlock(current.GetText(), value))
            return TraceResult(3, AUVEX_CANCEL);
        break;
    }
    case AUVEX_PREC_BUSY:
        *value = host.IsBusy() ? 1 : 0;
        break;
    case AUVEX_PREC_MICBUSY:
        *value = input.IsRunning() ? 1 : 0;
        break;
    default:
        return Invalid();
    }
    TraceLine(3, "\t\tpValue = " + std::to_string(*value) + "\n");
    return TraceResult(3, AUVEX_SUCCESS);
}

AUVEX_API int32_t AUVEX_GetPRecSources(AUVEX_PRECHANDLE handle, int32_t* count, HGLOBAL* names)
{
    TraceEntry(2, "AUVEX_GetPRecSources");
    if (!handle || !handle->input || !count || !names)
        return Invalid();
    const std::vector<std::string> list = InputNames(*handle->input);
    *count = int32_t(list.size());
    TraceLine(2, "pNumSrc = " + std::to_string(*count) + "\n");
    *names = AllocNameBlock(list, "Source", 2);
    return TraceResult(3, AUVEX_SUCCESS);
}

// Takes one message per call, so a caller repeats it until AUVEX_CANCEL, which means that
// PopMessage had none to give. timeStamp may be null when the time isn't wanted, message may not.
// The outputs are written only after a message has been taken.
AUVEX_API int32_t AUVEX_GetPRecMessage(AUVEX_PRECHANDLE handle, int32_t* timeStamp, int32_t* message)
{
    if (!handle || !handle->host || !message)
        return Invalid();
    int32_t time = 0, channel = 0, status = 0, data1 = 0, data2 = 0;
    if (!handle->host->PopMessage(time, channel, status, data1, data2))
        return AUVEX_CANCEL;
    // The analyser's two channels are reported as 0 and 1; other channels pass unchanged. The
    // result is packed as for AUVEX_SendSoftSynthMessage with the top byte left 0: status 0x90 on
    // the second analyser channel with data 60 and 100 gives 0x00913C64.
    if (channel == PitchRecHost::kAnalyserChannel || channel == PitchRecHost::kAnalyserChannel + 1)
        channel -= PitchRecHost::kAnalyserChannel;
    *message = int32_t(uint32_t(((status & 0xF0) | channel) & 0xFF) << 16 | uint32_t(data1 & 0xFF) << 8 |
                       uint32_t(data2 & 0xFF));
    if (timeStamp)
        *timeStamp = time;
    TraceLine(2, "\t\tulTimeStamp = " + std::to_string(uint32_t(time)) + "\n");
    return TraceResult(3, AUVEX_SUCCESS);
}
