// Recording a session (--record FILE) and replaying one: the options a
// recording carries, and the headless loops that record.
#pragma once

#include <string>

#include "options.h"
#include "platform/core/text_out.h"

namespace bw {

class Engine;
class ScriptPlayer;
class SessionRecorder;

// The options that shape a run, as a recording's "# options" line holds them.
std::string RecordedOptions(const Options& options);

// A recording's options take the place of the command line's: content (when
// the recording names one), colour, ad delay and failures, window size and start
// scene. Other scripts are left alone. False with "LABEL line N: ..." when the
// options line is not one the game understands.
bool ApplyRecordedOptions(const std::string& script, const std::string& label, Options& options,
                          std::string& error);

// A recording replayed up to a frame where the game quit: the instant lines
// after that frame still run (its final dump). Returns the exit code.
int FinishAfterQuit(Engine& engine, ScriptPlayer& player, TextOut out, TextOut err);

// Writes the recording where --record asked; false with a message on `err`.
bool SaveRecording(const SessionRecorder& recorder, const std::string& path, TextOut err);

}  // namespace bw
