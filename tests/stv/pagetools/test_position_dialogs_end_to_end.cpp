// End to end, headless: on a score of our own with named staves and a
// measure-number region, the staff tool's staff-name editor and the
// measure-number position editor run their dialogs with scripted answers
// (alignment chosen, offsets typed, OK). Inside each dialog the preview's
// surface is written to a PNG file twice, at offset 0 and at the typed
// offsets, and read back: the text's ink has moved by the typed offsets in
// pixels. The score is saved and opened again; the staff's name position
// and the region hold the values.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "stv/measuretools/measure_number_position.h"
#include "stv/measuretools/staff_name_position_edits.h"
#include "stv/pagetools/custom_line_text_position.h"
#include "stv/pagetools/name_position_dialogs.h"
#include "support/graphics_state_guard.h"
#include "support/page_ink.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/graphics/egraphics_context_hard_gdiplus.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/name_pos.h"
#include "velmar/layout/staff_name_text.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

namespace position_dialogs_end_to_end_test {

namespace {

constexpr int16_t kTextFont = 2;
constexpr int16_t kTextSize = 24;
constexpr int16_t kMeasures = 4;
constexpr int32_t kVvpuPerPixel = 3;  // at 100 percent on a 96 dpi screen

std::function<void(HWND)> g_driver;

void Drive(HWND dialog, int, void*)
{
    if (g_driver)
        g_driver(dialog);
}

void Choose(HWND dialog, int combo, int position)
{
    SetComboSel(dialog, combo, position);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), 0);
}

// Types the offsets, leaves the field (the preview repaints) and writes the
// preview's surface to the file.
void TypeAndShoot(HWND dialog, int32_t h, int32_t v, const std::string& png)
{
    SetDlgItemMeasurementLong(dialog, kTextPositionHorizontal, h, 0);
    SetDlgItemMeasurementLong(dialog, kTextPositionVertical, v, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kTextPositionVertical, EN_KILLFOCUS), 0);
    HWND preview = GetDlgItem(dialog, kTextPositionPreview);
    ASSERT_NE(preview, nullptr);
    HDC dc = GetDC(preview);
    std::remove(png.c_str());
    EXPECT_TRUE(StvGdiWritePng(dc, png.c_str()));
    ReleaseDC(preview, dc);
}

// The box of the dark pixels inside the area; left > right when none.
RECT InkBox(const PageImage& image, const RECT& area)
{
    RECT box{area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, image.height); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, image.width); ++x)
            if (image.Dark(x, y)) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x);
                box.bottom = std::max<LONG>(box.bottom, y);
            }
    return box;
}

}  // namespace

class PositionDialogsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        for (FONTSPEC& entry : DefaultFonts)
            entry = FONTSPEC{kTextFont, kTextSize, 0};
        keptUndoState = UndoRecordingState;
        ScreenGraphicsContext.deviceResolutionX = 96;
        ScreenGraphicsContext.deviceResolutionY = 96;
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetFontScaling(100.0f, true);
        char folderTemplate[] = "/tmp/position_dialogs_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        StvSetModalDialogDriver(Drive, nullptr);
        g_driver = nullptr;
    }
    void TearDown() override
    {
        g_driver = nullptr;
        StvSetModalDialogDriver(nullptr, nullptr);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        UndoRecordingState = keptUndoState;
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        for (const char* name : {"/score.stv", "/name-0.png", "/name-typed.png", "/number-0.png", "/number-typed.png"})
            std::remove((folder + name).c_str());
        rmdir(folder.c_str());
    }

    int32_t NewCurrentDocument()
    {
        const int32_t document = NewDocument();
        if (document > 0)
            opened.push_back(document);
        return document;
    }

    // Two named staves over four measures and one measure-number region.
    static void BuildScore()
    {
        AddMusicFontToFontTable(1);
        FONTINFO text;
        text.SetEncoding(MakeEncoding(ANSI_CHARSET), false);
        SaveOtherRecord(kFontTableTag, uint16_t(kTextFont), 0, &text);
        SaveOtherString(kFontTableTag, uint16_t(kTextFont), 1, "DejaVu Sans");
        EXPECT_TRUE(AddStaffToScore(1, 0, 0));
        EXPECT_TRUE(AddStaffToScore(2, 3, -288));
        for (int16_t staff = 1; staff <= 2; ++staff) {
            StaffSpec spec;
            spec.LoadStaff(staff);
            spec.record.fullNameId = CreateStaffNameText(staff == 1 ? "Violin" : "Cello", true);
            EXPECT_TRUE(spec.SaveStaff(staff));
        }
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 450;
            EXPECT_EQ(spec.Append(), m);
        }
        MeasNumbRegion region;
        region.SetDefaults();
        region.region = 1;
        EXPECT_TRUE(region.Save(0));
    }

    GraphicsStateGuard keptGraphics;
    std::string folder;
    std::vector<int32_t> opened;
    FONTSPEC savedFonts[std::size(DefaultFonts)]{};
    int32_t keptUndoState = 0;
};

TEST_F(PositionDialogsEndToEnd, TypedPositionsMoveThePreviewsAndSurviveSavingAndOpening)
{
    ASSERT_GT(NewCurrentDocument(), 0);
    UndoRecordingState = kUndoRecordingDisabled;
    BuildScore();
    UndoRecordingState = kUndoRecordingOn;

    // The staff name: centre, then the offsets.
    constexpr int32_t kNameH = 30;
    constexpr int32_t kNameV = 15;
    g_driver = [&](HWND dialog) {
        Choose(dialog, kNamePositionAlignmentCombo, 3);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 3);
        TypeAndShoot(dialog, 0, 0, folder + "/name-0.png");
        TypeAndShoot(dialog, kNameH, kNameV, folder + "/name-typed.png");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    NAMEPOS name;
    ASSERT_TRUE(EditStaffNamePosition(false, 1, name));
    {
        const PageImage before = ReadPngPage(folder + "/name-0.png");
        const PageImage after = ReadPngPage(folder + "/name-typed.png");
        ASSERT_GT(before.width, 0);
        ASSERT_EQ(after.width, before.width);
        // Right of the middle line and above the staff sample only the
        // name has ink.
        const int topLine = PageStaffLineRows(before.width / 2, before.height, [&](int x, int y) {
                                return before.Dark(before.width / 2 + x, y);
                            }).front();
        const RECT name{before.width / 2 + 2, 0, before.width, topLine - 1};
        const RECT was = InkBox(before, name);
        const RECT is = InkBox(after, name);
        ASSERT_LE(was.left, was.right) << "the name shows in the preview";
        ASSERT_LE(is.left, is.right);
        // Glyph edges are smoothed: the darkest column may fall one pixel off.
        EXPECT_NEAR(is.left - was.left, kNameH / kVvpuPerPixel, 1);
        EXPECT_NEAR(is.top - was.top, -kNameV / kVvpuPerPixel, 1) << "a positive offset is upwards";
    }

    // The numbers every n measures: right of the measure, right-justified.
    constexpr int32_t kNumberH = 24;
    constexpr int32_t kNumberV = 36;
    g_driver = [&](HWND dialog) {
        Choose(dialog, kNamePositionAlignmentCombo, 2);
        EXPECT_EQ(GetComboSel(dialog, kNamePositionJustifyCombo), 2);
        TypeAndShoot(dialog, 0, 0, folder + "/number-0.png");
        TypeAndShoot(dialog, kNumberH, kNumberV, folder + "/number-typed.png");
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
    ASSERT_TRUE(EditRegionNumberPosition(nullptr, 0, kRegionMultipleNumbers, 3));
    {
        const PageImage before = ReadPngPage(folder + "/number-0.png");
        const PageImage after = ReadPngPage(folder + "/number-typed.png");
        ASSERT_GT(before.width, 0);
        // Above the staff only the number has ink; it ends at the right
        // barline at offset 0.
        const int topLine = PageStaffLineRows(before.width, before.height,
                                              [&](int x, int y) { return before.Dark(x, y); })
                                .front();
        const RECT above{0, 0, before.width, topLine - 1};
        const RECT was = InkBox(before, above);
        const RECT is = InkBox(after, above);
        ASSERT_LE(was.left, was.right) << "the number shows in the preview";
        ASSERT_LE(is.left, is.right);
        EXPECT_GT(was.left, before.width / 2) << "at the right of the measure";
        EXPECT_NEAR(is.left - was.left, kNumberH / kVvpuPerPixel, 1);
        EXPECT_NEAR(is.top - was.top, -kNumberV / kVvpuPerPixel, 1);
    }

    const std::string path = folder + "/score.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "position dialogs"), 0);
    ASSERT_GT(NewCurrentDocument(), 0);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);

    NAMEPOS reopened;
    ASSERT_TRUE(reopened.Load(kNamePosFull, 1));
    int16_t h = 0, v = 0;
    reopened.GetOffsets(&h, &v);
    EXPECT_EQ(h, kNameH);
    EXPECT_EQ(v, kNameV);
    EXPECT_EQ(reopened.GetAlignBits(), 2);
    EXPECT_EQ(reopened.GetJustifyBits(), 2);
    EXPECT_TRUE(reopened.GetFlag3());

    MeasNumbRegion region;
    ASSERT_TRUE(region.Load(0));
    const RegionNumberPosition position = GetRegionNumberPosition(region, kRegionMultipleNumbers);
    EXPECT_EQ(position.horizontal, kNumberH);
    EXPECT_EQ(position.vertical, kNumberV);
    EXPECT_EQ(position.alignment, 1);
    EXPECT_EQ(position.justification, 1);
    const RegionNumberPosition start = GetRegionNumberPosition(region, kRegionStartNumbers);
    EXPECT_EQ(start.horizontal, 0) << "the other kinds keep theirs";
    EXPECT_EQ(start.alignment, 0);
}

}  // namespace position_dialogs_end_to_end_test
