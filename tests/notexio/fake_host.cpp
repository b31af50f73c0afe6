/*
 * Plays the host program inside the test process: the exported SX_ functions answer from one
 * shared Host object, or with fixed values, and leave counts and call logs in it. A test calls
 * Reset, sets the answers it wants, runs the plug-in code and then reads the logs back through
 * Get. The record calls share one map, keyed by tag and eight key bytes, and pass through ReadKey,
 * Log, Neighbour and Deliver. The frame calls build their blocks in the low heap, and the metrics
 * calls write values at fixed offsets, both in an older and a newer layout.
 */
#include "fake_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "stv/plugins/plugin_interface.h"
#include "win32/low_heap.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace notexio_fake_host {

Host& Get()
{
    // Made on the first call, so an exported function may be reached at any time without depending
    // on the order of static initialisation.
    static Host host;
    return host;
}

Host& Reset()
{
    // Assigns into the same object, so a Host reference taken earlier stays valid, while
    // references into its vectors and maps do not. The attachment list and the mass-edit handle
    // live outside Host and survive a reset.
    Get() = Host();
    return Get();
}

KeyBytes OtherKey(uint16_t cmper, uint16_t inci)
{
    // The four bytes after the two words stay zero, and they count when keys are compared. On a
    // little-endian machine OtherKey(0x0102, 3) gives 02 01 03 00 00 00 00 00.
    KeyBytes key{};
    std::memcpy(key.data(), &cmper, 2);
    std::memcpy(key.data() + 2, &inci, 2);
    return key;
}

void PutOther(uint32_t tag, uint16_t cmper, uint16_t inci, std::vector<uint8_t> payload)
{
    // A record already stored under the same tag and key is replaced.
    Get().records[{tag, OtherKey(cmper, inci)}] = std::move(payload);
}

std::vector<int16_t> AlertIds()
{
    std::vector<int16_t> ids;
    for (const Alert& alert : Get().alerts)
        ids.push_back(alert.textId);
    return ids;
}

}  // namespace notexio_fake_host

using notexio_fake_host::Get;

FAKE_EXPORT int16_t SX_AlertMessage(void*, int16_t style, int16_t stringId, const char*, uint32_t)
{
    Get().alerts.push_back({style, stringId});
    return 1;
}

FAKE_EXPORT int16_t SX_GetStavioPath(int16_t kind, char* path, uint32_t)
{
    if (kind != 11 || Get().pluginFolder.empty())
        return 0;
    // Fills 259 bytes, padding a shorter path with zeros, and the next line sets the 260th, so the
    // caller's buffer must hold 260 bytes however short the path is.
    std::strncpy(path, Get().pluginFolder.c_str(), 259);
    path[259] = '\0';
    return 1;
}

namespace {

using notexio_fake_host::KeyBytes;
using notexio_fake_host::RecordCall;

constexpr uint32_t kFrameHolderTag = 0x53444746;

KeyBytes ReadKey(const void* key)
{
    // A null key reads as eight zero bytes. Any other key is read for its full eight bytes, so the
    // caller's block must be that long even when only the first words matter.
    KeyBytes bytes{};
    if (key)
        std::memcpy(bytes.data(), key, bytes.size());
    return bytes;
}

void Log(char operation, uint32_t tag, const void* key, uint32_t size, const void* buffer, uint32_t version)
{
    // Copies the key as it is at this moment; callers log before they write a new key back, so the
    // log shows what the plug-in asked for.
    Get().recordCalls.push_back({operation, tag, ReadKey(key), size, buffer != nullptr, version});
}

// Key order: the 16-bit words from the first.
bool KeyBefore(const KeyBytes& a, const KeyBytes& b)
{
    // The map orders keys byte by byte, which differs from word order: 256 is stored as 00 01 and
    // 1 as 01 00, so the map puts 256 first while this comparison puts 1 first.
    for (size_t i = 0; i < a.size(); i += 2) {
        const uint16_t x = uint16_t(a[i] | a[i + 1] << 8);
        const uint16_t y = uint16_t(b[i] | b[i + 1] << 8);
        if (x != y)
            return x < y;
    }
    return false;
}

int16_t Deliver(const std::vector<uint8_t>& payload, void* buffer, uint32_t size)
{
    // Copies the shorter of the two lengths and leaves the rest of a larger buffer untouched.
    // Without a buffer the call still succeeds, which lets a caller merely ask whether a record
    // exists.
    if (buffer)
        std::memcpy(buffer, payload.data(), std::min<size_t>(size, payload.size()));
    return 1;
}

// Finds the nearest record of the same tag strictly after or before the key. It scans the whole
// map, since the map's byte order is not the word order wanted here. The starting key need not
// exist: with keys 1, 4 and 9, next from 5 gives 9 and previous gives 4.
int16_t Neighbour(uint32_t tag, void* key, void* buffer, uint32_t size, bool next)
{
    const KeyBytes from = ReadKey(key);
    const std::pair<const std::pair<uint32_t, KeyBytes>, std::vector<uint8_t>>* found = nullptr;
    for (const auto& record : Get().records) {
        if (record.first.first != tag)
            continue;
        const KeyBytes& at = record.first.second;
        if (next ? KeyBefore(from, at) && (!found || KeyBefore(at, found->first.second))
                 : KeyBefore(at, from) && (!found || KeyBefore(found->first.second, at)))
            found = &record;
    }
    if (!found)
        return 0;
    // The found key replaces the caller's, so repeating the call walks on through the records.
    // When nothing is found, the key stays as it was.
    std::memcpy(key, found->first.second.data(), 8);
    return Deliver(found->second, buffer, size);
}

// A current-layout frame holder names its frame array at offset 6: the
// host takes at most four frames from a live low-heap block there, or
// gives them back into it.
bool CurrentFrameHolder(uint32_t tag, uint32_t version, const void* buffer)
{
    return tag == kFrameHolderTag && version == 0x10000000 && buffer != nullptr;
}

// Reads the 32-bit address from the buffer and answers the array there, with the number of frames
// it has room for in count.
int16_t* FrameArrayOf(const void* buffer, size_t& count)
{
    uint32_t address = 0;
    // Offset 6 is not a multiple of four, so the address is copied out instead of being read
    // through a cast pointer.
    std::memcpy(&address, static_cast<const uint8_t*>(buffer) + 6, 4);
    // Noted before the room is looked up, so a test sees the address even if no frame can be moved
    // through it.
    Get().lastFrameArray = address;
    // Room is in bytes and a frame takes two: 6 bytes allow 3 frames, 20 bytes are capped at 4,
    // and no room gives 0, so nothing is copied.
    count = std::min<size_t>(4, LowHeapRoomAt(LowHeapPointer(address)) / 2);
    return static_cast<int16_t*>(LowHeapPointer(address));
}

void TakeFrames(const void* key, const void* buffer)
{
    size_t count = 0;
    int16_t* frames = FrameArrayOf(buffer, count);
    Get().frameHolderFrames[ReadKey(key)].assign(frames, frames + count);
}

void GiveFrames(const void* key, void* buffer)
{
    size_t count = 0;
    int16_t* frames = FrameArrayOf(buffer, count);
    // A key with no stored frames gets an empty list here, and the plug-in's array is then left
    // unchanged.
    const std::vector<int16_t>& stored = Get().frameHolderFrames[ReadKey(key)];
    std::copy_n(stored.begin(), std::min(count, stored.size()), frames);
}

}  // namespace

// With the store on, answers from the stored records; with it off, succeeds for any key and fills
// the buffer with a fixed pattern. The load counter runs in both cases, the call log only in the
// first.
FAKE_EXPORT int16_t SX_LoadEData(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version)
{
    ++Get().recordLoads;
    if (Get().useRecordStore) {
        Log('L', tag, key, size ? *size : 0, buffer, version);
        // Called for its side effect alone: lastFrameArray is set even when the record turns out
        // to be missing.
        if (CurrentFrameHolder(tag, version, buffer)) {
            size_t frames = 0;
            FrameArrayOf(buffer, frames);
        }
        auto found = Get().records.find({tag, ReadKey(key)});
        if (found == Get().records.end())
            return 0;
        if (CurrentFrameHolder(tag, version, buffer)) {
            // Stops at six bytes so that the address the plug-in put at offset 6 is not
            // overwritten; GiveFrames reads it from this same buffer right after. The caller's
            // size is not updated on this path.
            Deliver(found->second, buffer, std::min<uint32_t>(size ? *size : 0, 6));
            GiveFrames(key, buffer);
            return 1;
        }
        Deliver(found->second, buffer, size ? *size : 0);
        // Reports the full stored length, not the number of bytes copied: a 20-byte record loaded
        // with a size of 12 delivers 12 bytes and sets the size to 20.
        if (size)
            *size = uint32_t(found->second.size());
        return 1;
    }
    if (buffer && size)
        std::memset(buffer, 0x5A, *size);
    return 1;
}

FAKE_EXPORT int16_t SX_NextEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    // With the store off, a frame holder search is scripted by two Host fields: it writes only the
    // first key word and is not logged. Other tags go to the log and the record map whatever the
    // store setting.
    if (tag == kFrameHolderTag && !Get().useRecordStore) {
        if (!Get().hasFrameHolder)
            return 0;
        std::memcpy(key, &Get().firstFrameHolderMeasure, sizeof(uint16_t));
        return 1;
    }
    Log('N', tag, key, size, buffer, version);
    return Neighbour(tag, key, buffer, size, true);
}

FAKE_EXPORT int16_t SX_PreviousEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    Log('P', tag, key, size, buffer, version);
    return Neighbour(tag, key, buffer, size, false);
}

FAKE_EXPORT int16_t SX_SaveEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    Log('S', tag, key, size, buffer, version);
    // Saving needs an existing record and fails without one; only SX_CreateEData adds a record
    // through the host calls. The new bytes replace the old ones whole, so the stored length
    // becomes the given size.
    auto found = Get().records.find({tag, ReadKey(key)});
    if (found == Get().records.end())
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    found->second.assign(bytes, bytes + size);
    if (CurrentFrameHolder(tag, version, buffer))
        TakeFrames(key, buffer);
    return 1;
}

FAKE_EXPORT int16_t SX_CreateEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t version)
{
    Log('C', tag, key, size, buffer, version);
    // The key is written back before the answer is checked, so a create scripted to fail still
    // hands the plug-in createdKey.
    if (!Get().createKeepsKey)
        std::memcpy(key, Get().createdKey.data(), 8);
    if (Get().createAnswer == 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Uses the key as it now stands, after a possible replacement, and overwrites a record already
    // there. TakeFrames below files the frames under the same key.
    Get().records[{tag, ReadKey(key)}] = buffer ? std::vector<uint8_t>(bytes, bytes + size) : Get().createdDefaults;
    if (CurrentFrameHolder(tag, version, buffer))
        TakeFrames(key, buffer);
    return Get().createAnswer;
}

FAKE_EXPORT int16_t SX_DeleteEData(uint32_t tag, void* key, uint32_t version)
{
    Log('D', tag, key, 0, nullptr, version);
    return Get().records.erase({tag, ReadKey(key)}) != 0 ? 1 : 0;
}

FAKE_EXPORT int16_t SX_ExecuteMenuItem(int32_t command, uint32_t)
{
    Get().executedCommands.push_back(command);
    return Get().executeAnswer;
}

FAKE_EXPORT void SX_RedrawMusic(uint32_t, uint32_t)
{
    ++Get().redraws;
}

FAKE_EXPORT int16_t SX_GetCurrentVelmarDocument(uint32_t)
{
    ++Get().documentQueries;
    return Get().currentDocument;
}

FAKE_EXPORT int16_t SX_GetDocumentPath(int16_t document, char* path, uint32_t)
{
    // Only the current document has a path; another number fails just as an empty path does, with
    // the buffer untouched.
    if (document != Get().currentDocument || Get().documentPath.empty())
        return 0;
    std::strncpy(path, Get().documentPath.c_str(), 259);
    path[259] = '\0';
    return 1;
}

FAKE_EXPORT int16_t SX_NoteToMidi(const void*, int16_t, uint32_t)
{
    ++Get().noteToMidiCalls;
    return 60;
}

FAKE_EXPORT int16_t SX_FontNameToNum(const char* name, uint32_t)
{
    Get().lastFontName = name;
    return Get().fontNumber;
}

// Font 1 is the music font; no other exists.
FAKE_EXPORT int16_t SX_FontNumToName(int16_t font, char* name, uint32_t)
{
    if (font != 1)
        return 0;
    std::strcpy(name, "Cambrel");
    return 1;
}

FAKE_EXPORT int16_t SX_GetPercMapRefData(uint16_t reference, char* path, char* name, int16_t capacity, uint32_t)
{
    // Logged before the reference is checked, so queries for unknown maps show up as well.
    Get().percMapQueries.push_back({reference, capacity});
    if (reference != 3)
        return 0;
    std::strcpy(path, "/maps/cambrel_kit.xml");
    // Writes at most capacity - 1 bytes and pads a short name with zeros. With a capacity of 8,
    // "Cambrel kit" gives the 7 bytes "Cambrel" and the eighth byte stays as the caller had it; a
    // capacity of 1 or less writes nothing.
    std::strncpy(name, Get().percMapName.c_str(), size_t(std::max<int16_t>(capacity, 1) - 1));
    return 1;
}

namespace {
// Only its address matters: it is the session handle, and the counters below move only when that
// same handle comes back.
int g_massEditSession = 0;
}

FAKE_EXPORT void* SX_StartMassEdit(const void*, int16_t, uint32_t)
{
    return &g_massEditSession;
}

FAKE_EXPORT int16_t SX_MassEditProgress(void* session, int16_t, int16_t, int16_t, int16_t, uint32_t)
{
    if (session == &g_massEditSession)
        ++Get().massEditSteps;
    return 1;
}

FAKE_EXPORT void SX_EndMassEdit(void* session, int16_t, uint32_t)
{
    if (session == &g_massEditSession)
        ++Get().massEditsEnded;
}

namespace {

using stvabi::EXENTRY;
using stvabi::TGF;

bool CurrentFrame(uint32_t version)
{
    // The last version word of the older layout is 0x0A00FFFF; from 0x0A010000 on, a frame is the
    // full TGF instead of its first 20 bytes.
    return version > 0x0A00FFFF;
}

}  // namespace

// Builds the header in a local TGF and copies as much of it as the asked layout holds into a
// low-heap block. Entries and tuplets get blocks of their own, whose addresses go into the header.
// The caller gives the frame back through SX_FreeTGF.
FAKE_EXPORT void* SX_LoadTGF(int16_t iuList, int16_t slot, int16_t measure, int16_t layer, int16_t, uint32_t version)
{
    Get().frameCalls.push_back({'L', version});
    auto* tgf = static_cast<TGF*>(LowHeapAlloc(CurrentFrame(version) ? sizeof(TGF) : 20));
    TGF header;
    header.iuList = iuList;
    header.staffSlot = slot;
    // Differs from the slot on purpose of telling the two apart: slot 2 gives 102.
    header.inst = int16_t(slot + 100);
    header.meas = measure;
    header.layer = layer;
    header.frame = 5;
    const auto count = int16_t(Get().frameNoteCounts.size());
    if (count > 0) {
        auto* entries = static_cast<EXENTRY*>(LowHeapAlloc(sizeof(EXENTRY) * size_t(count)));
        for (int16_t i = 0; i < count; ++i) {
            EXENTRY& e = entries[i];
            // The values follow from the index: the entry at index 2 has entnum 1002 and elldur
            // 2048, as each one lasts 1024.
            e.entnum = 1000 + i;
            e.dura = 1024;
            e.numNotes = Get().frameNoteCounts[size_t(i)];
            e.elldur = 1024 * i;
            e.actdur = 1024;
            e.clef = 3;
            // Fills all note slots, whatever numNotes says, so slots past the note count hold
            // values too.
            for (int n = 0; n < stvabi::kNoteSlots; ++n) {
                e.notes[n].tcd = int16_t(n);
                e.notes[n].noteID = int16_t(n + 1);
            }
        }
        header.pent = LowHeapAddress(entries);
        header.numEntries = count;
    }
    if (CurrentFrame(version)) {
        const int16_t tuplets = Get().frameTuplets;
        if (tuplets > 0) {
            auto* list = static_cast<stvabi::TupletInfo*>(LowHeapAlloc(sizeof(stvabi::TupletInfo) * size_t(tuplets)));
            for (int16_t i = 0; i < tuplets; ++i) {
                list[i].stoff = i;
                // Tuplet i runs from entry i to i + 2, so neighbouring tuplets overlap: the first
                // covers 0 to 2, the second 1 to 3.
                list[i].enoff = int16_t(i + 2);
                list[i].tupPeriod = 2048;
                list[i].tpDef[0] = 3;   // tupNum
                list[i].tpDef[28] = 9;  // slope
            }
            header.ptp = LowHeapAddress(list);
            header.numTuplets = tuplets;
        } else {
            header.ptp = 0x10;  // no live block
            // Claims one tuplet although the address names no block, so a reader cannot go by the
            // count alone.
            header.numTuplets = 1;
        }
    }
    std::memcpy(tgf, &header, CurrentFrame(version) ? sizeof(TGF) : 20);
    return tgf;
}

FAKE_EXPORT int16_t SX_FreeTGF(void* frame, uint32_t version)
{
    Get().frameCalls.push_back({'F', version});
    if (!frame)
        return 0;
    TGF header;
    // Reads only the 20 bytes that both layouts have, and does so before the frame is freed,
    // because the entry block's address is in them.
    std::memcpy(static_cast<void*>(&header), frame, 20);
    LowHeapFree(LowHeapPointer(header.pent));
    LowHeapFree(frame);
    return 0;
}

FAKE_EXPORT int16_t SX_SaveTGF(void*, uint32_t version)
{
    Get().frameCalls.push_back({'S', version});
    return 1;
}

FAKE_EXPORT int32_t SX_GetTGFDuration(void*, uint32_t version)
{
    Get().frameCalls.push_back({'U', version});
    return 4096;
}

FAKE_EXPORT int16_t SX_InsertEXENTRY(void* frame, int16_t position, int16_t count, uint32_t version)
{
    Get().frameCalls.push_back({'I', version});
    TGF header;
    std::memcpy(static_cast<void*>(&header), frame, 20);
    // A position equal to numEntries is allowed and appends.
    if (position < 0 || position > header.numEntries || count < 1)
        return 0;
    const int32_t total = header.numEntries + count;
    auto* entries = static_cast<EXENTRY*>(LowHeapAlloc(sizeof(EXENTRY) * size_t(total)));
    const auto* old = static_cast<const EXENTRY*>(LowHeapPointer(header.pent));
    // Copies the old entries around a gap of count slots. Inserting 2 at position 1 into 3 entries
    // copies old 0 to 0, skips 1 and 2, and puts old 1 and 2 at 3 and 4. The skipped slots are not
    // filled in here.
    for (int32_t i = 0, from = 0; i < total; ++i) {
        if (i >= position && i < position + count)
            continue;
        entries[i] = old[from++];
    }
    LowHeapFree(LowHeapPointer(header.pent));
    header.pent = LowHeapAddress(entries);
    header.numEntries = int16_t(total);
    // The frame block stays where it is, so the caller's pointer remains valid; what follows the
    // first 20 bytes, such as the tuplet fields, is unchanged.
    std::memcpy(frame, &header, 20);
    return 1;
}

namespace {

void PutInt(void* record, size_t at, int32_t value)
{
    // Copied bytewise because offsets such as 2 and 14 are not aligned for a 32-bit value.
    std::memcpy(static_cast<uint8_t*>(record) + at, &value, sizeof value);
}

void PutShort(void* record, size_t at, int16_t value)
{
    std::memcpy(static_cast<uint8_t*>(record) + at, &value, sizeof value);
}

uint32_t Attachments()
{
    if (Get().attachmentAddress != 0)
        return Get().attachmentAddress;
    // Made once on first need and shared by all records that name it, so nobody may free it after
    // one call. Its 56 bytes are two attachments of seven 32-bit values: 100 to 106 and 107 to
    // 113.
    static void* list = [] {
        auto* block = static_cast<int32_t*>(LowHeapAlloc(2 * 28));
        for (int i = 0; i < 14; ++i)
            block[i] = 100 + i;
        return static_cast<void*>(block);
    }();
    return LowHeapAddress(list);
}

void FillMeasure(void* record, bool newer)
{
    PutShort(record, 0, 4);     // ssys
    PutInt(record, 52, 1200);   // left
    // The older record ends before these offsets, so they may be written only for the newer one,
    // which must hold at least 80 bytes.
    if (newer) {
        PutInt(record, 68, 77);  // leftEdge
        PutInt(record, 72, int32_t(Attachments()));
        PutInt(record, 76, 2);
    }
}

void FillEntry(void* record, bool newer, int32_t entry)
{
    PutShort(record, 8, Get().metricsNotes);
    PutInt(record, 2, entry * 10);
    PutInt(record, 14, 5);  // head rectangle left
    // The distance between the twelve note reports depends on the layout: the last starts at 56 +
    // 12 * 11 = 188 in the older record and at 56 + 20 * 11 = 276 in the newer.
    const size_t report = newer ? 20 : 12;
    for (int j = 0; j < 12; ++j)
        PutInt(record, 56 + report * size_t(j), 1000 + j);
    if (newer) {
        PutInt(record, 296, int32_t(Attachments()));
        PutInt(record, 300, 2);
    }
}

}  // namespace

FAKE_EXPORT int16_t SX_GetEntryMetrics(int16_t, int16_t, int32_t entry, void* record, void* measure, int16_t, uint32_t)
{
    if (measure)
        FillMeasure(measure, false);
    if (Get().metricsFail)
        return 0;
    FillEntry(record, false, entry);
    return 1;
}

FAKE_EXPORT int16_t SX_GetEntryMetrics2009a(int16_t, int16_t, int32_t entry, void* record, void* measure, int16_t,
                                            uint32_t)
{
    if (measure)
        FillMeasure(measure, true);
    if (Get().metricsFail)
        return 0;
    FillEntry(record, true, entry);
    return 1;
}

FAKE_EXPORT int16_t SX_GetTGFEntryMetrics(void* frame, void* records, void* measure, int16_t, uint32_t version)
{
    Get().metricsVersions.push_back(version);
    int16_t count = 0;
    // The entry count is the last two of the 20 header bytes, at the same place in both layouts.
    std::memcpy(&count, static_cast<uint8_t*>(frame) + 18, 2);
    for (int16_t i = 0; i < count; ++i)
        FillEntry(static_cast<uint8_t*>(records) + 200 * size_t(i), false, i + 1);
    if (measure)
        FillMeasure(measure, false);
    return 1;
}

FAKE_EXPORT int16_t SX_GetTGFEntryMetrics2009a(void* frame, void* records, void* measure, int16_t, uint32_t version)
{
    Get().metricsVersions.push_back(version);
    int16_t count = 0;
    std::memcpy(&count, static_cast<uint8_t*>(frame) + 18, 2);
    // Records lie 304 bytes apart, where the attachment count at 300 ends. Entries are numbered
    // from 1, so the third record starts at 608 and holds 30 at offset 2.
    for (int16_t i = 0; i < count; ++i)
        FillEntry(static_cast<uint8_t*>(records) + 304 * size_t(i), true, i + 1);
    if (measure)
        FillMeasure(measure, true);
    return 1;
}

FAKE_EXPORT int16_t SX_GetMeasureMetrics(int16_t, int16_t, void* record, int16_t, uint32_t)
{
    // Fills the newer layout whatever version is asked for, so the caller's record must have room
    // for it.
    FillMeasure(record, true);
    return 1;
}

FAKE_EXPORT void SX_FreeEntryMetrics(void*, uint32_t)
{
    ++Get().entryMetricsFreed;
}

FAKE_EXPORT void SX_FreeMeasureMetrics(void*, uint32_t)
{
    ++Get().measureMetricsFreed;
}

FAKE_EXPORT int16_t SX_GetGraphicPath(char* path, int16_t* kind, const int16_t* key, uint32_t, uint32_t version)
{
    Get().graphicVersions.push_back(version);
    if (key[0] != 1)
        return 0;
    std::strcpy(path, "/graphics/logo.png");
    // A host that fills the file type as 32 bits: the plug-in keeps the
    // low half.
    const int32_t wide = 0x0005000D;
    // Four bytes go through a 16-bit pointer, so the caller needs room for them. On a
    // little-endian machine kind becomes 13 and the two bytes after it become 5.
    std::memcpy(kind, &wide, sizeof wide);
    return 1;
}

FAKE_EXPORT int16_t SX_CreateGraphic(const char* path, int16_t kind, uint32_t tag, int16_t* key,
                                     const int16_t* placement, int32_t size, uint32_t version)
{
    notexio_fake_host::Host::GraphicCreate call;
    call.path = path;
    call.fileType = kind;
    call.tag = tag;
    // Copied before key[1] is set below, so the log keeps the key as the plug-in passed it.
    call.key = ReadKey(key);
    const auto* bytes = reinterpret_cast<const uint8_t*>(placement);
    // A negative size stores an empty record, while call.size keeps the number as it came.
    call.record.assign(bytes, bytes + std::max(size, 0));
    call.size = size;
    call.version = version;
    Get().graphicCreates.push_back(call);
    if (Get().graphicCreateAnswer != 0)
        key[1] = 7;
    return Get().graphicCreateAnswer;
}

// A doubled caret is a literal one; "^size(n)" sets the size; anything else
// answers a place outside the text.
FAKE_EXPORT const char* SX_ParseCaretCommand(const char* text, int16_t* literal, uint32_t, void* font, uint32_t)
{
    // Static, so the pointer is still valid after the return while lying outside the caller's
    // text.
    static const char kElsewhere[] = "elsewhere";
    if (text[0] == '^' && text[1] == '^') {
        *literal = 1;
        return text + 2;
    }
    *literal = 0;
    if (std::strncmp(text, "^size(", 6) == 0) {
        // The number ends at the parenthesis: "^size(18)x" puts 18 into bytes 2 and 3 of the font
        // record and answers a pointer to "x".
        const auto size = int16_t(std::atoi(text + 6));
        std::memcpy(static_cast<uint8_t*>(font) + 2, &size, 2);
        return std::strchr(text, ')') + 1;
    }
    return kElsewhere;
}

// The host copies at most capacity - 1 bytes of the syllable and a zero, and
// answers its own length, whatever it copied.
FAKE_EXPORT int16_t SX_SyllableInfo(uint32_t tag, int16_t lyric, int16_t syllable, char* text, int16_t capacity,
                                    int16_t* length, void* style, int16_t* hyphen, int32_t* width, uint32_t version)
{
    // Logged before the lookup, so requests for unknown syllables are seen too. Each output
    // pointer below may be null and is then skipped.
    Get().syllableCalls.push_back({tag, lyric, syllable, capacity, version});
    const auto found = Get().syllables.find({lyric, syllable});
    if (found == Get().syllables.end())
        return 0;
    const auto& held = found->second;
    if (text && capacity > 0) {
        const size_t count = std::min(held.text.size(), size_t(capacity - 1));
        std::memcpy(text, held.text.data(), count);
        text[count] = '\0';
    }
    if (length)
        *length = held.length;
    // A held style shorter than 22 bytes leaves the rest of the caller's style as it was.
    if (style)
        std::memcpy(style, held.style.data(), std::min<size_t>(held.style.size(), 22));
    if (hyphen)
        *hyphen = held.hyphen;
    if (width)
        *width = held.width;
    return 1;
}
