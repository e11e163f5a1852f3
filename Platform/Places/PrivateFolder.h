// The socket folder: a folder only its owner can reach, made when missing and refused when not safe.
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

// The folder of the suite's sockets: $XDG_RUNTIME_DIR/marrowick, or <temporary folder>/marrowick-<uid>
// when XDG_RUNTIME_DIR is unset, relative, or cannot hold it. The temporary folder is TMPDIR when it is
// absolute, else /tmp.
PrivateFolder socketFolder(const Environment& env = Environment::live());

}  // namespace ulv::Places
