// A plug-in library edits a score of our own through the record exports
// alone: it places a dynamic on measure 1, widens measure 2 and rewrites
// staff 1's full name through the staff record, its name's text block and
// the block's text. The first page is drawn before and after into
// "plugin-records-before.png" and "page-1.png" beside the test, for a person
// to open; the pixels of the second show the mark, the wider measure and the
// longer name. Another run adds a staff like staff 2 between the two and
// deletes it again: "plugin-staff-added.png" shows three staves in each
// system, and "plugin-staff-deleted.png" two. A staff added at the end, by
// the plug-in and then by the staff tool's insert command, shows in every
// system of the pages "staff-at-end-by-plug-in-<page>.png" and
// "staff-at-end-by-staff-tool-<page>.png".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/record_extension_state.h"
#include "stv/measuretools/staff_tool_staves.h"
#include "stv/plugins/plugin_app_services.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/old_other_tags.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/plugins/stv_plugin.h"
#include "velmar/records/text_block.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/text/raw_text.h"
#include "win32/winbase.h"

namespace plugin_records_end_to_end_test {

namespace {

namespace fs = std::filesystem;

constexpr int16_t kFont = 44;
constexpr int kWidth = 816;
constexpr int kHeight = 1056;
constexpr uint16_t kDynamic = 3;
constexpr uint16_t kTextBlockTag = 183;

int LeftmostDarkOnRow(const PageImage& page, int y)
{
    for (int x = 0; x < page.width; ++x)
        if (page.Dark(x, y))
            return x;
    return page.width;
}

// The columns of staff 1 dark from its top to its bottom line: barlines.
std::vector<int> BarlineColumns(const PageImage& page, const std::pair<int, int>& staff)
{
    std::vector<int> columns;
    for (int x = 0; x < page.width; ++x) {
        bool solid = true;
        for (int y = staff.first; y <= staff.second && solid; ++y)
            solid = page.Dark(x, y);
        // A barline a few pixels thick counts once; the system's opening
        // line is not one of them.
        if (solid && (columns.empty() || x - columns.back() > 3) && x > LeftmostDarkOnRow(page, staff.first) + 3)
            columns.push_back(x);
    }
    return columns;
}

int RightmostDarkOnRow(const PageImage& page, int y)
{
    for (int x = page.width - 1; x >= 0; --x)
        if (page.Dark(x, y))
            return x;
    return -1;
}

int InkIn(const PageImage& page, int left, int top, int right, int bottom)
{
    int ink = 0;
    for (int y = std::max(0, top); y <= std::min(page.height - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(page.width - 1, right); ++x)
            ink += page.Dark(x, y) ? 1 : 0;
    return ink;
}

// What a page shows of staff 1: its lines, its barlines, where its lines
// start, and the ink left of them (the name) and around measure 1 off the
// lines.
struct StaffOneReading {
    std::pair<int, int> staff{0, 0};
    std::vector<int> barlines;
    int linesStart = 0;
    int linesEnd = 0;
    PageBox name;
    int markInk = 0;
};

StaffOneReading ReadStaffOne(const PageImage& page)
{
    StaffOneReading reading;
    const auto dark = [&](int x, int y) { return page.Dark(x, y); };
    const std::vector<int> rows = PageStaffLineRows(page.width, page.height, dark);
    const auto staves = PageStaves(rows);
    if (staves.size() < 2)
        return reading;
    reading.staff = staves[0];
    reading.barlines = BarlineColumns(page, reading.staff);
    reading.linesStart = LeftmostDarkOnRow(page, reading.staff.first);
    reading.linesEnd = RightmostDarkOnRow(page, reading.staff.first);
    const int gap = staves[1].first - staves[0].second;
    reading.name = PageDarkBox(reading.linesStart - 2, page.height, [&](int x, int y) {
        return y >= reading.staff.first - gap / 3 && y <= reading.staff.second + gap / 3 && page.Dark(x, y);
    });
    if (!reading.barlines.empty()) {
        // Above and below the staff's lines, within measure 1.
        const int left = reading.linesStart + 2;
        const int right = reading.barlines[0] - 2;
        reading.markInk = InkIn(page, left, reading.staff.second + 3, right, staves[1].first - 3) +
                          InkIn(page, left, reading.staff.first - gap / 2, right, reading.staff.first - 3);
    }
    return reading;
}

class PlugInRecordsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        // A folder of each test's own, as the tests run side by side.
        folder = fs::current_path() / "plugin-records-end-to-end" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        fs::create_directories(folder / "plug-ins");
        fs::copy_file(STV_RECORD_EXTENSION_PATH, folder / "plug-ins" / "Records.sxt");
        document = NewDocument();
        ASSERT_GT(document, 0);
        ASSERT_TRUE(BuildTwoStaffScoreOfEightMeasures(uint16_t(kFont)));
        for (int16_t m = 1; m <= 8; ++m) {
            StoreScoreLayer(1, m, {{2048, {{2}}}, {2048, {{4}}}});
            StoreScoreLayer(2, m, {{4096, {{-5}}}});
        }
        StaffRecord staff;
        ASSERT_TRUE(staff.Load(1));
        staff.fullNameId = CreateStaffNameText("Alto", true);
        ASSERT_NE(staff.fullNameId, 0);
        ASSERT_TRUE(staff.Save(1));
        TextExpression forte;
        ASSERT_TRUE(forte.SetTextWithFont(FONTSPEC{kFont, 24, 0}, "f"));
        ASSERT_TRUE(forte.Save(kDynamic));
        GetDocumentList().ClearAllUndoHistories();
    }
    void TearDown() override
    {
        STVLIST<StvPlugIn>& list = GetPlugInList();
        UnloadPlugInList(list, nullptr);
        list.RemoveRange(before, list.GetCount() - before);
        if (held)
            FreeLibrary(held);
        SetCurrentTrackerList(nullptr);
        if (document > 0)
            CloseDocument(int16_t(document));
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
    }

    static PageImage Draw(const std::string& png, int16_t page = 1)
    {
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        MusicSurface surface(kWidth, kHeight, kFont);
        EXPECT_TRUE(surface.DefineMusicFont());
        EXPECT_TRUE(surface.BeginOutput(0, kHeight));
        IMTREPORTLIST trackers;
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        drawer.DrawPage(page, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        std::remove(png.c_str());
        EXPECT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
        surface.EndOutput();
        return ReadPngPage(png);
    }

    // Loads the plug-in library and the folder; the library's state.
    RecordExtensionState* LoadRecordsPlugIn()
    {
        held = LoadLibraryA((folder / "plug-ins" / "Records.sxt").string().c_str());
        if (!held)
            return nullptr;
        auto stateOf = reinterpret_cast<RecordExtensionStateProc>(
            reinterpret_cast<void (*)()>(GetProcAddress(held, "RecordExtensionStateOf")));
        before = GetPlugInList().GetCount();
        if (!stateOf || !LoadPlugInFolder(nullptr, (folder / "plug-ins").string().c_str()) ||
            GetPlugInList().GetCount() != before + 1)
            return nullptr;
        return stateOf();
    }

    // The staves of the page's first system: it alone is indented, so its
    // staves' lines start further right than the other systems'.
    static size_t StavesOfFirstSystem(const PageImage& page)
    {
        const auto dark = [&](int x, int y) { return page.Dark(x, y); };
        const auto staves = PageStaves(PageStaffLineRows(page.width, page.height, dark));
        if (staves.empty())
            return 0;
        const int indent = LeftmostDarkOnRow(page, staves[0].first);
        size_t count = 1;
        while (count < staves.size() && std::abs(LeftmostDarkOnRow(page, staves[count].first) - indent) <= 3)
            ++count;
        return count;
    }

    // Every staff drawn on the page, in all its systems.
    static size_t StavesOnPage(const PageImage& page)
    {
        const auto dark = [&](int x, int y) { return page.Dark(x, y); };
        return PageStaves(PageStaffLineRows(page.width, page.height, dark)).size();
    }

    // Draws every page to "<stem>-<page>.png" and answers the staves drawn
    // on each; the systems of a taller score run over more pages.
    std::vector<size_t> StavesOnEachPage(const std::string& stem) const
    {
        std::vector<size_t> staves;
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        const int16_t pages = GetPageCount();
        for (int16_t page = 1; page <= pages; ++page) {
            const std::string png = (folder / (stem + "-" + std::to_string(page) + ".png")).string();
            staves.push_back(StavesOnPage(Draw(png, page)));
        }
        return staves;
    }

    fs::path folder;
    int32_t document = 0;
    HMODULE held = nullptr;
    int32_t before = 0;

private:
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
};

}  // namespace

TEST_F(PlugInRecordsEndToEnd, APlugInsExpressionWiderMeasureAndNewStaffNameAreOnThePage)
{
    const PageImage first = Draw((folder / "plugin-records-before.png").string());
    ASSERT_GT(first.width, 0);
    const StaffOneReading was = ReadStaffOne(first);
    ASSERT_GE(was.barlines.size(), 1u) << "staff 1 shows at least two measures";

    held = LoadLibraryA((folder / "plug-ins" / "Records.sxt").string().c_str());
    ASSERT_NE(held, nullptr);
    auto stateOf = reinterpret_cast<RecordExtensionStateProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(held, "RecordExtensionStateOf")));
    ASSERT_NE(stateOf, nullptr);
    RecordExtensionState& state = *stateOf();
    state = RecordExtensionState{};
    state.expression = int16_t(kDynamic);
    state.measureWidth = 1000;
    // A short name: names stay inside the margins, so a long one would move
    // the first system right and push the widened measure into the next.
    std::snprintf(state.fullName, sizeof state.fullName, "%s", "Vc. II");
    state.textBlockTag = (uint32_t(0x6F74) << 16) | uint16_t(NewOtherTagToOld(kTextBlockTag));
    StaffRecord staff;
    ASSERT_TRUE(staff.Load(1));
    const TEXTBLOCK block(staff.fullNameId);
    state.textTag = (uint32_t(0x7478) << 16) | RawTextKindToTag(block.textTag);

    before = GetPlugInList().GetCount();
    ASSERT_TRUE(LoadPlugInFolder(nullptr, (folder / "plug-ins").string().c_str()));
    ASSERT_EQ(GetPlugInList().GetCount(), before + 1);
    ASSERT_TRUE(GetPlugInList().ElementAt(before).Invoke(0, nullptr));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(state.answers[i], 1) << "export call " << i;
    EXPECT_EQ(state.expressionIndex, 0);
    EXPECT_EQ(state.nameText, block.textID);

    // The records as the plug-in left them.
    MEASEXPRASSIGN assign;
    ASSERT_TRUE(assign.Load(1, 0));
    EXPECT_EQ(assign.dynumber, int16_t(kDynamic));
    EXPECT_EQ(assign.staffAssign, 1);
    MSPEC widened;
    ASSERT_TRUE(widened.Load(2));
    EXPECT_EQ(widened.record.measpace, 1000);
    ASSERT_TRUE(staff.Load(1));
    EXPECT_NE(TEXTBLOCK(staff.fullNameId).GetRawText().find("Vc. II"), std::string::npos);

    const PageImage second = Draw((folder / "page-1.png").string());
    ASSERT_EQ(second.width, kWidth);
    const StaffOneReading now = ReadStaffOne(second);
    ASSERT_GE(now.barlines.size(), 1u);
    // Measure 2 against measure 1 (which begins where the lines do and holds
    // the clef and time signature): narrower before, far wider now.
    const auto ratio = [](const StaffOneReading& r) {
        const int secondEnd = r.barlines.size() > 1 ? r.barlines[1] : r.linesEnd;
        return double(secondEnd - r.barlines[0]) / double(r.barlines[0] - r.linesStart);
    };
    EXPECT_LT(ratio(was), 1.0);
    EXPECT_GT(ratio(now), 1.15);
    // The dynamic: ink off the lines of measure 1 that was not there.
    EXPECT_GT(now.markInk, was.markInk + 20);
    // The name: ink left of the staff both times, drawn differently now.
    ASSERT_LE(was.name.left, was.name.right) << "the first name shows";
    ASSERT_LE(now.name.left, now.name.right) << "the new name shows";
    int changed = 0;
    for (int y = was.staff.first - 40; y <= was.staff.second + 40; ++y)
        for (int x = 0; x < was.linesStart - 2; ++x)
            changed += first.Dark(x, y) != second.Dark(x, y) ? 1 : 0;
    EXPECT_GT(changed, 50);
}

TEST_F(PlugInRecordsEndToEnd, AStaffAPlugInAddsIsDrawnInEverySystemAndGoesAgainWhenItDeletesIt)
{
    InstallPlugInStaffListEdits();
    const PageImage first = Draw((folder / "plugin-staff-before.png").string());
    ASSERT_EQ(StavesOfFirstSystem(first), 2u);
    RecordExtensionState* state = LoadRecordsPlugIn();
    ASSERT_NE(state, nullptr);

    *state = RecordExtensionState{};
    state->staffEdit = 1;
    state->staff = 2;
    state->afterSlot = 1;
    ASSERT_TRUE(GetPlugInList().ElementAt(before).Invoke(0, nullptr));
    EXPECT_EQ(state->answers[0], 1);
    EXPECT_EQ(state->answers[1], 1);
    ASSERT_EQ(state->newStaff, 3);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 2), 3);
    const PageImage added = Draw((folder / "plugin-staff-added.png").string());
    ASSERT_EQ(added.width, kWidth);
    EXPECT_EQ(StavesOfFirstSystem(added), 3u);

    *state = RecordExtensionState{};
    state->staffEdit = 2;
    state->staff = 3;
    ASSERT_TRUE(GetPlugInList().ElementAt(before).Invoke(0, nullptr));
    EXPECT_EQ(state->answers[0], 1);
    EXPECT_EQ(CountInstSlots(kScoreIUList), 2);
    const PageImage deleted = Draw((folder / "plugin-staff-deleted.png").string());
    EXPECT_EQ(StavesOfFirstSystem(deleted), 2u);
}

TEST_F(PlugInRecordsEndToEnd, AStaffAddedAtTheEndByAPlugInOrTheStaffToolIsDrawnInEverySystem)
{
    InstallPlugInStaffListEdits();
    // Each system shows the same staves, so every page holds whole systems
    // of the score's staff count, and all pages together the same systems.
    const auto expectEverySystemHolds = [](const std::vector<size_t>& pages, size_t staves, size_t systems) {
        size_t total = 0;
        for (size_t page = 0; page < pages.size(); ++page) {
            EXPECT_EQ(pages[page] % staves, 0u) << "page " << page + 1 << " holds " << pages[page] << " staves";
            total += pages[page];
        }
        EXPECT_EQ(total, staves * systems);
    };
    const std::vector<size_t> first = StavesOnEachPage("staff-at-end-before");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0] % 2, 0u);
    const size_t systems = first[0] / 2;
    ASSERT_GT(systems, 1u) << "several systems are laid out before the staff comes";

    RecordExtensionState* state = LoadRecordsPlugIn();
    ASSERT_NE(state, nullptr);
    *state = RecordExtensionState{};
    state->staffEdit = 1;
    state->staff = 2;
    state->afterSlot = 0;
    ASSERT_TRUE(GetPlugInList().ElementAt(before).Invoke(0, nullptr));
    EXPECT_EQ(state->answers[1], 1);
    ASSERT_NE(state->newStaff, 0);
    EXPECT_EQ(GetInstFromSlot(kScoreIUList, 3), state->newStaff);
    expectEverySystemHolds(StavesOnEachPage("staff-at-end-by-plug-in"), 3, systems);

    // The staff tool's own insert command, at the end as well.
    InsertStavesCommand(1, GetDefaultStaffDistance(), 0, 0);
    ASSERT_EQ(CountInstSlots(kScoreIUList), 4);
    expectEverySystemHolds(StavesOnEachPage("staff-at-end-by-staff-tool"), 4, systems);
}

}  // namespace plugin_records_end_to_end_test
