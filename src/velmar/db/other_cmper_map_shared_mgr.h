// The manager of an other tag whose records the score and every linked part
// see alike: one incident list per cmper. Whatever part a caller names, the
// records stored and the changes recorded are the score's (part id 0), and
// every part reads them.
#pragma once

#include <cstdint>

#include "velmar/db/other_cmper_map_mgr.h"
#include "velmar/db/other_inci_list.h"

class OtherCmperMapSharedMgr : public OtherCmperMapMgr<OtherInciList> {
public:
    explicit OtherCmperMapSharedMgr(UndoTransactionList* undoList) : OtherCmperMapMgr(undoList) {}
    // Without undo list: nothing is ever recorded.
    OtherCmperMapSharedMgr() : OtherCmperMapMgr(nullptr) {}
    OtherCmperMapSharedMgr(const OtherCmperMapSharedMgr&) = default;
    OtherCmperMapSharedMgr& operator=(const OtherCmperMapSharedMgr&) = default;
    ~OtherCmperMapSharedMgr() override = default;

    // Walks cmper by cmper, each image with part id 0; a walk starts from
    // cmper 0 and part id -1.
    bool NextRecord(OtherCmperImage& image) override;
    // The cmper's incidents become exactly the image's; no undo, no dirty marking.
    void SaveByKey(const OtherCmperImage& image) override;

protected:
    OtherInciList* ReadList(OtherInciList& list, int16_t) override { return &list; }
    OtherInciList* WriteList(uint16_t cmper, int16_t) override { return &FindOrAdd(cmper); }
    OtherInciList* WriteListIn(OtherInciList& list, int16_t) override { return &list; }
    // A cmper is held while it has incidents.
    bool IsReleasable(const OtherInciList& list) const override { return list.CountIncidents() == 0; }
    int16_t StoredPartId(int16_t) const override { return 0; }
};
