// The record managers' ordered map against std::map: keys in ascending
// order (as files bring them), in random order, measure by measure over the
// staves (as an import makes its frames), erased and made again, with
// values that hold heap blocks. After every step the maps must agree on the
// order, the lookups and the bounds, walked either way over thousands of
// keys; references to values must stay good across the inserts and erases
// of other keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "velmar/db/recycled_allocator.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/stable_sorted_map.h"

namespace stable_sorted_map_test {

namespace {

using Map = StableSortedMap<CmperPair, std::string>;
using Model = std::map<CmperPair, std::string>;

void ExpectSame(const Map& map, const Model& model, const char* step)
{
    ASSERT_EQ(map.size(), model.size()) << step;
    ASSERT_EQ(map.empty(), model.empty()) << step;
    auto it = map.begin();
    for (const auto& [key, value] : model) {
        ASSERT_TRUE(it != map.end()) << step;
        ASSERT_TRUE(it->first == key) << step;
        ASSERT_EQ(it->second, value) << step;
        ++it;
    }
    EXPECT_TRUE(it == map.end()) << step;
    if (!model.empty()) {
        EXPECT_TRUE(map.rbegin()->first == model.rbegin()->first) << step;
        EXPECT_EQ(map.rbegin()->second, model.rbegin()->second) << step;
    }
}

std::string Value(const CmperPair& key)
{
    // Long enough to live on the heap, so that a moved or dropped value shows.
    return "value of " + std::to_string(key.cmp1) + "/" + std::to_string(key.cmp2) + " kept on the heap";
}

}  // namespace

TEST(StableSortedMap, AgreesWithAnOrderedMapThroughInsertsAndErases)
{
    struct Case {
        const char* name;
        bool ascending;
    };
    for (const Case& c : {Case{"keys in ascending order", true}, Case{"keys in random order", false}}) {
        SCOPED_TRACE(c.name);
        Map map;
        Model model;
        std::mt19937 random(7);
        for (int i = 0; i < 3000; ++i) {
            const CmperPair key = c.ascending ? CmperPair(uint16_t(1 + i / 3), uint16_t(i % 3))
                                              : CmperPair(uint16_t(random() % 200), uint16_t(random() % 20));
            const auto [value, made] = map.try_emplace(key);
            const bool modelMade = model.find(key) == model.end();
            ASSERT_EQ(made, modelMade);
            if (made) {
                *value = Value(key);
                model[key] = Value(key);
            }
        }
        ExpectSame(map, model, "after the inserts");

        // Lookups and bounds, of held and absent keys.
        for (uint16_t cmp1 = 0; cmp1 < 210; cmp1 += 3) {
            for (uint16_t cmp2 = 0; cmp2 < 22; cmp2 += 5) {
                const CmperPair key(cmp1, cmp2);
                ASSERT_EQ(map.count(key), model.count(key));
                const auto found = map.find(key);
                ASSERT_EQ(found == map.end(), model.find(key) == model.end());
                const auto bound = map.lower_bound(key);
                const auto modelBound = model.lower_bound(key);
                ASSERT_EQ(bound == map.end(), modelBound == model.end());
                if (modelBound != model.end()) {
                    ASSERT_TRUE(bound->first == modelBound->first);
                }
            }
        }

        // Every other key erased, some through an iterator; the values of the
        // keys that stay keep their places.
        std::vector<std::pair<CmperPair, const std::string*>> kept;
        int n = 0;
        for (const auto& [key, value] : map)
            if (n++ % 2 == 0)
                kept.push_back({key, &value});
        n = 0;
        for (const auto& [key, value] : Model(model)) {
            if (n++ % 2 == 0)
                continue;
            if (n % 3 == 0) {
                map.erase(map.find(key));
            } else {
                ASSERT_EQ(map.erase(key), 1u);
            }
            model.erase(key);
        }
        EXPECT_EQ(map.erase(CmperPair(0xFFFF, 0xFFFF)), 0u);
        ExpectSame(map, model, "after the erases");
        // New keys reuse the freed room; the kept values still read back.
        for (uint16_t cmp1 = 300; cmp1 > 250; --cmp1) {
            map[CmperPair(cmp1, 1)] = Value(CmperPair(cmp1, 1));
            model[CmperPair(cmp1, 1)] = Value(CmperPair(cmp1, 1));
        }
        for (const auto& [key, value] : kept)
            ASSERT_EQ(*value, model[key]);
        ExpectSame(map, model, "after the keys made again");

        // Walking backwards meets the keys in descending order.
        auto back = map.end();
        for (auto it = model.rbegin(); it != model.rend(); ++it) {
            --back;
            ASSERT_TRUE(back->first == it->first);
        }
        EXPECT_TRUE(back == map.begin());

        // A copy is a map of its own.
        Map copy = map;
        ExpectSame(copy, model, "the copy");
        copy.clear();
        EXPECT_TRUE(copy.empty());
        ExpectSame(map, model, "after the copy was cleared");
    }
}

TEST(StableSortedMap, FindValueAnswersTheValueFindReaches)
{
    Map map;
    Model model;
    std::mt19937 random(11);
    const Map& constMap = map;
    // Over many blocks, with erases, so that every place of a key is met:
    // the last key, keys inside a block, the first and last of a block, and
    // absent keys below, between and above the held ones.
    for (int i = 0; i < 2000; ++i) {
        const CmperPair key(uint16_t(1 + random() % 400), uint16_t(random() % 8));
        if (map.try_emplace(key).second) {
            map[key] = Value(key);
            model[key] = Value(key);
        }
        if (i % 5 == 0) {
            const CmperPair gone(uint16_t(1 + random() % 400), uint16_t(random() % 8));
            map.erase(gone);
            model.erase(gone);
        }
        if (i % 97 == 0 || i == 1999) {
            for (uint16_t cmp1 = 0; cmp1 <= 402; ++cmp1) {
                for (uint16_t cmp2 = 0; cmp2 < 9; ++cmp2) {
                    const CmperPair probe(cmp1, cmp2);
                    const auto found = map.find(probe);
                    std::string* value = map.find_value(probe);
                    ASSERT_EQ(value == nullptr, found == map.end());
                    ASSERT_EQ(constMap.find_value(probe), value);
                    if (value) {
                        ASSERT_EQ(value, &found->second) << "the very value, not a copy";
                        ASSERT_EQ(*value, model.at(probe));
                    } else {
                        ASSERT_EQ(model.count(probe), 0u);
                    }
                }
            }
        }
    }
    Map empty;
    EXPECT_EQ(empty.find_value(CmperPair(1, 1)), nullptr);
}

TEST(StableSortedMap, KeysMadeMeasureByMeasureOverTheStavesKeepTheirOrderAndTheirPlaces)
{
    // Every insert but the last staff's lands before keys already held.
    constexpr uint16_t kStaves = 3;
    constexpr uint16_t kMeasures = 2000;
    Map map;
    Model model;
    std::vector<std::pair<CmperPair, const std::string*>> made;
    for (uint16_t measure = 1; measure <= kMeasures; ++measure) {
        for (uint16_t staff = 1; staff <= kStaves; ++staff) {
            const CmperPair key(staff, measure);
            const auto [value, isNew] = map.try_emplace(key);
            ASSERT_TRUE(isNew);
            *value = Value(key);
            model[key] = Value(key);
            made.push_back({key, value});
        }
        // A key made again answers the value already there.
        const auto [again, isNew] = map.try_emplace(CmperPair(1, measure));
        ASSERT_FALSE(isNew);
        ASSERT_EQ(*again, model[CmperPair(1, measure)]);
    }
    ExpectSame(map, model, "after the inserts");
    for (const auto& [key, value] : made) {
        ASSERT_EQ(*value, Value(key));
        const auto found = map.find(key);
        ASSERT_TRUE(found != map.end());
        ASSERT_EQ(&found->second, value);
    }
    // Bounds of keys between the held ones: past a staff's last measure the
    // next staff's first, past the last staff the end.
    struct Bound {
        CmperPair key;
        bool atEnd;
        CmperPair expected;
    };
    for (const Bound& b : {Bound{CmperPair(0, 5), false, CmperPair(1, 1)},
                           Bound{CmperPair(1, kMeasures + 1), false, CmperPair(2, 1)},
                           Bound{CmperPair(2, 0), false, CmperPair(2, 1)},
                           Bound{CmperPair(2, 1000), false, CmperPair(2, 1000)},
                           Bound{CmperPair(kStaves, kMeasures + 1), true, CmperPair()},
                           Bound{CmperPair(kStaves + 1, 0), true, CmperPair()}}) {
        const auto bound = map.lower_bound(b.key);
        ASSERT_EQ(bound == map.end(), b.atEnd) << b.key.cmp1 << "/" << b.key.cmp2;
        if (!b.atEnd) {
            EXPECT_TRUE(bound->first == b.expected) << b.key.cmp1 << "/" << b.key.cmp2;
        }
        EXPECT_EQ(map.count(b.key), model.count(b.key));
    }
    // Backwards from the end meets every key in descending order.
    auto back = map.end();
    for (auto it = model.rbegin(); it != model.rend(); ++it) {
        --back;
        ASSERT_TRUE(back->first == it->first);
    }
    EXPECT_TRUE(back == map.begin());
    auto reversed = map.rbegin();
    for (auto it = model.rbegin(); it != model.rend(); ++it, ++reversed)
        ASSERT_TRUE(reversed->first == it->first);
    EXPECT_TRUE(reversed == map.rend());
}

TEST(StableSortedMap, ErasesOverManyKeysGiveTheNextKeyAndLeaveTheWalkWhole)
{
    struct Case {
        const char* name;
        bool (*erased)(uint16_t measure);
    };
    const Case cases[] = {
        {"every other key", [](uint16_t measure) { return measure % 2 == 0; }},
        {"a long run in the middle", [](uint16_t measure) { return measure > 700 && measure <= 3300; }},
        {"all but every hundredth", [](uint16_t measure) { return measure % 100 != 0; }},
        {"the first half", [](uint16_t measure) { return measure <= 2000; }},
        {"every key", [](uint16_t) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map;
        Model model;
        for (uint16_t measure = 1; measure <= 4000; ++measure) {
            map[CmperPair(1, measure)] = Value(CmperPair(1, measure));
            model[CmperPair(1, measure)] = Value(CmperPair(1, measure));
        }
        std::vector<std::pair<CmperPair, const std::string*>> kept;
        for (const auto& [key, value] : map)
            if (!c.erased(key.cmp2))
                kept.push_back({key, &value});
        // Erased through the iterator: each erase answers the key after it.
        for (auto it = map.begin(); it != map.end();) {
            if (!c.erased(it->first.cmp2)) {
                ++it;
                continue;
            }
            const auto next = model.erase(model.find(it->first));
            it = map.erase(it);
            ASSERT_EQ(it == map.end(), next == model.end());
            if (next != model.end()) {
                ASSERT_TRUE(it->first == next->first);
            }
        }
        ExpectSame(map, model, "after the erases");
        for (const auto& [key, value] : kept)
            ASSERT_EQ(*value, Value(key));
        for (uint16_t measure = 1; measure <= 4000; measure += 7) {
            const CmperPair key(1, measure);
            ASSERT_EQ(map.count(key), model.count(key));
            const auto bound = map.lower_bound(key);
            const auto modelBound = model.lower_bound(key);
            ASSERT_EQ(bound == map.end(), modelBound == model.end());
            if (modelBound != model.end()) {
                ASSERT_TRUE(bound->first == modelBound->first);
            }
        }
        // The gaps fill again, in descending order, and by key.
        for (uint16_t measure = 4000; measure >= 1; --measure) {
            if (c.erased(measure) && measure % 3 == 0) {
                map[CmperPair(1, measure)] = Value(CmperPair(1, measure));
                model[CmperPair(1, measure)] = Value(CmperPair(1, measure));
            }
        }
        for (uint16_t measure = 1; measure <= 4000; measure += 5) {
            ASSERT_EQ(map.erase(CmperPair(1, measure)), model.erase(CmperPair(1, measure)));
        }
        ExpectSame(map, model, "after the gaps were filled and more erased");
        for (const auto& [key, value] : kept) {
            if (model.count(key)) {
                ASSERT_EQ(*value, Value(key));
            }
        }
    }
}

// A lookup keeps the value it found for the next lookup of the same key;
// nothing that takes the value away may leave it to be answered.
TEST(StableSortedMap, AFoundValueIsNeverAnsweredAfterItsKeyGoes)
{
    Map map;
    map[CmperPair(1, 1)] = "one";
    map[CmperPair(5, 0)] = "five";
    map[CmperPair(9, 2)] = "nine";
    std::string* five = map.find_value(CmperPair(5, 0));
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(map.find_value(CmperPair(5, 0)), five);
    EXPECT_EQ(map.try_emplace(CmperPair(5, 0)).first, five);
    EXPECT_FALSE(map.try_emplace(CmperPair(5, 0)).second);

    // Inserts of other keys move no value.
    for (uint16_t i = 10; i < 600; ++i)
        map[CmperPair(i, 0)] = "more";
    map[CmperPair(4, 0)] = "four";
    EXPECT_EQ(map.find_value(CmperPair(5, 0)), five);
    EXPECT_EQ(*five, "five");

    // Erased: gone, and a new value of the key is the one answered.
    EXPECT_EQ(map.erase(CmperPair(5, 0)), 1u);
    EXPECT_EQ(map.find_value(CmperPair(5, 0)), nullptr);
    auto [made, isNew] = map.try_emplace(CmperPair(5, 0));
    EXPECT_TRUE(isNew);
    *made = "again";
    EXPECT_EQ(*map.find_value(CmperPair(5, 0)), "again");

    // The erase of another key (which may move its block's entries) forgets
    // it too; the answer is still the key's own value.
    ASSERT_NE(map.find_value(CmperPair(5, 0)), nullptr);
    EXPECT_EQ(map.erase(CmperPair(1, 1)), 1u);
    EXPECT_EQ(*map.find_value(CmperPair(5, 0)), "again");
    map.erase(map.find(CmperPair(5, 0)));
    EXPECT_EQ(map.find_value(CmperPair(5, 0)), nullptr);
    EXPECT_EQ(map.count(CmperPair(5, 0)), 0u);

    // Cleared, then made again.
    ASSERT_NE(map.find_value(CmperPair(9, 2)), nullptr);
    map.clear();
    EXPECT_EQ(map.find_value(CmperPair(9, 2)), nullptr);
    map[CmperPair(9, 2)] = "nine again";
    EXPECT_EQ(*map.find_value(CmperPair(9, 2)), "nine again");
}

TEST(StableSortedMap, EachMapAnswersItsOwnValueOfAKey)
{
    Map first;
    Map second;
    first[CmperPair(3, 3)] = "first";
    second[CmperPair(3, 3)] = "second";
    EXPECT_EQ(*first.find_value(CmperPair(3, 3)), "first");
    EXPECT_EQ(*second.find_value(CmperPair(3, 3)), "second");
    EXPECT_EQ(*first.find_value(CmperPair(3, 3)), "first");
    const Map& constFirst = first;
    EXPECT_EQ(*constFirst.find_value(CmperPair(3, 3)), "first");

    // An assigned map holds copies of its own.
    EXPECT_EQ(*second.find_value(CmperPair(3, 3)), "second");
    second = first;
    std::string* copied = second.find_value(CmperPair(3, 3));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied, "first");
    EXPECT_NE(copied, first.find_value(CmperPair(3, 3)));
    const Map copy(first);
    EXPECT_EQ(*copy.find_value(CmperPair(3, 3)), "first");
    EXPECT_NE(copy.find_value(CmperPair(3, 3)), first.find_value(CmperPair(3, 3)));
    EXPECT_EQ(copy.find_value(CmperPair(4, 4)), nullptr);
}

TEST(StableSortedMap, AMapMadeWhereAnotherWasFindsOnlyItsOwnKeys)
{
    alignas(Map) unsigned char room[sizeof(Map)];
    Map* gone = new (room) Map();
    (*gone)[CmperPair(7, 1)] = "old";
    ASSERT_NE(gone->find_value(CmperPair(7, 1)), nullptr);
    gone->~Map();

    Map* made = new (room) Map();
    ASSERT_EQ(static_cast<void*>(made), static_cast<void*>(gone));
    EXPECT_EQ(made->find_value(CmperPair(7, 1)), nullptr);
    EXPECT_TRUE(made->try_emplace(CmperPair(7, 1)).second) << "the key is new to this map";
    EXPECT_EQ(*made->find_value(CmperPair(7, 1)), "");
    made->~Map();
}

namespace {

// A key of a size no other user of the allocator has, so the test owns the
// kept blocks of one and two such keys.
struct OddKey {
    uint16_t value = 0;
    char filler[12] = {};
    bool operator<(const OddKey& other) const { return value < other.value; }
};
static_assert(sizeof(OddKey) == 14);
OddKey Odd(int value)
{
    OddKey key;
    key.value = uint16_t(value);
    return key;
}
using OddMap = StableSortedMap<OddKey, int>;
using OddModel = std::map<uint16_t, int>;

void ExpectSameOdd(OddMap& map, const OddModel& model, const char* step)
{
    ASSERT_EQ(map.size(), model.size()) << step;
    auto it = map.begin();
    for (const auto& [key, value] : model) {
        ASSERT_TRUE(it != map.end()) << step;
        ASSERT_EQ(it->first.value, key) << step;
        ASSERT_EQ(it->second, value) << step;
        ++it;
    }
    ASSERT_TRUE(it == map.end()) << step;
    // Every key held and the ones between and around them, by each lookup.
    for (int k = 0; k <= 1100; ++k) {
        const auto found = model.find(uint16_t(k));
        const int* value = map.find_value(Odd(k));
        ASSERT_EQ(value != nullptr, found != model.end()) << step << " key " << k;
        ASSERT_EQ(map.count(Odd(k)), found != model.end() ? 1u : 0u) << step << " key " << k;
        if (value) {
            ASSERT_EQ(*value, found->second) << step << " key " << k;
        }
        const auto bound = model.lower_bound(uint16_t(k));
        const auto mapBound = map.lower_bound(Odd(k));
        ASSERT_EQ(mapBound == map.end(), bound == model.end()) << step << " key " << k;
        if (bound != model.end()) {
            ASSERT_EQ(mapBound->first.value, bound->first) << step << " key " << k;
        }
    }
}

}  // namespace

TEST(StableSortedMap, AMapOfOneBlockTakesNoBlockForItsLastKeys)
{
    using Keys = RecycledAllocator<OddKey>;
    // One kept block of one key and one of two, to see whether the map takes one.
    Keys().deallocate(Keys().allocate(1), 1);
    Keys().deallocate(Keys().allocate(2), 2);
    const size_t keptOne = Keys::CountKept(1);
    const size_t keptTwo = Keys::CountKept(2);
    ASSERT_GT(keptOne, 0u);
    ASSERT_GT(keptTwo, 0u);
    {
        OddMap map;
        OddModel model;
        for (int k = 0; k < 256; ++k) {
            map[Odd(k * 2)] = k;
            model[uint16_t(k * 2)] = k;
        }
        EXPECT_EQ(Keys::CountKept(1), keptOne) << "one block reads its last key from the block";
        EXPECT_EQ(Keys::CountKept(2), keptTwo);
        ExpectSameOdd(map, model, "one full block");
        // A second block, appended: the last keys of both are kept now.
        map[Odd(600)] = 600;
        model[600] = 600;
        EXPECT_EQ(Keys::CountKept(1), keptOne);
        EXPECT_EQ(Keys::CountKept(2), keptTwo - 1);
        ExpectSameOdd(map, model, "appended second block");
    }
    EXPECT_EQ(Keys::CountKept(1), keptOne);
    EXPECT_EQ(Keys::CountKept(2), keptTwo);
}

TEST(StableSortedMap, MapsGoingBetweenOneBlockAndManyAgreeWithAnOrderedMap)
{
    // Each way a map comes to hold a second block (an append past a full
    // block, a split of a full one by a key in its middle) and each way it
    // comes back to one or none (a block emptied, blocks joined), with
    // inserts and erases after each.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        OddMap map;
        OddModel model;
        auto put = [&](int k, int v) {
            map[Odd(k)] = v;
            model[uint16_t(k)] = v;
        };
        auto drop = [&](int k) { EXPECT_EQ(map.erase(Odd(k)), model.erase(uint16_t(k))); };
        for (int k = 0; k < 256; ++k)
            put(k * 4, k);
        ExpectSameOdd(map, model, "full block");
        if (way == 0)
            put(1050, 1);  // appended: a block of its own
        else
            put(401, 2);   // in the middle: the block splits
        ExpectSameOdd(map, model, "two blocks");
        // Erased down to what one block holds; the blocks join.
        for (int k = 0; k < 256; k += 1)
            if (k % 5 != 0)
                drop(k * 4);
        ExpectSameOdd(map, model, "joined");
        put(3, 3);
        put(1080, 4);
        put(1020, 5);
        ExpectSameOdd(map, model, "made after joining");
        // Every key erased, then the map filled again past one block.
        std::vector<int> held;
        for (const auto& [key, value] : model)
            held.push_back(key);
        for (int k : held)
            drop(k);
        ExpectSameOdd(map, model, "emptied");
        EXPECT_TRUE(map.empty());
        for (int k = 300; k >= 0; --k)
            put(k * 3, k);
        ExpectSameOdd(map, model, "filled again from the top");
        map.clear();
        model.clear();
        ExpectSameOdd(map, model, "cleared");
        for (int k = 0; k < 520; ++k)
            put(k * 2 + 1, k);
        ExpectSameOdd(map, model, "three blocks after a clear");
        OddMap copy;
        copy = map;
        ExpectSameOdd(copy, model, "copied");
        put(2, 9);
        ExpectSameOdd(map, model, "copied from");
    }
}

}  // namespace stable_sorted_map_test
