// The full update makes the word extensions and hyphens that the syllables
// call for, keeps the equal ones and the hand-made ones, and deletes the
// rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "../../velmar/db/record_access_document.h"
#include "../../velmar/entry/score_slots.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_text.h"
#include "velmar/records/enote.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/options/entry_attachment_options.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/entry/smart_shape_marks.h"
#include "velmar/text/lyric_assign.h"
#include "velmar/records/mspec.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/options/text_options.h"
#include "velmar/view/selection_list.h"
#include "support/measure_growth.h"

namespace lyric_shape_updates_test {

namespace {

constexpr int16_t kStaff = 1;
constexpr uint32_t kHasLyrics = 0x00100000;
constexpr uint32_t kNote = kEntryValid | kEntryIsNote | kHasLyrics;
// A rest differs from a note by the missing kEntryIsNote bit alone. It keeps the lyric bit, and
// Store gives it a note record too, so the update has to go by the flags to see that a word
// extension stops before it.
constexpr uint32_t kRest = kEntryValid | kHasLyrics;
constexpr uint32_t kGrace = kNote | kEntryGraceNote;

// One end of a lyric shape, compared whole so that a test can state an expected end in one
// expression. An end on a plain entry has 0 for both lyric and kind.
struct End {
    int16_t measure;
    int32_t entry;
    // Number of the lyric text, not of the syllable: a hyphen that ends on syllable 2 of text 1
    // has 1 here.
    int16_t lyric;
    uint16_t kind;
    bool operator==(const End&) const = default;
};

// A flat copy of a stored shape. The id is kept so that tests can tell a shape that survived an
// update from a new one with the same ends.
struct Shape {
    uint16_t id;
    int16_t type;
    End left;
    End right;
};

// Builds a score of one staff and three empty measures for each test. The lyric options live
// outside the document, so they are put back both before and after a test; otherwise a test that
// turns extensions off would change the ones that follow.
class LyricShapeUpdates : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        ResetEntryAttachmentOptions();
        DocumentTextCaretOptions.underscoreSeparatesSyllables = true;
        SetLyricShapesOption(true);
        // A run that finds no lyrics can leave the shapes marked as done, and later runs then do
        // nothing. Marking them dirty makes the first update of a test do its work whatever ran
        // before.
        MarkLyricShapesDirty();
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(3);
    }
    void TearDown() override
    {
        ResetEntryAttachmentOptions();
        DocumentTextCaretOptions.underscoreSeparatesSyllables = true;
        RecordAccessDocument::TearDown();
    }

    // A measure of entries of the given kinds; their entry numbers.
    static std::vector<int32_t> Store(int16_t measure, const std::vector<uint32_t>& kinds)
    {
        TGRAF frame;
        for (uint32_t flags : kinds) {
            TENTRY entry;
            // Grace notes get a quarter of the notated value of the other entries; the grace flag
            // itself still comes from the flags passed in.
            entry.notatedDuration = (flags & kEntryGraceNote) ? 256 : 1024;
            entry.flags = flags;
            entry.SetNoteCount(1);
            entry.notes[0] = {0x10, kNoteInUse};
            frame.AppendEntryCopy(entry);
        }
        frame.CalcElapsedAndDurations(0);
        SaveTGF(&frame, kStaff, measure, 0, nullptr, 0, false, false, 0);
        // The frame is read back after saving so that the entry numbers returned are those of the
        // stored entries. Assignments and shape ends refer to these numbers. If the load gives 0,
        // the list comes back empty.
        TGRAF stored;
        std::vector<int32_t> numbers;
        if (stored.LoadLayerFrame(kStaff, uint16_t(measure), 0, true, nullptr, false, false, nullptr) == 0)
            return numbers;
        for (int32_t i = 0; i < stored.GetEntryCount(); ++i)
            numbers.push_back(stored.GetEntry(i)->entryNumber);
        return numbers;
    }
    // Adds one syllable of a text to an entry. The function returns void because the ASSERT macros
    // need that, and a failed one ends this helper but not the test that called it. An offset of 0
    // puts the syllable on the baseline shared by the kinds of lyric.
    static void Assign(uint16_t tag, int32_t entry, int16_t text, int16_t syllable, int16_t vertOff = 0)
    {
        LyricAssign assign;
        assign.rawTextNum = text;
        assign.syll = syllable;
        assign.vertOff = vertOff;
        ASSERT_GE(SaveLyricAssign(assign, tag, entry, kLyricAssignAppend, false), 0);
    }
    // Reads the word extension flag of the first assignment of the given kind on the entry, which
    // the update keeps in step with the shapes it makes.
    static int16_t ExtensionFlag(int32_t entry, uint16_t tag = kLyricAssignVerseTag)
    {
        LyricAssign assign;
        LoadLyricAssign(&assign, tag, entry, 0, nullptr);
        return assign.wext;
    }
    // Collects the word extensions and hyphens in the order in which the search finds them. Tests
    // that compare two lists item by item rely on that order.
    static std::vector<Shape> Shapes()
    {
        std::vector<Shape> out;
        // FindSmartShape moves the id on to the next shape by itself, so the loop has no step of
        // its own and the continue below cannot get stuck.
        for (uint16_t id = 0; FindSmartShape(&id);) {
            SMARTSHAPE shape;
            if (!shape.Load(id) || !shape.IsType38Or39())
                continue;
            SsEndPt l;
            SsEndPt r;
            Shape s{id, shape.GetShapeType(), {}, {}};
            shape.GetLeftEndpointEx(&l, &s.left.lyric, &s.left.kind);
            shape.GetRightEndpointEx(&r, &s.right.lyric, &s.right.kind);
            s.left.measure = l.meas;
            // For these shapes the field holds an entry number, which is why tests can compare it
            // with the numbers from Store.
            s.left.entry = l.davOrEntry;
            s.right.measure = r.meas;
            s.right.entry = r.davOrEntry;
            out.push_back(s);
        }
        return out;
    }
    // Gives the first shape of the type whose left end is on the entry, or null if there is none.
    // The result points into the vector passed in and is valid no longer than that vector.
    static const Shape* StartingAt(const std::vector<Shape>& shapes, int32_t entry, int16_t type)
    {
        for (const Shape& s : shapes) {
            if (s.left.entry == entry && s.type == type)
                return &s;
        }
        return nullptr;
    }
    // Asks for both word extensions and hyphens and forces the run, so it works even when the
    // lyric shapes option is off.
    static void Update() { UpdateLyricSmartShapes(true, true, 0, true, false); }
};

constexpr uint16_t kVerse = kLyricAssignVerseTag;

}  // namespace

// The line has four notes, a grace note and a rest, with "sun" on the first note. The extension
// passes e[1] and e[2] and ends on e[3]: the grace note e[4] is nearer to the rest but is not
// taken as an end.
TEST_F(LyricShapeUpdates, AWordIsExtendedToTheLastNoteBeforeARestNeverToAGraceNote)
{
    ASSERT_TRUE(SaveText(2001, 1, "sun"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote, kGrace, kRest});
    Assign(kVerse, e[0], 1, 1);
    Update();
    const std::vector<Shape> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].type, kLyricWordExtensionShapeType);
    EXPECT_EQ(shapes[0].left, (End{1, e[0], 1, kVerse}));
    // The right end lies on an entry without a syllable, so it names no lyric: number and kind are
    // both 0.
    EXPECT_EQ(shapes[0].right, (End{1, e[3], 0, 0}));
    EXPECT_EQ(ExtensionFlag(e[0]), 1);
}

// The second syllable sits on the very next note, so an extension has no later note to reach and
// both its ends stay on e[0]. What differs between the cases is the right end's lyric number and
// the flag on the assignment.
TEST_F(LyricShapeUpdates, EachEndingOfAWordGetsItsKindOfExtension)
{
    struct Case {
        const char* name;
        const char* text;
        bool underscoreOnly;
        // When this is false no shape may start on the first note, and rightLyric is not looked
        // at.
        bool made;
        int16_t rightLyric;  // 0 to a later entry, -2 staying, 1 a copy of the left end
        // Expected extension flag of the first syllable. The plain word "one" gets a shape but
        // keeps 0, while the underscore in "sun_" gives 1, so a shape alone does not imply the
        // flag.
        int16_t flag;
    };
    const Case cases[] = {
        {"the next note carries the next syllable", "one two", false, true, -2, 0},
        {"an underscore followed at once by the next syllable", "sun_ set", false, true, 1, 1},
        {"underscore-only, a word without an underscore", "one two", true, false, 0, 0},
        {"underscore-only, a word with an underscore", "sun_ set", true, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the document also drops what SetUp built, so the slots and measures must be
        // made again before Store can place entries.
        GetDocumentList().ClearDocument(kDocument);
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(3);
        GetEntryAttachmentOptions().underscoreOnlyWordExtensions = c.underscoreOnly;
        ASSERT_TRUE(SaveText(2001, 1, c.text));
        const std::vector<int32_t> e = Store(1, {kNote, kNote, kRest});
        Assign(kVerse, e[0], 1, 1);
        Assign(kVerse, e[1], 1, 2);
        Update();
        const std::vector<Shape> shapes = Shapes();
        const Shape* s = StartingAt(shapes, e[0], kLyricWordExtensionShapeType);
        ASSERT_EQ(s != nullptr, c.made);
        if (s) {
            EXPECT_EQ(s->right.entry, e[0]);
            EXPECT_EQ(s->right.lyric, c.rightLyric);
            // The kind is the verse tag even where the lyric number is -2, unlike an end on a
            // later entry, where the kind is 0.
            EXPECT_EQ(s->right.kind, kVerse);
        }
        EXPECT_EQ(ExtensionFlag(e[0]), c.flag);
    }
}

// Measure 1 holds a note and a rest, measure 2 gets no entries, and the second syllable stands in
// measure 3. A rest ends a word extension, but the search for the hyphen's other end must go on
// past it and past the empty measure.
TEST_F(LyricShapeUpdates, AHyphenRunsAcrossARestAndAMeasureWithoutAFrame)
{
    ASSERT_TRUE(SaveText(2001, 1, "la-la"));
    const std::vector<int32_t> first = Store(1, {kNote, kRest});
    const std::vector<int32_t> third = Store(3, {kNote});
    Assign(kVerse, first[0], 1, 1);
    Assign(kVerse, third[0], 1, 2);
    Update();
    const std::vector<Shape> shapes = Shapes();
    const Shape* hyphen = StartingAt(shapes, first[0], kLyricHyphenShapeType);
    ASSERT_NE(hyphen, nullptr);
    EXPECT_EQ(hyphen->left, (End{1, first[0], 1, kVerse}));
    // Both ends of a hyphen are on syllables, so the right end carries the text number and the
    // verse tag as the left one does.
    EXPECT_EQ(hyphen->right, (End{3, third[0], 1, kVerse}));
    // A hyphenated syllable gets no word extension.
    EXPECT_EQ(StartingAt(shapes, first[0], kLyricWordExtensionShapeType), nullptr);
}

TEST_F(LyricShapeUpdates, AChorusOnTheVerseBaselineEndsTheVerseExtension)
{
    // The two passes differ in the chorus syllable's vertical offset alone: 0 puts it on the
    // verse's line, -24 moves it off that line.
    for (const int16_t chorusOffset : {int16_t(0), int16_t(-24)}) {
        SCOPED_TRACE(chorusOffset);
        GetDocumentList().ClearDocument(kDocument);
        MakeScoreSlots({kStaff});
        AppendCommonTimeMeasures(3);
        ASSERT_TRUE(SaveText(2001, 1, "sun"));
        // Chorus texts are stored under tag 2002 and verse texts under 2001, so both can use
        // number 1.
        ASSERT_TRUE(SaveText(2002, 1, "day"));
        const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
        Assign(kVerse, e[0], 1, 1);
        Assign(kLyricAssignChorusTag, e[2], 1, 1, chorusOffset);
        Update();
        const Shape* s = StartingAt(Shapes(), e[0], kLyricWordExtensionShapeType);
        ASSERT_NE(s, nullptr);
        // On the verse's line the chorus syllable ends the extension before
        // it; elsewhere the extension runs on to the end of the measure.
        EXPECT_EQ(s->right.entry, chorusOffset == 0 ? e[1] : e[3]);
    }
}

// The text has the syllables "sun", "set", "la", "la", "la", and e[3] carries none. This gives
// extensions as well as a hyphen from e[2] to f[0] across the barline, so the second run has
// shapes of both types to leave alone.
TEST_F(LyricShapeUpdates, ASecondRunCreatesAndDeletesNothing)
{
    ASSERT_TRUE(SaveText(2001, 1, "sun_ set la-la la"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
    const std::vector<int32_t> f = Store(2, {kNote, kNote, kRest});
    Assign(kVerse, e[0], 1, 1);
    Assign(kVerse, e[1], 1, 2);
    Assign(kVerse, e[2], 1, 3);
    Assign(kVerse, f[0], 1, 4);
    Assign(kVerse, f[1], 1, 5);
    Update();
    const std::vector<Shape> once = Shapes();
    ASSERT_FALSE(once.empty());
    EXPECT_NE(StartingAt(once, e[2], kLyricHyphenShapeType), nullptr);
    Update();
    const std::vector<Shape> twice = Shapes();
    ASSERT_EQ(twice.size(), once.size());
    for (size_t i = 0; i < once.size(); ++i) {
        // Equal ends would also result from deleting the shapes and making them anew; comparing
        // the ids as well checks that the stored shapes were kept.
        EXPECT_EQ(twice[i].id, once[i].id);
        EXPECT_EQ(twice[i].left, once[i].left);
        EXPECT_EQ(twice[i].right, once[i].right);
    }
}

// The syllables are on e[0] and e[2] with a bare note between them. While they are joined by a
// hyphen no extension is wanted; once they are separate words, the first is held to e[1], the last
// note before the next syllable.
TEST_F(LyricShapeUpdates, AShapeTheLyricsNoLongerCallForIsDeleted)
{
    ASSERT_TRUE(SaveText(2001, 1, "la-la"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    Assign(kVerse, e[0], 1, 1);
    Assign(kVerse, e[2], 1, 2);
    Update();
    ASSERT_NE(StartingAt(Shapes(), e[0], kLyricHyphenShapeType), nullptr);
    // Saving under the same number replaces the text, while the assignments stay: they name text 1
    // and syllables 1 and 2, which exist in both versions.
    ASSERT_TRUE(SaveText(2001, 1, "la la"));
    Update();
    const std::vector<Shape> shapes = Shapes();
    EXPECT_EQ(StartingAt(shapes, e[0], kLyricHyphenShapeType), nullptr);
    const Shape* s = StartingAt(shapes, e[0], kLyricWordExtensionShapeType);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->right.entry, e[1]);
}

TEST_F(LyricShapeUpdates, AHandMadeExtensionIsKeptUntilBothOptionsAreOff)
{
    ASSERT_TRUE(SaveText(2001, 1, "sun"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kRest});
    Assign(kVerse, e[0], 1, 1);
    SmartShapeLyricPosition start{kStaff, 1, e[0], 1, kVerse};
    // The extension ends on e[1] on purpose. The computed end would be e[2], the last note before
    // the rest, so the test can see whether the update replaced it.
    const int16_t id = CreateWordExtension(start, SsEndPt{kStaff, 1, e[1]}, 0);
    ASSERT_GT(id, 0);
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(uint16_t(id)));
    // The adjustment is what protects the shape. An extension that ends on the wrong note without
    // one is mended by a full update.
    shape.endTermSeg.endPtAdj.xoffset = 12;  // moved by hand
    ASSERT_TRUE(shape.Save(uint16_t(id), false, 0));
    Update();
    std::vector<Shape> shapes = Shapes();
    // A single shape means that the update did not add a computed extension beside the kept one.
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].id, uint16_t(id));
    EXPECT_EQ(shapes[0].right.entry, e[1]);

    // With both options off no lyric shape is wanted at all, and the adjustment no longer saves
    // this one.
    GetEntryAttachmentOptions().smartWordExtensions = false;
    GetEntryAttachmentOptions().smartHyphens = false;
    Update();
    EXPECT_TRUE(Shapes().empty());
}

TEST_F(LyricShapeUpdates, WithBothOptionsOffAForcedUpdateRemovesEveryLyricShape)
{
    ASSERT_TRUE(SaveText(2001, 1, "la-la la"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kRest});
    Assign(kVerse, e[0], 1, 1);
    Assign(kVerse, e[1], 1, 2);
    Assign(kVerse, e[2], 1, 3);
    Update();
    // At least the hyphen from e[0] and the extension of e[1] must exist, so that the run below
    // has both types to remove.
    ASSERT_GE(Shapes().size(), 2u);
    GetEntryAttachmentOptions().smartWordExtensions = false;
    GetEntryAttachmentOptions().smartHyphens = false;
    // With the option off as well, it is the force argument alone that lets the removal run.
    SetLyricShapesOption(false);
    EXPECT_TRUE(UpdateLyricSmartShapes(true, true, 0, true, false));  // automatic extensions were there
    EXPECT_TRUE(Shapes().empty());
    EXPECT_EQ(ExtensionFlag(e[1]), 0);
}

// A selection item refers to a shape by its id. The item has to go together with the shape, while
// items for other ids must stay.
TEST_F(LyricShapeUpdates, ADeletedShapesHandleLeavesTheSelection)
{
    ASSERT_TRUE(SaveText(2001, 1, "la-la"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote});
    Assign(kVerse, e[0], 1, 1);
    Assign(kVerse, e[2], 1, 2);
    Update();
    const std::vector<Shape> made = Shapes();
    const Shape* hyphen = StartingAt(made, e[0], kLyricHyphenShapeType);
    ASSERT_NE(hyphen, nullptr);
    const uint16_t id = hyphen->id;
    ClearSelections();
    // The hyphen's handle and a handle of another item of the same kind.
    for (const uint16_t key : {id, uint16_t(id + 100)}) {
        const int32_t index = NewSelection();
        ASSERT_GE(index, 0);
        SELECTIONS* item = GetSelectionAt(index);
        item->itemKind = 7;
        // The shape id goes into the upper 16 bits of the key and the handle number 2 into the
        // lower ones. The FindSelection calls below pass the same two parts separately.
        item->SetKey((uint32_t(key) << 16) | 2);
    }
    // Without the hyphen in the text the shape is no longer called for, so the update deletes it
    // and with it the selected handle.
    ASSERT_TRUE(SaveText(2001, 1, "la la"));
    Update();
    ASSERT_EQ(StartingAt(Shapes(), e[0], kLyricHyphenShapeType), nullptr);
    EXPECT_EQ(GetSelectionCount(), 1);
    EXPECT_EQ(FindSelection(-1, id, 2, 7, 0x7FFF, 0, nullptr, 0, 0x7FFF), -1);
    EXPECT_GE(FindSelection(-1, uint16_t(id + 100), 2, 7, 0x7FFF, 0, nullptr, 0, 0x7FFF), 0);
    ClearSelections();
}

TEST_F(LyricShapeUpdates, AnIncrementalUpdateLeavesTheLineAsTheFullScanDoes)
{
    ASSERT_TRUE(SaveText(2001, 1, "sun_ set la-la la"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kNote});
    Assign(kVerse, e[0], 1, 1);
    Assign(kVerse, e[1], 1, 2);
    Assign(kVerse, e[2], 1, 3);
    Update();
    const std::vector<Shape> full = Shapes();
    // A syllable is added; the incremental update from its entry and the
    // full scan agree.
    Assign(kVerse, e[3], 1, 4);
    // As the lyric tool does after an assignment: the line from the entry
    // on, then up to it.
    UpdateLyricShapesFromEntry(kStaff, 1, e[3], kVerse, 1, false, false);
    // The hyphen to the new syllable starts on e[2], before the edited entry, so it belongs to the
    // part of the line that this call brings up to date.
    UpdateLyricShapesToEntry(kStaff, 1, e[3], kVerse, 1);
    const std::vector<Shape> incremental = Shapes();
    Update();
    const std::vector<Shape> again = Shapes();
    ASSERT_EQ(incremental.size(), again.size());
    // The lists are compared by position and by their ends. Ids are left out, since the two ways
    // of updating may number a new shape differently.
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(incremental[i].left, again[i].left);
        EXPECT_EQ(incremental[i].right, again[i].right);
    }
    EXPECT_NE(StartingAt(again, e[2], kLyricHyphenShapeType), nullptr);
    EXPECT_FALSE(IsLyricShapeUpdateRunning());
}

// The first measure holds "la-la" on e[0] and e[1], the second holds "sun" on f[0]. The full
// update gives a hyphen from e[0] to e[1], an extension from e[1] to e[2] and one from f[0] to
// f[2]. The edit concerns the syllable on e[1] alone.
TEST_F(LyricShapeUpdates, AnIncrementalUpdateTouchesOnlyTheShapesOfTheChangedSyllables)
{
    ASSERT_TRUE(SaveText(2001, 1, "la-la sun"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kRest});
    const std::vector<int32_t> f = Store(2, {kNote, kNote, kNote, kRest});
    Assign(kVerse, e[0], 1, 1);
    Assign(kVerse, e[1], 1, 2);
    Assign(kVerse, f[0], 1, 3);
    Update();
    const std::vector<Shape> before = Shapes();
    const Shape* hyphen = StartingAt(before, e[0], kLyricHyphenShapeType);
    ASSERT_NE(hyphen, nullptr);
    const uint16_t hyphenId = hyphen->id;
    ASSERT_NE(StartingAt(before, e[1], kLyricWordExtensionShapeType), nullptr);
    // A shape far from the edit that the full scan would mend: "sun" held
    // to the wrong note.
    const Shape* sun = StartingAt(before, f[0], kLyricWordExtensionShapeType);
    ASSERT_NE(sun, nullptr);
    // The right extension is removed before the wrong one is made, so that a single extension
    // starts on f[0]. The new one has no adjustment, which leaves the full scan free to mend it.
    ASSERT_TRUE(DeleteSmartShape(sun->id));
    const int16_t strayId = CreateWordExtension(SmartShapeLyricPosition{kStaff, 2, f[0], 1, kVerse},
                                                SsEndPt{kStaff, 2, f[1]}, 0);
    ASSERT_GT(strayId, 0);

    // The second syllable now ends with a hyphen: its extension gives way
    // to a hyphen to "sun".
    ASSERT_TRUE(SaveText(2001, 1, "la-la- sun"));
    EXPECT_TRUE(UpdateLyricShapesFromEntry(kStaff, 1, e[1], kVerse, 1, false, false));
    UpdateLyricShapesToEntry(kStaff, 1, e[1], kVerse, 1);
    std::vector<Shape> shapes = Shapes();
    EXPECT_EQ(StartingAt(shapes, e[1], kLyricWordExtensionShapeType), nullptr);
    const Shape* onward = StartingAt(shapes, e[1], kLyricHyphenShapeType);
    ASSERT_NE(onward, nullptr);
    // The hyphen passes the bare note e[2] and the rest e[3] and ends on "sun" in the next
    // measure.
    EXPECT_EQ(onward->right, (End{2, f[0], 1, kVerse}));
    // Kept as a number because the list is read again after the full scan, which must find this
    // same shape and not make a new one.
    const uint16_t onwardId = onward->id;
    const Shape* kept = StartingAt(shapes, e[0], kLyricHyphenShapeType);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->id, hyphenId) << "the unchanged hyphen before the edit stays as it was";
    const Shape* stray = StartingAt(shapes, f[0], kLyricWordExtensionShapeType);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(stray->id, uint16_t(strayId)) << "the update stays near the edited syllable";
    EXPECT_EQ(stray->right.entry, f[1]);
    EXPECT_EQ(ExtensionFlag(e[1]), 0);
    EXPECT_FALSE(IsLyricShapeUpdateRunning());

    // The full scan agrees on the edited line and mends the far shape.
    Update();
    shapes = Shapes();
    ASSERT_NE(StartingAt(shapes, e[1], kLyricHyphenShapeType), nullptr);
    EXPECT_EQ(StartingAt(shapes, e[1], kLyricHyphenShapeType)->id, onwardId);
    ASSERT_NE(StartingAt(shapes, f[0], kLyricWordExtensionShapeType), nullptr);
    EXPECT_EQ(StartingAt(shapes, f[0], kLyricWordExtensionShapeType)->right.entry, f[2]);
}

// An ordinary update keeps a moved extension; this call is the way to give it up. It drops the
// adjustment and computes the end afresh, from e[1] to e[2].
TEST_F(LyricShapeUpdates, AMovedExtensionResetToItsComputedFormEndsWhereTheFullScanEndsIt)
{
    ASSERT_TRUE(SaveText(2001, 1, "sun"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote, kNote, kRest});
    Assign(kVerse, e[0], 1, 1);
    SmartShapeLyricPosition start{kStaff, 1, e[0], 1, kVerse};
    const int16_t id = CreateWordExtension(start, SsEndPt{kStaff, 1, e[1]}, 0);
    ASSERT_GT(id, 0);
    SMARTSHAPE shape;
    ASSERT_TRUE(shape.Load(uint16_t(id)));
    shape.endTermSeg.endPtAdj.xoffset = 12;  // moved by hand: kept by every update
    ASSERT_TRUE(shape.Save(uint16_t(id), false, 0));
    Update();
    ASSERT_EQ(Shapes().size(), 1u);
    ASSERT_EQ(Shapes()[0].right.entry, e[1]);

    EXPECT_TRUE(UpdateLyricShapesOfShape(uint16_t(id)));
    const std::vector<Shape> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].type, kLyricWordExtensionShapeType);
    EXPECT_EQ(shapes[0].left.entry, e[0]);
    EXPECT_EQ(shapes[0].right.entry, e[2]) << "the last note before the rest, as the full scan has it";
    SMARTSHAPE reset;
    // The shape is loaded by the id found now, not by the one created above, so the check holds
    // whether the shape was changed in place or made again.
    ASSERT_TRUE(reset.Load(shapes[0].id));
    EXPECT_FALSE(reset.endTermSeg.HasAdjustments());
    EXPECT_FALSE(IsLyricShapeUpdateRunning());

    // Another shape than a lyric one is left alone.
    EXPECT_FALSE(UpdateLyricShapesOfShape(uint16_t(shapes[0].id + 50)));
}

TEST_F(LyricShapeUpdates, TheReportTellsOfANewExtension)
{
    ASSERT_TRUE(SaveText(2001, 1, "sun"));
    const std::vector<int32_t> e = Store(1, {kNote, kNote});
    Assign(kVerse, e[0], 1, 1);
    // The result tells of extensions that were there before the run, so the first run returns
    // false although it makes one.
    EXPECT_FALSE(UpdateLyricSmartShapes(true, true, 0, true, false));
    MarkLyricShapesDirty();
    // Now one exists before the run.
    EXPECT_TRUE(UpdateLyricSmartShapes(true, true, 0, true, false));
    // Only hyphens asked: the extension stays.
    UpdateLyricSmartShapes(false, true, 0, true, false);
    EXPECT_EQ(Shapes().size(), 1u);
}

TEST_F(LyricShapeUpdates, TheShapesOfALineInTheLastMeasureAScoreCanHaveArePlacedAndTheUpdatesEnd)
{
    // Measure numbers are 16 bits: the last measure a score can have.
    constexpr int16_t kLastMeasure = 0x7FFF;
    // SetUp made three measures; the score is grown so that the highest measure number equals the
    // largest int16_t, 32767. A signed 16-bit counter that stepped past it could never exceed the
    // limit, so the scans must stop on the last measure itself.
    ASSERT_TRUE(GrowMeasuresTo(kLastMeasure));
    ASSERT_EQ(GetMeasSpecCount(), kLastMeasure);
    ASSERT_TRUE(SaveText(2001, 1, "la-la sun"));
    const std::vector<int32_t> before = Store(int16_t(kLastMeasure - 1), {kNote, kNote});
    const std::vector<int32_t> last = Store(kLastMeasure, {kNote, kNote, kRest});
    // The first syllable is on the last note of measure 32766 and the second on the first note of
    // 32767, so the hyphen has to cross into the last measure.
    Assign(kVerse, before[1], 1, 1);
    Assign(kVerse, last[0], 1, 2);
    Update();
    const std::vector<Shape> full = Shapes();
    const Shape* hyphen = StartingAt(full, before[1], kLyricHyphenShapeType);
    ASSERT_NE(hyphen, nullptr);
    EXPECT_EQ(hyphen->left, (End{int16_t(kLastMeasure - 1), before[1], 1, kVerse}));
    EXPECT_EQ(hyphen->right, (End{kLastMeasure, last[0], 1, kVerse}));
    // A syllable added on the last note of the score: the update from its
    // entry runs to the end of the score and agrees with the full scan.
    Assign(kVerse, last[1], 1, 3);
    // Only a rest follows this entry, so the search for a next syllable meets the end of the
    // score.
    UpdateLyricShapesFromEntry(kStaff, kLastMeasure, last[1], kVerse, 1, false, false);
    UpdateLyricShapesToEntry(kStaff, kLastMeasure, last[1], kVerse, 1);
    const std::vector<Shape> incremental = Shapes();
    Update();
    const std::vector<Shape> again = Shapes();
    ASSERT_EQ(incremental.size(), again.size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(incremental[i].left, again[i].left);
        EXPECT_EQ(incremental[i].right, again[i].right);
    }
    // The flag must be down again once the calls return, also when the scan ended at the last
    // measure.
    EXPECT_FALSE(IsLyricShapeUpdateRunning());
}

}  // namespace lyric_shape_updates_test
