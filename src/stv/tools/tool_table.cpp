#include "stv/tools/tool_table.h"
#include "stv/pagetools/page_layout_tool.h"

#include <algorithm>

#include "stv/markingtools/clef_tool.h"
#include "stv/markingtools/expression_tool.h"
#include "stv/measuretools/key_signature_tool.h"
#include "stv/midifile/midi_tool.h"
#include "stv/measuretools/measure_tool.h"
#include "stv/measuretools/repeat_tool.h"
#include "stv/measuretools/staff_tool.h"
#include "stv/pagetools/hand_grabber_tool.h"
#include "stv/pagetools/mirror_tool.h"
#include "stv/pagetools/selection_tool.h"
#include "stv/pagetools/timesig_tool.h"
#include "stv/texttools/lyric_tool.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/articulation_tool.h"
#include "stv/tools/chord_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_classes.h"
#include "velmar/parts/part_voicing.h"

namespace {

std::vector<StavioTool*>& StandIns()
{
    static std::vector<StavioTool*> tools;
    return tools;
}

template <typename T>
T* Flagged(T* tool, bool keeps, bool keepsReserved = false)
{
    tool->keepsSelection = keeps;
    tool->keepsReservedListSelection = keepsReserved;
    return tool;
}

// Built by a static initialiser, before the application object starts.
const bool toolTableBuilt = (ToolTable::Get(), true);

}  // namespace

bool NullTool::HandleMessage(int32_t, LPARAM)
{
    return false;
}

EditSelectTool::EditSelectTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId)
{
    keepsSelection = true;
}

ToolTable::ToolTable()
{
    tools.reserve(kToolTableSize);
    auto add = [this](StavioTool* tool) { tools.emplace_back(tool); };
    add(new NullTool());
    add(new ArticulationTool(STID_Articulation, 0));
    chordTool = new ChordTool();
    add(chordTool);
    add(new ClefTool(STID_Clef, 0));
    add(new ExpressionTool(STID_Expression, 0));
    add(new GraphicsTool(STID_Graphics, 29500));
    add(Flagged(new HandGrabberTool(STID_HandGrabber, 0), true, true));
    add(new CapturioTool(STID_Capturio, 22000));
    add(new KeySignatureTool(STID_KeySignature, 0));
    add(Flagged(new LyricTool(STID_Lyric, 0), true));
    add(new MeasureTool(STID_Measure, 29800));
    add(Flagged(new MIDITool(STID_MIDI, 21000), true, true));
    add(new MirrorTool(STID_Mirror, 16500));
    add(new NoteMoverTool(STID_NoteMover, 25000));
    add(new OssiaTool(STID_Ossia, 0));
    PageLayoutTool* pageLayout = new PageLayoutTool(STID_PageLayout, 19000);
    pageLayout->forcesFullViewUpdate = true;
    pageLayout->forcesPageDrawing = true;
    add(pageLayout);
    add(new RepeatTool(STID_Repeat, 0));
    add(new ResizeTool(STID_Resize, 0));
    add(new SelectionTool(STID_Selection, 0));
    add(new SimpleEntryTool(STID_SimpleEntry));
    add(new SmartShapesTool(STID_SmartShapes, 0));
    add(new SpecialToolsTool(STID_SpecialTools, 0));
    add(new RapidEntryTool(STID_RapidEntry, 17000));
    add(new StaffTool(STID_Staff, 28000));
    add(new TempoTool(STID_Tempo, 0));
    add(new TextTool(STID_Text, 29600));
    add(new TimeSignatureTool(STID_TimeSignature, 0));
    add(new TupletTool(STID_Tuplet, 0));
    add(new ZoomTool(STID_Zoom, 0));
#define STV_ADD_SUB_TOOL(Name, Id) add(new Name());
    STV_SIMPLE_SUB_TOOLS(STV_ADD_SUB_TOOL)
    STV_SMART_SUB_TOOLS(STV_ADD_SUB_TOOL)
    STV_SPECIAL_SUB_TOOLS(STV_ADD_SUB_TOOL)
#undef STV_ADD_SUB_TOOL
}

ToolTable::~ToolTable()
{
    while (!tools.empty()) {
        if (destroyObserver)
            destroyObserver(tools.back()->GetToolID());
        tools.pop_back();
    }
    chordTool = nullptr;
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
