// The main window's settings: read once at start-up from the command line and the environment,
// fixed for the rest of the run.
#pragma once

#include "platform/codepage/codepage.h"

struct AppSettings {
    AnsiString creditPageUrl;    // the web service's credit page, opened by label 1013
    AnsiString downloadPageUrl;  // the download site, named and opened by label 1014
};

// Once, at start-up; later calls change nothing. Unset settings keep the defaults, which point at
// the simulator's default address.
void InitAppSettings(int argc, char** argv);

const AppSettings& appSettings();
