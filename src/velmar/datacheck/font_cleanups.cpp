/*
 * Cuts each measure's tempo records short where their order breaks, and passes the text-block and
 * font clean-ups on to their own modules. The functions share no state here.
 */
#include "velmar/datacheck/font_cleanups.h"

#include "velmar/datacheck/font_table_upkeep.h"
#include "velmar/datacheck/text_block_cleanup.h"
#include "velmar/db/record_access_other.h"
#include "velmar/util/stvlist.h"

namespace {

// Tempo records: one cmper per measure, the incidents in order.
constexpr uint16_t kTempoTag = 240;

}  // namespace

int32_t DeleteOutOfOrderTempoRecords()
{
    int32_t deleted = 0;
    STVLIST<uint16_t> measures;
    if (!CollectOtherCmpers(kTempoTag, 0, 0xFFFF, measures))
        return 0;
    for (int32_t i = 0; i < measures.GetCount(); ++i) {
        const uint16_t measure = measures.GetItems()[i];
        const int16_t count = CountOtherIncidents(kTempoTag, measure);
        int16_t previous = 0;
        for (int16_t incident = 0; incident < count; ++incident) {
            int16_t words[6] = {};
            LoadOtherRecord(kTempoTag, measure, incident, words, nullptr);
            // First words 3, 7, 7, 9 break at incident 2, since an equal value counts as out of
            // order: incidents 2 and 3 go and 2 is added. Incident 0 is never compared, so its
            // value may be anything.
            if (incident > 0 && words[0] <= previous) {
                DeleteOtherRecords(kTempoTag, measure, incident, int16_t(count - incident));
                deleted += count - incident;
                break;
            }
            previous = words[0];
        }
    }
    return deleted;
}

void CleanUpEmptyTextBlocksAfterLoad()
{
    CleanUpTextBlocks(true, false);
}

void MergeDuplicateFontDefinitions()
{
    CleanUpFontTableQuietly();
}

void RefreshFontCharacterSets()
{
    RefreshFontDefinitions();
}
