// The settings page's updates section: automatic updates are still to come, so its check box and
// button stand there disabled, saying so.
#pragma once

#include <QColor>
#include <QWidget>

#include <string>

namespace ulv::marrowick::UpdatesSection {

inline constexpr const char* comingSoon = "Coming soon";
inline constexpr const char* updateNowTitle = "Update Now";
inline constexpr const char* automaticTitle = "Update automatically";
inline constexpr const char* sectionIdentifier = "hub.updates";
const std::string& automaticNote();

// The section as one view, identified as "hub.updates".
QWidget* make();

// The yellow of overlapping keys, readable on a light and on a dark window.
QColor overlapYellow(const QWidget* in);

}  // namespace ulv::marrowick::UpdatesSection
