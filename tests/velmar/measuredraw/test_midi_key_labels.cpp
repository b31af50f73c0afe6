// MIDI key labels beside drawn notes: the switch, the order of the labelled
// notes, and where the labels of a chord's lower and upper notes go, read
// back from the recorded display list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "clefs_document.h"
#include "velmar/reports/staff_tracker.h"
#include "support/recorded_drawing.h"
#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/gstate.h"
#include "velmar/measuredraw/midi_key_labels.h"
#include "support/tracker_cells.h"

namespace midi_key_labels_test {

// Checks which notes get a MIDI key label, in what order, and at what height. LabelEntry builds
// percussion entries and LabelReport the bounds of their drawn chords; the drawing tests put the
// entries in an EntryDrawCtx, the bounds in a report list, and read the resulting strings back
// with LabelsOf. Labels are placed relative to those bounds, so an entry needs both. The tests
// without the fixture cover the parts that need no surface: the switch, the sort order of
// MidiLabelKey and its test for lower notes.
constexpr int16_t kLabelFont = 43;
constexpr int16_t kLabelStaff = 1;
constexpr int16_t kLabelMeasure = 2;

struct DrawnLabel {
    std::string text;
    float y;
};

// The labels come back in drawing order, which the chord test relies on to tell them apart.
// Records of other types are skipped before the cast.
std::vector<DrawnLabel> LabelsOf(const RecordedDrawing& recorded)
{
    std::vector<DrawnLabel> out;
    for (int32_t i = 0; i < recorded.list.GetRecordCount(); ++i) {
        if (recorded.list.GetRecord(i)->type != kDLDrawString)
            continue;
        const auto* s = static_cast<const DLDATA_DRAWSTRING*>(recorded.list.GetRecord(i));
        out.push_back({std::string(s->text.GetItems(), size_t(s->length)), s->y});
    }
    return out;
}

// A percussion note entry at `elapsed` with notes at the given heights (VVPU).
TENTRY LabelEntry(int32_t number, int32_t elapsed, std::initializer_list<int32_t> heights)
{
    TENTRY entry;
    entry.entryNumber = number;
    entry.elapsed = elapsed;
    // The lower bit marks the entry as a note and the top bit as part of the frame. The rest in
    // the last test keeps only the top bit.
    entry.flags = 0x40000000 | 0x80000000;
    // Labels are drawn for percussion notation, which is kind 5; the last test sets 0 to get an
    // entry without labels.
    entry.notationKind = 5;
    int16_t n = 0;
    for (int32_t y : heights) {
        // Gives each note its own pitch, two steps above the one before: 0, 32, 64 once shifted.
        entry.notes[n].pitchWord = uint16_t(n * 2 << 4);
        // The note's index goes in from bit 16 up, so notes of one chord have distinct numbers.
        entry.notes[n].noteWord = 0x80000000u | (uint32_t(n) << 16);
        // Heights are kept in 64ths of a unit, so -96 is stored as -6144. The tests list heights
        // from the lowest note up.
        entry.noteY[n] = y * 64;
        ++n;
    }
    entry.noteCount = n;
    return entry;
}

// The top is larger than the bottom, since y grows upwards: a chord from -100 to -30 has top -30
// and bottom -100.
ENTREPORT LabelReport(int32_t number, float left, float top, float right, float bottom)
{
    ENTREPORT report;
    report.entryNumber = number;
    report.bounds = FRECT(left, top, right, bottom);
    return report;
}

class MidiKeyLabelDrawing : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        surface = std::make_unique<ScreenSurface>(600, 400, kLabelFont);
        ASSERT_TRUE(surface->DefineFont());
        ASSERT_TRUE(surface->BeginOutput(0, 390));
        GlobalGState.SetFontScaling(100.0f, true);
        // The label font is a global setting and has to name a font defined on the surface;
        // teardown sets it back to 0.
        SetMidiKeyLabelFont(kLabelFont);
    }
    void TearDown() override
    {
        SetMidiKeyLabelFont(0);
        // The switch is global as well, so teardown leaves it off for whatever runs next.
        SetMidiKeyLabelsShown(false);
        surface->EndOutput();
        surface.reset();
        ClefsDocument::TearDown();
    }
    std::unique_ptr<ScreenSurface> surface;
};

}  // namespace midi_key_labels_test

using midi_key_labels_test::LabelEntry;
using midi_key_labels_test::LabelReport;
using midi_key_labels_test::LabelsOf;
using midi_key_labels_test::MidiKeyLabelDrawing;

TEST(MidiKeyLabelSwitch, TheRawSwitchIsTheMenuStateAndDrawingAlsoNeedsTheShowHiddenFlag)
{
    const uint16_t savedFlags = GlobalGState.flagWord;
    // Covers the four combinations of the switch and flag bit 1. The raw answer follows the switch
    // alone, while the other is true only when both are set.
    const struct {
        bool on;
        uint16_t flagWord;
        bool raw;
        bool shown;
    } cases[] = {{false, 1, false, false}, {true, 0, true, false}, {true, 1, true, true}, {false, 0, false, false}};
    for (const auto& c : cases) {
        SetMidiKeyLabelsShown(c.on);
        GlobalGState.flagWord = c.flagWord;
        EXPECT_EQ(AreMidiKeyLabelsShown(true), c.raw);
        EXPECT_EQ(AreMidiKeyLabelsShown(false), c.shown);
    }
    SetMidiKeyLabelsShown(false);
    GlobalGState.flagWord = savedFlags;
}

TEST(MidiKeyLabelOrder, KeysSortByElapsedThenHeightThenLayerThenNoteButNotEntry)
{
    MidiLabelKey a;
    a.elapsed = 0;
    a.y = 10;
    MidiLabelKey b = a;
    b.elapsed = 1024;
    // The height is far below that of the first key, yet the later position still sorts after it,
    // so elapsed time outranks height.
    b.y = -100;
    EXPECT_TRUE(MidiLabelKey::Less(a, b));
    MidiLabelKey c = a;
    c.y = 20;
    EXPECT_TRUE(MidiLabelKey::Less(a, c));
    // From here each key is a copy of the first with one field raised, so that field alone decides
    // the comparison.
    MidiLabelKey d = a;
    d.layer = 1;
    EXPECT_TRUE(MidiLabelKey::Less(a, d));
    MidiLabelKey e = a;
    e.note = 2;
    EXPECT_TRUE(MidiLabelKey::Less(a, e));
    MidiLabelKey f = a;
    f.entry = 7;
    // Neither key is less than the other, so they count as equal although their entries differ.
    // Both directions are needed to show it.
    EXPECT_FALSE(MidiLabelKey::Less(a, f));
    EXPECT_FALSE(MidiLabelKey::Less(f, a));
}

TEST(MidiKeyLabelOrder, ANoteAtOrBelowTheMiddleOfItsEntryIsALowerNote)
{
    // The middle between -96 and -36 is -66. The note at -84 lies below it and is a lower note,
    // the one at -36 lies above.
    const TENTRY entry = LabelEntry(1, 0, {-96, -84, -36});
    const struct {
        int16_t note;
        bool lower;
    } cases[] = {{0, true}, {1, true}, {2, false}};
    for (const auto& c : cases) {
        MidiLabelKey key;
        key.note = c.note;
        key.y = MidiLabelNoteY(entry, c.note);
        // The key refers to the entry to find its middle, so the entry has to outlive the key.
        key.source = &entry;
        EXPECT_EQ(key.IsLowerNote(), c.lower) << c.note;
    }
}

TEST_F(MidiKeyLabelDrawing, AThreeNoteChordWithTwoLowerNotesGetsTwoLabelsBelowTheLowestNotesLowestAndOneAbove)
{
    EntryDrawCtx context;
    context.frames[0].AppendEntryCopy(LabelEntry(11, 0, {-96, -84, -36}));
    IMTREPORTLIST trackers;
    // The report covers the chord from -100 up to -30. Lower labels must therefore fall below -100
    // and upper ones above -30, which the checks at the end use.
    AddCellEntryReport(trackers, 1, midi_key_labels_test::kLabelStaff, midi_key_labels_test::kLabelMeasure,
                            LabelReport(11, 100, -30, 120, -100));
    KeySpec key(0);
    RecordedDrawing recorded;
    DrawNoteMidiKeyLabels(context, midi_key_labels_test::kLabelStaff, midi_key_labels_test::kLabelMeasure, key,
                          &trackers);
    const auto labels = LabelsOf(recorded);
    // Fatal, as the comparisons below index all three labels.
    ASSERT_EQ(labels.size(), 3u);
    for (const auto& label : labels) {
        EXPECT_EQ(label.text.front(), '(');
        EXPECT_EQ(label.text.back(), ')');
    }
    // Drawn in key order: the lowest note's label first and lowest, then the
    // second lower note's, both below the chord; the upper note's above it.
    EXPECT_LT(labels[0].y, labels[1].y);
    EXPECT_LT(labels[1].y, -100.0f);
    EXPECT_GT(labels[2].y, -30.0f);
}

TEST_F(MidiKeyLabelDrawing, AnEntryWithoutAReportGetsNoLabelButStillCountsForTheStacking)
{
    EntryDrawCtx context;
    // Two layers at the same position form one group.
    context.frames[0].AppendEntryCopy(LabelEntry(21, 0, {-96}));
    // Entry 22 is at the same elapsed time in the second layer and has no report. Its single note
    // is at the middle of its own entry, so it counts as a lower note.
    context.frames[1].AppendEntryCopy(LabelEntry(22, 0, {-90}));
    IMTREPORTLIST trackers;
    AddCellEntryReport(trackers, 1, midi_key_labels_test::kLabelStaff, midi_key_labels_test::kLabelMeasure,
                            LabelReport(21, 100, -80, 120, -100));
    KeySpec key(0);
    RecordedDrawing recorded;
    DrawNoteMidiKeyLabels(context, midi_key_labels_test::kLabelStaff, midi_key_labels_test::kLabelMeasure, key,
                          &trackers);
    const auto labels = LabelsOf(recorded);
    ASSERT_EQ(labels.size(), 1u);
    // The reported entry's note is the lower of the group's two lower notes:
    // two lines below the chord, one line lower than when it stands alone.
    recorded.Restart();
    // The same entry and report without the second layer. The list was restarted first, so the
    // label found is the one from this draw.
    EntryDrawCtx single;
    single.frames[0].AppendEntryCopy(LabelEntry(21, 0, {-96}));
    DrawNoteMidiKeyLabels(single, midi_key_labels_test::kLabelStaff, midi_key_labels_test::kLabelMeasure, key,
                          &trackers);
    const auto singleLabels = LabelsOf(recorded);
    ASSERT_EQ(singleLabels.size(), 1u);
    // The unreported note takes the line next to the chord even though its label is not drawn,
    // which pushes this label one line further down.
    EXPECT_LT(labels[0].y, singleLabels[0].y);
}

TEST_F(MidiKeyLabelDrawing, NothingIsDrawnForEntriesThatAreNotPercussionNotes)
{
    EntryDrawCtx context;
    TENTRY plain = LabelEntry(31, 0, {-60});
    // Still a note, but not in percussion notation. The other entry is the reverse: percussion
    // notation, but without the note bit.
    plain.notationKind = 0;
    context.frames[0].AppendEntryCopy(plain);
    TENTRY rest = LabelEntry(32, 1024, {-60});
    rest.flags = 0x80000000;
    context.frames[0].AppendEntryCopy(rest);
    IMTREPORTLIST trackers;
    // Both entries get a report, so the absence of labels cannot be put down to missing bounds.
    AddCellEntryReport(trackers, 1, 1, 2, LabelReport(31, 100, -50, 120, -70));
    AddCellEntryReport(trackers, 1, 1, 2, LabelReport(32, 100, -50, 120, -70));
    KeySpec key(0);
    RecordedDrawing recorded;
    DrawNoteMidiKeyLabels(context, 1, 2, key, &trackers);
    EXPECT_TRUE(LabelsOf(recorded).empty());
}
