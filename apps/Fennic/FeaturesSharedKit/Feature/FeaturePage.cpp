// The page's content made once, through the subclass's own `makeContent()`.
#include "FeaturesSharedKit/Feature/FeaturePage.h"

#include "Platform/MainLoop/MainThread.h"

#include <QWidget>

namespace ulv {

FeaturePage::FeaturePage() { MainThread::assertOn(); }

FeaturePage::~FeaturePage() {
    if (content_ && !content_->parent()) delete content_.data();
}

void FeaturePage::show() {
    if (present) present();
}

void FeaturePage::resized() {
    if (onResized) onResized();
}

QWidget* FeaturePage::content() {
    if (!content_) content_ = makeContent();
    return content_.data();
}

void FeaturePage::setContent(QWidget* view) {
    if (content_ && content_ != view && !content_->parent()) delete content_.data();
    content_ = view;
}

QWidget* FeaturePage::makeContent() { return new QWidget; }

}  // namespace ulv
