// The option records a fuzz harness's new document holds, stored without a
// whole option round per input: the first input's round is run and what it
// wrote is kept, then stored as it is into every later document made alike.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/edoc_list.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/options/document_options.h"
#include "velmar/util/stvlist.h"

namespace stv_fuzz {

// The incidents of one cmper of an other record.
struct CmperRecords {
    uint16_t tag = 0;
    uint16_t cmper = 0;
    std::vector<OTHERBLOCK> records;
};

inline bool SameBlocks(const std::vector<OTHERBLOCK>& a, const std::vector<OTHERBLOCK>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(OTHERBLOCK)) == 0);
}

// Every other record of the current document, by tag and cmper.
inline std::vector<CmperRecords> OtherRecordsOfDocument()
{
    std::vector<CmperRecords> all;
    for (uint16_t tag = NextUsedOtherTag(0); tag != 0; tag = NextUsedOtherTag(tag)) {
        STVLIST<uint16_t> cmpers;
        if (!CollectOtherCmpers(tag, 0, 0xFFFF, cmpers))
            continue;
        for (const uint16_t cmper : cmpers) {
            STVLIST<OTHERBLOCK> blocks;
            LoadAllOtherRecords(tag, cmper, blocks);
            all.push_back({tag, cmper, std::vector<OTHERBLOCK>(blocks.begin(), blocks.end())});
        }
    }
    return all;
}

// The highest tag the current document has a manager of.
inline int16_t HighestManagedTag()
{
    int16_t highest = 0;
    for (int16_t tag = 1; tag < 2048; ++tag)
        if (GetDocumentList().FindOtherClassicMgr(tag))
            highest = tag;
    return highest;
}

// The option records the program's new document stores, made once per
// process. Every input's document is made alike and its live options are a
// new document's, so the option round writes the same records each time:
// they are taken from the first input's round and stored as they are into
// every later document, in place of a whole option round (which reads and
// compares each option word) per input.
class NewDocumentOptionRecords {
public:
    void StoreIntoCurrentDocument()
    {
        if (!taken) {
            Take();
            return;
        }
        if (!usable) {
            SaveDocumentOptions();
            return;
        }
        for (const CmperRecords& cmper : written)
            SaveOtherRecords(cmper.tag, cmper.cmper, 0, int16_t(cmper.records.size()), cmper.records.data());
        // The round made the managers of every tag up to the highest it
        // reached, records or none.
        if (highestTag > 0)
            OtherRecordExists(uint16_t(highestTag), 0, 0);
        CurrentDocumentDirtyState = dirtyState;
    }

private:
    void Take()
    {
        taken = true;
        const std::vector<CmperRecords> before = OtherRecordsOfDocument();
        SaveDocumentOptions();
        const std::vector<CmperRecords> after = OtherRecordsOfDocument();
        usable = true;
        // Only a round that adds or rewrites records is stored as records:
        // one that removed any is run in full every time.
        for (const CmperRecords& old : before) {
            bool kept = false;
            for (const CmperRecords& now : after)
                if (now.tag == old.tag && now.cmper == old.cmper)
                    kept = now.records.size() >= old.records.size();
            usable = usable && kept;
        }
        for (const CmperRecords& now : after) {
            bool same = false;
            for (const CmperRecords& old : before)
                if (now.tag == old.tag && now.cmper == old.cmper)
                    same = SameBlocks(now.records, old.records);
            if (!same && !now.records.empty() && now.records.size() <= size_t(INT16_MAX))
                written.push_back(now);
            usable = usable && now.records.size() <= size_t(INT16_MAX);
        }
        highestTag = HighestManagedTag();
        dirtyState = CurrentDocumentDirtyState;
    }

    bool taken = false;
    bool usable = false;
    std::vector<CmperRecords> written;
    int16_t highestTag = 0;
    int32_t dirtyState = 0;
};

}  // namespace stv_fuzz
