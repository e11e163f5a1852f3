// The setup window's text styles, shared by its pages: the page title, body text and notes.
#pragma once

#include "CommonKit/Ui/Look.h"

#include <QLabel>

#include <string>

namespace ulv::marrowick::SetupLabels {

inline constexpr int pageWidth = 520;

inline QLabel* pageTitle(const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setFont(Look::font(17, true));
    return label;
}

inline QLabel* wrapping(const std::string& text, const QFont& font, const QColor& colour) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setWordWrap(true);
    label->setFixedWidth(pageWidth);
    label->setFont(font);
    Look::colour(label, colour);
    return label;
}

inline QLabel* body(const std::string& text) { return wrapping(text, Look::regular(), Look::label()); }
inline QLabel* note(const std::string& text) { return wrapping(text, Look::small(), Look::secondaryLabel()); }

}  // namespace ulv::marrowick::SetupLabels
