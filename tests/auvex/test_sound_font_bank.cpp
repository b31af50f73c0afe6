// Reading SoundFont 2 banks written in memory by the chunk writer, and the
// zones their presets collect for a key and velocity.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "auvex/sound_font_bank.h"
#include "support/sound_font_builder.h"
#include "zalib/za_file.h"

namespace test_sound_font_bank {

using namespace sound_font_builder;
using Bytes = std::vector<uint8_t>;

// Writes the bank into a memory file and copies the whole file back out, so a test can patch
// single bytes before the bank is read.
Bytes BankBytes(const Bank& bank)
{
    zaLib::zaMemFile file("bank bytes");
    file.Create();
    WriteBank(file, bank);
    Bytes bytes(size_t(file.GetSize()));
    // Writing leaves the position behind the last chunk; without going back to the start the read
    // would find nothing to copy.
    file.SeekAbsolute(0);
    file.Read(bytes.data(), int32_t(bytes.size()));
    file.Close();
    file.Delete();
    return bytes;
}

// Reads the bytes as a file of that name.
bool ReadBytes(SoundFontBank& sf, const Bytes& bytes, const char* name = "bank.sf2")
{
    zaLib::zaMemFile file(name);
    file.Create();
    // An empty vector's data pointer may be null, so nothing is written for it; the reader is then
    // given a file of length zero.
    if (!bytes.empty())
        file.Write(bytes.data(), int32_t(bytes.size()));
    // The result is kept rather than returned at once, because the memory file must still be
    // closed and deleted on success and failure alike.
    const bool read = sf.Read(file);
    file.Close();
    file.Delete();
    return read;
}

bool ReadBank(SoundFontBank& sf, const Bank& bank, const char* name = "bank.sf2")
{
    return ReadBytes(sf, BankBytes(bank), name);
}

// The offset of a chunk's data in the bytes.
size_t ChunkData(const Bytes& bytes, const char* id)
{
    // Finds the first place where the four id bytes occur, then steps over the id and the 32-bit
    // size behind it. The size field is therefore at the returned offset minus 4, which the tests
    // that falsify a chunk's size rely on.
    const auto at = std::search(bytes.begin(), bytes.end(), id, id + 4);
    EXPECT_NE(at, bytes.end()) << id;
    return size_t(at - bytes.begin()) + 8;
}

// Overwrites two bytes in place, low byte first as RIFF files store numbers: 5000 (0x1388) becomes
// 0x88, 0x13. The vector doesn't grow, so both bytes must already exist.
void Put16(Bytes& bytes, size_t at, uint16_t v)
{
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}

// The 32-bit counterpart, also low byte first: 0x7FFFFFF0 becomes F0 FF FF 7F.
void Put32(Bytes& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Collects from the preset at index 0 and passes the bank itself as the ROM bank, so zones with
// ROM samples get data here too.
ZoneList Collect(const SoundFontBank& sf, int32_t key = 60, int32_t velocity = 100)
{
    ZoneList zones;
    sf.CollectZones(&sf, 0, key, velocity, zones);
    return zones;
}

TEST(SoundFontBank, ReadsTheSineBankWithItsNamesAndSamples)
{
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, SineBank()));
    EXPECT_EQ(sf.GetInfo().versionMajor, 2);
    EXPECT_EQ(sf.GetInfo().soundEngine, "EMU8000");
    std::string name;
    EXPECT_TRUE(sf.GetBankName(name));
    EXPECT_EQ(name, "Cambrel Sine");
    EXPECT_TRUE(sf.GetPresetName(0, 0, name));
    EXPECT_EQ(name, "Sine Tone");
    EXPECT_FALSE(sf.GetPresetName(0, 1, name));
    EXPECT_TRUE(sf.GetKeyDescription(0, 0, 72, name));
    EXPECT_EQ(name, "Sine - Sine440");
    EXPECT_EQ(sf.GetSamples().size(), size_t(100 * 100 + 46));
    // The closing record stays in the list, so the size is one more than the number of playable
    // presets.
    ASSERT_EQ(sf.GetPresets().size(), 2u);  // and the closing record
    EXPECT_EQ(sf.FindPreset(0, 0), 0);
    EXPECT_EQ(sf.FindPreset(0, 5), -1);
}

// The form type sfxb is accepted for the extension sfx in upper or lower case, and sfbk for other
// names, including one with no extension. A mismatch in either direction makes the read fail.
TEST(SoundFontBank, TheFormTypeFollowsTheFileNamesExtension)
{
    struct Case {
        const char* form;
        const char* name;
        bool read;
    };
    const Case cases[] = {
        {"sfxb", "bank.SfX", true}, {"sfxb", "bank.sfx", true},  {"sfxb", "bank.sf2", false},
        {"sfbk", "bank.sf2", true}, {"sfbk", "bank.SFX", false}, {"sfbk", "bank", true},
    };
    for (const Case& c : cases) {
        Bank bank = SineBank();
        bank.formType = c.form;
        SoundFontBank sf;
        EXPECT_EQ(ReadBank(sf, bank, c.name), c.read) << c.form << " " << c.name;
    }
}

TEST(SoundFontBank, ABankWithoutItsOwnNameIsCalledSoundFontBank)
{
    Bank bank = SineBank();
    // With no name given, the reader falls back to a fixed text and still reports success, so
    // callers can't tell from the result that the name was missing.
    bank.name.reset();
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    std::string name;
    EXPECT_TRUE(sf.GetBankName(name));
    EXPECT_EQ(name, "SoundFont Bank");
}

TEST(SoundFontBank, AFileWithoutPresetOrSampleDataFailsAndSoDoesNoForm)
{
    Bank bank = SineBank();
    // Both parts are left out together, since a bank that lacks just its presets is still read, as
    // the test with the cut-off sample chunk shows.
    bank.writePresets = false;
    bank.writeSamples = false;
    SoundFontBank sf;
    EXPECT_FALSE(ReadBank(sf, bank));
    EXPECT_FALSE(ReadBytes(sf, Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}));
    EXPECT_FALSE(ReadBytes(sf, Bytes{}));
}

TEST(SoundFontBank, AVersionOneBankLoadsPresetsButNoZoneSounds)
{
    // A missing version must act like major version 1: the presets can be found, but no sample
    // headers are kept, so collecting yields no zones.
    for (const bool withIfil : {true, false}) {
        Bank bank = SineBank();
        if (withIfil)
            bank.versionMajor = 1;
        else
            bank.versionMajor.reset();
        SoundFontBank sf;
        ASSERT_TRUE(ReadBank(sf, bank));
        EXPECT_EQ(sf.FindPreset(0, 0), 0);
        EXPECT_TRUE(sf.GetSampleHeaders().empty());
        EXPECT_EQ(Collect(sf).count, 0);
    }
}

TEST(SoundFontBank, SixteenBitSamplesBecomeFloatsOfFullScale)
{
    Bank bank = SineBank();
    // The divisor is 32767, so the highest value becomes exactly 1.0 while -32768 lands slightly
    // beyond -1 (-32768 / 32767 = -1.00003). Code using these samples can't assume a strict range
    // of -1 to 1.
    bank.data = {32767, -32768, 0, 16384};
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    ASSERT_EQ(sf.GetSamples().size(), 4u);
    EXPECT_EQ(sf.GetSamples()[0], 1.0f);
    EXPECT_NEAR(sf.GetSamples()[1], -1.00003f, 1e-6);
    EXPECT_EQ(sf.GetSamples()[2], 0.0f);
    EXPECT_NEAR(sf.GetSamples()[3], 0.50002f, 1e-5);
}

TEST(SoundFontBank, AZoneGetsTheInstrumentsGeneratorsOverTheDefaultsAndTheSamplesAddresses)
{
    SoundFontBank sf;
    // Each pair is a generator number and its amount. Generators 1 and 2 are offsets added to the
    // sample's own addresses: the end becomes 10000 - 10 and the loop start 100 + 4. Generators 8
    // and 38 replace the defaults for filter cut-off and volume release.
    ASSERT_TRUE(ReadBank(sf, SineBank({{8, 9000}, {1, -10}, {12, 0}, {2, 4}, {38, 1200}})));
    const ZoneList zones = Collect(sf, 62, 90);
    ASSERT_EQ(zones.count, 1);
    const ZoneParams& z = zones.zones[0];
    EXPECT_EQ(z.start, 0);
    EXPECT_EQ(z.end, 10000 - 10);
    EXPECT_EQ(z.loopStart, 104);
    EXPECT_EQ(z.loopEnd, 9900);
    EXPECT_EQ(z.initialFilterFc, 9000);
    EXPECT_EQ(z.releaseVolEnv, 1200);
    // Not set by the zone, so this is the default of -12000 timecents, about a millisecond.
    EXPECT_EQ(z.attackVolEnv, -12000);
    EXPECT_EQ(z.scaleTuning, 100);
    EXPECT_EQ(z.sampleModes, 1);
    EXPECT_EQ(z.key, 62);
    EXPECT_EQ(z.velocity, 90);
    EXPECT_EQ(z.rootKey, 69);
    // The pitch base is in cents: root key 69 times 100, with no correction to subtract.
    EXPECT_EQ(z.pitchBase, 6900);
    EXPECT_FLOAT_EQ(z.sampleRate, 44000.0f);
    EXPECT_EQ(z.sampleData, sf.GetSamples().data());
    EXPECT_EQ(z.sampleCount, int32_t(sf.GetSamples().size()));
}

TEST(SoundFontBank, PresetGeneratorsAddToTheInstrumentsAndAGlobalPresetZoneIsTheBase)
{
    Bank bank = SineBank({{52, 3}, {48, 100}});
    // The first zone names no instrument (generator 41), which makes it the global one, and its
    // coarse tune of 2 carries over to the second. Fine tune sums across the levels: 3 from the
    // instrument and 5 from the preset give 8.
    bank.presets[0].zones = {Zone{{{51, 2}}}, Zone{{{52, 5}, {41, 0}}}};
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    const ZoneList zones = Collect(sf);
    ASSERT_EQ(zones.count, 1);
    EXPECT_EQ(zones.zones[0].fineTune, 8);
    EXPECT_EQ(zones.zones[0].coarseTune, 2);
    EXPECT_EQ(zones.zones[0].initialAttenuation, 100);
    // A preset without this generator adds nothing. If the default were applied at both levels the
    // result would be 200.
    EXPECT_EQ(zones.zones[0].scaleTuning, 100);
}

TEST(SoundFontBank, KeyAndVelocityRangesChooseTheZones)
{
    Bank bank = SineBank();
    // Generator 52, the fine tune, serves as a label here: its value tells which of the three
    // zones was chosen.
    Zone low{{{43, Range(0, 59)}, {52, 1}, {53, 0}}};
    Zone high{{{43, Range(60, 127)}, {44, Range(0, 63)}, {52, 2}, {53, 0}}};
    Zone loud{{{43, Range(60, 127)}, {44, Range(64, 127)}, {52, 3}, {53, 0}}};
    bank.instruments[0].zones = {low, high, loud};
    bank.presets[0].zones = {Zone{{{43, Range(0, 100)}, {41, 0}}}};
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    struct Case {
        int32_t key, velocity, count, fineTune;
    };
    // Key 40 matches the low zone at full range of velocity, as that zone sets no velocity limits.
    // Key 101 at velocity 100 would fit the loud zone, but the preset's own range ends at 100, so
    // both levels have to match.
    for (const Case& c : {Case{40, 100, 1, 1}, Case{70, 30, 1, 2}, Case{70, 100, 1, 3}, Case{101, 100, 0, 0}}) {
        const ZoneList zones = Collect(sf, c.key, c.velocity);
        ASSERT_EQ(zones.count, c.count) << c.key;
        if (c.count > 0) {
            EXPECT_EQ(zones.zones[0].fineTune, c.fineTune) << c.key;
        }
    }
}

TEST(SoundFontBank, KeynumAndVelocityGeneratorsSteerOnlyTheRangeTests)
{
    Bank bank = SineBank();
    // Generator 46 puts key 30 in place of the played key 90 for the range test, so the zone with
    // keys 20 to 40 matches. The collected zone still carries key 90.
    bank.instruments[0].zones = {Zone{{{46, 30}, {43, Range(20, 40)}, {53, 0}}}};
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    const ZoneList zones = Collect(sf, 90, 100);
    ASSERT_EQ(zones.count, 1);
    EXPECT_EQ(zones.zones[0].key, 90);
}

TEST(SoundFontBank, OfFiveMatchingZonesTheFirstFourPlay)
{
    Bank bank = SineBank();
    bank.instruments[0].zones.clear();
    // Fine tunes 1 to 5 mark the zones by position, so the loop below proves that the earliest
    // four are kept in order and the fifth is dropped.
    for (int16_t i = 1; i <= 5; ++i)
        bank.instruments[0].zones.push_back(Zone{{{52, i}, {53, 0}}});
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    const ZoneList zones = Collect(sf);
    ASSERT_EQ(zones.count, 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(zones.zones[i].fineTune, i + 1);
}

TEST(SoundFontBank, AnOperatorAbove60IsStoredAs42AndChangesNothing)
{
    SoundFontBank plain;
    ASSERT_TRUE(ReadBank(plain, SineBank()));
    SoundFontBank odd;
    ASSERT_TRUE(ReadBank(odd, SineBank({{61, 1234}, {200, -99}})));
    ZoneParams a = Collect(plain).zones[0];
    ZoneParams b = Collect(odd).zones[0];
    // Both odd operators share slot 42, and the later one wins: -99 replaces 1234.
    EXPECT_EQ(b.collector, -99);
    // The collector and the sample pointer differ between the two banks by design, so they are
    // made equal before the byte comparison; a difference in another field still shows.
    a.collector = b.collector = 0;
    a.sampleData = b.sampleData = nullptr;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(SoundFontBank, TheRootKeyComesFromTheOverrideOrTheSamplesOwnPitch)
{
    struct Case {
        uint8_t ownPitch;
        int8_t correction;
        int16_t overridingRootKey;  // -1: none
        int32_t rootKey, pitchBase;
    };
    // The correction is subtracted in cents: 6900 - 20 = 6880, and 6000 - (-15) = 6015. An own
    // pitch of 255 falls back to key 60. An override from generator 58 replaces the pitch and
    // drops the correction, so 64 gives 6400 despite the correction of 30.
    const Case cases[] = {
        {69, 0, -1, 69, 6900}, {69, 20, -1, 69, 6880}, {255, 0, -1, 60, 6000},
        {255, -15, -1, 60, 6015}, {69, 30, 64, 64, 6400}, {128, 5, 127, 127, 12700},
    };
    for (const Case& c : cases) {
        Bank bank = c.overridingRootKey >= 0 ? SineBank({{58, c.overridingRootKey}}) : SineBank();
        bank.samples[0].ownPitch = c.ownPitch;
        bank.samples[0].correction = c.correction;
        SoundFontBank sf;
        ASSERT_TRUE(ReadBank(sf, bank));
        const ZoneList zones = Collect(sf, 64);
        ASSERT_EQ(zones.count, 1);
        EXPECT_EQ(zones.zones[0].rootKey, c.rootKey) << int(c.ownPitch);
        EXPECT_EQ(zones.zones[0].pitchBase, c.pitchBase) << int(c.ownPitch);
    }
}

TEST(SoundFontBank, CoarseOffsetsMoveAddressesBy32768AndRomSamplesLose494)
{
    Bank bank = SineBank({{4, 1}, {0, 2}});
    // The high bit of the sample type marks a ROM sample, whose header addresses are lowered by
    // 494 on reading: 1000 becomes 506. Collecting then adds the coarse step 32768 and the fine
    // offset 2, giving 33276.
    bank.samples[0].type = 0x8001;
    bank.samples[0].start = 1000;
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    EXPECT_EQ(sf.GetSampleHeaders()[0].start, 1000 - 494);
    EXPECT_EQ(sf.GetSampleHeaders()[0].end, 10000 - 494);
    const ZoneList zones = Collect(sf);
    ASSERT_EQ(zones.count, 1);
    EXPECT_EQ(zones.zones[0].start, 32768 + 2 + 506);
    // ROM samples play from the ROM bank (here: this one).
    EXPECT_EQ(zones.zones[0].sampleData, sf.GetSamples().data());
    ZoneList none;
    // Without a ROM bank the zone is still counted, with a null data pointer and a length of zero,
    // so a player has to check for that before reading samples.
    EXPECT_EQ(sf.CollectZones(nullptr, 0, 60, 100, none), 1);
    EXPECT_EQ(none.zones[0].sampleData, nullptr);
    EXPECT_EQ(none.zones[0].sampleCount, 0);
}

TEST(SoundFontBank, RomSampleAddressesAtTheBottomStayThereInsteadOfWrapping)
{
    Bank bank = SineBank();
    bank.samples[0].type = 0x8001;
    // Subtracting 494 here would leave the 32-bit range, so the address is held at INT32_MIN. The
    // floor isn't zero: the loop start of 100 becomes -394.
    bank.samples[0].start = 0x80000000u;  // the lowest 32-bit signed address
    bank.samples[0].loopStart = 100;
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, bank));
    EXPECT_EQ(sf.GetSampleHeaders()[0].start, INT32_MIN);
    EXPECT_EQ(sf.GetSampleHeaders()[0].loopStart, 100 - 494);
    EXPECT_EQ(Collect(sf).count, 1);
}

TEST(SoundFontBank, IndicesOutsideTheirListsGiveNoZone)
{
    // An instrument, then a sample, that the bank lacks.
    for (const Gen& g : {Gen{41, 7}, Gen{53, 9}}) {
        Bank bank = SineBank();
        if (g.oper == 41)
            bank.presets[0].zones = {Zone{{g}}};
        else
            bank.instruments[0].zones = {Zone{{g}}};
        SoundFontBank sf;
        ASSERT_TRUE(ReadBank(sf, bank));
        EXPECT_EQ(Collect(sf).count, 0) << g.oper;
        std::string text;
        EXPECT_FALSE(sf.GetKeyDescription(0, 0, 60, text));
    }
    // Bag and generator indices past their lists, and a preset index past
    // the preset list.
    const Bytes good = BankBytes(SineBank());
    struct Patch {
        const char* chunk;
        size_t offset;
    };
    // Each offset is the index field in the first record of its list: 24 and 20 are the bag
    // indices behind the names in a preset and an instrument header, 0 the generator index of a
    // bag. The read accepts the value 5000; collecting is where it leads to no zones.
    for (const Patch& p : {Patch{"phdr", 24}, Patch{"pbag", 0}, Patch{"inst", 20}, Patch{"ibag", 0}}) {
        Bytes bad = good;
        Put16(bad, ChunkData(bad, p.chunk) + p.offset, 5000);
        SoundFontBank sf;
        ASSERT_TRUE(ReadBytes(sf, bad));
        EXPECT_EQ(Collect(sf).count, 0) << p.chunk;
    }
    SoundFontBank sf;
    ASSERT_TRUE(ReadBytes(sf, good));
    ZoneList zones;
    // Index 1 is the closing record, which is in the list but is no playable preset.
    EXPECT_EQ(sf.CollectZones(&sf, 1, 60, 100, zones), 0);
    EXPECT_EQ(sf.CollectZones(&sf, -3, 60, 100, zones), 0);
    EXPECT_EQ(sf.CollectZones(&sf, 70000, 60, 100, zones), 0);
}

TEST(SoundFontBank, AnInfoTextOfSizeZeroReadsNothing)
{
    Bank bank = SineBank();
    bank.name = "";  // INAM holding only its terminator...
    Bytes bytes = BankBytes(bank);
    // ...made a chunk of size 0 (its byte left over as a pad byte).
    Put32(bytes, ChunkData(bytes, "INAM") - 4, 0);
    SoundFontBank sf;
    ASSERT_TRUE(ReadBytes(sf, bytes));
    std::string name;
    EXPECT_TRUE(sf.GetBankName(name));
    EXPECT_EQ(name, "SoundFont Bank");
    // The chunks after the emptied name must still be found, or there would be no zone to collect.
    EXPECT_EQ(Collect(sf).count, 1);
}

TEST(SoundFontBank, ASampleChunkPastTheFilesEndKeepsWhatWasRead)
{
    Bank bank = SineBank();
    // With no preset data behind them, the samples end the file, so shortening the bytes cuts into
    // the last sample.
    bank.writePresets = false;
    bank.data = {100, 200, 300, 400};
    Bytes bytes = BankBytes(bank);
    Put32(bytes, ChunkData(bytes, "smpl") - 4, 0x7FFFFFF0);
    bytes.resize(bytes.size() - 2);  // the last sample cut off
    SoundFontBank sf;
    ASSERT_TRUE(ReadBytes(sf, bytes));
    // The length follows the bytes that were there, not the claimed size: four samples take 8
    // bytes, and the remaining 6 hold three.
    ASSERT_EQ(sf.GetSamples().size(), 3u);
    EXPECT_FLOAT_EQ(sf.GetSamples()[2], 300.0f / 32767.0f);
}

TEST(SoundFontBank, ClearingEmptiesTheBankAndAFailedReadLeavesItAsItWas)
{
    SoundFontBank sf;
    ASSERT_TRUE(ReadBank(sf, SineBank()));
    sf.SetPath("/banks/sine.sf2");
    // A form of the wrong type is refused without touching the loaded bank, so its preset is still
    // found afterwards.
    EXPECT_FALSE(ReadBytes(sf, Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}));
    EXPECT_EQ(sf.FindPreset(0, 0), 0);
    sf.Clear();
    EXPECT_TRUE(sf.GetPath().empty());
    EXPECT_TRUE(sf.GetSamples().empty());
    EXPECT_EQ(sf.FindPreset(0, 0), -1);
    std::string name;
    EXPECT_FALSE(sf.GetBankName(name));
}

}  // namespace test_sound_font_bank
