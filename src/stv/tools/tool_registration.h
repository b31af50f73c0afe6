// How a tool puts itself in the tool table: its own file carries one
// registration, with the order key that gives its place in the table (the
// table's order is the order of menus, palettes and saved settings, so keys
// are never renumbered: a new tool takes a free key where it belongs).
//
//     STV_REGISTER_TOOL(ClefTool, 30)
//     {
//         return new ClefTool(STID_Clef, 0);
//     }
//
// A family of sub-tools declared by one list registers as one entry, its
// tools in the list's order:
//
//     STV_REGISTER_TOOL_LIST(SmartShapeSubTools, 1100, STV_SMART_SUB_TOOLS)
//
// The build reads these lines from the application's sources and makes the
// list of every registration (tool_registrations.cpp in the build tree), so
// the linker keeps each tool's file and no registration waits on a static
// initialiser: the table takes them in key order when it is first used.
// The name must be unique in the program and the key an integer literal.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class StavioTool;

using ToolTableEntries = std::vector<std::unique_ptr<StavioTool>>;

struct ToolRegistration {
    int32_t orderKey;
    const char* name;
    // Appends the tool (or the family's tools) to the table being built.
    void (*addTools)(ToolTableEntries& tools);
};

// Every registration of the program, in key order (the generated list).
const ToolRegistration* const* ProgramToolRegistrations(int32_t* count);

#define STV_REGISTER_TOOL(Name, orderKey)                                                      \
    static StavioTool* StvMakeTool_##Name();                                                   \
    static void StvAddTool_##Name(ToolTableEntries& tools) { tools.emplace_back(StvMakeTool_##Name()); } \
    extern const ToolRegistration kToolRegistration_##Name;                                    \
    const ToolRegistration kToolRegistration_##Name{orderKey, #Name, &StvAddTool_##Name};       \
    static StavioTool* StvMakeTool_##Name()

// List(X) expands X(Class, Id) for each tool of the family; each class has a
// constructor without arguments.
#define STV_REGISTER_TOOL_LIST(Name, orderKey, List)                                           \
    static void StvAddTool_##Name(ToolTableEntries& tools)                                             \
    {                                                                                          \
        List(STV_ADD_LISTED_TOOL)                                                              \
    }                                                                                          \
    extern const ToolRegistration kToolRegistration_##Name;                                    \
    const ToolRegistration kToolRegistration_##Name{orderKey, #Name, &StvAddTool_##Name}
#define STV_ADD_LISTED_TOOL(Class, Id) tools.emplace_back(new Class());

// A tool's procedure (the function that answers the tool's messages) is put
// in the tool manager from the tool's own file too, in one of two stages:
// with the application's services (before any window, so that every part
// of the program finds it), or when the main frame is made (the procedures
// that reach the frame's windows). The body gets `manager`:
//
//     STV_REGISTER_TOOL_PROCS(TupletToolProc, 20, kToolProcsWithMainFrame)
//     {
//         RegisterTupletToolProc(manager);
//     }
//
// The build lists these lines beside the tools' own; a stage registers its
// procedures in key order (a later one for the same tool id wins).
class SCStvToolManager;

enum ToolProcStage : int32_t {
    kToolProcsWithServices = 0,
    kToolProcsWithMainFrame = 1,
};

struct ToolProcRegistration {
    int32_t orderKey;
    const char* name;
    ToolProcStage stage;
    void (*registerProcs)(SCStvToolManager& manager);
};

// Every procedure registration of the program, in key order (the generated list).
const ToolProcRegistration* const* ProgramToolProcRegistrations(int32_t* count);
// Registers the procedures of one stage with the manager, in key order.
void RegisterProgramToolProcs(SCStvToolManager& manager, ToolProcStage stage);

#define STV_REGISTER_TOOL_PROCS(Name, orderKey, stage)                                         \
    static void StvRegisterProcs_##Name(SCStvToolManager& manager);                            \
    extern const ToolProcRegistration kToolProcRegistration_##Name;                            \
    const ToolProcRegistration kToolProcRegistration_##Name{orderKey, #Name, stage, &StvRegisterProcs_##Name}; \
    static void StvRegisterProcs_##Name(SCStvToolManager& manager)
