// The feature contract: a feature's settings under its prefix, the page's content made once, the
// access watch telling only changes, and the derived active state and log name.
#include "FeaturesSharedKit/Feature/AccessWatch.h"
#include "FeaturesSharedKit/Feature/Feature.h"
#include "FeaturesSharedKit/Feature/FeaturePage.h"
#include "FeaturesSharedKit/Feature/FeatureStore.h"

#include "CommonCore/State/UserDefaultsStore.h"
#include "TestSupportKit/EventLoop.h"
#include "TestSupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

namespace ulv {
namespace {

TEST(AccessWatch, tellsItsHandlersOnlyOfChangesInTheOrderTheyCame) {
    struct Case {
        const char* name;
        std::vector<bool> reports;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a first true changes nothing", {true}, {}},
        {"false reaches every handler once", {false}, {"a:false", "b:false"}},
        {"false again reaches none", {false, false}, {"a:false", "b:false"}},
        {"back to true reaches them again", {false, true}, {"a:false", "b:false", "a:true", "b:true"}},
    };
    for (const Case& c : cases) {
        AccessWatch watch;
        std::vector<std::string> heard;
        watch.whenChanged([&](bool g) { heard.push_back(std::string("a:") + (g ? "true" : "false")); });
        watch.whenChanged([&](bool g) { heard.push_back(std::string("b:") + (g ? "true" : "false")); });
        for (bool r : c.reports) watch.report(r);
        EXPECT_EQ(heard, c.heard) << c.name;
        EXPECT_EQ(watch.isGranted(), c.reports.back()) << c.name;
    }
}

TEST(FeatureStore, savesUnderTheFeaturesPrefixOrTheKeyAloneWithoutAFeature) {
    struct Case {
        std::optional<std::string_view> feature;
        std::string saved;
    };
    for (const Case& c : {Case{std::nullopt, "enabled"}, Case{"shading", "shading.enabled"}}) {
        FeatureStore store = FeatureStore::inMemory(c.feature);
        EXPECT_EQ(store.savedKey("enabled"), c.saved);
        store.set(Plist(true), "enabled");
        ASSERT_TRUE(store.heldInMemory());
        EXPECT_EQ(store.heldInMemory()->size(), 1u);
        EXPECT_TRUE(store.heldInMemory()->contains(c.saved)) << c.saved;
        EXPECT_TRUE(store.boolean("enabled", false));
    }
}

TEST(FeatureStore, typedReadsGiveTheDefaultOrNoneForAnotherKindAndRemovedKeysReadAsNone) {
    FeatureStore store = FeatureStore::inMemory("shading");
    EXPECT_TRUE(store.boolean("place", true)) << "nothing stored";
    store.set(Plist("titleBar"), "place");
    EXPECT_TRUE(store.boolean("place", true)) << "a text is no Boolean";
    EXPECT_FALSE(store.boolean("place", false));
    EXPECT_EQ(store.string("place"), "titleBar");
    store.set(Plist(true), "on");
    EXPECT_FALSE(store.string("on")) << "a Boolean is no text";
    store.removeObject("place");
    EXPECT_FALSE(store.object("place"));
    EXPECT_TRUE(store.object("on"));
}

TEST(FeatureStore, copiesShareTheStoreUnderneath) {
    FeatureStore first = FeatureStore::inMemory("shading");
    FeatureStore copy = first;
    copy.set(Plist(true), "enabled");
    EXPECT_TRUE(first.boolean("enabled", false));
}

TEST(FeatureStore, overUserDefaultsHoldsNothingInMemoryAndWritesTheDomain) {
    test::TemporaryFolder folder{"feature-store"};
    UserDefaultsStore defaults("com.quembly.test.features",
                               Places::Environment::fromTable({{"HOME", folder.path()},
                                                               {"XDG_CONFIG_HOME", folder.path() + "/config"}}));
    FeatureStore store("shading", defaults);
    EXPECT_EQ(store.heldInMemory(), nullptr);
    store.set(Plist("anywhere"), "place");
    EXPECT_EQ(defaults.string("shading.place"), "anywhere");
}

class CountingPage : public FeaturePage {
public:
    int made = 0;
    QWidget* makeContent() override {
        ++made;
        return new QWidget;
    }
};

TEST(FeaturePage, makesItsContentOnceThroughTheSubclassAndAsksItsWindowOnlyWhenOneIsSet) {
    test::ensureApplication();
    CountingPage page;
    QWidget* first = page.content();
    EXPECT_EQ(page.content(), first);
    EXPECT_EQ(page.made, 1);
    EXPECT_EQ(page.pageWidth(), 408);

    page.show();
    page.resized();  // no window yet: nothing to call
    int presented = 0;
    int fitted = 0;
    page.present = [&] { ++presented; };
    page.onResized = [&] { ++fitted; };
    page.show();
    page.resized();
    EXPECT_EQ(presented, 1);
    EXPECT_EQ(fitted, 1);

    page.setContent(nullptr);
    EXPECT_NE(page.content(), nullptr);
    EXPECT_EQ(page.made, 2) << "a replaced content is made again";
}

class TestFeature : public Feature {
public:
    bool enabled = false;
    bool suspended = false;
    int suspendedAsked = 0;

    std::string name() const override { return "Test Feature"; }
    std::string summary() const override { return "Tests."; }
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool e) override { enabled = e; }
    bool isSuspended() const override {
        ++const_cast<TestFeature*>(this)->suspendedAsked;
        return suspended;
    }
    void setSuspended(bool s) override { suspended = s; }
    void launch() override {}
    bool startWatching() override { return true; }
    void shutDown() override {}
    void addMenuItems(QMenu&) override {}
    FeaturePage& page() override { return page_; }
    TellTour tellTour() const override { return tell_; }
    void setTellTour(TellTour t) override { tell_ = std::move(t); }
    std::optional<std::string> missingPermission() const override { return std::nullopt; }

private:
    FeaturePage page_;
    TellTour tell_;
};

class LoggingFeature : public TestFeature {
public:
    std::string logName() const override { return "Rolls"; }
};

TEST(Feature, isActiveOnlyWhenEnabledAndNotSuspendedAskingSuspensionOnlyOfAnEnabledOne) {
    test::ensureApplication();
    struct Case {
        bool enabled, suspended, active;
        int suspendedAsked;
    };
    for (Case c : {Case{false, false, false, 0}, Case{false, true, false, 0}, Case{true, true, false, 1},
                   Case{true, false, true, 1}}) {
        TestFeature f;
        f.enabled = c.enabled;
        f.suspended = c.suspended;
        EXPECT_EQ(f.isActive(), c.active) << c.enabled << c.suspended;
        EXPECT_EQ(f.suspendedAsked, c.suspendedAsked) << c.enabled << c.suspended;
    }
}

TEST(Feature, logsUnderItsNameUnlessItGivesALogName) {
    test::ensureApplication();
    TestFeature plain;
    LoggingFeature named;
    EXPECT_EQ(plain.logName(), "Test Feature");
    EXPECT_EQ(named.logName(), "Rolls");
}

}  // namespace
}  // namespace ulv
