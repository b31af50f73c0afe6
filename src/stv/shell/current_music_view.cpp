#include "stv/shell/current_music_view.h"

CStavioView* GetCurrentMusicView()
{
    return nullptr;
}

void SetViewPart(CStavioView* view, int16_t, int16_t, int16_t)
{
    if (!view)
        return;
}

void RefreshActiveChildFrame() {}

bool CloseDocumentByNumber(int16_t)
{
    return true;
}
