#include "gui_fixture.h"

#include "platform/winui/commonctrls.h"

using namespace qen::winui::testing;

namespace {

class DateTimeFormatTest : public GuiTest {};

// Whether two pickers show the same picture.
bool SameShown(CWnd& a, CWnd& b, const CRect& area)
{
    for (int y = 0; y < area.bottom; ++y)
        for (int x = 0; x < area.right; ++x)
            if (ShownPixel(&a, x, y) != ShownPixel(&b, x, y)) return false;
    return true;
}

TEST_F(DateTimeFormatTest, FourYearLettersShowTheYearOnce)
{
    CWnd top;
    ASSERT_TRUE(CreateTop(top, 0, 0, 400, 200));
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 1;
    st.wDay = 5;
    const wchar_t* formats[] = {L"yyyy-MM-dd", L"yyy-MM-dd", L"yy-MM-dd"};
    CDateTimeCtrl pickers[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(CreateChild(pickers[i], top, CRect(0, i * 30, 160, i * 30 + 24), 100 + i, DATETIMEPICK_CLASS));
        pickers[i].SetTime(&st);
        pickers[i].SetFormat(formats[i]);
    }
    Pump();
    const CRect area(0, 0, 120, 24);  // the text, left of the drop-down button
    // "yyy" is the four-digit year as well; two letters are not.
    EXPECT_TRUE(SameShown(pickers[0], pickers[1], area));
    EXPECT_FALSE(SameShown(pickers[0], pickers[2], area));
    top.DestroyWindow();
}

}  // namespace
