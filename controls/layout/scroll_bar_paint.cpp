// Painting the skinned scroll bar: every part cut from its skin cell in the row of its state,
// through a memory bitmap copied to the window in one transfer.
#include "controls/layout/scroll_bar.h"

#include <algorithm>

namespace {
// The skin column of each part: first arrow, shaft, thumb, shaft, second arrow.
constexpr int kSkinColumn[] = {0, 3, 2, 3, 1};
constexpr int kGripColumn = 4;
constexpr int kDisabledRow = 3, kPressedRow = 2, kHotRow = 1, kNormalRow = 0;
}  // namespace

BOOL CSScrollBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CSScrollBar::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CSScrollBar::RedrawNow() {
    if (!m_hWnd) return;
    CClientDC dc(this);
    OnDraw(&dc);
}

void CSScrollBar::SetHotPart(int part) {
    if (part == m_nHotPart) return;
    m_nHotPart = part;
    RedrawNow();
}

void CSScrollBar::SetShownPressed(int part) {
    if (part == m_nShownPressed) return;
    m_nShownPressed = part;
    RedrawNow();
}

int CSScrollBar::StateRow(int part) const {
    if (!IsWindowEnabled()) return kDisabledRow;
    if ((part == PART_FIRST_ARROW && !m_bFirstArrowEnabled) || (part == PART_SECOND_ARROW && !m_bSecondArrowEnabled))
        return kDisabledRow;
    if (part == m_nShownPressed) return kPressedRow;
    if (part == m_nHotPart && !m_bButtonDown) return kHotRow;
    return kNormalRow;
}

CRect CSScrollBar::PartRect(int part) const {
    const CRect bar = BarRect();
    int start = 0;
    for (int p = 0; p < part; ++p) start += m_nPartLength[p];
    const int length = m_nPartLength[part];
    if (IsVert()) return CRect(bar.left, bar.top + start, bar.left + m_nCellWidth, bar.top + start + length);
    return CRect(bar.left + start, bar.top, bar.left + start + length, bar.top + m_nCellHeight);
}

void CSScrollBar::OnDraw(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    CBitmap* old_canvas = memory.SelectObject(&canvas);

    if (HasBorder()) {
        CBrush frame(m_clrBorder);
        memory.FrameRect(&client, &frame);
    }
    if (m_bmpSkin.m_hObject) {
        CDC skin;
        skin.CreateCompatibleDC(dc);
        CBitmap* old_skin = skin.SelectObject(&m_bmpSkin);
        for (int part : {PART_FIRST_ARROW, PART_SECOND_ARROW, PART_SHAFT_BEFORE, PART_SHAFT_AFTER, PART_THUMB})
            DrawPart(&memory, &skin, part);
        // The grip sits in the middle of a thumb at least one cell long, white showing the thumb.
        const int thumb = m_nPartLength[PART_THUMB];
        if (IsWindowEnabled() && (m_wStyle & SSBS_GRIPPER) && thumb > 0 && thumb >= CellLength()) {
            const CRect r = PartRect(PART_THUMB);
            const int x = r.left + (r.Width() - m_nCellWidth + 1) / 2, y = r.top + (r.Height() - m_nCellHeight + 1) / 2;
            memory.TransparentBlt(x, y, m_nCellWidth, m_nCellHeight, &skin, kGripColumn * m_nCellWidth,
                                  StateRow(PART_THUMB) * m_nCellHeight, m_nCellWidth, m_nCellHeight, RGB(255, 255, 255));
        }
        skin.SelectObject(old_skin);
    }
    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old_canvas);
}

void CSScrollBar::DrawPart(CDC* dc, CDC* skin, int part) const {
    const int length = m_nPartLength[part];
    const int cell = CellLength();
    if (length <= 0 || cell <= 0) return;
    const CRect r = PartRect(part);
    const int cell_x = kSkinColumn[part] * m_nCellWidth, cell_y = StateRow(part) * m_nCellHeight;
    const bool vert = IsVert();
    // Copies `count` pixel lines of the cell, from `from` on, to `at` along the part.
    auto copy = [&](int at, int from, int count) {
        if (count <= 0) return;
        if (vert) dc->BitBlt(r.left, r.top + at, m_nCellWidth, count, skin, cell_x, cell_y + from, SRCCOPY);
        else dc->BitBlt(r.left + at, r.top, count, m_nCellHeight, skin, cell_x + from, cell_y, SRCCOPY);
    };
    switch (part) {
        case PART_FIRST_ARROW:
        case PART_SECOND_ARROW:
            // A short arrow keeps the cell's two ends and loses its middle.
            if (length < cell) {
                copy(0, 0, length / 2);
                copy(length / 2, cell - (length - length / 2), length - length / 2);
            } else {
                copy(0, 0, length);
            }
            break;
        case PART_SHAFT_BEFORE:
        case PART_SHAFT_AFTER:
            for (int at = 0; at < length; at += cell) copy(at, 0, std::min(cell, length - at));
            break;
        case PART_THUMB: {
            // The cell's ends stay; its middle line is stretched over the rest.
            const int ends = std::min(length, cell);
            const int head = ends / 2, tail = ends - head;
            copy(0, 0, head);
            const int middle = length - head - tail;
            if (middle > 0) {
                if (vert) dc->StretchBlt(r.left, r.top + head, m_nCellWidth, middle, skin, cell_x, cell_y + cell / 2, m_nCellWidth, 1, SRCCOPY);
                else dc->StretchBlt(r.left + head, r.top, middle, m_nCellHeight, skin, cell_x + cell / 2, cell_y, 1, m_nCellHeight, SRCCOPY);
            }
            copy(length - tail, cell - tail, tail);
            break;
        }
        default: break;
    }
}
