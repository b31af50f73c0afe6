// The stored lists of composite time signatures: other record 238 holds the
// upper groups and 237 the lower groups of a time signature, keyed by an id
// that the time signature keeps in place of its beats or beat duration.
//
// Only the list upkeep that copying and deleting time signatures needs lives
// here so far.
#pragma once

#include <cstdint>

class OtherRecClassicMgr;

constexpr uint16_t kCompositeTimeUpperTag = 238;
constexpr uint16_t kCompositeTimeLowerTag = 237;

// The current document's manager of a composite tag (null: no current
// document). Until the record access layer answers this, whoever makes a
// document current installs the lookup; without one every operation below
// does nothing.
using CompositeTimeMgrLookup = OtherRecClassicMgr* (*)(uint16_t tag);
void SetCompositeTimeMgrLookup(CompositeTimeMgrLookup lookup);

// An id not yet in use; 0 when none is free or there is no document.
uint16_t FindFreeCompositeTimeUpperId();
uint16_t FindFreeCompositeTimeLowerId();
// Deletes every incidence of the id's list.
void DeleteCompositeTimeUpper(uint16_t id);
void DeleteCompositeTimeLower(uint16_t id);
// Copies incidences 0, 1, ... of one list of the tag to another id until one
// does not load; the number copied.
int32_t CopyCompositeTimeList(uint16_t tag, uint16_t fromId, uint16_t toId);
