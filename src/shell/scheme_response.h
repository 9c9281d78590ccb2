// Answers a request of the application's URI scheme.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Finishes the request with the status, the body and its media type. The media type goes
// both into the response's content type and into a Content-Type header, so that page
// script reading the response headers sees it too.
void finish_scheme_request(WebKitURISchemeRequest* request, int status, const std::string& media_type,
                           std::string body, const HeaderList& headers = {});

// The same with a body the caller holds as bytes (the answer takes a reference of its own).
void finish_scheme_bytes(WebKitURISchemeRequest* request, int status, const std::string& media_type,
                         GBytes* body, const HeaderList& headers = {});

// A short plain-text answer (errors of the scheme and of the virtual server).
void finish_with_text(WebKitURISchemeRequest* request, int status, const std::string& text,
                      const HeaderList& headers = {});

// Every answer of the preview origin but a refusal carries it, as the worker's answers do: a
// page of another origin may read them (the editor, or a pupil's own sandboxed frame,
// whose origin is opaque).
inline const HeaderList kReadableEverywhere = {{"Access-Control-Allow-Origin", "*"}};
