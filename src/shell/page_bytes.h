// How a binary reply (the listing with the files' bytes) reaches the editor page: through
// our web process extension (web_extension.cc), which takes the reply's sealed memory file
// in the page's process and gives the page's script its bytes as an ArrayBuffer, copied
// once by the kernel and never carried through WebKit's loading path. The bridge's answer to
// the page's call is then {"binaryReply": "<token>", "inPage": true}, sent only once the
// extension holds the reply.
//
// The extension is a module in a folder beside the program ("web-extensions" in the build
// tree, the installed folder relative to the installed program), found from the program's
// own path. When it is not there, or a web process has not loaded it, the reply goes by a
// one-time address of the application scheme instead (reply_address.h), which is slower
// but works the same for the page; why is said once on the standard error.
//
// Threading: the UI thread, like the rest of the shell.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "memory_file.h"
#include "page_reply.h"

struct Shell;

// Finds the extension and offers it to every web process the context starts; false when
// it is not there.
[[nodiscard]] bool offer_web_extension(Shell& shell, WebKitWebContext* context);

// Hands the sealed reply to the editor page and then resolves the page's call; by the
// reply address when the extension cannot take it.
void send_binary_reply(Shell& shell, MemoryFile file, std::unique_ptr<PageReply> reply);
