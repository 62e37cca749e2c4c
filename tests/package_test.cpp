// The Debian package that cpack makes of this build: what it holds and declares, and that its
// programs run from where it installs them, with nothing pointing back into the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_working_dir.h"

namespace {

namespace fs = std::filesystem;
using test::Finished;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// "a, b (>= 1), c" as its package names.
std::vector<std::string> PackageNames(const std::string& depends)
{
    std::vector<std::string> names;
    std::istringstream list(depends);
    for (std::string entry; std::getline(list, entry, ',');) {
        const std::size_t begin = entry.find_first_not_of(' ');
        if (begin == std::string::npos) continue;
        names.push_back(entry.substr(begin, entry.find_first_of(" (", begin) - begin));
    }
    return names;
}

// A prefix, for the packages whose names carry the library's version.
bool HasPackageStartingWith(const std::vector<std::string>& names, const std::string& prefix)
{
    for (const std::string& name : names)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST(Package, HoldsTheProgramsDeclaresTheirPackagesAndRunsWhereInstalled)
{
    const TempDir work;
    const Finished packed =
        test::RunCommand(std::string(KOBANTO_CPACK) + " -G DEB --config " +
                         Quoted(fs::path(KOBANTO_BUILD_DIR) / "CPackConfig.cmake") + " -B " + Quoted(work.path()));
    ASSERT_EQ(packed.status, 0) << packed.output;
    fs::path deb;
    for (const fs::directory_entry& entry : fs::directory_iterator(work.path()))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_EQ(deb.filename().string().rfind("kobanto_", 0), 0u) << packed.output;

    // The run-time libraries' packages, the font and Qt's translations, nothing of the build.
    const Finished depends = test::RunCommand("dpkg-deb -f " + Quoted(deb) + " Depends");
    ASSERT_EQ(depends.status, 0) << depends.output;
    const std::vector<std::string> names = PackageNames(depends.output.substr(0, depends.output.find('\n')));
    for (const char* wanted : {"libqt6widgets6", "libcurl4", "libasound2", "libcpp-httplib", "fonts-ipafont-gothic",
                               "qt6-translations-l10n", "libc6"})
        EXPECT_TRUE(HasPackageStartingWith(names, wanted)) << wanted << " in " << depends.output;
    const Finished recommends = test::RunCommand("dpkg-deb -f " + Quoted(deb) + " Recommends");
    EXPECT_EQ(recommends.output, "ibus-mozc | fcitx5-mozc\n") << "an input method for typing Japanese";
    for (const std::string& name : names) {
        EXPECT_FALSE(name.ends_with("-dev")) << name;
        for (const char* tool : {"cmake", "ninja-build", "g++", "googletest", "pkg-config"}) EXPECT_NE(name, tool);
    }

    const fs::path root = work.path() / "root";
    const Finished unpacked = test::RunCommand("dpkg-deb -x " + Quoted(deb) + " " + Quoted(root));
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    const fs::path bin = root / "usr/bin";
    for (const char* file : {"usr/bin/kobanto", "usr/bin/tagpick.dll", "usr/bin/libkobanto_codepage.so",
                             "usr/bin/auction-sim", "usr/bin/catalogue.tsv", "usr/share/applications/kobanto.desktop",
                             "usr/share/icons/hicolor/32x32/apps/kobanto.png"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    const std::string entry = ReadAll(root / "usr/share/applications/kobanto.desktop");
    EXPECT_NE(entry.find("\nExec=kobanto\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=kobanto\n"), std::string::npos) << entry;

    // Each binary finds the libraries beside it; no file names the tree it was built from.
    for (const char* binary : {"kobanto", "tagpick.dll", "libkobanto_codepage.so"}) {
        const Finished dynamic = test::RunCommand("readelf -d " + Quoted(bin / binary));
        EXPECT_NE(dynamic.output.find("Library runpath: [$ORIGIN]"), std::string::npos) << binary << dynamic.output;
    }
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(root)) {
        if (!file.is_regular_file()) continue;
        const std::string content = ReadAll(file.path());
        for (const char* tree : {KOBANTO_SOURCE_DIR, KOBANTO_BUILD_DIR})
            EXPECT_EQ(content.find(tree), std::string::npos) << file.path() << " names " << tree;
    }

    const fs::path picture = work.path() / "main-window.png";
    const Finished shown = test::RunCommand(Quoted(bin / "kobanto") + " --screenshot " + Quoted(picture));
    EXPECT_EQ(shown.status, 0) << shown.output;
    EXPECT_EQ(ReadAll(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");

    // Listening means it has read the catalogue installed beside it.
    test::SimProcess sim((bin / "auction-sim").string(), {"--port", "0"});
    EXPECT_GT(sim.port(), 0) << sim.firstLine();
}

}  // namespace
