#include "velmar/records/font_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "velmar/db/current_state.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_cursors.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/records/font_table_walk.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/win_font_cache.h"
#include "velmar/records/fontspec.h"
#include "win32/wingdi.h"

namespace {

constexpr int16_t kInfoIncident = 0;
constexpr int16_t kNameIncident = 1;
constexpr int16_t kDeleteFontsToEnd = 0x7FFF;
constexpr uint16_t kDefaultEncoding = kEncodingKindCharSet | DEFAULT_CHARSET;
// RefreshFromFont measures the font at this size.
constexpr int16_t kRefreshPointSize = 12;

// The character set and pitch a realised definition showed, by the
// definition's bytes and name, for the machine's set of fonts at the time.
struct RealisedTraits {
    uint8_t charSet;
    uint8_t pitchAndFamily;
};
struct RealisedDefinitions {
    DWORD fontSet = 0;
    std::unordered_map<std::string, RealisedTraits> traits;
};

RealisedDefinitions& KnownRealisedDefinitions()
{
    static RealisedDefinitions known;
    return known;
}

// Script codes of documents from the other platform and the character sets
// they stand for.
struct ScriptCharSet {
    uint16_t script;
    uint16_t charSet;
};
constexpr ScriptCharSet kScriptCharSets[] = {
    {0, ANSI_CHARSET},  // Roman
    {1, 128},           // Japanese: Shift-JIS
    {2, 136},           // traditional Chinese: Big5
    {3, 129},           // Korean: Hangul
    {25, 136},
    {32, SYMBOL_CHARSET},
    {0xFFF, SYMBOL_CHARSET},
};

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool IsFontNumber(int16_t font)
{
    return font >= 0;
}

// Releases the undoable edit at the end of a scope.
class FontUndoEdit {
public:
    FontUndoEdit() { StartUndoEdit(kAddFontUndoId, 0, 0, nullptr, 0, nullptr); }
    ~FontUndoEdit() { EndUndoEdit(0, 0); }
    FontUndoEdit(const FontUndoEdit&) = delete;
    FontUndoEdit& operator=(const FontUndoEdit&) = delete;
};

// A number the free-number search gave is usable only below the limit and
// only when it does not name a font already: the search answers 0 when every
// number is taken, and font 0 is the music font.
bool IsFreeNewFontNumber(uint16_t number)
{
    return number < uint16_t(kFontNumberLimit) && !FontExists(int16_t(number));
}

}  // namespace

bool FontNamesEqual(const char* a, const char* b)
{
    if (!a || !b)
        return false;
    for (;; ++a, ++b) {
        if (FoldCase(*a) != FoldCase(*b))
            return false;
        if (*a == '\0')
            return true;
    }
}

bool FontNameStartsWith(const char* name, const char* prefix)
{
    if (!name || !prefix)
        return false;
    for (; *prefix; ++name, ++prefix) {
        if (FoldCase(*name) != FoldCase(*prefix))
            return false;
    }
    return true;
}

// ---- FONTINFO ------------------------------------------------------------

FONTINFO::FONTINFO() : encoding(kDefaultEncoding), pitchAndFamily(0), reserved(0), spare{0, 0, 0} {}

FONTINFO::FONTINFO(const char*) : FONTINFO() {}

bool FONTINFO::Load(int16_t font)
{
    if (!IsFontNumber(font))
        return false;
    return LoadOtherRecord(kFontTableTag, uint16_t(font), kInfoIncident, this, nullptr);
}

bool FONTINFO::LoadFromManager(int16_t font, OtherRecClassicMgr* manager)
{
    if (!manager)
        return Load(font);
    if (!IsFontNumber(font))
        return false;
    OTHERBLOCK block{};
    if (!manager->Load(uint16_t(font), int16_t(CurrentPartID), kInfoIncident, &block, nullptr))
        return false;
    static_assert(sizeof block == sizeof(FONTINFO));
    std::memcpy(static_cast<void*>(this), &block, sizeof block);
    return true;
}

void FONTINFO::Save(int16_t font)
{
    if (!IsFontNumber(font))
        return;
    reserved = 0;
    SaveOtherRecord(kFontTableTag, uint16_t(font), kInfoIncident, this);
    ForgetDocumentFont(font);
}

void FONTINFO::SetEncoding(uint16_t value, bool)
{
    encoding = value;
}

uint16_t FONTINFO::GetCharSet() const
{
    return GetCharSetOfEncoding(encoding);
}

void FONTINFO::SetEncodingCode(uint16_t code)
{
    encoding = uint16_t((encoding & kEncodingKindMask) | (code & kEncodingCodeMask));
}

namespace {

// The key of a stored definition and its name among the realised ones.
std::string RealisedKey(const FONTINFO& stored, const char* name)
{
    std::string key(reinterpret_cast<const char*>(&stored), sizeof stored);
    key += name;
    return key;
}

// The realised definitions known for the machine's fonts as they are now.
std::unordered_map<std::string, RealisedTraits>& CurrentRealisedTraits()
{
    RealisedDefinitions& known = KnownRealisedDefinitions();
    if (known.fontSet != StvFontSetGeneration()) {
        known.traits.clear();
        known.fontSet = StvFontSetGeneration();
    }
    return known.traits;
}

// The character set and pitch a realised font showed, taken by the
// definition.
void ApplyRealisedTraits(FONTINFO& info, const RealisedTraits& traits)
{
    info.SetEncoding(MakeEncoding(traits.charSet), false);
    info.pitchAndFamily = (traits.pitchAndFamily & TMPF_FIXED_PITCH) ? kFontPitchVariable : kFontPitchFixed;
}

}  // namespace

void FONTINFO::Define(int16_t font, const char* name)
{
    if (!IsFontNumber(font))
        return;
    DeleteOtherRecords(kFontTableTag, uint16_t(font), kInfoIncident, kDeleteFontsToEnd);
    // The definition is stored, then its name, then refreshed from the
    // realised font and stored again. When what realising tells of it is
    // known already, it is refreshed first and stored once: the same records
    // result. The refresh reads the stored definition (this one with word 2
    // cleared) and the name as a read gives it back (its first 96 bytes).
    // With undo recorded, the two stores stay, so that the history keeps
    // each of them.
    if (UndoRecordingState != kUndoRecordingOn && name && *name && GetCharSet() == DEFAULT_CHARSET &&
        GlobalGState.GetCurrentContext()) {
        reserved = 0;
        char readBack[kFontNameBufferSize];
        const size_t length = std::min(std::strlen(name), sizeof readBack - 1);
        std::memcpy(readBack, name, length);
        readBack[length] = '\0';
        const auto& known = CurrentRealisedTraits();
        const auto found = known.find(RealisedKey(*this, readBack));
        if (found != known.end()) {
            ApplyRealisedTraits(*this, found->second);
            Save(font);
            SaveOtherString(kFontTableTag, uint16_t(font), kNameIncident, name);
            return;
        }
    }
    Save(font);
    SaveOtherString(kFontTableTag, uint16_t(font), kNameIncident, name ? name : "");
    if (RefreshFromFont(font))
        Save(font);
}

bool FONTINFO::RefreshFromFont(int16_t font)
{
    if (GetCharSet() != DEFAULT_CHARSET || !IsFontNumber(font))
        return false;
    // A font that cannot be realised (no device, no definition) leaves the
    // stored definition as it is.
    FONTINFO stored;
    char name[kFontNameBufferSize] = {};
    if (!GlobalGState.GetCurrentContext() || !LoadFontInfoAndName(&stored, font, name, kFontNameBufferSize))
        return false;
    // What realising the stored definition tells depends on it and its name
    // alone while the machine's fonts stay the same; realising sets up a
    // device each time, and a new document defines its standard fonts on
    // every open, so each definition is realised once.
    std::string key = RealisedKey(stored, name);
    auto& known = CurrentRealisedTraits();
    auto found = known.find(key);
    if (found == known.end()) {
        // One that could not be realised is tried again next time.
        TEXTMETRICA metrics{};
        if (!QueryRealisedFontMetrics(font, kRefreshPointSize, &metrics))
            return false;
        found = known.emplace(std::move(key), RealisedTraits{metrics.tmCharSet, metrics.tmPitchAndFamily}).first;
    }
    ApplyRealisedTraits(*this, found->second);
    return true;
}

void FONTINFO::RefreshAndSave(int16_t font)
{
    RefreshFromFont(font);
    Save(font);
}

namespace {

// What FindOrAddName does when no font of the name was found: defines the
// font under a free number; -1 when there is none. `defined` gets the
// definition as it was stored last.
int16_t AddNamedFont(const FONTINFO& definition, const char* name, int16_t hint, FONTINFO* defined = nullptr)
{
    if (!GetOtherClassicMgr(kFontTableTag))
        return -1;
    uint16_t number = 0;
    if (hint != 0 || FontExists(0))
        number = FindFreeOtherCmper(kFontTableTag, uint16_t(hint), uint16_t(kFontNumberLimit), false);
    if (!IsFreeNewFontNumber(number))
        return -1;
    FontUndoEdit edit;
    FONTINFO copy = definition;
    copy.Define(int16_t(number), name);
    if (defined)
        *defined = copy;
    return int16_t(number);
}

}  // namespace

int16_t FONTINFO::FindOrAddName(const char* name, int16_t hint)
{
    if (!name || !*name)
        return -1;
    const int16_t found = FindFontNumByNameAndEncoding(*this, name, hint);
    if (found >= 0)
        return found;
    return AddNamedFont(*this, name, hint);
}

// ---- Functions -----------------------------------------------------------

bool FontExists(int16_t font)
{
    return IsFontNumber(font) && OtherRecordExists(kFontTableTag, uint16_t(font), kInfoIncident);
}

int32_t CountFontDefinitions()
{
    return CountOtherCmpers(kFontTableTag, 0, false);
}

int16_t GetHighestFontNum()
{
    if (!GetOtherClassicMgr(kFontTableTag))
        return -1;
    return int16_t(int32_t(FindFreeOtherCmper(kFontTableTag, 0, 256, false)) - 1);
}

bool FontNumToName(int16_t font, char* buffer, int32_t size, OtherRecClassicMgr* manager)
{
    if (!buffer)
        return FontExists(font);
    if (size > 0)
        buffer[0] = '\0';
    if (!IsFontNumber(font) || size <= 0)
        return false;
    return LoadOtherString(kFontTableTag, uint16_t(font), kNameIncident, buffer, uint32_t(size), manager) > 0;
}

bool LoadFontInfoAndName(FONTINFO* info, int16_t font, char* buffer, int32_t size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    FONTINFO scratch;
    FONTINFO* target = info ? info : &scratch;
    if (!target->Load(font))
        return false;
    if (!buffer)
        return true;
    return FontNumToName(font, buffer, size, nullptr);
}

namespace {

// The lowest font numbered `first` or above whose name equals `name` and that
// `accept(font, manager)` lets through; -1 when none does. Both are plain
// reads, so the name, which most fonts fail on, is compared first and only a
// font of that name is asked.
template <typename Accept>
int16_t FindNamedFont(const char* name, int16_t first, Accept accept)
{
    if (!name)
        return -1;
    OtherRecCursor cursor(kFontTableTag, -1);
    if (!cursor.manager)
        return -1;
    char candidate[kFontNameBufferSize];
    while (cursor.Next()) {
        const int16_t font = int16_t(cursor.key.cmp1);
        if (font >= first && FontNumToName(font, candidate, sizeof candidate, cursor.manager) &&
            FontNamesEqual(candidate, name) && accept(font, cursor.manager))
            return font;
        // On to the next font: its name's incidents need no visit.
        cursor.key.incident = kIncidentAfterLast;
    }
    return -1;
}

}  // namespace

int16_t FindFontNumByName(const char* name, int16_t first)
{
    return FindNamedFont(name, first, [](int16_t, OtherRecClassicMgr*) { return true; });
}

int16_t FontNameToNumIfPresent(const char* name, int16_t first)
{
    return FindFontNumByName(name, first);
}

int32_t CountFontsWithName(const char* name, int16_t* last)
{
    int32_t count = 0;
    int16_t font = FindFontNumByName(name, 1);
    while (font >= 1) {
        ++count;
        if (last)
            *last = font;
        if (font == INT16_MAX)
            break;
        font = FindFontNumByName(name, int16_t(font + 1));
    }
    return count;
}

int16_t FindFontNumByNameAndEncoding(const FONTINFO& info, const char* name, int16_t first)
{
    return FindNamedFont(name, first, [&info](int16_t font, OtherRecClassicMgr* manager) {
        FONTINFO other;
        return other.LoadFromManager(font, manager) && EncodingsCompatible(info.encoding, other.encoding);
    });
}

// ---- FontTableWalk ---------------------------------------------------------

FontTableWalk::FontTableWalk()
{
    Read();
}

FontTableWalk::Font FontTableWalk::ReadFont(int16_t number, OtherRecClassicMgr* manager)
{
    // What a search reads of a font it meets: the name through the walk's
    // manager, and the definition, which a search by name and encoding loads
    // for a font of the name.
    Font font{};
    font.number = number;
    font.named = FontNumToName(font.number, font.name, sizeof font.name, manager);
    FONTINFO info;
    font.defined = info.LoadFromManager(font.number, manager);
    font.encoding = info.encoding;
    return font;
}

void FontTableWalk::Read()
{
    // The fonts a search's walk meets, in its order.
    fonts_.clear();
    // Room for a usual table at once (a cleared list keeps its room).
    fonts_.reserve(16);
    OtherRecCursor cursor(kFontTableTag, -1);
    readable_ = cursor.manager != nullptr;
    if (!readable_)
        return;
    while (cursor.Next()) {
        fonts_.push_back(ReadFont(int16_t(cursor.key.cmp1), cursor.manager));
        cursor.key.incident = kIncidentAfterLast;
    }
}

void FontTableWalk::ReadAgainAfterAdding(int16_t number, const FONTINFO& defined, const char* name)
{
    // Adding a font writes the records of its own number alone, so the
    // table as a new walk would read it differs from the one held in that
    // font only. A walk meets the fonts in ascending record number. The
    // number's records are the ones the addition wrote: every incident went
    // first, then the definition and the (never empty) name were stored, so
    // a read would find both, the name as its first 96 bytes.
    if (!readable_) {
        Read();
        return;
    }
    const uint16_t key = uint16_t(number);
    auto at = fonts_.begin();
    while (at != fonts_.end() && uint16_t(at->number) < key)
        ++at;
    if (at != fonts_.end() && at->number == number)
        at = fonts_.erase(at);
    Font font{};
    font.number = number;
    font.named = true;
    font.defined = true;
    font.encoding = defined.encoding;
    const size_t length = std::min(std::strlen(name), sizeof font.name - 1);
    std::memcpy(font.name, name, length);
    font.name[length] = '\0';
    fonts_.insert(at, font);
}

template <typename Accept>
int16_t FontTableWalk::Find(const char* name, int16_t first, Accept accept) const
{
    if (!name || !readable_)
        return -1;
    for (const Font& font : fonts_) {
        if (font.number >= first && font.named && FontNamesEqual(font.name, name) && accept(font))
            return font.number;
    }
    return -1;
}

int16_t FontTableWalk::FindByName(const char* name, int16_t first) const
{
    return Find(name, first, [](const Font&) { return true; });
}

int16_t FontTableWalk::FindByNameAndEncoding(const FONTINFO& definition, const char* name, int16_t first) const
{
    return Find(name, first, [&definition](const Font& font) {
        return font.defined && EncodingsCompatible(definition.encoding, font.encoding);
    });
}

int16_t FontTableWalk::FindOrAddName(const FONTINFO& definition, const char* name, int16_t hint)
{
    if (!name || !*name)
        return -1;
    const int16_t found = FindByNameAndEncoding(definition, name, hint);
    if (found >= 0)
        return found;
    FONTINFO defined;
    const int16_t added = AddNamedFont(definition, name, hint, &defined);
    if (added >= 0)
        ReadAgainAfterAdding(added, defined, name);
    return added;
}

bool EncodingsCompatible(uint16_t a, uint16_t b)
{
    const uint16_t setA = GetCharSetOfEncoding(a);
    const uint16_t setB = GetCharSetOfEncoding(b);
    return setA == DEFAULT_CHARSET || setB == DEFAULT_CHARSET || setA == setB;
}

int16_t FontNameToNum(const char* name, int16_t first)
{
    if (!name || !*name)
        return -1;
    const int16_t found = FindFontNumByName(name, first);
    if (found >= 0)
        return found;
    if (!GetOtherClassicMgr(kFontTableTag))
        return -1;
    const uint16_t number = FindFreeOtherCmper(kFontTableTag, uint16_t(first), uint16_t(kFontNumberLimit), true);
    if (!IsFreeNewFontNumber(number))
        return -1;
    FontUndoEdit edit;
    DefineFont(int16_t(number), name);
    return int16_t(number);
}

int16_t FindOrAddFontName(const char* name, int16_t hint)
{
    FONTINFO info(name);
    return info.FindOrAddName(name, hint);
}

void DefineFont(int16_t font, const char* name)
{
    FONTINFO info(name);
    info.Define(font, name);
}

uint16_t GetCharSetOfEncoding(uint16_t encoding)
{
    const uint16_t code = encoding & kEncodingCodeMask;
    if ((encoding & kEncodingKindMask) != kEncodingKindScript)
        return code;
    for (const ScriptCharSet& entry : kScriptCharSets) {
        if (entry.script == code)
            return entry.charSet;
    }
    return DEFAULT_CHARSET;
}

uint16_t MakeEncoding(uint16_t charSet)
{
    return uint16_t(kEncodingKindCharSet | (charSet & kEncodingCodeMask));
}
