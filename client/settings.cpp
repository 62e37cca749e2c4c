#include "client/settings.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/http/url.h"

namespace {

ClientSettings settings{
    "127.0.0.1:18080",
    "0123456789abcdef0123456789abcdef",
    "0123abcd.4567ef01.89abcdef.01234567",
};

std::once_flag settingsRead;

// True when text begins with prefix, its letters in any case.
bool StartsWithInAnyCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

// The host and port of an API host, without the scheme it names.
std::string_view HostAndPort(std::string_view apiHost)
{
    if (StartsWithInAnyCase(apiHost, kHttps)) return apiHost.substr(kHttps.size());
    if (StartsWithInAnyCase(apiHost, kHttp)) return apiHost.substr(kHttp.size());
    return apiHost;
}

}  // namespace

bool IsApiHost(std::string_view value)
{
    const std::string_view hostAndPort = HostAndPort(value);
    if (hostAndPort.find_first_of("/?#@") != std::string_view::npos) return false;
    return http::SplitUrl(std::string(kHttp) + std::string(hostAndPort)).valid();
}

AnsiString ApiOrigin(std::string_view apiHost)
{
    const bool secure = StartsWithInAnyCase(apiHost, kHttps);
    return std::string(secure ? kHttps : kHttp) + std::string(HostAndPort(apiHost));
}

std::optional<std::string> SettingValue(int argc, char** argv, std::string_view option, const char* envName)
{
    std::optional<std::string> value;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == option && i + 1 < argc) {
            value = argv[++i];
        } else if (argument.size() > option.size() && argument.starts_with(option) && argument[option.size()] == '=') {
            value = std::string(argument.substr(option.size() + 1));
        }
    }
    if (value) return value;
    // An empty variable is an unset one, as a shell's "NAME= kobanto" or an exported blank means.
    if (const char* fromEnvironment = std::getenv(envName); fromEnvironment && *fromEnvironment)
        return std::string(fromEnvironment);
    return std::nullopt;
}

void InitClientSettings(int argc, char** argv)
{
    std::call_once(settingsRead, [&] {
        const auto take = [&](AnsiString& setting, std::string_view option, const char* envName) {
            if (std::optional<std::string> value = SettingValue(argc, argv, option, envName))
                setting = std::move(*value);
        };
        take(settings.apiHost, "--api-host", "KOBANTO_API_HOST");
        take(settings.developerId, "--developer-id", "KOBANTO_DEVELOPER_ID");
        take(settings.affiliateId, "--affiliate-id", "KOBANTO_AFFILIATE_ID");
    });
}

const ClientSettings& clientSettings() { return settings; }
