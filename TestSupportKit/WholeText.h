// Whether a label shows all of its text as a person sees it (header-only): on one line as wide as the
// text, or wrapped over as many lines as the text needs at the label's width, no word wider than it.
// A label's text that its width cuts is not elided by the toolkit, only clipped, so nothing else tells.
#pragma once

#include <QFontMetrics>
#include <QLabel>

namespace ulv::test {

inline bool showsWholeText(const QLabel& label) {
    const QFontMetrics metrics(label.font());
    if (!label.wordWrap()) return label.width() >= metrics.horizontalAdvance(label.text());
    for (const QString& word : label.text().split(' '))
        if (metrics.horizontalAdvance(word) > label.width()) return false;
    return label.height() >= label.heightForWidth(label.width());
}

}  // namespace ulv::test
