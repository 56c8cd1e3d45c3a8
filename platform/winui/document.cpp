// Documents and the single-document template that builds a document with its frame and view.
#include "platform/winui/app.h"

#include <algorithm>

// Ties documents to their views, frames and template. AddView and RemoveView keep a document's
// view list and each view's m_pDocument in step, while a template creates documents and frames
// from runtime classes; the single-document one remembers its document in m_pOnlyDoc.
// OpenDocumentFile reuses that document and its frame or builds both, then fills the document, and
// only then runs the frame's initial update. Closing goes the other way: OnCloseDocument destroys
// the frames, then deletes the document if m_bAutoDelete allows it, and the destructor detaches it
// from the template.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

// ---- CDocument ----

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Views still listed lose their pointer to the document, so that none keeps one to freed
    // memory.
    for (CView* v : m_viewList) v->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument() {
    // The modified flag is cleared after the contents, so that emptying the document does not
    // leave it marked as changed.
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

// This base version reads nothing from the path; it only leaves an empty, unmodified document.
BOOL CDocument::OnOpenDocument(LPCTSTR) {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // Every frame showing the document goes, then the document itself when it may.
    const BOOL auto_delete = m_bAutoDelete;
    // Held off during the loop, so that code consulting the flag when the last view goes cannot
    // delete the document while its list is still in use.
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* v = m_viewList.front();
        CFrameWnd* frame = v->GetParentFrame();
        if (frame && IsWindow(frame->m_hWnd)) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            RemoveView(v);
        }
        // Each pass has to shorten the list or the loop would not end. The view may have been
        // deleted with its frame, so v is only compared until the list shows it is still there.
        if (!m_viewList.empty() && m_viewList.front() == v) RemoveView(v);
    }
    m_bAutoDelete = auto_delete;
    DeleteContents();
    // No member may be touched after this line.
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::SaveModified() { return TRUE; }
BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }
void CDocument::SetTitle(LPCTSTR title) { m_strTitle = title; }

void CDocument::SetPathName(LPCTSTR path, BOOL) {
    m_strPathName = path;
    std::wstring p = path ? path : L"";
    // The title is what follows the last slash: "/home/plan.txt" gives "plan.txt". Without a
    // slash, npos + 1 wraps to 0 and the whole path is used.
    SetTitle(p.substr(p.find_last_of(L'/') + 1).c_str());
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) {
    // The document's own handlers come first; the template gets only what they leave unhandled.
    if (CCmdTarget::OnCmdMsg(id, code, extra, handler_info)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, handler_info);
}

void CDocument::AddView(CView* view) {
    // A null view, or one already listed, is ignored, so a view appears at most once.
    if (!view || std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end()) return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
}

POSITION CDocument::GetFirstViewPosition() const {
    // A position is a one-based index in disguise, which leaves null free to mean the end.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

// With two views, position 1 returns the first and moves to 2, and position 2 returns the second
// and becomes null. Being indexes, positions shift in meaning when a view is removed during the
// walk.
CView* CDocument::GetNextView(POSITION& pos) const {
    const auto i = reinterpret_cast<uintptr_t>(pos);
    if (i == 0 || i > m_viewList.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = i < m_viewList.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
    return m_viewList[i - 1];
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hint_object) {
    // A copy is walked, so that an OnUpdate that adds or removes views does not invalidate the
    // iteration. A null sender leaves no view out.
    const std::vector<CView*> views = m_viewList;
    for (CView* v : views)
        if (v != sender) v->OnUpdate(sender, hint, hint_object);
}

// ---- CDocTemplate ----

CDocTemplate::CDocTemplate(UINT resource_id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class, const CRuntimeClass* view_class)
    : m_nIDResource(resource_id), m_pDocClass(doc_class), m_pFrameClass(frame_class), m_pViewClass(view_class) {}

CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    auto* doc = dynamic_cast<CDocument*>(m_pDocClass->CreateObject());
    if (doc) AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    if (!m_pFrameClass) return nullptr;
    // Carries the document and the view class through LoadFrame to the code that creates the
    // frame's contents.
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject());
    if (!frame) return nullptr;
    // A frame whose window was made and then destroyed has deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL make_visible) {
    if (frame) frame->InitialUpdateFrame(doc, make_visible);
}

void CDocTemplate::AddDocument(CDocument* doc) {
    if (doc) doc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
    // A document that has since moved to another template keeps that link.
    if (doc && doc->m_pDocTemplate == this) doc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* d = GetNextDoc(pos);
        if (!d) break;
        // This may delete d, so afterwards the walk starts again from the first position and d
        // serves only for comparison.
        d->OnCloseDocument();
        pos = GetFirstDocPosition();
        // A document that outlives its closing (not deleted) is not closed again.
        if (pos && GetNextDoc(pos) == d) break;
        // The check above advanced pos through GetNextDoc, so it is fetched again.
        pos = GetFirstDocPosition();
    }
}

// ---- CSingleDocTemplate ----

CSingleDocTemplate::CSingleDocTemplate(UINT resource_id, const CRuntimeClass* doc_class, const CRuntimeClass* frame_class,
                                       const CRuntimeClass* view_class)
    : CDocTemplate(resource_id, doc_class, frame_class, view_class) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    if (CDocument* d = m_pOnlyDoc) {
        // Detached before deletion, so that the document's destructor finds no template and does
        // not call back into this one while it is being destroyed.
        RemoveDocument(d);
        delete d;
    }
}

void CSingleDocTemplate::AddDocument(CDocument* doc) {
    CDocTemplate::AddDocument(doc);
    m_pOnlyDoc = doc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* doc) {
    CDocTemplate::RemoveDocument(doc);
    if (m_pOnlyDoc == doc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // The position is the document pointer itself; GetNextDoc turns it back and ends the walk, as
    // there is no second document.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(m_pOnlyDoc) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& pos) const {
    CDocument* d = reinterpret_cast<CDocument*>(pos);
    pos = nullptr;
    return d;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL make_visible) {
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc) {
        // A refusal to save stops here, with the open document untouched.
        if (!doc->SaveModified()) return nullptr;
        POSITION pos = doc->GetFirstViewPosition();
        // A document without views leaves frame null, and a new frame is made for it below.
        if (CView* v = doc->GetNextView(pos)) frame = v->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        created = true;
    }
    if (!doc) return nullptr;
    if (!frame) {
        // The document must survive the failure of its first frame.
        const BOOL auto_delete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = auto_delete;
        if (!frame) {
            // Only a document made by this call is deleted; one that was already open stays.
            if (created) delete doc;
            return nullptr;
        }
    }
    if (!path) {
        // The title is emptied before OnNewDocument, so that an override can set its own.
        doc->SetTitle(L"");
        if (!doc->OnNewDocument()) {
            if (created) frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!doc->OnOpenDocument(path)) {
            // A failed load takes down the frame only if this call built it; a reused frame stays
            // open.
            if (created) frame->DestroyWindow();
            return nullptr;
        }
        // The path is recorded only once the document has loaded.
        doc->SetPathName(path);
    }
    CWinApp* app = AfxGetApp();
    // The first frame becomes the main window, unless the application already has one.
    if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, make_visible);
    return doc;
}
