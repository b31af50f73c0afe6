// The painted page view the text tool tests work in: a one-staff score of
// four measures on page 1, the text font registered, the tool active, and
// the clicks and keys a person would give it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../velmar/measuredraw/music_font_document.h"
#include "stv/shell/music_view_paint.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/texttools/text_item_session.h"
#include "stv/texttools/text_tool.h"
#include "stv/tools/tool_messages.h"
#include "support/graphics_state_guard.h"
#include "support/page_view_window.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/records/mspec.h"
#include "velmar/options/default_font_table.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/selection_list.h"
#include "win32/winuser.h"

namespace text_tool_fixture {


constexpr int kWidth = 900;
constexpr int kHeight = 500;
// These numbers are the first argument of TextToolProc, and each fixes what the second one holds:
// a pointer to a data structure for key, menu and mouse messages, an undo level for kUndo, and 0
// for kActivate and kDeactivate.
constexpr int32_t kKeyDown = 14;
constexpr int32_t kMenuCommand = 20;
constexpr int32_t kMouseDown = 24;
constexpr int32_t kUndo = 56;
constexpr int32_t kActivate = 13;
constexpr int32_t kDeactivate = 12;

// Input goes straight into TextToolProc, so its answer can be tested. The default font in slot 8
// and the attachment preference belong to the whole program; their former values are kept in
// members and put back after each test.
class TextToolMessages : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before anything is built on it.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        // Each measure is appended before its layer is stored, so layer m always meets a measure
        // that exists.
        for (int16_t m = 1; m <= 4; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
            StoreScoreLayer(1, m, {{4096, {{0}}}});
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kTextFont, 0x2001, 0, "DejaVu Sans"));
        keptFont = DefaultFonts[8];
        DefaultFonts[8] = FONTSPEC{kTextFont, 12, 0};
        keptPreference = TextAttachmentPreference();
        // The page is painted before the tool becomes active, so the tool starts on a page that is
        // already drawn.
        ASSERT_TRUE(Paint());
        ASSERT_TRUE(TextToolProc(kActivate, 0));
    }
    void TearDown() override
    {
        // Deactivation comes first because it ends a session that a test left open, which needs
        // the window, the document and the test's settings still in place.
        TextToolProc(kDeactivate, 0);
        TextAttachmentPreference() = keptPreference;
        SetSelectionList(previousList);
        DefaultFonts[8] = keptFont;
        PageViewWindowTest::TearDown();
    }
    // A double click through the tool, released where it was pressed.
    void DoubleClick(POINT at, bool shift = false)
    {
        // The release is posted before the press is handed over, because the tool may follow the
        // mouse inside TextToolProc, and nothing could post a release until that call returned.
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        click.doubleClick = 1;
        click.shift = shift ? 1 : 0;
        TextToolProc(kMouseDown, reinterpret_cast<LPARAM>(&click));
        MSG msg;
        // Messages the tool did not take are thrown away, or a left-over release could end the
        // next click's tracking too early.
        while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
        }
    }
    // A single click through the tool, the mouse then moved through `moves`
    // and released where it ended.
    void Click(POINT at, std::vector<POINT> moves = {}, bool ctrl = false, bool shift = false)
    {
        for (const POINT& p : moves)
            PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        // The release falls on the last move: moves to x + 8 and x + 20 end at x + 20. Without
        // moves it falls on the press point.
        const POINT last = moves.empty() ? at : moves.back();
        PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(last.x, last.y));
        TM_MOUSECLICK_DATA click;
        click.window = view;
        click.x = at.x;
        click.y = at.y;
        click.control = ctrl ? 1 : 0;
        click.shift = shift ? 1 : 0;
        TextToolProc(kMouseDown, reinterpret_cast<LPARAM>(&click));
        MSG msg;
        while (PeekMessageA(&msg, view, 0, 0, PM_REMOVE)) {
        }
    }
    static bool Menu(int32_t command)
    {
        TM_MENU_DATA data(command, false);
        return TextToolProc(kMenuCommand, reinterpret_cast<LPARAM>(&data));
    }
    static bool Key(uint32_t code, bool shift = false)
    {
        TM_KEYDOWN_DATA key;
        key.keyCode = code;
        key.shift = shift ? 1 : 0;
        return TextToolProc(kKeyDown, reinterpret_cast<LPARAM>(&key));
    }
    static void Type(const char* text)
    {
        // The cast to uint8_t keeps a character above 127 from being sign-extended: 0xE9 goes in
        // as 233 and not as 0xFFFFFFE9.
        for (const char* c = text; *c; ++c)
            Key(uint8_t(*c));
    }
    // The empty string stands both for no session and for an open but empty text, so a test that
    // must tell them apart checks the session pointer as well.
    static std::string SessionText() { return GetTextEditSession() ? GetTextEditSession()->GetTextString() : ""; }
    // A page text "Largo" on page 1, committed, its handle unmarked.
    void MakePageText()
    {
        DoubleClick(OnPage());
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_NE(GetTextEditSession(), nullptr);
        Type("Largo");
        ASSERT_TRUE(EndTextEditSession(true));
        UnmarkAllSelections();
    }
    // The point lies well inside the 900 by 500 window, also when a test adds 250 to x for a
    // second text.
    POINT OnPage() const { return POINT{300, 40}; }
    // The middle of the first measure's staff.
    POINT OnStaff() const
    {
        IMTRACKER cell;
        RECT area{0, 0, 0, 0};
        // A missing tracker and a missing device rectangle both give {-1, -1}, so a caller checks
        // x before it clicks there.
        if (trackers.FindStaffTracker(1, 2, &cell) < 0 || !GetTrackerDeviceRect(cell, &area))
            return POINT{-1, -1};
        return POINT{(area.left + area.right) / 2, area.top - 30};
    }

    static constexpr int16_t kTextFont = 31012;
    FONTSPEC keptFont{};
    bool keptPreference = false;
    GraphicsStateGuard guard;
};

constexpr uint32_t kEnter = 13;
// Keys without a character carry kVirtualKeyCodeBit above their Windows virtual-key code. Without
// the bit, 0x2E would be the character '.' and 0x25 the character '%', and Delete and Left would
// be typed as text.
constexpr uint32_t kDelete = kVirtualKeyCodeBit | 0x2E;
constexpr uint32_t kLeft = kVirtualKeyCodeBit | 0x25;

}  // namespace text_tool_fixture
