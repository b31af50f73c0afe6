// The part list the part dialogs edit, built from the document's linked
// parts and written back: definitions in list order, each part's staff
// lists and groups, the layout of new parts, and the parts left out of the
// list returned to the score.
#pragma once

#include <cstdint>
#include <vector>

#include "velmar/parts/sc_part_spec.h"

// At most this many entries of a part list are written back.
constexpr size_t kMaxPartSpecs = 512;
// The distance step between the staves of a newly built part staff list
// when the document sets none.
constexpr int16_t kDefaultNewPartStaffSeparation = -240;

// Appends one entry per linked part (never the score), ordered by
// position (ties by part id) among the elements already there. The current
// part is restored.
void BuildPartSpecList(std::vector<SCPartSpec>& list, bool definitionsOnly);

// The distance step of new part staff lists (VVPU, negative downwards).
int16_t GetNewPartStaffSeparation();
void SetNewPartStaffSeparation(int16_t separation);

// Appends a slot per staff of the node to the list, each one step of the
// new-part separation below the one before (by the counter, which grows by
// one per staff); the first staff is set when still 0, the last always.
void AddStavesToIUList(const SCPartNode& node, IULIST& list, int16_t& firstStaff, int16_t& lastStaff,
                       int32_t& counter);

// Makes the document's linked parts match the list (at most 512 of it).
// False when the user broke off: the parts listed later then have no
// definition, and the caller's undoable edit is to be cancelled.
bool ProcessPartSpecList(const std::vector<SCPartSpec>& list, bool applyNewPartLayout, bool copyGroupsAsNew,
                         bool updateView);
// Every linked part is dropped.
bool DeleteAllLinkedParts(bool updateView);
// Every linked definition goes, then the first 512 of the list are stored
// unchanged under their own ids.
void DeleteAllParts(const std::vector<SCPartSpec>& list);

// On the current linked part: the spec's staves become its staff lists and
// its node groups its staff groups.
void StorePartStaffLists(const SCPartSpec& spec, bool copyGroupsAsNew);
