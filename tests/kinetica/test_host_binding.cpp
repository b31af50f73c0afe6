/*
 * Checks the layer between Kinetica and the notation program, and the document queries built on
 * it, against a fake host held in memory. Tests that touch the host start with Reset(staves,
 * measures), plant records as raw bytes under a tag and key, then compare the layer's answers or
 * the host's log. The fake host is shared state, so without that Reset one test's records would
 * reach the next. The planted bytes spell out offsets and sizes, so a changed record layout must
 * be changed here too.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"

namespace test_host_binding {

using kinetica::Tag4;

TEST(HostBinding, ClashingAndMissingNoteIdsAreRenumberedBeforeSaving)
{
    fake_sx_host::Reset(1, 1);
    stvabi::TGF tgf;
    stvabi::EXENTRY* entries = fake_sx_host::NewLowEntries(tgf, 2);
    ASSERT_NE(entries, nullptr);
    entries[0].numNotes = 3;
    // Notes 0 and 1 share id 3 and note 2 has none. The later holder of a clashing id keeps it:
    // note 1 stays 3, note 0 takes the next number above the highest, 4, and note 2 then gets 5.
    const int16_t ids[3] = {3, 3, 0};
    for (int k = 0; k < 3; ++k) {
        entries[0].notes[k].noteID = ids[k];
        // Bits 16 to 20 repeat the note id. They start as all ones, so a save that leaves the flag
        // alone, or ORs the new id into it, fails the comparison below.
        entries[0].notes[k].flag = 0x80000000 | 0x1F0000;
    }
    entries[0].notes[5].noteID = 9;  // beyond the note count: cleared
    entries[1].numNotes = 0;
    ASSERT_EQ(kinetica::SaveTGF(&tgf), 1);
    const auto& saved = fake_sx_host::Get().savedEntries;
    ASSERT_EQ(saved.size(), 2u);
    const int16_t expected[3] = {4, 3, 5};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(saved[0].notes[k].noteID, expected[k]) << k;
        EXPECT_EQ((saved[0].notes[k].flag >> 16) & 0x1F, uint32_t(expected[k])) << k;
        EXPECT_TRUE(saved[0].notes[k].flag & 0x80000000);
    }
    EXPECT_EQ(saved[0].notes[5].noteID, 0);
    // An entry with no notes is saved with one, whose flag holds just the top bit, and with
    // 0x01000000 set in its ef.
    EXPECT_EQ(saved[1].numNotes, 1);
    EXPECT_EQ(saved[1].notes[0].flag, 0x80000000u);
    EXPECT_TRUE(saved[1].ef & 0x01000000);
    munmap(entries, 1 << 16);
}

TEST(HostBinding, FrameHolderVersionIsRaisedWithOneWarning)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    host.frameHolders[{1, 1}] = {5, 0, 0, 0};
    uint8_t record[10] = {};
    int16_t key[4] = {1, 1, 0, 0};
    // Ten bytes is the layout that needs at least version 0x09000000. The first load asks for more
    // and passes unchanged; the second asks for 0x08000000 and is raised. For the same tag a
    // 12-byte buffer goes the other way, down to 0x08000000, as the table in the next test shows.
    uint32_t size = sizeof record;
    kinetica::LoadRecord(Tag4('S', 'D', 'G', 'F'), key, record, &size, 0x0D000000);
    ASSERT_EQ(host.loadVersions.size(), 1u);
    EXPECT_EQ(host.loadVersions[0], 0x0D000000u);
    EXPECT_TRUE(host.alerts.empty());
    kinetica::LoadRecord(Tag4('S', 'D', 'G', 'F'), key, record, &size, 0x08000000);
    EXPECT_EQ(host.loadVersions[1], 0x09000000u);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0], "Warning to plug-in developer: EDTGfhold2004 used with wrong version parameter");
}

TEST(HostBinding, RecordVersionsFollowTheBufferSize)
{
    struct Case {
        uint32_t tag;
        uint32_t size;
        uint32_t version;
        uint32_t expected;
    };
    // The buffer size outweighs the version asked for: 26 bytes of SOMS lift 0x09000000 to
    // 0x0A000000, while 24 bytes bring 0x0D000000 down to 0x09000000. The last two rows pass the
    // version through, one with a size of 0 and one with a tag that is not adjusted at this size.
    const Case cases[] = {
        {Tag4('S', 'O', 'M', 'S'), 26, 0x09000000, 0x0A000000},
        {Tag4('S', 'O', 'M', 'S'), 24, 0x0D000000, 0x09000000},
        {Tag4('S', 'O', 'S', 'S'), 22, 0x0D000000, 0x05000000},
        {Tag4('O', 2, 'S', 'S'), 24, 0x05000000, 0x06000000},
        {Tag4('S', 'O', 'I', 'S'), 102, 0x0D000000, 0x08000000},
        {Tag4('S', 'D', 'G', 'F'), 12, 0x0D000000, 0x08000000},
        {Tag4('S', 'O', 'T', 'X'), 48, 0x0D000000, 0x08000000},
        {Tag4('o', 't', 'D', 'O'), 12, 0x0A000000, 0x08000000},
        {Tag4('S', 'O', 'M', 'S'), 0, 0x01000000, 0x01000000},
        {Tag4('e', 'd', 'a', 'c'), 10, 0x0D000000, 0x0D000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kinetica::ChooseRecordVersion(c.tag, c.size, c.version), c.expected) << std::hex << c.tag;
}

TEST(HostBinding, AnArticulationDefinitionThatFilledBytesCountsAsFound)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(1, 1);
    uint8_t record[48];
    // The 0xAA filling tells a cleared buffer from an untouched one: after the failed load the
    // last byte must read 0. From that zero baseline, bytes written by a host call that reports
    // failure can be noticed, and the second load answers 1.
    std::memset(record, 0xAA, sizeof record);
    int16_t key[4] = {12, 0, 0, 0};
    uint32_t size = sizeof record;
    EXPECT_EQ(kinetica::LoadRecord(Tag4('O', 4, 'I', 'X'), key, record, &size), 0);
    EXPECT_EQ(record[47], 0);
    host.articulationFailsButFills = true;
    EXPECT_EQ(kinetica::LoadRecord(Tag4('O', 4, 'I', 'X'), key, record, &size), 1);
}

TEST(HostBinding, EditsReachTheHostOncePerOpenedEdit)
{
    fake_sx_host::Reset(1, 1);
    kinetica::BeginEdit("one");
    kinetica::BeginEdit("two");
    EXPECT_EQ(kinetica::EndEdit(), 1);
    EXPECT_EQ(kinetica::EndEdit(), 1);
    // Two edits were opened, so this third EndEdit has nothing to close. It still answers 1, but
    // the host sees no third end and the open count stops at 0 instead of reaching -1.
    EXPECT_EQ(kinetica::EndEdit(), 1);
    EXPECT_EQ(fake_sx_host::CountLog("start:"), 2);
    EXPECT_EQ(fake_sx_host::CountLog("end"), 2);
    EXPECT_EQ(kinetica::OpenEditCount(), 0);
}

TEST(HostBinding, AFunctionTheHostLacksAnswersFailureInsteadOfBeingCalled)
{
    fake_sx_host::Reset(1, 1);
    // The fake host exports none of these (its key function answers 0 for
    // no note, as a missing one does).
    char name[256] = "stale";
    // The two text calls fail differently: the font name is emptied, while the path buffer keeps
    // what the caller put in. A caller of GetDocumentPath must therefore give its buffer a
    // sensible value beforehand.
    kinetica::FontNumToName(3, name);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(kinetica::InsertEXENTRY(nullptr, 0, 1), 0);
    EXPECT_EQ(kinetica::QueryK2Slot(1, 0, nullptr, nullptr, nullptr, 0), 0);
    char path[16] = "kept";
    kinetica::GetDocumentPath(1, path);
    EXPECT_STREQ(path, "kept");
}

TEST(DocumentQueries, StaffFactsComeFromTheirRecordsOrAreNeutral)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(3, 4);
    EXPECT_EQ(kinetica::StaffCount(), 3);
    fake_sx_host::SetStaffChannel(2, 9);
    bool noEntry = false;
    EXPECT_EQ(kinetica::StaffChannel(2, nullptr, nullptr, &noEntry), 9);
    EXPECT_TRUE(noEntry);
    EXPECT_EQ(kinetica::StaffChannel(1, nullptr, nullptr, nullptr), -1);
    // Frame holders are keyed by measure, then staff: measure 2, staff 3, with frame number 4 in
    // the third of four places. Measure 1 has no holder, so the load answers false and the word
    // query -1.
    host.frameHolders[{2, 3}] = {0, 0, 4, 0};
    kinetica::FrameHolder holder;
    EXPECT_TRUE(kinetica::LoadFrameHolder(2, 3, &holder));
    EXPECT_EQ(holder.frames[2], 4);
    EXPECT_FALSE(kinetica::LoadFrameHolder(1, 3, &holder));
    EXPECT_EQ(kinetica::FrameHolderWord(1, 3), -1);
    EXPECT_EQ(kinetica::PlaybackEndMeasure(), 0x7FFF);
    EXPECT_EQ(kinetica::DocumentSwing(), 0);
    EXPECT_TRUE(kinetica::SetDocumentSwing(1024));
    EXPECT_EQ(kinetica::DocumentSwing(), 1024);
    std::vector<uint8_t> spec(26, 0);
    // Bit 0x4 at offset 10 gives measure 2 repeat kind 1 without making it a forward repeat;
    // measure 3 has no record and gives 0.
    spec[10] = 0x4;
    fake_sx_host::PutRecord(Tag4('S', 'O', 'M', 'S'), fake_sx_host::OtherKey(2, 0), spec);
    EXPECT_EQ(kinetica::MeasureRepeatKind(2), 1);
    EXPECT_EQ(kinetica::MeasureRepeatKind(3), 0);
    EXPECT_FALSE(kinetica::MeasureHasForwardRepeat(2));
}

TEST(DocumentQueries, StaffNamesLoseTheirCaretCommands)
{
    fake_sx_host::Reset(1, 1);
    std::vector<uint8_t> spec(102, 0);
    // The name is reached in three hops: the word at offset 30 of the staff record gives text
    // block 12, the block's first word gives text 40, and that record holds the characters. The
    // word at offset 32 stays 0, so the abbreviated name is empty.
    const int16_t block = 12;
    std::memcpy(spec.data() + 30, &block, 2);
    fake_sx_host::PutRecord(Tag4('S', 'O', 'I', 'S'), fake_sx_host::OtherKey(1, 0), spec);
    std::vector<uint8_t> textBlock(26, 0);
    const int16_t text = 40;
    std::memcpy(textBlock.data(), &text, 2);
    fake_sx_host::PutRecord(Tag4('S', 'O', 'T', 'X'), fake_sx_host::OtherKey(12, 0), textBlock);
    const char name[] = "^fontid(2)Violin I";
    fake_sx_host::PutRecord(Tag4('t', 'x', 'b', 'l'), fake_sx_host::OtherKey(40, 0),
                            std::vector<uint8_t>(name, name + sizeof name - 1));
    EXPECT_STREQ(kinetica::StaffNameText(1, true).CStr(), "Violin I");
    EXPECT_TRUE(kinetica::StaffNameText(1, false).IsEmpty());
    EXPECT_TRUE(kinetica::StaffNameText(2, true).IsEmpty());
}

// The staff record as the program writes it for plug-ins: the words before
// flag word A hold the barline offset, tablature bytes and notation word
// (0xE700 on a new staff), which say nothing about clef or transposition.
TEST(DocumentQueries, StaffRecordWordsAreReadWhereTheProgramKeepsThem)
{
    fake_sx_host::Reset(1, 1);
    std::vector<uint8_t> spec(102, 0);
    auto put = [&spec](size_t offset, uint16_t word) { std::memcpy(spec.data() + offset, &word, 2); };
    put(0, 4);
    put(2, 0x2000);
    put(4, 0xE700);
    put(10, 0x0200);
    // Stored low byte first, this puts 3 at offset 12 and 5 at offset 13.
    put(12, 0x0503);
    put(20, 0x2007);
    put(30, 12);
    put(32, 13);
    fake_sx_host::PutRecord(Tag4('S', 'O', 'I', 'S'), fake_sx_host::OtherKey(1, 0), spec);
    kinetica::StaffRecordWords words;
    ASSERT_TRUE(kinetica::LoadStaffRecordWords(1, &words));
    EXPECT_EQ(words.notationStyle, 3) << "the clef, not the transposition clef in the high byte";
    EXPECT_EQ(words.flags, 0x0200);
    EXPECT_EQ(words.transposition, 0x2007);
    EXPECT_EQ(words.fullNameBlock, 12);
    EXPECT_EQ(words.abbreviatedNameBlock, 13);
    // A failed load has to overwrite the words of staff 1, or flags would still read 0x0200 and a
    // caller ignoring the result would use another staff's data.
    EXPECT_FALSE(kinetica::LoadStaffRecordWords(2, &words));
    EXPECT_EQ(words.flags, 0);
    EXPECT_FALSE(kinetica::LoadStaffRecordWords(0, &words));
}

}  // namespace test_host_binding

namespace test_host_binding {

namespace {

// A staff group of the staff list 0: its staves, bracket kind and name.
void PutGroup(int16_t number, int16_t firstStaff, int16_t lastStaff, int16_t kind, const char* name)
{
    std::vector<uint8_t> group(32, 0);
    // Block and text numbers lie 100 apart so that they are easy to tell from each other: group 2
    // uses block 102 and text 202. Without a name the block word is 0.
    const int16_t block = int16_t(number == 0 ? 0 : 100 + number);
    const int16_t words[4] = {firstStaff, lastStaff, kind, int16_t(name ? block : 0)};
    std::memcpy(group.data(), words, sizeof words);
    fake_sx_host::PutRecord(Tag4('S', 'D', 'N', 'G'), fake_sx_host::OtherKey(0, number), group);
    if (!name)
        return;
    std::vector<uint8_t> textBlock(26, 0);
    const int16_t text = int16_t(200 + number);
    std::memcpy(textBlock.data(), &text, 2);
    fake_sx_host::PutRecord(Tag4('S', 'O', 'T', 'X'), fake_sx_host::OtherKey(block, 0), textBlock);
    fake_sx_host::PutRecord(Tag4('t', 'x', 'b', 'l'), fake_sx_host::OtherKey(text, 0),
                            std::vector<uint8_t>(name, name + std::strlen(name)));
}

}  // namespace

TEST(DocumentQueries, StaffGroupsAreFoundByTheSlotsOfTheirStaves)
{
    fake_sx_host::Host& host = fake_sx_host::Reset(6, 1);
    // Groups name staves, while the queries take and return slots, the one-based places in this
    // list: staff 17 is slot 3. With staves numbered 1 to 6 a mix-up of the two would go unseen.
    host.staves = {15, 16, 17, 18, 19, 20};
    PutGroup(1, 15, 20, 1, "Orchestra");    // slots 1-6
    PutGroup(2, 17, 18, 2, "Violins");      // slots 3-4
    PutGroup(3, 19, 17, 0, nullptr);        // slots 3-5, no bracket, no name
    PutGroup(4, 16, 17, 0, "Winds");        // slots 2-3, no bracket
    const stvabi::STVREGION region{};
    EXPECT_STREQ(kinetica::GroupNameForStaff(3, region).CStr(), "Violins");
    EXPECT_STREQ(kinetica::GroupNameForStaff(2, region).CStr(), "Winds");
    EXPECT_TRUE(kinetica::GroupNameForStaff(6, region).IsEmpty()) << "six staves is no small group";

    int16_t first = 0;
    int16_t last = 0;
    kinetica::KnString name;
    // The last argument picks between nested groups: false gives the widest one around the slot,
    // true the narrowest. The result is the bracket kind; kind 0 is reported as 3 because a result
    // of 0 means that no group was found.
    EXPECT_EQ(kinetica::GroupForStaff(3, &first, &last, &name, region, false), 1);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(int16_t(1), int16_t(6)));
    EXPECT_STREQ(name.CStr(), "Orchestra");
    EXPECT_EQ(kinetica::GroupForStaff(4, &first, &last, &name, region, true), 2);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(int16_t(3), int16_t(4)));
    EXPECT_EQ(kinetica::GroupForStaff(2, &first, &last, &name, region, true), 3) << "no bracket counts as 3";
    EXPECT_STREQ(name.CStr(), "Winds");

    fake_sx_host::Reset(2, 1);
    EXPECT_EQ(kinetica::GroupForStaff(1, &first, &last, &name, region, false), 0);
    EXPECT_TRUE(kinetica::GroupNameForStaff(1, region).IsEmpty());
}

TEST(DocumentQueries, AWordChainEndsAtItsFirstEmptyItem)
{
    fake_sx_host::Reset(1, 1);
    const auto put = [](int16_t incident, int16_t first) {
        std::vector<uint8_t> item(12, 0);
        // The first word decides whether an item is empty, so item 2 ends the chain although its
        // other words are filled, and item 3 is not reached. The sixth word carries the item's
        // number: 1 + 60 = 61 shows that items[1] came from the second record.
        const int16_t words[6] = {first, 2, 3, 4, 5, int16_t(incident + 60)};
        std::memcpy(item.data(), words, sizeof words);
        fake_sx_host::PutRecord(Tag4('o', 't', 'D', 'C'), fake_sx_host::OtherKey(7, incident), item);
    };
    put(0, 11);
    put(1, 12);
    put(2, 0);
    put(3, 14);
    kinetica::WordChainItem items[8];
    ASSERT_EQ(kinetica::ReadWordChain(7, items, 8), 2);
    EXPECT_EQ(items[1].words[0], 12);
    EXPECT_EQ(items[1].words[5], 61);
    EXPECT_EQ(kinetica::ReadWordChain(7, items, 1), 1) << "no more than the room given";
    EXPECT_EQ(kinetica::ReadWordChain(8, items, 8), 0);
}

}  // namespace test_host_binding
