// The client's settings: read once at start-up from the command line and the environment, fixed
// for the rest of the run. The developer ID is a credential: it travels in the request URLs and
// nowhere else, never logged, printed or shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

struct ClientSettings {
    AnsiString apiHost;      // host of the REST endpoint, a ":port" allowed
    AnsiString developerId;  // 32 lower-case hexadecimal characters
    AnsiString affiliateId;  // four groups of 8 lower-case hexadecimal characters joined by "."
};

// The value of a setting: the command-line option ("--name VALUE" or "--name=VALUE", the last one
// given) wins over the environment variable, which counts only when not empty; none when neither is
// given.
std::optional<std::string> SettingValue(int argc, char** argv, std::string_view option, const char* envName);

// Once, at start-up; later calls change nothing. Unset settings keep the defaults, which point at
// the simulator's default address.
void InitClientSettings(int argc, char** argv);

const ClientSettings& clientSettings();
