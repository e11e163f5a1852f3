// Few dots ever stand at once (one per controller): a plain list.
#include "ZentrelKit/Veil/Beneath.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace ulv::zentrel::Beneath {

namespace {

struct Kept {
    const void* owner;
    QRect area;
    QImage picture;
};

std::vector<Kept>& kept() {
    static std::vector<Kept> list;
    return list;
}

}  // namespace

void keep(const void* owner, const QRect& area, QImage picture) {
    drop(owner);
    if (!picture.isNull()) kept().push_back({owner, area, std::move(picture)});
}

void drop(const void* owner) {
    std::erase_if(kept(), [&](const Kept& k) { return k.owner == owner; });
}

void mend(QImage& picture, const QRect& frame) {
    if (picture.isNull()) return;
    QPainter p(&picture);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Kept& k : kept())
        if (k.area.intersects(frame)) p.drawImage(k.area.topLeft() - frame.topLeft(), k.picture);
}

}  // namespace ulv::zentrel::Beneath
