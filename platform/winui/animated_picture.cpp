// The animated picture class: a picture file (GIF or any single image the image readers know)
// decoded into whole frames with their delays, shown in turn on a timer.
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <vector>

namespace qen::winui {
namespace {
constexpr UINT_PTR kFrameTimer = 1;
constexpr int kDefaultDelayMs = 100;
constexpr int kShortestDelayMs = 20;  // delays of 0 or 10 ms are common and meant as "fast"

struct Frame {
    QImage image;
    int delay_ms;
};

// Reads until the reader fails or has no more, so a file damaged midway keeps the frames before
// the damage. Unreadable data gives an empty vector.
std::vector<Frame> decode(QIODevice* device) {
    std::vector<Frame> frames;
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    QImage image;
    while (reader.read(&image)) {
        // Asked after read, so it is the time the frame just read stays up. A delay of 0 becomes
        // 100, 10 becomes 20 and 50 stays 50.
        const int delay = reader.nextImageDelay();
        frames.push_back({image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                          delay <= 0 ? kDefaultDelayMs : std::max(delay, kShortestDelayMs)});
        if (!reader.supportsAnimation() || !reader.canRead()) break;
    }
    return frames;
}

// While frames is not empty, current is a valid index into it, and playing is true only with two
// or more frames. load and unload keep this by stopping first and setting current back to 0.
struct AnimatedPictureState : ClassState {
    explicit AnimatedPictureState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    std::vector<Frame> frames;
    size_t current = 0;
    bool playing = false;
    COLORREF back = CLR_DEFAULT;

    void paint(CDC& dc) {
        CRect r;
        GetClientRect(hwnd, &r);
        // The background goes first because frames may have transparent pixels; the frame is then
        // drawn unscaled from the top left corner.
        if (back == CLR_DEFAULT) copy_parent_background(hwnd, dc);
        else dc.FillSolidRect(&r, back);
        if (current < frames.size()) dc_painter(dc.m_hDC).drawImage(QPoint(0, 0), frames[current].image);
    }

    // Does not start playing; that takes APM_PLAY. On failure the former picture is gone too.
    BOOL load(QIODevice* device) {
        stop();
        frames = decode(device);
        current = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return frames.empty() ? FALSE : TRUE;
    }

    void unload() {
        stop();
        frames.clear();
        current = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
    }

    // Starts from current, so playing after a stop resumes at the frame shown. A still picture is
    // only repainted and does not count as playing.
    void play() {
        if (frames.size() < 2) {
            InvalidateRect(hwnd, nullptr, FALSE);
            return;
        }
        playing = true;
        SetTimer(hwnd, kFrameTimer, static_cast<UINT>(frames[current].delay_ms), nullptr);
    }

    void stop() {
        playing = false;
        KillTimer(hwnd, kFrameTimer);
    }

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp) {
        switch (message) {
            case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
            // Nothing is erased here, since paint covers the background itself.
            case WM_ERASEBKGND: return TRUE;
            // Mouse input passes through to the window beneath.
            case WM_NCHITTEST: return HTTRANSPARENT;
            case WM_TIMER:
                // A tick that still arrives after stop finds playing false and moves nothing.
                if (wp != kFrameTimer || !playing || frames.empty()) return DefWindowProc(hwnd, message, wp, lp);
                current = (current + 1) % frames.size();
                InvalidateRect(hwnd, nullptr, FALSE);
                // Set anew at each tick because every frame has its own delay.
                SetTimer(hwnd, kFrameTimer, static_cast<UINT>(frames[current].delay_ms), nullptr);
                return 0;
            case APM_LOADFILE: {
                const auto* path = reinterpret_cast<LPCTSTR>(lp);
                if (!path) return FALSE;
                QFile file(to_qstring(path));
                if (!file.open(QIODevice::ReadOnly)) {
                    // A file that cannot be opened clears the picture, as an undecodable one does;
                    // a null path leaves it alone.
                    unload();
                    return FALSE;
                }
                return load(&file);
            }
            case APM_LOADMEMORY: {
                if (!lp) return FALSE;
                // wp is the number of bytes at lp. They are copied and fully decoded before this
                // returns, so the sender may free them afterwards.
                QByteArray bytes(reinterpret_cast<const char*>(lp), static_cast<qsizetype>(wp));
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::ReadOnly);
                return load(&buffer);
            }
            case APM_PLAY: play(); return 0;
            case APM_STOP: stop(); return 0;
            case APM_UNLOAD: unload(); return 0;
            case APM_GETFRAMECOUNT: return static_cast<LRESULT>(frames.size());
            case APM_GETFRAME: return static_cast<LRESULT>(current);
            case APM_ISPLAYING: return playing ? TRUE : FALSE;
            case APM_GETSIZE:
                // The first frame's size stands for the whole picture; without frames it is 0 by
                // 0.
                if (auto* s = reinterpret_cast<SIZE*>(lp))
                    *s = frames.empty() ? SIZE{0, 0} : SIZE{frames[0].image.width(), frames[0].image.height()};
                return 0;
            case APM_SETBKCOLOR: back = static_cast<COLORREF>(lp); InvalidateRect(hwnd, nullptr, FALSE); return 0;
            default: return DefWindowProc(hwnd, message, wp, lp);
        }
    }
};
}  // namespace

LRESULT animated_picture_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
    return class_proc<AnimatedPictureState>(hwnd, message, wp, lp);
}

}  // namespace qen::winui
