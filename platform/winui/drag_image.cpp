// The drag image of image lists: one picture at a time that follows the cursor over a locked
// window, shown as a small input-transparent window of the picture's shape.
#include "platform/winui/imagelist_impl.h"

#include "platform/winui/testing.h"
#include "platform/winui/window_impl.h"

#include <QBitmap>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace qen::winui {
namespace {
// Shows a single picture at the cursor during a drag, using one shared state, drag.
// ImageList_BeginDrag stores the image and hotspot, ImageList_DragEnter sets the window and
// position and creates the widget on first need, and later calls change the state and let place()
// apply it. Leaving only hides the picture, so entering again can reuse it; ImageList_EndDrag
// deletes it and resets everything. Without a stored image, entering, moving and showing return
// FALSE.
class DragPicture : public QWidget {
public:
    explicit DragPicture(const QImage& image)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus),
          image_(image) {
        // Showing the picture must not take activation from the window in use.
        setAttribute(Qt::WA_ShowWithoutActivating);
        resize(image.size());
        // Only the opaque pixels show.
        setMask(QBitmap::fromImage(image.createAlphaMask()));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

struct DragState {
    QImage image;
    QPoint hotspot;
    HWND lock = nullptr;
    QPoint pos;  // in the locked window's coordinates
    bool shown = false;
    // Becomes null by itself if the widget is destroyed elsewhere, which is why it is tested
    // before use.
    QPointer<DragPicture> picture;
} drag;

// With the window's origin at (100, 50), a position of (20, 10) and a hotspot of (5, 5), the
// picture's corner lands at (115, 55). Without a window the origin is (0, 0), so the position
// counts as screen coordinates.
QPoint screen_pos() {
    QPoint origin;
    if (WndImpl* impl = impl_of(drag.lock)) origin = screen_origin(impl);
    return origin + drag.pos - drag.hotspot;
}

void place() {
    if (!drag.picture) return;
    drag.picture->move(screen_pos());
    drag.picture->setVisible(drag.shown);
}
}  // namespace
}  // namespace qen::winui

using namespace qen::winui;

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotspot_x, int hotspot_y) {
    // Fetched and checked before the previous drag is ended, so a bad index leaves that drag
    // running.
    const QImage image = image_list_image(list, index);
    if (image.isNull()) return FALSE;
    ImageList_EndDrag();
    drag.image = image;
    drag.hotspot = QPoint(hotspot_x, hotspot_y);
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    if (drag.image.isNull()) return FALSE;
    drag.lock = lock;
    drag.pos = QPoint(x, y);
    drag.shown = true;
    if (!drag.picture) drag.picture = new DragPicture(drag.image);
    place();
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    if (drag.image.isNull()) return FALSE;
    drag.pos = QPoint(x, y);
    place();
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
    if (drag.image.isNull()) return FALSE;
    drag.shown = show != FALSE;
    place();
    return TRUE;
}

BOOL ImageList_DragLeave(HWND) {
    drag.shown = false;
    place();
    return TRUE;
}

void ImageList_EndDrag() {
    // Deleted before the reset, which would otherwise drop the only pointer to the widget. With no
    // picture this does nothing.
    delete drag.picture.data();
    drag = DragState{};
}

bool qen::winui::testing::DragImageShown(RECT* screen_rect) {
    // The rectangle is left unwritten when no picture is shown.
    if (drag.image.isNull() || !drag.shown) return false;
    if (screen_rect) {
        const QPoint p = screen_pos();
        *screen_rect = RECT{p.x(), p.y(), p.x() + drag.image.width(), p.y() + drag.image.height()};
    }
    return true;
}
