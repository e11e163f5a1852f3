// Putting an app bundle into place so that the destination always holds the old bundle or the whole
// new one: copied beside it, checked there, then swapped in with one rename.
#pragma once

#include "CommonKit/Link/SuitePeer.h"
#include "CommonKit/Link/SuiteSignature.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace ulv::marrowick {

namespace BundleCopier {

// Why a copy did not happen.
class Failure : public std::exception {
public:
    enum class Kind { copy, swap, signature };
    static Failure copy(std::string text);
    static Failure swap(std::string text);
    static Failure signature(std::string text);

    Kind kind() const { return kind_; }
    // What the file system, the rename or the signature check said.
    const std::string& text() const { return text_; }
    // The words for log lines and problem texts.
    std::string description() const;
    const char* what() const noexcept override { return description_.c_str(); }

private:
    Failure(Kind kind, std::string text);
    Kind kind_;
    std::string text_;
    std::string description_;
};

// The renames of the last step, as renameat2 takes them (flags RENAME_EXCHANGE, RENAME_NOREPLACE):
// 0 or -1 with errno set. A test stands in a file system that refuses the exchange.
using Rename = std::function<int(const std::string& from, const std::string& to, unsigned flags)>;
Rename liveRename();

// Flushes an open file or folder to the disk, as fsync does: 0 or -1 with errno set. A test sees the
// order of the flushes and the exchange through it.
using Flush = std::function<int(int fd)>;
Flush liveFlush();

// The hidden bundle beside `destination` that a copy is made in: …/.Dulmere.installing.app for
// …/Dulmere.app.
std::string temporaryFor(const std::string& destination);

// Copies the bundle at `source` to `destination` (the bundle's own path, not its folder) and returns
// when it is in place; throws Failure otherwise, leaving the destination as it was. The copy's modes
// are those of an installed bundle (0755 folders and programs, 0644 the rest), and it is on the disk,
// file by file and folder by folder, before it replaces anything; the replaced bundle goes only once
// the exchange is on the disk too. With `mustBe`, the
// copy must be sealed as that app by `team`'s maker (whose key and flavor `own` gives), or it never
// replaces anything; a release program that cannot read its own team refuses every copy. Any thread;
// one copy at a time to one destination.
void copy(const std::string& source, const std::string& destination, const std::optional<std::string>& mustBe,
          const std::optional<std::string>& team = SuiteSignature::ownTeam(),
          const SuitePeer::Own& own = SuitePeer::Own::live(), const Rename& rename = liveRename(),
          const Flush& flush = liveFlush());

}  // namespace BundleCopier

}  // namespace ulv::marrowick
