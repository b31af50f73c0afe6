// The tool palettes of the main frame: the main palette with a button for
// every tool that can be current, and the two simple-entry palettes (notes
// and rests) that come with simple entry. They are bars of the frame; the
// Window > Palettes switches show and hide them, the tool manager shows the
// simple-entry ones with their tool, and each keeps its side and shown
// state with its layout. The set also answers the tool manager's other
// questions to the frame: the tool's prompt in the status bar. UI thread
// only.
#pragma once

#include <cstdint>

#include "stv/shell/sc_tool_bar.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

class CFrameWnd;

// The bars' ids (the simple-entry ones are those the tool manager names).
constexpr UINT kMainToolPaletteBar = 59438;
constexpr UINT kSimpleToolPaletteBar = 59440;
constexpr UINT kSimpleRestsToolPaletteBar = 59441;

// The Window > Palettes switches.
enum : UINT {
    kCommandMainToolPalette = ID_WINDOW_MAIN_TOOLS,
    kCommandSimpleToolPalette = ID_WINDOW_SIMPLE_ENTRY,
    kCommandSimpleRestsToolPalette = ID_WINDOW_SIMPLE_ENTRY_RESTS,
};

class SCToolPalettes {
public:
    SCToolPalettes() = default;
    ~SCToolPalettes();
    SCToolPalettes(const SCToolPalettes&) = delete;
    SCToolPalettes& operator=(const SCToolPalettes&) = delete;

    // Makes the three palettes on the frame and becomes the set the tool
    // manager shows and hides; false when a palette cannot be made.
    bool Create(CFrameWnd* frame);

    // The palette of a bar id or of its switch command; null for others.
    SCToolBar* FindBar(UINT barId);
    SCToolBar* FindSwitched(UINT command);
    // Shows or hides a palette at once (unknown ids change nothing).
    void Show(UINT barId, bool show);
    bool IsShown(UINT barId);

    // The switches: a command flips its palette (the simple-entry rests
    // palette also tells the tool manager whether it comes with simple
    // entry); an update ticks the switch while its palette shows. TRUE when
    // the id is a switch.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);

    SCMainToolPalette& Main() { return m_main; }
    SCSimpleToolPalette& Simple() { return m_simple; }
    SCSimpleRestsToolPalette& SimpleRests() { return m_rests; }

private:
    CFrameWnd* m_frame = nullptr;
    SCMainToolPalette m_main;
    SCSimpleToolPalette m_simple;
    SCSimpleRestsToolPalette m_rests;
};

// The set the tool manager's requests reach: the last one made that still
// exists; null when none.
SCToolPalettes* GetToolPalettes();
