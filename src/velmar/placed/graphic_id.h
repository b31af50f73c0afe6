// GraphicID: the key of a placed graphic (document, record type, two key
// words and the graphic's number under its key), with the record operations
// of its type. GraphicIDWithPage adds the page a graphic was loaded for;
// NullGraphicID keys a graphic that has no record.
#pragma once

#include <cstdint>

struct GraphicRecord;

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

    // The record of the key; true only when the whole record was read.
    virtual bool Load(GraphicRecord* record) const;
    // Saves at the number (or as a new graphic when there is none yet).
    virtual bool Save(const GraphicRecord& record, int16_t linkFlag, int16_t partFlag);
    // Saves appending when the number is -1; the number becomes the stored one.
    virtual bool SaveNew(const GraphicRecord& record);
    virtual bool Delete();
    virtual GraphicID* Copy() const { return new GraphicID(*this); }

    // Lowers the number by one when this key is the same key as `removed`
    // but for a higher number (a graphic before it was deleted).
    void DecrementIfAfter(const GraphicID& removed);
    bool SameKey(const GraphicID& other) const
    {
        return document == other.document && recordType == other.recordType && key1 == other.key1 &&
               key2 == other.key2;
    }

    bool operator==(const GraphicID& other) const { return SameKey(other) && number == other.number; }
    // Ordered by document, record type, key1, key2 and number.
    bool operator<(const GraphicID& other) const;

    int16_t document = 0;
    int16_t recordType = 0;  // 188 page graphic, 216 shape graphic, 1053 measure graphic
    int16_t key1 = -2;
    int16_t key2 = -2;
    int16_t number = -1;     // -1: not yet stored
};

class GraphicIDWithPage : public GraphicID {
public:
    GraphicIDWithPage() = default;
    GraphicIDWithPage(const GraphicID& key, int16_t pageValue) : GraphicID(key), page(pageValue) {}
    GraphicID* Copy() const override { return new GraphicIDWithPage(*this); }
    int16_t page = 0;
};

class NullGraphicID : public GraphicID {
public:
    NullGraphicID();
    bool Load(GraphicRecord*) const override { return true; }
    bool Save(const GraphicRecord&, int16_t, int16_t) override { return true; }
    bool SaveNew(const GraphicRecord&) override { return true; }
    bool Delete() override { return true; }
    GraphicID* Copy() const override { return new NullGraphicID(*this); }
};

// (key, page) order of the graphic caches: the key, then the page.
bool GraphicKeyPageLess(const GraphicID& a, int16_t pageA, const GraphicID& b, int16_t pageB);

// The cache of loaded graphics comes with the key, for the callers that
// draw by key.
#include "velmar/placed/graphic_group.h"
