// IOSourcePairList: a fixed number of pairs of strings, held in one array
// made at construction. The program keeps one of 1,000 pairs for its whole
// run.
#pragma once

#include <cstdint>

#include "velmar/util/zalib/char_string.h"

constexpr int32_t kProgramIOSourcePairs = 1000;

class IOSourcePairList {
public:
    // count pairs of empty strings; none for count <= 0 or when the heap
    // refuses the array.
    explicit IOSourcePairList(int32_t count);
    virtual ~IOSourcePairList();

    int32_t GetCount() const { return count; }
    bool HasArray() const { return pairs != nullptr; }

    // Copies the string of pair `index` into out; true when the copy is not
    // empty. False, out untouched, outside 0..count-1, without an array or
    // for a null out.
    bool GetFirst(int32_t index, zaLib::CharString* out) const;
    bool GetSecond(int32_t index, zaLib::CharString* out) const;
    // Stores the string; false, nothing stored, outside the range, without an
    // array or for an empty string.
    bool SetFirst(int32_t index, const zaLib::CharString& text);
    bool SetSecond(int32_t index, const zaLib::CharString& text);

private:
    struct Pair {
        zaLib::CharString first;
        zaLib::CharString second;
    };

    bool InRange(int32_t index) const { return pairs && index >= 0 && index < count; }

    Pair* pairs = nullptr;
    int32_t count = 0;

    IOSourcePairList(const IOSourcePairList&) = delete;
    IOSourcePairList& operator=(const IOSourcePairList&) = delete;
};

// The program-wide list of 1,000 pairs, made on first use.
IOSourcePairList* GetIOSourcePairList();
