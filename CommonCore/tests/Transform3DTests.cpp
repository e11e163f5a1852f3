// The wheel's 4 × 4 transforms: constructors, composition order, rows and closeness.
#include "CommonCore/Geometry/Transform3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace ulv {
namespace {

constexpr double pi = std::numbers::pi;

Transform3D sample() {
    return Transform3D::rotation(0.7, 1, 2, 3).then(Transform3D::translation(4, -5, 6)).then(Transform3D::perspective(800));
}

TEST(Transform3D, rotationAboutANullAxisIsTheIdentityAndTheAxisIsNormalised) {
    EXPECT_EQ(Transform3D::rotation(1.2, 0, 0, 0), Transform3D::identity());
    EXPECT_TRUE(Transform3D::rotation(1.2, 0, 2, 0).isClose(Transform3D::rotation(1.2, 0, 1, 0)));
}

TEST(Transform3D, rotationAboutTheVerticalTurnsARingPointByTheAngle) {
    const double a = 0.3, b = 2.1, r = 500;
    const Transformed t = Transform3D::rotation(b, 0, 1, 0).apply(std::sin(a) * r, 0, std::cos(a) * r);
    EXPECT_NEAR(t.x, std::sin(a + b) * r, 1e-9);
    EXPECT_NEAR(t.y, 0, 1e-12);
    EXPECT_NEAR(t.z, std::cos(a + b) * r, 1e-9);
    EXPECT_EQ(t.w, 1);
    // About z by a quarter turn, x goes to y.
    const Transformed q = Transform3D::rotation(pi / 2, 0, 0, 1).apply(1, 0, 0);
    EXPECT_NEAR(q.x, 0, 1e-12);
    EXPECT_NEAR(q.y, 1, 1e-12);
}

TEST(Transform3D, constructorsSetTheirValues) {
    const Transform3D t = Transform3D::translation(1, 2, 3);
    EXPECT_EQ(t.apply(10, 20, 30), (Transformed{11, 22, 33, 1}));
    const Transform3D s = Transform3D::scale(2, 3, 4);
    EXPECT_EQ(s.apply(1, 1, 1), (Transformed{2, 3, 4, 1}));
    const Transform3D p = Transform3D::perspective(1500);
    EXPECT_EQ(p.m34, -1.0 / 1500);
    EXPECT_EQ(p.apply(0, 0, 750).w, 0.5);
}

TEST(Transform3D, thenActsFirstAndAfterActsSecond) {
    const Transform3D a = Transform3D::translation(10, 0, 0);
    const Transform3D b = Transform3D::scale(2, 2, 2);
    EXPECT_EQ(a.then(b).apply(1, 0, 0).x, 22);
    EXPECT_EQ(b.then(a).apply(1, 0, 0).x, 12);
    EXPECT_EQ(a.after(b), b.then(a));
    const Transform3D t = sample();
    EXPECT_EQ(Transform3D::identity().then(t), t);
    EXPECT_EQ(t.then(Transform3D::identity()), t);
    // The product takes every value, the perspective column included.
    const Transform3D both = Transform3D::perspective(100).then(Transform3D::perspective(100));
    EXPECT_EQ(both.m34, -2.0 / 100);
}

TEST(Transform3D, rowsRoundTripAndShortMatricesAreRefused) {
    const Transform3D t = sample();
    const std::vector<std::vector<double>> rows = t.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<double>{t.m11, t.m12, t.m13, t.m14}));
    EXPECT_EQ(rows[3], (std::vector<double>{t.m41, t.m42, t.m43, t.m44}));
    EXPECT_EQ(Transform3D::fromRows(rows), t);

    std::vector<std::vector<double>> longer = rows;
    for (auto& row : longer) row.push_back(99);
    longer.push_back({7, 7, 7, 7, 7});
    EXPECT_EQ(Transform3D::fromRows(longer), t);

    std::vector<std::vector<double>> threeRows(rows.begin(), rows.begin() + 3);
    std::vector<std::vector<double>> shortRow = rows;
    shortRow[2].pop_back();
    for (const auto& bad : {threeRows, shortRow, std::vector<std::vector<double>>{}})
        EXPECT_EQ(Transform3D::fromRows(bad), std::nullopt);
}

TEST(Transform3D, closenessIsWithinTheToleranceAndNeverForNaN) {
    const Transform3D t = sample();
    Transform3D near = t;
    near.m23 += 1e-10;
    Transform3D far = t;
    far.m23 += 1e-8;
    Transform3D nan = t;
    nan.m42 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(t.isClose(near));
    EXPECT_FALSE(t.isClose(far));
    EXPECT_TRUE(t.isClose(far, 1e-7));
    EXPECT_FALSE(t.isClose(nan));
    EXPECT_FALSE(nan.isClose(nan));
}

}  // namespace
}  // namespace ulv
