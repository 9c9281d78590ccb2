// The preview server's lifetime: start_project_server serves one project folder
// read-only on 127.0.0.1 at a port that the operating system picks, registers its stop
// signal in ServerStore and opens the browser at its address; stop_project_server
// stops the registered server. At most one server is registered at a time.
//
// Threading: the two commands run on the UI thread, one at a time. Each started server
// runs run_preview_server on a detached thread of its own, which owns the listener, a
// copy of the project root, its connections and the stop receiver, and shares nothing
// with the commands but that stop signal. The thread serves all its connections in one
// poll loop (preview_connections.h). A stopped server's thread may still be closing its
// connections while the next server already runs on its new port.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform.h"
#include "preview/preview_limits.h"
#include "preview/preview_request.h"
#include "preview/preview_server_store.h"
#include "preview/preview_socket.h"
#include "preview/preview_stop.h"
#include "records.h"
#include "result.h"

inline constexpr std::string_view DEFAULT_FOLDER_NAME = "프로젝트 폴더";

// Stops the registered server first, then starts the new one and opens the browser at
// its address. When the browser cannot be started the launch error is returned, while
// the new server keeps running and stays registered.
Result<ProjectServerInfo> start_project_server(std::string_view folder_path, ServerStore& store,
                                               UrlOpener& urls, const PreviewLimits& limits = {});

// Sends the registered server its stop message and empties the store. Returns at once,
// without waiting for the thread to end or the port to be released.
Status stop_project_server(ServerStore& store);

// Body of a preview thread: serves connections until a stop message arrives or the
// listener fails, then closes the listener and every connection. `listener` must be
// non-blocking. Running out of descriptors or memory while accepting is waited out.
void run_preview_server(Socket listener, PreviewSite site, StopReceiver stop,
                        PreviewLimits limits = {});
