#pragma once

#include <QFont>
#include <QString>

namespace kit {

// Every font of the app is the system font, WenQuanYi Micro Hei (it carries the Chinese texts);
// a font asked for by name ("Helvetica-Bold", "HelveticaNeue", "Forza-Medium") keeps only its
// bold and italic traits. Sizes are points, and one point is one pixel of the window.
QString systemFontFamily();
QFont font(const QString &name, double size);
QFont systemFont(double size);
QFont boldSystemFont(double size);
// The size in points of a font made by these functions.
double fontSize(const QFont &font);
QFont fontWithSize(const QFont &font, double size);

// Makes sure the system font is known (registering the installed file when the font database
// lacks it) and makes it the application's default font. Call once after the application object
// exists; the kit's own widgets use the family explicitly either way.
void installSystemFont();

} // namespace kit
