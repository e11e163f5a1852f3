// The record's file-system steps over the real file system.
#include "ShadingKit/Record/RecordDisk.h"

#include "ShadingCore/Record/ParkedFile.h"

#include "Platform/Files/Files.h"


namespace ulv {

RecordDisk RecordDisk::live() {
    return RecordDisk{
        .exists = Files::exists,
        .read = [](const std::string& path) { return Files::readPlainFile(path, ParkedFile::mostBytes); },
        .makeFolders = Files::makeFolders,
        .replace = Files::replaceDurably,
        .writeNew = Files::writeNew,
        .remove = Files::remove,
        .moveWithoutReplacing = Files::moveWithoutReplacing,
        .now = [] { return Date::now(); },
        .lock = [](const std::string& folder) { return std::make_shared<const Files::ExclusiveLock>(folder); },
    };
}

}  // namespace ulv
