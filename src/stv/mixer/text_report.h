// TextReport: a small modal dialog that shows a title and a longer text in a
// read-only scrolling styled-text view, with OK and Cancel. The EPS export
// lists the fonts of an export in it, and playback shows one of its reports
// there. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "win32/wintypes.h"

class EDIT_TEXT_SCROLLER;

constexpr int32_t kTextReportDialog = 63558;
enum : int32_t { kTextReportViewItem = 4, kTextReportScrollBarItem = 5 };
// The caption holds fewer characters than this.
constexpr size_t kTextReportTitleBytes = 80;

// What the dialog shows and the view it fills.
struct TextReportData {
    int32_t reserved[2] = {0, 0};
    std::string title;
    std::string text;
    HWND dialog = nullptr;
    std::unique_ptr<EDIT_TEXT_SCROLLER> scroller;

    TextReportData();
    ~TextReportData();
};

class TextReport {
public:
    TextReport(const char* title, const char* text);
    ~TextReport();
    TextReport(const TextReport&) = delete;
    TextReport& operator=(const TextReport&) = delete;

    // Runs the dialog over the program's dialog owner; true for OK.
    bool Run();
    // The view's text while the dialog runs.
    const TextReportData& GetData() const { return *data; }

    static INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

private:
    std::unique_ptr<TextReportData> data;
};
