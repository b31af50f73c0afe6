#include "stv/tools/tool_table.h"

#include <algorithm>

#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_registration.h"
#include "velmar/parts/part_voicing.h"

namespace {

// Borrowed pointers, not owned. As a function static the list exists on first use, even during
// static initialisation.
std::vector<StavioTool*>& StandIns()
{
    static std::vector<StavioTool*> tools;
    return tools;
}

// Built by a static initialiser, before the application object starts.
const bool toolTableBuilt = (ToolTable::Get(), true);

}  // namespace

ToolTable::ToolTable()
{
    int32_t count = 0;
    const ToolRegistration* const* registrations = ProgramToolRegistrations(&count);
    std::vector<const ToolRegistration*> ordered(registrations, registrations + count);
    // Stable, so registrations with equal keys keep their order in the generated list.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ToolRegistration* a, const ToolRegistration* b) { return a->orderKey < b->orderKey; });
    tools.reserve(kToolTableSize);
    for (const ToolRegistration* registration : ordered)
        registration->addTools(tools);
}

ToolTable::~ToolTable()
{
    while (!tools.empty()) {
        // The observer runs before pop_back because the id is read from the tool, which must still
        // be alive.
        if (destroyObserver)
            destroyObserver(tools.back()->GetToolID());
        tools.pop_back();
    }
}

ToolTable& ToolTable::Get()
{
    static ToolTable table;
    return table;
}

StavioTool* ToolTable::GetAt(int32_t index) const
{
    return index >= 0 && index < GetCount() ? tools[size_t(index)].get() : nullptr;
}

StavioTool* ToolTable::Find(int32_t toolId) const
{
    for (const std::unique_ptr<StavioTool>& tool : tools)
        if (tool->GetToolID() == toolId)
            return tool.get();
    // An unknown id yields the first entry, so the registration with the lowest key must supply
    // the null tool.
    return tools.empty() ? nullptr : tools.front().get();
}

StavioTool* ToolTable::GetNullTool()
{
    return Get().tools.front().get();
}

StavioTool* ToolTable::FindTool(int32_t toolId)
{
    if (toolId != 0)
        for (StavioTool* tool : StandIns())
            if (tool->GetToolID() == toolId)
                return tool;
    return Get().Find(toolId);
}

StavioTool* ToolTable::FindCurrentTool()
{
    return FindTool(GetToolManager().GetCurrentTool());
}

void ToolTable::AddTool(StavioTool* tool)
{
    std::vector<StavioTool*>& tools = StandIns();
    if (tool && std::find(tools.begin(), tools.end(), tool) == tools.end())
        tools.push_back(tool);
}

void ToolTable::RemoveTool(StavioTool* tool)
{
    std::vector<StavioTool*>& tools = StandIns();
    // Only forgets the pointer; the caller still owns the tool.
    tools.erase(std::remove(tools.begin(), tools.end(), tool), tools.end());
}

bool IsSimpleEntryToolId(int32_t toolId)
{
    return toolId == STID_SimpleEntry || IsSimpleNoteToolId(toolId) || IsSimpleRestToolId(toolId);
}

bool IsSimpleNoteToolId(int32_t toolId)
{
    return toolId >= 33100 && toolId <= 33119;
}

bool IsSimpleRestToolId(int32_t toolId)
{
    return toolId >= 33120 && toolId <= 33128;
}

bool IsSmartShapeToolId(int32_t toolId)
{
    return toolId >= 33200 && toolId <= 33218;
}

bool IsSpecialToolId(int32_t toolId)
{
    return toolId >= 33300 && toolId <= 33317;
}

int32_t ParentToolIdOf(int32_t toolId)
{
    if (IsSmartShapeToolId(toolId))
        return STID_SmartShapes;
    // For example 33125 is no smart shape but lies in the rest range, so its parent is
    // STID_SimpleEntry.
    if (IsSimpleEntryToolId(toolId))
        return STID_SimpleEntry;
    if (IsSpecialToolId(toolId))
        return STID_SpecialTools;
    return 0;
}

namespace {
bool (*noteEntryLockSource)() = nullptr;
}  // namespace

void SetNoteEntryLockSource(bool (*source)())
{
    noteEntryLockSource = source;
}

bool IsToolAvailable(int32_t toolId)
{
    // An installed source replaces the part-voicing test entirely; the two are not combined.
    if (!(noteEntryLockSource ? noteEntryLockSource() : IsPartVoicingActive()))
        return true;
    return !(IsSimpleEntryToolId(toolId) || toolId == STID_RapidEntry || toolId == STID_Capturio ||
             toolId == STID_NoteMover);
}

bool ToolButtonHasDynamicImage(int32_t toolId)
{
    switch (toolId) {
    case STID_SimpleEntry:
    case STID_SmartShapes:
    case STID_Articulation:
    case STID_Expression:
    case STID_Repeat:
    case STID_Ossia:
        return true;
    default:
        return IsSimpleEntryToolId(toolId);
    }
}

void RegisterProgramToolProcs(SCStvToolManager& manager, ToolProcStage stage)
{
    int32_t count = 0;
    const ToolProcRegistration* const* registrations = ProgramToolProcRegistrations(&count);
    std::vector<const ToolProcRegistration*> ordered(registrations, registrations + count);
    // Order matters here: for a shared tool id the procedure registered later wins. Sorting
    // precedes the stage filter, so each stage runs in key order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const ToolProcRegistration* a, const ToolProcRegistration* b) {
        return a->orderKey < b->orderKey;
    });
    for (const ToolProcRegistration* registration : ordered)
        if (registration->stage == stage)
            registration->registerProcs(manager);
}
