// Folding accessibility errors and unexpected value types into absent values.
#include "CommonKit/Desktop/AXRead.h"

#include "CommonCore/Geometry/SaneGeometry.h"
#include "Platform/Desktop/AXNames.h"
#include "Platform/Desktop/Accessibility.h"

namespace ulv::AXRead {

std::optional<AXObject> value(const AXUIElement& element, std::string_view attribute) {
    std::optional<AXObject> v;
    if (AX::copyAttributeValue(element, attribute, v) != AXError::success) return std::nullopt;
    return v;
}

std::vector<std::optional<AXObject>> values(const AXUIElement& element, const std::vector<std::string>& attributes) {
    std::vector<std::optional<AXObject>> result(attributes.size());
    std::optional<AXObject> answer;
    if (AX::copyMultipleAttributeValues(element, attributes, answer) != AXError::success || !answer) return result;
    const AXObject::List* list = answer->asList();
    if (list == nullptr || list->size() != attributes.size()) return result;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const AXObject& entry = (*list)[i];
        const AXValue* v = entry.asValue();
        if (v != nullptr && v->type() == AXValue::Type::error) continue;
        result[i] = entry;
    }
    return result;
}

std::optional<std::string> string(const AXUIElement& element, std::string_view attribute) {
    auto v = value(element, attribute);
    if (!v || v->asText() == nullptr) return std::nullopt;
    return *v->asText();
}

bool boolean(const AXUIElement& element, std::string_view attribute, bool fallback) {
    auto v = value(element, attribute);
    if (!v || v->asBoolean() == nullptr) return fallback;
    return *v->asBoolean();
}

std::optional<AXUIElement> element(const AXUIElement& e, std::string_view attribute) {
    auto v = value(e, attribute);
    if (!v) return std::nullopt;
    return element(*v);
}

std::vector<AXUIElement> children(const AXUIElement& e) {
    auto v = value(e, AXAttribute::children);
    if (!v) return {};
    return elements(*v).value_or(std::vector<AXUIElement>{});
}

std::optional<std::vector<AXUIElement>> elements(const AXObject& value) {
    const AXObject::List* list = value.asList();
    if (list == nullptr) return std::nullopt;
    std::vector<AXUIElement> out;
    out.reserve(list->size());
    for (const AXObject& entry : *list) {
        const AXUIElement* e = entry.asElement();
        if (e == nullptr) return std::nullopt;
        out.push_back(*e);
    }
    return out;
}

bool isSettable(const AXUIElement& e, std::string_view attribute) {
    bool settable = false;
    return AX::isAttributeSettable(e, attribute, settable) == AXError::success && settable;
}

std::optional<AXUIElement> element(const AXObject& value) {
    if (const AXUIElement* e = value.asElement()) return *e;
    return std::nullopt;
}

std::optional<Point> point(const AXObject& value) {
    const AXValue* v = value.asValue();
    if (v == nullptr) return std::nullopt;
    auto p = v->asPoint();
    if (!p) return std::nullopt;
    return SaneGeometry::point(Point{p->x, p->y});
}

std::optional<Size> size(const AXObject& value) {
    const AXValue* v = value.asValue();
    if (v == nullptr) return std::nullopt;
    auto s = v->asSize();
    if (!s) return std::nullopt;
    return SaneGeometry::size(Size{s->width, s->height});
}

}  // namespace ulv::AXRead
