// The dialog service (the shell's dialog plug-in): open, save, message, ask and confirm,
// called as "dialog.<operation>". The window's capability grants only "open", the native
// file and folder picker; the others are refused with the shell's own text. The page's
// alert, confirm and prompt are WebKit's own modal dialogs and do not come here.
#pragma once

#include <memory>
#include <string>

#include "command_handler.h"
#include "page_reply.h"

struct Shell;

void call_dialog(Shell& shell, const std::string& operation, const CommandPayload& payload,
                 std::unique_ptr<PageReply> reply);
