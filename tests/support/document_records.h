// Every record of the current document as the binary document writer saves
// it, one entry per run it writes: other records per tag and cmper, detail
// records per tag and cmper pair (both with their masks, the score's and
// each linked part's own), entries with all their blocks, and the tagged
// texts. Tests compare two of them to see which records an action changed,
// byte for byte, without a file in between.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "velmar/db/detail_incident_block.h"
#include "velmar/db/entry_record_list.h"
#include "velmar/db/other_rec_mgr.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_text.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/text_tag_list.h"

// Run names ("other 8/1", "detail 1053/2/4 part 3", "entry 17", "text
// 2004/2") and their bytes.
using DocumentRecords = std::map<std::string, std::vector<uint8_t>>;

inline std::string DocumentRecordName(const char* family, uint16_t tag, uint16_t cmp1, int cmp2, int16_t part)
{
    std::string name = std::string(family) + " " + std::to_string(tag) + "/" + std::to_string(cmp1);
    if (cmp2 >= 0)
        name += "/" + std::to_string(cmp2);
    if (part > 0)
        name += " part " + std::to_string(part);
    return name;
}

// The tag of a run name ("other 8/1" gives 8).
inline int DocumentRecordTag(const std::string& name)
{
    const size_t space = name.find(' ');
    return space == std::string::npos ? -1 : std::atoi(name.c_str() + space + 1);
}

inline DocumentRecords CollectDocumentRecords()
{
    DocumentRecords records;
    OtherCmperImage image;
    image.key = OtherRecKey(0, 0, 0, 0);
    while (NextOtherAcrossTags(image)) {
        if (IsWorkingOtherTag(image.key.tag) || image.byteCount <= 0 || image.key.partId < 0)
            continue;
        const size_t held = size_t(std::min<int32_t>(image.byteCount, int32_t(image.records.size())));
        std::vector<uint8_t> bytes(image.records.begin(), image.records.begin() + long(held));
        if (image.HasMasks() && image.masks.size() >= held)
            bytes.insert(bytes.end(), image.masks.begin(), image.masks.begin() + long(held));
        records[DocumentRecordName("other", image.key.tag, image.key.cmp1, -1, image.key.partId)] = std::move(bytes);
    }
    DetailIncidentBlock block;
    block.key.tag = 0;
    block.key.cmp1 = 0;
    block.key.cmp2 = 0;
    block.key.incident = 0;
    block.key.partId = -1;
    while (NextDetailAcrossTags(block)) {
        if (IsWorkingDetailTag(block.key.tag) || block.byteCount <= 0 || block.GetPayloads() == nullptr ||
            block.key.partId < 0)
            continue;
        const size_t length = size_t(block.CountIncidents()) * kDetailRecordSize;
        std::vector<uint8_t> bytes(block.GetPayloads(), block.GetPayloads() + length);
        if (block.HasMasks())
            bytes.insert(bytes.end(), block.GetMasks(), block.GetMasks() + length);
        records[DocumentRecordName("detail", block.key.tag, block.key.cmp1, block.key.cmp2, block.key.partId)] =
            std::move(bytes);
    }
    NEWENTRY cursor{};
    while (NextEntryBlock(&cursor)) {
        std::vector<uint8_t>& bytes = records["entry " + std::to_string(cursor.entryNumber)];
        bytes.push_back(uint8_t(cursor.blockIndex));
        bytes.insert(bytes.end(), cursor.data, cursor.data + sizeof cursor.data);
    }
    for (uint16_t tag = kTextTagVerse; tag <= kTextTagFileInfo; ++tag) {
        for (uint16_t number = StepTextNumber(tag, 0, true); number != 0; number = StepTextNumber(tag, number, true)) {
            const char* text = GetTextData(tag, number);
            if (text == nullptr || *text == '\0')
                continue;
            records[DocumentRecordName("text", tag, number, -1, 0)].assign(text, text + std::strlen(text));
        }
    }
    return records;
}

// Where two runs differ: their first differing byte offsets, "@4 @5" (at
// most `most` of them), or their lengths when those differ.
inline std::string DocumentRecordDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int most = 6)
{
    if (a.size() != b.size())
        return "length " + std::to_string(a.size()) + " to " + std::to_string(b.size());
    std::string out;
    for (size_t i = 0; i < a.size() && most > 0; ++i)
        if (a[i] != b[i]) {
            out += (out.empty() ? "@" : " @") + std::to_string(i) + ":" + std::to_string(a[i]) + ">" + std::to_string(b[i]);
            --most;
        }
    return out;
}

// The names of the runs that differ between the two (added, removed or
// changed).
inline std::vector<std::string> ChangedDocumentRecords(const DocumentRecords& before, const DocumentRecords& after)
{
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        if (found == after.end() || found->second != bytes)
            changed.push_back(name);
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name))
            changed.push_back(name);
    return changed;
}
