// Which volume a path lies on and whether it is a disk image, from a mount table fixture.
#include "MarrowickKit/Places/Volumes.h"

#include "TestSupport/Files.h"

#include <gtest/gtest.h>

namespace ulv::marrowick {
namespace {

std::vector<Volumes::Mount> fixture() {
    return Volumes::readMountInfo(test::contentOf(std::string(ULV_TEST_DATA) + "/mountinfo-loop.txt"));
}

TEST(VolumesTest, WellFormedLinesAreReadWithTheirEscapesUndoneAndTheOthersSkipped) {
    const auto mounts = fixture();
    ASSERT_EQ(mounts.size(), 8u);
    EXPECT_EQ(mounts[3], (Volumes::Mount{7, 3, "/media/me/Ulvastra 1.3", "iso9660", "/dev/loop3"}));
    EXPECT_EQ(mounts[4].source, "/home/me/Downloads/Ulvastra.iso");
}

struct Place {
    const char* path;
    const char* mountPoint;
    bool diskImage;
};

TEST(VolumesTest, APathLiesOnItsInnermostMountAndOnlyLoopOrImageFileMountsAreDiskImages) {
    const auto mounts = fixture();
    const auto images = [](const std::string& source) { return source == "/home/me/Downloads/Ulvastra.iso"; };
    for (const auto& place : std::vector<Place>{
             {"/media/me/Ulvastra 1.3/Ulvastra.app", "/media/me/Ulvastra 1.3", true},
             {"/run/media/me/Image/Ulvastra.app", "/run/media/me/Image", true},
             {"/media/me/STICK/Ulvastra.app", "/media/me/STICK", false},
             {"/media/me/Ulvastra 1.30/Ulvastra.app", "/", false},
             {"/Applications/Ulvastra.app", "/", false},
         }) {
        const auto mount = Volumes::mountOf(place.path, mounts);
        ASSERT_TRUE(mount) << place.path;
        EXPECT_EQ(mount->mountPoint, place.mountPoint) << place.path;
        EXPECT_EQ(Volumes::isDiskImage(*mount, images), place.diskImage) << place.path;
    }
    EXPECT_EQ(Volumes::mountOf("/tmp/over/x", mounts)->source, "second") << "the later mount over a point hides the earlier";
}

TEST(VolumesTest, ThisMachinesTemporaryFolderIsNeitherReadOnlyNorADiskImage) {
    EXPECT_TRUE(Volumes::mountOf("/tmp/not/made/yet"));
    EXPECT_FALSE(Volumes::isReadOnly("/tmp/not/made/yet"));
    EXPECT_FALSE(Volumes::isDiskImage("/tmp"));
}

}  // namespace
}  // namespace ulv::marrowick
