#include "app/command_line.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "client/settings.h"
#include "platform/ui/application.h"

namespace {

// The program's own options: those that take a value ("--name VALUE" or "--name=VALUE"), and the rest.
constexpr std::string_view kValueOptions[] = {
    "--api-host", "--developer-id", "--affiliate-id", "--credit-page-url", "--download-page-url", "--screenshot",
};
constexpr std::string_view kFlags[] = {"--help", "-h", "--version"};

bool IsIn(std::string_view name, std::span<const std::string_view> list)
{
    return std::ranges::find(list, name) != list.end();
}

// The window system reads its own options with one dash or two.
std::string_view WindowSystemName(std::string_view name) { return name.starts_with("--") ? name.substr(1) : name; }

bool TakesValue(std::string_view name)
{
    // The program's own names must match dash for dash; the window system's are looked up with one
    // of two leading dashes dropped.
    return IsIn(name, kValueOptions) || IsIn(WindowSystemName(name), ui::WindowSystemOptions().withValue);
}

bool IsKnown(std::string_view name)
{
    return TakesValue(name) || IsIn(name, kFlags) || IsIn(WindowSystemName(name), ui::WindowSystemOptions().flags);
}

std::string_view NameOf(std::string_view argument) { return argument.substr(0, argument.find('=')); }

CommandLine Refuse(const std::string& problem)
{
    return {CommandLine::Action::Refuse, "kobanto: " + problem + "; 'kobanto --help' lists the options"};
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv)
{
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const std::string_view name = NameOf(argument);
        const bool valueAttached = name.size() < argument.size();
        if (!argument.starts_with('-') || argument == "-") return Refuse("unexpected argument " + Quoted(argument));
        if (!IsKnown(name)) return Refuse("unknown option " + Quoted(name));
        if (TakesValue(name)) {
            // Attached, or the next argument unless that is an option itself.
            if (valueAttached && !IsIn(name, kValueOptions) &&
                !IsIn(WindowSystemName(name), ui::WindowSystemOptions().joinedValue))
                return Refuse("option " + Quoted(name) + " takes its value as the next argument");
            if (!valueAttached && (i + 1 == argc || IsKnown(NameOf(argv[i + 1]))))
                return Refuse("option " + Quoted(name) + " needs a value");
            const std::string_view value = valueAttached ? argument.substr(name.size() + 1) : argv[++i];
            // None of the program's own settings means anything empty: "--api-host=" left its value out.
            if (value.empty() && IsIn(name, kValueOptions)) return Refuse("option " + Quoted(name) + " needs a value");
        } else if (valueAttached) {
            return Refuse("option " + Quoted(name) + " takes no value");
        } else if (name == "--version") {
            version = true;
        } else if (name == "--help" || name == "-h") {
            help = true;
        }
    }
    if (help) return {CommandLine::Action::Help, {}};
    if (version) return {CommandLine::Action::Version, {}};
    if (const auto apiHost = SettingValue(argc, argv, "--api-host", "KOBANTO_API_HOST");
        apiHost && !IsApiHost(*apiHost))
        return Refuse("API host " + Quoted(*apiHost) + " is not [https://]HOST[:PORT]");
    return {};
}

std::string VersionLine() { return "Kobanto " KOBANTO_VERSION; }
