// A program running from a bundle under one of the suite's own identifiers counts, for the one-copy
// rule, as a copy of that app wherever it runs, since every test runs as the same user: tests that
// start one take turns, so that no copy gives way to another test's.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ulv::test {

class SuiteTurn {
public:
    SuiteTurn() : fd_(::open("/tmp/ulv-suite-identities.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~SuiteTurn() {
        if (fd_ >= 0) ::close(fd_);
    }
    SuiteTurn(const SuiteTurn&) = delete;
    SuiteTurn& operator=(const SuiteTurn&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace ulv::test
