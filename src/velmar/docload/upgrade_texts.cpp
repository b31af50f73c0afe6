// Conversion of text-bearing records of older documents: old page texts,
// text expression and text repeat definitions whose enclosure moves out of
// a flag nibble into an enclosure record sized by the measured text, lyric
// spacing around caret commands, measure expression assignment flags, old
// playback-name carriers and page text assignments.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/records/enclosure.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/expressions/text_expression.h"
#include "velmar/records/mspec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/measuredraw/text_repeat_layout.h"
#include "velmar/records/text_repeat_def.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/util/engine_math.h"
#include "velmar/util/platform_services.h"
#include "resources/resource_ids.h"

namespace {

constexpr uint16_t kUpgradeOldPageTextTag = 253;
constexpr uint16_t kUpgradeOldPageTextExtraTag = 255;
constexpr uint16_t kUpgradeMeasExprTag = 177;
constexpr uint16_t kUpgradePlayNameCarrierTag = 230;
constexpr uint16_t kUpgradePlayNameTag = 186;
constexpr uint16_t kUpgradePageTextAssignTag = 194;
constexpr uint16_t kUpgradeTextWorkTag = 8;
// Flag bits of older text expression and text repeat definitions: the
// enclosure code (bits 8-10 its shape) and the mark of a moved enclosure.
constexpr uint16_t kUpgradeOldEnclosureBits = 0x0F00;
constexpr uint16_t kUpgradeOldEnclosureShapeBits = 0x0700;
constexpr uint16_t kUpgradeEnclosureMovedOut = 0x0800;

bool UpgradeCaretPrintable(unsigned char c)
{
    return c >= 0x21;
}

}  // namespace

void UpgradeRecord253Pre30()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeOtherRecord(kUpgradeOldPageTextTag, [](const UpgradeOtherKey&, int16_t* w) {
        const uint16_t font = uint16_t(w[2]);
        w[2] = int16_t(uint16_t((font >> 8) | (font << 8)));
        uint16_t flags = uint16_t(w[5]) & ~0x0F00u;
        if (flags & 0x0040)
            flags &= ~0x00C0u;
        else
            flags |= 0x0080;
        w[5] = int16_t(flags);
        return true;
    });
    DeleteAllOtherRecordsOfTag(kUpgradeOldPageTextExtraTag);
}

FONTSPEC TextExprDefFontSpec(const TextExprDefPre2K4Words& definition)
{
    const uint16_t sizeFont = uint16_t(definition.sizeFont);
    return FONTSPEC{int16_t(sizeFont & 0xFF), int16_t(sizeFont >> 8), uint16_t(definition.efx)};
}

namespace {

// The width of an older text expression's text in its own font, which is
// left current for the metrics that follow. The definition's enclosure
// code goes into the enclosure's shape bits; false when it has none.
bool UpgradeMeasureOldTextExprDef(uint16_t id, Enclosure& enclosure, int32_t& width)
{
    TextExpressionPre2K4 definition;
    if (!definition.Load(id) || (definition.flag & kUpgradeOldEnclosureBits) == 0)
        return false;
    enclosure.flag = uint16_t((enclosure.flag & ~kEnclosureShapeMask) |
                              ((definition.flag & kUpgradeOldEnclosureShapeBits) >> 8));
    definition.flag = uint16_t(definition.flag & ~kUpgradeOldEnclosureBits);
    SetDrawFont(TextExprDefFontSpec(definition));
    width = MeasurePre2K4Text(definition, 0, 0, false);
    return true;
}

// The same for a text repeat definition, measured through its assignments
// (the last one counts); a definition that no assignment shows gets a
// fixed small enclosure and no sizing. The definition is stored with its
// code cleared and the enclosure switched on when it is shown. Answers
// whether the enclosure is to be sized.
bool UpgradeMeasureOldTextRepeatDef(uint16_t id, Enclosure& enclosure, int32_t& width)
{
    TextRepeatDef definition;
    if (!definition.Load(id) || (definition.flag & kUpgradeOldEnclosureBits) == 0)
        return true;
    enclosure.flag = uint16_t((enclosure.flag & ~kEnclosureShapeMask) |
                              ((definition.flag & kUpgradeOldEnclosureShapeBits) >> 8));
    definition.flag = uint16_t(definition.flag & ~kUpgradeOldEnclosureBits);
    const FONTSPEC font{definition.font, definition.size, definition.efx};
    SetDrawFont(font);
    bool shown = false;
    uint16_t measure = 0;
    int16_t incidence = kIncidentBeforeFirst;
    while (NextTextRepeatAssignPre2K5a10(measure, incidence)) {
        TextRepeatAssignPre2K5a10 assign;
        if (!LoadTextRepeatAssignPre2K5a10(assign, measure, incidence) || assign.repnum != int16_t(id))
            continue;
        width = MeasureTextRepeatTextPre2K5a10(assign, id, 0, 0, font, definition.TestFlag0x20(), true);
        definition.SetFlag0x800(true);
        shown = true;
    }
    if (!shown) {
        enclosure.xAdd = 0;
        enclosure.yAdd = 0;
        enclosure.xMargin = 18;
        enclosure.yMargin = 18;
        enclosure.flag = uint16_t(enclosure.flag | kEnclosureWidthAtLeastHeight);
    }
    definition.Save(id);
    return shown;
}

}  // namespace

void MakeEnclosureFromOldFlags(uint16_t tag, uint16_t id, const int16_t old[6])
{
    Enclosure enclosure;
    enclosure.xAdd = old[0];
    enclosure.yAdd = old[1];
    enclosure.xMargin = old[2];
    enclosure.lineWidth = int16_t(RoundHalfAwayToInt32(double(old[5]) * 256.0 / 100.0));
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    // The definition's font is chosen for measuring and for the metrics; the
    // caller's font is current again afterwards.
    FONTSPEC kept{0, 0, 0};
    if (context)
        kept.SaveCurrent();
    int32_t width = 0;
    bool sized = true;
    if (tag == kTextExprEnclosureTag)
        UpgradeMeasureOldTextExprDef(id, enclosure, width);
    else if (tag == kTextRepeatEnclosureTag)
        sized = UpgradeMeasureOldTextRepeatDef(id, enclosure, width);
    if (sized) {
        int32_t ascent = 0;
        int32_t descent = 0;
        if (const REALISEDFONTMETRICS* metrics = context ? context->GetRealizedFont() : nullptr) {
            ascent = metrics->ascent;
            descent = -metrics->descent;
        }
        int32_t numerator = old[3];
        int32_t denominator = old[4];
        if (numerator == 0 || denominator == 0)
            numerator = denominator = 1;
        const int32_t height =
            RoundHalfAwayToInt32(double(width + 2 * int32_t(old[2])) * numerator / denominator);
        enclosure.yMargin = int16_t((height + descent - ascent) / 2);
    }
    if (context)
        kept.RestoreCurrent();
    enclosure.Save(tag, id);
}

void UpgradeTextExprDefsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kTextExprDefTag)) {
        TextExprDefPre2K4 definition;
        if (!definition.Load(id))
            continue;
        // Older files kept the point size in the low byte of word 0.
        const uint16_t sizeFont = uint16_t(definition.sizeFont);
        definition.sizeFont = int16_t(uint16_t((sizeFont >> 8) | (sizeFont << 8)));
        int16_t old[6] = {};
        if ((definition.flag & kUpgradeOldEnclosureBits) != 0 &&
            LoadOtherRecord(kTextExprEnclosureTag, id, 0, old, nullptr)) {
            // Stored first: the enclosure is sized in the definition's font.
            definition.Save(id);
            MakeEnclosureFromOldFlags(kTextExprEnclosureTag, id, old);
            definition.flag = uint16_t((definition.flag & ~kUpgradeOldEnclosureBits) | kUpgradeEnclosureMovedOut);
        }
        definition.Save(id);
    }
}

void UpgradeTextRepeatEnclosuresPre30()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kTextRepeatEnclosureTag)) {
        int16_t old[6] = {};
        if (LoadOtherRecord(kTextRepeatEnclosureTag, id, 0, old, nullptr))
            MakeEnclosureFromOldFlags(kTextRepeatEnclosureTag, id, old);
    }
}

void InsertBlankBeforeCaretCommands(uint16_t textTag, int32_t textNumber)
{
    const char* stored = GetTextData(textTag, uint16_t(textNumber));
    if (!stored)
        return;
    const std::string source(stored);
    // Grown as blanks go in: the copy is never sized for the source alone.
    std::string copy;
    copy.reserve(source.size() + source.size() / 2 + 1);
    size_t i = 0;
    while (i < source.size()) {
        if (source[i] != '^') {
            copy.push_back(source[i]);
            ++i;
            continue;
        }
        const char* start = source.c_str() + i;
        const char* after = SkipCaretCommand(start);
        // A caret the scanner refuses still moves the copy on by itself.
        size_t extent = after > start ? size_t(after - start) : 1;
        if (i + extent > source.size())
            extent = source.size() - i;
        const bool before = i > 0 && UpgradeCaretPrintable(static_cast<unsigned char>(source[i - 1]));
        const bool next = i + extent < source.size() &&
                          UpgradeCaretPrintable(static_cast<unsigned char>(source[i + extent]));
        const bool literalCaret = extent == 2 && source[i + 1] == '^';
        if (before && next && !literalCaret)
            copy.push_back(' ');
        copy.append(source, i, extent);
        i += extent;
    }
    if (copy != source)
        SaveTextBytes(textTag, uint16_t(textNumber), copy.c_str(), int32_t(copy.size()));
}

void UpgradeCaretSpacingPre30()
{
    StepUpgradeProgress();
    for (const uint16_t tag : {uint16_t(2001), uint16_t(2002), uint16_t(2003)})
        for (uint16_t number = StepTextNumber(tag, 0, true); number != 0; number = StepTextNumber(tag, number, true))
            InsertBlankBeforeCaretCommands(tag, number);
}

void UpgradeMeasExprAssignFlagsPre30()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeOtherRecord(kUpgradeMeasExprTag, [](const UpgradeOtherKey&, int16_t* w) {
        const uint16_t old = uint16_t(w[5]);
        uint16_t flags = old & 0x0FFFu;
        if (old & 0x4000) {
            if (old & 0x8000)
                flags |= 0x8000;
            else if (old & 0x1000)
                flags |= 0xA000;
            else
                flags |= 0xC000;
        } else if ((old & 0x8000) == 0) {
            flags |= 0x2000;
        }
        if (old & 0x2000)
            flags |= 0x1000;
        if ((flags & 0x8000) && flags == old)
            return false;
        w[5] = int16_t(flags);
        return true;
    });
}

void DeleteFlaggedMeasExprAssigns()
{
    StepUpgradeProgress();
    const std::vector<UpgradeOtherKey> keys = CollectUpgradeOtherKeys(kUpgradeMeasExprTag);
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        int16_t w[6] = {};
        if (LoadOtherRecord(kUpgradeMeasExprTag, it->cmper, it->incident, w, nullptr) && (uint16_t(w[5]) & 0x8000))
            DeleteOtherRecord(kUpgradeMeasExprTag, it->cmper, it->incident);
    }
}

void EnsureRecord186Name(int32_t number)
{
    if (number <= 0 || number > 0xFFFF || OtherRecordExists(kUpgradePlayNameTag, uint16_t(number), 0))
        return;
    char base[64] = {};
    if (!LoadResString(IDS_NO_STAFF_NAME, base, sizeof(base)) || base[0] == 0)
        std::snprintf(base, sizeof(base), "%s", "Instrument");
    base[26] = 0;
    char suffix[16] = {};
    std::snprintf(suffix, sizeof(suffix), " %d", int(number));
    // The base is cut to 26 characters; the number follows when both fit in 28.
    std::string joined = base;
    if (joined.size() + std::strlen(suffix) <= 28)
        joined += suffix;
    char name[40] = {};
    std::memcpy(name, joined.data(), std::min(joined.size(), sizeof(name) - 1));
    SaveOtherString(kUpgradePlayNameTag, uint16_t(number), 0, name);
}

void UpgradePageTextRecordsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t cmper : CollectUpgradeOtherCmpers(kUpgradePlayNameCarrierTag)) {
        int16_t w[6] = {};
        if (!LoadOtherRecord(kUpgradePlayNameCarrierTag, cmper, 0, w, nullptr))
            continue;
        const int16_t array[7] = {w[0], w[1], w[0], w[0], w[2], w[3], 0x5055};
        SaveOtherArrayData(kUpgradePlayNameCarrierTag, cmper, 0, array, int32_t(sizeof(array)), true);
        for (const int16_t value : {w[0], w[1], w[0], w[0], w[2], w[3]})
            EnsureRecord186Name(int32_t(value) + 1);
    }
}

void UpgradePageTextAssigns()
{
    StepUpgradeProgress();
    DeleteAllOtherRecordsOfTag(kUpgradeTextWorkTag);
    CopyUpgradeOtherTag(kUpgradePageTextAssignTag, kUpgradeTextWorkTag);
    DeleteAllOtherRecordsOfTag(kUpgradePageTextAssignTag);
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kUpgradeTextWorkTag)) {
        if (key.incident % 2 != 0)
            continue;
        // Both halves of the assignment; an unpaired last half keeps its
        // first twelve bytes rather than being lost.
        uint8_t halves[2 * kOtherRecordSize] = {};
        if (!LoadOtherRecord(kUpgradeTextWorkTag, key.cmper, key.incident, halves, nullptr))
            continue;
        LoadOtherRecord(kUpgradeTextWorkTag, key.cmper, int16_t(key.incident + 1), halves + kOtherRecordSize, nullptr);
        PageTextAssign assign;
        static_assert(sizeof(PageTextAssign) == sizeof(halves));
        std::memcpy(static_cast<void*>(&assign), halves, sizeof(halves));
        assign.flag = uint16_t(assign.flag & ~0x0800u);
        assign.Save(key.cmper, int16_t(key.incident / 2));
    }
    DeleteAllOtherRecordsOfTag(kUpgradeTextWorkTag);
}

void UpgradeMeasExprPositionsPre30()
{
    StepUpgradeProgress();
    // No step below adds or removes a measure: the count and the measure
    // manager are read once.
    const MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    const int32_t measures = CountUpgradeMeasures();
    for (int32_t measure = 1; measure <= measures; ++measure) {
        int16_t head[6] = {};
        LoadMeasSpecHead(measureMgr, measure, head);
        const int16_t count = CountMeasExprAssigns(int16_t(measure));
        for (int16_t index = 0; index < count; ++index) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(int16_t(measure), index) || (assign.flag & 0x8000))
                continue;
            const int32_t distance = assign.GetMeasurePos();
            if (distance > 0) {
                const int32_t vdu = MeasPosToVdu(head[0], distance, 0, int16_t(measure), kMeasPosBeforeMusic, 0);
                // As the offset setter stores it: a negative value is a page
                // offset, any other the position in the measure.
                if (vdu < 0) {
                    assign.horzVduOffLo = 0;
                    assign.horzVduOffHi = 0;
                    assign.horzVvpuOff = int16_t(vdu);
                } else {
                    assign.horzVduOffLo = uint16_t(uint32_t(vdu) & 0xFFFF);
                    assign.horzVduOffHi = int16_t(uint32_t(vdu) >> 16);
                }
            }
            assign.Save(int16_t(measure), index);
        }
    }
}
