#include "app/Application.h"
#include "kit/core/Bundle.h"
#include "kit/core/Clock.h"
#include "kit/core/Context.h"
#include "kit/core/DeviceProfile.h"
#include "kit/core/Settings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QWidget *topLevelWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isWindow())
            return widget;
    return nullptr;
}

} // namespace

// The process entry: reads the flags, sets up what must exist before the launch, then runs the
// application with its delegate (src/app).
int main(int argc, char *argv[])
{
    // Both must be in the environment before the application object exists.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // Web views load their engine later, and it shares OpenGL contexts, which is set before the app exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"kavel"_s);
    QApplication::setOrganizationName(u"kavel"_s);
    // Every service of the run lives here, and goes (in the reverse order of its making) before the
    // application object does.
    kit::Context context;

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Kavel, the game-video client"_s);
    parser.addHelpOption();
    const QCommandLineOption bundleOption(u"bundle"_s, u"Use the app bundle in DIR."_s, u"DIR"_s);
    const QCommandLineOption deviceOption(u"device"_s, u"Device profile: iphone or ipad."_s, u"NAME"_s);
    const QCommandLineOption siteOption(u"site"_s, u"Point every host of the settings at URL."_s, u"URL"_s);
    const QCommandLineOption snapshotOption(u"snapshot"_s, u"Save the window as a PNG when --quit-after quits."_s, u"FILE"_s);
    const QCommandLineOption quitOption(u"quit-after"_s, u"Quit after SECONDS."_s, u"SECONDS"_s);
    parser.addOptions({bundleOption, deviceOption, siteOption, snapshotOption, quitOption});
    parser.process(app);

    if (parser.isSet(bundleOption))
        kit::Bundle::setMainBundlePath(parser.value(bundleOption));
    if (parser.isSet(deviceOption) && !kit::DeviceProfile::setCurrent(parser.value(deviceOption))) {
        std::fprintf(stderr, "kavel: unknown device \"%s\" (iphone or ipad)\n", qPrintable(parser.value(deviceOption)));
        return 2;
    }
    if (parser.isSet(siteOption)) {
        const QUrl site(parser.value(siteOption), QUrl::StrictMode);
        if (!site.isValid() || (site.scheme() != u"http"_s && site.scheme() != u"https"_s) || site.host().isEmpty()) {
            std::fprintf(stderr, "kavel: --site wants an http(s) URL\n");
            return 2;
        }
        kit::Settings::instance().pointHostsAt(site.toString(QUrl::StripTrailingSlash));
    }

    if (parser.isSet(quitOption)) {
        bool ok = false;
        const double seconds = parser.value(quitOption).toDouble(&ok);
        if (!ok || seconds < 0) {
            std::fprintf(stderr, "kavel: --quit-after wants a number of seconds\n");
            return 2;
        }
        // The snapshot is taken here: quitting closes the windows first.
        const QString snapshot = parser.value(snapshotOption);
        kit::after(seconds, [snapshot] {
            if (!snapshot.isEmpty()) {
                QWidget *window = topLevelWindow();
                if (!window || !window->grab().save(snapshot, "PNG"))
                    std::fprintf(stderr, "kavel: could not save the snapshot to %s\n", qPrintable(snapshot));
            }
            QCoreApplication::quit();
        });
    } else if (parser.isSet(snapshotOption)) {
        std::fprintf(stderr, "kavel: --snapshot is taken at --quit-after\n");
        return 2;
    }

    return runApplication(app);
}
