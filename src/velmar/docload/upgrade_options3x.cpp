// Conversion of the document option records of the 3.x releases: records
// split, moved, rescaled or replaced, and fonts moved into the default-font
// table.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <tuple>

#include "velmar/datacheck/font_replacement.h"
#include "velmar/options/slur_span_table.h"
#include "velmar/options/smart_shape_connection_tables.h"
#include "velmar/db/caret_text_block.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/font_table.h"
#include "velmar/records/fontspec.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/util/platform_services.h"

namespace {

// Slur rows stored by the files that kept only part of the table.
constexpr size_t kUpgradeSlurRowsKept = 22;

int32_t UpgradeOptionDword(const OptionWords& o, int index)
{
    return int32_t((uint32_t(uint16_t(o.w[2 * index])) << 16) | uint16_t(o.w[2 * index + 1]));
}

void UpgradeSetOptionDword(OptionWords& o, int index, int32_t value)
{
    o.w[2 * index] = int16_t(uint32_t(value) >> 16);
    o.w[2 * index + 1] = int16_t(uint32_t(value) & 0xFFFF);
}

int16_t UpgradeArray38Word(int index)
{
    int16_t value = 0;
    std::memcpy(&value, UpgradeOptionArray38 + 2 * index, 2);
    return value;
}

void UpgradeSetArray38Word(int index, int16_t value)
{
    std::memcpy(UpgradeOptionArray38 + 2 * index, &value, 2);
}

// Words 0-2 (first) or 3-5 of an option as a default-font entry.
void UpgradeOptionToDefaultFont(const OptionWords& o, int first, int32_t entry)
{
    SetDefaultFontSpec(entry, o.w[first], o.w[first + 1], uint16_t(o.w[first + 2]));
}

// The name of string `id` matches the font's name over the string's length
// and its terminating zero, ignoring case.
bool UpgradeFontNameIsString(int16_t font, int stringId)
{
    char expected[kFontNameBufferSize] = {};
    char name[kFontNameBufferSize] = {};
    if (!LoadResString(stringId, expected, sizeof(expected)) || expected[0] == 0)
        return false;
    if (!FontNumToName(font, name, sizeof(name), nullptr))
        return false;
    return FontNamesEqual(name, expected);
}

}  // namespace

UpgradeHorizontalOffsetPair UpgradeHorizontalOffsetPairs[2] = {{0, 6}, {0, 6}};

void SetUpgradeHorizontalOffsets(int16_t n)
{
    for (UpgradeHorizontalOffsetPair& pair : UpgradeHorizontalOffsetPairs)
        pair = {0, n};
}

int32_t ScaleOptionValue(int32_t value)
{
    const int64_t product = int64_t(value) * 256;
    const int64_t half = product >= 0 ? 5000 : -5000;
    return int32_t((product + half) / 10000);
}

void ScaleOptionDwords(int16_t record[6])
{
    OptionWords o;
    std::memcpy(o.w, record, sizeof(o.w));
    UpgradeSetOptionDword(o, 0, ScaleOptionValue(UpgradeOptionDword(o, 0)));
    // Value 1 is the float option the load reads as value / 10000: it is
    // written back from what the record holds.
    UpgradeSetOptionDword(o, 2, ScaleOptionValue(UpgradeOptionDword(o, 2)));
    std::memcpy(record, o.w, sizeof(o.w));
}

void ScaleOptionDwordsB(int16_t record[6])
{
    OptionWords o;
    std::memcpy(o.w, record, sizeof(o.w));
    UpgradeSetOptionDword(o, 0, ScaleOptionValue(UpgradeOptionDword(o, 0)));
    UpgradeSetOptionDword(o, 1, int32_t(uint32_t(UpgradeOptionDword(o, 1)) << 2));
    UpgradeSetOptionDword(o, 2, int32_t(uint32_t(UpgradeOptionDword(o, 2)) << 2));
    std::memcpy(record, o.w, sizeof(o.w));
}

void UpgradeDefaultFontsPre30()
{
    LoadUpgradeOptionArray(38, kUpgradeOptionCmper, UpgradeOptionArray38, kOptionArray38Size);
    OptionWords o;
    if (LoadUpgradeOption(16, o)) {
        UpgradeOptionToDefaultFont(o, 0, 0);
        UpgradeOptionToDefaultFont(o, 3, 4);
        DeleteOtherRecords(16, kUpgradeOptionCmper, 0, 0x7FFF);
    }
    if (LoadUpgradeOption(17, o)) {
        UpgradeOptionToDefaultFont(o, 0, 3);
        UpgradeOptionToDefaultFont(o, 3, 1);
        DeleteOtherRecords(17, kUpgradeOptionCmper, 0, 0x7FFF);
    }
    ChangeOptionWhenPresent(18, [](OptionWords& w) {
        UpgradeSetArray38Word(6, w.w[0]);
        w.w[0] = 0;
    });
    ChangeOptionWhenPresent(19, [](OptionWords& w) {
        UpgradeOptionToDefaultFont(w, 0, 6);
        w.w[0] = w.w[1] = w.w[2] = 0;
    });
    ChangeOptionWhenPresent(39, [](OptionWords& w) {
        UpgradeOptionToDefaultFont(w, 1, 12);
        w.w[1] = w.w[2] = w.w[3] = 0;
    });
    for (const auto& [tag, first, second] : {std::tuple<uint16_t, int32_t, int32_t>{40, 8, 9}, {41, 10, 11}}) {
        if (LoadUpgradeOption(tag, o)) {
            UpgradeOptionToDefaultFont(o, 0, first);
            UpgradeOptionToDefaultFont(o, 3, second);
            DeleteOtherRecords(tag, kUpgradeOptionCmper, 0, 0x7FFF);
        }
    }
    ChangeOptionWhenPresent(50, [](OptionWords& w) {
        UpgradeOptionToDefaultFont(w, 0, 7);
        w.w[0] = w.w[1] = w.w[2] = 0;
    });
    ChangeOptionWhenPresent(51, [](OptionWords& w) {
        UpgradeOptionToDefaultFont(w, 0, 5);
        w.w[0] = w.w[1] = w.w[2] = 0;
    });
    ChangeOptionWhenPresent(53, [](OptionWords& w) {
        UpgradeSetArray38Word(7, w.w[4] != 0 ? w.w[4] : UpgradeArray38Word(1));
        UpgradeSetArray38Word(8, w.w[5]);
        w.w[4] = w.w[5] = 0;
    });
    const int16_t font27 = UpgradeArray38Word(27);
    SetDefaultFontSpec(13, font27, 10, 0);
    SetDefaultFontSpec(14, font27, 18, 0);
    SetDefaultFontSpec(15, font27, 12, 0);
    SetDefaultFontSpec(16, font27, 12, 2);
    SaveUpgradeOptionArray(38, kUpgradeOptionCmper, UpgradeOptionArray38, kOptionArray38Size);
}

void UpgradeMusicFontOptions()
{
    uint8_t array38[kOptionArray38Size] = {};
    int16_t musicFont = 0;
    if (LoadUpgradeOptionArray(38, kUpgradeOptionCmper, array38, kOptionArray38Size))
        std::memcpy(&musicFont, array38, 2);
    else
        musicFont = UpgradeArray38Word(0);
    const bool classic = UpgradeFontNameIsString(musicFont, 2105);
    OptionWords o;
    bool a = true;
    if (LoadUpgradeOption(50, o)) {
        a = o.w[5] != 0;
        o.w[5] = 0;
        SaveUpgradeOption(50, o);
    }
    bool b = true;
    bool c = true;
    if (LoadUpgradeOption(24, o)) {
        b = o.w[4] != 0;
        c = o.w[5] != 0;
        o.w[3] = o.w[4] = o.w[5] = 0;
        SaveUpgradeOption(24, o);
    }
    const int16_t x = a ? 0 : 1696;
    SaveUpgradeOption(87, OptionWords{{x, 0, x, 0, x, 0}});
    const int16_t y = b ? 1536 : 5376;
    if (c)
        SaveUpgradeOption(88, OptionWords{{y, -1536, 1536, -1536, y, -1536}});
    else
        SaveUpgradeOption(88, OptionWords{{y, -5376, 1536, -1536, y, -5655}});
    SaveUpgradeOption(89, classic ? OptionWords{} : OptionWords{{115, 83, 0, 0, 1536, -1536}});
    SaveUpgradeOption(90, classic ? OptionWords{{19, 5, 0, 0, 0, 0}} : OptionWords{{24, 0, 0, 0, 0, 0}});
}

void UpgradeDocumentOptionsEarly(uint32_t v, uint32_t /*savedDataVersion*/)
{
    StepUpgradeProgress();
    if (v < 0x03000000) {
        for (const uint16_t tag : {66, 67, 68, 69, 59, 60, 61, 62, 63, 71})
            DeleteOtherRecords(tag, kUpgradeOptionCmper, 0, 0x7FFF);
        OptionWords option18;
        OptionWords option80;
        if (LoadUpgradeOption(18, option18)) {
            for (int i = 0; i < 5; ++i)
                option80.w[i] = option18.w[i + 1];
        } else {
            option80 = OptionWords{{-72, -22, GetDefaultTextFont(2004).fontId, 12, 0, 0}};
        }
        SaveUpgradeOption(80, option80);
        ChangeOptionWhenPresent(23, [](OptionWords& o) { o.w[4] = 0; });
        ChangeOptionWhenPresent(26, [](OptionWords& o) { o.w[5] = 0; });
        ChangeOptionWhenPresent(27, [](OptionWords& o) { o.w[1] = 1024; });
        ChangeOptionWhenPresent(35, [](OptionWords& o) { o.w[0] = 0; });
        ChangeOptionWhenPresent(37, [](OptionWords& o) { o.w[2] = o.w[3] = o.w[5] = 0; });
        ChangeOptionWhenPresent(51, [](OptionWords& o) { o.w[5] = 0; });
        ChangeOptionWhenPresent(55, [](OptionWords& o) { o.w[5] = 1; });
        SaveUpgradeOption(72, OptionWords{{0, 18, 0, 18, 224, 224}});
        SaveUpgradeOption(73, OptionWords{{224, 6, 6, 0, 0, 0}});
        ChangeOptionWhenPresent(79, [](OptionWords& o) { ScaleOptionDwordsB(o.w); });
        int16_t u = 0;
        ChangeOptionWhenPresent(34, [&](OptionWords& o) {
            u = o.w[3];
            o.w[3] = 0;
        });
        ChangeOptionWhenPresent(76, [&](OptionWords& o) {
            const int32_t t = UpgradeOptionDword(o, 2);
            const int32_t value = (u != 12 && t == 30000) ? ScaleOptionValue(int32_t(u) * 2500) : ScaleOptionValue(t);
            UpgradeSetOptionDword(o, 2, value);
        });
        ChangeOptionWhenPresent(78, [](OptionWords& o) { ScaleOptionDwords(o.w); });
        OptionWords option48;
        if (LoadUpgradeOption(48, option48) && option48.w[5] != 0) {
            option48.w[5] = 0;
            SaveUpgradeOption(48, option48);
        }
        ChangeOptionWhenPresent(58, [](OptionWords& o) {
            o.w[3] = o.w[3] == 0 ? 7 : 0;
            o.w[5] = 2;
        });
    }
    // Options 28, 56, 57 and 29 keep the words their option settings were
    // read from; only the words that moved away are cleared.
    if (v < 0x03000211)
        ChangeOptionWhenPresent(28, [](OptionWords& o) { o.w[3] = 0; });
    if (v < 0x03000212)
        ChangeOptionWhenPresent(36, [](OptionWords& o) { o.w[0] = 0; });
    if (v < 0x03000214) {
        UpgradeDefaultFontsPre30();
        int16_t remembered = 0;
        ChangeOptionWhenPresent(23, [&](OptionWords& o) {
            remembered = o.w[4];
            o.w[4] = 0;
        });
        ChangeOptionWhenPresent(18, [&](OptionWords& o) {
            for (int i = 0; i < 5; ++i)
                o.w[i] = o.w[i + 1];
            o.w[5] = remembered;
        });
    }
    if (v < 0x03200207) {
        OptionWords option59;
        if (!LoadUpgradeOption(59, option59))
            SaveUpgradeOption(59, OptionWords{{int16_t(GetLocaleRegionCode(false) == 3 ? 3 : 0), 0, 0, 0, 0, 0}});
        OptionWords option65;
        SetUpgradeHorizontalOffsets(LoadUpgradeOption(65, option65) ? int16_t(-option65.w[1]) : int16_t(6));
        const int16_t n = UpgradeHorizontalOffsetPairs[0].second;
        ChangeOptionWhenPresent(73, [&](OptionWords& o) {
            if (o.w[3] == 0)
                o.w[3] = 8;
            if (o.w[4] == 0)
                o.w[4] = 8;
            o.w[5] = n;
        });
        SaveUpgradeOption(67, OptionWords{{0, 0, 8, 0, 0, 0}});
        int16_t record141[6] = {};
        if (LoadOtherRecord(141, 11, 0, record141, nullptr)) {
            record141[1] = record141[2] = 0;
            SaveOtherRecord(141, 11, 0, record141);
        }
        // The slur tables of these files are not read: both start over from
        // their defaults, stored at once so that later steps and the option
        // load find them.
        DeleteOtherRecords(kSlurConnectionTableTag, kUpgradeOptionCmper, 0, 0x7FFF);
        ResetSlurConnectionTable();
        SaveSlurConnectionTable();
        DeleteOtherRecords(kSlurSpanTableTag, kUpgradeOptionCmper, 0, 0x7FFF);
        ResetSlurShapeBySpanTable();
        SaveSlurShapeBySpanTable();
    }
    if (v == 0x03200207 || v == 0x03200208) {
        // These versions stored the first 22 slur rows; the rest take their
        // defaults.
        uint8_t stored[kUpgradeSlurRowsKept * sizeof(SSCONNECTROW)] = {};
        if (OtherRecordExists(kSlurConnectionTableTag, kUpgradeOptionCmper, 0)) {
            LoadOtherArrayData(kSlurConnectionTableTag, kUpgradeOptionCmper, 0, stored, int32_t(sizeof stored),
                               nullptr);
            ResetSlurConnectionTable();
            std::memcpy(static_cast<void*>(SlurConnectionTable), stored, sizeof stored);
            DeleteOtherRecords(kSlurConnectionTableTag, kUpgradeOptionCmper, 0, 0x7FFF);
            SaveSlurConnectionTable();
        }
    }
    if (v < 0x03500206)
        UpgradeMusicFontOptions();
}

void UpgradeOptionArrays193(uint32_t v)
{
    StepUpgradeProgress();
    constexpr uint16_t kOld = 193;
    // Reads `size` bytes of array 193 from its incident `first` on.
    auto piece = [](int16_t first, int32_t size, uint8_t* out) {
        LoadUpgradeOptionArrayFrom(kOld, kUpgradeOptionCmper, first, out, size);
    };
    if (v < 0x03000200) {
        const struct {
            int16_t incident;
            int32_t size;
        } pieces[] = {{0, 16}, {2, 32}, {5, 32}, {8, 96}, {16, 96}, {24, 96}, {32, 16}, {34, 48}};
        uint16_t cmper = 1;
        for (const auto& p : pieces) {
            uint8_t bytes[96] = {};
            piece(p.incident, p.size, bytes);
            SaveUpgradeOptionArray(141, cmper++, bytes, p.size);
        }
        uint8_t nine[kOtherRecordSize] = {};
        piece(40, kOtherRecordSize, nine);
        SaveUpgradeOptionArray(141, 9, nine, kOtherRecordSize);
        int16_t ten[6] = {};
        int16_t w[6] = {};
        if (LoadOtherRecord(kOld, kUpgradeOptionCmper, 46, w, nullptr)) {
            ten[0] = w[4];
            ten[1] = w[5];
        }
        if (LoadOtherRecord(kOld, kUpgradeOptionCmper, 51, w, nullptr))
            ten[2] = w[5];
        if (LoadOtherRecord(kOld, kUpgradeOptionCmper, 52, w, nullptr)) {
            ten[3] = w[2];
            ten[4] = w[3];
            ten[5] = w[4];
        }
        SaveUpgradeOptionArray(141, 10, ten, kOtherRecordSize);
    }
    int16_t eleven[6] = {};
    if (!LoadOtherRecord(141, 11, 0, eleven, nullptr)) {
        eleven[0] = 36;
        eleven[3] = 1;
    }
    if (v < 0x03000211 && eleven[4] == 0)
        eleven[4] = 118;
    int16_t w55[6] = {};
    if (LoadOtherRecord(kOld, kUpgradeOptionCmper, 55, w55, nullptr)) {
        eleven[1] = w55[0];
        eleven[2] = w55[1];
    }
    SaveUpgradeOptionArray(141, 11, eleven, kOtherRecordSize);
    if (v < 0x03000211) {
        int16_t twelve[6] = {};
        LoadOtherRecord(141, 12, 0, twelve, nullptr);
        if (twelve[1] == 0 || twelve[3] == 0) {
            const int16_t fresh[6] = {0, 18, 0, 18, 0, 0};
            SaveUpgradeOptionArray(141, 12, fresh, kOtherRecordSize);
        }
    }
    DeleteAllOtherRecordsOfTag(kOld);
}

void SetDefaultFont17()
{
    StepUpgradeProgress();
    char name[kFontNameBufferSize] = {};
    if (!LoadResString(2103, name, sizeof(name)) || name[0] == 0)
        return;
    const int16_t font = FindOrAddFontName(name, 0);
    if (font >= 0)
        SetDefaultFontSpec(17, font, 36, 0);
}

void ResetSymbolOptions()
{
    ChangeOptionWhenPresent(50, [](OptionWords& o) { o.w[5] = 1; });
    ChangeOptionWhenPresent(24, [](OptionWords& o) {
        o.w[3] = 2;
        o.w[4] = 1;
        o.w[5] = 1;
    });
    ChangeOptionWhenPresent(55, [](OptionWords& o) {
        o.w[3] = -24;
        o.w[4] = -48;
    });
}

void FixSymbolFontDefaults()
{
    StepUpgradeProgress();
    if (UpgradeArray38Word(1) != 71 || !UpgradeFontNameIsString(0, 2104))
        return;
    char name[kFontNameBufferSize] = {};
    FontNumToName(0, name, sizeof(name), nullptr);
    const FONTSPEC target{1, 0, 255};
    SubstituteFont(true, FONTSPEC{0, 71, 0}, target, 24, 71);
    for (int16_t font = FindFontNumByName(name, 1); font > 0; font = FindFontNumByName(name, int16_t(font + 1)))
        SubstituteFont(true, FONTSPEC{font, 71, 0}, target, 24, 71);
    ResetSymbolOptions();
}

void UpgradeOption54Widths()
{
    StepUpgradeProgress();
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    FONTSPEC saved{};
    int32_t symbolWidth = 0;
    if (context) {
        saved = context->fontState.font;
        FONTSPEC first{};
        GetDefaultFontSpec(0, &first.fontId, &first.size, &first.effects);
        SetDrawFont(first);
        symbolWidth = int32_t(std::lround(double(context->GetCachedSymbolWidth()) * 64.0));
    }
    for (int16_t i = 0; i < 32; ++i) {
        int16_t w[6] = {};
        if (!LoadOtherRecord(54, kUpgradeOptionCmper, i, w, nullptr))
            continue;
        w[0] = int16_t(uint16_t(w[0]) & 0xFF);
        int32_t glyphWidth = 0;
        if (context) {
            SetDrawFont(FONTSPEC{w[0], UpgradeArray38Word(1), uint16_t(UpgradeArray38Word(2))});
            glyphWidth = context->CharWidthVVPU64(uint16_t(w[1]));
        }
        for (int k = 2; k < 6; ++k)
            w[k] = int16_t(int32_t(w[k]) * 64);
        // The symbol is placed by the width difference to the notehead.
        w[4] = int16_t(int32_t(w[4]) + symbolWidth - glyphWidth);
        SaveOtherRecord(54, kUpgradeOptionCmper, i, w);
    }
    if (context)
        SetDrawFont(saved);
}
