// The application object and the document architecture: a single-document template builds the
// document, the frame and its view; the application runs the message loop with idle-time
// updates of the frames' bars, and routes the commands no window handled.
#pragma once

#include "platform/winui/frame.h"

#include <vector>

class CDocTemplate;

// ---- documents ----
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    ~CDocument() override;

    BOOL m_bAutoDelete = TRUE;  // the document deletes itself when its last frame closes

    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCTSTR path);
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void PreCloseFrame(CFrameWnd*) {}
    virtual void SetTitle(LPCTSTR title);
    virtual void SetPathName(LPCTSTR path, BOOL add_to_mru = TRUE);
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;

    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& pos) const;
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hint_object = nullptr);

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;

private:
    friend class CDocTemplate;
};

// ---- document templates ----
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    CDocTemplate(UINT resource_id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class, const CRuntimeClass* view_class);
    ~CDocTemplate() override;

    virtual CDocument* CreateNewDocument();
    // A frame with its view for `doc`, created (not shown yet) through LoadFrame.
    virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL make_visible = TRUE);
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL make_visible = TRUE) = 0;
    virtual void AddDocument(CDocument* doc);
    virtual void RemoveDocument(CDocument* doc);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& pos) const = 0;
    virtual void CloseAllDocuments(BOOL end_session);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)

public:
    CSingleDocTemplate(UINT resource_id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class, const CRuntimeClass* view_class);
    ~CSingleDocTemplate() override;

    // The one document: made (with its frame) the first time, renewed afterwards.
    CDocument* OpenDocumentFile(LPCTSTR path, BOOL make_visible = TRUE) override;
    void AddDocument(CDocument* doc) override;
    void RemoveDocument(CDocument* doc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& pos) const override;

protected:
    CDocument* m_pOnlyDoc = nullptr;
};

// ---- the command line ----
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 } m_nShellCommand =
        FileNew;
    CString m_strFileName;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    virtual void ParseParam(const wchar_t* param, BOOL flag, BOOL last);
};

// ---- the application ----
class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    // The one application object of the process.
    explicit CWinApp(LPCTSTR app_name = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: runs until WM_QUIT, with idle processing between batches of messages;
    // answers ExitInstance's result.
    virtual int Run();
    virtual BOOL OnIdle(LONG count);
    virtual BOOL PreTranslateMessage(MSG* msg);
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;

    void AddDocTemplate(CDocTemplate* tmpl);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    void CloseAllDocuments(BOOL end_session);
    BOOL SaveAllModified();

    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);
    void SetRegistryKey(LPCTSTR) {}
    void LoadStdProfileSettings(UINT = 4) {}

    // The framework's default commands (new, open, print setup, exit).
    void OnFileNew();
    void OnFileOpen() {}
    void OnFilePrintSetup() {}
    void OnAppExit();

    CWnd* m_pMainWnd = nullptr;
    const wchar_t* m_pszAppName = nullptr;  // the application's name; the program may point it elsewhere
    int m_nCmdShow = SW_SHOWNORMAL;
    HINSTANCE m_hInstance = nullptr;
    std::vector<std::wstring> m_arguments;  // the command line after the program's name

protected:
    std::vector<CDocTemplate*> m_templates;
    CString m_strAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
// Start-up services that need no setting up here: the component library, the embedded-control
// host and the rich edit class are always ready, so each answers success.
inline BOOL AfxOleInit() { return TRUE; }
inline void AfxEnableControlContainer() {}
inline BOOL AfxInitRichEdit2() { return TRUE; }
// Runs the application object: the GUI, InitInstance, the message loop and ExitInstance (also
// when InitInstance fails); answers the process's exit code.
int AfxWinMain(int argc, char** argv);
