// A layout document for the staff-style assignment tests: staff 2 with a
// record, twelve measures of 4/4, a settings file of the test's own, the
// resource library loaded, and a handful of styles:
//   1  one staff line        (lines group; does not move notes)
//   2  three staff lines     (lines group: conflicts with 1)
//   3  a display flag        (a group of its own: conflicts with nothing)
//   4  a clef                (moves notes: whole measures only)
//   6  a clef and one line   (moves notes; conflicts with 2 over the lines)
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "layout_document.h"
#include "velmar/layout/staff_style_clearing.h"
#include "velmar/parts/part_definitions.h"
#include "velmar/util/app_globals.h"
#include "velmar/settings/settings_access.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_style_record.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/layout/staff_style_assign.h"

class StaffStyleAssignDocument : public LayoutDocument {
protected:
    static constexpr int16_t kStaff = 2;
    static constexpr int16_t kPart = 1;
    static constexpr uint16_t kOneLine = 1;
    static constexpr uint16_t kThreeLines = 2;
    static constexpr uint16_t kFlagStyle = 3;
    static constexpr uint16_t kClefStyle = 4;
    static constexpr uint16_t kClefAndLine = 6;
    static constexpr int16_t kMeasures = 12;

    void SetUp() override
    {
        LayoutDocument::SetUp();
        std::snprintf(iniPath, sizeof iniPath, "%s/stv_staff_styles_%d.ini", ::testing::TempDir().c_str(),
                      int(getpid()));
        std::remove(iniPath);
        std::memcpy(savedIni, ProgramIniPath, sizeof savedIni);
        ASSERT_LT(std::strlen(iniPath), sizeof ProgramIniPath);
        std::memcpy(ProgramIniPath, iniPath, std::strlen(iniPath) + 1);
        ConflictingStaffStyleOption = 0;
        LoadResourceLibrary();

        ASSERT_TRUE(StaffSpec().record.Save(kStaff));
        MeasSpecData measure;
        measure.beats = 4;
        measure.divBeat = 1024;
        for (int16_t m = 0; m < kMeasures; ++m)
            ASSERT_GT(measure.Append(), 0);
        ASSERT_TRUE(LineStyle(1).Save(kOneLine));
        ASSERT_TRUE(LineStyle(3).Save(kThreeLines));
        StaffStyleRecord flag;
        flag.maskA = 0x0010;
        flag.record.flagsA = 0x0100;
        ASSERT_TRUE(flag.Save(kFlagStyle));
        StaffStyleRecord clef;
        clef.maskA = 0x0040;
        clef.record.clefWord = 3;
        ASSERT_TRUE(clef.Save(kClefStyle));
        StaffStyleRecord clefAndLine = LineStyle(1);
        clefAndLine.maskA |= 0x0040;
        clefAndLine.record.clefWord = 4;
        ASSERT_TRUE(clefAndLine.Save(kClefAndLine));
    }
    void TearDown() override
    {
        ConflictingStaffStyleOption = 0;
        FreeResourceLibrary();
        std::memcpy(ProgramIniPath, savedIni, sizeof savedIni);
        std::remove(iniPath);
        LayoutDocument::TearDown();
    }

    static StaffStyleRecord LineStyle(int16_t lines)
    {
        StaffStyleRecord style;
        style.maskA = 0x0080;
        style.record.lineWordHigh = lines;
        return style;
    }
    static MeasRange Range(int16_t m1, int32_t p1, int16_t m2, int32_t p2)
    {
        return MeasRange{MeasPos(m1, p1), MeasPos(m2, p2)};
    }
    // Measures m1 to m2, whole.
    static MeasRange Bars(int16_t m1, int16_t m2) { return Range(m1, 0, m2, kEndOfMeasure); }
    static StaffStyleAssignRec Item(uint16_t style, const MeasRange& range)
    {
        return StaffStyleAssignRec(style, range);
    }

    struct Stored {
        uint16_t style;
        MeasRange range;
        bool operator==(const Stored& other) const { return style == other.style && range == other.range; }
        friend void PrintTo(const Stored& item, std::ostream* os)
        {
            *os << "style " << item.style << " " << item.range.start.measure << ":" << item.range.start.position
                << "-" << item.range.end.measure << ":" << item.range.end.position;
        }
    };
    static std::vector<Stored> Contents(const StaffStyleAssignList& list)
    {
        std::vector<Stored> out;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            out.push_back({uint16_t(list.GetItems()[i].styleId), list.GetItems()[i].range});
        return out;
    }
    // The current part's stored set of the staff.
    static std::vector<Stored> StoredSet(int16_t staff = kStaff) { return Contents(StaffStyleAssignList(staff)); }
    static std::vector<Stored> StoredSetIn(int16_t part, int16_t staff = kStaff)
    {
        const uint16_t current = CurrentPartID;
        CurrentPartID = uint16_t(part);
        std::vector<Stored> out = StoredSet(staff);
        CurrentPartID = current;
        return out;
    }
    // Stores items in the current part as they stand, through MergeAdjacent.
    static void Store(std::initializer_list<StaffStyleAssignRec> items, int16_t staff = kStaff)
    {
        StaffStyleAssignList list;
        for (const StaffStyleAssignRec& item : items)
            list.Add(item);
        list.MergeAdjacent(staff, false);
    }
    static void DefinePart(uint16_t part)
    {
        const OTHERBLOCK definition{};
        ASSERT_TRUE(SaveOtherRecord(kPartDefinitionTag, part, 0, &definition));
    }

    char iniPath[260] = {};
    char savedIni[sizeof ProgramIniPath] = {};
};
