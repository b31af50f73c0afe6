// ToolTable: every tool object of the program, built once before the
// application starts (95 objects in a fixed order: each tool registers itself
// with its order key, tool_registration.h) and destroyed in the reverse order
// at exit. Everything that talks to a tool looks it up here
// by tool id; the tool ids are also the command ids of the palette buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "resources/resource_ids.h"  // the tool ids (STID_...), with the command ids
#include "stv/tools/stavio_tool.h"

class ChordTool;

// The number of tool objects in the table.
constexpr int32_t kToolTableSize = 95;

class ToolTable {
public:
    // Builds the 95 tools in table order, from the tools' registrations.
    ToolTable();
    // Destroys them in the reverse order.
    ~ToolTable();
    ToolTable(const ToolTable&) = delete;
    ToolTable& operator=(const ToolTable&) = delete;

    // The program's table.
    static ToolTable& Get();

    // The first tool in table order with that id; the NullTool when none has
    // it (never null). A tool added with AddTool stands in for the table's
    // tool of its id (tests and tools built elsewhere).
    static StavioTool* FindTool(int32_t toolId);
    // FindTool of the tool manager's current tool (never null).
    static StavioTool* FindCurrentTool();
    static StavioTool* GetNullTool();
    static void AddTool(StavioTool* tool);
    static void RemoveTool(StavioTool* tool);

    int32_t GetCount() const { return int32_t(tools.size()); }
    StavioTool* GetAt(int32_t index) const;
    // The table's chord tool (chord_tool.cpp).
    ChordTool& GetChordTool() const;

    // Told the id of each tool just before it is destroyed.
    void SetDestroyObserver(void (*observer)(int32_t toolId)) { destroyObserver = observer; }

private:
    StavioTool* Find(int32_t toolId) const;

    std::vector<std::unique_ptr<StavioTool>> tools;
    void (*destroyObserver)(int32_t toolId) = nullptr;
};

// The id classifiers shared by the whole program.
// 33006, 33100-33119 or 33120-33128.
bool IsSimpleEntryToolId(int32_t toolId);
bool IsSimpleNoteToolId(int32_t toolId);
bool IsSimpleRestToolId(int32_t toolId);
bool IsSmartShapeToolId(int32_t toolId);
bool IsSpecialToolId(int32_t toolId);
// 33010, 33006 or 33070 for the sub-tools of those families (33006 is its
// own parent); 0 otherwise.
int32_t ParentToolIdOf(int32_t toolId);
// Whether the tool may be chosen: the note-entry tools (the simple-entry
// ones and 33007, 33008, 33071) are not while note entry is locked.
bool IsToolAvailable(int32_t toolId);
// Where the lock is read: the current part's voicing state (part_voicing.h)
// unless another source is set (null puts it back).
void SetNoteEntryLockSource(bool (*source)());
// The palette buttons tinted with ToolButtonColor.
bool ToolButtonHasDynamicImage(int32_t toolId);
