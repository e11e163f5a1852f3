// The JSON of one recorded window: strict about each value, lenient about absent and extra keys.
#include "ShadingCore/Record/ParkedRecord.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace ulv {

namespace {

using Json = nlohmann::json;

[[noreturn]] void refuse(const char* key, const char* why) {
    throw std::invalid_argument(std::string("\"") + key + "\" " + why);
}

// The value under `key`, or none when the key is absent or null.
const Json* present(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

const Json& required(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) refuse(key, "is missing");
    return *value;
}

double finite(double value, const char* key) {
    if (!std::isfinite(value)) refuse(key, "is not finite");
    return value;
}

double number(const Json& value, const char* key) {
    if (!value.is_number()) refuse(key, "is not a number");
    return finite(value.get<double>(), key);
}

// An integer written with a fraction part of zero ("5.0") is that integer, as other JSON writers
// may write it; any other fraction, or a value outside the type, is no such integer.
template <typename Int>
Int integer(const Json& value, const char* key) {
    using Limits = std::numeric_limits<Int>;
    if (value.is_number_unsigned()) {
        const auto got = value.get<std::uint64_t>();
        if (got > static_cast<std::uint64_t>(Limits::max())) refuse(key, "is out of range");
        return static_cast<Int>(got);
    }
    if (value.is_number_integer()) {
        const auto got = value.get<std::int64_t>();
        if (got < static_cast<std::int64_t>(Limits::min()) || got > static_cast<std::int64_t>(Limits::max()))
            refuse(key, "is out of range");
        return static_cast<Int>(got);
    }
    if (value.is_number_float()) {
        const double got = value.get<double>();
        if (!std::isfinite(got) || std::trunc(got) != got) refuse(key, "is not an integer");
        if (got < static_cast<double>(Limits::min()) || got > static_cast<double>(Limits::max()))
            refuse(key, "is out of range");
        return static_cast<Int>(got);
    }
    refuse(key, "is not a number");
}

}  // namespace

ParkedRecord ParkedRecord::ofShaded(std::int32_t pid, std::optional<std::uint32_t> windowID, double appLaunchTime,
                                    Point parkedAt, Size size, Point restoreAt, std::optional<std::string> bundleID,
                                    bool inDock) {
    ParkedRecord record;
    record.pid = pid;
    record.windowID = windowID;
    record.appLaunchTime = appLaunchTime;
    record.parkedX = parkedAt.x;
    record.parkedY = parkedAt.y;
    record.width = size.width;
    record.height = size.height;
    record.restoreX = restoreAt.x;
    record.restoreY = restoreAt.y;
    record.bundleID = std::move(bundleID);
    record.inDock = inDock;
    return record;
}

nlohmann::ordered_json toJson(const ParkedRecord& record) {
    const std::pair<const char*, std::optional<double>> numbers[] = {
        {"appLaunchTime", record.appLaunchTime}, {"parkedX", record.parkedX},   {"parkedY", record.parkedY},
        {"width", record.width},                 {"height", record.height},     {"restoreX", record.restoreX},
        {"restoreY", record.restoreY},           {"lostSince", record.lostSince},
    };
    for (const auto& [key, value] : numbers)
        if (value) finite(*value, key);

    auto json = nlohmann::ordered_json::object();
    json["pid"] = record.pid;
    if (record.windowID) json["windowID"] = *record.windowID;
    if (record.appLaunchTime) json["appLaunchTime"] = *record.appLaunchTime;
    json["parkedX"] = record.parkedX;
    json["parkedY"] = record.parkedY;
    json["width"] = record.width;
    json["height"] = record.height;
    json["restoreX"] = record.restoreX;
    json["restoreY"] = record.restoreY;
    if (record.bundleID) json["bundleID"] = *record.bundleID;
    if (record.lostSince) json["lostSince"] = *record.lostSince;
    if (record.inDock) json["inDock"] = true;
    return json;
}

void from_json(const nlohmann::json& json, ParkedRecord& record) {
    if (!json.is_object()) throw std::invalid_argument("the element is not an object");
    ParkedRecord read;
    read.pid = integer<std::int32_t>(required(json, "pid"), "pid");
    if (const Json* value = present(json, "windowID")) read.windowID = integer<std::uint32_t>(*value, "windowID");
    if (const Json* value = present(json, "appLaunchTime")) read.appLaunchTime = number(*value, "appLaunchTime");
    read.parkedX = number(required(json, "parkedX"), "parkedX");
    read.parkedY = number(required(json, "parkedY"), "parkedY");
    read.width = number(required(json, "width"), "width");
    read.height = number(required(json, "height"), "height");
    read.restoreX = number(required(json, "restoreX"), "restoreX");
    read.restoreY = number(required(json, "restoreY"), "restoreY");
    if (const Json* value = present(json, "bundleID")) {
        if (!value->is_string()) refuse("bundleID", "is not a string");
        read.bundleID = value->get<std::string>();
    }
    if (const Json* value = present(json, "lostSince")) read.lostSince = number(*value, "lostSince");
    if (const Json* value = present(json, "inDock")) {
        if (!value->is_boolean()) refuse("inDock", "is not a Boolean");
        read.inDock = value->get<bool>();
    }
    record = std::move(read);
}

}  // namespace ulv
