// Expressions attached to entries: appending and saving in place, what a
// linked part keeps for itself, playback notification, the walk over the
// document and the preset masks.
#include <gtest/gtest.h>

#include <vector>

#include "../db/record_access_document.h"
#include "velmar/db/current_state.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access.h"
#include "velmar/db/record_keys.h"
#include "velmar/expressions/entry_expr_assign.h"
#include "velmar/records/expression_defs.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/typed_record.h"

namespace entry_expr_assigns_test {

namespace {

// The number needs more than 16 bits, high word 1 and low word 2, so both halves of the split
// entry key are nonzero and a dropped half would show.
constexpr int32_t kAttachedEntry = 0x10002;
constexpr int16_t kAttachedPart = 1;
// Text expressions: playback type 3 (not heard) and 7 (tempo).
constexpr uint16_t kQuietText = 2;
constexpr uint16_t kTempoText = 3;

// Each test starts with two text expressions, one not heard and one tempo, which the assignments
// refer to by id. Whether playback is told depends on the expression an assignment points to, so
// both must exist beforehand.
class EntryExprAssigns : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        InstallRecordAccessHooks();
        RecordAccessDocument::SetUp();
        TextExprDef quiet;
        quiet.flag = 3;
        ASSERT_TRUE(quiet.Save(kQuietText));
        TextExprDef tempo;
        tempo.flag = uint16_t(kExprPlayTempoA);
        ASSERT_TRUE(tempo.Save(kTempoText));
    }
    void TearDown() override
    {
        // Some tests end with the part still current. The global goes back to 0, the score, before
        // the document is taken down.
        CurrentPartID = 0;
        RecordAccessDocument::TearDown();
    }
    static ENTRYEXPRASSIGN Attached(uint16_t id, int16_t posadd = 0)
    {
        ENTRYEXPRASSIGN record;
        record.dynumber = int16_t(id);
        record.posadd = posadd;
        // The flag says that dynumber refers to a text expression, which is the kind that SetUp
        // stores.
        record.flag = kEntryExprText;
        return record;
    }
    static std::vector<uint16_t> PartMask(int16_t inci)
    {
        // The mask is not part of the ordinary load and save calls, so the helper asks the manager
        // behind them. If the cast fails, the expectation reports it and the mask stays zero
        // instead of a null pointer being used.
        auto* shared = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetEntryExprAssignMgr());
        EXPECT_NE(shared, nullptr);
        DETAILBLOCK mask{};
        if (shared)
            shared->LoadUnlinkMask(EntryCmp1(kAttachedEntry), EntryCmp2(kAttachedEntry), kAttachedPart, inci, &mask,
                                   nullptr);
        return std::vector<uint16_t>(reinterpret_cast<uint16_t*>(mask.words),
                                     reinterpret_cast<uint16_t*>(mask.words) + 5);
    }
};

}  // namespace

TEST(EntryExprMasks, PresetsFollowTheirArguments)
{
    // A set bit marks data the part keeps for itself. Words 1 and 2 belong to the adjustments, bit
    // 0 of word 4 to the part bit. LinkAll(0, 1) frees only the part bit, (0, 2) only the
    // adjustments, and (0, 0) both. UnlinkAll(0) is the exact complement of that last mask; 1 adds
    // the adjustments to it and 2 adds the part bit.
    const struct {
        UnlinkMask10 mask;
        std::vector<uint16_t> words;
    } cases[] = {
        {UnlinkMask10::LinkAll(1, 0), {0, 0, 0, 0, 0}},
        {UnlinkMask10::LinkAll(0, 1), {0, 0, 0, 0, 1}},
        {UnlinkMask10::LinkAll(0, 2), {0, 0xFFFF, 0xFFFF, 0, 0}},
        {UnlinkMask10::LinkAll(0, 0), {0, 0xFFFF, 0xFFFF, 0, 1}},
        {UnlinkMask10::UnlinkAll(0), {0xFFFF, 0, 0, 0xFFFF, 0xFFFE}},
        {UnlinkMask10::UnlinkAll(1), {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFE}},
        {UnlinkMask10::UnlinkAll(2), {0xFFFF, 0, 0, 0xFFFF, 0xFFFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::vector<uint16_t>(c.mask.words, c.mask.words + 5), c.words);
}

TEST_F(EntryExprAssigns, AppendingAnswersTheNewIncidenceAndSavingInPlaceTheSameOne)
{
    // Entry 0 is refused with -1. Incidence -1 asks for appending, and the answer is the new
    // position, 0 and then 1. A real incidence overwrites that record, so the tempo at 1 becomes
    // the quiet text with offset 30.
    EXPECT_EQ(SaveEntryExprAssign(Attached(kQuietText), 0, -1, false, false), -1);
    EXPECT_EQ(SaveEntryExprAssign(Attached(kQuietText), kAttachedEntry, -1, false, false), 0);
    EXPECT_EQ(SaveEntryExprAssign(Attached(kTempoText), kAttachedEntry, -1, false, false), 1);
    EXPECT_EQ(SaveEntryExprAssign(Attached(kQuietText, 30), kAttachedEntry, 1, false, false), 1);
    ENTRYEXPRASSIGN loaded;
    ASSERT_TRUE(LoadEntryExprAssign(&loaded, kAttachedEntry, 1));
    EXPECT_EQ(loaded.posadd, 30);
    const ENTRYEXPRASSIGN* stored = GetEntryExprAssignPointer(kAttachedEntry, 1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->dynumber, int16_t(kQuietText));
    EXPECT_EQ(GetEntryExprAssignPointer(0, 0), nullptr);
}

TEST_F(EntryExprAssigns, AResetInTheScoreStoresNothingAndSaysSo)
{
    ASSERT_EQ(SaveEntryExprAssign(Attached(kQuietText), kAttachedEntry, -1, false, false), 0);
    // The last argument asks for a reset. With the score current the call answers -1 and the
    // stored offset stays 0 instead of becoming 50, so -1 does not always mean a bad entry.
    EXPECT_EQ(SaveEntryExprAssign(Attached(kQuietText, 50), kAttachedEntry, 0, false, true), -1);
    ENTRYEXPRASSIGN loaded;
    ASSERT_TRUE(LoadEntryExprAssign(&loaded, kAttachedEntry, 0));
    EXPECT_EQ(loaded.posadd, 0);
}

TEST_F(EntryExprAssigns, APartKeepsItsOwnAdjustmentsAndPartBit)
{
    // Moving in one direction unlinks both adjustment words, so vertical and horizontal share a
    // mask. Changing the expression itself unlinks nothing.
    const struct {
        const char* what;
        void (*change)(ENTRYEXPRASSIGN&);
        std::vector<uint16_t> mask;
    } cases[] = {
        {"vertical", [](ENTRYEXPRASSIGN& r) { r.lineadd = 12; }, {0, 0xFFFF, 0xFFFF, 0, 0}},
        {"horizontal", [](ENTRYEXPRASSIGN& r) { r.posadd = 12; }, {0, 0xFFFF, 0xFFFF, 0, 0}},
        {"part bit", [](ENTRYEXPRASSIGN& r) { r.flag |= kEntryExprPartOwnBit; }, {0, 0, 0, 0, 1}},
        {"expression", [](ENTRYEXPRASSIGN& r) { r.dynumber = int16_t(kTempoText); }, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The record must be created in the score and only then edited with the part current,
        // since the mask describes how the part departs from the score. Deleting first brings the
        // next append back to incidence 0 and keeps one row's mask out of the next. On the first
        // pass there is nothing to delete, so the result is not checked.
        CurrentPartID = 0;
        DeleteEntryExprAssigns(kAttachedEntry);
        ASSERT_EQ(SaveEntryExprAssign(Attached(kQuietText), kAttachedEntry, -1, false, false), 0);
        CurrentPartID = kAttachedPart;
        ENTRYEXPRASSIGN edited;
        ASSERT_TRUE(LoadEntryExprAssign(&edited, kAttachedEntry, 0));
        c.change(edited);
        EXPECT_EQ(SaveEntryExprAssign(edited, kAttachedEntry, 0, false, false), 0);
        EXPECT_EQ(PartMask(0), c.mask);
    }
    // Keeping links unlinks nothing.
    CurrentPartID = 0;
    DeleteEntryExprAssigns(kAttachedEntry);
    ASSERT_EQ(SaveEntryExprAssign(Attached(kQuietText), kAttachedEntry, -1, false, false), 0);
    CurrentPartID = kAttachedPart;
    ENTRYEXPRASSIGN kept = Attached(kQuietText);
    // This change would set words 1 and 2, as in the vertical row above; the fourth argument of
    // the save, true here, prevents that.
    kept.lineadd = 40;
    EXPECT_EQ(SaveEntryExprAssign(kept, kAttachedEntry, 0, true, false), 0);
    EXPECT_EQ(PartMask(0), std::vector<uint16_t>(5, 0));
}

TEST_F(EntryExprAssigns, DeletingTellsPlaybackOnlyWhenTheExpressionWasHeard)
{
    ASSERT_EQ(SaveEntryExprAssign(Attached(kQuietText), kAttachedEntry, -1, false, false), 0);
    ASSERT_EQ(SaveEntryExprAssign(Attached(kTempoText), kAttachedEntry, -1, false, false), 1);
    EXPECT_FALSE(EntryExprAssignAffectsPlayback(kAttachedEntry, 0));
    EXPECT_TRUE(EntryExprAssignAffectsPlayback(kAttachedEntry, 1));
    EXPECT_TRUE(EntryHasPlaybackExprAssign(kAttachedEntry));
    // Notification is observed through the serial: a changed value means playback was told.
    // Deleting the quiet text must leave it alone.
    uint32_t before = GetPlaybackDataSerial();
    EXPECT_TRUE(DeleteEntryExprAssign(kAttachedEntry, 0));
    EXPECT_EQ(GetPlaybackDataSerial(), before);
    before = GetPlaybackDataSerial();
    EXPECT_TRUE(DeleteEntryExprAssign(kAttachedEntry, 0));  // the tempo moved down
    EXPECT_NE(GetPlaybackDataSerial(), before);
    EXPECT_FALSE(EntryExprAssignExists(kAttachedEntry, 0));
    // Both records are gone by now, and deleting from an entry without assignments answers false.
    EXPECT_FALSE(DeleteEntryExprAssigns(kAttachedEntry));
}

TEST_F(EntryExprAssigns, SettersTellPlaybackOfChangesThatReachIt)
{
    // A setter tells playback only if the change can be heard. Id 9 is not among the expressions
    // saved by this fixture and counts as unheard. An offset matters only for a timed assignment,
    // so SetPosAdd on the untimed tempo stays silent.
    const struct {
        const char* what;
        ENTRYEXPRASSIGN record;
        void (*change)(ENTRYEXPRASSIGN&);
        bool told;
    } cases[] = {
        {"id to a heard one", Attached(kQuietText), [](ENTRYEXPRASSIGN& r) { r.SetExprID(int16_t(kTempoText)); },
         true},
        {"id between unheard ones", Attached(kQuietText), [](ENTRYEXPRASSIGN& r) { r.SetExprID(9); }, false},
        {"adjustment untimed", Attached(kTempoText), [](ENTRYEXPRASSIGN& r) { r.SetPosAdd(5); }, false},
        {"timing", Attached(kTempoText), [](ENTRYEXPRASSIGN& r) { r.SetTimed(true); }, true},
        {"timing unheard", Attached(kQuietText), [](ENTRYEXPRASSIGN& r) { r.SetTimed(true); }, false},
    };
    for (const auto& c : cases) {
        // The setters act on a loose copy that is not saved, so the notification comes from the
        // setter itself and not from a later save.
        ENTRYEXPRASSIGN record = c.record;
        const uint32_t before = GetPlaybackDataSerial();
        c.change(record);
        EXPECT_EQ(GetPlaybackDataSerial() != before, c.told) << c.what;
    }
    ENTRYEXPRASSIGN timed = Attached(kTempoText);
    // The bit is set directly, bypassing SetTimed, and the serial is read afterwards, so the
    // difference below can come only from SetPosAdd.
    timed.flag |= kEntryExprTimed;
    const uint32_t before = GetPlaybackDataSerial();
    timed.SetPosAdd(5);
    EXPECT_NE(GetPlaybackDataSerial(), before);
    EXPECT_EQ(timed.posadd, 5);
}

TEST_F(EntryExprAssigns, TheWalkVisitsEveryAttachmentInKeyOrder)
{
    int32_t entry = 0;
    int16_t inci = 0;
    // When nothing is found, both arguments keep their values.
    EXPECT_FALSE(FindEntryExprAssign(entry, inci));
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(inci, 0);
    ASSERT_EQ(SaveEntryExprAssign(Attached(kQuietText), kAttachedEntry, -1, false, false), 0);
    ASSERT_EQ(SaveEntryExprAssign(Attached(kQuietText), kAttachedEntry, -1, false, false), 1);
    // Entry 5 is stored last but visited first, which shows that the walk follows the keys and not
    // the order of saving.
    ASSERT_EQ(SaveEntryExprAssign(Attached(kQuietText), 5, -1, false, false), 0);
    std::vector<std::pair<int32_t, int16_t>> visited;
    // Both arguments are position and result at once, so each call goes on from the last hit.
    // Starting at 0, 0 skips nothing, because entry 0 cannot hold an assignment.
    while (FindEntryExprAssign(entry, inci))
        visited.emplace_back(entry, inci);
    EXPECT_EQ(visited, (std::vector<std::pair<int32_t, int16_t>>{{5, 0}, {kAttachedEntry, 0}, {kAttachedEntry, 1}}));
    inci = 0;
    EXPECT_TRUE(FindNextEntryExprAssignOfEntry(kAttachedEntry, inci));
    EXPECT_EQ(inci, 1);
    EXPECT_FALSE(FindNextEntryExprAssignOfEntry(kAttachedEntry, inci));
    // Unlike the walk over the document, the search within one entry sets the incidence to -1 when
    // it runs out, so the variable must be set again before it is reused.
    EXPECT_EQ(inci, -1);
    EXPECT_EQ(CompareEntryExprAssignWithParts(0, 0), kLinkStateNothingToCompare);
}

}  // namespace entry_expr_assigns_test
