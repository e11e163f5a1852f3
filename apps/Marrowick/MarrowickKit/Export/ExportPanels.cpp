// The crash export as the running hub shows it: Qt's alerts and file dialog, the user's names from the
// user database, the file manager, the ZIP writer and the system log.
#include "CommonCore/Suite/Suite.h"
#include "CommonKit/Desktop/Activation.h"
#include "CommonKit/Life/Log.h"
#include "MarrowickKit/Export/ExportCrashReports.h"
#include "MarrowickKit/Export/ZipWriter.h"
#include "MarrowickKit/Seams/FileManager.h"
#include "Platform/Bundle/MainBundle.h"
#include "Platform/Places/Places.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace ulv::marrowick::ExportCrashReports {

namespace {

QString q(const std::string& text) { return QString::fromStdString(text); }

CrashExport::Person thisPerson() {
    std::string account;
    std::string fullName;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        account = found->pw_name ? found->pw_name : "";
        // The comment field's first part is the full name; the rest are rooms and telephone numbers.
        std::string gecos = found->pw_gecos ? found->pw_gecos : "";
        fullName = gecos.substr(0, gecos.find(','));
    }
    return CrashExport::Person::make(ulv::Places::homeFolder(), account, fullName,
                                     QSysInfo::machineHostName().toStdString());
}

void showAlert(const std::string& message, const std::string& informative) {
    Activation::bringForward();
    QMessageBox alert(QMessageBox::Warning, q(std::string(Suite::hubName)), q(message), QMessageBox::Ok);
    alert.setInformativeText(q(informative));
    alert.exec();
}

bool confirmExport(const std::vector<std::string>& contents) {
    QMessageBox alert(QMessageBox::Question, q(std::string(Suite::hubName)), "Export crash reports?");
    alert.setInformativeText(
        "Save a ZIP file with crash reports and each app's logs from the hour before each crash. Your name and "
        "the names of files, folders, boards and windows are removed. Nothing is sent automatically.");
    QString lines;
    for (const auto& line : contents) lines += (lines.isEmpty() ? "" : "\n") + q(line);
    auto* label = new QLabel(lines, &alert);
    label->setWordWrap(true);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    label->setMaximumWidth(confirmationWidth);
    label->adjustSize();
    // The alert's grid puts its texts in the second column; the summary goes beneath them.
    if (auto* grid = qobject_cast<QGridLayout*>(alert.layout())) grid->addWidget(label, grid->rowCount(), 1);
    QPushButton* save = alert.addButton("Save\u2026", QMessageBox::AcceptRole);
    alert.addButton(QMessageBox::Cancel);
    alert.setDefaultButton(save);
    Activation::bringForward();
    alert.exec();
    return alert.clickedButton() == save;
}

std::optional<std::string> chooseDestination(const std::string& suggested) {
    QFileDialog panel(nullptr, "Export Crash Reports");
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setFileMode(QFileDialog::AnyFile);
    panel.setNameFilter("ZIP archives (*.zip)");
    panel.setDefaultSuffix("zip");
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir()) panel.setDirectory(desktop);
    panel.selectFile(q(suggested));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return std::nullopt;
    return panel.selectedFiles().front().toStdString();
}

}  // namespace

Seams Seams::live() {
    Seams seams;
    seams.places = Places::live();
    seams.now = [] { return Date::now(); };
    seams.person = thisPerson;
    seams.hubBundle = [] { return MainBundle::bundlePath(); };
    // The system's own name and version as it gives them (the os-release file's pretty name), not the
    // kernel's version, which tells a reader little of the system the crash happened on.
    seams.systemVersion = [] { return QSysInfo::prettyProductName().toStdString(); };
    seams.confirm = confirmExport;
    seams.choose = chooseDestination;
    seams.alert = showAlert;
    seams.reveal = FileManager::reveal;
    seams.temporaryFolder = [] { return QDir::tempPath().toStdString(); };
    seams.pack = ZipWriter::pack;
    seams.say = [](const LogMessage& message) { log(message); };
    return seams;
}

void run(const std::map<Suite::App, std::string>& locations) { run(locations, Seams::live()); }

}  // namespace ulv::marrowick::ExportCrashReports
