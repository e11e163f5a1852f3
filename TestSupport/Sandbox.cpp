// A temporary home: HOME and the XDG folders inside a temporary folder, for this process or for children.
#include "TestSupport/Sandbox.h"

#include "Platform/Processes/Processes.h"

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace ulv::test {

Sandbox::Sandbox(const std::string& prefix) : folder_(prefix) {
    const std::string& root = folder_.path();
    variables_ = {{"HOME", root + "/home"},          {"XDG_CONFIG_HOME", root + "/config"},
                  {"XDG_STATE_HOME", root + "/state"}, {"XDG_DATA_HOME", root + "/data"},
                  {"XDG_CACHE_HOME", root + "/cache"}, {"XDG_RUNTIME_DIR", root + "/run"}};
    for (const auto& [name, folder] : variables_) std::filesystem::create_directories(folder);
    // Inside a test's private desktop, everything on it already shares the desktop's sandbox.
    if (!Processes::ownSandbox()) variables_[Processes::sandboxVariable] = root;
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all);
}

Sandbox::~Sandbox() {
    for (const auto& [name, value] : before_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

void Sandbox::enter() {
    for (const auto& [name, value] : variables_) {
        if (!before_.contains(name)) {
            const char* old = std::getenv(name.c_str());
            before_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

std::vector<std::string> Sandbox::childEnvironment(const std::map<std::string, std::string>& extra) const {
    std::map<std::string, std::string> variables = variables_;
    for (const auto& [name, value] : extra) variables[name] = value;
    return environmentWith(variables);
}

std::vector<std::string> environmentWith(const std::map<std::string, std::string>& variables,
                                         const std::set<std::string>& without) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        std::string text(*entry);
        std::size_t equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : variables) merged[name] = value;
    for (const auto& name : without) merged.erase(name);
    std::vector<std::string> texts;
    for (const auto& [name, value] : merged) texts.push_back(name + "=" + value);
    return texts;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace ulv::test
