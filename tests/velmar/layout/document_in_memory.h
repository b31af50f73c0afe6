// A current document built in memory for tests: measure specs, instruments-
// used lists and staff-system specs stored in an other tag list, made current
// through the layout's document lookup for the fixture's lifetime.
#pragma once

#include <cstring>
#include <initializer_list>

#include "velmar/parts/measure_pickup.h"
#include "velmar/db/current_state.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/other_tag_list.h"
#include "velmar/db/undo_transaction_list.h"
#include "velmar/db/current_document_records.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/staff_system_spec.h"

class DocumentInMemory {
public:
    DocumentInMemory()
        : keptDocument_(CurrentDocumentNumber), keptPart_(CurrentPartID), keptDirtyState_(CurrentDocumentDirtyState)
    {
        CurrentDocumentNumber = 1;
        CurrentPartID = 0;
        SetPickupValue(0);
        current = this;
        keptLookup_ = SetCurrentOtherTagListLookup(&Lookup);
    }
    // The document layer's own lookup and current document come back, so
    // that the tests after this one find the program's documents again.
    ~DocumentInMemory()
    {
        SetCurrentOtherTagListLookup(keptLookup_);
        current = nullptr;
        SetPickupValue(0);
        CurrentDocumentNumber = keptDocument_;
        CurrentPartID = keptPart_;
        CurrentDocumentDirtyState = keptDirtyState_;
    }
    DocumentInMemory(const DocumentInMemory&) = delete;
    DocumentInMemory& operator=(const DocumentInMemory&) = delete;

    // Appends `count` measures of `beats` beats of `beatDuration` VDU.
    void AppendMeasures(int count, int16_t beats = 4, int16_t beatDuration = 1024)
    {
        MeasSpecData record;
        record.beats = beats;
        record.divBeat = beatDuration;
        for (int i = 0; i < count; ++i)
            tags.GetMeasSpecListMgr(&history)->AppendMeasure(record, false);
    }

    // Appends a slot to a list of the score, as two 12-byte incidences.
    void AppendSlot(uint16_t list, int16_t staff, int16_t kind = kInstSlotStaff)
    {
        INSTUSED slot;
        slot.inst = staff;
        slot.slotKind = kind;
        OTHERBLOCK halves[2];
        std::memcpy(halves, &slot, sizeof(halves));
        OtherRecClassicMgr* mgr = tags.GetClassicMgr(int16_t(kInstUsedTag), &history);
        for (const OTHERBLOCK& half : halves)
            mgr->Insert(OtherRecKey(kInstUsedTag, list, 0, -1), &half, nullptr);
    }
    void AppendSlots(uint16_t list, std::initializer_list<int16_t> staves)
    {
        for (int16_t staff : staves)
            AppendSlot(list, staff);
    }

    // Stores a staff system holding measures first .. end - 1.
    void StoreSystem(int16_t system, int16_t first, int16_t end)
    {
        StaffSystemSpec spec;
        spec.mestart = first;
        spec.mend = end;
        OTHERBLOCK blocks[3]{};
        std::memcpy(static_cast<void*>(blocks), &spec, kStaffSystemSpecBytes);
        OtherRecClassicMgr* mgr = tags.GetClassicMgr(int16_t(kStaffSystemSpecTag), &history);
        for (int16_t incident = 0; incident < 3; ++incident)
            mgr->Save(OtherRecKey(kStaffSystemSpecTag, uint16_t(system), 0, incident), &blocks[incident], nullptr);
    }

    UndoTransactionList history;
    OtherTagList tags;

private:
    static OtherTagList* Lookup() { return current ? &current->tags : nullptr; }
    static inline DocumentInMemory* current = nullptr;
    int16_t keptDocument_;
    uint16_t keptPart_;
    int32_t keptDirtyState_;
    CurrentOtherTagListLookup keptLookup_ = nullptr;
};
