#pragma once

// What differs between the desktop platforms the program is built for.
namespace kavrelo::platform {

// Before the application object exists: false, after printing one line to
// stderr, when no display can be used.
bool DisplayAvailable();

// Until the application object exists: a fatal error (such as a display that
// cannot be opened) prints one line and ends the program with status 1
// instead of aborting.
void ExitCleanlyOnFatalErrors();
void RestoreMessageHandler();

} // namespace kavrelo::platform
