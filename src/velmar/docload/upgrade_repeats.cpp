// The upgrade steps that bring repeat records of the 2007-2008 layouts and
// the per-staff placements of repeats and old dynamics up to the current
// layout. The conversions of one record belong to the repeat records; these
// steps decide the order and walk the records.
#include <memory>

#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/entry/separates.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/records/repeat_records.h"
#include "velmar/records/text_repeat_def.h"

void MoveTextRepeatDefPositions()
{
    StepUpgradeProgress();
    uint16_t id = 0;
    while (NextTextRepeatDef(id)) {
        TextRepeatDef definition;
        if (!definition.Load(id))
            continue;
        PushOffsetsToAssignments(definition, id);
        definition.Save(id);
    }
}

void UpgradeRepeatFlagLayouts()
{
    StepUpgradeProgress();
    uint16_t measure = 0;
    while (NextRepeatBack(measure)) {
        RepeatBack repeat(measure);
        if (ConvertOldFlags(repeat))
            repeat.Save(measure);
    }
    measure = 0;
    while (NextRepeatEndingStart(measure)) {
        RepeatEndingStart ending(measure);
        if (ConvertOldFlags(ending))
            ending.Save(measure);
    }
    // Older text repeat assignments: one incidence each, stored back where
    // they were read.
    measure = 0;
    int16_t incidence = -1;
    while (NextTextRepeatAssignPre2K5a10(measure, incidence)) {
        TextRepeatAssignPre2K5a10 old;
        if (!LoadTextRepeatAssignPre2K5a10(old, measure, incidence))
            continue;
        if (ConvertTextRepeatAssignFlagsPre2K5(old))
            SaveTextRepeatAssignPre2K5a10(old, measure, incidence);
    }
}

void UpgradeTextRepeatAssignsTwoIncidents()
{
    StepUpgradeProgress();
    ConvertTextRepeatAssignsPre2K5a10();
    uint16_t measure = 0;
    while (NextRepeatBack(measure)) {
        RepeatBack repeat(measure);
        if (repeat.GetStaffList() != 0) {
            repeat.SetStaffList(0);
            repeat.Save(measure);
        }
    }
    measure = 0;
    while (NextRepeatEndingStart(measure)) {
        RepeatEndingStart ending(measure);
        if (ending.GetStaffList() != 0) {
            ending.SetStaffList(0);
            ending.Save(measure);
        }
    }
}

void ResetSeparatePlacements()
{
    StepUpgradeProgress();
    // The hidden bit sits in word 5 of dynamics and text repeat placements,
    // in word 1 of the others; the whole word is cleared.
    const std::unique_ptr<SEPARATES> kinds[] = {
        std::make_unique<SEPARATES_DYNAMIC_Pre2k9>(), std::make_unique<SEPARATES_TextRepeat>(),
        std::make_unique<SEPARATES_RepeatBack>(), std::make_unique<SEPARATES_RepeatEndingLine>(),
        std::make_unique<SEPARATES_RepeatEndingText>()};
    for (const std::unique_ptr<SEPARATES>& kind : kinds) {
        const uint16_t tag = kind->GetRecordTag();
        const int word = (tag == kSeparatesDynamicPre2k9Tag || tag == kSeparatesTextRepeatTag) ? 5 : 1;
        uint16_t cmper = 0;
        int16_t incidence = -1;
        while (NextSeparatesKey(tag, cmper, incidence)) {
            if (!kind->LoadIncidence(cmper, incidence))
                continue;
            kind->words[word] = 0;
            kind->UpdateSeparates(cmper, incidence, nullptr, cmper, incidence, false, 0);
        }
    }
}
