// A whole process that opens a media URL on its own thread and ends while the open is still
// waiting, as the app does when the user quits during a stalled open:
//   media_exit_probe <url> keep|drop
// It ends when its standard input says "quit" (drop: after letting go of the session first).
#include "kit/media/ThreadedMediaSession.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    auto session = std::make_unique<kit::media::ThreadedMediaSession>(kit::media::MediaSession::Hooks{});
    session->setSource(QUrl(args.at(1)));
    const bool drop = args.at(2) == QLatin1String("drop");

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64] = {};
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0 || QByteArray(line).startsWith("quit")) {
            if (drop)
                session.reset();
            app.quit();
        }
    });
    const int code = app.exec();
    std::fflush(stdout);
    return code;
}
