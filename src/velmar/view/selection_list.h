// The current selection: the handles of the active score view that every
// tool shares (one per note, articulation, smart-shape end point, measure,
// chord symbol ...). A tool reports its handles into the current list; the
// list remembers which handles are marked, answers hit tests and walks, and
// each handle may carry tool-specific data (a SELAUXDATA of the tool).
// Drawing the handles and the rubber band: selection_handles.h.
//
// Every free function acts on the current list and answers its default when
// no list is current. At start the selection code's own list is current; a
// score view's saved state, a tool or a plug-in call may make a list of its
// own current for a while and put the previous one back.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/util/stvlist.h"
#include "win32/wintypes.h"

class UpdateRectList;
struct ENOTE;

// The tool-specific data of a handle.
class SELAUXDATA {
public:
    SELAUXDATA() = default;
    SELAUXDATA(const SELAUXDATA&) = default;
    SELAUXDATA& operator=(const SELAUXDATA&) = default;
    virtual ~SELAUXDATA() = default;
    // A heap copy with the same class.
    virtual SELAUXDATA* Clone() const = 0;
    // Copies the other's fields when it is of the same class; false (and
    // nothing changed) otherwise.
    virtual bool AssignFrom(const SELAUXDATA& other) = 0;
};

// Handle kinds: how a handle is drawn and hit.
enum : int32_t {
    kHandleSquare = 0,      // the primary image (a framed square without images)
    kHandleHidden = 1,      // not drawn, not erased
    kHandleFilled = 2,      // a filled square one pixel smaller
    kHandleIcon = 3,        // the icon of extra key word 1, system icon size
    kHandleFilledAlt = 4,
    kHandleDiamond = 5,     // the secondary image (a diamond without images)
    kHandleRectangle = 6,   // nothing drawn; hit in the rectangle of tool words 1-4
};

// One handle.
struct SELECTIONS {
    // All zero, valid.
    SELECTIONS();
    // Copies every field, duplicates the saved background and clones the aux
    // data; assigning first frees the target's.
    SELECTIONS(const SELECTIONS& other);
    SELECTIONS& operator=(const SELECTIONS& other);
    ~SELECTIONS();

    uint32_t GetKey() const { return (uint32_t(keyHigh) << 16) | keyLow; }
    void SetKey(uint32_t key);
    SELAUXDATA* GetAuxData() const { return auxData; }
    // Stores a clone of the given data in place of the owned one.
    void SetAuxData(const SELAUXDATA& data);
    // False without aux data; otherwise target.AssignFrom(the item's data).
    bool CopyAuxDataTo(SELAUXDATA& target) const;
    // The page position (VVPU) and the device position it gives with the
    // device offset at the current scale.
    void SetPosition(int32_t pageX, int32_t pageY, int32_t offsetX, int32_t offsetY);
    // Moves the device position; a move drops the saved background.
    void OffsetDevicePosition(int32_t dx, int32_t dy);
    // The device position plus the graphics state's device origin.
    POINT GetScreenPoint() const;
    // The text block of a page-text handle (item kind 194: page key, inci)
    // or a measure-text handle (kind 1056: staff, inci, measure in extra
    // word 0); 0xFFFF when the assignment does not load or for other kinds.
    int32_t GetTextBlockID() const;
    bool IsInMusicWindow() const;
    RECT GetHandleRect(int32_t originX, int32_t originY) const;
    bool IsVisible() const { return handleKind != kHandleHidden; }
    void DeleteCachedBitmap();
    // Drawing (selection_handles.cpp).
    void DrawHandle(HDC dc);
    void EraseHandle(HDC dc);
    void DrawInMusicWindow(HDC dc);

    bool marked = false;
    bool showGuideLines = false;
    POINT point{0, 0};      // device position without the view origin
    POINT pagePoint{0, 0};  // VVPU
    uint16_t keyHigh = 0;   // first key word: the high half of the item key
    int16_t itemKind = 0;   // 0 marks an empty item and ends every walk
    int16_t staffWord = 0;  // third key word
    uint16_t keyLow = 0;    // second key word: the low half of the item key
    union {
        int16_t extraKeyWords[7];
        // The names the chord and marking tools give the first five.
        struct {
            int16_t staff, measure, position, xOrigin, yOrigin, extraKey6, extraKey7;
        };
    };
    int32_t handleKind = 0;
    bool locked = false;
    HBITMAP savedBackground = nullptr;  // owned
    SELAUXDATA* auxData = nullptr;      // owned
    bool drawn = false;
    bool valid = true;
    union {
        int32_t toolWords[7];
        struct {
            RECT handleRect;        // words 1-4: the rectangle of handle kind 6
            POINT aux;              // words 5-6: a device position the tool saved
            uint32_t drawnObject;   // word 7: the report object a drag of the handle moves
        };
    };
    bool editMark = false;  // the chord tool's mark of the symbol being typed
};
STV_LIST_RELOCATABLE(SELECTIONS);

class SelectionList : public STVLIST<SELECTIONS> {
public:
    SelectionList() = default;
    SelectionList(const SelectionList& other);
    SelectionList& operator=(const SelectionList& other);

    SELECTIONS* Next(const SELECTIONS* previous, bool onlyMarked, bool onlyValid);
    int32_t NextIndex(int32_t start, bool onlyMarked, SELECTIONS* copyInto, bool onlyValid);
    SELECTIONS* GetAt(int32_t index);
    SELECTIONS* GetFirstItem();
    int32_t IndexOf(const SELECTIONS* item) const;
    bool IsItem(const void* pointer) const;
    int32_t GetSelectionCount(int16_t kind, bool onlyMarked) const;
    int32_t Find(int32_t start, uint16_t first, uint16_t second, int16_t kind, int16_t third, int32_t markFilter,
                 SELECTIONS* copyInto, int32_t validFilter, int16_t extra);
    SELECTIONS* Report(uint16_t first, uint16_t second, int16_t kind, int16_t third, int16_t extra);
    int32_t ReportIndex(uint16_t first, uint16_t second, int16_t kind, int16_t third, int16_t extra);
    SELECTIONS* AddItems(int32_t count);
    bool InsertAt(int32_t index, const SELECTIONS& item);
    void RemoveAt(int32_t index);
    void Clear(bool eraseFirst);
    void MarkAll(bool skipLocked);
    void UnmarkAll();
    bool Select(SELECTIONS* item, bool toggle);
    bool BeginRefresh();
    bool RemoveStale();
    SELECTIONS* HitTest(POINT point, bool skipLocked);
    SELECTIONS* HitTestAt(POINT point, int32_t originX, int32_t originY, bool skipLocked);
    int32_t CollectObjectKeys(STVLIST<uint32_t>& keys) const;
    SELECTIONS* Match(const SELECTIONS& pattern);
    // This list := a copy of the current list (when one is current).
    void CopyCurrentSelectionList();
    // Marks of this list's marked valid items onto the current list.
    void ApplyMarksToCurrentSelectionList() const;

    // Drawing (selection_handles.cpp).
    bool SelectInRect(const RECT& rect, bool unmarkFirst, bool* changed);
    void Draw(HWND window, HDC dc, bool refreshBackgrounds);
    void Erase(HWND window, bool onlyMarked);
    void EraseRange(HWND window, int32_t from, int32_t to, bool onlyMarked);
    void EraseRangeInMusicWindow(int32_t from, int32_t to);
    void DrawCrosslines(HWND window, bool invert, STVLIST<RECT>* rects, bool includeMarked);

    bool drawingEnabled = true;
};

SelectionList* GetSelectionList();
void SetSelectionList(SelectionList* list);
// The selection code's own list, current at start.
SelectionList* GetDefaultSelectionList();

SELECTIONS* NextSelection(const SELECTIONS* previous, bool onlyMarked, bool onlyValid);
int32_t NextSelectionIndex(int32_t start, bool onlyMarked, SELECTIONS* copyInto, bool onlyValid);
// The same without a copy: the next index after `start` (-1 starts).
int32_t NextSelectionIndex(int32_t start, bool onlyMarked, bool onlyValid);
// Null outside the list.
SELECTIONS* GetSelectionAt(int32_t index);
SELECTIONS* GetFirstSelectionItem();
int32_t GetSelectionIndex(const SELECTIONS* item);
bool IsSelectionItem(const void* pointer);
// The valid items of the kind (0 any); with kind 0 and not only marked, the
// list's item count.
int32_t GetSelectionCount(int16_t kind = 0, bool onlyMarked = false);
// The five keys each 0x7FFF for any; mark filter 0 any, 1 unmarked, 2
// marked; valid filter 0 any, 1 not valid, other only valid.
int32_t FindSelection(int32_t start, uint16_t first, uint16_t second, int16_t kind, int16_t third, int32_t markFilter,
                      SELECTIONS* copyInto, int32_t validFilter, int16_t extra);
// The refresh protocol: BeginSelectionRefresh, a ReportSelectionHandle per
// handle, RemoveStaleSelections.
SELECTIONS* ReportSelectionHandle(uint16_t first, uint16_t second, int16_t kind, int16_t third, int16_t extra);
bool BeginSelectionRefresh();
bool RemoveStaleSelections();
SELECTIONS* AddSelectionItems(int32_t count);
// Appends a new valid item; its index (-1 when the list cannot grow).
int32_t NewSelection();
bool InsertSelectionAt(int32_t index, const SELECTIONS& item);
void RemoveSelectionAt(int32_t index);
void ClearSelections(bool eraseFirst = false);
void MarkAllSelections(bool skipLocked = false);
void UnmarkAllSelections();
// With toggle the mark flips (true); without, false when already marked,
// else it becomes the only marked item (true).
bool SelectSelectionItem(SELECTIONS* item, bool toggle);
// The same by index; answers whether the item is marked afterwards.
bool SelectSelectionItem(int32_t index, bool toggle);
// The topmost handle (the last in the list) whose rectangle holds the
// window point, every edge included.
SELECTIONS* HitTestSelections(POINT point, bool skipLocked);
SELECTIONS* HitTestSelectionsAt(POINT point, int32_t originX, int32_t originY, bool skipLocked);
// The index of HitTestSelections(point, false); -1 when none.
int32_t HitTestSelections(POINT point);
int32_t CollectSelectionObjectKeys(STVLIST<uint32_t>& keys);
SELECTIONS* FindMeasureSelection(int16_t measure);
SELECTIONS* FindStaffMeasureSelection(int16_t staff, int16_t measure);
SELECTIONS* MatchSelection(const SELECTIONS& pattern);
// Reorders each run of note handles sharing one item key by pitch.
void SortSelectionNotesByPitch();

// The handle position conversions (device values without the origin, y
// down from the device y base).
int32_t HandleVvpuToDevX(int32_t x);
int32_t HandleVvpuToDevY(int32_t y);
int32_t HandleVvpu64ToDevX(int32_t x);
int32_t HandleVvpu64ToDevY(int32_t y);
int32_t HandleDevToVvpuX(int32_t x);
int32_t HandleDevToVvpuY(int32_t y);
int32_t HandleDevToVvpu64X(int32_t x);
int32_t HandleDevToVvpu64Y(int32_t y);

// The note slot of a note handle for the pitch sort, read from its aux data
// (the MIDI tool's note handles install it): false when the item has none.
typedef bool (*SelectionNoteSlotOf)(const SELECTIONS& item, ENOTE* slot);
void SetSelectionNoteSlotOf(SelectionNoteSlotOf slotOf);

// The handle drawing state of the whole list, for the tools that draw all
// handles at once: whether any handle is drawn.
bool AreSelectionsDrawn();
// The rectangles of the marked handles that lie in the music view.
void DrawSelectionsInWindow(UpdateRectList& list);

// Of the marked handles, only the first measure handle (item kind 175 or
// 176 with a second key word of 0) stays marked.
void KeepFirstMeasureHandle();
