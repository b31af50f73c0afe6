// SCStvTipDlg: the tip of the day. Tips are the lines of "tips.txt" in the
// program folder (a line starting with ";" is a comment); the profile
// section "Tip" remembers whether tips show at start-up, where the next tip
// is read ("FilePos") and the file's modification time when that offset was
// valid ("TimeStamp"), so that the next start goes on with the following tip
// and an edited file starts again from its first tip. The file stays open
// from construction to destruction. UI thread only.
#pragma once

#include <cstdio>
#include <string>

#include "mfc/afxwin.h"
#include "resources/resource_ids.h"

// Template and items.
constexpr UINT kTipDialogTemplate = IDD_TIP;
constexpr int kTipHeadingItem = 63595;
constexpr int kTipTextItem = 63596;
constexpr int kTipNextItem = 63597;
constexpr int kTipShowAtStartupItem = 63626;
// Texts of the resource library: the heading, the text shown without tips,
// the message of a failed positioning.
constexpr int kTipHeadingStringId = IDS_TIP_HEADING;
// The picture beside the heading (a bitmap of the resource library).
constexpr int kTipHeadingBitmapId = 64500;
constexpr int kTipNoTipsStringId = IDS_TIP_NO_TIPS;
constexpr int kTipSeekFailedStringId = IDS_TIP_SEEK_FAILED;
constexpr const char* kTipsFileName = "tips.txt";
constexpr const char* kTipProfileSection = "Tip";
// The longest tip line read, characters with the terminator.
constexpr int kTipLineSize = 1000;

class SCStvTipDlg : public CDialog {
public:
    explicit SCStvTipDlg(CWnd* parent = nullptr);
    ~SCStvTipDlg() override;

    // Profile "Tip"/"StartUp": 0 shows the tips at start-up.
    static bool GetShowTipsAtStartup();
    static void SetShowTipsAtStartup(bool show);
    // At start-up: runs the dialog over the parent when tips are to be
    // shown; answers whether it ran.
    static bool ShowAtStartup(CWnd* parent);
    // The folder the tips file is read from: the program folder, or the one
    // set here (null goes back to the program folder).
    static void SetTipsFolder(const char* folder);
    static std::string GetTipsFilePath();

    // The next or previous tip into the tip text; with no tip line in the
    // whole file, the text of string 107.
    void ShowNextTip();
    void ShowPreviousTip();

    const std::string& GetTipText() const { return m_tipText; }
    bool IsTipsFileOpen() const { return m_file != nullptr; }
    bool GetShowAtStartupFlag() const { return m_showAtStartup != 0; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Items from the members (save false) or the members from the items.
    void DoDataExchange(bool save);

private:
    // One step back to the start of a line; false (position restored) when
    // no earlier line start exists.
    bool StepBackOneLine();
    void ShowStringId(int stringId);
    void PaintHeading();

    int m_showAtStartup = 1;
    std::string m_tipText;
    FILE* m_file = nullptr;
    bool m_noTips = false;  // a whole pass found no tip line
    char m_savedDirectory[260] = {};
};
