// The view factory. The program makes no views yet; what the frames need of it is the parking
// window of views: the first main frame ever given.
#pragma once

class CWnd;

class CViewManager {
public:
    CViewManager();
    // Keeps the first frame given; later calls change nothing.
    void SetMainFrame(CWnd* frame);
    CWnd* GetMainFrame() const { return m_mainFrame; }

private:
    CWnd* m_mainFrame = nullptr;
};
