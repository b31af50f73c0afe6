// End to end in the painted page view with the graphics tool: a black PNG
// is placed on page 1, dragged 30 pixels right and resized by its
// bottom-right handle with Shift held. The score is saved and reopened: the
// page graphic's record holds the new offsets and size. A region around the
// picture is exported as PNG and as EPS; the PNG is read back and shows the
// picture's black pixels. Right after it, with no repaint between, a region
// over a staff is exported as EPS: it carries a bounding box of the region's
// size, and Ghostscript renders it at that size with the staff's five lines
// across it. The picture's region as EPS renders the picture's black pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stv/pagetools/graphic_export_region.h"
#include "stv/pagetools/graphic_tool.h"
#include "stv/pagetools/graphic_tool_mouse.h"
#include "support/graphics_state_guard.h"
#include "support/outside_tools.h"
#include "support/page_ink.h"
#include "support/page_view_window.h"
#include "support/placed_image_fixtures.h"
#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/graphics/graphic_export.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/docfile/graphic_file_open.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_records.h"
#include "velmar/placed/graphic_tool_state.h"
#include "velmar/placed/xgraphic.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "velmar/util/erect.h"
#include "velmar/util/velmarfile.h"
#include "win32/winuser.h"

namespace graphic_tool_end_to_end_test {

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 700;

class GraphicToolEndToEnd : public PageViewWindowTest {
protected:
    void SetUp() override
    {
        PageViewWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            ASSERT_GT(spec.Append(), 0);
        }
        ASSERT_TRUE(OpenWindow(kWidth, kHeight));
        ASSERT_TRUE(MakeFolder("graphic_e2e"));
        keptFormat = GetGraphicExportFormat();
        GetGraphicGroup()->FreeAll();
        tool = GetDocumentGraphicList();
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        SetGraphicExportFormat(keptFormat);
        DropDocumentGraphicList(int16_t(CurrentDocumentNumber));
        GetGraphicGroup()->FreeAll();
        for (const char* name : {"black.png", "edited.stv", "region.png", "region.eps", "rendered.png", "rendered-staff.png", "picture.eps",
                                 "rendered-picture.png"})
            std::remove((folder + "/" + name).c_str());
        PageViewWindowTest::TearDown();
    }
    // The pointer pressed at `from` moves by (dx, dy) in two steps and is
    // released: queued for the tool's tracking loop.
    void PostDrag(POINT from, int32_t dx, int32_t dy, WPARAM keys = 0)
    {
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(from.x + dx / 2, from.y + dy / 2));
        PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(from.x + dx, from.y + dy));
        PostMessageA(view, WM_LBUTTONUP, keys, MAKELPARAM(from.x + dx, from.y + dy));
    }
    void Drain()
    {
        MSG pending;
        while (PeekMessageA(&pending, view, 0, 0, PM_REMOVE)) {
        }
    }
    static RECT DeviceRectOf(XGraphic& graphic)
    {
        ERECT device;
        graphic.GetDeviceRect(device);
        return RECT{std::min(device.left, device.right), std::min(device.top, device.bottom),
                    std::max(device.left, device.right), std::max(device.top, device.bottom)};
    }
    XGraphic* OnlyGraphic()
    {
        const auto& all = GetGraphicGroup()->GetGraphics();
        return all.size() == 1 ? all.front().get() : nullptr;
    }
    static std::string FileText(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A picture file handed over as the open-file dialog hands it: its kind
    // read.
    static XFile* PictureFile(const std::string& path)
    {
        VELMARFILE spec(path.c_str());
        if (spec.Open(kFileOpenRead) != 0)
            return nullptr;
        int32_t found = 0;
        DetectDocumentFileType(spec, &found);
        spec.Close();
        return NewFileReference(0, spec, nullptr, kFileRefGraphic);
    }
    static int DarkPixels(const PageImage& image)
    {
        int dark = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                dark += image.Dark(x, y) ? 1 : 0;
        return dark;
    }

    GraphicToolState* tool = nullptr;
    int32_t keptFormat = 0;
    GraphicsStateGuard guard;
};

}  // namespace

TEST_F(GraphicToolEndToEnd, APlacedPngDraggedAndResizedIsSavedAndItsRegionExportedAsPngAndEps)
{
    ASSERT_TRUE(Paint());
    const std::string picture = folder + "/black.png";
    ASSERT_TRUE(placed_image_fixtures::WritePlacedFixture(picture, placed_image_fixtures::MakePngGray1(300, 150, 96, true)));

    // Placed at a point of page 1.
    const POINT place{200, 200};
    ASSERT_EQ(GetPageAtPoint(place), 1);
    tool->pendingFile.reset(PictureFile(picture));
    ASSERT_NE(tool->pendingFile, nullptr);
    ASSERT_TRUE(tool->pendingFile->IsImageKind());
    XGraphic* placed = PlaceGraphicAt(*tool, nullptr, place);
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->id, nullptr);
    EXPECT_EQ(placed->id->recordType, kPageGraphicType);
    EXPECT_EQ(tool->pendingFile, nullptr) << "the file now belongs to the graphic";
    const GraphicID key = *placed->id;
    const GraphicRecord atPlace = placed->record;
    ASSERT_GT(atPlace.width, 0);
    ASSERT_GT(atPlace.height, 0);

    // Dragged 30 pixels right from its middle.
    RECT frame = DeviceRectOf(*placed);
    const POINT middle{(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2};
    ASSERT_EQ(tool->FindGraphicAt(middle), placed) << "the click finds the picture";
    ASSERT_EQ(tool->selectedCount, 1) << frame.left << " " << frame.top << " " << frame.right << " " << frame.bottom;
    PostDrag(middle, 30, 0);
    GraphicToolClick(*tool, middle, false);
    Drain();
    XGraphic* dragged = OnlyGraphic();
    ASSERT_NE(dragged, nullptr);
    const RECT moved = DeviceRectOf(*dragged);
    EXPECT_EQ(moved.left, frame.left + 30);
    EXPECT_EQ(moved.top, frame.top);
    GraphicRecord afterDrag;
    ASSERT_TRUE(key.Load(&afterDrag));
    EXPECT_GT(afterDrag.x, atPlace.x) << "moved right";
    EXPECT_EQ(afterDrag.y, atPlace.y);
    EXPECT_EQ(afterDrag.width, atPlace.width);

    // The bottom-right handle dragged 90 right and 10 down with Shift: the
    // height follows the width at the picture's ratio.
    ASSERT_NE(dragged->frame, nullptr) << "still selected";
    const SELECTIONS* corner = dragged->frame->GetAt(kGraphicHandleBottomRight - 1);
    ASSERT_NE(corner, nullptr);
    const POINT grab = corner->GetScreenPoint();
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    PostDrag(grab, 90, 10, MK_SHIFT);
    GraphicToolClick(*tool, grab, false);
    Drain();
    StvSetAsyncKeyState(VK_SHIFT, FALSE);
    GraphicRecord resized;
    ASSERT_TRUE(key.Load(&resized));
    EXPECT_GT(resized.width, afterDrag.width);
    EXPECT_EQ(resized.x, afterDrag.x) << "the top-left corner stays";
    EXPECT_EQ(resized.y, afterDrag.y);
    const double ratioBefore = double(afterDrag.width) / afterDrag.height;
    const double ratioAfter = double(resized.width) / resized.height;
    EXPECT_NEAR(ratioAfter, ratioBefore, 0.1) << "Shift kept the ratio, not the 10 pixels down " << afterDrag.width << "x" << afterDrag.height << " -> " << resized.width << "x" << resized.height;

    // Saved and reopened: the page graphic's record as edited.
    const std::string saved = folder + "/edited.stv";
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "graphic score"), 0);
    DropDocumentGraphicList(int16_t(CurrentDocumentNumber));
    GetGraphicGroup()->FreeAll();
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    GraphicRecord reopened;
    ASSERT_TRUE(GraphicID(int16_t(CurrentDocumentNumber), kPageGraphicType, 1, -2, 0).Load(&reopened));
    EXPECT_EQ(reopened.x, resized.x);
    EXPECT_EQ(reopened.y, resized.y);
    EXPECT_EQ(reopened.width, resized.width);
    EXPECT_EQ(reopened.height, resized.height);

    // A region 10 pixels round the picture, as the export marquee takes it.
    tool = GetDocumentGraphicList();
    ASSERT_NE(tool, nullptr);
    ASSERT_TRUE(Paint());
    std::shared_ptr<XGraphic> shown = GetGraphicGroup()->GetGraphic(
        GraphicID(int16_t(CurrentDocumentNumber), kPageGraphicType, 1, -2, 0), 1, 1, nullptr);
    ASSERT_NE(shown, nullptr);
    RECT band = DeviceRectOf(*shown);
    InflateRectBy(&band, 10, 10);
    ASSERT_TRUE(TakeGraphicExportBand(*tool, band));
    int32_t marquee[4];
    tool->GetMarquee(marquee);
    const ERECT pageRegion(marquee[0], marquee[1], marquee[2], marquee[3]);
    tool->ClearMarquee();

    ExportSettings settings;
    settings.SetDefaults();
    settings.resolution = 72;
    const std::string png = folder + "/region.png";
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", png.c_str());
    SetGraphicExportFormat(kExportKindPng);
    ERECT region = pageRegion;
    ASSERT_TRUE(GraphicExportRegion(*tool, &region, &pageRegion, &settings, nullptr));
    // Page 1 alone, the region measured from the page's left and bottom
    // edges (not its margins).
    EXPECT_EQ(GetExportSettings().firstPage, 1);
    EXPECT_EQ(GetExportSettings().lastPage, 1);
    ERECT pageRect;
    PageSpec(1).GetPageRect(&pageRect, 1);
    EXPECT_EQ(region.left, pageRegion.left - pageRect.left);
    EXPECT_EQ(region.right, pageRegion.right - pageRect.left);
    EXPECT_EQ(region.top, pageRegion.top - pageRect.bottom);
    EXPECT_EQ(region.bottom, pageRegion.bottom - pageRect.bottom);
    const PageImage exported = ReadPngPage(png);
    ASSERT_GT(exported.width, 0) << "the PNG reads back";
    EXPECT_GT(DarkPixels(exported), exported.width * exported.height / 4) << "the black picture fills the region";
    EXPECT_GT(exported.width, exported.height) << "the region is wider than high, as the picture";
    // The picture lies inside the region's margin of 10 screen pixels (7.5
    // at 72 dots per inch) on every side.
    const int mx = exported.width / 2, my = exported.height / 2;
    EXPECT_TRUE(exported.Dark(mx, my)) << "the picture in the middle";
    for (const auto& [x, y] : {std::pair{3, my}, std::pair{exported.width - 4, my}, std::pair{mx, 3},
                               std::pair{mx, exported.height - 4}})
        EXPECT_FALSE(exported.Dark(x, y)) << "the margin at " << x << "," << y;
    for (const auto& [x, y] : {std::pair{12, my}, std::pair{exported.width - 13, my}, std::pair{mx, 12},
                               std::pair{mx, exported.height - 13}})
        EXPECT_TRUE(exported.Dark(x, y)) << "the picture at " << x << "," << y;

    // As EPS, a region over the staff beside the picture, taken from the
    // view as the PNG export left it.
    EPSExportSettings eps;
    eps.SetDefaults();
    eps.epsFlags = 1;  // EPS without a preview
    const std::string epsPath = folder + "/region.eps";
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", epsPath.c_str());
    SetGraphicExportFormat(kExportKindEps);
    IMTRACKER first;
    IMTRACKER cell;
    ASSERT_GE(trackers.FindStaffTracker(1, 1, &first), 0);
    ASSERT_GE(trackers.FindStaffTracker(1, 2, &cell), 0);
    const POINT staffTop = TrackerPageToDevice(cell, POINT{cell.left, cell.topLineY});
    const int32_t staffLeft = TrackerPageToDevice(first, POINT{first.left, first.topLineY}).x + 5;
    const int32_t staffRight = TrackerPageToDevice(cell, POINT{cell.left + cell.width, cell.topLineY}).x - 5;
    // The side of the picture with the more staff, at most 100 pixels of it.
    const bool leftSide = band.left - staffLeft >= staffRight - band.right;
    const int32_t from = leftSide ? std::max(staffLeft, band.left - 105) : band.right + 5;
    const int32_t to = leftSide ? band.left - 5 : std::min(staffRight, band.right + 105);
    ASSERT_GE(to - from, 40) << "staff beside the picture";
    const RECT staffBand{from, staffTop.y - 12, to, staffTop.y + 45};
    int16_t pageUnder = 0;
    EXPECT_EQ(CountPagesUnderRect(staffBand, &pageUnder), 1) << "the view still finds its page";
    EXPECT_EQ(pageUnder, 1);
    ASSERT_TRUE(TakeGraphicExportBand(*tool, staffBand));
    tool->GetMarquee(marquee);
    const ERECT staffRegion(marquee[0], marquee[1], marquee[2], marquee[3]);
    tool->ClearMarquee();
    region = staffRegion;
    ASSERT_TRUE(GraphicExportRegion(*tool, &region, &staffRegion, &settings, &eps));
    const std::string epsText = FileText(epsPath);
    EXPECT_EQ(epsText.rfind("%!PS-Adobe", 0), 0u) << "an EPS file";
    const size_t box = epsText.find("%%BoundingBox:");
    ASSERT_NE(box, std::string::npos);
    int left = 0, bottom = 0, right = 0, top = 0;
    ASSERT_EQ(std::sscanf(epsText.c_str() + box, "%%%%BoundingBox: %d %d %d %d", &left, &bottom, &right, &top), 4);
    // The box is the region's size in points (4 VVPU to the point), measured
    // from the page's left and bottom.
    EXPECT_NEAR(right - left, double(staffRegion.right - staffRegion.left) / 4.0, 1.5);
    EXPECT_NEAR(top - bottom, std::fabs(double(staffRegion.top - staffRegion.bottom)) / 4.0, 1.5);
    EXPECT_NEAR(left, double(region.left) / 4.0, 1.5);
    EXPECT_NEAR(bottom, double(std::min(region.top, region.bottom)) / 4.0, 1.5);
    const std::string rendered = folder + "/rendered.png";
    CommandOutput("gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile='" + rendered + "' '" +
                  epsPath + "' 2>/dev/null");
    const PageImage fromGhostscript = ReadPngPage(rendered);
    ASSERT_GT(fromGhostscript.width, 0) << "Ghostscript renders the EPS";
    EXPECT_NEAR(fromGhostscript.width, right - left, 2) << "at the size of its box";
    EXPECT_NEAR(fromGhostscript.height, top - bottom, 2);
    // At four pixels to the point the staff's lines run across the region:
    // five runs of rows dark over more than half the width.
    const std::string staffRendered = folder + "/rendered-staff.png";
    CommandOutput("gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=png16m -r288 -sOutputFile='" + staffRendered +
                  "' '" + epsPath + "' 2>/dev/null");
    const PageImage staffImage = ReadPngPage(staffRendered);
    ASSERT_GT(staffImage.width, 0);
    const std::vector<int> lineRows = PageStaffLineRows(
        staffImage.width, staffImage.height, [&staffImage](int x, int y) { return staffImage.Dark(x, y); });
    int lineRuns = 0;
    for (size_t i = 0; i < lineRows.size(); ++i)
        lineRuns += i == 0 || lineRows[i] != lineRows[i - 1] + 1 ? 1 : 0;
    EXPECT_EQ(lineRuns, 5) << "the staff's lines in the EPS";

    // The picture's region as EPS: the placed PNG is in the PostScript.
    const std::string pictureEps = folder + "/picture.eps";
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", pictureEps.c_str());
    region = pageRegion;
    ASSERT_TRUE(GraphicExportRegion(*tool, &region, &pageRegion, &settings, &eps));
    const std::string pictureRendered = folder + "/rendered-picture.png";
    CommandOutput("gs -q -dSAFER -dNOPAUSE -dBATCH -dEPSCrop -sDEVICE=png16m -r72 -sOutputFile='" + pictureRendered +
                  "' '" + pictureEps + "' 2>/dev/null");
    const PageImage pictureImage = ReadPngPage(pictureRendered);
    ASSERT_GT(pictureImage.width, 0) << "Ghostscript renders the picture's EPS";
    EXPECT_NEAR(pictureImage.width, exported.width, 2) << "the same region as the PNG";
    EXPECT_NEAR(pictureImage.height, exported.height, 2);
    EXPECT_GT(DarkPixels(pictureImage), pictureImage.width * pictureImage.height / 4) << "the black picture";
    const int px = pictureImage.width / 2, py = pictureImage.height / 2;
    EXPECT_TRUE(pictureImage.Dark(px, py)) << "the picture in the middle";
    for (const auto& [x, y] : {std::pair{3, py}, std::pair{pictureImage.width - 4, py}, std::pair{px, 3},
                               std::pair{px, pictureImage.height - 4}})
        EXPECT_FALSE(pictureImage.Dark(x, y)) << "the margin at " << x << "," << y;
}

TEST_F(GraphicToolEndToEnd, ShiftAttachesAPlacedPictureToTheMeasureAndADoubleClickWithoutDragPlacesOne)
{
    ASSERT_TRUE(Paint());
    const std::string picture = folder + "/black.png";
    ASSERT_TRUE(placed_image_fixtures::WritePlacedFixture(picture, placed_image_fixtures::MakePngGray1(30, 30, 96, true)));
    IMTRACKER cell;
    ASSERT_GE(trackers.FindStaffTracker(1, 2, &cell), 0);
    const POINT onStaff = TrackerPageToDevice(cell, POINT{cell.left + 60, cell.topLineY - 24});
    ASSERT_FALSE(GetAttachNewGraphicsToMeasures());

    // Page view with new graphics on pages: Shift puts it on the measure.
    tool->pendingFile.reset(PictureFile(picture));
    StvSetAsyncKeyState(VK_SHIFT, TRUE);
    XGraphic* onMeasure = PlaceGraphicAt(*tool, nullptr, onStaff);
    StvSetAsyncKeyState(VK_SHIFT, FALSE);
    ASSERT_NE(onMeasure, nullptr);
    ASSERT_NE(onMeasure->id, nullptr);
    EXPECT_EQ(onMeasure->id->recordType, kMeasureGraphicType);
    EXPECT_EQ(onMeasure->id->key1, 1) << "the staff under the point";
    EXPECT_EQ(onMeasure->id->key2, 2) << "the measure under the point";

    // A double-click in empty space released where it was pressed: no
    // marquee, the waiting picture is placed on the page.
    const POINT empty{600, 600};
    ASSERT_EQ(GetPageAtPoint(empty), 1);
    tool->pendingFile.reset(PictureFile(picture));
    PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(empty.x, empty.y));
    EXPECT_TRUE(GraphicToolDoubleClick(*tool, empty));
    Drain();
    EXPECT_TRUE(tool->IsMarqueeEmpty());
    GraphicRecord onPage;
    EXPECT_TRUE(GraphicID(int16_t(CurrentDocumentNumber), kPageGraphicType, 1, -2, 0).Load(&onPage));
    EXPECT_EQ(tool->pendingFile, nullptr);
}

}  // namespace graphic_tool_end_to_end_test

