// Recolouring the formula editor's source after one keystroke, on 5 KB and 20 KB of formula text,
// beside scanning the same text alone. Goal: 5 KB within 16 ms; over 50 ms at 20 KB calls for
// recolouring from the changed statement on.
#include "app/formulas/dialogs/formula_colorize.h"
#include "app/formulas/dialogs/formula_lexer.h"
#include "platform/winui/richedit.h"
#include "platform/winui/testing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Typical formula statements with comments, strings, colours and calls, up to `bytes` characters.
std::wstring FormulaText(size_t bytes)
{
    const std::wstring lines[] = {
        L"DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\n",
        L"DEA:EMA(DIF,MID),COLORRED,LINETHICK2;\r\n",
        L"{累计的成交量}VV:=SUM(VOL,N)/100;\r\n",
        L"DRAWTEXT(CROSS(DIF,DEA),LOW,'金叉'),COLORYELLOW;\r\n",
        L"STICKLINE(C>O,O,C,3,0),COLORSTICK;\r\n",
    };
    std::wstring text;
    for (size_t i = 0; text.size() < bytes; ++i) text += lines[i % 5];
    return text;
}

void BM_RecolourAfterKeystroke(benchmark::State& state)
{
    qen::winui::testing::EnsureApplication();
    CWnd top;
    top.CreateEx(0, nullptr, L"editor", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    CRichEditCtrl edit;
    edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL, CRect(0, 0, 800, 600), &top, 1);
    edit.SetWindowText(FormulaText(static_cast<size_t>(state.range(0))).c_str());
    XFormulaLexer lexer;
    ColorizeFormulaText(edit, lexer);
    const long middle = edit.GetTextLength() / 2;
    for (auto _ : state) {
        edit.SetSel(middle, middle);
        edit.ReplaceSel(L"A");
        ColorizeFormulaText(edit, lexer);
        state.PauseTiming();
        edit.SetSel(middle, middle + 1);
        edit.ReplaceSel(L"");
        state.ResumeTiming();
    }
    edit.DestroyWindow();
    top.DestroyWindow();
}
BENCHMARK(BM_RecolourAfterKeystroke)->Arg(5 * 1024)->Arg(20 * 1024)->Unit(benchmark::kMillisecond);

void BM_TokenizeOnly(benchmark::State& state)
{
    std::wstring text = FormulaText(static_cast<size_t>(state.range(0)));
    std::erase(text, L'\r');
    XFormulaLexer lexer;
    for (auto _ : state) {
        std::vector<XFormulaToken> tokens;
        lexer.Tokenize(text, tokens);
        benchmark::DoNotOptimize(tokens.data());
    }
}
BENCHMARK(BM_TokenizeOnly)->Arg(5 * 1024)->Arg(20 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
