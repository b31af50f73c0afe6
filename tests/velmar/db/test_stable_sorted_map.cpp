// The record managers' ordered map against std::map: keys in ascending
// order (as files bring them), in random order, erased and made again, with
// values that hold heap blocks. After every step the maps must agree on the
// order, the lookups and the bounds; references to values must stay good
// across the inserts and erases of other keys.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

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

}  // namespace stable_sorted_map_test
