// Record walking shared by the conversion steps of the document upgrade:
// every key of a tag is collected before any record is changed, so that a
// step may store, insert or delete while it walks; and the first six words
// of a measure's record as files before the full measure layout kept
// them.
#pragma once

#include <cstdint>
#include <vector>

class MeasSpecListMgr;

struct UpgradeOtherKey {
    uint16_t cmper;
    int16_t incident;
};
struct UpgradeDetailKey {
    uint16_t cmp1;
    uint16_t cmp2;
    int16_t incident;
};

// Every record of the tag in key order (cmper, incident) as the current part
// sees it.
std::vector<UpgradeOtherKey> CollectUpgradeOtherKeys(uint16_t tag);
std::vector<UpgradeDetailKey> CollectUpgradeDetailKeys(uint16_t tag);
// The cmpers (pairs) of the tag that have incident 0.
std::vector<uint16_t> CollectUpgradeOtherCmpers(uint16_t tag);
// The cmpers above 0 up to `last` that hold a record as the current part sees
// it, in order: what stepping a key from past the last incident of one cmper
// to the next record gives, from cmper 0 on (as NextStaffId and
// NextStaffStyleId step), ending at the first cmper past `last`.
std::vector<uint16_t> CollectUpgradeCmpersAfterZero(uint16_t tag, uint16_t last);

// Loads every record of the tag into six (five) words and stores it again
// when `change` answers true.
template <typename Change>
void ChangeEveryUpgradeOtherRecord(uint16_t tag, Change change);
template <typename Change>
void ChangeEveryUpgradeDetailRecord(uint16_t tag, Change change);

// Every incident of the other (detail) tag copied under the same key to
// another tag; the copies are appended.
void CopyUpgradeOtherTag(uint16_t from, uint16_t to);
void CopyUpgradeDetailTag(uint16_t from, uint16_t to);

// The lowest unused cmper of an other tag from 1 (after the run of used
// ones); 0 when none is free.
uint16_t FreeUpgradeOtherCmper(uint16_t tag);

// Words 0-5 of a measure's stored record (the 12 bytes older files
// kept); false, with zeros, for a measure below 1 or beyond the count.
bool LoadMeasSpecHead(int32_t measure, int16_t head[6]);
// Nothing happens for a measure out of range.
bool SaveMeasSpecHead(int32_t measure, const int16_t head[6]);
// The same through the current document's measure manager, found once by a
// walk over the measures (GetMeasSpecListMgr): nothing a step does to other
// records replaces it.
bool LoadMeasSpecHead(const MeasSpecListMgr* mgr, int32_t measure, int16_t head[6]);
bool SaveMeasSpecHead(MeasSpecListMgr* mgr, int32_t measure, const int16_t head[6]);
// The number of measures of the current document.
int32_t CountUpgradeMeasures();
// Records in which layout the measure records are now held.
void SetMeasSpecLayoutVersion(uint32_t version);

#include "velmar/docload/upgrade_step_records_impl.h"
