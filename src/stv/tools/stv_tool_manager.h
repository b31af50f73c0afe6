// The tool manager: whether tools take input at all, which tool is current
// and whether a temporary tool is in use. The rest of the program reaches it
// through GetToolManager.
#pragma once

#include <cstdint>

class SCStvToolManager {
public:
    // Disabled, not suspended, the hand grabber current.
    SCStvToolManager() = default;

    // Start-up enables the manager once the main window stands; tools take
    // no input before that.
    void SetEnabled(bool enable) { enabled = enable; }
    bool IsEnabled() const { return enabled; }
    void SetSuspended(bool suspend) { suspended = suspend; }
    bool IsSuspended() const { return suspended; }
    int32_t GetCurrentToolID() const { return currentToolId; }
    void SetCurrentToolID(int32_t toolId) { currentToolId = toolId; }

private:
    bool enabled = false;
    bool suspended = false;
    int32_t currentToolId = 33060;
};

// The program's one tool manager.
SCStvToolManager& GetToolManager();
