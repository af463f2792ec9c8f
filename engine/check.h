// Checks for programming errors: a part every built scene has is missing, a one-instance
// component is added twice, an empty handle is dereferenced. Bad input is not one of them: it
// gets a log and a fallback where it is read.
//
//   HEXAYA_ASSERT(popups != nullptr, "add the PopupManager where the scene is built");
//
// A failed check logs "[Assert] file:line: condition: what to do". Debug builds then abort;
// release builds log each distinct message once and go on.
// The message names the file and line of the check, or of the caller where a helper checks
// for it (Scene::Get).
#pragma once

#include <string>
#include <vector>

namespace engine {

// Called by HEXAYA_ASSERT when its condition is false. Returns unless the build aborts.
void AssertFailed(const char* file, int line, const char* condition, const std::string& fix);

// The line a failed check logs.
std::string AssertMessage(const char* file, int line, const char* condition,
                          const std::string& fix);

// While one lives, failed checks are kept here and never abort (for tests that show a check
// firing); every failure is kept, repeated ones too.
class AssertCapture {
 public:
  AssertCapture();
  ~AssertCapture();
  AssertCapture(const AssertCapture&) = delete;
  AssertCapture& operator=(const AssertCapture&) = delete;
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  friend void AssertFailed(const char*, int, const char*, const std::string&);
  std::vector<std::string> messages_;
};

}  // namespace engine

#define HEXAYA_ASSERT(cond, fix)                                         \
  do {                                                                   \
    if (!(cond)) ::engine::AssertFailed(__FILE__, __LINE__, #cond, fix); \
  } while (0)
