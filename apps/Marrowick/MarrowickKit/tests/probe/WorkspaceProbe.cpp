// A tiny app for the workspace's tests: it runs until SIGTERM, which it writes down in the file its
// first argument names before it goes.
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int marker = -1;

void terminated(int) {
    static const char text[] = "terminated\n";
    if (marker >= 0) (void)::write(marker, text, sizeof text - 1);
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) marker = ::open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    struct sigaction action {};
    action.sa_handler = terminated;
    ::sigaction(SIGTERM, &action, nullptr);
    static const char text[] = "started\n";
    if (marker >= 0) (void)::write(marker, text, sizeof text - 1);
    for (;;) ::pause();
}
