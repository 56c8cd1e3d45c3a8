// Text drawing of a quote list's screen: 44 rows of 17 cells (codes, names, prices, volumes,
// amounts in 万) right-aligned in their cells through CDC::DrawText into a 1600 x 900 memory
// DC, against Qt drawing the same strings at the same places on the same kind of image with
// glyphs it keeps (QStaticText, laid out once). Goal: the layer at most 1.3 times Qt's kept
// drawing. Qt's plain drawText, which lays each string out again, is a second figure.
#include "platform/winui/gdi_impl.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <chrono>
#include <cwchar>
#include <vector>

namespace {
constexpr int kWidth = 1600, kHeight = 900, kRows = 44, kColumns = 17, kCellWidth = 94, kCellHeight = 20;
constexpr COLORREF kColors[] = {RGB(255, 80, 80), RGB(0, 230, 0), RGB(230, 230, 230), RGB(255, 255, 0)};

struct Cell {
    CString text;
    CRect rect;
    COLORREF color;
};

std::vector<Cell> ScreenOfCells() {
    static const wchar_t* const kNames[] = {L"璞岑银行", L"沃川科技", L"黎朔电力", L"岚汀药业", L"筠泽股份"};
    std::vector<Cell> cells;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            CString s;
            switch (c % 6) {
                case 0: s.Format(L"%06d", 600000 + r * 7); break;
                case 1: s = kNames[r % 5]; break;
                case 2: s.Format(L"%d.%02d", 3 + (r * 31 + c) % 90, (r * 17 + c * 7) % 100); break;
                case 3: s.Format(L"%d", 1000 + (r * 3701 + c * 13) % 900000); break;
                case 4: s.Format(L"%d.%d万", 10 + (r * 53 + c) % 9000, r % 10); break;
                default: s.Format(L"-%d.%02d", (r + c) % 10, (r * 7) % 100); break;
            }
            const int top = kCellHeight + r * kCellHeight;
            cells.push_back({s, CRect(c * kCellWidth + 4, top, (c + 1) * kCellWidth - 4, top + kCellHeight),
                             kColors[(r + c) % 4]});
        }
    return cells;
}

LOGFONT SheetFont() {
    LOGFONT lf{};
    lf.lfHeight = 12;
    lf.lfWidth = 6;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    wcsncpy(lf.lfFaceName, L"宋体", LF_FACESIZE - 1);
    return lf;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
QString ToQString(const CString& s) { return QString::fromWCharArray(s.GetString(), s.GetLength()); }

// Qt drawing the strings with kept layouts; the same font as the layer's, the same places.
struct QtScreen {
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    QFont font;
    std::vector<QStaticText> texts;
    std::vector<QString> strings;
    std::vector<QPoint> places;
    std::vector<QColor> colors;
    explicit QtScreen(const std::vector<Cell>& cells, const QFont& f) : font(f) {
        image.fill(Qt::black);
        const QFontMetrics fm(font);
        for (const Cell& cell : cells) {
            const QString s = ToQString(cell.text);
            strings.push_back(s);
            texts.emplace_back(s);
            texts.back().setTextFormat(Qt::PlainText);
            texts.back().prepare(QTransform(), font);
            places.emplace_back(cell.rect.right - fm.horizontalAdvance(s),
                                cell.rect.top + (cell.rect.Height() - fm.height()) / 2);
            colors.push_back(ToQColor(cell.color));
        }
    }
    void DrawKept() {
        QPainter p(&image);
        p.setFont(font);
        for (size_t i = 0; i < texts.size(); ++i) {
            p.setPen(colors[i]);
            p.drawStaticText(places[i], texts[i]);
        }
    }
    void DrawPlain() {
        QPainter p(&image);
        p.setFont(font);
        const int ascent = QFontMetrics(font).ascent();
        for (size_t i = 0; i < strings.size(); ++i) {
            p.setPen(colors[i]);
            p.drawText(places[i] + QPoint(0, ascent), strings[i]);
        }
    }
};

// The layer's memory DC with the sheet's font selected, transparent text.
struct LayerScreen {
    CDC screen, mem;
    CBitmap bitmap;
    CFont font;
    CBitmap* old_bitmap = nullptr;
    CFont* old_font = nullptr;
    LayerScreen() {
        screen.Attach(::GetDC(nullptr));
        mem.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
        old_bitmap = mem.SelectObject(&bitmap);
        const LOGFONT lf = SheetFont();
        font.CreateFontIndirect(&lf);
        old_font = mem.SelectObject(&font);
        mem.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        mem.SetBkMode(TRANSPARENT);
    }
    ~LayerScreen() {
        mem.SelectObject(old_font);
        mem.SelectObject(old_bitmap);
        ::ReleaseDC(nullptr, screen.Detach());
    }
    const QFont& QtFont() const { return qen::winui::font_of(font.m_hObject)->font; }
    void Draw(const std::vector<Cell>& cells) {
        for (const Cell& cell : cells) {
            mem.SetTextColor(cell.color);
            CRect r = cell.rect;
            mem.DrawText(cell.text, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
};

void BM_QtKeptTextOfAScreen(benchmark::State& state) {
    qen::winui::testing::EnsureApplication();
    const std::vector<Cell> cells = ScreenOfCells();
    LayerScreen layer;
    QtScreen qt(cells, layer.QtFont());
    for (auto _ : state) {
        qt.DrawKept();
        benchmark::DoNotOptimize(qt.image.constBits());
    }
}
BENCHMARK(BM_QtKeptTextOfAScreen)->Unit(benchmark::kMillisecond);

void BM_QtPlainTextOfAScreen(benchmark::State& state) {
    qen::winui::testing::EnsureApplication();
    const std::vector<Cell> cells = ScreenOfCells();
    LayerScreen layer;
    QtScreen qt(cells, layer.QtFont());
    for (auto _ : state) {
        qt.DrawPlain();
        benchmark::DoNotOptimize(qt.image.constBits());
    }
}
BENCHMARK(BM_QtPlainTextOfAScreen)->Unit(benchmark::kMillisecond);

// The layer's screen, each one followed by Qt's kept drawing of the same screen: the ratio of the
// two is taken under the same load on the machine (the time reported is the layer's alone).
void BM_LayerDrawTextOfAScreen(benchmark::State& state) {
    qen::winui::testing::EnsureApplication();
    const std::vector<Cell> cells = ScreenOfCells();
    LayerScreen layer;
    QtScreen qt(cells, layer.QtFont());
    layer.Draw(cells);
    qt.DrawKept();
    using Clock = std::chrono::steady_clock;
    Clock::duration layer_spent{}, qt_spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        layer.Draw(cells);
        benchmark::DoNotOptimize(layer.mem.GetPixel(800, 450));
        const auto between = Clock::now();
        qt.DrawKept();
        benchmark::DoNotOptimize(qt.image.constBits());
        const auto end = Clock::now();
        layer_spent += between - start;
        qt_spent += end - between;
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
    }
    const double qt_ms = std::chrono::duration<double, std::milli>(qt_spent).count() / state.iterations();
    state.counters["qt_kept_ms"] = qt_ms;
    state.counters["x_qt_kept"] = std::chrono::duration<double>(layer_spent) / std::chrono::duration<double>(qt_spent);
}
BENCHMARK(BM_LayerDrawTextOfAScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace
