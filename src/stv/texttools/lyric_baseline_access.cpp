/*
 * Passes the lyric tool's calls on to the one shared LyricBaseLineWindow; the two getters read it
 * whether or not it is open, while the calls that change it do nothing on a closed window.
 */
#include "stv/texttools/lyric_baseline_access.h"

#include "stv/markingtools/base_line_window.h"

int32_t GetLyricBaselineOffset()
{
    return LyricBaseLineWindow.GetWindowOffset();
}

int32_t GetBaselineWindowPageY()
{
    return LyricBaseLineWindow.GetBaselinePageY();
}

void ClearBaselineWindowMark()
{
    if (LyricBaseLineWindow.IsOpen())
        LyricBaseLineWindow.SetHighlight(BaseLineWindow::kNoLevel);
}

void AttachBaselineWindow(int32_t trackerIndex)
{
    if (LyricBaseLineWindow.IsOpen())
        LyricBaseLineWindow.Attach(trackerIndex, false);
}

void CloseBaselineWindow()
{
    if (LyricBaseLineWindow.IsOpen())
        LyricBaseLineWindow.Close();
}
