/*
 * Directs drawing to the screen or a render texture and moves finished pixels between them and the
 * CPU. Blit draws a source over a destination through BindTarget and then syncs a destination
 * texture's CPU copy. ReadScreen feeds SaveScreenshot, which ServeScreenshotRequest calls for a
 * pending request. Blit and ReadScreen put back the framebuffer binding they found, but Blit
 * leaves its viewport and program set.
 */
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/GL/GLBackendInternal.h"

#include "Engine/Render/Material.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/RenderTexture.h"
#include "Engine/Render/ScreenCapture.h"
#include "Engine/Render/Texture.h"

// Render targets: binding a camera's target, blits through a material, and
// reading the screen back.

namespace engine::gl {

void GLBackend::BindTarget(RenderTexture* target, const Rect* viewport) {
    int w = screenW_, h = screenH_;
    if (target) {
        GpuTarget& t = resources_.TargetFor(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        w = t.width, h = t.height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (viewport) {
        GLint x = static_cast<GLint>(std::lround(viewport->x)),
              y = static_cast<GLint>(std::lround(viewport->y));
        GLsizei vw = static_cast<GLsizei>(std::lround(viewport->width)),
                vh = static_cast<GLsizei>(std::lround(viewport->height));
        glViewport(x, y, vw, vh);
        // The scissor box follows the viewport because glClear ignores the viewport and honours
        // only the scissor, while that test is enabled.
        glScissor(x, y, vw, vh);
    } else {
        glViewport(0, 0, w, h);
        glScissor(0, 0, w, h);
    }
}

// A null source or destination means the screen, and a null material means a plain copy.
void GLBackend::Blit(RenderTexture* source, RenderTexture* destination, Material* material, int pass) {
    (void)pass;
    if (!ok_) return;
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    GLuint srcTex = 0;
    if (source) {
        srcTex = resources_.TargetFor(*source).color;
    } else {
        // The screen as source: copy the default framebuffer first.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, screenCopy_);
        // The default framebuffer cannot be sampled as a texture, hence the copy. The call
        // reallocates the texture at the current screen size, so a resize needs no extra handling.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, screenW_, screenH_, 0);
        // The default minifying filter expects mipmaps; without this the single-level texture
        // would be incomplete and could not be sampled properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        srcTex = screenCopy_;
    }
    if (destination)
        BindTarget(destination, nullptr);
    else
        BindTarget(nullptr, hasScreenViewport_ ? &screenViewport_ : nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(blit_.id());
    glActiveTexture(GL_TEXTURE0);
    Color tint = Color::white;
    Shader* shader = material ? material->shader() : nullptr;
    // Only a material that exists but has no usable shader turns magenta; otherwise its _Color, if
    // present, tints the copy.
    if (material && (!shader || shader->name() == Shader::kErrorShaderName)) {
        ReportOnce("GL: image effect material '" + material->name() +
                   "' has no usable shader; drawn magenta");
        glBindTexture(GL_TEXTURE_2D, white_);
        tint = Color::magenta;
    } else {
        glBindTexture(GL_TEXTURE_2D, srcTex);
        if (material && material->HasProperty("_Color")) tint = material->GetColor("_Color");
    }
    glUniform1i(blit_.Uniform("_MainTex"), 0);
    SetColor(blit_, "_Color", tint);
    FullscreenQuad();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    if (destination) {
        // The result is on the GPU: copy it back first, so that marking the texture
        // modified uploads these same pixels rather than the stale CPU copy over it.
        resources_.ReadBack(*destination);
        destination->MarkModified();
        resources_.TargetFor(*destination);
    }
}

std::vector<Color32> GLBackend::ReadScreen() const {
    std::vector<Color32> px(static_cast<size_t>(screenW_) * static_cast<size_t>(screenH_));
    GLint prevFbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prevFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Rows are packed without padding, to match the contiguous vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, screenW_, screenH_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prevFbo));
    for (auto& c : px) c.a = 255;  // the screen is opaque
    return px;
}

bool GLBackend::SaveScreenshot(const std::string& path) const {
    Texture2D shot(screenW_, screenH_);
    shot.SetPixels32(ReadScreen());
    return shot.SaveToFile(path);
}

// False covers both no pending request and a file that could not be written.
bool GLBackend::ServeScreenshotRequest() {
    auto req = ScreenCapture::TakeRequest();
    if (!req) return false;
    return SaveScreenshot(req->path);
}

}  // namespace engine::gl
