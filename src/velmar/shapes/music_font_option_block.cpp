/*
 * Moves the document options tied to the music font between the live option records and one flat
 * block, and fills such a block with preset values for music fonts known by name. Get and Set go
 * through the same slot helpers, so a block index means the same option in both directions.
 * Applying font defaults redefines document font 0 at once, but the preset words go into the block
 * alone and reach the live options when the block is passed to Set.
 */
#include "velmar/shapes/music_font_option_block.h"

#include <cstring>

#include "velmar/options/entry_draw_options.h"
#include "velmar/options/key_signature_options.h"
#include "velmar/options/music_char_options.h"
#include "velmar/options/smart_shape_defaults.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "velmar/util/platform_services.h"

MusicFontWordSlots MusicFontWords;

namespace {

// The program's music font names and which column of values each takes.
enum class MusicFontColumn { Sonata, Tamberly, Cambrel, Bopline };

struct MusicFontNameRow {
    int stringId;
    MusicFontColumn column;
};
// Searched from the top, and the first equal name wins. Several names may share a column: 2104 and
// 2106 both take the Tamberly words.
constexpr MusicFontNameRow kMusicFontNames[] = {
    {2104, MusicFontColumn::Tamberly}, {2105, MusicFontColumn::Sonata},  {2106, MusicFontColumn::Tamberly},
    {2107, MusicFontColumn::Cambrel},  {2108, MusicFontColumn::Bopline}, {2135, MusicFontColumn::Cambrel},
};

// The words from the flag words on, in block order.
struct MusicFontWordValues {
    // Same order and element counts as the block, but without its 2-byte packing: stemOption lies
    // 68 bytes in here and 66 bytes after flagWords in the block. The members must therefore be
    // copied one by one, not as a whole.
    int16_t flagWords[18];
    int16_t flagChars[8];
    int16_t restWords[6];
    int16_t offset221;
    int32_t stemOption;
    int16_t keySigOption;
    int16_t dotWords[3];
};

// The values are positional: entry 9 of the first row, -5376, ends up in flgDnVadj through
// FlagWordSlot(9), and the last two, 19 and 5, in uFlagSepar and uFlagExtra.
constexpr MusicFontWordValues kSonataWords = {
    {1696, 0, 1696, 0, 1696, 0, 0, 0, 5376, -5376, 1536, -1536, 5376, -5655, 0, 0, 19, 5},
    {106, 74, 251, 240, 107, 75, 0, 0},
    {12, -12, -12, -36, -60, 19},
    -24,
    128,
    4,
    {12, 4, 12}};
constexpr MusicFontWordValues kTamberlyWords = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1536, -1536, 1536, -1536, 1536, -1536, 1536, -1536, 24, 0},
    {106, 74, 75, 239, 114, 82, 115, 83},
    {0, 0, 0, -24, -48, 0},
    0,
    128,
    4,
    {12, 4, 12}};
constexpr MusicFontWordValues kCambrelWords = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1536, -1536, 1920, -2176, 1216, -1280, 0, 0, 20, 6},
    {106, 74, 75, 239, 114, 82, 0, 0},
    {0, 0, 0, -24, -48, 0},
    0,
    256,
    0,
    {8, 0, 8}};
constexpr MusicFontWordValues kBoplineWords = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1536, -1536, 1536, -1536, 1536, -1536, 1536, -1536, 24, 2},
    {106, 74, 251, 239, 114, 82, 252, 240},
    {0, 0, 0, -24, -48, 19},
    -24,
    128,
    0,
    {12, 4, 8}};

const MusicFontWordValues& WordsOfColumn(MusicFontColumn column)
{
    switch (column) {
    case MusicFontColumn::Sonata:
        return kSonataWords;
    case MusicFontColumn::Tamberly:
        return kTamberlyWords;
    case MusicFontColumn::Cambrel:
        return kCambrelWords;
    // Bopline shares the default branch, so every path returns a reference to a constant that
    // outlives the call.
    case MusicFontColumn::Bopline:
    default:
        return kBoplineWords;
    }
}

// The default-font entries that stand for music-font categories.
constexpr int32_t kMusicFontEntries[] = {0, 1, 2, 3, 5, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 34, 35, 36, 37, 38};
// The entry whose font decides whether the clef words follow the music font.
constexpr int32_t kClefFontEntry = 2;
constexpr int32_t kMusicFontNameBytes = 128;
constexpr int32_t kProgramFontNameBytes = 64;

// The rest words R1-R5 are the rest drops entry drawing reads.
int16_t* RestDropSlot(int32_t index)
{
    EntryDrawOptions& o = DocEntryDrawOptions;
    int16_t* slots[] = {&o.drop8thRest, &o.drop16thRest, &o.drop32ndRest, &o.drop64thRest, &o.drop128thRest};
    return slots[index];
}

}  // namespace

MusicFontOptionBlock::MusicFontOptionBlock()
{
    for (FONTSPEC& font : defaultFonts)
        font = FONTSPEC{};
    for (ClefDef& clef : clefs)
        clef = ClefDef{};
    std::memset(flagWords, 0, sizeof flagWords);
    std::memset(flagChars, 0, sizeof flagChars);
    std::memset(restWords, 0, sizeof restWords);
    offset221 = 0;
    stemOption = 0;
    keySigOption = 0;
    std::memset(dotWords, 0, sizeof dotWords);
}

namespace {

// The flag adjustments F1-F16: horizontal then vertical, each in the order
// of the flag characters.
int16_t* FlagWordSlot(int32_t index)
{
    MusicCharsPrefs& p = GetMusicCharsPrefs();
    int16_t* slots[18] = {&p.flgUpHadj,  &p.flgDnHadj,  &p.flg2UpHadj,  &p.flg2DnHadj,  &p.flg16UpHadj,
                          &p.flg16DnHadj, &p.flgStUpHadj, &p.flgStDnHadj, &p.flgUpVadj,  &p.flgDnVadj,
                          &p.flg2UpVadj, &p.flg2DnVadj,  &p.flg16UpVadj, &p.flg16DnVadj, &p.flgStUpVadj,
                          &p.flgStDnVadj, &p.uFlagSepar,  &p.uFlagExtra};
    return slots[index];
}

uint16_t* FlagCharSlot(int32_t index)
{
    MusicCharsPrefs& p = GetMusicCharsPrefs();
    uint16_t* slots[8] = {&p.symFlgUp,   &p.symFlgDn,   &p.symFlg2Up,  &p.symFlg2Dn,
                          &p.symFlg16Up, &p.symFlg16Dn, &p.symFlgStUp, &p.symFlgStDn};
    return slots[index];
}

}  // namespace

void GetMusicFontOptions(MusicFontOptionBlock* out)
{
    if (!out)
        return;
    *out = MusicFontOptionBlock();
    std::memcpy(out->defaultFonts, DefaultFonts, sizeof out->defaultFonts);
    std::memcpy(out->clefs, ClefDefData, sizeof out->clefs);
    for (int i = 0; i < 18; ++i)
        out->flagWords[i] = *FlagWordSlot(i);
    // The codes are unsigned in the options and signed in the block. A code of 57344 is held as
    // -8192, and the cast back in Set restores 57344.
    for (int i = 0; i < 8; ++i)
        out->flagChars[i] = int16_t(*FlagCharSlot(i));
    for (int i = 0; i < 5; ++i)
        out->restWords[i] = *RestDropSlot(i);
    out->restWords[5] = DocEntryDrawOptions.flaggedRestExtraWidth;
    out->offset221 = DocEntryDrawOptions.lift221;
    out->stemOption = DocEntryDrawOptions.defStemLift;
    out->keySigOption = int16_t(GetKeySigDrawOptions().keyAccidentalSpace);
    out->dotWords[0] = DocEntryDrawOptions.dotSpace;
    // Narrows the 32-bit slot to its low 16 bits. Set stores the value back sign-extended, so the
    // upper half does not survive a round trip.
    out->dotWords[1] = int16_t(MusicFontWords.dotAfterFlag);
    out->dotWords[2] = DocEntryDrawOptions.restDotSpace;
}

// Every field is written back, so fill the block with Get before changing it. A freshly
// constructed block would set the flag characters and all spacings to 0.
void SetMusicFontOptions(const MusicFontOptionBlock& block)
{
    std::memcpy(DefaultFonts, block.defaultFonts, sizeof block.defaultFonts);
    std::memcpy(ClefDefData, block.clefs, sizeof block.clefs);
    for (int i = 0; i < 18; ++i)
        *FlagWordSlot(i) = block.flagWords[i];
    for (int i = 0; i < 8; ++i)
        *FlagCharSlot(i) = uint16_t(block.flagChars[i]);
    for (int i = 0; i < 5; ++i)
        *RestDropSlot(i) = block.restWords[i];
    DocEntryDrawOptions.flaggedRestExtraWidth = block.restWords[5];
    DocEntryDrawOptions.lift221 = block.offset221;
    DocEntryDrawOptions.defStemLift = block.stemOption;
    GetKeySigDrawOptions().keyAccidentalSpace = block.keySigOption;
    DocEntryDrawOptions.dotSpace = block.dotWords[0];
    MusicFontWords.dotAfterFlag = block.dotWords[1];
    DocEntryDrawOptions.restDotSpace = block.dotWords[2];
}

bool ApplyMusicFontDefaults(MusicFontOptionBlock* block, const FONTSPEC& musicFont)
{
    // Leaves before font 0 is touched, so a null block changes nothing.
    if (!block)
        return false;
    FONTINFO definition;
    char name[kMusicFontNameBytes] = "";
    // The name is read under the caller's font id before font 0 is defined from it, and the same
    // name is compared with the known names below.
    LoadFontInfoAndName(&definition, musicFont.fontId, name, int32_t(sizeof name));
    definition.Define(0, name);
    InitStandardFonts();

    bool recognised = false;
    // This starting value is never used for the words, since both uses of the column also require
    // a recognised name.
    MusicFontColumn column = MusicFontColumn::Cambrel;
    for (const MusicFontNameRow& row : kMusicFontNames) {
        char known[kProgramFontNameBytes] = "";
        LoadResString(row.stringId, known, int(sizeof known));
        // An empty resource string is skipped, as it would otherwise equal an empty font name.
        if (known[0] != '\0' && FontNamesEqual(name, known)) {
            recognised = true;
            column = row.column;
            break;
        }
    }

    // Tests the live table, not the block, whose entry 2 is set to font 0 just below in any case.
    // An unrecognised font still resets the clef offsets to 0, though its flag, rest and dot words
    // stay as they were.
    if (DefaultFonts[kClefFontEntry].fontId == 0) {
        const bool sonata = recognised && column == MusicFontColumn::Sonata;
        for (int32_t i = 0; i < kClefDefinitionCount; ++i)
            block->clefs[i].baseAdjust = sonata ? SonataSmartShapeDefaults[i].baseAdjust : 0;
    }

    // The id becomes 0 because the music font was just defined there; size and effects come from
    // the caller. Entries outside the list, such as 4 or 28, keep their fonts.
    for (const int32_t entry : kMusicFontEntries)
        block->defaultFonts[entry] = FONTSPEC{0, musicFont.size, musicFont.effects};

    if (recognised) {
        const MusicFontWordValues& values = WordsOfColumn(column);
        std::memcpy(block->flagWords, values.flagWords, sizeof block->flagWords);
        std::memcpy(block->flagChars, values.flagChars, sizeof block->flagChars);
        std::memcpy(block->restWords, values.restWords, sizeof block->restWords);
        block->offset221 = values.offset221;
        block->stemOption = values.stemOption;
        block->keySigOption = values.keySigOption;
        std::memcpy(block->dotWords, values.dotWords, sizeof block->dotWords);
    }
    // Annotations are found by the font's name whenever a font is realised,
    // so the document holds none to reload.
    return true;
}
