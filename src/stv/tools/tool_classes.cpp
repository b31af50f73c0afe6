/*
 * Defines the two out-of-line members of the plain tools and registers one factory for each main
 * tool declared in the header. Each factory builds its tool from an id and, where the constructor
 * asks for it, a tool-menu id; the sub-tool families are registered from the header's lists.
 */
#include "stv/tools/tool_classes.h"

#include "resources/resource_ids.h"
#include "stv/tools/tool_registration.h"

bool NullTool::HandleMessage(int32_t, LPARAM)
{
    return false;
}

EditSelectTool::EditSelectTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId)
{
    // Assigned in the body because the member is inherited, and an initializer list can only name
    // the class's own members and bases.
    keepsSelection = true;
}

// The tools declared in tool_classes.h take their places in the table here;
// the tools with files of their own register in those files.

STV_REGISTER_TOOL(NullTool, 0)
{
    return new NullTool();
}

STV_REGISTER_TOOL(GraphicsTool, 50)
{
    return new GraphicsTool(STID_Graphics, 29500);
}

STV_REGISTER_TOOL(CapturioTool, 70)
{
    return new CapturioTool(STID_Capturio, 22000);
}

STV_REGISTER_TOOL(NoteMoverTool, 130)
{
    return new NoteMoverTool(STID_NoteMover, 25000);
}

STV_REGISTER_TOOL(OssiaTool, 140)
{
    return new OssiaTool(STID_Ossia, 0);
}

STV_REGISTER_TOOL(ResizeTool, 170)
{
    return new ResizeTool(STID_Resize, 0);
}

STV_REGISTER_TOOL(SimpleEntryTool, 190)
{
    // Takes no menu id: the constructor supplies 27000 itself, so the sub-tools derived from it
    // get the same menu.
    return new SimpleEntryTool(STID_SimpleEntry);
}

STV_REGISTER_TOOL(SmartShapesTool, 200)
{
    return new SmartShapesTool(STID_SmartShapes, 0);
}

STV_REGISTER_TOOL(SpecialToolsTool, 210)
{
    // The parent passes menu 0, while its sub-tools pass 29000 through their own constructors.
    return new SpecialToolsTool(STID_SpecialTools, 0);
}

STV_REGISTER_TOOL(RapidEntryTool, 220)
{
    return new RapidEntryTool(STID_RapidEntry, 17000);
}

STV_REGISTER_TOOL(TempoTool, 240)
{
    return new TempoTool(STID_Tempo, 0);
}

STV_REGISTER_TOOL(TupletTool, 270)
{
    return new TupletTool(STID_Tuplet, 0);
}

STV_REGISTER_TOOL(ZoomTool, 280)
{
    return new ZoomTool(STID_Zoom, 0);
}

// The sub-tools follow the main tools, family by family.
STV_REGISTER_TOOL_LIST(SimpleEntrySubTools, 1000, STV_SIMPLE_SUB_TOOLS);
// The same list macro declares these classes in the header, so an entry added there is both
// declared and listed here.
STV_REGISTER_TOOL_LIST(SmartShapeSubTools, 1100, STV_SMART_SUB_TOOLS);
STV_REGISTER_TOOL_LIST(SpecialSubTools, 1200, STV_SPECIAL_SUB_TOOLS);
