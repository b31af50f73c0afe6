// The host's side of the plug-in callback: what the engine answers to each
// request a plug-in makes. Requests not listed answer 0.
#include <cstring>

#include "stv/vihost/vst_host.h"
#include "win32/winuser.h"

namespace {

constexpr intptr_t kHostVersion = 2300;
constexpr intptr_t kParameterQuantization = 0x40000000;
constexpr const char* kVendorString = "Tessitron";
constexpr const char* kProductString = "Stavio";
// The capabilities the host claims, spelt exactly.
constexpr const char* kHostCanDo[] = {"sendVstMidiEvent", "offline", "supplyIdle"};

}  // namespace

intptr_t VSTCALLBACK AudioMasterCallback(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                         void* ptr, float opt)
{
    CVSTHost* engine = GetVstEngine();
    CPlugin* slot = engine->FindPluginByEffect(effect);
    if (!slot && effect) {
        // An instrument of a MIDI Setup output port is asking.
        CVSTHost* ports = GetPortInstrumentEngine();
        if (CPlugin* found = ports->FindPluginByEffect(effect)) {
            engine = ports;
            slot = found;
        }
    }
    return engine->OnAudioMaster(slot, opcode, index, value, ptr, opt);
}

intptr_t CVSTHost::OnAudioMaster(CPlugin* slot, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
    switch (opcode) {
    case audioMasterVersion: return kHostVersion;
    case audioMasterCurrentId: return slot ? slot->GetId() : -1;
    case audioMasterIdle:
        ForEachSlot([](CPlugin& p) {
            if (p.IsEditorOpen())
                p.Dispatch(effEditIdle);
        });
        return 0;
    case audioMasterWantMidi:
        if (!slot)
            return 0;
        slot->SetWantsMidi();
        return 1;
    case audioMasterProcessEvents:
        // The plug-in's own output events are not routed anywhere.
        return 0;
    case audioMasterGetParameterQuantization: return kParameterQuantization;
    case audioMasterNeedIdle:
        if (!slot)
            return 0;
        slot->SetNeedsIdle();
        return 1;
    case audioMasterSizeWindow: return slot ? 1 : 0;
    // Answers only: telling a plug-in its rate from inside its own call
    // could reach it while it processes, when it may not take one.
    case audioMasterGetSampleRate: return intptr_t(sampleRate);
    case audioMasterGetBlockSize: return blockSize;
    case audioMasterGetCurrentProcessLevel:
        return offline ? kVstProcessLevelOffline : kVstProcessLevelPrefetch;
    case audioMasterSetOutputSampleRate: return 1;
    case audioMasterGetVendorString:
        if (!ptr)
            return 0;
        std::memcpy(ptr, kVendorString, std::strlen(kVendorString) + 1);
        return 1;
    case audioMasterGetProductString:
        if (!ptr)
            return 0;
        std::memcpy(ptr, kProductString, std::strlen(kProductString) + 1);
        return 1;
    case audioMasterGetVendorVersion: return 1;
    case audioMasterCanDo:
        if (!ptr)
            return 0;
        for (const char* word : kHostCanDo)
            if (std::strcmp(static_cast<const char*>(ptr), word) == 0)
                return 1;
        return 0;
    case audioMasterCloseWindow: {
        VstWindow* window = static_cast<VstWindow*>(ptr);
        if (!window || !window->winHandle || !IsWindow(static_cast<HWND>(window->winHandle)))
            return 0;
        SendMessageA(static_cast<HWND>(window->winHandle), WM_CLOSE, 0, 0);
        window->winHandle = nullptr;
        return 1;
    }
    case audioMasterGetDirectory:
        return slot ? reinterpret_cast<intptr_t>(slot->GetDirectory()) : 0;
    case audioMasterCloseFileSelector: {
        VstFileSelect* select = static_cast<VstFileSelect*>(ptr);
        // This host opens no selector, so a path marked as its own was never
        // allocated here: it is cleared, not freed.
        if (select && select->reserved == 1) {
            select->returnPath = nullptr;
            select->reserved = 0;
        }
        return 0;
    }
    case audioMasterGetChunkFile: {
        if (!slot || !ptr)
            return 0;
        const std::string file = slot->GetChunkFilePath();
        if (file.empty())
            return 0;
        std::memcpy(ptr, file.c_str(), file.size() + 1);
        return 1;
    }
    default: return 0;
    }
}
