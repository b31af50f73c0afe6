/*
 * Checks plain record types and small shared helpers by filling them with recognisable values,
 * running one operation and comparing bytes, fields or counts. NewMapping builds a one-entry
 * percussion mapping that TransposeOptions then owns, and TargetTypeOf reads it back, so copies
 * can be told apart by content as well as by address. The ownership tests compare
 * CountOwnedPercussionInfos with the count taken at their start, which shows a leaked or doubly
 * freed mapping. The selection-flag tests reuse the same helpers, because the flags carry a
 * TransposeOptions in their notes field. One test works on program-wide selection state and has to
 * put it back at its end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "velmar/records/mspec.h"
#include "velmar/db/detail_record20.h"
#include "velmar/util/global_handle_refs.h"
#include "velmar/util/io_source_pair_list.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/maps/percussion_transpose_info.h"
#include "velmar/records/staff_attr_mask.h"
#include "velmar/layout/staff_style_assign.h"
#include "velmar/maps/transpose_options.h"
#include "win32/winbase.h"
#include "support/packed_value.h"

namespace shared_records_test {

namespace {

// Runs from the start of measure 1 to the end-of-measure mark of the last possible measure, so it
// covers a piece of any length. Tests compare default ranges with it.
const MeasRange kWholePiece{MeasPos(1, 0), MeasPos(kLastMeasure, kEndOfMeasure)};

// A mapping of one source key to one target, for telling mappings apart.
PercussionTransposeInfo* NewMapping(uint8_t from, uint16_t toType)
{
    // The mapping comes back as a raw pointer. Tests pass it to SetPercussionInfo, which takes it
    // over, so a caller deletes it only after getting it back through ReleasePercussionInfo.
    auto* info = new PercussionTransposeInfo;
    // The source is a key with type 0 and the target is a note type without a key: NewMapping(36,
    // 5) sends key 36 to note type 5.
    info->Add(PercussionNoteKey{from, 0}, PercussionNoteKey{kPercussionNoKey, toType});
    return info;
}

uint16_t TargetTypeOf(const TransposeOptions& options, uint8_t from)
{
    PercussionNoteKey target;
    const PercussionTransposeInfo* info = options.GetPercussionInfo();
    // The answer is 0 both when there is no mapping and when the key isn't in it, so the mappings
    // in these tests use non-zero types. The pointer is tested first, so Find isn't called without
    // a mapping.
    return info && info->Find(PercussionNoteKey{from, 0}, &target) ? target.noteType : 0;
}

template <typename T>
T ReadAt(const void* block, size_t offset)
{
    T value;
    // The bytes are copied instead of read through a cast pointer, because offsets such as 1, 5
    // and 103 aren't aligned for the types read there.
    std::memcpy(&value, static_cast<const char*>(block) + offset, sizeof value);
    return value;
}

}  // namespace

TEST(StaffStyleAssignRec, NewRecordCoversTheWholePiece)
{
    const StaffStyleAssignRec rec;
    EXPECT_EQ(rec.styleId, 0);
    EXPECT_EQ(rec.range, kWholePiece);
    EXPECT_EQ(rec.ordinal, 0);
    for (uint8_t b : rec.working)
        EXPECT_EQ(b, 0);

    // New list items are the same default, and so is the scratch item that an
    // out-of-range read answers.
    StaffStyleAssignList list;
    ASSERT_TRUE(list.SetCount(2));
    EXPECT_EQ(list.GetItems()[1].range, kWholePiece);
    // Index 5 is past the two items, so the 9 goes into the scratch item. The next out-of-range
    // read must answer 0 again, which means a stray write can't leak into later reads.
    list.ElementAt(5).styleId = 9;
    EXPECT_EQ(list.ElementAt(5).styleId, 0);
    EXPECT_EQ(list.ElementAt(-1).range, kWholePiece);
}

TEST(StaffStyleAssignRec, CopiesLeaveTheWorkingBytesBehind)
{
    StaffStyleAssignRec source;
    source.styleId = 12;
    // A non-zero pattern is needed here: with zeros in the source, a plain byte copy would pass
    // the checks below as well.
    std::memset(source.working, 0xAB, sizeof source.working);
    source.range = MeasRange{MeasPos(3, 512), MeasPos(8, kEndOfMeasure)};
    source.ordinal = -7;

    const StaffStyleAssignRec copy(source);
    EXPECT_EQ(copy.styleId, 12);
    EXPECT_EQ(copy.range, source.range);
    EXPECT_EQ(copy.ordinal, -7);
    for (uint8_t b : copy.working)
        EXPECT_EQ(b, 0);

    StaffStyleAssignRec target;
    // The target starts with dirty bytes of its own, so InitFrom has to clear them. Merely
    // skipping them would leave 0x11 behind.
    std::memset(target.working, 0x11, sizeof target.working);
    target.InitFrom(source);
    EXPECT_EQ(target.styleId, 12);
    EXPECT_EQ(target.range, source.range);
    for (uint8_t b : target.working)
        EXPECT_EQ(b, 0);

    // A list copy goes through the copy rule; reading an item out keeps it whole.
    StaffStyleAssignList list;
    list.Add(source);
    EXPECT_EQ(list.GetItems()[0].working[0], 0);
    // The 5 is written straight into the stored item, after Add has cleared it. GetAt must then
    // deliver the 5, while copying the whole list must clear it again.
    list.GetItems()[0].working[0] = 5;
    StaffStyleAssignRec out;
    ASSERT_TRUE(list.GetAt(0, &out));
    EXPECT_EQ(out.working[0], 5);
    const StaffStyleAssignList copied(list);
    ASSERT_EQ(copied.GetCount(), 1);
    EXPECT_EQ(copied.GetItems()[0].working[0], 0);
    EXPECT_EQ(copied.GetItems()[0].styleId, 12);

    // Lists of lists: new ones are empty, and copies are deep.
    STVLIST<StaffStyleAssignList> staves;
    ASSERT_TRUE(staves.SetCount(2));
    EXPECT_EQ(staves.GetItems()[1].GetCount(), 0);
    staves.GetItems()[0].Add(source);
    const STVLIST<StaffStyleAssignList> stavesCopy(staves);
    EXPECT_EQ(stavesCopy.GetItems()[0].GetItems()[0].styleId, 12);
    // Different item addresses show that the inner list got storage of its own. With shared
    // storage, a change in one list would show in the other.
    EXPECT_NE(stavesCopy.GetItems()[0].GetItems(), staves.GetItems()[0].GetItems());
}

TEST(DetailRecord20, ClearAndAlterationDefaults)
{
    DetailRecord20 record;
    // Every word starts as 77, so a word that the call leaves out is noticed.
    for (int16_t& w : record.words)
        w = 77;
    ClearRecord20(&record);
    for (int16_t w : record.words)
        EXPECT_EQ(w, 0);

    for (int16_t& w : record.words)
        w = 77;
    InitAlterationRecord(&record);
    // Only the word at index 1 is non-zero in a fresh alteration record. The comparison covers the
    // zeros too, so a value in the wrong word fails.
    const int16_t expected[kRecord20Words] = {0, 100, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(record.words, expected, sizeof expected), 0);

    // Null is accepted by both calls. There is nothing to compare, and returning normally is the
    // whole check.
    ClearRecord20(nullptr);
    InitAlterationRecord(nullptr);
}

TEST(DetailRecord20, CopyClearsTheLastWordExceptOntoItself)
{
    DetailRecord20 source;
    // The words hold 1 to 10, so each value tells its place: index 8 holds 9 and index 9 holds 10.
    for (int i = 0; i < kRecord20Words; ++i)
        source.words[i] = int16_t(i + 1);

    DetailRecord20 destination;
    CopyRecord20ClearLast(&destination, &source);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(destination.words[i], i + 1);
    EXPECT_EQ(destination.words[9], 0);

    // Onto itself: the checked form leaves the record alone, the unchecked
    // form clears the tenth word.
    DetailRecord20 same = source;
    CopyRecord20ClearLast(&same, &same);
    EXPECT_EQ(same.words[9], 10);
    CopyRecord20ClearLastUnchecked(&same, &same);
    EXPECT_EQ(same.words[8], 9);
    EXPECT_EQ(same.words[9], 0);

    // With either side null, nothing is copied, so the first word is still the 1 from the copy
    // above.
    CopyRecord20ClearLast(&destination, nullptr);
    CopyRecord20ClearLast(nullptr, &source);
    EXPECT_EQ(destination.words[0], 1);
}

TEST(DetailRecord20, FontSpecAndTwelveByteCopies)
{
    DetailRecord20 record;
    // Words 5, 6 and 7 supply the three FONTSPEC fields in that order: 3, 24 and the combined
    // effect bits.
    record.words[5] = 3;
    record.words[6] = 24;
    record.words[7] = int16_t(kFontEffectBold | kFontEffectHidden);
    FONTSPEC font{};
    ReadFontSpecWords5to7(&record, &font);
    EXPECT_EQ(font, (FONTSPEC{3, 24, uint16_t(kFontEffectBold | kFontEffectHidden)}));

    const OTHERBLOCK source{{1, 2, 3, 4, 5, 6}};
    OTHERBLOCK destination{};
    Copy12ByteRecord(&destination, &source);
    EXPECT_EQ(std::memcmp(&destination, &source, sizeof source), 0);
    // Copying a record onto itself and copying to null must both leave the contents alone, so the
    // last word is still 6.
    Copy12ByteRecord(&destination, &destination);
    Copy12ByteRecord(nullptr, &source);
    EXPECT_EQ(destination.words[5], 6);
}

TEST(TransposeOptions, LayoutKeepsItsOwnedSlotThirtyTwoBits)
{
    TransposeOptions options;
    options.entriesFlag = 1;
    options.diatonicSteps = 7;
    options.clefMode = 2;
    ASSERT_TRUE(options.SetPercussionInfo(NewMapping(36, 5)));
    // The handle is read into a local first. EXPECT macros take their arguments by reference, and
    // this field sits at offset 5, where a uint32_t isn't aligned.
    const uint32_t handle = options.percussionInfo;
    EXPECT_NE(handle, 0u);

    // Byte offsets that other code reads.
    EXPECT_EQ(ReadAt<uint8_t>(&options, 0), 1);
    // A two-byte field at offset 1 is possible only without padding. Inserting, widening or
    // reordering a field in front of one of these offsets breaks the checks.
    EXPECT_EQ(ReadAt<int16_t>(&options, 1), 7);
    EXPECT_EQ(ReadAt<uint32_t>(&options, 5), handle);
    EXPECT_EQ(ReadAt<int32_t>(&options, 22), 2);
}

TEST(TransposeOptions, CopiesOwnSeparateMappings)
{
    // Later counts are compared with this starting value, not with zero, so mappings owned
    // elsewhere in the test program don't matter.
    const int32_t before = CountOwnedPercussionInfos();
    {
        TransposeOptions a;
        ASSERT_TRUE(a.SetPercussionInfo(NewMapping(36, 5)));
        a.diatonicSteps = -7;

        const TransposeOptions copy(a);
        // PackedValue is used for the same reason: diatonicSteps sits at the odd offset 1 and
        // can't be bound to an ordinary reference.
        EXPECT_EQ(PackedValue(copy.diatonicSteps), -7);
        ASSERT_NE(copy.GetPercussionInfo(), nullptr);
        EXPECT_NE(copy.GetPercussionInfo(), a.GetPercussionInfo());
        EXPECT_EQ(*copy.GetPercussionInfo(), *a.GetPercussionInfo());

        // Assigning options with a mapping to options holding another frees
        // the other and gives the target a copy of its own.
        TransposeOptions b;
        ASSERT_TRUE(b.SetPercussionInfo(NewMapping(40, 9)));
        // The options a, copy and b own one mapping each. The assignment below frees b's mapping
        // for key 40 and adds a copy of a's, so the total stays at three.
        EXPECT_EQ(CountOwnedPercussionInfos(), before + 3);
        b = a;
        EXPECT_EQ(CountOwnedPercussionInfos(), before + 3);
        EXPECT_EQ(TargetTypeOf(b, 36), 5);
        EXPECT_EQ(TargetTypeOf(b, 40), 0);
        EXPECT_NE(b.GetPercussionInfo(), a.GetPercussionInfo());
        // Growing a's mapping after the assignment shows whether b shares it: b must still hold
        // one entry.
        a.GetPercussionInfo()->Add(PercussionNoteKey{50, 0}, PercussionNoteKey{kPercussionNoKey, 1});
        EXPECT_EQ(b.GetPercussionInfo()->GetCount(), 1);

        // Going through a reference keeps the compiler from warning about a plain self-assignment.
        // Freeing the old mapping before copying would lose the only one here.
        const TransposeOptions& self = b;
        b = self;  // to itself: nothing freed
        EXPECT_EQ(TargetTypeOf(b, 36), 5);

        // Options without a mapping copy as none.
        TransposeOptions none;
        b = none;
        EXPECT_EQ(b.GetPercussionInfo(), nullptr);
        // Assigning from options without a mapping frees b's, which leaves those of a and copy.
        EXPECT_EQ(CountOwnedPercussionInfos(), before + 2);
    }
    EXPECT_EQ(CountOwnedPercussionInfos(), before);
}

TEST(TransposeOptions, ClearReleaseAndStaleHandles)
{
    const int32_t before = CountOwnedPercussionInfos();
    TransposeOptions options;
    options.respell = 1;
    ASSERT_TRUE(options.SetPercussionInfo(NewMapping(36, 5)));
    options.Clear();
    EXPECT_EQ(options.respell, 0);
    EXPECT_EQ(PackedValue(options.percussionInfo), 0u);
    EXPECT_EQ(CountOwnedPercussionInfos(), before);

    // A lent mapping is taken back before the options go.
    PercussionTransposeInfo* lent = NewMapping(38, 2);
    ASSERT_TRUE(options.SetPercussionInfo(lent));
    // Setting the pointer already held must not free it first, or lent would point to freed memory
    // in the release below.
    EXPECT_TRUE(options.SetPercussionInfo(lent));  // the one it holds: kept
    // Releasing takes the mapping out of the owned count without deleting it. From here on the
    // test owns it, hence the delete below.
    EXPECT_EQ(options.ReleasePercussionInfo(), lent);
    EXPECT_EQ(options.GetPercussionInfo(), nullptr);
    EXPECT_EQ(CountOwnedPercussionInfos(), before);
    delete lent;

    // A byte image of options outliving them, or a handle read from outside,
    // names no mapping rather than freed memory.
    alignas(TransposeOptions) unsigned char image[sizeof(TransposeOptions)];
    {
        TransposeOptions owner;
        ASSERT_TRUE(owner.SetPercussionInfo(NewMapping(36, 5)));
        // A raw byte copy runs no copy constructor, so the image holds the owner's handle number
        // without a mapping of its own. The mapping goes when the owner leaves the block, and the
        // number must then resolve to nothing.
        std::memcpy(image, &owner, sizeof image);
    }
    const TransposeOptions* stale = reinterpret_cast<const TransposeOptions*>(image);
    EXPECT_EQ(stale->GetPercussionInfo(), nullptr);
    TransposeOptions foreign;
    foreign.percussionInfo = 0xDEADBEEF;
    EXPECT_EQ(foreign.GetPercussionInfo(), nullptr);
    // The made-up handle is cleared so that the destructor of foreign has nothing to look up.
    foreign.percussionInfo = 0;
}

TEST(PercussionNoteKey, FreshKeyAndOrder)
{
    PercussionNoteKey key{12, 34};
    InitPercussionNoteKey(&key);
    EXPECT_EQ(key.key, 255);
    EXPECT_EQ(PackedValue(key.noteType), 0);
    EXPECT_EQ(PercussionNoteKey{}, key);
    InitPercussionNoteKey(nullptr);

    // MIDI keys come before note types; then by type.
    EXPECT_LT((PercussionNoteKey{127, 0}), (PercussionNoteKey{255, 1}));
    // Both keys are 255 here, so the note types 1 and 2 decide the order.
    EXPECT_LT((PercussionNoteKey{255, 1}), (PercussionNoteKey{255, 2}));
    EXPECT_TRUE((PercussionNoteKey{255, 3}).IsNoteType());
    EXPECT_FALSE((PercussionNoteKey{36, 0}).IsNoteType());

    PercussionTransposeInfo info;
    EXPECT_TRUE(info.Add(PercussionNoteKey{36, 0}, PercussionNoteKey{255, 4}));
    // A second target for the same source is refused and the first one stays, so Find still
    // answers type 4 and not 8.
    EXPECT_FALSE(info.Add(PercussionNoteKey{36, 0}, PercussionNoteKey{255, 8}));
    PercussionNoteKey target;
    ASSERT_TRUE(info.Find(PercussionNoteKey{36, 0}, &target));
    EXPECT_EQ(PackedValue(target.noteType), 4);
    EXPECT_FALSE(info.Find(PercussionNoteKey{37, 0}, &target));
}

TEST(StaffAttrMask, NewMaskHasKindZeroAndOptionsTwoToThirteenSet)
{
    const StaffAttrMask mask;
    EXPECT_EQ(mask.kind, 0);
    EXPECT_EQ(mask.layer, 0);
    EXPECT_EQ(mask.option1, 0);
    // Options are numbered from 1, so the loop includes the count itself. Numbers 0 and 14 lie
    // just outside and must answer 0.
    for (int32_t n = 2; n <= kStaffAttrOptionCount; ++n)
        EXPECT_EQ(mask.GetOption(n), 1) << n;
    EXPECT_EQ(mask.GetOption(0), 0);
    EXPECT_EQ(mask.GetOption(14), 0);
}

TEST(ItemSelectionFlags, InitValuesAtTheirOffsets)
{
    ItemSelectionFlags flags;
    std::memset(flags.measureFlags, 1, sizeof flags.measureFlags);
    flags.Init();

    // Each case names a byte offset, the expected value and the field width. For example, {160,
    // 84, 2} reads two bytes at offset 160 and expects 84; reading four would take in the field
    // that starts at 162.
    struct Case {
        size_t offset;
        int32_t value;
        int width;
    } const cases[] = {
        {0, 0, 1}, {23, 0, 1}, {24, 0, 1}, {50, 0, 1}, {74, 0, 1}, {98, 0, 1}, {103, 0, 4},
        {156, 12, 4}, {160, 84, 2}, {162, 2, 4},
        {166, 0, 4},               // first entry-detail transfer
        {530, -1, 4}, {534, 0, 1}, // first measure-item transfer: (-1, 0)
        {590, -1, 4},              // last measure-item transfer
        {595, -1, 4}, {635, -1, 4}, {639, 0, 1},
    };
    for (const Case& c : cases) {
        // Two- and four-byte fields are read as signed and single bytes as unsigned, so an
        // expected -1 belongs only in a wider case.
        const int32_t read = c.width == 4   ? ReadAt<int32_t>(&flags, c.offset)
                             : c.width == 2 ? ReadAt<int16_t>(&flags, c.offset)
                                            : ReadAt<uint8_t>(&flags, c.offset);
        EXPECT_EQ(read, c.value) << "offset " << c.offset;
    }
}

TEST(ItemSelectionFlags, DefaultsSelectTheUsualItems)
{
    ItemSelectionFlags flags;
    flags.SetDefaults();
    EXPECT_EQ(flags.notes.entriesFlag, 1);
    EXPECT_EQ(PackedValue(flags.notes.clefMode), 1);
    EXPECT_EQ(PackedValue(flags.notes.diatonicSteps), 0);
    for (uint8_t flag : flags.entryDetailFlags)
        EXPECT_EQ(flag, 1);
    for (int i = 0; i < kItemSelectionFlagCount; ++i) {
        // Every position is checked, not only those that are on: measure flags 2, 4, 9 and 10 and
        // measure-item flags 1 to 3 are set, and the rest must be 0.
        EXPECT_EQ(flags.measureFlags[i], (i == 2 || i == 4 || i == 9 || i == 10) ? 1 : 0) << i;
        EXPECT_EQ(flags.measureItemFlags[i], (i >= 1 && i <= 3) ? 1 : 0) << i;
    }
    EXPECT_EQ(flags.optionWordA, 12);
}

TEST(ItemSelectionFlags, SwitchChoosesTheActiveCopy)
{
    // The switch and the first copy are shared by the whole program, so both are saved here and
    // restored at the end. The checks in between are EXPECT and not ASSERT, so a failed one still
    // reaches the restoring lines.
    const bool saved = GetItemSelectionSwitch();
    const ItemSelectionFlags savedFirst = *GetFirstItemSelectionFlags();

    EXPECT_NE(GetFirstItemSelectionFlags(), GetSecondItemSelectionFlags());
    EXPECT_EQ(GetSecondItemSelectionFlags()->notes.entriesFlag, 1);

    SetItemSelectionSwitch(true);
    EXPECT_TRUE(GetItemSelectionSwitch());
    EXPECT_EQ(GetActiveItemSelectionFlags(), GetFirstItemSelectionFlags());
    ItemSelectionFlags mine;
    mine.layerFillMode = 3;
    // MakeCurrent writes to whichever copy the switch selects, here the first. After the switch is
    // turned, the second copy must still show 0 and not 3.
    mine.MakeCurrent();
    EXPECT_EQ(PackedValue(GetActiveItemSelectionFlags()->layerFillMode), 3);

    SetItemSelectionSwitch(false);
    EXPECT_EQ(GetActiveItemSelectionFlags(), GetSecondItemSelectionFlags());
    EXPECT_EQ(PackedValue(GetActiveItemSelectionFlags()->layerFillMode), 0);

    *GetFirstItemSelectionFlags() = savedFirst;
    SetItemSelectionSwitch(saved);
}

TEST(ItemSelectionFlags, CopiesCarryTheirOwnMapping)
{
    const int32_t before = CountOwnedPercussionInfos();
    {
        ItemSelectionFlags flags;
        flags.entryDetailFlags[3] = 1;
        ASSERT_TRUE(flags.notes.SetPercussionInfo(NewMapping(36, 5)));
        const ItemSelectionFlags copy(flags);
        EXPECT_EQ(copy.entryDetailFlags[3], 1);
        EXPECT_NE(copy.notes.GetPercussionInfo(), flags.notes.GetPercussionInfo());
        EXPECT_EQ(TargetTypeOf(copy.notes, 36), 5);

        ItemSelectionFlags assigned;
        assigned = flags;
        EXPECT_EQ(TargetTypeOf(assigned.notes, 36), 5);
        // One mapping each for flags, copy and assigned. Init on assigned then takes away one.
        EXPECT_EQ(CountOwnedPercussionInfos(), before + 3);
        // Init clears the options and frees their mapping.
        assigned.Init();
        EXPECT_EQ(CountOwnedPercussionInfos(), before + 2);
    }
    EXPECT_EQ(CountOwnedPercussionInfos(), before);
}

TEST(IOSourcePairList, PairsStoreOnlyNonEmptyTextsInRange)
{
    IOSourcePairList list(3);
    EXPECT_EQ(list.GetCount(), 3);
    zaLib::CharString out("untouched");
    EXPECT_FALSE(list.GetFirst(0, &out));  // empty pair: copied, answers false
    EXPECT_TRUE(out.IsEmpty());

    EXPECT_TRUE(list.SetFirst(1, "C:\\in.mid"));
    EXPECT_TRUE(list.SetSecond(1, "out.stv"));
    EXPECT_TRUE(list.GetFirst(1, &out));
    EXPECT_STREQ(out.GetText(), "C:\\in.mid");
    EXPECT_TRUE(list.GetSecond(1, &out));
    EXPECT_STREQ(out.GetText(), "out.stv");

    // An empty text stores nothing.
    EXPECT_FALSE(list.SetFirst(1, ""));
    EXPECT_TRUE(list.GetFirst(1, &out));
    EXPECT_STREQ(out.GetText(), "C:\\in.mid");

    struct Case {
        int32_t index;
    } const outside[] = {{-1}, {3}, {1000}};
    for (const Case& c : outside) {
        out = "kept";
        EXPECT_FALSE(list.SetFirst(c.index, "x")) << c.index;
        EXPECT_FALSE(list.GetSecond(c.index, &out)) << c.index;
        EXPECT_STREQ(out.GetText(), "kept");
    }
    EXPECT_FALSE(list.GetFirst(1, nullptr));

    IOSourcePairList none(0);
    EXPECT_FALSE(none.HasArray());
    EXPECT_FALSE(none.SetFirst(0, "x"));
    // A negative count gives a list that refuses reads, like the list of size zero.
    EXPECT_FALSE(IOSourcePairList(-4).GetFirst(0, &out));

    IOSourcePairList* program = GetIOSourcePairList();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetCount(), 1000);
    // Each call hands out the same object, so its 1000 pairs are shared by all callers.
    EXPECT_EQ(GetIOSourcePairList(), program);
}

TEST(GlobalHandleRefs, LastReleaseFreesTheBlockOnce)
{
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
    ASSERT_NE(block, nullptr);
    // Allocating doesn't count as a reference. Counting starts with the first Add, so two calls
    // give 2 and two releases are needed.
    AddGlobalHandleRef(block);
    AddGlobalHandleRef(block);
    EXPECT_EQ(GetGlobalHandleRefCount(block), 2);

    ReleaseGlobalHandleRef(block);
    EXPECT_EQ(GetGlobalHandleRefCount(block), 1);
    EXPECT_EQ(GlobalSize(block), SIZE_T(16));  // still alive

    ReleaseGlobalHandleRef(block);
    EXPECT_EQ(GetGlobalHandleRefCount(block), 0);
    // GlobalSize serves as the sign of life: 16 while a reference is left, 0 once the last release
    // has freed the block.
    EXPECT_EQ(GlobalSize(block), SIZE_T(0));  // freed

    // Null and uncounted handles change nothing.
    AddGlobalHandleRef(nullptr);
    ReleaseGlobalHandleRef(nullptr);
    EXPECT_EQ(GetGlobalHandleRefCount(nullptr), 0);
    HGLOBAL other = GlobalAlloc(GMEM_FIXED, 8);
    // This block was not registered, so the release must not free it, and the test frees it
    // itself.
    ReleaseGlobalHandleRef(other);
    EXPECT_EQ(GlobalSize(other), SIZE_T(8));
    GlobalFree(other);
}

TEST(MeasureSpecCopies, CopyEveryWordAndTheMeasureNumber)
{
    MeasSpecData data;
    data.beats = 3;
    data.customBarShape = 9;
    MSPEC source(data, 14);
    MSPEC copy;
    // This is an assignment onto a default object, so the measure number and the whole record have
    // to replace existing values. Comparing the record as bytes also covers fields that the test
    // doesn't set.
    copy = source;
    EXPECT_EQ(copy.measure, 14);
    EXPECT_EQ(std::memcmp(&copy.record, &source.record, sizeof(MeasSpecData)), 0);
}

}  // namespace shared_records_test
