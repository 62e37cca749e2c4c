// The command line as the program checks it before anything starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "tests/support/environment.h"

namespace {

using Action = CommandLine::Action;

struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string problem;  // for Refuse
};

void PrintTo(const Case& c, std::ostream* os)
{
    for (const std::string& argument : c.arguments) *os << "[" << argument << "]";
}

std::string Problem(const std::string& what) { return "kobanto: " + what + "; 'kobanto --help' lists the options"; }

const Case kCases[] = {
    {{}, Action::Run, ""},
    {{"--api-host", "api.example.jp:8080", "--developer-id=0123", "--affiliate-id", "a.b", "--credit-page-url",
      "http://c/", "--download-page-url=http://d/", "--screenshot", "shot.png"},
     Action::Run,
     ""},
    {{"--api-host", "https://api.example.jp:8443"}, Action::Run, ""},
    {{"--api-host=HTTP://api.example.jp"}, Action::Run, ""},
    // Given, and not a host: another scheme, a path.
    {{"--api-host", "ftp://api.example.jp"},
     Action::Refuse,
     Problem("API host 'ftp://api.example.jp' is not [https://]HOST[:PORT]")},
    {{"--api-host=https://api.example.jp/rws"},
     Action::Refuse,
     Problem("API host 'https://api.example.jp/rws' is not [https://]HOST[:PORT]")},
    {{"--api-host=ftp://x", "--api-host", "api.example.jp"}, Action::Run, ""},  // the last one given counts
    {{"--api-host=ftp://x", "--help"}, Action::Help, ""},
    {{"--screenshot", "-"}, Action::Run, ""},
#ifdef _WIN32
    // The Win32 window system reads no options of its own.
    {{"-platform", "offscreen"}, Action::Refuse, Problem("unknown option '-platform'")},
#else
    // Qt's standard options go on to QApplication, with one dash or two.
    {{"-platform", "offscreen", "--style", "fusion", "-stylesheet=app.qss", "-reverse"}, Action::Run, ""},
    {{"-platform"}, Action::Refuse, Problem("option '-platform' needs a value")},
    // Qt reads "=VALUE" after a few of its options only, and leaves "-platform=xcb" without effect.
    {{"--style=fusion", "--stylesheet=app.qss", "-qmljsdebugger=port:3768"}, Action::Run, ""},
    {{"-platform=offscreen"}, Action::Refuse, Problem("option '-platform' takes its value as the next argument")},
    {{"--qwindowtitle=Kobanto"},
     Action::Refuse,
     Problem("option '--qwindowtitle' takes its value as the next argument")},
#endif
    {{"--help"}, Action::Help, ""},
    {{"-h"}, Action::Help, ""},
    {{"--version"}, Action::Version, ""},
    {{"--version", "--help"}, Action::Help, ""},
    {{"--bogus"}, Action::Refuse, Problem("unknown option '--bogus'")},
    {{"--bogus=1"}, Action::Refuse, Problem("unknown option '--bogus'")},
    {{"--api"}, Action::Refuse, Problem("unknown option '--api'")},  // no abbreviations
    {{"--API-HOST", "x"}, Action::Refuse, Problem("unknown option '--API-HOST'")},
    {{"-v"}, Action::Refuse, Problem("unknown option '-v'")},
    {{"--help", "--bogus"}, Action::Refuse, Problem("unknown option '--bogus'")},
    {{"--api-host"}, Action::Refuse, Problem("option '--api-host' needs a value")},
    // An empty value is one left out, in either form, for every setting of the program's own.
    {{"--api-host="}, Action::Refuse, Problem("option '--api-host' needs a value")},
    {{"--api-host", ""}, Action::Refuse, Problem("option '--api-host' needs a value")},
    {{"--developer-id="}, Action::Refuse, Problem("option '--developer-id' needs a value")},
    {{"--affiliate-id", "a.b", "--affiliate-id="}, Action::Refuse, Problem("option '--affiliate-id' needs a value")},
    {{"--credit-page-url", ""}, Action::Refuse, Problem("option '--credit-page-url' needs a value")},
    {{"--download-page-url="}, Action::Refuse, Problem("option '--download-page-url' needs a value")},
    {{"--screenshot="}, Action::Refuse, Problem("option '--screenshot' needs a value")},
    {{"--screenshot", "", "--help"}, Action::Refuse, Problem("option '--screenshot' needs a value")},
    {{"--developer-id", "x", "--screenshot"}, Action::Refuse, Problem("option '--screenshot' needs a value")},
    {{"--api-host", "--developer-id", "x"}, Action::Refuse, Problem("option '--api-host' needs a value")},
    {{"--api-host", "--version"}, Action::Refuse, Problem("option '--api-host' needs a value")},
    {{"--help=yes"}, Action::Refuse, Problem("option '--help' takes no value")},
    {{"--version=2"}, Action::Refuse, Problem("option '--version' takes no value")},
    {{"api.example.jp"}, Action::Refuse, Problem("unexpected argument 'api.example.jp'")},
    {{"-"}, Action::Refuse, Problem("unexpected argument '-'")},
    {{""}, Action::Refuse, Problem("unexpected argument ''")},
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, SaysWhatToDoOrWhatIsWrong)
{
    const Case& c = GetParam();
    std::vector<std::string> arguments{"kobanto"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    const CommandLine parsed = ParseCommandLine(static_cast<int>(arguments.size()), argv.data());

    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCases));

// The API host from the environment is refused as from the option, which wins over it.
TEST(CommandLineEnvironmentTest, RefusesAnApiHostThatIsNoHost)
{
    const struct {
        const char* environment;
        std::vector<std::string> arguments;
        Action action;
    } cases[] = {
        {"https://api.example.jp", {}, Action::Run},
        {"gopher://api.example.jp", {}, Action::Refuse},
        {"api.example.jp/rws", {}, Action::Refuse},
        {"gopher://api.example.jp", {"--api-host", "api.example.jp"}, Action::Run},
        {"api.example.jp", {"--api-host=gopher://api.example.jp"}, Action::Refuse},
    };
    for (const auto& c : cases) {
        test::SetEnvironment("KOBANTO_API_HOST", c.environment);
        std::vector<std::string> arguments{"kobanto"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        EXPECT_EQ(ParseCommandLine(static_cast<int>(argv.size()), argv.data()).action, c.action) << c.environment;
    }
    test::UnsetEnvironment("KOBANTO_API_HOST");
}

}  // namespace
