// Name positions: the field accessors, the document defaults a staff falls
// back to, and the part-aware save that unlinks exactly what a part changed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../records/records_fixture.h"
#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"

namespace name_pos_test {

namespace {

constexpr uint16_t kPart = 1;
constexpr int16_t kPosId = 4;

using NamePositions = records_fixture::HookedDocumentTest;

// Reads the mask stored for a part. A set bit marks data the part holds for itself; a clear bit
// means the part follows the score.
NamePosPayload PartMask(int16_t kind, int16_t id, uint16_t part)
{
    auto* mgr = dynamic_cast<OtherCmperMapPartialSharedMgr*>(GetOtherClassicMgr(uint16_t(kind)));
    NamePosPayload mask;
    // If the kind's manager is not a partially shared one, the cast gives null and the caller gets
    // a default mask.
    if (mgr) {
        OTHERBLOCK block{};
        mgr->LoadUnlinkMask(uint16_t(id), int16_t(part), 0, &block, nullptr);
        std::memcpy(static_cast<void*>(&mask), &block, sizeof mask);
    }
    return mask;
}

// Reads a position as a given part sees it. The constructor does the loading and depends on the
// global CurrentPartID, so the object has to be built between the switch and the restore.
NAMEPOS LoadAs(uint16_t part, int16_t kind, int16_t id)
{
    const uint16_t saved = CurrentPartID;
    CurrentPartID = part;
    NAMEPOS pos(kind, id);
    CurrentPartID = saved;
    return pos;
}

}  // namespace

TEST(NamePos, SettersMaskTheirFieldsAndKeepTheRest)
{
    struct Case {
        int32_t justify;
        int32_t align;
        int32_t wantJustify;
        int32_t wantAlign;
    } const cases[] = {{9, 5, 1, 1}, {7, 3, 7, 3}, {0, 0, 0, 0}, {-1, -1, 7, 3}, {8, 4, 0, 0}};
    // Justify keeps the low three bits and align the low two: 9 becomes 9 & 7 = 1, 5 becomes 5 & 3
    // = 1, and -1 fills both fields. 8 and 4 lie just above their fields and leave 0.
    for (const Case& c : cases) {
        NAMEPOS pos;
        // The flags are set before the fields, so a setter that cleared or overwrote neighbouring
        // bits would be caught below.
        pos.SetFlag3(true);
        pos.SetHidden(true);
        pos.SetFlag15(true);
        pos.SetJustifyBits(c.justify);
        pos.SetAlignBits(c.align);
        EXPECT_EQ(pos.GetJustifyBits(), c.wantJustify) << c.justify;
        EXPECT_EQ(pos.GetAlignBits(), c.wantAlign) << c.align;
        EXPECT_TRUE(pos.GetFlag3() && pos.IsHidden() && pos.GetFlag15()) << c.justify;
    }
}

TEST(NamePos, InitWithKeepsTheKeyAndEqualityIgnoresCarriedBytes)
{
    NAMEPOS a;
    a.Init(-72, -22, true, 1, 2, true);
    NAMEPOS b = a;
    b.payload.carried[1] = 0x1234;
    EXPECT_TRUE(a.IsEqual(b));
    b.SetOffsets(-72, -21);
    EXPECT_TRUE(a.IsDifferent(b));
    // The align value sits above the justify bits: 2 << 4 is 0x20, and with justify 1 the two
    // fields make 0x21.
    EXPECT_EQ(a.payload.flag, kNamePosInUse | (2 << 4) | 1 | kNamePosFlag15);
}

TEST(NamePos, MasksFollowModeAndType)
{
    struct Case {
        int32_t mode;
        int32_t type;
        int16_t offsets;
        uint16_t flag;
    } const unlink[] = {{0, 0, -1, 0x48}, {1, 0, 0, 0}, {0, 1, 0, 0x48}, {0, 2, -1, 0}};
    // An offset mask of -1 has all 16 bits set. In mode 0, type 0 covers offsets and flag bits,
    // type 1 the flag bits alone and type 2 the offsets alone; mode 1 with type 0 covers nothing.
    for (const Case& c : unlink) {
        const NamePosPayload mask = NAMEPOS::MakeUnlinkMask(c.mode, c.type);
        EXPECT_EQ(mask.horizAdjust, c.offsets) << c.mode << "," << c.type;
        EXPECT_EQ(mask.vertAdjust, c.offsets) << c.mode << "," << c.type;
        EXPECT_EQ(mask.flag, c.flag) << c.mode << "," << c.type;
    }
    // For type 0 this is the complement of the unlink mask: 0xFFFF without 0x48 is 0xFFB7. Types 1
    // and 2 each leave out one of those two bits, 0x40 and 0x08.
    const NamePosPayload field0 = NAMEPOS::MakeFieldMask(0);
    EXPECT_EQ(field0.horizAdjust, 0);
    EXPECT_EQ(field0.carried[0], 0xFFFF);
    EXPECT_EQ(field0.flag, 0xFFB7);
    EXPECT_EQ(NAMEPOS::MakeFieldMask(1).flag, 0xFFBF);
    EXPECT_EQ(NAMEPOS::MakeFieldMask(1).horizAdjust, -1);
    EXPECT_EQ(NAMEPOS::MakeFieldMask(2).flag, 0xFFF7);
}

TEST_F(NamePositions, AStaffPositionWithoutBit3GivesWayToTheDocumentDefault)
{
    NAMEPOS own;
    own.Init(10, 20, false, 2, 2, false);
    ASSERT_TRUE(own.Save(kNamePosFull, kPosId, false, 0));
    StaffSpec spec;
    // The staff holds just the kind and id of its position, so saving that record again below
    // changes what the staff gets without touching spec.
    spec.fullNamePosKey = StaffRecordKey{uint16_t(kNamePosFull), uint16_t(kPosId)};
    NAMEPOS used;
    spec.GetNamePosition(false, &used);
    int16_t h = 0, v = 0;
    used.GetOffsets(&h, &v);
    EXPECT_EQ(h, -72);
    EXPECT_EQ(v, -22);
    EXPECT_EQ(used.GetJustifyBits(), 1);
    EXPECT_EQ(used.GetAlignBits(), 1);
    EXPECT_TRUE(used.GetFlag15());

    // The stored offsets 10 and 20 were there all along; bit 3 alone decides whether they are
    // used.
    own.SetFlag3(true);
    ASSERT_TRUE(own.Save(kNamePosFull, kPosId, false, 0));
    spec.GetNamePosition(false, &used);
    used.GetOffsets(&h, &v);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(v, 20);
}

TEST_F(NamePositions, ADocumentDefaultRecordReplacesTheBuiltInDefault)
{
    NAMEPOS stored;
    stored.Init(-100, -30, false, 2, 0, false);
    ASSERT_TRUE(stored.Save(kNamePosDefaultAbbr, kNamePosOptionId, false, 0));
    NAMEPOS pos;
    // The alternate abbreviated kind takes its default from the record stored under
    // kNamePosDefaultAbbr.
    pos.DefaultFor(kNamePosAbbrAlt);
    int16_t h = 0, v = 0;
    pos.GetOffsets(&h, &v);
    EXPECT_EQ(h, -100);
    EXPECT_EQ(v, -30);
    pos.DefaultFor(kNamePosFull);  // no full default stored: the built-in one
    pos.GetOffsets(&h, &v);
    EXPECT_EQ(h, -72);
}

TEST_F(NamePositions, APartChangeOfTheHiddenBitAloneUnlinksThatBitAlone)
{
    NAMEPOS score;
    score.Init(30, 40, true, 1, 1, false);
    ASSERT_TRUE(score.SaveAbbr(kPosId));

    // Loading and saving both act for the part in this global, so it is switched before the
    // constructor reads the record and set back to 0 before the score is used again.
    CurrentPartID = kPart;
    NAMEPOS part(kNamePosAbbr, kPosId);
    part.SetHidden(true);
    ASSERT_TRUE(part.SaveAbbr(kPosId));
    CurrentPartID = 0;

    // The save compares the part's position with the score's and unlinks just the difference. The
    // offsets were equal, so their masks stay 0 and the part goes on following them.
    const NamePosPayload mask = PartMask(kNamePosAbbr, kPosId, kPart);
    EXPECT_EQ(mask.horizAdjust, 0);
    EXPECT_EQ(mask.vertAdjust, 0);
    EXPECT_EQ(mask.flag, kNamePosHidden);
    EXPECT_FALSE(LoadAs(0, kNamePosAbbr, kPosId).IsHidden());
    EXPECT_TRUE(LoadAs(kPart, kNamePosAbbr, kPosId).IsHidden());

    // The offsets still follow the score.
    score.SetOffsets(31, 41);
    ASSERT_TRUE(score.SaveAbbr(kPosId));
    int16_t h = 0, v = 0;
    LoadAs(kPart, kNamePosAbbr, kPosId).GetOffsets(&h, &v);
    EXPECT_EQ(h, 31);
    EXPECT_EQ(v, 41);
    CurrentPartID = kPart;
    EXPECT_EQ(CompareNamePosWithParts(kNamePosAbbr, kPosId), 1);
    CurrentPartID = 0;
}

TEST_F(NamePositions, APartSaveWithoutAScoreRecordMakesTheScoresDefaultFirst)
{
    CurrentPartID = kPart;
    NAMEPOS part;
    part.Init(5, 6, true, 0, 0, false);
    // The part's data needs a score record to differ from, so this save creates one as well.
    ASSERT_TRUE(part.SaveFull(kPosId));
    CurrentPartID = 0;

    int16_t h = 0, v = 0;
    // The score gets the built-in offsets and not the part's 5 and 6. With bit 3 clear, a staff
    // using this record still falls back to the document default.
    const NAMEPOS inScore = LoadAs(0, kNamePosFull, kPosId);
    inScore.GetOffsets(&h, &v);
    EXPECT_EQ(h, -72);
    EXPECT_EQ(v, -22);
    EXPECT_FALSE(inScore.GetFlag3());
    const NAMEPOS inPart = LoadAs(kPart, kNamePosFull, kPosId);
    inPart.GetOffsets(&h, &v);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(v, 6);
    EXPECT_TRUE(inPart.GetFlag3());
}

TEST_F(NamePositions, ComparisonWithoutKindOrIdHasNoPartData)
{
    EXPECT_EQ(CompareNamePosWithParts(0, 7), 3);
    EXPECT_EQ(CompareNamePosWithParts(kNamePosFull, 0), 3);
}

TEST_F(NamePositions, NextIdWalksTheStoredPositionsOfOneKind)
{
    NAMEPOS pos;
    pos.Init(1, 1, true, 0, 0, false);
    for (int16_t id : {2, 5, 9})
        ASSERT_TRUE(pos.SaveFull(id));
    // Id 3 lies between 2 and 5 but belongs to another kind, so the walk must pass over it.
    ASSERT_TRUE(pos.SaveAbbr(3));
    // Starting at 0 puts the walk before the first id; each successful call replaces id with the
    // next stored one.
    int16_t id = 0;
    std::vector<int16_t> seen;
    while (NextNamePosId(kNamePosFull, &id))
        seen.push_back(id);
    EXPECT_EQ(seen, (std::vector<int16_t>{2, 5, 9}));
    ASSERT_TRUE(DeleteNamePos(kNamePosFull, 5));
    EXPECT_FALSE(NAMEPOS().LoadFull(5));
}

}  // namespace name_pos_test
