// Lays raw objects out as a binary property list with chosen sizes, so tests can craft any object table.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace ulv::test {

using Bytes = std::vector<std::uint8_t>;

struct BinaryLayout {
    int offsetSize = 1;
    int refSize = 1;
    std::uint64_t top = 0;
    std::optional<std::uint64_t> count;        // in place of the number of objects
    std::optional<std::uint64_t> tableOffset;  // in place of where the offset table starts
    std::map<std::size_t, std::uint64_t> offsets;  // in place of where an object starts

    BinaryLayout sizes(int offsetBytes, int refBytes) const {
        auto l = *this;
        l.offsetSize = offsetBytes;
        l.refSize = refBytes;
        return l;
    }
    BinaryLayout topAt(std::uint64_t index) const {
        auto l = *this;
        l.top = index;
        return l;
    }
    BinaryLayout countOf(std::uint64_t n) const {
        auto l = *this;
        l.count = n;
        return l;
    }
    BinaryLayout tableAt(std::uint64_t at) const {
        auto l = *this;
        l.tableOffset = at;
        return l;
    }
    BinaryLayout objectAt(std::size_t index, std::uint64_t at) const {
        auto l = *this;
        l.offsets[index] = at;
        return l;
    }
};

inline void appendBigEndian(Bytes& out, std::uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes bplist(const std::vector<Bytes>& objects, const BinaryLayout& layout = BinaryLayout()) {
    Bytes out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), o.begin(), o.end());
    }
    std::uint64_t tableOffset = out.size();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        auto custom = layout.offsets.find(i);
        appendBigEndian(out, custom == layout.offsets.end() ? offsets[i] : custom->second, layout.offsetSize);
    }
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<std::uint8_t>(layout.offsetSize));
    out.push_back(static_cast<std::uint8_t>(layout.refSize));
    appendBigEndian(out, layout.count.value_or(objects.size()), 8);
    appendBigEndian(out, layout.top, 8);
    appendBigEndian(out, layout.tableOffset.value_or(tableOffset), 8);
    return out;
}

}  // namespace ulv::test
