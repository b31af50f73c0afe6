// The class tree of the program's tools. Every class here is a plain tool
// whose messages go to the tool procedure of its id, or nowhere; the tools
// with behaviour of their own override their operations in their own files
// (the chord tool in chord_tool.h).
#pragma once

#include <cstdint>

#include "stv/tools/stavio_tool.h"
#include "velmar/util/music_point.h"

// The tool of id 0: heads the table and answers every message with false
// without reaching any procedure.
class NullTool : public StavioTool {
public:
    NullTool() : StavioTool(0, 0) {}
    bool HandleMessage(int32_t message, LPARAM data) override;
};

// The command that puts a selection-based tool in explode mode: its next
// click on a staff explodes the selection onto the staves from there.
constexpr int32_t kExplodeSelectionCommand = 36110;

// The base of the selection-based tools: both option flags on, the
// selection state zeroed, and the selection region kept on activation.
class EditSelectTool : public StavioTool {
public:
    EditSelectTool(int32_t toolId, int32_t toolMenuId);

    // The current region's highlight taken off the screen (highlight kind
    // 3); true.
    bool RedrawSelection();

    // Which tool-menu and Edit-menu commands the current selection enables
    // (edit_select_tool.cpp).
    bool IsToolCommandEnabled(int32_t command) override;
    bool IsEditCommandEnabled(int32_t command) override;

    // Whether the click of a copy answered by the selection (a Ctrl-click on
    // another cell, a drag of the selection) copies the selection there;
    // whether that copy may land in another window than the clicked one.
    bool optionFlag1 = true;
    bool optionFlag2 = true;
    // Set by the explode command while a selection exists; the next click
    // on a cell takes it off again, whatever the explode answers.
    bool explodeMode = false;
    // The rubber band (device rectangle) and the copy target of the last
    // click.
    RECT lastHitRect{0, 0, 0, 0};
    STVMUSICPOINT lastClick;

    // Before a context menu at a device point of the music view: true when
    // the menu has a selection to work on. From the keyboard with nothing
    // selected the point becomes the mouse cursor's place in the music
    // view; a click outside the selection selects what lies under it first.
    bool PrepareContextSelection(POINT& point, bool fromKeyboard);
    // The music point under a device point: its cell's measure and slot and
    // the moment under the point; false when no cell is there.
    bool SelectOnClick(POINT point, STVMUSICPOINT* out);
    // A click of the selection tool: inside the selection it grows to whole
    // measures, or from whole measures to full columns; outside a partial
    // selection that is not empty it grows to full columns.
    void ExtendOnClick(POINT point);

    // The shortcut table of the family is loaded once, from the resource
    // library current at the first key message, and shared by every tool
    // of it. Forgetting it frees it; the next key message loads it again
    // from the resource library current then.
    static void ForgetShortcutTable();

protected:
    // The region highlight follows the tool: drawn on activation, taken off
    // on deactivation, around every paint of its window and on request;
    // an item edit (activation kind 2) leaves it alone (edit_select_tool.cpp).
    // Shift with Page Up/Down, End, Home and the arrow keys extends the
    // region from the keyboard; without Shift those keys are left to the
    // program's shortcuts.
    bool OnKeyDown(const TM_KEYDOWN_DATA& key) override;
    bool OnActivate(int32_t kind) override;
    bool OnDeactivate(int32_t kind) override;
    bool OnHideSelection() override;
    bool OnShowSelection() override;
    bool OnSelectAll() override;
    bool OnHideFeedback(int32_t reason) override;
    bool OnShowFeedback() override;
    bool OnAfterPaint() override;
    // The family's shortcuts: table 50443 of the resource library, loaded at
    // the first message of any tool of the family and kept.
    bool OnPreTranslateMessage(MSG* msg) override;
    // A click selects the measures and staves under it; a copy it asks for
    // copies the selection to the clicked place. True when the click asked
    // for a copy.
    bool OnMouseDown(const TM_MOUSECLICK_DATA& click) override;
    // The right click selects what lies under it; true when it hit a cell.
    bool OnRightMouseDown(const TM_MOUSECLICK_DATA& click) override;
    // The Edit menu by the selection and the clip; the commands of the
    // family (edit_select_commands.cpp).
    bool OnAdjustMenus(HMENU menu) override;
    bool OnMenuCommand(const TM_MENU_DATA& data) override;
};

// MIDITool: stv/midifile/midi_tool.h.
// SelectionTool: stv/pagetools/selection_tool.h.
// TimeSignatureTool: stv/pagetools/timesig_tool.h.
// MirrorTool: stv/pagetools/mirror_tool.h.
// ClefTool: stv/markingtools/clef_tool.h.
// KeySignatureTool, MeasureTool, RepeatTool and StaffTool: stv/measuretools/.

#define STV_PLAIN_TOOL(Name)                                                      \
    class Name : public StavioTool {                                              \
    public:                                                                       \
        Name(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {} \
    }

// ExpressionTool: stv/markingtools/expression_tool.h.
STV_PLAIN_TOOL(GraphicsTool);
// HandGrabberTool: stv/pagetools/hand_grabber_tool.h.
// LyricTool: stv/texttools/lyric_tool.h.
// TextTool: stv/texttools/text_tool.h.
STV_PLAIN_TOOL(CapturioTool);
STV_PLAIN_TOOL(NoteMoverTool);
STV_PLAIN_TOOL(OssiaTool);
// PageLayoutTool: stv/pagetools/page_layout_tool.h.
STV_PLAIN_TOOL(ResizeTool);
STV_PLAIN_TOOL(RapidEntryTool);
STV_PLAIN_TOOL(TempoTool);
STV_PLAIN_TOOL(TupletTool);
STV_PLAIN_TOOL(ZoomTool);
STV_PLAIN_TOOL(SmartShapesTool);
#undef STV_PLAIN_TOOL

// The special tools: the parent 33070 and its sub-tools. The tool manager
// keeps procedure slots for the parent only, so every one of them hands its
// messages to the parent's procedure (stv/entrytools/special_tools_proc.cpp).
class SpecialToolsTool : public StavioTool {
public:
    SpecialToolsTool(int32_t toolId, int32_t toolMenuId) : StavioTool(toolId, toolMenuId) {}
    bool HandleMessage(int32_t message, LPARAM data) override;
};

// Simple entry: the family tool 33006 and its sub-tools, all with the
// simple-entry menu 27000.
class SimpleEntryTool : public StavioTool {
public:
    explicit SimpleEntryTool(int32_t toolId) : StavioTool(toolId, 27000) {}
    // Only 10515, and only while the current entry carries a selection.
    bool IsEditCommandEnabled(int32_t command) override;
};

#define STV_SIMPLE_SUB_TOOL(Name, Id)            \
    class Name : public SimpleEntryTool {        \
    public:                                      \
        Name() : SimpleEntryTool(Id) {}          \
    }
#define STV_SMART_SUB_TOOL(Name, Id)             \
    class Name : public SmartShapesTool {        \
    public:                                      \
        Name() : SmartShapesTool(Id, 0) {}       \
    }
#define STV_SPECIAL_SUB_TOOL(Name, Id)           \
    class Name : public SpecialToolsTool {       \
    public:                                      \
        Name() : SpecialToolsTool(Id, 29000) {}  \
    }

// The sub-tools in table order: (class, id).
#define STV_SIMPLE_SUB_TOOLS(X)                                                                   \
    X(SimpleDotTool, 33111) X(SimpleDoubleWholeNoteTool, 33102) X(SimpleEighthNoteTool, 33106)   \
    X(SimpleEraserTool, 33100) X(SimpleRepitchTool, 33101) X(SimpleGraceNoteTool, 33119)          \
    X(SimpleHalfNoteTool, 33104) X(SimpleFlatTool, 33113) X(SimpleSharpTool, 33112)               \
    X(Simple128thNoteTool, 33110) X(SimpleQuarterNoteTool, 33105) X(SimpleNaturalTool, 33114)     \
    X(SimpleSixteenthNoteTool, 33107) X(Simple64thNoteTool, 33109) X(Simple32ndNoteTool, 33108)   \
    X(SimpleTieTool, 33117) X(SimpleTupletTool, 33118) X(SimpleWholeNoteTool, 33103)              \
    X(SimpleHalfStepDownTool, 33116) X(SimpleHalfStepUpTool, 33115)                               \
    X(SimpleDoubleWholeRestTool, 33120) X(SimpleWholeRestTool, 33121) X(SimpleHalfRestTool, 33122) \
    X(SimpleQuarterRestTool, 33123) X(SimpleEighthRestTool, 33124)                                \
    X(SimpleSixteenthRestTool, 33125) X(Simple32ndRestTool, 33126) X(Simple64thRestTool, 33127)   \
    X(Simple128thRestTool, 33128)

#define STV_SMART_SUB_TOOLS(X)                                                                    \
    X(Smart15maBracketTool, 33207) X(Smart8vaBracketTool, 33206) X(SmartCrescendoTool, 33203)     \
    X(SmartDashedBracketTool, 33211) X(SmartDashedDoubleBracketTool, 33209)                       \
    X(SmartDashedLineTool, 33213) X(SmartDashedSlurTool, 33201) X(SmartDecrescendoTool, 33202)    \
    X(SmartTrillNoTextTool, 33205) X(SmartSolidBracketTool, 33210)                                \
    X(SmartSolidDoubleBracketTool, 33208) X(SmartSolidLineTool, 33212) X(SmartSolidSlurTool, 33200) \
    X(SmartTrillTextTool, 33204) X(SmartGlissandoTool, 33214) X(SmartCustomLineTool, 33218)       \
    X(SmartTabBendAngleTool, 33216) X(SmartTabSlideTool, 33217) X(SmartTabBendCurveTool, 33215)

#define STV_SPECIAL_SUB_TOOLS(X)                                                                  \
    X(SpecialAccidentalPositionTool, 33303) X(SpecialBeamAdjustTool, 33310)                       \
    X(SpecialBeamExtendTool, 33312) X(SpecialCustomStemTool, 33309) X(SpecialDotAdjustTool, 33315) \
    X(SpecialDoubleStemTool, 33307) X(SpecialEntryPositionTool, 33300) X(SpecialFlipStubTool, 33305) \
    X(SpecialFreezeStemTool, 33306) X(SpecialNoteHeadPositionTool, 33301)                         \
    X(SpecialNoteHeadShapeTool, 33302) X(SpecialReverseStemTool, 33308)                           \
    X(SpecialSecondaryBeamAdjustTool, 33313) X(SpecialSecondaryBeamBreakTool, 33311)              \
    X(SpecialStemAdjustTool, 33304) X(SpecialTieAdjustTool, 33314) X(SpecialBeamWidthTool, 33316) \
    X(SpecialBeamStemAdjustTool, 33317)

#define STV_DECLARE_SIMPLE(Name, Id) STV_SIMPLE_SUB_TOOL(Name, Id);
#define STV_DECLARE_SMART(Name, Id) STV_SMART_SUB_TOOL(Name, Id);
#define STV_DECLARE_SPECIAL(Name, Id) STV_SPECIAL_SUB_TOOL(Name, Id);
STV_SIMPLE_SUB_TOOLS(STV_DECLARE_SIMPLE)
STV_SMART_SUB_TOOLS(STV_DECLARE_SMART)
STV_SPECIAL_SUB_TOOLS(STV_DECLARE_SPECIAL)
#undef STV_DECLARE_SIMPLE
#undef STV_DECLARE_SMART
#undef STV_DECLARE_SPECIAL
#undef STV_SIMPLE_SUB_TOOL
#undef STV_SMART_SUB_TOOL
#undef STV_SPECIAL_SUB_TOOL
