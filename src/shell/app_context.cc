#include "app_context.h"

#include <sys/random.h>

#include <algorithm>
#include <stdexcept>

#include "page_interface.h"

namespace {

// A fresh random token for this process: only a page that holds it (the application's
// top frame, where the injected script keeps it in a closure) gets a call accepted.
std::string new_call_token() {
  unsigned char bytes[32];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes for the call token");
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  return token;
}

}  // namespace

bool Capability::allows_dialog(std::string_view operation) const {
  return std::find(dialog_commands.begin(), dialog_commands.end(), operation) != dialog_commands.end();
}

AppContext app_context(std::vector<AssetTable> assets) {
  AppContext ctx;
  ctx.product_name = std::string(app_config::kProductName);
  ctx.identifier = std::string(app_config::kIdentifier);
  ctx.package = PackageInfo{
      std::string(app_config::kPackageName),
      std::string(app_config::kVersion),
      std::string(app_config::kPackageDescription),
      std::string(app_config::kPackageAuthors),
  };
  ctx.window = app_config::kMainWindow;
#ifdef OVELIN_DEV_SERVER
  ctx.start_url = std::string(app_config::kDevServerUrl);
  ctx.origin = ctx.start_url.substr(0, ctx.start_url.find('/', ctx.start_url.find("//") + 2));
#else
  ctx.origin = std::string(app_config::kAppOrigin);
  ctx.start_url = ctx.origin + "/" + std::string(app_config::kMainWindow.start_page);
#endif
  ctx.icon = window_icon();
  ctx.call_token = new_call_token();
  if (app_config::kInjectPageInterface) ctx.page_script = page_interface_script(ctx.call_token);
  ctx.capability.window_label = std::string(app_config::kMainWindow.label);
  for (std::string_view op : app_config::kGrantedDialogCommands) ctx.capability.dialog_commands.emplace_back(op);
  ctx.assets = std::move(assets);
  return ctx;
}
