// Frames, documents and views: a frame lays out its bars around its view (or
// its MDI client), a document holds its views, and a document template makes
// a document with its frame and view. Command routing runs from the frame
// through its active view to that view's document, then the frame itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mfc/afxext.h"
#include "mfc/afxwin.h"
#include "win32/shellapi.h"

class CDocument;
class CView;
class CDocTemplate;
class CMDIChildWnd;

// A frame: bars along its edges and one window (view or MDI client) filling
// the rest. WM_SIZE lays it out again; WM_INITMENUPOPUP asks every item of
// the opening menu for its state through OnCmdMsg; WM_DROPFILES opens each
// dropped file through the application's OpenDocumentFile.
class STVPLATFORM_API CFrameWnd : public CWnd {
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    virtual void RecalcLayout();
    virtual CDocument* GetActiveDocument();
    CView* GetActiveView() const { return m_pActiveView; }
    void SetActiveView(CView* view);
    // Sets the frame's title (FWS_ADDTOTITLE frames only).
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    // The window that fills what the bars leave.
    virtual HWND GetFillWindow() const;
    // The window that gets the keys when the frame is given the focus: the
    // active view (an MDI frame: its active child's).
    virtual HWND FocusWindow() const;

    // The idle update of the bars: each visible bar asks the frame for the
    // state of its commands.
    void UpdateControlBarsCmdUI();

    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    const std::vector<CControlBar*>& ControlBars() const { return m_bars; }
    CControlBar* GetControlBar(UINT id) const;
    // Shows or hides a bar; a delayed change happens at the next layout.
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    void EnableDocking(DWORD sides) { m_dockSides = sides; }
    DWORD GetDockingSides() const { return m_dockSides; }
    void DockControlBar(CControlBar* bar) { (void)bar; }

    // The bars' visibility as profile values of `profileName`
    // ("<name>-Bar<id>", "Visible").
    void SaveBarState(const char* profileName) const;
    void LoadBarState(const char* profileName);

    // Whether menu items without a handler are greyed when a menu opens.
    BOOL m_bAutoMenuEnable = TRUE;
    // A top-level frame with a menu draws its menu bar along its top edge
    // (the menu colours, each title's mnemonic underlined); a click on a
    // title opens that popup, whose command is sent to the frame. Keys reach
    // the bar as a desktop user expects: Alt with a title's mnemonic opens
    // its popup; F10, or Alt pressed and released alone, highlights the first
    // title, and then Left and Right move along the bar, Down, Up or Enter
    // open the highlighted popup, a mnemonic opens its popup and Escape
    // leaves. In an open popup Left and Right go on to the neighbouring
    // popups and Escape returns to the highlighted title.
    int MenuBarHeight() const;
    // What the frame keeps along its top edge before its bars: the menu bar
    // of a top-level frame, the caption of a child frame.
    virtual int TopEdgeHeight() const { return MenuBarHeight(); }
    std::vector<RECT> MenuBarItemRects() const;
    // Opens bar item `index`'s popup (its first item highlighted when a key
    // opened it) and follows the user from popup to popup along the bar
    // until a command is chosen or the menus are left.
    void TrackMenuBarItem(int index, bool byKeyboard = false);
    // The bar item whose title has the mnemonic, -1 for none.
    int MenuBarItemOfMnemonic(char16_t mnemonic) const;
    // The title shown highlighted (its popup open or chosen by keys), -1.
    int MenuBarHotItem() const { return m_menuBarHot; }
    // Every message the application's loop takes, before anyone has a look
    // at it: a key other than Alt, or a mouse button, going down makes the
    // next Alt release no lone Alt, also when the program took that key
    // before the frame saw it (Alt+4 to a tool).
    void NoteMessageBeforeRouting(const MSG& msg);

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    // The frame's keys (a table the frame loads, or none): a key message for
    // the frame or a window inside it that matches becomes the command, sent
    // to the frame, and is not dispatched. An MDI frame asks its active
    // child's table first. The application asks every frame from the key's
    // window up to the top (CWinApp::PreTranslateMessage).
    virtual BOOL PreTranslateMessage(MSG* msg);
    HACCEL m_hAccelTable = nullptr;
    // The frame's number among its document's frames: 1, 2, ... while the
    // document has several, 0 while it has one (CDocument::UpdateFrameCounts).
    int m_nWindow = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnInitMenuPopup(HMENU menu);
    virtual void OnDropFiles(HDROP drop);
    // WM_CLOSE: the default destroys the frame.
    virtual void OnClose();

    // Whether the keyboard focus is in this frame's top-level window (or
    // nowhere while that window is the active one).
    bool KeysAreInThisWindow() const;

    CView* m_pActiveView = nullptr;
    std::vector<CControlBar*> m_bars;
    // The keys of the menu bar (PreTranslateMessage): TRUE when the key was
    // the bar's.
    BOOL MenuBarKey(MSG* msg);
    // Titles chosen by keys with no popup open: FALSE when the user leaves
    // the bar, else TRUE with the item to open and how.
    BOOL SelectAlongMenuBar(int* index, bool* byKeyboard);
    // F10 or Alt alone: the first title highlighted, then as the keys say.
    void WalkMenuBarByKeys();
    void SetMenuBarHot(int index);
    int m_menuBarHot = -1;
    // Alt went down and nothing else since: its release selects the bar.
    bool m_altAlone = false;
    std::vector<CControlBar*> m_delayedShow;
    std::vector<CControlBar*> m_delayedHide;
    DWORD m_dockSides = 0;
};

// The frame of a multiple-document program: an MDI client window (class
// "MDIClient", the application workspace colour) holds the child frames. The
// active child gets WM_MDIACTIVATE when it changes, also when the active
// child closes and another takes its place.
class STVPLATFORM_API CMDIFrameWnd : public CFrameWnd {
public:
    // Makes the MDI client; call after the frame's window exists.
    BOOL CreateClient();
    HWND m_hWndMDIClient = nullptr;

    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* child);
    // The frame's own menu, shown while no child is active; an active child
    // shows its document template's menu instead.
    HMENU m_hMenuDefault = nullptr;
    const std::vector<CMDIChildWnd*>& MDIChildren() const { return m_children; }
    // The children in the order they were made: the order a list of the
    // windows shows them in, whichever is active.
    const std::vector<CMDIChildWnd*>& MDIChildrenInOpeningOrder() const { return m_opened; }
    // The children restored from maximised and laid out in the client:
    // overlapping, each a step down and to the right of the one before with
    // the active one in front (cascade), or side by side in rows that fill
    // the client (tile). The active child stays active.
    void MDICascade();
    void MDITile();
    // Activates the child opened after the active one (after the last, the
    // first): repeated, it visits every window in turn.
    void MDINext();
    CDocument* GetActiveDocument() override;
    HWND GetFillWindow() const override { return m_hWndMDIClient; }
    HWND FocusWindow() const override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The frame's own title, as it was last set; the window text adds the
    // active child's title in brackets while that child is maximised (it
    // has no caption of its own then): "Program - [Score.stv]".
    const std::string& OwnTitle() const { return m_ownTitle; }
    // Shows the window text again after the active child, its title or its
    // maximised state changed.
    void RefreshFrameText();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The active child's view takes the keys when they are in this window.
    void FocusActiveChild();
    std::string m_ownTitle;
    bool m_ownTitleSet = false;
    friend class CMDIChildWnd;
    void ShowMenuOf(CMDIChildWnd* child);
    void ChildCreated(CMDIChildWnd* child);
    void ChildGone(CMDIChildWnd* child);
    std::vector<CMDIChildWnd*> m_children;  // activation order, active last
    std::vector<CMDIChildWnd*> m_opened;    // opening order
    // Restores a child from maximised and gives it that place in the client.
    static void PlaceRestored(CMDIChildWnd* child, int x, int y, int width, int height);
};

// A document's frame inside the MDI client; it fills the client (shown
// maximised) and holds one view. Restored (after Cascade or Tile) it shows
// a caption bar with its title along its top edge, in the active caption
// colours while it is the active child; dragging the caption moves the
// window within the client, a double click on it maximises the window
// again. A maximised child has no caption: the main frame's title names it.
class STVPLATFORM_API CMDIChildWnd : public CFrameWnd {
public:
    ~CMDIChildWnd() override;
    BOOL Create(const char* title, CMDIFrameWnd* parent);
    CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
    void MDIActivate();
    BOOL IsActiveChild() const;
    HWND GetFillWindow() const override;
    void RecalcLayout() override;
    // Closes the child: the document closes when this was its last frame.
    void OnClose() override;
    // The caption's height: 0 while maximised or minimised.
    int CaptionHeight() const;
    int TopEdgeHeight() const override { return CaptionHeight(); }
    // The caption in client coordinates (empty without one).
    RECT CaptionRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WM_MDIACTIVATE: activated (this child) or deactivated.
    virtual void OnMDIActivate(BOOL activate, CMDIChildWnd* activated, CMDIChildWnd* deactivated);
    void PostNcDestroy() override;
    // Draws the caption (a frame that paints itself calls it from its
    // WM_PAINT).
    void PaintCaption(HDC dc) const;
    // The caption's mouse messages (press, drag, release, double click):
    // TRUE with `result` when the message was the caption's. A frame that
    // handles mouse messages itself asks this first.
    BOOL CaptionMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    // Moves the window as far as the pointer moved since the caption's press.
    void DragCaptionTo(POINT screen);
    void EndCaptionDrag();
    // On a screen: follows the pointer from the queue until the button is
    // released (or Escape puts the window back).
    void TrackCaptionDrag();
    CMDIFrameWnd* m_pMDIFrame = nullptr;
    // A caption drag: the pointer's screen point at the press and the
    // window's place in the client then.
    bool m_captionDrag = false;
    POINT m_dragFrom{};
    POINT m_dragOrigin{};
};

// A view: paints its document (OnDraw) and hears the document's changes.
class STVPLATFORM_API CView : public CWnd {
public:
    ~CView() override;
    // Makes the view's window as a child of the frame and binds it to the
    // document.
    BOOL Create(CFrameWnd* frame, CDocument* document, UINT id = 0xE900);
    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const { return m_pFrame; }
    virtual void OnDraw(HDC dc);
    // After the view is made and its document read.
    virtual void OnInitialUpdate();
    // The default repaints the whole view.
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};

// A document: title, path, changed flag and views.
class STVPLATFORM_API CDocument {
public:
    CDocument() = default;
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title);
    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the path and the title (the path's file name); with `addToRecent`
    // the path goes to the application's recent-file list.
    virtual void SetPathName(const char* path, BOOL addToRecent = TRUE);
    BOOL IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // Adding or removing a view numbers the document's frames again.
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Numbers the frames of the document's views 1, 2, ... in view order
    // when there are several, 0 when there is one; a frame whose number
    // changed and that shows a view builds its title again.
    void UpdateFrameCounts();
    const std::vector<CView*>& Views() const { return m_views; }
    // Tells every view but the sender (OnUpdate).
    void UpdateAllViews(CView* sender, LPARAM hint = 0, void* hintObject = nullptr);

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* path);
    // Whether the document may close; the default asks nothing.
    virtual BOOL SaveModified();
    // Destroys the document's frames and the document.
    virtual void OnCloseDocument();
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    std::string m_strTitle;
    std::string m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;
    bool m_closing = false;
};

// The most recently opened files, newest first, kept as profile values
// "File1".."FileN" of a section.
class STVPLATFORM_API CRecentFileList {
public:
    CRecentFileList(UINT start, const char* section, const char* entryFormat, int size);
    void Add(const char* path);
    void Remove(int index);
    int GetSize() const { return m_size; }
    int GetCount() const { return int(m_names.size()); }
    const std::string& operator[](int index) const { return m_names[size_t(index)]; }
    void ReadList();
    void WriteList() const;

private:
    UINT m_start;
    std::string m_section;
    std::string m_entryFormat;
    int m_size;
    std::vector<std::string> m_names;
};

// Makes documents with their frames and views.
class STVPLATFORM_API CDocTemplate {
public:
    using DocumentMaker = std::function<CDocument*()>;
    using FrameMaker = std::function<CMDIChildWnd*()>;
    using ViewMaker = std::function<CView*()>;

    CDocTemplate(UINT resourceId, DocumentMaker document, FrameMaker frame, ViewMaker view);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    UINT GetResourceID() const { return m_resourceId; }
    // The menu of the template's resource id, loaded once; null without one.
    HMENU GetSharedMenu();
    virtual CDocument* CreateNewDocument();
    // The document's frame with its view, inside the application's main
    // frame; null when either cannot be made.
    virtual CMDIChildWnd* CreateNewFrame(CDocument* document);
    virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    // Opens the file into a new document with its window; a null path makes
    // a new, empty one. Null when the document cannot be opened.
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;

    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);
    const std::vector<CDocument*>& Documents() const { return m_documents; }
    // Closes every document (no questions).
    void CloseAllDocuments();

protected:
    UINT m_resourceId;
    HMENU m_hMenuShared = nullptr;
    bool m_menuLoaded = false;
    DocumentMaker m_makeDocument;
    FrameMaker m_makeFrame;
    ViewMaker m_makeView;
    std::vector<CDocument*> m_documents;
};

// The template of a multiple-document program. Untitled documents are
// numbered "<base><n>" with a counter that only grows.
class STVPLATFORM_API CMultiDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
    UINT m_nUntitledCount = 0;
};

// The application's document services: the template documents open through
// and the recent-file list (made by LoadStdProfileSettings).
STVPLATFORM_API void AfxSetDocTemplate(CDocTemplate* documentTemplate);
STVPLATFORM_API CDocTemplate* AfxGetDocTemplate();
STVPLATFORM_API CRecentFileList* AfxGetRecentFileList();
STVPLATFORM_API void AfxAddToRecentFileList(const char* path);
// Makes the recent-file list of that length from the profile's "Recent File
// List" ("File1".."FileN"); 0 keeps none.
STVPLATFORM_API void AfxLoadRecentFileList(UINT size);
// The frame's view or document for a window of its tree.
STVPLATFORM_API CFrameWnd* AfxGetParentFrame(HWND window);
