// The percussion transposition mapping: which percussion note key becomes
// which. A key is a MIDI key byte and a 16-bit percussion note type: {K, 0}
// stands for MIDI key K, {255, T} for note type T. The transposition options
// of a region edit own one mapping.
#pragma once

#include <compare>
#include <cstdint>
#include <map>

constexpr uint8_t kPercussionNoKey = 255;

#pragma pack(push, 1)

// 3 bytes, packed. A fresh key is {255, 0}.
struct PercussionNoteKey {
    uint8_t key = kPercussionNoKey;
    uint16_t noteType = 0;

    // A key names a note type exactly when its note type is not 0.
    bool IsNoteType() const { return noteType != 0; }

    // By the key byte (unsigned), then by the note type: every MIDI key comes
    // before every note type.
    friend std::strong_ordering operator<=>(const PercussionNoteKey& a, const PercussionNoteKey& b)
    {
        if (a.key != b.key)
            return a.key <=> b.key;
        return a.noteType <=> b.noteType;
    }
    friend bool operator==(const PercussionNoteKey& a, const PercussionNoteKey& b)
    {
        return a.key == b.key && a.noteType == b.noteType;
    }
};
static_assert(sizeof(PercussionNoteKey) == 3);

#pragma pack(pop)

// Resets a key to its initial state {255, 0}; nothing for null.
void InitPercussionNoteKey(PercussionNoteKey* key);

// Ordered from-key to to-key, each source key at most once.
class PercussionTransposeInfo {
public:
    PercussionTransposeInfo() = default;
    PercussionTransposeInfo(const PercussionTransposeInfo& other) = default;
    PercussionTransposeInfo& operator=(const PercussionTransposeInfo& other) = default;
    virtual ~PercussionTransposeInfo();

    // Adds source -> target; a source already present keeps its first target
    // and the answer is false.
    bool Add(const PercussionNoteKey& source, const PercussionNoteKey& target);
    // The target of a source key; false, out untouched, when it has none.
    bool Find(const PercussionNoteKey& source, PercussionNoteKey* target) const;
    int32_t GetCount() const { return int32_t(mapping.size()); }
    bool IsEmpty() const { return mapping.empty(); }
    const std::map<PercussionNoteKey, PercussionNoteKey>& GetMapping() const { return mapping; }

    bool operator==(const PercussionTransposeInfo& other) const { return mapping == other.mapping; }

private:
    std::map<PercussionNoteKey, PercussionNoteKey> mapping;
};
