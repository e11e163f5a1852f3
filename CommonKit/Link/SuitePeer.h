// Who is at the other end of a suite-link connection, and whether it is the suite program it must be.
#pragma once

#include "CommonCore/Suite/Suite.h"
#include "Platform/Signing/CodeSignature.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ulv::SuitePeer {

// The peer's identity as the kernel gave it when it connected: its pid with its start time (so a
// later process reusing the pid is not taken for it) and the user it runs as.
using Token = std::vector<std::uint8_t>;

struct Expected {
    std::string identifier;
    std::string team;
    bool developerID = false;
    // The key that must have sealed the peer: the team's ten characters alone are too few to tell
    // makers apart. Without one no peer is taken.
    std::optional<Signing::PublicKey> publicKey;

    friend bool operator==(const Expected&, const Expected&) = default;
};

// What this program knows of its own signature and flavor: the seam through which the checks learn
// it, so that a development and a release program can both be tried in one process.
struct Own {
    std::optional<std::string> team;
    bool isDeveloperID = false;
    Suite::Flavor flavor = Suite::Flavor::development;
    // The key of this program's own seal, present with the team.
    std::optional<Signing::PublicKey> publicKey;

    // This program's own seal and flavor, read once.
    static const Own& live();
};

// The team of this program's own seal; none when it runs outside a validly sealed bundle.
const std::optional<std::string>& ownTeam();
// Whether this program's own seal is a distribution one.
bool ownIsDeveloperID();

// The names of the three entitlements a peer must not carry set to true, in the order checked.
inline constexpr const char* refusedEntitlements[] = {
    "com.apple.security.get-task-allow",
    "com.apple.security.cs.disable-library-validation",
    "com.apple.security.cs.allow-dyld-environment-variables",
};

// The requirement text for who the peer must be; none when the identifier or the team is empty or
// holds anything but letters, digits, "." and "-" (so that neither can break out of its quotes).
std::optional<std::string> requirement(const Expected& expected);

// The token of the process that connected at the other end of a Unix-domain socket, that very
// process being pinned while its identity is read; none (errno set) when the kernel does not say, or
// the process is already gone.
std::optional<Token> token(int socket);

// For as long as it lives, the token reads of `socket` on this thread after the first keep the peer
// that the first one pinned, and ask the kernel again only what can change on a connection: whom it
// names as the peer, and whether the pinned process still runs. For the reads of one exchange on its
// own connection; made, used and ended on one thread.
class ConnectionReads {
public:
    explicit ConnectionReads(int socket);
    ~ConnectionReads();
    ConnectionReads(const ConnectionReads&) = delete;
    ConnectionReads& operator=(const ConnectionReads&) = delete;

private:
    friend std::optional<Token> token(int socket);
    int socket_;
    int pinned_ = -1;  // a pidfd of the peer, once a read found it
    pid_t pid_ = 0;
    uid_t uid_ = 0;
    std::uint64_t startTicks_ = 0;
    ConnectionReads* outer_;
};

// A token for an identified process, and what a token holds.
Token tokenFor(pid_t pid, std::uint64_t startTicks, uid_t uid);
struct Holder {
    pid_t pid = 0;
    std::uint64_t startTicks = 0;
    uid_t uid = 0;
};
std::optional<Holder> holderOf(const Token& token);

// "it runs as another user" unless the peer runs as this program's user.
std::optional<std::string> userProblem(const Token& token);

// Why the peer is not what is expected; none when it is. The peer must run the main executable of a
// validly sealed bundle of the expected identifier, team and key (a distribution seal when asked), with
// the hardened-runtime flag and none of the refused entitlements set to true. A bundle sealed by
// another maker is refused from its seal alone; the verdict on the files of ours is kept while the
// bundle stays unchanged.
std::optional<std::string> problem(const Token& with, const Expected& expected);

// Checks, on the calling thread, every running process of this user that goes by one of the
// identifiers, as `problem` checks a peer of that identifier, so that the first connection of one of
// them finds its verdict kept instead of waiting for every file of its bundle to be read. Only the
// time of a check is taken off: each connection is still checked in full. Without an own team,
// nothing is checked.
void checkAhead(const std::vector<std::string>& identifiers, const Own& own);

}  // namespace ulv::SuitePeer
