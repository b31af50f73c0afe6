// Tuplet definitions as stored records: several per entry, the walk in key
// order, the link masks, and a part's save that unlinks only what it changed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layout_document.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/db/detail_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/tuplet_def.h"
#include "velmar/options/document_options.h"

namespace tuplet_definitions_test {

namespace {

constexpr int16_t kPart = 1;

class TupletDefinitions : public LayoutDocument {
protected:
    // Builds a definition from two durations alone; the fields that SetFromDurations does not set
    // keep the constructor's defaults.
    static TupletDef Ratio(int32_t span, int32_t reference)
    {
        TupletDef def;
        def.SetFromDurations(span, reference);
        return def;
    }
    // The part is an all-zero record at incidence 0. ASSERT_TRUE needs a void function, and on
    // failure it leaves only this helper, not the test that called it.
    static void DefinePart()
    {
        const OTHERBLOCK definition{};
        ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, kPart, 0, &definition));
    }
    // The part's stored unlink masks of tuplet `index`, as a definition's words.
    static TupletDef PartMasks(int32_t entry, int16_t index)
    {
        auto* mgr = dynamic_cast<DetailCmperMapPartialSharedMgr*>(GetDetailRecMgr(kTupletDefTag));
        TupletDef masks = TupletDef::ZeroMask();
        // A tuplet takes three consecutive incidences, so tuplet 1 starts at incidence 3. The
        // entry number is split into its high and low 16 bits for the two record keys. The blocks
        // start zeroed, so without a manager of this type the result is a mask with nothing
        // unlinked.
        DETAILBLOCK blocks[3] = {};
        if (mgr)
            mgr->LoadUnlinkMasks(uint16_t(entry >> 16), uint16_t(entry & 0xFFFF), kPart, int16_t(3 * index), 3, blocks,
                                 nullptr);
        std::memcpy(static_cast<void*>(&masks), blocks, sizeof masks);
        return masks;
    }
    // Gives the 30 bytes of a definition as 15 words, so that a failed comparison prints the words
    // and covers fields the tests do not name. The vector's size must match the size of TupletDef,
    // or the copy overruns it.
    static std::vector<uint16_t> Words(const TupletDef& def)
    {
        std::vector<uint16_t> words(15);
        std::memcpy(words.data(), &def, sizeof def);
        return words;
    }
};

TEST_F(TupletDefinitions, SpansGiveTheirUnits)
{
    // In each case the unit is the greatest common divisor of the two durations: 1536 and 1024
    // share 512, giving 3 of 512 in the space of 2 of 512. The third case has a span shorter than
    // its reference and still gives whole counts, 1 to 3.
    struct Case {
        int32_t span, reference;
        int16_t tupNum, tupSymDur, refNum, refDur;
    } cases[] = {{1536, 1024, 3, 512, 2, 512},
                 {2560, 2048, 5, 512, 4, 512},
                 {1024, 3072, 1, 1024, 3, 1024},
                 {640, 512, 5, 128, 4, 128}};
    for (const Case& c : cases) {
        const TupletDef def = Ratio(c.span, c.reference);
        EXPECT_EQ(def.tupNum, c.tupNum) << c.span;
        EXPECT_EQ(def.tupSymDur, c.tupSymDur) << c.span;
        EXPECT_EQ(def.refNum, c.refNum) << c.span;
        EXPECT_EQ(def.refDur, c.refDur) << c.span;
    }
}

TEST_F(TupletDefinitions, TwoTupletsOnOneEntryAreSixIncidencesAndWalkInKeyOrder)
{
    constexpr int32_t kFirst = 5;
    constexpr int32_t kLater = 0x10002;  // the pair (1, 2)
    // CreateForEntry returns the index it gave the new tuplet. Indexes count per entry, so the
    // later entry starts at 0 again.
    ASSERT_EQ(Ratio(1536, 1024).CreateForEntry(kFirst), 0);
    ASSERT_EQ(Ratio(2560, 2048).CreateForEntry(kFirst), 1);
    ASSERT_EQ(Ratio(1536, 1024).CreateForEntry(kLater), 0);
    EXPECT_EQ(CountEntryDetailIncidents(kTupletDefTag, kFirst), 6);
    for (int16_t index : {0, 1}) {
        TupletDef loaded;
        int16_t count = 0;
        ASSERT_TRUE(loaded.Load(kFirst, index, &count));
        EXPECT_EQ(count, 2);
    }
    // Starts from a ratio other than the default, so that the reset done by a failed Load is
    // visible. The count of -5 shows that a failed Load does not write it.
    TupletDef missing = Ratio(1536, 1024);
    int16_t count = -5;
    EXPECT_FALSE(missing.Load(kFirst, 2, &count));
    EXPECT_EQ(missing, TupletDef()) << "a missing tuplet reads as the defaults";
    EXPECT_EQ(count, -5);

    // This walk stays within one entry and ends after index 1, although another entry has tuplets
    // too.
    int16_t index = 0;
    ASSERT_TRUE(NextEntryTuplet(kFirst, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(NextEntryTuplet(kFirst, &index));

    // This walk crosses entries: from the last tuplet of entry 5 it goes to index 0 of the next
    // entry that has one, and the way back enters entry 5 at its last index.
    int32_t entry = kFirst;
    index = 1;
    ASSERT_TRUE(NextTupletKey(&entry, &index));
    EXPECT_EQ(entry, kLater);
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(NextTupletKey(&entry, &index));
    // Goes on from the key as the failed step left it, so a failed step has to keep entry and
    // index usable.
    ASSERT_TRUE(PreviousTupletKey(&entry, &index));
    EXPECT_EQ(entry, kFirst);
    EXPECT_EQ(index, 1);
    ASSERT_TRUE(PreviousTupletKey(&entry, &index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(PreviousTupletKey(&entry, &index));

    // A negative index is refused, as it cannot name a group of three incidences.
    EXPECT_FALSE(Ratio(1, 1).Save(kFirst, -1, false, 0));
    EXPECT_TRUE(DeleteEntryTuplets(kFirst));
    EXPECT_FALSE(TupletExists(kFirst, 0));
    EXPECT_TRUE(TupletExists(kLater, 0));
}

TEST_F(TupletDefinitions, MasksNameThePartSpecificFields)
{
    // The first argument 1 gives an empty mask. With 0, the second picks the group: 1 is bit 0x20
    // of word 4, 2 is words 5-8 and 10-14 with bits 0x70 of word 9, and 0 is both together. Words
    // 0-3 are in no group, so a part cannot have its own ratio.
    const TupletDef nothing = TupletDef::ZeroMask();
    EXPECT_EQ(Words(TupletDef::InitUnlinkMask(1, 0)), Words(nothing));
    EXPECT_EQ(Words(TupletDef::InitUnlinkMask(0, 0)),
              (std::vector<uint16_t>{0, 0, 0, 0, 0x20, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x70, 0xFFFF, 0xFFFF, 0xFFFF,
                                     0xFFFF, 0xFFFF}));
    EXPECT_EQ(Words(TupletDef::InitUnlinkMask(0, 1)),
              (std::vector<uint16_t>{0, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Words(TupletDef::InitUnlinkMask(0, 2)),
              (std::vector<uint16_t>{0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0x70, 0xFFFF, 0xFFFF, 0xFFFF,
                                     0xFFFF, 0xFFFF}));
    // The shared masks are the bitwise complements of the unlink masks for the same group: 0xFFDF
    // is ~0x20 and 0xFF8F is ~0x70. A bit is either shared or open to unlinking, never both.
    EXPECT_EQ(Words(TupletDef::InitSharedMask(0)),
              (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFDF, 0, 0, 0, 0, 0xFF8F, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Words(TupletDef::InitSharedMask(1)),
              (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFDF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    EXPECT_EQ(Words(TupletDef::InitSharedMask(2)),
              (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0xFF8F, 0, 0, 0, 0, 0}));
}

TEST_F(TupletDefinitions, APartsSaveUnlinksOnlyTheGroupItChanged)
{
    constexpr int32_t kEntry = 7;
    DefinePart();
    ASSERT_EQ(Ratio(1536, 1024).CreateForEntry(kEntry), 0);
    EXPECT_NE(TupletDef().CompareWithParts(kEntry, 0), 1) << "nothing unlinked yet";

    // CurrentPartID is global and decides whose view the following loads and saves work on, so it
    // is switched before each change of side.
    CurrentPartID = kPart;
    TupletDef moved(kEntry, 0);
    moved.tupOffY = 60;  // the number moved in the part
    ASSERT_TRUE(moved.Save(kEntry, 0, false, 0));
    const TupletDef masks = PartMasks(kEntry, 0);
    // Only tupOffY differs, yet words 5-8 and 14 are all unlinked: these position words go as one
    // group. The hook words stay linked because none of them changed.
    EXPECT_EQ(Words(masks), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0,
                                                   0xFFFF}))
        << "the five position words and nothing else";

    // The score changes its ratio and a hook: both reach the part, the
    // part's number position stays.
    CurrentPartID = 0;
    // The part's 60 went into the part's own data; the score still reads the default 24.
    EXPECT_EQ(TupletDef(kEntry, 0).tupOffY, 24);
    TupletDef score(kEntry, 0);
    score.tupNum = 5;
    score.leftHookLen = -20;
    // This change must not show in the part, whose position group is already unlinked.
    score.tupOffY = 30;
    ASSERT_TRUE(score.Save(kEntry, 0, true, 0));
    CurrentPartID = kPart;
    const TupletDef seen(kEntry, 0);
    EXPECT_EQ(seen.tupNum, 5);
    EXPECT_EQ(seen.leftHookLen, -20);
    EXPECT_EQ(seen.tupOffY, 60);

    // A flag bit the part may keep is unlinked bit by bit.
    TupletDef flagged = seen;
    // The exclusive or makes sure the bit differs from the loaded value, whichever that was.
    // 0x0010 lies within 0x70, the flag bits a part may keep, and the other two stay shared.
    flagged.flag ^= 0x0010;
    ASSERT_TRUE(flagged.Save(kEntry, 0, false, 0));
    EXPECT_EQ(PartMasks(kEntry, 0).flag, 0x0010);
    EXPECT_EQ(PartMasks(kEntry, 0).leftHookLen, 0);
    CurrentPartID = 0;
    EXPECT_EQ(TupletDef().CompareWithParts(kEntry, 0), 1);
}

TEST_F(TupletDefinitions, TheDocumentsDefaultDefinitionIsKeptWithItsOptions)
{
    // The default definition is a global, so its value is put back at the end for the tests that
    // follow.
    const TupletDef kept = DefaultTupletDef;
    LoadDocumentOptions();
    SaveDocumentOptions();
    EXPECT_FALSE(OtherRecordExists(kDefaultTupletDefTag, kOptionRecordCmper, 0))
        << "an unchanged default leaves no record";

    TupletDef chosen;
    chosen.tupNum = 5;
    chosen.tupSymDur = 256;
    chosen.refNum = 4;
    chosen.refDur = 256;
    chosen.slope = -3;
    SetDefaultTupletDef(chosen);
    SaveDocumentOptions();
    // At six words a block, 15 words fill two blocks and half of a third, so incidence 2 is the
    // last one.
    EXPECT_TRUE(OtherRecordExists(kDefaultTupletDefTag, kOptionRecordCmper, 2)) << "30 bytes over three incidences";
    // Overwrites the value in memory so that the load has to bring it back from the record.
    DefaultTupletDef = TupletDef();
    LoadDocumentOptions();
    EXPECT_EQ(Words(DefaultTupletDef), Words(chosen));

    // A record written behind the options' back is not overwritten by the
    // next save of a copy that did not change.
    OTHERBLOCK block{{7, 512, 4, 512, 12, 0}};
    // Replaces only the first incidence, with 7 where the options in memory hold 5. If the save
    // wrote unconditionally, the 5 would come back.
    ASSERT_TRUE(SaveOtherRecord(kDefaultTupletDefTag, kOptionRecordCmper, 0, &block));
    SaveDocumentOptions();
    OTHERBLOCK stored{};
    ASSERT_TRUE(LoadOtherRecord(kDefaultTupletDefTag, kOptionRecordCmper, 0, &stored, nullptr));
    EXPECT_EQ(stored.words[0], 7);

    // A document without the record starts from the default definition.
    DeleteOtherRecords(kDefaultTupletDefTag, kOptionRecordCmper, 0, kIncidentAfterLast);
    LoadDocumentOptions();
    EXPECT_EQ(Words(DefaultTupletDef), Words(TupletDef()));
    DefaultTupletDef = kept;
}

}  // namespace

}  // namespace tuplet_definitions_test
