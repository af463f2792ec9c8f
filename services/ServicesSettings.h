// Where the game's own services live (assets/config/services.json): the configuration address
// and the address usage statistics are sent to when the player allows it. Empty addresses mean
// the service is off: the shipped configuration only, no upload.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Resources;
}

namespace services {

struct ServicesSettings {
  std::string configUrl;
  std::string analyticsUploadUrl;
  int analyticsUploadBatch = 50;     // lines per upload
  int analyticsUploadSeconds = 300;  // a smaller batch goes after this many seconds of play
};

// Parses the settings; an address that is not a usable service address is logged and left
// empty, a bad number keeps its default. `source` names the document in the log.
ServicesSettings ParseServicesSettings(std::string_view json, const std::string& source);
// Reads "config/services" of the assets folder; a missing or broken file gives the defaults.
ServicesSettings LoadServicesSettings(const engine::Resources& resources);

// Whether the game may talk to `url`: https, or plain http to 127.0.0.1 only (a server on the
// same machine, for tests). Anything else is refused with the reason.
bool IsAllowedServiceUrl(std::string_view url, std::string* reason = nullptr);

}  // namespace services
