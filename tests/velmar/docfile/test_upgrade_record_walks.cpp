// The upgrade steps collect every key of a tag before they change anything.
// The collections step through the tag's manager directly; what they answer
// is what a key stepped with its own Next answers, for every kind of tag, in
// the score and in a part, with gaps among the cmpers and the incidents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_defs.h"
#include "document_fixture.h"

namespace upgrade_record_walks_test {

// Other tags: shared by all parts, kept apart per part, partly shared, a
// working tag.
constexpr uint16_t kOtherTags[] = {38, 122, 177, 157};
// Detail tags: shared, partly shared, unshared.
constexpr uint16_t kDetailTags[] = {1001, 1009, 1030};

struct OtherKey {
    uint16_t cmper;
    int16_t incident;
    bool operator==(const OtherKey&) const = default;
};
struct DetailKey {
    uint16_t cmp1;
    uint16_t cmp2;
    int16_t incident;
    bool operator==(const DetailKey&) const = default;
};

std::vector<OtherKey> StepOtherKeys(uint16_t tag)
{
    std::vector<OtherKey> keys;
    OtherRecKey key;
    while (key.Next(tag))
        keys.push_back({key.cmp1, key.incident});
    return keys;
}

std::vector<DetailKey> StepDetailKeys(uint16_t tag)
{
    std::vector<DetailKey> keys;
    DetailRecKey key;
    while (key.Next(tag))
        keys.push_back({key.cmp1, key.cmp2, key.incident});
    return keys;
}

std::vector<OtherKey> Collected(const std::vector<UpgradeOtherKey>& in)
{
    std::vector<OtherKey> out;
    for (const UpgradeOtherKey& key : in)
        out.push_back({key.cmper, key.incident});
    return out;
}

std::vector<DetailKey> Collected(const std::vector<UpgradeDetailKey>& in)
{
    std::vector<DetailKey> out;
    for (const UpgradeDetailKey& key : in)
        out.push_back({key.cmp1, key.cmp2, key.incident});
    return out;
}

// Each pair once, in walk order.
std::vector<std::pair<uint16_t, uint16_t>> PairsOf(const std::vector<DetailKey>& keys)
{
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (const DetailKey& key : keys)
        if (out.empty() || out.back() != std::make_pair(key.cmp1, key.cmp2))
            out.emplace_back(key.cmp1, key.cmp2);
    return out;
}

std::vector<std::pair<uint16_t, uint16_t>> Pairs(const std::vector<UpgradeDetailPair>& in)
{
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (const UpgradeDetailPair& pair : in)
        out.emplace_back(pair.cmp1, pair.cmp2);
    return out;
}

std::vector<uint16_t> CmpersWithIncidentZero(const std::vector<OtherKey>& keys)
{
    std::vector<uint16_t> out;
    for (const OtherKey& key : keys)
        if (key.incident == 0)
            out.push_back(key.cmper);
    return out;
}

// The cmpers a fresh key finds stepping on from past the last incident of
// the cmper before, from 0 on, up to the first one past `last`.
std::vector<uint16_t> StepCmpersAfterZero(uint16_t tag, uint16_t last)
{
    std::vector<uint16_t> out;
    for (uint16_t cmper = 0;;) {
        OtherRecKey key(tag, cmper, int16_t(GetCurrentRecordPartID()), kIncidentAfterLast);
        if (!key.Next(tag) || key.tag != tag || key.cmp1 > last)
            break;
        cmper = key.cmp1;
        out.push_back(cmper);
    }
    return out;
}

class UpgradeRecordWalks : public document_fixture::UnrecordedDocumentTest {
protected:
    // Cmpers with gaps, up to the top of the range, each with its own
    // number of incidents; two lose incidents afterwards, one all of them.
    static void FillOther(uint16_t tag, uint16_t salt)
    {
        const uint16_t cmpers[] = {0, 1, 2, 7, 300, 301, 0x7FFE, 0x7FFF, 0xFFFE};
        int n = 0;
        for (const uint16_t cmper : cmpers) {
            const int16_t count = int16_t(1 + (n + salt) % 4);
            for (int16_t i = 0; i < count; ++i) {
                int16_t words[6] = {int16_t(tag), int16_t(cmper), i, int16_t(salt), 0, 0};
                CreateOtherRecord(tag, cmper, words);
            }
            ++n;
        }
        DeleteOtherRecords(tag, 7, 0, 1);
        DeleteOtherRecords(tag, 301, 0, 0x7FFF);
    }

    static void FillDetail(uint16_t tag, uint16_t salt)
    {
        const uint16_t pairs[][2] = {{0, 1}, {1, 0}, {1, 1}, {1, 5}, {2, 0}, {40, 0x7FFF}, {0x7FFF, 3}, {0xFFFE, 0xFFFE}};
        int n = 0;
        for (const auto& pair : pairs) {
            const int16_t count = int16_t(1 + (n + salt) % 3);
            for (int16_t i = 0; i < count; ++i) {
                int16_t words[5] = {int16_t(tag), int16_t(pair[0]), int16_t(pair[1]), i, int16_t(salt)};
                CreateDetailRecord(tag, pair[0], pair[1], words);
            }
            ++n;
        }
    }

    static void ExpectSameWalks()
    {
        for (const uint16_t tag : kOtherTags) {
            const std::vector<OtherKey> stepped = StepOtherKeys(tag);
            EXPECT_EQ(Collected(CollectUpgradeOtherKeys(tag)), stepped) << "tag " << tag << " part " << CurrentPartID;
            EXPECT_EQ(CollectUpgradeOtherCmpers(tag), CmpersWithIncidentZero(stepped))
                << "tag " << tag << " part " << CurrentPartID;
            for (const uint16_t last : {uint16_t(0xFFFF), uint16_t(0x7FFF), uint16_t(300), uint16_t(0)})
                EXPECT_EQ(CollectUpgradeCmpersAfterZero(tag, last), StepCmpersAfterZero(tag, last))
                    << "tag " << tag << " up to " << last << " part " << CurrentPartID;
        }
        for (const uint16_t tag : kDetailTags) {
            const std::vector<DetailKey> stepped = StepDetailKeys(tag);
            EXPECT_EQ(Collected(CollectUpgradeDetailKeys(tag)), stepped) << "tag " << tag << " part " << CurrentPartID;
            EXPECT_EQ(Pairs(CollectUpgradeDetailPairs(tag)), PairsOf(stepped))
                << "tag " << tag << " part " << CurrentPartID;
        }
    }
};

TEST_F(UpgradeRecordWalks, CollectionsAnswerWhatAKeySteppingItselfFinds)
{
    for (const uint16_t tag : kOtherTags)
        FillOther(tag, 0);
    for (const uint16_t tag : kDetailTags)
        FillDetail(tag, 0);
    ExpectSameWalks();
    // The walk found the filled cmpers, not the one whose incidents all
    // went, and each cmper once among those with a first incident.
    const std::vector<OtherKey> keys = StepOtherKeys(kOtherTags[0]);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front().cmper, 0);
    const std::vector<uint16_t> cmpers = CollectUpgradeOtherCmpers(kOtherTags[0]);
    EXPECT_EQ(cmpers, (std::vector<uint16_t>{0, 1, 2, 7, 300, 0x7FFE, 0x7FFF, 0xFFFE}));
}

TEST_F(UpgradeRecordWalks, APartSeesItsOwnRecordsThroughTheCollectionsToo)
{
    for (const uint16_t tag : kOtherTags)
        FillOther(tag, 0);
    for (const uint16_t tag : kDetailTags)
        FillDetail(tag, 0);
    const uint16_t kept = CurrentPartID;
    CurrentPartID = 1;
    for (const uint16_t tag : kOtherTags)
        FillOther(tag, 1);
    for (const uint16_t tag : kDetailTags)
        FillDetail(tag, 1);
    ExpectSameWalks();
    CurrentPartID = kept;
    ExpectSameWalks();
}

TEST_F(UpgradeRecordWalks, StavesAndStylesAfterZeroAreWhatTheirOwnStepsGive)
{
    for (const uint16_t tag : {kStaffRecordTag, kStaffStyleRecordTag})
        FillOther(tag, 2);
    std::vector<uint16_t> staves;
    for (int16_t staff = 0; NextStaffId(&staff);)
        staves.push_back(uint16_t(staff));
    EXPECT_EQ(CollectUpgradeCmpersAfterZero(kStaffRecordTag, uint16_t(kPlaceholderStaffId)), staves);
    EXPECT_EQ(staves, (std::vector<uint16_t>{1, 2, 7, 300, 0x7FFE, 0x7FFF})) << "not 0, nor past the placeholder";
    std::vector<uint16_t> styles;
    for (uint16_t id = 0; NextStaffStyleId(&id);)
        styles.push_back(id);
    EXPECT_EQ(CollectUpgradeCmpersAfterZero(kStaffStyleRecordTag, 0xFFFF), styles);
    EXPECT_EQ(styles, (std::vector<uint16_t>{1, 2, 7, 300, 0x7FFE, 0x7FFF, 0xFFFE}));
    EXPECT_TRUE(CollectUpgradeCmpersAfterZero(kStaffStyleRecordTag, 0).empty());
}

TEST_F(UpgradeRecordWalks, ATagWithoutRecordsCollectsNothing)
{
    for (const uint16_t tag : kOtherTags) {
        EXPECT_TRUE(CollectUpgradeOtherKeys(tag).empty());
        EXPECT_TRUE(CollectUpgradeOtherCmpers(tag).empty());
        EXPECT_TRUE(CollectUpgradeCmpersAfterZero(tag, 0xFFFF).empty());
    }
    for (const uint16_t tag : kDetailTags)
        EXPECT_TRUE(CollectUpgradeDetailKeys(tag).empty());
    ExpectSameWalks();
}

// A collection of the score's records of a tag all parts share takes its room
// in one block, as large as the tag's records (or cmpers): its vector never
// grows on the way.
TEST_F(UpgradeRecordWalks, ACollectionOfAllTheRecordsTakesItsRoomAtOnce)
{
    const uint16_t tag = kOtherTags[0];
    FillOther(tag, 3);
    FillDetail(kDetailTags[0], 3);
    const std::vector<UpgradeOtherKey> keys = CollectUpgradeOtherKeys(tag);
    EXPECT_EQ(keys.capacity(), keys.size());
    const std::vector<uint16_t> cmpers = CollectUpgradeOtherCmpers(tag);
    EXPECT_EQ(cmpers.capacity(), cmpers.size());
    EXPECT_EQ(int32_t(cmpers.size()), CountOtherCmpers(tag, 0, false));
    const std::vector<uint16_t> afterZero = CollectUpgradeCmpersAfterZero(tag, 0xFFFF);
    EXPECT_EQ(afterZero.capacity(), cmpers.size()) << "room for every cmper, the first one among them";
    const std::vector<UpgradeDetailKey> details = CollectUpgradeDetailKeys(kDetailTags[0]);
    EXPECT_EQ(details.capacity(), details.size());
    ExpectSameWalks();
}

// A walk over the measures reads and writes their first six words through the
// manager it found once: the same words as the reads and writes that find
// it each time, zeros and false outside the measures, and nothing without a
// manager.
TEST_F(UpgradeRecordWalks, MeasureHeadsThroughTheManagerFoundOnceAreTheSameHeads)
{
    for (int16_t i = 0; i < 4; ++i) {
        MeasSpecData record;
        record.measpace = int16_t(600 + i);
        record.beats = int16_t(i + 2);
        record.divBeat = 1024;
        record.auxflag = uint16_t(4 | (i << 9));
        GetMeasSpecListMgr()->AppendMeasure(record, false);
    }
    MeasSpecListMgr* const mgr = GetMeasSpecListMgr();
    ASSERT_NE(mgr, nullptr);
    for (int32_t measure = -1; measure <= 6; ++measure) {
        int16_t plain[6] = {7, 7, 7, 7, 7, 7};
        int16_t through[6] = {9, 9, 9, 9, 9, 9};
        const bool found = LoadMeasSpecHead(measure, plain);
        EXPECT_EQ(LoadMeasSpecHead(mgr, measure, through), found) << measure;
        EXPECT_EQ(found, measure >= 1 && measure <= 4) << measure;
        for (int w = 0; w < 6; ++w)
            EXPECT_EQ(through[w], plain[w]) << measure << " word " << w;
    }
    const int16_t head[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(SaveMeasSpecHead(mgr, 3, head));
    EXPECT_FALSE(SaveMeasSpecHead(mgr, 5, head));
    EXPECT_FALSE(SaveMeasSpecHead(mgr, 0, head));
    int16_t back[6] = {};
    ASSERT_TRUE(LoadMeasSpecHead(3, back));
    for (int w = 0; w < 6; ++w)
        EXPECT_EQ(back[w], head[w]) << w;
    EXPECT_EQ(CountUpgradeMeasures(), 4);
    int16_t none[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(LoadMeasSpecHead(nullptr, 1, none));
    for (const int16_t w : none)
        EXPECT_EQ(w, 0);
    EXPECT_FALSE(SaveMeasSpecHead(nullptr, 1, head));
}

}  // namespace upgrade_record_walks_test
