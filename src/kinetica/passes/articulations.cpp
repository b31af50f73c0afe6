/*
 * Turns the articulations attached to a note into codes, flags and playback values. For each one
 * the definition comes from the cached summaries or, the first time, from the document; its own
 * playback effect is applied, and its symbol is then translated by font family, with general rules
 * for what the family leaves open. Document access goes through ArticulationSource, so the
 * recognition itself does not depend on the host. Velocity requests gather in one shared queue
 * while notes load and are inserted later by PlaceArticulationVelocities, which empties it.
 */
#include "kinetica/passes/articulations.h"

#include <cstring>
#include <vector>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/model/event_queries.h"
#include "kinetica/passes/dynamics.h"
#include "kinetica/passes/terms.h"
#include "kinetica/run/interpretation_run.h"
#include "kinetica/run/plugin_state.h"
#include "kinetica/settings/playback_styles.h"
#include "kinetica/settings/preference_sets.h"
#include "kinetica/settings/working_settings.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagArticulationDetail = Tag4('e', 'd', 'I', 'M');
constexpr uint32_t kTagArticulationDefinition = Tag4('O', 4, 'I', 'X');
constexpr size_t kDetailBytes = 10;
constexpr size_t kDefinitionBytes = 48;

// Word offsets of the definition record.
constexpr int32_t kSymbolMain = 0;
// This word holds two values: the font number in the low byte and the point size in the high byte.
// 0x1805 is font 5 at 24 points.
constexpr int32_t kSizeFontMain = 2;
constexpr int32_t kFlag = 10;
constexpr int32_t kSymbolFlipped = 12;
constexpr int32_t kFlag2 = 22;
constexpr int32_t kMainShape = 32;
constexpr int32_t kStartTopNote = 36;
constexpr int32_t kStartBotNote = 38;
constexpr int32_t kDurTopNote = 40;
constexpr int32_t kAmpTopNote = 44;

// Bits of the definition's flag words.
constexpr uint16_t kFlag2Shape = 0x02;
// Tells the direction of the velocity change, which the amplitude itself does not show; the value
// is then stored negated.
constexpr uint16_t kFlag2Lowers = 0x08;
constexpr uint16_t kFlag2KeepsFullAttack = 0x10;
constexpr uint16_t kFlag2ChangesDurations = 0x20;
constexpr uint16_t kFlag2PlaybackEffect = 0x40;
constexpr uint16_t kFlagBracketed = 0x40;

// Point size from which fermata-like and sforzando symbols take effect; a smaller one keeps its
// code but sets no flag.
constexpr int16_t kLargeSymbol = 18;
constexpr int32_t kShortestPlainDuration = 70;
constexpr int32_t kFullPercent = 100;
constexpr int32_t kArpeggioCharacter = 103;
constexpr int32_t kMovedAside = 30;
// Not zero, so it still occupies a code slot. It is used where the meaning is carried by flags
// instead.
constexpr int16_t kNoCode = -1;
constexpr char kCambrelName[] = "Cambrel";

// Shapes drawn like character 79 of the Vendemis Extra family.
constexpr int32_t kShapeSignatures[] = {2446832, 3952890, 2348591, 3748288, 2652436, 4373413, 2449913, 3955766};

struct BoplineRow {
    int16_t group;
    uint8_t character;
};

// Each character is listed once, so the order of the rows does not affect the lookup. The groups
// get their meaning in TranslateByFamily.
constexpr BoplineRow kBoplineSymbols[] = {
    {2008, 216}, {1928, 136}, {1929, 137}, {1876, 84},  {1939, 147}, {1939, 89},  {1939, 139}, {1939, 173},
    {1939, 194}, {1942, 150}, {1942, 152}, {1942, 154}, {1942, 202}, {1942, 218}, {1942, 254}, {1942, 144},
    {1942, 224}, {1942, 156}, {1942, 158}, {1963, 171}, {1963, 92},  {1963, 138}, {1963, 151}, {1963, 153},
    {1963, 155}, {1963, 159}, {1963, 178}, {1963, 198}, {1963, 255}, {1963, 226}, {1963, 142}, {1963, 143},
    {1963, 145}, {1940, 148}, {1940, 149}, {1940, 157}, {1940, 126},
};
static_assert(sizeof kBoplineSymbols / sizeof kBoplineSymbols[0] == 37);

// The key-velocity levels of the Cambrel dynamics glyphs, from ppp to fff.
struct DynamicsGlyph {
    uint8_t character;
    int16_t velocity;
};
constexpr DynamicsGlyph kCambrelDynamics[] = {{184, 23}, {185, 36}, {112, 49}, {80, 62},
                                              {70, 75},  {102, 88}, {196, 101}, {236, 114}};
constexpr uint8_t kCambrelPianoLigature = 234;
constexpr int16_t kPianoVelocity = 49;

// What the run takes from one articulation definition.
struct DefinitionValues {
    int16_t family = kFamilyOther;
    int16_t character = 0;
    uint16_t flag = 0;
    uint16_t flag2 = 0;
    int16_t startTop = 0;
    int16_t startBottom = 0;
    int16_t durationTop = 0;
    int16_t amplitudeTop = 0;
    int16_t flipped = 0;
    int16_t pointSize = 0;
};

// Packs the values into event fields whose names do not describe them: staffSlot holds the font
// family, value5 the character, key and techniqueCode the two flag words. ValuesOf must undo
// exactly this mapping, or a cached definition would act differently from a freshly read one.
MarkEvent SummaryOf(int16_t number, const DefinitionValues& v)
{
    MarkEvent s;
    s.id = number;
    s.key = int16_t(v.flag);
    s.flags = kSummaryArticulation;
    s.staffSlot = v.family;
    s.value3 = v.durationTop;
    s.commandValue = v.startBottom;
    s.commandParameter = v.startTop;
    s.value4 = v.amplitudeTop;
    s.value5 = v.character;
    s.techniqueCode = int16_t(v.flag2);
    s.value6 = v.flipped;
    s.value7 = v.pointSize;
    return s;
}

DefinitionValues ValuesOf(const MarkEvent& s)
{
    DefinitionValues v;
    v.flag = uint16_t(s.key);
    v.family = s.staffSlot;
    v.durationTop = s.value3;
    v.startBottom = s.commandValue;
    v.startTop = s.commandParameter;
    v.amplitudeTop = s.value4;
    v.character = s.value5;
    v.flag2 = uint16_t(s.techniqueCode);
    v.flipped = s.value6;
    v.pointSize = s.value7;
    return v;
}

void PutWord(uint8_t* record, int32_t offset, int16_t value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

bool IsListed(int32_t c, std::initializer_list<int32_t> characters)
{
    for (const int32_t listed : characters) {
        if (listed == c)
            return true;
    }
    return false;
}

// The velocity commands asked for while the score loads, placed once the
// expression pass has taken away those of earlier runs.
struct VelocityPlacement {
    uint16_t definition = 0;
    int16_t measure = 0;
    int32_t position = 0;
    int16_t slot = 0;
};
// Filled through QueueVelocity and kept until PlaceArticulationVelocities or
// ForgetArticulationVelocities empties it, so requests outlive the notes that caused them.
std::vector<VelocityPlacement> g_placements;

void QueueVelocity(const ModelNote& note, int16_t velocity)
{
    // The command's definition is made at once, while its placement waits. If none can be made,
    // the request is dropped.
    const uint16_t definition = MakeCommandExpression(kCommandVelocity, velocity, 0, 0, false);
    if (definition == kNoDefinition)
        return;
    g_placements.push_back({definition, note.measure, note.position, note.staffSlot});
}

// The key of the note loaded last that ends its entry: the note before the
// one being loaded; 0 when there is none.
int16_t PrecedingKey()
{
    const InterpretationModel& model = Model();
    for (int32_t i = model.notes.count - 1; i >= 1 && i < model.notes.Capacity(); --i) {
        const ModelNote& n = model.notes.items[size_t(i)];
        if (n.chordIndex == n.chordSize - 1)
            return n.key;
    }
    return 0;
}

bool RollsAllowed()
{
    return (PrefSets().listOptions & kListAllowTemporaryAdjustments) != 0 &&
           State().preferences.startStopMode != kModeNoEffect;
}

// The definition's own playback effect: durations and velocity, else a
// rolled attack that the run realises itself.
void TakePlaybackEffect(ModelNote& note, DefinitionValues& v, int16_t number, bool cached, uint8_t (*record)[48],
                        ArticulationSource& source)
{
    const int32_t c = uint8_t(v.character);
    // A duration of 70 to 100 percent with an amplitude of at most 100 counts as no effect of its
    // own and falls through to the roll test. With the effect bit set, a duration of 50 is taken
    // over and marked short if the definition changes durations, and the roll test is skipped.
    const bool plainEffect = v.durationTop >= kShortestPlainDuration && v.durationTop <= kFullPercent &&
                             v.amplitudeTop <= kFullPercent;
    if ((v.flag2 & kFlag2PlaybackEffect) && !plainEffect) {
        if (v.flag2 & kFlag2ChangesDurations) {
            note.durationPercent = v.durationTop;
            if (v.durationTop < kShortestPlainDuration)
                note.articulationFlags |= kArticulationPlayedShort;
        }
        if (v.amplitudeTop > kFullPercent) {
            note.articulationFlags |= kArticulationAccented;
            // The sign carries the direction: an amplitude of 120 is stored as 120, or as -120
            // when the definition lowers the velocity.
            note.workValue = (v.flag2 & kFlag2Lowers) ? int16_t(-v.amplitudeTop) : v.amplitudeTop;
        }
        return;
    }
    // Different start values at top and bottom mean a roll. The arpeggio character means one even
    // when they are equal, and then it goes upwards, because the comparison below includes
    // equality.
    if (!(v.startTop != v.startBottom || c == kArpeggioCharacter) || !RollsAllowed())
        return;
    note.articulationFlags |= v.startTop >= v.startBottom ? kArticulationRollUp : kArticulationRollDown;
    if (!(v.flag & kFlagBracketed))
        note.articulationFlags |= kArticulationRollUnbracketed;
    const bool keepsFullAttack =
        v.startTop == kFullPercent && v.startBottom == kFullPercent && (v.flag2 & kFlag2KeepsFullAttack);
    // A cached definition was already handled when it was first read, and there is no record to
    // write back for it. A definition that keeps the full attack stays as it is in the document.
    if (cached || keepsFullAttack || !record)
        return;
    // The host would roll the chord as well: the run plays the roll.
    PutWord(*record, kStartTopNote, 0);
    PutWord(*record, kStartBotNote, 0);
    // Clears the effect bit alone; the other flag bits, and the words not set here, go back as
    // they were read.
    PutWord(*record, kFlag2, int16_t(v.flag2 & ~kFlag2PlaybackEffect));
    source.SaveDefinition(number, *record);
}

// Next means the symbol is settled; General sends it on to ApplyGeneralRules.
enum class After { Next, General };

// The caller has preset code to the plain character, which stands unless a family replaces it.
// Since c lies between 0 and 255, the offsets 256, 2304, 2560 and 2816 give ranges that do not
// overlap, so equal characters of those families stay distinguishable.
After TranslateByFamily(ModelNote& note, int16_t& code, int32_t c, int16_t family, int16_t posadd,
                        ArticulationSource& source)
{
    switch (family) {
    case kFamilyCambrel:
        for (const DynamicsGlyph& glyph : kCambrelDynamics) {
            if (glyph.character == c) {
                source.AskForVelocity(note, glyph.velocity);
                return After::Next;
            }
        }
        if (c == kCambrelPianoLigature)
            source.AskForVelocity(note, kPianoVelocity);
        return After::General;
    case kFamilyVendemisExtra: {
        // The two arrays run in parallel: 133 becomes 110, 134 becomes 35. A character not listed
        // gets the offset, so 100 becomes 356.
        static constexpr int16_t kFrom[] = {133, 134, 132, 136, 135};
        static constexpr int16_t kTo[] = {110, 35, 98, 186, 220};
        code = int16_t(c + 256);
        for (size_t i = 0; i < 5; ++i) {
            if (kFrom[i] == c)
                code = kTo[i];
        }
        if (c == 79)
            code = 3842;
        return After::Next;
    }
    case kFamilyVendemis:
        if (c == 189) {
            code = 190;
            return After::Next;
        }
        if (c == 68) {
            code = 217;
            return After::Next;
        }
        return After::General;
    case kFamilyBopline: {
        const int16_t group = BoplineSymbolGroup(c);
        if (group == 0)
            return After::General;
        // Replaces the preset character, so the rest of the run sees these symbols through their
        // flags.
        code = kNoCode;
        uint32_t& bits = note.articulationFlags;
        switch (group) {
        case 1942:
            // The symbol's offset from the note decides between two readings. In this group -40
            // gives a scoop, while -30 and above give a doit; the groups 1929 and 1928 test the
            // other side, above 30.
            bits |= posadd < -kMovedAside ? kArticulationScoop : kArticulationDoit;
            break;
        case 1963:
            bits |= posadd < -kMovedAside ? kArticulationBendDown : kArticulationFall;
            break;
        case 1929:
            bits |= posadd > kMovedAside ? kArticulationDoit : kArticulationScoop;
            break;
        case 1928:
            bits |= posadd > kMovedAside ? kArticulationFall : kArticulationBendDown;
            break;
        case 1939:
            bits |= kArticulationLateDoit;
            break;
        case 1876:
            bits |= kArticulationJazzTurn;
            break;
        case 2008:
            bits |= kArticulationDip;
            break;
        case 1940:
            note.noteFlags |= kNoteShake;
            break;
        default:
            break;
        }
        return After::Next;
    }
    case kFamilyArticulations:
        if (c == 66) {
            // Listed characters get the offset 2816 as well as a flag, so 66 becomes 2882. Those
            // not listed keep their plain character and go on to the general rules.
            code = int16_t(c + 2816);
            note.articulationFlags |= kArticulationDoit;
            return After::Next;
        }
        if (IsListed(c, {70, 71, 102, 196})) {
            code = int16_t(c + 2816);
            note.articulationFlags |= kArticulationFall;
            return After::Next;
        }
        if (IsListed(c, {75, 82, 83, 103, 107, 114, 115, 167, 168, 228, 251})) {
            code = int16_t(c + 2816);
            note.articulationFlags |= kArticulationScoop;
            return After::Next;
        }
        if (c == 197) {
            code = 3842;
            return After::Next;
        }
        return After::General;
    case kFamilyEtcherFontSet:
        // Different characters lead to the codes that the Vendemis families also give, such as
        // 110, 35, 98 and 190, so later steps need not know the font.
        if (IsListed(c, {241, 231}))
            code = 110;
        else if (IsListed(c, {76, 89}))
            code = 35;
        else if (IsListed(c, {194, 180}))
            code = 98;
        else if (c == 188)
            code = 190;
        else
            return After::General;
        return After::Next;
    case kFamilyEtcherText:
        // The offset applies to the whole font, with or without a roll flag: 72 becomes 2376 and
        // also rolls up.
        code = int16_t(c + 2304);
        if (IsListed(c, {72, 73, 74, 85, 86, 87, 116}))
            note.articulationFlags |= kArticulationRollUp;
        else if (IsListed(c, {75, 76, 77, 84, 88, 89, 90}))
            note.articulationFlags |= kArticulationRollDown;
        else if (IsListed(c, {91, 107, 114}))
            note.articulationFlags |= kArticulationNoRoll;
        return After::Next;
    case kFamilyEtcherFontExtra:
        code = int16_t(c + 2560);
        if (c == 44 || c == 46 || c == 60) {
            note.noteFlags |= kNoteTrillLine;
            note.articulationFlags |= c == 44 ? 0x20u : (c == 46 ? 0x80u : 0x40u);
        } else if (c == 80 || c == 185) {
            note.noteFlags |= kNoteAccentMark;
        }
        return After::Next;
    default:
        return After::General;
    }
}

// Reached when the font family has not settled the symbol, including fonts that were not
// recognised. The characters are therefore judged by number alone.
void ApplyGeneralRules(ModelNote& note, int16_t& code, int32_t c, int16_t pointSize)
{
    const bool large = pointSize >= kLargeSymbol;
    if (c == 85 || c == 117) {
        if (large)
            note.noteFlags |= kNoteFermata;
    } else if (c == 178) {
        if (large)
            note.articulationFlags |= 0xC00008;
    } else if (c == 179) {
        if (large)
            note.articulationFlags |= 0x4000B7;
    } else if (c == 43 || c == 246) {
        // With baroque ornaments the sign becomes an ornament code chosen by the approach: a
        // preceding key of 67 before 64 gives 109, while 60 before 64 gives 77. An equal key, or
        // no preceding note (0), gives 77 too.
        if (RunStyleOptions() & kOptionBaroqueOrnaments)
            code = PrecedingKey() > note.key ? 109 : 77;
        else
            note.noteFlags |= kNoteAccentMark;
    } else if (c == 220 || c == 192 || c == 222) {
        note.noteFlags |= kNoteAccentMark;
    } else if (IsListed(c, {83, 90, 141, 167})) {
        if (large)
            note.noteFlags |= kNoteSforzando;
    }
}

}  // namespace

// Six names must match exactly, so "Vendemis" and "VendemisExtra" cannot be confused. The last two
// are prefixes and admit longer names. A null name counts as an unknown font.
int16_t ArticulationFontFamily(const char* name)
{
    if (!name)
        return kFamilyOther;
    auto begins = [name](const char* prefix) { return std::strncmp(name, prefix, std::strlen(prefix)) == 0; };
    if (std::strcmp(name, kCambrelName) == 0)
        return kFamilyCambrel;
    if (std::strcmp(name, "Bopline") == 0)
        return kFamilyBopline;
    if (std::strcmp(name, "VendemisExtra") == 0)
        return kFamilyVendemisExtra;
    if (std::strcmp(name, "Vendemis") == 0)
        return kFamilyVendemis;
    if (std::strcmp(name, "Articulations") == 0)
        return kFamilyArticulations;
    if (std::strcmp(name, "EtcherFontSet") == 0)
        return kFamilyEtcherFontSet;
    if (begins("EtcherText"))
        return kFamilyEtcherText;
    if (begins("EtcherFontExtra"))
        return kFamilyEtcherFontExtra;
    return kFamilyOther;
}

int16_t BoplineSymbolGroup(int32_t character)
{
    for (const BoplineRow& row : kBoplineSymbols) {
        if (row.character == character)
            return row.group;
    }
    return 0;
}

int32_t RecognizeArticulations(ModelNote& note, ArticulationSource& source)
{
    // The codes must start at zero, because a zero tells the loop below that a slot is still free.
    for (int16_t& code : note.articulationCodes)
        code = 0;
    int32_t count = 0;
    // Incidents are read from 0 until one is missing. The sign test also ends the loop should the
    // 16-bit index wrap.
    for (int16_t incident = 0; incident >= 0; ++incident) {
        uint8_t detail[kDetailBytes] = {};
        if (!source.LoadDetail(note.entryNumber, incident, detail))
            break;
        // An articulation that gave no code leaves its slot to the next.
        if (note.articulationCodes[count] != 0)
            ++count;
        // Once the slots are full, further articulations are passed over entirely, with their
        // flags and playback effects.
        if (count >= kArticulationCodeSlots)
            break;
        const int16_t number = RecordWord(detail, 0);
        const int16_t posadd = RecordWord(detail, 2);
        DefinitionValues v;
        uint8_t record[kDefinitionBytes] = {};
        const int32_t found = FindDefinitionById(number, kSummaryArticulation);
        const bool cached = found >= 0;
        if (cached) {
            v = ValuesOf(CopyDefinitionAt(found));
        } else {
            // A definition that cannot be read is skipped; its slot stays zero and goes to the
            // next articulation.
            if (!source.LoadDefinition(number, record))
                continue;
            const int16_t sizeFont = RecordWord(record, kSizeFontMain);
            char fontName[256] = {};
            source.FontName(int16_t(sizeFont & 0xFF), fontName);
            fontName[sizeof fontName - 1] = 0;
            v.family = ArticulationFontFamily(fontName);
            v.character = RecordWord(record, kSymbolMain);
            // Shifted as an unsigned value, so a size of 128 or more does not turn negative.
            v.pointSize = int16_t((uint16_t(sizeFont) >> 8) & 0xFF);
            v.flag = uint16_t(RecordWord(record, kFlag));
            v.flag2 = uint16_t(RecordWord(record, kFlag2));
            v.flipped = RecordWord(record, kSymbolFlipped);
            v.startTop = RecordWord(record, kStartTopNote);
            v.startBottom = RecordWord(record, kStartBotNote);
            v.durationTop = RecordWord(record, kDurTopNote);
            v.amplitudeTop = RecordWord(record, kAmpTopNote);
            // A symbol drawn as a shape has no font character to judge, so its signature is
            // compared with the known ones. A match is treated as character 79 of the Vendemis
            // Extra family and receives code 3842.
            if (v.flag2 & kFlag2Shape) {
                const int32_t signature = source.ShapeSignatureOf(RecordWord(record, kMainShape));
                for (const int32_t known : kShapeSignatures) {
                    if (signature == known) {
                        v.character = 79;
                        v.family = kFamilyVendemisExtra;
                    }
                }
            }
            // The summary keeps the start values as they were read. TakePlaybackEffect may zero
            // them in the document, so a later note that read the definition again could miss its
            // roll; from the cache it still gets one.
            AddDefinition(SummaryOf(number, v));
        }
        TakePlaybackEffect(note, v, number, cached, cached ? nullptr : &record, source);
        // Taken as an unsigned byte, so that characters above 127 compare correctly with the
        // lists.
        const int32_t c = uint8_t(v.character);
        int16_t& code = note.articulationCodes[count];
        code = int16_t(c);
        if (TranslateByFamily(note, code, c, v.family, posadd, source) == After::General)
            ApplyGeneralRules(note, code, c, v.pointSize);
    }
    // The count still points at the slot filled last, so a used slot adds one: two codes leave it
    // at 1 and answer 2. The bound is tested first because the count may equal the number of
    // slots, and reading there would pass the end.
    return count < kArticulationCodeSlots && note.articulationCodes[count] != 0 ? count + 1 : count;
}

namespace {

// The articulations as the document holds them, through the host.
class DocumentArticulations final : public ArticulationSource {
public:
    bool LoadDetail(int32_t entry, int16_t incident, uint8_t (&detail)[10]) override
    {
        EntryDetailKey key{entry, incident, 0};
        uint32_t size = sizeof detail;
        return LoadRecord(kTagArticulationDetail, &key, detail, &size) != 0;
    }
    bool LoadDefinition(int16_t number, uint8_t (&record)[48]) override
    {
        OtherKey key{number, 0, {}};
        uint32_t size = sizeof record;
        return LoadRecord(kTagArticulationDefinition, &key, record, &size) != 0;
    }
    void FontName(int16_t font, char (&name)[256]) override { FontNumToName(font, name); }
    int32_t ShapeSignatureOf(int16_t shape) override { return ShapeSignature(shape); }
    void SaveDefinition(int16_t number, const uint8_t (&record)[48]) override
    {
        // A failed save leaves the program's own roll in place as well.
        OtherKey key{number, 0, {}};
        // The record is constant here, so SaveRecord is given a local copy to work from.
        uint8_t copy[kDefinitionBytes];
        std::memcpy(copy, record, sizeof copy);
        SaveRecord(kTagArticulationDefinition, &key, copy, kDefinitionBytes);
    }
    void AskForVelocity(const ModelNote& note, int16_t velocity) override { QueueVelocity(note, velocity); }
};

}  // namespace

int32_t RecognizeArticulationFonts(ModelNote& note)
{
    // Holds no data of its own, so making one per note costs nothing and keeps nothing between
    // notes.
    DocumentArticulations document;
    return RecognizeArticulations(note, document);
}

bool PlaceArticulationVelocities()
{
    // Every expression inserted here carries this same mark.
    constexpr uint16_t kWrittenByRun = 0x8000;
    for (const VelocityPlacement& p : g_placements)
        InsertExpression(int16_t(p.definition), p.measure, p.position, SlotToInst(p.slot, 0), 0, kWrittenByRun,
                         false);
    // Emptied after placing, so a second call does not insert the same commands again.
    g_placements.clear();
    return true;
}

// For a load whose requests are not to be placed; left in the queue, they would be inserted by the
// next placement pass.
void ForgetArticulationVelocities()
{
    g_placements.clear();
}

void InstallArticulationPasses()
{
    SetPassHook(Pass::PlaceArticulationVelocities, PlaceArticulationVelocities);
}

}  // namespace kinetica
