// Display text of operating-system errors, as the pupil sees it inside messages.
#pragma once

#include <string>

// The system's message for the code, then " (os error <code>)".
std::string os_error_text(int code);
