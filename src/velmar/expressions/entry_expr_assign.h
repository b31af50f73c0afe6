// Expressions attached to single entries (detail record 1059, keyed by
// entry number and incidence, 10 bytes): the form older documents and
// libraries stored before expressions were attached to measures. The
// upgrade and the library import read them to make measure assignments;
// editing code still finds, saves and deletes them. Score and linked parts
// share each record word by word: a part that moves an attachment or
// changes its part-own bit keeps its own values.
#pragma once

#include <cstdint>

class DetailRecMgr;

constexpr uint16_t kEntryExprAssignTag = 1059;

// Flag-word bits.
enum : uint16_t {
    kEntryExprPartOwnBit = 0x0001,  // kept separately in each linked part
    kEntryExprTimed = 0x0100,       // a change of the horizontal adjustment matters to playback
    kEntryExprText = 0x8000,        // a text expression, else a shape expression
};

#pragma pack(push, 2)
struct ENTRYEXPRASSIGN {
    int16_t dynumber = 0;  // expression id; 0 none
    int16_t posadd = 0;    // horizontal adjustment
    int16_t lineadd = 0;   // vertical adjustment
    int16_t current = 0;   // carried with the record
    uint16_t flag = 0;

    // The named definition (text with kEntryExprText, else shape) affects
    // playback; false for id 0.
    bool AffectsPlayback() const;
    // Playback is told when the answer of AffectsPlayback changes.
    void SetExprID(int16_t id);
    // Playback is told when the attachment is timed, the value changes and
    // it affects playback.
    void SetPosAdd(int16_t value);
    // Playback is told when the bit changes and the attachment affects it.
    void SetTimed(bool on);
};
#pragma pack(pop)
static_assert(sizeof(ENTRYEXPRASSIGN) == 10);

// The preset unlink masks of 10-byte detail records (a word 0xFFFF keeps the
// part's own value, 0 the score's).
struct UnlinkMask10 {
    uint16_t words[5] = {};

    // Words 1 and 2 linked when a is 1 or kind 1, else unlinked; word 4 0
    // when a is 1 or kind 2, else 1; words 0 and 3 linked.
    static UnlinkMask10 LinkAll(int32_t a, int32_t kind);
    // Words 0 and 3 unlinked; words 1 and 2 unlinked for kind 1; word 4
    // 0xFFFF for kind 2, else 0xFFFE.
    static UnlinkMask10 UnlinkAll(int32_t kind);
};
static_assert(sizeof(UnlinkMask10) == 10);

// The manager of record 1059 of the current document; null without one.
DetailRecMgr* GetEntryExprAssignMgr();
// False (buffer zeroed) when absent.
bool LoadEntryExprAssign(ENTRYEXPRASSIGN* buffer, int32_t entry, int16_t inci);
// An incidence with bit 15 set (such as -1) appends after the entry's last
// (playback told when the record affects it) and answers the new incidence.
// Otherwise, in a linked part unless `keepLinked`, a changed adjustment
// unlinks both adjustments for the part, and a changed part-own bit that
// bit; the record is saved at `inci`, which is answered. -1 for entry 0, or
// in the score with `reset` (nothing is saved then).
int16_t SaveEntryExprAssign(const ENTRYEXPRASSIGN& record, int32_t entry, int16_t inci, bool keepLinked, bool reset);
bool EntryExprAssignExists(int32_t entry, int16_t inci);
// Playback is told when the deleted attachment affected it.
bool DeleteEntryExprAssign(int32_t entry, int16_t inci);
// Every incidence of the entry; playback is told when something went.
bool DeleteEntryExprAssigns(int32_t entry);
// The next attachment after (entry, inci) in key order, (0, 0) starting; at
// the end both become 0 and the answer is false.
bool FindEntryExprAssign(int32_t& entry, int16_t& inci);
// The next incidence of the entry after `inci`; -1 and false at the end.
bool FindNextEntryExprAssignOfEntry(int32_t entry, int16_t& inci);
// The stored record as the current part holds it; null for entry 0 or none.
const ENTRYEXPRASSIGN* GetEntryExprAssignPointer(int32_t entry, int16_t inci);
// False for entry 0 or no record.
bool EntryExprAssignAffectsPlayback(int32_t entry, int16_t inci);
bool EntryHasPlaybackExprAssign(int32_t entry);
// The score's record against its part copies (a LinkState); nothing to
// compare for entry 0 or without shared storage.
int32_t CompareEntryExprAssignWithParts(int32_t entry, int16_t inci);
