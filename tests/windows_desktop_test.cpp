// What the Windows build asks of Windows itself: the application manifest, read back from the running
// program and from kobanto.exe; the common controls 6 that it brings; a window moved to a monitor of
// another DPI; the flashing that asks for the user's attention.
#include <windows.h>

#include <commctrl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "platform/ui/attention.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/win32/window_handles.h"
#include "res/resource.h"
#include "tests/support/ui_doubles.h"

namespace {

namespace driver = ui::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string ManifestOf(HMODULE module)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (!loaded) return {};
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
}

// The manifest with every run of white space as one blank.
std::string Flattened(const std::string& text) { return std::regex_replace(text, std::regex(R"(\s+)"), " "); }

struct Declared {
    const char* what;
    const char* pattern;  // over the flattened manifest
};

const Declared kDeclared[] = {
    {"common controls 6",
     R"(<dependentAssembly> <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" )"
     R"(version="6\.0\.0\.0" processorArchitecture="\*" publicKeyToken="6595b64144ccf1df" language="\*"/>)"},
    {"per-monitor v2", R"(<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</)"},
    {"per monitor before it", R"(<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm</)"},
    {"Windows 7", R"(<supportedOS Id="\{35138b9a-5d96-4fbd-8e2d-a2440225f93a\}"/>)"},
    {"Windows 8", R"(<supportedOS Id="\{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38\}"/>)"},
    {"Windows 8.1", R"(<supportedOS Id="\{1f676c76-80e1-4239-95bb-83d0f6d0da78\}"/>)"},
    {"Windows 10 and 11", R"(<supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"/>)"},
    {"as invoker", R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"},
};

TEST(Manifest, TheRunningProgramDeclaresItsControlsDpiSystemsAndLevel)
{
    const std::string manifest = ManifestOf(nullptr);
    ASSERT_FALSE(manifest.empty()) << "no resource 1 of type 24";
    const std::string flat = Flattened(manifest);
    for (const Declared& declared : kDeclared) {
        EXPECT_TRUE(std::regex_search(flat, std::regex(declared.pattern))) << declared.what;
    }
    // The program's code page is the system's ANSI code page, 932 on its users' Windows.
    EXPECT_THAT(manifest, Not(HasSubstr("<activeCodePage")));
}

TEST(Manifest, KobantoExeCarriesTheSame)
{
    const std::wstring program = L"" KOBANTO_BIN_DIR L"/kobanto.exe";
    HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ManifestOf(image), ManifestOf(nullptr));
    FreeLibrary(image);
}

// The identity of the assembly that the program's activation context gives comctl32.dll, and the
// folder it lies in. (Wine's DllGetVersion answers 5.81 for its version 6 too.)
struct Assembly {
    std::wstring identity;
    std::wstring folder;
};

Assembly CommonControlsAssembly()
{
    ACTCTX_SECTION_KEYED_DATA found{};
    found.cbSize = sizeof found;
    if (!FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                  ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &found))
        return {};
    DWORD index = found.ulAssemblyRosterIndex;
    SIZE_T size = 0;
    QueryActCtxW(0, found.hActCtx, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    auto* details = reinterpret_cast<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    Assembly assembly;
    if (size &&
        QueryActCtxW(0, found.hActCtx, &index, AssemblyDetailedInformationInActivationContext, details, size, &size)) {
        assembly.identity = details->lpAssemblyEncodedAssemblyIdentity;
        if (details->lpAssemblyDirectoryName) assembly.folder = details->lpAssemblyDirectoryName;
    }
    ReleaseActCtx(found.hActCtx);
    return assembly;
}

TEST(CommonControls, TheProgramCallsVersionSix)
{
    const Assembly assembly = CommonControlsAssembly();
    EXPECT_THAT(assembly.identity, HasSubstr(L"Microsoft.Windows.Common-Controls,"));
    EXPECT_THAT(assembly.identity, HasSubstr(L"version=\"6."));
    ASSERT_FALSE(assembly.folder.empty());
    // The comctl32.dll whose functions the program's imports reach.
    HMODULE called = nullptr;
    ASSERT_TRUE(
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&InitCommonControlsEx), &called));
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(called, path, MAX_PATH);
    EXPECT_THAT(std::wstring(path), HasSubstr(L"\\" + assembly.folder + L"\\"));
}

// What Windows sends a per-monitor aware window that the user drags from a monitor of one DPI onto one
// of another, with the place it suggests: the window's own size at the new DPI, a little moved.
RECT MoveToMonitorOfDpi(ui::Dialog& dialog, int from, int to)
{
    HWND window = ui::DialogHandle(dialog);
    RECT place{};
    GetWindowRect(window, &place);
    RECT suggested{place.left + 40, place.top + 30, 0, 0};
    suggested.right = suggested.left + MulDiv(place.right - place.left, to, from);
    suggested.bottom = suggested.top + MulDiv(place.bottom - place.top, to, from);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
    return suggested;
}

// There and back: from the DPI of the run to the other of 96 and 144, then to the first again.
TEST(DpiChange, TheWindowTakesTheSuggestedPlaceAndRescalesItsColumnsAndIcons)
{
    const int widths[] = {260, 60, 60, 55, 55, 50, 50, 50, 120, 120, 100};
    CKobantoDlg dlg;
    dlg.Create();
    const int first = driver::WindowDpi(dlg);
    int from = first;
    for (const int to : {first == 96 ? 144 : 96, first}) {
        SCOPED_TRACE(testing::Message() << "from " << from << " to " << to << " DPI");
        const RECT suggested = MoveToMonitorOfDpi(dlg, from, to);
        from = to;
        RECT place{};
        GetWindowRect(ui::DialogHandle(dlg), &place);
        EXPECT_TRUE(EqualRect(&place, &suggested));
        ui::ListView list = dlg.List(res::main_dialog::kResultList);
        for (int column = 0; column < list.ColumnCount(); ++column) {
            SCOPED_TRACE(testing::Message() << "column " << column);
            EXPECT_EQ(driver::ShownColumnWidth(dlg, res::main_dialog::kResultList, column),
                      MulDiv(widths[column], to, 96));
            EXPECT_EQ(list.ColumnWidth(column), widths[column]);
        }
        EXPECT_THAT(driver::ShownIconSizes(dlg), ElementsAre(MulDiv(32, to, 96), MulDiv(16, to, 96)));
    }
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)); }

// The dialog's font as the dialog manager keeps it, answered by a subclass of the window.
struct DialogFont {
    static LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR font)
    {
        if (message == WM_GETFONT) return static_cast<LRESULT>(font);
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

// On Windows the dialog manager makes the dialog's font anew for the new DPI and gives it to the
// controls that drew in the old one; Wine keeps the font, so the test does that part as Windows does.
// The captions are then fitted again: each control draws in the new face or in a narrower font made of
// it, and the narrower fonts of the old face are gone.
TEST(DpiChange, TheCaptionsAreFittedAgainInTheDialogsNewFont)
{
    CKobantoDlg dlg;
    dlg.Create();
    HWND window = ui::DialogHandle(dlg);
    const int from = driver::WindowDpi(dlg);
    const int to = from == 96 ? 144 : 96;
    const HFONT before = FontOf(window);
    LOGFONTW face{};
    GetObjectW(before, sizeof face, &face);
    face.lfHeight = MulDiv(face.lfHeight, to, from);
    const HFONT rescaled = CreateFontIndirectW(&face);
    std::vector<HFONT> narrower;
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (FontOf(control) == before) {
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(rescaled), FALSE);
        } else {
            narrower.push_back(FontOf(control));
        }
    }
    ASSERT_THAT(narrower, Not(testing::IsEmpty())) << "no caption is drawn narrower at the run's DPI";
    SetWindowSubclass(window, DialogFont::Answer, 1, reinterpret_cast<DWORD_PTR>(rescaled));

    MoveToMonitorOfDpi(dlg, from, to);
    driver::ProcessEvents();
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        LOGFONTW drawn{};
        ASSERT_EQ(GetObjectType(FontOf(control)), static_cast<DWORD>(OBJ_FONT)) << GetDlgCtrlID(control);
        GetObjectW(FontOf(control), sizeof drawn, &drawn);
        EXPECT_EQ(drawn.lfHeight, face.lfHeight) << GetDlgCtrlID(control);
    }
    for (HFONT old : narrower) EXPECT_EQ(GetObjectType(old), 0u);
    RemoveWindowSubclass(window, DialogFont::Answer, 1);
    dlg.DestroyWindow();
    DeleteObject(rescaled);
}

// A subclass of the window that counts the captions drawn active, as a flash draws them.
struct CaptionFlashes {
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (message == WM_NCACTIVATE && wParam) ++reinterpret_cast<CaptionFlashes*>(self)->count;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    int count = 0;
};

TEST(Attention, TheRequestFlashesTheCaptionOfAWindowTheUserIsNotIn)
{
    ui::testing::ProbeDialog watched;
    ui::testing::ProbeDialog elsewhere;
    watched.Create();
    elsewhere.Create();
    driver::Activate(elsewhere);
    ASSERT_FALSE(watched.IsActive());
    CaptionFlashes flashes;
    HWND window = ui::DialogHandle(watched);
    SetWindowSubclass(window, CaptionFlashes::Count, 1, reinterpret_cast<DWORD_PTR>(&flashes));
    ui::RequestAttention(watched);
    driver::ProcessEvents();
    RemoveWindowSubclass(window, CaptionFlashes::Count, 1);
    EXPECT_GT(flashes.count, 0);
    EXPECT_FALSE(watched.IsActive()) << "asking for attention takes no activation";
}

}  // namespace
