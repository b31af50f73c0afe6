// The preference records that plug-ins read and change as fixed layouts:
// the layer options of one layer, one entry of the default-font table, the
// default tuplet definition and the chord symbol options.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "stv/plugins/edata.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/default_font_table.h"
#include "velmar/util/default_fonts.h"
#include "velmar/util/fontspec.h"

namespace {

constexpr uint16_t kLayerOptionsTag = 163;  // old tag "LA", cmper = layer
constexpr int16_t kLayerPrefsCount = 4;
constexpr int kLayerFlagWord = 5;           // the flag word at byte 10
constexpr int16_t kLayerFlagOwnRests = 0x0800;
constexpr int16_t kLayerFlagsNeedingOwnRests = 0x0400 | 0x0080;
constexpr uint16_t kDefaultFontsOptionTag = 38;
constexpr uint16_t kPrefsOptionCmper = 0xFFFE;
constexpr int32_t kFontEntryBytes = 6;

void PutWord(uint8_t* at, int16_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

int16_t GetWord(const uint8_t* at)
{
    int16_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Rewrites the listed words of an option record from the live options, only
// when the record exists; the other words keep their stored values.
void RewriteOptionWords(uint16_t tag, std::initializer_list<std::pair<int, int16_t>> words)
{
    OTHERBLOCK record{};
    if (!LoadOtherRecord(tag, kPrefsOptionCmper, 0, &record, nullptr))
        return;
    for (const auto& [word, value] : words)
        record.words[word] = value;
    SaveOtherRecord(tag, kPrefsOptionCmper, 0, &record);
}

// The table entry a key names; -1 outside the table (such a key reaches no
// record: Load and Save answer false and touch nothing).
int16_t KeyIndex(const EDataId& id, int16_t count)
{
    const int16_t index = id.SignedWord(0);
    return index >= 0 && index < count ? index : int16_t(-1);
}

}  // namespace

bool LayerPrefsData::Load(EDataId& at, EDataBuf& engine)
{
    const int16_t layer = KeyIndex(at, kLayerPrefsCount);
    if (layer < 0 || !engine.data || engine.size < recordSize)
        return false;
    OTHERBLOCK record{};
    LoadOtherRecord(kLayerOptionsTag, uint16_t(layer), 0, &record, nullptr);
    int16_t flag = record.words[kLayerFlagWord];
    if ((flag & kLayerFlagOwnRests) == 0)
        flag = int16_t(flag & ~kLayerFlagsNeedingOwnRests);
    PutWord(engine.data, record.words[0]);
    PutWord(engine.data + 2, flag);
    return true;
}

bool LayerPrefsData::Save(EDataId& at, EDataBuf& engine)
{
    const int16_t layer = KeyIndex(at, kLayerPrefsCount);
    if (layer < 0 || !engine.data || engine.size < recordSize)
        return false;
    OTHERBLOCK record{};
    record.words[0] = GetWord(engine.data);
    record.words[kLayerFlagWord] = GetWord(engine.data + 2);
    SaveOtherRecord(kLayerOptionsTag, uint16_t(layer), 0, &record);
    return true;
}

bool DefaultFontPrefsData::Load(EDataId& at, EDataBuf& engine)
{
    const int16_t entry = KeyIndex(at, int16_t(kDefaultFontCount));
    if (entry < 0 || !engine.data || engine.size < recordSize)
        return false;
    const FONTSPEC& font = DefaultFonts[entry];
    PutWord(engine.data, font.fontId);
    PutWord(engine.data + 2, font.size);
    PutWord(engine.data + 4, int16_t(font.effects));
    return true;
}

bool DefaultFontPrefsData::Save(EDataId& at, EDataBuf& engine)
{
    const int16_t entry = KeyIndex(at, int16_t(kDefaultFontCount));
    if (entry < 0 || !engine.data || engine.size < recordSize)
        return false;
    const FONTSPEC wanted{GetWord(engine.data), GetWord(engine.data + 2), uint16_t(GetWord(engine.data + 4))};
    FONTSPEC& font = DefaultFonts[entry];
    if (font.fontId == wanted.fontId && font.size == wanted.size && font.effects == wanted.effects)
        return true;
    font = wanted;
    if (entry == 0)
        InitStandardFonts();
    // The stored table holds two entries per incident.
    const int16_t incident = int16_t(entry * kFontEntryBytes / kOtherRecordSize);
    const int32_t offset = entry * kFontEntryBytes % kOtherRecordSize;
    OTHERBLOCK record{};
    LoadOtherRecord(kDefaultFontsOptionTag, kPrefsOptionCmper, incident, &record, nullptr);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(record.words) + offset;
    PutWord(bytes, wanted.fontId);
    PutWord(bytes + 2, wanted.size);
    PutWord(bytes + 4, int16_t(wanted.effects));
    SaveOtherRecord(kDefaultFontsOptionTag, kPrefsOptionCmper, incident, &record);
    return true;
}

// Chord preferences, packed without alignment: the style byte, then five
// 16-bit words.
bool ChordPrefsData::Load(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    engine.data[0] = uint8_t(chordStyle);
    PutWord(engine.data + 1, useSimpleChordSpelling ? 1 : 0);
    PutWord(engine.data + 3, defChordAlignment);
    PutWord(engine.data + 5, sharpLift);
    PutWord(engine.data + 7, flatLift);
    PutWord(engine.data + 9, naturalLift);
    return true;
}

bool ChordPrefsData::Save(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    chordStyle = int16_t(engine.data[0]);
    useSimpleChordSpelling = GetWord(engine.data + 1) != 0;
    defChordAlignment = GetWord(engine.data + 3);
    sharpLift = GetWord(engine.data + 5);
    flatLift = GetWord(engine.data + 7);
    naturalLift = GetWord(engine.data + 9);
    RewriteOptionWords(51, {{3, sharpLift}, {4, flatLift}, {5, naturalLift}});
    RewriteOptionWords(58, {{5, defChordAlignment}});
    RewriteOptionWords(59, {{0, chordStyle}, {1, int16_t(useSimpleChordSpelling ? 1 : 0)}});
    return true;
}

namespace {

constexpr uint16_t kTupletDefinitionOptionTag = 70;
constexpr int32_t kTupletDefinitionWords = 15;
constexpr int32_t kTupletFlagWord = 4;
constexpr int16_t kTupletDefinitionIncidents = 3;

// The stored definition's fifteen words (zeros where nothing is stored).
void LoadTupletDefinition(int16_t words[18])
{
    std::memset(words, 0, 18 * sizeof(int16_t));
    for (int16_t incident = 0; incident < kTupletDefinitionIncidents; ++incident)
        LoadOtherRecord(kTupletDefinitionOptionTag, kPrefsOptionCmper, incident, words + incident * 6, nullptr);
}

}  // namespace

bool TupletPrefsData::Load(EDataId& at, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    int16_t words[18];
    LoadTupletDefinition(words);
    // Older plug-ins knew an entry field there, which nothing supplies.
    if (at.version < kEDataTupletFlagVersion)
        words[kTupletFlagWord] = 0;
    std::memcpy(engine.data, words, size_t(kTupletDefinitionWords) * sizeof(int16_t));
    return true;
}

bool TupletPrefsData::Save(EDataId&, EDataBuf& engine)
{
    if (!engine.data || engine.size < recordSize)
        return false;
    int16_t words[18];
    LoadTupletDefinition(words);
    // Every word but the tuplet flag word, which stays as it was.
    for (int32_t word = 0; word < kTupletDefinitionWords; ++word) {
        if (word != kTupletFlagWord)
            words[word] = GetWord(engine.data + word * 2);
    }
    for (int16_t incident = 0; incident < kTupletDefinitionIncidents; ++incident)
        SaveOtherRecord(kTupletDefinitionOptionTag, kPrefsOptionCmper, incident, words + incident * 6);
    DeleteOtherRecords(kTupletDefinitionOptionTag, kPrefsOptionCmper, kTupletDefinitionIncidents,
                       kIncidentAfterLast);
    return true;
}
