// Signal delivery through one self-pipe for the process, watched on the main loop and handed to
// every source that catches the signal read from it.
#include "Platform/MainLoop/SignalSource.h"

#include "Platform/MainLoop/MainThread.h"
#include "Platform/Runtime/ProcessWide.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <memory>
#include <pthread.h>
#include <unistd.h>

namespace ulv {
namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int signo) {
    int saved = errno;
    unsigned char byte = static_cast<unsigned char>(signo);
    [[maybe_unused]] auto n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

}  // namespace

// Main-thread state shared by all sources.
struct SignalRegistry {
    std::vector<SignalSource*> sources;
    std::map<int, struct sigaction> earlier;  // the disposition each caught signal had before
    std::unique_ptr<QSocketNotifier> notifier;

    static SignalRegistry& shared() {
        // Sources held for the whole process are still stopped by their owners' destructors at exit.
        static ProcessWide<SignalRegistry> registry;
        return *registry;
    }

    bool ensurePipe() {
        if (pipeEnds[0] >= 0) return true;
        if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
            pipeEnds[0] = pipeEnds[1] = -1;
            return false;
        }
        return true;
    }

    bool catches(int signo) const {
        return std::any_of(sources.begin(), sources.end(), [&](SignalSource* s) {
            return std::find(s->signals_.begin(), s->signals_.end(), signo) != s->signals_.end();
        });
    }

    void add(SignalSource* source) {
        if (!notifier) {
            notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
        }
        sigset_t unblock;
        sigemptyset(&unblock);
        for (int s : source->signals_) {
            sigaddset(&unblock, s);
            if (earlier.count(s)) continue;
            struct sigaction action {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            struct sigaction before {};
            if (::sigaction(s, &action, &before) == 0) earlier[s] = before;
        }
        sources.push_back(source);
        ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    }

    void remove(SignalSource* source) {
        sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
        for (int s : source->signals_) {
            auto it = earlier.find(s);
            if (it == earlier.end() || catches(s)) continue;
            ::sigaction(s, &it->second, nullptr);
            earlier.erase(it);
        }
        if (sources.empty()) notifier.reset();
    }

    void drain() {
        unsigned char bytes[64];
        for (;;) {
            auto n = ::read(pipeEnds[0], bytes, sizeof bytes);
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) deliver(bytes[i]);
        }
    }

    void deliver(int signo) {
        // A handler may stop or destroy any source, so the list is consulted afresh for each.
        auto snapshot = sources;
        for (SignalSource* s : snapshot) {
            if (std::find(sources.begin(), sources.end(), s) == sources.end()) continue;
            if (std::find(s->signals_.begin(), s->signals_.end(), signo) == s->signals_.end()) continue;
            auto handler = s->handler_;
            if (handler) handler(signo);
        }
    }
};

SignalSource::SignalSource(std::vector<int> signalNumbers, std::function<void(int)> handler)
    : signals_(std::move(signalNumbers)), handler_(std::move(handler)) {
    MainThread::assertOn();
    auto& registry = SignalRegistry::shared();
    if (!registry.ensurePipe()) return;
    catching_ = true;
    registry.add(this);
}

SignalSource::~SignalSource() { stop(); }

void SignalSource::stop() {
    if (!catching_) return;
    MainThread::assertOn();
    catching_ = false;
    SignalRegistry::shared().remove(this);
}

}  // namespace ulv
