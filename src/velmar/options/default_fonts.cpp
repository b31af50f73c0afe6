#include "velmar/options/default_fonts.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>


#include "velmar/db/document_hooks.h"
#include "velmar/options/default_font_table.h"
#include "velmar/options/smart_shape_defaults.h"
#include "velmar/settings/settings_access.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/records/font_table.h"
#include "velmar/records/font_table_walk.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/platform_services.h"
#include "win32/winbase.h"
#include "win32/wingdi.h"
#include "win32/winuser.h"

int16_t SystemFont = -1;
int16_t SerifFont = -1;
int16_t SansSerifFont = -1;
int16_t FretboardFont = -1;
int16_t FretboardSize = 0;
int16_t LabelFont = -1;
int16_t MenuFont = -1;
int16_t MenuFontSize = 0;
int16_t MusicFontTwin = -1;

namespace {

// Names of the program's own string table.
enum : int {
    kSystemFontNameId = 2100,
    kSerifFontNameId = 2101,
    kSansSerifFontNameId = 2102,
    kFretboardFontNameId = 2103,
    kSonataFontNameId = 2105,
    kMusicFontNameId = 2107,
    kLabelFontNameId = 2109,
};

// Settings of section "Settings". The label font's key id has no text in the
// string table, so its key name is empty.
constexpr SettingID kSystemFontSetting = MakeSettingID(kSettingsSectionSettings, 3900);
constexpr SettingID kSerifFontSetting = MakeSettingID(kSettingsSectionSettings, 3901);
constexpr SettingID kSansSerifFontSetting = MakeSettingID(kSettingsSectionSettings, 3902);
constexpr SettingID kFretboardFontSetting = MakeSettingID(kSettingsSectionSettings, 3903);
constexpr SettingID kFretboardSizeSetting = MakeSettingID(kSettingsSectionSettings, 3904);
constexpr SettingID kMusicFontNameSetting = MakeSettingID(kSettingsSectionSettings, 3905);
constexpr SettingID kMusicFontSizeSetting = MakeSettingID(kSettingsSectionSettings, 3906);
constexpr SettingID kLabelFontSetting = MakeSettingID(kSettingsSectionSettings, 198);

constexpr int kDefaultFretboardSize = 36;
constexpr int kDefaultMusicFontSize = 24;
// The music font's name is read into a face-name sized buffer.
constexpr int kMusicFontNameBufferSize = 32;
// The size the system's metrics structure is asked with.
constexpr UINT kNonClientMetricsSize = 340;
constexpr int kPointsPerInch = 72;

// How a standard font is resolved in the document's table.
enum class StandardFontUse {
    // The program hands it to what the score keeps (a new style's numbers,
    // a clef's text): defined when the table lacks it.
    Score,
    // Only the program's own windows draw with it: found when the score
    // has it, never defined, so that no score gains a font it never names.
    Display,
};

struct StandardFont {
    int16_t* global;
    int nameId;
    SettingID setting;
    uint16_t pitchAndFamily;
    StandardFontUse use;
};

constexpr StandardFont kStandardFonts[] = {
    {&SystemFont, kSystemFontNameId, kSystemFontSetting, FF_DONTCARE, StandardFontUse::Display},
    {&SerifFont, kSerifFontNameId, kSerifFontSetting, FF_ROMAN, StandardFontUse::Score},
    {&SansSerifFont, kSansSerifFontNameId, kSansSerifFontSetting, FF_SWISS, StandardFontUse::Score},
    {&FretboardFont, kFretboardFontNameId, kFretboardFontSetting, FF_DECORATIVE, StandardFontUse::Score},
    {&LabelFont, kLabelFontNameId, kLabelFontSetting, FF_DONTCARE, StandardFontUse::Score},
};

// The number of a standard font in the walked table, defining it only when
// what it is for needs it there.
int16_t ResolveStandardFont(FontTableWalk& fonts, const FONTINFO& definition, const char* name, StandardFontUse use)
{
    if (use == StandardFontUse::Display)
        return name && *name ? fonts.FindByNameAndEncoding(definition, name, 1) : int16_t(-1);
    return fonts.FindOrAddName(definition, name, 1);
}

// Which font fills which entries of a new document's default-font table.
enum class DefaultFontSource { Music, Serif, Fretboard };
struct DefaultFontRow {
    int8_t entry;
    DefaultFontSource source;
    int16_t size;  // 0: the source's own size
    uint16_t effects;
};

constexpr DefaultFontRow kDefaultFontRows[] = {
    {0, DefaultFontSource::Music, 0, 0},   {1, DefaultFontSource::Music, 0, 0},
    {2, DefaultFontSource::Music, 0, 0},   {3, DefaultFontSource::Music, 0, 0},
    {5, DefaultFontSource::Music, 0, 0},   {18, DefaultFontSource::Music, 0, 0},
    {19, DefaultFontSource::Music, 0, 0},  {20, DefaultFontSource::Music, 0, 0},
    {21, DefaultFontSource::Music, 0, 0},  {22, DefaultFontSource::Music, 0, 0},
    {23, DefaultFontSource::Music, 0, 0},  {24, DefaultFontSource::Music, 0, 0},
    {25, DefaultFontSource::Music, 0, 0},  {26, DefaultFontSource::Music, 0, 0},
    {27, DefaultFontSource::Music, 0, 0},  {29, DefaultFontSource::Music, 0, 0},
    {34, DefaultFontSource::Music, 0, 0},  {35, DefaultFontSource::Music, 0, 0},
    {36, DefaultFontSource::Music, 0, 0},  {37, DefaultFontSource::Music, 0, 0},
    {38, DefaultFontSource::Music, 0, 0},  {43, DefaultFontSource::Music, 0, 0},
    {44, DefaultFontSource::Music, 0, 0},

    {4, DefaultFontSource::Serif, 12, 0},  {8, DefaultFontSource::Serif, 12, 0},
    {9, DefaultFontSource::Serif, 12, 0},  {10, DefaultFontSource::Serif, 12, 0},
    {11, DefaultFontSource::Serif, 12, 0}, {14, DefaultFontSource::Serif, 12, 0},
    {15, DefaultFontSource::Serif, 12, 0}, {31, DefaultFontSource::Serif, 12, 0},
    {32, DefaultFontSource::Serif, 12, 0}, {33, DefaultFontSource::Serif, 12, 0},
    {39, DefaultFontSource::Serif, 12, 0}, {40, DefaultFontSource::Serif, 12, 0},
    {41, DefaultFontSource::Serif, 12, 0}, {42, DefaultFontSource::Serif, 12, 0},
    {16, DefaultFontSource::Serif, 12, kFontEffectItalic},
    {6, DefaultFontSource::Serif, 10, 0},  {30, DefaultFontSource::Serif, 10, 0},
    {7, DefaultFontSource::Serif, 10, kFontEffectBold | kFontEffectItalic},
    {12, DefaultFontSource::Serif, 14, 0}, {28, DefaultFontSource::Serif, 11, 0},
    {17, DefaultFontSource::Fretboard, 0, 0},
};

// The setting's text, or the string-table default when it is missing.
void ReadFontSetting(SettingID setting, int nameId, char* name, int size)
{
    char fallback[kFontNameBufferSize];
    LoadResString(nameId, fallback, sizeof fallback);
    GetSettingString(setting, fallback, name, size);
}

// A byte no read of a setting's text leaves behind its end: the byte
// after the last zero a read wrote is still this one.
constexpr char kUnwrittenByte = '\x01';

void PrepareSettingIntText(char* text, int size)
{
    std::memset(text, kUnwrittenByte, size_t(size));
}

// GetSettingInt(setting, fallback) from the text a read of the setting with
// an empty default left in `text` (prepared by PrepareSettingIntText): an
// empty or missing value gives the fallback, any other the number it starts
// with, decimal or after "0x" hexadecimal, with a sign, wrapping at 32 bits;
// no digits give 0. A value that filled the buffer may go on past it and is
// read again whole.
int SettingIntFromText(SettingID setting, const char* text, int size, int fallback)
{
    // The read wrote its bytes and a zero after them; a value may hold
    // zeros of its own, so its end is the last zero written.
    int length = -1;
    for (int i = size - 1; i >= 0; --i) {
        if (text[i] == '\0') {
            length = i;
            break;
        }
        if (text[i] != kUnwrittenByte)
            break;
    }
    if (length < 0 || length >= size - 1)
        return GetSettingInt(setting, fallback);
    if (length == 0)
        return fallback;
    return int(StvParseProfileInt(text, length));
}

void DefineMenuFont(FONTINFO& definition, FontTableWalk& fonts)
{
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = kNonClientMetricsSize;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
        return;
    char face[LF_FACESIZE];
    for (int i = 0; i < LF_FACESIZE; ++i)
        face[i] = metrics.lfMenuFont.lfFaceName[i];
    face[LF_FACESIZE - 1] = '\0';
    definition.pitchAndFamily = 0;
    // The desktop's menu face is the dialogs' display font, not the score's.
    MenuFont = ResolveStandardFont(fonts, definition, face, StandardFontUse::Display);
    const int32_t pixelsPerInch = GetScreenPixelsPerInch();
    if (pixelsPerInch > 0)
        MenuFontSize = int16_t(metrics.lfMenuFont.lfHeight * -kPointsPerInch / pixelsPerInch);
}

constexpr int kStandardFontCount = int(std::size(kStandardFonts));

// The standard fonts' names and the fretboard size as the settings give
// them, and the settings look they were read in (0: none).
struct StandardFontSettings {
    uint32_t look = 0;
    char names[kStandardFontCount][kFontNameBufferSize] = {};
    int fretboardSize = 0;
};

// The five names and the fretboard size come from one look at the settings
// file; finding or adding a font reads or writes no setting, so they are the
// ones reads between the additions would give. Within a settings look scope
// (a document read resolves the standard fonts after reading its records, in
// its upgrade and after the font table's clean-up) the first look answers
// the later ones.
const StandardFontSettings& ReadStandardFontSettings()
{
    static StandardFontSettings kept;
    const uint32_t look = SettingsLookNumber();
    if (look != 0 && kept.look == look)
        return kept;
    char fallbacks[kStandardFontCount][kFontNameBufferSize];
    char names[kStandardFontCount + 1][kFontNameBufferSize];
    SettingID settings[kStandardFontCount + 1];
    const char* fallbackTexts[kStandardFontCount + 1];
    char* nameBuffers[kStandardFontCount + 1];
    for (int i = 0; i < kStandardFontCount; ++i) {
        LoadResString(kStandardFonts[i].nameId, fallbacks[i], sizeof fallbacks[i]);
        settings[i] = kStandardFonts[i].setting;
        fallbackTexts[i] = fallbacks[i];
        nameBuffers[i] = names[i];
    }
    char* const sizeText = names[kStandardFontCount];
    settings[kStandardFontCount] = kFretboardSizeSetting;
    fallbackTexts[kStandardFontCount] = "";
    nameBuffers[kStandardFontCount] = sizeText;
    PrepareSettingIntText(sizeText, kFontNameBufferSize);
    GetSettingStrings(settings, fallbackTexts, nameBuffers, kFontNameBufferSize, kStandardFontCount + 1);
    kept.fretboardSize = SettingIntFromText(kFretboardSizeSetting, sizeText, kFontNameBufferSize,
                                            kDefaultFretboardSize);
    // A name is used up to its first zero: that is what is kept.
    for (int i = 0; i < kStandardFontCount; ++i) {
        names[i][kFontNameBufferSize - 1] = '\0';
        std::memcpy(kept.names[i], names[i], std::strlen(names[i]) + 1);
    }
    kept.look = look;
    return kept;
}

}  // namespace

int32_t InitStandardFonts()
{
    const int32_t before = CountFontDefinitions();
    for (const StandardFont& font : kStandardFonts)
        *font.global = -1;
    MenuFont = -1;
    MusicFontTwin = -1;
    FretboardSize = 0;
    MenuFontSize = 0;

    const StandardFontSettings& read = ReadStandardFontSettings();
    const auto& names = read.names;
    const int fretboardSize = read.fretboardSize;

    // Nothing but these searches and additions changes the table until the
    // twin is found.
    FontTableWalk fonts;
    FONTINFO definition;
    for (int i = 0; i < kStandardFontCount; ++i) {
        const StandardFont& font = kStandardFonts[i];
        definition.pitchAndFamily = font.pitchAndFamily;
        *font.global = ResolveStandardFont(fonts, definition, names[i], font.use);
        if (font.global == &FretboardFont)
            FretboardSize = int16_t(fretboardSize);
    }
    DefineMenuFont(definition, fonts);

    char musicFontName[kFontNameBufferSize];
    if (FontNumToName(0, musicFontName, sizeof musicFontName, nullptr))
        MusicFontTwin = fonts.FindByName(musicFontName, 1);
    return CountFontDefinitions() - before;
}

void InitDefaultFonts()
{
    char name[kMusicFontNameBufferSize];
    ReadFontSetting(kMusicFontNameSetting, kMusicFontNameId, name, sizeof name);
    const int16_t musicSize = int16_t(GetSettingInt(kMusicFontSizeSetting, kDefaultMusicFontSize));

    FONTINFO music(name);
    music.Define(DefaultFonts[0].fontId, name);

    char sonata[kFontNameBufferSize];
    LoadResString(kSonataFontNameId, sonata, sizeof sonata);
    SetSmartShapeDefaultsForFontKind(sonata[0] != '\0' && FontNameStartsWith(name, sonata));

    InitStandardFonts();

    for (const DefaultFontRow& row : kDefaultFontRows) {
        FONTSPEC& spec = DefaultFonts[row.entry];
        switch (row.source) {
        case DefaultFontSource::Music:
            spec = FONTSPEC{0, musicSize, row.effects};
            break;
        case DefaultFontSource::Serif:
            spec = FONTSPEC{SerifFont, row.size, row.effects};
            break;
        case DefaultFontSource::Fretboard:
            spec = FONTSPEC{FretboardFont, FretboardSize, row.effects};
            break;
        }
    }
}

namespace {

struct KeptDefaultFonts {
    bool kept = false;
    FONTSPEC table[kDefaultFontCount] = {};
};

KeptDefaultFonts& ProgramDefaultFonts()
{
    static KeptDefaultFonts kept;
    return kept;
}

}  // namespace

void KeepProgramDefaultFonts()
{
    KeptDefaultFonts& program = ProgramDefaultFonts();
    std::copy(std::begin(DefaultFonts), std::end(DefaultFonts), std::begin(program.table));
    program.kept = true;
}

bool RestoreProgramDefaultFonts()
{
    const KeptDefaultFonts& program = ProgramDefaultFonts();
    if (!program.kept)
        return false;
    std::copy(std::begin(program.table), std::end(program.table), std::begin(DefaultFonts));
    return true;
}

void ForgetProgramDefaultFonts()
{
    ProgramDefaultFonts().kept = false;
}

int32_t CompleteDefaultFontsForDocument()
{
    int32_t changed = 0;
    const int16_t music = DefaultFonts[0].fontId;
    // Size 0: the table was never filled, so it names no music font to define.
    if (DefaultFonts[0].size != 0 && music >= 0 && !FontExists(music)) {
        char name[kMusicFontNameBufferSize];
        ReadFontSetting(kMusicFontNameSetting, kMusicFontNameId, name, sizeof name);
        FONTINFO definition(name);
        definition.Define(music, name);
        if (FontExists(music)) {
            ++changed;
            // The twin of the music font is found by the new font 0's name.
            InitStandardFonts();
        }
    }
    for (const DefaultFontRow& row : kDefaultFontRows) {
        FONTSPEC& spec = DefaultFonts[row.entry];
        if (row.source == DefaultFontSource::Music || spec.size == 0 || (spec.fontId >= 0 && FontExists(spec.fontId)))
            continue;
        const int16_t font = row.source == DefaultFontSource::Serif ? SerifFont : FretboardFont;
        if (font < 0)
            continue;
        spec.fontId = font;
        ++changed;
    }
    return changed;
}

void GetDefaultFontSpec(int32_t entry, int16_t* font, int16_t* size, uint16_t* effects)
{
    if (!IsDefaultFontEntry(entry))
        return;
    const FONTSPEC& spec = DefaultFonts[entry];
    if (font)
        *font = spec.fontId;
    if (size)
        *size = spec.size;
    if (effects)
        *effects = spec.effects;
}

void SetDefaultFontSpec(int32_t entry, int16_t font, int16_t size, uint16_t effects)
{
    if (IsDefaultFontEntry(entry))
        DefaultFonts[entry] = FONTSPEC{font, size, effects};
}

void GetSansSerifFaceName(char* name, int size)
{
    ReadFontSetting(kSansSerifFontSetting, kSansSerifFontNameId, name, size);
}

void StandardFontNumbers::Forget()
{
    SystemFont = SerifFont = SansSerifFont = FretboardFont = LabelFont = -1;
    MenuFont = MusicFontTwin = -1;
    FretboardSize = MenuFontSize = 0;
}

void StandardFontNumbers::PutBack() const
{
    SystemFont = system;
    SerifFont = serif;
    SansSerifFont = sansSerif;
    FretboardFont = fretboard;
    FretboardSize = fretboardSize;
    LabelFont = label;
    MenuFont = menu;
    MenuFontSize = menuSize;
    MusicFontTwin = musicTwin;
}

namespace {

// The standard font numbers of one document, as InitStandardFonts left them.
struct DocumentStandardFonts {
    int16_t document = 0;
    StandardFontNumbers numbers;
};

// Those of the documents that are not current (a few at a time).
std::vector<DocumentStandardFonts>& KeptStandardFonts()
{
    static std::vector<DocumentStandardFonts> kept;
    return kept;
}

DocumentStandardFonts* FindKeptStandardFonts(int16_t document)
{
    for (DocumentStandardFonts& fonts : KeptStandardFonts()) {
        if (fonts.document == document)
            return &fonts;
    }
    return nullptr;
}

}  // namespace

void StandardFontsFollowDocument(int16_t left, int16_t entered)
{
    if (left == entered)
        return;
    if (DocumentStandardFonts* kept = FindKeptStandardFonts(left))
        kept->numbers = StandardFontNumbers();
    else
        KeptStandardFonts().push_back(DocumentStandardFonts{left, StandardFontNumbers()});
    // A document that never resolved them (a new one) has none.
    if (const DocumentStandardFonts* own = FindKeptStandardFonts(entered))
        own->numbers.PutBack();
    else
        StandardFontNumbers::Forget();
}

void ForgetStandardFontsOfDocument(int16_t document)
{
    std::vector<DocumentStandardFonts>& kept = KeptStandardFonts();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [document](const DocumentStandardFonts& fonts) { return fonts.document == document; }),
               kept.end());
}

namespace {

// The standard fonts go with their document: installed as soon as this file
// is part of the program.
[[maybe_unused]] const bool g_standardFontHooksInstalled = [] {
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.standardFontsFollow = [](int16_t left, int16_t entered) { StandardFontsFollowDocument(left, entered); };
    hooks.forgetStandardFonts = [](int16_t document) { ForgetStandardFontsOfDocument(document); };
    return true;
}();

}  // namespace
