// DISPLIST: the drawing of the music view kept as an ordered list of
// display-list records, so that the view can be repainted, zoomed, dragged
// over and partly redrawn without laying the score out again.
//
// Marker records bracket the records of one drawn object; the list keeps
// index lists over the closed brackets so that an object, a measure, a
// staff-measure cell or a layer cell is found by binary search and can be
// replayed alone, selected, moved, recoloured or removed. Replay draws at
// any scale: recorded scale changes are multiplied by the replay scale over
// the scale the list was recorded at.
#pragma once

#include <cstdint>

#include "velmar/graphics/dldata.h"
#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class EGraphicsContextHard;

// An owning pointer to a heap record: copying it clones the record,
// destroying it frees the record.
class DLDATAPTR {
public:
    DLDATAPTR() = default;
    explicit DLDATAPTR(DLDATA* owned) : record(owned) {}
    DLDATAPTR(const DLDATAPTR& other) : record(other.record ? other.record->Clone() : nullptr) {}
    DLDATAPTR& operator=(const DLDATAPTR& other)
    {
        if (this != &other) {
            DLDATA* copy = other.record ? other.record->Clone() : nullptr;
            delete record;
            record = copy;
        }
        return *this;
    }
    DLDATAPTR(DLDATAPTR&& other) noexcept : record(other.Release()) {}
    DLDATAPTR& operator=(DLDATAPTR&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ~DLDATAPTR() { delete record; }

    DLDATA* Get() const { return record; }
    // Gives up ownership.
    DLDATA* Release()
    {
        DLDATA* owned = record;
        record = nullptr;
        return owned;
    }
    void Reset(DLDATA* owned)
    {
        delete record;
        record = owned;
    }

private:
    DLDATA* record = nullptr;
};
STV_LIST_RELOCATABLE(DLDATAPTR);

// One marker bracket: its marker's type and object id, the index of the
// marker and of its end (-1 while open).
struct ObjInfo {
    int32_t type = 0;
    uint32_t objectId = 0;
    int32_t first = -1;
    int32_t last = -1;

    // A non-zero id, a marker type, 0 <= first < count and, unless only the
    // start is asked for, first < last < count.
    bool IsValid(int32_t recordCount, bool startOnly = false) const;
};

struct MeasMarkerIdx {
    int16_t measure;
    int32_t info;
};
struct InstMeasMarkerIdx {
    int16_t inst;
    int16_t measure;
    int32_t info;
};
struct InstMeasLayerMarkerIdx {
    int16_t inst;
    int16_t measure;
    int16_t layer;
    int32_t info;
};
struct ObjectIdx {
    int32_t objectId;
    int32_t info;
};

// States of a display list.
enum : int32_t {
    kDisplayListIdle = 0,
    kDisplayListRecording = 1,
    kDisplayListPlaying = 2,
};

// Replay modes: everything, only selected objects, everything but selected
// objects, nothing (state records are applied in every mode).
enum : int32_t {
    kPlayAll = 0,
    kPlaySelected = 1,
    kPlayUnselected = 2,
    kPlayNothing = 3,
};

// Bit of FindScopeObject's flags: the instrument-measure bracket rather
// than the layer bracket named by the flags.
constexpr int16_t kScopeInstMeasure = int16_t(0x8000);

class DISPLIST {
public:
    DISPLIST();
    DISPLIST(const DISPLIST& other);
    DISPLIST& operator=(const DISPLIST& other);
    ~DISPLIST();

    // Empties every list; the origin becomes the graphics state's displacement.
    void Clear();
    int32_t GetState() const { return state; }
    int32_t GetRecordCount() const { return records.GetCount(); }
    // The record at an index; null outside the list.
    const DLDATA* GetRecord(int32_t index) const;
    float GetRecordingScale() const { return recordingScale; }
    int32_t GetObjectInfoCount() const { return objectInfos.GetCount(); }

    // Makes this list the recording one unless a list records already.
    void StartRecording(float scale);
    void ResumeRecording() { StartRecording(recordingScale); }
    // Answers whether records were added, moved or removed meanwhile.
    bool StopRecording();

    // Keeps a copy of the record (reached through RecordDisplayData); the
    // copy's index or -1.
    int32_t AddRecord(const DLDATA* record, uint32_t* objectIdSlot);
    uint32_t NextObjectID();
    // The last id drawn; a list read back continues from a stored value.
    uint32_t GetObjectIdCounter() const { return objectIdCounter; }
    void SetObjectIdCounter(uint32_t value) { objectIdCounter = value; }

    // Replays the list at the scale; true when something was drawn.
    bool PlayDisplayList(float scale, int32_t mode, bool fixedColour, COLORREF colour, bool drawPaper);
    // Replays one object with the state in force where it was drawn, and
    // marks it selected; answers the record count.
    int32_t PlayObject(float scale, uint32_t objectId, bool fixedColour, COLORREF colour);

    bool SelectObject(uint32_t objectId);    // 0: every object
    bool DeselectObject(uint32_t objectId);  // 0: every object
    bool SelectMarkerAt(int32_t index);
    void PurgeSelected();

    int32_t FindMeasureMarker(int16_t measure) const;
    int32_t FindInstMeasMarker(int16_t inst, int16_t measure) const;
    int32_t FindLayerMarker(int16_t inst, int16_t measure, int16_t layer) const;
    bool GetMeasureInfo(int16_t measure, ObjInfo* out) const;
    bool GetInstMeasInfo(int16_t inst, int16_t measure, ObjInfo* out) const;
    bool GetLayerInfo(int16_t inst, int16_t measure, int16_t layer, ObjInfo* out) const;
    bool GetObjectInfo(uint32_t objectId, ObjInfo* out) const;
    uint32_t FindScopeObject(int16_t inst, int16_t measure, int16_t flags, ObjInfo* out) const;
    int32_t CollectObjectIds(int32_t first, int32_t end, STVLIST<uint32_t>* ids) const;

    bool MoveObjectToScope(uint32_t objectId, int16_t inst, int16_t measure, int16_t flags);
    // Moves recorded geometry by a device offset; a colour holder recolours.
    bool OffsetSelectedObjects(int32_t dx, int32_t dy, const COLORREF* colourHolder);
    bool OffsetObject(uint32_t objectId, int32_t dx, int32_t dy, const COLORREF* colourHolder);
    // The same for every object's records, selected or not.
    bool OffsetAllObjects(int32_t dx, int32_t dy, const COLORREF* colourHolder);
    // Answers the removed object's selected flag (false for 0: every object).
    bool RemoveObject(uint32_t objectId);
    bool RemoveObjectAt(int32_t first);

    void RebuildIndexes();
    void LogDisplayList(const char* title) const;

private:
    struct Replay;

    DLDATA* At(int32_t index) const;
    // Empties the object infos, the index lists and the open-marker stack.
    void ClearBrackets();
    // The object info's position in the list, through the object index; -1.
    int32_t FindObjectInfoPosition(uint32_t objectId) const;
    bool SetSelected(uint32_t objectId, bool on);
    // Closes the innermost open bracket at the end record's index; ordered
    // inserts the index entries, or appends them (a rebuild sorts once).
    void CloseBracket(int32_t endIndex, bool ordered);
    void OpenBracket(int32_t type, uint32_t objectId, int32_t index);
    void AddIndexEntries(const ObjInfo& info, int32_t position, bool ordered);
    void RemoveInfoAt(int32_t position);
    void RemoveRange(const ObjInfo& info);
    void SortIndexes();
    void ShrinkAll();
    int32_t PlayMarkerRange(Replay& replay, int32_t mode, int32_t markerIndex);
    int32_t OffsetBracket(int32_t markerIndex, float dxPage, float dyPage, int32_t dx, int32_t dy,
                          const COLORREF* colourHolder, bool selectedOnly);

    int32_t originX = 0;
    int32_t originY = 0;
    float recordingScale = 0.0f;
    int32_t state = kDisplayListIdle;
    STVLIST<DLDATAPTR> records;
    STVLIST<ObjInfo> objectInfos;
    STVLIST<MeasMarkerIdx> measureIndex;
    STVLIST<InstMeasMarkerIdx> instMeasIndex;
    STVLIST<InstMeasLayerMarkerIdx> layerIndex;
    STVLIST<ObjectIdx> objectIndex;
    STVLIST<ObjInfo> openMarkers;
    int32_t openTop = -1;
    uint32_t objectIdCounter = 0;
    uint8_t indexesValid = 0;
    uint8_t recordsChanged = 0;
};

// The context that replay draws into: the screen context unless a caller
// substitutes another hard context (null restores the screen context).
void SetDisplayListReplayContext(EGraphicsContextHard* context);
EGraphicsContextHard* GetDisplayListReplayContext();
