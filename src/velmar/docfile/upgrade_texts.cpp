// Conversion of text-bearing records of older documents: old page texts,
// lyric spacing around caret commands, measure expression assignment flags,
// old playback-name carriers and page text assignments.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/docfile/upgrade_notice.h"
#include "velmar/docfile/upgrade_step_helpers.h"
#include "velmar/docfile/upgrade_step_records.h"
#include "velmar/docfile/upgrade_steps.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/record_array_storage.h"
#include "velmar/expressions/meas_expr_assign.h"
#include "velmar/text/caret_commands.h"
#include "velmar/text/page_text_assign.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr uint16_t kUpgradeOldPageTextTag = 253;
constexpr uint16_t kUpgradeOldPageTextExtraTag = 255;
constexpr uint16_t kUpgradeMeasExprTag = 177;
constexpr uint16_t kUpgradePlayNameCarrierTag = 230;
constexpr uint16_t kUpgradePlayNameTag = 186;
constexpr uint16_t kUpgradePageTextAssignTag = 194;
constexpr uint16_t kUpgradeTextWorkTag = 8;

// Space and control bytes fail the test while bytes from 0x80 up pass, which needs an unsigned
// parameter: as signed values they would be negative.
bool UpgradeCaretPrintable(unsigned char c)
{
    return c >= 0x21;
}

}  // namespace

// Must run once per document: a second pass would swap the bytes of the third word back, and a
// flag word of 0x0040, cleared to 0 by the first pass, would become 0x0080.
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

// Copies the text a plain byte or a whole caret command at a time and puts a blank ahead of a
// command squeezed between two printable bytes. Running it again changes nothing, since the blank
// now before the command does not count as printable.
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
        // Both neighbours come from the source, not the copy, so the second of two adjoining
        // commands sees the last byte of the first and can get a blank of its own.
        const bool before = i > 0 && UpgradeCaretPrintable(static_cast<unsigned char>(source[i - 1]));
        const bool next = i + extent < source.size() &&
                          UpgradeCaretPrintable(static_cast<unsigned char>(source[i + extent]));
        // A doubled caret that the scanner takes as one two-byte command is left alone, so "a^^b"
        // gets no blank.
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

// Rebuilds the top four bits of the flag word and keeps the lower twelve. Afterwards 0x8000 stands
// exactly where 0x4000 stood before. Must run once: 0x0005 becomes 0x2005, which a second pass
// would turn into 0x3005.
void UpgradeMeasExprAssignFlagsPre30()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeOtherRecord(kUpgradeMeasExprTag, [](const UpgradeOtherKey&, int16_t* w) {
        const uint16_t old = uint16_t(w[5]);
        uint16_t flags = old & 0x0FFFu;
        if (old & 0x4000) {
            // The first match wins: 0xD003 gives 0x8003, 0x5003 gives 0xA003 and 0x4003 gives
            // 0xC003.
            if (old & 0x8000)
                flags |= 0x8000;
            else if (old & 0x1000)
                flags |= 0xA000;
            else
                flags |= 0xC000;
        } else if ((old & 0x8000) == 0) {
            flags |= 0x2000;
        }
        // Tested on the old word, because the new one may have just gained 0x2000 itself; 0x6001
        // ends as 0xD001.
        if (old & 0x2000)
            flags |= 0x1000;
        if ((flags & 0x8000) && flags == old)
            return false;
        w[5] = int16_t(flags);
        return true;
    });
}

// The order of steps decides what goes: before UpgradeMeasExprAssignFlagsPre30 this tests the old
// 0x8000, after it the bit marks the records that had 0x4000.
void DeleteFlaggedMeasExprAssigns()
{
    StepUpgradeProgress();
    const std::vector<UpgradeOtherKey> keys = CollectUpgradeOtherKeys(kUpgradeMeasExprTag);
    // With keys in ascending order, walking from the end means that a deletion which renumbered
    // later incidents would affect only those already handled.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        int16_t w[6] = {};
        if (LoadOtherRecord(kUpgradeMeasExprTag, it->cmper, it->incident, w, nullptr) && (uint16_t(w[5]) & 0x8000))
            DeleteOtherRecord(kUpgradeMeasExprTag, it->cmper, it->incident);
    }
}

// A name already stored is kept, so repeated calls with one number have no further effect.
void EnsureRecord186Name(int32_t number)
{
    if (number <= 0 || number > 0xFFFF || OtherRecordExists(kUpgradePlayNameTag, uint16_t(number), 0))
        return;
    char base[64] = {};
    if (!LoadResString(7271, base, sizeof(base)) || base[0] == 0)
        std::snprintf(base, sizeof(base), "%s", "Instrument");
    base[26] = 0;
    char suffix[16] = {};
    std::snprintf(suffix, sizeof(suffix), " %d", int(number));
    // The base is cut to 26 characters; the number follows when both fit in 28.
    std::string joined = base;
    // A 26-character base with " 5" makes 28 and gets its number; with " 12" it would make 29 and
    // is stored without one.
    if (joined.size() + std::strlen(suffix) <= 28)
        joined += suffix;
    char name[40] = {};
    std::memcpy(name, joined.data(), std::min(joined.size(), sizeof(name) - 1));
    SaveOtherString(kUpgradePlayNameTag, uint16_t(number), 0, name);
}

// Spreads the first four words over six places and drops the last two. Must run once: on its own
// output it would take the copies of the first word for the third and fourth.
void UpgradePageTextRecordsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t cmper : CollectUpgradeOtherCmpers(kUpgradePlayNameCarrierTag)) {
        int16_t w[6] = {};
        if (!LoadOtherRecord(kUpgradePlayNameCarrierTag, cmper, 0, w, nullptr))
            continue;
        const int16_t array[7] = {w[0], w[1], w[0], w[0], w[2], w[3], 0x5055};
        SaveOtherArrayData(kUpgradePlayNameCarrierTag, cmper, 0, array, int32_t(sizeof(array)), true);
        // The words count from 0 and the names from 1: a word of 5 asks for name 6, and -1 gives
        // 0, which is turned away.
        for (const int16_t value : {w[0], w[1], w[0], w[0], w[2], w[3]})
            EnsureRecord186Name(int32_t(value) + 1);
    }
}

// Reading from a copy under a work tag keeps the source incidents apart from what Save writes. The
// work tag is emptied first, so that leftovers are not taken for assignments.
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
        // Two source incidents make one assignment: 4 and 5 are saved as 2.
        assign.Save(key.cmper, int16_t(key.incident / 2));
    }
    DeleteAllOtherRecordsOfTag(kUpgradeTextWorkTag);
}

void UpgradeMeasExprPositionsPre30()
{
    StepUpgradeProgress();
    for (int32_t measure = 1; measure <= CountUpgradeMeasures(); ++measure) {
        int16_t head[6] = {};
        LoadMeasSpecHead(measure, head);
        const int16_t count = CountMeasExprAssigns(int16_t(measure));
        for (int16_t index = 0; index < count; ++index) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(int16_t(measure), index) || (assign.flag & 0x8000))
                continue;
            const int32_t distance = assign.GetMeasurePos();
            // Without a positive distance the offsets stay as loaded, but the assignment is still
            // saved below.
            if (distance > 0) {
                const int32_t vdu = MeasPosToVdu(head[0], distance, 0, int16_t(measure), kMeasPosBeforeMusic, 0);
                // As the offset setter stores it: a negative value is a page
                // offset, any other the position in the measure.
                if (vdu < 0) {
                    assign.horzVduOffLo = 0;
                    assign.horzVduOffHi = 0;
                    assign.horzVvpuOff = int16_t(vdu);
                } else {
                    // Splits the 32-bit value: 70000 becomes low word 4464 and high word 1.
                    assign.horzVduOffLo = uint16_t(uint32_t(vdu) & 0xFFFF);
                    assign.horzVduOffHi = int16_t(uint32_t(vdu) >> 16);
                }
            }
            assign.Save(int16_t(measure), index);
        }
    }
}
