#pragma once
// A linked GL program with cached uniform locations. Every program of the GL
// backend reads the same interleaved vertex layout (GLVertex).
#include "Engine/Render/GL/GLApi.h"

#include <string>
#include <unordered_map>

namespace engine::gl {

// Interleaved vertex of every draw: position, normal, uv, colour.
struct GLVertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = -1;
    float u = 0, v = 0;
    float r = 1, g = 1, b = 1, a = 1;
};

enum class ProgramKind { Lit, Unlit, Sky, Blit, Depth };

// The shading language the programs are given in: GLSL 3.30 for desktop GL,
// GLSL ES 3.00 for WebGL2 (and GLES 3). The shader bodies are the same.
enum class GlslDialect { Desktop330, Es300 };
#if defined(__EMSCRIPTEN__)
inline constexpr GlslDialect kHostGlsl = GlslDialect::Es300;
#else
inline constexpr GlslDialect kHostGlsl = GlslDialect::Desktop330;
#endif

// What a lit program is built for: the number of directional lights (0 to
// 4), whether point lights are drawn (up to 8, counted by a uniform), and the
// fog mode (0 none, 1 linear, 2 exponential, 3 exponential squared).
struct LitVariant {
    int directionalLights = 4;
    bool pointLights = true;
    int fogMode = 0;
    // A small number naming the variant (below 40).
    int key() const;
};

// A linked GL program with cached uniform locations.
class GLProgram {
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles and links; false with `error` set on failure.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return id_; }
    // -1 for uniforms the program does not use.
    GLint Uniform(const std::string& name);

    // The program's shaders with the dialect's version line.
    static std::string VertexSource(ProgramKind kind, GlslDialect dialect = kHostGlsl);
    // `lit` chooses what the lit program's fragment shader holds.
    static std::string FragmentSource(ProgramKind kind, GlslDialect dialect = kHostGlsl,
                                      const LitVariant& lit = {});

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// Points the attributes of the bound VAO at GLVertex data in the bound buffer.
void SetVertexLayout();

}  // namespace engine::gl
