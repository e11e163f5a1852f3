// The disabled updates section.
#include "MarrowickKit/HubWindow/UpdatesSection.h"

#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Ui/Look.h"
#include "MarrowickKit/HubWindow/Stacks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ulv::marrowick::UpdatesSection {

const std::string& automaticNote() {
    static const std::string note = "When this feature is available, updates will download automatically and install "
                                    "the next time you open " + std::string(Suite::hubName) + ".";
    return note;
}

QWidget* make() {
    auto* line = new QWidget;
    line->setObjectName(QString::fromUtf8(sectionIdentifier));
    line->setAccessibleName(QStringLiteral("Updates, coming soon"));
    auto* layout = Stacks::row(line, 12, QMargins(14, 12, 14, 12));

    auto* texts = new QWidget;
    auto* textsLayout = Stacks::column(texts, 4);
    auto* row = new QWidget;
    auto* rowLayout = Stacks::row(row, 4);
    auto* automatic = new QCheckBox(QString::fromUtf8(automaticTitle));
    automatic->setChecked(true);
    automatic->setEnabled(false);
    auto* soon = new QLabel(QStringLiteral("(%1)").arg(QString::fromUtf8(comingSoon)));
    Look::colour(soon, Look::secondaryLabel(soon));
    rowLayout->addWidget(automatic, 0, Qt::AlignBaseline);
    rowLayout->addWidget(soon, 0, Qt::AlignBaseline);
    rowLayout->addStretch(1);
    auto* note = new QLabel(QString::fromStdString(automaticNote()));
    note->setWordWrap(true);
    note->setMaximumWidth(400);
    note->setFont(Look::small());
    Look::colour(note, note->palette().color(QPalette::Disabled, QPalette::WindowText));
    textsLayout->addWidget(row);
    textsLayout->addWidget(note);

    auto* now = new QPushButton(QString::fromUtf8(updateNowTitle));
    now->setEnabled(false);
    layout->addWidget(texts, 1, Qt::AlignVCenter);
    layout->addWidget(now, 0, Qt::AlignVCenter);
    return line;
}

QColor overlapYellow(const QWidget* in) {
    const bool dark = in && in->palette().color(QPalette::Window).lightness() < 128;
    return dark ? QColor(255, 214, 10) : QColor(178, 134, 0);
}

}  // namespace ulv::marrowick::UpdatesSection
