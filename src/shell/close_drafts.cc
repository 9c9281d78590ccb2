/*
 * Builds what a close offers over the draft store: names lists each draft as its project folder's
 * name and path, and save writes each distinct root's drafts once and returns all their failures
 * together. Both read the store when called, not when built.
 */
#include "close_drafts.h"

#include <algorithm>

namespace {

// The project folder's own name: what the pupil knows the project by.
std::string folder_name(const std::string& root) {
  // Trailing slashes go first, so "/home/a/proj/" yields "proj"; a root made only of slashes
  // yields an empty name.
  const std::string trimmed = root.substr(0, root.find_last_not_of('/') + 1);
  const std::size_t slash = trimmed.find_last_of('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

}  // namespace

CloseDrafts drafts_for_close(DraftStore& store) {
  return CloseDrafts{
      .names =
          [&store] {
            std::vector<std::string> names;
            for (const Draft& draft : store.all()) names.push_back(folder_name(draft.root) + "/" + draft.path);
            return names;
          },
      .save =
          [&store] {
            std::vector<std::string> roots;
            for (const Draft& draft : store.all())
              if (std::find(roots.begin(), roots.end(), draft.root) == roots.end()) roots.push_back(draft.root);
            std::vector<std::string> failures;
            for (const std::string& root : roots) {
              DraftsWritten written = write_drafts(store, root);
              failures.insert(failures.end(), written.failures.begin(), written.failures.end());
            }
            return failures;
          },
  };
}
