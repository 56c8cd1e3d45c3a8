// "指标公式编辑器": writes a new indicator formula or changes an existing one (name, description,
// source, parameters, explanation and display properties), compiles it on request and saves it
// into the formula store. Windows that show a changed formula learn it by the formula-changed
// message posted to the target window.
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/gridctrl.h"

#include <memory>
#include <string>
#include <vector>

class CFormulaSettingDlg;
class CRichEditCtrl;
class CTabCtrl;
class XFormulaLexer;

class CFormulaEditDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 140;
    static constexpr UINT kGridId = 100011;
    static constexpr int kMaxParams = 16;
    enum : int {
        kTabs = 1002,
        kName = 1003,
        kDescription = 1004,
        kFunction = 1006,
        kSource = 1007,
        kMessages = 1008,
        kCompile = 1009,
        kSaveAs = 1010,
        kExplain = 1011,
        kPanelPlace = 1012,
    };
    enum Mode { kModeNew = 0, kModeSaveAs = 1, kModeExisting = 2 };
    // The source context menu's commands.
    enum : UINT { kMenuCut = 1, kMenuCopy, kMenuPaste, kMenuDelete, kMenuSelectAll, kMenuClear };

    explicit CFormulaEditDlg(CWnd* target = nullptr, CWnd* parent = nullptr);
    ~CFormulaEditDlg() override;

    void SetStudy(const std::string& name);
    void SetTypePath(const std::string& path) { m_typePath = path; }
    // After OK: the record that was saved and now stands in the store.
    TAF_StudyPtr GetStudy() const { return m_study; }

    int GetMode() const { return m_mode; }
    bool IsModified() const { return m_modified; }
    CGridCtrl& GetGrid() { return m_grid; }
    CFormulaSettingDlg& GetPanel() { return *m_panel; }
    CRichEditCtrl& GetSource() { return *m_source; }

    // Recolours the source text by the scanner's tokens.
    void ColorizeFormula();
    void SetSelectionColor(COLORREF color);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;
    void OnCancel() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnContextMenu(CWnd* wnd, CPoint pos) override;

private:
    void CreateGrid();
    void FillParamGrid();
    void ShowTab(int tab);
    void LayoutControls();
    void OnCompile();
    void OnSaveAs();
    void OnEditExplain();
    void OnInsertFunction();
    void CopySelection();
    void PasteText();
    void DeleteSelection();
    void InsertAtCaret(const CString& text);

    // Saving (formula_edit_save.cpp).
    bool Save();
    bool GatherParams(std::vector<TAF_StudyParam>& params);
    bool GatherStudy(TAF_StudyInfo& study);
    TAF_StudyPtr StartRecord(bool is_new) const;
    bool StoreRecord(const TAF_StudyPtr& record, bool is_new);
    void DropPendingAddition();

    CWnd* m_target;
    int m_mode = kModeNew;
    TAF_StudyPtr m_study;
    // A record this editor added to the store that no user file holds yet (kept editing after a
    // failed compile or a failed write); taken back when the editor is cancelled.
    TAF_StudyPtr m_pending;
    size_t m_paramsBefore = 0;
    std::string m_oldName;
    std::string m_typePath;
    CString m_explanation;
    bool m_modified = false;
    bool m_initialised = false;
    std::unique_ptr<XFormulaLexer> m_lexer;
    std::unique_ptr<CFormulaSettingDlg> m_panel;
    std::unique_ptr<CRichEditCtrl> m_source;
    std::unique_ptr<CRichEditCtrl> m_messages;
    std::unique_ptr<CTabCtrl> m_tabs;
    CGridCtrl m_grid;
    // Noted at start for the layout: the description field, the button row (from button 2), the
    // source and the message pane.
    CRect m_descriptionRect, m_buttonRect, m_sourceRect, m_messageRect, m_panelRect;
};
