// A document of eight measures whose staves keep frame holders and clef
// lists, with the clef definitions and clef options at their defaults before
// and after each test.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "../records/records_fixture.h"
#include "velmar/options/clef_and_tab_options.h"
#include "velmar/options/clef_definitions.h"
#include "velmar/options/transposed_display.h"
#include "velmar/db/record_access.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/staff_spec.h"

// Prepares a document of eight measures with clef definitions, clef options and transposed display
// in a known state, and offers helpers that write frame holders, clef lists and staff records.
// SetUp runs the base set-up before its own changes, and TearDown puts those back before the base
// tear-down, so a derived fixture that overrides either must call it in the same nested order.
// Change only builds a list entry in memory; StoreListHolder saves such entries and then uses
// StoreHolder to attach them to a measure.
class ClefsDocument : public records_fixture::HookedDocumentTest {
protected:
    void SetUp() override
    {
        records_fixture::HookedDocumentTest::SetUp();
        ResetClefDefinitions();
        ResetClefAndTabOptions();
        savedTransposed = TransposedDisplay;
        TransposedDisplay = false;
        records_fixture::AddMeasures(8);
    }
    void TearDown() override
    {
        TransposedDisplay = savedTransposed;
        ResetClefDefinitions();
        ResetClefAndTabOptions();
        records_fixture::HookedDocumentTest::TearDown();
    }

    static void StoreHolder(int16_t staff, int16_t measure, int16_t clef, uint16_t flag = 0, int16_t percent = 0)
    {
        GFHOLD holder;
        holder.clef = clef;
        holder.flag = flag;
        holder.clefPercent = percent;
        // A failed assertion in this void helper ends the helper, not the test that called it.
        ASSERT_TRUE(holder.Save(uint16_t(staff), uint16_t(measure)));
    }
    static CLEFENUM Change(int16_t clef, int16_t vdu, uint16_t flags = 0, int16_t percent = 0)
    {
        CLEFENUM c;
        c.clef = clef;
        c.clefVdu = vdu;
        c.percent = percent;
        c.flags = flags;
        return c;
    }
    static void StoreListHolder(int16_t staff, int16_t measure, uint16_t listId, std::initializer_list<CLEFENUM> changes)
    {
        int16_t i = 0;
        for (const CLEFENUM& c : changes)
            ASSERT_TRUE(SaveOtherRecord(kClefListTag, listId, i++, &c));
        // With the list flag set, the holder's clef field carries the id of the list instead of a
        // clef.
        StoreHolder(staff, measure, int16_t(listId), kFrameHolderHasClefList);
    }
    static void StoreStaff(int16_t staff, uint16_t clefWord, uint16_t flagsB = 0, int16_t transposition = 0)
    {
        StaffRecord record;
        record.clefWord = clefWord;
        record.flagsB = flagsB;
        record.transposition = transposition;
        ASSERT_TRUE(record.Save(staff));
    }

    bool savedTransposed = false;
};
