// The option words kept outside the option groups, the text option records and
// the defaults of a new document: what is stored comes back, what is missing
// loads as a new document has it.
#include "velmar/options/document_option_words.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../velmar/db/undo_edit_document.h"
#include "velmar/options/chord_playback_switch.h"
#include "velmar/db/record_access_other.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/curve_resolution.h"
#include "velmar/options/layout_option_records.h"
#include "velmar/options/option_record_defaults.h"
#include "velmar/options/option_storage_forms.h"
#include "velmar/options/page_format.h"
#include "velmar/options/document_options.h"
#include "velmar/options/playback_document_options.h"
#include "velmar/options/playback_transport_options.h"
#include "velmar/options/smart_shape_draw_options.h"
#include "velmar/options/text_options.h"
#include "velmar/records/layers.h"

namespace document_option_words_test {

namespace {

using DocumentOptionWords = RecordAccessDocument;

// Reads one word of incidence 0. A missing record marks the test as failed but does not stop it.
// The answer is signed, so callers cast to uint16_t when bit 15 of the word may be set.
int16_t StoredWord(uint16_t tag, uint16_t cmper, int32_t word)
{
    int16_t w[6] = {};
    EXPECT_TRUE(LoadOtherRecord(tag, cmper, 0, w, nullptr)) << "record " << tag << " cmper " << cmper;
    return w[word];
}

TEST_F(DocumentOptionWords, TheTransportTempoLoadsFromItsWordsAndAZeroKeepsTheDefault)
{
    // The beat unit is word 1 of record 27 and the tempo word 3 of record 53. Each falls back on
    // its own: a stored 1536 with a tempo of 0 loads as 1536 and 96.
    const struct {
        bool stored;
        int16_t beatUnit;
        int16_t tempo;
        int32_t loadedBeatUnit;
        int16_t loadedTempo;
    } cases[] = {{false, 0, 0, 1024, 96}, {true, 0, 0, 1024, 96}, {true, 512, 132, 512, 132}, {true, 1536, 0, 1536, 96}};
    for (const auto& c : cases) {
        // Every round starts from an empty document, so records saved for an earlier case cannot
        // reach this load.
        GetDocumentList().ClearDocument(kDocument);
        if (c.stored) {
            const int16_t w27[6] = {0, c.beatUnit, 75, -8, 0, 1};
            const int16_t w53[6] = {36, 0, 100, c.tempo, 0, 0};
            ASSERT_TRUE(SaveOtherRecord(27, kOptionRecordCmper, 0, w27));
            ASSERT_TRUE(SaveOtherRecord(53, kOptionRecordCmper, 0, w53));
        }
        // The 7 is neither a stored value nor a default, so a load that leaves either setting
        // untouched is noticed.
        SetPlaybackTempo(7);
        SetPlaybackTempoBeatUnit(7);
        LoadDocumentOptions();
        EXPECT_EQ(GetPlaybackTempoBeatUnit(), c.loadedBeatUnit) << "stored " << c.stored << " word " << c.beatUnit;
        EXPECT_EQ(GetPlaybackTempo(), c.loadedTempo) << "stored " << c.stored << " word " << c.tempo;
    }
}

TEST_F(DocumentOptionWords, TheTempoSwingAndVelocityAreSavedBesideTheOtherGroupsWords)
{
    // Record 27 is shared: word 1 belongs to the tempo, words 2 and 3 to the clef options. The
    // save has to change the one and carry the others over.
    const int16_t w[6] = {4, 0, 75, -8, 0, 1};
    ASSERT_TRUE(SaveOtherRecord(27, kOptionRecordCmper, 0, w));
    LoadDocumentOptions();
    SetPlaybackTempo(120);
    SetPlaybackTempoBeatUnit(1536);
    PlaybackSwing = 256;
    BaseKeyVelocity = 90;
    SaveDocumentOptions();
    EXPECT_EQ(StoredWord(27, kOptionRecordCmper, 1), 1536);
    EXPECT_EQ(StoredWord(27, kOptionRecordCmper, 2), 75) << "the clef words stay";
    EXPECT_EQ(StoredWord(27, kOptionRecordCmper, 3), -8);
    EXPECT_EQ(StoredWord(53, kOptionRecordCmper, 3), 120);
    // This test never stored record 53, so the save had to make it. The page percent beside the
    // tempo must then be 100 and not an empty word.
    EXPECT_EQ(StoredWord(53, kOptionRecordCmper, 2), 100) << "the page percent stays";
    EXPECT_EQ(StoredWord(50, kOptionRecordCmper, 0), 256);
    EXPECT_EQ(GetSwingOption(), 256) << "playback reads the swing from the same word";
    EXPECT_EQ(GetDefaultPlaybackVelocity(), 90) << "and the base velocity";
    // Putting the defaults back changes the values in memory and leaves the records alone. The two
    // asserts prove the old values are gone, so what the next load shows can come from the records
    // alone.
    SetDefaultDocumentOptions();
    ASSERT_EQ(GetPlaybackTempo(), 96);
    ASSERT_EQ(BaseKeyVelocity, 64);
    LoadDocumentOptions();
    EXPECT_EQ(GetPlaybackTempo(), 120);
    EXPECT_EQ(GetPlaybackTempoBeatUnit(), 1536);
    EXPECT_EQ(PlaybackSwing, 256);
    EXPECT_EQ(BaseKeyVelocity, 90);
    // A load fills this second variable from the same stored velocity, and the two must agree
    // afterwards.
    EXPECT_EQ(PlaybackBaseKeyVelocity, 90);
}

TEST_F(DocumentOptionWords, ChordPlaybackFollowsWordFiveOfRecord90)
{
    // The word is a switch for "off" and exactly 1 turns playback off. A stored 0, 2 or 7 leaves
    // it on, so the word must not be read as a plain true or false.
    const struct {
        int16_t stored;
        uint8_t on;
    } cases[] = {{0, 1}, {1, 0}, {2, 1}, {7, 1}};
    for (const auto& c : cases) {
        GetDocumentList().ClearDocument(kDocument);
        const int16_t w[6] = {20, 6, 0, 100, 100, c.stored};
        ASSERT_TRUE(SaveOtherRecord(90, kOptionRecordCmper, 0, w));
        LoadDocumentOptions();
        EXPECT_EQ(GetChordPlayback(), c.on) << "stored " << c.stored;
    }
}

TEST_F(DocumentOptionWords, ChordPlaybackTurnedOffIsKeptThroughASaveAndTheNextLoad)
{
    LoadDocumentOptions();
    ASSERT_EQ(GetChordPlayback(), 1);
    // The switch is saved as off and then set to 1 in memory before the load, so the 0 that
    // follows must have been read from word 5. The second half saves it as on and checks the
    // stored form of that too.
    SetChordPlayback(0);
    SaveDocumentOptions();
    EXPECT_EQ(StoredWord(90, kOptionRecordCmper, 5), kChordPlaybackStoredOff);
    SetChordPlayback(1);
    LoadDocumentOptions();
    EXPECT_EQ(GetChordPlayback(), 0);
    SetChordPlayback(1);
    SaveDocumentOptions();
    EXPECT_EQ(StoredWord(90, kOptionRecordCmper, 5), kChordPlaybackStoredOn);
}

TEST_F(DocumentOptionWords, TheLayerAndPageLayoutWordsAreKeptUnderCmperTen)
{
    LoadDocumentOptions();
    EXPECT_EQ(BaseKeyVelocity, 64);
    // Nothing is stored yet, so these are the values a load gives for missing records: margins
    // flag set, scope 0, velocity 64.
    EXPECT_TRUE(GetNoNegativeMarginsFlag());
    EXPECT_EQ(GetPageMarginScope(), 0);
    SetPageMarginScope(2);
    SetShowActiveLayerOnly(true);
    BaseKeyVelocity = 90;
    // The value does not fit in 16 bits, so getting it back after the load shows that both halves
    // of the block's element were stored.
    LayerBlock141[11] = -123456;
    SaveDocumentOptions();
    // Scope 2 sits in bits 2 and 3, which gives 2 << 2 = 0x0008, and bit 15 is set by the
    // defaults: together 0x8008. As int16_t that is negative, hence the cast.
    EXPECT_EQ(uint16_t(StoredWord(kLayerOptionsTag, kLayerWordsCmper, 2)), 0x8008);
    EXPECT_EQ(StoredWord(kLayerOptionsTag, kLayerWordsCmper, 4), 1);
    EXPECT_EQ(GetDefaultPlaybackVelocity(), 90) << "playback reads the base velocity from the same record";

    SetDefaultDocumentOptions();
    EXPECT_FALSE(GetShowActiveLayerOnly());
    EXPECT_EQ(LayerBlock141[11], 0);
    LoadDocumentOptions();
    EXPECT_EQ(GetPageMarginScope(), 2);
    EXPECT_TRUE(GetShowActiveLayerOnly());
    EXPECT_EQ(BaseKeyVelocity, 90);
    EXPECT_EQ(LayerBlock141[11], -123456);
    // The switch is turned off by hand because it lives outside the document and would otherwise
    // stay on for the tests that run later.
    SetShowActiveLayerOnly(false);
}

TEST_F(DocumentOptionWords, AMarginScopeOutsideItsTwoBitsTouchesNoOtherFlag)
{
    // A scope of 7 is cut to its low two bits, 7 & 3 = 3, and 3 << 2 = 0x000C, so 0x8001 becomes
    // 0x800D. Scope 0 clears the same two bits and leaves bits 0 and 15 as they were.
    LayoutToolFlags141 = 0x8001;
    SetPageMarginScope(7);
    EXPECT_EQ(LayoutToolFlags141, 0x800D);
    SetPageMarginScope(0);
    EXPECT_EQ(LayoutToolFlags141, 0x8001);
    // The defaults set bit 15 and clear the scope, and keep the rest.
    LayoutToolFlags141 = 0x000F;
    // From 0x000F the scope bits 0x000C are cleared, leaving 0x0003, and bit 15 is added: 0x8003.
    SetDefaultDocumentOptions();
    EXPECT_EQ(LayoutToolFlags141, 0x8003);
}

TEST_F(DocumentOptionWords, SmartShapeLineSettingsLiveUnderCmpersElevenAndTwelve)
{
    // A document of an older release as the upgrade leaves it: cmper 11 and 12.
    const int16_t line[6] = {40, 0, 0, 0, 200, 1};
    // Word 1 is the dash length, word 3 the gap and word 4 the flag that the save below turns on.
    // In the line record above, word 0 is the hairpin opening and word 3 the other flag.
    const int16_t dash[6] = {0, 30, 0, 10, 0, 0};
    ASSERT_TRUE(SaveOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeLineCmper, 0, line));
    ASSERT_TRUE(SaveOtherRecord(kSmartShapeLineOptionsTag, kSmartShapeDashCmper, 0, dash));
    LoadDocumentOptions();
    EXPECT_EQ(HairpinDefaultOpening, 40);
    EXPECT_EQ(HairpinLineWidth, 200) << "a stored 0 takes the line width";
    EXPECT_EQ(SmartShapeHookLength, 12) << "a stored 0 takes 12";
    EXPECT_TRUE(OctaveUseDigits);
    EXPECT_FALSE(SmartShapeFlag141d);
    EXPECT_EQ(SmartShapeDashLength, 30);
    EXPECT_EQ(SmartShapeDashGap, 10);
    EXPECT_FALSE(SmartShapeFlag141i);
    SmartShapeFlag141d = true;
    SmartShapeFlag141i = true;
    SaveDocumentOptions();
    EXPECT_EQ(StoredWord(kSmartShapeLineOptionsTag, kSmartShapeLineCmper, 3), 1);
    EXPECT_EQ(StoredWord(kSmartShapeLineOptionsTag, kSmartShapeDashCmper, 4), 1);
    // Here 11 is passed as an incidence. The smart-shape line words are told apart by cmper, so
    // nothing may turn up as an eleventh incidence under the general option cmper.
    EXPECT_FALSE(OtherRecordExists(kSmartShapeLineOptionsTag, kOptionRecordCmper, 11));
}

TEST_F(DocumentOptionWords, TextOptionRecordsCarryTheTextBlockAndToolDefaults)
{
    LoadDocumentOptions();
    EXPECT_EQ(DocumentTextBlockDefaults.lineSpacing, 100);
    EXPECT_TRUE(DocumentTextToolDefaults.optionFlag97e);
    // A tracking of 70000 needs 32 bits: 70000 = 1 * 65536 + 4464, so record 95 holds 1 in word 0
    // and 4464 in word 1. The other fields are moved off their defaults as well, so the reload
    // below proves each of them.
    DocumentTextBlockDefaults.styleTracking = 70000;
    DocumentTextBlockDefaults.styleBaselineShift = -24;
    DocumentTextBlockDefaults.styleSuperscript = 12;
    DocumentTextBlockDefaults.lineSpacing = 120;
    DocumentTextBlockDefaults.wordWrap = false;
    DocumentTextBlockDefaults.spacingIsPercent = true;
    DocumentTextBlockDefaults.alignment = 2;
    DocumentTextBlockDefaults.characterJustify = false;
    DocumentTextToolDefaults.option97a = 5;
    DocumentTextToolDefaults.flag97d = true;
    SaveDocumentOptions();
    // Word 2 of record 97 repeats the word-wrap word of record 96.
    EXPECT_EQ(StoredWord(96, kOptionRecordCmper, 2), 0);
    // Both records must be written from the same wordWrap value. A save that updated record 96
    // alone would leave them disagreeing.
    EXPECT_EQ(StoredWord(97, kOptionRecordCmper, 2), 0);
    EXPECT_EQ(StoredWord(95, kOptionRecordCmper, 0), 1) << "the high word first";
    EXPECT_EQ(uint16_t(StoredWord(95, kOptionRecordCmper, 1)), 70000 - 65536);

    SetDefaultDocumentOptions();
    ASSERT_EQ(DocumentTextBlockDefaults.lineSpacing, 100);
    LoadDocumentOptions();
    const TextBlockDefaults& b = DocumentTextBlockDefaults;
    EXPECT_EQ(b.styleTracking, 70000);
    EXPECT_EQ(b.styleBaselineShift, -24);
    EXPECT_EQ(b.styleSuperscript, 12);
    EXPECT_EQ(b.lineSpacing, 120);
    EXPECT_FALSE(b.wordWrap);
    EXPECT_TRUE(b.spacingIsPercent);
    EXPECT_EQ(b.alignment, 2);
    EXPECT_FALSE(b.characterJustify);
    EXPECT_EQ(DocumentTextToolDefaults.option97a, 5);
    EXPECT_TRUE(DocumentTextToolDefaults.flag97d);
}

TEST_F(DocumentOptionWords, TheDefaultsChangeNoRecordAndUndoWhatTheLastDocumentHad)
{
    LoadDocumentOptions();
    // These stand for settings left over from a document used before. The defaults have to replace
    // each of them without help from a load.
    TrillSymbol = 1;
    SetCurveResolution(100);
    SetChordPlayback(0);
    SetPlaybackTempo(3);
    SetDefaultDocumentOptions();
    EXPECT_EQ(TrillSymbol, 217);
    EXPECT_EQ(GetCurveResolution(), kNewDocumentCurveResolution);
    EXPECT_EQ(GetChordPlayback(), 1);
    EXPECT_EQ(GetPlaybackTempo(), 96);
    // Neither the load of an empty document nor the defaults may create a record. Records come
    // into being when the options are saved.
    EXPECT_FALSE(OtherRecordExists(27, kOptionRecordCmper, 0));
    EXPECT_FALSE(OtherRecordExists(90, kOptionRecordCmper, 0));
}

}  // namespace

}  // namespace document_option_words_test

namespace document_option_words_test {

namespace {

TEST_F(DocumentOptionWords, ThePlaybackStartAndStopAreSavedInTheRecordsTheLoadReads)
{
    LoadDocumentOptions();
    // With no records, playback runs from the start of measure 1 to kLastMeasure.
    EXPECT_EQ(PlaybackStartPosition, MeasPos(1, 0));
    EXPECT_EQ(PlaybackEndPosition, MeasPos(kLastMeasure, 0));
    // The chord page's words share record 51.
    const int16_t chordLifts[6] = {0, 0, 0, 10, 11, 13};
    ASSERT_TRUE(SaveOtherRecord(51, kOptionRecordCmper, 0, chordLifts));
    LoadDocumentOptions();
    // An offset of 70000 is too large for one 16-bit word, so it returns intact only if both
    // halves are stored. The measures 3 and 9 go to words 0 and 2 of record 51, beside the chord
    // words.
    PlaybackStartPosition = MeasPos(3, 70000);
    PlaybackEndPosition = MeasPos(9, 512);
    PlaybackOption61e = 0;
    SaveDocumentOptions();
    EXPECT_EQ(StoredWord(51, kOptionRecordCmper, 0), 3);
    EXPECT_EQ(StoredWord(51, kOptionRecordCmper, 2), 9);
    EXPECT_EQ(StoredWord(51, kOptionRecordCmper, 3), 10) << "the chord words stay";
    EXPECT_EQ(StoredWord(51, kOptionRecordCmper, 5), 13);

    SetDefaultDocumentOptions();
    ASSERT_EQ(PlaybackStartPosition, MeasPos(1, 0));
    LoadDocumentOptions();
    EXPECT_EQ(PlaybackStartPosition, MeasPos(3, 70000));
    EXPECT_EQ(PlaybackEndPosition, MeasPos(9, 512));
    EXPECT_EQ(PlaybackOption61e, 0);
    // This option was not changed before the save, so it still has its default of 1 next to the
    // changed PlaybackOption61e.
    EXPECT_EQ(PlaybackOption61f, 1);
    EXPECT_EQ(PlaybackStartMode, kPlaybackStartCounter);
}

TEST_F(DocumentOptionWords, AStoredStartMeasureOfZeroStartsAtMeasureOne)
{
    // Words 0 and 2 are the start and stop measures, both 0 here. They are replaced differently:
    // the start becomes 1, the stop becomes kLastMeasure. The start offset of 256 in record 61 is
    // not touched by that.
    const int16_t range[6] = {0, 0, 0, 12, 12, 12};
    const int16_t offsets[6] = {0, 256, 0, 0, 1, 1};
    ASSERT_TRUE(SaveOtherRecord(51, kOptionRecordCmper, 0, range));
    ASSERT_TRUE(SaveOtherRecord(61, kOptionRecordCmper, 0, offsets));
    LoadDocumentOptions();
    EXPECT_EQ(PlaybackStartPosition, MeasPos(1, 256)) << "the offset keeps its value";
    EXPECT_EQ(PlaybackEndPosition, MeasPos(kLastMeasure, 0)) << "no stop: to the end";
}

}  // namespace

}  // namespace document_option_words_test

namespace document_option_words_test {

namespace {

// One entry of the defaults table with its own copy of the six words, so tests can compare it
// after the walk over the table has ended.
struct DefaultRecord {
    uint16_t tag;
    int16_t incidence;
    std::vector<int16_t> words;
};

std::vector<DefaultRecord> DefaultRecords()
{
    std::vector<DefaultRecord> out;
    // The lambda captures nothing, and the vector reaches it through the context pointer instead.
    // It must be cast back to exactly the type whose address is passed below.
    ForEachDefaultOptionRecord(
        [](uint16_t tag, int16_t incidence, const int16_t* words, void* context) {
            static_cast<std::vector<DefaultRecord>*>(context)->push_back({tag, incidence, {words, words + 6}});
        },
        &out);
    return out;
}

TEST_F(DocumentOptionWords, ANewDocumentsOptionWordsLoadAsTheDefaultsAndSaveBackUnchanged)
{
    const std::vector<DefaultRecord> records = DefaultRecords();
    ASSERT_FALSE(records.empty());
    // The whole table is written under the option cmper, each entry at its own incidence, so the
    // load finds every default record present.
    for (const DefaultRecord& r : records)
        ASSERT_TRUE(SaveOtherRecord(r.tag, kOptionRecordCmper, r.incidence, r.words.data()));
    LoadDocumentOptions();
    // A sample of every kind of group: characters, flags, page format, spacing,
    // 32-bit pairs and floats.
    EXPECT_EQ(TrillSymbol, 217);
    EXPECT_EQ(Octave8vbSymbol, 215);
    EXPECT_EQ(GetCurveResolution(), 32);
    EXPECT_EQ(ScorePageFormat.PageHeight, 3168);
    EXPECT_EQ(ScorePageFormat.PageWidth, 2448);
    EXPECT_EQ(ScorePageFormat.FirstSystemValueA, -463);
    EXPECT_EQ(ScorePageFormat.StaffHeight, 1536);
    EXPECT_EQ(GetChordPercent(), 100.0f);
    EXPECT_EQ(GetPlaybackTempoBeatUnit(), 1024);
    EXPECT_EQ(GetPlaybackTempo(), 96);
    EXPECT_EQ(GetChordPlayback(), 1);
    EXPECT_EQ(DocumentTextBlockDefaults.lineSpacing, 100);
    EXPECT_TRUE(DocumentTextBlockDefaults.wordWrap);
    SaveDocumentOptions();
    // A load followed by a save has to give back all six words of each record, including words
    // that no group changed.
    for (const DefaultRecord& r : records) {
        int16_t w[6] = {};
        ASSERT_TRUE(LoadOtherRecord(r.tag, kOptionRecordCmper, r.incidence, w, nullptr));
        EXPECT_EQ(std::vector<int16_t>(w, w + 6), r.words) << "record " << r.tag << ":" << r.incidence;
    }
}

TEST_F(DocumentOptionWords, RecordsASaveMakesInAnEmptyDocumentHoldANewDocumentsWords)
{
    // Each group writes its own words; the words of the others in a record the
    // document lacked must not come out as zeros (a ledger extension, the
    // page width or a barline switch of 0 after the next load).
    LoadDocumentOptions();
    // One setting is moved off its default, so the comparison below also shows that a changed word
    // gets into a newly made record.
    SetCurveResolution(64);
    SaveDocumentOptions();
    int32_t made = 0;
    for (const DefaultRecord& r : DefaultRecords()) {
        int16_t w[6] = {};
        // A save need not make every record of the table, so missing ones are skipped. The count
        // in made keeps the test from passing when none was made at all.
        if (!LoadOtherRecord(r.tag, kOptionRecordCmper, r.incidence, w, nullptr))
            continue;
        ++made;
        std::vector<int16_t> expected = r.words;
        // Word 4 of record 29 is the curve resolution, the one word that may differ from the
        // table.
        if (r.tag == 29)
            expected[4] = 64;
        EXPECT_EQ(std::vector<int16_t>(w, w + 6), expected) << "record " << r.tag << ":" << r.incidence;
    }
    EXPECT_GT(made, 0);
    LoadDocumentOptions();
    EXPECT_EQ(ScorePageFormat.PageWidth, 2448);
    EXPECT_EQ(GetCurveResolution(), 64);
}

TEST_F(DocumentOptionWords, TheDefaultsTableAnswersEachIncidenceAndNothingForOthers)
{
    // The buffer starts with ones so that the zeros expected after a failed lookup must have been
    // written by the lookup itself.
    int16_t w[6] = {1, 1, 1, 1, 1, 1};
    ASSERT_TRUE(GetDefaultOptionIncidence(55, 2, w));
    EXPECT_EQ(w[2], 24) << "the third space";
    // Words 4 and 5 form one 32-bit value in units of a ten-thousandth: 1000000 / 10000 = 100.0.
    EXPECT_EQ(OptionPairValue(w + 4), 1000000) << "100.0 as stored";
    ASSERT_TRUE(GetDefaultOptionRecord(33, w));
    EXPECT_EQ(w[2], 1) << "common time abbreviated";
    // Record 55 has an incidence 2 but no incidence 3. A failed lookup answers false and also
    // clears the buffer, so words of the previous lookup cannot be mistaken for an answer.
    EXPECT_FALSE(GetDefaultOptionIncidence(55, 3, w));
    EXPECT_EQ(std::vector<int16_t>(w, w + 6), std::vector<int16_t>(6, 0));
    EXPECT_FALSE(GetDefaultOptionRecord(38, w)) << "blocks are not word records";
    // For a key that is not in the table the buffer may be null.
    EXPECT_FALSE(GetDefaultOptionRecord(20, nullptr));
}

// Every key the table holds answers its own words, and every other key of
// any tag and incidence answers nothing with zeros.
TEST_F(DocumentOptionWords, EveryKeyOfTheDefaultsTableIsFoundAndNoOther)
{
    struct Entry {
        uint16_t tag;
        int16_t incidence;
        std::vector<int16_t> words;
    };
    std::vector<Entry> entries;
    ForEachDefaultOptionRecord(
        [](uint16_t tag, int16_t incidence, const int16_t* words, void* context) {
            static_cast<std::vector<Entry>*>(context)->push_back({tag, incidence, {words, words + 6}});
        },
        &entries);
    // Guards against an empty or cut-off walk, with which the comparisons below would prove
    // little.
    ASSERT_GT(entries.size(), 50u);
    int found = 0;
    // Tags 0 to 400 with incidences -2 to 6 make 401 * 9 = 3609 lookups, negative incidences
    // included. A plain search through the collected entries decides what each lookup should
    // answer.
    for (uint16_t tag = 0; tag <= 400; ++tag) {
        for (int16_t incidence = -2; incidence <= 6; ++incidence) {
            const Entry* entry = nullptr;
            for (const Entry& e : entries)
                if (e.tag == tag && e.incidence == incidence) {
                    entry = &e;
                    break;
                }
            // Sevens make both outcomes visible: a found key must overwrite all six words, and a
            // missing one must turn them to zeros.
            int16_t w[6] = {7, 7, 7, 7, 7, 7};
            const bool answered = GetDefaultOptionIncidence(tag, incidence, w);
            EXPECT_EQ(answered, entry != nullptr) << tag << ":" << incidence;
            const std::vector<int16_t> expected = entry ? entry->words : std::vector<int16_t>(6, 0);
            EXPECT_EQ(std::vector<int16_t>(w, w + 6), expected) << tag << ":" << incidence;
            found += answered ? 1 : 0;
        }
    }
    // Equal counts show that no entry lies outside the scanned tags and incidences and that no key
    // occurs twice, since a repeated key would be collected twice but found once.
    EXPECT_EQ(size_t(found), entries.size());
    EXPECT_FALSE(GetDefaultOptionIncidence(0xFFFF, 0, nullptr));
}

}  // namespace

}  // namespace document_option_words_test
