#include "velmar/services/view_services.h"

namespace {

const ViewServices kHeadlessViews = {
    [](int32_t) { return int32_t(0); },
    []() {},
    []() { return int32_t(0); },
    [](int32_t, bool) { return int32_t(0); },
    []() { return false; },
    [](uint32_t) {},
    [](int16_t, int16_t, int16_t) {},
    [](int16_t) { return false; },
    []() {},
    [](int32_t, float, const RECT&) { return false; },
    [](const MeasPos&, int32_t, int32_t) {},
    [](bool) {},
    [](int32_t) {},
    []() {},
    []() { return false; },
};

const ViewServices* g_views = &kHeadlessViews;

}  // namespace

void SetViewServices(const ViewServices* services)
{
    g_views = services ? services : &kHeadlessViews;
}

const ViewServices& GetViewServices()
{
    return *g_views;
}

int32_t RefreshViewAfterChange(int32_t flags)
{
    return g_views->refreshViewAfterChange(flags);
}

void RefreshPlaybackControls()
{
    g_views->refreshPlaybackControls();
}

int32_t GetCurrentPageNumber()
{
    return g_views->getCurrentPageNumber();
}

int32_t GoToPage(int32_t page, bool scroll)
{
    return g_views->goToPage(page, scroll);
}

bool RedrawMusicViewClip()
{
    return g_views->redrawMusicViewClip();
}

void UpdateDocumentViews(uint32_t hint)
{
    g_views->updateDocumentViews(hint);
}

void DrawCurrentViewBackground()
{
    g_views->drawCurrentViewBackground();
}

bool DrawScoreRegion(int32_t pageDrawingOption, float scalePercent, const RECT& deviceRect)
{
    return g_views->drawScoreRegion(pageDrawingOption, scalePercent, deviceRect);
}
