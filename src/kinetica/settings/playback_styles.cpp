#include "kinetica/settings/playback_styles.h"

#include <cstring>

#include "kinetica/host/document_queries.h"
#include "kinetica/host/host_binding.h"
#include "kinetica/run/plugin_state.h"

namespace kinetica {

namespace {

constexpr uint32_t kTagStyle = Tag4('O', 3, 'k', 'n');
constexpr int16_t kStyleCmper = 1;
// What a stored custom style carries from offset 20 on.
constexpr int32_t kCustomFillOffset = 20;
constexpr int16_t kCustomFillWord = int16_t(0x8000);

struct PresetRow {
    uint32_t options;
    int16_t feel;
    int16_t accents;
    int16_t rubato;
    int16_t fourth;
    int16_t style;
    int16_t swing;
    int16_t mood;
};

// Style numbers 1 to 19, in order.
constexpr PresetRow kPresets[kLastPresetStyle] = {
    {0x00000000, 0, 0, 0, 0, 0, 0, 0},          // 1
    {0x4F9882FC, 45, 25, 10, 60, 2, 0, 5},      // 2 Classical
    {0x6F9A82FC, 49, 35, 40, 70, 3, 0, 15},     // 3 Romantic
    {0x4FF082D8, 30, 30, 10, 60, 4, 0, 10},     // 4 Baroque
    {0x0A8580F8, 25, 70, 5, 60, 5, -1, 15},     // 5 Jazz
    {0x0A8282FC, 10, 90, 0, 60, 6, -1, 10},     // 6 Rock
    {0x6F9880FC, 25, 25, 5, 50, 18, 0, 5},      // 7 (outside the list)
    {0x4B8A82FC, 25, 25, 5, 58, 8, 0, 5},       // 8 21st Century
    {0x00000000, 0, 0, 0, 0, 0, 0, 0},          // 9 custom
    {0x2F9282FC, 45, 25, 4, 70, 10, 0, 5},      // 10 Light Waltz
    {0x3F9282FC, 55, 35, 40, 70, 11, 0, 10},    // 11 Viennese Waltz
    {0x0A8882F8, 7, 85, 0, 27, 12, 0, 5},       // 12 Latin
    {0x0A8A80F8, 50, 50, 5, 60, 13, 768, 8},    // 13 Samba
    {0x228980FC, 15, 75, 3, 29, 14, 0, 5},      // 14 Funk
    {0x00000000, 0, 0, 0, 0, 0, 0, 0},          // 15
    {0x2A8A80FC, 40, 50, 5, 70, 16, 768, 15},   // 16 Reggae
    {0x2B8A82FC, 25, 30, 10, 60, 17, 0, 15},    // 17 Pop
    {0x2F9880FC, 25, 25, 5, 60, 18, 0, 5},      // 18 Standard
    {0x8A8280FC, 10, 80, 3, 70, 19, -1, 3},     // 19 Marching Band
};
constexpr int16_t kStyleWithTrailingWords = 7;

// "Standard", "Baroque", "Classical", "Romantic", "21st Century",
// "Marching Band", "Viennese Waltz", "Light Waltz", "Funk", "Jazz",
// "Latin", "Pop", "Reggae", "Rock", "Samba" and the blank custom entry.
constexpr int16_t kStyleList[kStyleListLength] = {1, 18, 4, 2, 3, 8, 19, 11, 10, 14, 5, 12, 17, 16, 6, 13, 9};

int16_t g_storedStyle = kStyleStandard;

OtherKey StyleKey()
{
    return OtherKey{kStyleCmper, 0, {}};
}

}  // namespace

uint32_t PlaybackStyleRecord::Options() const
{
    uint32_t options;
    std::memcpy(&options, bytes, sizeof options);
    return options;
}

void PlaybackStyleRecord::SetOptions(uint32_t options)
{
    std::memcpy(bytes, &options, sizeof options);
}

int16_t PlaybackStyleRecord::Word(int32_t offset) const
{
    if (offset < 0 || offset + 2 > kStyleRecordSize)
        return 0;
    int16_t v;
    std::memcpy(&v, bytes + offset, sizeof v);
    return v;
}

void PlaybackStyleRecord::SetWord(int32_t offset, int16_t value)
{
    if (offset >= 0 && offset + 2 <= kStyleRecordSize)
        std::memcpy(bytes + offset, &value, sizeof value);
}

bool PlaybackStyleRecord::SameSettings(const PlaybackStyleRecord& other) const
{
    return Options() == other.Options() && RhythmicFeel() == other.RhythmicFeel() &&
           RhythmicAccents() == other.RhythmicAccents() && Rubato() == other.Rubato() &&
           FourthValue() == other.FourthValue() && Swing() == other.Swing() && Mood() == other.Mood();
}

PlaybackStyleRecord StylePreset(int16_t style)
{
    // The host writes only numbers of its own list; any other number
    // would index past the table, so it plays the Standard style.
    if (style < 1 || style > kLastPresetStyle)
        style = kStyleStandard;
    const PresetRow& row = kPresets[style - 1];
    PlaybackStyleRecord record;
    record.SetOptions(row.options);
    record.SetRhythmicFeel(row.feel);
    record.SetRhythmicAccents(row.accents);
    record.SetRubato(row.rubato);
    record.SetFourthValue(row.fourth);
    record.SetStyle(row.style);
    record.SetSwing(row.swing);
    record.SetMood(row.mood);
    if (style == kStyleWithTrailingWords) {
        record.SetWord(30, 15);
        record.SetWord(34, 1);
    }
    return record;
}

int16_t StyleAtListPosition(int32_t position)
{
    return position >= 0 && position < kStyleListLength ? kStyleList[position] : kStyleOff;
}

int16_t StyleListPosition(int16_t style)
{
    if (style == -1)
        style = CurrentStyle().Style();
    if (style == kStyleNone)
        style = kStyleOff;
    for (int32_t i = 0; i < kStyleListLength; ++i) {
        if (kStyleList[i] == style)
            return int16_t(i + 1);
    }
    return 1;
}

PlaybackStyleRecord& CurrentStyle()
{
    return State().style;
}

int16_t StoredStyleNumber()
{
    return g_storedStyle;
}

bool SettleStyleRecord(const PlaybackStyleRecord& loaded, int32_t mode, PlaybackStyleRecord& out)
{
    // Styles 0 and 1 name no preset of their own: they play the Standard.
    const int16_t style =
        loaded.Style() == kStyleNone || loaded.Style() == kStyleOff ? kStyleStandard : loaded.Style();
    if (mode == 1) {
        if (loaded.Word(0) != 0) {
            out = loaded;
            return false;
        }
        out = StylePreset(style);
        return true;
    }
    out = style == kStyleCustom ? loaded : StylePreset(style);
    return true;
}

bool SelectPlaybackStyle(int32_t mode)
{
    PlaybackStyleRecord& current = CurrentStyle();
    OtherKey key = StyleKey();
    PlaybackStyleRecord loaded;
    uint32_t size = sizeof loaded.bytes;
    if (!LoadRecord(kTagStyle, &key, loaded.bytes, &size)) {
        // A document without a record (or with one that cannot be read)
        // plays the default style and keeps it from now on; a failed
        // creation still leaves the run its default.
        current = StylePreset(kStyleStandard);
        g_storedStyle = kStyleStandard;
        CreateRecord(kTagStyle, &key, current.bytes, sizeof current.bytes);
        return true;
    }
    g_storedStyle = loaded.Style();
    return SettleStyleRecord(loaded, mode, current);
}

int16_t MatchingPresetStyle(const PlaybackStyleRecord& record)
{
    for (int32_t position = 1; position < kStyleListLength - 1; ++position) {
        const int16_t style = kStyleList[position];
        if (record.SameSettings(StylePreset(style)))
            return style;
    }
    return 0;
}

bool AdoptMatchingPreset(PlaybackStyleRecord& record)
{
    const int16_t style = MatchingPresetStyle(record);
    if (style == 0)
        return false;
    record.SetStyle(style);
    OtherKey key = StyleKey();
    SaveRecord(kTagStyle, &key, record.bytes, sizeof record.bytes);
    return true;
}

bool SettleAdoptedStyleSwing(const PlaybackStyleRecord& record)
{
    if (record.Style() != kStyleJazz || DocumentSwing() != 0)
        return false;
    return SetDocumentSwing(kSwingStandard);
}

bool StoreCustomStyle(PlaybackStyleRecord& record)
{
    for (int32_t offset = kCustomFillOffset; offset < kStyleRecordSize; offset += 2)
        record.SetWord(offset, kCustomFillWord);
    OtherKey key = StyleKey();
    return SaveRecord(kTagStyle, &key, record.bytes, sizeof record.bytes) != 0;
}

}  // namespace kinetica
