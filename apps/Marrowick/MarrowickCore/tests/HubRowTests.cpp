// The hub window's rows and its update line.
#include "MarrowickCore/Rows/HubRow.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

using Suite::App;
using Dot = HubRow::Dot;
using Install = HubRow::Install;

const std::string hint = "It is built from Ulvastra's source by apps/Fennic/build.sh.";

AppStatus status(bool installed, bool running, void (*set)(AppStatus&) = [](AppStatus&) {}) {
    auto s = AppStatus::read("com.quembly.fennic.dev", installed, running, {});
    set(s);
    return s;
}

HubRow row(const AppStatus& s, bool carried = true, bool installsHere = true, bool installing = false,
           std::optional<UpdateShown> update = std::nullopt, std::set<App> updatable = {},
           std::optional<App> app = App::fennic) {
    return HubRow::make(s, "Dulmere", hint, app, carried, installsHere, installing, update, updatable);
}

TEST(HubRow, InstalledRunningApp) {
    const auto r = row(status(true, true));
    EXPECT_EQ(r.text, "Running");
    EXPECT_EQ(r.dot, Dot::active);
    EXPECT_TRUE(r.isOn);
    EXPECT_TRUE(r.canBeSwitched);
    EXPECT_EQ(r.install, Install::hidden);
    EXPECT_TRUE(r.showsStatus());
    EXPECT_EQ(r.hint, std::nullopt);
    EXPECT_EQ(r.nameHint, "Dulmere Settings");
    EXPECT_TRUE(r.hasSettings);
    EXPECT_FALSE(r.isFaint);
}

TEST(HubRow, SwitchAndDot) {
    struct Row {
        const char* what;
        AppStatus status;
        Dot dot;
        bool isOn, canBeSwitched;
    };
    const Row table[] = {
        {"switched off", status(true, true, [](AppStatus& s) { s.enabled = false; }), Dot::off, true, true},
        {"asked to quit", status(true, true, [](AppStatus& s) { s.quitting = AppStatus::Quitting::asked; }), Dot::active,
         false, false},
        {"overdue", status(true, true, [](AppStatus& s) { s.quitting = AppStatus::Quitting::overdue; }), Dot::attention,
         false, true},
        {"not running", status(true, false), Dot::off, false, true},
        {"not installed", status(false, false), Dot::off, false, false},
    };
    for (const auto& r : table) {
        SCOPED_TRACE(r.what);
        const auto made = row(r.status);
        EXPECT_EQ(made.dot, r.dot);
        EXPECT_EQ(made.isOn, r.isOn);
        EXPECT_EQ(made.canBeSwitched, r.canBeSwitched);
    }
}

TEST(HubRow, CrashAndUpdateMarks) {
    const auto crashed = status(true, false, [](AppStatus& s) { s.crashedAt = Date{800000000}; });
    auto r = row(crashed);
    EXPECT_EQ(r.text, "Quit unexpectedly");
    EXPECT_TRUE(r.showsCrash);
    EXPECT_EQ(r.dot, Dot::attention);

    const auto waiting = UpdateShown::updating({App::fennic, App::orrelan}, {App::fennic});
    r = row(crashed, true, true, false, waiting, {App::fennic});
    EXPECT_EQ(r.text, "Waiting to quit\u2026");
    EXPECT_FALSE(r.showsUpdate);
    r = row(status(true, true), true, true, false, UpdateShown::updating({App::fennic}, {}), {App::fennic});
    EXPECT_EQ(r.text, "Updating\u2026");
    EXPECT_FALSE(r.showsUpdate);

    for (const auto& update : {std::optional<UpdateShown>(UpdateShown::done("Updated 1 app.")),
                               std::optional<UpdateShown>(UpdateShown::updating({App::orrelan}, {App::orrelan})),
                               std::optional<UpdateShown>()}) {
        EXPECT_TRUE(row(status(true, true), true, true, false, update, {App::fennic}).showsUpdate);
        EXPECT_FALSE(row(status(true, true), true, true, false, update, {App::orrelan}).showsUpdate);
    }
    r = row(status(true, true), true, true, false, waiting, {App::fennic}, std::nullopt);
    EXPECT_FALSE(r.showsUpdate);
    EXPECT_EQ(r.text, "Running");
}

TEST(HubRow, InstallStates) {
    auto r = row(status(false, false), true, true);
    EXPECT_EQ(r.install, Install::offered);
    EXPECT_TRUE(r.installSaysWhere);
    EXPECT_EQ(r.hint, std::nullopt);
    EXPECT_EQ(r.nameHint, std::nullopt);
    EXPECT_FALSE(r.showsStatus());

    r = row(status(false, false), true, false);
    EXPECT_EQ(r.install, Install::hidden);
    EXPECT_FALSE(r.installSaysWhere);
    EXPECT_EQ(r.hint, "Move Ulvastra to Applications to install Dulmere.");
    EXPECT_EQ(r.nameHint, r.hint);

    r = row(status(false, false), false, true);
    EXPECT_EQ(r.hint, "Dulmere is not on this computer. " + hint);
    EXPECT_EQ(r.nameHint, r.hint);
    EXPECT_FALSE(r.hasSettings);
    EXPECT_TRUE(r.isFaint);
    EXPECT_EQ(r.text, "Not installed");

    r = row(status(true, true), true, true, true);
    EXPECT_EQ(r.install, Install::installing);
    EXPECT_FALSE(r.showsStatus());
    EXPECT_FALSE(r.installSaysWhere);
    EXPECT_EQ(title(r.install), "Installing\u2026");
    EXPECT_EQ(title(Install::offered), "Install");
}

TEST(HubRow, UpdateLine) {
    EXPECT_EQ(HubRow::updates(std::nullopt, {}), (HubRow::Updates{std::nullopt, true}));
    const SuiteUpdate::Offer offer{App::fennic, *BundleVersion::make(std::string("1.2"), std::nullopt),
                                   *BundleVersion::make(std::string("1.3"), std::nullopt)};
    EXPECT_EQ(HubRow::updates(std::nullopt, {offer}), (HubRow::Updates{"Dulmere can be updated to 1.3.", true}));
    EXPECT_EQ(HubRow::updates(UpdateShown::done("Updated 1 app."), {offer}), (HubRow::Updates{"Updated 1 app.", false}));
    EXPECT_EQ(HubRow::updates(UpdateShown::updating({App::fennic, App::gorrish}, {App::gorrish, App::fennic}), {offer}),
              (HubRow::Updates{"Waiting for Tamsory and Dulmere to quit before updating\u2026", false}));
    EXPECT_EQ(HubRow::updates(UpdateShown::updating({App::fennic, App::gorrish}, {}), {}),
              (HubRow::Updates{"Updating 2 apps\u2026", false}));
}

}  // namespace
}  // namespace ulv::marrowick
