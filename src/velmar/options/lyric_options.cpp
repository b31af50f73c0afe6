/*
 * Moves the lyric settings between the current document's option records and plain values. No
 * state is kept here: each call goes to the records directly, so a getter sees what was last
 * stored. The getters answer a fallback when nothing is stored, and the one-word setter works
 * through an update object.
 */
#include "velmar/options/lyric_options.h"


#include "velmar/options/document_options.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/util/platform_services.h"
#include "velmar/options/option_record_defaults.h"

namespace {

constexpr uint32_t kLyricPunctuationRoom = 256;

}  // namespace

LyricAlignTable DefaultLyricAlignTable()
{
    // Alignment and justification: 1 centre, 2 left, 3 right.
    constexpr int16_t kCentre = 1;
    constexpr int16_t kLeft = 2;
    LyricAlignTable table;
    table.rows[kLyricAlignDefaultRow] = LyricAlignRow{kCentre, kCentre, 0};
    // Rows 1 to 3 get the enabled bit; row 0, the default row, goes without it.
    for (int32_t row = kLyricAlignWithExtensionRow; row < kLyricAlignRows; ++row)
        table.rows[row] = LyricAlignRow{kLeft, kLeft, kLyricAlignRowEnabled};
    return table;
}

LyricAlignTable LoadLyricAlignTable()
{
    LyricAlignTable table;
    // A short read may have filled only some rows, so any count but the full 24 bytes clears the
    // whole table.
    if (LoadOtherArrayData(kLyricAlignTableTag, kOptionRecordCmper, 0, &table, int32_t(sizeof(table)), nullptr) !=
        int32_t(sizeof(table)))
        table = LyricAlignTable();
    return table;
}

bool SaveLyricAlignTable(const LyricAlignTable& table)
{
    return SaveOtherArrayData(kLyricAlignTableTag, kOptionRecordCmper, 0, &table, int32_t(sizeof(table)), true) > 0;
}

std::string LoadLyricPunctuationText()
{
    char stored[kLyricPunctuationRoom] = {};
    LoadOtherString(kLyricOptionsTag, kOptionRecordCmper, kLyricPunctuationIncidence, stored, sizeof stored,
                    nullptr);
    // The buffer starts zeroed, so an empty first character covers both a missing and an empty
    // text.
    if (stored[0])
        return stored;
    char fallback[kLyricPunctuationRoom] = {};
    if (!LoadResString(kDefaultLyricPunctuationString, fallback, int(sizeof fallback)))
        return std::string();
    return fallback;
}

void SaveLyricPunctuationText(const std::string& text)
{
    SaveOtherString(kLyricOptionsTag, kOptionRecordCmper, kLyricPunctuationIncidence, text.c_str());
}

bool GetWordExtensionEndOption()
{
    int16_t words[6] = {};
    if (LoadOtherArrayData(kLyricOptionsTag, kOptionRecordCmper, 0, words, int32_t(sizeof(words)), nullptr) <= 0)
        return false;
    // Only the low byte decides: 0x0001 gives true, 0x0100 gives false.
    return (uint16_t(words[3]) & 0x00FF) != 0;
}

int16_t GetHyphenAtSystemStartOption()
{
    int16_t words[6] = {};
    if (LoadOtherArrayData(kLyricOptionsTag, kOptionRecordCmper, 0, words, int32_t(sizeof(words)), nullptr) <= 0)
        return 0;
    return words[0];
}

bool SetHyphenAtSystemStartOption(int16_t value)
{
    OptionWordsUpdate update(kLyricOptionsTag, 0);
    update.Words()[0] = value;
    return update.Store();
}
