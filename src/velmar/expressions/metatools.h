// Metatools: a keyboard key ("0"-"9", "A"-"Z") bound to one ready-made
// choice of a marking tool. Each binding is an other record of its kind's
// tag whose cmper is the key's character code; incident 0 holds it (the
// chord and tuplet kinds use several incidents). Saving a binding is one
// undoable edit of its own.
#pragma once

#include <cstdint>

#include "velmar/chords/chord_assign.h"
#include "velmar/layout/timesig.h"

constexpr uint16_t kMetaArticTag = 165;
constexpr uint16_t kMetaChordTag = 166;
constexpr uint16_t kMetaClefTag = 167;
constexpr uint16_t kMetaDynamTag = 168;
constexpr uint16_t kMetaKeySigTag = 169;
constexpr uint16_t kMetaRepeatTag = 170;
constexpr uint16_t kMetaTimeSigTag = 173;
constexpr uint16_t kMetaTupletTag = 174;
constexpr int32_t kMetaTupletBytes = 30;

class METATOOL {
public:
    virtual ~METATOOL() = default;
    virtual bool Load(uint16_t key) = 0;
    virtual bool Save(uint16_t key) const = 0;
};

// The kinds whose binding is six words in incident 0.
class MetatoolWords : public METATOOL {
public:
    int16_t words[6] = {};

    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;

protected:
    MetatoolWords(uint16_t tag, int32_t undoNew, int32_t undoChange) : tag(tag), undoNew(undoNew), undoChange(undoChange)
    {
    }

private:
    uint16_t tag;
    int32_t undoNew;
    int32_t undoChange;
};

// Word 0: articulation definition id.
class METAARTIC : public MetatoolWords {
public:
    explicit METAARTIC(int16_t id = 0) : MetatoolWords(kMetaArticTag, 5920, 5921) { words[0] = id; }
};
// Word 0: clef number.
class METACLEF : public MetatoolWords {
public:
    explicit METACLEF(int16_t clef = 0) : MetatoolWords(kMetaClefTag, 5944, 5945) { words[0] = clef; }
};
// Word 0: expression definition id; word 1: 1 for a text expression.
class METADYNAM : public MetatoolWords {
public:
    explicit METADYNAM(int16_t id = 0, uint8_t isText = 0) : MetatoolWords(kMetaDynamTag, 5926, 5927)
    {
        words[0] = id;
        words[1] = isText;
    }
};
// Word 0: text repeat definition id.
class METAREPEAT : public MetatoolWords {
public:
    explicit METAREPEAT(int16_t id = 0) : MetatoolWords(kMetaRepeatTag, 5929, 5930) { words[0] = id; }
};
// Key word, transposition choice, two option flags (the second on by
// default).
class METAKEYSIG : public MetatoolWords {
public:
    explicit METAKEYSIG(int16_t key = 0) : MetatoolWords(kMetaKeySigTag, 5932, 5933)
    {
        words[0] = key;
        words[3] = 1;
    }
    bool Load(uint16_t key) override;
};

// Bytes 0-23 of a chord assignment over incidents 0 and 1.
class METACHORD : public METATOOL {
public:
    ChordAssign chord;

    METACHORD() = default;
    explicit METACHORD(const ChordAssign& assign) : chord(assign) {}
    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;
};

// The 30 bytes of a tuplet definition over incidents 0-2.
class METATUPLET : public METATOOL {
public:
    uint8_t definition[kMetaTupletBytes] = {};

    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;
};

// Two time signatures, in the order the time signature dialog edits them.
class METATIMESIG : public METATOOL {
public:
    TIMESIG first;
    TIMESIG second;

    bool Load(uint16_t key) override;
    bool Save(uint16_t key) const override;
};
