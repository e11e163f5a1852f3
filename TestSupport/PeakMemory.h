// The peak of this process's resident memory, for tests that bound what a hostile input may take.
#pragma once

#include <sys/resource.h>

namespace ulv::test {

// What a flood or a deep file may take beyond the program's own peak.
inline constexpr long memoryBoundKiB = 64 * 1024;

// The most this process has held at once so far, in KiB.
inline long peakMemoryKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace ulv::test
