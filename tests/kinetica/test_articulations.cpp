/*
 * Checks how the articulations attached to an entry become codes, flags and percentages on a model
 * note. The tests store definition and detail records in the fake host, then call
 * RecognizeArticulationFonts, which finds an entry's details, the definitions they name and the
 * names of their fonts. Some definitions also cause writes: arpeggios are rewritten, and dynamic
 * glyphs create expressions that PlaceArticulationVelocities puts in the score later. Definitions
 * are cached in the global model, so a test that changes one or imitates a new run has to reset
 * that cache first.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "kinetica/fake_sx_host.h"
#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/interpretation_model.h"
#include "kinetica/model/score_loader.h"
#include "kinetica/passes/articulations.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/preference_sets.h"

namespace test_articulations {

using kinetica::Model;
using kinetica::ModelNote;
using kinetica::Tag4;

constexpr uint32_t kDetailTag = Tag4('e', 'd', 'I', 'M');
constexpr uint32_t kDefinitionTag = Tag4('O', 4, 'I', 'X');
constexpr uint32_t kTextExpressionTag = Tag4('S', 'O', 'D', 'T');
constexpr uint32_t kMeasureExpressionTag = Tag4('o', 't', 'D', 'Y');
constexpr uint32_t kShapeTag = Tag4('S', 'O', 'S', 'D');

// Font numbers of the fixtures' documents.
enum Font : int16_t { kCambrel = 1, kBopline, kVendemisExtra, kVendemis, kArticulations, kEtcherText, kEtcherExtra,
                      kEtcherSet, kOtherFont };

// Bytes 0 to 3 hold the entry number, 4 and 5 the incident, and the last two stay zero. Details
// are keyed by entry, unlike definitions, which use OtherKey.
fake_sx_host::Key EntryKey(int32_t entry, int16_t incident)
{
    fake_sx_host::Key k{};
    std::memcpy(k.data(), &entry, 4);
    std::memcpy(k.data() + 4, &incident, 2);
    return k;
}

// Offsets here and in Word are in bytes and are not checked, so the record must already reach
// offset + 2.
void Put(std::vector<uint8_t>& bytes, size_t offset, int16_t value)
{
    std::memcpy(bytes.data() + offset, &value, 2);
}

int16_t Word(const std::vector<uint8_t>& bytes, size_t offset)
{
    int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
}

// The tests fill this by position, as in Definition{46, kCambrel, 24, 0, 0x40}, so a field
// inserted or moved here would silently shift their values. The defaults give a 24-point Cambrel
// character with no playback effect.
struct Definition {
    int16_t character = 0;
    int16_t font = kCambrel;
    int16_t pointSize = 24;
    uint16_t flag = 0;
    uint16_t flag2 = 0;
    int16_t startTop = 0;
    int16_t startBottom = 0;
    int16_t durationTop = 0;
    int16_t amplitudeTop = 0;
    int16_t shape = 0;
};

void PutDefinition(int16_t number, const Definition& d)
{
    std::vector<uint8_t> r(48, 0);
    Put(r, 0, d.character);
    // One word carries both: the font number in the low byte and the point size in the high byte.
    // Cambrel at 24 points is 1 + 24 * 256 = 6145, so font numbers must stay below 256.
    Put(r, 2, int16_t(d.font | (d.pointSize << 8)));
    Put(r, 10, int16_t(d.flag));
    Put(r, 22, int16_t(d.flag2));
    Put(r, 32, d.shape);
    Put(r, 36, d.startTop);
    Put(r, 38, d.startBottom);
    Put(r, 40, d.durationTop);
    Put(r, 44, d.amplitudeTop);
    fake_sx_host::PutRecord(kDefinitionTag, fake_sx_host::OtherKey(number, 0), r);
}

// The incident numbers the articulations of one entry from 0, and it decides the order of their
// codes. `definition` is the number given to PutDefinition; `posadd` is the horizontal shift that
// some Bopline symbols depend on.
void PutDetail(int32_t entry, int16_t incident, int16_t definition, int16_t posadd = 0)
{
    std::vector<uint8_t> r(10, 0);
    Put(r, 0, definition);
    Put(r, 2, posadd);
    fake_sx_host::PutRecord(kDetailTag, EntryKey(entry, incident), r);
}

int32_t CountRecords(uint32_t tag)
{
    int32_t n = 0;
    // Only the tag is compared, so records of that tag count whatever their key.
    for (const auto& [key, bytes] : fake_sx_host::Get().records)
        n += key.first == tag;
    return n;
}

// Gives each test a fresh host, an empty model and default settings. The model, the state, the
// preference sets and the remembered velocities are global, so what one test left there would
// otherwise reach the next.
class Articulations : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake_sx_host::Host& host = fake_sx_host::Reset(1, 2);
        // Two names are longer than their family's: "EtcherText Pro" and "EtcherFontExtra2" are
        // recognized by how they begin.
        host.fontNames = {{kCambrel, "Cambrel"},         {kBopline, "Bopline"},
                          {kVendemisExtra, "VendemisExtra"}, {kVendemis, "Vendemis"},
                          {kArticulations, "Articulations"}, {kEtcherText, "EtcherText Pro"},
                          {kEtcherExtra, "EtcherFontExtra2"}, {kEtcherSet, "EtcherFontSet"},
                          {kOtherFont, "Plainsong"}};
        Model().Reset(kinetica::kResetCellsToo);
        Model().ResetNotes(64);
        kinetica::State().preferences = kinetica::RunPreferences{};
        kinetica::State().style = kinetica::PlaybackStyleRecord{};
        // Rewriting an arpeggio's definition depends on this option; one test below clears it to
        // see the rewrite refused.
        kinetica::PrefSets().listOptions = kinetica::kListAllowTemporaryAdjustments;
        kinetica::ForgetArticulationVelocities();
    }
    void TearDown() override
    {
        kinetica::ForgetArticulationVelocities();
        Model().Reset(kinetica::kResetCellsToo);
    }

    // Returns a loose note that is not in the model's list, which is enough for recognition.
    // Measure 2, position 512 and slot 1 are the place where the piano glyph test expects its
    // expression.
    static ModelNote NoteOfEntry(int32_t entry, int16_t key = 60)
    {
        ModelNote note;
        note.entryNumber = entry;
        note.key = key;
        note.measure = 2;
        note.position = 512;
        note.staffSlot = 1;
        note.chordSize = 1;
        return note;
    }
};

TEST(ArticulationFontFamilies, FontNamesGiveTheirFamilyExactly)
{
    struct Case {
        const char* name;
        int16_t family;
    };
    // Cambrel has to match in full and in case, so "cambrel" and "Cambrel Text" give 0, while the
    // text and extra families of Etcher accept a longer name. Unknown and empty names give 0.
    for (const Case& c : {Case{"Cambrel", 13}, Case{"cambrel", 0}, Case{"Cambrel Text", 0}, Case{"Bopline", 7},
                          Case{"VendemisExtra", 1}, Case{"Vendemis", 2}, Case{"Articulations", 12},
                          Case{"EtcherFontSet", 10}, Case{"EtcherText", 9}, Case{"EtcherTextB", 9},
                          Case{"EtcherFontExtra", 11}, Case{"EtcherFontExtraBold", 11}, Case{"", 0},
                          Case{"Plainsong", 0}}) {
        EXPECT_EQ(kinetica::ArticulationFontFamily(c.name), c.family) << c.name;
    }
    EXPECT_EQ(kinetica::ArticulationFontFamily(nullptr), 0);
}

// One symbol and what it should leave on the note. A code of -1 marks Bopline symbols whose
// meaning is carried by the flags alone.
struct SymbolCase {
    const char* what;
    int16_t font;
    int16_t character;
    int16_t pointSize;
    int16_t posadd;
    int16_t code;
    uint32_t articulationFlags;
    uint32_t noteFlags;
};

class ArticulationSymbols : public Articulations, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(ArticulationSymbols, BecomeCodesAndFlags)
{
    const SymbolCase& c = GetParam();
    PutDefinition(5, Definition{c.character, c.font, c.pointSize});
    PutDetail(40, 0, 5, c.posadd);
    ModelNote note = NoteOfEntry(40);
    // The result is the number of codes stored. Slot 1 is checked as well, to show that one symbol
    // does not fill two slots.
    EXPECT_EQ(kinetica::RecognizeArticulationFonts(note), 1) << c.what;
    EXPECT_EQ(note.articulationCodes[0], c.code) << c.what;
    EXPECT_EQ(note.articulationCodes[1], 0) << c.what;
    EXPECT_EQ(note.articulationFlags, c.articulationFlags) << c.what;
    EXPECT_EQ(note.noteFlags, c.noteFlags) << c.what;
}

// Several cases sit on a limit: a fermata counts from 18 points but not at 17, and a Bopline fall
// turns into a bend down when moved 31 left but not 30. Some families add a fixed amount to the
// character, which keeps their codes apart: Articulations 66 + 2816 = 2882, Etcher text 72 + 2304
// = 2376, Etcher extra 46 + 2560 = 2606. Symbols without a mapping in Vendemis or Bopline are
// treated by the general rules, so 85 is still a fermata there.
INSTANTIATE_TEST_SUITE_P(
    ByFamily, ArticulationSymbols,
    ::testing::Values(
        SymbolCase{"fermata at 17 points", kCambrel, 85, 17, 0, 85, 0, 0},
        SymbolCase{"fermata at 18 points", kCambrel, 85, 18, 0, 85, 0, kinetica::kNoteFermata},
        SymbolCase{"other font fermata", kOtherFont, 117, 24, 0, 117, 0, kinetica::kNoteFermata},
        SymbolCase{"sforzando", kCambrel, 83, 18, 0, 83, 0, kinetica::kNoteSforzando},
        SymbolCase{"small sforzando", kCambrel, 83, 12, 0, 83, 0, 0},
        SymbolCase{"accent", kCambrel, 62, 24, 0, 62, 0, 0},
        SymbolCase{"marcato", kCambrel, 220, 24, 0, 220, 0, kinetica::kNoteAccentMark},
        SymbolCase{"bracket 178", kOtherFont, 178, 18, 0, 178, 0xC00008, 0},
        SymbolCase{"bracket 179", kOtherFont, 179, 18, 0, 179, 0x4000B7, 0},
        SymbolCase{"turn without baroque style", kCambrel, 43, 24, 0, 43, 0, kinetica::kNoteAccentMark},
        SymbolCase{"Vendemis Extra mapped", kVendemisExtra, 133, 24, 0, 110, 0, 0},
        SymbolCase{"Vendemis Extra 79", kVendemisExtra, 79, 24, 0, 3842, 0, 0},
        SymbolCase{"Vendemis Extra other", kVendemisExtra, 40, 24, 0, 296, 0, 0},
        SymbolCase{"Vendemis 189", kVendemis, 189, 24, 0, 190, 0, 0},
        SymbolCase{"Vendemis fermata falls through", kVendemis, 85, 24, 0, 85, 0, kinetica::kNoteFermata},
        SymbolCase{"Bopline fall", kBopline, 171, 24, 0, -1, kinetica::kArticulationFall, 0},
        SymbolCase{"Bopline fall moved left", kBopline, 92, 24, -31, -1, kinetica::kArticulationBendDown, 0},
        SymbolCase{"Bopline fall 30 left", kBopline, 92, 24, -30, -1, kinetica::kArticulationFall, 0},
        SymbolCase{"Bopline scoop group moved right", kBopline, 137, 24, 31, -1, kinetica::kArticulationDoit, 0},
        SymbolCase{"Bopline doit group", kBopline, 150, 24, 0, -1, kinetica::kArticulationDoit, 0},
        SymbolCase{"Bopline late doit", kBopline, 89, 24, 0, -1, kinetica::kArticulationLateDoit, 0},
        SymbolCase{"Bopline dip", kBopline, 216, 24, 0, -1, kinetica::kArticulationDip, 0},
        SymbolCase{"Bopline shake", kBopline, 126, 24, 0, -1, 0, kinetica::kNoteShake},
        SymbolCase{"Bopline unknown", kBopline, 85, 18, 0, 85, 0, kinetica::kNoteFermata},
        SymbolCase{"Articulations doit", kArticulations, 66, 24, 0, 2882, kinetica::kArticulationDoit, 0},
        SymbolCase{"Articulations fall", kArticulations, 71, 24, 0, 2887, kinetica::kArticulationFall, 0},
        SymbolCase{"Articulations scoop", kArticulations, 75, 24, 0, 2891, kinetica::kArticulationScoop, 0},
        SymbolCase{"Etcher set", kEtcherSet, 241, 24, 0, 110, 0, 0},
        SymbolCase{"Etcher text roll up", kEtcherText, 72, 24, 0, 2376, kinetica::kArticulationRollUp, 0},
        SymbolCase{"Etcher text roll down", kEtcherText, 90, 24, 0, 2394, kinetica::kArticulationRollDown, 0},
        SymbolCase{"Etcher text no roll", kEtcherText, 91, 24, 0, 2395, kinetica::kArticulationNoRoll, 0},
        SymbolCase{"Etcher extra tremolo", kEtcherExtra, 46, 24, 0, 2606, 0x80, kinetica::kNoteTrillLine},
        SymbolCase{"Etcher extra accent", kEtcherExtra, 185, 24, 0, 2745, 0, kinetica::kNoteAccentMark}));

TEST_F(Articulations, NineArticulationsKeepTheFirstEightCodes)
{
    // The characters run from 33 to 41. The ninth, 41, finds no free slot and is dropped, and the
    // result stays at 8.
    for (int16_t i = 0; i < 9; ++i) {
        PutDefinition(int16_t(10 + i), Definition{int16_t(33 + i)});
        PutDetail(40, i, int16_t(10 + i));
    }
    ModelNote note = NoteOfEntry(40);
    EXPECT_EQ(kinetica::RecognizeArticulationFonts(note), 8);
    for (int16_t i = 0; i < 8; ++i) {
        EXPECT_EQ(note.articulationCodes[i], 33 + i) << i;
    }
}

TEST_F(Articulations, AMissingDefinitionLeavesItsSlotToTheNextArticulation)
{
    PutDefinition(11, Definition{46});
    // No definition 99 is stored, so this detail adds no code and 46 moves up to slot 0. Codes
    // therefore stay contiguous, and a slot's index need not equal the incident.
    PutDetail(40, 0, 99);
    PutDetail(40, 1, 11);
    ModelNote note = NoteOfEntry(40);
    EXPECT_EQ(kinetica::RecognizeArticulationFonts(note), 1);
    EXPECT_EQ(note.articulationCodes[0], 46);
    ModelNote bare = NoteOfEntry(41);
    EXPECT_EQ(kinetica::RecognizeArticulationFonts(bare), 0);
}

TEST_F(Articulations, TheDefinitionsPlaybackEffectGivesPercentages)
{
    struct Case {
        const char* what;
        uint16_t flag2;
        int16_t duration;
        int16_t amplitude;
        int16_t durationPercent;
        int16_t workValue;
        uint32_t flags;
    };
    // With 0x40 set, an amplitude other than 100 goes to workValue, negated when 0x8 is set too:
    // 120 becomes -120. A duration of 50 counts by itself and 90 counts beside an amplitude of
    // 130, but 80 with amplitude 100 leaves no effect. Without 0x40 neither number is used, as the
    // last case shows with 50 and 130.
    for (const Case& c : {Case{"staccato", 0x60, 50, 100, 50, 0, kinetica::kArticulationPlayedShort},
                          Case{"tenuto-like", 0x60, 90, 130, 90, 130, kinetica::kArticulationAccented},
                          Case{"accent", 0x40, 100, 130, 0, 130, kinetica::kArticulationAccented},
                          Case{"softer", 0x48, 100, 120, 0, -120, kinetica::kArticulationAccented},
                          Case{"plain", 0x60, 80, 100, 0, 0, 0}, Case{"no effect", 0x20, 50, 130, 0, 0, 0}}) {
        // Definition 7 is replaced in each round. Without this reset the pass could answer from
        // the copy cached in the round before.
        Model().ResetDefinitionCache();
        PutDefinition(7, Definition{46, kCambrel, 24, 0, c.flag2, 100, 100, c.duration, c.amplitude});
        PutDetail(40, 0, 7);
        ModelNote note = NoteOfEntry(40);
        kinetica::RecognizeArticulationFonts(note);
        EXPECT_EQ(note.durationPercent, c.durationPercent) << c.what;
        EXPECT_EQ(note.workValue, c.workValue) << c.what;
        EXPECT_EQ(note.articulationFlags, c.flags) << c.what;
    }
}

TEST_F(Articulations, TwoChordsSharingAnArpeggioRewriteItOnceAndBothRoll)
{
    // The top starts at 0 and the bottom at 60, which is read as a roll downwards.
    PutDefinition(8, Definition{103, kCambrel, 24, 0, 0x40, 0, 60, 100, 100});
    PutDetail(40, 0, 8);
    PutDetail(41, 0, 8);
    ModelNote first = NoteOfEntry(40);
    ModelNote second = NoteOfEntry(41);
    kinetica::RecognizeArticulationFonts(first);
    // Taken between the two calls, so that the single save is known to come from the first chord.
    const int32_t saves = fake_sx_host::CountLog("save");
    kinetica::RecognizeArticulationFonts(second);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(fake_sx_host::CountLog("save"), 1);
    // By the time the second chord is read, the stored start values are both 0 and no longer show
    // a direction. It must get its roll from what was kept when the first chord was handled.
    for (const ModelNote* n : {&first, &second}) {
        EXPECT_EQ(n->articulationFlags,
                  kinetica::kArticulationRollDown | kinetica::kArticulationRollUnbracketed);
    }
    const std::vector<uint8_t> rewritten = fake_sx_host::GetRecord(kDefinitionTag, fake_sx_host::OtherKey(8, 0));
    // The rewrite sets both start values to 0 and clears 0x40 in the second flag word, so the
    // definition no longer shifts the attack itself.
    EXPECT_EQ(Word(rewritten, 36), 0);
    EXPECT_EQ(Word(rewritten, 38), 0);
    EXPECT_EQ(Word(rewritten, 22) & 0x40, 0);
}

TEST_F(Articulations, AFullAttackArpeggioRollsWithoutRewritingAndAdjustmentsCanForbidIt)
{
    // Here 0x40 is in the first flag word and the second holds 0x10, with both start values at
    // 100. That gives an upward roll and needs no change to the record.
    PutDefinition(8, Definition{103, kCambrel, 24, 0x40, 0x10, 100, 100});
    PutDetail(40, 0, 8);
    ModelNote note = NoteOfEntry(40);
    kinetica::RecognizeArticulationFonts(note);
    EXPECT_EQ(note.articulationFlags, kinetica::kArticulationRollUp);
    EXPECT_EQ(fake_sx_host::CountLog("save"), 0);

    Model().ResetDefinitionCache();
    // Definition 9 has the same values as the arpeggio rewritten in the test before. With the
    // option off it is not saved, and the note gets no roll flag either.
    kinetica::PrefSets().listOptions = 0;
    PutDefinition(9, Definition{103, kCambrel, 24, 0, 0x40, 0, 60, 100, 100});
    PutDetail(41, 0, 9);
    ModelNote forbidden = NoteOfEntry(41);
    kinetica::RecognizeArticulationFonts(forbidden);
    EXPECT_EQ(forbidden.articulationFlags, 0u);
    EXPECT_EQ(fake_sx_host::CountLog("save"), 0);
}

TEST_F(Articulations, ACambrelPianoGlyphPlacesOneVelocityCommandFoundAgainByTheNextRun)
{
    PutDefinition(6, Definition{112});
    PutDetail(40, 0, 6);
    ModelNote note = NoteOfEntry(40);
    EXPECT_EQ(kinetica::RecognizeArticulationFonts(note), 1);
    EXPECT_EQ(note.articulationCodes[0], 112);
    // Recognition creates only the text expression's definition. Nothing is attached to a measure
    // until PlaceArticulationVelocities runs, so the two steps are counted separately.
    ASSERT_EQ(CountRecords(kTextExpressionTag), 1);
    EXPECT_EQ(CountRecords(kMeasureExpressionTag), 0);
    EXPECT_TRUE(kinetica::PlaceArticulationVelocities());
    ASSERT_EQ(CountRecords(kMeasureExpressionTag), 1);
    std::vector<uint8_t> definition;
    std::vector<uint8_t> placed;
    // The counts asserted above guarantee one record of each tag, so the loop cannot overwrite a
    // match with a later one.
    for (const auto& [key, bytes] : fake_sx_host::Get().records) {
        if (key.first == kTextExpressionTag)
            definition = bytes;
        if (key.first == kMeasureExpressionTag) {
            placed = bytes;
            EXPECT_EQ(key.second[0] | key.second[1] << 8, 2);  // the note's measure
        }
    }
    // The text begins at byte 34 of the definition and is read up to its terminating zero.
    // Character 112 stands for a velocity of 49.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(definition.data() + 34)), "KN: Vel=49");
    // The placed record repeats the note's position, 512, at byte 2 and its staff, 1, at byte 8.
    EXPECT_EQ(Word(placed, 2), 512);
    EXPECT_EQ(Word(placed, 8), 1);
    EXPECT_EQ(uint16_t(Word(placed, 10)) & 0x8000, 0x8000);
    // Placed once: a second call has nothing left to place.
    kinetica::PlaceArticulationVelocities();
    EXPECT_EQ(CountRecords(kMeasureExpressionTag), 1);

    // The next run starts with an empty cache and finds the definition.
    Model().ResetDefinitionCache();
    ModelNote again = NoteOfEntry(40);
    kinetica::RecognizeArticulationFonts(again);
    // Still one definition: the existing one was found in the document's records and used again
    // instead of a second being created.
    EXPECT_EQ(CountRecords(kTextExpressionTag), 1);
}

TEST_F(Articulations, TheBaroqueStyleTurnsFollowTheNoteBefore)
{
    kinetica::State().style.SetOptions(kinetica::kOptionBaroqueOrnaments);
    PutDefinition(4, Definition{43});
    PutDetail(40, 0, 4);
    PutDetail(41, 0, 4);
    ModelNote before = NoteOfEntry(39, 67);
    // The note before is taken from the end of the model's list, so this one goes at index 1 with
    // a count of 2; index 0 is not used. The two notes under test are never added, and both are
    // compared with key 67: 64 lies below it and gives 109, 69 lies above and gives 77.
    kinetica::Model().notes.items[1] = before;
    kinetica::Model().notes.count = 2;
    ModelNote lower = NoteOfEntry(40, 64);
    kinetica::RecognizeArticulationFonts(lower);
    EXPECT_EQ(lower.articulationCodes[0], 109);
    ModelNote higher = NoteOfEntry(41, 69);
    kinetica::RecognizeArticulationFonts(higher);
    EXPECT_EQ(higher.articulationCodes[0], 77);
}

TEST_F(Articulations, ShortShapesNeverMatchAndLongOnesAreWeighed)
{
    // The bytes are 200 rather than zero, so the result of 0 comes from the length: 45 bytes are
    // too short and 46 are enough.
    fake_sx_host::PutRecord(kShapeTag, fake_sx_host::OtherKey(3, 0), std::vector<uint8_t>(45, 200));
    EXPECT_EQ(kinetica::ShapeSignature(3), 0);
    std::vector<uint8_t> shape(46, 0);
    shape[0] = 10;
    // 10 x 1 + (2 + ... + 46) for the zero bytes.
    fake_sx_host::PutRecord(kShapeTag, fake_sx_host::OtherKey(4, 0), shape);
    // Each byte is multiplied by its place counted from 1, and a zero byte weighs as 1. The sum is
    // 10 + 1080 = 1090. Shape 5 has no record and gives 0.
    EXPECT_EQ(kinetica::ShapeSignature(4), 10 + (46 * 47 / 2 - 1));
    EXPECT_EQ(kinetica::ShapeSignature(5), 0);
    // A shape articulation that matches no signature keeps its character.
    PutDefinition(2, Definition{85, kCambrel, 24, 0, 0x02, 0, 0, 0, 0, 4});
    PutDetail(40, 0, 2);
    ModelNote note = NoteOfEntry(40);
    kinetica::RecognizeArticulationFonts(note);
    EXPECT_EQ(note.articulationCodes[0], 85);
}

TEST_F(Articulations, TheLoaderGivesCodesToTheFirstNoteOfAnEntryOnly)
{
    PutDefinition(5, Definition{85, kCambrel, 24});
    PutDetail(70, 0, 5);
    PutDetail(71, 0, 5);
    stvabi::TGF frame{};
    stvabi::EXENTRY* entries = fake_sx_host::NewLowEntries(frame, 2);
    ASSERT_NE(entries, nullptr);
    // A chord of two notes followed by a rest, both with a fermata attached, so that chord notes
    // and rests are covered by one load.
    entries[0] = fake_sx_host::Entry(70, 0, 1024, {0, 2}, 0x200000);
    entries[1] = fake_sx_host::Entry(71, 1024, 1024, {}, 0x200000);
    kinetica::LoadFrameEntries(Model(), &frame, 0, 1, 0, 1);
    // Three notes were loaded: two for the chord and one for the rest. The count is one higher
    // because they start at index 1.
    ASSERT_EQ(Model().notes.count, 4);
    EXPECT_EQ(Model().notes.items[1].articulationCodes[0], 85);
    EXPECT_NE(Model().notes.items[1].noteFlags & kinetica::kNoteFermata, 0u);
    // The chord's second note stays without a code, so a pass looking for an entry's articulations
    // has to look at its first note. The rest is the first note of its own entry and does get the
    // code.
    EXPECT_EQ(Model().notes.items[2].articulationCodes[0], 0);
    EXPECT_EQ(Model().notes.items[3].articulationCodes[0], 85);
    // The test unmaps the 65536 bytes of the entry array itself; `entries` must not be read after
    // this.
    munmap(entries, 1 << 16);
}

}  // namespace test_articulations
