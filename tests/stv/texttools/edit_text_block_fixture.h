// An edited text block in a window of its own: document 1 current with its
// undo history, the text fonts set to a font the screen measures, a 96-dpi
// screen at 100 percent, and a block that logs what it draws of its
// selection (highlighted and unhighlighted pieces, the caret shown and
// removed) besides drawing it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "stv/texttools/edit_text_block_session.h"
#include "support/graphics_state_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/font_table.h"
#include "win32/windows.h"

// The selection drawing a block did, one entry per call: "H 2 5 0 1" a
// highlighted piece with its affinities, "U ..." an unhighlighted one,
// "C 4" the caret shown at a position, "C-" the caret removed.
class LoggedTextBlock : public EDIT_TEXT_BLOCK_SESSION {
public:
    void HighlightRange(int32_t start, int32_t end, uint8_t a, uint8_t b) override
    {
        log.push_back(Piece("H", start, end, a, b));
        EDIT_TEXT_BLOCK::HighlightRange(start, end, a, b);
    }
    void UnhighlightRange(int32_t start, int32_t end, uint8_t a, uint8_t b) override
    {
        log.push_back(Piece("U", start, end, a, b));
        EDIT_TEXT_BLOCK::UnhighlightRange(start, end, a, b);
    }
    void ShowCaretAt(int32_t position, uint8_t caretAffinity) override
    {
        log.push_back("C " + std::to_string(position));
        EDIT_TEXT_BLOCK::ShowCaretAt(position, caretAffinity);
    }
    void RemoveCaret() override
    {
        if (caretShown)
            log.push_back("C-");
        EDIT_TEXT_BLOCK::RemoveCaret();
    }
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;

private:
    static std::string Piece(const char* kind, int32_t start, int32_t end, uint8_t a, uint8_t b)
    {
        return std::string(kind) + " " + std::to_string(start) + " " + std::to_string(end) + " " +
               std::to_string(a) + " " + std::to_string(b);
    }
};

class EditTextBlockWindow : public UndoEditDocument {
protected:
    static constexpr int16_t kBlockTestFont = 31012;
    static constexpr int kBlockTestFontEntries[] = {8, 15, 31};

    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kBlockTestFont, 0x2001, 0, "DejaVu Sans"));
        for (int entry : kBlockTestFontEntries) {
            keptFonts[entry] = DefaultFonts[entry];
            DefaultFonts[entry] = FONTSPEC{kBlockTestFont, 12, 0};
        }
        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 600, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Text is measured and drawn in the window's device context, 10
        // pixels in from its corner.
        dc = ::GetDC(window);
        ASSERT_TRUE(GlobalGState.BeginOutputToDC(dc, 100.0f, kOutputScreen, false));
        GlobalGState.SetHardDisplacement(10, 10);
        GlobalGState.SetDeviceYBase(0);
    }
    void TearDown() override
    {
        block.reset();
        if (dc) {
            GlobalGState.EndOutput();
            ::ReleaseDC(window, dc);
        }
        if (window)
            ::DestroyWindow(window);
        for (int entry : kBlockTestFontEntries)
            DefaultFonts[entry] = keptFonts[entry];
        UndoEditDocument::TearDown();
    }
    // A block of the caret text in a frame `width` page units wide (0: as
    // wide as the text), word wrapped, shown in the window and edited.
    LoggedTextBlock& Make(const char* text, int32_t width = 0, bool edit = true)
    {
        block = std::make_unique<LoggedTextBlock>();
        EXPECT_TRUE(block->SetUpFromText(text, width, 0, 8, 0, false, true));
        block->SetWindow(window);
        if (edit)
            block->BeginEditing();
        block->TakeLog();
        return *block;
    }
    // The text's units as bytes, without style commands.
    std::string Text() const { return block->GetTextString(); }
    // The device point of a text position, half a line up from its baseline.
    POINT DeviceAt(int32_t position, bool preferPrevious = false)
    {
        TextBlockPoint point;
        int32_t top = 0, bottom = 0, segment = 0;
        block->GetCaretPoint(position, preferPrevious, &point, &top, &bottom, &segment);
        POINT device{0, 0};
        GlobalGState.PagePointToDev(POINT{point.x, (top + bottom) / 2}, device);
        return device;
    }
    void Post(UINT message, POINT at)
    {
        ::PostMessageA(window, message, message == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(at.x, at.y));
    }
    // A press at `at` dragged through `moves` and released at the last
    // point; the release the tracking posts back is taken off the queue.
    bool Press(POINT at, bool shift, bool ctrl, int32_t clicks, std::vector<POINT> moves = {})
    {
        for (const POINT& p : moves)
            Post(WM_MOUSEMOVE, p);
        Post(WM_LBUTTONUP, moves.empty() ? at : moves.back());
        const bool taken = block->HandleMouseDown(at, shift, ctrl, clicks);
        Drain();
        return taken;
    }
    void Drain()
    {
        MSG msg;
        while (::PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
        }
    }
    bool Key(int32_t key, bool shift = false, bool ctrl = false) { return block->HandleKeyForSelf(key, shift, ctrl); }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            block->HandleKeyForSelf(uint8_t(*c), false, false);
    }

    HWND window = nullptr;
    HDC dc = nullptr;
    std::unique_ptr<LoggedTextBlock> block;
    FONTSPEC keptFonts[40]{};
    GraphicsStateGuard guard;
};
