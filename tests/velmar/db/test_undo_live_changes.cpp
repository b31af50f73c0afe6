// A live change reaches its image as the raw sides its manager reports (bytes
// of an other record, C strings of a text). Folding those sides in place must
// leave exactly the image that folding a whole image made of each side does,
// for every rule of the fold table; and the images of an open transaction
// stay in key order, one per key, whatever order the changes come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "test_undo_fixture.h"
#include "velmar/db/undo_records.h"

namespace undo_live_changes_test {

namespace {

constexpr int32_t kLength = 12;

const char kA[kLength + 1] = "AAAAAAAAAAAA";
const char kB[kLength + 1] = "BBBBBBBBBBBB";
const char kZero[kLength] = {};
const char kLowZero[kLength] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};

// The sides a manager may report: none, a cleared record, records of their
// own bytes.
const char* const kSides[] = {nullptr, kZero, kA, kB, kLowZero};
const int32_t kKinds[] = {kUndoChangeCreated, kUndoChangeDeleted, kUndoChangeChanged};

struct Step {
    int32_t kind;
    const char* first;
    const char* second;
    int32_t length;
};

std::string Bytes(const UndoBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.Bytes()), size_t(buffer.GetCount()));
}

// What an image holds, its storage included.
std::string Describe(const OtherUndoRecord& r)
{
    return "kind " + std::to_string(r.kind) + " length " + std::to_string(r.imageLength) + " mask " +
           std::to_string(r.maskFlag) + " saved [" + Bytes(r.savedImage) + "] " +
           std::to_string(r.savedImage.GetAllocated()) + " new [" + Bytes(r.newImage) + "] " +
           std::to_string(r.newImage.GetAllocated()) + " key " + std::to_string(r.key.tag) + "/" +
           std::to_string(r.key.cmp1) + "/" + std::to_string(r.key.incident) + "/" + std::to_string(r.key.partId);
}

// A string's text, block size and length prefix.
std::string Describe(const Tutorix::CharString& text)
{
    return std::string("[") + text.GetText() + "] " + std::to_string(text.GetBlockSize()) + " prefix " +
           std::to_string(text.GetPrefixedText()[0]);
}

bool SameBuffer(const UndoBuffer& a, const UndoBuffer& b)
{
    return a.GetCount() == b.GetCount() && a.GetAllocated() == b.GetAllocated() &&
           (a.GetCount() == 0 || std::memcmp(a.Bytes(), b.Bytes(), size_t(a.GetCount())) == 0);
}

// The two images hold the same, their storage included.
bool SameImage(const OtherUndoRecord& a, const OtherUndoRecord& b)
{
    return a.kind == b.kind && a.imageLength == b.imageLength && a.maskFlag == b.maskFlag && a.key.tag == b.key.tag &&
           a.key.cmp1 == b.key.cmp1 && a.key.incident == b.key.incident && a.key.partId == b.key.partId &&
           SameBuffer(a.savedImage, b.savedImage) && SameBuffer(a.newImage, b.newImage);
}

std::string Describe(const TextUndoRecord& r)
{
    return "kind " + std::to_string(r.kind) + " saved " + Describe(r.savedImage) + " new " + Describe(r.newImage) +
           " key " + std::to_string(r.textTag) + "/" + std::to_string(r.textNumber);
}

// Every sequence of up to three steps over the kinds and sides, the record
// of one length throughout: all sides for the first two steps, the sides but
// the last for the third.
void ForEachSequence(int32_t length, const std::vector<Step>& prefix,
                     const std::function<void(const std::vector<Step>&)>& visit)
{
    if (!prefix.empty())
        visit(prefix);
    if (prefix.size() == 3)
        return;
    const size_t sides = prefix.size() == 2 ? std::size(kSides) - 1 : std::size(kSides);
    for (int32_t kind : kKinds)
        for (size_t first = 0; first < sides; ++first)
            for (size_t second = 0; second < sides; ++second) {
                std::vector<Step> next = prefix;
                next.push_back({kind, kSides[first], kSides[second], length});
                ForEachSequence(length, next, visit);
            }
}

}  // namespace

TEST(UndoLiveChanges, AnOtherRecordChangeFoldsFromItsBytesAsFromWholeImages)
{
    const OtherRecKey key(40, 7, 2, 3);
    const OtherRecKey laterKey(41, 8, 1, 4);
    int sequences = 0;
    const auto check = [&](const std::vector<Step>& steps) {
        OtherUndoRecord live;
        OtherUndoRecord whole;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            // A later step names another key: only the first change of a
            // still empty image gives it its key.
            const OtherRecKey& stepKey = i == 0 ? key : laterKey;
            const uint8_t mask = uint8_t(i);
            live.AddChange(s.kind, stepKey, mask, s.length, s.first, s.second);
            OtherUndoRecord incoming;
            incoming.kind = s.kind;
            incoming.key = stepKey;
            incoming.maskFlag = mask;
            incoming.imageLength = s.length;
            incoming.savedImage = UndoBuffer(s.first, s.length);
            incoming.newImage = UndoBuffer(s.second, s.length);
            whole.MergeImage(incoming);
        }
        ++sequences;
        if (!SameImage(live, whole)) {
            ASSERT_EQ(Describe(live), Describe(whole))
                << "after " << steps.size() << " steps, the last of kind " << steps.back().kind;
        }
    };
    for (const int32_t length : {kLength, 5, 0})
        ForEachSequence(length, {}, check);
    EXPECT_GT(sequences, 0);
}

TEST(UndoLiveChanges, ATextChangeFoldsFromItsStringsAsFromWholeImages)
{
    // A text past 255 bytes tells the length prefixes apart.
    const std::string longText(300, 'r');
    const char* const texts[] = {nullptr, "", "gliss.", longText.c_str()};
    struct TextStep {
        int32_t kind;
        const char* first;
        const char* second;
    };
    std::vector<std::vector<TextStep>> sequences = {{}};
    for (int depth = 0; depth < 3; ++depth) {
        std::vector<std::vector<TextStep>> longer;
        for (const auto& prefix : sequences)
            for (int32_t kind : kKinds)
                for (const char* first : texts)
                    for (const char* second : texts) {
                        auto next = prefix;
                        next.push_back({kind, first, second});
                        longer.push_back(next);
                    }
        for (const auto& steps : longer) {
            TextUndoRecord live;
            TextUndoRecord whole;
            for (size_t i = 0; i < steps.size(); ++i) {
                const TextStep& s = steps[i];
                const uint16_t number = uint16_t(3 + i);
                live.AddChange(s.kind, 9, number, s.first, s.second);
                TextUndoRecord incoming;
                incoming.kind = s.kind;
                incoming.textTag = 9;
                incoming.textNumber = number;
                incoming.savedImage = Tutorix::CharString(s.first ? s.first : "");
                incoming.newImage = Tutorix::CharString(s.second ? s.second : "");
                whole.MergeImage(incoming);
            }
            ASSERT_EQ(Describe(live), Describe(whole)) << steps.size() << " steps";
        }
        sequences = std::move(longer);
    }
}

TEST(UndoLiveChanges, ATextImageTakesItsOwnTextAsACopyWouldGiveIt)
{
    TextUndoRecord image;
    image.AddChange(kUndoChangeChanged, 9, 1, "poco", "piu");
    const std::string before = Describe(image);
    // A change whose after side is the image's own after text.
    image.AddChange(kUndoChangeChanged, 9, 1, "piu", image.newImage.GetText());
    EXPECT_EQ(Describe(image), before);
    // The same with a text whose prefix an assignment caps.
    const std::string longText(280, 'p');
    TextUndoRecord reference;
    reference.AddChange(kUndoChangeChanged, 9, 1, "poco", longText.c_str());
    TextUndoRecord own = reference;
    own.AddChange(kUndoChangeChanged, 9, 1, longText.c_str(), own.newImage.GetText());
    TextUndoRecord copied = reference;
    copied.AddChange(kUndoChangeChanged, 9, 1, longText.c_str(), longText.c_str());
    EXPECT_EQ(Describe(own), Describe(copied));
    TextUndoRecord created;
    created.AddChange(kUndoChangeCreated, 9, 2, "tr", nullptr);
    created.AddChange(kUndoChangeChanged, 9, 2, created.savedImage.GetText(), created.savedImage.GetText());
    EXPECT_EQ(created.kind, kUndoChangeCreated);
    EXPECT_STREQ(created.savedImage.GetText(), "tr");
}

TEST(UndoLiveChanges, BytesCompareWithAnImageAsAnImageOfThemWould)
{
    const std::vector<std::pair<const char*, int32_t>> sides = {
        {nullptr, kLength}, {kZero, kLength}, {kZero, 4}, {kA, kLength},       {kA, 5},
        {kB, kLength},      {kA, 0},          {kA, -3},   {kLowZero, kLength}, {kLowZero, 11},
    };
    for (const auto& [storedBytes, storedLength] : sides) {
        const UndoBuffer stored(storedBytes, storedLength);
        for (const auto& [bytes, length] : sides) {
            const UndoBuffer image(bytes, length);
            EXPECT_EQ(stored.SameImage(bytes, length), stored.SameImage(image))
                << "stored " << Bytes(stored).size() << " bytes against " << length;
        }
    }
    // Cleared records of any length are the same as a missing one.
    EXPECT_TRUE(UndoBuffer(kZero, 4).SameImage(nullptr, 0));
    EXPECT_TRUE(UndoBuffer().SameImage(kZero, kLength));
    EXPECT_FALSE(UndoBuffer(kA, 5).SameImage(kA, kLength));
    EXPECT_TRUE(UndoBuffer(kA, 5).SameImage(kA, 5));
}

TEST(UndoLiveChanges, AnImageOfBytesHoldsThemInABlockOfTheirSize)
{
    UndoBuffer image(kA, kLength);
    EXPECT_EQ(Bytes(image), std::string(kA, kLength));
    EXPECT_EQ(image.GetAllocated(), kLength);
    image.Set(kB, 5);
    EXPECT_EQ(Bytes(image), "BBBBB");
    EXPECT_EQ(image.GetAllocated(), 5);
    image.Set(kB, 0);
    EXPECT_EQ(image.GetCount(), 0);
    EXPECT_EQ(image.GetAllocated(), 0);
    image.Set(kA, kLength);
    image.Set(nullptr, kLength);
    EXPECT_EQ(image.GetCount(), 0);
    EXPECT_EQ(image.GetAllocated(), 0) << "a missing image keeps no block";
}

// A record changed again in one edit takes its image again at the length it
// had: the block it holds is filled anew, not handed back and asked for.
TEST(UndoLiveChanges, AnImageTakenAgainAtItsLengthKeepsItsBlock)
{
    UndoBuffer image(kA, kLength);
    const unsigned char* block = image.Bytes();
    image.Set(kB, kLength);
    EXPECT_EQ(Bytes(image), std::string(kB, kLength));
    EXPECT_EQ(image.Bytes(), block);
    EXPECT_EQ(image.GetAllocated(), kLength);
    // Its own bytes, given back to it, stay what they are.
    image.Set(image.Bytes(), kLength);
    EXPECT_EQ(Bytes(image), std::string(kB, kLength));
    EXPECT_EQ(image.Bytes(), block);
    // Any other length still takes a block of its own size.
    image.Set(kA, 5);
    EXPECT_EQ(Bytes(image), "AAAAA");
    EXPECT_EQ(image.GetAllocated(), 5);
    image.Set(kB, 5);
    EXPECT_EQ(Bytes(image), "BBBBB");
    EXPECT_EQ(image.GetCount(), 5);
}

TEST(UndoLiveChanges, BytesOverlapAnImageOnlyWhereTheySharePlace)
{
    const UndoBuffer image(kA, kLength);
    EXPECT_TRUE(image.Overlaps(image.Bytes(), 1));
    EXPECT_TRUE(image.Overlaps(image.Bytes() + kLength - 1, 4));
    EXPECT_FALSE(image.Overlaps(kA, kLength)) << "the image holds a copy";
    EXPECT_FALSE(image.Overlaps(nullptr, kLength));
    EXPECT_FALSE(image.Overlaps(image.Bytes(), 0));
    EXPECT_FALSE(UndoBuffer().Overlaps(kA, kLength));
}

// Changes of many records in a scrambled order, repeated: one image per key,
// in search-key order, each holding the first change's before side.
TEST(UndoLiveChanges, ImagesOfAnOpenTransactionStayOnePerKeyInKeyOrder)
{
    using Key = std::tuple<uint16_t, uint16_t, int16_t, int16_t,
                           uint8_t>;  // tag, cmp1, incident, part, mask
    std::vector<Key> keys;
    for (uint16_t tag : {uint16_t(3), uint16_t(40), uint16_t(0xFFF0)})
        for (uint16_t cmp1 : {uint16_t(0), uint16_t(1), uint16_t(0x8001)})
            for (int16_t incident : {int16_t(-2), int16_t(0), int16_t(5)})
                for (int16_t part : {int16_t(-1), int16_t(0), int16_t(2)})
                    for (uint8_t mask : {uint8_t(0), uint8_t(1)})
                        keys.emplace_back(tag, cmp1, incident, part, mask);
    std::mt19937 random(20261230);
    for (int round = 0; round < 4; ++round) {
        std::vector<Key> order = keys;
        if (round == 1)
            std::reverse(order.begin(), order.end());
        else if (round > 1)
            std::shuffle(order.begin(), order.end(), random);
        // Each key twice: the second report finds the image of the first.
        std::vector<Key> reports = order;
        if (round != 0)
            std::shuffle(reports.begin(), reports.end(), random);
        reports.insert(reports.end(), order.begin(), order.end());

        OtherUndoRecordList images;
        for (const Key& k : reports) {
            const OtherRecKey key(std::get<0>(k), std::get<1>(k), std::get<3>(k), std::get<2>(k));
            images.Record(kUndoChangeChanged, key, std::get<4>(k), kLength, kA, kB);
        }
        ASSERT_EQ(images.GetCount(), int32_t(keys.size())) << "round " << round;
        std::vector<Key> filed;
        for (int32_t i = 0; i < images.GetCount(); ++i) {
            const OtherUndoRecord& r = *images.ImageAt(i);
            filed.emplace_back(r.key.tag, r.key.cmp1, r.key.incident, r.key.partId, r.maskFlag);
            EXPECT_EQ(r.kind, kUndoChangeChanged);
            EXPECT_EQ(Bytes(r.savedImage), std::string(kA, kLength));
        }
        std::vector<Key> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(filed, sorted) << "round " << round;
    }
}

TEST(UndoLiveChanges, DetailImagesOfAnOpenTransactionStayOnePerKeyInKeyOrder)
{
    // tag, cmp1, cmp2, incident, part, mask
    using Key = std::tuple<uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t>;
    std::vector<Key> keys;
    for (uint16_t tag : {uint16_t(5), uint16_t(0x9000)})
        for (uint16_t cmp1 : {uint16_t(1), uint16_t(0xFFFF)})
            for (uint16_t cmp2 : {uint16_t(0), uint16_t(3), uint16_t(0x8000)})
                for (int16_t incident : {int16_t(-1), int16_t(4)})
                    for (int16_t part : {int16_t(-3), int16_t(1)})
                        for (uint8_t mask : {uint8_t(0), uint8_t(1)})
                            keys.emplace_back(tag, cmp1, cmp2, incident, part, mask);
    std::mt19937 random(7);
    std::vector<Key> reports = keys;
    std::shuffle(reports.begin(), reports.end(), random);
    std::vector<Key> again = keys;
    std::shuffle(again.begin(), again.end(), random);
    reports.insert(reports.end(), again.begin(), again.end());
    DETAILBLOCK before{};
    before.words[0] = 1;
    DETAILBLOCK after{};
    after.words[0] = 2;
    DetailUndoRecordList images;
    for (const Key& k : reports) {
        const DetailRecKey key(std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<4>(k), std::get<3>(k));
        images.Record(kUndoChangeChanged, key, std::get<5>(k), &before, &after);
    }
    ASSERT_EQ(images.GetCount(), int32_t(keys.size()));
    std::vector<Key> filed;
    for (int32_t i = 0; i < images.GetCount(); ++i) {
        const DetailUndoRecord& r = *images.ImageAt(i);
        filed.emplace_back(r.key.tag, r.key.cmp1, r.key.cmp2, r.key.incident, r.key.partId, r.maskFlag);
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(filed, keys);
}

}  // namespace undo_live_changes_test
