// The list view class: report lists with columns, items and sub-items, images and check boxes,
// owner-data lists that ask for what they show, custom and owner drawing, sorting, hit tests and
// the LVN_ and NM_ notifications in the order the platform sends them.
#include "platform/winui/listview_widget.h"

#include "platform/winui/imagelist_impl.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <cwchar>
#include <numeric>

namespace qen::winui {
namespace {
constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

void copy_out(const std::wstring& text, LPTSTR buf, int max) {
    if (!buf || max <= 0) return;
    const int n = std::min<int>(max - 1, static_cast<int>(text.size()));
    std::wmemcpy(buf, text.data(), static_cast<size_t>(n));
    buf[n] = 0;
}

UINT key_flags() {
    return (GetKeyState(VK_MENU) < 0 ? LVKF_ALT : 0) | (GetKeyState(VK_CONTROL) < 0 ? LVKF_CONTROL : 0) |
           (GetKeyState(VK_SHIFT) < 0 ? LVKF_SHIFT : 0);
}
}  // namespace

ListViewState::ListViewState(HWND h) : EmbeddedControl(h), impl_(impl_of(h)) {}

ListViewState::~ListViewState() {
    // The widget is deleted later and may still lay out its header: hidden while this list is
    // whole, then its model no longer reaches the list.
    if (view_) {
        view_->blockSignals(true);
        view_->hide();
        if (model_) model_->detach();
    }
    if (scratch_dc_) DeleteDC(scratch_dc_);
}

DWORD ListViewState::style() const { return impl_ ? impl_->style : 0; }

int ListViewState::row_count() const { return owner_data() ? owner_count_ : static_cast<int>(items_.size()); }

int ListViewState::column_count() const { return report() ? std::max<int>(1, static_cast<int>(columns_.size())) : 1; }

const ListColumn* ListViewState::column(int i) const {
    return i >= 0 && i < static_cast<int>(columns_.size()) ? &columns_[static_cast<size_t>(i)] : nullptr;
}

UINT& ListViewState::stored_state(int row) {
    return owner_data() ? owner_states_[static_cast<size_t>(row)] : items_[static_cast<size_t>(row)].state;
}

UINT ListViewState::state_of(int row) const {
    if (!valid_row(row)) return 0;
    UINT s = owner_data() ? owner_states_[static_cast<size_t>(row)] : items_[static_cast<size_t>(row)].state;
    s &= ~kSelFocus;
    if (selected_.count(row)) s |= LVIS_SELECTED;
    if (row == focused_) s |= LVIS_FOCUSED;
    return s;
}

std::wstring ListViewState::dispinfo_text(int row, int column) {
    const auto key = std::make_pair(row, column);
    if (auto it = text_cache_.find(key); it != text_cache_.end()) return it->second;
    wchar_t buf[260] = {};
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    info.item.pszText = buf;
    info.item.cchTextMax = static_cast<int>(std::size(buf));
    info.item.lParam = owner_data() ? 0 : items_[static_cast<size_t>(row)].param;
    notify_parent(hwnd, LVN_GETDISPINFO, &info.hdr);
    std::wstring text;
    // The program may answer in the buffer or point at text of its own.
    if (info.item.pszText == buf) text = text_in_buffer(buf, std::size(buf));
    else if (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACK) text = info.item.pszText;
    text_cache_[key] = text;
    return text;
}

UINT ListViewState::dispinfo_state_image(int row) {
    NMLVDISPINFO info{};
    info.item.mask = LVIF_STATE;
    info.item.iItem = row;
    info.item.stateMask = LVIS_STATEIMAGEMASK;
    info.item.state = owner_states_[static_cast<size_t>(row)] & LVIS_STATEIMAGEMASK;
    notify_parent(hwnd, LVN_GETDISPINFO, &info.hdr);
    return info.item.state & LVIS_STATEIMAGEMASK;
}

std::wstring ListViewState::cell_text(int row, int column) {
    if (!valid_row(row)) return std::wstring();
    if (owner_data()) return dispinfo_text(row, column);
    const ListItem& item = items_[static_cast<size_t>(row)];
    const auto c = static_cast<size_t>(column);
    if (c < item.callback_texts.size() && item.callback_texts[c]) return dispinfo_text(row, column);
    return c < item.texts.size() ? item.texts[c] : std::wstring();
}

int ListViewState::cell_image(int row, int column) {
    if (!valid_row(row) || (column > 0 && !(ex_style_ & LVS_EX_SUBITEMIMAGES))) return -1;
    if (owner_data()) {
        if (!images_[LVSIL_SMALL] && !images_[LVSIL_NORMAL]) return -1;
        NMLVDISPINFO info{};
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = row;
        info.item.iSubItem = column;
        info.item.iImage = -1;
        notify_parent(hwnd, LVN_GETDISPINFO, &info.hdr);
        return info.item.iImage;
    }
    return column == 0 ? items_[static_cast<size_t>(row)].image : -1;
}

void ListViewState::create(const CREATESTRUCT* cs) {
    if (WndImpl* impl = impl_of(hwnd)) impl->style &= ~(WS_VSCROLL | WS_HSCROLL);
    model_ = new ListViewModel(this);
    view_ = new ListViewWidget(this, model_);
    model_->setParent(view_);
    embed(view_);
    apply_style();
    // The column header answers as a control of its own (LVM_GETHEADER).
    CreateWindowEx(0, WC_HEADER, L"", WS_CHILD, 0, 0, 0, 0, hwnd, nullptr, nullptr, nullptr);
    (void)cs;
}

void ListViewState::apply_style() {
    if (!view_) return;
    const DWORD st = style();
    view_->setHeaderHidden(!report() || (st & LVS_NOCOLUMNHEADER));
    view_->setSelectionMode((st & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    view_->setAllColumnsShowFocus(full_row());
    if (!report()) view_->header()->setStretchLastSection(true);
    QPalette pal = view_->palette();
    if (bk_color != CLR_DEFAULT && bk_color != CLR_NONE) pal.setColor(QPalette::Base, to_qcolor(bk_color));
    if (text_color != CLR_DEFAULT && text_color != CLR_NONE) pal.setColor(QPalette::Text, to_qcolor(text_color));
    view_->setPalette(pal);
    view_->viewport()->update();
}

void ListViewState::begin_paint() {
    text_cache_.clear();
    COLORREF text = text_color, back = text_bk_color;
    paint_stage_result_ = CDRF_DODEFAULT;
    paint_stage_result_ = static_cast<DWORD>(custom_draw(CDDS_PREPAINT, -1, 0, QRect(QPoint(0, 0), view_->size()), &text, &back));
    if (owner_data() && owner_count_ > 0) {
        // The rows about to be painted, so the program can fetch them at once.
        const QModelIndex top = view_->indexAt(QPoint(1, 1));
        const QModelIndex bottom = view_->indexAt(QPoint(1, view_->viewport()->height() - 2));
        NMLVCACHEHINT hint{};
        hint.iFrom = top.isValid() ? top.row() : 0;
        hint.iTo = bottom.isValid() ? bottom.row() : owner_count_ - 1;
        notify_parent(hwnd, LVN_ODCACHEHINT, &hint.hdr);
    }
}

LRESULT ListViewState::custom_draw(DWORD stage, int row, int column, const QRect& rect, COLORREF* text, COLORREF* back) {
    *text = text_color, *back = text_bk_color;
    if ((stage & CDDS_ITEM) && !(paint_stage_result_ & CDRF_NOTIFYITEMDRAW)) return CDRF_DODEFAULT;
    if (!scratch_dc_) scratch_dc_ = CreateCompatibleDC(nullptr);
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = stage;
    cd.nmcd.hdc = scratch_dc_;
    cd.nmcd.rc = RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row < 0 ? 0 : row);
    if (row >= 0) {
        const UINT st = state_of(row);
        cd.nmcd.uItemState = ((st & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((st & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
        if (!owner_data()) cd.nmcd.lItemlParam = items_[static_cast<size_t>(row)].param;
    }
    cd.clrText = *text;
    cd.clrTextBk = *back;
    cd.iSubItem = column;
    const LRESULT r = notify_parent(hwnd, NM_CUSTOMDRAW, &cd.nmcd.hdr);
    *text = cd.clrText, *back = cd.clrTextBk;
    return r;
}

QRect ListViewState::cell_rect(int row, int column, int code) const {
    if (!view_ || !valid_row(row)) return QRect();
    const QModelIndex index = model_->index(row, std::clamp(column, 0, column_count() - 1));
    QRect r = view_->visualRect(index);
    if (column == 0 && code == LVIR_BOUNDS) r = row_rect(row).translated(-view_->to_client(QPoint(0, 0)));
    if (column == 0 && (code == LVIR_LABEL || code == LVIR_ICON)) {
        // The label starts after the check box and the icon.
        int x = r.left();
        if (checkboxes()) x = view_->check_rect(index).right() + 3;
        const QSize icon = images_[LVSIL_SMALL] ? image_list_size(images_[LVSIL_SMALL]) : QSize();
        if (code == LVIR_ICON) return QRect(view_->to_client(QPoint(x, r.top())), QSize(icon.width(), r.height()));
        r.setLeft(x + icon.width());
    }
    return r.translated(view_->to_client(QPoint(0, 0)));
}

QRect ListViewState::row_rect(int row) const {
    if (!view_ || !valid_row(row)) return QRect();
    QRect r = view_->visualRect(model_->index(row, 0));
    for (int c = 1; c < column_count(); ++c) r |= view_->visualRect(model_->index(row, c));
    return r.translated(view_->to_client(QPoint(0, 0)));
}

int ListViewState::hit_test(QPoint client, UINT* flags, int* sub_item) const {
    *flags = LVHT_NOWHERE;
    if (sub_item) *sub_item = 0;
    if (!view_) return -1;
    const QPoint vp = view_->to_viewport(client);
    if (vp.y() < 0) {
        *flags = LVHT_ABOVE;
        return -1;
    }
    const QModelIndex index = view_->indexAt(vp);
    if (!index.isValid()) {
        if (vp.y() >= view_->viewport()->height()) *flags = LVHT_BELOW;
        return -1;
    }
    if (sub_item) *sub_item = index.column();
    if (index.column() == 0 && checkboxes() && view_->check_rect(index).contains(vp)) *flags = LVHT_ONITEMSTATEICON;
    else if (index.column() == 0 && cell_rect(index.row(), 0, LVIR_ICON).contains(client) && images_[LVSIL_SMALL]) *flags = LVHT_ONITEMICON;
    else *flags = LVHT_ONITEMLABEL;
    return index.row();
}

void ListViewState::notify_changed(int row, UINT old_state, UINT new_state, UINT changed) {
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.uOldState = old_state;
    nm.uNewState = new_state;
    nm.uChanged = changed;
    if (row >= 0 && !owner_data() && valid_row(row)) nm.lParam = items_[static_cast<size_t>(row)].param;
    notify_parent(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

void ListViewState::view_changed() {
    // A change made by input is reported once the input has been handled, as one notice per row.
    if (!mirroring_ && !in_input_) sync_from_view();
}

void ListViewState::sync_from_view() {
    if (!view_ || mirroring_) return;
    std::set<int> now;
    for (const QItemSelectionRange& range : view_->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) now.insert(r);
    const int current = view_->currentIndex().isValid() ? view_->currentIndex().row() : -1;
    std::set<int> rows = now;
    rows.insert(selected_.begin(), selected_.end());
    if (focused_ >= 0) rows.insert(focused_);
    if (current >= 0) rows.insert(current);
    struct Change {
        int row;
        UINT old_state, new_state;
    };
    std::vector<Change> losing, gaining;
    for (int r : rows) {
        if (!valid_row(r)) continue;
        const UINT others = stored_state(r) & ~kSelFocus;
        const UINT before = others | (selected_.count(r) ? LVIS_SELECTED : 0) | (r == focused_ ? LVIS_FOCUSED : 0);
        const UINT after = others | (now.count(r) ? LVIS_SELECTED : 0) | (r == current ? LVIS_FOCUSED : 0);
        if (before == after) continue;
        ((after & ~before) ? gaining : losing).push_back({r, before, after});
    }
    selected_ = std::move(now);
    focused_ = current;
    if (current >= 0 && !gaining.empty()) selection_mark_ = current;
    // The rows that lose their selection are told before those that gain it.
    const HWND self = hwnd;
    for (const Change& c : losing) {
        notify_changed(c.row, c.old_state, c.new_state);
        if (!IsWindow(self)) return;
    }
    for (const Change& c : gaining) {
        notify_changed(c.row, c.old_state, c.new_state);
        if (!IsWindow(self)) return;
    }
}

void ListViewState::mirror_to_view() {
    if (!view_) return;
    mirroring_ = true;
    QItemSelection selection;
    for (auto it = selected_.begin(); it != selected_.end();) {
        // Consecutive rows make one range.
        const int first = *it;
        int last = first;
        for (++it; it != selected_.end() && *it == last + 1; ++it) last = *it;
        selection.select(model_->index(first, 0), model_->index(last, column_count() - 1));
    }
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The view draws again the rows whose selection or focus it was given, and only those.
    view_->selectionModel()->setCurrentIndex(focused_ >= 0 ? model_->index(focused_, 0) : QModelIndex(), QItemSelectionModel::NoUpdate);
    mirroring_ = false;
}

void ListViewState::after_input(UINT message, WPARAM, LPARAM lp) {
    sync_from_view();
    if (!IsWindow(hwnd)) return;
    const QPoint at(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    switch (message) {
        case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: dragged_ = false; break;
        case WM_LBUTTONUP:
            if (!dragged_) click_notify(NM_CLICK, at);
            break;
        case WM_LBUTTONDBLCLK:
            click_notify(NM_DBLCLK, at);
            if (IsWindow(hwnd) && focused_ >= 0) click_notify(LVN_ITEMACTIVATE, at);
            break;
        case WM_RBUTTONUP: click_notify(NM_RCLICK, at); break;
        case WM_RBUTTONDBLCLK: click_notify(NM_RDBLCLK, at); break;
        default: break;
    }
}

void ListViewState::click_notify(UINT code, QPoint client) {
    NMITEMACTIVATE nm{};
    UINT flags = 0;
    int sub = 0;
    nm.iItem = hit_test(client, &flags, &sub);
    nm.iSubItem = sub;
    nm.ptAction = POINT{client.x(), client.y()};
    nm.uKeyFlags = key_flags();
    if (nm.iItem >= 0) nm.uNewState = nm.uOldState = state_of(nm.iItem);
    notify_parent(hwnd, code, &nm.hdr);
}

void ListViewState::toggle_check(int row) {
    // An owner-data list keeps no boxes of its own: the parent flips its bit on NM_CLICK (on the
    // state icon) or LVN_KEYDOWN (Space) and redraws the row.
    if (!valid_row(row) || owner_data()) return;
    const UINT before = state_of(row);
    const UINT image = (before & LVIS_STATEIMAGEMASK) >> 12;
    set_state(row, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void ListViewState::begin_drag(int row, QPoint client) {
    dragged_ = true;
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.ptAction = POINT{client.x(), client.y()};
    if (!owner_data() && valid_row(row)) nm.lParam = items_[static_cast<size_t>(row)].param;
    notify_parent(hwnd, LVN_BEGINDRAG, &nm.hdr);
}

void ListViewState::column_clicked(int column) {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = column;
    notify_parent(hwnd, LVN_COLUMNCLICK, &nm.hdr);
}

void ListViewState::rows_changed() {
    if (model_) model_->rows_changed(0, row_count() - 1);
    if (view_) view_->viewport()->update();
}

void ListViewState::redraw_rows() {
    text_cache_.clear();
    if (view_) view_->viewport()->update();
}

void ListViewState::redraw_row(int row) {
    if (!view_ || !valid_row(row)) return;
    const QRect r = view_->visualRect(model_->index(row, 0));
    if (r.isValid()) view_->viewport()->update(QRect(0, r.top(), view_->viewport()->width(), r.height()));
}

void ListViewState::set_state(int row, UINT state, UINT mask) {
    if (row == -1) {
        for (int r = 0; r < row_count(); ++r) set_state(r, state, mask);
        return;
    }
    if (!valid_row(row)) return;
    const UINT before = state_of(row);
    // One selected row at most in a single-selection list; one focused row at most.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (style() & LVS_SINGLESEL))
        for (int other : std::vector<int>(selected_.begin(), selected_.end()))
            if (other != row) set_state(other, 0, LVIS_SELECTED);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED) && focused_ >= 0 && focused_ != row) set_state(focused_, 0, LVIS_FOCUSED);
    if (!IsWindow(hwnd)) return;
    UINT& stored = stored_state(row);
    stored = (stored & ~(mask & ~kSelFocus)) | (state & mask & ~kSelFocus);
    if (mask & LVIS_SELECTED) {
        if (state & LVIS_SELECTED) selected_.insert(row);
        else selected_.erase(row);
    }
    if (mask & LVIS_FOCUSED) {
        if (state & LVIS_FOCUSED) focused_ = row;
        else if (focused_ == row) focused_ = -1;
    }
    const UINT after = state_of(row);
    if (mask & kSelFocus) mirror_to_view();
    redraw_row(row);
    if (before != after) notify_changed(row, before, after);
}

int ListViewState::insert_item(const LVITEM& in) {
    if (owner_data()) return -1;
    ListItem item;
    const size_t subs = std::max<size_t>(1, columns_.size());
    item.texts.assign(subs, std::wstring());
    item.callback_texts.assign(subs, false);
    if (in.mask & LVIF_TEXT) {
        if (in.pszText == LPSTR_TEXTCALLBACK) item.callback_texts[0] = true;
        else if (in.pszText) item.texts[0] = in.pszText;
    }
    if (in.mask & LVIF_IMAGE) item.image = in.iImage;
    if (in.mask & LVIF_PARAM) item.param = in.lParam;
    if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
    if (in.mask & LVIF_STATE) item.state = in.state & in.stateMask & ~kSelFocus;
    // A list with check boxes shows new items unchecked.
    if (checkboxes() && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
    int at = std::clamp(in.iItem, 0, static_cast<int>(items_.size()));
    if (style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        const bool down = (style() & LVS_SORTDESCENDING) != 0;
        at = 0;
        while (at < static_cast<int>(items_.size())) {
            const int c = compare_no_case(items_[static_cast<size_t>(at)].texts[0], item.texts[0]);
            if (down ? c < 0 : c > 0) break;
            ++at;
        }
    }
    // Selections and focus below the new row move down with their rows.
    std::set<int> shifted;
    for (int r : selected_) shifted.insert(r >= at ? r + 1 : r);
    selected_ = std::move(shifted);
    if (focused_ >= at) ++focused_;
    mirroring_ = true;
    model_->begin_insert(at, at);
    items_.insert(items_.begin() + at, std::move(item));
    model_->end_insert();
    mirroring_ = false;
    if ((in.mask & LVIF_STATE) && (in.stateMask & in.state & kSelFocus)) set_state(at, in.state & kSelFocus, in.stateMask & kSelFocus);
    NMLISTVIEW nm{};
    nm.iItem = at;
    notify_parent(hwnd, LVN_INSERTITEM, &nm.hdr);
    return at;
}

BOOL ListViewState::delete_item(int row) {
    if (!valid_row(row)) return FALSE;
    NMLISTVIEW nm{};
    nm.iItem = row;
    if (!owner_data()) nm.lParam = items_[static_cast<size_t>(row)].param;
    notify_parent(hwnd, LVN_DELETEITEM, &nm.hdr);
    if (!IsWindow(hwnd) || !valid_row(row)) return FALSE;
    std::set<int> shifted;
    for (int r : selected_)
        if (r != row) shifted.insert(r > row ? r - 1 : r);
    selected_ = std::move(shifted);
    if (focused_ == row) focused_ = -1;
    else if (focused_ > row) --focused_;
    mirroring_ = true;
    model_->begin_remove(row, row);
    if (owner_data()) {
        owner_states_.erase(owner_states_.begin() + row);
        --owner_count_;
    } else {
        items_.erase(items_.begin() + row);
    }
    model_->end_remove();
    mirroring_ = false;
    mirror_to_view();
    return TRUE;
}

void ListViewState::delete_all() {
    // The program may say it needs no notice per item.
    NMLISTVIEW nm{};
    nm.iItem = -1;
    const bool quiet = notify_parent(hwnd, LVN_DELETEALLITEMS, &nm.hdr) != 0;
    if (!IsWindow(hwnd)) return;
    if (!quiet && !owner_data())
        for (size_t i = 0; i < items_.size(); ++i) {
            NMLISTVIEW one{};
            one.iItem = static_cast<int>(i);
            one.lParam = items_[i].param;
            notify_parent(hwnd, LVN_DELETEITEM, &one.hdr);
            if (!IsWindow(hwnd)) return;
        }
    mirroring_ = true;
    model_->begin_reset();
    items_.clear();
    owner_states_.clear();
    owner_count_ = 0;
    selected_.clear();
    focused_ = -1;
    selection_mark_ = -1;
    model_->end_reset();
    mirroring_ = false;
}

BOOL ListViewState::set_item(const LVITEM& in) {
    if (!valid_row(in.iItem)) return FALSE;
    if (in.mask & LVIF_STATE) set_state(in.iItem, in.state, in.stateMask);
    if (owner_data()) return TRUE;
    ListItem& item = items_[static_cast<size_t>(in.iItem)];
    const auto sub = static_cast<size_t>(std::max(0, in.iSubItem));
    if (sub >= item.texts.size()) {
        item.texts.resize(sub + 1);
        item.callback_texts.resize(sub + 1, false);
    }
    if (in.mask & LVIF_TEXT) {
        item.callback_texts[sub] = in.pszText == LPSTR_TEXTCALLBACK;
        item.texts[sub] = in.pszText && in.pszText != LPSTR_TEXTCALLBACK ? in.pszText : L"";
    }
    if (in.iSubItem == 0) {
        if (in.mask & LVIF_IMAGE) item.image = in.iImage;
        if (in.mask & LVIF_PARAM) item.param = in.lParam;
        if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
    }
    model_->rows_changed(in.iItem, in.iItem);
    return TRUE;
}

BOOL ListViewState::get_item(LVITEM& out) {
    if (!valid_row(out.iItem)) return FALSE;
    if (out.mask & LVIF_STATE) out.state = state_of(out.iItem) & out.stateMask;
    if (out.mask & LVIF_TEXT) copy_out(cell_text(out.iItem, out.iSubItem), out.pszText, out.cchTextMax);
    if (owner_data()) return TRUE;
    const ListItem& item = items_[static_cast<size_t>(out.iItem)];
    if (out.mask & LVIF_IMAGE) out.iImage = item.image;
    if (out.mask & LVIF_PARAM) out.lParam = item.param;
    if (out.mask & LVIF_INDENT) out.iIndent = item.indent;
    return TRUE;
}

int ListViewState::next_item(int start, UINT flags) const {
    const UINT want = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0) |
                      (flags & LVNI_CUT ? LVIS_CUT : 0) | (flags & LVNI_DROPHILITED ? LVIS_DROPHILITED : 0);
    const int n = row_count();
    if (flags & LVNI_ABOVE) {
        for (int r = start - 1; r >= 0; --r)
            if ((state_of(r) & want) == want) return r;
        return -1;
    }
    if (flags & LVNI_SELECTED && !(flags & ~(LVNI_SELECTED | LVNI_BELOW | LVNI_TORIGHT))) {
        auto it = selected_.upper_bound(start);
        return it == selected_.end() ? -1 : *it;
    }
    for (int r = std::max(0, start + 1); r < n; ++r)
        if ((state_of(r) & want) == want) return r;
    return -1;
}

int ListViewState::find_item(int start, const LVFINDINFO& info) {
    const int n = row_count();
    const std::wstring want = info.psz ? info.psz : L"";
    for (int k = 1; k <= n; ++k) {
        int r = start + k;
        if (r >= n) {
            if (!(info.flags & LVFI_WRAP)) break;
            r -= n;
        }
        if ((info.flags & LVFI_PARAM) && !owner_data() && items_[static_cast<size_t>(r)].param == info.lParam) return r;
        if (info.flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const std::wstring text = cell_text(r, 0);
            const bool match = (info.flags & LVFI_PARTIAL) ? compare_no_case(text, want, want.size()) == 0 : compare_no_case(text, want) == 0;
            if (match) return r;
        }
    }
    return -1;
}

void ListViewState::sort(PFNLVCOMPARE compare, LPARAM data, bool by_index) {
    if (owner_data() || !compare) return;
    // Items keep their selection and focus as they move.
    std::vector<size_t> order(items_.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const LPARAM la = by_index ? static_cast<LPARAM>(a) : items_[a].param;
        const LPARAM lb = by_index ? static_cast<LPARAM>(b) : items_[b].param;
        return compare(la, lb, data) < 0;
    });
    std::vector<ListItem> sorted;
    std::set<int> now_selected;
    int now_focused = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(std::move(items_[order[i]]));
        if (selected_.count(static_cast<int>(order[i]))) now_selected.insert(static_cast<int>(i));
        if (focused_ == static_cast<int>(order[i])) now_focused = static_cast<int>(i);
    }
    mirroring_ = true;
    model_->begin_reset();
    items_ = std::move(sorted);
    selected_ = std::move(now_selected);
    focused_ = now_focused;
    model_->end_reset();
    mirroring_ = false;
    mirror_to_view();
}

LRESULT ListViewState::proc(UINT message, WPARAM wp, LPARAM lp) {
    if (!view_) return default_proc(message, wp, lp);
    switch (message) {
        case WM_STYLECHANGED:
            apply_style();
            return 0;
        case WM_KEYDOWN: {
            NMLVKEYDOWN nm{};
            nm.wVKey = static_cast<WORD>(wp);
            notify_parent(hwnd, LVN_KEYDOWN, &nm.hdr);
            if (!IsWindow(hwnd)) return 0;
            if (wp == VK_RETURN) {
                notify_parent(hwnd, NM_RETURN);
                return 0;
            }
            in_input_ = true;
            const LRESULT r = default_proc(message, wp, lp);
            in_input_ = false;
            return r;
        }
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: case WM_MOUSEMOVE: {
            in_input_ = true;
            const HWND self = hwnd;
            // The state reports itself after the input (after_input), so it must not hold in_input_ then.
            struct Reset {
                ListViewState* s;
                HWND h;
                ~Reset() {
                    if (IsWindow(h)) s->in_input_ = false;
                }
            } reset{this, self};
            return default_proc(message, wp, lp);
        }
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LVM_GETITEMCOUNT: return row_count();
        case LVM_SETITEMCOUNT: {
            if (!owner_data()) return TRUE;
            const int count = std::max(0, static_cast<int>(wp));
            const int old = owner_count_;
            if (count > old) {
                model_->begin_insert(old, count - 1);
                owner_count_ = count;
                owner_states_.resize(static_cast<size_t>(count), checkboxes() ? INDEXTOSTATEIMAGEMASK(1) : 0);
                model_->end_insert();
            } else if (count < old) {
                mirroring_ = true;
                model_->begin_remove(count, old - 1);
                owner_count_ = count;
                owner_states_.resize(static_cast<size_t>(count));
                model_->end_remove();
                selected_.erase(selected_.lower_bound(count), selected_.end());
                if (focused_ >= count) focused_ = -1;
                mirroring_ = false;
            }
            text_cache_.clear();
            if (!(lp & LVSICF_NOINVALIDATEALL)) redraw_rows();
            return TRUE;
        }
        case LVM_INSERTITEM: return reinterpret_cast<LVITEM*>(lp) ? insert_item(*reinterpret_cast<LVITEM*>(lp)) : -1;
        case LVM_DELETEITEM: return delete_item(static_cast<int>(wp));
        case LVM_DELETEALLITEMS: delete_all(); return TRUE;
        case LVM_SETITEM: return reinterpret_cast<LVITEM*>(lp) ? set_item(*reinterpret_cast<LVITEM*>(lp)) : FALSE;
        case LVM_GETITEM: return reinterpret_cast<LVITEM*>(lp) ? get_item(*reinterpret_cast<LVITEM*>(lp)) : FALSE;
        case LVM_SETITEMTEXT: {
            auto* in = reinterpret_cast<LVITEM*>(lp);
            if (!in) return FALSE;
            LVITEM item = *in;
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(wp);
            return set_item(item);
        }
        case LVM_GETITEMTEXT: {
            auto* in = reinterpret_cast<LVITEM*>(lp);
            if (!in || !valid_row(static_cast<int>(wp))) return 0;
            const std::wstring t = cell_text(static_cast<int>(wp), in->iSubItem);
            copy_out(t, in->pszText, in->cchTextMax);
            return static_cast<LRESULT>(std::min<size_t>(t.size(), in->cchTextMax > 0 ? static_cast<size_t>(in->cchTextMax - 1) : 0));
        }
        case LVM_SETITEMSTATE: {
            auto* in = reinterpret_cast<LVITEM*>(lp);
            if (!in) return FALSE;
            set_state(static_cast<int>(static_cast<intptr_t>(wp)), in->state, in->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE: return state_of(static_cast<int>(wp)) & static_cast<UINT>(lp);
        case LVM_GETNEXTITEM: return next_item(static_cast<int>(static_cast<intptr_t>(wp)), static_cast<UINT>(lp));
        case LVM_GETSELECTEDCOUNT: return static_cast<LRESULT>(selected_.size());
        case LVM_GETSELECTIONMARK: return selection_mark_;
        case LVM_SETSELECTIONMARK: {
            const int old = selection_mark_;
            selection_mark_ = static_cast<int>(lp);
            return old;
        }
        case LVM_FINDITEM: return reinterpret_cast<LVFINDINFO*>(lp) ? find_item(static_cast<int>(static_cast<intptr_t>(wp)), *reinterpret_cast<LVFINDINFO*>(lp)) : -1;
        case LVM_SORTITEMS: case LVM_SORTITEMSEX:
            sort(reinterpret_cast<PFNLVCOMPARE>(lp), static_cast<LPARAM>(wp), message == LVM_SORTITEMSEX);
            return TRUE;
        case LVM_INSERTCOLUMN: {
            auto* c = reinterpret_cast<LVCOLUMN*>(lp);
            if (!c) return -1;
            ListColumn col;
            if (c->mask & LVCF_TEXT && c->pszText) col.text = c->pszText;
            if (c->mask & LVCF_WIDTH) col.width = c->cx;
            if (c->mask & LVCF_FMT) col.fmt = c->fmt;
            const int at = std::clamp(static_cast<int>(wp), 0, static_cast<int>(columns_.size()));
            mirroring_ = true;
            model_->begin_reset();
            columns_.insert(columns_.begin() + at, col);
            for (ListItem& item : items_)
                if (at > 0 && static_cast<size_t>(at) <= item.texts.size()) {
                    item.texts.insert(item.texts.begin() + at, std::wstring());
                    item.callback_texts.insert(item.callback_texts.begin() + at, false);
                }
            model_->end_reset();
            for (int i = 0; i < static_cast<int>(columns_.size()); ++i) view_->setColumnWidth(i, columns_[static_cast<size_t>(i)].width);
            mirroring_ = false;
            mirror_to_view();
            return at;
        }
        case LVM_DELETECOLUMN: {
            const auto at = static_cast<size_t>(wp);
            if (at >= columns_.size()) return FALSE;
            mirroring_ = true;
            model_->begin_reset();
            columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(at));
            for (ListItem& item : items_)
                if (at < item.texts.size() && at > 0) {
                    item.texts.erase(item.texts.begin() + static_cast<std::ptrdiff_t>(at));
                    item.callback_texts.erase(item.callback_texts.begin() + static_cast<std::ptrdiff_t>(at));
                }
            model_->end_reset();
            for (int i = 0; i < static_cast<int>(columns_.size()); ++i) view_->setColumnWidth(i, columns_[static_cast<size_t>(i)].width);
            mirroring_ = false;
            mirror_to_view();
            return TRUE;
        }
        case LVM_GETCOLUMN: case LVM_SETCOLUMN: {
            auto* c = reinterpret_cast<LVCOLUMN*>(lp);
            const auto at = static_cast<size_t>(wp);
            if (!c || at >= columns_.size()) return FALSE;
            ListColumn& col = columns_[at];
            if (message == LVM_GETCOLUMN) {
                if (c->mask & LVCF_TEXT) copy_out(col.text, c->pszText, c->cchTextMax);
                if (c->mask & LVCF_WIDTH) c->cx = view_->columnWidth(static_cast<int>(at));
                if (c->mask & LVCF_FMT) c->fmt = col.fmt;
                if (c->mask & LVCF_SUBITEM) c->iSubItem = static_cast<int>(at);
                return TRUE;
            }
            if (c->mask & LVCF_TEXT && c->pszText) col.text = c->pszText;
            if (c->mask & LVCF_FMT) col.fmt = c->fmt;
            if (c->mask & LVCF_WIDTH) view_->setColumnWidth(static_cast<int>(at), col.width = c->cx);
            model_->columns_changed();
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH: return view_->columnWidth(static_cast<int>(wp));
        case LVM_SETCOLUMNWIDTH: {
            const int at = static_cast<int>(wp), w = static_cast<int>(static_cast<short>(LOWORD(static_cast<uintptr_t>(lp))));
            if (!report()) {
                view_->setColumnWidth(0, w);
                return TRUE;
            }
            if (at < 0 || at >= static_cast<int>(columns_.size())) return FALSE;
            if (w == LVSCW_AUTOSIZE || w == LVSCW_AUTOSIZE_USEHEADER) {
                view_->resizeColumnToContents(at);
                if (w == LVSCW_AUTOSIZE_USEHEADER) view_->setColumnWidth(at, std::max(view_->columnWidth(at), view_->header()->sectionSizeHint(at)));
            } else {
                view_->setColumnWidth(at, w);
            }
            columns_[static_cast<size_t>(at)].width = view_->columnWidth(at);
            return TRUE;
        }
        case LVM_GETHEADER: return reinterpret_cast<LRESULT>(GetWindow(hwnd, GW_CHILD));
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD old = ex_style_;
            const DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFF;
            ex_style_ = (ex_style_ & ~mask) | (static_cast<DWORD>(lp) & mask);
            if ((ex_style_ & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
                for (int r = 0; r < row_count(); ++r)
                    if (!(stored_state(r) & LVIS_STATEIMAGEMASK)) stored_state(r) |= INDEXTOSTATEIMAGEMASK(1);
            apply_style();
            rows_changed();
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return ex_style_;
        case LVM_SETIMAGELIST: {
            const int which = std::clamp(static_cast<int>(wp), 0, 2);
            HIMAGELIST old = images_[which];
            images_[which] = reinterpret_cast<HIMAGELIST>(lp);
            if (which != LVSIL_STATE && images_[which]) view_->setIconSize(image_list_size(images_[which]));
            rows_changed();
            return reinterpret_cast<LRESULT>(old);
        }
        case LVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(images_[std::clamp(static_cast<int>(wp), 0, 2)]);
        case LVM_SETBKCOLOR: bk_color = static_cast<COLORREF>(lp); apply_style(); return TRUE;
        case LVM_GETBKCOLOR: return bk_color == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_color;
        case LVM_SETTEXTCOLOR: text_color = static_cast<COLORREF>(lp); apply_style(); return TRUE;
        case LVM_GETTEXTCOLOR: return text_color == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : text_color;
        case LVM_SETTEXTBKCOLOR: text_bk_color = static_cast<COLORREF>(lp); redraw_rows(); return TRUE;
        case LVM_GETTEXTBKCOLOR: return text_bk_color;
        case LVM_GETTOPINDEX: {
            const QModelIndex top = view_->indexAt(QPoint(1, 1));
            return top.isValid() ? top.row() : 0;
        }
        case LVM_GETCOUNTPERPAGE: {
            const int h = row_count() ? view_->visualRect(model_->index(0, 0)).height() : QFontMetrics(view_->font()).height() + 4;
            return h > 0 ? view_->viewport()->height() / h : 0;
        }
        case LVM_ENSUREVISIBLE:
            if (!valid_row(static_cast<int>(wp))) return FALSE;
            view_->scrollTo(model_->index(static_cast<int>(wp), 0));
            return TRUE;
        case LVM_SCROLL: {
            const int row_h = row_count() ? std::max(1, view_->visualRect(model_->index(0, 0)).height()) : 1;
            view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value() + static_cast<int>(lp) / row_h);
            view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->value() + static_cast<int>(wp));
            return TRUE;
        }
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            const int row = static_cast<int>(wp);
            if (!r || !valid_row(row)) return FALSE;
            const QRect q = r->left == LVIR_BOUNDS ? row_rect(row) : cell_rect(row, 0, r->left);
            *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
            return TRUE;
        }
        case LVM_GETSUBITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lp);
            const int row = static_cast<int>(wp);
            if (!r || !valid_row(row)) return FALSE;
            const QRect q = r->top == 0 && r->left == LVIR_BOUNDS ? row_rect(row) : cell_rect(row, r->top, r->left);
            *r = RECT{q.left(), q.top(), q.left() + q.width(), q.top() + q.height()};
            return TRUE;
        }
        case LVM_HITTEST: case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lp);
            if (!info) return -1;
            info->iItem = hit_test(QPoint(info->pt.x, info->pt.y), &info->flags, &info->iSubItem);
            if (message == LVM_HITTEST) info->iSubItem = 0;
            return info->iItem;
        }
        case LVM_REDRAWITEMS: case LVM_UPDATE:
            redraw_rows();
            return TRUE;
        case LVM_GETSTRINGWIDTH: return QFontMetrics(view_->font()).horizontalAdvance(to_qstring(reinterpret_cast<LPCTSTR>(lp)));
        default: return default_proc(message, wp, lp);
    }
}

// ---- the header control of a list view ----

namespace {
struct HeaderState : ClassState {
    explicit HeaderState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        HWND list = GetParent(hwnd);
        switch (message) {
            case HDM_GETITEMCOUNT: {
                LVCOLUMN c{};
                c.mask = LVCF_WIDTH;
                int n = 0;
                while (SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(&c))) ++n;
                return n;
            }
            case HDM_GETITEM: case HDM_SETITEM: {
                auto* item = reinterpret_cast<HDITEM*>(lp);
                if (!item) return FALSE;
                LVCOLUMN c{};
                c.mask = ((item->mask & HDI_WIDTH) ? LVCF_WIDTH : 0) | ((item->mask & HDI_TEXT) ? LVCF_TEXT : 0) |
                         ((item->mask & HDI_FORMAT) ? LVCF_FMT : 0);
                c.pszText = item->pszText;
                c.cchTextMax = item->cchTextMax;
                c.cx = item->cxy;
                c.fmt = item->fmt;
                const BOOL ok = static_cast<BOOL>(SendMessage(list, message == HDM_GETITEM ? LVM_GETCOLUMN : LVM_SETCOLUMN, wp,
                                                              reinterpret_cast<LPARAM>(&c)));
                if (ok && message == HDM_GETITEM) item->cxy = c.cx, item->fmt = c.fmt;
                return ok;
            }
            case HDM_GETITEMRECT: {
                auto* r = reinterpret_cast<RECT*>(lp);
                ListViewState* s = state_of<ListViewState>(list);
                if (!r || !s) return FALSE;
                int x = 0;
                for (int i = 0; i < static_cast<int>(wp); ++i) x += static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
                const int w = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, wp, 0));
                *r = RECT{x, 0, x + w, s->row_rect(0).top()};
                return TRUE;
            }
            default: return DefWindowProc(hwnd, message, wp, lp);
        }
    }
};
}  // namespace

LRESULT header_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<HeaderState>(hwnd, message, wp, lp); }
LRESULT listview_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<ListViewState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
