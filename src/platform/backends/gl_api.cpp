/*
 * Fills one shared table of OpenGL function pointers by asking a caller-supplied loader for each
 * function by name. Load walks a fixed list and hands every entry to the Get helper, which stores
 * the pointer or reports the name that was not found. Gl returns the single table that drawing
 * code calls through, so Load has to succeed on it, with a context current, before anything is
 * drawn. Field names and lookup strings are paired by hand here, and the compiler can't check that
 * they match.
 */
#include "platform/backends/gl_api.h"

namespace platform {

namespace {

// F is deduced from the table field, so the loader's untyped pointer is cast to exactly that
// function's signature and calling convention. Only null counts as missing: some loaders,
// glXGetProcAddress among them, may return a non-null pointer for a function the driver lacks. The
// missing string is written on failure and left untouched otherwise.
template <class F>
bool Get(GlApi::Loader loader, F& function, const char* name, std::string& missing) {
    function = reinterpret_cast<F>(loader(name));
    if (function == nullptr) {
        missing = name;
        return false;
    }
    return true;
}

}  // namespace

// Built on the first call with every pointer null, then shared by all callers for the rest of the
// program. It returns a reference, so a Load on it is seen at once by code that already holds one.
GlApi& Gl() {
    static GlApi api;
    return api;
}

// The ok && in front of each line stops the lookups at the first failure, so missing keeps the
// first name and later fields keep the value they had. If glClear is not found, the eleven fields
// before it are filled, Clear is null and missing is "glClear". A new entry point needs a field in
// the struct and a line here.
bool GlApi::Load(Loader loader, std::string& missing) {
    bool ok = true;
    ok = ok && Get(loader, ActiveTexture, "glActiveTexture", missing);
    ok = ok && Get(loader, AttachShader, "glAttachShader", missing);
    ok = ok && Get(loader, BindBuffer, "glBindBuffer", missing);
    ok = ok && Get(loader, BindFramebuffer, "glBindFramebuffer", missing);
    ok = ok && Get(loader, BindRenderbuffer, "glBindRenderbuffer", missing);
    ok = ok && Get(loader, BindTexture, "glBindTexture", missing);
    ok = ok && Get(loader, BindVertexArray, "glBindVertexArray", missing);
    ok = ok && Get(loader, BlendFuncSeparate, "glBlendFuncSeparate", missing);
    ok = ok && Get(loader, BufferData, "glBufferData", missing);
    ok = ok && Get(loader, BufferSubData, "glBufferSubData", missing);
    ok = ok && Get(loader, CheckFramebufferStatus, "glCheckFramebufferStatus", missing);
    // On Windows wglGetProcAddress returns null for OpenGL 1.1 functions such as this one, so a
    // loader built on it must take them from opengl32.dll instead, or Load stops here.
    ok = ok && Get(loader, Clear, "glClear", missing);
    ok = ok && Get(loader, ClientWaitSync, "glClientWaitSync", missing);
    ok = ok && Get(loader, ClearColor, "glClearColor", missing);
    ok = ok && Get(loader, ColorMask, "glColorMask", missing);
    ok = ok && Get(loader, CompileShader, "glCompileShader", missing);
    ok = ok && Get(loader, CreateProgram, "glCreateProgram", missing);
    ok = ok && Get(loader, CreateShader, "glCreateShader", missing);
    ok = ok && Get(loader, CullFace, "glCullFace", missing);
    ok = ok && Get(loader, DeleteBuffers, "glDeleteBuffers", missing);
    ok = ok && Get(loader, DeleteFramebuffers, "glDeleteFramebuffers", missing);
    ok = ok && Get(loader, DeleteProgram, "glDeleteProgram", missing);
    ok = ok && Get(loader, DeleteRenderbuffers, "glDeleteRenderbuffers", missing);
    ok = ok && Get(loader, DeleteShader, "glDeleteShader", missing);
    ok = ok && Get(loader, DeleteSync, "glDeleteSync", missing);
    ok = ok && Get(loader, DeleteTextures, "glDeleteTextures", missing);
    ok = ok && Get(loader, DeleteVertexArrays, "glDeleteVertexArrays", missing);
    ok = ok && Get(loader, DepthFunc, "glDepthFunc", missing);
    ok = ok && Get(loader, DepthMask, "glDepthMask", missing);
    ok = ok && Get(loader, Disable, "glDisable", missing);
    ok = ok && Get(loader, DisableVertexAttribArray, "glDisableVertexAttribArray", missing);
    ok = ok && Get(loader, DrawArrays, "glDrawArrays", missing);
    ok = ok && Get(loader, DrawElements, "glDrawElements", missing);
    ok = ok && Get(loader, DrawElementsInstanced, "glDrawElementsInstanced", missing);
    ok = ok && Get(loader, Enable, "glEnable", missing);
    ok = ok && Get(loader, EnableVertexAttribArray, "glEnableVertexAttribArray", missing);
    ok = ok && Get(loader, FenceSync, "glFenceSync", missing);
    ok = ok && Get(loader, Finish, "glFinish", missing);
    ok = ok && Get(loader, FramebufferRenderbuffer, "glFramebufferRenderbuffer", missing);
    ok = ok && Get(loader, FramebufferTexture2D, "glFramebufferTexture2D", missing);
    ok = ok && Get(loader, FrontFace, "glFrontFace", missing);
    ok = ok && Get(loader, GenBuffers, "glGenBuffers", missing);
    ok = ok && Get(loader, GenFramebuffers, "glGenFramebuffers", missing);
    ok = ok && Get(loader, GenRenderbuffers, "glGenRenderbuffers", missing);
    ok = ok && Get(loader, GenTextures, "glGenTextures", missing);
    ok = ok && Get(loader, GenVertexArrays, "glGenVertexArrays", missing);
    ok = ok && Get(loader, GetError, "glGetError", missing);
    ok = ok && Get(loader, GetIntegerv, "glGetIntegerv", missing);
    ok = ok && Get(loader, GetProgramInfoLog, "glGetProgramInfoLog", missing);
    ok = ok && Get(loader, GetProgramiv, "glGetProgramiv", missing);
    ok = ok && Get(loader, GetShaderInfoLog, "glGetShaderInfoLog", missing);
    ok = ok && Get(loader, GetShaderiv, "glGetShaderiv", missing);
    ok = ok && Get(loader, GetString, "glGetString", missing);
    ok = ok && Get(loader, GetUniformLocation, "glGetUniformLocation", missing);
    ok = ok && Get(loader, LinkProgram, "glLinkProgram", missing);
    ok = ok && Get(loader, PixelStorei, "glPixelStorei", missing);
    ok = ok && Get(loader, ReadBuffer, "glReadBuffer", missing);
    ok = ok && Get(loader, ReadPixels, "glReadPixels", missing);
    ok = ok && Get(loader, RenderbufferStorage, "glRenderbufferStorage", missing);
    ok = ok && Get(loader, Scissor, "glScissor", missing);
    ok = ok && Get(loader, ShaderSource, "glShaderSource", missing);
    ok = ok && Get(loader, TexImage2D, "glTexImage2D", missing);
    ok = ok && Get(loader, TexParameteri, "glTexParameteri", missing);
    ok = ok && Get(loader, TexSubImage2D, "glTexSubImage2D", missing);
    ok = ok && Get(loader, Uniform1f, "glUniform1f", missing);
    ok = ok && Get(loader, Uniform1i, "glUniform1i", missing);
    ok = ok && Get(loader, Uniform2f, "glUniform2f", missing);
    ok = ok && Get(loader, Uniform3f, "glUniform3f", missing);
    ok = ok && Get(loader, Uniform4f, "glUniform4f", missing);
    ok = ok && Get(loader, UniformMatrix4fv, "glUniformMatrix4fv", missing);
    ok = ok && Get(loader, UseProgram, "glUseProgram", missing);
    ok = ok && Get(loader, VertexAttrib4f, "glVertexAttrib4f", missing);
    ok = ok && Get(loader, VertexAttribDivisor, "glVertexAttribDivisor", missing);
    ok = ok && Get(loader, VertexAttribPointer, "glVertexAttribPointer", missing);
    ok = ok && Get(loader, Viewport, "glViewport", missing);
    return ok;
}

}  // namespace platform
