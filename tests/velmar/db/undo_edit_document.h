// A fixture for the begin/end edit pair and the undo levels: document 1 of
// the program's document table and list is current, in the score, with an
// empty history, recording on and an empty nesting stack. Edits append to
// other tag 40, cmper 1, through the flat record access, as commands do.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fresh_documents.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/record_keys.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction_list.h"

class UndoEditDocument : public ::testing::Test {
protected:
    static constexpr uint16_t kEditTag = 40;
    static constexpr int32_t kToolId = 33005;

    void SetUp() override
    {
        SetKeepUndoLog(false);
        ASSERT_TRUE(OpenFreshDocuments({1}));
    }
    void TearDown() override
    {
        CloseFreshDocuments({1});
        SetKeepUndoLog(false);
    }

    static void Append(int16_t value, uint16_t tag = kEditTag)
    {
        const OTHERBLOCK b{{value, 0, 0, 0, 0, 0}};
        InsertOtherRecord(tag, 1, -1, &b);
    }
    // One whole command: an outermost edit that appends one record; the
    // number of the transaction it opened.
    static uint32_t Edit(int16_t value, int32_t undoId = 0, const char* name = "edit", uint16_t tag = kEditTag)
    {
        const uint32_t number = StartUndoEdit(undoId, 0, kToolId, nullptr, 0, name);
        Append(value, tag);
        EndUndoEdit(0, 0);
        return number;
    }
    static int16_t Count() { return CountOtherIncidents(kEditTag, 1); }
    static int32_t Depth() { return UndoNestingStack.GetCount(); }
    // The numbers of the history's transactions, oldest first.
    static std::vector<uint32_t> History()
    {
        std::vector<uint32_t> out;
        for (uint32_t n = GetNextUndoTransactionNumber(0, 1); n != 0; n = GetNextUndoTransactionNumber(n, 1))
            out.push_back(n);
        return out;
    }
};
