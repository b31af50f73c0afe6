// The program's document template and its document, frame and view: any path
// becomes an engine document (velmar/docload/document_loading.h) with a document object and
// its MDI window; untitled documents are numbered, and a new one is made from
// the default file when there is one.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mfc/afxdoc.h"
#include "stv/shell/stavio_child_frame.h"
#include "stv/shell/stavio_view.h"

// The document of a score window: it holds the number of its engine document
// and runs the document's commands (document_commands.h) with that document
// made current.
class CStavioDoc : public CDocument {
public:
    ~CStavioDoc() override;

    int16_t GetEngineDocument() const { return m_engineDocument; }
    void SetEngineDocument(int16_t document) { m_engineDocument = document; }
    // Whether the engine document is changed (its row's dirty state).
    bool IsEngineDocumentChanged() const;
    // Makes the engine document current; false when it is gone.
    bool MakeCurrent() const;

    // A changed document asks Yes/No/Cancel before it closes while a person
    // sees the windows (X11 screen) and the program does not print; Yes
    // saves (a failed or cancelled save keeps the document open), Cancel
    // keeps it. Headless runs and printing close silently.
    BOOL SaveModified() override;
    // Closes the windows, then the engine document; the previous current
    // document stays current when it was another one.
    void OnCloseDocument() override;
    // The document's commands: run or asked for their state with the
    // document made current.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    // Closing without the question (forced flag unused, as the frame passes it).
    void Close(bool forced);

private:
    int16_t m_engineDocument = 0;
};

// The template's open road for a path: the kind is detected first; a
// Notexio file (kind 32) goes to the MusicXML plug-in and makes no document
// here; any other file is loaded with the settings' flags (templates open
// untitled). Answers 0 or the engine error; *document the new document or 0,
// *kind the detected kind.
int32_t OpenDocumentPath(const char* path, int16_t* document, int32_t* kind);

class SCStvMultiDocTemplate : public CMultiDocTemplate {
public:
    SCStvMultiDocTemplate();
    // The program's template is then no longer this one.
    ~SCStvMultiDocTemplate() override;

    // A path: the engine opens it (LoadDocumentFile through OpenDocumentPath)
    // and a window shows it, titled and changed as the engine row says; a
    // Notexio file or an engine error makes no window and answers null. No
    // path: a new document from the default file (NewDocumentFromFile), or an
    // empty numbered untitled document when there is no default file.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
    // A new untitled document read from `path`; null when it cannot be read.
    CDocument* NewDocumentFromFile(const char* path);
    // A template file opened as a new document: untitled when the setting
    // "OpenTemplatesAsUntitled" is on (its default), else under the file's
    // path; null when it cannot be read (the load reported why).
    CDocument* OpenDocumentFromTemplate(const char* path, bool asTemplate, HWND parent);
    // The window document of an engine document; null for none.
    CStavioDoc* FindEngineDocument(int16_t document) const;

    // The detected kind of the last open (9 before any).
    int32_t LastOpenedKind() const { return m_lastKind; }
    int32_t LastOpenStatus() const { return m_lastStatus; }

private:
    CStavioDoc* ShowEngineDocument(int16_t document, BOOL makeVisible);
    int32_t m_lastKind = 9;
    int32_t m_lastStatus = 0;
};

// The program's template (null before the application made it).
SCStvMultiDocTemplate* GetStavioDocTemplate();
// The default file a new document starts from (GetDefaultFilePath); empty
// when it does not exist.
std::string DefaultNewDocumentPath();
// Another window on the same document; null when none could be made.
CMDIChildWnd* NewWindowForDocument(SCStvMultiDocTemplate* documents, CStavioDoc* document);

// Snapshots: every open document, and the score views of the documents of
// one engine document (0: of all). Documents or views opened or closed later
// do not appear or disappear.
class SCDocList {
public:
    SCDocList();
    CStavioDoc* Next();

private:
    std::vector<CStavioDoc*> m_documents;
    size_t m_cursor = 0;
};

class SCViewList {
public:
    explicit SCViewList(int16_t engineDocument = 0);
    CStavioView* Next();
    // Every view of the matching documents, score views or not.
    int32_t ViewCount() const { return m_viewCount; }

private:
    std::vector<CStavioView*> m_views;
    size_t m_cursor = 0;
    int32_t m_viewCount = 0;
};
// The document of the active score window; null when none.
CStavioDoc* GetActiveDocument();
// Whether a changed document asks before it closes: as the screen says (a
// person sees the windows; the default), always, or never (printing, -p).
enum class CloseQuestion { ByScreen, Always, Never };
void SetDocumentCloseQuestion(CloseQuestion mode);
// Printing and ending (-p): documents close without asking.
void SetDocumentsCloseSilently(bool silent);
