// Display text of operating-system errors, as the pupil sees it inside messages.
#pragma once

#include <string>

// The system's message for the code, then " (os error <code>)", framed as failure_texts.h
// says, since the page reads the code back from the end of the message.
std::string os_error_text(int code);
