// The special tools' working cell: its entry and note accessors follow the
// current layer and answer null out of range; clearing a layer frame set
// empties every frame.
#include <gtest/gtest.h>

#include "stv/pagetools/special_tool_cell.h"
#include "velmar/records/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/layers.h"

namespace special_tool_cell_test {

namespace {

class WorkingCell : public ::testing::Test {
protected:
    // The current layer is global, so it is saved here and put back after each test.
    void SetUp() override { keptLayer = GetCurrentLayer(); }
    void TearDown() override { SetCurrentLayer(keptLayer); }
    // Layer `layer` of the cell gets `count` entries, the n-th note pitch n.
    static void Fill(SpecialToolCell& cell, int16_t layer, int32_t count)
    {
        // Entries are appended to what the frame already holds; nothing is cleared first.
        TGRAF& frame = cell.frames.frames[layer];
        for (int32_t i = 0; i < count; ++i) {
            TENTRY entry;
            entry.notatedDuration = 1024;
            entry.SetNoteCount(1);
            // The pitch is the entry's index plus one, so a test can tell from a note which entry
            // it came from: index 2 has pitch 3.
            entry.notes[0] = {uint16_t(i + 1), kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
    }
    int16_t keptLayer = 0;
};

}  // namespace

TEST_F(WorkingCell, StartsPointingAtNothing)
{
    SpecialToolCell cell;
    // An index of -1 stands for no entry or no note, and the accessors turn it into null.
    EXPECT_EQ(cell.entryIndex, -1);
    EXPECT_EQ(cell.noteIndex, -1);
    EXPECT_EQ(cell.flags, 0);
    EXPECT_EQ(cell.GetCurrentEntry(), nullptr);
    EXPECT_EQ(cell.GetCurrentNote(), nullptr);
    EXPECT_EQ(cell.GetLastEntry(), nullptr);
}

TEST_F(WorkingCell, TheEntryAndNoteAccessorsAnswerNullOutOfRange)
{
    SpecialToolCell cell;
    Fill(cell, 1, 3);
    // The accessors look in the current layer's frame, so it has to be the layer that was just
    // filled.
    SetCurrentLayer(1);
    struct Case {
        int16_t entry;
        int16_t note;
        bool entryFound;
        bool noteFound;
    };
    // Three entries make 2 the last valid index and 3 the first invalid one. A note index of -1 or
    // kMaxEntryNotes loses the note but not the entry, while a bad entry index loses both.
    for (const Case& c : {Case{0, 0, true, true}, Case{2, 0, true, true}, Case{3, 0, false, false},
                          Case{-1, 0, false, false}, Case{1, -1, true, false}, Case{1, kMaxEntryNotes, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.entry << "/" << c.note);
        cell.entryIndex = c.entry;
        cell.noteIndex = c.note;
        EXPECT_EQ(cell.GetCurrentEntry() != nullptr, c.entryFound);
        EXPECT_EQ(cell.GetCurrentNote() != nullptr, c.noteFound);
        if (c.noteFound) {
            EXPECT_EQ(cell.GetCurrentNote()->pitchWord, uint16_t(c.entry + 1));
        }
    }
    ASSERT_NE(cell.GetLastEntry(), nullptr);
    // The last entry is found from the frame's count, whatever entryIndex holds; by now that is 1,
    // yet the pitch is 3.
    EXPECT_EQ(cell.GetLastEntry()->notes[0].pitchWord, 3);
    // Another current layer with no entries: nothing is current.
    SetCurrentLayer(0);
    // Index 0 was valid in layer 1, but layer 0 was never filled, so the same index finds nothing.
    cell.entryIndex = 0;
    cell.noteIndex = 0;
    EXPECT_EQ(cell.GetCurrentEntry(), nullptr);
    EXPECT_EQ(cell.GetCurrentNote(), nullptr);
    EXPECT_EQ(cell.GetLastEntry(), nullptr);
}

TEST_F(WorkingCell, ClearingTheLayerFramesEmptiesEveryFrame)
{
    // This is the shared cell and not a local one, so clearing it also keeps these entries from
    // later users.
    SpecialToolCell& cell = GetSpecialToolCell();
    // Layers 0 to 3 get 1 to 4 entries, so no frame is empty before the clear.
    for (int16_t layer = 0; layer < 4; ++layer)
        Fill(cell, layer, layer + 1);
    cell.frames.Clear();
    for (int16_t layer = 0; layer < 4; ++layer) {
        EXPECT_EQ(cell.frames.frames[layer].GetEntryCount(), 0);
        EXPECT_EQ(cell.frames.frames[layer].GetTupletCount(), 0);
    }
}

}  // namespace special_tool_cell_test
