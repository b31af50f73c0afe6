/*
 * Ties the notation host's entry points to the interpretation run. ExtensionInit has to come
 * first, because it installs the passes and dialogs as hooks, and a run skips a pass that has no
 * hook. ExtensionInvoke then records facts about the host in State(), where the run reads them
 * back, and branches on the invocation type. Interpreting, the custom style dialog, settling the
 * style and seating the staves each work between BeginEdit and EndEdit; the preferences dialog has
 * no edit around it.
 */
#include "kinetica/run/entry_dispatch.h"

#include <cstring>

#include "kinetica/host/host_binding.h"
#include "kinetica/model/performance_writer.h"
#include "kinetica/passes/hairpins.h"
#include "kinetica/passes/note_shaping.h"
#include "kinetica/passes/ornaments.h"
#include "kinetica/passes/region_passes.h"
#include "kinetica/passes/accompaniment.h"
#include "kinetica/passes/articulations.h"
#include "kinetica/passes/chords.h"
#include "kinetica/passes/glissandi.h"
#include "kinetica/passes/technique_actions.h"
#include "kinetica/passes/pedal.h"
#include "kinetica/passes/tempo_shaping.h"
#include "kinetica/passes/terms_expressions.h"
#include "kinetica/passes/seating.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/instrument_names.h"
#include "kinetica/settings/working_settings.h"
#include "kinetica/toolkit/custom_style_dialog.h"
#include "kinetica/toolkit/preferences_dialog.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace kinetica {

namespace {

constexpr int32_t kSettingsString = 203;
constexpr int32_t kSettingsWindowTitleItem = 1;

InvocationHook g_customStyle = nullptr;
InvocationHook g_preferences = nullptr;
InvocationHook g_seatStaves = nullptr;

void CopyText(char* to, const char* from, size_t size)
{
    // strncpy writes no terminator when the text fills all size - 1 bytes, so the last byte is set
    // by hand. The size must be at least 1; a ten-letter text in 8 bytes keeps seven letters.
    std::strncpy(to, from, size - 1);
    to[size - 1] = 0;
}

// Looks the window up by its title from the string table. When there is none the caller gets the
// fallback, but State().settingsWindow becomes null, so the state does not mistake the fallback
// for the settings window.
HWND FindSettingsWindow(HWND fallback)
{
    const KnString title = StringItem(kProgressListString, kSettingsWindowTitleItem);
    HWND found = title.IsEmpty() ? nullptr : FindWindowA(nullptr, title.CStr());
    State().settingsWindow = found;
    return found ? found : fallback;
}

}  // namespace

void SetCustomStyleDialog(InvocationHook hook)
{
    g_customStyle = hook;
}

void SetPreferencesDialog(InvocationHook hook)
{
    g_preferences = hook;
}

void SetSeatStaves(InvocationHook hook)
{
    g_seatStaves = hook;
}

bool IsEngineOnlyHost(const char* executablePath)
{
    if (!executablePath)
        return false;
    // Only the part after the last slash counts, and it must match exactly, case included. A path
    // without a slash is taken as the name itself.
    const char* slash = std::strrchr(executablePath, '/');
    const char* name = slash ? slash + 1 : executablePath;
    static const char* const kEngineBuilds[] = {"Corvane", "CorvaneLite", "CorvaneServer"};
    for (const char* build : kEngineBuilds) {
        if (std::strcmp(name, build) == 0)
            return true;
    }
    return false;
}

uint32_t ExtensionVersion(uint32_t hostVersion)
{
    State().hostVersion = hostVersion;
    return kPluginInterfaceVersion;
}

int16_t ExtensionInit(HWND, int32_t* flags)
{
    if (flags)
        *flags = 0;
    // All bits start set. AskAboutSharedChannels tests bit 0 and clears it once the user wants no
    // more asking.
    State().messagePermissions = 0xFFFF;
    SetPassHook(Pass::WritePerformanceData, WritePerformanceData);
    InstallExpressionsPass();
    InstallTempoShapingPasses();
    LoadInstrumentNames();
    InstallRunServices();
    InstallEnsemblePasses();
    InstallHairpinPasses();
    InstallNoteShapingPass();
    InstallOrnamentPass();
    InstallArticulationPasses();
    InstallGlissandoPass();
    InstallTechniquePasses();
    InstallRegionPasses();
    InstallAccompanimentPass();
    InstallPedalPasses();
    InstallChordPasses();
    SetCustomStyleDialog(RunCustomStyleDialog);
    SetPreferencesDialog(RunKineticaPreferences);
    return 1;
}

int16_t ExtensionEnumerate(HWND window, int16_t index, stvabi::MenuItemRecord* record)
{
    State().hostWindow = window;
    // Index 0 is the one item; any other index gets 0. A null record still gets the 1, with
    // nothing filled in.
    if (index != 0)
        return 0;
    if (record) {
        CopyText(record->name, "Kinetica...", sizeof record->name);
        CopyText(record->menuText, "Apply Kinetica...", sizeof record->menuText);
        CopyText(record->undoText, StringItem(kSettingsString, 1).CStr(), sizeof record->undoText);
        record->needsSelection = 0;
        record->askMenuStatus = 0;
    }
    return 1;
}

int16_t ExtensionInvoke(HWND window, int16_t type)
{
    PluginState& state = State();
    // SetProgressStep and ProgressTick draw into whatever handle is here, so one from an earlier
    // invocation must not remain. ProgressProcedure sets it again if the run opens its window.
    state.progressWindow = nullptr;
    char exe[4096] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    state.engineOnlyHost = IsEngineOnlyHost(exe);
    const KnString settingsText = StringItem(kSettingsString, 1);
    switch (type) {
    case kInvokeInterpret:
    case kInvokeInterpretToo:
        BeginEdit("Kinetica");
        ApplyCurrentStyle();
        EndEdit();
        break;
    case kInvokeCustomStyle: {
        const HWND over = FindSettingsWindow(window);
        BeginEdit(settingsText.CStr());
        if (g_customStyle)
            g_customStyle(over);
        EndEdit();
        break;
    }
    case kInvokeSettleStyle:
        BeginEdit(settingsText.CStr());
        SelectPlaybackStyle(1);
        EndEdit();
        break;
    case kInvokePreferences:
        if (g_preferences)
            g_preferences(FindSettingsWindow(window));
        break;
    case kInvokeSeatStaves:
        // The pans of all staves change as one undo step.
        if (g_seatStaves) {
            BeginEdit(settingsText.CStr());
            g_seatStaves(window);
            EndEdit();
        }
        break;
    default:
        break;
    }
    // The host gets 0 for known and unknown types alike; the false that ApplyCurrentStyle returns
    // after a cancel goes no further than here.
    return 0;
}

}  // namespace kinetica
