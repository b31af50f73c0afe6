// Smart Find tried as a person would: a one-staff score of our own whose
// measures 1, 3 and 4 hold a quarter, two eighths and a half note (a
// staccato on the first quarter) and whose measure 2 holds four quarters.
// With measure 1 selected, Edit > Smart Find opens the dialog; Find selects
// measure 3, Paint puts the staccato on its quarter, Find Next selects
// measure 4, Paint again, and the next Find Next ends with the end message.
// The document saved and opened again holds the staccato on all three
// quarters, and page 1 drawn to "smart-find-page-1.png" shows the two new
// dots where "smart-find-before.png" had none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/dialogs/smart_find.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/undo_edit.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/graphics/dldata.h"
#include "velmar/records/mspec.h"
#include "velmar/records/artic_assign_refs.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/records/articulation_assign.h"
#include "velmar/records/articulation_def.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "velmar/view/current_selection.h"
#include "velmar/util/velmarfile.h"
#include "win32/windows.h"

namespace smart_find_end_to_end_test {

namespace {

// One font number serves the default fonts, the staccato definition and the drawing surface, so
// the dot is drawn in the font the surface defines.
constexpr int16_t kFont = 43;
constexpr int16_t kStaff = 1;
constexpr int16_t kMeasures = 4;
constexpr int16_t kStaccatoDef = 1;

// Serves one dialog: DriveDialog empties it before running the action, and TearDown clears
// whatever is left.
std::function<void(HWND)> Driver;

void DriveDialog(HWND dialog, int, void*)
{
    const auto driver = Driver;
    Driver = nullptr;
    if (driver)
        driver(dialog);
}

void Click(HWND dialog, int item)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

int16_t SelectedMeasure()
{
    EREGION region;
    GetCurERegion(&region, false);
    return region.GetStartMeas();
}

// Gives 0 when the layer cannot be loaded or holds no entries. The numbers found here are used
// again on the reopened document.
int32_t FirstEntry(int16_t measure)
{
    TGRAF frame;
    if (!LoadLayerFrameForEdit(frame, kStaff, measure, 0) || frame.GetEntryCount() == 0)
        return 0;
    return frame.GetEntry(0)->entryNumber;
}

// The articulation definitions each entry's first assignment names (0 for
// none), in the order given.
std::vector<int16_t> StaccatoDefs(const std::vector<int32_t>& entries)
{
    std::vector<int16_t> defs;
    for (int32_t entry : entries) {
        ArticAssign assign;
        ENTRYREC record;
        // Both the entry's flag and a stored assignment are required, so an assignment without the
        // flag, or a flag without an assignment, counts as none.
        const bool flagged = LoadEntry(entry, &record) && (record.flags & kEntryHasArticulations) != 0;
        defs.push_back(flagged && assign.Load(entry, 0) ? assign.imrkdef : int16_t(0));
    }
    return defs;
}

// What one drawing of page 1 left: the PNG's pixels, where each measure of
// the staff lies, and how many staccato dots were drawn.
struct DrawnPage {
    // Stays as constructed when the drawing or the PNG fails; the test checks the width of 816
    // before it measures any ink.
    PageImage image;
    // One box for each measure in order, so boxes[0] belongs to measure 1.
    std::vector<RECT> boxes;
    int dots = 0;
};

class SmartFindEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
        keptAfxResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        // The default fonts and the font annotations are shared beyond the document, so both are
        // copied here before the next steps change them.
        std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(savedFonts));
        keptAnnotations = GetFontAnnotations();
        UseMusicFontForEveryDefaultFont(kFont);
        ASSERT_TRUE(AddFontAnnotationFile("Font Annotations/Cambrel.fan"));
        const int32_t document = NewDocument();
        ASSERT_GT(document, 0);
        // Listed at once, so that TearDown closes the document even if a later step fails.
        opened.push_back(document);
        UndoRecordingState = kUndoRecordingOff;
        BuildScore();
        UndoRecordingState = kUndoRecordingOn;
        // The score is built with recording off and the histories are emptied, so undo begins at
        // the finished score.
        GetDocumentList().ClearAllUndoHistories();
        keptOptions = SmartFindOptions;
        SmartFindOptions = 0xFFFFFFFF & ~kSmartFindOptionReplace;
        StvSetModalDialogDriver(DriveDialog, nullptr);
        StvClearMessageBoxLog();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        Driver = nullptr;
        SmartFindOptions = keptOptions;
        SetCurrentTrackerList(nullptr);
        for (const int32_t document : opened)
            CloseDocument(int16_t(document));
        GetFontAnnotations().Assign(keptAnnotations);
        std::copy(std::begin(savedFonts), std::end(savedFonts), std::begin(DefaultFonts));
        AfxSetResourceHandle(keptAfxResources);
    }

    static void BuildScore()
    {
        AddMusicFontToFontTable(uint16_t(kFont));
        ASSERT_TRUE(AddStaffToScore(kStaff, 0, 0));
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 400;
            spec.record.beats = 4;
            spec.record.divBeat = 1024;
            spec.record.dispBeats = 4;
            spec.record.dispDivBeat = 1024;
            // Append must return m, which holds only if the new document starts without measures.
            ASSERT_EQ(spec.Append(), m);
        }
        // 1024 + 512 + 512 + 2048 fills the 4096 of a four-beat measure. These three measures are
        // alike, so a search from measure 1 has two others to find.
        for (int16_t m : {int16_t(1), int16_t(3), int16_t(4)})
            StoreScoreLayer(kStaff, m, {{1024, {{0}}}, {512, {{2}}}, {512, {{4}}}, {2048, {{2}}}});
        // Also begins with a quarter, but its second entry is 1024 rather than 512, so it must not
        // match.
        StoreScoreLayer(kStaff, 2, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{2}}}});
        ArticDef def;
        // Cut to the low byte here and again in DrawPageOne, so that the drawn characters can be
        // compared with it.
        def.efxSymbolMain = uint16_t(DocEntryDrawOptions.symDot & 0xFF);
        // The size goes in the high byte and the font in the low one: 24 * 256 + 43 = 6187.
        def.sizeFontMain = uint16_t((24 << 8) | kFont);
        def.efxSymbolFlipped = def.efxSymbolMain;
        ASSERT_TRUE(def.Save(kStaccatoDef));
        const int32_t quarter = FirstEntry(1);
        ArticAssign staccato;
        staccato.imrkdef = kStaccatoDef;
        ASSERT_GE(staccato.Create(quarter), 0);
        ENTRYREC record;
        ASSERT_TRUE(LoadEntry(quarter, &record));
        // StaccatoDefs counts only flagged entries, so the flag is set and saved along with the
        // assignment.
        record.flags |= kEntryHasArticulations;
        ASSERT_TRUE(SaveEntry(&record));
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
    }

    static DrawnPage DrawPageOne(const std::string& path)
    {
        DrawnPage drawn;
        constexpr int kWidth = 816;
        constexpr int kHeight = 1056;
        // The second drawing follows a paint and a reload, so the layout is brought up to date
        // before each drawing.
        UpdateLayoutFromMeasure(true, 1, -1, false, false);
        MusicSurface surface(kWidth, kHeight, kFont);
        if (!surface.DefineMusicFont() || !surface.BeginOutput(0, kHeight))
            return drawn;
        // Declared outside the recording's block because the measure boxes are looked up in it
        // after that block has ended.
        IMTREPORTLIST trackers;
        {
            RecordedDrawing recorded;
            SetCurrentTrackerList(&trackers);
            PageDrawer drawer(trackers);
            drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
            // Every drawn character with this code counts, whatever it belongs to. The count of 1
            // before painting shows that nothing else on the page uses it.
            const uint16_t dot = uint16_t(DocEntryDrawOptions.symDot & 0xFF);
            for (const DLDATA_DRAWCHAR* c : recorded.Chars())
                drawn.dots += uint16_t(c->character) == dot ? 1 : 0;
        }
        for (int16_t m = 1; m <= kMeasures; ++m) {
            IMTRACKER t;
            // A measure without a tracker keeps this empty box, in which InkIn finds no pixels.
            RECT box{0, 0, 0, 0};
            if (trackers.FindStaffTracker(kStaff, m, &t) >= 0)
                GetTrackerDeviceRect(t, &box);
            drawn.boxes.push_back(box);
        }
        // The list is local to this function, so it must not stay the current one after the
        // return.
        SetCurrentTrackerList(nullptr);
        // An earlier run's picture is removed first, so it cannot be taken for this one if the
        // write fails.
        std::remove(path.c_str());
        const bool written = StvGdiWritePng(surface.dc, path.c_str());
        surface.EndOutput();
        if (written)
            drawn.image = ReadPngPage(path);
        return drawn;
    }

    // Dark pixels of the page inside the measure's box and a little above
    // and below it, the rows of the staff lines left out.
    static int InkIn(const PageImage& page, const RECT& box)
    {
        // The staff lines would swamp the few pixels of a dot, so their rows are found once for
        // the page and skipped below.
        const std::vector<int> lines =
            PageStaffLineRows(page.width, page.height, [&page](int x, int y) { return page.Dark(x, y); });
        int dark = 0;
        // Thirty rows are added on each side and held within the page: a box from 100 to 140 is
        // read from row 70 to row 169. A dot above or below the staff is thus included.
        for (int y = std::max<LONG>(box.top - 30, 0); y < std::min<LONG>(box.bottom + 30, page.height); ++y) {
            if (std::find(lines.begin(), lines.end(), y) != lines.end())
                continue;
            // Four columns at each side are left out, so marks on the measure's edges do not
            // count.
            for (int x = std::max<LONG>(box.left + 4, 0); x < std::min<LONG>(box.right - 4, page.width); ++x)
                dark += page.Dark(x, y) ? 1 : 0;
        }
        return dark;
    }

    std::vector<int32_t> opened;
    FONTSPEC savedFonts[kDefaultFontCount]{};
    FontAnnotationList keptAnnotations;
    HINSTANCE keptAfxResources = nullptr;
    uint32_t keptOptions = 0;
};

}  // namespace

TEST_F(SmartFindEndToEnd, AStaccatoFoundAndPaintedIsSavedReopenedAndDrawn)
{
    // Taken once from the painted document; using them again after the reopening relies on the
    // file keeping its entry numbers.
    const std::vector<int32_t> quarters = {FirstEntry(1), FirstEntry(3), FirstEntry(4)};
    const DrawnPage before = DrawPageOne("smart-find-before.png");
    ASSERT_EQ(before.image.width, 816);
    EXPECT_EQ(before.dots, 1);

    // RunSmartFind takes no region, so the pattern has to be the current selection before it is
    // called.
    EREGION(0, kStaff, 1, 0, kStaff, 1, kEndOfMeasure).MakeCurERegion();
    std::vector<int16_t> selected;
    Driver = [&selected](HWND window) {
        Click(window, kSmartFindFind);
        selected.push_back(SelectedMeasure());
        Click(window, kSmartFindPaint);
        Click(window, kSmartFindFindNext);
        selected.push_back(SelectedMeasure());
        Click(window, kSmartFindPaint);
        // The answer must be waiting before the last Find Next, whose message box opens within
        // that click.
        StvPushMessageBoxAnswer(IDOK);
        Click(window, kSmartFindFindNext);
    };
    ASSERT_TRUE(RunSmartFind());
    EXPECT_EQ(selected, (std::vector<int16_t>{3, 4}));
    ASSERT_EQ(StvMessageBoxLogCount(), 1) << "the end of the score is told once";
    EXPECT_EQ(StaccatoDefs(quarters), (std::vector<int16_t>{kStaccatoDef, kStaccatoDef, kStaccatoDef}));

    const std::string path = "smart-find.stv";
    std::remove(path.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(path.c_str(), "smart-find"), 0);
    // Opened into a new document instead of the painted one, so the staccatos checked next have to
    // come from the file.
    const int32_t reopened = NewDocument();
    ASSERT_GT(reopened, 0);
    opened.push_back(reopened);
    VELMARFILE file;
    file.SetPathFrom(path.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    EXPECT_EQ(StaccatoDefs(quarters), (std::vector<int16_t>{kStaccatoDef, kStaccatoDef, kStaccatoDef}))
        << "the reopened file keeps the painted staccatos";
    EXPECT_EQ(StaccatoDefs({FirstEntry(2)}), (std::vector<int16_t>{0}));

    const DrawnPage after = DrawPageOne("smart-find-page-1.png");
    ASSERT_EQ(after.image.width, 816);
    // The dot that was there before, and one for each of the two paints.
    EXPECT_EQ(after.dots, 3);
    ASSERT_EQ(after.boxes.size(), size_t(kMeasures));
    // Boxes count from 0, so these are measures 3 and 4. Each drawing is measured in its own
    // boxes.
    for (size_t m : {size_t(2), size_t(3)}) {
        EXPECT_GT(InkIn(after.image, after.boxes[m]), InkIn(before.image, before.boxes[m]))
            << "the painted dot shows in measure " << m + 1;
    }
    // The unpainted measure serves as a control: its ink must match exactly, so extra ink
    // elsewhere comes from the dots and not from the redrawing.
    EXPECT_EQ(InkIn(after.image, after.boxes[1]), InkIn(before.image, before.boxes[1]))
        << "measure 2 is not painted";
}

}  // namespace smart_find_end_to_end_test
