#pragma once
// One proxy of the application's style per kind of control, made at first use and going with
// the application (a widget does not own the style it is given).
#include <QCoreApplication>
#include <QPointer>
#include <QStyle>

namespace qen::winui {

template <class Style>
QStyle* shared_style() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new Style;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace qen::winui
