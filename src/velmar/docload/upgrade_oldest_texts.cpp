// Conversion steps for the styled texts and text blocks of the oldest
// documents: two-record text blocks become text blocks, texts that relied on
// a document-wide default font get explicit font, size and effects commands
// at their start, blocks and assignments that shared a text or a block get
// copies of their own, measure text positions move to VDU without the staff
// size in their vertical offset, and every block gets the block text tag.
#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/caret_text_block.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/caret_codes.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/meas_text_assign.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/records/text_block.h"
#include "velmar/options/default_fonts.h"
#include "velmar/util/engine_math.h"

namespace {

constexpr uint16_t kOldTextBlockTag = 236;
constexpr uint16_t kOldTextFormatTag = 239;
constexpr uint16_t kOldTextDetailTag = 1077;
constexpr int32_t kUpgradeCommandBytes = 128;

// Which of the three leading commands a caret starts: 1 font, 2 size,
// 3 effects, 0 another command.
int32_t UpgradeLeadingCommandKind(const char* text)
{
    const unsigned char legacy = static_cast<unsigned char>(text[1]);
    if (legacy == 133)
        return 1;
    if (legacy == 134)
        return 2;
    if (legacy == 132)
        return 3;
    const int16_t code = DecodeCaret(text);
    if (code == tts_font)
        return 1;
    if (code == tts_size)
        return 2;
    if (code == tts_efx || code == tts_nfx)
        return 3;
    return 0;
}

// The block text tag a duplicated text keeps: the block's own when it names
// one of the text kinds, else the text-block kind.
uint16_t UpgradeBlockTextTag(const TEXTBLOCK& block)
{
    return block.textTag >= 2001 && block.textTag <= 2007 ? block.textTag : kTextBlockTextTag;
}

}  // namespace

void AddFontCommandsToTexts(uint16_t textTag, int32_t defaultFontEntry)
{
    std::vector<uint16_t> numbers;
    for (uint16_t n = StepTextNumber(textTag, 0, true); n != 0; n = StepTextNumber(textTag, n, true))
        numbers.push_back(n);
    // The commands are written only for a kind that has texts (the lyric
    // kinds mostly have none); writing them reads and changes nothing.
    if (numbers.empty())
        return;
    // The three commands are written at the first text that lacks one: a
    // second pass over texts that already start with them (the read after
    // the upgrade goes over the lyrics again) formats none.
    char fontCommand[kUpgradeCommandBytes] = {};
    char sizeCommand[kUpgradeCommandBytes] = {};
    char effectsCommand[kUpgradeCommandBytes] = {};
    bool formatted = false;
    const auto format = [&] {
        if (formatted)
            return;
        formatted = true;
        int16_t font = 0;
        int16_t size = 0;
        uint16_t effects = 0;
        GetDefaultFontSpec(defaultFontEntry, &font, &size, &effects);
        if (FormatFontCommand(font, fontCommand, kUpgradeCommandBytes, 0) == 0)
            FormatFontCommand(GetDefaultTextFont(kTextBlockTextTag).fontId, fontCommand, kUpgradeCommandBytes, 0);
        FormatSizeCommand(size, sizeCommand, kUpgradeCommandBytes);
        FormatNfxCommand(effects, effectsCommand, kUpgradeCommandBytes);
    };

    for (const uint16_t number : numbers) {
        const char* stored = GetTextData(textTag, number);
        if (!stored)
            continue;
        bool seen[4] = {};
        const char* p = stored;
        while (p[0] == '^' && p[1] != '^' && p[1] != 0) {
            const char* next = SkipCaretCommand(p);
            if (next == p)
                break;
            seen[UpgradeLeadingCommandKind(p)] = true;
            p = next;
        }
        // A text that starts with all three already is left as it is:
        // storing it again would store the same bytes.
        if (seen[1] && seen[2] && seen[3])
            continue;
        format();
        const std::string text(stored);
        const size_t leading = size_t(p - stored);
        std::string result;
        result.reserve(text.size() + std::strlen(fontCommand) + std::strlen(sizeCommand) +
                       std::strlen(effectsCommand) + 1);
        result.append(text, 0, leading);
        if (!seen[1])
            result += fontCommand;
        if (!seen[2])
            result += sizeCommand;
        if (!seen[3])
            result += effectsCommand;
        result.append(text, leading, std::string::npos);
        SaveText(textTag, number, result.c_str());
    }
}

void AddFontCommandsToBlockTexts()
{
    StepUpgradeProgress();
    AddFontCommandsToTexts(kTextBlockTextTag, 8);
}

void AddFontCommandsToLyrics()
{
    AddFontCommandsToTexts(2001, 9);
    AddFontCommandsToTexts(2002, 10);
    AddFontCommandsToTexts(2003, 11);
}

void ConvertOldTextBlocks()
{
    StepUpgradeProgress();
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kOldTextBlockTag)) {
        int16_t old[6] = {};
        if (!LoadOtherRecord(kOldTextBlockTag, key.cmper, key.incident, old, nullptr))
            continue;
        TEXTBLOCK block;
        block.flag = uint16_t(block.flag & ~kTextBlockTextPlacement);
        block.textID = uint16_t(old[0]);
        block.width = old[2];
        block.height = old[3];
        int16_t format[6] = {};
        if (old[1] != 0 && LoadOtherRecord(kOldTextFormatTag, uint16_t(old[1]), 0, format, nullptr)) {
            block.shapeID = format[0];
            block.lineSpacing = format[2];
            block.xadd = format[3];
            block.yadd = format[4];
            block.flag = uint16_t((block.flag & ~0x1E00u) | (uint16_t(format[5]) & 0x1E00u));
            block.SetAlignment(uint16_t(format[5]) & 3);
        }
        if ((uint16_t(old[5]) & 1) != 0)
            block.flag |= kTextBlockTextPlacement;
        block.Save(key.cmper);
    }
    DeleteAllOtherRecordsOfTag(kOldTextBlockTag);
    DeleteAllOtherRecordsOfTag(kOldTextFormatTag);
    DeleteAllDetailRecordsOfTag(kOldTextDetailTag);
}

void UnshareTextBlocks()
{
    StepUpgradeProgress();
    const std::vector<uint16_t> blocks = CollectUpgradeOtherCmpers(kTextBlockTag);
    for (size_t i = 0; i < blocks.size(); ++i) {
        TEXTBLOCK first;
        if (!first.Load(blocks[i]) || first.textID == 0)
            continue;
        for (size_t j = i + 1; j < blocks.size(); ++j) {
            TEXTBLOCK later;
            if (!later.Load(blocks[j]) || later.textID != first.textID)
                continue;
            const uint16_t copy = DuplicateText(UpgradeBlockTextTag(later), later.textID);
            if (copy == 0)
                continue;
            later.textID = copy;
            later.Save(blocks[j]);
        }
    }

    struct PageKey {
        uint16_t cmper;
        int16_t index;
    };
    std::vector<PageKey> pages;
    {
        PageTextAssign walk;
        uint16_t cmper = 0;
        int16_t index = -1;
        while (walk.FindNext(&cmper, &index))
            pages.push_back({cmper, index});
    }
    const std::vector<UpgradeDetailKey> measures = CollectUpgradeDetailKeys(kMeasTextAssignTag);
    auto giveOwnBlock = [](MeasTextAssign& assign, const UpgradeDetailKey& key) {
        const uint16_t copy = DuplicateTextBlock(assign.block);
        if (copy == 0)
            return;
        assign.block = copy;
        assign.Save(key.cmp1, key.cmp2, key.incident);
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        PageTextAssign first;
        if (!first.Load(pages[i].cmper, pages[i].index) || first.block == 0)
            continue;
        for (size_t j = i + 1; j < pages.size(); ++j) {
            PageTextAssign later;
            if (!later.Load(pages[j].cmper, pages[j].index) || later.block != first.block)
                continue;
            const uint16_t copy = DuplicateTextBlock(uint16_t(later.block));
            if (copy == 0)
                continue;
            later.block = int16_t(copy);
            later.Save(pages[j].cmper, pages[j].index);
        }
        for (const UpgradeDetailKey& key : measures) {
            MeasTextAssign assign;
            if (assign.Load(key.cmp1, key.cmp2, key.incident) && assign.block == uint16_t(first.block))
                giveOwnBlock(assign, key);
        }
    }
    for (size_t i = 0; i < measures.size(); ++i) {
        MeasTextAssign first;
        if (!first.Load(measures[i].cmp1, measures[i].cmp2, measures[i].incident) || first.block == 0)
            continue;
        for (size_t j = i + 1; j < measures.size(); ++j) {
            MeasTextAssign later;
            if (later.Load(measures[j].cmp1, measures[j].cmp2, measures[j].incident) && later.block == first.block)
                giveOwnBlock(later, measures[j]);
        }
    }
}

void ConvertMeasureTextPositions()
{
    StepUpgradeProgress();
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kMeasTextAssignTag)) {
        MeasTextAssign assign;
        if (!assign.Load(key.cmp1, key.cmp2, key.incident))
            continue;
        const int16_t staff = int16_t(key.cmp1);
        const int16_t measure = int16_t(key.cmp2);
        int16_t head[6] = {};
        LoadMeasSpecHead(measure, head);
        assign.xdisp = int16_t(MeasPosToVdu(head[0], assign.xdisp, staff, measure, 8, 0));
        const int16_t percent = GetStaffPercentAtMeasure(measure, staff);
        if (percent != 0)
            assign.ydisp = int16_t(RoundHalfAwayToInt32(double(assign.ydisp) * 100.0 / percent));
        assign.Save(key.cmp1, key.cmp2, key.incident);
    }
}

void SetTextBlockTags()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kTextBlockTag)) {
        TEXTBLOCK block;
        if (!block.Load(id))
            continue;
        block.textTag = kTextBlockTextTag;
        block.Save(id);
    }
}
