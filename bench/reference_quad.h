// The yardstick of the screen benchmarks: one opaque full-screen quad of the driver, drawn by
// the benchmark itself in a GL context of its own and finished. A frame's cost over it says how
// many screens' worth of the driver's ordinary work the frame is, whatever the machine's speed
// and load. It is drawn the way a picture is drawn in general (texture sampled with filtering,
// times the vertex colour, blending off, into an off-screen target), and by none of the
// engine's code: when the engine finds a cheaper way to draw some pictures, its frames get
// cheaper, not the yardstick. Its context is made on the window current when it is made (the
// game's): with a window of its own, switching surfaces made the game's next frame dearer
// (about 0.05 ms, a third of a frame at rest). SDL's video must be started first.
#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace qt_bench {

class ReferenceQuad {
public:
    // Stops the program when the quad cannot be set up: figures over it would mean nothing.
    // Leaves its own context current.
    ReferenceQuad(int width, int height) : m_width(width), m_height(height) {
        m_window = SDL_GL_GetCurrentWindow();
        m_context = m_window ? SDL_GL_CreateContext(m_window) : nullptr;
        if (m_context == nullptr || SDL_GL_MakeCurrent(m_window, m_context) != 0) fail("no GL context");
        m_program = link();
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 4 == 3 ? 255 : picture(i);
        glGenTextures(1, &m_picture);
        glBindTexture(GL_TEXTURE_2D, m_picture);
        texture(pixels.data());
        glGenTextures(1, &m_targetTexture);
        glBindTexture(GL_TEXTURE_2D, m_targetTexture);
        texture(nullptr);
        glGenFramebuffers(1, &m_target);
        glBindFramebuffer(GL_FRAMEBUFFER, m_target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_targetTexture, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) fail("no target");
        // Corners: position, texture coordinates, colour (opaque white, multiplied all the same).
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const float corners[] = {0, 0, 0, 0, 1, 1, 1, 1, w, 0, 1, 0, 1, 1, 1, 1,
                                 0, h, 0, 1, 1, 1, 1, 1, w, h, 1, 1, 1, 1, 1, 1};
        glGenBuffers(1, &m_corners);
        glBindBuffer(GL_ARRAY_BUFFER, m_corners);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glUseProgram(m_program);
        glUniform2f(glGetUniformLocation(m_program, "u_size"), w, h);
        glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);
        constexpr GLsizei stride = 8 * sizeof(float);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glBindTexture(GL_TEXTURE_2D, m_picture);
        glDisable(GL_BLEND);
        glViewport(0, 0, width, height);
        glFinish();
    }
    ~ReferenceQuad() {
        SDL_GL_MakeCurrent(m_window, m_context);
        glDeleteFramebuffers(1, &m_target);
        glDeleteTextures(1, &m_targetTexture);
        glDeleteTextures(1, &m_picture);
        glDeleteBuffers(1, &m_corners);
        glDeleteProgram(m_program);
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_context);
    }
    ReferenceQuad(const ReferenceQuad&) = delete;
    ReferenceQuad& operator=(const ReferenceQuad&) = delete;

    // One quad, finished, in milliseconds. Leaves the yardstick's context current.
    double ms() {
        SDL_GL_MakeCurrent(m_window, m_context);
        const auto start = std::chrono::steady_clock::now();
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // Whether the quad really draws its picture: the target is cleared to another colour, a
    // quad drawn, and a pixel read back.
    bool draws() {
        SDL_GL_MakeCurrent(m_window, m_context);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ms();
        const int x = m_width / 5, y = m_height / 3;
        uint8_t pixel[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
        for (size_t c = 0; c < 4; ++c)
            if (pixel[c] != (c == 3 ? 255 : picture(at + c))) return false;
        return true;
    }

private:
    static uint8_t picture(size_t i) { return static_cast<uint8_t>(i * 7 % 251); }
    [[noreturn]] static void fail(const char* what) {
        std::fprintf(stderr, "the yardstick quad: %s: %s\n", what, SDL_GetError());
        std::exit(1);
    }
    void texture(const uint8_t* pixels) const {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    static GLuint compile(GLenum kind, const char* source) {
        const GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) fail("a shader did not compile");
        return shader;
    }
    static GLuint link() {
        const GLuint program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec2 u_size;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position / u_size * 2.0 - 1.0, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
})"));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
})"));
        glBindAttribLocation(program, 0, "a_position");
        glBindAttribLocation(program, 1, "a_texCoord");
        glBindAttribLocation(program, 2, "a_color");
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) fail("the program did not link");
        return program;
    }

    int m_width, m_height;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GLuint m_program = 0, m_picture = 0, m_targetTexture = 0, m_target = 0, m_corners = 0;
};

}  // namespace qt_bench
