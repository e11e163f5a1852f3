// Reading and writing a feature's settings under its prefix; the typed reads convert themselves.
#include "FeaturesSharedKit/Feature/FeatureStore.h"

namespace ulv {

FeatureStore::FeatureStore(std::shared_ptr<SettingsStore> store, std::string prefix)
    : store_(std::move(store)), prefix_(std::move(prefix)) {}

// The caller keeps the store alive: the pointer shares no ownership.
FeatureStore::FeatureStore(std::string_view feature, SettingsStore& in)
    : FeatureStore(std::shared_ptr<SettingsStore>(std::shared_ptr<void>(), &in), std::string(feature) + ".") {}

FeatureStore FeatureStore::inMemory(std::optional<std::string_view> feature) {
    return FeatureStore(std::make_shared<MemoryStore>(), feature ? std::string(*feature) + "." : std::string());
}

const MemoryStore::Values* FeatureStore::heldInMemory() const {
    const auto* memory = dynamic_cast<const MemoryStore*>(store_.get());
    return memory ? &memory->values() : nullptr;
}

std::string FeatureStore::savedKey(std::string_view key) const { return prefix_ + std::string(key); }

std::optional<Plist> FeatureStore::object(std::string_view forKey) const { return store_->object(savedKey(forKey)); }

std::optional<std::string> FeatureStore::string(std::string_view forKey) const {
    auto value = object(forKey);
    if (!value || !value->asText()) return std::nullopt;
    return *value->asText();
}

bool FeatureStore::boolean(std::string_view forKey, bool defaultValue) const {
    auto value = object(forKey);
    if (!value || !value->asBoolean()) return defaultValue;
    return *value->asBoolean();
}

void FeatureStore::set(std::optional<Plist> value, std::string_view forKey) { store_->set(std::move(value), savedKey(forKey)); }

void FeatureStore::removeObject(std::string_view forKey) { set(std::nullopt, forKey); }

}  // namespace ulv
