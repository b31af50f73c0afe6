// Placed graphics read from their files (EPS bounding boxes, binary headers
// and previews, bitmap images, metafiles), kept in the shared cache, anchored
// on pages, moved with the mouse, drawn with their display-list record, and
// placed through the plug-in interface.
#include "velmar/placed/xgraphic.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "../graphics/test_postscript_capture.h"
#include "../records/records_fixture.h"
#include "support/placed_image_fixtures.h"
#include "velmar/util/app_globals.h"
#include "velmar/util/music_window.h"
#include "support/recorded_drawing.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/placed/graphic_group.h"
#include "velmar/placed/graphic_plugin_calls.h"
#include "velmar/placed/graphic_hits.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/tracker_hit_lists.h"

namespace placed_graphics_test {

namespace {

using namespace placed_image_fixtures;

// The key value under which the shape graphics of these tests are stored and looked up again.
constexpr int16_t kShapeCmper = 3;

std::string PlacedFixturePath(const std::string& name)
{
    // One folder per test process: ctest runs the tests of this file side by
    // side, and one rewriting a fixture must not cut it short under another.
    static const struct ProcessFolder {
        // The static object makes the folder when the function is first called and removes it with
        // its contents when the process ends. The process number keeps parallel runs apart.
        std::string path = ::testing::TempDir() + "placed_graphics_" + std::to_string(getpid());
        ProcessFolder() { mkdir(path.c_str(), 0755); }
        ~ProcessFolder()
        {
            // With an error code remove_all reports trouble instead of throwing, and an exception
            // leaving a destructor would end the program.
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } processFolder;
    const std::string& folder = processFolder.path;
    return folder + "/" + name;
}

// A reference to the file with its kind told from its contents.
XFile* PlacedFileFor(const std::string& path)
{
    VELMARFILE spec(path.c_str());
    // A file that cannot be opened is not an error here: it gets a reference without a detected
    // kind, which the test of the missing file depends on.
    if (spec.Open(kFileOpenRead) == 0) {
        int32_t kind = 0;
        DetectDocumentFileType(spec, &kind);
        spec.Close();
    }
    // The caller receives a bare pointer. The fixtures take it into a unique_ptr, and the other
    // tests pass it on to a graphic.
    return NewFileReference(0, spec, nullptr, kFileRefGraphic);
}

// A number of -1 asks for a new record; saving it writes the number given back into the key.
// Stored graphics are numbered from 0.
GraphicID ShapeKey(int16_t number = -1)
{
    return GraphicID(1, kShapeGraphicType, kShapeCmper, -2, number);
}

// A new graphic of the written file in a fresh cache of its own; null when
// the file gave none.
std::shared_ptr<XGraphic> PlaceFile(GraphicGroup& group, const std::string& name, const Bytes& bytes)
{
    const std::string path = PlacedFixturePath(name);
    if (!WritePlacedFixture(path, bytes))
        return nullptr;
    // Gives null when the file holds no picture that can be read, so tests of broken files compare
    // the result with nullptr.
    return group.AddGraphic(nullptr, ShapeKey(), 0, 0, POINT{0, 0}, PlacedFileFor(path));
}

std::shared_ptr<XGraphic> PlaceText(GraphicGroup& group, const std::string& name, const std::string& text)
{
    return PlaceFile(group, name, Bytes(text.begin(), text.end()));
}

GraphicRecord PlacedRecord(int16_t x, int16_t y, int16_t width, int16_t height, int16_t fileRef)
{
    GraphicRecord record;
    // Clearing comes first so that the fields not set below, lastPage among them, have a known
    // value.
    ClearRecord40(record);
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    record.fileRef = fileRef;
    record.flags = kGraphicRangeOnePage;
    return record;
}

}  // namespace

class PlacedGraphicFiles : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        ASSERT_TRUE(LoadResourceLibrary());  // the extension texts tell image kinds
    }
    void TearDown() override
    {
        // Torn down in the reverse order of the set-up: the graphics go first, while the resource
        // library and the document are still there.
        group.FreeAll();
        FreeResourceLibrary();
        RecordAccessDocument::TearDown();
    }
    GraphicGroup group;
};

TEST_F(PlacedGraphicFiles, EpsSizeComesFromItsBoundingBox)
{
    struct Case {
        const char* name;
        std::string text;
        int16_t width;
        int16_t height;
        EpsBoundingBox box;
    };
    // Here "(atend)" puts off the box to the trailer, so the reader has to go on to the second
    // BoundingBox line.
    const std::string atEnd =
        "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: (atend)\r\n%%EndComments\r\n0 0 moveto\r\n%%Trailer\r\n"
        "%%BoundingBox: 0 0 612 792\r\n%%EOF\r\n";
    // A point is 4 record units, so 612 by 792 points give 2448 by 3168. Fractions are rounded to
    // whole points first: 10.5 and 100.6 become 11 and 101, and 90 points make a width of 360. In
    // the last case the height would be -8,000,000,000, which is held at -32768.
    const Case cases[] = {
        {"atend.eps", atEnd, 2448, 3168, {0, 792, 612, 0}},
        {"fraction.eps", MakeEpsText("%%BoundingBox: 10.5 20.4 100.6 200.5\r\n"), 360, 724, {11, 201, 101, 20}},
        {"plain.eps", MakeEpsText("%%BoundingBox: 0 0 72 36\r\n"), 288, 144, {0, 36, 72, 0}},
        // A box taller than the record's 16-bit size holds (upside down):
        // the size is held at the record's range.
        {"huge.eps", MakeEpsText("%%BoundingBox: 0 1000000000 100 -1000000000\r\n"), 400, -32768,
         {0, -1000000000, 100, 1000000000}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<XGraphic> graphic = PlaceText(group, c.name, c.text);
        ASSERT_NE(graphic, nullptr) << c.name;
        // The class is chosen when the file is placed, so the cast also proves that it was
        // recognised as EPS.
        auto* eps = dynamic_cast<EPSGraphic*>(graphic.get());
        ASSERT_NE(eps, nullptr) << c.name;
        EXPECT_EQ(eps->record.width, c.width) << c.name;
        EXPECT_EQ(eps->record.height, c.height) << c.name;
        EXPECT_EQ(eps->record.naturalWidth, c.width) << c.name;
        EXPECT_EQ(eps->boundingBox.left, c.box.left) << c.name;
        EXPECT_EQ(eps->boundingBox.top, c.box.top) << c.name;
        EXPECT_EQ(eps->boundingBox.right, c.box.right) << c.name;
        EXPECT_EQ(eps->boundingBox.bottom, c.box.bottom) << c.name;
        EXPECT_EQ(eps->preview, nullptr);
        EXPECT_GE(eps->id->number, 0) << c.name << ": the record was saved";
    }
    // In order: a box promised for the end that never comes, a box of three numbers, no box at
    // all, and a number of 520 digits. None of them gives a size, so no graphic is made.
    const std::string unreadable[] = {
        "%!PS-Adobe-3.0\r\n%%BoundingBox: (atend)\r\n%%EOF\r\n                                ",
        "%!PS-Adobe-3.0\r\n%%BoundingBox: 1 2 3\r\n%%EOF\r\n                                ",
        "%!PS-Adobe-3.0\r\n%%Title: no box at all\r\n%%EOF\r\n                             ",
        MakeEpsText("%%BoundingBox: 0 0 " + std::string(520, '1') + " 5\r\n"),
    };
    for (const std::string& text : unreadable)
        EXPECT_EQ(PlaceText(group, "unreadable.eps", text), nullptr) << text.substr(0, 40);
}

TEST_F(PlacedGraphicFiles, EpsBinaryHeaderGivesPreviewAndPostScriptSection)
{
    const std::string postScript = MakeEpsText("%%BoundingBox: 0 0 100 50\r\n");
    const Bytes metafile = MakeMetafileBody(0, 0, 100, 50, 0, 0, 50, 50, 0x0000FF);
    const Bytes tiff = MakeTiff1Bit(100, 50, 72);

    // The final argument spoils the checksum when it is true.
    std::shared_ptr<XGraphic> both = PlaceFile(group, "both.eps", MakeEpsWithHeader(postScript, metafile, tiff, false));
    ASSERT_NE(both, nullptr);
    auto* eps = dynamic_cast<EPSGraphic*>(both.get());
    ASSERT_NE(eps, nullptr);
    // The bounding box is 100 points wide, which makes 400 units.
    EXPECT_EQ(eps->record.width, 400);
    EXPECT_NE(dynamic_cast<TIFFGraphic*>(eps->preview.get()), nullptr) << "the TIFF preview comes first";
    // A valid header makes the graphic see its file through an XSubFile limited to the PostScript
    // section; without a valid header it keeps the plain file.
    ASSERT_NE(dynamic_cast<XSubFile*>(eps->GetFile()), nullptr);
    EXPECT_EQ(eps->GetFile()->GetLength(), int32_t(postScript.size())) << "printing sees the PostScript only";

    std::shared_ptr<XGraphic> metafileOnly =
        PlaceFile(group, "wmfpreview.eps", MakeEpsWithHeader(postScript, metafile, {}, false));
    ASSERT_NE(metafileOnly, nullptr);
    EXPECT_NE(dynamic_cast<MetafileGraphic*>(dynamic_cast<EPSGraphic&>(*metafileOnly).preview.get()), nullptr);

    // A wrong checksum: read from offset 0, no preview, the whole file kept.
    std::shared_ptr<XGraphic> badSum = PlaceFile(group, "badsum.eps", MakeEpsWithHeader(postScript, metafile, tiff, true));
    ASSERT_NE(badSum, nullptr);
    EXPECT_EQ(dynamic_cast<EPSGraphic&>(*badSum).preview, nullptr);
    EXPECT_EQ(dynamic_cast<XSubFile*>(badSum->GetFile()), nullptr);
    // The bounding box is still found when the file is read from its start, so the graphic is
    // usable without its preview.
    EXPECT_EQ(badSum->record.width, 400);

    // A section that runs past the end of the file voids the header.
    std::shared_ptr<XGraphic> pastEnd =
        PlaceFile(group, "pastend.eps", MakeEpsWithHeader(postScript, metafile, tiff, false, 0x7FFFFF00u));
    ASSERT_NE(pastEnd, nullptr);
    // The reference casts throw std::bad_cast if the graphic is of another kind, which fails the
    // test as well.
    EXPECT_EQ(dynamic_cast<EPSGraphic&>(*pastEnd).preview, nullptr);
    EXPECT_EQ(dynamic_cast<XSubFile*>(pastEnd->GetFile()), nullptr);
}

TEST_F(PlacedGraphicFiles, PostScriptOutputCopiesOnlyThePostScriptSection)
{
    const std::string postScript = MakeEpsText("%%BoundingBox: 0 0 100 50\r\n");
    std::shared_ptr<XGraphic> graphic =
        PlaceFile(group, "printed.eps", MakeEpsWithHeader(postScript, {}, MakeTiff1Bit(100, 50, 72), false));
    ASSERT_NE(graphic, nullptr);
    // While the capture exists, the drawing below arrives as PostScript text that can be searched.
    PostScriptCapture capture;
    ASSERT_TRUE(graphic->Draw(nullptr, 0, 0, 400, 200));
    EXPECT_EQ(capture.Count("%%BeginDocument: printed.eps"), 1) << capture.text.substr(0, 300);
    EXPECT_EQ(capture.Count(postScript), 1);
    EXPECT_EQ(capture.Count("%%EndDocument"), 1);
    // These four bytes open a little-endian TIFF. The length is given because the last of them is
    // zero, which would otherwise end the string one byte early.
    EXPECT_EQ(capture.text.find(std::string("II*\0", 4)), std::string::npos) << "no preview bytes";
}

TEST_F(PlacedGraphicFiles, ImageSizeFollowsPixelsAndResolution)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int16_t width;
        int16_t height;
    };
    // The record holds 288 units to the inch: 3000 pixels at 300 dpi are 10 inches, or 2880 units,
    // and 300 pixels at 72 dpi are 1200 units.
    const Case cases[] = {
        {"wide300.png", MakePngGray1(3000, 1500, 300), 2880, 1440},
        {"small96.tif", MakeTiff1Bit(10, 40, 96), 18, 72},
        {"tall72.tif", MakeTiff1Bit(100, 300, 72), 400, 1200},
    };
    for (const Case& c : cases) {
        std::shared_ptr<XGraphic> graphic = PlaceFile(group, c.name, c.bytes);
        ASSERT_NE(graphic, nullptr) << c.name;
        EXPECT_NE(dynamic_cast<TIFFGraphic*>(graphic.get()), nullptr) << c.name;
        EXPECT_NE(graphic->image, nullptr) << c.name;
        EXPECT_EQ(graphic->record.width, c.width) << c.name;
        EXPECT_EQ(graphic->record.height, c.height) << c.name;
    }
    Bytes broken = MakePngGray1(20, 20, 96);
    // The PNG signature and header chunk take 33 bytes, so the file still looks like a PNG but
    // ends before its picture is complete.
    broken.resize(60);
    EXPECT_EQ(PlaceFile(group, "broken.png", broken), nullptr);
}

TEST_F(PlacedGraphicFiles, MetafileSizeComesFromItsPlaceableHeader)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool reads;
        int16_t width;
        int16_t height;
    };
    const Bytes body = MakeMetafileBody(0, 0, 1440, 720, 0, 0, 100, 100, 0);
    // With 1440 units to the inch, 1440 by 720 is one inch by half an inch, or 288 by 144. Without
    // the placeable header the file is still read and gets 576 by 576. Zero units to the inch or a
    // box of no width gives no usable size, so reading fails and the record keeps its zeros.
    const Case cases[] = {
        {"nokey.wmf", body, true, 576, 576},
        {"inch.wmf", MakePlaceableMetafile(0, 0, 1440, 720, 1440, body), true, 288, 144},
        {"nounits.wmf", MakePlaceableMetafile(0, 0, 1440, 720, 0, body), false, 0, 0},
        {"nosize.wmf", MakePlaceableMetafile(5, 0, 5, 720, 1440, body), false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string path = PlacedFixturePath(c.name);
        ASSERT_TRUE(WritePlacedFixture(path, c.bytes));
        GraphicRecord record;
        ClearRecord40(record);
        // The graphic is built directly and not through a group, so the result of ReadFile can be
        // checked even when it fails.
        MetafileGraphic graphic(record, PlacedFileFor(path), 0, 0, nullptr, nullptr);
        EXPECT_EQ(graphic.ReadFile(POINT{0, 0}), c.reads) << c.name;
        EXPECT_EQ(graphic.record.width, c.width) << c.name;
        EXPECT_EQ(graphic.record.height, c.height) << c.name;
    }
}

TEST_F(PlacedGraphicFiles, ReadingAgainKeepsAnExistingSize)
{
    const std::string path = PlacedFixturePath("again.eps");
    ASSERT_TRUE(WritePlacedFixture(path, MakeEpsText("%%BoundingBox: 0 0 100 100\r\n")));
    // The box of 100 points would give 400 by 400. A size already in the record wins, so a graphic
    // the user has scaled does not jump back when its file is read again.
    EPSGraphic graphic(PlacedRecord(5, 6, 40, 30, -1), PlacedFileFor(path), 0, 0, nullptr, nullptr);
    ASSERT_TRUE(graphic.ReadFile(POINT{0, 0}));
    EXPECT_EQ(graphic.record.width, 40);
    EXPECT_EQ(graphic.record.height, 30);
    EXPECT_EQ(graphic.record.x, 5);
}

// ---- The cache ------------------------------------------------------------------------------

class PlacedGraphicCache : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        // The whole graphics state is copied, because these tests change the scale, the offsets,
        // the output kind and the update area.
        keptState = GlobalGState;
        GlobalGState.SetScale(100.0f, true, true);
        GlobalGState.SetHardDisplacement(0, 0);
        GlobalGState.SetDeviceYBase(0);
        // Printed output: visibility is the update area's.
        GlobalGState.outputKind = kOutputPrinter;
        // Top is 1000 and bottom is 0, as page heights grow upwards. A graphic at height 100 lies
        // inside, one at 5000 outside.
        GlobalGState.updateArea = {0, 1000, 1000, 0};
        const std::string path = PlacedFixturePath("cached.eps");
        ASSERT_TRUE(WritePlacedFixture(path, MakeEpsText("%%BoundingBox: 0 0 10 10\r\n")));
        // Only the saved reference record is needed. The file object ends with SetUp, and the
        // graphics find the file again through its number.
        std::unique_ptr<XFile> file(PlacedFileFor(path));
        file->SaveReference(false, true);
        fileRef = file->refNumber;
    }
    void TearDown() override
    {
        GlobalGState = keptState;
        // One test switches the cache off. The switch is global, so it goes back on here even if
        // that test stops early.
        SetGraphicCacheEnabled(true);
        RecordAccessDocument::TearDown();
    }
    // Shape graphic n at (x, y), 40 x 40.
    void StoreShapeGraphic(int16_t x, int16_t y)
    {
        // A new key for each call makes SaveNew append, so the first call stores graphic 0, the
        // second graphic 1, and so on.
        GraphicID key = ShapeKey();
        ASSERT_TRUE(key.SaveNew(PlacedRecord(x, y, 40, 40, fileRef)));
    }

    GState keptState;
    int16_t fileRef = -1;
};

TEST_F(PlacedGraphicCache, TheTwentyFirstGraphicPurgesAllButVisibleAndPinned)
{
    GraphicGroup& current = *GetGraphicGroup();
    current.FreeAll();
    GraphicGroup other;
    for (int16_t n = 0; n < 21; ++n)
        StoreShapeGraphic(10, n < 5 ? int16_t(100) : int16_t(5000));  // 0 to 4 in the update area
    std::shared_ptr<XGraphic> held;
    for (int16_t n = 0; n < 20; ++n) {
        // Graphics 0 to 14 go into the current group and 15 to 19 into another one. The limit
        // counts both together.
        GraphicGroup& group = n < 15 ? current : other;
        std::shared_ptr<XGraphic> graphic = group.GetGraphic(ShapeKey(n), 0, 0, nullptr);
        ASSERT_NE(graphic, nullptr) << n;
        if (n == 7)
            graphic->SetPinList(std::make_unique<std::vector<int32_t>>());
        if (n == 10)
            held = graphic;
    }
    // Twenty graphics still fit: so far nothing has been dropped.
    EXPECT_EQ(CountCachedGraphics(), 20);
    // Loading the twenty-first sets off the purge across the groups.
    ASSERT_NE(current.GetGraphic(ShapeKey(20), 0, 0, nullptr), nullptr);
    std::vector<int16_t> kept;
    for (const auto& graphic : current.GetGraphics())
        kept.push_back(graphic->id->number);
    // 0 to 4 are visible, 7 has a pin list, and 20 is the one just loaded. 10 is dropped although
    // the test holds it, since being held outside does not count as a reason to keep it.
    EXPECT_EQ(kept, (std::vector<int16_t>{0, 1, 2, 3, 4, 7, 20}));
    EXPECT_EQ(other.GetCount(), 0) << "another view's cache keeps only pinned graphics";
    EXPECT_EQ(CountCachedGraphics(), 7);
    // A graphic its caller holds outlives the purge.
    EXPECT_EQ(held->record.y, 5000);
    // Only the test's own pointer is left, so the cache has really let go of the graphic.
    EXPECT_EQ(held.use_count(), 1);
    // The current group is shared with other tests, so it is left empty.
    current.FreeAll();
}

TEST_F(PlacedGraphicCache, TheHitListsNameTheGraphicsUnderAPointAndFindThemAgain)
{
    GraphicGroup& current = *GetGraphicGroup();
    current.FreeAll();
    StoreShapeGraphic(100, 100);
    StoreShapeGraphic(400, 100);
    std::shared_ptr<XGraphic> first = current.GetGraphic(ShapeKey(0), 0, 0, nullptr);
    std::shared_ptr<XGraphic> second = current.GetGraphic(ShapeKey(1), 0, 0, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    IMTREPORTLIST trackers;
    // The list is a local variable, so the pointer to it is reset at the end of the test.
    SetCurrentTrackerList(&trackers);
    ERECT device;
    first->GetDeviceRect(device);
    const LONG x = (device.left + device.right) / 2;
    const LONG y = (device.top + device.bottom) / 2;

    struct Case {
        const char* name;
        RECT rect;
        uint32_t kinds;
        std::vector<int16_t> numbers;
    };
    ERECT other;
    second->GetDeviceRect(other);
    // A point is passed as a rectangle of no size. The third case lies halfway between the
    // graphics, where neither may answer. The band uses min and max because top and bottom of a
    // device rectangle may come in either order.
    const Case cases[] = {
        {"a point on the first", RECT{x, y, x, y}, kHitKindPlacedGraphics, {0}},
        {"without the kind bit", RECT{x, y, x, y}, kHitKindEntries, {}},
        {"between the two", RECT{(device.right + other.left) / 2, y, (device.right + other.left) / 2, y},
         kHitKindPlacedGraphics, {}},
        {"a band over both", RECT{std::min(device.left, other.left) - 5, std::min(device.top, device.bottom) - 5,
                                  std::max(device.right, other.right) + 5, std::max(device.top, device.bottom) + 5},
         kHitKindPlacedGraphics, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        STVLIST<ITEMREF> hits;
        // The return value has to agree with the list: true exactly when something was hit.
        EXPECT_EQ(CollectHitsInRect(c.rect, c.kinds, 0, hits), !c.numbers.empty());
        std::vector<int16_t> numbers;
        for (int32_t i = 0; i < hits.GetCount(); ++i) {
            const auto* graphic = dynamic_cast<const XGraphic*>(hits.GetItems()[i].report);
            ASSERT_NE(graphic, nullptr);
            numbers.push_back(graphic->id->number);
            // A hit leads back to the very object in the cache, not to a copy of it.
            EXPECT_EQ(FindStoredReport(hits.GetItems()[i]), numbers.back() == 0 ? first.get() : second.get());
        }
        EXPECT_EQ(numbers, c.numbers);
    }

    // The stored graphic is found by its key; a freed one is gone.
    STVLIST<ITEMREF> hits;
    ASSERT_TRUE(CollectHitsInRect(RECT{x, y, x, y}, kHitKindPlacedGraphics, 0, hits));
    EXPECT_EQ(FindStoredReport(hits.GetItems()[0]), first.get());
    EXPECT_EQ(FindPlacedGraphic(ShapeKey(1)), second.get());
    EXPECT_EQ(FindPlacedGraphic(ShapeKey(1), kPageGraphicType), nullptr) << "another record type";
    current.FreeAll();
    // The object itself still lives through the pointer first, yet the lookup gives null because
    // it searches what the group holds.
    EXPECT_EQ(FindStoredReport(hits.GetItems()[0]), nullptr);
    SetCurrentTrackerList(nullptr);
}

TEST_F(PlacedGraphicCache, CacheOffOrRecordGoneGiveUncachedOrNothing)
{
    GraphicGroup group;
    StoreShapeGraphic(10, 10);
    StoreShapeGraphic(20, 20);
    // With the cache off a graphic is still loaded, but the group does not keep it.
    SetGraphicCacheEnabled(false);
    std::shared_ptr<XGraphic> loose = group.GetGraphic(ShapeKey(0), 0, 0, nullptr);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(group.GetCount(), 0);
    EXPECT_EQ(loose.use_count(), 1) << "the caller alone owns it";
    SetGraphicCacheEnabled(true);

    ASSERT_NE(group.GetGraphic(ShapeKey(1), 0, 0, nullptr), nullptr);
    EXPECT_EQ(group.GetCount(), 1);
    // The record is deleted behind the back of the group, which still holds the graphic. The next
    // request must notice this, answer null and drop the stale copy.
    ASSERT_TRUE(ShapeKey(1).Delete());  // as another window would
    EXPECT_EQ(group.GetGraphic(ShapeKey(1), 0, 0, nullptr), nullptr);
    EXPECT_EQ(group.GetCount(), 0);

    // Nothing was saved under this reference number, so there is no file from which to make the
    // graphic.
    GraphicRecord missingRef = PlacedRecord(0, 0, 40, 40, int16_t(fileRef + 40));
    GraphicID key = ShapeKey();
    ASSERT_TRUE(key.SaveNew(missingRef));
    EXPECT_EQ(group.GetGraphic(key, 0, 0, nullptr), nullptr) << "no file reference record";
}

TEST_F(PlacedGraphicCache, RemovingAGraphicRenumbersTheCacheAndDeletesOnce)
{
    GraphicGroup group;
    GraphicGroup otherView;
    for (int16_t n = 0; n < 3; ++n)
        StoreShapeGraphic(int16_t(10 * n), 0);
    for (int16_t n = 0; n < 3; ++n)
        ASSERT_NE(group.GetGraphic(ShapeKey(n), 0, 0, nullptr), nullptr);
    // A second group holds its own copy of graphic 1, as a second window would.
    ASSERT_NE(otherView.GetGraphic(ShapeKey(1), 0, 0, nullptr), nullptr);
    std::shared_ptr<XGraphic> first = group.Find(ShapeKey(1), 0);
    ASSERT_NE(first, nullptr);
    // Deletes record 1 and closes the gap: graphic 2, with x 20, becomes number 1 in the records
    // and in the group that still holds it.
    first->Remove(false);
    EXPECT_EQ(otherView.GetCount(), 0) << "the other view's copy is dropped";
    std::vector<int16_t> numbers;
    std::vector<int16_t> xs;
    for (const auto& graphic : group.GetGraphics()) {
        numbers.push_back(graphic->id->number);
        xs.push_back(graphic->record.x);
    }
    EXPECT_EQ(numbers, (std::vector<int16_t>{0, 1}));
    EXPECT_EQ(xs, (std::vector<int16_t>{0, 20}));
    EXPECT_TRUE(ShapeGraphicExists(nullptr, kShapeCmper, 1));
    EXPECT_FALSE(ShapeGraphicExists(nullptr, kShapeCmper, 2)) << "one record deleted";
}

// ---- Anchoring ------------------------------------------------------------------------------

TEST(PlacedGraphicAnchors, PageRangesFollowTheirMode)
{
    struct Case {
        uint16_t mode;
        int16_t first;
        int16_t last;
        int16_t page;
        int16_t side;
        bool applies;
    };
    // The columns are mode, first page, last page, page, side and result. The side modes look at
    // the lowest bit of the side: 3 passes where it must be set and 4 where it must be clear. A
    // last page of 0 leaves the range open, so 99 still passes. The one-page mode compares the
    // page with the first page alone and disregards the last page and the side.
    const Case cases[] = {
        {kGraphicRangeSideSet, 2, 0, 3, 3, true},      {kGraphicRangeSideSet, 2, 0, 4, 4, false},
        {kGraphicRangeSideSet, 2, 0, 99, 99, true},    {kGraphicRangeSideSet, 2, 0, 1, 1, false},
        {kGraphicRangeSideClear, 2, 5, 4, 4, true},    {kGraphicRangeSideClear, 2, 5, 6, 6, false},
        {kGraphicRangeEveryPage, 2, 5, 5, 5, true},    {kGraphicRangeEveryPage, 2, 5, 6, 6, false},
        {kGraphicRangeOnePage, 7, 1, 7, 8, true},      {kGraphicRangeOnePage, 7, 1, 8, 8, false},
    };
    for (const Case& c : cases) {
        GraphicRecord record;
        ClearRecord40(record);
        record.flags = c.mode;
        record.firstPage = c.first;
        record.lastPage = c.last;
        // The attacher works from the record alone, so no document or file is needed here.
        PageAttacher attacher(record);
        EXPECT_EQ(attacher.AppliesTo(c.page, c.side), c.applies)
            << "mode " << c.mode << " page " << c.page << " side " << c.side;
    }
}

TEST(PlacedGraphicAnchors, AlignmentHangsTheGraphicFromItsOrigin)
{
    GraphicRecord record;
    ClearRecord40(record);
    record.placement = kGraphicRightAtOrigin | kGraphicOriginLeft | kGraphicOriginTop;
    record.alternatePlacement = kGraphicCentred | kGraphicOriginMiddle;
    PageAttacher attacher(record);
    ERECT rect(10, 50, 110, 0);  // 100 wide, 50 high
    // The right edge goes to where the left edge was: 10 - 100 = -90. The top goes to where the
    // bottom was, so the rectangle moves down by its height of 50.
    attacher.Align(1, 0, rect);
    EXPECT_EQ(rect.left, -90);
    EXPECT_EQ(rect.right, 10);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, -50);
    // Unalign takes back exactly what Align did, so the rectangle returns to its first place.
    attacher.Unalign(1, 0, rect);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 0);
    EXPECT_TRUE(attacher.UsesAlternateSide(1, 1));
    ERECT alternate(10, 50, 110, 0);
    // Side 1 uses the alternate placement, which centres both ways: the left edge moves by half
    // the width to 10 - 50 = -40, and the bottom by half the height to -25.
    attacher.Align(1, 1, alternate);
    EXPECT_EQ(alternate.left, -40);
    EXPECT_EQ(alternate.bottom, -25);
}

// ---- Moving and drawing ---------------------------------------------------------------------

class PlacedGraphicDrawing : public records_fixture::DrawingTest<RecordAccessDocument> {
protected:
    PlacedGraphicDrawing() : DrawingTest(200, 200, 1) {}
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function. The macro stops this
        // one too, before it works with a surface that was not made.
        ASSERT_NO_FATAL_FAILURE(DrawingTest::SetUp());
        const std::string path = PlacedFixturePath("drawn.eps");
        ASSERT_TRUE(WritePlacedFixture(path, MakeEpsText("%%BoundingBox: 0 0 10 10\r\n")));
        std::unique_ptr<XFile> file(PlacedFileFor(path));
        file->SaveReference(false, true);
        fileRef = file->refNumber;
    }
    int16_t fileRef = -1;
};

TEST_F(PlacedGraphicDrawing, DraggingKeepsTheSize)
{
    GraphicGroup group;
    GraphicID key = ShapeKey();
    ASSERT_TRUE(key.SaveNew(PlacedRecord(30, 40, 97, 61, fileRef)));
    std::shared_ptr<XGraphic> graphic = group.GetGraphic(key, 0, 0, nullptr);
    ASSERT_NE(graphic, nullptr);
    // A size worked out anew from rounded device pixels could drift by a unit with each move, so
    // several moves in different directions follow one another.
    for (const auto& step : {std::pair<int, int>{7, -3}, {-11, 13}, {1, 1}}) {
        ERECT device;
        graphic->GetDeviceRect(device);
        ERECT moved(device.left + step.first, device.top + step.second, device.right + step.first,
                    device.bottom + step.second);
        graphic->SetDeviceRect(moved);
        EXPECT_EQ(graphic->record.width, 97);
        EXPECT_EQ(graphic->record.height, 61);
    }
    EXPECT_NE(graphic->record.x, 30);
    GraphicRecord stored;
    // SetDeviceRect also writes the record to the document, so the stored copy has to match the
    // one in memory.
    ASSERT_TRUE(key.Load(&stored));
    EXPECT_EQ(stored.width, 97);
    EXPECT_EQ(stored.x, graphic->record.x);
    // An empty rectangle changes nothing.
    const int16_t x = graphic->record.x;
    graphic->SetDeviceRect(ERECT(10, 10, 10, 10));
    EXPECT_EQ(graphic->record.x, x);
}

TEST_F(PlacedGraphicDrawing, HiddenGraphicShowsItsFrameOnTheScreenOnly)
{
    GraphicGroup group;
    // A plain anchor's origin is the device's top left corner: page y 30 to
    // 110 lies on the device.
    GraphicRecord hidden = PlacedRecord(20, -150, 80, 80, fileRef);
    hidden.flags = uint16_t(hidden.flags | kGraphicHidden);
    GraphicID key = ShapeKey();
    ASSERT_TRUE(key.SaveNew(hidden));
    for (const uint16_t kind : {uint16_t(kOutputScreen), uint16_t(kOutputOffscreen)}) {
        // A new recorder for each output kind starts the counts at zero.
        RecordedDrawing recorded;
        GlobalGState.outputKind = kind;
        Wipe();
        EXPECT_TRUE(group.DrawGraphic(key, 0, 0, 0, 0, 0, 0)) << kind;
        // The graphic is entered in the display list even when nothing of it shows; only the frame
        // depends on the output kind.
        EXPECT_EQ(recorded.CountOf(kDLXGraphic), 1) << kind;
        EXPECT_EQ(recorded.CountOf(kDLRectangle), kind == kOutputScreen ? 1 : 0) << kind;
        EXPECT_EQ(IsBlank(), kind != kOutputScreen) << kind;
    }
}

TEST_F(PlacedGraphicDrawing, MissingFileDrawsThePlaceholderAndReplays)
{
    GraphicGroup group;
    // This file is never written, so the reference names a path that does not exist.
    VELMARFILE gone(PlacedFixturePath("gone.eps").c_str());
    std::unique_ptr<XFile> file(NewFileReference(0, gone, nullptr, kFileRefGraphic));
    file->SaveReference(false, true);
    GraphicID key = ShapeKey();
    ASSERT_TRUE(key.SaveNew(PlacedRecord(20, -150, 120, 60, file->refNumber)));
    std::shared_ptr<XGraphic> graphic = group.GetGraphic(key, 0, 0, nullptr);
    ASSERT_NE(graphic, nullptr);
    // typeid asks for the exact class. A dynamic_cast would also accept the derived graphic kinds.
    EXPECT_EQ(typeid(*graphic), typeid(XGraphic)) << "a file that is not found has no kind";
    EXPECT_TRUE(graphic->IsFileMissing());
    RecordedDrawing recorded;
    EXPECT_TRUE(graphic->Draw(nullptr, 0, 0, 0, 0));
    EXPECT_EQ(recorded.CountOf(kDLRectangle), 1);
    EXPECT_FALSE(IsBlank());
    // The record replays the graphic by its key through the cache.
    group.FreeAll();
    // The local group has been emptied and this call goes to the current one, so the graphic has
    // to be loaded again from its record.
    EXPECT_TRUE(GetGraphicGroup()->DrawById(key, 0, 0, 20, 20, 120, 60));
    GetGraphicGroup()->FreeAll();
}

TEST_F(PlacedGraphicDrawing, PageRangeGraphicsDrawOnTheirPages)
{
    GraphicGroup group;
    GraphicRecord onlyFirst = PlacedRecord(0, 0, 40, 40, fileRef);
    onlyFirst.firstPage = 1;
    GraphicRecord everyPage = PlacedRecord(0, 0, 40, 40, fileRef);
    // First page 1 with the last page left cleared makes an open range, so this graphic covers
    // page 2, while the other belongs to page 1 only.
    everyPage.flags = kGraphicRangeEveryPage;
    everyPage.firstPage = 1;
    GlobalGState.viewScale = 100.0f;
    GraphicID rangeKey(1, kPageGraphicType, 0, -2, -1);
    ASSERT_TRUE(rangeKey.SaveNew(onlyFirst));
    // SaveNew has written the first number into the key. It is set back to -1 so that the second
    // record is added as a new one.
    rangeKey.number = -1;
    ASSERT_TRUE(rangeKey.SaveNew(everyPage));
    RecordedDrawing recorded;
    // Page 2 is drawn: graphic 0 is passed over and graphic 1 is drawn and kept.
    group.DrawAll(GraphicID(1, kPageGraphicType, 0, -2, -1), 2, 2);
    ASSERT_EQ(recorded.CountOf(kDLXGraphic), 1);
    ASSERT_EQ(group.GetCount(), 1) << "the graphic not shown on the page left the cache";
    EXPECT_EQ(group.GetGraphics().front()->id->number, 1);
}

TEST_F(PlacedGraphicDrawing, OnTheScreenOnlyGraphicsInTheMusicWindowAreDrawnAndKept)
{
    ASSERT_TRUE(RegisterProgramWindowClasses());
    HWND frame = CreateWindowExA(0, kSelHandleWindowClass, "music", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, kSelHandleWindowClass, "view", WS_CHILD, 0, 0, 400, 300, frame, nullptr, nullptr,
                                nullptr);
    ASSERT_NE(view, nullptr);
    // Visibility on the screen is judged against the music window, so one has to be registered
    // before anything is drawn.
    SetMusicWindowItems(frame, view);
    GlobalGState.outputKind = kOutputScreen;

    GraphicGroup& group = *GetGraphicGroup();
    group.FreeAll();
    GraphicID key = ShapeKey();
    ASSERT_TRUE(key.SaveNew(PlacedRecord(30, -150, 80, 80, fileRef)));  // inside the window
    key.number = -1;
    ASSERT_TRUE(key.SaveNew(PlacedRecord(3000, -150, 80, 80, fileRef)));  // far to its right
    RecordedDrawing recorded;
    group.DrawAll(ShapeKey(), 0, 0);
    EXPECT_EQ(recorded.CountOf(kDLXGraphic), 1);
    ASSERT_EQ(group.GetCount(), 1) << "the graphic outside the window left the cache";
    std::shared_ptr<XGraphic> shown = group.GetGraphics().front();
    EXPECT_EQ(shown->id->number, 0);
    EXPECT_TRUE(shown->IsVisible(0, 0));

    // Replaying the other one's record loads it again, and it still draws nothing.
    EXPECT_FALSE(group.DrawById(ShapeKey(1), 0, 0, 3000, -150, 80, 80));
    EXPECT_EQ(group.GetCount(), 2);

    // Erasing paints the graphic's rectangle in the window's background colour.
    HDC windowDc = GetDC(view);
    // The window is painted black first, so the erased part stands out from the rest.
    RECT all{0, 0, 400, 300};
    FillRect(windowDc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(view, windowDc);
    shown->Erase();
    ERECT device;
    shown->GetDeviceRect(device);
    int width = 0, height = 0, stride = 0;
    const BYTE* pixels = StvGdiGetWindowPixels(view, &width, &height, &stride);
    ASSERT_NE(pixels, nullptr);
    const int cx = (device.left + device.right) / 2;
    const int cy = (device.top + device.bottom) / 2;
    // The centre must lie within the pixels, because the reads below go through a bare pointer
    // without a check of their own.
    ASSERT_TRUE(cx >= 0 && cx < width && cy >= 0 && cy < height);
    // The stride is in bytes, so the row is found first and only then read as 32-bit pixels.
    const uint32_t inside = reinterpret_cast<const uint32_t*>(pixels + cy * stride)[cx];
    const uint32_t outside = reinterpret_cast<const uint32_t*>(pixels + 250 * stride)[350];
    const COLORREF background = GetSysColor(COLOR_WINDOW);
    // GetSysColor gives red in the lowest byte, while the window pixels keep blue there, so the
    // two bytes change places.
    const uint32_t expected = ((background & 0xFFu) << 16) | (background & 0xFF00u) | ((background >> 16) & 0xFFu);
    EXPECT_EQ(inside & 0xFFFFFFu, expected);
    EXPECT_EQ(outside & 0xFFFFFFu, 0u);

    group.FreeAll();
    // The registration is taken back before the windows go. Destroying the frame destroys its
    // child view as well.
    SetMusicWindowItems(nullptr, nullptr);
    DestroyWindow(frame);
}

TEST_F(PlacedGraphicDrawing, PluginPlacesOnlyGraphicKindsAndKeepsTheFile)
{
    const std::string path = PlacedFixturePath("plugin.eps");
    ASSERT_TRUE(WritePlacedFixture(path, MakeEpsText("%%BoundingBox: 0 0 20 10\r\n")));
    // The second entry is the graphic's number: -1 asks for a new one, and the call writes the
    // number it gave back here.
    int16_t keyRecord[3] = {kShapeCmper, -1, -1};
    int16_t placement[20] = {};
    placement[7] = 1;
    // An unsuitable file kind and an unsuitable record type are each refused, and neither may
    // leave a record behind. Kind 15 with the shape type is accepted below.
    EXPECT_FALSE(CreatePlugInGraphic(path.c_str(), 9, kShapeGraphicType, keyRecord, placement));
    EXPECT_FALSE(CreatePlugInGraphic(path.c_str(), 15, 300, keyRecord, placement));
    EXPECT_FALSE(ShapeGraphicExists(nullptr, kShapeCmper, 0)) << "nothing was created";

    ASSERT_TRUE(CreatePlugInGraphic(path.c_str(), 15, kShapeGraphicType, keyRecord, placement));
    EXPECT_EQ(keyRecord[1], 0);
    GraphicRecord stored;
    ASSERT_TRUE(ShapeGraphicExists(&stored, kShapeCmper, 0));
    // 20 points of width make 80 units, so the size was read from the file's bounding box.
    EXPECT_EQ(stored.width, 80);
    // A number other than 0 shows that the graphic is embedded in the document. Only for such a
    // graphic is a path given below; the linked one gets none.
    EXPECT_NE(stored.embeddedId, 0);
    char kept[260] = {};
    int16_t kind = 0;
    EXPECT_TRUE(GetPlugInGraphicPath(kept, &kind, keyRecord, kShapeGraphicType));
    EXPECT_NE(kept[0], '\0');

    // A linked graphic gives no path.
    GraphicID linked = ShapeKey();
    ASSERT_TRUE(linked.SaveNew(PlacedRecord(0, 0, 10, 10, fileRef)));
    // SaveNew has put the new number into linked, so this key names the record just stored.
    const int16_t linkedKey[3] = {kShapeCmper, linked.number, -1};
    EXPECT_FALSE(GetPlugInGraphicPath(kept, &kind, linkedKey, kShapeGraphicType));
    GetGraphicGroup()->FreeAll();
}

}  // namespace placed_graphics_test
