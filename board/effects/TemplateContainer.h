// The registry of object templates (clone factories) the scene is built with: board layers,
// arrows, trails, and the templates of the verse display and the hint rows.
#pragma once

#include <map>
#include <string>

#include "engine/scene.h"
#include "ui/singleton_component.h"

namespace board {

class TemplateContainer : public ScreenObjFrameWork::SingletonComponent<TemplateContainer> {
 public:
  // Board and effects.
  engine::Template tesselContainerTemplate;
  engine::Template arrowDirectionObjTemplate;
  engine::Template trailTemplate;
  // Hint rows.
  engine::Template rowContainerTemplate;
  engine::Template wordHintContainerTemplate;
  engine::Template wordHintTileTemplate;
  // Verse display.
  engine::Template solvedGroupOfWords;
  engine::Template solvedLineOfWords;
  engine::Template solvedWord;
  engine::Template solvedLetter;
  engine::Template fullAya;
  // Templates of the screens (levels list items, market items, offers, achievements), by name.
  std::map<std::string, engine::Template> named;

  // The named template, or an empty one (logged) when there is none.
  const engine::Template& Get(const std::string& name) const;
};

}  // namespace board
