// The manager of an other tag of which the score and every linked part keep
// their own copy: per cmper one incident list per part id, numbered
// independently. Every operation reaches the records of the part it is given;
// a part that has stored nothing under a cmper sees no incidents there (the
// score's are not a fallback), and a negative part id reaches nothing.
#pragma once

#include <cstdint>

#include "velmar/db/other_cmper_map_mgr.h"
#include "velmar/db/other_inci_list.h"
#include "velmar/db/unshared_incident_lists.h"

// The incidents of one cmper, element p for part p (0 the score). The list
// only grows: a store for part p grows it to p + 1 elements.
class OtherUnsharedList : public UnsharedIncidentLists<OtherInciList, OTHERBLOCK> {
public:
    OtherUnsharedList() = default;
    OtherUnsharedList(const OtherUnsharedList&) = default;
    OtherUnsharedList& operator=(const OtherUnsharedList&) = default;
    ~OtherUnsharedList() = default;

    // The score's incidents only; -1 when the list has no element.
    int16_t LoadNextIncident(OtherSearchRecord& search, int32_t incident) const;

    // From the image's part id + 1 upwards, the first part with incidents:
    // the image receives them and names the part.
    bool NextPartImage(OtherCmperImage& image) const;
    // The incidents of the image's part; false when that part has none.
    bool LoadImage(OtherCmperImage& image) const;
    // The image's records over the image's part's incidents from the image's
    // incident on, without undo.
    void SaveImage(const OtherCmperImage& image);
};

class OtherCmperMapUnsharedMgr : public OtherCmperMapMgr<OtherUnsharedList> {
public:
    explicit OtherCmperMapUnsharedMgr(UndoTransactionList* undoList) : OtherCmperMapMgr(undoList) {}
    OtherCmperMapUnsharedMgr() : OtherCmperMapMgr(nullptr) {}
    OtherCmperMapUnsharedMgr(const OtherCmperMapUnsharedMgr&) = default;
    OtherCmperMapUnsharedMgr& operator=(const OtherCmperMapUnsharedMgr&) = default;
    ~OtherCmperMapUnsharedMgr() override = default;

    // Each part's copy of a cmper goes out as an image of its own, in
    // ascending order of cmper, then part; a walk starts from cmper 0 and
    // part id -1.
    bool NextRecord(OtherCmperImage& image) override;
    // The image's part's incidents from the image's incident on become the
    // image's records (later incidents stay); no undo record.
    void SaveByKey(const OtherCmperImage& image) override;

protected:
    OtherInciList* ReadList(OtherUnsharedList& parts, int16_t partId) override { return parts.Part(partId); }
    OtherInciList* WriteList(uint16_t cmper, int16_t partId) override;
    // A part id that names no part reaches nothing.
    OtherInciList* WriteListIn(OtherUnsharedList& parts, int16_t partId) override
    {
        return partId < 0 ? nullptr : parts.ReachPart(partId);
    }
    // Elements are never removed, so a cmper stays held once a part stored
    // under it, even after its last incident is deleted.
    bool IsReleasable(const OtherUnsharedList& parts) const override { return parts.CountParts() == 0; }
    bool NextPartImage(OtherUnsharedList& parts, OtherCmperImage& image) override
    {
        return parts.NextPartImage(image);
    }
};
