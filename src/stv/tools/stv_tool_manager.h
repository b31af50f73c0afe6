// The tool manager: which tool is current, the remembered sub-tools of the
// three tool families with palettes of their own (simple entry, smart
// shapes, special tools), the table of tool procedures through which the
// procedure-based tools receive their messages, the routing of the tool
// commands and the tools' menu commands, and the command-UI answers of the
// tool buttons and tool-dependent commands. The rest of the program reaches
// it through GetToolManager (GetCurrentToolID, SelectToolByID below).
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "win32/wintypes.h"

class CCmdUI;

// The entries of the procedure table and the profile keys of the manager.
constexpr int32_t kToolProcTableSize = 78;
constexpr const char* kToolProfileSection = "Settings";
constexpr const char* kToolProfileCurrent = "Current Tool";
constexpr const char* kToolProfileSmartShape = "Current SmartShape Tool";
constexpr const char* kToolProfileSpecial = "Current Special Tool";
constexpr const char* kToolProfileSimple = "Current Simple Tool";

// The palette bars the manager shows and hides.
enum : int32_t {
    kSmartShapePaletteBar = 59439,
    kSimpleEntryPaletteBar = 59440,
    kSimpleRestPaletteBar = 59441,
};

// What the manager asks of the main frame and of the simple-entry state;
// each may be null (then nothing happens, or false).
struct ToolManagerServices {
    void (*showBar)(int32_t barId, bool show) = nullptr;
    void (*showPrompt)(int32_t toolId) = nullptr;
    void (*clearStatusText)() = nullptr;
    void (*startKeySignatureTool)() = nullptr;
    // SimpleEntryState::SelectSubTool and SimpleEntryState::IsSubToolOn.
    void (*selectSimpleSubTool)(int32_t toolId, bool a, bool b, bool c, bool d) = nullptr;
    bool (*isSimpleSubToolOn)(int32_t toolId) = nullptr;
};
void SetToolManagerServices(const ToolManagerServices& services);
const ToolManagerServices& GetToolManagerServices();

class SCStvToolManager {
public:
    // Disabled, not suspended, the hand grabber current whatever the profile
    // says; the three remembered sub-tools from the profile.
    SCStvToolManager();
    // Writes the four profile values.
    ~SCStvToolManager();
    SCStvToolManager(const SCStvToolManager&) = delete;
    SCStvToolManager& operator=(const SCStvToolManager&) = delete;

    // Stores the flag and shows the current tool's prompt.
    void SetEnabled(bool enable);
    bool IsEnabled() const { return enabled; }
    void SetSuspended(bool suspend) { suspended = suspend; }
    bool IsSuspended() const { return suspended; }

    // The current tool id as stored (33006, 33010 and 33070 not resolved).
    int32_t GetCurrentToolID() const { return currentToolId; }
    // Stores the id without any activation (start-up paths and tests).
    void SetCurrentToolID(int32_t toolId) { currentToolId = toolId; }
    // The current tool with 33006, 33010 and 33070 resolved to the family's
    // remembered sub-tool (when nonzero).
    int32_t GetCurrentTool() const;
    int32_t GetRememberedSimpleTool() const { return simpleSubTool; }
    int32_t GetRememberedSmartShapeTool() const { return smartShapeSubTool; }
    int32_t GetRememberedSpecialTool() const { return specialSubTool; }
    void SetRememberedSimpleTool(int32_t toolId) { simpleSubTool = toolId; }
    void SetRememberedSmartShapeTool(int32_t toolId) { smartShapeSubTool = toolId; }
    void SetRememberedSpecialTool(int32_t toolId) { specialSubTool = toolId; }

    // The tool change: refuses 33072 and 33074; a new id deactivates the
    // resolved current tool and activates the resolved new one (kind 0).
    bool SwitchTool(int32_t toolId);
    // The guarded change: false for an unavailable id, a disabled manager,
    // an id without index or no active score view; a sub-tool id switches
    // to its family and then becomes the remembered sub-tool.
    bool SetCurrentTool(int32_t toolId);

    bool HasToolProc(int32_t toolId) const { return ToolIndexFromId(toolId) >= 0; }
    ToolProc GetToolProc(int32_t toolId) const;
    // Registers (or with null removes) the procedure of an id with an index;
    // false for an id without one.
    bool RegisterToolProc(int32_t toolId, ToolProc proc);
    bool CallToolProc(int32_t toolId, int32_t message, LPARAM data) const;
    static int32_t ToolIndexFromId(int32_t toolId);
    static int32_t ToolIdFromIndex(int32_t index);
    // 33006 for 33100-33128, 33010 for 33200-33218, -1 otherwise.
    static int32_t ParentToolOf(int32_t toolId);

    // The menu record (modifiers filled) to the resolved current tool.
    bool SendToolMenuCommand(int32_t command);
    // The tint of a tool palette button.
    COLORREF ToolButtonColor(int32_t toolId) const;

    // The command map: a command (ui null) or a command-UI update. True when
    // the manager handled it; false lets it route on.
    bool OnCmdMsg(UINT id, CCmdUI* ui);
    // Whether OnCmdMsg takes the command without running it, for routing
    // that only asks whether a handler exists. The commands the current tool
    // is merely offered first count as not taken: only running them tells.
    bool HandlesCommand(UINT id) const;

    // The three "Palettes" settings, loaded and stored by the tool palette:
    // the simple-entry palettes, notes and rests, come with their tool and
    // go when another tool is chosen.
    bool autoClosePalettes = false;
    bool autoCloseSimple = true;
    bool simpleShowRests = true;

private:
    StavioTool* ResolvedTool() const;
    void OnToolCommand(int32_t id);
    void OnSimpleToolCommand(int32_t id);
    void OnSmartShapeToolCommand(int32_t id);
    void OnSpecialToolCommand(int32_t id);
    void SendToolButtonClick();
    bool RouteToolMenuCommand(int32_t owner, int32_t command);
    void UpdateToolButton(CCmdUI& ui);
    void UpdateSimpleToolButton(CCmdUI& ui);
    void UpdateSmartShapeToolButton(CCmdUI& ui);
    void UpdateSpecialToolButton(CCmdUI& ui);
    void UpdateEditCommand(CCmdUI& ui);
    void UpdateToolCommand(CCmdUI& ui);

    bool enabled = false;
    // Set when a tool button's update found no score view and disabled the
    // manager: the next update that finds one enables it again.
    bool disabledWithoutView = false;
    bool suspended = false;
    ToolProc procs[kToolProcTableSize] = {};
    int32_t currentToolId = 33060;
    int32_t smartShapeSubTool = 33200;
    int32_t specialSubTool = 33300;
    int32_t simpleSubTool = 33106;
};

// The program's one tool manager: the one installed by the main frame, else
// one of the process's own.
SCStvToolManager& GetToolManager();
// The main frame installs the manager it owns (null gives it back).
void InstallToolManager(SCStvToolManager* manager);

// The main frame's operations on the manager.
int32_t GetCurrentToolID();
bool SelectToolByID(int32_t toolId);
bool IsToolRegistered(int32_t toolId);

// The exported hooks on the resolved current tool (the dispatcher's answer
// widened to int).
extern "C" {
__attribute__((visibility("default"))) int InitCurrentTool();
__attribute__((visibility("default"))) int ExitCurrentTool();
__attribute__((visibility("default"))) int AdjustCurrentToolMenus();
}
