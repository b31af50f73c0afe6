// Images filed into an open edit's lists, in any order of arrival: each list
// stays in key order with one image per key, and each image holds what the
// key's own changes alone give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "velmar/db/undo_records.h"
#include "velmar/util/stvlist.h"

namespace undo_image_order_test {

namespace {

// One change of an other record: its key fields and the byte both images
// are filled with (the second image one higher).
struct OtherChange {
    uint16_t tag;
    uint16_t cmp1;
    int16_t incident;
    int16_t part;
    uint8_t mask;
    char fill;
};

using OtherOrder = std::tuple<uint16_t, uint16_t, int16_t, int16_t, uint8_t>;

OtherOrder OrderOf(const OtherUndoRecord& r)
{
    return {r.key.tag, r.key.cmp1, r.key.incident, r.key.partId, r.maskFlag};
}

OtherOrder OrderOf(const OtherChange& c)
{
    return {c.tag, c.cmp1, c.incident, c.part, c.mask};
}

void File(OtherUndoRecordList& list, const OtherChange& c)
{
    char first[kOtherRecordSize];
    char second[kOtherRecordSize];
    std::memset(first, c.fill, sizeof first);
    std::memset(second, c.fill + 1, sizeof second);
    list.Record(kUndoChangeChanged, OtherRecKey(c.tag, c.cmp1, c.part, c.incident), c.mask, kOtherRecordSize, first,
                second);
}

std::string Bytes(const UndoBuffer& b)
{
    return std::string(reinterpret_cast<const char*>(b.Bytes()), size_t(b.GetCount()));
}

// Files the changes one by one, and after each checks that the list is in
// strict key order; at the end, that it holds one image per key met, each
// equal to the image the key's changes make in a list of their own.
void ExpectFiledInKeyOrder(const std::vector<OtherChange>& changes)
{
    OtherUndoRecordList list;
    for (const OtherChange& c : changes) {
        File(list, c);
        for (int32_t i = 1; i < list.GetCount(); ++i)
            ASSERT_LT(OrderOf(*list.ImageAt(i - 1)), OrderOf(*list.ImageAt(i))) << "after filing " << i;
    }
    std::vector<OtherOrder> keys;
    for (const OtherChange& c : changes)
        keys.push_back(OrderOf(c));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    ASSERT_EQ(list.GetCount(), int32_t(keys.size()));
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const OtherUndoRecord& image = *list.ImageAt(i);
        EXPECT_EQ(OrderOf(image), keys[size_t(i)]);
        OtherUndoRecordList alone;
        for (const OtherChange& c : changes)
            if (OrderOf(c) == keys[size_t(i)])
                File(alone, c);
        ASSERT_EQ(alone.GetCount(), 1);
        EXPECT_EQ(image.kind, alone.ImageAt(0)->kind);
        EXPECT_EQ(Bytes(image.savedImage), Bytes(alone.ImageAt(0)->savedImage));
        EXPECT_EQ(Bytes(image.newImage), Bytes(alone.ImageAt(0)->newImage));
    }
}

OtherChange At(uint16_t tag, uint16_t cmp1, char fill = 'a')
{
    return {tag, cmp1, 0, 0, 0, fill};
}

}  // namespace

TEST(UndoImageOrder, AnEmptyEditFilesNothing)
{
    ExpectFiledInKeyOrder({});
    OtherUndoRecordList list;
    list.Finalize();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(UndoImageOrder, AscendingKeysAreFiledInOrder)
{
    std::vector<OtherChange> changes;
    for (uint16_t cmp = 1; cmp <= 40; ++cmp)
        changes.push_back(At(20, cmp));
    ExpectFiledInKeyOrder(changes);
}

TEST(UndoImageOrder, DescendingKeysAreFiledInOrder)
{
    std::vector<OtherChange> changes;
    for (uint16_t cmp = 40; cmp >= 1; --cmp)
        changes.push_back(At(20, cmp));
    ExpectFiledInKeyOrder(changes);
}

TEST(UndoImageOrder, AscendingRunsInsideTheListAreFiledInOrder)
{
    // The way an option save arrives: one tag's cmpers in order, then
    // another tag's, each run landing between images already filed.
    std::vector<OtherChange> changes;
    for (uint16_t tag : {30, 10, 50, 20, 40, 10, 30})
        for (uint16_t cmp = 0; cmp < 12; ++cmp)
            changes.push_back(At(tag, cmp, char('a' + tag % 7)));
    ExpectFiledInKeyOrder(changes);
}

TEST(UndoImageOrder, MixedKeysAreFiledInOrder)
{
    std::vector<OtherChange> changes;
    uint32_t state = 12345;
    for (int n = 0; n < 300; ++n) {
        state = state * 1103515245u + 12345u;
        const uint32_t r = state >> 8;
        changes.push_back({uint16_t(r % 5), uint16_t((r >> 3) % 9), int16_t(int(r >> 7) % 5 - 2),
                           int16_t(int(r >> 10) % 3 - 1), uint8_t((r >> 12) & 1), char('a' + n % 20)});
    }
    ExpectFiledInKeyOrder(changes);
}

TEST(UndoImageOrder, RepeatedKeysFoldIntoTheirImage)
{
    std::vector<OtherChange> changes;
    for (int pass = 0; pass < 3; ++pass)
        for (uint16_t cmp = 0; cmp < 10; ++cmp) {
            changes.push_back(At(7, cmp, char('a' + pass)));
            changes.push_back(At(7, cmp, char('k' + pass)));  // the same key at once again
        }
    // Back to an early key, then on past the end.
    changes.push_back(At(7, 2, 'x'));
    changes.push_back(At(7, 3, 'y'));
    changes.push_back(At(7, 11, 'z'));
    changes.push_back(At(7, 2, 'w'));
    ExpectFiledInKeyOrder(changes);
}

TEST(UndoImageOrder, KeysThatDifferOnlyInSignedFieldsAndMaskKeepTheirOrder)
{
    std::vector<OtherChange> changes;
    for (int16_t incident : {3, -1, 0, -3, 1})
        for (int16_t part : {0, -2, 2})
            for (uint8_t mask : {1, 0})
                changes.push_back({9, 4, incident, part, mask, 'q'});
    ExpectFiledInKeyOrder(changes);
}

TEST(UndoImageOrder, DetailEntryAndTextImagesKeepKeyOrder)
{
    DetailUndoRecordList details;
    EntryUndoRecordList entries;
    TextUndoRecordList texts;
    const DETAILBLOCK before{};
    DETAILBLOCK after{};
    after.words[0] = 1;
    StvEntry entryBefore;
    StvEntry entryAfter;
    entryAfter.notatedDuration = 1024;
    const int numbers[] = {5, 6, 7, 1, 2, 3, 9, 8, 2, 10, 4, 6};
    for (int n : numbers) {
        details.Record(kUndoChangeChanged, DetailRecKey(4, uint16_t(n % 4), uint16_t(n), 0, 0), 0, &before, &after);
        entries.Record(kUndoChangeChanged, n, &entryBefore, &entryAfter);
        texts.Record(kUndoChangeChanged, uint16_t(n % 3), uint16_t(n), "old", "new");
    }
    ASSERT_EQ(details.GetCount(), 10);
    for (int32_t i = 1; i < details.GetCount(); ++i) {
        const DetailRecKey& a = details.ImageAt(i - 1)->key;
        const DetailRecKey& b = details.ImageAt(i)->key;
        EXPECT_LT(std::make_tuple(a.cmp1, a.cmp2), std::make_tuple(b.cmp1, b.cmp2));
    }
    ASSERT_EQ(entries.GetCount(), 10);
    for (int32_t i = 0; i < entries.GetCount(); ++i)
        EXPECT_EQ(entries.ImageAt(i)->entryNumber, i + 1);
    ASSERT_EQ(texts.GetCount(), 10);
    for (int32_t i = 1; i < texts.GetCount(); ++i)
        EXPECT_LT(std::make_tuple(texts.ImageAt(i - 1)->textTag, texts.ImageAt(i - 1)->textNumber),
                  std::make_tuple(texts.ImageAt(i)->textTag, texts.ImageAt(i)->textNumber));
}

// A long edit filing far inside its list (each system's staff list saved
// by the layout after thousands of pasted measures) files at the list's end
// without moving it: a copy, a merge and a close find one image per key, in
// key order, each holding exactly its key's changes, and the closed list is
// the one an edit filing the same changes in place closes to.
TEST(UndoImageOrder, ImagesFiledFarInsideALongListAreFoldedAndSortedBeforeTheyAreRead)
{
    std::vector<OtherChange> changes;
    for (uint16_t cmp = 0; cmp < 3000; ++cmp)
        changes.push_back(At(90, cmp, char('a' + cmp % 5)));
    for (uint16_t cmp = 0; cmp < 3000; ++cmp)
        changes.push_back(At(40, cmp, 'p'));
    for (uint16_t cmp = 2990; cmp > 10; cmp -= 7)
        changes.push_back(At(40, cmp, 'q'));  // keys met again, in another order
    for (uint16_t cmp = 0; cmp < 50; ++cmp)
        changes.push_back({40, 5, int16_t(1 + cmp % 3), int16_t(cmp % 2), uint8_t(cmp % 4), 'r'});

    OtherUndoRecordList list;
    for (const OtherChange& c : changes)
        File(list, c);
    // The same changes arriving in key order are all filed in place.
    std::vector<OtherChange> inOrder = changes;
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const OtherChange& a, const OtherChange& b) { return OrderOf(a) < OrderOf(b); });
    OtherUndoRecordList inPlace;
    for (const OtherChange& c : inOrder)
        File(inPlace, c);

    const OtherUndoRecordList copy(list);
    ASSERT_EQ(copy.GetCount(), inPlace.GetCount());
    for (int32_t i = 0; i < copy.GetCount(); ++i) {
        ASSERT_EQ(OrderOf(*copy.ImageAt(i)), OrderOf(*inPlace.ImageAt(i))) << i;
        EXPECT_EQ(Bytes(copy.ImageAt(i)->savedImage), Bytes(inPlace.ImageAt(i)->savedImage)) << i;
        EXPECT_EQ(Bytes(copy.ImageAt(i)->newImage), Bytes(inPlace.ImageAt(i)->newImage)) << i;
    }

    // Gap creations after the list files at its end: new keys and one met.
    list.RecordGapCreations(OtherRecKey(95, 1, 0, 0), 0, kOtherRecordSize, 4);
    inPlace.RecordGapCreations(OtherRecKey(95, 1, 0, 0), 0, kOtherRecordSize, 4);
    list.RecordGapCreations(OtherRecKey(40, 7, 0, 0), 0, kOtherRecordSize, 2);
    inPlace.RecordGapCreations(OtherRecKey(40, 7, 0, 0), 0, kOtherRecordSize, 2);
    list.Finalize();
    inPlace.Finalize();
    ASSERT_EQ(list.GetCount(), inPlace.GetCount());
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        ASSERT_EQ(OrderOf(*list.ImageAt(i)), OrderOf(*inPlace.ImageAt(i))) << i;
        EXPECT_EQ(list.ImageAt(i)->kind, inPlace.ImageAt(i)->kind) << i;
        EXPECT_EQ(Bytes(list.ImageAt(i)->newImage), Bytes(inPlace.ImageAt(i)->newImage)) << i;
    }

    // A merge into a list filing at its end takes it back to key order first.
    OtherUndoRecordList open;
    for (uint16_t cmp = 0; cmp < 2000; ++cmp)
        File(open, At(70, cmp));
    for (uint16_t cmp = 0; cmp < 10; ++cmp)
        File(open, At(20, cmp));
    OtherUndoRecordList later;
    File(later, At(20, 3, 'z'));
    File(later, At(30, 1, 'z'));
    open.MergeFrom(later);
    EXPECT_EQ(open.GetCount(), 2011);
    for (int32_t i = 1; i < open.GetCount(); ++i)
        ASSERT_LT(OrderOf(*open.ImageAt(i - 1)), OrderOf(*open.ImageAt(i))) << i;
}

TEST(UndoImageOrder, ACopiedListFilesLikeItsOriginal)
{
    OtherUndoRecordList list;
    for (uint16_t cmp = 0; cmp < 8; ++cmp)
        File(list, At(3, cmp));
    for (uint16_t cmp = 0; cmp < 4; ++cmp)
        File(list, At(2, cmp));
    OtherUndoRecordList copy(list);
    OtherUndoRecordList assigned;
    assigned = list;
    for (OtherUndoRecordList* l : {&list, &copy, &assigned}) {
        File(*l, At(2, 4));
        File(*l, At(2, 1, 'm'));
        File(*l, At(3, 9));
    }
    ASSERT_EQ(copy.GetCount(), list.GetCount());
    ASSERT_EQ(assigned.GetCount(), list.GetCount());
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(OrderOf(*copy.ImageAt(i)), OrderOf(*list.ImageAt(i)));
        EXPECT_EQ(OrderOf(*assigned.ImageAt(i)), OrderOf(*list.ImageAt(i)));
        EXPECT_EQ(Bytes(copy.ImageAt(i)->newImage), Bytes(list.ImageAt(i)->newImage));
    }
}

// A closed edit's list is in re-apply order (by part before incident); an
// edit reopened files further images where a search of that list puts them
// (its last two images, then a halving search), whatever was filed last.
TEST(UndoImageOrder, AReopenedEditFilesWhereASearchOfItsListPutsThem)
{
    OtherUndoRecordList list;
    for (int16_t incident = 0; incident < 4; ++incident)
        for (int16_t part = 0; part < 3; ++part)
            File(list, {6, 1, incident, part, 0, 'a'});
    list.Finalize();
    const std::vector<OtherChange> later = {
        {6, 1, 2, 0, 0, 'b'}, {6, 1, 2, 1, 0, 'c'}, {6, 1, 0, 1, 0, 'd'}, {6, 1, 3, 2, 0, 'e'}, {6, 1, 1, 1, 0, 'f'},
    };
    for (const OtherChange& c : later) {
        // Where a search of the list as it stands finds or puts the key.
        const OtherOrder key = OrderOf(c);
        const auto orderAt = [&](int32_t at) {
            const OtherOrder item = OrderOf(*list.ImageAt(at));
            return key < item ? -1 : (item < key ? 1 : 0);
        };
        bool found = false;
        int32_t expected = -1;
        const int32_t n = list.GetCount();
        for (int32_t at = n - 1; at >= 0 && at >= n - 2 && expected < 0; --at) {
            const int order = orderAt(at);
            if (order > 0)
                expected = at + 1;
            else if (order == 0) {
                expected = at;
                found = true;
            }
        }
        if (expected < 0)
            expected = n <= 2 ? 0 : BinarySearchBy(n, orderAt, &found);
        File(list, c);
        EXPECT_EQ(list.GetCount(), found ? n : n + 1);
        ASSERT_LT(expected, list.GetCount());
        EXPECT_EQ(OrderOf(*list.ImageAt(expected)), key);
        EXPECT_EQ(Bytes(list.ImageAt(expected)->newImage), std::string(kOtherRecordSize, char(c.fill + 1)));
    }
}

// A recording run appending measure after measure files each new measure's
// frame holders (two incidents a staff) before those of every staff below,
// far inside its detail list, the scratch staff's twice (empty, then with its
// frame): each key keeps one image holding its changes alone, and the closed
// list is the one the same changes filed in key order close to.
TEST(UndoImageOrder, HoldersFiledStaffByStaffForEachNewMeasureCloseAsFiledInKeyOrder)
{
    struct DetailChange {
        uint16_t staff;
        uint16_t measure;
        int16_t incident;
        int32_t kind;
        uint16_t word;
    };
    constexpr uint16_t kTagForHolders = 4;
    std::vector<DetailChange> changes;
    const uint16_t staves[] = {1, 2, 3, 0x7FF0};
    for (uint16_t measure = 1; measure <= 600; ++measure)
        for (uint16_t staff : staves)
            for (int16_t incident = 0; incident < 2; ++incident) {
                changes.push_back({staff, measure, incident, kUndoChangeCreated, uint16_t(measure)});
                if (staff == 0x7FF0 || measure % 7 == 0)
                    changes.push_back({staff, measure, incident, kUndoChangeChanged, uint16_t(measure + 1)});
            }
    // The measure two back stored again.
    for (uint16_t measure = 3; measure <= 600; measure += 5)
        changes.push_back({1, uint16_t(measure - 2), 1, kUndoChangeChanged, uint16_t(measure + 2)});
    const auto file = [](DetailUndoRecordList& list, const DetailChange& c) {
        DETAILBLOCK before{};
        DETAILBLOCK after{};
        before.words[0] = int16_t(c.word - 1);
        after.words[0] = int16_t(c.word);
        list.Record(c.kind, DetailRecKey(kTagForHolders, c.staff, c.measure, 0, c.incident), 0,
                    c.kind == kUndoChangeCreated ? nullptr : &before, &after);
    };
    DetailUndoRecordList list;
    for (const DetailChange& c : changes)
        file(list, c);
    std::vector<DetailChange> inOrder = changes;
    std::stable_sort(inOrder.begin(), inOrder.end(), [](const DetailChange& a, const DetailChange& b) {
        return std::make_tuple(a.staff, a.measure, a.incident) < std::make_tuple(b.staff, b.measure, b.incident);
    });
    DetailUndoRecordList inPlace;
    for (const DetailChange& c : inOrder)
        file(inPlace, c);
    list.Finalize();
    inPlace.Finalize();
    ASSERT_EQ(list.GetCount(), int32_t(600 * 4 * 2));
    ASSERT_EQ(list.GetCount(), inPlace.GetCount());
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const DetailUndoRecord& a = *list.ImageAt(i);
        const DetailUndoRecord& b = *inPlace.ImageAt(i);
        ASSERT_EQ(std::make_tuple(a.key.cmp1, a.key.cmp2, a.key.incident),
                  std::make_tuple(b.key.cmp1, b.key.cmp2, b.key.incident))
            << i;
        EXPECT_EQ(a.kind, b.kind) << i;
        EXPECT_EQ(std::memcmp(&a.newImage, &b.newImage, sizeof a.newImage), 0) << i;
        EXPECT_EQ(std::memcmp(&a.savedImage, &b.savedImage, sizeof a.savedImage), 0) << i;
    }
}

}  // namespace undo_image_order_test
