// Sounding an entry at once on a driver that records what it is sent: the
// notes an entry sounds and in which order they end, what never sounds,
// the twelve keys an item keeps, and the state prepared for the selection's
// measure and cleared again, with the tool told around it.
#include "stv/dialogs/entry_audition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/shell/main_frame.h"
#include "stv/tools/stavio_tool.h"
#include "stv/tools/stv_tool_manager.h"
#include "stv/tools/tool_table.h"
#include "velmar/db/record_access_document.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/playback/fake_midi_procs.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/play_specs.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/view/current_selection.h"
#include "velmar/records/layers.h"

namespace entry_audition_test {

namespace {

// One log shared by the tool and the driver procs, so that the order of calls across the two can
// be compared. It outlives each test, which is why SetUp empties it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Entered in the tool table under kToolId and made the current tool, it notes in the shared log
// when it is told that a modal command begins and ends. Both overrides answer true.
class ListeningTool : public StavioTool {
public:
    explicit ListeningTool(int32_t id) : StavioTool(id, 0) {}

protected:
    bool OnBeforeModalCommand() override
    {
        Heard().push_back("before");
        return true;
    }
    bool OnAfterModalCommand() override
    {
        Heard().push_back("after");
        return true;
    }
};

// Only starting and stopping are replaced, so that they show up in Heard(). Everything else stays
// with the complete fake table, whose packets the tests read back through SentPackets().
StvMidiProcTable CountingProcs()
{
    StvMidiProcTable procs = fake_midi_procs::MakeCompleteFakeMidiProcs();
    procs.StvStartMIDI = [](bool) {
        Heard().push_back("start");
        return true;
    };
    procs.StvStopMIDI = []() {
        Heard().push_back("stop");
        return true;
    };
    return procs;
}

// A note entry of the keys' pitches (displacements from middle C).
TENTRY NoteEntry(std::initializer_list<int16_t> steps)
{
    TENTRY entry;
    entry.flags = kEntryValid | kEntryIsNote;
    entry.SetNoteCount(int16_t(steps.size()));
    int16_t n = 0;
    // The step sits above the low four bits of the first word, which stay zero: step 4 becomes
    // 0x40. Steps count scale degrees, not semitones, so 0, 2 and 4 sound as keys 60, 64 and 67.
    // Nothing here checks the number of slots; the longest list passed has twelve steps.
    for (int16_t step : steps)
        entry.notes[n++] = ENOTE{uint16_t(uint16_t(step) << 4), kNoteInUse};
    return entry;
}

struct SentNote {
    uint8_t status;
    uint8_t key;
    uint8_t velocity;
    uint16_t channel;
    // Lets whole vectors be compared with EXPECT_EQ, which checks the order of the notes as well
    // as their contents.
    bool operator==(const SentNote&) const = default;
};

// Reduces the sent packets to note-on (0x90) and note-off (0x80) in the order sent, so that other
// packets cannot disturb a comparison. The queue is checked for each packet, even one that is then
// left out.
std::vector<SentNote> SentNotes()
{
    std::vector<SentNote> notes;
    for (const fake_midi_procs::FakeMidiSent& sent : fake_midi_procs::SentPackets()) {
        EXPECT_EQ(sent.queue, -1) << "the immediate queue";
        if (sent.packet.status == 0x90 || sent.packet.status == 0x80)
            notes.push_back(SentNote{sent.packet.status, sent.packet.data[0], sent.packet.data[1],
                                     sent.packet.virtChannel});
    }
    return notes;
}

}  // namespace

class EntryAuditionTest : public RecordAccessDocument {
protected:
    // The same id goes to the tool itself, the dispatch state and the tool manager, so all three
    // mean the one listening tool.
    static constexpr int32_t kToolId = 33001;

    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        AfxSetMainWnd(&frame);
        GetToolManager().SetEnabled(true);
        TheToolDispatchState = ToolDispatchState();
        TheToolDispatchState.activatedToolId = kToolId;
        GetToolManager().SetCurrentToolID(kToolId);
        ToolTable::AddTool(&tool);
        // Emptied after the tool has been made current, so that anything logged on the way there
        // does not count in a test.
        Heard().clear();
        fake_midi_procs::SentPackets().clear();
        ASSERT_TRUE(StvMidiBinding::Attach(fake_midi_procs::FakeMidiModule(), CountingProcs()));
        // Channel 3 comes back as the last field of the notes expected from this item. Items made
        // by Prepare get their channel from the play spec instead.
        item.channel = 3;
    }
    void TearDown() override
    {
        // Comes first, while the driver is still attached and the tool still in the table, because
        // clearing a prepared state stops the driver and tells the tool.
        GetEntryAudition().Clear();
        ClearCurERegion();
        StvMidiBinding::Detach();
        fake_midi_procs::SentPackets().clear();
        // One test changes this global, and the others expect a velocity of 64 in their notes.
        BaseKeyVelocity = 64;
        ToolTable::RemoveTool(&tool);
        GetToolManager().SetCurrentToolID(0);
        GetToolManager().SetEnabled(false);
        TheToolDispatchState = ToolDispatchState();
        // The frame is a member of the fixture, so the main window has to be taken back before the
        // frame is destroyed.
        AfxSetMainWnd(nullptr);
        RecordAccessDocument::TearDown();
    }

    CMainFrame frame;
    ListeningTool tool{kToolId};
    AuditionItem item;
};

TEST_F(EntryAuditionTest, AnEntrySoundsItsNotesAndEndsThemLastFirst)
{
    // 0x150 is 336, and its low byte is 0x50, the velocity expected in each note-on below. The
    // note-offs carry velocity 0.
    BaseKeyVelocity = 0x150;  // the low byte is the velocity
    const TENTRY chord = NoteEntry({0, 2, 4});
    item.Sound(chord, 0);
    // The item records the address of the entry it was given, not a copy, and Silence sets it back
    // to null.
    EXPECT_EQ(item.entry, &chord);
    ASSERT_EQ(item.keyCount, 3);
    item.Silence();
    EXPECT_EQ(item.keyCount, 0);
    EXPECT_EQ(item.entry, nullptr);
    const std::vector<SentNote> expected = {{0x90, 60, 0x50, 3}, {0x90, 64, 0x50, 3}, {0x90, 67, 0x50, 3},
                                            {0x80, 67, 0, 3},    {0x80, 64, 0, 3},    {0x80, 60, 0, 3}};
    EXPECT_EQ(SentNotes(), expected);
}

TEST_F(EntryAuditionTest, WhatDoesNotSoundSendsNothingButStillEndsTheNotesBefore)
{
    struct Case {
        const char* what;
        TENTRY entry;
    };
    // Each of the three fails one condition: the rest lacks the note flag, the silent entry has
    // the silent bit in flags2, and the last has the note flag without the valid flag.
    TENTRY rest;
    rest.flags = kEntryValid;
    TENTRY silent = NoteEntry({0});
    silent.flags2 = kEntryFlags2Silent;
    TENTRY unused = NoteEntry({0});
    unused.flags = kEntryIsNote;
    for (const Case& c : {Case{"a rest", rest}, Case{"a silent entry", silent}, Case{"no entry", unused}}) {
        fake_midi_procs::SentPackets().clear();
        // Step 2 is key 64. It is left sounding on purpose, so that the next call has a note to
        // end although its own entry sends nothing. The expected list is therefore one note-on and
        // its note-off.
        item.Sound(NoteEntry({2}), 0);
        item.Sound(c.entry, 0);
        const std::vector<SentNote> expected = {{0x90, 64, 64, 3}, {0x80, 64, 0, 3}};
        EXPECT_EQ(SentNotes(), expected) << c.what;
        EXPECT_EQ(item.keyCount, 0) << c.what;
        EXPECT_EQ(item.entry, nullptr) << c.what;
    }
}

TEST_F(EntryAuditionTest, TheEndOfATieDoesNotSoundAgain)
{
    TENTRY tied = NoteEntry({0, 4});
    // The bit is set on the first note only. The second, step 4, still sounds as key 67 and takes
    // keys[0], so a skipped note leaves no gap in the key list.
    tied.notes[0].noteWord |= 0x00400000;
    item.Sound(tied, 0);
    ASSERT_EQ(item.keyCount, 1);
    EXPECT_EQ(item.keys[0], 67);
}

TEST_F(EntryAuditionTest, AnEntryOfMoreNotesThanTheListHoldsSoundsItsFirstTwelve)
{
    TENTRY full = NoteEntry({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    full.noteCount = 20;  // a count past the note slots is read as the slots there are
    item.Sound(full, 0);
    EXPECT_EQ(item.keyCount, kAuditionKeyCount);
    // Nothing has been silenced yet, so the packets are note-ons alone: twelve of them, one for
    // each key held.
    EXPECT_EQ(SentNotes().size(), std::size_t(kAuditionKeyCount));
}

TEST_F(EntryAuditionTest, WithoutADriverNothingSounds)
{
    // TearDown detaches once more after this. The key count must stay at 0 as well, so that the
    // item does not claim keys that were never sent.
    StvMidiBinding::Detach();
    item.Sound(NoteEntry({0}), 0);
    EXPECT_EQ(item.keyCount, 0);
    EXPECT_TRUE(fake_midi_procs::SentPackets().empty());
}

TEST_F(EntryAuditionTest, ClearingAnEmptyStateTellsNoToolAndStopsNoDriver)
{
    // Neither the tool nor the driver was told of a beginning, so neither may be told of an end.
    GetEntryAudition().Clear();
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(GetEntryAudition().GetItemCount(), 0);
}

TEST_F(EntryAuditionTest, WithoutASelectionNothingIsPrepared)
{
    GetEntryAudition().Prepare();
    EXPECT_EQ(GetEntryAudition().GetItemCount(), 0);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(EntryAuditionTest, TheSelectionsMeasureIsPreparedPerStaffAndShownLayerAndClearedAgain)
{
    for (int16_t m = 1; m <= 2; ++m) {
        MSPEC spec;
        spec.ResetToDefaults();
        // Append answers the number of the new measure. The region set below relies on measure 2
        // being there.
        ASSERT_EQ(spec.Append(), m);
    }
    IULIST score(kScoreIUList);
    for (int16_t staff : {1, 2}) {
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kInstSlotStaff;
        ASSERT_TRUE(score.AppendSlot(slot));
    }
    // Staff 1 plays on channel 5, with percussion map 7; staff 2 has no play spec.
    InstPlayRecordExt instrument;
    instrument.SetName("Keys");
    instrument.record.channel = 5;
    instrument.record.percussionMap = 7;
    ASSERT_TRUE(instrument.Save(1));
    // A play spec is saved for staff 1 only. Staff 2 must then come out with -1 for both channel
    // and percussion map.
    ASSERT_TRUE(SC_StaffPlaySpec(0).Save(1));
    // Restricts the preparation to one layer for each staff, which gives two items here. The
    // setting is global, so it is put back right after Prepare, before an assertion can leave the
    // test.
    SetShowActiveLayerOnly(true);
    SetCurERegion(kScoreIUList, 1, 2, 0, 2, 2, 0);

    EntryAudition& audition = GetEntryAudition();
    audition.Prepare();
    SetShowActiveLayerOnly(false);
    EXPECT_EQ(audition.GetKey(), (AuditionKey{kScoreIUList, 0, 2}));
    ASSERT_EQ(audition.GetItemCount(), 2) << "one shown layer of two staves";
    EXPECT_EQ(audition.GetItem(0)->staff, 1);
    EXPECT_EQ(audition.GetItem(0)->channel, 5);
    EXPECT_EQ(audition.GetItem(0)->percussionMap, 7);
    EXPECT_EQ(audition.GetItem(1)->staff, 2);
    EXPECT_EQ(audition.GetItem(1)->channel, -1);
    EXPECT_EQ(audition.GetItem(1)->percussionMap, -1);
    EXPECT_TRUE(audition.IsMidiStarted());
    // The tool hears of the command before the driver starts. Clear undoes the two in reverse, so
    // the full sequence further down is before, start, stop, after.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"before", "start"}));

    // Prepared once: the same region keeps the items.
    audition.Prepare();
    // Still the two calls of the first Prepare: the second neither told the tool nor started the
    // driver again.
    EXPECT_EQ(Heard().size(), 2u);

    // Left sounding, so that Clear itself has to end it. The note-off for key 60 on channel 5 in
    // the expected list comes from there.
    audition.GetItem(0)->Sound(NoteEntry({0}), 0);
    audition.Clear();
    EXPECT_EQ(Heard(), (std::vector<std::string>{"before", "start", "stop", "after"}));
    const std::vector<SentNote> expected = {{0x90, 60, 64, 5}, {0x80, 60, 0, 5}};
    EXPECT_EQ(SentNotes(), expected);
    EXPECT_EQ(audition.GetItemCount(), 0);
    EXPECT_FALSE(audition.IsMidiStarted());
}

// The prepared frame lies where the staff measure is on screen: its entries
// sit on the tracker's staff, left to right inside the measure's music, and
// the drawing state is as it was before the preparation.
TEST_F(EntryAuditionTest, APreparedFrameTakesTheEntryPlacesOfItsStaffMeasureOnScreen)
{
    MSPEC spec;
    spec.ResetToDefaults();
    ASSERT_EQ(spec.Append(), 1);
    IULIST score(kScoreIUList);
    INSTUSED slot;
    slot.inst = 1;
    slot.slotKind = kInstSlotStaff;
    ASSERT_TRUE(score.AppendSlot(slot));
    TGRAF stored;
    for (int16_t step : {0, 2, 4, 7}) {
        TENTRY entry = NoteEntry({step});
        entry.notatedDuration = 1024;
        stored.AppendEntryCopy(entry);
    }
    // The copies carry only their own durations, so their places in time are worked out before the
    // frame is saved. The four entries of 1024 begin at 0, 1024, 2048 and 3072.
    stored.CalcElapsedAndDurations(0);
    SaveTGF(&stored, 1, 1, 0, nullptr, 0, false, false, 0);

    IMTREPORTLIST trackers;
    IMTRACKER cell;
    cell.system = 1;
    cell.staff = 1;
    cell.slot = 1;
    cell.measure = 1;
    cell.staffY = -700;
    cell.left = 1500;
    cell.width = 1400;
    trackers.InsertTracker(cell);
    // The new list is a local object, so the earlier one is kept and put back before the test can
    // return. The scale, origin and cursor position below are kept for comparison only.
    IMTREPORTLIST* keptList = GetCurrentTrackerList();
    SetCurrentTrackerList(&trackers);
    const float keptScale = GlobalGState.GetScale();
    const int32_t keptOrigin = GlobalGState.measureOrigin;
    const int32_t keptCursor = GetCursorStaffVPos();

    SetShowActiveLayerOnly(true);
    SetCurERegion(kScoreIUList, 1, 1, 0, 1, 1, 0);
    EntryAudition& audition = GetEntryAudition();
    audition.Prepare();
    SetShowActiveLayerOnly(false);
    SetCurrentTrackerList(keptList);

    ASSERT_EQ(audition.GetItemCount(), 1);
    const TGRAF& frame = audition.GetItem(0)->frame;
    ASSERT_EQ(frame.GetEntryCount(), 4);
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    // The width left for the music is the cell's 1400 less the space in front and behind, both
    // taken from the measure's own record.
    const int32_t music =
        cell.width - spacing.GetFrontSpaceOfMSPEC(spec.record) - spacing.GetBackSpaceOfMSPEC(spec.record);
    // Starting at -1 allows the first entry to stand at 0, while each later one must lie strictly
    // to the right of the one before.
    int32_t previous = -1;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY* entry = frame.GetEntry(i);
        EXPECT_EQ(entry->staffRefY, cell.staffY) << i;
        EXPECT_GT(entry->xPos, previous) << i;
        EXPECT_LT(entry->xPos, music) << i;
        previous = entry->xPos;
    }
    // The last entry starts at 3072 of 4096, three quarters of the way through, so a place in the
    // first half would mean that the entries were not spread over the measure.
    EXPECT_GT(previous, music / 2) << "the last quarter lies in the second half of the measure";
    EXPECT_EQ(GlobalGState.GetScale(), keptScale);
    EXPECT_EQ(GlobalGState.measureOrigin, keptOrigin);
    EXPECT_EQ(GetCursorStaffVPos(), keptCursor);
}

}  // namespace entry_audition_test
