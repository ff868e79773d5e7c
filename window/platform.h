// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

// What differs between the desktop platforms the program is built for.
namespace kavrelo::platform {

// Before the application object exists: false, after printing one line to
// stderr, when no display can be used.
bool DisplayAvailable();

// From here until RestoreMessageHandler, messages are held back, and a fatal
// error (such as a display that cannot be opened) prints one line naming its
// cause and ends the program with status 1 instead of aborting.
void ExitCleanlyOnFatalErrors();
// Passes the held messages on and handles messages as before.
void RestoreMessageHandler();

} // namespace kavrelo::platform
