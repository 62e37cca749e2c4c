// The client's settings: read once at start-up from the command line and the environment, fixed
// for the rest of the run. The developer ID is a credential: it travels in the request URLs and
// nowhere else, never logged, printed or shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

struct ClientSettings {
    AnsiString apiHost;      // host of the REST endpoint, a ":port" allowed, "https://" before it for TLS
    AnsiString developerId;  // 32 lower-case hexadecimal characters
    AnsiString affiliateId;  // four groups of 8 lower-case hexadecimal characters joined by "."
};

// Whether value can be the API host: HOST[:PORT], alone or after "http://" or "https://" (in any
// case); not another scheme, a user name, a path, query or fragment, an empty host, nor a port that
// is no number from 1 to 65535.
bool IsApiHost(std::string_view value);

// What both request URLs begin with: "https://" and the host with its port for an API host that
// names https; "http://" and the rest for one that names http, or the host byte for byte after it
// for one that names no scheme.
AnsiString ApiOrigin(std::string_view apiHost);

// The value of a setting: the command-line option ("--name VALUE" or "--name=VALUE", the last one
// given) wins over the environment variable, which counts only when not empty; none when neither is
// given.
std::optional<std::string> SettingValue(int argc, char** argv, std::string_view option, const char* envName);

// Once, at start-up; later calls change nothing. Unset settings keep the defaults, which point at
// the simulator's default address.
void InitClientSettings(int argc, char** argv);

const ClientSettings& clientSettings();
