#include "navigation.h"

#include <string>
#include <string_view>

#include "origin.h"
#include "outside_open.h"
#include "page_window.h"
#include "shell_state.h"

namespace {

bool is_frame_document(std::string_view uri) {
  return uri.starts_with("about:") || uri.starts_with("data:") || uri.starts_with("blob:");
}

// Where the view's top frame may be: the editor's only on the trusted surface, the page
// window's anywhere on our two origins.
bool belongs_in(const Shell& shell, WebKitWebView* view, std::string_view uri) {
  return view == shell.editor.view() ? on_trusted_surface(uri, shell.context.origin) : is_our_address(uri, shell.context.origin);
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  Shell& shell = *static_cast<Shell*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    // Responses are asked about for documents only, never for a page's scripts or
    // pictures: one that is not the main frame's is a frame's (navigation.h).
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) {
      if (uri == nullptr || !on_trusted_surface(uri, shell.context.origin)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (uri != nullptr && belongs_in(shell, view, uri)) return FALSE;
    // WebKit does not say here whether the pupil asked: the press decides (outside_open.h).
    if (uri != nullptr && is_web_address(uri)) shell.outside.open(view, uri, true);
    // A pupil's page for the editor's top frame: shown beside the editor, not in its place.
    if (uri != nullptr && is_our_address(uri, shell.context.origin)) shell.page_window.show(uri);
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view address = uri ? uri : "";

  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // Outside addresses go to the browser; application addresses to the page window,
    // never in place of the editor and its unsaved work.
    if (is_web_address(address)) {
      shell.outside.open(view, uri, webkit_navigation_action_is_user_gesture(action));
    } else if (is_our_address(address, shell.context.origin)) {
      shell.page_window.show(uri);
    } else {
      shell.outside.refuse_other_scheme(view, uri);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  if (is_our_address(address, shell.context.origin) || is_frame_document(address)) return FALSE;
  if (is_web_address(address)) {
    const bool followed_link = webkit_navigation_action_get_navigation_type(action) ==
                                   WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                               webkit_navigation_action_is_user_gesture(action);
    if (!followed_link) return FALSE;  // a frame's own load; the response step guards the top
    shell.outside.open(view, uri, true);
  } else {
    shell.outside.refuse_other_scheme(view, uri);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A refused or unreachable top-frame address must not replace the page with WebKit's
// error page: the window stays where it was.
gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError*, gpointer data) {
  return uri != nullptr && !belongs_in(*static_cast<Shell*>(data), view, uri);
}

}  // namespace

void guard_navigation(Shell& shell, WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &shell);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), &shell);
  shell.outside.watch_gestures(view);
}
