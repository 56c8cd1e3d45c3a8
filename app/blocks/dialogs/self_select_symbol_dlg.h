// "自定义板块管理": the watch lists and the user blocks with their members. Blocks are made,
// renamed, removed and reordered (by dragging), members added (picker, typing, file import),
// removed, moved and exported. Every change is written to the block store at once and announced.
#pragma once

#include "base/symbol_info.h"
#include "modules/block/block_info.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <vector>

class CDragListCtrl;
class CListCtrl;
class XMessage;

class CSelfSelectSymbolDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 181;
    enum : int {
        kTabs = 1119,
        kBlocks = 7004,
        kMembers = 7005,
        kNewBlock = 1107,
        kDeleteBlock = 1109,
        kRenameBlock = 1114,
        kImport = 1124,
        kExport = 1125,
        kAdd = 1110,
        kRemove = 1108,
        kUp = 1111,
        kDown = 1113,
        kAddFront = 1132,
        kCount = 1220,
    };
    // The import menu's entries.
    enum : UINT { kImportRbk = 1, kImportEbk = 2, kImportText = 3 };

    // `notify` (a frame, not owned) gets the "Block" message after each change.
    CSelfSelectSymbolDlg(CWnd* notify, CWnd* parent = nullptr);
    ~CSelfSelectSymbolDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;
    // The symbols go to the shown block (AddFront puts them first) and the change is announced.
    void AddSymbolsToBlock(const std::vector<symbol_info>& symbols);

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    CListCtrl* Members() const;
    block_info CurrentBlock() const;
    bool HasCurrentBlock() const;
    void FillBlockList(int select);
    void FillMemberList();
    void SelectBlockRow(int row);
    void UpdateBlockButtons();
    void UpdateStatusText();
    void Announce();
    void OnDragEnd(int drop, const int* dragged);
    void OnXMessage(XMessage* msg);

    void OnNewBlock();
    void OnDeleteBlock();
    void OnRenameBlock();
    void OnImport();
    void OnExport();
    void OnAdd();
    void OnRemove();
    void OnUp() { MoveMember(-1); }
    void OnDown() { MoveMember(+1); }
    void MoveMember(int step);
    void OnAddFront();

    CWnd* m_notify;
    int m_tab = -1;
    int m_blockRow = -1;
    std::vector<block_info> m_blocks;
    std::vector<symbol_info> m_members;
    std::unique_ptr<CDragListCtrl> m_blockList;
};
