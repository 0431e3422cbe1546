/*
 * Builds the search row, a rounded text field and a coloured search button on the given root, and
 * checks the text before a search. The field and button follow the root's width, and a tap on the
 * root outside the field ends editing. The two checks report an empty keyword differently: the
 * button's check ends editing and shows a toast on the root, while the return key's check shows a
 * toast on the key window.
 */
#include "video/browse/SearchBox.h"

#include "config/AppConfig.h"
#include "kit/overlays/Toast.h"
#include "kit/text/Keyboard.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "kit/view/GestureRecognizer.h"
#include "kit/view/View.h"

using namespace Qt::StringLiterals;

namespace SearchBox {

namespace {

const QString kNoKeyword = u"请输入关键字"_s;

} // namespace

Row build(kit::View *root)
{
    Row row;
    const double width = root->bounds().width();
    // With a root 320 wide, the field spans x 10 to 245 and the button spans x 252 to 310.
    auto *field = new kit::TextField(QRectF(10, 5, width - 85, 30), root);
    field->setBorderStyle(kit::TextField::BorderStyle::RoundedRect);
    field->setReturnKeyType(kit::TextField::ReturnKeyType::Search);
    field->setClearButtonMode(kit::TextField::ClearButtonMode::WhileEditing);
    field->setFont(kit::systemFont(15));
    kit::setAutoresizingMask(field, kit::FlexibleWidth);

    auto *button = new kit::Button(QRectF(width - 68, 5, 58, 30), root);
    button->setTitle(u"搜索"_s);
    button->setTitleColor(Qt::white);
    button->setTitleFont(kit::systemFont(15));
    // The button's colour is the hex string stored under "btmColor2" in the app config.
    button->setBackgroundColor(kit::colorFromHex(AppConfig::string(u"btmColor2"_s)));
    button->setCornerRadius(4);
    button->setExclusiveTouch(true);
    kit::setAutoresizingMask(button, kit::FlexibleLeftMargin);

    // The field is held through a QPointer, so the filter below sees null once the field is gone
    // and then lets every touch through.
    QPointer<kit::TextField> box(field);
    auto *background = new kit::TapGestureRecognizer([root](kit::GestureRecognizer *) { kit::endEditing(root); });
    background->setShouldReceiveTouch([root, box](kit::GestureRecognizer *, QPointF point) {
        // Touches inside the field, mapped to root coordinates, are refused, so tapping the field
        // does not end its own editing.
        return !box || !QRectF(box->mapTo(root, QPoint(0, 0)), box->size()).contains(point);
    });
    background->attach(root);

    row.field = field;
    row.button = button;
    return row;
}

bool buttonMaySearch(kit::View *root, const QString &text)
{
    // Only an empty string is refused; text made only of spaces passes.
    if (!text.isEmpty())
        return true;
    kit::endEditing(root);
    kit::Toast::show(root, kNoKeyword);
    return false;
}

bool returnMaySearch(const QString &text)
{
    if (!text.isEmpty())
        return true;
    kit::Toast::showOnKeyWindow(kNoKeyword, 0.8, kit::Toast::Position::Center);
    return false;
}

} // namespace SearchBox
