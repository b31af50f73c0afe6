/*
 * Answers the SX_ calls from memory, so that tests can run code against them without the real
 * program. Tests fill one shared Host through Reset, Get and the record helpers; the exported
 * functions at the end read and change that same Host and append to its log, which tests inspect
 * afterwards. Data records sit in an ordered map under a tag and a fixed-size key, while music
 * frames are scripted separately and handed out as mapped copies. Reset belongs at the start of a
 * test, since state otherwise carries over.
 */
#include "kinetica/fake_sx_host.h"

#include <algorithm>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "win32/wintypes.h"

namespace fake_sx_host {

namespace {

// Reset assigns over this object instead of replacing it, so a Host reference taken earlier stays
// valid, but iterators and pointers into its containers do not.
Host g_host;

// The first character lands in the top byte: 'S','D','G','F' gives 0x53444746. The uint8_t casts
// keep a negative char from spreading its sign over the other bytes.
constexpr uint32_t Tag4(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 | uint8_t(d);
}

constexpr uint32_t kFrameHolderTag = Tag4('S', 'D', 'G', 'F');
constexpr uint32_t kArticulationTag = Tag4('O', 4, 'I', 'X');
constexpr uint32_t kTempoTag = Tag4('o', 't', 'A', 'C');
constexpr uint32_t kMidiExpressionTag = Tag4('d', 't', 'M', 'E');

// Copies the full key size whatever the tag, so a caller's key must be that long even when only
// its first word matters. A null key becomes all zeros.
Key KeyOf(const void* key)
{
    Key k{};
    if (key)
        std::memcpy(k.data(), key, k.size());
    return k;
}

// The offset counts bytes, not words: 0, 2 and 4 reach the three words DetailKey writes.
int16_t Word(const Key& k, int32_t offset)
{
    int16_t w;
    std::memcpy(&w, k.data() + offset, sizeof w);
    return w;
}

// Low memory for the arrays a frame's 32-bit address fields hold.
void* LowBlock(size_t size)
{
    // MAP_32BIT keeps the address in the low 2 GB, so it survives being stored in a uint32_t such
    // as pent and cast back. An ordinary heap pointer would lose its upper half.
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

HWND FakeWindow(int32_t id)
{
    // The handle is only a number and is never dereferenced here. Id 5 gives 0x7005, and
    // SX_EndDialog subtracts 0x7000 to get the id back.
    return reinterpret_cast<HWND>(uintptr_t(0x7000 + id));
}

}  // namespace

Host& Reset(int16_t staves, int16_t measures)
{
    // Clears records, logs, scripted frames and failure switches together, so settings must be
    // made after this call. Reset(3, 8) then yields staves 1, 2, 3 and a whole region from measure
    // 1 to 8.
    g_host = Host{};
    // Counted in 32 bits, so that a score of 32767 staves can be made.
    for (int32_t s = 1; s <= staves; ++s)
        g_host.staves.push_back(int16_t(s));
    g_host.whole.start = stvabi::MusicPoint{0, 1, 1, 0};
    g_host.whole.end = stvabi::MusicPoint{0, 1, measures, 0x7FFFFFFF};
    return g_host;
}

Host& Get()
{
    return g_host;
}

// Bytes 0-1 hold cmper and bytes 2-3 incident. The rest must stay zero, because map lookups
// compare the whole key.
Key OtherKey(int16_t cmper, int16_t incident)
{
    Key k{};
    std::memcpy(k.data(), &cmper, 2);
    std::memcpy(k.data() + 2, &incident, 2);
    return k;
}

Key DetailKey(int16_t cmper1, int16_t cmper2, int16_t incident)
{
    Key k{};
    std::memcpy(k.data(), &cmper1, 2);
    std::memcpy(k.data() + 2, &cmper2, 2);
    std::memcpy(k.data() + 4, &incident, 2);
    return k;
}

// Replaces a record already under the key. It ignores failingSaves and writes no log line, so test
// setup does not disturb what CountLog counts.
void PutRecord(uint32_t tag, const Key& key, std::vector<uint8_t> bytes)
{
    g_host.records[{tag, key}] = std::move(bytes);
}

bool HasRecord(uint32_t tag, const Key& key)
{
    return g_host.records.count({tag, key}) != 0;
}

// Returns a copy, so changing it leaves the store alone. A missing record and an empty one both
// give an empty vector; HasRecord tells them apart.
std::vector<uint8_t> GetRecord(uint32_t tag, const Key& key)
{
    auto it = g_host.records.find({tag, key});
    return it == g_host.records.end() ? std::vector<uint8_t>{} : it->second;
}

// Matches the start of a line, so "end" counts the "endDialog:" lines as well as those from
// SX_EndStavioEdit, and an empty prefix counts the whole log.
int32_t CountLog(const std::string& prefix)
{
    int32_t n = 0;
    for (const std::string& line : g_host.log)
        n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// Links two records: the staff's playback record names a channel record, which holds the channel.
// The link is stored as one less than the record's number, so staff 3 uses channel record 103 and
// has 102 at byte 16.
void SetStaffChannel(int16_t staff, int16_t channel)
{
    std::vector<uint8_t> playback(48, 0);
    const int16_t channelRecord = int16_t(100 + staff);
    const int16_t word = int16_t(channelRecord - 1);
    std::memcpy(playback.data() + 16, &word, 2);
    PutRecord(Tag4('O', 4, 'P', 'L'), OtherKey(staff, 0), playback);
    std::vector<uint8_t> record(12, 0);
    std::memcpy(record.data(), &channel, 2);
    PutRecord(Tag4('o', 't', 'O', 'C'), OtherKey(channelRecord, 0), record);
}

stvabi::EXENTRY* NewLowEntries(stvabi::TGF& tgf, int16_t count)
{
    // Maps 65536 bytes whatever the count, which leaves room for later inserts. SX_FreeTGF unmaps
    // this same size and SX_InsertEXENTRY takes it as its limit, so the three must change
    // together.
    auto* entries = static_cast<stvabi::EXENTRY*>(LowBlock(1 << 16));
    if (!entries)
        return nullptr;
    for (int16_t i = 0; i < count; ++i)
        entries[i] = stvabi::EXENTRY{};
    // Overwrites pent without unmapping an earlier block, so call this only for a frame that has
    // no entries block yet.
    tgf.pent = uint32_t(uintptr_t(entries));
    tgf.numEntries = count;
    return entries;
}

namespace {

// Writes two records under the same key: a 26-byte one starting with the block number, and the raw
// text without a closing zero.
void PutText(int16_t block, const std::string& text)
{
    std::vector<uint8_t> textBlock(26, 0);
    std::memcpy(textBlock.data(), &block, 2);
    PutRecord(Tag4('S', 'O', 'T', 'X'), OtherKey(block, 0), textBlock);
    PutRecord(Tag4('t', 'x', 'b', 'l'), OtherKey(block, 0), std::vector<uint8_t>(text.begin(), text.end()));
}

void PutWord(std::vector<uint8_t>& bytes, size_t offset, int16_t word)
{
    std::memcpy(bytes.data() + offset, &word, 2);
}

}  // namespace

void SetStaff(int16_t staff, const std::string& name, int16_t style, uint16_t flags, uint16_t transposition)
{
    // The program's staff record: flag word A at 10, the clef in the low
    // byte of the word at 12, the transposition word at 20, the name block
    // numbers at 30 and 32.
    std::vector<uint8_t> spec(102, 0);
    PutWord(spec, 10, int16_t(flags));
    PutWord(spec, 12, int16_t(style & 0xFF));
    PutWord(spec, 20, int16_t(transposition));
    // With an empty name the word at 30 stays zero and no text is stored. Staff 3 with a name uses
    // text block 503.
    if (!name.empty()) {
        const auto block = int16_t(500 + staff);
        PutWord(spec, 30, block);
        PutText(block, name);
    }
    PutRecord(Tag4('S', 'O', 'I', 'S'), OtherKey(staff, 0), spec);
}

void AddStaffGroup(int16_t number, int16_t firstStaff, int16_t lastStaff, int16_t kind, const std::string& name)
{
    std::vector<uint8_t> group(32, 0);
    PutWord(group, 0, firstStaff);
    PutWord(group, 2, lastStaff);
    PutWord(group, 4, kind);
    if (!name.empty()) {
        // Group blocks count from 800 and staff blocks from 500, so the two stay apart only for
        // staff numbers below 300.
        const auto block = int16_t(800 + number);
        PutWord(group, 6, block);
        PutText(block, name);
    }
    // Groups share cmper 0 and differ by incident, so adding a number a second time replaces that
    // group.
    PutRecord(Tag4('S', 'D', 'N', 'G'), OtherKey(0, number), group);
}

void SetTimeSignature(int16_t measure, int16_t beats, int16_t unit, uint8_t compositeFlags)
{
    std::vector<uint8_t> spec(26, 0);
    PutWord(spec, 4, beats);
    PutWord(spec, 6, unit);
    // A single byte, unlike the two words before it; the other bytes of the record stay zero.
    spec[8] = compositeFlags;
    PutRecord(Tag4('S', 'O', 'M', 'S'), OtherKey(measure, 0), spec);
}

stvabi::EXENTRY Entry(int32_t number, int32_t position, int16_t duration, std::vector<int16_t> displacements,
                      uint32_t extraFlags)
{
    stvabi::EXENTRY e;
    e.entnum = number;
    e.dura = duration;
    e.elldur = position;
    e.actdur = duration;
    // The top bit is set on every entry, and 0x40000000 only when there is at least one
    // displacement, so an empty list makes an entry without notes.
    e.ef = 0x80000000u | extraFlags | (displacements.empty() ? 0u : 0x40000000u);
    e.numNotes = int16_t(displacements.size());
    for (size_t i = 0; i < displacements.size() && i < size_t(stvabi::kNoteSlots); ++i) {
        e.notes[i].tcd = displacements[i];
        e.notes[i].noteID = int16_t(i + 1);
        // The shift binds before the or, so the second note gets flag 0x80020000 along with noteID
        // 2. Note numbers start at 1.
        e.notes[i].flag = 0x80000000u | uint32_t(i + 1) << 16;
    }
    return e;
}

void PutStyleRecord(int16_t style, uint32_t options)
{
    std::vector<uint8_t> record(36, 0);
    std::memcpy(record.data(), &options, 4);
    std::memcpy(record.data() + 12, &style, 2);
    const int16_t swing = -1;
    std::memcpy(record.data() + 14, &swing, 2);
    // The key is fixed at (1, 0) for every style, so a second call replaces the first record; the
    // style number lives at byte 12 of the data instead.
    PutRecord(Tag4('O', 3, 'k', 'n'), OtherKey(1, 0), record);
}

}  // namespace fake_sx_host

using fake_sx_host::g_host;

// C linkage leaves the names unmangled and default visibility exports them even when the build
// hides symbols, so they can be looked up by name at run time.
#define FAKE_SX extern "C" __attribute__((visibility("default")))

// Returns 1 when data was found and 0 otherwise. Frame holders come from their own table and never
// from records; other tags use records, where a null buffer asks only for the size.
FAKE_SX int16_t SX_LoadEData(uint32_t tag, void* key, void* buffer, uint32_t* size, uint32_t version)
{
    // Noted before any lookup, so loads that fail are listed too.
    g_host.loadVersions.push_back(version);
    g_host.loadTags.push_back(tag);
    const fake_sx_host::Key k = fake_sx_host::KeyOf(key);
    if (tag == fake_sx_host::kFrameHolderTag) {
        // Keyed by staff, then measure, as the program keys them.
        auto it = g_host.frameHolders.find({fake_sx_host::Word(k, 2), fake_sx_host::Word(k, 0)});
        if (it == g_host.frameHolders.end() || !buffer)
            return 0;
        uint32_t address = 0;
        // Bytes 6 to 9 of the caller's buffer hold a 32-bit address, and the eight data bytes go
        // there, not into the buffer. A zero address still succeeds but copies nothing.
        std::memcpy(&address, static_cast<uint8_t*>(buffer) + 6, 4);
        if (address)
            std::memcpy(reinterpret_cast<void*>(uintptr_t(address)), it->second.data(), 8);
        return 1;
    }
    // Writes one byte and still reports failure, which lets a test check that the caller goes by
    // the return value and not by the buffer's contents.
    if (tag == fake_sx_host::kArticulationTag && g_host.articulationFailsButFills && buffer) {
        static_cast<uint8_t*>(buffer)[0] = 7;
        return 0;
    }
    auto it = g_host.records.find({tag, k});
    if (it == g_host.records.end())
        return 0;
    if (!buffer) {
        if (size)
            *size = uint32_t(it->second.size());
        return 1;
    }
    // Copies the smaller of the two lengths: a 48-byte record with *size 12 gives 12 bytes.
    // Without a size the whole record is copied, so the buffer must hold it. *size is not updated
    // here.
    const size_t n = size && *size < it->second.size() ? *size : it->second.size();
    std::memcpy(buffer, it->second.data(), n);
    return 1;
}

// Creates the record if the key is new and replaces it otherwise. A tag listed in failingSaves
// returns 0 before anything is stored or logged.
FAKE_SX int16_t SX_SaveEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t)
{
    for (uint32_t failing : g_host.failingSaves) {
        if (failing == tag)
            return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    g_host.records[{tag, fake_sx_host::KeyOf(key)}] = std::vector<uint8_t>(bytes, bytes + size);
    g_host.log.push_back("save");
    return 1;
}

FAKE_SX int16_t SX_CreateEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (uint32_t failing : g_host.failingSaves) {
        if (failing == tag)
            return 0;
    }
    // A null buffer makes a record of size zero bytes.
    std::vector<uint8_t> record = bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>(size, 0);
    int16_t cmper = 0;
    std::memcpy(&cmper, key, 2);
    // The chosen number is written back into the caller's key. It is one above the highest in use,
    // so gaps are not filled: with 1 and 4 present, the new one is 5.
    if (cmper == -1) {
        // The program gives a new definition the next free number.
        int16_t next = 1;
        for (const auto& [k, v] : g_host.records) {
            int16_t existing = 0;
            std::memcpy(&existing, k.second.data(), 2);
            if (k.first == tag && existing >= next)
                next = int16_t(existing + 1);
        }
        std::memcpy(key, &next, 2);
    }
    int16_t incident = 0;
    std::memcpy(&incident, static_cast<uint8_t*>(key) + 2, 2);
    // Incidents start from 0 and are counted for this tag and cmper alone: 0, 1 and 3 present
    // gives 4. This also goes back into the caller's key.
    if (incident == -1) {
        // A measure's next assignment goes after the ones it has.
        int16_t next = 0;
        for (const auto& [k, v] : g_host.records) {
            int16_t existingCmper = 0;
            int16_t existing = 0;
            std::memcpy(&existingCmper, k.second.data(), 2);
            std::memcpy(&existing, k.second.data() + 2, 2);
            if (k.first == tag && existingCmper == cmper && existing >= next)
                next = int16_t(existing + 1);
        }
        std::memcpy(static_cast<uint8_t*>(key) + 2, &next, 2);
    }
    // Keeps the first four key bytes followed by the data, so a test can still see the record
    // after it is deleted. It must run before the record is moved into the map below.
    if (tag == fake_sx_host::kMidiExpressionTag) {
        std::vector<uint8_t> logged(static_cast<const uint8_t*>(key), static_cast<const uint8_t*>(key) + 4);
        logged.insert(logged.end(), record.begin(), record.end());
        g_host.createdMidi.push_back(std::move(logged));
    }
    g_host.records[{tag, fake_sx_host::KeyOf(key)}] = std::move(record);
    g_host.log.push_back("create");
    return 1;
}

FAKE_SX int16_t SX_NextEData(uint32_t tag, void* key, void* buffer, uint32_t size, uint32_t)
{
    const fake_sx_host::Key k = fake_sx_host::KeyOf(key);
    // Finds the first key strictly after the given one, which need not exist itself. As the key is
    // overwritten with the one found, repeated calls walk through a tag's records; at the end the
    // key is left unchanged.
    auto it = g_host.records.upper_bound({tag, k});
    if (it == g_host.records.end() || it->first.first != tag)
        return 0;
    std::memcpy(key, it->first.second.data(), 8);
    if (buffer)
        std::memcpy(buffer, it->second.data(), size < it->second.size() ? size : it->second.size());
    return 1;
}

FAKE_SX int16_t SX_DeleteEData(uint32_t tag, void* key, uint32_t)
{
    const fake_sx_host::Key k = fake_sx_host::KeyOf(key);
    const int16_t erased = int16_t(g_host.records.erase({tag, k}));
    // Only this tag closes the gap. With incidents 0, 1 and 2 in a measure, deleting 0 moves 1 to
    // 0 and 2 to 1, and the loop ends at the missing 3. Other tags keep their numbers.
    if (erased && tag == fake_sx_host::Tag4('S', 'O', 'D', 'Y')) {
        // A measure's later expression assignments move down one place.
        const int16_t measure = fake_sx_host::Word(k, 0);
        for (int16_t incident = int16_t(fake_sx_host::Word(k, 2) + 1);; ++incident) {
            auto it = g_host.records.find({tag, fake_sx_host::OtherKey(measure, incident)});
            if (it == g_host.records.end())
                break;
            // Adding to a std::map leaves its iterators valid, so erasing through it afterwards
            // still removes the old place.
            g_host.records[{tag, fake_sx_host::OtherKey(measure, int16_t(incident - 1))}] = it->second;
            g_host.records.erase(it);
        }
    }
    return erased;
}

// Without a document it returns 0 and leaves the outputs alone. With one, it fills whichever
// pointers are given even if it then returns 0 because the selection starts at measure 0.
FAKE_SX int16_t SX_GetCurERegions(int32_t* word, stvabi::STVREGION* selection, stvabi::STVREGION* whole, uint32_t)
{
    if (!g_host.hasDocument)
        return 0;
    if (word)
        *word = 0;
    if (selection)
        *selection = g_host.selection;
    if (whole)
        *whole = g_host.whole;
    return g_host.selection.start.measure != 0;
}

FAKE_SX int16_t SX_SlotToInst(int16_t slot, int16_t, uint32_t)
{
    // Slots count from 1, so slot 1 is staves[0]; a slot outside the list gives 0.
    return slot >= 1 && size_t(slot) <= g_host.staves.size() ? g_host.staves[size_t(slot - 1)] : 0;
}

// The inverse of SX_SlotToInst. A staff listed twice gives its first slot, and an unknown one
// gives 0.
FAKE_SX int16_t SX_InstToSlot(int16_t staff, int16_t, uint32_t)
{
    for (size_t i = 0; i < g_host.staves.size(); ++i) {
        if (g_host.staves[i] == staff)
            return int16_t(i + 1);
    }
    return 0;
}

// A frame the test has not scripted still loads, with no entries and pent zero; null comes from
// failsToLoad or a failed mapping. The caller owns the result and gives it back through
// SX_FreeTGF.
FAKE_SX stvabi::TGF* SX_LoadTGF(int16_t list, int16_t slot, int16_t measure, int16_t layer, int16_t, uint32_t)
{
    const auto scripted = g_host.frames.find({slot, measure, layer});
    if (scripted != g_host.frames.end() && scripted->second.failsToLoad)
        return nullptr;
    auto* tgf = static_cast<stvabi::TGF*>(fake_sx_host::LowBlock(sizeof(stvabi::TGF)));
    if (!tgf)
        return nullptr;
    *tgf = stvabi::TGF{};
    tgf->iuList = list;
    tgf->staffSlot = slot;
    tgf->meas = measure;
    tgf->layer = layer;
    if (scripted != g_host.frames.end()) {
        const fake_sx_host::Frame& frame = scripted->second;
        tgf->isMirror = frame.sharedWord;
        stvabi::EXENTRY* entries = fake_sx_host::NewLowEntries(*tgf, int16_t(frame.entries.size()));
        // The entries are copies, so edits reach the scripted frame only through SX_SaveTGF.
        for (size_t i = 0; entries && i < frame.entries.size(); ++i)
            entries[i] = frame.entries[i];
    }
    g_host.log.push_back("loadTGF");
    return tgf;
}

// Keys of a major scale from its tonic, which lies above middle C by seven
// half tones per sharp (or below by seven per flat).
FAKE_SX void SX_FreeTGF(stvabi::TGF* tgf, uint32_t)
{
    if (!tgf)
        return;
    // A frame that never received entries has pent zero and nothing more to unmap. The length must
    // match the block made by NewLowEntries.
    if (tgf->pent)
        munmap(reinterpret_cast<void*>(uintptr_t(tgf->pent)), 1 << 16);
    munmap(tgf, sizeof *tgf);
}

FAKE_SX int16_t SX_SaveTGF(stvabi::TGF* tgf, uint32_t)
{
    if (!tgf || g_host.frameSavesFail)
        return 0;
    auto* entries = reinterpret_cast<stvabi::EXENTRY*>(uintptr_t(tgf->pent));
    // This first pass lifts the counter to the highest number present before new ones are given
    // out, which prevents duplicates. With a counter of 3 and entries 5, 0, 9, it rises to 9 and
    // the middle entry becomes 10.
    for (int16_t i = 0; entries && i < tgf->numEntries; ++i)
        g_host.lastEntryNumber = std::max(g_host.lastEntryNumber, entries[i].entnum);
    for (int16_t i = 0; entries && i < tgf->numEntries; ++i) {
        if (entries[i].entnum == 0)
            entries[i].entnum = ++g_host.lastEntryNumber;
    }
    g_host.savedEntries.assign(entries, entries + tgf->numEntries);
    ++g_host.framesSaved;
    // Writing back makes the next SX_LoadTGF return the edited entries. A frame that was not
    // scripted is kept in savedEntries alone, until the next save replaces it.
    const auto scripted = g_host.frames.find({tgf->staffSlot, tgf->meas, tgf->layer});
    if (scripted != g_host.frames.end())
        scripted->second.entries = g_host.savedEntries;
    return 1;
}

FAKE_SX int16_t SX_InsertEXENTRY(stvabi::TGF* tgf, int16_t position, int16_t count, uint32_t)
{
    // A position equal to numEntries is allowed and appends. The grown list must still fit the
    // fixed 65536-byte block.
    if (g_host.entryInsertsFail || !tgf || position < 0 || position > tgf->numEntries || count < 0 ||
        size_t(tgf->numEntries + count) * sizeof(stvabi::EXENTRY) > (1 << 16))
        return 0;
    if (!tgf->pent && !fake_sx_host::NewLowEntries(*tgf, 0))
        return 0;
    auto* entries = reinterpret_cast<stvabi::EXENTRY*>(uintptr_t(tgf->pent));
    // The ranges can overlap, hence memmove. Inserting 2 at position 1 of 3 entries moves entries
    // 1 and 2 to 3 and 4, clears places 1 and 2, and leaves 5.
    std::memmove(static_cast<void*>(entries + position + count), entries + position,
                 size_t(tgf->numEntries - position) * sizeof(stvabi::EXENTRY));
    for (int16_t i = position; i < position + count; ++i)
        entries[i] = stvabi::EXENTRY{};
    tgf->numEntries = int16_t(tgf->numEntries + count);
    g_host.log.push_back("insertEntry");
    return 1;
}

FAKE_SX int16_t SX_FontNumToName(int16_t font, char* name, uint32_t)
{
    if (!name)
        return 0;
    const auto it = g_host.fontNames.find(font);
    const std::string text = it == g_host.fontNames.end() ? std::string() : it->second;
    // No buffer size is passed, so name must have room for the text and its closing zero. An
    // unknown font writes an empty string and returns 0.
    std::memcpy(name, text.c_str(), text.size() + 1);
    return it != g_host.fontNames.end();
}

FAKE_SX int16_t SX_DeleteEXENTRY(stvabi::TGF* tgf, int16_t first, int16_t count, uint32_t)
{
    if (!tgf || !tgf->pent || first < 0 || count < 1 || first + count > tgf->numEntries)
        return 0;
    auto* entries = reinterpret_cast<stvabi::EXENTRY*>(uintptr_t(tgf->pent));
    // Closes the gap by moving the tail down. Deleting the last entry moves nothing, and the block
    // stays mapped for later inserts.
    std::memmove(static_cast<void*>(entries + first), entries + first + count,
                 size_t(tgf->numEntries - first - count) * sizeof(stvabi::EXENTRY));
    tgf->numEntries = int16_t(tgf->numEntries - count);
    g_host.log.push_back("deleteEntry");
    return 1;
}

FAKE_SX int16_t SX_GetKeySig(int16_t measure, int16_t staff, int16_t, int16_t*, uint32_t)
{
    // Looked up by measure, then staff, the opposite order to measureLengths below. A pair with no
    // key set gives 0.
    const auto it = g_host.keys.find({measure, staff});
    return it == g_host.keys.end() ? int16_t(0) : it->second;
}

FAKE_SX int32_t SX_GetMeasureDuration(int16_t staff, int16_t measure, uint32_t)
{
    const auto it = g_host.measureLengths.find({staff, measure});
    return it == g_host.measureLengths.end() ? 4096 : it->second;
}

// Middle C plus the displacement and alteration, raised by the key's
// sharps: enough to tell the notes and keys apart.
FAKE_SX int16_t SX_NoteToMidi(stvabi::EXNOTE* note, int16_t key, uint32_t)
{
    if (!note)
        return 0;
    // The simple form adds everything up: displacement 4, alteration 1 and key 2 give 67.
    if (!g_host.noteToMidiByScale)
        return int16_t(60 + note->tcd + note->alteration + (key & 0xFF) % 12);
    static constexpr int16_t kScale[7] = {0, 2, 4, 5, 7, 9, 11};
    const int32_t low = key & 0xFF;
    // The low byte is read as a signed count: 0 to 7 stay as they are and 255 becomes -1. For -1
    // the tonic works out as 5 half tones above 60.
    const int32_t count = low < 8 ? low : low - 256;
    const int32_t tonic = ((7 * count) % 12 + 12) % 12;
    const int32_t step = note->tcd;
    // C++ remainders can be negative, so 7 is added to keep the degree within kScale. Step -1
    // gives degree 6 and octave -1; with count -1 the note is 60 + 5 + 11 - 12 = 64.
    const int32_t degree = ((step % 7) + 7) % 7;
    const int32_t octaves = (step - degree) / 7;
    return int16_t(60 + tonic + kScale[degree] + 12 * octaves + note->alteration);
}

FAKE_SX void SX_StartStavioEdit(const char* text, uint32_t)
{
    g_host.log.push_back(std::string("start:") + (text ? text : ""));
}

FAKE_SX int16_t SX_EndStavioEdit(uint32_t)
{
    g_host.log.push_back("end");
    return 1;
}

FAKE_SX int16_t SX_GetMaxLayers(uint32_t)
{
    return 4;
}

FAKE_SX void SX_DeleteTempoRecords(int16_t measure, uint32_t)
{
    g_host.log.push_back("deleteTempo:" + std::to_string(measure));
    // Erasing invalidates the current iterator, so the loop continues from the one erase returns.
    // The log line above is written even when no record matches.
    for (auto it = g_host.records.begin(); it != g_host.records.end();) {
        if (it->first.first == fake_sx_host::kTempoTag && fake_sx_host::Word(it->first.second, 0) == measure)
            it = g_host.records.erase(it);
        else
            ++it;
    }
}

// The measure first, as the program's export takes them.
FAKE_SX void SX_DeleteMidiExpressions(int16_t measure, int16_t staff, uint32_t)
{
    // Staff comes first in the log line, against the parameter order: measure 12 of staff 3 logs
    // "deleteMidi:3:12". The record keys have staff first as well.
    g_host.log.push_back("deleteMidi:" + std::to_string(staff) + ":" + std::to_string(measure));
    for (auto it = g_host.records.begin(); it != g_host.records.end();) {
        const fake_sx_host::Key& k = it->first.second;
        if (it->first.first == fake_sx_host::kMidiExpressionTag && fake_sx_host::Word(k, 0) == staff &&
            fake_sx_host::Word(k, 2) == measure)
            it = g_host.records.erase(it);
        else
            ++it;
    }
}

FAKE_SX HWND SX_GetCurrentWindow(uint32_t)
{
    return fake_sx_host::FakeWindow(1);
}

using FakeDialogProcedure = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM, LONG_PTR);

// Calls the procedure directly, so its start-up work is finished before this returns. There is no
// message loop; any further messages have to come from the test.
FAKE_SX int32_t SX_Dialog(int16_t id, FakeDialogProcedure procedure, HWND, int16_t mode, LONG_PTR userData,
                          uint32_t)
{
    g_host.log.push_back("dialog:" + std::to_string(id));
    const HWND window = fake_sx_host::FakeWindow(id);
    // The values Win32 gives WM_INITDIALOG and WM_COMMAND.
    constexpr UINT kInitDialog = 0x0110;
    constexpr UINT kCommand = 0x0111;
    procedure(window, kInitDialog, 0, 0, userData);
    // Low mode bits 1 and 3 are treated as message boxes, answered at once with messageButton, so
    // that button must be set beforehand. Other modes return the window's number and stay open.
    if ((mode & 0xF) == 1 || (mode & 0xF) == 3) {
        ++g_host.messagesShown;
        procedure(window, kCommand, WPARAM(g_host.messageButton), 0, userData);
        return 0;
    }
    return int32_t(reinterpret_cast<uintptr_t>(window));
}

FAKE_SX void SX_EndDialog(HWND dialog, uint32_t)
{
    g_host.log.push_back("endDialog:" + std::to_string(reinterpret_cast<uintptr_t>(dialog) - 0x7000));
}

FAKE_SX void SX_SetDlgCntlVal(HWND, int32_t item, const char* text, int32_t number, uint32_t)
{
    // A non-null text, even an empty one, is recorded as text and the number is dropped. Each call
    // is appended, so the latest value for an item is its last entry.
    if (text)
        g_host.texts.emplace_back(item, text);
    else
        g_host.numbers.emplace_back(item, number);
}

FAKE_SX int32_t SX_GetDlgCntlVal(HWND, int32_t item, char*, int16_t, uint32_t)
{
    // Only item 1116 can read as ticked, and the text buffer is never written.
    return item == 1116 && g_host.messageBoxTicked ? 1 : 0;
}

FAKE_SX int16_t SX_AlertMessage(HWND, int16_t, int16_t, const char* text, uint32_t)
{
    g_host.alerts.push_back(text ? text : "");
    return 1;
}

FAKE_SX void SX_OpenHelpItem(const char* text, uint32_t)
{
    g_host.log.push_back(std::string("help ") + (text ? text : ""));
}

FAKE_SX int16_t SX_GetStavioPath(int16_t kind, char* path, uint32_t)
{
    const std::string& answer = kind == 12 ? g_host.programPath : g_host.dataFolder;
    // Kinds other than 12 and 15 fail here, although the line above picks the data folder for
    // them. A length of 260 or more is refused so that a closing zero fits.
    if (!path || (kind != 15 && kind != 12) || answer.empty() || answer.size() >= 260)
        return 0;
    // Clears 260 bytes whatever the path's length, so the caller's buffer must be that large.
    std::memset(path, 0, 260);
    std::memcpy(path, answer.data(), answer.size());
    return 1;
}

FAKE_SX int16_t SX_QueryK2Slot(int16_t slot, int16_t position, int16_t* library, int16_t* channel, char* text,
                               int16_t length, uint32_t)
{
    auto it = g_host.samplers.find({slot, position});
    if (it == g_host.samplers.end())
        return 0;
    if (library)
        *library = it->second.library;
    if (channel)
        *channel = it->second.channel;
    if (text && length > 0) {
        // A long patch name is cut to fit: length 5 turns "Violin" into "Viol" and a closing zero.
        const size_t n = std::min(it->second.patch.size(), size_t(length - 1));
        std::memcpy(text, it->second.patch.data(), n);
        text[n] = 0;
    }
    return 1;
}

FAKE_SX int16_t SX_QueryLyraSlot(int16_t slot, int16_t position, int16_t* kind, int16_t* channel, int16_t*,
                                 const void*, int16_t*, const void*, const void*, const void*, const void*,
                                 char* name0, int16_t capacity0, char* name1, int16_t capacity1, char* name2,
                                 int16_t capacity2, char* name3, int16_t capacity3, uint32_t)
{
    auto it = g_host.players.find({slot, position});
    if (it == g_host.players.end())
        return 0;
    if (kind)
        *kind = it->second.kind;
    if (channel)
        *channel = it->second.channel;
    char* const names[4] = {name0, name1, name2, name3};
    const int16_t capacities[4] = {capacity0, capacity1, capacity2, capacity3};
    for (int i = 0; i < 4; ++i) {
        const std::string& name = it->second.names[size_t(i)];
        // A name that does not fit is left unwritten instead of being cut, and the call still
        // returns 1. "Violin" needs a capacity of at least 7.
        if (names[i] && capacities[i] > 0 && name.size() < size_t(capacities[i]))
            std::memcpy(names[i], name.c_str(), name.size() + 1);
    }
    return 1;
}

FAKE_SX int16_t SX_GetCurrentVelmarDocument(uint32_t)
{
    return g_host.currentDocument;
}

// Only the current document's records are in g_host.records; the others wait in parkedDocuments.
// Nothing else, such as frames or the log, is swapped. An unknown number, or the current one,
// changes nothing.
FAKE_SX void SX_SetCurrentVelmarDocument(int16_t document, uint32_t)
{
    auto it = g_host.parkedDocuments.find(document);
    if (document == g_host.currentDocument || it == g_host.parkedDocuments.end())
        return;
    // The new records are taken out first, because parking the old ones and filling g_host.records
    // would otherwise get in each other's way. Number 0 means no current document, so its records
    // are not parked.
    fake_sx_host::Host::Records records = std::move(it->second);
    g_host.parkedDocuments.erase(it);
    if (g_host.currentDocument != 0)
        g_host.parkedDocuments[g_host.currentDocument] = std::move(g_host.records);
    g_host.records = std::move(records);
    g_host.currentDocument = document;
}

FAKE_SX void SX_CloseVelmarDocument(int16_t document, uint32_t)
{
    g_host.log.push_back("close:" + std::to_string(document));
    // Closing the current document leaves none current; no parked one takes its place, so a caller
    // must choose one with SX_SetCurrentVelmarDocument.
    if (document == g_host.currentDocument) {
        g_host.records.clear();
        g_host.currentDocument = 0;
    } else {
        g_host.parkedDocuments.erase(document);
    }
}

FAKE_SX int16_t SX_OpenDocument(const char* path, int16_t, int16_t, int16_t, int16_t, int16_t, uint32_t)
{
    auto it = g_host.documentFiles.find(path ? path : "");
    if (it == g_host.documentFiles.end())
        return 0;
    // Takes the lowest free number from 2 up: with 2 parked and 3 current it gives 4. Numbers come
    // free again after a close.
    int16_t number = 2;
    while (g_host.parkedDocuments.count(number) || number == g_host.currentDocument)
        ++number;
    // The document is parked as a copy and not made current, so its records stay out of reach
    // until the caller switches to it, and edits never change documentFiles.
    g_host.parkedDocuments[number] = it->second;
    g_host.log.push_back("open:" + it->first);
    return number;
}
