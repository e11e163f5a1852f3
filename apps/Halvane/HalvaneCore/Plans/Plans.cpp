// The plan's texts, naming the suite's apps by their display names.
#include "HalvaneCore/Plans/Plans.h"

#include "CommonCore/Suite/Suite.h"

namespace ulv::Plans {

std::string about() { return "A control tower for AI agents on your desktop. Coming soon."; }

std::string heading() { return "What it will do"; }

std::vector<std::string> lines() {
    return {
        "Connect AI agents to your desktop through MCP, the Model Context Protocol, and let you choose what each "
        "agent can use.",
        "Let you choose which boards each agent can see in " + std::string(Suite::name(Suite::App::gorrish)) +
            " so it can tell which project or window you mean.",
        "Let you decide whether each agent can read or write files on those boards and use the " +
            std::string(Suite::hubName) + " apps to arrange your desktop.",
    };
}

std::string note() {
    return std::string(Suite::name(Suite::App::halvane)) + " can't connect to agents or give them access to your desktop yet.";
}

}  // namespace ulv::Plans
