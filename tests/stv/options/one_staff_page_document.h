// A one-staff score of two 4/4 measures (four quarter notes, then a whole
// note) in a document of the music font "Cambrel", with the resource library
// giving the option pages' templates, and page 1 drawn by the page drawer
// into a PNG: what the option pages' end-to-end tests look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../velmar/db/fresh_documents.h"
#include "../../velmar/measuredraw/music_font_document.h"
#include "support/page_ink.h"
#include "support/recorded_drawing.h"
#include "support/score_building.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/page_spec.h"
#include "velmar/layout/layout_update.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/options/document_options.h"
#include "velmar/options/page_format.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/app_globals.h"
#include "win32/wingdi.h"
#include "mfc/afxwin.h"
#include "win32/windows.h"

namespace option_page_drawing {

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What one drawing of page 1 left: the PNG's bytes, its pixels and the
// music characters drawn.
struct DrawnPage {
    std::string png;
    PageImage image;
    std::vector<uint16_t> characters;
};

class OneStaffPageDocument : public MusicFontDocument {
protected:
    void SetUp() override
    {
        MusicFontDocument::SetUp();
        SetKeepUndoLog(false);
        ASSERT_TRUE(OpenFreshDocuments({1}));
        AddMusicFontToFontTable(uint16_t(kMusicFontDocumentFont));
        keptLibrary = ResourceLibraryHandle;
        ResourceLibraryHandle = LoadLibraryA(kResourceLibraryName);
        ASSERT_NE(ResourceLibraryHandle, nullptr);
        // The pages' templates come from the resource library, as in the program.
        keptAfxResources = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        ASSERT_TRUE(AddStaffToScore(1, 0, 0));
        for (int16_t m = 1; m <= 2; ++m) {
            MSPEC spec;
            spec.ResetToDefaults();
            spec.record.measpace = 480;
            spec.record.auxflag = uint16_t((spec.record.auxflag & ~0x7u) | 1u);  // entries placed by time
            ASSERT_GT(spec.Append(), 0);
        }
        StoreScoreLayer(1, 1, {{1024, {{0}}}, {1024, {{1}}}, {1024, {{2}}}, {1024, {{3}}}});
        StoreScoreLayer(1, 2, {{4096, {{4}}}});
        SaveDocumentOptions();
    }
    void TearDown() override
    {
        StvSetModalDialogDriver(nullptr, nullptr);
        SetDefaultDocumentOptions();
        AfxSetResourceHandle(keptAfxResources);
        FreeLibrary(ResourceLibraryHandle);
        ResourceLibraryHandle = keptLibrary;
        CloseFreshDocuments({1});
        SetKeepUndoLog(false);
        MusicFontDocument::TearDown();
    }

    static DrawnPage DrawPageOne(const std::string& path)
    {
        DrawnPage drawn;
        PageSpec spec;
        spec.SetFromPageFormat(1, 1, CurrentPageFormat());
        ERECT pageRect;
        spec.GetPageRect(&pageRect, 1);
        const int width = int((pageRect.right - pageRect.left) / 3);
        const int height = int((pageRect.top - pageRect.bottom) / 3);
        UpdateLayout(0, 1, false, -1, false, false, false);
        MusicSurface surface(width, height, kMusicFontDocumentFont);
        if (!surface.DefineMusicFont() || !surface.BeginOutput(0, height))
            return drawn;
        {
            RecordedDrawing recorded;
            IMTREPORTLIST trackers;
            SetCurrentTrackerList(&trackers);
            PageDrawer drawer(trackers);
            drawer.DrawPage(1, 0, nullptr, true, kLayoutModeDraw, nullptr, false);
            SetCurrentTrackerList(nullptr);
            for (const DLDATA_DRAWCHAR* c : recorded.Chars())
                drawn.characters.push_back(uint16_t(c->character));
        }
        surface.EndOutput();
        std::remove(path.c_str());
        if (!StvGdiWritePng(surface.dc, path.c_str()))
            return drawn;
        drawn.png = FileBytes(path);
        drawn.image = ReadPngPage(path);
        return drawn;
    }
    HMODULE keptLibrary = nullptr;
    HINSTANCE keptAfxResources = nullptr;
};

}  // namespace option_page_drawing
