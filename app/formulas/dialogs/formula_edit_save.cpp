// Saving in the formula editor: gathering the fields into a copy of the record, the checks, and
// the store changes of "确定" and "另存为".
#include "app/blocks/input_string_dlg.h"
#include "app/formulas/dialogs/formula_dlg_text.h"
#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_setting_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/hot_key.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "platform/winui/richedit.h"

#include <boost/serialization/singleton.hpp>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

std::string TrimmedName(const CWnd* dialog)
{
    CString name = ItemText(dialog, CFormulaEditDlg::kName);
    name.Trim();
    return XStr::UNC2ASC(name);
}

}  // namespace

bool CFormulaEditDlg::GatherParams(std::vector<TAF_StudyParam>& params)
{
    m_grid.EndEditing(true);
    std::vector<TAF_StudyParam> gathered;
    for (int row = 1; row <= kMaxParams; ++row) {
        const CString name = m_grid.GetItemText(row, 0);
        if (XStr::UNC2ASC(name).empty()) continue;
        const int64_t minimum = LeadingInteger(m_grid.GetItemText(row, 1));
        const int64_t maximum = LeadingInteger(m_grid.GetItemText(row, 2));
        const int64_t value = LeadingInteger(m_grid.GetItemText(row, 3));
        // A range beyond 32 bits cannot be stored: refused as an empty range.
        if (maximum <= minimum || !FitsInt32(minimum) || !FitsInt32(maximum)) {
            MessageWithName(L"参数%s的最大值不能小于等于最小值", name);
            return false;
        }
        if (value > maximum) {
            MessageWithName(L"参数%s的默认值不能大于最大值", name);
            return false;
        }
        if (value < minimum) {
            MessageWithName(L"参数%s的默认值不能小于最小值", name);
            return false;
        }
        gathered.push_back(TAF_StudyParam{XStr::UNC2ASC(name), static_cast<int32_t>(minimum), static_cast<int32_t>(maximum),
                                          static_cast<int32_t>(value)});
    }
    params = std::move(gathered);
    return true;
}

bool CFormulaEditDlg::GatherStudy(TAF_StudyInfo& study)
{
    TAF_StudyInfo scratch = study;
    scratch.name = TrimmedName(this);
    scratch.description = XStr::UNC2ASC(ItemText(this, kDescription));
    CString source;
    m_source->GetWindowText(source);
    scratch.source = XStr::UNC2ASC(source);
    scratch.explanation = XStr::UNC2ASC(m_explanation);
    if (!GatherParams(scratch.params) || !m_panel->GatherSettings(scratch)) return false;
    study = std::move(scratch);
    return true;
}

TAF_StudyPtr CFormulaEditDlg::StartRecord(bool is_new) const
{
    // A new name starts from the record being edited, so that nothing the editor does not show
    // is lost; only a formula without any record starts empty.
    const TAF_StudyPtr& base = m_pending ? m_pending : m_study;
    if (!base) {
        auto record = std::make_shared<TAF_StudyInfo>();
        record->initWord = 1;
        record->axisType = 0;
        record->flags = kStudyUser;
        record->decimals = 0;
        return record;
    }
    auto record = std::make_shared<TAF_StudyInfo>(*base);
    if (is_new && !m_pending) {
        // A copy of a shipped formula under a new name is the user's own.
        record->flags = (record->flags & ~static_cast<uint32_t>(kStudySystem)) | kStudyUser;
    }
    return record;
}

bool CFormulaEditDlg::StoreRecord(const TAF_StudyPtr& record, bool is_new)
{
    if (is_new) {
        if (Store().HasStudy(record->name)) {
            MessageWithName(L"'%s'指标已经存在，请修改指标名称，重新保存！", XStr::ASC2UNC(record->name));
            return false;
        }
        if (!Store().AddStudy(record)) {
            AfxMessageBox(L"保存指标失败！", MB_OK);
            return false;
        }
        // The earlier addition of this editor under another name is replaced by this one.
        if (m_pending) Store().RemoveStudy(m_pending->name);
        m_pending = record;
        return true;
    }
    Store().UpdateStudy(record);
    if (record->params.size() != m_paramsBefore) Store().ResetParams(record->name, kUsageAll, 0);
    if (m_pending) m_pending = record;
    return true;
}

bool CFormulaEditDlg::Save()
{
    const std::string name = TrimmedName(this);
    // The editor's own unwritten addition is edited further under its name.
    const bool pending_same = m_pending && m_pending->name == name;
    const bool is_new = !pending_same &&
                        (m_mode != kModeExisting || !m_study || m_pending || name != m_study->name);
    TAF_StudyPtr record = StartRecord(is_new);
    if (!GatherStudy(*record)) return false;
    if (record->name.empty()) {
        AfxMessageBox(L"指标名称不能为空", MB_OK);
        return false;
    }
    if (!StoreRecord(record, is_new)) return false;

    Store().ClearCompileResult(record->name);
    TAF_CompileResultPtr compiled;
    if (!Store().CompileStudy(record, compiled) &&
        MessageBox(L"指标编译失败，是否继续编辑指标代码？", L"指标编译失败", MB_OKCANCEL) == IDOK) {
        if (!m_pending) m_study = record;  // a later OK replaces this copy
        return false;
    }
    if ((record->flags & kStudySystem) && m_modified)
        AfxMessageBox(L"系统指标公式不允许修改，在程序退出后将恢复成缺省！", MB_OK);

    if (!Store().SaveUserStudies()) {
        // Left in the store: a later OK or Cancel of this editor decides what becomes of it.
        AfxMessageBox(L"保存指标失败！", MB_OK);
        if (!m_pending) m_study = record;
        return false;
    }
    Store().RemoveDrawHide(record->name);
    Store().SaveDrawHide();
    if (m_mode == kModeExisting && !m_oldName.empty() && m_oldName != record->name) {
        Store().RemoveStudy(m_oldName);
        boost::serialization::singleton<CHotKey>::get_mutable_instance().BuildFormulaItems();
        Store().SaveUserStudies();
    }
    const bool announced = !m_pending;
    m_pending.reset();
    if (!Store().FindStudy(record->name, m_study)) m_study = record;  // compiling may have replaced it
    if (announced && m_target) XMsgSender(m_target).PostFormulaChanged(record->name);
    return true;
}

void CFormulaEditDlg::OnOK()
{
    if (Save()) CDialog::OnOK();
}

void CFormulaEditDlg::OnSaveAs()
{
    CString answer = ItemText(this, kName);
    answer.Trim();
    if (InputStringBox(L"另存为", L"指标名称", answer, this) != IDOK) return;
    answer.Trim();
    if (answer.IsEmpty()) {
        AfxMessageBox(L"指标名称不能为空！", MB_OK);
        return;
    }
    if (m_study && XStr::UNC2ASC(answer) == m_study->name) {
        AfxMessageBox(L"请重新输入指标名称！", MB_OK);
        return;
    }
    GetDlgItem(kName)->SetWindowText(answer);
    m_mode = kModeSaveAs;
    OnOK();
}

void CFormulaEditDlg::DropPendingAddition()
{
    if (!m_pending) return;
    Store().RemoveStudy(m_pending->name);
    m_pending.reset();
}
