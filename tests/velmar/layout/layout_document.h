// A current document for the layout records: document 1 of the program's
// document list, emptied before and after each test, in the score, with the
// record-access hooks installed (the layout reads through them) and the
// program-wide layout switches at their defaults.
#pragma once

#include <gtest/gtest.h>

#include "../db/record_access_document.h"
#include "stv/options/time_sig_options.h"
#include "stv/reports/page_placement.h"
#include "velmar/db/record_access.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/playback/page_view_staff_list.h"

class LayoutDocument : public RecordAccessDocument {
protected:
    void SetUp() override
    {
        RecordAccessDocument::SetUp();
        InstallRecordAccessHooks();
        Defaults();
    }
    void TearDown() override
    {
        Defaults();
        RecordAccessDocument::TearDown();
    }

private:
    static void Defaults()
    {
        SetScoreSpecialStaffFlag(0);
        ClearPageObjectPlacements();
        GetMeasSpacingOpts() = MeasSpacingOpts();
        AbbreviateCommonTime = true;
        AbbreviateCutTime = true;
    }
};
