// Conversion steps for the page headers and footers and the staff names of
// the oldest documents, which kept them as plain strings with position and
// font records of their own: each string becomes a styled text (font, size
// and effects commands in front) held by an old two-record text block, and
// the headers get page text assignments.
#include <cstdio>
#include <cstring>
#include <string>

#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/page_spec.h"
#include "velmar/text/caret_commands.h"
#include "velmar/records/text_block.h"
#include "velmar/options/text_options.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/fontspec.h"

namespace {

constexpr uint16_t kOldHeaderTag = 253;
constexpr uint16_t kOldHeaderStringTag = 254;
constexpr uint16_t kOldPageTextAssignTag = 194;
// UpgradePageSpecs deletes the records of this tag and rewrites the page specs in a longer form,
// so the steps here that measure fonts at a page's percentage have to run before it.
constexpr uint16_t kOldPagePercentTag = 263;
constexpr uint16_t kOldNameBlockTag = 236;
constexpr uint16_t kOldNameFormatTag = 239;
constexpr uint16_t kOldFullNameStringTag = 257;
constexpr uint16_t kOldAbbrNameStringTag = 271;
constexpr uint16_t kOldFullNamePosTag = 181;
constexpr uint16_t kOldAbbrNamePosTag = 179;
constexpr uint16_t kOldStaffRecordTag = 231;
constexpr uint16_t kOldDateTimeOption = 19;
// Strings of headers hold at most 48 characters, staff names 96; stored
// strings need not end with a terminator, so the buffers keep one more byte.
constexpr uint32_t kOldHeaderChars = 48;
constexpr uint32_t kOldNameChars = 96;
// This limit and the next cover the commands and the body together, not the body alone.
constexpr size_t kHeaderTextBytes = 304;
constexpr size_t kNameTextBytes = 352;
constexpr int32_t kOldCommandBytes = 128;

// The percentage the oldest page spec of the page asks for: its percentage
// record's when the page is reduced through one, else 100.
int16_t GetPagePercentOfPage(int16_t page)
{
    int16_t spec[6] = {};
    int16_t percent[6] = {};
    // Bit 0x800 of the flag word decides whether the percentage record counts. Without the bit, or
    // without either record, the answer is 100, even if a percentage record is stored for the
    // page.
    if (LoadOtherRecord(kPageSpecTag, uint16_t(page), 0, spec, nullptr) && (uint16_t(spec[5]) & 0x800) != 0 &&
        LoadOtherRecord(kOldPagePercentTag, uint16_t(page), 0, percent, nullptr))
        return percent[0];
    return 100;
}

// The upper metric of the font realised at the percentage; the lower one
// goes out. Both 0 without a graphics context.
int16_t MeasureFontHeight(int16_t font, int16_t size, uint16_t effects, int16_t percent, int16_t* lower)
{
    *lower = 0;
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return 0;
    // Measuring changes the global scale, font scaling and drawing font, so all three are kept
    // here and put back in reverse order below. The return above comes before any change and needs
    // no restoring.
    const float keptScale = GlobalGState.GetScale();
    const float keptFontScaling = GlobalGState.GetFontScaling();
    FONTSPEC kept{0, 0, 0};
    kept.SaveCurrent();
    GlobalGState.SetScale(float(percent), true, false);
    GlobalGState.SetFontScaling(float(percent), true);
    SetDrawFont(FONTSPEC{font, size, effects});
    // Stays 0 when the context has no realised font, which makes both metrics 0.
    uint32_t word = 0;
    if (const REALISEDFONTMETRICS* metrics = context->GetRealizedFont())
        std::memcpy(&word, metrics, sizeof word);
    SetDrawFont(kept);
    GlobalGState.SetFontScaling(keptFontScaling, true);
    GlobalGState.SetScale(keptScale, true, false);
    // The first four bytes of the metrics hold the upper metric in the high half and the sum of
    // both metrics in the low half. A word of 0x000C0010 gives upper 12 and lower 16 - 12 = 4.
    const int16_t upper = int16_t(word >> 16);
    *lower = int16_t(int16_t(word & 0xFFFF) - upper);
    return upper;
}

// The font, size and effects commands that start a converted text; a font
// without a definition gives no font command.
std::string UpgradeOldFontCommands(int16_t font, int16_t size, uint16_t effects)
{
    // One buffer serves all three commands, so its content is appended only after a positive
    // result; otherwise the previous command could be added twice.
    char command[kOldCommandBytes] = {};
    std::string commands;
    if (FormatFontCommand(font, command, kOldCommandBytes, 0) > 0)
        commands += command;
    if (FormatSizeCommand(size, command, kOldCommandBytes) > 0)
        commands += command;
    if (FormatNfxCommand(effects, command, kOldCommandBytes) > 0)
        commands += command;
    return commands;
}

// The commands and then the body, when everything fits in the limit;
// otherwise the body is reported and left out.
std::string UpgradeOldLimitedText(const std::string& commands, const std::string& body, size_t limit)
{
    // One byte more than the limit leaves room for the terminator. Building the result from
    // c_str() at the end drops the unused zero bytes, which would otherwise count towards the
    // string's size.
    std::string buffer(limit + 1, '\0');
    CopyStringBounded(buffer.data(), buffer.size(), commands.c_str(), commands.size());
    AppendTextNBounded(buffer.data(), buffer.size(), body.c_str(), body.size());
    return std::string(buffer.c_str());
}

// These words serve both as the starting point of a new format and as the yardstick for whether a
// format record is needed, so the two uses cannot drift apart.
void InitOldTextBlockFormat(int16_t format[6])
{
    std::memset(format, 0, 6 * sizeof(int16_t));
    format[2] = 100;
    format[5] = 0x1E00;
}

bool IsDefaultOldTextBlockFormat(const int16_t format[6])
{
    int16_t defaults[6];
    InitOldTextBlockFormat(defaults);
    return std::memcmp(format, defaults, sizeof defaults) == 0;
}

// A new text of the block kind in an old block whose format carries the
// justification; the block id, 0 when nothing could be stored.
uint16_t UpgradeCreateOldBlock(const std::string& text, uint16_t justification)
{
    const uint16_t number = CreateText(text.c_str(), kTextBlockTextTag);
    int16_t block[6] = {int16_t(number), 0, 0, 0, 0, 1};
    int16_t format[6];
    InitOldTextBlockFormat(format);
    // The default has zeros in its low two bits, so justification 0 leaves it unchanged and no
    // format record is written. Justification 2 gives 0x1E02, which differs and needs a record.
    format[5] = int16_t((uint16_t(format[5]) & ~3u) | (justification & 3u));
    if (!IsDefaultOldTextBlockFormat(format)) {
        const uint16_t formatId = FreeUpgradeOtherCmper(kOldNameFormatTag);
        // The block names the format only once the record exists. If no id is free or the record
        // cannot be created, word 1 stays 0 and the block is still made, without the
        // justification.
        if (formatId != 0 && CreateOtherRecord(kOldNameFormatTag, formatId, format) >= 0)
            block[1] = int16_t(formatId);
    }
    const uint16_t id = FreeUpgradeOtherCmper(kOldNameBlockTag);
    if (id == 0 || CreateOtherRecord(kOldNameBlockTag, id, block) < 0)
        return 0;
    return id;
}

// Turns the stored string of a header into its body, replacing the placeholder character with a
// date, time or page command. Word 5 of the header selects the command and word 4 is the argument
// of the page command.
std::string UpgradeHeaderBody(const int16_t header[6], const char* stored, int32_t dateFormat, bool timeFlag)
{
    const uint16_t flags = uint16_t(header[5]);
    // Two bits choose the insert: 0x04 is the date, 0x08 the time and 0 the page number. Both bits
    // together mean plain text, which is returned without looking for a placeholder.
    const uint16_t insertKind = flags & 0x0C;
    std::string body(stored);
    if (insertKind == 0x0C)
        return body;
    std::string scanned = body;
    int32_t length = int32_t(scanned.size());
    // The search gets writable text and its length by pointer, so it works on a copy, and the
    // string is then resized to the length the call leaves. The last argument is the font number
    // from the low byte of word 2.
    const int32_t at = FindNumberPlaceholder(scanned.data(), &length, int16_t(uint8_t(header[2])));
    scanned.resize(size_t(length));
    if (at <= 0)
        return scanned;
    char insert[kOldCommandBytes] = {};
    if (insertKind == 0x04)
        std::snprintf(insert, sizeof insert, "^date(%d)", int(dateFormat));
    else if (insertKind == 0x08)
        std::snprintf(insert, sizeof insert, "^time(%d)", timeFlag ? 1 : 0);
    else
        std::snprintf(insert, sizeof insert, "^page(%d)", int(header[4]));
    // The position counts from 1. For a six-character string with the placeholder at 6, the first
    // five characters stay, the command follows and nothing comes after it.
    return scanned.substr(0, size_t(at - 1)) + insert + scanned.substr(size_t(at));
}

// Builds the text block for one name of a staff and brings its position record in line with it.
// Returns the block id, or 0 for an empty name, whose position record is then left as it was. In a
// position record words 0 and 1 are the offsets, 2 to 4 the font, size and effects, and 5 the
// flags.
uint16_t ConvertStaffNameToTextBlock(int16_t staff, uint16_t stringTag, uint16_t positionTag,
                                     const int16_t defaults[6], int16_t upperDefault, int16_t percent)
{
    char name[kOldNameChars + 1] = {};
    LoadOtherString(stringTag, uint16_t(staff), 0, name, kOldNameChars + 1, nullptr);
    name[kOldNameChars] = 0;
    if (name[0] == 0)
        return 0;
    int16_t pos[6] = {};
    if (LoadOtherRecord(positionTag, uint16_t(staff), 0, pos, nullptr)) {
        const uint16_t flags = uint16_t(pos[5]);
        // Bit 0x8 says the record has a font of its own and bit 0x4 that it has its own offsets
        // and justification; whatever lacks its bit comes from the defaults. Flags 0x9 with a
        // default justification of 2 become 0xA: the font bit stays and only the low two bits
        // change.
        if ((flags & 0x8) == 0) {
            pos[2] = defaults[2];
            pos[3] = defaults[3];
            pos[4] = defaults[4];
        }
        if ((flags & 0x4) == 0) {
            pos[0] = defaults[0];
            pos[1] = defaults[1];
            pos[5] = int16_t((flags & ~3u) | (uint16_t(defaults[5]) & 3u));
        }
    } else {
        std::memcpy(pos, defaults, sizeof pos);
    }
    int16_t lower = 0;
    // The converted offset includes the upper metric of the name's font, so the metric has to be
    // added after the font has been settled above.
    pos[1] = int16_t(pos[1] + MeasureFontHeight(pos[2], pos[3], uint16_t(pos[4]), percent, &lower));
    // The default offset is shifted by its own font's metric for the comparison. With a default of
    // -40 and an upper metric of 12, a name in the same font lands on -28 and counts as default;
    // in a larger font with metric 18 it lands on -22 and needs its own position.
    const bool atDefault = upperDefault + defaults[1] == pos[1] && pos[0] == defaults[0] &&
                           (uint16_t(pos[5]) & 3u) == (uint16_t(defaults[5]) & 3u);
    pos[5] = int16_t(atDefault ? (uint16_t(pos[5]) & ~0x4u) : (uint16_t(pos[5]) | 0x4u));
    // The text takes the font, size and effects out of the position words, so it must be built
    // before they are cleared below.
    const std::string text =
        UpgradeOldLimitedText(UpgradeOldFontCommands(pos[2], pos[3], uint16_t(pos[4])), name, kNameTextBytes);
    const uint16_t block = UpgradeCreateOldBlock(text, uint16_t(pos[5]) & 3u);
    if ((uint16_t(pos[5]) & 0x4) != 0 && (pos[0] != 0 || pos[1] != 0)) {
        // The font now lives in the commands of the text, so the record drops it along with the
        // bit that announced it.
        pos[2] = pos[3] = pos[4] = 0;
        pos[5] = int16_t(uint16_t(pos[5]) & ~0x8u);
        // A name that started from the defaults may have no record to overwrite, so one is created
        // when the save fails or leaves nothing behind.
        if (!SaveOtherRecord(positionTag, uint16_t(staff), 0, pos) || !OtherRecordExists(positionTag, uint16_t(staff), 0))
            CreateOtherRecord(positionTag, uint16_t(staff), pos);
    } else {
        // A name at its default, or with both offsets 0, keeps no position record.
        DeleteOtherRecords(positionTag, uint16_t(staff), 0, 0x7FFF);
    }
    return block;
}

}  // namespace

void ConvertPageHeaderTexts()
{
    StepUpgradeProgress();
    // The document's text options supply the date and time formats unless option 19 is stored; its
    // words 5 and 4 then take their place.
    int32_t dateFormat = DocumentTextCaretOptions.defaultDateFormat;
    bool timeFlag = DocumentTextCaretOptions.defaultTimeFormat != 0;
    OptionWords dateTime;
    if (LoadUpgradeOption(kOldDateTimeOption, dateTime)) {
        timeFlag = dateTime.w[4] != 0;
        dateFormat = dateTime.w[5];
    }
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kOldHeaderTag)) {
        int16_t header[6] = {};
        if (!LoadOtherRecord(kOldHeaderTag, key.cmper, key.incident, header, nullptr))
            continue;
        char stored[kOldHeaderChars + 1] = {};
        // A string of 48 characters fills four 12-byte records, so the string of header incident 2
        // starts at incident 8.
        LoadOtherString(kOldHeaderStringTag, key.cmper, int16_t(4 * key.incident), stored, kOldHeaderChars + 1,
                        nullptr);
        stored[kOldHeaderChars] = 0;
        if (stored[0] == 0)
            continue;
        const int16_t font = int16_t(uint8_t(header[2]));
        // Word 2 packs the font in its low byte and the size in its high byte: 0x0C03 is font 3,
        // size 12. The unsigned casts keep a byte of 128 or more from turning negative.
        const int16_t size = int16_t(uint8_t(uint16_t(header[2]) >> 8));
        const uint16_t effects = uint16_t(header[3]);
        const uint16_t flags = uint16_t(header[5]);
        const std::string text = UpgradeOldLimitedText(UpgradeOldFontCommands(font, size, effects),
                                                       UpgradeHeaderBody(header, stored, dateFormat, timeFlag),
                                                       kHeaderTextBytes);
        const uint16_t justification = flags & 3u;
        const uint16_t block = UpgradeCreateOldBlock(text, justification);

        const int16_t page = int16_t(key.cmper);
        // Twelve words make two consecutive records; the second one stays all zero.
        int16_t assign[12] = {};
        assign[0] = int16_t(block);
        assign[1] = header[0];
        // Justifications 1 and 2 each set a pair of bits; 0 and 3 set none.
        uint16_t assignFlags = justification == 1 ? 0x14 : justification == 2 ? 0x28 : 0;
        int16_t lower = 0;
        const int16_t upper = MeasureFontHeight(font, size, effects, GetPagePercentOfPage(page), &lower);
        // Bit 0x80 picks which edge of the text the offset refers to, and the sign changes with
        // it. With upper 12, lower 4 and a stored offset of 100, the result is -88 with the bit
        // set and 96 without it, the latter marked by 0x100.
        if ((flags & 0x80) != 0) {
            assign[2] = int16_t(upper - header[1]);
        } else {
            assign[2] = int16_t(header[1] - lower);
            assignFlags |= 0x100;
        }
        assign[3] = page;
        assign[4] = page;
        // Key 0 names no single page. The first page becomes 1, or 2 when 0x4000 is set, and the
        // last page is 0. Bit 0x2000 is tested before 0x1000, so with both set only flag 1 is
        // added.
        if (page == 0) {
            assign[3] = (flags & 0x4000) != 0 ? 2 : 1;
            assign[4] = 0;
            if ((flags & 0x2000) != 0)
                assignFlags |= 1;
            else if ((flags & 0x1000) != 0)
                assignFlags |= 2;
        }
        assign[5] = int16_t(assignFlags);
        CreateOtherRecords(kOldPageTextAssignTag, key.cmper, 2, assign);
    }
    // Headers and strings go only after the loop, which reads both. Headers skipped for an empty
    // string are removed here too, and a later run finds nothing to convert.
    DeleteAllOtherRecordsOfTag(kOldHeaderTag);
    DeleteAllOtherRecordsOfTag(kOldHeaderStringTag);
}

// Options 18 and 80 hold the default positions of full and abbreviated names in the same six-word
// layout as the position records. They serve unshifted through the loop and are converted
// themselves at the end.
void ConvertStaffNamesToTextBlocks()
{
    StepUpgradeProgress();
    OptionWords full;
    OptionWords abbr;
    LoadUpgradeOption(18, full);
    LoadUpgradeOption(80, abbr);
    // The default fonts move to font settings 31 and 32, because the font words of both options
    // are cleared at the end.
    SetDefaultFontSpec(31, full.w[2], full.w[3], uint16_t(full.w[4]));
    SetDefaultFontSpec(32, abbr.w[2], abbr.w[3], uint16_t(abbr.w[4]));
    // Every name is measured at the percentage of page 1, the defaults included, so that their
    // metrics can be compared.
    const int16_t percent = GetPagePercentOfPage(1);
    int16_t lower = 0;
    const int16_t upperFull = MeasureFontHeight(full.w[2], full.w[3], uint16_t(full.w[4]), percent, &lower);
    const int16_t upperAbbr = MeasureFontHeight(abbr.w[2], abbr.w[3], uint16_t(abbr.w[4]), percent, &lower);

    for (const uint16_t staff : CollectUpgradeOtherCmpers(kOldStaffRecordTag)) {
        // Zero-filled, so the bytes a shorter stored record does not supply are written back as 0.
        uint8_t record[36] = {};
        if (LoadOtherArrayData(kOldStaffRecordTag, staff, 0, record, int32_t(sizeof record), nullptr) <= 0)
            continue;
        const int16_t fullBlock = int16_t(ConvertStaffNameToTextBlock(
            int16_t(staff), kOldFullNameStringTag, kOldFullNamePosTag, full.w, upperFull, percent));
        const int16_t abbrBlock = int16_t(ConvertStaffNameToTextBlock(
            int16_t(staff), kOldAbbrNameStringTag, kOldAbbrNamePosTag, abbr.w, upperAbbr, percent));
        // The block ids occupy bytes 30 to 33 of the staff record. A name without text stores 0
        // there, replacing whatever the bytes held.
        std::memcpy(record + 30, &fullBlock, sizeof fullBlock);
        std::memcpy(record + 32, &abbrBlock, sizeof abbrBlock);
        SaveOtherArrayData(kOldStaffRecordTag, staff, 0, record, int32_t(sizeof record), false);
    }
    DeleteAllOtherRecordsOfTag(kOldFullNameStringTag);
    DeleteAllOtherRecordsOfTag(kOldAbbrNameStringTag);
    // The defaults take on their metric only now. Shifting them before the loop would count it
    // twice in the comparison against `upperDefault + defaults[1]`.
    full.w[1] = int16_t(full.w[1] + upperFull);
    full.w[2] = full.w[3] = full.w[4] = 0;
    SaveUpgradeOption(18, full);
    abbr.w[1] = int16_t(abbr.w[1] + upperAbbr);
    abbr.w[2] = abbr.w[3] = abbr.w[4] = 0;
    SaveUpgradeOption(80, abbr);
}
