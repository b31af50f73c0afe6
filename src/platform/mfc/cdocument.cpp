// Documents, the recent-file list and the document templates.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "mfc/afxdoc.h"
#include "win32/winuser.h"

namespace {

CDocTemplate* g_template = nullptr;
std::unique_ptr<CRecentFileList> g_recentFiles;

// The file-name part of a path (after the last slash or backslash).
std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SamePath(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '\\' ? '/' : a[i];
        const char y = b[i] == '\\' ? '/' : b[i];
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

// ---- CDocument ---------------------------------------------------------

CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title)
{
    m_strTitle = title ? title : "";
    // Each frame builds its title again from the new one (with its window
    // number and whatever else it adds).
    for (CView* view : m_views) {
        if (CFrameWnd* frame = view->GetParentFrame())
            if (frame->GetSafeHwnd()) {
                frame->SetWindowText(m_strTitle.c_str());
                frame->OnUpdateFrameTitle(TRUE);
            }
    }
}

void CDocument::SetPathName(const char* path, BOOL addToRecent)
{
    m_strPathName = path ? path : "";
    SetTitle(FileNamePart(m_strPathName).c_str());
    if (addToRecent && !m_strPathName.empty())
        AfxAddToRecentFileList(m_strPathName.c_str());
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
    UpdateFrameCounts();
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    // A document without views closes, unless it is closing already.
    if (m_views.empty() && !m_closing && m_pDocTemplate) {
        m_closing = true;
        delete this;
        return;
    }
    if (!m_closing)
        UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts()
{
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_views) {
        CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    const bool several = frames.size() > 1;
    int number = 1;
    for (CFrameWnd* frame : frames) {
        const int value = several ? number++ : 0;
        if (frame->m_nWindow == value)
            continue;
        frame->m_nWindow = value;
        if (frame->GetSafeHwnd() && frame->GetActiveView())
            frame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, void* hintObject)
{
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument()
{
    m_strPathName.clear();
    m_bModified = FALSE;
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char*)
{
    m_bModified = FALSE;
    return TRUE;
}

BOOL CDocument::SaveModified()
{
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    if (m_closing)
        return;
    m_closing = true;
    // The frames go with their views; then the document itself.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_views)
        if (CFrameWnd* frame = view->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
    for (CFrameWnd* frame : frames)
        if (frame->GetSafeHwnd())
            frame->DestroyWindow();
    delete this;
}

BOOL CDocument::OnCmdMsg(UINT, int, void*, void*)
{
    return FALSE;
}

// ---- CRecentFileList ---------------------------------------------------

CRecentFileList::CRecentFileList(UINT start, const char* section, const char* entryFormat, int size)
    : m_start(start), m_section(section ? section : ""), m_entryFormat(entryFormat ? entryFormat : "File%d"),
      m_size(std::max(0, size))
{
}

void CRecentFileList::Add(const char* path)
{
    if (!path || !*path || m_size == 0)
        return;
    const std::string name = path;
    m_names.erase(std::remove_if(m_names.begin(), m_names.end(), [&](const std::string& n) { return SamePath(n, name); }),
                  m_names.end());
    m_names.insert(m_names.begin(), name);
    if (int(m_names.size()) > m_size)
        m_names.resize(size_t(m_size));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_names.erase(m_names.begin() + index);
}

void CRecentFileList::ReadList()
{
    m_names.clear();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_size; ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, m_entryFormat.c_str(), i + 1);
        const std::string name = app->GetProfileString(m_section.c_str(), entry, "");
        if (!name.empty())
            m_names.push_back(name);
    }
}

void CRecentFileList::WriteList() const
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_size; ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, m_entryFormat.c_str(), i + 1);
        app->WriteProfileString(m_section.c_str(), entry, i < GetCount() ? m_names[size_t(i)].c_str() : "");
    }
}

// ---- CDocTemplate ------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, DocumentMaker document, FrameMaker frame, ViewMaker view)
    : m_resourceId(resourceId), m_makeDocument(std::move(document)), m_makeFrame(std::move(frame)),
      m_makeView(std::move(view))
{
}

HMENU CDocTemplate::GetSharedMenu()
{
    if (!m_menuLoaded) {
        m_menuLoaded = true;
        m_hMenuShared = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_resourceId));
    }
    return m_hMenuShared;
}

CDocTemplate::~CDocTemplate()
{
    CloseAllDocuments();
    // The frame may still show the shared menu: it goes back to its own.
    if (m_hMenuShared) {
        if (auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
            if (main->GetSafeHwnd() && ::GetMenu(main->GetSafeHwnd()) == m_hMenuShared)
                ::SetMenu(main->GetSafeHwnd(), main->m_hMenuDefault);
        ::DestroyMenu(m_hMenuShared);
    }
    if (g_template == this)
        g_template = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* document = m_makeDocument ? m_makeDocument() : nullptr;
    if (document)
        AddDocument(document);
    return document;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document)
{
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!main || !m_makeFrame || !m_makeView)
        return nullptr;
    CMDIChildWnd* frame = m_makeFrame();
    if (!frame)
        return nullptr;
    if (!frame->Create(document ? document->GetTitle().c_str() : "", main)) {
        delete frame;
        return nullptr;
    }
    CView* view = m_makeView();
    if (!view || !view->Create(frame, document)) {
        delete view;
        frame->DestroyWindow();
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL makeVisible)
{
    if (!frame)
        return;
    if (document)
        frame->SetWindowText(document->GetTitle().c_str());
    // A frame that builds its own title (window number, more) does so now.
    frame->OnUpdateFrameTitle(TRUE);
    if (CView* view = frame->GetActiveView())
        view->OnInitialUpdate();
    if (makeVisible) {
        frame->ShowWindow(SW_SHOW);
        frame->MDIActivate();
        frame->RecalcLayout();
    }
}

void CDocTemplate::AddDocument(CDocument* document)
{
    if (!document || std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end())
        return;
    m_documents.push_back(document);
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document), m_documents.end());
    if (document && document->m_pDocTemplate == this)
        document->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments()
{
    while (!m_documents.empty()) {
        CDocument* document = m_documents.back();
        document->OnCloseDocument();
        // A document that did not go is let go of here.
        if (!m_documents.empty() && m_documents.back() == document)
            RemoveDocument(document);
    }
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible)
{
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    const bool untitled = !path || !*path;
    if (untitled) {
        char title[64];
        std::snprintf(title, sizeof title, "Untitled%u", ++m_nUntitledCount);
        document->SetTitle(title);
    } else {
        document->SetTitle(FileNamePart(path).c_str());
    }
    CMDIChildWnd* frame = CreateNewFrame(document);
    if (!frame) {
        delete document;
        return nullptr;
    }
    const BOOL opened = untitled ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!opened) {
        frame->DestroyWindow();  // the document goes with its last view
        return nullptr;
    }
    if (!untitled)
        document->SetPathName(path);
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

// ---- Application document services -------------------------------------

void AfxSetDocTemplate(CDocTemplate* documentTemplate)
{
    g_template = documentTemplate;
}

CDocTemplate* AfxGetDocTemplate()
{
    return g_template;
}

CRecentFileList* AfxGetRecentFileList()
{
    return g_recentFiles.get();
}

void AfxAddToRecentFileList(const char* path)
{
    if (!g_recentFiles)
        return;
    g_recentFiles->Add(path);
    g_recentFiles->WriteList();
}

void AfxLoadRecentFileList(UINT size)
{
    if (size == 0) {
        g_recentFiles.reset();
        return;
    }
    g_recentFiles = std::make_unique<CRecentFileList>(0xE110, "Recent File List", "File%d", int(size));
    g_recentFiles->ReadList();
}
