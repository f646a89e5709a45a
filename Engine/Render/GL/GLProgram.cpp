/*
 * Holds the GLSL text of the backend's programs and turns such text into linked GL programs. A
 * source is put together from a dialect header, a few defines for the lit fragment shader, and a
 * body that both dialects share. Build compiles and links a vertex and a fragment source and keeps
 * the program's id; after that, uniform locations are looked up by name on first use and cached.
 * The attribute locations written in the vertex shaders must match those SetVertexLayout enables,
 * and both must follow GLVertex.
 */
#include "Engine/Render/GL/GLProgram.h"

#include <cstddef>

namespace engine::gl {
namespace {

// Shared by the lit, unlit and depth programs. The world position is passed on because the
// fragment shaders light and clip in world space. _MainTex_ST scales the uv by xy, then shifts it
// by zw: a u of 0.5 with scale 2 and offset 0.25 becomes 1.25.
const char* kMeshVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 _MainTex_ST;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

// The lit program is built per scene set-up (LitVariant): LIT_DIRS directional
// lights, the point-light loop only when LIT_POINTS, the fog of mode LIT_FOG
// only. The software rasteriser runs every branch of a shader for every
// pixel, so code a scene does not need is left out rather than skipped.
const char* kLitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec3 uAmbient;
uniform vec3 uDirDirection[4];
uniform vec3 uDirColor[4];
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform vec4 uClipRect;
uniform float uClipOn;
// The sun's shadow map (the first directional light's): depth from the light,
// compared in hardware with linear filtering (percentage-closer, 2x2 texels).
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform float uShadowOn;
uniform float uShadowStrength;
// Distance fog: start and end (linear), the density (exponential), the
// colour it fades to; the eye.
uniform vec3 uFog;
uniform float uFogDensity;
uniform vec4 uFogColor;
uniform vec3 uEye;
out vec4 fragColor;
float SunShadow(vec3 n) {
    // The light's projection is orthographic: w is 1. One tap: the linear
    // comparison filters the four texels around it.
    vec3 p = (uShadowMatrix * vec4(vWorld + n * 0.04, 1.0)).xyz;
    float lit = mix(1.0, texture(uShadowMap, p), uShadowStrength);
    bool outside = uShadowOn < 0.5 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0;
    return outside ? 1.0 : lit;
}
#if LIT_FOG > 0
float FogAmount() {
    float d = distance(vWorld, uEye);
#if LIT_FOG == 1
    return clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
#else
    float e = uFogDensity * d;
    return 1.0 - exp(-(LIT_FOG == 2 ? e : e * e));
#endif
}
#endif
void main() {
    if (uClipOn > 0.5 && (vWorld.x < uClipRect.x || vWorld.y < uClipRect.y || vWorld.x > uClipRect.z ||
                          vWorld.y > uClipRect.w))
        discard;
    vec4 base = texture(_MainTex, vUv) * _Color * vColor;
    vec3 n = normalize(vNormal);
    vec3 light = uAmbient;
    float sun = SunShadow(n);
    for (int i = 0; i < LIT_DIRS; ++i)
        light += uDirColor[i] * max(dot(n, -uDirDirection[i]), 0.0) * (i == 0 ? sun : 1.0);
#if LIT_POINTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorld;
        float dist = length(d);
        float range = max(uPointPosRange[i].w, 0.0001);
        if (dist < range) {
            float t = dist / range;
            float atten = (1.0 - t * t) / (1.0 + 25.0 * t * t);
            light += uPointColor[i] * atten * max(dot(n, d / max(dist, 0.0001)), 0.0);
        }
    }
#endif
    vec3 c = base.rgb * light + _EmissionColor.rgb;
#if LIT_FOG > 0
    c = mix(c, uFogColor.rgb, FogAmount());
#endif
    fragColor = vec4(c, base.a);
}
)";

// The shadow map's pass: depth only.
const char* kDepthFragment = R"(void main() {}
)";

// The clip comparisons are strict, so a fragment exactly on the rectangle's edge is drawn. With
// uAlphaOnly set, the texture's red channel becomes the alpha of a white texel: a red of 0.5 gives
// the tint's colour at half its alpha.
const char* kUnlitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float uAlphaOnly;
uniform vec4 uClipRect;
uniform float uClipOn;
out vec4 fragColor;
void main() {
    if (uClipOn > 0.5 && (vWorld.x < uClipRect.x || vWorld.y < uClipRect.y || vWorld.x > uClipRect.z ||
                          vWorld.y > uClipRect.w))
        discard;
    vec4 t = texture(_MainTex, vUv);
    if (uAlphaOnly > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = t * _Color * vColor;
}
)";

// aPos.xy is taken as clip coordinates with no matrix, so a quad from -1 to 1 covers the whole
// viewport.
const char* kFullscreenVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
out vec2 vUv;
out vec2 vNdc;
void main() {
    vUv = aUv;
    vNdc = aPos.xy;
    gl_Position = vec4(aPos.xy, 0.0, 1.0);
}
)";

// The sky's quad lies on the far plane (depth 1), behind everything drawn.
const char* kSkyVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
out vec2 vUv;
out vec2 vNdc;
void main() {
    vUv = aUv;
    vNdc = aPos.xy;
    gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the direction between them, which
// suits perspective and orthographic cameras alike. Above the horizon the square root makes the
// blend quick at first: a y of 0.25 is already halfway to the top colour. Below it the ground
// colour is reached in full at a y of -0.25.
const char* kSkyFragment = R"(in vec2 vUv;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec4 uSkyTop;
uniform vec4 uSkyHorizon;
uniform vec4 uGround;
uniform float uExposure;
out vec4 fragColor;
void main() {
    vec4 nearP = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    float y = dir.y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon.rgb, uSkyTop.rgb, pow(y, 0.5))
                      : mix(uSkyHorizon.rgb, uGround.rgb, min(-y * 4.0, 1.0));
    fragColor = vec4(c * uExposure, 1.0);
}
)";

const char* kBlitFragment = R"(in vec2 vUv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vUv) * _Color; }
)";

// Has to come first in a source, since #version must precede all other code. GLSL ES gives
// sampler2DShadow no default precision either, so the shadow map's sampler needs its line here.
const char* GlslProgramHeader(GlslDialect dialect) {
    // GLSL ES has no default precision for floats in fragment shaders; high
    // precision keeps the world positions of the clip test exact.
    return dialect == GlslDialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp "
                                           "int;\nprecision highp sampler2DShadow;\n"
                                         : "#version 330 core\n";
}

// Blit is the one kind left for the full-screen shader; a new kind lands there too unless it is
// named here.
const char* GlslVertexBody(ProgramKind kind) {
    if (kind == ProgramKind::Sky) return kSkyVertex;
    return kind == ProgramKind::Lit || kind == ProgramKind::Unlit || kind == ProgramKind::Depth
               ? kMeshVertex
               : kFullscreenVertex;
}

const char* GlslFragmentBody(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::Lit:
            return kLitFragment;
        case ProgramKind::Unlit:
            return kUnlitFragment;
        case ProgramKind::Sky:
            return kSkyFragment;
        case ProgramKind::Blit:
            return kBlitFragment;
        case ProgramKind::Depth:
            return kDepthFragment;
    }
    return kUnlitFragment;
}

// Returns 0 on failure with the driver's log in error, cut to 2047 characters. The failed shader
// is deleted here, so the caller owns only a shader that compiled.
GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLProgram::~GLProgram() {
    if (id_) glDeleteProgram(id_);
}

// Each failure path frees what was made before it: a bad fragment shader takes the vertex shader
// with it, and a failed link resets id_ to 0 so that the destructor has nothing to delete.
bool GLProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked for deletion, so the program keeps both until it is
    // deleted itself.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

GLint GLProgram::Uniform(const std::string& name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name.c_str());
    // A location of -1 is cached as well, so an unused uniform is queried only once; glUniform
    // calls ignore -1.
    uniforms_[name] = loc;
    return loc;
}

std::string GLProgram::VertexSource(ProgramKind kind, GlslDialect dialect) {
    return std::string(GlslProgramHeader(dialect)) + GlslVertexBody(kind);
}

// The defines go between the version line, which must stay first, and the body, whose #if lines
// read them.
std::string GLProgram::FragmentSource(ProgramKind kind, GlslDialect dialect, const LitVariant& lit) {
    std::string defines;
    if (kind == ProgramKind::Lit)
        defines = "#define LIT_DIRS " + std::to_string(lit.directionalLights) + "\n#define LIT_POINTS " +
                  (lit.pointLights ? "1" : "0") + "\n#define LIT_FOG " + std::to_string(lit.fogMode) + "\n";
    return std::string(GlslProgramHeader(dialect)) + defines + GlslFragmentBody(kind);
}

// Fog takes 0 to 3, point lights add 4 and each directional light adds 8, so variants within the
// documented ranges never share a key. Two lights with points and linear fog give 16 + 4 + 1 = 21;
// the largest is 32 + 4 + 3 = 39.
int LitVariant::key() const { return directionalLights * 8 + (pointLights ? 4 : 0) + fogMode; }

// The VAO and the vertex buffer must both be bound first: each pointer call records the buffer
// bound at that moment, and its last argument is a byte offset into it. With twelve floats the
// stride is 48 bytes and the offsets are 0, 12, 24 and 32.
void SetVertexLayout() {
    const GLsizei stride = sizeof(GLVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GLVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GLVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GLVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GLVertex, r)));
}

}  // namespace engine::gl
