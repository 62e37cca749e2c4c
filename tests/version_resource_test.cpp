// The version resource of each file the Windows build ships, read back as Explorer's Details tab reads
// it: GetFileVersionInfoW and VerQueryValueW on the files in bin/, which the setup program and the
// zip carry as they are.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ShippedFile {
    const wchar_t* name;
    DWORD fileType;
    const wchar_t* japaneseDescription;
    const wchar_t* englishDescription;
};

std::ostream& operator<<(std::ostream& out, const ShippedFile& file)
{
    return out << std::filesystem::path(file.name).string();
}

// The project's version in the four parts of a file version, missing ones 0.
std::array<WORD, 4> ProjectVersionParts()
{
    std::array<WORD, 4> parts{};
    std::istringstream text(KOBANTO_VERSION);
    std::string part;
    for (std::size_t i = 0; i < parts.size() && std::getline(text, part, '.'); ++i)
        parts[i] = static_cast<WORD>(std::stoul(part));
    return parts;
}

std::wstring Dotted(const std::array<WORD, 4>& parts)
{
    std::wstring text;
    for (const WORD part : parts) text += (text.empty() ? L"" : L".") + std::to_wstring(part);
    return text;
}

class VersionResource : public testing::TestWithParam<ShippedFile> {
protected:
    void SetUp() override
    {
        const std::wstring path = (std::filesystem::path(KOBANTO_BIN_DIR) / GetParam().name).wstring();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
        info_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info_.data()));
    }

    // The value at the path, as VerQueryValueW gives it, with its length in bytes.
    std::optional<std::pair<const void*, UINT>> Query(const std::wstring& path)
    {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(info_.data(), path.c_str(), &value, &length)) return std::nullopt;
        return std::pair<const void*, UINT>{value, length};
    }

    std::optional<std::wstring> Text(const std::wstring& block, const std::wstring& name)
    {
        const auto value = Query(L"\\StringFileInfo\\" + block + L"\\" + name);
        if (!value) return std::nullopt;
        // The length counts characters here, the closing NUL among them.
        return std::wstring(static_cast<const wchar_t*>(value->first));
    }

private:
    std::vector<char> info_;
};

TEST_P(VersionResource, TheFixedPartGivesTheProjectsVersionAndTheKindOfFile)
{
    const auto fixed = Query(L"\\");
    ASSERT_TRUE(fixed);
    ASSERT_EQ(fixed->second, sizeof(VS_FIXEDFILEINFO));
    const auto& info = *static_cast<const VS_FIXEDFILEINFO*>(fixed->first);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    const std::array<WORD, 4> version = ProjectVersionParts();
    const std::array<WORD, 4> file = {HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                                      HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS)};
    const std::array<WORD, 4> product = {HIWORD(info.dwProductVersionMS), LOWORD(info.dwProductVersionMS),
                                         HIWORD(info.dwProductVersionLS), LOWORD(info.dwProductVersionLS)};
    EXPECT_EQ(file, version);
    EXPECT_EQ(product, version);
    EXPECT_EQ(info.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(info.dwFileType, GetParam().fileType);
    EXPECT_EQ(info.dwFileFlags & info.dwFileFlagsMask, 0u) << "marked as a debug, patched or pre-release build";
}

TEST_P(VersionResource, ItsBlocksAreJapaneseThenEnglishInUtf16)
{
    const auto translations = Query(L"\\VarFileInfo\\Translation");
    ASSERT_TRUE(translations);
    const auto* pairs = static_cast<const WORD*>(translations->first);
    const std::vector<WORD> found(pairs, pairs + translations->second / sizeof(WORD));
    EXPECT_EQ(found, (std::vector<WORD>{0x0411, 1200, 0x0409, 1200}));
}

TEST_P(VersionResource, EachBlockNamesTheFileTheProductAndTheVersion)
{
    const ShippedFile& file = GetParam();
    const std::wstring version = Dotted(ProjectVersionParts());
    const std::wstring projectVersion(std::begin(KOBANTO_VERSION), std::end(KOBANTO_VERSION) - 1);
    struct Block {
        const wchar_t* name;
        const wchar_t* description;
    };
    for (const Block block :
         {Block{L"041104B0", file.japaneseDescription}, Block{L"040904B0", file.englishDescription}}) {
        SCOPED_TRACE(std::filesystem::path(block.name).string());
        EXPECT_EQ(Text(block.name, L"FileDescription"), std::wstring(block.description));
        EXPECT_EQ(Text(block.name, L"ProductName"), std::wstring(L"Kobanto (コバント)"));
        EXPECT_EQ(Text(block.name, L"FileVersion"), version);
        EXPECT_EQ(Text(block.name, L"ProductVersion"), projectVersion);
        EXPECT_EQ(Text(block.name, L"OriginalFilename"), std::wstring(file.name));
        EXPECT_EQ(Text(block.name, L"LegalCopyright"), std::wstring(L"© Kobanto developers"));
        EXPECT_EQ(Text(block.name, L"CompanyName"), std::wstring(L"Kobanto developers"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedFiles, VersionResource,
    testing::Values(ShippedFile{L"kobanto.exe", VFT_APP, L"コバント オークション検索・入札ウォッチ",
                                L"Kobanto auction search and bid watch"},
                    ShippedFile{L"tagpick.dll", VFT_DLL, L"コバント XML 要素抽出ライブラリ",
                                L"Kobanto XML element extraction library"}),
    [](const testing::TestParamInfo<ShippedFile>& info) { return info.index == 0 ? "Program" : "Library"; });

}  // namespace
