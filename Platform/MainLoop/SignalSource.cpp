// Signal delivery through a self-pipe watched on the main loop.
#include "Platform/MainLoop/SignalSource.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace ulv {
namespace {

int pipeEnds[2] = {-1, -1};
std::once_flag pipeOnce;

void onSignal(int signo) {
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] auto n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void makePipe() {
    std::call_once(pipeOnce, [] {
        if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) pipeEnds[0] = pipeEnds[1] = -1;
    });
}

}  // namespace

SignalSource::SignalSource(std::vector<int> signalNumbers, std::function<void(int)> handler)
    : signals_(std::move(signalNumbers)), handler_(std::move(handler)) {
    makePipe();
    if (pipeEnds[0] < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : signals_) ::sigaction(s, &action, nullptr);
}

SignalSource::~SignalSource() { stop(); }

void SignalSource::stop() {
    if (stopped_) return;
    stopped_ = true;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : signals_) ::sigaction(s, &action, nullptr);
    notifier_.reset();
}

void SignalSource::drain() {
    unsigned char bytes[64];
    for (;;) {
        auto n = ::read(pipeEnds[0], bytes, sizeof bytes);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            if (handler_ && !stopped_) handler_(bytes[i]);
    }
}

}  // namespace ulv
