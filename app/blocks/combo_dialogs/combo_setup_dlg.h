// The set-up dialog "组合商品设置" of one composite: its name, index code, begin date, method and
// members. "确定" checks the code and the name; the caller checks them against the store.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/winui/dialog.h"

#include <string>
#include <vector>

class CComboSymbolSetupDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 227;
    enum : int {
        kCode = 1210,
        kName = 1096,
        kBeginDate = 1130,
        kMethod = 1192,
        kMembers = 7005,
        kAdd = 1089,
        kDelete = 1090,
        kClear = 1091,
        kSort = 1092,
    };

    explicit CComboSymbolSetupDlg(CWnd* parent = nullptr);

    // Name and code in code page 936. An invalid begin date shows as today one year back.
    void SetValues(const std::string& name, const std::string& code, const qen::xdate& begin, int method);
    // What "确定" accepted (trimmed); the date is invalid when the picker held none.
    void GetValues(std::string& name, std::string& code, qen::xdate& begin, int& method) const;
    void SetMembers(const std::vector<symbol_info>& members) { m_members = members; }
    void GetMembers(std::vector<symbol_info>& members) const { members = m_members; }
    void SetModifyMode(bool modify) { m_modify = modify; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void OnAdd();
    void OnDelete();
    void OnClear();
    void OnSort();
    void OnTyped();
    void ShowMembers();
    void UpdateButtons();
    void GetMemberText(NMHDR* hdr) const;

    std::wstring m_name;
    std::wstring m_code;
    qen::xdate m_begin;
    int m_method = 1;
    bool m_modify = false;
    bool m_edited = false;
    bool m_filling = false;  // the program fills the edits: no typing
    std::vector<symbol_info> m_members;
};
