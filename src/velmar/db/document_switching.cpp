#include "velmar/db/document_switching.h"

#include "velmar/services/view_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_bookmark_menu.h"
#include "velmar/db/document_hooks.h"
#include "velmar/db/edoc_list.h"

namespace {

// No document current, nothing written anywhere: the live state and the
// selection simply go.
void DropCurrentDocument()
{
    const int16_t left = CurrentDocumentNumber;
    CurrentDocumentNumber = 0;
    CurrentDocumentDirtyState = kDocumentUnchanged;
    if (left != 0 && GetDocumentHooks().standardFontsFollow)
        GetDocumentHooks().standardFontsFollow(left, 0);
    if (GetDocumentHooks().clearSelection)
        GetDocumentHooks().clearSelection();
}

}  // namespace

int32_t LeaveCurrentDocument()
{
    const int16_t document = CurrentDocumentNumber;
    if (document > 0) {
        EDOCREC row;
        if (!GetDocumentRecord(row, document))
            return -1;
        row.dirtyState = CurrentDocumentDirtyState;
        const DocumentHooks& hooks = GetDocumentHooks();
        // As stored: the selection comes back in the part it was made in.
        if (hooks.storeSelection)
            hooks.storeSelection(row);
        SetDocumentRecord(row, document);
        // Only a document with a title has had its options loaded from its
        // records; an empty row has nothing to give back.
        if (row.title[0] != '\0' && hooks.saveOptions)
            hooks.saveOptions();
    }
    DropCurrentDocument();
    return document;
}

int32_t SetCurrentDocument(int16_t document)
{
    if (document == CurrentDocumentNumber)
        return document;
    const int32_t previous = LeaveCurrentDocument();
    if (previous < 0)
        return previous;
    if (document != 0) {
        // Read where it is stored: a copy would copy the presets too. No
        // document is current here, so the stored dirty state is the one a
        // copy would give, and the selection is taken before anything else
        // runs that could change the table.
        const EDOCREC* row = PeekDocumentRecord(document);
        if (!row)
            return kDocumentRowUnreadable;
        CurrentDocumentDirtyState = row->dirtyState;
        CurrentDocumentNumber = document;
        const DocumentHooks& hooks = GetDocumentHooks();
        if (hooks.standardFontsFollow)
            hooks.standardFontsFollow(0, document);
        if (hooks.restoreSelection)
            hooks.restoreSelection(*row);
        if (hooks.loadOptions)
            hooks.loadOptions();
        if (hooks.rebuildInstrumentList)
            hooks.rebuildInstrumentList();
    }
    // The host keeps the left document's instruments with it and follows.
    if (GetDocumentHooks().documentSwitched)
        GetDocumentHooks().documentSwitched(document);
    NotifyPlaybackDataChanged(1, 0);
    return previous;
}

int32_t NewDocument()
{
    const int32_t previous = LeaveCurrentDocument();
    if (previous < 0)
        return previous;
    const int16_t document = AllocateDocument();
    if (document == 0) {
        SetCurrentDocument(int16_t(previous));
        return 0;
    }
    // Nothing kept under its number is its own (the table may have been
    // reset since a document of that number went).
    if (GetDocumentHooks().forgetStandardFonts)
        GetDocumentHooks().forgetStandardFonts(document);
    SetCurrentDocument(document);
    return document;
}

int32_t CloseDocument(int16_t document)
{
    DocumentBookmarkMenu* menu = GetDocumentBookmarkMenu(document);
    if (!menu)
        return 0;
    menu->Close();
    const int16_t previous = CurrentDocumentNumber;
    if (SetCurrentDocument(document) < 0)
        return 0;
    ClearDocumentRecords(document);
    FreeDocumentRecord(document);
    // The row is free now: leaving through SetCurrentDocument would write the
    // closed document's live state and selection back into it.
    DropCurrentDocument();
    if (previous != document && previous > 0)
        SetCurrentDocument(previous);
    else
        NotifyPlaybackDataChanged(1, 0);
    // The number is given to the next document made: nothing kept under it stays.
    if (GetDocumentHooks().forgetDocumentFonts)
        GetDocumentHooks().forgetDocumentFonts(document);
    if (GetDocumentHooks().forgetStandardFonts)
        GetDocumentHooks().forgetStandardFonts(document);
    if (GetDocumentHooks().forgetDocumentGraphics)
        GetDocumentHooks().forgetDocumentGraphics(document);
    return 0;
}

void SetCurrentPartID(int16_t partId, bool updateView)
{
    int16_t staff = 0;
    int16_t measure = 0;
    const DocumentHooks& hooks = GetDocumentHooks();
    if (updateView && hooks.selectionStart && !hooks.selectionStart(&staff, &measure)) {
        staff = 0;
        measure = 0;
    }
    CurrentPartID = uint16_t(partId);
    if (hooks.loadViewSettings)
        hooks.loadViewSettings();
    if (updateView) {
        GetViewServices().showPartInView(partId, staff, measure);
    }
}
