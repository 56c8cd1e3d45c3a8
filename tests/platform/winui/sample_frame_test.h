// The fixture of the tests that work on the sample frame: the frame, shown, and no test hooks
// left behind.
#pragma once

#include "frame_sample.h"
#include "gui_fixture.h"

class SampleFrameTest : public GuiTest {
protected:
    frame_sample::SampleFrame* frame = nullptr;

    void SetUp() override {
        frame = frame_sample::CreateSampleFrame(CRect(30, 30, 670, 510));
        ASSERT_NE(frame, nullptr);
        qen::winui::testing::Pump();
    }
    void TearDown() override {
        qen::winui::testing::ResetHooks();
        if (frame && frame->m_hWnd) frame->DestroyWindow();  // the frame deletes itself
        GuiTest::TearDown();
    }
};
