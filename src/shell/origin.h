// Which addresses belong to the application's own pages, and which to pupils' pages.
//
// The trusted surface is one rule, kept here and nowhere else: the application origin
// outside "/virtual-server/". Pupils' pages have an origin of their own on our scheme,
// the preview origin, where the virtual server answers them from the editor's memory;
// they are never part of the surface however they are reached (link, script, new
// window). The user script's allow and block lists, the bridge's check of the view's
// address, the navigation guard and the scheme handler all ask the functions below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The path of pupils' pages, as the front-end's service worker serves them in a browser.
// On the application origin it marks addresses that are never trusted (and, in the
// window, never answered: see kPreviewScheme).
inline constexpr std::string_view kVirtualServerMark = "/virtual-server/";

// The preview origins. The editor shows its preview frame on one, sandboxed with scripts
// and that origin, which is not the application's: a pupil's error then names its file
// and line, while the workspace's document, storage and interface stay out of reach (a
// frame with the application origin would reach all three, so the application's pages
// are never shown in a frame, and pupils' pages are never served on that origin).
// Each project has an origin of its own, so one project's page never reads what another
// project's page stored (localStorage, IndexedDB): the host is "preview-" and the first
// hex digits of a hash of what names the project (its folder's path), made by the
// editor page, so the same project has the same origin from one start to the next
// (WebKitGTK 2.50 still keeps a cross-origin frame's storage for one run only). The
// frame shows the project under the mark; the origin holds nothing else, so its other
// paths count from the project's root, as on the loopback preview server. The virtual
// server answers every such host, and the editor page answers only for its open
// project's (virtual_server.h).
inline constexpr std::string_view kPreviewScheme = "ovelin";
inline constexpr std::string_view kPreviewHostPrefix = "preview-";
// Lowercase hex digits after the prefix: 128 bits of the hash.
inline constexpr std::size_t kPreviewHostDigits = 32;

// True when the address has exactly the origin's scheme, host and port
// ("ovelin://localhost", or "http://localhost:3000" in a development build).
bool on_origin(std::string_view uri, std::string_view origin);

// True for the application's own pages: on the origin, and the path as sent (still
// percent-encoded, as the virtual server routes it) holds no "/virtual-server/".
bool on_trusted_surface(std::string_view uri, std::string_view origin);

// True for a pupil's address: anything on a preview origin, and the marked paths of the
// application origin.
bool is_pupil_address(std::string_view uri, std::string_view origin);

// True for an address the virtual server answers: any on a preview origin.
bool is_preview_file(std::string_view uri);

// The preview origin of an address that is_preview_file accepts ("ovelin://preview-…"),
// else empty.
std::string preview_origin_of(std::string_view uri);

// True for every address our scheme handler serves: the application origin (given) and
// the preview origins.
bool is_our_address(std::string_view uri, std::string_view origin);

// The same rule in the form of the user script's URL patterns: every address of the
// origin is allowed, and the two patterns that together match "a path holding
// /virtual-server/" are blocked.
std::string trusted_allow_pattern(std::string_view origin);
std::vector<std::string> trusted_block_patterns(std::string_view origin);

// Who sent a request of our scheme, as far as its headers say: the Referer when it names
// a page, else the Origin. Empty when neither tells: WebKit sends neither with the loads
// of <script>, <img>, <link> and frames on our scheme, nor with top-level loads, and an
// about: referrer or an opaque ("null") origin names nobody.
std::string request_sender(const char* origin_header, const char* referer_header);

// Whether a request may be answered, given its sender (see request_sender; an unnamed
// sender cannot be judged and is answered). Embedded files go to the application's own
// pages only; virtual-server files to those and to the pupils' pages they show.
bool may_answer_asset(std::string_view sender, std::string_view origin);
bool may_answer_pupil_file(std::string_view sender, std::string_view origin);

// The one rule for what only the editor's own top page may have (the bridge's commands,
// the replies at their one-time addresses): the asking view is the editor's, it shows a
// page of the trusted surface (`shown`, the view's address, null while it has none), and
// the one asking is named as a page of that surface. For a request of our scheme that is
// its sender (request_sender), which the loads of frames, pupils' pages and top-level
// navigations do not name; a bridge call's sender WebKit does not tell, and the call
// token proves it is the view's top frame, so a call names the page the view shows.
bool is_editor_top_page(bool from_editor_view, const char* shown, std::string_view asker,
                        std::string_view origin);

// True for http and https addresses, the ones handed to the default browser.
bool is_web_address(std::string_view uri);
