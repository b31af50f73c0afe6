// The line from a selected chord symbol to its beat, drawn over the page.
#include <gtest/gtest.h>

#include <vector>

#include "stv/markingtools/chord_attachment_line.h"
#include "velmar/chords/chord_on_page.h"

namespace chord_symbol_drawing_test {

TEST_F(ChordOnPage, TheAttachmentLineRunsFromADrawnChordToItsBeatOffTheDisplayList)
{
    StoreChord(GlyphChord());
    DrawChordAssignment(1, 1, 0);
    const std::vector<Chord_Object> chords = trackers.GetChordReports(0);
    ASSERT_EQ(chords.size(), 1u);
    STVLIST<ERECT> rects;
    RecordedDrawing recorded;
    DrawChordAttachmentLineAt(1, 1, 0, &rects, true);
    // Drawn straight onto the screen: nothing reaches a recording list.
    EXPECT_EQ(recorded.Count(), 0);
    ASSERT_EQ(rects.GetCount(), 1);
    // A chord without a report has no line.
    DrawChordAttachmentLineAt(1, 1, 5, &rects, true);
    EXPECT_EQ(rects.GetCount(), 1);
    DrawChordAttachmentLineAt(2, 1, 0, &rects, true);
    EXPECT_EQ(rects.GetCount(), 1);
}

}  // namespace chord_symbol_drawing_test
