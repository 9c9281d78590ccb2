/*
 * Assembles the application context from the compile-time configuration. Names, package details
 * and window settings are copied as they are. The origin and start address are derived from the
 * development server's URL or from the fixed origin, and a fresh call token is generated and baked
 * into the injected page script. The granted dialog operations are copied into the capability.
 */
#include "app_context.h"

#include <algorithm>

#include "page_interface.h"
#include "random_token.h"

bool Capability::allows_dialog(std::string_view operation) const {
  // Exact, case-sensitive match against the granted names; an empty grant list allows nothing.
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
  // Only a page that holds it (the application's top frame, where the injected script
  // keeps it in a closure) gets a call accepted.
  ctx.call_token = random_token();
  // Left empty otherwise, so install_bridge injects no script at all.
  if (app_config::kInjectPageInterface) ctx.page_script = page_interface_script(ctx.call_token);
  ctx.capability.window_label = std::string(app_config::kMainWindow.label);
  for (std::string_view op : app_config::kGrantedDialogCommands) ctx.capability.dialog_commands.emplace_back(op);
  // The tables' order is the lookup order of the scheme handler: the first table holding a path
  // wins.
  ctx.assets = std::move(assets);
  return ctx;
}
