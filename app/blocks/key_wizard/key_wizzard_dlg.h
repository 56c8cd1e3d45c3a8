// The keyboard wizard "键盘精灵": an edit and a result list. As the user types a code, initials
// or a number it lists what the catalogue finds; Enter acts on the chosen row. The main frame
// keeps one modeless wizard that it hides and shows again; the symbol dialogs run a modal one
// with posting off to take a symbol.
#pragma once

#include "app/blocks/key_wizard/key_wizard_actions.h"
#include "platform/winui/dialog.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CEdit;
class CListBox;

class CKeyWizzardDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 138;
    static constexpr int kInput = 1011;
    static constexpr int kResults = 1010;
    static constexpr int kMaxInput = 10;
    static constexpr std::size_t kMaxResults = 100;

    // Every message the wizard posts goes to the parent; a non-zero first key is typed at opening.
    explicit CKeyWizzardDlg(CWnd* parent, wchar_t first_key = 0);

    // Modeless: the window stays after a choice and is hidden instead.
    BOOL Create(UINT template_id, CWnd* parent = nullptr) override;
    INT_PTR DoModal() override;

    // Off: a chosen symbol becomes the result symbol and nothing is posted for it.
    void SetPostResult(bool post) { m_post = post; }
    const symbol_info& GetResultSymbol() const { return m_resultSymbol; }
    // The kept wizard: types the key into the edit (as a posted key-down), at the bottom right.
    void SetInitialKey(wchar_t key);
    // Empties the results, the list and the edit.
    void ClearResults();
    // With "MMSymbolSync" set, a shown symbol goes to the other frames too: the owner of the
    // wizard knows them and sets this (the symbol with its wizard flag, then Force 0).
    using SymbolBroadcast = std::function<void(const symbol_info& symbol, unsigned char flag)>;
    void SetSymbolBroadcast(SymbolBroadcast broadcast) { m_broadcast = std::move(broadcast); }
    const std::vector<std::shared_ptr<CHotKeyData>>& GetResults() const { return m_results; }

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnInputChanged();
    void ShowSymbol(const symbol_info& symbol, unsigned char flag) const;
    void PlaceAtParentCorner();
    void PostKeyToInput(wchar_t key);
    // Modal: ends with the result; modeless: hides.
    void Close(int result);
    CEdit* Input() const;
    CListBox* Results() const;

    CWnd* m_target;
    wchar_t m_firstKey;
    bool m_post = true;
    bool m_modeless = false;
    bool m_clearing = false;
    symbol_info m_resultSymbol;
    std::vector<std::shared_ptr<CHotKeyData>> m_results;
    SymbolBroadcast m_broadcast;
    KeyWizardActions m_actions;
};
