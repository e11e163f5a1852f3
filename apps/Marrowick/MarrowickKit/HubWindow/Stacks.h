// The stacks every part of the hub window is laid out in: a row or a column of views, a fixed spacing
// apart, within insets.
#pragma once

#include <QHBoxLayout>
#include <QMargins>
#include <QVBoxLayout>

namespace ulv::marrowick::Stacks {

inline QHBoxLayout* row(QWidget* in, int spacing, QMargins insets = {}) {
    auto* layout = new QHBoxLayout(in);
    layout->setContentsMargins(insets);
    layout->setSpacing(spacing);
    return layout;
}

inline QVBoxLayout* column(QWidget* in, int spacing, QMargins insets = {}) {
    auto* layout = new QVBoxLayout(in);
    layout->setContentsMargins(insets);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace ulv::marrowick::Stacks
