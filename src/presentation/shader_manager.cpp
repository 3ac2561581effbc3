/*
 * Rewrites two global shader colours on every frame, so a change to the ambient render settings
 * reaches the shaders without any notification.
 */
#include "presentation/shader_manager.h"

#include "platform/render/render_settings.h"
#include "platform/render/shader.h"

namespace game {

void ShaderManager::OnFrame() {
    platform::Shader::SetGlobalColor("_ImpostorSkyColor",
                                     platform::RenderSettings::ambientSkyColor);
    platform::Shader::SetGlobalColor("_ImpostorEquatorColor",
                                     platform::RenderSettings::ambientEquatorColor);
}

}  // namespace game
