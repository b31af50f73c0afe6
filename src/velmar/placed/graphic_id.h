// GraphicID: the key of a placed graphic (document, record type, two key
// words and the graphic's number under its key), and GraphicGroup: the cache
// of loaded graphics that draws one again by its key.
//
// Placed graphics are not loaded yet, so the cache holds none: DrawById
// finds nothing and draws nothing. The display list keeps graphic keys in
// its records all the same, so replay asks the cache once it holds graphics.
#pragma once

#include <cstdint>

class GraphicID {
public:
    GraphicID() = default;
    GraphicID(int16_t documentNumber, int16_t type, int16_t first, int16_t second, int16_t graphicNumber)
        : document(documentNumber), recordType(type), key1(first), key2(second), number(graphicNumber)
    {
    }
    GraphicID(const GraphicID&) = default;
    GraphicID& operator=(const GraphicID&) = default;
    virtual ~GraphicID() = default;

    bool operator==(const GraphicID& other) const
    {
        return document == other.document && recordType == other.recordType && key1 == other.key1 &&
               key2 == other.key2 && number == other.number;
    }

    int16_t document = 0;
    int16_t recordType = 0;  // 188 page graphic, 216 shape graphic, 1053 measure graphic
    int16_t key1 = -2;
    int16_t key2 = -2;
    int16_t number = -1;     // -1: not yet stored
};

class GraphicGroup {
public:
    // Draws the graphic found by its key and two words into the rectangle
    // (VVPU); false when the cache holds no such graphic.
    bool DrawById(const GraphicID& key, uint16_t word1, uint16_t word2, int32_t x, int32_t y, int32_t width,
                  int32_t height);
};

// The graphic cache of the current document.
GraphicGroup* GetGraphicGroup();
