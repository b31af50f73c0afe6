// The Document Options sheet on an X screen of the test's own (Xvfb): the
// program opens a one-staff score, Options > Document Options is clicked
// through with xdotool, and the sheet's window shows at the size the sheet
// has when made here from the same templates. The server's picture of it,
// written beside the test as "document-options-on-screen.ppm", has the text
// of every page name in the list's rows and nothing below the last; a click
// on the time signature page's row shows that page (the window takes its
// name), a click on its "Abbreviate common time" and on OK apply it, the
// score window is drawn again with other ink, and the document saved from
// the program and opened here keeps the choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "one_staff_page_document.h"
#include "screen/screen.h"
#include "stv/options/document_options_sheet.h"
#include "stv/options/time_signature_page.h"
#include "stv/shell/main_frame_commands.h"
#include "support/menu_bar_layout.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "velmar/db/edoc_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/options/time_sig_options.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace document_options_on_screen_test {

namespace fs = std::filesystem;

constexpr int kWaitMs = 30000;

using stvtest::RunXdotool;

// Where the sheet puts things, relative to its window, as the sheet made
// here from the same templates over the same score shows them.
struct SheetLayout {
    SIZE window{0, 0};
    RECT list{};
    int rowHeight = 0;
    std::vector<std::string> names;
    int timeSignatureRow = -1;
    std::string timeSignatureCaption;
    RECT abbreviateCheck{};
    RECT okButton{};
};

RECT RectInWindow(HWND item, HWND window)
{
    RECT outer{}, inner{};
    GetWindowRect(window, &outer);
    GetWindowRect(item, &inner);
    return RECT{inner.left - outer.left, inner.top - outer.top, inner.right - outer.left, inner.bottom - outer.top};
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

SheetLayout g_layout;

void ProbeSheet(HWND sheet, int templateId, void*)
{
    if (templateId != STV_PROPERTY_SHEET_TEMPLATE)
        return;
    SheetLayout& l = g_layout;
    RECT frame{};
    GetWindowRect(sheet, &frame);
    l.window = SIZE{frame.right - frame.left, frame.bottom - frame.top};
    HWND list = GetDlgItem(sheet, kPageListItem);
    l.list = RectInWindow(list, sheet);
    l.rowHeight = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    char wanted[128] = {};
    LoadResString(kTimeSignaturePageName, wanted, int(sizeof wanted));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        l.names.push_back(text);
        if (l.names.back() == wanted)
            l.timeSignatureRow = i;
    }
    if (l.timeSignatureRow >= 0) {
        SendMessageA(list, LB_SETCURSEL, WPARAM(l.timeSignatureRow), 0);
        SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(kPageListItem, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        char caption[128] = {};
        GetWindowTextA(sheet, caption, int(sizeof caption));
        l.timeSignatureCaption = caption;
        HWND page = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        l.abbreviateCheck = RectInWindow(GetDlgItem(page, kTimeSigAbbreviateCommon), sheet);
    }
    l.okButton = RectInWindow(GetDlgItem(sheet, IDOK), sheet);
    SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

int DarkIn(const StvScreenImage& picture, const RECT& area)
{
    int dark = 0;
    for (int y = std::max<int>(0, area.top); y < std::min<int>(picture.height, area.bottom); ++y) {
        for (int x = std::max<int>(0, area.left); x < std::min<int>(picture.width, area.right); ++x) {
            const uint32_t p = picture.At(x, y);
            dark += ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80 ? 1 : 0;
        }
    }
    return dark;
}

// The pixels that differ between two pictures of one window, in the rows
// from `top` down to `bottom` (the score, below the bars above it).
int DifferingPixels(const StvScreenImage& a, const StvScreenImage& b, int top, int bottom)
{
    if (a.width != b.width || a.height != b.height)
        return a.width * a.height;
    int differing = 0;
    for (int y = std::max(0, top); y < std::min(a.height, bottom); ++y) {
        for (int x = 0; x < a.width; ++x)
            differing += (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF) ? 1 : 0;
    }
    return differing;
}

class DocumentOptionsOnScreen : public option_page_drawing::OneStaffPageDocument {
protected:
    void SetUp() override
    {
        OneStaffPageDocument::SetUp();
        std::string pattern = (fs::temp_directory_path() / "stv-document-options-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        OneStaffPageDocument::TearDown();
    }
    fs::path root;
};

TEST_F(DocumentOptionsOnScreen, TheMenuOpensTheSheetWithItsPagesListedAndAPageAppliedThereIsSaved)
{
    if (!stvtest::OnPath("Xvfb") || !stvtest::OnPath("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps installs them)";
    ASSERT_TRUE(AbbreviateCommonTime);
    g_layout = SheetLayout{};
    StvSetModalDialogDriver(ProbeSheet, nullptr);
    RunDocumentOptionsSheet();
    StvSetModalDialogDriver(nullptr, nullptr);
    const SheetLayout layout = g_layout;
    ASSERT_EQ(layout.names.size(), MakeDocumentOptionPages().size()) << "one row per page";
    ASSERT_GE(layout.timeSignatureRow, 0);
    ASSERT_GT(layout.rowHeight, 0);
    ASSERT_FALSE(layout.timeSignatureCaption.empty());

    const fs::path file = root / "one-staff.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(file.c_str(), nullptr), 0);
    stvtest::XvfbServer server;
    ASSERT_TRUE(server.Start("1280x1024x24", kWaitMs)) << "Xvfb did not start";
    ASSERT_TRUE(stvtest::PrepareProgramSettings(root / "config"));
    fs::create_directories(root / "runtime");
    std::vector<std::string> env = stvtest::EnvironmentWithout(
        {"STV_CONFIG_HOME=", "XDG_RUNTIME_DIR=", "XDG_CONFIG_HOME=", "DISPLAY=", "STV_HEADLESS="});
    env.push_back("STV_CONFIG_HOME=" + (root / "config").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "runtime").string());
    env.push_back("DISPLAY=" + server.Display());
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "StavioVistel";
    stvtest::SpawnedProgram run = stvtest::SpawnProgram(program.string(), {file.string()}, env, root);
    ASSERT_GT(run.pid, 0);
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "one-staff.stv: opened", kWaitMs)) << output;
    const std::vector<std::string> mains =
        RunXdotool({"search", "--sync", "--onlyvisible", "--name", "^Stavio Vistel"}, env, root);
    ASSERT_FALSE(mains.empty()) << output;
    const std::string mainId = mains.front();
    const auto capture = [&](const std::string& id, StvScreenImage* picture) {
        return StvCaptureXWindow(server.Display().c_str(), std::stoul(id), picture);
    };
    StvScreenImage scoreBefore;
    ASSERT_TRUE(capture(mainId, &scoreBefore));

    // Options > Document Options: the title in the menu bar opens its popup.
    int left = 0, width = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("Options", &left, &width));
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    RunXdotool({"mousemove", "--window", mainId, std::to_string(left + width / 2), std::to_string(menuBar / 2),
                "click", "1"},
               env, root);
    const int itemY = menuBar + stvtest::MenuItemCentre("Options", kCommandDocumentOptions);
    RunXdotool({"mousemove", "--window", mainId, std::to_string(left + 40), std::to_string(itemY), "click", "1"}, env,
               root);
    const std::vector<std::string> sheets =
        RunXdotool({"search", "--sync", "--onlyvisible", "--name", "^Document Options$"}, env, root);
    ASSERT_FALSE(sheets.empty()) << "the menu command showed the sheet " << output;
    const std::string sheetId = sheets.front();
    const std::vector<std::string> geometry = RunXdotool({"getwindowgeometry", sheetId}, env, root);
    const std::string size = std::to_string(layout.window.cx) + "x" + std::to_string(layout.window.cy);
    EXPECT_TRUE(std::any_of(geometry.begin(), geometry.end(),
                            [&](const std::string& line) { return line.find("Geometry: " + size) != std::string::npos; }))
        << "the sheet's window is " << size;

    // Every row the list has room for shows its page's name, and the rows
    // past the last page are empty.
    const int rowRoom = (layout.list.bottom - layout.list.top - 2) / layout.rowHeight;
    const int rowsShown = std::min<int>(int(layout.names.size()), rowRoom);
    const auto row = [&](int r) {
        return RECT{layout.list.left + 2, layout.list.top + 1 + r * layout.rowHeight, layout.list.right - 20,
                    layout.list.top + (r + 1) * layout.rowHeight - 1};
    };
    StvScreenImage picture;
    const auto look = [&](const std::string& id, const std::function<bool()>& shows) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (capture(id, &picture) && shows())
                return true;
        }
        return false;
    };
    const bool listed = look(sheetId, [&] {
        for (int r = 0; r < rowsShown; ++r) {
            if (DarkIn(picture, row(r)) < 10)
                return false;
        }
        return true;
    });
    StvWriteScreenImagePpm(picture, (fs::current_path() / "document-options-on-screen.ppm").c_str());
    EXPECT_TRUE(listed) << "the page names in the list on the screen";
    if (rowsShown < rowRoom) {
        EXPECT_EQ(DarkIn(picture, row(rowsShown)), 0) << "no row past the last page";
    }
    EXPECT_GE(rowsShown, 10) << "the list shows most of the pages at once";

    // The time signature page, chosen by a click in the list, then applied
    // as a person would.
    const auto click = [&](POINT at) {
        RunXdotool({"mousemove", "--window", sheetId, std::to_string(at.x), std::to_string(at.y), "click", "1"}, env,
                   root);
    };
    ASSERT_LT(layout.timeSignatureRow, rowsShown) << "the row is on the screen";
    click(Centre(row(layout.timeSignatureRow)));
    const std::vector<std::string> named =
        RunXdotool({"search", "--sync", "--onlyvisible", "--name", "^" + layout.timeSignatureCaption + "$"}, env, root);
    ASSERT_FALSE(named.empty()) << "the sheet shows the page " << layout.timeSignatureCaption;
    EXPECT_EQ(named.front(), sheetId);
    click(POINT{layout.abbreviateCheck.left + 8, (layout.abbreviateCheck.top + layout.abbreviateCheck.bottom) / 2});
    click(Centre(layout.okButton));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    bool closed = false;
    while (!closed && std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> shown = RunXdotool({"search", "--onlyvisible", "--name", "Document Options|" +
                                                                                                    layout.timeSignatureCaption},
                                                          env, root);
        closed = std::find(shown.begin(), shown.end(), sheetId) == shown.end();
    }
    ASSERT_TRUE(closed) << "OK closed the sheet";
    // Below the menu bar and the two tool bars, above the status bar.
    const int scoreTop = menuBar + 80;
    const int scoreBottom = scoreBefore.height - 40;
    const bool redrawn =
        look(mainId, [&] { return DifferingPixels(scoreBefore, picture, scoreTop, scoreBottom) > 20; });
    StvWriteScreenImagePpm(picture, (fs::current_path() / "document-options-score-redrawn.ppm").c_str());
    EXPECT_TRUE(redrawn) << "the score window was drawn again with the digits";

    // Saved from the program and opened here: the choice is kept.
    RunXdotool({"key", "--window", mainId, "ctrl+s"}, env, root);
    ASSERT_TRUE(StvRequestXWindowClose(server.Display().c_str(), std::stoul(mainId)));
    EXPECT_EQ(stvtest::WaitForExit(run.pid, kWaitMs), 0) << output;
    stvtest::EndSpawnedProgram(run);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE saved;
    saved.SetPathFrom(file.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, saved, &kind, false, false, false), 0);
    EXPECT_FALSE(AbbreviateCommonTime) << "the saved document keeps the choice made on the screen";
}

}  // namespace document_options_on_screen_test
