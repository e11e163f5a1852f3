// A 4 × 4 transform laid out as a layer takes it: points are row vectors, m41..m43 translate and m34
// carries perspective, so a value converts to a layer's transform by copying the sixteen numbers.
#pragma once

#include <optional>
#include <vector>

namespace ulv {

// A point after a transform, before the perspective divide.
struct Transformed {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 1;
    friend bool operator==(const Transformed&, const Transformed&) = default;
};

struct Transform3D {
    double m11 = 1, m12 = 0, m13 = 0, m14 = 0;
    double m21 = 0, m22 = 1, m23 = 0, m24 = 0;
    double m31 = 0, m32 = 0, m33 = 1, m34 = 0;
    double m41 = 0, m42 = 0, m43 = 0, m44 = 1;

    static constexpr Transform3D identity() { return {}; }

    // From the rows a layer's transform reads as; the first four values of the first four rows are
    // taken. None when a row, or a value of one, is missing: a short matrix is refused, not guessed.
    static std::optional<Transform3D> fromRows(const std::vector<std::vector<double>>& rows);
    std::vector<std::vector<double>> rows() const;

    // The rotation by `angle` about the axis (x, y, z), which need not be of unit length; the
    // identity about a null axis. A point at angle a on a ring about the vertical axis,
    // (sin a × R, 0, cos a × R), turned by b lands at angle a + b.
    static Transform3D rotation(double angle, double x, double y, double z);
    static Transform3D translation(double x, double y, double z);
    static Transform3D scale(double x, double y, double z);
    static Transform3D perspective(double eye);

    // This, then `other`: the product this × other, so that this acts on a point first.
    Transform3D then(const Transform3D& other) const;
    // `other`, then this.
    Transform3D after(const Transform3D& other) const { return other.then(*this); }

    // (x, y, z, 1) × this.
    Transformed apply(double x, double y, double z) const;

    // Every value within `tolerance` of its counterpart; a NaN is never close.
    bool isClose(const Transform3D& to, double within = 1e-9) const;

    friend bool operator==(const Transform3D&, const Transform3D&) = default;
};

}  // namespace ulv
