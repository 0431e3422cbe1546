#include "kit/view/Fonts.h"

#include "kit/view/ViewLog.h"

#include "kit/core/Clock.h"

#include <QGuiApplication>
#include <QFontDatabase>

#include <cmath>
#include <mutex>

using namespace Qt::StringLiterals;

namespace kit {

namespace {
constexpr const char *kFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Whoever comes second waits until the first has finished, so no text is laid out with the family
// still missing. Once per process, not per context: the font database is the application's.
void ensureFamilyKnown()
{
    static std::once_flag checked;
    if (!QCoreApplication::instance())
        return;
    std::call_once(checked, [] {
        if (QFontDatabase::hasFamily(systemFontFamily()))
            return;
        if (QFontDatabase::addApplicationFont(QString::fromUtf8(kFontFile)) < 0)
            qCWarning(lcView) << "system font missing; Chinese text will not draw or measure correctly";
    });
}

void useFamilyByDefault()
{
    QFont f = QGuiApplication::font();
    f.setFamily(systemFontFamily());
    QGuiApplication::setFont(f);
}
} // namespace

QString systemFontFamily()
{
    return u"WenQuanYi Micro Hei"_s;
}

QFont systemFont(double size)
{
    ensureFamilyKnown();
    QFont f(systemFontFamily());
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

QFont boldSystemFont(double size)
{
    QFont f = systemFont(size);
    f.setBold(true);
    return f;
}

QFont font(const QString &name, double size)
{
    QFont f = systemFont(size);
    // Traits follow the name: "Helvetica-Bold", "Arial-BoldItalicMT", "HelveticaNeue-Oblique".
    const QString &style = name;
    if (style.contains(u"Bold"_s, Qt::CaseInsensitive) || style.contains(u"Heavy"_s, Qt::CaseInsensitive)
        || style.contains(u"Black"_s, Qt::CaseInsensitive))
        f.setBold(true);
    if (style.contains(u"Italic"_s, Qt::CaseInsensitive) || style.contains(u"Oblique"_s, Qt::CaseInsensitive))
        f.setItalic(true);
    return f;
}

double fontSize(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF();
}

QFont fontWithSize(const QFont &font, double size)
{
    QFont f = font;
    f.setPixelSize(std::max(1, int(std::lround(size))));
    return f;
}

void installSystemFont()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    ensureFamilyKnown();
    useFamilyByDefault();
}

namespace {
// Any program that draws with the kit (the app, the tests) gets the system font as its default
// when its application object is made. Reading the system's fonts takes milliseconds, so it runs on
// a worker while the start goes on; Qt's font database makes the first text measured or drawn wait
// for it. Fontconfig reads the environment meanwhile: a program sets its variables before making
// the application object, or waits for the global thread pool first.
void installAtStart()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    globalAsync([] { ensureFamilyKnown(); });
    useFamilyByDefault();
}
Q_COREAPP_STARTUP_FUNCTION(installAtStart)
} // namespace

} // namespace kit
