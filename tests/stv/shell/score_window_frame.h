// The program's main window with the score document template, its menus and
// pictures from the resource library, over a folder of its own for the
// settings and the default files (which holds none, so that a new score
// starts from a new document's content). For tests that open score windows
// and send the frame its commands; everything is put back by Close.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "mfc/afxdoc.h"
#include "mfc/afxwin.h"
#include "saved_folders.h"
#include "stv/shell/main_frame.h"
#include "stv/shell/music_view_scroll.h"
#include "stv/shell/music_window.h"
#include "stv/shell/status_bar.h"
#include "stv/shell/stv_multi_doc_template.h"
#include "support/opened_score_state.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/app_globals.h"
#include "win32/winuser.h"

class ScoreWindowFrame {
public:
    // Call with ASSERT_NO_FATAL_FAILURE; `stem` names the folder.
    void Open(const char* stem)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        keptScoreState_ = OpenedScoreState();
        std::snprintf(ProgramIniPath, sizeof ProgramIniPath, "%s", (root / "Vistel.ini").c_str());
        std::snprintf(DefaultFilesFolderPath, sizeof DefaultFilesFolderPath, "%s", (root / "defaults").c_str());
        std::snprintf(DefaultFileName, sizeof DefaultFileName, "%s", "none.stv");
        ASSERT_TRUE(LoadResourceLibrary());
        keptResources_ = AfxGetResourceHandle();
        AfxSetResourceHandle(ResourceLibraryHandle);
        char className[41] = {};
        LoadStringA(GetModuleHandleA(nullptr), kMainWindowClassStringId, className, sizeof className);
        WNDCLASSA record{};
        record.lpfnWndProc = AfxWndProc;
        record.lpszClassName = className;
        RegisterClassA(&record);
        frame = new CMainFrame;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW));
        AfxSetMainWnd(frame);
        MainWindowHandle = frame->GetSafeHwnd();
        documents = new SCStvMultiDocTemplate;
        AfxSetDocTemplate(documents);
    }
    void Close()
    {
        if (frame) {
            frame->CloseAllScoreDocuments(false);
            frame->DestroyWindow();
            delete frame;
            frame = nullptr;
        }
        AfxSetMainWnd(nullptr);
        MainWindowHandle = nullptr;
        AfxSetDocTemplate(nullptr);
        delete documents;
        documents = nullptr;
        // The closed score windows' music window and scroll state were the
        // current ones; before the frame there were none.
        SetCurrentMusicWindow(nullptr, nullptr);
        ResetMusicViewScrollState();
        AfxSetResourceHandle(keptResources_);
        // The frame's status bar goes with it: the next frame starts idle.
        SetStatusBarText(nullptr);
        keptScoreState_.PutBack();
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    CMainFrame* frame = nullptr;
    SCStvMultiDocTemplate* documents = nullptr;

private:
    SavedFolders savedFolders_;
    OpenedScoreState keptScoreState_;
    HINSTANCE keptResources_ = nullptr;
};
