/*
 * Builds the shared login and register form from kit views. The root view is sized to the screen,
 * and a press on it ends editing. Field rows and buttons sit in a column of kColumnWidth, centred
 * in the root and kept centred as it resizes. Each field row has a tagged frame view that holds
 * the text field directly, so a screen can reach the frame through the field's parent and pass it
 * to setFrameError to switch the border between normal and error. Web pages are built from the
 * main storyboard's home-page web scene.
 */
#include "account/AccountForm.h"

#include "config/AppConfig.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/core/DeviceProfile.h"
#include "kit/screens/Storyboard.h"
#include "kit/screens/ViewController.h"
#include "kit/text/Keyboard.h"
#include "kit/text/TextField.h"
#include "kit/view/Colors.h"
#include "kit/view/Fonts.h"
#include "shell/Scenes.h"

#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

// A touch on the form's background ends editing, as the screens' background touch does.
class FormBackground : public kit::View {
public:
    using kit::View::View;

protected:
    // Editing ends first, and the base handler still gets the press afterwards.
    void mousePressEvent(QMouseEvent *event) override
    {
        kit::endEditing(this);
        kit::View::mousePressEvent(event);
    }
};

// With both side margins flexible, an element keeps its width and stays centred when the root
// widens.
constexpr kit::Autoresizing kCentred = kit::FlexibleLeftMargin | kit::FlexibleRightMargin;

} // namespace

namespace AccountForm {

QColor normalBorderColor()
{
    return QColor::fromRgbF(0.667f, 0.667f, 0.667f);
}

QColor errorBorderColor()
{
    return QColor(255, 0, 0);
}

QColor accentColor()
{
    return kit::colorFromHex(AppConfig::string(u"btmColor2"_s));
}

kit::View *makeRootView()
{
    auto *root = new FormBackground(QRectF(QPointF(0, 0), kit::DeviceProfile::current().screenSize));
    root->setBackgroundColor(QColor(0xF2, 0xF3, 0xF5));
    return root;
}

QRectF columnFrame(const kit::View *root, double y, double height)
{
    // Centres a column of kColumnWidth: in a 320-wide root the column starts at (320 - 280) / 2 =
    // 40.
    return QRectF((root->bounds().width() - kColumnWidth) / 2, y, kColumnWidth, height);
}

kit::TextField *addField(kit::View *root, double y, int frameTag, const QString &iconName,
                         const QString &placeholder)
{
    auto *frame = new kit::View(columnFrame(root, y), root);
    frame->setTag(frameTag);
    frame->setBackgroundColor(Qt::white);
    frame->setCornerRadius(3);
    kit::setAutoresizingMask(frame, kCentred);
    // A new row starts with the normal border, so it looks the same as a row cleared after an
    // error.
    setFrameError(frame, false);

    auto *icon = new kit::ImageView(QRectF(12, 12, 20, 20), frame);
    icon->setImageNamed(iconName);

    // The field starts at x 44, to the right of the 20-wide icon at x 12, and leaves 8 on the
    // right, so it is 280 - 52 = 228 wide and a full row high.
    auto *field = new kit::TextField(QRectF(44, 0, kColumnWidth - 52, kRowHeight), frame);
    field->setPlaceholder(placeholder);
    field->setFont(kit::systemFont(16));
    field->setTextColor(QColor(0x33, 0x33, 0x33));
    field->setClearButtonMode(kit::TextField::ClearButtonMode::WhileEditing);
    // The scene's "did end on exit" wiring: the return key gives the keyboard up unless the
    // screen moved it on.
    field->setResignsFirstResponderOnReturn(true);
    return field;
}

void setFrameError(QWidget *frameView, bool error)
{
    // Anything that is not a kit::View, including a null frame, is left alone.
    if (auto *frame = qobject_cast<kit::View *>(frameView))
        frame->setBorder(error ? kErrorBorderWidth : kNormalBorderWidth,
                         error ? errorBorderColor() : normalBorderColor());
}

kit::Button *addFilledButton(kit::View *root, double y, const QString &title, const QColor &color)
{
    auto *button = new kit::Button(columnFrame(root, y), root);
    button->setBackgroundImage(kit::imageFromColor(color));
    // The highlighted state uses the same colour darkened by 115, so a press shows without needing
    // a second colour.
    button->setBackgroundImage(kit::imageFromColor(color.darker(115)), kit::ControlState::Highlighted);
    button->setCornerRadius(4);
    // Clipping keeps the square background image inside the rounded corners.
    button->setClipsToBounds(true);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(kit::boldSystemFont(18));
    button->setExclusiveTouch(true);
    kit::setAutoresizingMask(button, kCentred);
    return button;
}

kit::Button *makeTextButton(const QRectF &frame, const QString &title, const QColor &color, double fontSize)
{
    // The button is created without a parent, so the caller must add it to a view itself.
    auto *button = new kit::Button(frame);
    button->setTitle(title);
    button->setTitleColor(color);
    button->setTitleColor(color.lighter(140), kit::ControlState::Highlighted);
    button->setTitleFont(kit::systemFont(fontSize));
    kit::setAutoresizingMask(button, kCentred);
    return button;
}

kit::ViewController *makeWebPage(const QString &urlString, const QString &title)
{
    // The page is set up to be pushed (isPresent false), not presented.
    return kit::Storyboard::main().instantiateViewController(scenes::HomePageWebViewController,
                                                             {.urlString = urlString, .title = title, .isPresent = false});
}

} // namespace AccountForm
