// A person's own copy of a suite app, for the tests that show they leave such copies alone: it says
// "ready" once it hears the quit signals, then says "signal <number>" for each one it is sent, and
// keeps running, so that a test sees every signal that reached it; only SIGKILL ends it.
#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace {

void heard(int signo) {
    // Async-signal-safe: the line is made in place and written in one call.
    char line[] = "signal 00\n";
    line[7] = static_cast<char>('0' + signo / 10 % 10);
    line[8] = static_cast<char>('0' + signo % 10);
    [[maybe_unused]] auto written = ::write(STDOUT_FILENO, line, sizeof line - 1);
}

}  // namespace

int main() {
    struct sigaction action {};
    action.sa_handler = heard;
    sigemptyset(&action.sa_mask);
    sigset_t heardOnes;
    sigemptyset(&heardOnes);
    for (int signo : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) {
        ::sigaction(signo, &action, nullptr);
        sigaddset(&heardOnes, signo);
    }
    // A test may start it with these blocked, as its own threads keep them: a person's copy hears them.
    ::sigprocmask(SIG_UNBLOCK, &heardOnes, nullptr);
    constexpr char ready[] = "ready\n";
    [[maybe_unused]] auto written = ::write(STDOUT_FILENO, ready, sizeof ready - 1);
    for (;;) ::pause();
}
