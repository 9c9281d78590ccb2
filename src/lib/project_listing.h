// Listing every lesson file of a project folder with its whole content.
#pragma once

#include <string>
#include <string_view>

#include "records.h"
#include "result.h"

// The files sorted by the UTF-8 bytes of their paths; the whole list or one error.
Result<ProjectListing> list_project_files(std::string_view folder_path);

// Walks folder (below root) and everything under it, appending to the listing. Links
// are never followed, ignored folders never entered.
Status collect_project_files(const std::string& root, const std::string& folder,
                             ProjectListing& listing);
