/*
 * Looks up the current view, the active child frame or an open document afresh on each call and
 * keeps no pointer between calls.
 */
#include "stv/shell/current_music_view.h"

#include "mfc/afxdoc.h"
#include "stv/shell/music_window.h"
#include "stv/shell/music_window_access.h"
#include "stv/shell/stv_multi_doc_template.h"

CStavioView* GetCurrentMusicView()
{
    return MusicViewFromWindow(GetMusicWindowItem(kMusicWindowFrameItem));
}

void RefreshActiveChildTitle()
{
    // dynamic_cast passes null through, so a missing main window, one of another class or no
    // active child all end in doing nothing.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (auto* child = dynamic_cast<CStavioChildFrame*>(frame ? frame->MDIGetActive() : nullptr))
        child->RefreshTitle();
}

bool CloseDocumentByNumber(int16_t document)
{
    if (SCStvMultiDocTemplate* documents = GetStavioDocTemplate())
        if (CStavioDoc* open = documents->FindEngineDocument(document))
            open->Close(false);
    // The result does not tell whether a document was found.
    return true;
}
