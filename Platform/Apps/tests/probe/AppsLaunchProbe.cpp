// Started through a desktop entry by the launch tests: writes its arguments, one per line after a
// count, and its DESKTOP_STARTUP_ID, session and whether it was started with a quit signal blocked, to the file ULV_LAUNCH_RECORD names, then ends.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* into = std::getenv("ULV_LAUNCH_RECORD");
    if (!into) return 2;
    char temporary[4096];
    std::snprintf(temporary, sizeof temporary, "%s.partial", into);
    std::FILE* out = std::fopen(temporary, "w");
    if (!out) return 3;
    const char* startup = std::getenv("DESKTOP_STARTUP_ID");
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, nullptr, &blocked);
    const bool deaf = sigismember(&blocked, SIGTERM) || sigismember(&blocked, SIGINT) || sigismember(&blocked, SIGHUP);
    std::fprintf(out, "startup=%s\nown-session=%d\nblocked=%d\nargc=%d\n", startup ? startup : "", ::getsid(0) == ::getpid(),
                 deaf, argc);
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    // The whole record appears at once.
    return std::rename(temporary, into) == 0 ? 0 : 4;
}
