// The loader's search for a bare file name. This program lies beside the built "tagpick.dll"; the
// tests put copies of a variant without XtrGetXmlData into directories of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/dynlib/dynlib.h"
#include "platform/dynlib/testing/library_directory_at.h"
#include "tests/support/temp_working_dir.h"
#ifndef _WIN32
#include "tests/support/command.h"
#endif

namespace {

namespace fs = std::filesystem;

const fs::path kVariant = fs::path(KOBANTO_TAGPICK_VARIANTS_DIR) / "without_get_xml_data" / "tagpick.dll";

enum class Found { Nothing, TheBuiltLibrary, TheVariant };

// Loads `fileName`, tells which library came, and releases it.
Found Load(const char* fileName)
{
    const dynlib::LibraryHandle library = dynlib::LoadLibrary(fileName);
    if (!library) return Found::Nothing;
    EXPECT_NE(dynlib::GetProcAddress(library, "XtrGetXmlItemNum"), nullptr);
    const bool built = dynlib::GetProcAddress(library, "XtrGetXmlData") != nullptr;
    EXPECT_TRUE(dynlib::FreeLibrary(library));
    return built ? Found::TheBuiltLibrary : Found::TheVariant;
}

struct SearchCase {
    const char* name;
    std::optional<std::string> placedInWorkingDirectory;  // the variant, under this name
    const char* requested;
    Found found;
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << c.name; }

class LibrarySearch : public testing::TestWithParam<SearchCase> {};

// A file planted in the directory the program was started in never runs inside it.
TEST_P(LibrarySearch, LooksInTheProgramsDirectoryAlone)
{
    const SearchCase& c = GetParam();
    const TempWorkingDir directory;
    if (c.placedInWorkingDirectory) fs::copy_file(kVariant, *c.placedInWorkingDirectory);

    EXPECT_EQ(Load(c.requested), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Dynlib, LibrarySearch,
    testing::Values(SearchCase{"BesideTheProgram", "tagpick.dll", "tagpick.dll", Found::TheBuiltLibrary},
                    SearchCase{"OnlyInTheWorkingDirectory", "probe.dll", "probe.dll", Found::Nothing},
                    SearchCase{"Nowhere", std::nullopt, "absent.dll", Found::Nothing}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

TEST(Dynlib, ADirectoryPointedAtReplacesTheProgramsOwn)
{
    const TempDir directory;
    fs::copy_file(kVariant, directory.path() / "probe.dll");
    {
        const dynlib::LibraryDirectoryAt pointed(directory.path());
        EXPECT_EQ(Load("probe.dll"), Found::TheVariant);
        EXPECT_EQ(Load("tagpick.dll"), Found::Nothing) << "the program's directory is not searched as well";
    }
    EXPECT_EQ(Load("tagpick.dll"), Found::TheBuiltLibrary);
}

#ifndef _WIN32
// An installed program is started through links: its command in bin, or one of the user's own in
// another folder. It loads from the folder its file lies in, never from beside the link: this program,
// started through a link beside a planted variant, runs the search cases above.
TEST(Dynlib, StartedThroughALinkElsewhereLoadsFromTheProgramsOwnFolder)
{
    const TempDir elsewhere;
    const fs::path link = elsewhere.path() / "program";
    fs::create_symlink(fs::read_symlink("/proc/self/exe"), link);
    fs::copy_file(kVariant, elsewhere.path() / "tagpick.dll");

    const test::Finished run = test::RunCommand("'" + link.string() + "' --gtest_filter='Dynlib/LibrarySearch.*'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[       OK ] Dynlib/LibrarySearch.LooksInTheProgramsDirectoryAlone/BesideTheProgram"),
              std::string::npos)
        << run.output;
}
#endif

}  // namespace
