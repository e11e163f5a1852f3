// Seals release bundles. The key's seed comes from the file named by ULV_SIGNING_KEY, never from
// the source tree.
#include "Platform/Signing/CodeSignature.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: ulv-sign new-key <file>          write a new seed (mode 0600)\n"
                 "       ulv-sign team                    print the team of $ULV_SIGNING_KEY\n"
                 "       ulv-sign sign <bundle> <id> [--distribution]\n"
                 "       ulv-sign verify <bundle>\n");
    return 2;
}

std::optional<ulv::Signing::Key> keyFromSetting() {
    const char* path = std::getenv("ULV_SIGNING_KEY");
    if (!path || !*path) {
        std::fprintf(stderr, "ulv-sign: ULV_SIGNING_KEY names no key file\n");
        return std::nullopt;
    }
    std::string problem;
    auto key = ulv::Signing::keyFromSeedFile(path, &problem);
    if (!key) std::fprintf(stderr, "ulv-sign: %s\n", problem.c_str());
    return key;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string verb = argv[1];
    if (verb == "new-key" && argc == 3) {
        int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            std::perror("ulv-sign: cannot create the key file");
            return 1;
        }
        auto seed = ulv::Signing::newSeedText() + "\n";
        bool ok = ::write(fd, seed.data(), seed.size()) == static_cast<ssize_t>(seed.size());
        ::close(fd);
        return ok ? 0 : 1;
    }
    if (verb == "team" && argc == 2) {
        auto key = keyFromSetting();
        if (!key) return 1;
        std::printf("%s\n", ulv::Signing::teamOf(key->publicKey).c_str());
        return 0;
    }
    if (verb == "sign" && (argc == 4 || argc == 5)) {
        auto key = keyFromSetting();
        if (!key) return 1;
        ulv::Signing::SignOptions options;
        options.developerID = argc == 5 && std::strcmp(argv[4], "--distribution") == 0;
        if (auto problem = ulv::Signing::sign(argv[2], argv[3], *key, options)) {
            std::fprintf(stderr, "ulv-sign: %s cannot be sealed: %s\n", argv[2], problem->c_str());
            return 1;
        }
        return 0;
    }
    if (verb == "verify" && argc == 3) {
        auto reading = ulv::Signing::verify(argv[2]);
        if (reading.check != ulv::Signing::Check::valid) {
            std::printf("not valid (%d): %s\n", ulv::Signing::statusNumber(reading.check), reading.detail.c_str());
            return 1;
        }
        std::printf("%s, team %s%s\n", reading.signature->identifier.c_str(), reading.signature->team.c_str(),
                    reading.signature->developerID ? ", distribution" : "");
        return 0;
    }
    return usage();
}
