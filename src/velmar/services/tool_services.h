// What the engine asks of the tools: which tool is current, whether a tool
// can be used in the document's state, and telling the tool that made an
// edit that the edit was undone or redone. The application installs its
// tool table at start-up; with nothing installed no tool is current, every
// tool counts as available and nobody hears of undo.
#pragma once

#include <cstdint>

class DocUndoInfo;

struct ToolServices {
    int32_t (*currentToolId)();
    bool (*isToolAvailable)(int32_t toolId);
    // The tool with the id hears that its transaction was undone (redo
    // false) or applied again (redo true).
    void (*undoApplied)(int32_t toolId, bool redo, const DocUndoInfo& step);
};
// Null restores the headless services.
void SetToolServices(const ToolServices* services);
const ToolServices& GetToolServices();
