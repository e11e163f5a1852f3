// The binary property-list reader: every offset, count and reference is checked against the input.
#include "Platform/PropertyList/Readers.h"
#include "Platform/PropertyList/TextCoding.h"

#include <bit>
#include <cstring>
#include <vector>

namespace ulv::PropertyList {
namespace {

constexpr std::size_t headerSize = 8;
constexpr std::size_t trailerSize = 32;

class BinaryReader {
public:
    // Shared objects expand into copies in the value tree: the budget keeps a small input from
    // growing into an enormous value, and is spent before anything is made.
    BinaryReader(std::span<const std::uint8_t> bytes, ValueBudget& budget) : bytes_(bytes), budget_(budget) {}

    std::optional<Plist> read() {
        if (bytes_.size() < headerSize + 1 + 1 + trailerSize) return std::nullopt;
        if (std::memcmp(bytes_.data(), "bplist00", headerSize) != 0) return std::nullopt;
        std::uint64_t trailer = bytes_.size() - trailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        count_ = bigEndian(trailer + 8, 8);
        std::uint64_t top = bigEndian(trailer + 16, 8);
        tableOffset_ = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return std::nullopt;
        if (tableOffset_ <= headerSize || tableOffset_ > trailer) return std::nullopt;
        if (count_ == 0 || count_ > (trailer - tableOffset_) / offsetSize_) return std::nullopt;
        if (top >= count_) return std::nullopt;
        onPath_.assign(count_, false);
        return object(top, 0);
    }

private:
    std::uint64_t bigEndian(std::uint64_t pos, int size) const {
        std::uint64_t v = 0;
        for (int i = 0; i < size; ++i) v = (v << 8) | bytes_[pos + static_cast<std::uint64_t>(i)];
        return v;
    }

    std::uint64_t remaining(std::uint64_t pos) const { return pos <= tableOffset_ ? tableOffset_ - pos : 0; }

    // The count after a marker: in its low half, or in a following integer object when that half is 0xF.
    bool count(std::uint64_t& pos, std::uint8_t low, std::uint64_t& out) const {
        if (low != 0x0F) {
            out = low;
            return true;
        }
        if (remaining(pos) < 1) return false;
        std::uint8_t m = bytes_[pos++];
        if ((m & 0xF0) != 0x10 || (m & 0x0F) > 3) return false;
        int size = 1 << (m & 0x0F);
        if (remaining(pos) < static_cast<std::uint64_t>(size)) return false;
        out = bigEndian(pos, size);
        pos += static_cast<std::uint64_t>(size);
        return size < 8 || static_cast<std::int64_t>(out) >= 0;
    }

    std::optional<Plist> object(std::uint64_t index, int depth) {
        if (index >= count_ || depth > maximumNesting || onPath_[index]) return std::nullopt;
        std::uint64_t pos = bigEndian(tableOffset_ + index * offsetSize_, offsetSize_);
        if (pos < headerSize || pos >= tableOffset_) return std::nullopt;
        std::uint8_t m = bytes_[pos++];
        std::uint8_t low = m & 0x0F;
        switch (m >> 4) {
            case 0x0:
                if (m == 0x08) return Plist(false);
                if (m == 0x09) return Plist(true);
                return std::nullopt;
            case 0x1: return integer(pos, low);
            case 0x2:
                if (low == 2 && remaining(pos) >= 4)
                    return Plist(static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(pos, 4)))));
                if (low == 3 && remaining(pos) >= 8) return Plist(std::bit_cast<double>(bigEndian(pos, 8)));
                return std::nullopt;
            case 0x3:
                if (low == 3 && remaining(pos) >= 8) return Plist(Date{std::bit_cast<double>(bigEndian(pos, 8))});
                return std::nullopt;
            case 0x4: {
                std::uint64_t n;
                if (!count(pos, low, n) || n > remaining(pos) || !budget_.bytes(n)) return std::nullopt;
                auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(pos);
                return Plist::data(Plist::Data(first, first + static_cast<std::ptrdiff_t>(n)));
            }
            case 0x5: {
                std::uint64_t n;
                if (!count(pos, low, n) || n > remaining(pos) || !budget_.bytes(n)) return std::nullopt;
                std::string s(reinterpret_cast<const char*>(bytes_.data() + pos), n);
                if (!TextCoding::isAscii(s)) return std::nullopt;
                return Plist(std::move(s));
            }
            case 0x6: {
                std::uint64_t n;
                if (!count(pos, low, n) || n > remaining(pos) / 2 || !budget_.bytes(3 * n)) return std::nullopt;
                std::vector<std::uint16_t> units(n);
                for (std::uint64_t i = 0; i < n; ++i) units[i] = static_cast<std::uint16_t>(bigEndian(pos + 2 * i, 2));
                std::string s;
                if (!TextCoding::fromUtf16(units, s)) return std::nullopt;
                return Plist(std::move(s));
            }
            case 0xA: {
                std::uint64_t n;
                if (!count(pos, low, n) || n > remaining(pos) / refSize_ || !budget_.items(n)) return std::nullopt;
                onPath_[index] = true;
                Plist::Array items;
                items.reserve(n);
                for (std::uint64_t i = 0; i < n; ++i) {
                    auto item = object(bigEndian(pos + i * refSize_, refSize_), depth + 1);
                    if (!item) return std::nullopt;
                    items.push_back(std::move(*item));
                }
                onPath_[index] = false;
                return Plist(std::move(items));
            }
            case 0xD: {
                std::uint64_t n;
                if (!count(pos, low, n) || n > remaining(pos) / (2 * refSize_) || !budget_.entries(n)) return std::nullopt;
                onPath_[index] = true;
                Plist::Dictionary entries;
                for (std::uint64_t i = 0; i < n; ++i) {
                    auto key = object(bigEndian(pos + i * refSize_, refSize_), depth + 1);
                    if (!key || !key->isText()) return std::nullopt;
                    auto item = object(bigEndian(pos + (n + i) * refSize_, refSize_), depth + 1);
                    if (!item) return std::nullopt;
                    entries.insert_or_assign(*key->asText(), std::move(*item));
                }
                onPath_[index] = false;
                return Plist(std::move(entries));
            }
            default: return std::nullopt;  // null, fill, sets, identifiers and unassigned markers
        }
    }

    std::optional<Plist> integer(std::uint64_t pos, std::uint8_t low) const {
        if (low > 4) return std::nullopt;
        int size = 1 << low;
        if (remaining(pos) < static_cast<std::uint64_t>(size)) return std::nullopt;
        if (size < 8) return Plist(PlistInteger(static_cast<std::int64_t>(bigEndian(pos, size))));
        if (size == 8) return Plist(PlistInteger(static_cast<std::int64_t>(bigEndian(pos, 8))));
        // Sixteen bytes hold a signed 128-bit value; only those that fit 64 bits can be kept.
        std::uint64_t high = bigEndian(pos, 8);
        std::uint64_t lowBits = bigEndian(pos + 8, 8);
        if (high == 0) return Plist(PlistInteger::fromUnsigned(lowBits));
        if (high == ~std::uint64_t{0} && static_cast<std::int64_t>(lowBits) < 0)
            return Plist(PlistInteger(static_cast<std::int64_t>(lowBits)));
        return std::nullopt;
    }

    std::span<const std::uint8_t> bytes_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    std::uint64_t count_ = 0;
    std::uint64_t tableOffset_ = 0;
    std::vector<bool> onPath_;
    ValueBudget& budget_;
};

}  // namespace

std::optional<Plist> readBinary(std::span<const std::uint8_t> bytes, ValueBudget& budget) {
    return BinaryReader(bytes, budget).read();
}

}  // namespace ulv::PropertyList
