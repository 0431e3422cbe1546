#pragma once

#include "kit/controls/Button.h"
#include "kit/text/TextField.h"

#include <QPointer>
#include <QString>

namespace kit {
class View;
}

// The search row both search screens put at the top of their view, a box and its button, and what
// the two do with a box left empty. A touch on the screen's background, outside the box, ends
// editing.
namespace SearchBox {

inline constexpr double rowHeight = 40;

struct Row {
    QPointer<kit::TextField> field;
    QPointer<kit::Button> button;
};

// Made in root, the screen's view; the screen wires the button and the return key.
Row build(kit::View *root);

// Whether the button may search with the box's text. Without a keyword it ends editing and says
// "请输入关键字" over the screen.
bool buttonMaySearch(kit::View *root, const QString &text);
// Whether the return key may search with the box's text. Without a keyword it says "请输入关键字"
// over the key window for 0.8 s, in the centre.
bool returnMaySearch(const QString &text);

} // namespace SearchBox
