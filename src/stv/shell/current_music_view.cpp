#include "stv/shell/current_music_view.h"

#include "mfc/afxdoc.h"
#include "stv/shell/stv_multi_doc_template.h"

CStavioView* GetCurrentMusicView()
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CStavioView*>(child->GetActiveView()) : nullptr;
}

void SetViewPart(CStavioView* view, int16_t, int16_t, int16_t)
{
    // Parts are shown once the music view draws them; the view repaints.
    if (!view)
        return;
    view->Invalidate();
}

void RefreshActiveChildTitle()
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (auto* child = dynamic_cast<CStavioChildFrame*>(frame ? frame->MDIGetActive() : nullptr))
        child->RefreshTitle();
}

bool CloseDocumentByNumber(int16_t document)
{
    if (SCStvMultiDocTemplate* documents = GetStavioDocTemplate())
        if (CStavioDoc* open = documents->FindEngineDocument(document))
            open->Close(false);
    return true;
}
