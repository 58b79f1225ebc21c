#pragma once

// Where the console's log lines also go when the environment variable
// TOLVO_LOG_FILE names a file (appended to, one line a message, in Qt's
// message format): a Windows GUI program has no standard error to look at.
// Unset or empty, nothing changes.
void installLogFile();
