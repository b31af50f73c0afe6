// The glue around the program's VSTHost: the plug-in list callback that
// keeps the two plug-in lists in step with the scan of the plug-in folders
// (and marks an editor closed), the C-style wrappers over the host, and the
// setup dialog's glue object.
#pragma once

#include <cstdint>

#include "stv/vihost/vst_setup_glue.h"
#include "win32/wintypes.h"

struct VirtualInstrumentPluginDesc;
constexpr int kPluginListFullStringId = 60632;
constexpr int kPluginLoadFailedStringId = 60634;

// The messages of the audio engine's notification callback.
enum : int32_t {
    kPluginListRescanStart = 2,
    kPluginListAddInstrument = 3,
    kPluginListAddEffect = 4,
    kPluginListEditorClosed = 5,
    kPluginListRescanEnd = 6,
};

void PluginListCallback(int32_t message, VirtualInstrumentPluginDesc* description, int32_t pluginId);
void ClearPluginLists();
void RelinkSlotPlugins();
// Only the instrument list is searched, by full path.
bool IsPluginListed(const VirtualInstrumentPluginDesc* description);

// Scans the plug-in folders and loads the slots' plug-ins kept in the
// settings. With `report`, libraries that failed their test load are named
// in a message box (each once: a failed library is not tried again).
void PrepareInstrumentHost(HWND owner, bool report);
// Scans the plug-in folders only, naming the libraries that failed as above.
void ScanPluginFoldersAndReport(HWND owner);

bool VSTHostInit(intptr_t value);
bool VSTHostIsAvailable();
int32_t VSTHostLoadPlugin(int32_t slot, const char* fileName);
bool VSTHostUnloadPlugin(int32_t slot);
// destination = slot x 16 + channel; a negative destination reaches every
// instrument slot (every channel for a channel message).
bool VSTHostSendMidi(int16_t destination, int32_t status, int32_t data1, int32_t data2, int32_t timeMs,
                     int32_t further);
int32_t VSTHostGetDriverKind();
void VSTHostSetInstance(HINSTANCE instance);

class VSTGUIHandlers : public VSTAUSetupGlue {
public:
    VSTGUIHandlers();
    ~VSTGUIHandlers() override = default;
    STVLIST<Tutorix::CharString>* GetInstrumentNames() override;
    STVLIST<Tutorix::CharString>* GetEffectNames() override;
    bool SetInstrument(int32_t slot, int32_t item, Tutorix::CharString name) override;
    bool SetInsertEffect(int32_t slot, int32_t item, Tutorix::CharString name) override;
    bool SetMasterEffect(int32_t slot, int32_t item, Tutorix::CharString name) override;
    void ToggleInstrumentEditor(int32_t slot) override;
    void ToggleInsertEditor(int32_t slot) override;
    void ToggleMasterEditor(int32_t slot) override;
    void SetSlotGain(int32_t slot, float gain) override;
    void SetMasterGain(float gain) override;
    bool SetSlotBypass(int32_t slot, bool on) override;
    bool SetMasterEffectBypass(int32_t slot, bool on) override;
    bool IsSoftSynthSlot(int32_t slot) override;

private:
    STVLIST<Tutorix::CharString> instrumentNames;
    STVLIST<Tutorix::CharString> effectNames;
};
