// Building and composing the wheel's transforms.
#include "CommonCore/Geometry/Transform3D.h"

#include <array>
#include <cmath>

namespace ulv {

namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

Matrix matrix(const Transform3D& t) {
    return {{{t.m11, t.m12, t.m13, t.m14}, {t.m21, t.m22, t.m23, t.m24}, {t.m31, t.m32, t.m33, t.m34},
             {t.m41, t.m42, t.m43, t.m44}}};
}

Transform3D transform(const Matrix& m) {
    return {m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3],
            m[2][0], m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]};
}

}  // namespace

std::optional<Transform3D> Transform3D::fromRows(const std::vector<std::vector<double>>& rows) {
    if (rows.size() < 4) return std::nullopt;
    Matrix m{};
    for (std::size_t i = 0; i < 4; ++i) {
        if (rows[i].size() < 4) return std::nullopt;
        for (std::size_t j = 0; j < 4; ++j) m[i][j] = rows[i][j];
    }
    return transform(m);
}

std::vector<std::vector<double>> Transform3D::rows() const {
    std::vector<std::vector<double>> out;
    for (const auto& row : matrix(*this)) out.emplace_back(row.begin(), row.end());
    return out;
}

Transform3D Transform3D::rotation(double angle, double x, double y, double z) {
    const double length2 = x * x + y * y + z * z;
    if (!(length2 > 0)) return identity();
    const double length = std::sqrt(length2);
    x /= length;
    y /= length;
    z /= length;
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const double t = 1 - c;
    Transform3D r;
    r.m11 = c + t * x * x;
    r.m12 = t * x * y + s * z;
    r.m13 = t * x * z - s * y;
    r.m21 = t * x * y - s * z;
    r.m22 = c + t * y * y;
    r.m23 = t * y * z + s * x;
    r.m31 = t * x * z + s * y;
    r.m32 = t * y * z - s * x;
    r.m33 = c + t * z * z;
    return r;
}

Transform3D Transform3D::translation(double x, double y, double z) {
    Transform3D t;
    t.m41 = x;
    t.m42 = y;
    t.m43 = z;
    return t;
}

Transform3D Transform3D::scale(double x, double y, double z) {
    Transform3D t;
    t.m11 = x;
    t.m22 = y;
    t.m33 = z;
    return t;
}

Transform3D Transform3D::perspective(double eye) {
    Transform3D t;
    t.m34 = -1 / eye;
    return t;
}

Transform3D Transform3D::then(const Transform3D& other) const {
    const Matrix a = matrix(*this);
    const Matrix b = matrix(other);
    Matrix p{};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            p[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    return transform(p);
}

Transformed Transform3D::apply(double x, double y, double z) const {
    return {m41 + x * m11 + y * m21 + z * m31, m42 + x * m12 + y * m22 + z * m32, m43 + x * m13 + y * m23 + z * m33,
            m44 + x * m14 + y * m24 + z * m34};
}

bool Transform3D::isClose(const Transform3D& to, double within) const {
    const Matrix a = matrix(*this);
    const Matrix b = matrix(to);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = 0; j < 4; ++j)
            if (!(std::abs(a[i][j] - b[i][j]) <= within)) return false;
    return true;
}

}  // namespace ulv
