// The symbol preview control: it replaces its item, keeps a font and a text,
// paints the text centred on its drawn shape, paints only the background
// for an empty text, and leaves items that are not previews alone.
#include "stv/ui/symbol_preview.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/win_font_cache.h"
#include "win32/windows.h"
#include "support/screen_surface.h"

namespace symbol_preview_test {

constexpr int kPreviewTestItem = 40;
constexpr int kPreviewTestOtherItem = 41;
constexpr int16_t kPreviewTestFont = 31013;

// The box of the ink a window's surface holds; left > right when none.
RECT PreviewInkBox(HWND window)
{
    return WindowInkBox(window);
}

void PreviewPaintWhite(HWND window)
{
    HDC dc = GetDC(window);
    RECT client{};
    GetClientRect(window, &client);
    PatBlt(dc, 0, 0, client.right, client.bottom, WHITENESS);
    ReleaseDC(window, dc);
}

class SymbolPreviewControl : public UndoEditDocument {
protected:
    void SetUp() override
    {
        UndoEditDocument::SetUp();
        ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kPreviewTestFont, 0x2001, 0, "DejaVu Sans"));
        dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, dialog,
                        HMENU(INT_PTR(kPreviewTestItem)), nullptr, nullptr);
        CreateWindowExA(0, "STATIC", "plain", WS_CHILD | WS_VISIBLE, 10, 120, 200, 20, dialog,
                        HMENU(INT_PTR(kPreviewTestOtherItem)), nullptr, nullptr);
    }
    void TearDown() override
    {
        if (dialog)
            DestroyWindow(dialog);
        UndoEditDocument::TearDown();
    }
    HWND dialog = nullptr;
};

TEST_F(SymbolPreviewControl, PaintsItsTextCentredInTheControl)
{
    HWND preview = CreateSymbolPreview(dialog, kPreviewTestItem);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(GetDlgItem(dialog, kPreviewTestItem), preview);
    ASSERT_NE(GetSymbolPreview(preview), nullptr);
    EXPECT_EQ(GetSymbolPreview(preview)->font.size, 0) << "no font at first";
    SetSymbolPreviewFont(dialog, kPreviewTestItem, FONTSPEC{kPreviewTestFont, 24, 0});
    PreviewPaintWhite(preview);
    SetSymbolPreviewText(dialog, kPreviewTestItem, "Ag");
    EXPECT_EQ(GetSymbolPreview(preview)->text, "Ag");
    const RECT ink = PreviewInkBox(preview);
    ASSERT_LE(ink.left, ink.right) << "the text was drawn";
    // The drawn shape's centre is the control's centre, within rounding.
    EXPECT_LE(std::abs(int((ink.left + ink.right) / 2) - 100), 3);
    EXPECT_LE(std::abs(int((ink.top + ink.bottom) / 2) - 50), 3);
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.bottom, 95);
}

TEST_F(SymbolPreviewControl, AnEmptyTextPaintsOnlyTheBackground)
{
    HWND preview = CreateSymbolPreview(dialog, kPreviewTestItem);
    SetSymbolPreviewFont(dialog, kPreviewTestItem, FONTSPEC{kPreviewTestFont, 24, 0});
    PreviewPaintWhite(preview);
    SetSymbolPreviewText(dialog, kPreviewTestItem, "");
    const RECT ink = PreviewInkBox(preview);
    EXPECT_GT(ink.left, ink.right);
    // The string-object form too: an empty string paints the background.
    SetSymbolPreviewText(dialog, kPreviewTestItem, Tutorix::CharString("x"));
    EXPECT_EQ(GetSymbolPreview(preview)->text, "x");
    PreviewPaintWhite(preview);
    SetSymbolPreviewText(dialog, kPreviewTestItem, Tutorix::CharString());
    const RECT none = PreviewInkBox(preview);
    EXPECT_GT(none.left, none.right);
}

TEST_F(SymbolPreviewControl, ItemsThatAreNoPreviewsAreLeftAlone)
{
    HWND other = GetDlgItem(dialog, kPreviewTestOtherItem);
    SetSymbolPreviewText(dialog, kPreviewTestOtherItem, "changed");
    SetSymbolPreviewFont(dialog, kPreviewTestOtherItem, FONTSPEC{kPreviewTestFont, 12, 0});
    char text[32] = "";
    GetWindowTextA(other, text, int(sizeof text));
    EXPECT_STREQ(text, "plain");
    EXPECT_EQ(GetSymbolPreview(other), nullptr);
    // A missing placeholder still gives a preview, one pixel at the origin.
    HWND made = CreateSymbolPreview(dialog, 999);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(GetSymbolPreview(made), nullptr);
    RECT place{};
    GetClientRect(made, &place);
    EXPECT_EQ(place.right, 1);
    EXPECT_EQ(place.bottom, 1);
}

}  // namespace symbol_preview_test
