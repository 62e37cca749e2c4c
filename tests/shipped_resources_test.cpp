// The resources of the files the Windows build ships, read back as Windows reads them: the version
// resource of the program and the library in bin/ (which the setup program and the zip carry as they
// are) through GetFileVersionInfoW and VerQueryValueW, as Explorer's Details tab shows it; the
// setup program's icon, the one Explorer shows for the file.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The images of an icon file, each as the bytes of the icon resource that holds it.
std::vector<std::string> IconFileImages(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    };
    const auto dword = [&](std::size_t at) { return static_cast<std::uint32_t>(word(at) | word(at + 2) << 16); };
    std::vector<std::string> images;
    if (bytes.size() < 6) return images;
    for (int entry = 0; entry < word(4); ++entry) {
        const std::size_t at = 6 + 16 * static_cast<std::size_t>(entry);  // ICONDIRENTRY
        images.push_back(bytes.substr(dword(at + 12), dword(at + 8)));
    }
    std::sort(images.begin(), images.end());
    return images;
}

// The resource types, in the wide form whatever UNICODE says.
const LPCWSTR kIconType = MAKEINTRESOURCEW(3);        // RT_ICON
const LPCWSTR kIconGroupType = MAKEINTRESOURCEW(14);  // RT_GROUP_ICON

// The images of the module's first icon group, the icon that Explorer shows for the file.
std::vector<std::string> FirstIconGroupImages(HMODULE module)
{
    LPWSTR first = nullptr;
    EnumResourceNamesW(
        module, kIconGroupType,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
            *reinterpret_cast<LPWSTR*>(found) = name;
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&first));
    std::vector<std::string> images;
    const auto resource = [&](LPCWSTR name, LPCWSTR type) {
        HRSRC found = FindResourceW(module, name, type);
        if (!found) return std::string();
        return std::string(static_cast<const char*>(LockResource(LoadResource(module, found))),
                           SizeofResource(module, found));
    };
    if (!first) return images;
    const std::string group = resource(first, kIconGroupType);
    WORD count = 0;
    if (group.size() >= 6) std::memcpy(&count, group.data() + 4, sizeof count);
    for (std::size_t entry = 0; entry < count && 6 + 14 * (entry + 1) <= group.size(); ++entry) {
        WORD id = 0;  // the last field of the GRPICONDIRENTRY
        std::memcpy(&id, group.data() + 6 + 14 * entry + 12, sizeof id);
        images.push_back(resource(MAKEINTRESOURCEW(id), kIconType));
    }
    std::sort(images.begin(), images.end());
    return images;
}

TEST(SetupProgram, ShowsTheProgramsIcon)
{
    const std::filesystem::path setup(KOBANTO_SETUP_FILE);
    HMODULE module = LoadLibraryExW(setup.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    const std::vector<std::string> images = FirstIconGroupImages(module);
    FreeLibrary(module);
    const std::vector<std::string> expected = IconFileImages(KOBANTO_APP_ICON_FILE);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(images.size(), expected.size());
    EXPECT_TRUE(images == expected) << "the setup program's icon is not the program's";
}

}  // namespace
