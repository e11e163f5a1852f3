// The socket folder, and the folders apps are installed in: made when missing and refused when another
// user owns them or may write them.
#pragma once

#include "Platform/Places/Environment.h"

#include <optional>
#include <string>

namespace ulv::Places {

struct PrivateFolder {
    // The folder, ready for use; none when it was refused or could not be made.
    std::optional<std::string> path;
    // Why there is none: one sentence for the log.
    std::string refusal;
};

// Makes the folder at path with mode 0700 when it is missing (its parent must exist), then accepts it
// only when it is a real folder (no symbolic link), owned by us, and neither group nor others may
// write it. A folder of ours with a looser mode is refused rather than changed behind the user's back.
PrivateFolder privateFolder(const std::string& path);

// The same for a folder others may read, such as one apps are installed in: made with mode 0755 when
// missing (its parent must exist), and accepted only when it is a real folder owned by us that neither
// group nor others may write, so that no other user can put a program of their own in it. Without
// `make`, a missing folder is refused.
PrivateFolder ownFolder(const std::string& path, bool make = true);

// The folder of the suite's sockets: $XDG_RUNTIME_DIR/marrowick, or <temporary folder>/marrowick-<uid>
// when XDG_RUNTIME_DIR is unset, relative, or cannot hold it. The temporary folder is TMPDIR when it is
// absolute, else /tmp.
PrivateFolder socketFolder(const Environment& env = Environment::live());

}  // namespace ulv::Places
