// The first drawing in a process comes out as every later one. Drawing the
// music font's first character looks its annotation up, and in a process
// that has read no annotation yet that lookup adds the fallback music font
// to the document's font table and measures it on the drawing's own graphics
// context: the drawing's font, its metrics and the font its device holds
// must be what they were before.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clefs_document.h"
#include "music_font_document.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/page_format.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/reports/staff_tracker.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/font_annotation.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/mspec.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/default_font_table.h"
#include "velmar/records/font_table.h"
#include "velmar/measuredraw/ossia_draw.h"
#include "velmar/records/ossia_records.h"

namespace first_drawing_test {

constexpr int16_t kMusicFont = 40;
constexpr int16_t kOssia = 6;
constexpr int32_t kStaffY = 250;
constexpr int32_t kMusicLeft = 300;
constexpr int kSurfaceWidth = 900;
constexpr int kSurfaceHeight = 400;

class FirstDrawing : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        MSPEC spec;
        spec.ResetToDefaults();
        ASSERT_TRUE(spec.SaveAsMeasure(1));
        for (int i = 0; i < kDefaultFontCount; ++i)
            savedFonts[i] = DefaultFonts[i];
        // As in a process that has not read any annotation yet.
        keptAnnotations = GetFontAnnotations();
        GetFontAnnotations().Assign(FontAnnotationList());
        StoreStaff(1, 0);  // a five-line treble staff
        StoreHolder(1, 1, 0);
        OssiaMusic music;
        music.percent = 100;
        music.qinst = 1;
        music.qmeasure = 1;
        ASSERT_GE(music.Save(uint16_t(kOssia), 0), 0);
    }
    void TearDown() override
    {
        GetFontAnnotations().Assign(keptAnnotations);
        for (int i = 0; i < kDefaultFontCount; ++i)
            DefaultFonts[i] = savedFonts[i];
        ClefsDocument::TearDown();
    }

    // The program-wide annotations emptied and the fallback music font taken
    // out of the document's font table again, so that the next drawing is
    // the first one.
    static void StartAsAFreshProcess()
    {
        GetFontAnnotations().Assign(FontAnnotationList());
        for (int16_t font = FontNameToNumIfPresent("Cambrel", 0); font >= 0;
             font = FontNameToNumIfPresent("Cambrel", 0)) {
            ASSERT_TRUE(DeleteOtherRecords(kFontTableTag, uint16_t(font), 0, 2));
            ForgetDocumentFont(font);
        }
    }
    static void UseForEveryItem(const FONTSPEC& font)
    {
        for (FONTSPEC& entry : DefaultFonts)
            entry = font;
    }

    // One drawing of the ossia on a fresh white surface: its drawn bounds
    // (1/64 VVPU), the drawn characters and the pixels.
    struct Drawing {
        ERECT bounds;
        std::vector<DLDATA_DRAWCHAR> chars;
        std::vector<uint32_t> pixels;
    };
    static Drawing DrawOssiaOnce()
    {
        Drawing out;
        MusicSurface surface(kSurfaceWidth, kSurfaceHeight, kMusicFont);
        EXPECT_TRUE(surface.DefineMusicFont());
        EXPECT_TRUE(surface.BeginOutput(0, kSurfaceHeight - 10));
        GlobalGState.SetFontScaling(100.0f, true);
        GlobalGState.updateArea = {INT_MIN, INT_MAX, INT_MAX, INT_MIN};
        {
            RecordedDrawing recorded;
            DrawBounds frame;
            frame.Begin(4);
            EXPECT_EQ(DrawOssia(kOssia, kStaffY, kMusicLeft, 0, 600, 500, false, false, false), 1);
            EndDrawBounds(frame, true);
            out.bounds = frame.GetRect();
            for (const DLDATA_DRAWCHAR* drawn : recorded.Chars())
                out.chars.push_back(*drawn);
        }
        surface.EndOutput();
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                out.pixels.push_back(surface.Pixel(x, y));
        return out;
    }

    FONTSPEC savedFonts[kDefaultFontCount];
    FontAnnotationList keptAnnotations;
};

// With default fonts of no size (as a document has before its fonts are
// completed) or of a font the document does not define, whose characters
// take no room, and with the music font at its size: the first drawing's
// bounds, characters and pixels are those of the second.
TEST_F(FirstDrawing, AnOssiaDrawnFirstInTheProcessComesOutAsItsLaterDrawings)
{
    struct Case {
        const char* what;
        FONTSPEC font;
    };
    const Case cases[] = {
        {"fonts of no size", FONTSPEC{kMusicFont, 0, 0}},
        {"an undefined font", FONTSPEC{77, 24, 0}},
        {"the music font", FONTSPEC{kMusicFont, 24, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartAsAFreshProcess();
        UseForEveryItem(c.font);
        const Drawing first = DrawOssiaOnce();
        const Drawing second = DrawOssiaOnce();
        EXPECT_EQ(first.bounds.top, second.bounds.top);
        EXPECT_EQ(first.bounds.bottom, second.bounds.bottom);
        EXPECT_EQ(first.bounds.left, second.bounds.left);
        EXPECT_EQ(first.bounds.right, second.bounds.right);
        ASSERT_EQ(first.chars.size(), second.chars.size());
        for (size_t i = 0; i < first.chars.size(); ++i) {
            const DLDATA_DRAWCHAR& a = first.chars[i];
            const DLDATA_DRAWCHAR& b = second.chars[i];
            EXPECT_EQ(a.character, b.character) << i;
            EXPECT_EQ(a.fontKey.fontId, b.fontKey.fontId) << i;
            EXPECT_EQ(a.fontKey.size, b.fontKey.size) << i;
            EXPECT_FLOAT_EQ(a.fontKey.pointSize, b.fontKey.pointSize) << i;
            EXPECT_EQ(a.bounds.top, b.bounds.top) << i;
            EXPECT_EQ(a.bounds.bottom, b.bounds.bottom) << i;
        }
        EXPECT_TRUE(first.pixels == second.pixels);
    }
}

// A page of one treble staff in G major with a measure ossia over its first
// measure, in the music font "Cambrel".
class FirstPageDrawing : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 480;
            spec.record.key = 1;
            if (m == 1)
                spec.record.meflag |= kMeflagOssias;
            ASSERT_GT(spec.Append(), 0);
        }
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{2}}}, {1024, {{4}}}, {1024, {{3, 1, kNoteShowAccidental}}}});
        StoreScoreLayer(1, 2, {{2048, {{1}}}, {2048, {}}});
        OssiaMusic music;
        music.percent = 75;
        music.qinst = 1;
        music.qmeasure = 2;
        ASSERT_GE(music.Save(1, 0), 0);
        MeasOssiaAssign assign;
        assign.arbnum = 1;
        assign.topadd = 160;
        assign.leftadd = 40;
        ASSERT_GE(assign.Save(1, 1, 0), 0);
        UpdateLayout(0, 1, false, -1, false, false, false);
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

    // Draws page 1 on a fresh white surface and writes it as a PNG file; the
    // drawn characters are kept.
    static bool DrawPageOneInto(const std::string& png, std::vector<DLDATA_DRAWCHAR>* chars)
    {
        int width = 0, height = 0;
        PageSizeInPixels(&width, &height);
        MusicSurface surface(width, height, kMusicFontDocumentFont);
        if (!surface.DefineMusicFont() || !surface.BeginOutput(0, height))
            return false;
        {
            RecordedDrawing recorded;
            IMTREPORTLIST trackers;
            SetCurrentTrackerList(&trackers);
            PageDrawer drawer(trackers);
            drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
            SetCurrentTrackerList(nullptr);
            for (const DLDATA_DRAWCHAR* drawn : recorded.Chars())
                chars->push_back(*drawn);
        }
        surface.EndOutput();
        std::remove(png.c_str());
        return StvGdiWritePng(surface.dc, png.c_str()) != FALSE;
    }
};

// A page printed by a fresh program draws once: its first drawing in the
// process must be the picture of every later one. Both drawings are written
// as PNG files and read back; with the annotations read as at start-up and
// with none read yet, the two pictures are the same pixel for pixel and the
// characters are drawn in the same fonts with the same bounds.
TEST_F(FirstPageDrawing, APageDrawnFirstInTheProcessIsThePictureOfItsLaterDrawings)
{
    const FontAnnotationList readAtStart = GetFontAnnotations();
    for (const bool annotationsRead : {false, true}) {
        SCOPED_TRACE(annotationsRead ? "annotations read" : "no annotation read yet");
        GetFontAnnotations().Assign(annotationsRead ? readAtStart : FontAnnotationList());
        std::vector<DLDATA_DRAWCHAR> first, second;
        ASSERT_TRUE(DrawPageOneInto("first-drawing.png", &first));
        ASSERT_TRUE(DrawPageOneInto("second-drawing.png", &second));
        const PageImage a = ReadPngPage("first-drawing.png");
        const PageImage b = ReadPngPage("second-drawing.png");
        ASSERT_GT(a.width, 100);
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int ink = 0, differing = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                ink += a.Dark(x, y) ? 1 : 0;
                differing += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 1000);
        EXPECT_EQ(differing, 0);
        ASSERT_GT(first.size(), 10u);
        ASSERT_EQ(first.size(), second.size());
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].character, second[i].character) << i;
            EXPECT_EQ(first[i].fontKey.fontId, second[i].fontKey.fontId) << i;
            EXPECT_FLOAT_EQ(first[i].fontKey.pointSize, second[i].fontKey.pointSize) << i;
            EXPECT_EQ(first[i].bounds.top, second[i].bounds.top) << i;
            EXPECT_EQ(first[i].bounds.bottom, second[i].bounds.bottom) << i;
            EXPECT_EQ(first[i].bounds.left, second[i].bounds.left) << i;
            EXPECT_EQ(first[i].bounds.right, second[i].bounds.right) << i;
        }
    }
}

}  // namespace first_drawing_test
