// The binary property-list writer (bplist00, version 1.0).
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/PropertyList/TextCoding.h"

#include <bit>
#include <string_view>

namespace ulv::PropertyList {
namespace {

// One entry of the object table: a value, or a dictionary key, with the references of a collection.
struct TableObject {
    const Plist* value = nullptr;
    const std::string* key = nullptr;
    std::vector<std::uint64_t> refs;
};

class Flattener {
public:
    std::vector<TableObject> objects;

    std::uint64_t add(const Plist& v) {
        if (const auto* text = v.asText()) return addText(*text, &v, nullptr);
        std::uint64_t index = objects.size();
        objects.push_back(TableObject{&v, nullptr, {}});
        if (const auto* a = v.asArray()) {
            std::vector<std::uint64_t> refs;
            refs.reserve(a->size());
            for (const auto& item : *a) refs.push_back(add(item));
            objects[index].refs = std::move(refs);
        } else if (const auto* d = v.asDictionary()) {
            std::vector<std::uint64_t> refs(d->size() * 2);
            std::size_t k = 0;
            for (const auto& [key, item] : *d) {
                refs[k] = addText(key, nullptr, &key);
                refs[d->size() + k] = add(item);
                ++k;
            }
            objects[index].refs = std::move(refs);
        }
        return index;
    }

private:
    // Equal texts share one object, whether they are keys or values.
    std::uint64_t addText(const std::string& text, const Plist* value, const std::string* key) {
        auto [it, fresh] = texts_.try_emplace(text, objects.size());
        if (fresh) objects.push_back(TableObject{value, key, {}});
        return it->second;
    }

    std::map<std::string_view, std::uint64_t, std::less<>> texts_;
};

int bytesFor(std::uint64_t v) {
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    if (v <= 0xFFFFFFFFu) return 4;
    return 8;
}

void bigEndian(std::vector<std::uint8_t>& out, std::uint64_t v, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void integer(std::vector<std::uint8_t>& out, const PlistInteger& i) {
    if (i.isUnsignedHigh()) {
        out.push_back(0x14);
        bigEndian(out, 0, 8);
        bigEndian(out, i.rawBits(), 8);
    } else if (i.isNegative()) {
        out.push_back(0x13);
        bigEndian(out, i.rawBits(), 8);
    } else {
        int size = bytesFor(i.rawBits());
        out.push_back(static_cast<std::uint8_t>(0x10 | std::countr_zero(static_cast<unsigned>(size))));
        bigEndian(out, i.rawBits(), size);
    }
}

void marker(std::vector<std::uint8_t>& out, std::uint8_t kind, std::uint64_t count) {
    if (count < 15) {
        out.push_back(static_cast<std::uint8_t>(kind | count));
    } else {
        out.push_back(static_cast<std::uint8_t>(kind | 0x0F));
        integer(out, PlistInteger::fromUnsigned(count));
    }
}

void real(std::vector<std::uint8_t>& out, std::uint8_t kind, double r) {
    out.push_back(kind);
    bigEndian(out, std::bit_cast<std::uint64_t>(r), 8);
}

void text(std::vector<std::uint8_t>& out, const std::string& s) {
    if (TextCoding::isAscii(s)) {
        marker(out, 0x50, s.size());
        out.insert(out.end(), s.begin(), s.end());
        return;
    }
    auto units = TextCoding::utf16(s);
    marker(out, 0x60, units.size());
    for (auto u : units) bigEndian(out, u, 2);
}

void object(std::vector<std::uint8_t>& out, const TableObject& o, int refSize) {
    if (o.key) return text(out, *o.key);
    const Plist& v = *o.value;
    switch (v.kind()) {
        case Plist::Kind::dictionary: marker(out, 0xD0, o.refs.size() / 2); break;
        case Plist::Kind::array: marker(out, 0xA0, o.refs.size()); break;
        case Plist::Kind::text: text(out, *v.asText()); break;
        case Plist::Kind::integer: integer(out, *v.asInteger()); break;
        case Plist::Kind::real: real(out, 0x23, *v.asReal()); break;
        case Plist::Kind::boolean: out.push_back(*v.asBoolean() ? 0x09 : 0x08); break;
        case Plist::Kind::data: {
            const auto& d = *v.asData();
            marker(out, 0x40, d.size());
            out.insert(out.end(), d.begin(), d.end());
            break;
        }
        case Plist::Kind::date: real(out, 0x33, v.asDate()->secondsSinceReference); break;
    }
    for (auto ref : o.refs) bigEndian(out, ref, refSize);
}

}  // namespace

std::vector<std::uint8_t> writeBinary(const Plist& value) {
    Flattener table;
    table.add(value);
    const auto& objects = table.objects;
    int refSize = bytesFor(objects.size() - 1);

    std::vector<std::uint8_t> out{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    offsets.reserve(objects.size());
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        object(out, o, refSize);
    }
    std::uint64_t tableOffset = out.size();
    int offsetSize = bytesFor(offsets.back());
    for (auto offset : offsets) bigEndian(out, offset, offsetSize);

    out.insert(out.end(), 6, 0);  // unused bytes and the sort version
    out.push_back(static_cast<std::uint8_t>(offsetSize));
    out.push_back(static_cast<std::uint8_t>(refSize));
    bigEndian(out, objects.size(), 8);
    bigEndian(out, 0, 8);  // the top object comes first
    bigEndian(out, tableOffset, 8);
    return out;
}

}  // namespace ulv::PropertyList
