// ToolTable: every tool object of the program, looked up by tool id. The
// table always holds the NullTool (id 0); the tool classes add their one
// object each when they are built and take it out when it goes.
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"

// The tool of id 0: heads the table and answers every message with false.
class NullTool : public StavioTool {
public:
    NullTool() : StavioTool(0, 0) {}
};

class ToolTable {
public:
    // The first tool in table order with that id; the NullTool when none has
    // it (never null).
    static StavioTool* FindTool(int32_t toolId);
    static StavioTool* GetNullTool();

    // Adds a tool after those already in the table (nothing for null or a
    // tool already there); RemoveTool takes it out again.
    static void AddTool(StavioTool* tool);
    static void RemoveTool(StavioTool* tool);
};

// Tool ids that name a simple-entry tool: 33006 and its note (33100-33119)
// and rest (33120-33128) sub-tools.
bool IsSimpleEntryToolId(int32_t toolId);
// Whether the tool may be chosen: the note-entry tools (the simple-entry
// ones and 33007, 33008, 33071) are not while the current part's voicing
// state locks note entry.
bool IsToolAvailable(int32_t toolId);
