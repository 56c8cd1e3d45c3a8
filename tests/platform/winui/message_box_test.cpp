// Message boxes as the user meets them (no test hook): the window is wide enough for its caption
// and the title band's buttons, whatever the length of the question.
#include "tests/platform/winui/gui_fixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTimer>

namespace {

class MessageBoxTest : public GuiTest {};

TEST_F(MessageBoxTest, TheBoxIsWideEnoughForItsCaptionAndTheTitleBandsButtons) {
    struct Case {
        const wchar_t *text, *caption;
    };
    const Case cases[] = {
        {L"请选择指标类型！", L"Velmor金融终端"},
        {L"确定?", L"本地数据可能不全，需要先下载数据"},
        {L"本地数据可能不全，需要先下载数据。是否下载？这一行比标题长得多，决定宽度的是它自己。", L"下载"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.caption).toStdString());
        int width = -1, needed = 0;
        // The box runs modally: it is measured and closed from the event loop it runs.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            width = box->width();
            // The caption and at least three title-band buttons of 24 pixels beside it.
            needed = box->fontMetrics().horizontalAdvance(box->windowTitle()) + 3 * 24;
            box->done(QMessageBox::Ok);
        });
        EXPECT_EQ(MessageBox(nullptr, c.text, c.caption, MB_OK), IDOK);
        ASSERT_GE(width, 0) << "the box was shown";
        EXPECT_GE(width, needed);
    }
}

}  // namespace
