#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QWidget;

namespace kit {
class Button;
class TextField;
class View;
class ViewController;
} // namespace kit

// What the login and register screens share: a light form whose background ends editing when
// touched, fields each framed by a tagged view whose border tells normal from error, filled and
// text buttons in one centred column, and the web pages they push.
namespace AccountForm {

inline constexpr double kColumnWidth = 280;
inline constexpr double kRowHeight = 44;
inline constexpr double kNormalBorderWidth = 0.7;
inline constexpr double kErrorBorderWidth = 1.0;

QColor normalBorderColor(); // light gray
QColor errorBorderColor();  // red
// The edition's accent ("btmColor2"), for the main button and links.
QColor accentColor();

// The screen's view, at the screen's size.
kit::View *makeRootView();

// A column frame at height y of the root, centred however wide the root becomes.
QRectF columnFrame(const kit::View *root, double y, double height = kRowHeight);

// A framed field row: the frame view (tagged) with an icon and the text field inside.
kit::TextField *addField(kit::View *root, double y, int frameTag, const QString &iconName,
                         const QString &placeholder);
void setFrameError(QWidget *frameView, bool error);

kit::Button *addFilledButton(kit::View *root, double y, const QString &title, const QColor &color);
// A button showing only its title, in the accent or the given colour.
kit::Button *makeTextButton(const QRectF &frame, const QString &title, const QColor &color, double fontSize);

// The in-app web page from the storyboard with its address and title, to be pushed.
kit::ViewController *makeWebPage(const QString &urlString, const QString &title);

} // namespace AccountForm
