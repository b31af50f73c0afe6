// Template bodies of upgrade_step_records.h.
#pragma once

#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"

// Both walks snapshot the tag's keys, then load each record into a zeroed word buffer, pass it
// with its key to `change`, and store it under the same key only on true. A record that no longer
// loads is skipped without calling `change`.
template <typename Change>
void ChangeEveryUpgradeOtherRecord(uint16_t tag, Change change)
{
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(tag)) {
        int16_t words[6] = {};
        if (LoadOtherRecord(tag, key.cmper, key.incident, words, nullptr) && change(key, words))
            SaveOtherRecord(tag, key.cmper, key.incident, words);
    }
}

template <typename Change>
void ChangeEveryUpgradeDetailRecord(uint16_t tag, Change change)
{
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(tag)) {
        int16_t words[5] = {};
        if (LoadDetailRecord(tag, key.cmp1, key.cmp2, key.incident, words, nullptr) && change(key, words))
            SaveDetailRecord(tag, key.cmp1, key.cmp2, key.incident, words);
    }
}
