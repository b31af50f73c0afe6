#include "velmar/entry/entry_detail_kinds.h"

#include <algorithm>
#include <vector>

#include "velmar/db/record_access_entry_detail.h"

namespace {


const EntryDetailKind kKinds[kEntryDetailKindCount + 1] = {
    {0x400000, 0, {1008, 1058, 1007, 1069, 1105}},
    {0x200000, 0, {1009}},
    {0x100000, 0, {1106, 1107, 1108, 1051}},
    {0x4000, 0, {1021, 1022}},
    {0x400, 0, {1061}},
    {0x80, 0, {1026, 1025, 1028, 1027, 1067, 1066, 1068, 1024, 1023}},
    {0x40, 0, {1036}},
    {0x40, 0, {}},  // shares its flag with the cross-staff notes and selects no records
    {0x20000, 0, {1060}},
    {0x1000, 0, {1037}},
    {0x80000, 0, {1072}},
    {0, 0x0001, {1059}},
    {0, 0x0020, {1064}},
    {0x1000, 0, {1071, 1070}},
    {0, 0, {}},
};

}  // namespace

const EntryDetailKind* GetEntryDetailKinds()
{
    return kKinds;
}

bool EntryHasDetailsOfKind(int16_t kind, int32_t entryNumber)
{
    if (kind < 0 || kind >= kEntryDetailKindCount)
        return false;
    for (uint16_t tag : kKinds[kind].tags) {
        if (tag == 0)
            break;
        if (EntryDetailRecordExists(tag, entryNumber, 0))
            return true;
    }
    return false;
}

namespace {

// The first row listing each tag, for the tags from the lowest listed to the
// highest: a paste asks for the selection of every detail record it meets,
// and a search of the table costs a look at every slot of every row.
struct TagRows {
    uint16_t low = 0xFFFF;
    uint16_t high = 0;
    std::vector<int8_t> rows;  // -1: no row lists the tag
};

const TagRows& FirstRowsOfTags()
{
    static const TagRows table = [] {
        TagRows made;
        for (int32_t kind = 0; kind < kEntryDetailKindCount; ++kind) {
            for (uint16_t listed : kKinds[kind].tags) {
                if (listed == 0)
                    continue;
                made.low = std::min(made.low, listed);
                made.high = std::max(made.high, listed);
            }
        }
        if (made.low > made.high)
            return made;
        made.rows.assign(size_t(made.high - made.low) + 1, int8_t(-1));
        for (int32_t kind = 0; kind < kEntryDetailKindCount; ++kind) {
            for (uint16_t listed : kKinds[kind].tags) {
                if (listed == 0)
                    continue;
                int8_t& row = made.rows[size_t(listed - made.low)];
                if (row < 0)
                    row = int8_t(kind);
            }
        }
        return made;
    }();
    return table;
}

}  // namespace

uint8_t DetailKindFlagForTag(const uint8_t selection[kEntryDetailKindCount], uint16_t tag)
{
    const TagRows& table = FirstRowsOfTags();
    if (tag == 0 || tag < table.low || tag > table.high)
        return 1;
    const int8_t row = table.rows[size_t(tag - table.low)];
    return row < 0 ? uint8_t(1) : selection[row];
}

void DeleteEntryDetailsByFlags(int32_t entryNumber, uint32_t flags, uint16_t flags2)
{
    for (const EntryDetailKind* row = kKinds; row->entryFlagMask || row->flags2Mask; ++row) {
        if (!(flags & row->entryFlagMask) && !(flags2 & row->flags2Mask))
            continue;
        for (uint16_t tag : row->tags) {
            if (tag == 0)
                break;
            DeleteAllEntryDetailRecords(tag, entryNumber);
        }
    }
}

int16_t LoadCrossStaffNote(int32_t entryNumber, int16_t noteId, void* out)
{
    return FindNoteDetail(kCrossStaffNoteTag, entryNumber, noteId, out, nullptr);
}
