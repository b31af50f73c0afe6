// The upgrade steps that set or move document options introduced or changed
// between 2003 and 2007, store the default expression baselines, move the
// per-staff baselines to their own tags and create the scroll-view settings.
#include <cstring>
#include <initializer_list>
#include <utility>

#include "velmar/records/baseline_records.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_late_steps.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_options_baselines.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"

namespace {

// Option array 69: nine entries of three words.
constexpr uint16_t kUpgradeLyricPlacementArray = 69;
constexpr int32_t kUpgradeLyricPlacementEntries = 9;
// Option array 112: the smart-shape style entries, eight of three words.
constexpr uint16_t kUpgradeShapeStyleArray = 112;
constexpr uint16_t kUpgradeArray108 = 108;
constexpr int32_t kUpgradeArray108OldBytes = 26;
constexpr int32_t kUpgradeArray108Bytes = 34;
constexpr uint16_t kUpgradeScrollViewTag = 288;

struct UpgradeOptionEntry {
    int16_t w[3];
};

// Loads option array 69, sets the given entries and stores it again.
void UpgradeSetLyricPlacementEntries(std::initializer_list<std::pair<int, UpgradeOptionEntry>> entries)
{
    UpgradeOptionEntry all[kUpgradeLyricPlacementEntries] = {};
    LoadUpgradeOptionArray(kUpgradeLyricPlacementArray, kUpgradeOptionCmper, all, sizeof(all));
    for (const auto& [index, entry] : entries)
        all[index] = entry;
    SaveUpgradeOptionArray(kUpgradeLyricPlacementArray, kUpgradeOptionCmper, all, sizeof(all));
}

int16_t UpgradeOptionWord(uint16_t tag, int word)
{
    OptionWords words;
    LoadUpgradeOption(tag, words);
    return words.w[word];
}

// Stores six words at an incident of the option, the incidents before it
// created (zero) when missing.
void UpgradeStoreOptionIncident(uint16_t tag, int16_t incident, const int16_t words[6])
{
    const int16_t zero[6] = {};
    while (CountOtherIncidents(tag, kUpgradeOptionCmper) <= incident) {
        if (CreateOtherRecord(tag, kUpgradeOptionCmper, zero) < 0)
            return;
    }
    SaveOtherRecord(tag, kUpgradeOptionCmper, incident, words);
}

}  // namespace

void SetLyricExtensionPlacementDefault()
{
    // Entry 0 of the lyric placements takes the two older per-record values.
    const int16_t from44 = UpgradeOptionWord(44, 5);
    const int16_t from43 = UpgradeOptionWord(43, 5);
    UpgradeOptionEntry all[kUpgradeLyricPlacementEntries] = {};
    LoadUpgradeOptionArray(kUpgradeLyricPlacementArray, kUpgradeOptionCmper, all, sizeof(all));
    all[0].w[1] = from44;
    all[0].w[2] = from43;
    SaveUpgradeOptionArray(kUpgradeLyricPlacementArray, kUpgradeOptionCmper, all, sizeof(all));
}

void SetLyricAutoAdjustOptions()
{
    StepUpgradeProgress();
    // A document whose lyrics would need word extensions or hyphens was made
    // without the automatic ones: they start switched off, so that opening it
    // adds no shape the author did not draw.
    bool needsExtensions = false;
    bool needsHyphens = false;
    CheckLyricShapesNeeded(&needsExtensions, &needsHyphens, true);
    ChangeOptionStored(48, [&](OptionWords& o) { o.w[5] = needsExtensions ? 0 : 1; });
    ChangeOptionStored(49, [&](OptionWords& o) { o.w[5] = needsHyphens ? 0 : 1; });
}

void SetExpressionBaselineDefaults()
{
    StepUpgradeProgress();
    Baseline above;
    above.offset = 144;
    SaveBaseline(above, kBaselineExprAbove, 0, 0, false);
    Baseline below;
    below.offset = -144;
    SaveBaseline(below, kBaselineExprBelow, 0, 0, false);
}

void SetSmartShapeStyleOption112()
{
    StepUpgradeProgress();
    const UpgradeOptionEntry entries[8] = {{9, 8, 0}, {0, 0, 40}, {0, 0, 40}, {0, 0, 4},
                                           {0, 0, 40}, {0, 0, 40}, {9, 36, 40}, {9, 36, 40}};
    SaveUpgradeOptionArray(kUpgradeShapeStyleArray, kUpgradeOptionCmper, entries, sizeof(entries));
}

void UpgradeLyricPlacementOptions()
{
    StepUpgradeProgress();
    ChangeOptionStored(71, [](OptionWords& o) {
        o.w[2] = 38;
        o.w[3] = 1;
    });
    const int16_t from44 = UpgradeOptionWord(44, 5);
    UpgradeSetLyricPlacementEntries({{5, {19, -8, 0}}, {6, {16, int16_t(from44 + 38), 0}}});
}

void SetOption69Entries7And8()
{
    StepUpgradeProgress();
    UpgradeSetLyricPlacementEntries({{7, {16, 0, 0}}, {8, {17, 0, 0}}});
}

void ExtendOption108()
{
    StepUpgradeProgress();
    uint8_t bytes[kUpgradeArray108Bytes] = {};
    LoadUpgradeOptionArray(kUpgradeArray108, kUpgradeOptionCmper, bytes, kUpgradeArray108OldBytes);
    const int16_t tail[4] = {84, 12, 0, 2};
    std::memcpy(bytes + kUpgradeArray108OldBytes, tail, sizeof(tail));
    SaveUpgradeOptionArray(kUpgradeArray108, kUpgradeOptionCmper, bytes, kUpgradeArray108Bytes);
}

void MoveStaffBaselines()
{
    StepUpgradeProgress();
    for (const uint16_t tag : {1013, 1010, 1011, 1012, 1016, 1014, 1015}) {
        const uint16_t target = uint16_t(tag + kBaselinePerSystemTagShift);
        for (const UpgradeDetailPair& pair : CollectUpgradeDetailPairs(tag)) {
            if (pair.cmp1 == 0)
                continue;  // a document default stays under its tag
            int16_t words[5] = {};
            while (LoadDetailRecord(tag, pair.cmp1, pair.cmp2, 0, words, nullptr)) {
                CreateDetailRecord(target, pair.cmp1, pair.cmp2, words);
                const int16_t before = CountDetailIncidents(tag, pair.cmp1, pair.cmp2);
                DeleteDetailRecord(tag, pair.cmp1, pair.cmp2, 0);
                if (CountDetailIncidents(tag, pair.cmp1, pair.cmp2) >= before)
                    break;
            }
        }
    }
}

void CreateScrollViewSettings()
{
    StepUpgradeProgress();
    OptionWords option26;
    const bool has26 = LoadUpgradeOption(26, option26);
    OptionWords option37;
    const bool has37 = LoadUpgradeOption(37, option37);
    const int16_t settings[6] = {int16_t((!has26 || option26.w[0] != 0) ? 1 : 0), 0, int16_t(65400),
                                 int16_t(has37 ? option37.w[4] : 0), 0, 0};
    UpgradeStoreOptionIncident(kUpgradeScrollViewTag, 0, settings);
}

void CopyScoreOptionsToParts()
{
    StepUpgradeProgress();
    OptionWords o32, o33, o56, o81;
    LoadUpgradeOption(32, o32);
    LoadUpgradeOption(33, o33);
    LoadUpgradeOption(56, o56);
    LoadUpgradeOption(81, o81);
    const int16_t first[6] = {o32.w[5], o81.w[0], o81.w[1], o32.w[3], o32.w[4], o56.w[5]};
    const int16_t second[6] = {o33.w[4], o33.w[5], 0, 0, 0, 0};
    UpgradeStoreOptionIncident(32, 1, first);
    UpgradeStoreOptionIncident(32, 2, second);
}

void ClearOption97Word4()
{
    StepUpgradeProgress();
    ChangeOptionWhenPresent(97, [](OptionWords& o) { o.w[4] = 0; });
}
