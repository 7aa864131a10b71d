/*
 * Keeps the sound switch, colour codes and factory flag as statics, outside any scene or engine,
 * adds them to the engine's dump and resets them at its shutdown.
 */
#include "frame/GlobalValue.h"

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/engine.h"

namespace bw {

bool GlobalValue::isMusic = true;
std::string GlobalValue::Bname = "R";
std::string GlobalValue::Btype = "WR";
bool GlobalValue::factoryDone = false;

// Repeats the initial values above; change both together, or a later engine in this process starts
// differently.
void GlobalValue::ResetToLaunch() {
    isMusic = true;
    Bname = std::string("R");  // not = "R": GCC 12 warns falsely (-Wrestrict)
    Btype = std::string("WR");
    factoryDone = false;
}

// "WR" gives name "R" and type "WR", as SpriteForName knows no "WR"; "G" gives "G" for both.
void GlobalValue::ChooseColour(const std::string& type) {
    Bname = type == "WR" ? std::string("R") : type;
    Btype = type;
}

namespace {
const bool kGlobalsHooked = Registry::Global().AddSetup([](Engine& engine) {
    engine.AddDumpSection("globals", [](nlohmann::ordered_json& out) {
        out["isMusic"] = GlobalValue::isMusic;
        out["Bname"] = GlobalValue::Bname;
        out["Btype"] = GlobalValue::Btype;
        out["factoryDone"] = GlobalValue::factoryDone;
    });
    engine.onShutdown.push_back([] { GlobalValue::ResetToLaunch(); });
});
}  // namespace

}  // namespace bw
