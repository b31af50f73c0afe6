// A stand-in for the Auvex audio library: answers from the test program's
// script and records every call.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "auvex/auvex_api.h"
#include "stvmidi/fake_auvex/fake_auvex_script.h"
#include "win32/winbase.h"

namespace {

struct FakePitchHost {
    int32_t sampleRate;
};
struct FakeSynthHost {
    std::string bank;
};

fake_auvex::Script& HostScript()
{
    using Finder = fake_auvex::Script* (*)();
    static fake_auvex::Script orphan;  // when no test program owns a script
    auto find = reinterpret_cast<Finder>(dlsym(RTLD_DEFAULT, "FakeAuvexHostScript"));
    fake_auvex::Script* script = find ? find() : nullptr;
    return script ? *script : orphan;
}

void Record(const std::string& call)
{
    HostScript().calls.push_back(call);
}

std::string Numbers(const char* what, int64_t a, int64_t b)
{
    return std::string(what) + " " + std::to_string(a) + " " + std::to_string(b);
}

HGLOBAL NameBlock(const std::vector<std::string>& names)
{
    size_t bytes = 1;
    for (const std::string& name : names)
        bytes += name.size() + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (auto* out = static_cast<char*>(GlobalLock(block))) {
        for (const std::string& name : names) {
            std::memcpy(out, name.c_str(), name.size() + 1);
            out += name.size() + 1;
        }
        GlobalUnlock(block);
    }
    return block;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH)
        Record("unload");
    return TRUE;
}

AUVEX_PRECHANDLE AUVEX_InitPitchRec(int32_t sampleRate)
{
    Record("InitPitchRec " + std::to_string(sampleRate));
    if (HostScript().refuseInitPitchRec)
        return nullptr;
    return reinterpret_cast<AUVEX_PRECHANDLE>(new FakePitchHost{sampleRate});
}

int32_t AUVEX_FreePitchRec(AUVEX_PRECHANDLE host)
{
    Record("FreePitchRec");
    if (!host)
        return AUVEX_INVALID_PARAMETER;
    if (HostScript().duringFreePitchRec)
        HostScript().duringFreePitchRec();
    delete reinterpret_cast<FakePitchHost*>(host);
    return AUVEX_SUCCESS;
}

int32_t AUVEX_SetPRecParameter(AUVEX_PRECHANDLE host, uint32_t id, int32_t value)
{
    Record(Numbers("SetPRec", id, value));
    fake_auvex::Script& s = HostScript();
    if (!host)
        return AUVEX_INVALID_PARAMETER;
    if (s.precRefusedSets.count(id))
        return AUVEX_CANCEL;
    if (id == AUVEX_PREC_MICSOURCENAME) {
        HGLOBAL block = AuvexHandleOfValue(value);
        const auto* text = static_cast<const char*>(GlobalLock(block));
        if (!text)
            return AUVEX_INVALID_PARAMETER;
        s.micSourceNameSet = text;
        GlobalUnlock(block);
        return AUVEX_SUCCESS;
    }
    if (id == AUVEX_PREC_MICSOURCE && (value < 0 || size_t(value) >= s.captureSources.size()))
        return AUVEX_CANCEL;
    s.precValues[id] = value;
    return AUVEX_SUCCESS;
}

int32_t AUVEX_GetPRecParameter(AUVEX_PRECHANDLE host, uint32_t id, int32_t* value)
{
    Record("GetPRec " + std::to_string(id));
    fake_auvex::Script& s = HostScript();
    if (!host || !value)
        return AUVEX_INVALID_PARAMETER;
    if (id == AUVEX_PREC_MICSOURCENAME) {
        HGLOBAL block = NameBlock({s.micSourceName});
        *value = AuvexHandleValue(block);
        return *value ? AUVEX_SUCCESS : AUVEX_INVALID_PARAMETER;
    }
    auto found = s.precValues.find(id);
    if (found == s.precValues.end())
        return AUVEX_INVALID_PARAMETER;
    *value = found->second;
    return AUVEX_SUCCESS;
}

int32_t AUVEX_GetPRecSources(AUVEX_PRECHANDLE host, int32_t* count, HGLOBAL* names)
{
    Record("GetPRecSources");
    if (!host || !count || !names)
        return AUVEX_INVALID_PARAMETER;
    const fake_auvex::Script& s = HostScript();
    *count = int32_t(s.captureSources.size());
    *names = NameBlock(s.captureSources);
    return AUVEX_SUCCESS;
}

int32_t AUVEX_GetPRecMessage(AUVEX_PRECHANDLE host, int32_t* timeStamp, int32_t* message)
{
    Record("GetPRecMessage");
    if (!host || !timeStamp || !message)
        return AUVEX_INVALID_PARAMETER;
    fake_auvex::Script& s = HostScript();
    if (s.events.empty())
        return AUVEX_CANCEL;
    *timeStamp = s.events.front().timeStamp;
    *message = s.events.front().message;
    s.events.pop_front();
    return AUVEX_SUCCESS;
}

int32_t AUVEX_GetSystemTime()
{
    return HostScript().systemTime;
}

AUVEX_SYNTHHANDLE AUVEX_InitSoftSynth(const char* bankPath, int32_t sampleRate)
{
    Record(std::string("InitSoftSynth ") + (bankPath ? bankPath : "") + " " + std::to_string(sampleRate));
    if (HostScript().refuseInitSoftSynth)
        return nullptr;
    return reinterpret_cast<AUVEX_SYNTHHANDLE>(new FakeSynthHost{bankPath ? bankPath : ""});
}

int32_t AUVEX_FreeSoftSynth(AUVEX_SYNTHHANDLE synth)
{
    Record("FreeSoftSynth");
    if (!synth)
        return AUVEX_INVALID_PARAMETER;
    delete reinterpret_cast<FakeSynthHost*>(synth);
    return AUVEX_SUCCESS;
}

int32_t AUVEX_SetSoftSynthParameter(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t value)
{
    Record(Numbers("SetSynth", id, value));
    fake_auvex::Script& s = HostScript();
    if (!synth)
        return AUVEX_INVALID_PARAMETER;
    if (s.synthRefusedSets.count(id))
        return AUVEX_CANCEL;
    s.synthValues[id] = value;
    return AUVEX_SUCCESS;
}

int32_t AUVEX_GetSoftSynthParameter(AUVEX_SYNTHHANDLE synth, uint32_t id, int32_t* value)
{
    Record("GetSynth " + std::to_string(id));
    const fake_auvex::Script& s = HostScript();
    if (!synth || !value)
        return AUVEX_INVALID_PARAMETER;
    auto found = s.synthValues.find(id);
    if (found == s.synthValues.end())
        return AUVEX_INVALID_PARAMETER;
    *value = found->second;
    return AUVEX_SUCCESS;
}

int32_t AUVEX_GetSoftSynthSources(AUVEX_SYNTHHANDLE synth, int32_t* count, HGLOBAL* names)
{
    Record("GetSynthSources");
    if (!synth || !count || !names)
        return AUVEX_INVALID_PARAMETER;
    const fake_auvex::Script& s = HostScript();
    *count = int32_t(s.outputDevices.size());
    *names = NameBlock(s.outputDevices);
    return AUVEX_SUCCESS;
}

int32_t AUVEX_SendSoftSynthMessage(AUVEX_SYNTHHANDLE synth, int32_t timeStamp, uint32_t message)
{
    fake_auvex::Script& s = HostScript();
    if (!synth)
        return AUVEX_INVALID_PARAMETER;
    if (s.sendAnswer == AUVEX_SUCCESS)
        s.sent.push_back({timeStamp, message});
    return s.sendAnswer;
}

int32_t AUVEX_LoadSoftSynthBank(AUVEX_SYNTHHANDLE synth, int32_t slot, const char* path)
{
    Record(std::string("LoadBank ") + std::to_string(slot) + " " + (path ? path : ""));
    if (!synth)
        return AUVEX_INVALID_PARAMETER;
    return HostScript().loadBankAnswer;
}

int32_t AUVEX_FlushSoftSynthMIDIQueue(AUVEX_SYNTHHANDLE synth)
{
    Record("Flush");
    return synth ? AUVEX_SUCCESS : AUVEX_INVALID_PARAMETER;
}
