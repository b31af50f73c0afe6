// The clefs a fill's clef pass finds at a system's first measure, taken by
// the key pass that follows: only for the same staff measure and a staff
// spec that agrees on what the shown clef depends on.
#include <gtest/gtest.h>

#include "clefs_document.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/measuredraw/start_clefs.h"

namespace start_clefs_test {

namespace {

constexpr uint16_t kListId = 12;
// Bit 15 of the staff's transposition: the transposition brings its clef.
constexpr int16_t kTranspositionWithClef = int16_t(0x8000 | 2);

class StartClefsTest : public ClefsDocument {
protected:
    void SetUp() override
    {
        ClefsDocument::SetUp();
        // Staff 1: clef 3 in measure 1, a list in measure 3 (clef 1 from its
        // start), clef 4 always shown in measure 5. Staff 2 has no holder.
        StoreHolder(1, 1, 3);
        StoreListHolder(1, 3, kListId, {Change(1, 0), Change(2, 1536)});
        StoreHolder(1, 5, 4, kFrameHolderClefAlways | kFrameHolderClefShown, 80);
    }
    static int16_t LookedUp(int16_t staff, int16_t measure, const StaffSpec& spec)
    {
        return GetShownClefAt(uint16_t(staff), uint16_t(measure), 0, nullptr, &spec, nullptr, nullptr, nullptr,
                              nullptr);
    }
};

}  // namespace

TEST_F(StartClefsTest, AHeldClefIsTakenOnlyForItsStaffMeasureAndAnAgreeingSpec)
{
    StaffSpec spec;
    spec.record.clefWord = 0x0B06;
    StartClefs clefs;
    // A value no look-up gives, to see where it is taken.
    clefs.Hold(1, 3, spec, 9);
    EXPECT_EQ(clefs.Shown(1, 3, spec), 9);
    StaffSpec agreeing = spec;
    agreeing.record.flagsB = 0x0020;
    agreeing.record.transposition = 2;  // no clef of its own
    EXPECT_EQ(clefs.Shown(1, 3, agreeing), 9);

    EXPECT_EQ(clefs.Shown(2, 3, spec), LookedUp(2, 3, spec));
    EXPECT_EQ(clefs.Shown(2, 3, spec), 6);
    EXPECT_EQ(clefs.Shown(1, 5, spec), LookedUp(1, 5, spec));
    EXPECT_EQ(clefs.Shown(1, 5, spec), 4);
    StaffSpec otherWord = spec;
    otherWord.record.clefWord = 0x0B07;
    EXPECT_EQ(clefs.Shown(1, 3, otherWord), LookedUp(1, 3, otherWord));
    EXPECT_EQ(clefs.Shown(1, 3, otherWord), 1);

    // A spec whose transposition brings its clef, shown transposed, is no
    // agreeing spec: it shows that clef.
    StaffSpec transposing = spec;
    transposing.record.transposition = kTranspositionWithClef;
    EXPECT_EQ(clefs.Shown(1, 3, transposing), 9);  // not shown transposed: it agrees
    TransposedDisplay = true;
    EXPECT_EQ(clefs.Shown(1, 3, transposing), LookedUp(1, 3, transposing));
    EXPECT_EQ(clefs.Shown(1, 3, transposing), 11);
}

TEST_F(StartClefsTest, WhatTheClefPassHoldsIsWhatTheLookUpGivesEveryAgreeingSpec)
{
    // The premise of the held clefs: two specs that agree on the clef word
    // and on bringing a transposition clef are shown the same clef.
    for (const bool transposed : {false, true}) {
        TransposedDisplay = transposed;
        for (const uint16_t word : {uint16_t(0x0000), uint16_t(0x0B05), uint16_t(0x0207)}) {
            for (const int16_t transposition : {int16_t(0), kTranspositionWithClef}) {
                for (int16_t staff = 1; staff <= 2; ++staff) {
                    for (int16_t measure = 1; measure <= 8; ++measure) {
                        StaffSpec found;
                        found.record.clefWord = word;
                        found.record.transposition = transposition;
                        StartClefs clefs;
                        clefs.Hold(staff, measure, found, LookedUp(staff, measure, found));
                        StaffSpec other(staff, measure, 0);
                        other.record.clefWord = word;
                        other.record.transposition = transposition;
                        other.record.flagsB = 0x0008;
                        EXPECT_EQ(clefs.Shown(staff, measure, other), LookedUp(staff, measure, other))
                            << transposed << ' ' << word << ' ' << transposition << ' ' << staff << ' ' << measure;
                    }
                }
            }
        }
    }
}

}  // namespace start_clefs_test
