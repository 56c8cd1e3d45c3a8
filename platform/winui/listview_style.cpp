// The style of the list views: the application's style, with the cell and row panels and the
// focus frame drawn here. The application's style works out its frame colours anew at every
// primitive it draws, and a list draws two primitives per cell at every paint, which made those
// colours a fair part of what a list costs to paint.
#include "platform/winui/listview_widget.h"
#include "platform/winui/shared_style.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionViewItem>

namespace qen::winui {
QPalette::ColorGroup color_group(const QStyleOption& option) {
    if (!(option.state & QStyle::State_Enabled)) return QPalette::Disabled;
    return (option.state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
}

namespace {

class ListViewStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p, const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        const bool selected = option->state & State_Selected;
        switch (element) {
            case PE_PanelItemViewRow:
                // The row behind its cells: the highlight of a selected row, else the alternate
                // colour when it has one.
                if (!item) break;
                if (selected && styleHint(SH_ItemView_ShowDecorationSelected, option, widget))
                    p->fillRect(option->rect, option->palette.brush(color_group(*option), QPalette::Highlight));
                else if (item->features & QStyleOptionViewItem::Alternate)
                    p->fillRect(option->rect, option->palette.brush(color_group(*option), QPalette::AlternateBase));
                return;
            case PE_PanelItemViewItem:
                // A cell: the highlight over all of a selected one, else its own background. (A
                // cell that highlights its text only is the base style's.)
                if (!item || (selected && !item->showDecorationSelected)) break;
                if (selected) p->fillRect(option->rect, option->palette.brush(color_group(*option), QPalette::Highlight));
                else if (item->backgroundBrush.style() != Qt::NoBrush) p->fillRect(option->rect, item->backgroundBrush);
                return;
            case PE_FrameFocusRect: {
                // The platform's focus frame: a dotted line one pixel wide around the item.
                const QRect r = option->rect;
                if (r.width() < 1 || r.height() < 1) return;
                const QBrush dots(option->palette.color(color_group(*option), selected ? QPalette::HighlightedText : QPalette::Text),
                                  Qt::Dense4Pattern);
                p->fillRect(QRect(r.left(), r.top(), r.width(), 1), dots);
                p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), dots);
                p->fillRect(QRect(r.left(), r.top(), 1, r.height()), dots);
                p->fillRect(QRect(r.right(), r.top(), 1, r.height()), dots);
                return;
            }
            default: break;
        }
        QProxyStyle::drawPrimitive(element, option, p, widget);
    }
};

}  // namespace

QStyle* list_view_style() { return shared_style<ListViewStyle>(); }

}  // namespace qen::winui
