// The Debian package that cpack makes of this build: what it holds and declares, where it lays its
// files, what Debian's and the software centres' checkers say of it, and that its programs run from
// where it installs them, with nothing pointing back into the build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_working_dir.h"

namespace {

namespace fs = std::filesystem;
using test::Finished;

// Keeps a path with spaces in one piece within the command lines built below. The path itself must
// hold no single quote, which would end the quoting early.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Binary mode keeps each byte as stored. A file that cannot be opened gives an empty string, so a
// missing file shows up in the caller's comparison rather than here.
std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "a, b (>= 1), c" as its package names.
std::vector<std::string> PackageNames(const std::string& depends)
{
    std::vector<std::string> names;
    std::istringstream list(depends);
    for (std::string entry; std::getline(list, entry, ',');) {
        // Entries after the first begin with the space that follows the comma; blank entries are
        // dropped.
        const std::size_t begin = entry.find_first_not_of(' ');
        if (begin == std::string::npos) continue;
        // For " b (>= 1)", begin is 1 and the next space is at 2, which leaves "b". Without a
        // space or parenthesis the length is huge, and substr stops at the entry's end. Of
        // alternatives "a | b" only "a" is kept.
        names.push_back(entry.substr(begin, entry.find_first_of(" (", begin) - begin));
    }
    return names;
}

// A prefix, for the packages whose names carry the library's version.
bool HasPackageStartingWith(const std::vector<std::string>& names, const std::string& prefix)
{
    // rfind with position 0 tries the start of the name only, so a match further in does not
    // count.
    for (const std::string& name : names)
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// The package, made once for all the tests and unpacked.
class Package : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        work_ = std::make_unique<TempDir>();
        const Finished packed = test::RunCommand(std::string(KOBANTO_CPACK) + " -G DEB --config " +
                                                 Quoted(fs::path(KOBANTO_BUILD_DIR) / "CPackConfig.cmake") + " -B " +
                                                 Quoted(work_->path()));
        ASSERT_EQ(packed.status, 0) << packed.output;
        for (const fs::directory_entry& entry : fs::directory_iterator(work_->path()))
            if (entry.path().extension() == ".deb") deb_ = entry.path();
        ASSERT_EQ(deb_.filename().string().rfind("kobanto_", 0), 0u) << packed.output;
        const Finished unpacked = test::RunCommand("dpkg-deb -x " + Quoted(deb_) + " " + Quoted(root()));
        ASSERT_EQ(unpacked.status, 0) << unpacked.output;
    }
    static void TearDownTestSuite() { work_.reset(); }

    static fs::path root() { return work_->path() / "root"; }
    static std::string Field(const char* name)
    {
        const Finished field = test::RunCommand("dpkg-deb -f " + Quoted(deb_) + " " + name);
        EXPECT_EQ(field.status, 0) << field.output;
        return field.output.substr(0, field.output.find('\n'));
    }

    static std::unique_ptr<TempDir> work_;
    static fs::path deb_;
};

std::unique_ptr<TempDir> Package::work_;
fs::path Package::deb_;

TEST_F(Package, DeclaresTheRunTimePackagesAndRecommendsWhatTheDesktopAdds)
{
    // The run-time libraries' packages, the font and Qt's translations, nothing of the build.
    const std::vector<std::string> names = PackageNames(Field("Depends"));
    for (const char* wanted : {"libqt6widgets6", "libcurl4", "libasound2", "libcpp-httplib", "fonts-ipafont-gothic",
                               "qt6-translations-l10n", "libc6"})
        EXPECT_TRUE(HasPackageStartingWith(names, wanted)) << wanted;
    for (const std::string& name : names) {
        EXPECT_FALSE(name.ends_with("-dev")) << name;
        for (const char* tool : {"cmake", "ninja-build", "g++", "googletest", "pkg-config"}) EXPECT_NE(name, tool);
    }
    // An input method for typing Japanese, and xdg-open for the pages opened in the browser.
    EXPECT_EQ(Field("Recommends"), "ibus-mozc | fcitx5-mozc, xdg-utils");
}

// The files as Debian lays out a program with libraries of its own: nothing but commands in usr/bin,
// each a relative link into the program's folder.
TEST_F(Package, LaysOutItsFilesAsDebianDoes)
{
    const std::set<std::string> expectedFiles = {
        "usr/lib/kobanto/kobanto",
        "usr/lib/kobanto/tagpick.dll",
        "usr/lib/kobanto/libkobanto_codepage.so",
        "usr/lib/kobanto/auction-sim",
        "usr/share/kobanto/catalogue.tsv",
        "usr/share/applications/kobanto.desktop",
        "usr/share/metainfo/invalid.example.kobanto.metainfo.xml",
        "usr/share/icons/hicolor/32x32/apps/kobanto.png",
        "usr/share/icons/hicolor/48x48/apps/kobanto.png",
        "usr/share/icons/hicolor/64x64/apps/kobanto.png",
        "usr/share/icons/hicolor/128x128/apps/kobanto.png",
        "usr/share/icons/hicolor/scalable/apps/kobanto.svg",
        "usr/share/man/man1/kobanto.1.gz",
        "usr/share/man/man1/auction-sim.1.gz",
        "usr/share/doc/kobanto/copyright",
        "usr/share/doc/kobanto/changelog.gz",
    };
    std::set<std::string> files, links;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root())) {
        const std::string name = entry.path().lexically_relative(root()).string();
        if (entry.is_symlink())
            links.insert(name);
        else if (entry.is_regular_file())
            files.insert(name);
    }
    EXPECT_EQ(files, expectedFiles);
    EXPECT_EQ(links, (std::set<std::string>{"usr/bin/kobanto", "usr/bin/auction-sim"}));
    for (const char* command : {"kobanto", "auction-sim"})
        EXPECT_EQ(fs::read_symlink(root() / "usr/bin" / command), fs::path("../lib/kobanto") / command);

    // Each binary finds the libraries beside it and is stripped; no file names the tree it was built from.
    for (const char* binary : {"kobanto", "tagpick.dll", "libkobanto_codepage.so", "auction-sim"}) {
        const fs::path file = root() / "usr/lib/kobanto" / binary;
        EXPECT_NE(test::RunCommand("readelf -d " + Quoted(file)).output.find("Library runpath: [$ORIGIN]"),
                  std::string::npos)
            << binary;
        EXPECT_EQ(test::RunCommand("readelf -S " + Quoted(file)).output.find(".debug_"), std::string::npos) << binary;
    }
    for (const std::string& file : files) {
        const std::string content = ReadAll(root() / file);
        for (const char* tree : {KOBANTO_SOURCE_DIR, KOBANTO_BUILD_DIR})
            EXPECT_EQ(content.find(tree), std::string::npos) << file << " names " << tree;
    }
}

// Debian's own checker finds nothing to report, with nothing passed over. No maintainer script either:
// dpkg keeps a package that has a postrm on record after it is removed.
TEST_F(Package, LintianFindsNothingToReportAndNoScriptRuns)
{
    const Finished lintian = test::RunCommand("lintian --fail-on error,warning " + Quoted(deb_));
    EXPECT_EQ(lintian.status, 0) << lintian.output;
    for (const std::string& line : Lines(lintian.output))
        EXPECT_FALSE(std::regex_search(line, std::regex("^[A-Z]: "))) << line;
    EXPECT_FALSE(fs::exists(root() / "usr/share/lintian"));

    const Finished control = test::RunCommand("dpkg-deb --ctrl-tarfile " + Quoted(deb_) + " | tar -t");
    EXPECT_EQ(control.output, "./\n./control\n./md5sums\n");
}

// The software centres' entry and the desktop entry it names pass their own validators; the history,
// the entry's release and the package name one version.
TEST_F(Package, SoftwareCentreEntryDesktopEntryAndHistoryAgree)
{
    const Finished appstream = test::RunCommand("appstreamcli validate-tree --pedantic --no-net " + Quoted(root()));
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    const Finished desktop =
        test::RunCommand("desktop-file-validate " + Quoted(root() / "usr/share/applications/kobanto.desktop"));
    EXPECT_EQ(desktop.status, 0) << desktop.output;
    EXPECT_EQ(desktop.output, "");

    const std::string entry = ReadAll(root() / "usr/share/applications/kobanto.desktop");
    for (const char* key :
         {"\nExec=kobanto\n", "\nIcon=kobanto\n", "\nName[ja]=", "\nComment[ja]=", "\nKeywords=", "\nKeywords[ja]="})
        EXPECT_NE(entry.find(key), std::string::npos) << key << " in " << entry;

    const std::string version = Field("Version");
    const std::string metainfo = ReadAll(root() / "usr/share/metainfo/invalid.example.kobanto.metainfo.xml");
    std::smatch release;
    ASSERT_TRUE(std::regex_search(metainfo, release, std::regex("<release version=\"([^\"]+)\"")));
    EXPECT_EQ(release[1], version) << "the newest release comes first";
    const Finished changelog = test::RunCommand("zcat " + Quoted(root() / "usr/share/doc/kobanto/changelog.gz"));
    EXPECT_EQ(changelog.output.rfind("kobanto (" + version + ") ", 0), 0u) << changelog.output;
}

// Each manual page lists what the installed command's --help does: its options and their variables.
TEST_F(Package, ManualPagesListEveryOptionOfTheirCommand)
{
    for (const char* command : {"kobanto", "auction-sim"}) {
        const std::string help = test::RunCommand(Quoted(root() / "usr/bin" / command) + " --help").output;
        const std::string page =
            test::RunCommand("MANWIDTH=1000 LC_ALL=C man -l " +
                             Quoted(root() / "usr/share/man/man1" / (std::string(command) + ".1.gz")))
                .output;
        const std::regex word("--[a-z-]+|KOBANTO_[A-Z_]+");
        int listed = 0;
        for (std::sregex_iterator it(help.begin(), help.end(), word), end; it != end; ++it, ++listed)
            EXPECT_NE(page.find(it->str()), std::string::npos) << command << ": " << it->str();
        EXPECT_GT(listed, 5) << help;
    }
}

TEST_F(Package, RunsWhereInstalledAlsoThroughALinkElsewhere)
{
    // The command in usr/bin, and a link of the user's own in another folder beside a planted file of the
    // code page library's name, which the dynamic linker would fail on: each finds the libraries in the
    // program's folder.
    const TempDir elsewhere;
    fs::create_symlink(root() / "usr/bin/kobanto", elsewhere.path() / "kobanto");
    std::ofstream(elsewhere.path() / "libkobanto_codepage.so") << "not a library\n";
    for (const fs::path& program : {root() / "usr/bin/kobanto", elsewhere.path() / "kobanto"}) {
        const fs::path picture = work_->path() / "main-window.png";
        const Finished shown = test::RunCommand(Quoted(program) + " --screenshot " + Quoted(picture));
        EXPECT_EQ(shown.status, 0) << program << ": " << shown.output;
        EXPECT_EQ(ReadAll(picture).substr(0, 8), "\x89PNG\r\n\x1a\n") << program;
        fs::remove(picture);
    }

    // Listening means it has read the catalogue installed in usr/share/kobanto.
    test::SimProcess sim((root() / "usr/bin/auction-sim").string(), {"--port", "0"});
    EXPECT_GT(sim.port(), 0) << sim.firstLine();
}

}  // namespace
