/*
 * Finds screen templates by name; a miss is logged and returns a shared empty template, so the
 * reference stays valid.
 */
#include "board/effects/TemplateContainer.h"

#include "engine/log.h"

namespace board {

const engine::Template& TemplateContainer::Get(const std::string& templateName) const {
  static const engine::Template none;
  auto it = named.find(templateName);
  if (it != named.end()) return it->second;
  engine::Log::Error("TemplateContainer: no template named " + templateName);
  return none;
}

}  // namespace board
