// Conversion steps for texts, file information, pages, parts and other
// records of documents of the 2003-2010 layouts.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/parts/part_definition_record.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/playback/practice_settings.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docfile/document_file_header.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/graphics/double_byte_fonts.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/page_spec.h"
#include "velmar/records/key_format.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/text/file_info_strings.h"
#include "velmar/text/raw_text.h"
#include "velmar/text/styled_text_stream.h"
#include "velmar/records/text_block.h"

namespace {

constexpr uint16_t kUseFlagRecordTag = 162;
constexpr uint16_t kUpgradeScratchOtherTag = 8;

enum : uint16_t {
    kFileInfoTitle = 0x746C,
    kFileInfoComposer = 0x636D,
    kFileInfoCopyright = 0x6370,
    kFileInfoDescription = 0x6463,
};

// The older page ossia assignment: id, two 32-bit offsets and a width.
#pragma pack(push, 1)
struct OldPageOssiaAssign {
    int16_t id;
    int32_t top;
    int32_t left;
    int16_t width;
};
#pragma pack(pop)
static_assert(sizeof(OldPageOssiaAssign) == 12);

// A 32-bit offset in 16 bits: at most 0x7FFF, smaller values keep their
// low half.
int16_t TextsPagesLimitOffset(int32_t value)
{
    return value >= 0x7FFF ? int16_t(0x7FFF) : int16_t(uint16_t(uint32_t(value) & 0xFFFFu));
}

// The plain file-information form of a header text: a line break is a
// carriage return alone, and each run of carets grows by one.
std::string TextsPagesFileInfoForm(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            if (out.empty() || out.back() != '\r')
                out.push_back('\r');
            continue;
        }
        if (*p == '^' && (p == text || p[-1] != '^'))
            out.push_back('^');
        out.push_back(*p);
    }
    return out;
}

void TextsPagesSaveFileInfo(uint16_t code, const std::string& fixedField)
{
    const int16_t number = GetFileInfoTextID(code);
    if (number < 0)
        return;
    SaveText(kFileInfoTextTag, uint16_t(number), TextsPagesFileInfoForm(fixedField.c_str()).c_str());
}

// A fixed-width header field as a string (it may lack its terminator).
std::string TextsPagesField(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Option 95 holds the document's text tracking, baseline shift and
// superscript as three 32-bit values.
constexpr uint16_t kTextSpacingOptionTag = 95;

int32_t TextsPagesOptionLong(const OptionWords& words, int first)
{
    int32_t value = 0;
    std::memcpy(&value, &words.w[first], sizeof value);
    return value;
}

// The style an older text of the kind started in: the kind's default font,
// the default colour and the document's spacing values.
TEXTSTYLE TextsPagesStartingStyle(uint16_t kind)
{
    TEXTSTYLE style;
    GetDefaultTextStyle(kind, &style);
    style.color = 0;
    OptionWords spacing;
    LoadUpgradeOption(kTextSpacingOptionTag, spacing);
    style.tracking = TextsPagesOptionLong(spacing, 0);
    style.baselineShiftVVPU = TextsPagesOptionLong(spacing, 2);
    style.superscript = TextsPagesOptionLong(spacing, 4);
    style.UpdateDBCSCache();
    return style;
}

// Every text of the kind is parsed with the kind's starting style and
// written back whole, so that the style it was shown in is spelled out at
// its start; a text that comes out the same is not stored again.
void RestyleTextsOfKind(uint16_t kind)
{
    uint16_t number = StepTextNumber(kind, 0, true);
    // Most kinds hold no text at all: the starting style (which realises the
    // kind's font to ask whether it is double-byte) is made only for a kind
    // that has one, before any of its texts is stored again.
    if (number == 0)
        return;
    const TEXTSTYLE style = TextsPagesStartingStyle(kind);
    for (; number != 0; number = StepTextNumber(kind, number, true)) {
        const char* text = nullptr;
        RawTextCacheEntry* entry = LockRawTextString(kind, number, &text);
        if (!entry)
            continue;
        // The stream keeps its own copy; the cache entry goes before the
        // store changes the text under it.
        STYLED_TEXT_STREAM stream;
        stream.defaultStyle = style;
        stream.SetText(text);
        UnlockRawText(entry);
        stream.SaveStreamText(kind, number, nullptr);
    }
}

}  // namespace

void RestyleAllTexts()
{
    StepUpgradeProgress();
    // Texts are stored again, and a font command naming a font the table
    // lacks adds its definition; no definition already there changes.
    const DoubleByteFaceAnswersKept faceAnswers;
    for (const uint16_t kind : {uint16_t(2004), uint16_t(2001), uint16_t(2002), uint16_t(2003), uint16_t(2005),
                                uint16_t(2006)})
        RestyleTextsOfKind(kind);
}

void RecomputeRecord162UseFlags()
{
    StepUpgradeProgress();
    for (uint16_t cmper : CollectUpgradeOtherCmpers(kUseFlagRecordTag)) {
        int16_t words[kOtherRecordSize / 2] = {};
        if (!LoadOtherRecord(kUseFlagRecordTag, cmper, 0, words, nullptr))
            continue;
        words[5] = int16_t(words[5] & ~1);
        SaveOtherRecord(kUseFlagRecordTag, cmper, 0, words);
    }
    for (uint16_t tag : {uint16_t(1032), uint16_t(1033)}) {
        std::vector<uint16_t> seen;
        for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(tag)) {
            if (std::find(seen.begin(), seen.end(), pair.cmp1) != seen.end())
                continue;
            seen.push_back(pair.cmp1);
            int16_t words[kOtherRecordSize / 2] = {};
            if (!LoadOtherRecord(kUseFlagRecordTag, pair.cmp1, 0, words, nullptr) || (words[5] & 1))
                continue;
            words[5] = int16_t(words[5] | 1);
            SaveOtherRecord(kUseFlagRecordTag, pair.cmp1, 0, words);
        }
    }
}

void ConvertTextBlockTags()
{
    StepUpgradeProgress();
    StepUpgradeProgress();
    for (uint16_t id = FindTextBlock(0); id != 0; id = FindTextBlock(id)) {
        TEXTBLOCK block;
        if (!block.Load(id))
            continue;
        const uint16_t kind = RawTextTagToKind(block.textTag);
        if (kind == 0)
            continue;  // already a kind, or nothing known
        block.SetTextTag(kind);
        block.Save(id);
    }
}

void ClearPageSpecFlagBit0()
{
    StepUpgradeProgress();
    for (uint16_t page : CollectUpgradeOtherCmpers(kPageSpecTag)) {
        PageSpec spec;
        if (!spec.Load(int16_t(page)))
            continue;
        spec.pageflag = uint16_t(spec.pageflag & ~1u);
        spec.Save(int16_t(page));
    }
}

void UpgradePageOssiaAssigns()
{
    DeleteAllOtherRecordsOfTag(kUpgradeScratchOtherTag);
    for (uint16_t page : CollectUpgradeOtherCmpers(kPageOssiaAssignTag)) {
        const int16_t count = CountOtherIncidents(kPageOssiaAssignTag, page);
        for (int16_t i = 0; i < count; ++i) {
            uint8_t bytes[12] = {};
            if (LoadOtherRecord(kPageOssiaAssignTag, page, i, bytes, nullptr))
                CreateOtherRecord(kUpgradeScratchOtherTag, page, bytes);
        }
    }
    DeleteAllOtherRecordsOfTag(kPageOssiaAssignTag);
    for (uint16_t page : CollectUpgradeOtherCmpers(kUpgradeScratchOtherTag)) {
        const int16_t count = CountOtherIncidents(kUpgradeScratchOtherTag, page);
        for (int16_t i = 0; i < count; ++i) {
            OldPageOssiaAssign old{};
            if (!LoadOtherRecord(kUpgradeScratchOtherTag, page, i, &old, nullptr))
                continue;
            PageOssiaAssign assign;
            assign.arbnum = old.id;
            assign.topadd = TextsPagesLimitOffset(old.top);
            assign.leftadd = TextsPagesLimitOffset(old.left);
            assign.mwidth = old.width;
            assign.Save(page, i, false);
        }
    }
    DeleteAllOtherRecordsOfTag(kUpgradeScratchOtherTag);
}

void EnsureScorePartDefinition()
{
    SCPartDefinition definition;
    if (definition.LoadPartDefinition(0))
        return;
    definition = SCPartDefinition();
    definition.partID = 0;
    // Without a stored name text the definition is still kept.
    if (!definition.SetPartName(""))
        definition.Save();
}

void UpgradeKeyFormatRecords()
{
    StepUpgradeProgress();
    EnsureKeyFormatRecords();
}

void CopyHeaderTextsToFileInfo(const DocumentFileHeader* header)
{
    StepUpgradeProgress();
    if (!header)
        return;
    TextsPagesSaveFileInfo(kFileInfoTitle, TextsPagesField(header->title, sizeof header->title));
    TextsPagesSaveFileInfo(kFileInfoComposer, TextsPagesField(header->composer, sizeof header->composer));
    TextsPagesSaveFileInfo(kFileInfoCopyright, TextsPagesField(header->copyright, sizeof header->copyright));
    const char* description = header->GetDescription();
    TextsPagesSaveFileInfo(kFileInfoDescription, description ? std::string(description) : std::string());
}

void ResetPracticeSettingsAndParts()
{
    StepUpgradeProgress();
    // What is practised goes back to assessing the score; the practice
    // file's title, composer and copyright are taken afresh.
    TXPSettings practice;
    LoadPracticeSettings(practice);
    practice.words.SoloMode = 0;
    practice.words.SoloOption = 1;
    practice.words.AssessMode = 1;
    practice.words.MultipleParts = 0;
    practice.words.ChosenPart = 0;
    practice.Title = "";
    practice.Composer = "";
    practice.Copyright = "";
    SavePracticeSettings(practice);

    std::vector<int16_t> parts{0};
    for (int16_t part = 0; GetNextPartID(part);)
        parts.push_back(part);
    for (int16_t part : parts) {
        SCPartDefinition definition;
        if (!definition.LoadPartDefinition(part) && part != 0)
            continue;
        definition.partID = part;
        definition.flags = uint16_t(definition.flags | 0x0100u);
        definition.practiceInstrument = -1;
        definition.Save();
    }
}

void ClearHeaderFlags3And4()
{
    StepUpgradeProgress();
    DocumentFileHeader header;
    header.LoadFromDocument();
    header.flags[0] = uint8_t(header.flags[0] & ~0x18u);
    header.SaveToDocument();
}

