/*
 * Stores the percussion mappings of TransposeOptions in one program-wide table and leaves only a
 * 32-bit handle in the options. A mapping enters the table through Register and leaves it through
 * Unregister, which hands the pointer back so that the caller decides whether to delete it.
 * Copying options duplicates the mapping under a new handle, so two options never share one
 * through copying. Failed registration or allocation in these helpers shows up as handle 0, which
 * reads as no mapping.
 */
#include "velmar/maps/transpose_options.h"

#include <new>
#include <unordered_map>

#include "velmar/maps/percussion_transpose_info.h"

namespace {

// The owned mappings by handle. UI thread only, like the options.
struct PercussionInfoTable {
    std::unordered_map<uint32_t, PercussionTransposeInfo*> owned;
    uint32_t lastHandle = 0;

    // A handle not in use; 0 when every one is.
    uint32_t NextHandle()
    {
        // The counter runs on instead of reusing freed handles at once, so a stale handle keeps
        // finding nothing until the counter has wrapped. From 0xFFFFFFFF the next step gives 0,
        // which is skipped, and 1 is tried next.
        for (uint64_t tries = 0; tries < 0xFFFFFFFFull; ++tries) {
            ++lastHandle;
            if (lastHandle != 0 && owned.find(lastHandle) == owned.end())
                return lastHandle;
        }
        return 0;
    }
};

// Never destroyed: options that live in program-wide objects are destroyed
// at exit in an order of their own and still give their handles back.
PercussionInfoTable& InfoTable()
{
    static PercussionInfoTable* table = new PercussionInfoTable;
    return *table;
}

PercussionTransposeInfo* Lookup(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    auto& owned = InfoTable().owned;
    const auto found = owned.find(handle);
    return found == owned.end() ? nullptr : found->second;
}

// Removes the handle from the table and answers its mapping (not freed).
PercussionTransposeInfo* Unregister(uint32_t handle)
{
    if (handle == 0)
        return nullptr;
    auto& owned = InfoTable().owned;
    const auto found = owned.find(handle);
    if (found == owned.end())
        return nullptr;
    PercussionTransposeInfo* info = found->second;
    owned.erase(found);
    return info;
}

// Registers a mapping; 0, with the mapping left to the caller, when that fails.
uint32_t Register(PercussionTransposeInfo* info)
{
    if (!info)
        return 0;
    PercussionInfoTable& table = InfoTable();
    const uint32_t handle = table.NextHandle();
    if (handle == 0)
        return 0;
    try {
        // The handle was just found to be unused, so this inserts a new entry and cannot replace
        // another mapping.
        table.owned.emplace(handle, info);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return handle;
}

// A registered copy of the mapping behind a handle; 0 when there is none.
uint32_t DuplicateInfo(uint32_t sourceHandle)
{
    const PercussionTransposeInfo* source = Lookup(sourceHandle);
    if (!source)
        return 0;
    PercussionTransposeInfo* copy = nullptr;
    try {
        copy = new PercussionTransposeInfo(*source);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const uint32_t handle = Register(copy);
    // Register leaves a refused mapping with its caller, so the copy has to be freed here.
    if (handle == 0)
        delete copy;
    return handle;
}

}  // namespace

TransposeOptions::TransposeOptions(const TransposeOptions& other)
    : entriesFlag(other.entriesFlag),
      diatonicSteps(other.diatonicSteps),
      chromatic(other.chromatic),
      percussionInfo(DuplicateInfo(other.percussionInfo)),
      transposeOption(other.transposeOption),
      respell(other.respell),
      accidentals(other.accidentals),
      stemReset(other.stemReset),
      stemSetWithBit0(other.stemSetWithBit0),
      stemSetWithoutBit0(other.stemSetWithoutBit0),
      rebeam(other.rebeam),
      rebeamTimeSig{other.rebeamTimeSig[0], other.rebeamTimeSig[1], other.rebeamTimeSig[2]},
      clefMode(other.clefMode)
{
}

TransposeOptions& TransposeOptions::operator=(const TransposeOptions& other)
{
    // Without this test a self-assignment would free the mapping before copying it.
    if (&other == this)
        return *this;
    // Unregister answers null for handle 0 or an unknown handle, and deleting null does nothing,
    // so options without a mapping need no case of their own.
    delete Unregister(percussionInfo);
    percussionInfo = 0;
    entriesFlag = other.entriesFlag;
    diatonicSteps = other.diatonicSteps;
    chromatic = other.chromatic;
    percussionInfo = DuplicateInfo(other.percussionInfo);
    transposeOption = other.transposeOption;
    respell = other.respell;
    accidentals = other.accidentals;
    stemReset = other.stemReset;
    stemSetWithBit0 = other.stemSetWithBit0;
    stemSetWithoutBit0 = other.stemSetWithoutBit0;
    rebeam = other.rebeam;
    for (int i = 0; i < 3; ++i)
        rebeamTimeSig[i] = other.rebeamTimeSig[i];
    clefMode = other.clefMode;
    return *this;
}

TransposeOptions::~TransposeOptions()
{
    delete Unregister(percussionInfo);
}

void TransposeOptions::Clear()
{
    delete Unregister(percussionInfo);
    // With the handle at 0, the assignment below has nothing left to free, and the temporary it
    // copies from holds no mapping either.
    percussionInfo = 0;
    *this = TransposeOptions{};
}

PercussionTransposeInfo* TransposeOptions::GetPercussionInfo() const
{
    return Lookup(percussionInfo);
}

// The mapping must come from new and must not be held by other options: each registration makes a
// separate handle, and each holder deletes what its handle names.
bool TransposeOptions::SetPercussionInfo(PercussionTransposeInfo* info)
{
    // Setting the mapping already held must change nothing; going on would register it a second
    // time and then delete it through the old handle.
    if (info && info == Lookup(percussionInfo))
        return true;
    if (!info) {
        delete Unregister(percussionInfo);
        percussionInfo = 0;
        return true;
    }
    // The new mapping is registered before the old one is freed, so a failure leaves the options
    // as they were.
    const uint32_t handle = Register(info);
    if (handle == 0)
        return false;
    delete Unregister(percussionInfo);
    percussionInfo = handle;
    return true;
}

PercussionTransposeInfo* TransposeOptions::ReleasePercussionInfo()
{
    PercussionTransposeInfo* info = Unregister(percussionInfo);
    percussionInfo = 0;
    return info;
}

int32_t CountOwnedPercussionInfos()
{
    return int32_t(InfoTable().owned.size());
}
