// What the UI process and our web process extension say to each other about replies
// handed over in memory (page_bytes.h, web_extension.cc), and what the page sees.
#pragma once

// The UI process to the page: a sealed memory file (the message's one descriptor) to hold
// for the page's script. The extension answers with kPageBytesHeld and the token as a
// string parameter, or kPageBytesRefused and the reason as a string parameter.
inline constexpr const char* kPageBytesMessage = "page-bytes";
inline constexpr const char* kPageBytesHeld = "page-bytes-held";
inline constexpr const char* kPageBytesRefused = "page-bytes-refused";

// The function the extension defines in the main frame of the editor's own pages: given
// a token, the reply's bytes as an ArrayBuffer the first time, null after that or for a
// token it never gave.
inline constexpr const char* kTakeReplyFunction = "__OVELIN_TAKE_REPLY__";

// The extension's initialization data: a tuple of the application's origin.
inline constexpr const char* kExtensionDataType = "(s)";

// The module's file in the extensions folder (named without the usual "lib": it is
// loaded by WebKit, never linked).
inline constexpr const char* kExtensionFileName = "ovelin-page-bytes.so";
