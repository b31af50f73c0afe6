// A tie toggled as the simple-entry tools toggle it, seen on the page: a
// one-staff score whose first measure ends on the note the second measure
// begins with is drawn by the page drawer into "tie-toggle-page-1.png"
// before and after the last note of measure 1 is tied forward. The new ink
// is a flat curve between the two notes, right of the measure's first
// notes; the document saved and opened again keeps both ends of the tie and
// draws the same page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../options/one_staff_page_document.h"
#include "velmar/db/document_table.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/docfile/binary_document_writer.h"
#include "velmar/docload/document_open.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/entry/tie_flags.h"
#include "velmar/records/key_spec.h"
#include "velmar/entry/pitch_context.h"
#include "velmar/util/velmarfile.h"

namespace tie_toggle_page_end_to_end_test {

using option_page_drawing::DrawnPage;

class TieTogglePage : public option_page_drawing::OneStaffPageDocument {
protected:
    // The first note of the first entry of measure 2 and the last of
    // measure 1: their note words as stored.
    static uint32_t StoredWord(int16_t measure, bool last)
    {
        TGRAF frame;
        if (!frame.LoadLayerEntries(1, uint16_t(measure), 0) || frame.GetEntryCount() == 0)
            return 0xFFFFFFFFu;
        const TENTRY* e = frame.GetEntry(last ? frame.GetEntryCount() - 1 : 0);
        ENTRYREC stored;
        if (!LoadEntry(e->entryNumber, &stored))
            return 0xFFFFFFFFu;
        return stored.notes[0].noteWord & (kNoteTieStart | kNoteTieEnd);
    }
};

// The box of the pixels dark on `after` only.
PageBox NewInkBox(const PageImage& before, const PageImage& after)
{
    return PageDarkBox(after.width, after.height,
                       [&](int x, int y) { return after.Dark(x, y) && !before.Dark(x, y); });
}

TEST_F(TieTogglePage, TheLastNoteTiedForwardDrawsATieIntoTheNextMeasureAndIsKeptInTheFile)
{
    // Measure 2 begins on the F that closes measure 1.
    {
        TGRAF second;
        ASSERT_TRUE(second.LoadLayerEntries(1, 2, 0));
        second.GetEntry(0)->notes[0].pitchWord = ScorePitchWord({3});
        SaveTGF(&second, 1, 2, 0, nullptr, 0, false, false, 0);
    }
    const DrawnPage untied = DrawPageOne("tie-toggle-page-1-untied.png");
    ASSERT_FALSE(untied.png.empty());

    TGRAF first;
    ASSERT_TRUE(first.LoadLayerEntries(1, 1, 0));
    ASSERT_EQ(first.GetEntryCount(), 4);
    const KeySpec key(1, 1);
    TENTRY& last = *first.GetEntry(3);
    const int16_t pitch = ConvertNoteWithPitchContext(last.notes[0], PitchContext(&key, last), nullptr);
    ASSERT_TRUE(first.ToggleTie(3, 1, pitch, &key, 1, 1));
    SaveTGF(&first, 1, 1, 0, nullptr, 0, false, false, 0);
    EXPECT_EQ(StoredWord(1, true), kNoteTieStart);
    EXPECT_EQ(StoredWord(2, false), kNoteTieEnd);

    const DrawnPage tied = DrawPageOne("tie-toggle-page-1.png");
    ASSERT_EQ(tied.image.width, untied.image.width);
    ASSERT_EQ(tied.image.height, untied.image.height);
    const PageBox ink = NewInkBox(untied.image, tied.image);
    ASSERT_GE(ink.right, ink.left) << "the tie left ink of its own";
    // A tie is a flat curve, reaching from the last quarter note towards the
    // whole note: nothing new beside the measure's first notes.
    EXPECT_GT(ink.right - ink.left, 2 * (ink.bottom - ink.top + 1));
    EXPECT_GT(ink.left, tied.image.width / 4);

    const std::string saved = "tie-toggle.stv";
    std::remove(saved.c_str());
    ASSERT_EQ(WriteBinaryDocumentToPath(saved.c_str(), "tie toggle page"), 0);
    GetDocumentList().ClearDocument(int16_t(CurrentDocumentNumber));
    VELMARFILE file;
    file.SetPathFrom(saved.c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenDocumentFile(nullptr, file, &kind, false, false, false), 0);
    AddMusicFontToFontTable(uint16_t(kMusicFontDocumentFont));
    EXPECT_EQ(StoredWord(1, true), kNoteTieStart);
    EXPECT_EQ(StoredWord(2, false), kNoteTieEnd);
    const DrawnPage reopened = DrawPageOne("tie-toggle-page-1-reopened.png");
    const PageBox lost = NewInkBox(reopened.image, tied.image);
    EXPECT_LT(lost.right, lost.left) << "the reopened page draws the tie too";
}

}  // namespace tie_toggle_page_end_to_end_test
