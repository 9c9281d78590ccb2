// The page's mirror of its unsaved text: one call carries every change since the last
// (a file's new draft, or null once the file is saved or its text is given up) and is
// answered with the project's drafts as they stand afterwards, so a call without
// changes is how the page asks for them when the project opens.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "drafts.h"
#include "result.h"

// changes: an object of project-relative path to {"content": text, "base": text} or
// null. The reply is the JSON text of [{"filePath", "content", "base"}] of the root.
Result<std::string> keep_project_drafts(DraftStore& store, std::string_view folder_path,
                                        const nlohmann::json& changes);
