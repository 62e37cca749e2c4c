/*
 * Both addresses sit in one static object: the first InitAppSettings call replaces the defaults,
 * and appSettings hands out a reference to it.
 */
#include "app/app_settings.h"

#include <mutex>

#include "client/settings.h"

namespace {

AppSettings settings{
    "http://127.0.0.1:18080/credit",
    "http://127.0.0.1:18080/download",
};

std::once_flag settingsRead;

}  // namespace

void InitAppSettings(int argc, char** argv)
{
    std::call_once(settingsRead, [&] {
        if (auto value = SettingValue(argc, argv, "--credit-page-url", "KOBANTO_CREDIT_PAGE_URL")) {
            settings.creditPageUrl = std::move(*value);
        }
        if (auto value = SettingValue(argc, argv, "--download-page-url", "KOBANTO_DOWNLOAD_PAGE_URL")) {
            settings.downloadPageUrl = std::move(*value);
        }
    });
}

// A caller that comes before InitAppSettings gets the defaults.
const AppSettings& appSettings() { return settings; }
