// GraphicGroup: a cache of loaded placed graphics, ordered by key and page,
// so that pages are redrawn and display lists replayed without reading the
// files again. All caches of the process together hold at most 20 graphics;
// one more purges every cache down to the graphics visible in the current
// music window and those the graphics tool has pinned.
//
// Graphics are shared: a caller that holds a graphic keeps it alive when a
// purge or a removal drops it from its cache, and a graphic loaded while the
// cache is off belongs to its caller alone.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "velmar/placed/graphic_id.h"
#include "win32/wintypes.h"

class XFile;
class XGraphic;
struct GraphicRecord;

constexpr int32_t kGraphicCacheMostGraphics = 20;

class GraphicGroup {
public:
    GraphicGroup();
    GraphicGroup(const GraphicGroup& other);
    GraphicGroup& operator=(const GraphicGroup& other);
    ~GraphicGroup();

    // The cached graphic of (key, page) when its record still exists, else
    // the graphic loaded from its record and file (cached when the cache is
    // on); null when the record or the file reference is missing or the file
    // cannot be read. `record` receives the record when given.
    std::shared_ptr<XGraphic> GetGraphic(const GraphicID& key, int16_t page, int16_t side, GraphicRecord* record);
    // A new graphic from a file (the user chooses one when null; the graphic
    // takes it): a new record (or the given one), read and saved under the key.
    std::shared_ptr<XGraphic> AddGraphic(HWND parent, const GraphicID& key, int16_t page, int16_t side, POINT click,
                                         XFile* file, const GraphicRecord* initial = nullptr);
    std::shared_ptr<XGraphic> Find(const GraphicID& key, int16_t page);
    void Insert(const std::shared_ptr<XGraphic>& graphic);
    // Unlinks the graphic's node (found by key and page); true when it was held.
    bool Remove(const XGraphic* graphic);
    bool DrawGraphic(const GraphicID& key, int16_t page, int16_t side, int32_t x, int32_t y, int32_t width,
                     int32_t height);
    // Display-list replay: the words are the page and the side.
    bool DrawById(const GraphicID& key, uint16_t page, uint16_t side, int32_t x, int32_t y, int32_t width,
                  int32_t height)
    {
        return DrawGraphic(key, int16_t(page), int16_t(side), x, y, width, height);
    }
    void DrawAll(const GraphicID& key, int16_t page, int16_t side);
    void ClearOwners();
    // Drops the cached graphics of the graphic's key (only those loaded for
    // another page unless all).
    void DropCopies(const XGraphic& graphic, bool all);
    // Drops the cached graphics equal to (id, page) held under another object.
    void DropOtherCopies(const XGraphic& graphic);
    // Numbers of graphics after `removed` under its key go down by one.
    void RenumberAfter(const GraphicID& removed);
    // Frees every cached graphic.
    void FreeAll();
    // Frees the cached graphics of one document, whichever group holds them.
    void FreeDocument(int16_t document);
    // Drops every graphic that is not pinned and, for the current view's
    // cache, not visible.
    void Purge();

    int32_t GetCount() const { return int32_t(graphics.size()); }
    const std::list<std::shared_ptr<XGraphic>>& GetGraphics() const { return graphics; }

    int32_t serial;
    int16_t document;

private:
    std::list<std::shared_ptr<XGraphic>> graphics;
};

// The current view's cache.
GraphicGroup* GetGraphicGroup();
// Frees the graphics of every cache of the group's document.
void ReleaseGraphicGroups(const GraphicGroup& group);
// A closed document's graphics leave every cache, so a document later given
// its number finds none of them.
void ForgetDocumentGraphics(int16_t document);
// The measure graphics of a staff measure.
void DrawMeasureGraphics(int16_t cmp1, int16_t cmp2);
// Graphics cached by all groups of the process.
int32_t CountCachedGraphics();
// Every group of the process, in the order they were built.
void ForEachGraphicGroup(void (*visit)(GraphicGroup&, void*), void* data);
