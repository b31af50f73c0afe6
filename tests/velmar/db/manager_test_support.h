// Fixtures shared by the tests of the record stores and their managers: the
// current document as a clean document 1 in the score with undo recording
// on, optionally with an edit open in the undo history, and the managers
// that record into that edit. The document globals come back afterwards as
// they were, so the tests run in any order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "velmar/db/current_state.h"
#include "velmar/db/other_cmper_map_partial_shared_mgr.h"
#include "velmar/db/other_cmper_map_shared_mgr.h"
#include "velmar/db/other_cmper_map_unshared_mgr.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_transaction_list.h"
#include "test_undo_support.h"

// An other record with all six words set to v.
inline OTHERBLOCK Rec(int16_t v)
{
    return OTHERBLOCK{{v, v, v, v, v, v}};
}

inline std::vector<int16_t> Words(const OTHERBLOCK& b)
{
    return std::vector<int16_t>(b.words, b.words + 6);
}

// Document 1 current, in the score; afterwards no document is current and
// none is marked changed.
class DocumentOneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentDocumentNumber = 1;
        CurrentPartID = 0;
    }
    void TearDown() override
    {
        CurrentDocumentNumber = 0;
        CurrentPartID = 0;
        CurrentDocumentDirtyState = kDocumentUnchanged;
    }
};

// Document 1 current, unchanged and in the score, recording undo, no edit
// open yet.
class CurrentDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved.Enter();
        m_savedDirty = CurrentDocumentDirtyState;
        SetCurrentDocumentDirty(kDocumentUnchanged);
    }
    void TearDown() override
    {
        m_saved.Restore();
        SetCurrentDocumentDirty(m_savedDirty);
    }

private:
    SavedUndoGlobals m_saved;
    int32_t m_savedDirty = 0;
};

// The same document with an edit open in `history`, so that accepted
// changes are kept in the undo log.
class OpenEditTest : public CurrentDocumentTest {
protected:
    void SetUp() override
    {
        CurrentDocumentTest::SetUp();
        OpenTestEdit(history);
    }

    UndoTransactionList history;
};

// A record manager that records into the open edit.
template <class Manager>
class ManagerTest : public OpenEditTest {
protected:
    Manager mgr{&history};
};

// An other-record manager, with what it recorded in the open edit.
template <class Manager>
class OtherManagerTest : public ManagerTest<Manager> {
protected:
    std::vector<RecordedOtherChange> Recorded() const { return RecordedOtherChanges(this->history); }
    // The first word of each record of one cmper as a part reads it.
    std::vector<int16_t> FirstWords(uint16_t cmper, int16_t partId = 0)
    {
        std::vector<int16_t> out;
        OTHERBLOCK r;
        for (int16_t i = 0; i < this->mgr.CountIncidents(cmper, partId); ++i) {
            this->mgr.Load(cmper, partId, i, &r, nullptr);
            out.push_back(r.words[0]);
        }
        return out;
    }
};

// The three kinds of other-record manager, for typed tests, and a tag that
// each kind serves.
using OtherManagerKinds = ::testing::Types<OtherCmperMapSharedMgr, OtherCmperMapUnsharedMgr, OtherCmperMapPartialSharedMgr>;
template <class Manager>
constexpr uint16_t kServedTag = 30;
template <>
constexpr uint16_t kServedTag<OtherCmperMapUnsharedMgr> = 122;
template <>
constexpr uint16_t kServedTag<OtherCmperMapPartialSharedMgr> = 177;
