// The graphics tool's state of one document: its placed-graphics list, the
// selected instances and the drag and export work in progress. One state per
// document, made on first use.
#pragma once

#include <cstdint>

class GraphicToolState {
public:
    explicit GraphicToolState(int16_t document) : document(document) {}
    GraphicToolState(const GraphicToolState&) = delete;
    GraphicToolState& operator=(const GraphicToolState&) = delete;

    // Drops what was cached of the document's graphic records so that the
    // list is rebuilt from them on next use (after every undo and redo);
    // answers false.
    bool ReleaseCaches();

    int16_t GetDocument() const { return document; }
    // How often the caches were released since the state was made.
    int32_t GetCacheReleaseCount() const { return cacheReleases; }

    int16_t selectedCount = 0;  // cached graphic instances with a frame
    uint8_t reselect = 0;       // set when the view moves in page view

private:
    int16_t document;
    int32_t cacheReleases = 0;
};

// The state of the current document, made on first use; null without a
// current document or when it cannot be made.
GraphicToolState* GetDocumentGraphicList();
// Forgets the state of a document that closes.
void DropDocumentGraphicList(int16_t document);
