// ToolTable: every tool object of the program, built once before the
// application starts (95 objects in a fixed order) and destroyed in the
// reverse order at exit. Everything that talks to a tool looks it up here
// by tool id; the tool ids are also the command ids of the palette buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stv/tools/stavio_tool.h"

class ChordTool;

// Tool id constants of the main tools.
enum : int32_t {
    STID_Selection = 33000,
    STID_Staff = 33001,
    STID_KeySignature = 33002,
    STID_TimeSignature = 33003,
    STID_Clef = 33004,
    STID_Measure = 33005,
    STID_SimpleEntry = 33006,
    STID_RapidEntry = 33007,
    STID_Capturio = 33008,
    STID_Tuplet = 33009,
    STID_SmartShapes = 33010,
    STID_Articulation = 33011,
    STID_Expression = 33012,
    STID_Repeat = 33013,
    STID_Chord = 33014,
    STID_Lyric = 33015,
    STID_Text = 33016,
    STID_Resize = 33018,
    STID_PageLayout = 33019,
    STID_HandGrabber = 33060,
    STID_Zoom = 33061,
    STID_SpecialTools = 33070,
    STID_NoteMover = 33071,
    STID_Graphics = 33072,
    STID_MIDI = 33073,
    STID_Ossia = 33074,
    STID_Mirror = 33075,
    STID_Tempo = 33076,
};

// The number of tool objects in the table.
constexpr int32_t kToolTableSize = 95;

class ToolTable {
public:
    // Builds the 95 tools in table order.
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
    ChordTool& GetChordTool() const { return *chordTool; }

    // Told the id of each tool just before it is destroyed.
    void SetDestroyObserver(void (*observer)(int32_t toolId)) { destroyObserver = observer; }

private:
    StavioTool* Find(int32_t toolId) const;

    std::vector<std::unique_ptr<StavioTool>> tools;
    ChordTool* chordTool = nullptr;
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
