// The belt's arithmetic: modular offsets, the exchange at each step and the row's frames.
#include "OrrelanCore/Session/Belt.h"

#include <algorithm>
#include <cstdlib>

namespace ulv {

std::optional<Belt> Belt::create(int count, int held, int spun) {
    if (held < 1 || held % 2 == 0) return std::nullopt;
    return Belt(count, held, spun);
}

int Belt::around(int value, int count) {
    if (count <= 0) return 0;
    const int m = ((value % count) + count) % count;
    return m > count / 2 ? m - count : m;
}

int Belt::wrap(int value, int count) {
    if (count <= 0) return 0;
    return ((value % count) + count) % count;
}

bool Belt::isOnWheel(int card) const {
    if (count_ <= 0) return true;
    return std::abs(offset(card)) <= reach();
}

std::optional<int> Belt::place(int card) const {
    if (count_ <= 0) return spun_;
    if (!isOnWheel(card)) return std::nullopt;
    return spun_ + offset(card);
}

Belt::Exchange Belt::exchange(int step) {
    const int s = spun_;
    const int r = reach();
    Exchange out;
    out.leaving = wrap(s - step * r, count_);
    out.joiningPlace = s + step + step * r;
    out.joining = wrap(out.joiningPlace, count_);
    spun_ = s + step;
    return out;
}

std::vector<int> Belt::row() const {
    std::vector<int> out;
    const int r = reach();
    for (int i = 0; i < count_ - held_; ++i) out.push_back(wrap(spun_ - r - 1 - i, count_));
    return out;
}

std::map<int, Rect> Belt::rowFrames(double width, const Scene& scene) const {
    std::map<int, Rect> out;
    const int k = count_ - held_;
    if (k < 1) return out;
    const double gaps = scene.rowGap * (k - 1);
    const double w = std::min((width - scene.rowMargins - gaps) / k, scene.rowWidest);
    const double x0 = (width - (gaps + w * k)) / 2;
    const double h = std::min(scene.rowShape * w, scene.rowTallest);
    const auto cards = row();
    for (int i = 0; i < k; ++i)
        out[cards[static_cast<std::size_t>(i)]] = Rect(x0 + (scene.rowGap + w) * i, scene.rowBottom, w, h);
    return out;
}

std::optional<int> Belt::waiting(Point at, double width, const Scene& scene) const {
    // Leftmost first, so that where widened frames overlap (a scene with a narrow gap) the card
    // on the left takes the point.
    const auto frames = rowFrames(width, scene);
    for (int card : row()) {
        const Rect& frame = frames.at(card);
        const Rect widened(frame.minX() - 3, frame.minY() - 6, frame.width() + 6, frame.height() + 12);
        if (widened.contains(at)) return card;
    }
    return std::nullopt;
}

}  // namespace ulv
