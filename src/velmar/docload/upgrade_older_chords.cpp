// Conversion of the chord symbols of older documents: chord words masked to
// their current width, chord records re-keyed and widened, chord positions
// moved for the fretboard layout, suffix characters of the chord-symbol font
// replaced and fret instruments stored again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_suffix.h"
#include "velmar/chords/default_fret_diagrams.h"
#include "velmar/chords/entry_chord.h"
#include "velmar/chords/fret_group.h"
#include "velmar/layout/fret_instrument.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_older_steps.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/records/key_spec.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint16_t kUpgradeChordScratchTag = 1002;
constexpr uint16_t kUpgradeOldChordAssignTag = 1079;
constexpr uint16_t kUpgradeChordRecordTag = 1047;
constexpr uint16_t kUpgradeChordSlotsTag = 141;
constexpr uint16_t kUpgradeChordSlotsCmper = 4;
constexpr int32_t kUpgradeChordSlotsSize = 108;
constexpr uint16_t kUpgradeFretInstrumentTag = 149;
constexpr int32_t kUpgradeChordSymbolFontString = 2103;
constexpr int32_t kUpgradeFretInstrumentNameString = IDS_NEW_FRET_INSTRUMENT_NAME;
constexpr int32_t kUpgradeChordFontEntry = 17;
constexpr uint16_t kUpgradeFretboardOptionTag = 55;
constexpr int16_t kUpgradeChordFontBaseSize = 36;
constexpr uint16_t kUpgradeFretStyleTag = 151;
constexpr int32_t kUpgradeFretStyleSize = 156;
constexpr int32_t kUpgradeFretStyleNameOffset = 84;
constexpr int32_t kUpgradeFretStyleNameSize = 48;
constexpr int32_t kUpgradeFretStyleTextOffset = 132;
constexpr int32_t kUpgradeFretStyleTextSize = 24;
constexpr int32_t kUpgradeFretStyleNameString = IDS_NEW_FRET_STYLE_NAME;
constexpr int32_t kUpgradeFretStyleTextString = IDS_DEFAULT_FRET_NUM;

// The default fretboard style as its 156 stored bytes: symbols, grid
// distances (32-bit, high word first), fonts, name and fret-number text.
void UpgradeStoreDefaultFretStyle(uint16_t id)
{
    int16_t words[kUpgradeFretStyleSize / 2] = {};
    auto put32 = [&](int word, int32_t value) {
        words[word] = int16_t(uint32_t(value) >> 16);
        words[word + 1] = int16_t(uint32_t(value) & 0xFFFF);
    };
    words[0] = 1;  // the last fret is shown
    words[8] = 4;  // frets drawn by default
    put32(9, 900);
    put32(11, 1404);
    put32(13, 125);
    put32(15, 134);
    put32(17, 376);
    put32(19, 320);
    put32(21, 192);
    words[29] = SerifFont;
    words[30] = 9;
    words[32] = SerifFont;
    words[33] = 5;
    put32(37, 80);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(words);
    char text[kFontNameBufferSize] = {};
    if (LoadResString(kUpgradeFretStyleNameString, text, sizeof text))
        std::memcpy(bytes + kUpgradeFretStyleNameOffset, text,
                    std::min(std::strlen(text), size_t(kUpgradeFretStyleNameSize - 1)));
    text[0] = 0;
    if (LoadResString(kUpgradeFretStyleTextString, text, sizeof text))
        std::memcpy(bytes + kUpgradeFretStyleTextOffset, text,
                    std::min(std::strlen(text), size_t(kUpgradeFretStyleTextSize - 1)));
    // Incidents 0, 1, ... in turn, each saved as on its own.
    SaveUpgradeOptionIncidents(kUpgradeFretStyleTag, id, words, kUpgradeFretStyleSize);
}

// The name of the chord-symbol font, from the program's own strings.
void UpgradeChordSymbolFontName(char* name, int size)
{
    name[0] = 0;
    if (!LoadResString(kUpgradeChordSymbolFontString, name, size) || name[0] == 0)
        std::strncpy(name, "Alcora", size_t(size - 1));
    name[size - 1] = 0;
}

bool UpgradeFontIsChordSymbolFont(int16_t font)
{
    char wanted[kFontNameBufferSize] = {};
    UpgradeChordSymbolFontName(wanted, sizeof wanted);
    char name[kFontNameBufferSize] = {};
    return FontNumToName(font, name, sizeof name, nullptr) && FontNamesEqual(name, wanted);
}

// The diagram group a chord in the old two-incident form shows: its suffix
// (word 2), or the upper- or lower-case group of chords without one. When
// that group has no diagram yet, one is made from the chord's glyph.
void UpgradeCreateChordDiagram(const int16_t words[10], const KeySpec& key)
{
    ENTRYCHORD form;
    form.reg = uint16_t(words[0]);
    form.altBass = uint16_t(words[1]);
    form.suffix = words[2];
    form.posadd = words[3];
    form.lineadd = words[4];
    form.fbPosadd = words[5];
    form.fbLineadd = words[6];
    form.fbStyleID = uint16_t(words[7]);
    form.fbData = uint16_t(words[8]);
    form.capoData = uint16_t(words[9]);
    ChordAssign chord;
    form.ToChordAssign(-1, 100, 100, chord);
    const int16_t diagramGroup = chord.GetDiagramGroup();
    if (FretboardExists(diagramGroup))
        return;
    CreateFretboardFromSuffix(chord, diagramGroup, key);
}

void UpgradeMoveChordRecordsToScratch()
{
    DeleteAllDetailRecordsOfTag(kUpgradeChordScratchTag);
    CopyUpgradeDetailTag(kUpgradeChordRecordTag, kUpgradeChordScratchTag);
    DeleteAllDetailRecordsOfTag(kUpgradeChordRecordTag);
}

}  // namespace

void UpgradeChordWordPair(int16_t words[2])
{
    words[0] = int16_t((uint16_t(words[0]) & 0x0FFF) | 0x2000);
    words[1] = int16_t(uint16_t(words[1]) & 0x0FFF);
}

void UpgradeChordKeyWords(uint16_t* cmp1, uint16_t* cmp2)
{
    *cmp1 = uint16_t(*cmp1 & 0x0F1F);
    *cmp2 = uint16_t(*cmp2 & 0x0F5F);
}

void UpgradeChordWords()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeDetailRecord(kUpgradeOldChordAssignTag, [](const UpgradeDetailKey&, int16_t* w) {
        UpgradeChordWordPair(w);
        return true;
    });

    StepUpgradeProgress();
    UpgradeMoveChordRecordsToScratch();
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kUpgradeChordScratchTag)) {
        int16_t words[5] = {};
        if (!LoadDetailRecord(kUpgradeChordScratchTag, key.cmp1, key.cmp2, key.incident, words, nullptr))
            continue;
        UpgradeChordWordPair(words);
        uint16_t cmp1 = key.cmp1;
        uint16_t cmp2 = key.cmp2;
        UpgradeChordKeyWords(&cmp1, &cmp2);
        CreateDetailRecord(kUpgradeChordRecordTag, cmp1, cmp2, words);
    }
    DeleteAllDetailRecordsOfTag(kUpgradeChordScratchTag);

    StepUpgradeProgress();
    int16_t slots[kUpgradeChordSlotsSize / 2] = {};
    if (LoadUpgradeOptionArray(kUpgradeChordSlotsTag, kUpgradeChordSlotsCmper, slots, sizeof slots)) {
        for (int32_t slot = 0; slot < kUpgradeChordSlotsSize / 12; ++slot)
            UpgradeChordWordPair(slots + slot * 6);
        SaveUpgradeOptionArray(kUpgradeChordSlotsTag, kUpgradeChordSlotsCmper, slots, sizeof slots);
    }
}

void UpgradeFretboards()
{
    StepUpgradeProgress();
    UpgradeStoreDefaultFretStyle(1);
    // The default fret instrument takes its name from the resource library.
    {
        FretInstrument instrument;
        char name[kFretInstrumentNameSize] = {};
        if (LoadResString(kUpgradeFretInstrumentNameString, name, sizeof name) && name[0] != 0)
            instrument.SetName(name);
        instrument.SaveAs(1, true);
    }

    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(kUpgradeChordFontEntry, &font, &size, &effects);
    const bool chordFont = UpgradeFontIsChordSymbolFont(font);
    const int16_t a = chordFont ? 0 : 1;
    const double scale = chordFont ? double(size) * 100.0 / kUpgradeChordFontBaseSize : 100.0;
    const int32_t v = int32_t(scale * 10000.0);
    int16_t incident1[6] = {1, 1, a, int16_t(uint32_t(v) >> 16), int16_t(uint32_t(v) & 0xFFFF), 0};
    SaveOtherRecord(kUpgradeFretboardOptionTag, kUpgradeOptionCmper, 1, incident1);

    int16_t incident0[6] = {};
    const bool showFretboards = LoadOtherRecord(kUpgradeFretboardOptionTag, kUpgradeOptionCmper, 0, incident0,
                                                nullptr) &&
                                incident0[2] != 0;
    // Chords in the chord-symbol font used to show their fretboard as a
    // glyph of that font; they now show a diagram, so a chord whose diagram
    // group has none yet gets one built from the glyph it showed.
    const bool makeDiagrams = chordFont && showFretboards;
    // The glyph a chord showed depends only on its chord type, the same in
    // every key, so the default key serves to find it.
    const KeySpec diagramKey;
    const int16_t positionShift =
        chordFont ? int16_t(std::lround(double(size) / kUpgradeChordFontBaseSize * 102.0)) : int16_t(0);
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kEntryChordTag)) {
        if ((key.incident & 1) != 0)
            continue;
        int16_t w[10] = {};
        if (LoadDetailRecords(kEntryChordTag, key.cmp1, key.cmp2, key.incident, 2, w, nullptr) < 1)
            continue;
        if (makeDiagrams && (uint16_t(w[0]) & kChordShowFretboard) != 0)
            UpgradeCreateChordDiagram(w, diagramKey);
        w[3] = int16_t(w[3] + 12);
        w[5] = int16_t(w[5] + 12);
        w[7] = 1;
        w[6] = int16_t(w[6] + positionShift);
        // Word 8 keeps only bit 15, set when the chords are not in the
        // chord-symbol font.
        w[8] = a != 0 ? int16_t(0x8000) : int16_t(0);
        w[9] = int16_t(uint16_t(w[9]) & ~0x007Fu);
        SaveDetailRecords(kEntryChordTag, key.cmp1, key.cmp2, key.incident, 2, w);
    }
}

void UpgradeChordSuffixCharacters(int32_t platformCode)
{
    StepUpgradeProgress();
    uint16_t id = 0;
    int16_t incidence = 0;
    while (FindChordSuffixRecord(id, incidence)) {
        CHSUFFIX element;
        if (!LoadChordSuffixRecord(&element, id, incidence) || !UpgradeFontIsChordSymbolFont(element.FontId()))
            continue;
        uint16_t symbol = element.symbol;
        if (platformCode == 2 && id == 3 && symbol >= 17 && symbol <= 20)
            symbol = uint16_t(symbol - 17 + 252);
        if (id == 11 && symbol == 187)
            symbol = 186;
        if (symbol != element.symbol) {
            element.symbol = symbol;
            SaveChordSuffixRecord(element, id, incidence);
        }
    }
}

void ExpandChordRecords1047()
{
    StepUpgradeProgress();
    UpgradeMoveChordRecordsToScratch();
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kUpgradeChordScratchTag)) {
        int16_t old[5] = {};
        if (!LoadDetailRecord(kUpgradeChordScratchTag, key.cmp1, key.cmp2, key.incident, old, nullptr))
            continue;
        const int16_t pair[10] = {old[0], old[1], old[2], old[3], 0, 0, 0, 0, 0, 0};
        // Old incidents come in order, so record index n lands on incidents
        // 2n and 2n + 1.
        CreateDetailRecords(kUpgradeChordRecordTag, key.cmp1, key.cmp2, 2, pair);
    }
    DeleteAllDetailRecordsOfTag(kUpgradeChordScratchTag);
}

void ReloadFretInstruments()
{
    StepUpgradeProgress();
    for (uint16_t id : CollectUpgradeOtherCmpers(kUpgradeFretInstrumentTag)) {
        FretInstrument instrument(id);
        instrument.rec.diatonicStepsLo = 0;
        instrument.rec.diatonicStepsHi = 0;
        instrument.rec.rapidClef = 0;
        instrument.SaveAs(id, false);
    }
}
