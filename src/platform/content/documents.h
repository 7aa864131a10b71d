// The content files of one loader, each read and parsed once: a file that
// does not parse is reported once, with the object and field where it stops.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/content_check.h"

namespace bw {

class World;

class Documents {
public:
    explicit Documents(World& world) : world_(world) {}

    // `file` ("scenes/level1.json") parsed, or nullptr with what is wrong
    // with it in `errors` (the first time it is asked for).
    std::shared_ptr<const nlohmann::json> Get(const std::string& file, std::vector<ContentError>& errors);
    // Whether `file` has been asked for (parsed or found wrong).
    bool Has(const std::string& file) const { return documents_.count(file) != 0; }
    // Forgets `file`: the next Get reads it again and says again what is wrong with it.
    void Forget(const std::string& file) { documents_.erase(file); }

private:
    World& world_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> documents_;
};

}  // namespace bw
