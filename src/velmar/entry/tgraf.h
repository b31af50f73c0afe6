// Entry frames: the entries of one staff, measure and layer, loaded from the
// stored entry chain into TENTRY records that editing, spacing, drawing and
// playback work on. The list always ends with one end entry after the real
// entries.
//
// So far what loading a layer's frame needs: the entry list, the elapsed
// positions computed from the frame record and the finishing steps that
// need no key (the accidental and respelling steps keep the frame as it is
// until key signatures are held).
#pragma once

#include <cstdint>

#include "velmar/entry/tentry.h"
#include "velmar/util/stvlist.h"

class GFHOLD;
class KeySpec;
struct ENTRYREC;
struct FrameRecord;

// Bits of TENTRY::flags2 that frame loading reads.
enum : uint16_t {
    kEntryFlags2RecalcAccidentals = 0x0004,  // the frame's accidentals are recomputed after loading
    kEntryFlags2KeepNoteOrder = 0x0080,      // a non-percussion entry keeps its note order on loading
};

// Fills an entry from its stored form: every cached and derived field back
// to its construction value, the stored fields and notes copied (the
// reference notes too).
void InitEntryFromStored(TENTRY& entry, const ENTRYREC& stored);

class LTGRAF {
public:
    // Holds only the end entry.
    LTGRAF();
    virtual ~LTGRAF() = default;
    LTGRAF(const LTGRAF&) = default;
    LTGRAF& operator=(const LTGRAF&) = default;

    // Real entries, without the end entry.
    int32_t GetEntryCount() const;
    TENTRY* GetEntry(int32_t index);
    const TENTRY* GetEntry(int32_t index) const;
    // N real entries plus the end entry; false when the list cannot grow.
    bool SetEntryCount(int32_t n);
    // A copy of the entry before the end entry; its index, -1 when the list
    // cannot grow.
    int32_t AppendEntryCopy(const TENTRY& entry);
    // Drops every real entry.
    void Empty();

    // Elapsed positions and durations from the frame's first record: the
    // entries follow each other from the header's start position when the
    // record is a header (flag 0x800), from 0 otherwise.
    void CalcElapsedFromFrameRecord(const FrameRecord& first, bool useHeader);
    // The largest elapsed position plus duration of the entries.
    int32_t GetDuration() const;
    // Accidentals and enharmonic respelling in a key. Without a key held by
    // the engine both leave the notes as stored; RespellMarkedNotes answers
    // whether any note changed.
    void CalcAccidentals(const KeySpec* keySpec);
    bool RespellMarkedNotes(const KeySpec* keySpec);

protected:
    STVLIST<TENTRY> entries;  // the real entries, then the end entry
};

class TGRAF : public LTGRAF {
public:
    TGRAF() = default;
    ~TGRAF() override = default;

    // N more real entries before the end entry; the index of the first new
    // one, negative when the list cannot grow.
    int32_t InsertEntries(int32_t n);

    // Loading a layer's stored entries (defined with the layer frames).
    // Empties the frame; frame id 0 fails; otherwise loads the frame's
    // entries and finishes them.
    bool LoadFrameById(uint16_t staff, uint16_t measure, int16_t layer, uint16_t frameId, bool percussion,
                       bool respell, const KeySpec* keySpec);
    // The layer's frame from the staff measure's holder, the staff's
    // percussion state at the measure start, respelling on, no key.
    bool LoadLayer(uint16_t staff, uint16_t measure, int16_t layer);
    // The layer's entries without the finishing step; false when the layer
    // has no frame.
    bool LoadLayerEntries(uint16_t staff, uint16_t measure, int16_t layer);
    // Loads the holder (copied to `holderOut` when given, in every case);
    // a hidden holder gives 0 unless hidden ones are included. The frame id
    // loaded, 0 otherwise.
    uint16_t LoadLayerFrame(uint16_t staff, uint16_t measure, int16_t layer, bool includeHidden, GFHOLD* holderOut,
                            bool percussion, bool respell, const KeySpec* keySpec);

    // The staff and measure the frame was last loaded for.
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t layer = 0;

private:
    bool LoadFrameEntries(uint16_t frameId, bool percussion, bool finish, bool respell, const KeySpec* keySpec);
};
