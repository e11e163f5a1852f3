// Scanline mapping of a picture through a projective map: per target row the span the mapped part
// covers, per pixel its point in the picture (one division), a bilinear sample, source-over.
#include "CommonKit/Layers/PlaneMapper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <emmintrin.h>

namespace ulv::PlaneMapper {

namespace {

// Pixels as four 16-bit channels in the low half of a vector.
inline __m128i widen(std::uint32_t px) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(px)), _mm_setzero_si128()); }
inline std::uint32_t narrow(__m128i v) { return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))); }
// Each channel × a / 255, rounded; `a` in every lane.
inline __m128i scaled(__m128i v, __m128i a) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(v, a), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

struct Picture {
    const std::uint32_t* bits;
    qsizetype stride;  // in pixels
    int width, height;

    std::uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return bits[y * stride + x];
    }

    // The bilinear sample at (x, y) in 16.16 fixed point, pixel centres moved to the integers,
    // transparent beyond the edges; as four 16-bit channels.
    __m128i sample(std::int32_t x, std::int32_t y) const {
        const int ix = x >> 16, iy = y >> 16;
        if (unsigned(ix) < unsigned(width - 1) && unsigned(iy) < unsigned(height - 1)) return inner(x, y);
        const __m128i zero = _mm_setzero_si128();
        return mixed(_mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(at(ix + 1, iy)), int(at(ix, iy))), zero),
                     _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(at(ix + 1, iy + 1)), int(at(ix, iy + 1))), zero), x, y);
    }

    // The same for a point whose four pixels all lie in the picture.
    __m128i inner(std::int32_t x, std::int32_t y) const {
        const std::uint32_t* row = bits + (y >> 16) * stride + (x >> 16);
        const __m128i zero = _mm_setzero_si128();
        return mixed(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)), zero),
                     _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + stride)), zero), x, y);
    }

    // Two pixels above and the two below mixed by the point's fractions.
    static __m128i mixed(__m128i top, __m128i bottom, std::int32_t x, std::int32_t y) {
        const int wx = (x >> 8) & 0xff, wy = (y >> 8) & 0xff;
        // Down, then across, each channel beside its partner so that one multiply-add weighs both;
        // every sum stays below 2^16.
        const __m128i down = _mm_set1_epi32(int((unsigned(wy) << 16) | unsigned(256 - wy)));
        const __m128i left = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), down), 8);
        const __m128i right = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(top, bottom), down), 8);
        const __m128i across = _mm_set1_epi32(int((unsigned(wx) << 16) | unsigned(256 - wx)));
        const __m128i v = _mm_srli_epi32(_mm_madd_epi16(_mm_or_si128(left, _mm_slli_epi32(right, 16)), across), 8);
        return _mm_packs_epi32(v, v);
    }
};

// How a drawing's samples are laid over the target, as vectors of four 16-bit channels repeated.
struct Over {
    __m128i opacity, kept, tint;
    bool tinted, faded;
};

// Four weights (0 to 255, one a 32-bit lane) as the weights of two pixels in four lanes each: the
// first two, and the last two.
struct Pair {
    __m128i first, second;
};

inline Pair spread(__m128i w) {
    const __m128i w16 = _mm_packs_epi32(w, w);
    const __m128i d = _mm_unpacklo_epi16(w16, w16);
    return {_mm_unpacklo_epi32(d, d), _mm_unpackhi_epi32(d, d)};
}

// Each pixel's alpha in all four of its lanes, for two pixels.
inline __m128i alphas(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); }

// Two samples whose four pixels all lie in the picture, weighed exactly as `Picture::mixed` does
// one: `a` and `b` point at the upper left pixel of each, `wx` and `wy` hold their weights.
inline __m128i twoInner(const Picture& pic, const std::uint32_t* a, const std::uint32_t* b, __m128i wx, __m128i wy) {
    const __m128i zero = _mm_setzero_si128();
    const auto loaded = [](const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // Upper left and right of both, then lower: the left pixels of the two beside each other.
    const __m128i top = _mm_shuffle_epi32(_mm_unpacklo_epi64(loaded(a), loaded(b)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i bottom =
        _mm_shuffle_epi32(_mm_unpacklo_epi64(loaded(a + pic.stride), loaded(b + pic.stride)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i up = _mm_sub_epi16(_mm_set1_epi16(256), wy);
    const __m128i left = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), up), _mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), wy)), 8);
    const __m128i right = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), up), _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), wy)), 8);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(_mm_set1_epi16(256), wx)), _mm_mullo_epi16(right, wx)), 8);
}

// Two samples shaded and faded as the one-pixel path does them.
inline __m128i twoShaded(__m128i s, const Over& o) {
    if (o.tinted) s = _mm_add_epi16(scaled(s, o.kept), scaled(o.tint, alphas(s)));
    if (o.faded) s = scaled(s, o.opacity);
    return s;
}

// Two samples laid over two target pixels (16-bit channels): a transparent sample leaves the
// pixel as it was, as the one-pixel path leaves it.
inline __m128i twoOver(__m128i s, __m128i below) {
    return _mm_add_epi16(s, scaled(below, _mm_sub_epi16(_mm_set1_epi16(255), alphas(s))));
}

// Four pixels of a run that lies inside the picture, from the point (u, v) on in steps (du, dv).
inline void fourInner(std::uint32_t* out, const Picture& pic, std::int32_t u, std::int32_t v, std::int32_t du,
                      std::int32_t dv, const Over& o) {
    const __m128i us = _mm_set_epi32(u + 3 * du, u + 2 * du, u + du, u);
    const __m128i vs = _mm_set_epi32(v + 3 * dv, v + 2 * dv, v + dv, v);
    const __m128i byte = _mm_set1_epi32(0xff);
    const auto [wx01, wx23] = spread(_mm_and_si128(_mm_srli_epi32(us, 8), byte));
    const auto [wy01, wy23] = spread(_mm_and_si128(_mm_srli_epi32(vs, 8), byte));
    const auto at = [&](int i) {
        return pic.bits + qsizetype((v + i * dv) >> 16) * pic.stride + ((u + i * du) >> 16);
    };
    const __m128i s01 = twoShaded(twoInner(pic, at(0), at(1), wx01, wy01), o);
    const __m128i s23 = twoShaded(twoInner(pic, at(2), at(3), wx23, wy23), o);
    auto* to = reinterpret_cast<__m128i*>(out);
    // Four opaque samples hide what is below: most of a picture's pixels.
    const __m128i opaque = _mm_packus_epi16(s01, s23);
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(opaque, _mm_set1_epi8(-1))) & 0x8888) == 0x8888)
        return _mm_storeu_si128(to, opaque);
    const __m128i zero = _mm_setzero_si128();
    const __m128i below = _mm_loadu_si128(to);
    _mm_storeu_si128(to, _mm_packus_epi16(twoOver(s01, _mm_unpacklo_epi8(below, zero)),
                                          twoOver(s23, _mm_unpackhi_epi8(below, zero))));
}

}  // namespace

bool canDrawOn(const QImage& target) {
    return target.format() == QImage::Format_ARGB32_Premultiplied || target.format() == QImage::Format_RGB32;
}

namespace {

// The region sampled: the part, reaching half a pixel past every edge it shares with the whole,
// where the samples fade out.
QRectF sampled(const Drawing& d) {
    QRectF region = d.part;
    if (region.left() <= d.whole.left()) region.setLeft(d.whole.left() - 0.5);
    if (region.top() <= d.whole.top()) region.setTop(d.whole.top() - 0.5);
    if (region.right() >= d.whole.right()) region.setRight(d.whole.right() + 0.5);
    if (region.bottom() >= d.whole.bottom()) region.setBottom(d.whole.bottom() + 0.5);
    return region;
}

}  // namespace

std::optional<std::array<QPointF, 4>> corners(const QRectF& region, const QTransform& m) {
    std::array<QPointF, 4> corners{region.topLeft(), region.topRight(), region.bottomRight(), region.bottomLeft()};
    for (QPointF& c : corners) {
        const double w = m.m13() * c.x() + m.m23() * c.y() + m.m33();
        if (!(w > 1e-9)) return std::nullopt;
        c = QPointF((m.m11() * c.x() + m.m21() * c.y() + m.m31()) / w, (m.m12() * c.x() + m.m22() * c.y() + m.m32()) / w);
    }
    return corners;
}

namespace {

// Where a convex quadrilateral's edges cross the line at height y: false when they do not.
bool across(const Quad& quad, double y, double& from, double& to) {
    from = 1e300;
    to = -1e300;
    for (std::size_t i = 0; i < 4; ++i) {
        const QPointF& a = quad[i];
        const QPointF& b = quad[(i + 1) % 4];
        if ((a.y() > y) == (b.y() > y)) continue;
        const double x = a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        from = std::min(from, x);
        to = std::max(to, x);
    }
    return from <= to;
}

// The box around a quadrilateral.
QRectF boxOf(const Quad& quad) {
    double left = quad[0].x(), right = left, top = quad[0].y(), bottom = top;
    for (const QPointF& c : quad) {
        left = std::min(left, c.x());
        right = std::max(right, c.x());
        top = std::min(top, c.y());
        bottom = std::max(bottom, c.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

}  // namespace

std::optional<Hidden> hides(const Drawing& d) {
    if (d.opacity < 1 || d.opaque.isEmpty() || !maps(d)) return std::nullopt;
    // Kept three pixels in from the opaque part's edges: every sample there weighs opaque pixels
    // alone, whatever the runs' straight steps make of its point.
    const QRectF inner = d.opaque.intersected(d.part).adjusted(3, 3, -3, -3);
    if (inner.isEmpty()) return std::nullopt;
    const std::optional<Quad> quad = corners(inner, d.toTarget);
    if (!quad) return std::nullopt;
    const QRectF box = boxOf(*quad);
    // And every run that reaches a pixel there finds the picture's points at both its ends (the
    // plane's horizon lies farther off), so that the drawing lays each of those pixels.
    const QTransform inverse = d.toTarget.inverted();
    const QRectF runs = box.adjusted(-20, -1, 20, 1);
    for (const QPointF& c : {runs.topLeft(), runs.topRight(), runs.bottomLeft(), runs.bottomRight()})
        if (!(inverse.m13() * c.x() + inverse.m23() * c.y() + inverse.m33() > 1e-12)) return std::nullopt;
    return Hidden{*quad, box.top(), box.bottom()};
}

std::optional<QRectF> reach(const Drawing& d) {
    if (!maps(d)) return std::nullopt;
    // With the slack the rows are drawn with.
    return boxOf(*corners(sampled(d), d.toTarget)).adjusted(-2, -2, 2, 2);
}

bool opaqueWithin(const QImage& picture, const QRect& rect) {
    if (picture.format() != QImage::Format_ARGB32_Premultiplied) return false;
    const QRect r = rect.intersected(picture.rect());
    if (r.isEmpty() || r != rect) return false;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

bool maps(const Drawing& d) {
    if (!d.picture || d.picture->isNull() || d.picture->format() != QImage::Format_ARGB32_Premultiplied) return false;
    bool invertible = false;
    (void)d.toTarget.inverted(&invertible);
    return invertible && corners(sampled(d), d.toTarget).has_value();
}

void draw(QImage& target, const QRect& clip, const Drawing& d, Rows share, const std::vector<Hidden>& hidden) {
    if (!canDrawOn(target) || !(d.opacity > 0) || !maps(d)) return;
    const QTransform inverse = d.toTarget.inverted();

    const QRectF region = sampled(d);
    if (region.isEmpty()) return;
    const std::array<QPointF, 4> quad = *corners(region, d.toTarget);
    const QRectF box = boxOf(quad);
    const QRect area = clip.intersected(target.rect());
    if (area.isEmpty()) return;
    const int y0 = std::max(area.top(), int(std::floor(box.top())) - 1);
    const int y1 = std::min(area.bottom(), int(std::ceil(box.bottom())) + 1);

    const Picture pic{reinterpret_cast<const std::uint32_t*>(d.picture->constBits()), d.picture->bytesPerLine() / 4,
                      d.picture->width(), d.picture->height()};
    const std::uint32_t alpha = std::uint32_t(std::lround(std::clamp(d.opacity, 0.0, 1.0) * 255));
    const std::uint32_t tintAlpha = d.tint >> 24;
    const __m128i opacity = _mm_set1_epi16(short(alpha));
    const __m128i kept = _mm_set1_epi16(short(255 - tintAlpha));
    const __m128i tint = widen(d.tint);
    const Over over{opacity, kept, _mm_unpacklo_epi64(tint, tint), tintAlpha != 0, alpha < 255};
    // The region in 16.16 fixed point, with the half pixel of the sample's centres taken off.
    const auto fixed = [](double v) { return std::int64_t(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); };
    const std::int64_t left = fixed(region.left() - 0.5), right = fixed(region.right() - 0.5);
    const std::int64_t top = fixed(region.top() - 0.5), bottom = fixed(region.bottom() - 0.5);
    const qsizetype stride = target.bytesPerLine() / 4;
    // Written through the pixels the painter engine already draws into: asking for them writable
    // could detach the image from the engine's buffer mid-paint.
    auto* rows = const_cast<std::uint32_t*>(reinterpret_cast<const std::uint32_t*>(target.constBits()));
    // The picture's point under a target pixel is exact every `run` pixels and taken on a straight
    // line in between: within so few pixels perspective bends it by far less than a sample's step.
    constexpr int run = 16;

    const int stripes = std::max(1, share.of);
    std::vector<std::pair<int, int>> covered;
    if (stripes > 1 && (share.stripe < 0 || share.stripe >= stripes)) return;
    // The stripe's rows alone, block of eight by block, from its first block at or after the top.
    const int stripe = stripes > 1 ? share.stripe : 0;
    const int first = (y0 >> 3) + (((stripe - (y0 >> 3)) % stripes) + stripes) % stripes;
    const auto next = [&](int y) { return (y + 1) % 8 ? y + 1 : y + 1 + 8 * (stripes - 1); };
    for (int y = std::max(y0, first * 8); y <= y1; y = next(y)) {
        const double yc = y + 0.5;
        double from = 0, to = 0;
        if (!across(quad, yc, from, to)) continue;
        const auto pointAt = [&](double x, double& u, double& v) {
            const double w = inverse.m13() * x + inverse.m23() * yc + inverse.m33();
            if (!(w > 1e-12)) return false;
            u = (inverse.m11() * x + inverse.m21() * yc + inverse.m31()) / w;
            v = (inverse.m12() * x + inverse.m22() * yc + inverse.m32()) / w;
            return true;
        };
        std::uint32_t* out = rows + y * stride;
        const auto span = [&](int x0, int x1) {
            // Runs start on a fixed grid of the target, so that a pixel finds the same point of the
            // picture whichever part of it is drawn: parts drawn apart meet without a seam.
            int grid = x0 - (((x0 % run) + run) % run);
            double u = 0, v = 0;
            if (!pointAt(grid + 0.5, u, v)) return;
            for (int start = x0; start <= x1; grid += run, start = grid) {
                const int n = std::min(grid + run, x1 + 1) - start;
                double ue = 0, ve = 0;
                if (!pointAt(grid + run + 0.5, ue, ve)) return;
                const std::int64_t gu = fixed(u - 0.5), gv = fixed(v - 0.5);
                const std::int64_t du = (fixed(ue - 0.5) - gu) / run, dv = (fixed(ve - 0.5) - gv) / run;
                std::int64_t fu = gu + (start - grid) * du, fv = gv + (start - grid) * dv;
                // A run whose ends both lie inside the region, and away from the picture's edges, lies
                // there whole (it is straight): its pixels need no test.
                const std::int64_t lu = fu + (n - 1) * du, lv = fv + (n - 1) * dv;
                const auto inside = [&](std::int64_t x, std::int64_t y) {
                    return x >= left && x < right && y >= top && y < bottom && x >= 0 && y >= 0 &&
                           (x >> 16) < pic.width - 1 && (y >> 16) < pic.height - 1;
                };
                const bool clear = inside(fu, fv) && inside(lu, lv);
                int i = 0;
                // Four at a time where the run lies whole inside: every coordinate then fits 32 bits.
                if (clear)
                    for (; i + 4 <= n; i += 4, fu += 4 * du, fv += 4 * dv)
                        fourInner(out + start + i, pic, std::int32_t(fu), std::int32_t(fv), std::int32_t(du),
                                  std::int32_t(dv), over);
                for (; i < n; ++i, fu += du, fv += dv) {
                    if (!clear && (fu < left || fu >= right || fv < top || fv >= bottom)) continue;
                    __m128i s = clear ? pic.inner(std::int32_t(fu), std::int32_t(fv))
                                      : pic.sample(std::int32_t(fu), std::int32_t(fv));
                    const int a = _mm_extract_epi16(s, 3);
                    if (!a) continue;
                    if (tintAlpha) s = _mm_add_epi16(scaled(s, kept), scaled(tint, _mm_set1_epi16(short(a))));
                    if (alpha < 255) s = scaled(s, opacity);
                    const int sa = _mm_extract_epi16(s, 3);
                    std::uint32_t& px = out[start + i];
                    px = sa == 255 ? narrow(s) : narrow(_mm_add_epi16(s, scaled(widen(px), _mm_set1_epi16(short(255 - sa)))));
                }
                u = ue;
                v = ve;
            }
        };
        // One pixel of slack each side: the test against the region decides.
        int x0 = std::max(area.left(), int(std::floor(from - 0.5)) - 1);
        const int x1 = std::min(area.right(), int(std::ceil(to - 0.5)) + 1);
        // What later drawings hide of the row (the pixels whose centres they hold), left to right;
        // the pixels between are drawn.
        covered.clear();
        for (const Hidden& h : hidden) {
            if (yc <= h.top || yc >= h.bottom) continue;
            double a = 0, b = 0;
            if (!across(h.quad, yc, a, b)) continue;
            const int first = std::max(x0, int(std::floor(a - 0.5)) + 1), last = std::min(x1, int(std::ceil(b - 0.5)) - 1);
            if (first <= last) covered.emplace_back(first, last);
        }
        std::sort(covered.begin(), covered.end());
        for (const auto& [first, last] : covered) {
            if (first > x0) span(x0, first - 1);
            x0 = std::max(x0, last + 1);
        }
        if (x0 <= x1) span(x0, x1);
    }
}

QImage halved(const QImage& picture) {
    const QImage in = picture.format() == QImage::Format_ARGB32_Premultiplied
                          ? picture
                          : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = (in.width() + 1) / 2, h = (in.height() + 1) / 2;
    QImage out(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32_Premultiplied);
    const Picture pic{reinterpret_cast<const std::uint32_t*>(in.constBits()), in.bytesPerLine() / 4, in.width(),
                      in.height()};
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The mean of four: each quarter, rounded down, with the remainders gathered.
            const std::array<std::uint32_t, 4> q{pic.at(2 * x, 2 * y), pic.at(2 * x + 1, 2 * y), pic.at(2 * x, 2 * y + 1),
                                                 pic.at(2 * x + 1, 2 * y + 1)};
            std::uint32_t high = 0, low = 0;
            for (std::uint32_t p : q) {
                high += (p >> 2) & 0x3f3f3f3fu;
                low += p & 0x03030303u;
            }
            row[x] = high + ((low + 0x02020202u) >> 2 & 0x0f0f0f0fu);
        }
    }
    return out;
}

}  // namespace ulv::PlaneMapper
