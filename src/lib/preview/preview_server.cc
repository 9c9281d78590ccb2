#include "preview/preview_server.h"

#include <errno.h>
#include <poll.h>

#include <system_error>
#include <thread>
#include <vector>

#include "fs.h"
#include "os_error.h"
#include "path_components.h"
#include "preview/preview_browser.h"
#include "preview/preview_connections.h"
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

// Errors of accept that a moment's wait can mend: descriptors or memory are short,
// often because of the connections that this server itself holds.
bool is_shortage(int err) {
  return err == EMFILE || err == ENFILE || err == ENOBUFS || err == ENOMEM;
}

enum class Accepted { AllTaken, Shortage, ListenerFailed };

// Takes the connections waiting on the listener, at most as many as the set holds, so
// that one burst cannot push out connections accepted a moment ago.
Accepted accept_waiting(const Socket& listener, const PreviewSite& site, size_t capacity,
                        PreviewConnections* held) {
  for (size_t taken = 0; taken < capacity && held->can_make_room(); ++taken) {
    Socket connection;
    int rc = accept_connection(listener, &connection);
    if (rc == EAGAIN || rc == EWOULDBLOCK) return Accepted::AllTaken;
    if (rc != 0) {
      if (is_connection_error(rc)) continue;
      return is_shortage(rc) ? Accepted::Shortage : Accepted::ListenerFailed;
    }
    // Room is made only for a connection that is there: an idle one is never closed
    // for a newcomer that did not come.
    held->make_room();
    held->add(std::move(connection), site, PreviewConnections::Clock::now());
  }
  return Accepted::AllTaken;
}

}  // namespace

void run_preview_server(Socket listener, PreviewSite site, StopReceiver stop, PreviewLimits limits) {
  using Clock = PreviewConnections::Clock;
  PreviewConnections held(limits.capacity);
  std::vector<pollfd> fds;
  Clock::time_point accept_again{};  // after a shortage: no accept before this
  while (!stop.stop_requested()) {
    // Waiting in poll rather than sleeping: a connection or a writable answer is taken
    // at once, and the stop message is still seen within one interval. The listener is
    // left out while a shortage is waited out (or a set with no place at all), or poll
    // would report it at once again and again.
    const bool may_accept = Clock::now() >= accept_again && held.can_make_room();
    fds.clear();
    fds.push_back({listener.fd(), static_cast<short>(may_accept ? POLLIN : 0), 0});
    held.add_poll_entries(&fds);
    int ready = 0;
    if (wait_for_events(fds.data(), fds.size(), limits.poll_interval, &ready) != 0) break;

    const auto now = Clock::now();
    held.on_ready(fds.data() + 1, fds.size() - 1, site, limits, now);
    if (fds[0].revents & (POLLERR | POLLNVAL)) break;
    if (fds[0].revents & POLLIN) {
      const Accepted a = accept_waiting(listener, site, limits.capacity, &held);
      if (a == Accepted::ListenerFailed) break;
      if (a == Accepted::Shortage) accept_again = Clock::now() + limits.poll_interval;
    }
  }
  // The listener, the connections, the root and the receiver are released here.
}

Result<ProjectServerInfo> start_project_server(std::string_view folder_path, ServerStore& store,
                                               UrlOpener& urls, const PreviewLimits& limits) {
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
    std::thread(run_preview_server, std::move(listener),
                PreviewSite{root.value(), port, folder_id(root.value())}, std::move(receiver), limits)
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
