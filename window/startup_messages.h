// SPDX-FileCopyrightText: The Kavrelo developers
// SPDX-License-Identifier: MIT

#pragma once

// Qt's messages while the application object starts.
namespace kavrelo::startup_messages {

// From here until RestoreMessageHandler, messages are held back, and a fatal
// error (such as a display that cannot be opened) prints one line naming its
// cause and ends the program with status 1 instead of aborting.
void ExitCleanlyOnFatalErrors();
// Passes the held messages on and handles messages as before.
void RestoreMessageHandler();

} // namespace kavrelo::startup_messages
