#include "preview_server.h"

#include <errno.h>
#include <poll.h>

#include <system_error>
#include <thread>
#include <vector>

#include "fs.h"
#include "os_error.h"
#include "path_components.h"
#include "preview_browser.h"
#include "preview_pending.h"
#include "preview_request.h"
#include "project_folder.h"
#include "utf8.h"

namespace {

constexpr std::string_view kStartPage = "index.html";
constexpr std::string_view kNoIndex = "선택한 폴더 안에 index.html 파일이 없습니다.";
constexpr std::string_view kCannotListen = "로컬 서버 포트를 열 수 없습니다: ";
constexpr std::string_view kCannotReadAddress = "서버 주소를 읽을 수 없습니다: ";
constexpr std::string_view kCannotPrepare = "서버 준비 중 문제가 생겼습니다: ";

// Errors of accept that belong to the one connection being taken (it was reset before
// it could be taken, or the network under it failed), not to the listener.
bool is_connection_error(int err) {
  switch (err) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

std::string folder_name_of(const std::string& root) {
  const std::string_view name = file_name(root);
  if (name.empty() || !is_valid_utf8(name)) return std::string(DEFAULT_FOLDER_NAME);
  return std::string(name);
}

// Answers the connection if its request has arrived, with the one read of it; keeps it
// waiting otherwise. A connection closed or failed before it sent anything is closed.
void serve_or_keep(PendingConnection waiting, const std::string& root, PendingConnections* pending) {
  char buf[REQUEST_BUFFER_SIZE];
  size_t got = 0;
  const int rc = receive_waiting(waiting.connection, buf, sizeof buf, &got);
  if (rc == EAGAIN || rc == EWOULDBLOCK) {
    pending->add(std::move(waiting));
  } else if (rc == 0 && got > 0) {
    answer_preview_request(std::move(waiting.connection), std::string_view(buf, got), root);
  }
}

// Takes the connections waiting on the listener, at most as many as the pending set
// holds, so that one burst cannot push out connections accepted a moment ago. A
// client usually sends its request right after connecting, so each is answered at
// once when its bytes are already there. Returns false when the listener has failed.
bool accept_waiting(const Socket& listener, const std::string& root, PendingConnections* pending) {
  for (size_t taken = 0; taken < PendingConnections::kCapacity; ++taken) {
    Socket connection;
    int rc = accept_connection(listener, &connection);
    if (rc == EAGAIN || rc == EWOULDBLOCK) return true;
    if (rc != 0) {
      if (is_connection_error(rc)) continue;
      return false;
    }
    serve_or_keep({std::move(connection), PendingConnections::Clock::now()}, root, pending);
  }
  return true;
}

}  // namespace

void run_preview_server(Socket listener, std::string root, StopReceiver stop) {
  PendingConnections pending;
  std::vector<pollfd> fds;
  while (!stop.stop_requested()) {
    // Waiting in poll rather than sleeping: a connection is taken at once, and the stop
    // message is still seen within one interval.
    fds.clear();
    fds.push_back({listener.fd(), POLLIN, 0});
    pending.add_poll_entries(&fds);
    int ready = 0;
    if (wait_for_input(fds.data(), fds.size(), ACCEPT_POLL_INTERVAL, &ready) != 0) break;

    if (ready > 0) {
      for (PendingConnection& waiting : pending.take_ready(fds.data() + 1)) {
        serve_or_keep(std::move(waiting), root, &pending);
      }
    }
    pending.close_idle(PendingConnections::Clock::now());
    if (fds[0].revents & (POLLERR | POLLNVAL)) break;
    if ((fds[0].revents & POLLIN) && !accept_waiting(listener, root, &pending)) break;
  }
  // The listener, the pending connections, the root and the receiver are released here.
}

Result<ProjectServerInfo> start_project_server(std::string_view folder_path, ServerStore& store,
                                               UrlOpener& urls) {
  auto root = find_project_folder(folder_path);
  if (!root) return root.error();

  fs::EntryKind kind;
  if (fs::entry_kind(fs::join(root.value(), kStartPage), /*follow=*/true, &kind) != 0 ||
      kind != fs::EntryKind::File) {
    return CommandError{std::string(kNoIndex)};
  }

  if (auto stopped = stop_project_server(store); !stopped) return stopped.error();

  Socket listener;
  if (int rc = listen_on_loopback(&listener); rc != 0) {
    return error_with(kCannotListen, os_error_text(rc));
  }
  uint16_t port = 0;
  if (int rc = local_port(listener, &port); rc != 0) {
    return error_with(kCannotReadAddress, os_error_text(rc));
  }
  if (int rc = set_nonblocking(listener); rc != 0) {
    return error_with(kCannotPrepare, os_error_text(rc));
  }

  auto [sender, receiver] = make_stop_channel();
  try {
    std::thread(run_preview_server, std::move(listener), root.value(), std::move(receiver))
        .detach();
  } catch (const std::system_error& e) {
    // No thread, no server: the listener was closed with the failed start.
    return error_with(kCannotPrepare, os_error_text(e.code().value()));
  }

  ProjectServerInfo info;
  info.folder_name = folder_name_of(root.value());
  info.port = port;
  info.url = "http://localhost:" + std::to_string(port) + "/index.html";

  if (auto registered = store.register_server(std::move(sender)); !registered) {
    return registered.error();
  }
  if (auto opened = open_in_browser(urls, info.url); !opened) return opened.error();
  return info;
}

Status stop_project_server(ServerStore& store) { return store.stop_registered(); }
