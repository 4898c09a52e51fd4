// The scene drawn by OpenGL 3.3 core (or OpenGL ES 3) in a context without a window: EGL's
// surfaceless platform, rendering into a framebuffer object the size of the game screen that
// is read back for presentation. One shader reproduces the original device's texture stages.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>


#include "platform/gpu_scene.h"

namespace vela::platform {

namespace {

constexpr int32_t kTextureStages = 8;  // the shader has no stage limit; as many as the original asked
// `buildPipeline` binds these locations before linking, so the shader inputs and the vertex array
// agree on them.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;

// Has no #version line, as `compile` puts the header for the context's API in front. At a screen
// width of 640, x = -0.5 maps to -1 and x = 639.5 to 1.
const char* const kVertexShader = R"(
in vec2 position;
in vec2 texCoord;
uniform vec2 screenSize;
out vec2 uv;
void main() {
    uv = texCoord;
    // Pixel centres lie on whole numbers of the screen, half a pixel before the GL ones;
    // the screen's top row is the back buffer's first.
    vec2 p = (position + 0.5) / screenSize * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Each stage result is kept at 8 bits and saturates, as the fixed-function stages did.
const char* const kFragmentShader = R"(
in vec2 uv;
uniform sampler2D picture;
uniform sampler2D mask;
uniform bool masked;
uniform float diffuseAlpha;
uniform int levelKind;
uniform float level;
uniform vec2 gains;
out vec4 colour;
float stage(float v) { return floor(clamp(v, 0.0, 1.0) * 255.0 + 0.5) / 255.0; }
void main() {
    vec4 texel = texture(picture, uv);
    if (!masked) {
        colour = vec4(texel.rgb, stage(texel.a * diffuseAlpha));
        return;
    }
    float a = texture(mask, uv).a;
    if (levelKind == 0) a = stage(a + level);
    else if (levelKind == 1) a = stage(a - level);
    else a = stage(a * level);
    a = stage(a * gains.x);
    a = stage(a * gains.y);
    colour = vec4(texel.rgb, a);
}
)";

// What the textures of one context share: they are deleted only while it lives.
struct GlContext {
    // Set to 0 when the context is destroyed. A reset makes a new object instead of counting on,
    // so textures of the old context keep seeing 0.
    uint64_t generation = 1;
};

// A texture name together with the context it was made in. Sharing ownership of the `GlContext`
// lets `usable` be asked even after the scene has gone; once the context is destroyed, the
// destructor leaves the name alone, since it could by then denote a texture of another context.
class GlTexture final : public GpuTexture {
public:
    GlTexture(std::shared_ptr<GlContext> owner, GLuint texture, int32_t textureWidth, int32_t textureHeight)
        : context(std::move(owner)), generation(context->generation), name(texture), width(textureWidth),
          height(textureHeight) {}
    ~GlTexture() override {
        if (usable()) glDeleteTextures(1, &name);
    }
    bool usable() const { return context->generation == generation; }

    // Must stay declared before `generation`: members are initialised in declaration order, and
    // `generation` is read through this pointer after `owner` has been moved from.
    std::shared_ptr<GlContext> context;
    uint64_t generation;
    GLuint name;
    int32_t width, height;
    // Starts false to match a new texture, whose maximum anisotropy is 1.
    bool anisotropic = false;  // the filter set now
};

// The edge from `from` to `to` in pixels and in texels of the texture.
bool edgeMinified(const QuadCorner& from, const QuadCorner& to, const GlTexture& texture) {
    float pixels = std::hypot(to.x - from.x, to.y - from.y);
    float texels = std::hypot((to.u - from.u) * static_cast<float>(texture.width),
                              (to.v - from.v) * static_cast<float>(texture.height));
    // A 64-texel edge drawn over 32 pixels is minified; at equal lengths it is not.
    return texels > pixels;
}

// Owns the EGL context and the GL objects in it. `open` must succeed first; then each frame runs
// `beginScene`, any number of `draw` calls and `endScene`. The vertex array, vertex buffer and
// framebuffer are bound once in `buildPipeline` and the later methods rely on those bindings, so
// code that binds others must restore them. The calls also need this context to be current on the
// calling thread.
class GlScene final : public GpuScene {
public:
    ~GlScene() override { destroyContext(); }

    bool open(std::string& whyNot) {
        // The steps run in this order because each needs the one before: a display for the
        // context, a current context for the GL objects. Whatever a failed step leaves behind is
        // torn down.
        if (!openDisplay(whyNot) || !createContext(whyNot) || !buildPipeline(whyNot)) {
            destroyContext();
            return false;
        }
        return true;
    }

    GpuCapabilities capabilities() override {
        return GpuCapabilities{.maxTextureWidth = maxTextureSize, .maxTextureHeight = maxTextureSize,
                               .squareOnly = false, .borderAddressing = borderClamp, .canSubtract = true,
                               .blendStages = kTextureStages};
    }

    std::unique_ptr<GpuTexture> createTexture(int32_t width, int32_t height) override {
        if (width <= 0 || height <= 0 || width > maxTextureSize || height > maxTextureSize) return nullptr;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // The null pointer reserves storage without filling it, so the texels are undefined until
        // `upload`.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        if (glGetError() != GL_NO_ERROR) {
            glDeleteTextures(1, &name);
            return nullptr;
        }
        // Only level 0 exists. The linear minification filter below replaces GL's default, which
        // samples mipmaps and would leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // With border clamping, samples beyond the edge blend into transparent black; otherwise
        // the edge texels are repeated. `capabilities` reports which of the two applies.
        GLint wrap = borderClamp ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        if (borderClamp) {
            const GLfloat transparentBlack[4] = {0, 0, 0, 0};
            glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, transparentBlack);
        }
        return std::make_unique<GlTexture>(context, name, width, height);
    }

    bool upload(GpuTexture& texture, const uint32_t* texels) override {
        // The cast is unchecked, so the texture must come from a `GlScene`. One made before a
        // reset is refused here. Binding it may displace a texture from the active unit, which
        // does no harm as `draw` binds its own.
        auto& gl = static_cast<GlTexture&>(texture);
        if (!gl.usable()) return false;
        glBindTexture(GL_TEXTURE_2D, gl.name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The words' bytes are blue, green, red, alpha: kept in that order in the texture's
        // channels and in the back buffer's, so no channel is ever swapped.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, gl.width, gl.height, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        return glGetError() == GL_NO_ERROR;
    }

    bool beginScene(int32_t width, int32_t height) override {
        if (context->generation == 0 || width <= 0 || height <= 0) return false;
        // The renderbuffer is reallocated only when the size changes. It stays attached to the
        // framebuffer, but new storage can alter completeness, hence the check before the size is
        // recorded.
        if (width != targetWidth || height != targetHeight) {
            if (width > maxRenderSize || height > maxRenderSize) return false;
            glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
            targetWidth = width;
            targetHeight = height;
        }
        glViewport(0, 0, width, height);
        // Opaque black. The blend function in `draw` keeps the destination alpha, so it stays 1
        // throughout the scene.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glUniform2f(screenSizeUniform, static_cast<float>(width), static_cast<float>(height));
        glEnable(GL_BLEND);
        return true;
    }

    void draw(const TexturedQuad& quad) override {
        auto* picture = static_cast<GlTexture*>(quad.texture);
        auto* mask = static_cast<GlTexture*>(quad.mask);
        // A quad whose textures died with an earlier context is skipped without an error. A null
        // mask is valid and selects the unmasked branch of the shader.
        if (!picture || !picture->usable() || (mask && !mask->usable())) return;
        float vertices[4][4];
        for (size_t corner = 0; corner < 4; ++corner) {
            const QuadCorner& c = quad.corners[corner];
            vertices[corner][0] = c.x;
            vertices[corner][1] = c.y;
            vertices[corner][2] = c.u;
            vertices[corner][3] = c.v;
        }
        // Overwrites the whole buffer, which holds exactly these 16 floats. As a triangle strip,
        // the corners form the triangles 0-1-2 and 1-2-3, so corners 0 and 3 must lie opposite
        // each other.
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof vertices, vertices);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture->name);
        // Must follow the bind, because the filter is set on whatever texture is bound to the
        // active unit.
        chooseFilter(*picture, quad);
        glUniform1i(maskedUniform, mask ? 1 : 0);
        if (mask) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, mask->name);
            chooseFilter(*mask, quad);
            // The numbers must match the shader's branches: 0 adds the level, 1 subtracts it, any
            // other multiplies by it. For kind 1 with level 128, a mask alpha of 200 becomes 72,
            // and a first gain of 0.5 then makes it 36.
            glUniform1i(levelKindUniform, static_cast<GLint>(quad.levelKind));
            glUniform1f(levelUniform, quad.level / 255.0f);
            glUniform2f(gainsUniform, quad.gains[0], quad.gains[1]);
        } else {
            glUniform1f(diffuseAlphaUniform, quad.alpha / 255.0f);
        }
        // Colour is weighted by source alpha and either added to the destination or mixed with it.
        // The separate alpha factors, zero and one, leave the destination alpha untouched.
        glBlendFuncSeparate(GL_SRC_ALPHA, quad.blend == QuadBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA,
                            GL_ZERO, GL_ONE);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    bool endScene(std::vector<uint32_t>& bottomUpRows) override {
        // Asked before reading back, since pixels read after a graphics reset would be
        // meaningless.
        if (context->generation == 0 || lost()) return false;
        bottomUpRows.resize(static_cast<size_t>(targetWidth) * static_cast<size_t>(targetHeight));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // The back buffer's first row is the screen's top one; the screen image's is its bottom.
        glReadPixels(0, 0, targetWidth, targetHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUpRows.data());
        auto width = static_cast<size_t>(targetWidth);
        // Swaps rows from both ends inwards: of 5 rows, 0 and 4 then 1 and 3 change places and row
        // 2 stays. The height is at least 1 while the context lives, so the subtraction cannot
        // wrap.
        for (size_t top = 0, bottom = static_cast<size_t>(targetHeight) - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(bottomUpRows.begin() + static_cast<ptrdiff_t>(top * width),
                             bottomUpRows.begin() + static_cast<ptrdiff_t>((top + 1) * width),
                             bottomUpRows.begin() + static_cast<ptrdiff_t>(bottom * width));
        }
        for (uint32_t& pixel : bottomUpRows) pixel &= 0xFFFFFF;  // the back buffer has no alpha
        return true;
    }

    bool lost() override {
        if (context->generation == 0) return true;
        // Without the robustness functions a reset cannot be queried, so only a destroyed context
        // counts as lost.
        if (!robust) return false;
        return glGetGraphicsResetStatus() != GL_NO_ERROR;
    }

    bool reset() override {
        std::string whyNot;
        // Must come before the new `GlContext`: it zeroes the generation that existing textures
        // still share, making them unusable. Their owners have to create and upload them again. If
        // reopening fails, the new generation is zeroed too and `lost` stays true.
        destroyContext();
        context = std::make_shared<GlContext>();
        return open(whyNot);
    }

private:
    // Anisotropic filtering where the quad shows its texture smaller than it is (the
    // original's minification filter); plain linear filtering where it is magnified.
    void chooseFilter(GlTexture& texture, const TexturedQuad& quad) {
        // `anisotropy` is still 1 where the extension is missing, and there is then nothing to
        // switch.
        if (anisotropy <= 1.0f) return;
        // The edges from corner 0 to 1 and from 0 to 2 are the quad's two directions; shrinking
        // along either is enough. A texture's filter is changed only when the answer differs from
        // its last use.
        bool minified = edgeMinified(quad.corners[0], quad.corners[1], texture) ||
                        edgeMinified(quad.corners[0], quad.corners[2], texture);
        if (minified == texture.anisotropic) return;
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, minified ? anisotropy : 1.0f);
        texture.anisotropic = minified;
    }

    bool openDisplay(std::string& whyNot) {
        // `destroyContext` keeps the display, so a reset goes straight on to making a context.
        if (display != EGL_NO_DISPLAY) return true;
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (display == EGL_NO_DISPLAY) {
            whyNot = "no EGL display without a window";
            return false;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display, &major, &minor)) {
            // Clearing the handle makes a later attempt start afresh and `destroyContext` do
            // nothing.
            display = EGL_NO_DISPLAY;
            whyNot = "EGL cannot be initialised";
            return false;
        }
        return true;
    }

    // Leaves `eglContext` set and current on success, and EGL_NO_CONTEXT on failure, so the caller
    // can go on to try another API.
    bool tryContext(EGLenum api, const EGLint* attributes) {
        if (!eglBindAPI(api)) return false;
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                           api == EGL_OPENGL_API ? EGL_OPENGL_BIT : EGL_OPENGL_ES3_BIT,
                                           EGL_SURFACE_TYPE, 0, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint found = 0;
        if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1) return false;
        eglContext = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
        if (eglContext == EGL_NO_CONTEXT) return false;
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext)) {
            eglDestroyContext(display, eglContext);
            eglContext = EGL_NO_CONTEXT;
            return false;
        }
        return true;
    }

    bool createContext(std::string& whyNot) {
        const EGLint desktop[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                  EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        const EGLint embedded[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        // Desktop GL is preferred and ES is the fallback. The outcome also picks the shader header
        // and how border clamping is detected.
        if (tryContext(EGL_OPENGL_API, desktop)) {
            embeddedGl = false;
        } else if (tryContext(EGL_OPENGL_ES_API, embedded)) {
            embeddedGl = true;
        } else {
            whyNot = "neither OpenGL 3.3 nor OpenGL ES 3 is available";
            return false;
        }
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        maxTextureSize = size;
        GLint renderSize = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderSize);
        maxRenderSize = renderSize;
        // Versions read as major times ten plus minor. Desktop GL 3.3 has border clamping built
        // in, while ES has it from 3.2 or through the extension.
        borderClamp = !embeddedGl || epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_EXT_texture_border_clamp");
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        }
        robust = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_KHR_robustness");
        return true;
    }

    bool buildPipeline(std::string& whyNot) {
        // GLSL requires #version ahead of everything but comments and blank space, so the header
        // goes in as the first source part. ES also needs a default float precision in the
        // fragment shader.
        const char* header = embeddedGl ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
        GLuint vertex = compile(GL_VERTEX_SHADER, header, kVertexShader);
        GLuint fragment = compile(GL_FRAGMENT_SHADER, header, kFragmentShader);
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        // Attribute locations take effect at the next link, so they are bound before it.
        glBindAttribLocation(program, kPositionAttribute, "position");
        glBindAttribLocation(program, kTexCoordAttribute, "texCoord");
        glLinkProgram(program);
        // Attached shaders are merely marked here and go away with the program.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = GL_FALSE;
        // A shader that failed to compile also makes the link fail, so this one check covers
        // `compile`, which reports nothing itself.
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            whyNot = "the scene shader does not build";
            return false;
        }
        // Uniforms are set on the program in use. Units 0 and 1 are the ones `draw` binds the
        // picture and the mask to.
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "picture"), 0);
        glUniform1i(glGetUniformLocation(program, "mask"), 1);
        screenSizeUniform = glGetUniformLocation(program, "screenSize");
        maskedUniform = glGetUniformLocation(program, "masked");
        diffuseAlphaUniform = glGetUniformLocation(program, "diffuseAlpha");
        levelKindUniform = glGetUniformLocation(program, "levelKind");
        levelUniform = glGetUniformLocation(program, "level");
        gainsUniform = glGetUniformLocation(program, "gains");

        // A core profile draws nothing without a vertex array. Each attribute pointer captures the
        // buffer bound at that moment, so the buffer is bound first. A vertex takes 16 bytes:
        // position at offset 0, texture coordinates at 8.
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(1, &vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, sizeof(float) * 16, nullptr, GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(kPositionAttribute);
        glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 4, nullptr);
        glEnableVertexAttribArray(kTexCoordAttribute);
        glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(float) * 4,
                              reinterpret_cast<const void*>(sizeof(float) * 2));

        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colourBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        // A single pixel is enough to make the framebuffer complete; `beginScene` gives it the
        // real size.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
        targetWidth = targetHeight = 1;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
            whyNot = "the back buffer cannot be made";
            return false;
        }
        return true;
    }

    static GLuint compile(GLenum kind, const char* header, const char* body) {
        GLuint shader = glCreateShader(kind);
        const char* parts[] = {header, body};
        glShaderSource(shader, 2, parts, nullptr);
        glCompileShader(shader);
        return shader;
    }

    void destroyContext() {
        if (display == EGL_NO_DISPLAY) return;
        // Done even if no GL context was made, so that `beginScene`, `endScene` and the textures
        // all refuse to work from here on.
        context->generation = 0;  // the textures made in it are gone with it
        if (eglContext != EGL_NO_CONTEXT) {
            // Released first, because EGL puts off destroying a context that is still current.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, eglContext);
            eglContext = EGL_NO_CONTEXT;
        }
        // The names are just forgotten: the objects are freed with their context. Calling this
        // again is harmless.
        program = vertexArray = vertexBuffer = framebuffer = colourBuffer = 0;
        targetWidth = targetHeight = 0;
    }

    std::shared_ptr<GlContext> context = std::make_shared<GlContext>();
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    bool embeddedGl = false;
    bool borderClamp = false;
    bool robust = false;
    // 1 means no anisotropic filtering; `createContext` raises it to the driver's maximum where
    // the extension exists.
    float anisotropy = 1.0f;
    int32_t maxTextureSize = 0;
    int32_t maxRenderSize = 0;
    GLuint program = 0, vertexArray = 0, vertexBuffer = 0, framebuffer = 0, colourBuffer = 0;
    GLint screenSizeUniform = -1, maskedUniform = -1, diffuseAlphaUniform = -1;
    GLint levelKindUniform = -1, levelUniform = -1, gainsUniform = -1;
    int32_t targetWidth = 0, targetHeight = 0;
};

}  // namespace

// Gives null with the reason in `whyNot` when a step fails; the returned scene is ready for
// textures and `beginScene`.
std::unique_ptr<GpuScene> openGlScene(std::string& whyNot) {
    auto scene = std::make_unique<GlScene>();
    if (!scene->open(whyNot)) return nullptr;
    return scene;
}

}  // namespace vela::platform
