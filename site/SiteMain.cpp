#include "Site.h"

#include "kit/core/Context.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int usage(const char *program)
{
    std::fprintf(stderr, "usage: %s [--port N] [--data DIR] [--log FILE]\n", program);
    return 2;
}

} // namespace

// kavel-site: the sample site on 127.0.0.1 (never on another address).
int main(int argc, char *argv[])
{
    int port = 8421;
    site::SiteOptions options;
    options.dataDir = KAVEL_SITE_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage(argv[0]);
        if (arg == "--port") {
            char *end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || value < 0 || value > 65535)
                return usage(argv[0]);
            port = int(value);
        } else if (arg == "--data") {
            options.dataDir = argv[++i];
        } else if (arg == "--log") {
            options.logFile = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }

    // Signals are taken by sigwait below, not by whichever server thread they happen to hit.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The routes read the secrets they check from the app's settings, a service of a context.
    kit::Context context;
    site::Site site(options);
    const int bound = site.bind(port);
    if (bound < 0) {
        std::fprintf(stderr, "kavel-site: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("kavel-site: http://127.0.0.1:%d (data %s)\n", bound, options.dataDir.c_str());
    std::fflush(stdout);

    std::thread server([&site] { site.serve(); });
    int signal = 0;
    sigwait(&signals, &signal);
    site.stop();
    server.join();
    return 0;
}
