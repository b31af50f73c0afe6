// GFHOLD: the frame holder of one staff in one measure (detail record 1044,
// cmp1 = staff, cmp2 = measure): the clef at the measure's start (or the id
// of its mid-measure clef list), how the clef shows, whether the frames are
// shared with another measure, the clef size and one frame id per layer. Its
// 14 bytes span incidences 0 and 1 of the record.
//
// Two older layouts of the same record derive from it (gfhold_pre2k4v14.h,
// gfhold_pre98b5.h) so that the document upgrade can read and rewrite them;
// the mid-measure clef lists are in clef_list.h.
#pragma once

#include <cstdint>

class DetailRecMgr;
struct CLEFENUM;

constexpr uint16_t kFrameHolderTag = 1044;
constexpr int32_t kFrameHolderSize = 14;
constexpr int16_t kFrameHolderLayers = 4;

// Bits of GFHOLD::flag.
enum : uint16_t {
    kFrameHolderClefShown = 0x0001,
    kFrameHolderClefHidden = 0x0010,
    kFrameHolderClefAlways = 0x0020,
    kFrameHolderFramesShared = 0x0040,
    kFrameHolderHasClefList = 0x0400,
};

// Clef show modes of a holder and of a clef-list entry.
enum : int16_t {
    kClefShownWhenChanged = 0,
    kClefHidden = 1,
    kClefAlwaysShown = 2,
};

class GFHOLD {
public:
    // Empty: clef 0, flags 0, the document's clef-change size, no frames.
    GFHOLD();
    // Constructed and loaded.
    GFHOLD(uint16_t staff, uint16_t measure);
    virtual ~GFHOLD() = default;
    GFHOLD(const GFHOLD&) = default;
    GFHOLD& operator=(const GFHOLD&) = default;

    // Reads incidences 0 and 1 through the given manager as the current part
    // sees them; true when both came back, otherwise the holder is cleared
    // and false. The current layout in every class.
    virtual bool LoadForPart(uint16_t staff, uint16_t measure, DetailRecMgr* manager);
    // Reads the 14 bytes as the current part sees them; true only when all
    // were read, otherwise the holder is cleared and false. A stored clef
    // size of 0 becomes the document's clef-change size.
    virtual bool Load(uint16_t staff, uint16_t measure);
    // Writes the 14 bytes and deletes any later incidence.
    virtual bool Save(uint16_t staff, uint16_t measure) const;
    // Saves only what changed: a stored clef list that this holder dropped
    // or replaced is deleted first; a holder equal to the stored one writes
    // nothing (and records no undo) and answers false.
    virtual bool SaveReplacing(uint16_t staff, uint16_t measure) const;

    void Clear();
    // Layers whose frame id is not 0.
    int16_t CountFrames() const;
    // The same object, or clef, flags, clef size and all four frames equal.
    bool IsEqual(const GFHOLD& other) const;
    bool IsDifferent(const GFHOLD& other) const { return !IsEqual(other); }

    // Flag bit 10 is set and the list's incidence 0 exists.
    bool HasClefList() const;
    // With flag bit 10: deletes the stored list, clears the bit and the clef
    // field and answers true; otherwise false and nothing changes.
    bool DeleteClefList();
    // Entry `index` of the holder's clef list; false without a list or entry.
    bool GetClefListEntry(int16_t index, CLEFENUM* out) const;

    int16_t GetClefShowMode() const;
    // Mode 1 hides, mode 2 always shows; any other mode shows on change.
    void SetClefShowMode(int16_t mode);
    bool IsClefHidden() const { return GetClefShowMode() == kClefHidden; }
    bool IsClefAlwaysShown() const { return GetClefShowMode() == kClefAlwaysShown; }
    bool IsClefShownWhenChanged() const { return GetClefShowMode() == kClefShownWhenChanged; }

    int16_t clef = 0;  // clef index, or the clef-list id with flag bit 10
    uint16_t flag = 0;
    int16_t clefPercent = 0;
    int16_t frames[kFrameHolderLayers] = {};

protected:
    // Takes a stored clef size, 0 meaning the document's clef-change size.
    void TakeClefPercent(int16_t stored);
};

// Saves `holder` the way SaveReplacing describes, comparing it with the stored
// holder read in the same layout.
template <class Layout>
bool SaveReplacingInLayout(const Layout& holder, uint16_t staff, uint16_t measure)
{
    Layout stored;
    const bool exists = stored.Layout::Load(staff, measure);
    const Layout before = stored;
    if (exists && (stored.flag & kFrameHolderHasClefList) &&
        (!(holder.flag & kFrameHolderHasClefList) || holder.clef != stored.clef))
        stored.DeleteClefList();
    // Compared with the holder as stored: a holder that only gave up its list
    // must still be written, or the stored one would name a deleted list.
    if (holder.IsDifferent(before))
        return holder.Layout::Save(staff, measure);
    return false;
}

bool GFHOLDExists(uint16_t staff, uint16_t measure);
bool DeleteGFHOLD(uint16_t staff, uint16_t measure);
// The next (previous) stored holder after (before) the key, staff then
// measure, in the current part; false at the end.
bool NextGFHOLD(uint16_t* staff, uint16_t* measure);
bool PrevGFHOLD(uint16_t* staff, uint16_t* measure);
// The next (previous) measure with a holder for this staff; false when the
// neighbouring stored holder belongs to another staff or there is none.
bool NextFrameHolderOfStaff(uint16_t staff, uint16_t* measure);
bool PrevFrameHolderOfStaff(uint16_t staff, uint16_t* measure);
// Saves the holder under the new key and deletes the old one; false, with
// nothing changed, without a holder at the old key. The keys differ.
bool MoveGFHOLD(uint16_t staff, uint16_t measure, uint16_t newStaff, uint16_t newMeasure);
// The frame holders' manager in the current document, or null.
DetailRecMgr* GetFrameHolderMgr();
