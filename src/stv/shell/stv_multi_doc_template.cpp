/*
 * Ties document objects and their windows to numbered engine documents. The template loads a path
 * into an engine document, and ShowEngineDocument wraps that row in a CStavioDoc with a frame and
 * view. Commands pass through OnCmdMsg, which offers them to the current tool, makes the engine
 * document current, dispatches, and copies title, path and dirty state back from the row. Closing
 * deletes the document object first and the engine document after it. The document and view lists
 * find their documents through a file-wide template pointer and come out empty while it is null.
 */
#include "stv/shell/stv_multi_doc_template.h"

#include <cstdio>
#include <string>

#include "screen/screen.h"
#include "stv/dialogs/new_document_content.h"
#include "stv/mixer/instrument_list_window.h"
#include "stv/movie/movie_window.h"
#include "stv/shell/document_commands.h"
#include "stv/options/program_options.h"
#include "stv/plugins/notexio_commands.h"
#include "stv/tools/stv_tool_manager.h"
#include "velmar/plugins/plugin_call_guard.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/document_table.h"
#include "velmar/docfile/file_kind.h"
#include "velmar/docload/document_loading.h"
#include "velmar/settings/file_kind_extensions.h"
#include "velmar/settings/derived_file_names.h"
#include "velmar/settings/folder_paths.h"
#include "velmar/util/velmarfile.h"
#include "velmar/util/app_globals.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

// The template's resource: the menu shown while a score window is active.
constexpr UINT kDocumentTemplateResource = 129;
// The standard File commands of that menu and the document commands they are.
constexpr UINT kFileCloseCommand = ID_FILE_CLOSE;
constexpr UINT kFileSaveCommand = ID_FILE_SAVE;
constexpr UINT kFileSaveAsCommand = ID_FILE_SAVE_AS;
SCStvMultiDocTemplate* g_template = nullptr;
CloseQuestion g_closeQuestion = CloseQuestion::ByScreen;

// Always and Never override the screen; ByScreen asks StvScreenIsReal at the moment of closing.
bool AsksBeforeClosing()
{
    switch (g_closeQuestion) {
    case CloseQuestion::Always: return true;
    case CloseQuestion::Never: return false;
    default: return StvScreenIsReal();
    }
}

}  // namespace

// ---- CStavioDoc ------------------------------------------------------------

CStavioDoc::~CStavioDoc() = default;

// Reads the row afresh instead of the MFC modified flag, which is refreshed only on showing and
// after a dispatched command. Number 0 or a row not in use counts as unchanged.
bool CStavioDoc::IsEngineDocumentChanged() const
{
    EDOCREC row;
    return m_engineDocument > 0 && GetDocumentRecord(row, m_engineDocument) && row.inUse && row.dirtyState != 0;
}

bool CStavioDoc::MakeCurrent() const
{
    EDOCREC row;
    if (m_engineDocument <= 0 || !GetDocumentRecord(row, m_engineDocument) || !row.inUse)
        return false;
    if (CurrentDocumentNumber != m_engineDocument)
        SetCurrentDocument(m_engineDocument);
    // The global is read back, so true means the switch took hold.
    return CurrentDocumentNumber == m_engineDocument;
}

// TRUE lets the close go on, FALSE keeps the document open.
BOOL CStavioDoc::SaveModified()
{
    if (!AsksBeforeClosing() || !IsEngineDocumentChanged())
        return TRUE;
    char question[640];
    std::snprintf(question, sizeof question, "Save the changes to %s?", GetTitle().c_str());
    // The second button is the default, so pressing Enter answers No.
    const int answer = MessageBoxA(MainWindowHandle, question, "Stavio Vistel", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    if (answer == IDCANCEL)
        return FALSE;
    if (answer == IDNO)
        return TRUE;
    // SaveCurrentDocument takes no document number, so this one has to be current first.
    if (!MakeCurrent())
        return TRUE;
    return SaveCurrentDocument(false) == 0 ? TRUE : FALSE;
}

void CStavioDoc::Close(bool)
{
    // Skips SaveModified, so a caller that wants the question asks it before. The object is gone
    // on return.
    OnCloseDocument();
}

void CStavioDoc::OnCloseDocument()
{
    // Both numbers go into locals because the base call deletes this; no member may be touched
    // after it.
    const int16_t engine = m_engineDocument;
    const int16_t previous = CurrentDocumentNumber;
    // Cleared before the windows come down, so MakeCurrent answers false for anything that calls
    // it during the teardown.
    m_engineDocument = 0;
    CDocument::OnCloseDocument();  // deletes this
    EDOCREC row;
    // The row is looked up again so that an engine document already gone by now is not closed
    // twice.
    if (engine > 0 && GetDocumentRecord(row, engine) && row.inUse)
        CloseDocument(engine);
    // With 3 current and 5 closing, 3 is made current again; when 3 itself closes, the engine's
    // own choice stands.
    if (previous > 0 && previous != engine) {
        EDOCREC before;
        if (GetDocumentRecord(before, previous) && before.inUse)
            SetCurrentDocument(previous);
    }
    // With the last document gone, plug-in dialogs that need one close.
    SCStvMultiDocTemplate* documents = GetStavioDocTemplate();
    if (!documents || documents->Documents().empty()) {
        ClosePlugInDialogsNeedingDocument(nullptr);
        HideInstrumentListWithoutDocument();
    }
}

// TRUE means handled. A non-null handlerInfo marks a query: the answer is given but nothing is
// run.
BOOL CStavioDoc::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The current tool's commands and updates come before the document's:
    // a tool may take over cut, paste and the other edit commands.
    SCStvToolManager& tools = GetToolManager();
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra); ui && tools.OnCmdMsg(id, ui))
            return TRUE;
    } else if (code == CN_COMMAND) {
        if (handlerInfo ? tools.HandlesCommand(id) : tools.OnCmdMsg(id, nullptr))
            return TRUE;
    }
    // Mapped after the tool has had its turn, so tools see the File menu's own ids, while the rest
    // below sees one id for each command.
    if (id == kFileSaveCommand)
        id = kSaveDocumentCommand;
    else if (id == kFileSaveAsCommand)
        id = kSaveDocumentAsCommand;
    // Close is handled here and not dispatched because it deletes this; nothing after
    // OnCloseDocument may use a member.
    if (id == kFileCloseCommand) {
        if (code != CN_COMMAND)
            return code == CN_UPDATE_COMMAND_UI;
        if (!handlerInfo && SaveModified())
            OnCloseDocument();
        return TRUE;
    }
    if (!FindDocumentCommand(id))
        return CDocument::OnCmdMsg(id, code, extra, handlerInfo);
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra)) {
            // The enabled state depends on the current document, so even a menu update switches to
            // this one.
            MakeCurrent();
            ui->Enable(IsDocumentCommandEnabled(id) ? TRUE : FALSE);
        }
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    if (handlerInfo)
        return TRUE;  // asked only whether a handler exists
    MakeCurrent();
    DispatchDocumentCommand(id);
    // Save gives the document a new name and state.
    EDOCREC row;
    if (m_engineDocument > 0 && GetDocumentRecord(row, m_engineDocument) && row.inUse) {
        if (GetTitle() != row.title) {
            SetTitle(row.title);
            // Assigned directly, since MFC's SetPathName would also replace the title and add to
            // the recent-file list.
            m_strPathName = row.file.GetPath();
        }
        SetModifiedFlag(row.dirtyState != 0);
    }
    return TRUE;
}

// ---- SCStvMultiDocTemplate -----------------------------------------------

int32_t OpenDocumentPath(const char* path, int16_t* document, int32_t* outKind)
{
    // Cleared first, so the Notexio path leaves 0 here.
    if (document)
        *document = 0;
    VELMARFILE file;
    file.SetPathFrom(path ? path : "");
    // A file that cannot be opened keeps this kind and still goes to LoadDocumentFile, whose
    // result becomes the status.
    int32_t kind = kFileKindUnknown;
    if (file.Open(kFileOpenRead) == 0) {
        DetectDocumentFileType(file, &kind);
        file.Close();
    }
    if (outKind)
        *outKind = kind;
    // Success here returns 0 with no document number, so callers test the number as well as the
    // status.
    if (kind == kNotexioFileKind) {
        // The plug-in has said why when it could not import the file.
        return OpenXmlDocumentFile(file) ? 0 : kFileErrorRead;
    }
    return LoadDocumentFile(nullptr, file, document, false, true, false, false, true, outKind, false);
}

SCStvMultiDocTemplate::SCStvMultiDocTemplate()
    : CMultiDocTemplate(
          kDocumentTemplateResource, [] { return new CStavioDoc; }, [] { return new CStavioChildFrame; },
          [] { return new CStavioView; })
{
    g_template = this;
}

SCStvMultiDocTemplate::~SCStvMultiDocTemplate()
{
    // A template that has since been replaced by a newer one leaves the newer pointer alone.
    if (g_template == this)
        g_template = nullptr;
}

// Takes over the engine document: if the document object or its frame cannot be made, the engine
// document is closed too, so none stays open without a window.
CStavioDoc* SCStvMultiDocTemplate::ShowEngineDocument(int16_t engine, BOOL makeVisible)
{
    EDOCREC row;
    if (engine <= 0 || !GetDocumentRecord(row, engine))
        return nullptr;
    auto* document = static_cast<CStavioDoc*>(CreateNewDocument());
    if (!document) {
        CloseDocument(engine);
        return nullptr;
    }
    // Set before the frame is made, so views created with it can already find their engine
    // document.
    document->SetEngineDocument(engine);
    document->SetTitle(row.title);
    CMDIChildWnd* frame = CreateNewFrame(document);
    if (!frame) {
        // No window: the engine document goes too.
        delete document;
        CloseDocument(engine);
        return nullptr;
    }
    // Imports and templates have no path; the recent-file list keeps only
    // documents with a file of their own.
    if (row.file.GetPath()[0] && row.untitledNumber == 0)
        document->SetPathName(row.file.GetPath());
    // Set again because MFC's SetPathName puts the file name in the title.
    document->SetTitle(row.title);
    document->SetModifiedFlag(row.dirtyState != 0);
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

CDocument* SCStvMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible)
{
    if (!path || !*path) {
        const std::string defaultFile = DefaultNewDocumentPath();
        // A default file that fails to load falls through to the empty document below.
        if (!defaultFile.empty())
            if (CDocument* made = NewDocumentFromFile(defaultFile.c_str()))
                return made;
        // No default file: a new engine document with the next number,
        // holding the records every document needs (one staff, measure,
        // system and page).
        const int32_t created = NewDocument();
        if (created <= 0)
            return nullptr;
        InitNewDocumentContent();
        EDOCREC row;
        // Read after the content is set up, because the whole row is written back and an earlier
        // copy would undo changes made to it.
        GetDocumentRecord(row, int16_t(created));
        // A non-zero number also keeps ShowEngineDocument from setting a path.
        row.untitledNumber = MakeUntitledName(row.title, sizeof row.title, true);
        row.file.SetPathFrom("");
        row.dirtyState = 0;
        row.inUse = 1;
        SetDocumentRecord(row, int16_t(created));
        // Clears the error a failed default file may have left.
        m_lastStatus = 0;
        return ShowEngineDocument(int16_t(created), makeVisible);
    }
    int16_t engine = 0;
    int32_t kind = 9;
    m_lastStatus = OpenDocumentPath(path, &engine, &kind);
    m_lastKind = kind;
    if (m_lastStatus != 0 || engine <= 0)
        return nullptr;
    // A score with a movie brings up the movie window with it; any other
    // leaves the window empty.
    OpenDocumentMovie();
    return ShowEngineDocument(engine, makeVisible);
}

CDocument* SCStvMultiDocTemplate::NewDocumentFromFile(const char* path)
{
    VELMARFILE file;
    file.SetPathFrom(path ? path : "");
    int16_t engine = 0;
    int32_t kind = 9;
    // The default file is read as a template: untitled, numbered, clean.
    m_lastStatus = LoadDocumentFile(nullptr, file, &engine, true, false, false, false, true, &kind, false);
    m_lastKind = kind;
    if (m_lastStatus != 0 || engine <= 0)
        return nullptr;
    return ShowEngineDocument(engine, TRUE);
}

// The untitled setting is read at each call, and asTemplate goes where NewDocumentFromFile passes
// true.
CDocument* SCStvMultiDocTemplate::OpenDocumentFromTemplate(const char* path, bool asTemplate, HWND parent)
{
    VELMARFILE file;
    file.SetPathFrom(path ? path : "");
    int16_t engine = 0;
    int32_t kind = 9;
    m_lastStatus = LoadDocumentFile(parent, file, &engine, asTemplate, false, false, false,
                                    GetOpenTemplatesAsUntitled(), &kind, false);
    m_lastKind = kind;
    if (m_lastStatus != 0 || engine <= 0)
        return nullptr;
    return ShowEngineDocument(engine, TRUE);
}

CStavioDoc* SCStvMultiDocTemplate::FindEngineDocument(int16_t engine) const
{
    for (CDocument* document : Documents())
        if (auto* stavio = dynamic_cast<CStavioDoc*>(document); stavio && stavio->GetEngineDocument() == engine)
            return stavio;
    return nullptr;
}

SCStvMultiDocTemplate* GetStavioDocTemplate()
{
    return g_template;
}

std::string DefaultNewDocumentPath()
{
    char path[kVelmarPathSize] = {};
    GetDefaultFilePath(path, sizeof path);
    if (!path[0])
        return {};
    // Serves as the existence test; a directory of that name counts as no file.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return path;
}

CMDIChildWnd* NewWindowForDocument(SCStvMultiDocTemplate* documents, CStavioDoc* document)
{
    if (!documents || !document)
        return nullptr;
    CMDIChildWnd* frame = documents->CreateNewFrame(document);
    if (frame)
        documents->InitialUpdateFrame(frame, document, TRUE);
    return frame;
}

// The pointers are not owned, so one must not be used after its document has closed.
SCDocList::SCDocList()
{
    if (SCStvMultiDocTemplate* documents = GetStavioDocTemplate())
        for (CDocument* document : documents->Documents())
            if (auto* stavio = dynamic_cast<CStavioDoc*>(document))
                m_documents.push_back(stavio);
}

// Gives null once the end is reached; there is no rewind.
CStavioDoc* SCDocList::Next()
{
    return m_cursor < m_documents.size() ? m_documents[m_cursor++] : nullptr;
}

SCViewList::SCViewList(int16_t engineDocument)
{
    SCDocList documents;
    while (CStavioDoc* document = documents.Next()) {
        if (engineDocument != 0 && document->GetEngineDocument() != engineDocument)
            continue;
        for (CView* view : document->Views()) {
            // Counted before the cast: two score views and one other view give a count of 3, but
            // Next returns two.
            ++m_viewCount;
            if (auto* stavio = dynamic_cast<CStavioView*>(view))
                m_views.push_back(stavio);
        }
    }
}

CStavioView* SCViewList::Next()
{
    return m_cursor < m_views.size() ? m_views[m_cursor++] : nullptr;
}

CStavioDoc* GetActiveDocument()
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    return frame ? dynamic_cast<CStavioDoc*>(frame->GetActiveDocument()) : nullptr;
}

void SetDocumentCloseQuestion(CloseQuestion mode)
{
    g_closeQuestion = mode;
}

// False goes back to ByScreen, not to the mode set before, so an earlier Always is lost.
void SetDocumentsCloseSilently(bool silent)
{
    g_closeQuestion = silent ? CloseQuestion::Never : CloseQuestion::ByScreen;
}
