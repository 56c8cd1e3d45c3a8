// Internal to the GUI layer: the tree view control. Its items live here (an HTREEITEM is an
// item's address, checked against the live items); a Qt tree view shows them through a model.
// The layer handles the clicks and keys that select and expand items, so that the program is
// asked first (TVN_SELCHANGING, TVN_ITEMEXPANDING) and may refuse.
#pragma once

#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace qen::winui {

class TreeViewWidget;
class TreeViewModel;

struct TreeNode {
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
    std::wstring text;
    bool callback_text = false;
    int image = 0, selected_image = 0;
    UINT state = 0;  // TVIS_ bits, the state image index included
    LPARAM param = 0;
    int children_flag = 0;  // cChildren: 1 shows a button before the children exist

    HTREEITEM handle() { return reinterpret_cast<HTREEITEM>(this); }
    int row() const;
};

class TreeViewState : public EmbeddedControl {
public:
    explicit TreeViewState(HWND h);
    ~TreeViewState() override;
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);

    // ---- what the model, the delegate and the view ask ----
    TreeNode* root() { return &root_; }
    TreeNode* node(HTREEITEM item);  // null for unknown handles and TVI_ROOT
    std::wstring text_of(TreeNode* n);
    UINT state_image_of(const TreeNode* n) const { return (n->state & TVIS_STATEIMAGEMASK) >> 12; }
    bool checkboxes() const { return (style() & TVS_CHECKBOXES) != 0; }
    HIMAGELIST image_list(int which) const { return images_[which]; }
    DWORD style() const;
    QFont widget_font() const { return window_qfont(hwnd); }
    TreeNode* caret() const { return caret_; }
    COLORREF text_color = CLR_DEFAULT, bk_color = CLR_DEFAULT;

    // User actions, refused when the program says so.
    bool select(TreeNode* n, UINT action);
    bool expand(TreeNode* n, UINT code, bool notify);
    void cycle_state_image(TreeNode* n);
    void begin_drag(TreeNode* n, QPoint client, bool right);
    void press(QPoint client, UINT flags, TreeNode* n, bool right);
    UINT hit_test(QPoint client, TreeNode** n) const;

protected:
    UINT ctl_color_message() const override { return 0; }
    void after_input(UINT message, WPARAM wp, LPARAM lp) override;

private:
    TreeNode root_;
    std::unordered_set<TreeNode*> live_;
    TreeNode* caret_ = nullptr;
    TreeNode* drop_ = nullptr;
    TreeNode* pressed_on_state_ = nullptr;  // a left press on an item's state icon
    bool dragged_ = false;
    HIMAGELIST images_[3] = {};
    TreeViewWidget* view_ = nullptr;
    TreeViewModel* model_ = nullptr;

    void create(const CREATESTRUCT* cs) override;
    void apply_style();
    void fill_item(TreeNode* n, TVITEM& out, UINT mask);
    HTREEITEM insert(const TVINSERTSTRUCT& in);
    void remove(TreeNode* n);
    void forget(TreeNode* n);
    HTREEITEM next(HTREEITEM item, UINT code);
    BOOL set_item(const TVITEM& in);
    BOOL get_item(TVITEM& out);
    void sort_children(TreeNode* parent, bool recursive, PFNTVCOMPARE compare, LPARAM data);
    QRect item_rect(TreeNode* n, bool text_only) const;
    void changed(TreeNode* n);
};

}  // namespace qen::winui
