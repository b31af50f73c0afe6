// A whole page of music from a score built in code: a treble and a bass
// staff, two 4/4 measures in G major with beamed eighths, a tie over the
// barline, a chord with an accidental and a second, a whole rest and a final
// barline, stored as entering the notes stores them. The page drawer lays it out and draws page 1 in the music font "Cambrel"
// into a white memory surface, written as page-1.png, and into the PDF
// printer, written as page-1.pdf, both in the test's working folder, for a
// person to open and judge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "music_font_document.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "support/graphics_state_guard.h"
#include "support/page_ink.h"
#include "support/pdf_pages.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/current_state.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/measures/page_operations.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/measuredraw/page_trackers.h"
#include "velmar/graphics/display_list_recording.h"
#include "velmar/placed/image_export.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/view/handle_size.h"
#include "win32/wingdi.h"
#include "support/measure_growth.h"

namespace page_end_to_end_test {

constexpr int16_t kPageMusicFont = kMusicFontDocumentFont;
constexpr int32_t kPageStaffGap = 240;  // VVPU from the treble staff's top line to the bass staff's
constexpr int16_t kPageTrebleClef = 0;
constexpr int16_t kPageBassClef = 3;
constexpr int16_t kPageKeyOneSharp = 1;
constexpr int16_t kPageFinalBarline = 5;

std::string ReadPageFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The count of "/Type /Page" objects that are pages, not the page tree.
int CountPdfPages(const std::string& pdf)
{
    int pages = 0;
    for (size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 5)) {
        size_t name = pdf.find_first_not_of(" \r\n\t", at + 5);
        if (name != std::string::npos && pdf.compare(name, 5, "/Page") == 0 &&
            (name + 5 >= pdf.size() || !std::isalpha(static_cast<unsigned char>(pdf[name + 5]))))
            ++pages;
    }
    return pages;
}

bool PageIsDark(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return pixel != MemorySurface::kOutside && r + g + b < 3 * 128;
}

// The first and last dark column of a row.
std::pair<int, int> PageRowInk(const MemorySurface& surface, int y)
{
    int first = -1, last = -1;
    for (int x = 0; x < surface.width; ++x) {
        if (PageIsDark(surface.Pixel(x, y))) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return {first, last};
}

// Dark pixels of the surface outside the rectangle [left, right] x [top, bottom].
int PageInkOutside(const MemorySurface& surface, int left, int top, int right, int bottom)
{
    int dark = 0;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            if ((x < left || x > right || y < top || y > bottom) && PageIsDark(surface.Pixel(x, y)))
                ++dark;
    return dark;
}

// Whether some column within a few pixels right of x is dark from row top
// to row bottom: a line joining the staves.
bool PageHasJoiningLine(const MemorySurface& surface, int x, int top, int bottom)
{
    for (int column = std::max(0, x - 1); column <= x + 4 && column < surface.width; ++column) {
        bool whole = true;
        for (int y = top; y <= bottom && whole; ++y)
            whole = PageIsDark(surface.Pixel(column, y));
        if (whole)
            return true;
    }
    return false;
}

// The noteheads of the page's one three-note chord, lowest first: three
// characters drawn one after another, alike, on three heights within two
// staff spaces and close together across.
std::vector<const DLDATA_DRAWCHAR*> PageChordHeads(const std::vector<const DLDATA_DRAWCHAR*>& chars)
{
    for (size_t i = 0; i + 2 < chars.size(); ++i) {
        std::vector<const DLDATA_DRAWCHAR*> three(chars.begin() + long(i), chars.begin() + long(i) + 3);
        std::sort(three.begin(), three.end(), [](auto a, auto b) { return a->y < b->y; });
        const bool alike = three[0]->character == three[1]->character && three[1]->character == three[2]->character;
        const bool heights = three[0]->y < three[1]->y && three[1]->y < three[2]->y && three[2]->y - three[0]->y <= 48;
        const float left = std::min({three[0]->x, three[1]->x, three[2]->x});
        const float right = std::max({three[0]->x, three[1]->x, three[2]->x});
        if (alike && heights && right - left <= 48)
            return three;
    }
    return {};
}

// Compares the surface with the reference page (a PNG of the same size):
// the count of pixels whose grey levels differ by more than 64, and the
// count of the reference's dark pixels; false when the reference cannot be
// read or has another size.
bool PageCompareWithReference(const MemorySurface& surface, const std::string& path, int* differing, int* ink)
{
    const PageImage reference = ReadPngPage(path);
    const bool ok = reference.width == surface.width && reference.height == surface.height && reference.width > 0;
    *differing = 0;
    *ink = 0;
    for (int y = 0; ok && y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            const uint32_t expected = reference.Pixel(x, y);
            const int difference = int(PageGrey(expected)) - int(PageGrey(surface.Pixel(x, y)));
            *differing += (difference > 64 || difference < -64) ? 1 : 0;
            *ink += PageIsDark(expected) ? 1 : 0;
        }
    }
    return ok;
}

class EndToEndPage : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        BuildScore();
    }

    static void BuildScore()
    {
        ASSERT_TRUE(AddStaffToScore(1, uint16_t(kPageTrebleClef), 0));
        ASSERT_TRUE(AddStaffToScore(2, uint16_t(kPageBassClef), -kPageStaffGap));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 480;
            spec.record.key = kPageKeyOneSharp;
            spec.record.auxflag = uint16_t((spec.record.auxflag & ~0x7u) | 1u);  // entries placed by time
            if (m == 2)
                spec.SetBarlineKind(kPageFinalBarline);
            ASSERT_GT(spec.Append(), 0);
        }
        // Steps count from the key's tonic in the middle octave (G above
        // middle C). Treble, measure 1: four beamed eighths G A B C, then a
        // half D tied over the barline.
        StoreScoreLayer(1, 1,
                        {{512, {{0}}}, {512, {{1}}}, {512, {{2}}}, {512, {{3}}},
                        {2048, {{4, 0, kNoteTieStart}}}});
        // Measure 2: the tied half D, a chord G B C# with its sharp shown,
        // a quarter G.
        StoreScoreLayer(1, 2,
                        {{2048, {{4, 0, kNoteTieEnd}}},
                        {1024, {{0}, {2}, {3, 1, kNoteShowAccidental}}},
                        {1024, {{0}}}});
        // Bass: measure 1 empty (the whole-measure rest), measure 2 a whole
        // G two octaves down.
        StoreScoreLayer(2, 2, {{4096, {{-14}}}});
    }

    // Lays the pages out, then draws page 1 on the output already begun.
    static bool DrawPageOne()
    {
        IMTREPORTLIST trackers;
        SetCurrentTrackerList(&trackers);
        PageDrawer drawer(trackers);
        const bool drawn = drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
        SetCurrentTrackerList(nullptr);
        return drawn;
    }

    // The page's size at 100 percent (3 VVPU a pixel).
    static void PageSizeInPixels(int* width, int* height)
    {
        PageSpec spec;
        spec.SetFromPageFormat(1, 1, CurrentPageFormat());
        ERECT pageRect;
        spec.GetPageRect(&pageRect, 1);
        *width = int((pageRect.right - pageRect.left) / 3);
        *height = int((pageRect.top - pageRect.bottom) / 3);
    }

    // Prints page 1 through the PDF printer into the file, in the music font.
    static bool PrintPageOne(const std::string& path)
    {
        const bool defined = WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, kPageMusicFont,
                                                            MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel");
        const bool ok = defined && PrintPagesToPdf(path, 1, 1);
        ForgetDocumentFont(kPageMusicFont);
        return ok;
    }

};

}  // namespace page_end_to_end_test

using page_end_to_end_test::EndToEndPage;

TEST_F(EndToEndPage, PageOneIsDrawnIntoAWhitePngWithMusicOnBothStaves)
{
    const std::string png = "page-1.png";
    std::remove(png.c_str());
    int width = 0, height = 0;
    PageSizeInPixels(&width, &height);
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    UpdateLayout(0, 1, false, -1, false, false, false);

    MusicSurface surface(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, height));  // the page's bottom edge on the last row
    RecordedDrawing recorded;
    DrawPageOne();
    surface.EndOutput();
    // The chord G B C#: C# a second above B stands on the other side of the
    // stem, right of the other two by nearly a notehead's width (the head
    // starts at the stem), instead of overlapping B.
    const std::vector<const DLDATA_DRAWCHAR*> chord = page_end_to_end_test::PageChordHeads(recorded.Chars());
    ASSERT_EQ(chord.size(), 3u);
    const float headWidth = float(chord[2]->bounds.right - chord[2]->bounds.left) / 64.0f;
    EXPECT_EQ(chord[0]->x, chord[1]->x);
    EXPECT_GT(chord[2]->x - chord[1]->x, 0.75f * headWidth);
    EXPECT_LE(chord[2]->x - chord[1]->x, headWidth);
    ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));
    EXPECT_EQ(page_end_to_end_test::ReadPageFile(png).substr(0, 4), "\x89PNG");

    // Two staves of five lines, each with music drawn between its lines.
    const auto dark = [&surface](int x, int y) { return page_end_to_end_test::PageIsDark(surface.Pixel(x, y)); };
    const std::vector<int> lineRows = PageStaffLineRows(surface.width, surface.height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_EQ(staves.size(), 2u);
    EXPECT_EQ(lineRows.size(), 10u);
    for (const auto& staff : staves) {
        EXPECT_GT(staff.second - staff.first, 20) << staff.first;
        EXPECT_GT(PageInkBetweenLines(surface.width, staff, lineRows, dark), 200) << staff.first;
    }

    // Everything lies on the system: between the ends of the staff lines,
    // no further above the treble staff than the tie and no further below
    // the bass staff than a stem's length (no stem runs off the staff, no
    // note is placed past the measure's end).
    const auto [left, right] = page_end_to_end_test::PageRowInk(surface, staves[0].first);
    ASSERT_GT(right - left, width / 2);
    const int space = (staves[0].second - staves[0].first) / 4;
    EXPECT_EQ(page_end_to_end_test::PageInkOutside(surface, left - 1, staves[0].first - 8 * space, right + 1,
                                                   staves[1].second + 4 * space),
              0);
    // An opening barline joins the two staves.
    EXPECT_TRUE(page_end_to_end_test::PageHasJoiningLine(surface, left, staves[0].first, staves[1].second));

    // The page looks as a person judged it right: it matches the reference
    // drawing but for the odd edge pixel of anti-aliasing; a notehead moved
    // by its width (about 90 pixels) is too much. (When the drawing is meant
    // to change, view page-1.png and copy it over the reference.)
    int differing = 0, ink = 0;
    ASSERT_TRUE(page_end_to_end_test::PageCompareWithReference(surface, STV_PAGE_REFERENCE, &differing, &ink));
    EXPECT_GT(ink, 2000);
    EXPECT_LE(differing, ink / 400) << "of " << ink << " dark pixels";
}

TEST_F(EndToEndPage, PageOneIsPrintedIntoAOnePagePdf)
{
    const std::string pdf = "page-1.pdf";
    std::remove(pdf.c_str());
    UpdateLayout(0, 1, false, -1, false, false, false);
    ASSERT_TRUE(PrintPageOne(pdf));

    const std::string written = page_end_to_end_test::ReadPageFile(pdf);
    ASSERT_GE(written.size(), 5u);
    EXPECT_EQ(written.substr(0, 5), "%PDF-");
    EXPECT_EQ(page_end_to_end_test::CountPdfPages(written), 1);
}

// Every entry the page drawer draws leaves its report in its cell: the
// report's notes lie on ink in the written page, and the cell's hit test at
// a notehead finds that entry and that note.
TEST_F(EndToEndPage, EveryDrawnEntryLeavesAReportWhoseNotesAreFoundAtTheirNoteheads)
{
    int width = 0, height = 0;
    PageSizeInPixels(&width, &height);
    UpdateLayout(0, 1, false, -1, false, false, false);
    SetHandleSize(8, 8);
    const uint16_t keptFlags = SetDrawFlags(uint16_t(GetDrawFlags() | 0x200));

    struct DrawnNote {
        int32_t entry;
        int16_t noteId;
        int16_t notatedDuration;
        ERECT page;  // whole VVPU
        ERECT device;
        const EntryReportList* cell;
    };
    std::vector<DrawnNote> notes;
    std::vector<int32_t> entries;
    IMTREPORTLIST trackers;
    MusicSurface surface(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, height));
    SetCurrentTrackerList(&trackers);
    PageDrawer drawer(trackers);
    drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
    SetCurrentTrackerList(nullptr);
    for (int32_t t = 0; t < trackers.GetTrackerCount(); ++t) {
        const IMTRACKER* tracker = trackers.GetTracker(t);
        const EntryReportList* cell = trackers.GetCellEntryReports(tracker->system, tracker->staff, tracker->measure);
        if (!cell)
            continue;
        for (const ENTREPORT& entry : *cell) {
            entries.push_back(entry.entryNumber);
            for (const NOTEREPORT& note : entry.noteTable) {
                const ERECT fixed = note.GetRect();
                ERECT device;
                device.PageToDevice(fixed.FromVvpu64());
                notes.push_back({entry.entryNumber, note.noteId, entry.notatedDuration, fixed.FromVvpu64(),
                                 device, cell});
            }
        }
    }
    surface.EndOutput();
    SetDrawFlags(keptFlags);
    const std::string png = "page-1-reports.png";
    std::remove(png.c_str());
    ASSERT_TRUE(StvGdiWritePng(surface.dc, png.c_str()));

    // Nine entries: five and three on the treble staff, the whole note on the
    // bass; each leaves one report.
    std::vector<int32_t> distinct = entries;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(entries.size(), 9u);
    EXPECT_EQ(distinct.size(), entries.size());
    ASSERT_EQ(notes.size(), 11u) << "one note report per notehead";

    // The written page, read back.
    const std::vector<int> lineRows = PageStaffLineRows(
        surface.width, surface.height, [&surface](int x, int y) { return page_end_to_end_test::PageIsDark(surface.Pixel(x, y)); });
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto dark = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(image) || y >= cairo_image_surface_get_height(image))
            return false;
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        return PageGrey(row[x] & 0xFFFFFF) < 128;
    };
    GraphicsStateGuard state;
    GlobalGState.SetScaleXY(100.0f, 100.0f, false, true);
    // A notehead is about a staff space tall; a box that took in the stem
    // or the beam would be several spaces.
    constexpr int32_t kNoteheadMinHeight = 12;
    constexpr int32_t kNoteheadMaxHeight = 40;
    // Quarters and shorter have filled heads.
    constexpr int16_t kHollowHeadDuration = 2048;
    for (const DrawnNote& note : notes) {
        SCOPED_TRACE(testing::Message() << "entry " << note.entry << " note " << note.noteId);
        const int32_t boxHeight = std::abs(note.page.top - note.page.bottom);
        EXPECT_GE(boxHeight, kNoteheadMinHeight);
        EXPECT_LE(boxHeight, kNoteheadMaxHeight);
        // A filled notehead is dark at the device centre of its box.
        if (note.notatedDuration < kHollowHeadDuration) {
            EXPECT_TRUE(dark((note.device.left + note.device.right) / 2, (note.device.top + note.device.bottom) / 2));
        }
        // Ink inside the note's box off the staff lines: its notehead (a
        // hollow one has none at its centre).
        bool inked = false;
        for (int y = std::min(note.device.top, note.device.bottom); y <= std::max(note.device.top, note.device.bottom);
             ++y) {
            if (std::find(lineRows.begin(), lineRows.end(), y) != lineRows.end())
                continue;
            for (int x = note.device.left; x <= note.device.right; ++x)
                inked = inked || dark(x, y);
        }
        EXPECT_TRUE(inked);

        // The cell's hit test at the notehead's centre names the entry and
        // the note.
        const ERECT query((note.page.left + note.page.right) / 2, (note.page.top + note.page.bottom) / 2,
                          (note.page.left + note.page.right) / 2, (note.page.top + note.page.bottom) / 2);
        STVLIST<ITEMREF> results;
        note.cell->HitTest(query, kEntryHitEntries | kEntryHitNotes, kEntryHitAnyLayer, kEntryHitAnyLayer, 0, 0,
                           results);
        bool entryFound = false;
        bool noteFound = false;
        for (const ITEMREF& item : results) {
            if (const auto* entry = dynamic_cast<const ENTREPORT*>(item.report))
                entryFound = entryFound || entry->entryNumber == note.entry;
            if (const auto* found = dynamic_cast<const NOTEREPORT*>(item.report))
                noteFound = noteFound || (found->noteId == note.noteId && item.entryReport &&
                                          item.entryReport->entryNumber == note.entry);
        }
        EXPECT_TRUE(entryFound);
        EXPECT_TRUE(noteFound);
    }
    cairo_surface_destroy(image);
}

// Measure numbers are 16 bits: the last system of a score of the most
// measures it can have ends at measure 32767, one before the 16-bit end.
TEST_F(EndToEndPage, TheLastSystemOfAScoreOfTheMostMeasuresItCanHaveIsDrawnToItsLastMeasure)
{
    constexpr int16_t kLast = 0x7FFF;
    MSPEC grown = DefaultMeasureSpec();
    grown.record.measpace = 480;
    grown.record.key = page_end_to_end_test::kPageKeyOneSharp;
    ASSERT_TRUE(AppendMeasuresAsEditsTo(kLast, grown));
    StoreScoreLayer(1, kLast, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    UpdateLayout(0, 1, false, -1, false, false, false);
    const int16_t system = GetSystemOfMeasure(kLast);
    ASSERT_NE(system, 0) << "the last measure lies in a system";
    StaffSystemSpec spec;
    ASSERT_TRUE(spec.Load(system));
    EXPECT_EQ(spec.GetMeasureEnd(), 0x8000);
    EXPECT_TRUE(IsPageLayoutComplete());

    const int16_t page = GetPageOfMeasure(kLast);
    ASSERT_GT(page, 0);
    int width = 0, height = 0;
    PageSizeInPixels(&width, &height);
    MusicSurface surface(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, height));
    IMTREPORTLIST trackers;
    SetCurrentTrackerList(&trackers);
    PageDrawer drawer(trackers);
    // The music ends on the page, so no page follows it.
    EXPECT_FALSE(drawer.DrawPage(page, 0, nullptr, true, kLayoutModeDraw, nullptr, false));
    SetCurrentTrackerList(nullptr);
    surface.EndOutput();
    // Every measure of the system has its place, the last one with its notes.
    for (int32_t m = spec.mestart; m <= kLast; ++m) {
        IMTRACKER tracker;
        EXPECT_TRUE(GetSystemMeasureTracker(trackers, system, int16_t(m), &tracker)) << m;
    }
    const EntryReportList* cell = trackers.GetCellEntryReports(system, 1, kLast);
    ASSERT_NE(cell, nullptr) << "the last measure's notes are drawn";
}

// A score of the most measures it can have, each measure starting a system,
// fills the 16-bit system numbers: its last measure is found in the last
// system and on the last page, and drawn there with its notes.
TEST_F(EndToEndPage, TheLastMeasureOfAScoreLaidOutAMeasureASystemIsFoundInItsSystemAndDrawn)
{
    constexpr int16_t kLast = 0x7FFF;
    MeasSpecData record = CommonTimeMeasureRecord(480);
    record.key = page_end_to_end_test::kPageKeyOneSharp;
    record.meflag |= kMeflagNewSystem;
    ASSERT_TRUE(GrowMeasuresTo(kLast, record));
    StoreScoreLayer(1, kLast, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
    UpdateLayout(0, 1, false, -1, false, false, false);
    ASSERT_TRUE(IsPageLayoutComplete());
    const int16_t system = GetSystemOfMeasure(kLast);
    ASSERT_GT(system, 32765) << "the last measure lies in a system";
    for (int32_t m = kLast - 2; m <= kLast; ++m) {
        const int16_t own = GetSystemOfMeasure(int16_t(m));
        EXPECT_EQ(own, system - (kLast - m)) << "a system of its own: " << m;
        StaffSystemSpec spec;
        ASSERT_TRUE(spec.Load(own)) << m;
        EXPECT_EQ(spec.mestart, m);
        EXPECT_EQ(spec.GetMeasureEnd(), m + 1);
        EXPECT_GT(GetPageOfMeasure(int16_t(m)), 0) << m;
    }
    EXPECT_FALSE(SystemSpecExists(int16_t(system + 1))) << "no system after the last";
    const int16_t page = GetPageOfMeasure(kLast);
    ASSERT_EQ(page, GetPageCount());
    int width = 0, height = 0;
    PageSizeInPixels(&width, &height);
    MusicSurface surface(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(surface.DefineMusicFont());
    ASSERT_TRUE(surface.BeginOutput(0, height));
    IMTREPORTLIST trackers;
    SetCurrentTrackerList(&trackers);
    PageDrawer drawer(trackers);
    EXPECT_FALSE(drawer.DrawPage(page, 0, nullptr, true, kLayoutModeDraw, nullptr, false));
    SetCurrentTrackerList(nullptr);
    surface.EndOutput();
    IMTRACKER tracker;
    EXPECT_TRUE(GetSystemMeasureTracker(trackers, system, kLast, &tracker));
    EXPECT_NE(trackers.GetCellEntryReports(system, 1, kLast), nullptr) << "the last measure's notes are drawn";
}

// Page numbers are 16 bits: a score of a measure a page with a blank page
// appended after its last has page 32767. The layout's check and the fitting
// of tall systems walk its pages to that last one and end.
TEST_F(EndToEndPage, TheLayoutOfAScoreOfTheMostPagesItCanHaveIsCheckedAndFittedToItsLastPage)
{
    constexpr int16_t kLast = 0x7FFF;
    MeasSpecData record = CommonTimeMeasureRecord(480);
    record.meflag |= kMeflagNewSystem;
    record.newflag |= kNewflagNewPage;
    ASSERT_TRUE(GrowMeasuresTo(kLast, record));
    UpdateLayout(0, 1, false, -1, false, false, false);
    const int16_t musicPages = GetPageCount();
    ASSERT_EQ(GetPageOfMeasure(kLast), musicPages);
    AppendBlankPages(int16_t(kLast - musicPages), false);
    ASSERT_EQ(GetPageCount(), kLast);
    PageSpec last;
    ASSERT_TRUE(last.Load(kLast));
    EXPECT_TRUE(last.IsBlankPage());
    EXPECT_TRUE(IsPageLayoutComplete()) << "blank pages may follow the music";
    EXPECT_FALSE(FitTallSystemsToPages()) << "every system fits its page";
    EXPECT_EQ(GetPageCount(), kLast);

    // Page 32767 exported on its own is exported once, and the export ends.
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    const std::string png = "last-page-export.png";
    std::remove(png.c_str());
    ExportSettings settings;
    settings.resolution = 24;
    settings.firstPage = kLast;
    settings.lastPage = kLast;
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", png.c_str());
    {
        GraphicsStateGuard state;
        ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, settings);
        ExportGraphicPages(exporter, kOutputScreen, false);
    }
    const PageImage exported = ReadPngPage(png);
    EXPECT_EQ(exported.width, 204);  // 8.5 in at 24 dpi
    EXPECT_EQ(exported.height, 264);
}

TEST_F(EndToEndPage, PageOneIsExportedAsAPngAndAnEpsAPersonCanOpen)
{
    ASSERT_TRUE(ResourceLibraryHandle || LoadResourceLibrary());
    UpdateLayout(0, 1, false, -1, false, false, false);
    ASSERT_TRUE(WindowsFontCache.AddFontDocRec(CurrentDocumentNumber, page_end_to_end_test::kPageMusicFont,
                                               MakeEncoding(SYMBOL_CHARSET), 0, "Cambrel"));
    const std::string png = "page-1-export.png";
    std::remove(png.c_str());
    ExportSettings settings;
    settings.resolution = 96;
    settings.firstPage = 1;
    settings.lastPage = 1;
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", png.c_str());
    {
        GraphicsStateGuard state;
        ExportNativeGraphic exporter(nullptr, ERECT(), kExportKindPng, settings);
        ExportGraphicPages(exporter, kOutputScreen, false);
    }
    // The exported page shows the two staves of five lines.
    const PageImage exported = ReadPngPage(png);
    const std::vector<int> lineRows = PageStaffLineRows(
        exported.width, exported.height, [&exported](int x, int y) { return exported.Dark(x, y); });
    EXPECT_EQ(exported.width, 816);  // 8.5 in at 96 dpi
    EXPECT_EQ(exported.height, 1056);
    EXPECT_EQ(PageStaves(lineRows).size(), 2u);
    EXPECT_EQ(lineRows.size(), 10u);

    const std::string eps = "page-1-export.eps";
    std::remove(eps.c_str());
    std::snprintf(settings.fileName, sizeof settings.fileName, "%s", eps.c_str());
    EPSExportSettings epsSettings;
    epsSettings.epsFlags = kExportEpsFlagEps;
    {
        GraphicsStateGuard state;
        ExportEPS exporter(nullptr, ERECT(), kExportKindEps, settings, epsSettings);
        ExportGraphicPages(exporter, kOutputScreen, false);
    }
    ForgetDocumentFont(page_end_to_end_test::kPageMusicFont);
    const std::string written = page_end_to_end_test::ReadPageFile(eps);
    ASSERT_GT(written.size(), 100u);
    EXPECT_EQ(written.substr(0, 23), "%!PS-Adobe-2.0 EPSF-1.2");
    // Ghostscript, when it is there, renders the file: the page's size, with
    // the music's glyphs and lines on it.
    if (std::system("gs --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no Ghostscript to render the EPS file";
    const std::string rendered = "page-1-export-eps.png";
    std::remove(rendered.c_str());
    const std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r96 -sDEVICE=png16m -sOutputFile=" +
                                rendered + " " + eps + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const PageImage page = ReadPngPage(rendered);
    EXPECT_EQ(page.width, 816);
    EXPECT_EQ(page.height, 1056);
    EXPECT_GT(PageInk(page.width, page.height, [&page](int x, int y) { return page.Dark(x, y); }), 1000);
}

// While the view's tracker list records, the page drawer leaves one cell
// per staff per measure in layout order, each covering its staff's lines
// in the written page; the recording replays into a fresh white surface to
// the same PNG, byte for byte; and laying the page out again without
// painting gives the same cells.
TEST_F(EndToEndPage, TheViewsListRecordsTheCellsAndADrawingThatReplaysToTheSamePage)
{
    int width = 0, height = 0;
    PageSizeInPixels(&width, &height);
    UpdateLayout(0, 1, false, -1, false, false, false);

    struct DeviceCell {
        int16_t system, measure, slot, staff;
        int32_t x, width, top, bottom, reference;
        int left, right, deviceTop, deviceBottom;
    };
    std::vector<DeviceCell> cells;
    IMTREPORTLIST trackers;
    MusicSurface drawn(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(drawn.DefineMusicFont());
    ASSERT_TRUE(drawn.BeginOutput(0, height));
    SetCurrentTrackerList(&trackers);
    ASSERT_TRUE(StartScreenRecording(100.0f));
    PageDrawer drawer(trackers);
    drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
    ASSERT_TRUE(StopScreenRecording());
    for (int32_t i = 0; i < trackers.GetTrackerCount(); ++i) {
        const IMTRACKER* t = trackers.GetTracker(i);
        ERECT device;
        t->GetDrawnRect().ToDevice(device);
        cells.push_back(DeviceCell{t->system, t->measure, t->slot, t->staff, t->left, t->width, t->topLineY,
                                   t->bottomLineY, t->staffY, std::min(device.left, device.right),
                                   std::max(device.left, device.right), std::min(device.top, device.bottom),
                                   std::max(device.top, device.bottom)});
    }
    drawn.EndOutput();
    SetCurrentTrackerList(nullptr);
    ASSERT_GT(trackers.screenDisplayList.GetRecordCount(), 0);
    ASSERT_TRUE(StvGdiWritePng(drawn.dc, "page-1-cells.png"));

    // One system, two measures, two slots each, in layout order.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(trackers.systems.size(), 1u);
    const int16_t expected[4][3] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 2, 2}};
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].system, expected[i][0]) << i;
        EXPECT_EQ(cells[i].measure, expected[i][1]) << i;
        EXPECT_EQ(cells[i].slot, expected[i][2]) << i;
        EXPECT_EQ(cells[i].staff, expected[i][2]) << i;
    }

    // Each cell covers its staff's lines: every line row of the staff lies
    // in its height, and the two measures of a staff hold the line's ink
    // from end to end between them.
    const auto dark = [&drawn](int x, int y) { return page_end_to_end_test::PageIsDark(drawn.Pixel(x, y)); };
    const std::vector<int> lineRows = PageStaffLineRows(drawn.width, drawn.height, dark);
    const auto staves = PageStaves(lineRows);
    ASSERT_EQ(staves.size(), 2u);
    for (const DeviceCell& cell : cells) {
        const auto& staff = staves[size_t(cell.slot - 1)];
        EXPECT_LE(cell.deviceTop, staff.first) << cell.measure << "/" << cell.slot;
        EXPECT_GE(cell.deviceBottom, staff.second) << cell.measure << "/" << cell.slot;
    }
    for (int16_t slot = 1; slot <= 2; ++slot) {
        const DeviceCell& first = cells[size_t(slot - 1)];
        const DeviceCell& second = cells[size_t(slot + 1)];
        for (const int row : lineRows) {
            if (row < staves[size_t(slot - 1)].first || row > staves[size_t(slot - 1)].second)
                continue;
            // The line's ink across the two measures (the system's opening
            // before the first measure and its closing barline after the
            // last belong to no cell) lies in the cells, without a gap.
            const auto [inkLeft, inkRight] = page_end_to_end_test::PageRowInk(drawn, row);
            EXPECT_LE(inkLeft, first.left) << row;
            EXPECT_GE(inkRight, second.right) << row;
            EXPECT_LE(second.left, first.right + 1) << row;
            int covered = 0;
            for (int x = first.left; x <= second.right; ++x)
                covered += dark(x, row) ? 1 : 0;
            EXPECT_GE(covered, (second.right - first.left) * 9 / 10) << row;
        }
    }

    // The recording replays into a fresh white surface to the same file.
    MusicSurface replayed(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(replayed.DefineMusicFont());
    ASSERT_TRUE(replayed.BeginOutput(0, height));
    SetCurrentTrackerList(&trackers);
    const bool played = PlayScreenDisplayList(kPlayAll, false, 100.0f, nullptr, false);
    SetCurrentTrackerList(nullptr);
    replayed.EndOutput();
    EXPECT_TRUE(played);
    ASSERT_TRUE(StvGdiWritePng(replayed.dc, "page-1-replayed.png"));
    const std::string original = page_end_to_end_test::ReadPageFile("page-1-cells.png");
    ASSERT_GT(original.size(), 8u);
    EXPECT_TRUE(original == page_end_to_end_test::ReadPageFile("page-1-replayed.png"));

    // Replayed with a clip to the left half, nothing lands on the right.
    MusicSurface half(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(half.DefineMusicFont());
    ASSERT_TRUE(half.BeginOutput(0, height));
    SetCurrentTrackerList(&trackers);
    const ERECT leftHalf(0, 0, width / 2, height);
    EXPECT_TRUE(PlayScreenDisplayList(kPlayAll, true, 100.0f, &leftHalf, false));
    SetCurrentTrackerList(nullptr);
    half.EndOutput();
    EXPECT_EQ(page_end_to_end_test::PageInkOutside(half, 0, 0, width / 2 + 1, height), 0);
    EXPECT_GT(page_end_to_end_test::PageInkOutside(half, width / 2 + 2, 0, width, height), 100);

    // Every object marked deleted and purged: what is left are markers.
    IMTREPORTLIST purged(trackers);
    SetCurrentTrackerList(&purged);
    EXPECT_TRUE(MarkScreenObjectDeleted(nullptr));
    PurgeScreenDisplayList();
    // (The state records outside every object, scale, colour and
    // displacement, stay too: they draw nothing.)
    for (int32_t i = 0; i < GetScreenRecordCount(); ++i) {
        const int32_t type = purged.screenDisplayList.GetRecord(i)->type;
        EXPECT_FALSE(type >= kDLLine && type <= kDLLastDrawing) << i << ": " << type;
    }
    EXPECT_LT(GetScreenRecordCount(), trackers.screenDisplayList.GetRecordCount());
    SetCurrentTrackerList(nullptr);
    EXPECT_FALSE(PlayScreenDisplayList(kPlayAll, false, 100.0f, nullptr, false));

    // Laid out again without painting: the same cells, and nothing drawn.
    IMTREPORTLIST rebuilt;
    MusicSurface untouched(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(untouched.DefineMusicFont());
    ASSERT_TRUE(untouched.BeginOutput(0, height));
    const bool built = BuildPageTrackers(rebuilt, 1, 100.0f);
    untouched.EndOutput();
    ASSERT_TRUE(built);
    EXPECT_EQ(page_end_to_end_test::PageInkOutside(untouched, 0, 0, -1, -1), 0);
    EXPECT_EQ(GetCurrentTrackerList(), nullptr);
    ASSERT_EQ(rebuilt.GetTrackerCount(), int32_t(cells.size()));
    for (size_t i = 0; i < cells.size(); ++i) {
        const IMTRACKER* t = rebuilt.GetTracker(int32_t(i));
        EXPECT_EQ(t->system, cells[i].system) << i;
        EXPECT_EQ(t->measure, cells[i].measure) << i;
        EXPECT_EQ(t->slot, cells[i].slot) << i;
        EXPECT_EQ(t->staff, cells[i].staff) << i;
        EXPECT_EQ(t->left, cells[i].x) << i;
        EXPECT_EQ(t->width, cells[i].width) << i;
        EXPECT_EQ(t->topLineY, cells[i].top) << i;
        EXPECT_EQ(t->bottomLineY, cells[i].bottom) << i;
        EXPECT_EQ(t->staffY, cells[i].reference) << i;
    }
    EXPECT_EQ(rebuilt.screenDisplayList.GetRecordCount(), 0);
}

// A cell's staff lines drawn again on their own land where the page drew
// them: inside the cell's drawn rectangle and on the page drawing's ink.
TEST_F(EndToEndPage, ACellsStaffLinesAreDrawnAgainWhereThePageDrewThem)
{
    int width = 0, height = 0;
    PageSizeInPixels(&width, &height);
    UpdateLayout(0, 1, false, -1, false, false, false);

    IMTREPORTLIST trackers;
    MusicSurface page(width, height, page_end_to_end_test::kPageMusicFont);
    ASSERT_TRUE(page.DefineMusicFont());
    ASSERT_TRUE(page.BeginOutput(0, height));
    SetCurrentTrackerList(&trackers);
    PageDrawer drawer(trackers);
    drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
    SetCurrentTrackerList(nullptr);
    page.EndOutput();
    ASSERT_EQ(trackers.GetTrackerCount(), 4);

    for (int32_t index = 0; index < trackers.GetTrackerCount(); ++index) {
        const IMTRACKER* cell = trackers.GetTracker(index);
        MusicSurface lines(width, height, page_end_to_end_test::kPageMusicFont);
        ASSERT_TRUE(lines.DefineMusicFont());
        ASSERT_TRUE(lines.BeginOutput(0, height));
        ERECT device;
        cell->GetDrawnRect().ToDevice(device);
        EXPECT_TRUE(DrawCellStaffLines(trackers, index)) << index;
        lines.EndOutput();
        int dark = 0;
        int onPage = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (page_end_to_end_test::PageIsDark(lines.Pixel(x, y))) {
                    ++dark;
                    if (page_end_to_end_test::PageIsDark(page.Pixel(x, y)))
                        ++onPage;
                }
        // Five lines across the measure.
        const int across = std::abs(device.right - device.left);
        EXPECT_GE(dark, 5 * across / 2) << index;
        EXPECT_GE(onPage * 100, dark * 98) << index;
        EXPECT_EQ(page_end_to_end_test::PageInkOutside(lines, std::min(device.left, device.right) - 1,
                                                       std::min(device.top, device.bottom) - 1,
                                                       std::max(device.left, device.right) + 1,
                                                       std::max(device.top, device.bottom) + 1),
                  0)
            << index;
    }
    EXPECT_FALSE(DrawCellStaffLines(trackers, 4));
}
