// Item references own their copies; a cell's per-kind report lists add or
// update by item, renumber on removal and collect what lies under a query;
// a cell's entry reports answer note, articulation and entry hit tests and
// keep the entries' attached reports in step.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "support/graphics_state_guard.h"
#include "velmar/reports/entry_report_list.h"
#include "velmar/reports/item_ref.h"
#include "velmar/reports/report_hit.h"
#include "velmar/reports/report_kind_lists.h"
#include "velmar/view/handle_size.h"

namespace report_lists_test {

constexpr uint32_t kNoteEntry = kEntryReportNoteEntry;

// A rectangle in whole VVPU as report bounds.
ERECT Vvpu(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Bounds are given in 64ths, so whole VVPU are multiplied here. Queries built by Point or
    // ERECT directly stay in whole VVPU.
    return ERECT(left * 64, top * 64, right * 64, bottom * 64);
}

ERECT Point(int32_t x, int32_t y)
{
    return ERECT(x, y, x, y);
}

// Hit tests depend on the scale and the handle size. Both are fixed here so that distances can be
// written down in plain VVPU; tests that don't measure anything use TEST without this fixture.
class ReportLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphicsStateGuard::OneDeviceUnitPerVvpu();
        SetHandleSize(8, 8);
    }

    GraphicsStateGuard state;
};

// ---- Item references ----

TEST(ItemReferences, ACopyOwnsItsReportsAndOutlivesItsSource)
{
    Articulation_Object articulation;
    articulation.articulationIndex = 2;
    ENTREPORT entry;
    entry.entryNumber = 41;
    // Held by pointer so that the source can be destroyed before the checks. A copy that shared
    // the reports would then point at freed objects.
    auto source = std::make_unique<ITEMREF>(articulation);
    source->SetEntryReport(entry);
    source->SetIndex(3);
    const ITEMREF copy(*source);
    ITEMREF assigned;
    assigned = *source;
    source.reset();
    for (const ITEMREF* item : std::initializer_list<const ITEMREF*>{&copy, &assigned}) {
        // The cast shows that the whole articulation was copied and not merely its base part.
        const auto* kept = dynamic_cast<const Articulation_Object*>(item->report);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->articulationIndex, 2);
        ASSERT_NE(item->entryReport, nullptr);
        EXPECT_EQ(item->entryReport->entryNumber, 41);
        EXPECT_EQ(item->index, 3);
    }
    // An assignment that freed its old report before copying would destroy the one it is about to
    // copy.
    assigned = assigned;
    EXPECT_NE(assigned.report, nullptr) << "self-assignment keeps the report";
}

TEST(ItemReferences, AReferenceWithoutAReportIgnoresIndexAndEntryReport)
{
    ITEMREF empty;
    empty.SetIndex(5);
    empty.SetEntryReport(ENTREPORT());
    // Both setters leave an empty reference as it was. An index or an entry report can therefore
    // be set once a report is there, not before.
    EXPECT_EQ(empty.index, -1);
    EXPECT_EQ(empty.entryReport, nullptr);

    // The braces matter: with parentheses this line would declare a function instead of an object.
    ITEMREF item{Clef_Object()};
    item.SetIndex(5);
    Key_Sig_Object key;
    item.SetReport(key);
    EXPECT_NE(dynamic_cast<const Key_Sig_Object*>(item.report), nullptr);
    EXPECT_EQ(item.index, 5) << "a new report keeps the index";
    // The argument refers to the report the item owns itself, so the new copy has to be made
    // before the old one is released.
    item.SetReport(*item.report);
    EXPECT_NE(dynamic_cast<const Key_Sig_Object*>(item.report), nullptr) << "its own report given back";
}

// ---- Per-kind lists ----

Meas_Att_Text_Object Text(int16_t incident, int32_t left)
{
    // The incident is what identifies the text; the left edge tells a test which of several texts
    // it is looking at. Each text is 20 VVPU wide and reaches from 40 to 60 in height.
    Meas_Att_Text_Object text;
    text.textIncident = incident;
    text.SetBoundsFromFixedRect(Vvpu(left, 60, left + 20, 40));
    return text;
}

TEST(ReportKindLists, AddingTheSameItemUpdatesItInPlaceWithEveryField)
{
    ReportKindLists lists(2, 7);
    ASSERT_TRUE(lists.AddMeasText(Text(1, 100)));
    // The same incident with another place and another display id. It replaces the fields of the
    // stored text, so the list stays at one item.
    Meas_Att_Text_Object again = Text(1, 300);
    again.displayObjectId = 9;
    again.staff = 2;
    again.measure = 7;
    ASSERT_TRUE(lists.AddMeasText(again));
    ASSERT_EQ(lists.measTexts.GetCount(), 1);
    const Meas_Att_Text_Object& stored = lists.measTexts[0];
    EXPECT_EQ(stored.bounds, again.bounds);
    EXPECT_EQ(stored.displayObjectId, 9u);
    EXPECT_EQ(stored.staff, 2);
    // Here source and target are the same object, and the update must neither spoil it nor add a
    // second one.
    EXPECT_TRUE(lists.AddMeasText(lists.measTexts[0])) << "the stored report itself";
    EXPECT_EQ(lists.measTexts.GetCount(), 1);

    // One clef at the start and one for the changes: the same flag is the
    // same item.
    Clef_Object start;
    Clef_Object second;
    // The entry index isn't part of a clef's identity. The second clef therefore overwrites the
    // first, and the stored index becomes 4.
    second.entryIndex = 4;
    lists.AddClef(start);
    lists.AddClef(second);
    ASSERT_EQ(lists.clefs.GetCount(), 1);
    EXPECT_EQ(lists.clefs[0].entryIndex, 4);
    // The answer is the address of the stored report itself. A kind that has no list here gives
    // null.
    EXPECT_EQ(lists.FindStored(second), &lists.clefs[0]);
    EXPECT_EQ(lists.FindStored(Page_Object()), nullptr);

    // Audio clips are found by the drawing, not by their keys.
    AudioClip_Object clip(1, 7);
    clip.displayObjectId = 3;
    lists.AddAudioClip(clip);
    // The keys and the display id are the same and just the bounds differ, so this clip is added
    // beside the first instead of updating it.
    AudioClip_Object elsewhere = clip;
    elsewhere.SetBoundsFromFixedRect(Vvpu(0, 10, 10, 0));
    lists.AddAudioClip(elsewhere);
    EXPECT_EQ(lists.audioClips.GetCount(), 2);
}

TEST(ReportKindLists, RemovingMovesTheLaterOrdinalsDownExceptForSignaturesAndNumbers)
{
    ReportKindLists lists;
    // The left edges 100, 200 and 300 stay with their texts, so a text can be recognised after its
    // incident has changed.
    for (int16_t incident : {1, 2, 3})
        lists.AddMeasText(Text(incident, 100 * incident));
    EXPECT_FALSE(lists.Remove(Text(9, 0)));
    EXPECT_EQ(lists.measTexts.GetCount(), 3);
    // The left edge 0 doesn't match the stored 200, but the incident alone decides. The text with
    // incident 3 then becomes 2, which keeps the numbers without a gap.
    ASSERT_TRUE(lists.Remove(Text(2, 0)));
    ASSERT_EQ(lists.measTexts.GetCount(), 2);
    EXPECT_EQ(lists.measTexts[0].textIncident, 1);
    EXPECT_EQ(lists.measTexts[1].textIncident, 2);
    EXPECT_EQ(lists.measTexts[1].bounds.left, 300.0f) << "the former third";

    Key_Sig_Object start;
    // Key signatures, time signatures and measure numbers are told apart by a measure or a region,
    // which are no ordinals. Lowering them after a removal would make them name another measure or
    // region, so 5, 6 and 2 have to stay.
    start.previousMeasure = 0;
    Key_Sig_Object change;
    change.previousMeasure = 5;
    Time_Sig_Object time;
    time.previousMeasure = 6;
    Meas_Number_Object first;
    first.regionId = 1;
    Meas_Number_Object second;
    second.regionId = 2;
    lists.AddKeySig(start);
    lists.AddKeySig(change);
    lists.AddTimeSig(time);
    lists.AddMeasNumber(first);
    lists.AddMeasNumber(second);
    ASSERT_TRUE(lists.Remove(start));
    ASSERT_TRUE(lists.Remove(first));
    EXPECT_EQ(lists.keySigs[0].previousMeasure, 5);
    EXPECT_EQ(lists.timeSigs[0].previousMeasure, 6);
    EXPECT_EQ(lists.measNumbers[0].regionId, 2);
    EXPECT_FALSE(lists.Remove(Page_Object())) << "no list for pages here";
}

TEST_F(ReportLists, CollectingTakesWhatLiesUnderAPointOrWhollyInsideARectangle)
{
    ReportKindLists lists(1, 1);
    lists.AddMeasText(Text(1, 100));  // 100..120 x 40..60
    Expression_Object forte;
    forte.SetBoundsFromFixedRect(Vvpu(200, 60, 220, 40));
    lists.AddExpression(forte);
    // This chord never gets bounds, and the huge rectangle below shows that such a report isn't
    // collected even when everything is inside the query.
    lists.AddChord(Chord_Object());  // drawn nowhere

    struct Case {
        const char* name;
        ERECT query;
        uint32_t mask;
        int32_t hits;
    };
    // The rectangle from 90 to 230 holds the text at 100 to 120 and the expression at 200 to 220.
    // Starting at 110 it cuts the text, so one hit is left. Edges belong to a report, as the
    // corner (120, 60) shows. A query with width but no height is treated as a rectangle and can't
    // contain a text 20 high.
    for (const Case& c : {Case{"a point on the text", Point(110, 50), kReportKindMeasText, 1},
                          Case{"the text's edge", Point(120, 60), kReportKindMeasText, 1},
                          Case{"a kind not asked for", Point(110, 50), kReportKindExpression, 0},
                          Case{"around both", ERECT(90, 70, 230, 30), kReportKindMeasText | kReportKindExpression, 2},
                          Case{"cutting through the text", ERECT(110, 70, 230, 30),
                               kReportKindMeasText | kReportKindExpression, 1},
                          Case{"an empty report is never hit", ERECT(-100000, 100000, 100000, -100000),
                               kReportKindChord, 0},
                          Case{"a line is no point", ERECT(100, 50, 130, 50), kReportKindMeasText, 0}}) {
        STVLIST<ITEMREF> results;
        EXPECT_EQ(lists.CollectHits(c.query, c.mask, 4, nullptr, results, false), c.hits > 0) << c.name;
        // The loop below would pass on an empty list, so the count is settled first.
        ASSERT_EQ(results.GetCount(), c.hits) << c.name;
        for (const ITEMREF& item : results) {
            EXPECT_EQ(item.index, 4);
            EXPECT_EQ(item.entryReport, nullptr);
        }
    }

    // The order is fixed: texts come before expressions.
    STVLIST<ITEMREF> ordered;
    // The bits are written in the other order than before, which makes no difference to the mask;
    // the order of the hits comes from the order in which the lists are visited.
    lists.CollectHits(ERECT(90, 70, 230, 30), kReportKindExpression | kReportKindMeasText, 0, nullptr, ordered, false);
    ASSERT_EQ(ordered.GetCount(), 2);
    EXPECT_NE(dynamic_cast<const Meas_Att_Text_Object*>(ordered[0].report), nullptr);

    // Nothing asked for: nothing appended, even to a list holding items.
    STVLIST<ITEMREF> earlier;
    earlier.Add(ITEMREF(forte));
    // The answer covers this call alone: it is false although the list already holds an item.
    EXPECT_FALSE(lists.CollectHits(Point(110, 50), 0, 0, nullptr, earlier, false));
    EXPECT_EQ(earlier.GetCount(), 1);

    // Skipping leaves only the cell itself.
    Page_Object cell;
    cell.SetBoundsFromFixedRect(Vvpu(0, 100, 400, 0));
    STVLIST<ITEMREF> skipped;
    // The last argument is the skip. The text lies under the point and its bit is set, but just
    // the cell is appended, and with the index -1 instead of the 4 passed in.
    EXPECT_TRUE(lists.CollectHits(Point(110, 50), kReportKindMeasText | kReportKindCell, 4, &cell, skipped, true));
    ASSERT_EQ(skipped.GetCount(), 1);
    EXPECT_NE(dynamic_cast<const Page_Object*>(skipped[0].report), nullptr);
    EXPECT_EQ(skipped[0].index, -1);
}

TEST_F(ReportLists, AnOverlapCollectionTakesWhatARectangleCutsThrough)
{
    const Meas_Att_Text_Object text = Text(1, 100);
    STVLIST<ITEMREF> results;
    ReportHitContext context;
    context.query = ERECT(110, 70, 230, 30);
    // The context holds a pointer to the list, so the list must outlive it. Hits of both calls
    // below go into the same list.
    context.result = &results;
    CollectReportHit(text, context);
    EXPECT_EQ(results.GetCount(), 0);
    // The text reaches from 100 to 120 and the query starts at 110. The same query that missed by
    // containment now hits, since part of the text is enough.
    context.overlap = 1;
    CollectReportHit(text, context);
    EXPECT_EQ(results.GetCount(), 1);
}

// ---- Entry reports ----

NOTEREPORT Note(int16_t id, int32_t offsetY, const ERECT& head)
{
    // The id is stored twice, as a field and in the upper 16 bits of the note word, so that both
    // agree.
    NOTEREPORT note;
    note.noteId = id;
    note.noteWord = uint32_t(id) << 16;
    note.noteOffsetY = offsetY;
    note.SetBoundsFromFixedRect(head);
    return note;
}

// A note entry of one note at x: its notehead 10 VVPU wide and high at y.
ENTREPORT Entry(int32_t number, int32_t x, int32_t y, int16_t layer = 0, uint32_t flags = kNoteEntry)
{
    // The entry and its single note share one rectangle, from x to x + 10 and from y - 5 to y + 5,
    // and noteCount matches the table.
    ENTREPORT entry;
    entry.entryNumber = number;
    entry.layer = layer;
    entry.entryFlags = flags;
    entry.noteCount = 1;
    entry.SetBoundsFromFixedRect(Vvpu(x, y + 5, x + 10, y - 5));
    entry.noteTable.push_back(Note(1, 0, Vvpu(x, y + 5, x + 10, y - 5)));
    return entry;
}

TEST(EntryReports, SecondsNotesOutsideTheTableAndSelfAssignment)
{
    ENTREPORT chord;
    chord.noteCount = 3;
    chord.baseY = 100;
    // The notes lie at 0, 23 and 47, so the gaps are 23 and 24. The limit for a second falls
    // between the two: 23 is one, 24 is not.
    chord.noteTable.push_back(Note(1, 0, ERECT()));
    chord.noteTable.push_back(Note(2, 23, ERECT()));
    chord.noteTable.push_back(Note(3, 47, ERECT()));
    EXPECT_TRUE(chord.HasSecondAbove(0)) << "23 VVPU apart";
    EXPECT_FALSE(chord.HasSecondAbove(1)) << "24 VVPU apart";
    EXPECT_FALSE(chord.HasSecondAbove(2)) << "the top note";
    // Looks down from note 1 to note 0 and sees the same gap of 23, so both directions agree on a
    // pair.
    EXPECT_TRUE(chord.HasSecondBelow(1));
    EXPECT_FALSE(chord.HasSecondBelow(2));

    // An index outside the table yields a spare note shared by all such calls. What is written to
    // it reaches no note of the chord and is gone at the next call, so a reference to it shouldn't
    // be kept.
    NOTEREPORT& outside = chord.noteTable.ItemAt(-1);
    outside.noteId = 9;
    outside.dotRect = ERECT(0, 1, 1, 0);
    NOTEREPORT& past = chord.noteTable.ItemAt(3);
    EXPECT_EQ(&past, &outside);
    EXPECT_EQ(past.noteId, 0) << "reset on every call";
    EXPECT_FALSE(past.dotRect.has_value());
    EXPECT_EQ(chord.noteTable.FindNote(chord.noteTable[1]), 1);

    chord.noteTable.articulations.push_back(Articulation_Object());
    const ENTREPORT copy = chord;
    ENTREPORT& alias = chord;
    // A self-assignment through a second name. The notes and the articulation have to survive,
    // which the comparison with the earlier copy shows.
    chord = alias;
    EXPECT_TRUE(chord == copy);
    chord.noteTable[2].dotRect = ERECT(0, 64, 64, 0);
    EXPECT_FALSE(chord == copy) << "a note's rectangles count";
    // Equality compares the contents, while IsSameItem asks whether both stand for the same entry.
    // A new dot rectangle changes the first and leaves the second.
    EXPECT_TRUE(chord.IsSameItem(copy));
}

TEST(EntryReports, RemovingAnAttachedReportRenumbersTheLaterOnes)
{
    ENTREPORT entry = Entry(5, 100, 50);
    for (int16_t i = 0; i < 3; ++i) {
        Articulation_Object articulation;
        articulation.articulationIndex = i;
        ASSERT_TRUE(entry.noteTable.AddOrUpdateAttached(articulation));
    }
    for (int16_t i = 0; i < 2; ++i) {
        Lyric_Object syllable;
        // A syllable carries two ordinals, and both have to follow when an earlier syllable is
        // removed.
        syllable.firstOrdinal = syllable.secondOrdinal = i;
        entry.noteTable.AddOrUpdateAttached(syllable);
    }
    // A note isn't an attached report, so it is turned away.
    EXPECT_FALSE(entry.noteTable.AddOrUpdateAttached(NOTEREPORT()));
    EntryReportList list;
    ASSERT_TRUE(list.AddOrReplace(entry));

    Articulation_Object second;
    second.articulationIndex = 1;
    ITEMREF item(second);
    // The item names the entry as well as the articulation. The list first has to find the entry's
    // report before it can look among the attached ones.
    item.SetEntryReport(entry);
    EXPECT_NE(list.FindAttachedReport(item), nullptr);
    ASSERT_TRUE(list.RemoveAttachedReport(item));
    // Refers to the table inside the list, so the later removals show through it. It must not be
    // used once the entry itself has been removed.
    const NOTERPTTABLE& table = list.ItemAt(0)->noteTable;
    ASSERT_EQ(table.articulations.size(), 2u);
    EXPECT_EQ(table.articulations[1].articulationIndex, 1) << "the third moves down";
    Articulation_Object absent;
    absent.articulationIndex = 5;
    ITEMREF missing(absent);
    missing.SetEntryReport(entry);
    EXPECT_FALSE(list.RemoveAttachedReport(missing));

    Lyric_Object first;
    ITEMREF lyric(first);
    lyric.SetEntryReport(entry);
    // Takes the syllable with the ordinals 0, which a default syllable matches. The one with 1
    // then moves down to 0.
    ASSERT_TRUE(list.RemoveAttachedReport(lyric));
    ASSERT_EQ(table.lyrics.size(), 1u);
    EXPECT_EQ(table.lyrics[0].firstOrdinal, 0);
    EXPECT_EQ(table.lyrics[0].secondOrdinal, 0);

    // The entry report itself goes by its drawing.
    ITEMREF whole(*list.ItemAt(0));
    EXPECT_EQ(list.FindAttachedReport(whole), list.ItemAt(0));
    // The item's report is the entry itself this time, so the whole entry leaves the list and not
    // one of its attached reports.
    EXPECT_TRUE(list.RemoveAttachedReport(whole));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(EntryReports, TheSameEntryIsReplacedInPlace)
{
    EntryReportList list;
    list.AddOrReplace(Entry(1, 100, 50));
    list.AddOrReplace(Entry(2, 200, 50));
    // Entry 1 is found by its number and keeps index 0, while its left edge goes from 100 to 300.
    list.AddOrReplace(Entry(1, 300, 50));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindByEntryNumber(1), 0);
    EXPECT_EQ(list.ItemAt(0)->bounds.left, 300.0f);
    EXPECT_EQ(list.FindEntryReport(3), nullptr);
    EXPECT_EQ(list.IndexOf(Entry(2, 200, 50)), 1);
    // Index 2 is one past the last entry. SetAt replaces existing entries and doesn't append.
    EXPECT_FALSE(list.SetAt(2, Entry(3, 0, 0)));
}

TEST_F(ReportLists, EntryHitTestsFilterLayersAndVoicesAndFindTheNearest)
{
    EntryReportList list;
    list.AddOrReplace(Entry(1, 100, 50, 0));
    list.AddOrReplace(Entry(2, 200, 50, 1));
    list.AddOrReplace(Entry(3, 300, 50, 0, kNoteEntry | kEntryReportVoiceTwo));

    // The constant for any layer also stands for either voice. A voice of 1 selects the reports
    // that carry the flag for voice two.
    struct Case {
        const char* name;
        ERECT query;
        uint16_t layer;
        uint16_t voice;
        std::vector<int32_t> entries;
    };
    const ERECT all(0, 100, 400, 0);
    // The rectangle contains all three noteheads, so there the layer and voice alone decide. The
    // point (210, 55) is the corner of entry 2, which covers 200 to 210 and 45 to 55; x 150 falls
    // between entries 1 and 2.
    for (const Case& c : {Case{"every layer and voice", all, kEntryHitAnyLayer, kEntryHitAnyLayer, {1, 2, 3}},
                          Case{"layer 0, either voice", all, 0, kEntryHitAnyLayer, {1, 3}},
                          Case{"voice 2 only", all, kEntryHitAnyLayer, 1, {3}},
                          Case{"a notehead's edge", Point(210, 55), kEntryHitAnyLayer, kEntryHitAnyLayer, {2}},
                          Case{"nothing there", Point(150, 50), kEntryHitAnyLayer, kEntryHitAnyLayer, {}}}) {
        STVLIST<ITEMREF> results;
        ENTREPORT nearest;
        const uint32_t distance =
            list.HitTest(c.query, kEntryHitEntries, c.layer, c.voice, 0, 6, results, &nearest);
        std::vector<int32_t> entries;
        for (const ITEMREF& item : results) {
            const auto* entry = dynamic_cast<const ENTREPORT*>(item.report);
            ASSERT_NE(entry, nullptr) << c.name;
            EXPECT_EQ(item.index, 6);
            entries.push_back(entry->entryNumber);
        }
        EXPECT_EQ(entries, c.entries) << c.name;
        // With a hit the distance is 0. Without one, outside the nearest mode, a special value
        // says that no distance was measured.
        EXPECT_EQ(distance, c.entries.empty() ? kEntryHitNoDistance : 0u) << c.name;
    }

    // Nearest mode: the nearest entry is copied out, nothing is appended.
    STVLIST<ITEMREF> results;
    ENTREPORT nearest;
    // Entry 1 ends at 110, 60 away from 170, and entry 2 begins at 200, 30 away, so entry 2 wins.
    const uint32_t distance = list.HitTest(Point(170, 50), kEntryHitEntries, kEntryHitAnyLayer, kEntryHitAnyLayer,
                                           kEntryHitNearest, 0, results, &nearest);
    EXPECT_EQ(results.GetCount(), 0);
    EXPECT_EQ(nearest.entryNumber, 2);
    EXPECT_EQ(distance, 30u) << "from x 170 to the left edge 200";
}

TEST_F(ReportLists, NoteHitTestsYieldTheNoteWithItsEntry)
{
    ENTREPORT entry = Entry(4, 100, 50);
    // The accidental covers 80 to 90 and the notehead 100 to 110, so a point at 85 can hit just
    // the accidental.
    entry.noteTable[0].accidentalRect = Vvpu(80, 55, 90, 45);
    STVLIST<ITEMREF> results;
    EXPECT_TRUE(entry.noteTable.HitTest(Point(105, 50), kEntryHitNotes, 0, 2, entry, results));
    ASSERT_EQ(results.GetCount(), 1);
    const auto* note = dynamic_cast<const NOTEREPORT*>(results[0].report);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->noteId, 1);
    ASSERT_NE(results[0].entryReport, nullptr);
    // The reference carries the entry passed in along with the note, so a caller can tell which
    // entry the note belongs to.
    EXPECT_EQ(results[0].entryReport->entryNumber, 4);
    EXPECT_EQ(results[0].index, 2);

    STVLIST<ITEMREF> accidental;
    EXPECT_FALSE(entry.noteTable.HitTest(Point(85, 50), kEntryHitNotes, 0, 0, entry, accidental));
    // The same point as before: the accidental counts as part of the note when the flag asks for
    // it.
    EXPECT_TRUE(entry.noteTable.HitTest(Point(85, 50), kEntryHitNotes, kEntryHitAccidentals, 0, entry, accidental));

    STVLIST<ITEMREF> nearest;
    // The point is 80 away from the notehead and still yields the note. Unlike the nearest mode of
    // the entry list, which appends nothing, this one puts the result into the list.
    EXPECT_TRUE(entry.noteTable.HitTest(Point(20, 50), kEntryHitNotes, kEntryHitNearest, 0, entry, nearest));
    EXPECT_EQ(nearest.GetCount(), 1);

    ENTREPORT rest;
    STVLIST<ITEMREF> none;
    EXPECT_FALSE(rest.noteTable.HitTest(Point(20, 50), kEntryHitNotes, kEntryHitNearest, 0, rest, none))
        << "an empty table has nothing to be near";
    EXPECT_EQ(none.GetCount(), 0);
}

}  // namespace report_lists_test
