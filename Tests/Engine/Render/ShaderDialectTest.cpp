// Every program's shaders are valid GLSL 3.30 and valid GLSL ES 3.00 (WebGL2),
// as Khronos's reference front end (glslangValidator) checks them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "Engine/Render/GL/GLProgram.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// The validator's exit status and what it printed, for `source` as a `stage`
// ("vert" or "frag") shader.
int ValidateShader(const std::string& source, const std::string& stage, std::string& output) {
    const fs::path dir = fs::temp_directory_path() / ("tank-glsl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / ("shader." + stage);
    std::ofstream(file) << source;
    const fs::path log = dir / "log.txt";
    const std::string command = "glslangValidator " + file.string() + " > " + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    return status;
}

bool HaveValidator() { return std::system("glslangValidator --version > /dev/null 2>&1") == 0; }

}  // namespace

TEST(ShaderDialect, EveryProgramIsValidInBothDialects) {
    ASSERT_TRUE(HaveValidator())
        << "glslangValidator (Debian's glslang-tools, scripts/install-deps) is needed";
    using gl::GLProgram;
    using gl::GlslDialect;
    using gl::ProgramKind;
    for (ProgramKind kind : {ProgramKind::Lit, ProgramKind::Unlit, ProgramKind::Sky, ProgramKind::Blit}) {
        for (GlslDialect dialect : {GlslDialect::Desktop330, GlslDialect::Es300}) {
            std::string out;
            const std::string vs = GLProgram::VertexSource(kind, dialect);
            const std::string fsrc = GLProgram::FragmentSource(kind, dialect);
            EXPECT_EQ(ValidateShader(vs, "vert", out), 0) << static_cast<int>(kind) << "\n" << out;
            EXPECT_EQ(ValidateShader(fsrc, "frag", out), 0) << static_cast<int>(kind) << "\n" << out;
        }
    }
    // The lit program's variants: every fog mode, with and without point lights, no sun to four.
    for (int fog = 0; fog <= 3; ++fog)
        for (int dirs : {0, 1, 4})
            for (bool points : {false, true}) {
                gl::LitVariant v;
                v.directionalLights = dirs;
                v.pointLights = points;
                v.fogMode = fog;
                for (GlslDialect dialect : {GlslDialect::Desktop330, GlslDialect::Es300}) {
                    std::string out;
                    EXPECT_EQ(
                        ValidateShader(GLProgram::FragmentSource(ProgramKind::Lit, dialect, v), "frag", out),
                        0)
                        << "fog " << fog << ", " << dirs << " suns, points " << points << "\n"
                        << out;
                }
            }
    EXPECT_EQ(GLProgram::FragmentSource(ProgramKind::Lit, GlslDialect::Es300).rfind("#version 300 es\n", 0),
              0u);
    EXPECT_EQ(
        GLProgram::VertexSource(ProgramKind::Sky, GlslDialect::Desktop330).rfind("#version 330 core\n", 0),
        0u);
}

TEST(ShaderDialect, TheValidatorRejectsAnEsFragmentWithoutPrecision) {
    ASSERT_TRUE(HaveValidator());
    // The desktop text with only its version line changed: GLSL ES has no default
    // float precision in fragment shaders, so the check must fail.
    std::string text = gl::GLProgram::FragmentSource(gl::ProgramKind::Blit, gl::GlslDialect::Desktop330);
    text.replace(0, std::string("#version 330 core").size(), "#version 300 es");
    std::string out;
    EXPECT_NE(ValidateShader(text, "frag", out), 0) << out;
}

}  // namespace engine::test
