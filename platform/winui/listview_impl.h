// Internal to the GUI layer: the list view control. Its items (or, for an owner-data list, only
// their states) are kept here; a Qt tree view without branches shows them through a model that
// asks this state, and the program for callback texts (LVN_GETDISPINFO), for exactly the cells
// it paints. Selection and focus move in the view; after each input the differences are
// reported as LVN_ITEMCHANGED, before the click notifications.
#pragma once

#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class QTreeView;

namespace qen::winui {

class ListViewWidget;
class ListViewModel;

struct ListColumn {
    std::wstring text;
    int width = 60;
    int fmt = LVCFMT_LEFT;
    int image = -1;
};

struct ListItem {
    std::vector<std::wstring> texts;   // by sub-item
    std::vector<bool> callback_texts;  // LPSTR_TEXTCALLBACK sub-items
    int image = -1;
    LPARAM param = 0;
    int indent = 0;
    UINT state = 0;  // everything but selection and focus, which the view keeps
};

class ListViewState : public EmbeddedControl {
public:
    explicit ListViewState(HWND h);
    ~ListViewState() override;
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);

    // ---- what the model and the view ask ----
    DWORD style() const;
    bool report() const { return (style() & LVS_TYPEMASK) == LVS_REPORT; }
    bool owner_data() const { return (style() & LVS_OWNERDATA) != 0; }
    int row_count() const;
    int column_count() const;
    std::wstring cell_text(int row, int column);
    int cell_image(int row, int column);
    UINT state_of(int row) const;  // LVIS_ bits, selection and focus included
    const ListColumn* column(int i) const;
    bool checkboxes() const { return (ex_style_ & LVS_EX_CHECKBOXES) != 0; }
    bool full_row() const { return (ex_style_ & LVS_EX_FULLROWSELECT) != 0; }
    bool grid_lines() const { return (ex_style_ & LVS_EX_GRIDLINES) != 0; }
    HIMAGELIST image_list(int which) const { return images_[which]; }
    COLORREF text_color = CLR_DEFAULT, text_bk_color = CLR_DEFAULT, bk_color = CLR_DEFAULT;

    // Called by the view.
    void begin_paint();
    // Whether the parent asked, at the start of this paint, to hear of every row (custom draw).
    bool notifies_items() const { return (paint_stage_result_ & CDRF_NOTIFYITEMDRAW) != 0; }
    LRESULT custom_draw(DWORD stage, int row, int column, const QRect& rect, COLORREF* text, COLORREF* back);
    void toggle_check(int row);
    // The state image (check box) of an owner-data row, as the parent answers it.
    UINT dispinfo_state_image(int row);
    void begin_drag(int row, QPoint client);
    void column_clicked(int column);
    void view_changed();  // selection or focus moved in the view
    QRect row_rect(int row) const;  // in client coordinates
    QRect cell_rect(int row, int column, int code) const;
    int hit_test(QPoint client, UINT* flags, int* sub_item) const;

protected:
    UINT ctl_color_message() const override { return 0; }
    void after_input(UINT message, WPARAM wp, LPARAM lp) override;

private:
    WndImpl* const impl_;  // the list's window, which holds this state
    ListViewWidget* view_ = nullptr;
    ListViewModel* model_ = nullptr;
    std::vector<ListColumn> columns_;
    std::vector<ListItem> items_;
    int owner_count_ = 0;
    std::vector<UINT> owner_states_;  // an owner-data list keeps only the states
    std::set<int> selected_;          // rows reported as selected
    int focused_ = -1;                // the row reported as focused
    DWORD ex_style_ = 0;
    HIMAGELIST images_[3] = {};
    int selection_mark_ = -1;
    bool mirroring_ = false;   // the view is being made to show the reported state
    bool in_input_ = false;    // an input message is being handed to the view
    std::map<std::pair<int, int>, std::wstring> text_cache_;  // answers of one paint
    DWORD paint_stage_result_ = CDRF_DODEFAULT;
    HDC scratch_dc_ = nullptr;
    bool dragged_ = false;  // the press became a drag: no click follows

    void create(const CREATESTRUCT* cs) override;
    void apply_style();
    bool valid_row(int row) const { return row >= 0 && row < row_count(); }
    UINT& stored_state(int row);
    // Reports the rows whose selection or focus differ from what was last reported.
    void sync_from_view();
    // Makes the view show the given selection and focus without reporting.
    void mirror_to_view();
    void notify_changed(int row, UINT old_state, UINT new_state, UINT changed = LVIF_STATE);
    void set_state(int row, UINT state, UINT mask);
    int insert_item(const LVITEM& item);
    BOOL delete_item(int row);
    void delete_all();
    BOOL set_item(const LVITEM& item);
    BOOL get_item(LVITEM& item);
    int next_item(int start, UINT flags) const;
    int find_item(int start, const LVFINDINFO& info);
    void sort(PFNLVCOMPARE compare, LPARAM data, bool by_index);
    void click_notify(UINT code, QPoint client);
    std::wstring dispinfo_text(int row, int column);
    // Every row changed (their sizes may have: the view measures them again), then is drawn.
    void rows_changed();
    // The rows on screen, or one row, drawn again as they are now (texts asked anew).
    void redraw_rows();
    void redraw_row(int row);
};

LRESULT header_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

}  // namespace qen::winui
