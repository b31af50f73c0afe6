// Loading and saving of metatool bindings.
#include "velmar/expressions/metatools.h"

#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/record_array_storage.h"

namespace {

// One undoable edit around the store; the text tells a new binding from a
// changed one.
template <typename Store>
bool MetatoolSaveInEdit(uint16_t tag, uint16_t key, int32_t undoNew, int32_t undoChange, Store store)
{
    const bool exists = OtherRecordExists(tag, key, 0);
    StartUndoEdit(exists ? undoChange : undoNew, 0, 0, nullptr, 0, nullptr);
    const bool stored = store();
    EndUndoEdit(0, 0);
    return stored;
}

// Stores six words at incident 0, creating it when missing.
bool MetatoolStoreWords(uint16_t tag, uint16_t key, const int16_t words[6])
{
    if (!OtherRecordExists(tag, key, 0))
        return CreateOtherRecord(tag, key, words) >= 0;
    return SaveOtherRecord(tag, key, 0, words);
}

}  // namespace

bool MetatoolWords::Load(uint16_t key)
{
    return LoadOtherRecord(tag, key, 0, words, nullptr);
}

bool MetatoolWords::Save(uint16_t key) const
{
    return MetatoolSaveInEdit(tag, key, undoNew, undoChange, [&] { return MetatoolStoreWords(tag, key, words); });
}

bool METAKEYSIG::Load(uint16_t key)
{
    if (MetatoolWords::Load(key))
        return true;
    *this = METAKEYSIG();
    return false;
}

bool METACHORD::Load(uint16_t key)
{
    uint8_t bytes[24] = {};
    if (LoadOtherRecords(kMetaChordTag, key, 0, 2, bytes, nullptr) != 2)
        return false;
    std::memcpy(static_cast<void*>(&chord), bytes, sizeof(bytes));
    return true;
}

bool METACHORD::Save(uint16_t key) const
{
    uint8_t bytes[24];
    std::memcpy(bytes, &chord, sizeof(bytes));
    return MetatoolSaveInEdit(kMetaChordTag, key, 5923, 5924, [&] {
        return SaveOtherArrayData(kMetaChordTag, key, 0, bytes, sizeof(bytes), true) > 0;
    });
}

bool METATUPLET::Load(uint16_t key)
{
    return LoadOtherArrayData(kMetaTupletTag, key, 0, definition, kMetaTupletBytes, nullptr) == kMetaTupletBytes;
}

bool METATUPLET::Save(uint16_t key) const
{
    return MetatoolSaveInEdit(kMetaTupletTag, key, 5938, 5939, [&] {
        return SaveOtherArrayData(kMetaTupletTag, key, 0, definition, kMetaTupletBytes, true) > 0;
    });
}

bool METATIMESIG::Load(uint16_t key)
{
    int16_t words[6] = {};
    if (!LoadOtherRecord(kMetaTimeSigTag, key, 0, words, nullptr)) {
        *this = METATIMESIG();
        return false;
    }
    std::memcpy(static_cast<void*>(&first), words, sizeof(TIMESIG));
    std::memcpy(static_cast<void*>(&second), words + 3, sizeof(TIMESIG));
    return true;
}

bool METATIMESIG::Save(uint16_t key) const
{
    int16_t words[6];
    std::memcpy(words, &first, sizeof(TIMESIG));
    std::memcpy(words + 3, &second, sizeof(TIMESIG));
    return MetatoolSaveInEdit(kMetaTimeSigTag, key, 5935, 5936,
                              [&] { return MetatoolStoreWords(kMetaTimeSigTag, key, words); });
}
