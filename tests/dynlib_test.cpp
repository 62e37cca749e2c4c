// The loader's search for a bare file name. This program lies beside the built "tagpick.dll"; the
// tests put copies of a variant without XtrGetXmlData into working directories of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/dynlib/dynlib.h"
#include "tests/support/temp_working_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kVariant = fs::path(KOBANTO_TAGPICK_VARIANTS_DIR) / "without_get_xml_data" / "tagpick.dll";

struct SearchCase {
    const char* name;
    std::optional<std::string> placedInWorkingDirectory;  // the variant, under this name
    const char* requested;
    bool loads;
    bool fromBesideTheProgram;  // the built library, which has XtrGetXmlData
};

std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << c.name; }

class LibrarySearch : public testing::TestWithParam<SearchCase> {};

TEST_P(LibrarySearch, FindsTheFirstOfTheProgramsDirectoryAndTheWorkingDirectory)
{
    const SearchCase& c = GetParam();
    const TempWorkingDir directory;
    if (c.placedInWorkingDirectory) fs::copy_file(kVariant, *c.placedInWorkingDirectory);

    const dynlib::LibraryHandle library = dynlib::LoadLibrary(c.requested);

    ASSERT_EQ(library != nullptr, c.loads);
    if (!library) return;
    EXPECT_NE(dynlib::GetProcAddress(library, "XtrGetXmlItemNum"), nullptr);
    EXPECT_EQ(dynlib::GetProcAddress(library, "XtrGetXmlData") != nullptr, c.fromBesideTheProgram);
    EXPECT_TRUE(dynlib::FreeLibrary(library));
}

INSTANTIATE_TEST_SUITE_P(Dynlib, LibrarySearch,
                         testing::Values(SearchCase{"ProgramsDirectoryFirst", "tagpick.dll", "tagpick.dll", true, true},
                                         SearchCase{"WorkingDirectoryNext", "probe.dll", "probe.dll", true, false},
                                         SearchCase{"Nowhere", std::nullopt, "absent.dll", false, false}),
                         [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The working directory is that of the call, even after a library of that name was loaded from another.
TEST(Dynlib, WorkingDirectoryIsTheOneOfTheCall)
{
    {
        const TempWorkingDir first;
        fs::copy_file(kVariant, "probe.dll");
        const dynlib::LibraryHandle library = dynlib::LoadLibrary("probe.dll");
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(dynlib::FreeLibrary(library));
    }
    const TempWorkingDir second;
    EXPECT_EQ(dynlib::LoadLibrary("probe.dll"), nullptr);
}

}  // namespace
