// The graphics tool's state of one document: its placed-graphics list, the
// selected instances and the drag and export work in progress. One state per
// document, made on first use.
//
// A selected instance carries a GraphicFrame: eight handles round the
// instance's device rectangle and a dotted outline that follows a drag.
// Frames belong to their XGraphic; the state only counts them. UI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "velmar/placed/graphic_id.h"
#include "velmar/util/stvlist.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"

class GraphicGroup;
class UpdateRectList;
class XFile;
class XGraphic;

// Undo texts of the graphics tool.
enum : int32_t {
    kUndoGraphicDrag = 5402,
    kUndoGraphicDelete = 5403,
    kUndoGraphicNudge = 5404,
    kUndoGraphicPlace = 60654,
    kUndoGraphicAttributes = 60655,
};

// Handle numbers, clockwise from the top-left corner.
enum : int16_t {
    kGraphicHandleTopLeft = 1,
    kGraphicHandleTop = 2,
    kGraphicHandleTopRight = 3,
    kGraphicHandleRight = 4,
    kGraphicHandleBottomRight = 5,
    kGraphicHandleBottom = 6,
    kGraphicHandleBottomLeft = 7,
    kGraphicHandleLeft = 8,
};

class GraphicFrame : public SelectionList {
public:
    explicit GraphicFrame(XGraphic* graphic) : graphic(graphic) {}

    // Clears the handles (erasing those drawn) and adds the eight handles
    // round the graphic's device rectangle.
    void MakeHandles();
    void DrawHandles();
    void EraseHandles();
    // Draws the graphic when asked and it is shown; makes and draws the
    // handles when asked and the graphic is editable.
    void Refresh(bool drawGraphic, bool makeHandles);
    // Handles erased, frame rectangle read from the graphic, outline on.
    void BeginOutline();
    // XOR-draws the frame rectangle dotted and flips the outline byte.
    void ToggleOutline();
    // Moves the frame by (dx, dy) (or resizes it while a handle is current);
    // with an update list the graphic follows and the area is collected.
    void Track(int32_t dx, int32_t dy, UpdateRectList* updates);
    // Hides the outline and the handles; with erase also the picture.
    void Hide(bool erase);
    // The start of a drag of the handle under the point (device coordinates
    // without the scroll origin): true when a handle was hit; the handle
    // becomes current and the aspect is taken. The steps go to Track.
    bool BeginHandleDrag(POINT point);
    // The end of a handle drag: when moved, the graphic takes the frame.
    void EndHandleDrag(bool moved);
    // One step of a handle drag (no update list).
    void TrackHandle(int32_t dx, int32_t dy, bool shift);

    uint8_t outlineShown = 0;
    RECT frame{0, 0, 0, 0};
    SELECTIONS* currentHandle = nullptr;
    uint8_t snap = 0;
    float aspect = 1.0f;
    XGraphic* graphic;
};

// A selected key with the instance page it was seen on.
struct GraphicIDData {
    GraphicID id;
    int16_t instancePage = 0;
};
// The key's table pointer moves with its bytes.
STV_LIST_RELOCATABLE(GraphicIDData);


class GraphicToolState {
public:
    explicit GraphicToolState(int16_t document);
    ~GraphicToolState();
    GraphicToolState(const GraphicToolState&) = delete;
    GraphicToolState& operator=(const GraphicToolState&) = delete;

    // Drops what was cached of the document's graphic records so that the
    // list is rebuilt from them on next use (after every undo and redo);
    // answers false.
    bool ReleaseCaches();

    int16_t GetDocument() const { return document; }
    // How often the caches were released since the state was made.
    int32_t GetCacheReleaseCount() const { return cacheReleases; }

    // ---- Selection ----
    GraphicFrame* Select(XGraphic* graphic, bool allPages, bool drawGraphic, bool keepHandlesOff, bool withInstances);
    void SelectWithInstances(XGraphic* graphic, bool allPages, bool drawGraphic, bool keepHandlesOff,
                             STVLIST<uint32_t>* keys);
    void Deselect(XGraphic* graphic, bool withInstances);
    void DeselectAll();
    // Recounts the framed instances.
    int16_t Recount();
    XGraphic* FindGraphicAt(POINT point);
    XGraphic* FindInstance(const GraphicID& key, int16_t instancePage);
    // The first framed instance in cache order; null when none.
    XGraphic* FirstFramed();
    // Number of cached instances with the first framed instance's key.
    int32_t CountInstancesOfFirstKey();
    // Every framed instance no longer editable loses its frame.
    void DropHiddenFrames();
    void ReselectAfterRedraw();
    void ShowFrames();
    void EraseAllHandles();

    // ---- Edits ----
    // Nudge by a device displacement; false when nothing moved.
    bool NudgeSelected(int32_t dx, int32_t dy);
    void DeleteSelected();
    bool TrackSelected(int32_t dx, int32_t dy, UpdateRectList* updates);
    void BeginDrag();
    void EndDrag(bool commit);
    // Closes the undo level; reframes the graphics whose part copies changed.
    bool EndGraphicsEdit();
    // The cache drops the other instances of the graphic's key (those of
    // other instance pages), so that they are built again from its record.
    void DropOtherInstances(XGraphic& graphic);
    // 3 with nothing selected; else how the selected graphics compare with
    // their part copies: 1 when any differs or they disagree.
    int32_t GetSelectionPartStatus();

    // ---- The export marquee (page rectangle, VVPU) ----
    // Erased from the screen and set to 0 when not empty.
    void ClearMarquee();
    // The marquee at the view percentage, and back.
    void MarqueeToDevice(RECT* device) const;
    void SetMarqueeFromDevice(const RECT& device);
    // XOR-drawn dotted on the music window: drawing it twice erases it.
    void DrawMarquee() const;
    bool IsMarqueeEmpty() const { return marquee[1] == marquee[3] || marquee[0] == marquee[2]; }
    void GetMarquee(int32_t out[4]) const
    {
        for (int n = 0; n < 4; ++n)
            out[n] = marquee[n];
    }

    GraphicGroup* cache = nullptr;  // not owned
    int16_t selectedCount = 0;      // cached graphic instances with a frame
    POINT lastClick{0, 0};
    int32_t marquee[4]{0, 0, 0, 0};   // left, top, right, bottom
    std::unique_ptr<XFile> pendingFile;  // a graphic file waiting to be placed
    void* exportObject = nullptr;        // set while a region export runs
    uint8_t reselect = 0;           // set when the view moves in page view

private:
    int16_t document;
    int32_t cacheReleases = 0;
};

// The dotted XOR outline of the frames and the marquee on the music window.
void DrawDottedXorRect(const RECT& rect);

// Editable in the current view: not a shape graphic, and shown.
bool IsGraphicEditable(XGraphic& graphic);
bool IsGraphicShown(XGraphic& graphic);

// The state of the current document, made on first use; null without a
// current document or when it cannot be made.
GraphicToolState* GetDocumentGraphicList();
// Forgets the state of a document that closes.
void DropDocumentGraphicList(int16_t document);
