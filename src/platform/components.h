// The engine's built-in components, each in its own header beside its source
// in the folder of its subsystem. Each is set from content by its fields.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/wheel_joint.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/ui_button.h"
#include "platform/render/ui_image.h"

namespace bw {
// Known to the registry by their type names from the first engine on (Engine's constructor).
void RegisterBuiltInComponents();
}  // namespace bw
