// Managing parts on an X screen of the test's own (Xvfb): the program opens
// a two-staff score, Document > Manage Parts is clicked through with
// xdotool, a new part is made, the second staff is added to it and OK is
// pressed. Opened again, the dialog on the screen shows that staff's row in
// the part's tree and no longer in the score's (the rows read off the
// server's pictures). The score saved from the program and opened here has
// the part, holding that staff alone, in the part popup, with the staff list
// and definition the same steps give when they are sent to the dialog as
// messages. Printed by the program with -p1 the part has one staff where the
// score has two, as pdftoppm's pictures of the two files show.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../options/one_staff_page_document.h"
#include "part_staves.h"
#include "screen/screen.h"
#include "stv/parts/manage_parts_dialog.h"
#include "stv/parts/parts_tables.h"
#include "support/menu_bar_layout.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/program_on_screen.h"
#include "support/spawned_program.h"
#include "support/xvfb_server.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/util/velmarfile.h"
#include "win32/commctrl.h"
#include "win32/winuser.h"

namespace manage_parts_on_screen_test {

namespace fs = std::filesystem;

constexpr int16_t kAddedStaff = 2;
constexpr const char* kDialogTitle = "^Manage Parts$";

RECT RectInWindow(HWND item, HWND window)
{
    RECT outer{}, inner{};
    GetWindowRect(window, &outer);
    GetWindowRect(item, &inner);
    return RECT{inner.left - outer.left, inner.top - outer.top, inner.right - outer.left, inner.bottom - outer.top};
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Where the dialog puts what a person clicks, relative to its window, as
// the dialog made here from the same template over the same score shows it.
struct DialogLayout {
    POINT newPart{};
    POINT staffRow{};
    POINT addToPart{};
    POINT ok{};
    bool staffFound = false;
    // The rows of the score tree's first and second item (the first and the
    // second staff) and the left edges of the two trees, in the window.
    int firstRowTop = 0;
    int firstRowBottom = 0;
    int secondRowTop = 0;
    int secondRowBottom = 0;
    int scoreTreeLeft = 0;
    int partTreeLeft = 0;
    int treeWidth = 0;
};

DialogLayout g_layout;

// The top-level item of the tree whose text is `wanted`; null when none.
HTREEITEM TreeItemNamed(HWND tree, const std::string& wanted)
{
    for (HTREEITEM item = HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        char text[128] = "";
        TVITEMA data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = int(sizeof text);
        SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&data));
        if (wanted == text)
            return item;
    }
    return nullptr;
}

// The steps a person takes, sent as messages, with the places of what is
// clicked noted on the way.
void DriveByMessages(HWND dialog, int templateId, void*)
{
    if (templateId != int(kManagePartsTemplate))
        return;
    DialogLayout& l = g_layout;
    l.newPart = Centre(RectInWindow(GetDlgItem(dialog, kManagePartsNew), dialog));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kManagePartsNew, BN_CLICKED), 0);
    HWND tree = GetDlgItem(dialog, kManagePartsScoreTree);
    HTREEITEM first = HTREEITEM(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    char name[64] = "";
    std::snprintf(name, sizeof name, "Staff %d", int(kAddedStaff));
    HTREEITEM staff = TreeItemNamed(tree, name);
    RECT outer{};
    GetWindowRect(dialog, &outer);
    RECT client{};
    GetClientRect(tree, &client);
    const auto inWindow = [&](HWND window, POINT at) {
        ClientToScreen(window, &at);
        return POINT{at.x - outer.left, at.y - outer.top};
    };
    l.scoreTreeLeft = inWindow(tree, POINT{0, 0}).x;
    l.partTreeLeft = inWindow(GetDlgItem(dialog, kManagePartsPartTree), POINT{0, 0}).x;
    l.treeWidth = client.right;
    for (int y = 0; staff && y < client.bottom; ++y) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{20, y};
        SendMessageA(tree, TVM_HITTEST, 0, LPARAM(&hit));
        const int at = inWindow(tree, POINT{0, y}).y;
        if (hit.hItem == first) {
            l.firstRowTop = l.firstRowBottom ? l.firstRowTop : at;
            l.firstRowBottom = at + 1;
        }
        if (hit.hItem != staff)
            continue;
        if (!l.staffFound)
            l.secondRowTop = at;
        l.secondRowBottom = at + 1;
        l.staffRow = inWindow(tree, POINT{40, y});
        l.staffFound = true;
    }
    if (staff)
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(staff));
    l.addToPart = Centre(RectInWindow(GetDlgItem(dialog, kManagePartsAddToPart), dialog));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kManagePartsAddToPart, BN_CLICKED), 0);
    l.ok = Centre(RectInWindow(GetDlgItem(dialog, IDOK), dialog));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// The black pixels of one row band of a tree in a picture, as offsets from
// the tree's left edge and the band's top: the text the row shows.
std::vector<std::pair<int, int>> DarkMarks(const StvScreenImage& picture, int left, int width, int top, int bottom)
{
    std::vector<std::pair<int, int>> marks;
    for (int y = std::max(0, top); y < std::min(picture.height, bottom); ++y) {
        for (int x = std::max(0, left + 2); x < std::min(picture.width, left + width - 2); ++x) {
            // Black text, not the blue of a selected row.
            const uint32_t p = picture.At(x, y);
            if (((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96)
                marks.emplace_back(x - left, y - top);
        }
    }
    return marks;
}

// The document's one linked part; 0 when it has none or more.
int16_t OnlyPart()
{
    int16_t part = 0;
    if (!GetNextPartID(part))
        return 0;
    int16_t next = part;
    return GetNextPartID(next) ? int16_t(0) : part;
}

// The texts of the part popup filled in a window of the test's own.
std::vector<std::string> PartPopupTexts(int16_t selecting, int16_t* selected)
{
    constexpr int kComboId = 4001;
    HWND parent = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent, HMENU(kComboId), nullptr,
                    nullptr);
    LinkedPartsPopup popup;
    popup.Fill(parent, kComboId, selecting);
    *selected = popup.GetSelectedPartID();
    std::vector<std::string> texts;
    HWND combo = GetDlgItem(parent, kComboId);
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = "";
        SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        texts.push_back(text);
    }
    DestroyWindow(parent);
    return texts;
}

// The staves of page 1 of a printed file, as pdftoppm draws it.
int PrintedStaves(const fs::path& pdf)
{
    const fs::path stem = pdf.parent_path() / (pdf.stem().string() + "-page");
    if (CommandOutput("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + stem.string() +
                      "' && echo done")
            .empty())
        return -1;
    const PageImage page = ReadPngPage(stem.string() + ".png");
    if (page.width == 0)
        return -1;
    const auto dark = [&](int x, int y) { return page.Dark(x, y); };
    return int(PageStaves(PageStaffLineRows(page.width, page.height, dark)).size());
}

class ManagePartsOnScreen : public option_page_drawing::OneStaffPageDocument, protected stvtest::ProgramOnScreen {
protected:
    void SetUp() override
    {
        OneStaffPageDocument::SetUp();
        ManagePartsExpanded = false;
        ASSERT_TRUE(AddStaffToScore(kAddedStaff, 3, -300));
        StoreScoreLayer(kAddedStaff, 1, {{4096, {{0}}}});
        StoreScoreLayer(kAddedStaff, 2, {{4096, {{2}}}});
        DoUpdateLayoutCommand(false, false, false);
    }
    void TearDown() override
    {
        StopProgramScreen();
        ManagePartsExpanded = false;
        OneStaffPageDocument::TearDown();
    }
};

TEST_F(ManagePartsOnScreen, APartMadeThroughTheMenuHoldsTheChosenStaffAndPrintsOnItsOwn)
{
    if (!ScreenToolsFound() || !stvtest::OnPath("pdftoppm"))
        GTEST_SKIP() << "Xvfb, xdotool and pdftoppm are needed (scripts/deps installs them)";
    const std::string failed = StartProgramScreen("stv-manage-parts");
    ASSERT_TRUE(failed.empty()) << failed;
    const fs::path file = root_ / "two-staff.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(file.c_str(), nullptr), 0);

    // The same steps as messages, on the same score here.
    g_layout = DialogLayout{};
    StvSetModalDialogDriver(DriveByMessages, nullptr);
    ASSERT_TRUE(RunManagePartsDialog());
    StvSetModalDialogDriver(nullptr, nullptr);
    const DialogLayout layout = g_layout;
    ASSERT_TRUE(layout.staffFound) << "the second staff's row in the score tree";
    ASSERT_GT(layout.firstRowBottom, layout.firstRowTop);
    ASSERT_GE(layout.secondRowTop, layout.firstRowBottom);
    const int16_t byMessages = OnlyPart();
    ASSERT_NE(byMessages, 0);
    ASSERT_EQ(PartStaves(byMessages), (std::vector<int16_t>{kAddedStaff}));
    const SCPartDefinition messageDefinition(byMessages);

    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));

    // A person's path on the screen.
    stvtest::SpawnedProgram run = Start(stvtest::BuiltProgram().string(), {file.string()});
    ASSERT_GT(run.pid, 0);
    std::string output;
    ASSERT_TRUE(stvtest::WaitForOutput(run.output, output, "two-staff.stv: opened", kScreenWaitMs)) << output;
    const std::vector<std::string> mains = Search("^Stavio Vistel");
    ASSERT_FALSE(mains.empty()) << output;
    const std::string mainId = mains.front();

    int left = 0, width = 0;
    ASSERT_TRUE(stvtest::MenuBarTitle("Document", &left, &width));
    const int menuBar = GetSystemMetrics(SM_CYMENU);
    const int itemCentre = stvtest::MenuItemCentre("Document", kManagePartsCommand);
    ASSERT_GT(itemCentre, 0) << "the Document menu offers Manage Parts";
    const auto openDialog = [&] {
        Xdotool({"mousemove", "--window", mainId, std::to_string(left + width / 2), std::to_string(menuBar / 2),
                 "click", "1"});
        Xdotool({"mousemove", "--window", mainId, std::to_string(left + 40), std::to_string(menuBar + itemCentre),
                 "click", "1"});
        const std::vector<std::string> found = Search(kDialogTitle);
        return found.empty() ? std::string() : found.front();
    };
    const auto waitGone = [&](const std::string& id) {
        WaitForGone(id, kDialogTitle);
        const std::vector<std::string> shown = Xdotool({"search", "--onlyvisible", "--name", kDialogTitle});
        return std::find(shown.begin(), shown.end(), id) == shown.end();
    };
    // Pictures of the dialog, taken until one shows what is looked for.
    StvScreenImage picture;
    const auto lookAt = [&](const std::string& id, const std::function<bool()>& shows) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenWaitMs);
        while (std::chrono::steady_clock::now() < until) {
            if (StvCaptureXWindow(display_.c_str(), std::stoul(id), &picture) && shows())
                return true;
        }
        return false;
    };
    const auto scoreRow = [&](int top, int bottom) {
        return DarkMarks(picture, layout.scoreTreeLeft, layout.treeWidth, top, bottom);
    };
    const auto partRow = [&](int top, int bottom) {
        return DarkMarks(picture, layout.partTreeLeft, layout.treeWidth, top, bottom);
    };

    const std::string dialogId = openDialog();
    ASSERT_FALSE(dialogId.empty()) << "the menu command showed the dialog " << output;
    const auto click = [&](const std::string& id, POINT at) {
        Xdotool({"mousemove", "--window", id, std::to_string(at.x), std::to_string(at.y), "click", "1"});
    };
    click(dialogId, layout.newPart);
    // The new part's score tree lists both staves; the second staff's row
    // as the screen shows it, before it is chosen.
    ASSERT_TRUE(lookAt(dialogId, [&] { return !scoreRow(layout.secondRowTop, layout.secondRowBottom).empty(); }))
        << "the staff trees are shown";
    const auto secondStaffText = scoreRow(layout.secondRowTop, layout.secondRowBottom);
    const int rowHeight = layout.secondRowBottom - layout.secondRowTop;
    click(dialogId, layout.staffRow);
    click(dialogId, layout.addToPart);
    click(dialogId, layout.ok);
    ASSERT_TRUE(waitGone(dialogId)) << "OK closed the dialog";

    // Opened again on the part: its tree shows the second staff in its first
    // row, the score's tree no longer does.
    const std::string againId = openDialog();
    ASSERT_FALSE(againId.empty()) << output;
    const bool shown = lookAt(againId, [&] {
        return partRow(layout.firstRowTop, layout.firstRowTop + rowHeight) == secondStaffText &&
               scoreRow(layout.secondRowTop, layout.secondRowBottom).empty();
    });
    StvWriteScreenImagePpm(picture, (fs::current_path() / "manage-parts-reopened.ppm").c_str());
    EXPECT_TRUE(shown) << "the part's tree holds the second staff and the score's tree lost it";
    Xdotool({"key", "--window", againId, "Escape"});
    ASSERT_TRUE(waitGone(againId)) << "Escape closed the dialog";
    Xdotool({"key", "--window", mainId, "ctrl+s"});
    ASSERT_TRUE(StvRequestXWindowClose(display_.c_str(), std::stoul(mainId)));
    EXPECT_EQ(stvtest::WaitForExit(run.pid, kScreenWaitMs), 0) << output;

    // The score the program saved, opened here: its part is the one the
    // messages made, and the part popup offers it.
    VELMARFILE saved;
    saved.SetPathFrom(file.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, saved, &kind, false, false, false), 0);
    const int16_t onScreen = OnlyPart();
    ASSERT_NE(onScreen, 0) << "the saved score has one linked part";
    const SCPartDefinition screenDefinition(onScreen);
    EXPECT_EQ(screenDefinition.partID, messageDefinition.partID);
    EXPECT_EQ(screenDefinition.position, messageDefinition.position);
    EXPECT_EQ(screenDefinition.flags, messageDefinition.flags);
    EXPECT_EQ(screenDefinition.copies, messageDefinition.copies);
    EXPECT_EQ(screenDefinition.GetPartName(true, false), messageDefinition.GetPartName(true, false));
    EXPECT_EQ(PartStaves(onScreen), (std::vector<int16_t>{kAddedStaff}));
    int16_t selected = 0;
    EXPECT_EQ(PartPopupTexts(0, &selected), (std::vector<std::string>{screenDefinition.GetPartName(true, false)}));
    EXPECT_EQ(selected, onScreen);

    // The program prints the saved score and, with -p1, its first part.
    std::vector<std::string> env;
    for (const std::string& entry : Environment()) {
        if (entry.rfind("DISPLAY=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("STV_HEADLESS=1");
    const auto printWith = [&](const std::string& option, const fs::path& out) {
        const stvtest::HeadlessPrint run =
            stvtest::PrintHeadless(stvtest::BuiltProgram(), {option, file.string()}, env, out, root_, "printed to",
                                   kScreenWaitMs);
        EXPECT_EQ(run.exitCode, 0) << option << ": " << run.output;
        return std::make_pair(run.pdf, run.output);
    };
    const auto [partPdf, partSaid] = printWith("-p1", root_ / "part");
    const auto [scorePdf, scoreSaid] = printWith("-p", root_ / "score");
    ASSERT_FALSE(partPdf.empty()) << partSaid;
    ASSERT_FALSE(scorePdf.empty()) << scoreSaid;
    EXPECT_EQ(PrintedStaves(scorePdf), 2) << "the score's system";
    EXPECT_EQ(PrintedStaves(partPdf), 1) << "the part prints its one staff";
}

}  // namespace manage_parts_on_screen_test
