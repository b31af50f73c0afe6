// The pointer array that carries lists of names: growth, insertion by
// position, ownership of its strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmar/util/zalib/char_string.h"
#include "velmar/util/zalib/ptr_array.h"

namespace ptr_array_test {

// Each test puts zaLib::CharString items into a PtrArray through Add and checks the count,
// capacity and order that result. Texts copies the strings out from index 0 up to the count, so a
// whole order can be compared at once. The constructor's flag settles ownership: arrays made with
// true receive strings from new that no test deletes, while the one made with false receives
// strings living on the stack.
std::vector<std::string> Texts(const PtrArray& array)
{
    std::vector<std::string> texts;
    for (int32_t i = 0; i < array.GetCount(); ++i)
        texts.emplace_back(array.At(i)->GetText());
    return texts;
}

TEST(PtrArray, AppendingGrowsBySixteenAndKeepsTheOrder)
{
    PtrArray array(true);
    for (int i = 0; i < 17; ++i) {
        // An append returns the item's one-based position, so i = 16 gives 17; that leaves 0 free
        // to mean a refusal, as for the null item below.
        EXPECT_EQ(array.Add(0, new zaLib::CharString(std::to_string(i).c_str())), i + 1);
        EXPECT_EQ(array.GetCapacity(), i < 16 ? 16 : 32) << i;
    }
    ASSERT_EQ(array.GetCount(), 17);
    EXPECT_STREQ(array.At(0)->GetText(), "0");
    EXPECT_STREQ(array.At(16)->GetText(), "16");
}

TEST(PtrArray, APositionInsideInsertsBeforeItAndAnyOtherAppends)
{
    // Positions count from one: with "a" and "b" stored, 2 means before "b". 3 is already past the
    // end, so it appends, just as 0 and -4 do.
    const struct {
        int32_t position;
        std::vector<std::string> result;
    } cases[] = {
        {1, {"x", "a", "b"}},
        {2, {"a", "x", "b"}},
        {3, {"a", "b", "x"}},
        {0, {"a", "b", "x"}},
        {-4, {"a", "b", "x"}},
    };
    for (const auto& c : cases) {
        PtrArray array(true);
        array.Add(0, new zaLib::CharString("a"));
        array.Add(0, new zaLib::CharString("b"));
        array.Add(c.position, new zaLib::CharString("x"));
        EXPECT_EQ(Texts(array), c.result) << "position " << c.position;
    }
}

TEST(PtrArray, NullItemsAndIndicesOutsideTheArrayAreRefused)
{
    PtrArray array(true);
    EXPECT_EQ(array.At(0), nullptr);
    EXPECT_EQ(array.Add(0, nullptr), 0);
    EXPECT_EQ(array.GetCount(), 0);
    array.Add(0, new zaLib::CharString("a"));
    EXPECT_EQ(array.At(-1), nullptr);
    EXPECT_EQ(array.At(1), nullptr);
    EXPECT_NE(array.At(0), nullptr);
}

TEST(PtrArray, AnArrayThatDoesNotOwnItsStringsLeavesThemAlive)
{
    zaLib::CharString a("a");
    zaLib::CharString b("b");
    {
        PtrArray array(false);
        array.Add(0, &a);
        array.Add(0, &b);
        // Emptying gives back the slots as well, so the next Add has to allocate again from a
        // capacity of 0.
        array.DeleteAll();
        EXPECT_EQ(array.GetCount(), 0);
        EXPECT_EQ(array.GetCapacity(), 0);
        array.Add(0, &a);  // usable after DeleteAll
        EXPECT_EQ(array.GetCount(), 1);
    }
    EXPECT_STREQ(a.GetText(), "a");
    EXPECT_STREQ(b.GetText(), "b");
}

TEST(PtrArray, ASmallerCapacityDropsItemsFromTheEnd)
{
    PtrArray array(true);
    for (const char* text : {"a", "b", "c"})
        array.Add(0, new zaLib::CharString(text));
    EXPECT_TRUE(array.SetCapacity(2));
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(array.GetCapacity(), 2);
    // A refused size must leave the array as it was, which the unchanged capacity of 2 shows; zero
    // is a valid size and empties it.
    EXPECT_FALSE(array.SetCapacity(1 << 30));
    EXPECT_FALSE(array.SetCapacity(-1));
    EXPECT_EQ(array.GetCapacity(), 2);
    EXPECT_TRUE(array.SetCapacity(0));
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.At(0), nullptr);
}

}  // namespace ptr_array_test
